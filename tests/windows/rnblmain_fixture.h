// SPDX-License-Identifier: MIT
#pragma once
// Shared by the main window's tests: a test clock, a store fixture written
// straight into the private settings file, and a hand that answers the
// window's message boxes.

#include "testmain.h"

#include "forms/application.h"
#include "forms/calendar.h"
#include "forms/maskedbox.h"
#include "schedule/clock.h"
#include "schedule/services.h"
#include "support/manualclock.h"
#include "windows/rnblmain.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <vector>

namespace mainfixture {

// The clock the windows opened here read; it moves only when a test moves it.
inline ManualClock &testClock()
{
    static ManualClock clock;
    return clock;
}

inline const Services &testServices()
{
    static HostLaunchShell shell;
    static const Services services{testClock(), shell};
    return services;
}

// Every reading of the windows' clock gives this moment from now on.
inline void setNow(const QDateTime &moment)
{
    testClock().set(moment);
}

inline QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

struct StoredSchedule {
    QString kiddate, kidtime, kidopt, kidcal, kidFILE;
};

inline void writeStore(const StoredSchedule &s)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("RUNBELL"),
                    QStringLiteral("RUNBELL"));
    store.remove(QStringLiteral("StartUp"));
    store.beginGroup(QStringLiteral("StartUp"));
    store.setValue(QStringLiteral("kiddate"), s.kiddate);
    store.setValue(QStringLiteral("kidtime"), s.kidtime);
    store.setValue(QStringLiteral("kidopt"), s.kidopt);
    store.setValue(QStringLiteral("kidcal"), s.kidcal);
    store.setValue(QStringLiteral("kidFILE"), s.kidFILE);
    store.endGroup();
    store.sync();
}

inline void clearStore()
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("RUNBELL"),
                    QStringLiteral("RUNBELL"));
    store.remove(QStringLiteral("StartUp"));
    store.sync();
}

// The keys of the section as stored; empty when there is no section.
inline QMap<QString, QString> storedKeys()
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("RUNBELL"),
                    QStringLiteral("RUNBELL"));
    QMap<QString, QString> keys;
    store.beginGroup(QStringLiteral("StartUp"));
    for (const QString &key : store.childKeys())
        keys.insert(key, store.value(key).toString());
    return keys;
}

inline QByteArray storeBytes()
{
    QFile file(testenv::storeFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers every message box that comes up while it lives, in turn with the
// given buttons (the last one repeats), and keeps what each one said.
class MessageAnswerer : public QObject
{
public:
    struct Seen {
        QString text;
        QString title;
        QMessageBox::Icon icon;
        bool hasCancel;
    };

    explicit MessageAnswerer(std::vector<QMessageBox::StandardButton> answers)
        : plannedAnswers(std::move(answers))
    {
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [this] { answer(); });
        poll.start();
    }

    QList<Seen> seen;
    QStringList texts() const
    {
        QStringList t;
        for (const Seen &s : seen)
            t << s.text;
        return t;
    }

private:
    void answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box == lastBox)
            return;
        lastBox = box;
        seen.append(
            {box->text(), box->windowTitle(), box->icon(), box->button(QMessageBox::Cancel) != nullptr});
        const auto button = plannedAnswers.empty()
            ? QMessageBox::Ok
            : plannedAnswers[std::min(size_t(seen.size() - 1), plannedAnswers.size() - 1)];
        QAbstractButton *target = box->button(button);
        if (!target)
            target = box->button(QMessageBox::Ok);
        // Clicked from a fresh event: the box's own loop must be running.
        QTimer::singleShot(0, target, [target] { target->click(); });
    }

    std::vector<QMessageBox::StandardButton> plannedAnswers;
    QPointer<QMessageBox> lastBox;
    QTimer poll;
};

// Opens the main window on the given schedule, as the title window does.
inline RNBLMAIN *openMain(LaunchScheduleRecord &schedule)
{
    auto *w = qobject_cast<RNBLMAIN *>(ShowMainWindow(schedule, testServices()));
    if (w && !QTest::qWaitForWindowExposed(w))
        return nullptr;
    return w;
}

template <typename T> T *child(QWidget *w, const QString &name)
{
    return w->findChild<T *>(name);
}

inline MaskEdBox *box(QWidget *w, int n)
{
    return w->findChild<MaskEdBox *>(QStringLiteral("MaskEdBox%1").arg(n));
}

// Types into a box as a user does: click it, wipe it, type.
inline void typeInto(MaskEdBox *b, const QString &text)
{
    QTest::mouseClick(b, Qt::LeftButton);
    b->selectAll();
    QTest::keyClick(b, Qt::Key_Backspace);
    QTest::keyClicks(b, text);
}

// Moves the focus away by clicking the option text box.
inline void leaveBox(QWidget *w)
{
    QTest::mouseClick(w->findChild<QWidget *>(QStringLiteral("Text1")), Qt::LeftButton);
}

inline void closeAllWindows()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isWindow() && top->isVisible())
            top->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

inline void setUpOnce()
{
    forms::setUpApplication();
    QApplication::setQuitOnLastWindowClosed(false);
}

}  // namespace mainfixture
