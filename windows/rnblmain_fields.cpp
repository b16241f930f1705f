// SPDX-License-Identifier: MIT
// RNBLMAIN: the five entry boxes. Each box is taken over when it loses the
// focus; wrong input is not reported, the last accepted value simply comes
// back.
#include "rnblmain.h"

#include "forms/maskedbox.h"
#include "schedule/entry.h"

void RNBLMAIN::keyRing(MaskEdBox *next, int &keyAscii)
{
    // Enter types nothing: it moves on to the next box, and leaving this one
    // commits it.
    if (keyAscii != 13)
        return;
    keyAscii = 0;
    next->setFocus(Qt::TabFocusReason);
}

void RNBLMAIN::MaskEdBox1_KeyPress(int &keyAscii)
{
    keyRing(MaskEdBox2, keyAscii);
}
void RNBLMAIN::MaskEdBox2_KeyPress(int &keyAscii)
{
    keyRing(MaskEdBox3, keyAscii);
}
void RNBLMAIN::MaskEdBox3_KeyPress(int &keyAscii)
{
    keyRing(MaskEdBox4, keyAscii);
}
void RNBLMAIN::MaskEdBox4_KeyPress(int &keyAscii)
{
    keyRing(MaskEdBox5, keyAscii);
}
void RNBLMAIN::MaskEdBox5_KeyPress(int &keyAscii)
{
    keyRing(MaskEdBox1, keyAscii);
}

void RNBLMAIN::MaskEdBox1_LostFocus()
{
    commitBox(EntryBox::Year);
}
void RNBLMAIN::MaskEdBox2_LostFocus()
{
    commitBox(EntryBox::Month);
}
void RNBLMAIN::MaskEdBox3_LostFocus()
{
    commitBox(EntryBox::Day);
}
void RNBLMAIN::MaskEdBox4_LostFocus()
{
    commitBox(EntryBox::Hour);
}
void RNBLMAIN::MaskEdBox5_LostFocus()
{
    commitBox(EntryBox::Minute);
}

EntryBoxes RNBLMAIN::boxTexts() const
{
    return {MaskEdBox1->boxText(), MaskEdBox2->boxText(), MaskEdBox3->boxText(), MaskEdBox4->boxText(),
            MaskEdBox5->boxText()};
}

void RNBLMAIN::commitBox(EntryBox box)
{
    if (const std::optional<DateTime> value = CommitBox(box, boxTexts()))
        (IsDateBox(box) ? editdate : edittime) = *value;
    RefreshFields();
}

bool RNBLMAIN::CommitFields()
{
    const std::optional<LaunchMoment> moment = CommitEntries(boxTexts(), ReadClock(services.clock).today);
    if (!moment)
        return false;
    LaunchSchedule.kiddate = moment->date;
    LaunchSchedule.kidtime = moment->time;
    return true;
}
