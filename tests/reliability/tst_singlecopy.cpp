// SPDX-License-Identifier: MIT
// One countdown per user, tried with real processes: copies of this test
// program take the running lock as RUNBELL does at its start.
//
// "--child hold MS" takes the lock, says "claimed" or "refused", and holds it
// for MS milliseconds (0: until killed); "--child try" takes it and says what
// happened and which messages it met.

#include "testmain.h"

#include "forms/singlecopy.h"

#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <csignal>
#include <cstdio>

namespace {

QString lockPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
        + QStringLiteral("/RUNBELL.lock");
}

int childMain(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString mode = QString::fromLocal8Bit(argv[2]);
    QStringList seen;
    QTimer hand;
    QObject::connect(&hand, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen << box->windowTitle() + QLatin1Char('|') + box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    hand.start(20);
    const std::unique_ptr<QLockFile> lock = ClaimOnlyCopy();
    std::printf("%s\n%s\n", lock ? "claimed" : "refused", qPrintable(seen.join(QLatin1Char('/'))));
    std::fflush(stdout);
    if (mode == QLatin1String("hold") && lock && argc > 3) {
        const int ms = atoi(argv[3]);
        if (ms > 0)
            QTimer::singleShot(ms, &app, &QCoreApplication::quit);
        return app.exec();
    }
    return 0;
}

}  // namespace

class TestSingleCopy : public QObject
{
    Q_OBJECT

    void startChild(QProcess &child, const QStringList &args)
    {
        child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + args);
        QVERIFY(child.waitForStarted(5000));
    }

    // A copy that holds the lock until killed or `ms` have passed.
    void startHolder(QProcess &holder, int ms = 0)
    {
        startChild(holder, {QStringLiteral("hold"), QString::number(ms)});
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("claimed"));
    }

    // What a second copy does: "claimed" or "refused", and its messages.
    QStringList tryCopy()
    {
        QProcess copy;
        startChild(copy, {QStringLiteral("try")});
        if (!copy.waitForFinished(10000))
            return {QStringLiteral("did not end")};
        return QString::fromUtf8(copy.readAllStandardOutput()).split(QLatin1Char('\n')).mid(0, 2);
    }

private slots:
    void init() { QFile::remove(lockPath()); }

    void secondCopyIsRefusedWithAMessage()
    {
        QProcess first;
        startHolder(first);
        QCOMPARE(tryCopy(), (QStringList{"refused", "RUNBELL|RUNBELLは既に起動しています。"}));
        // However old its file, a live copy keeps its lock.
        QFile lock(lockPath());
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(
            lock.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        lock.close();
        QCOMPARE(tryCopy().value(0), QStringLiteral("refused"));
        first.kill();
        QVERIFY(first.waitForFinished(5000));
    }

    void copyThatEndedLeavesTheWayOpen()
    {
        QProcess first;
        startHolder(first, 300);
        QVERIFY(first.waitForFinished(5000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tryCopy(), (QStringList{"claimed", ""}));
    }

    void killedCopyLeavesNothingThatBlocks_data()
    {
        QTest::addColumn<bool>("crash");
        QTest::newRow("SIGKILL") << false;
        QTest::newRow("SIGSEGV") << true;
    }

    void killedCopyLeavesNothingThatBlocks()
    {
        QFETCH(bool, crash);
        QProcess first;
        startHolder(first);
        if (crash)
            ::kill(pid_t(first.processId()), SIGSEGV);
        else
            first.kill();
        QVERIFY(first.waitForFinished(5000));
        QCOMPARE(first.exitStatus(), QProcess::CrashExit);
        QVERIFY(QFile::exists(lockPath()));  // left behind, with the ended copy's id
        QCOMPARE(tryCopy(), (QStringList{"claimed", ""}));
    }
};

int main(int argc, char **argv)
{
    // A copy shares its parent's private folders, which come with the
    // environment.
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0)
        return childMain(argc, argv);
    testenv::prepare();
    QApplication app(argc, argv);
    TestSingleCopy tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_singlecopy.moc"
