// SPDX-License-Identifier: MIT
#pragma once
// RNBLMAIN: the main window. The running clock and today's date, and the
// launch schedule being edited: date and time boxes, the calendar with its
// two modes, the launch file and option text, and the commands.
//
// One class over several files, each one job:
//   rnblmain.cpp           load, clock tick, mouse and painting, quit
//   rnblmain_controls.cpp  the controls and menus, tab order
//   rnblmain_fields.cpp    the five entry boxes and their commits
//   rnblmain_calendar.cpp  the calendar modes
//   rnblmain_commands.cpp  start timer, file choice, clearing

#include "schedule/datetime.h"
#include "schedule/entry.h"
#include "schedule/launch.h"
#include "schedule/services.h"

#include <QMainWindow>

class CommonDialog;
class MaskEdBox;
class MonthCalendar;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class WallClockTicker;

class RNBLMAIN : public QMainWindow
{
    Q_OBJECT
public:
    // The window edits the one schedule of the program, which outlives it,
    // and reads the clock it is handed.
    RNBLMAIN(LaunchScheduleRecord &schedule, const Services &services, QWidget *parent = nullptr);

    // Load and clock (rnblmain.cpp).
    void Form_Load();
    void ReloadSchedule();
    void ShowToday(DateTime today);
    void RefreshFields();
    void Timer1_Timer();
    // The shift state is left out: no handler looks at it.
    void Form_MouseDown(int button, int x, int y);
    void Command2_Click();
    void MNUEND_Click();
    void MNUTIMER_Click();
    void MNUVER_Click();

    // Entry fields (rnblmain_fields.cpp).
    void MaskEdBox1_KeyPress(int &keyAscii);
    void MaskEdBox2_KeyPress(int &keyAscii);
    void MaskEdBox3_KeyPress(int &keyAscii);
    void MaskEdBox4_KeyPress(int &keyAscii);
    void MaskEdBox5_KeyPress(int &keyAscii);
    void MaskEdBox1_LostFocus();
    void MaskEdBox2_LostFocus();
    void MaskEdBox3_LostFocus();
    void MaskEdBox4_LostFocus();
    void MaskEdBox5_LostFocus();
    // Sets kiddate and kidtime from the five boxes. False, with the schedule
    // untouched, when the boxes make no real date (29 February moved by the
    // year window into a common year).
    bool CommitFields();

    // Calendar modes (rnblmain_calendar.cpp).
    void Option3_GotFocus();
    void Option4_Click();
    void Calendar1_DatePicked(short &unused);
    void Calendar1_Click();

    // Commands (rnblmain_commands.cpp).
    void Command1_Click();
    void MNUKIDO_Click();
    void MNUCLS_Click();

    DateTime editdate = 0;
    DateTime edittime = 0;
    DateTime lastdate = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LaunchScheduleRecord &LaunchSchedule;
    Services services;

    void buildControls();
    void buildLabels();
    void buildMenus();
    void nameForScreenReaders();
    void setTabOrder();
    void wireEvents();
    void keyRing(MaskEdBox *next, int &keyAscii);
    EntryBoxes boxTexts() const;
    void commitBox(EntryBox box);
    void tellNotSaved();

    QWidget *surface = nullptr;  // the window's own surface, under the controls

    MonthCalendar *Calendar1 = nullptr;
    QLabel *Label1[16] = {};
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    MaskEdBox *MaskEdBox1 = nullptr;
    MaskEdBox *MaskEdBox2 = nullptr;
    MaskEdBox *MaskEdBox3 = nullptr;
    MaskEdBox *MaskEdBox4 = nullptr;
    MaskEdBox *MaskEdBox5 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QRadioButton *Option3 = nullptr;
    QRadioButton *Option4 = nullptr;
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    WallClockTicker *Timer1 = nullptr;
    CommonDialog *CommonDialog1 = nullptr;

    QMenu *MNUFILE = nullptr;
    QMenu *MNUHELP = nullptr;
};

// Creates the main window afresh on the schedule, runs its load, and shows it.
QWidget *ShowMainWindow(LaunchScheduleRecord &schedule, const Services &services);
