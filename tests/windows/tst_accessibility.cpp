// SPDX-License-Identifier: MIT
// What a screen reader finds, read through Qt's own accessibility interfaces
// (the same ones its AT-SPI bridge serves): every window announced as a
// window under a name that stays put, every control a user can reach named
// in Japanese, and the unit labels tied to their boxes.
#include "rnblmain_fixture.h"

#include "schedule/launch.h"
#include "windows/rnblbox.h"
#include "windows/rnbltitle.h"
#include "windows/rnblver.h"
#include "windows/rnblwhat.h"

#include <QAccessible>
#include <QLabel>
#include <memory>

using namespace mainfixture;

namespace {

// The listed roles count as controls whatever their state, so a push button that cannot take the
// focus at the moment is still checked. Any other role counts only while it is focusable, which
// leaves out plain labels and frames.
bool isControl(QAccessibleInterface *iface)
{
    switch (iface->role()) {
    case QAccessible::PushButton:
    case QAccessible::RadioButton:
    case QAccessible::CheckBox:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::Table:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::MenuItem: return true;
    default: return iface->state().focusable;
    }
}

// Not every accessible interface stands on a QObject. One without shows as "-" with an empty name,
// and its role number is then all that tells it apart in the failure message.
QString describe(QAccessibleInterface *iface)
{
    QObject *object = iface->object();
    const QString name = object ? object->objectName() : QString();
    return QStringLiteral("%1 '%2' (role %3)")
        .arg(object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("-"), name)
        .arg(int(iface->role()));
}

// Controls under `iface` that a user can reach but a reader cannot name.
void collectNameless(QAccessibleInterface *iface, QStringList &nameless, int depth = 0)
{
    // Bounds the recursion: the first call runs at depth 0 and the last useful one at 12, so
    // controls more than thirteen levels below the starting window are not looked at.
    if (depth > 12)
        return;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        // An invisible child is skipped with everything beneath it, since a user cannot reach that
        // either.
        if (!child || child->state().invisible)
            continue;
        // A name made of blanks alone counts as no name. The search goes on below a nameless
        // control, so its children are reported as well.
        if (isControl(child) && child->text(QAccessible::Name).trimmed().isEmpty())
            nameless << describe(child);
        collectNameless(child, nameless, depth + 1);
    }
}

// Gives an empty string both for an object without an interface and for one without a name; the
// callers expect some text, so either fails them.
QString nameOf(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

QAccessible::Role roleOf(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->role() : QAccessible::NoRole;
}

}  // namespace

// One instance serves all the cases, so what a case writes into the record is still there for the
// next. As a member, the record also outlives the windows opened on it.
class AccessibilityTest : public QObject
{
    Q_OBJECT

    // The schedule main would own, handed to each window the test opens.
    LaunchScheduleRecord LaunchSchedule;

private slots:
    // The date set here is what the "12月" and "2026年" rows rest on.
    void initTestCase()
    {
        setUpOnce();
        setNow(at(2026, 12, 16, 9, 0, 0));
    }
    // Runs after every data row, also after one that failed and returned early, so no window is
    // left over for the next row to meet.
    void cleanup() { closeAllWindows(); }

    void mainWindowControlsSayWhatTheyAre_data();
    void mainWindowControlsSayWhatTheyAre();
    void unitLabelsNameTheirBoxes();
    void everyWindowIsAWindowWithNoNamelessControl_data();
    void everyWindowIsAWindowWithNoNamelessControl();
};

void AccessibilityTest::mainWindowControlsSayWhatTheyAre_data()
{
    // The first column is the object name to search for, the second the exact accessible name
    // expected. Qt Test reads the literals as UTF-8.
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("name");
    QTest::newRow("year") << "MaskEdBox1"
                          << "起動日 年";
    QTest::newRow("month") << "MaskEdBox2"
                           << "起動日 月";
    QTest::newRow("day") << "MaskEdBox3"
                         << "起動日 日";
    QTest::newRow("hour") << "MaskEdBox4"
                          << "起動時刻 時";
    QTest::newRow("minute") << "MaskEdBox5"
                            << "起動時刻 分";
    QTest::newRow("file") << "Text2"
                          << "起動ファイル名";
    QTest::newRow("option") << "Text1"
                            << "起動オプション";
    QTest::newRow("calendar") << "Calendar1"
                              << "カレンダー";
    // The qt_calendar_ names are those QCalendarWidget gives its own inner widgets, not names set
    // by this program.
    QTest::newRow("day grid") << "qt_calendar_calendarview"
                              << "カレンダー";
    QTest::newRow("previous month") << "qt_calendar_prevmonth"
                                    << "前の月";
    QTest::newRow("next month") << "qt_calendar_nextmonth"
                                << "次の月";
    QTest::newRow("shown month") << "qt_calendar_monthbutton"
                                 << "12月";
    QTest::newRow("shown year") << "qt_calendar_yearbutton"
                                << "2026年";
    QTest::newRow("today mode") << "Option3"
                                << "今日の日付を表示";
    QTest::newRow("launch-day mode") << "Option4"
                                     << "起動日を表示";
    QTest::newRow("start") << "Command1"
                           << "タイマー起動";
}

void AccessibilityTest::mainWindowControlsSayWhatTheyAre()
{
    QFETCH(QString, object);
    QFETCH(QString, name);
    // The launch day, 24 December, lies in the same month as the test clock's 16 December, so the
    // month and year buttons read the same whichever of the two days is shown.
    writeStore({"2026/12/24", "7:30:00", "", "0", ""});
    RNBLMAIN *w = openMain(LaunchSchedule);
    QVERIFY(w);
    // The search is recursive, which is how it reaches the widgets inside the calendar.
    QWidget *control = w->findChild<QWidget *>(object);
    QVERIFY(control);
    QCOMPARE(nameOf(control), name);
}

void AccessibilityTest::unitLabelsNameTheirBoxes()
{
    RNBLMAIN *w = openMain(LaunchSchedule);
    QVERIFY(w);
    const struct {
        const char *label;
        const char *box;
    } pairs[] = {{"Label1_5", "MaskEdBox1"}, {"Label1_4", "MaskEdBox2"}, {"Label1_3", "MaskEdBox3"},
                 {"Label1_0", "MaskEdBox4"}, {"Label1_1", "MaskEdBox5"}, {"Label1_15", "Text2"},
                 {"Label1_13", "Text1"}};
    for (const auto &pair : pairs) {
        auto *label = w->findChild<QLabel *>(QString::fromLatin1(pair.label));
        QWidget *box = w->findChild<QWidget *>(QString::fromLatin1(pair.box));
        QVERIFY(label && box);
        // Qt derives the accessible relation from the buddy, so checking the buddy first tells a
        // missing buddy from a missing relation.
        QCOMPARE(label->buddy(), box);
        // The relation the reader follows from the box to its label.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
        bool labelled = false;
        // A box may have several relations; one that leads to this label is enough.
        for (const auto &relation : iface->relations(QAccessible::Label))
            labelled = labelled || relation.first->object() == label;
        QVERIFY2(labelled, pair.box);
    }
}

void AccessibilityTest::everyWindowIsAWindowWithNoNamelessControl_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("splash") << "RNBLTITLE";
    QTest::newRow("main") << "RNBLMAIN";
    QTest::newRow("countdown") << "RNBLBOX";
    QTest::newRow("version") << "RNBLVER";
    QTest::newRow("description") << "RNBLWHAT";
}

void AccessibilityTest::everyWindowIsAWindowWithNoNamelessControl()
{
    QFETCH(QString, window);
    writeStore({"2026/12/24", "7:30:00", "", "1", "/bin/true"});
    QWidget *w = nullptr;
    // The splash refuses every close but its own hand-over: the test ends it.
    std::unique_ptr<QWidget> splash;
    if (window == "RNBLTITLE") {
        w = ShowSplashWindow(LaunchSchedule, testServices());
        // Deletes the splash on every way out of this function, a failed check included, and so
        // before cleanup() closes the remaining windows.
        splash.reset(w);
        w->findChild<QTimer *>()->stop();  // no hand-over to the main window here
    } else if (window == "RNBLMAIN") {
        w = openMain(LaunchSchedule);
    } else if (window == "RNBLBOX") {
        // The launch is 7 days, 22 hours and 30 minutes ahead of the test clock, so the one-second
        // step below does not reach it.
        LaunchSchedule.kiddate = DateOf(QDate(2026, 12, 24));
        LaunchSchedule.kidtime = TimeOfDay(7, 30, 0);
        LaunchSchedule.kidFILE = QStringLiteral("/bin/true");
        w = ShowCountdownWindow(LaunchSchedule, testServices());
    } else if (window == "RNBLVER") {
        w = new RNBLVER;  // shown modeless: the real one waits in exec()
        w->show();
    } else {
        // Taken for "RNBLWHAT", and for any row whose name has no branch above.
        w = ShowDescriptionWindow();
    }
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));

    const QAccessible::Role role = roleOf(w);
    QVERIFY2(role == QAccessible::Window || role == QAccessible::Dialog,
             qPrintable(QString::number(int(role))));
    const QString name = nameOf(w);
    QVERIFY(!name.isEmpty());
    QVERIFY2(!name.contains(QLatin1String("RNBL")), qPrintable(name));

    // A second later the clock captions have moved on; the names have not.
    const QString caption = w->windowTitle();
    // Setting the clock delivers no ticks, so the timer handlers are called by hand. At most one
    // of the two casts matches; the other windows have no handler to run here.
    setNow(at(2026, 12, 16, 9, 0, 1));
    if (auto *main = qobject_cast<RNBLMAIN *>(w))
        main->Timer1_Timer();
    if (auto *box = qobject_cast<RNBLBOX *>(w))
        box->Timer1_Timer();
    // Without a changed caption the next check would prove little: Qt falls back on the window
    // title when no accessible name is set, and such a name would move with the clock.
    if (window == "RNBLMAIN" || window == "RNBLBOX")
        QVERIFY(w->windowTitle() != caption);
    QCOMPARE(nameOf(w), name);
    // The clock is shared by all rows and set only once at the start, so the next row needs it put
    // back.
    setNow(at(2026, 12, 16, 9, 0, 0));

    QStringList nameless;
    // Looks only below the window, whose own name was checked above. All findings are gathered
    // first, so that one failure lists every nameless control.
    collectNameless(QAccessible::queryAccessibleInterface(w), nameless);
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral("; "))));
}

// The generated main() prepares the private folders and the platform choice before it creates the
// application, which reads them from the environment.
RUNBELL_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
