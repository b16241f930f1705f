// Temporary: proves the test harness builds and runs.
#include "testmain.h"

class SmokeTest : public QObject {
    Q_OBJECT
private slots:
    void configHomeIsPrivate() { QVERIFY(qgetenv("XDG_CONFIG_HOME").startsWith(QDir::tempPath().toUtf8())); }
};

RUNBELL_TEST_MAIN(SmokeTest)
#include "tst_smoke.moc"
