// SPDX-License-Identifier: MIT
// A seeded random walk over the main window, driven as a user would: focus
// moves by click, Tab and Enter, short texts typed into the boxes (digits,
// full-width digits, signs, points, letters, blanks), calendar picks and page
// turns, mode changes, the clock moving on (also back), and the clear command.
//
// After every step the window must hold a date that exists, a time of day to
// the whole second, and boxes that show what RefreshFields writes. When a box
// is left with plain digits in it, an independent model of the commit rules
// says what editdate or edittime must have become.
//
// RUNBELL_WALK_SEED and RUNBELL_WALK_STEPS replay one walk; a failure names
// its seed and step and lists the last steps.

#include "testmain.h"

#include "reliability/schedule_checks.h"
#include "schedule/launch.h"

#include "forms/calendar.h"
#include "schedule/clock.h"
#include "store/startup.h"
#include "support/manualclock.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTableView>
#include <QToolButton>
#include <optional>

namespace {

QDateTime clockNow;
// The clock the window reads: the walk moves clockNow.
ManualClock testClock(&clockNow);
// The host's own open request, should the walk reach a launch.
HostLaunchShell testShell;
const Services testServices{testClock, testShell};

DateTime Today()
{
    return ReadClock(testClock).today;
}

DateTime TimeNow()
{
    return ReadClock(testClock).timeOfDay;
}

const QString Alphabet = QStringLiteral("0123456789０１２３４５６７８９+-＋－. 　aZあ");

// A box text of one or two digits (ASCII or full-width) as the number it is;
// anything else gives no value.
std::optional<int> digitsValue(const QString &text)
{
    if (text.isEmpty() || text.size() > 2)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        int digit = -1;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = c.unicode() - '0';
        else if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
            digit = c.unicode() - 0xFF10;
        if (digit < 0)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

QString asciiDigits(const QString &text)
{
    QString out;
    for (QChar c : text)
        out.append(c.unicode() >= 0xFF10 ? QChar(char16_t(u'0' + (c.unicode() - 0xFF10))) : c);
    return out;
}

bool hasLetter(const QString &text)
{
    for (QChar c : text)
        if (c.isLetter())
            return true;
    return false;
}

// Two year digits as the month and day commits read them: the fixed pivot.
int pivotYear(const QString &twoDigits)
{
    const int v = twoDigits.toInt();
    return v < 80 ? 2000 + v : 1900 + v;
}

std::optional<DateTime> dayOf(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (year < 100 || !date.isValid())
        return std::nullopt;
    return DateOf(date);
}

struct Snapshot {
    int box = 0;  // the box being left, 1 to 5; 0 for none
    QString text;
    QString texts[5];
    DateTime editdate = 0;
    DateTime edittime = 0;
};

struct Expected {
    DateTime editdate;
    DateTime edittime;
};

// What leaving box `s.box` with plain digits, or with a letter, must give.
// Other texts (signs, points, blanks) are judged by the invariants alone.
std::optional<Expected> model(const Snapshot &s)
{
    Expected e{s.editdate, s.edittime};
    if (hasLetter(s.text))
        return e;
    const std::optional<int> v = digitsValue(s.text);
    if (!v)
        return std::nullopt;
    const QString t = asciiDigits(s.text);
    const int month = s.texts[1].toInt();
    const int day = s.texts[2].toInt();
    switch (s.box) {
    case 1: {
        const int year = (QString(*v < 80 ? "20" : "19") + t).toInt();
        if (const auto d = dayOf(year, month, day))
            e.editdate = *d;
        break;
    }
    case 2:
        if (*v >= 1 && *v <= 12)
            if (const auto d = dayOf(pivotYear(s.texts[0]), *v, day))
                e.editdate = *d;
        break;
    case 3:
        if (*v >= 1 && *v <= 31)
            if (const auto d = dayOf(pivotYear(s.texts[0]), month, *v))
                e.editdate = *d;
        break;
    case 4:
        if (*v <= 23)
            e.edittime = TimeOfDay(*v, s.texts[4].toInt());
        break;
    case 5:
        if (*v <= 59)
            e.edittime = TimeOfDay(s.texts[3].toInt(), *v);
        break;
    }
    return e;
}

}  // namespace

class TestRandomWalk : public QObject
{
    Q_OBJECT

    // The schedule main would own, handed to each window the test opens.
    LaunchScheduleRecord LaunchSchedule;

    RNBLMAIN *w = nullptr;
    QRandomGenerator rng;
    QStringList log;
    int dirtyBox = 0;  // the focused box, once something was typed into it
    int modelChecks = 0;
    int accepted = 0;
    int picks = 0;

    int pick(int n) { return int(rng.bounded(n)); }

    void note(const QString &step)
    {
        log.append(step);
        if (log.size() > 25)
            log.removeFirst();
    }

    int focusedBox() const
    {
        for (int n = 1; n <= 5; ++n)
            if (checks::box(*w, n)->hasFocus())
                return n;
        return 0;
    }

    MonthCalendar *calendar() const { return w->findChild<MonthCalendar *>(QStringLiteral("Calendar1")); }
    QRadioButton *option(int n) const
    {
        return w->findChild<QRadioButton *>(QStringLiteral("Option%1").arg(n));
    }

    Snapshot snapshot() const
    {
        Snapshot s;
        s.box = focusedBox();
        if (s.box)
            s.text = checks::box(*w, s.box)->boxText();
        for (int n = 1; n <= 5; ++n)
            s.texts[n - 1] = checks::box(*w, n)->boxText();
        s.editdate = w->editdate;
        s.edittime = w->edittime;
        return s;
    }

    void focusBox(int n)
    {
        MaskEdBox *b = checks::box(*w, n);
        if (pick(2)) {
            note(QStringLiteral("click box %1").arg(n));
            QTest::mouseClick(b, Qt::LeftButton);
        } else {
            note(QStringLiteral("focus box %1").arg(n));
            b->setFocus(Qt::OtherFocusReason);
        }
    }

    void type()
    {
        int n = focusedBox();
        if (!n) {
            focusBox(1 + pick(5));
            n = focusedBox();
            if (!n)
                return;
        }
        MaskEdBox *b = checks::box(*w, n);
        switch (pick(3)) {
        case 0: b->selectAll(); break;
        case 1: QTest::keyClick(b, Qt::Key_Backspace); break;
        default: break;  // type behind what is there
        }
        QString typed;
        for (int i = 1 + pick(2); i > 0; --i)
            typed.append(Alphabet.at(pick(Alphabet.size())));
        note(QStringLiteral("type \"%1\" into box %2").arg(typed).arg(n));
        for (QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, b, Qt::Key_unknown, QString(c), Qt::NoModifier);
        dirtyBox = n;
    }

    void enter()
    {
        if (QWidget *f = QApplication::focusWidget(); f && (focusedBox() || f == calendar()->dayView())) {
            note(QStringLiteral("Enter in %1").arg(f->objectName()));
            QTest::keyClick(f, Qt::Key_Return);
        }
    }

    void tab()
    {
        // Only from the boxes: Tab onward from them reaches the option text,
        // never a button that a typed blank would press.
        if (const int n = focusedBox()) {
            note(QStringLiteral("Tab from box %1").arg(n));
            QTest::keyClick(checks::box(*w, n), Qt::Key_Tab);
        }
    }

    void focusOptionText()
    {
        note(QStringLiteral("focus Text1"));
        w->findChild<QLineEdit *>(QStringLiteral("Text1"))->setFocus(Qt::MouseFocusReason);
    }

    void mode()
    {
        const int n = 3 + pick(2);
        // Today mode is applied when Option3 takes the focus, launch-day mode
        // when Option4 becomes selected: a click that changes neither does
        // nothing to the calendar.
        const bool entersMode = n == 3 ? !option(3)->hasFocus() : !option(4)->isChecked();
        note(QStringLiteral("click Option%1").arg(n));
        QTest::mouseClick(option(n), Qt::LeftButton, {}, QPoint(8, option(n)->height() / 2));
        QVERIFY2(option(n)->isChecked(), "the clicked mode is selected");
        if (entersMode && n == 3)
            QVERIFY2(calendar()->calendarDate() == Today(), "today mode shows today");
        if (entersMode && n == 4)
            QVERIFY2(calendar()->calendarDate() == w->editdate, "launch-day mode shows the launch day");
    }

    void calendarClick()
    {
        QTableView *view = calendar()->dayView();
        const QModelIndex cell = view->model()->index(1 + pick(6), pick(7));
        note(QStringLiteral("calendar click row %1 column %2").arg(cell.row()).arg(cell.column()));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        ++picks;
        QVERIFY2(w->editdate == calendar()->calendarDate(), "a pick becomes the launch date");
        QVERIFY2(option(4)->isChecked(), "a pick turns to launch-day mode");
    }

    void calendarKeys()
    {
        static const Qt::Key keys[] = {Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Up,   Qt::Key_Down,
                                       Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
        QTableView *view = calendar()->dayView();
        const Qt::Key key = keys[pick(std::size(keys))];
        note(QStringLiteral("calendar key %1").arg(int(key), 0, 16));
        view->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(view, key);
    }

    void turnPage()
    {
        const char *names[] = {"qt_calendar_prevmonth", "qt_calendar_nextmonth"};
        auto *button = calendar()->findChild<QToolButton *>(QLatin1String(names[pick(2)]));
        if (!button)
            return;
        note(QStringLiteral("page %1").arg(button->objectName()));
        const DateTime before = w->editdate;
        const int box = focusedBox();
        QTest::mouseClick(button, Qt::LeftButton);
        // A box left by the click commits; only then may editdate move.
        if (!box || focusedBox() == box)
            QVERIFY2(w->editdate == before, "turning a page picks nothing");
    }

    void moveClock()
    {
        static const qint64 jumps[] = {1, 59, 3600, 86400, 3 * 86400, -86400, 40 * 86400, 400 * 86400};
        const qint64 jump = jumps[pick(std::size(jumps))];
        clockNow = clockNow.addSecs(jump);
        note(QStringLiteral("clock %1 s to %2").arg(jump).arg(clockNow.toString(Qt::ISODate)));
        w->Timer1_Timer();
        if (option(3)->isChecked())
            QVERIFY2(calendar()->calendarDate() == Today(), "today mode follows the day");
    }

    void clearData()
    {
        note(QStringLiteral("clear launch data, OK"));
        QTimer::singleShot(0, this, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->defaultButton()->click();
        });
        w->MNUCLS_Click();
        // The offscreen platform does not give the activation back to the
        // window when the message closes, as a window manager does.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QVERIFY2(w->editdate == Today() && w->edittime == TimeNow(), "the cleared schedule is now");
    }

    void step()
    {
        const Snapshot before = snapshot();
        const int r = pick(100);
        bool leaves = false;  // a step that only moves the focus
        if (r < 30) {
            type();
        } else if (r < 42) {
            enter();
            leaves = true;
        } else if (r < 57) {
            focusBox(1 + pick(5));
            leaves = true;
        } else if (r < 62) {
            tab();
            leaves = true;
        } else if (r < 68) {
            focusOptionText();
            leaves = true;
        } else if (r < 76) {
            mode();
            leaves = true;
        } else if (r < 84) {
            calendarClick();
        } else if (r < 88) {
            calendarKeys();
        } else if (r < 91) {
            turnPage();
        } else if (r < 99) {
            moveClock();
        } else {
            clearData();
        }
        if (QTest::currentTestFailed())
            return;
        QCoreApplication::processEvents();

        const int now = focusedBox();
        if (now != dirtyBox)
            dirtyBox = 0;
        if (before.box && now != before.box) {
            if (w->editdate != before.editdate || w->edittime != before.edittime)
                ++accepted;
            if (leaves) {
                if (const std::optional<Expected> e = model(before)) {
                    ++modelChecks;
                    QVERIFY2(
                        w->editdate == e->editdate && w->edittime == e->edittime,
                        qPrintable(QStringLiteral(
                                       "leaving box %1 with \"%2\": editdate %3 edittime %4, expected %5 %6")
                                       .arg(before.box)
                                       .arg(before.text, checks::describe(w->editdate),
                                            checks::describe(w->edittime), checks::describe(e->editdate),
                                            checks::describe(e->edittime))));
                }
            }
        }
        const QString why = checks::whyNotValidWindow(*w, dirtyBox);
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

private slots:
    void init() { ClearStartUp(); }

    void cleanup()
    {
        delete w;
        w = nullptr;
    }

    void walk_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("steps");
        const int steps = qEnvironmentVariableIntValue("RUNBELL_WALK_STEPS");
        if (qEnvironmentVariableIsSet("RUNBELL_WALK_SEED")) {
            QTest::newRow("chosen seed")
                << quint32(qEnvironmentVariableIntValue("RUNBELL_WALK_SEED"))
                << QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)) << (steps ? steps : 3000);
            return;
        }
        // Years where the two year rules and the pivot matter: the turn of
        // the century, a leap day, the window's odd years 2004 and 2005, the
        // end of the fixed pivot's range.
        const int n = steps ? steps : 4000;
        QTest::newRow("1999, seed 1") << 1u << QDateTime(QDate(1999, 12, 31), QTime(23, 58, 0)) << n;
        QTest::newRow("2024, seed 2") << 2u << QDateTime(QDate(2024, 2, 28), QTime(10, 20, 30)) << n;
        QTest::newRow("2004, seed 4") << 4u << QDateTime(QDate(2004, 2, 29), QTime(0, 0, 0)) << n;
        QTest::newRow("2079, seed 3") << 3u << QDateTime(QDate(2079, 12, 30), QTime(7, 0, 15)) << n;
        QTest::newRow("2099, seed 5") << 5u << QDateTime(QDate(2099, 12, 31), QTime(12, 0, 59)) << n;
    }

    void walk()
    {
        QFETCH(quint32, seed);
        QFETCH(QDateTime, start);
        QFETCH(int, steps);
        rng.seed(seed);
        clockNow = start;
        log.clear();
        dirtyBox = modelChecks = accepted = picks = 0;

        w = new RNBLMAIN(LaunchSchedule, testServices);
        w->Form_Load();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QVERIFY2(checks::whyNotValidWindow(*w).isEmpty(), "valid at load");

        QElapsedTimer elapsed;
        elapsed.start();
        int done = 0;
        for (; done < steps; ++done) {
            step();
            if (QTest::currentTestFailed()) {
                qWarning("seed %u failed at step %d; last steps:\n  %s", seed, done,
                         qPrintable(log.join(QStringLiteral("\n  "))));
                return;
            }
        }
        qInfo("seed %u: %d steps in %lld ms, %d commits checked against the model, "
              "%d changed the schedule, %d calendar picks",
              seed, done, elapsed.elapsed(), modelChecks, accepted, picks);
        QVERIFY(modelChecks > steps / 20);
    }
};

RUNBELL_TEST_MAIN(TestRandomWalk)
#include "tst_randomwalk.moc"
