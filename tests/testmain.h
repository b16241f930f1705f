// SPDX-License-Identifier: MIT
#pragma once
// main() for the Qt Test programs: a private config and runtime folder, so
// that no test ever touches a real home, and the offscreen platform unless a
// display was chosen on purpose.

#ifdef QT_WIDGETS_LIB
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;  // the layers under the windows
#endif
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace testenv {

inline QTemporaryDir &home()
{
    static QTemporaryDir dir;
    return dir;
}

inline QString configHome()
{
    return home().path() + QStringLiteral("/config");
}
inline QString storeFile()
{
    return configHome() + QStringLiteral("/RUNBELL/RUNBELL.conf");
}

inline void prepare()
{
    const QString root = home().path();
    QDir().mkpath(root + QStringLiteral("/config"));
    QDir().mkpath(root + QStringLiteral("/runtime"));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
    // Windows keeps the launch claims under the user's local application data.
    QDir().mkpath(root + QStringLiteral("/local"));
    qputenv("LOCALAPPDATA", QDir::toNativeSeparators(root + QStringLiteral("/local")).toLocal8Bit());
    // No desktop bus: a countdown would otherwise ask the user's own desktop
    // to hold off suspend. A test that wants a bus starts one of its own.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(root) + "/runtime/no-bus");
    // The countdowns' records, and the login entry under the config folder.
    qputenv("XDG_STATE_HOME", QFile::encodeName(root + QStringLiteral("/state")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The runtime folder as the program finds it (the private one set above).
inline QString runtimeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

// A file written whole, executable or not (whatever it was before).
inline bool writeFile(const QString &path, const QByteArray &content, bool executable = false)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return false;
    file.close();
    const QFile::Permissions exec = QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
    if (executable)
        return file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser);
    return file.setPermissions(file.permissions() & ~exec);
}

// Launch claims left by earlier cases: a case that launches what an earlier
// one launched would otherwise find the launch claimed already.
inline void forgetLaunchClaims()
{
    for (const QString &folder : {QStringLiteral("/runtime"), QStringLiteral("/local/RUNBELL/claims")}) {
        QDir claims(home().path() + folder);
        for (const QString &name : claims.entryList({QStringLiteral("runbell-claim-*")}, QDir::Files))
            claims.remove(name);
    }
}

}  // namespace testenv

#define RUNBELL_TEST_MAIN(TestClass)                                                                         \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        testenv::prepare();                                                                                  \
        TestApplication app(argc, argv);                                                                     \
        TestClass tc;                                                                                        \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
