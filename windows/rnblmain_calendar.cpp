// SPDX-License-Identifier: MIT
// RNBLMAIN: the calendar's two modes. Today mode (Option3) shows today in
// navy; launch-day mode (Option4) shows the edited launch date in maroon,
// and a day picked there becomes the launch date.
#include "rnblmain.h"

#include "forms/calendar.h"
#include "forms/colours.h"
#include "schedule/clock.h"

#include <QRadioButton>

using forms::colours::Maroon;
using forms::colours::Navy;

void RNBLMAIN::Option3_GotFocus()
{
    Calendar1->setCalendarDate(ReadClock(services.clock).today);
    Calendar1->setCalendarColour(forms::colour(Navy));
}

void RNBLMAIN::Option4_Click()
{
    Calendar1->setCalendarColour(forms::colour(Maroon));
    Calendar1->setCalendarDate(editdate);
}

void RNBLMAIN::Calendar1_DatePicked(short & /*unused*/)
{
    editdate = Calendar1->calendarDate();
    RefreshFields();
}

void RNBLMAIN::Calendar1_Click()
{
    // A pick in today mode turns to launch-day mode; Option4_Click follows
    // from the selection.
    if (Option3->isChecked())
        Option4->setChecked(true);
}
