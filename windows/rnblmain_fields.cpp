// RNBLMAIN: the five entry boxes. Each box is taken over when it loses the
// focus; wrong input is not reported, the last accepted value simply comes
// back.
#include "rnblmain.h"

#include "maskedit.h"
#include "schedule/launch.h"
#include "schedule/readers.h"
#include "schedule/texts.h"

namespace {

// Whether a box text is a number in the box's range.
template <typename InRange>
bool numberIn(const QString &text, InRange inRange)
{
    return IsNumberText(text) && inRange(NumberValue(text));
}

std::optional<DateTime> dateOf(const QString &composed)
{
    if (!IsDateText(composed))
        return std::nullopt;
    return DateFromText(composed);
}

const QString slash = QStringLiteral("/");
const QString colon = QStringLiteral(":");

}  // namespace

void RNBLMAIN::keyRing(MaskEdBox *next, int &keyAscii)
{
    // Enter types nothing: it moves on to the next box, and leaving this one
    // commits it.
    if (keyAscii != 13)
        return;
    keyAscii = 0;
    next->setFocus(Qt::TabFocusReason);
}

void RNBLMAIN::MaskEdBox1_KeyPress(int &keyAscii) { keyRing(MaskEdBox2, keyAscii); }
void RNBLMAIN::MaskEdBox2_KeyPress(int &keyAscii) { keyRing(MaskEdBox3, keyAscii); }
void RNBLMAIN::MaskEdBox3_KeyPress(int &keyAscii) { keyRing(MaskEdBox4, keyAscii); }
void RNBLMAIN::MaskEdBox4_KeyPress(int &keyAscii) { keyRing(MaskEdBox5, keyAscii); }
void RNBLMAIN::MaskEdBox5_KeyPress(int &keyAscii) { keyRing(MaskEdBox1, keyAscii); }

void RNBLMAIN::MaskEdBox1_LostFocus()
{
    // Any numeric year goes on: the year only chooses the century here, and
    // the composed date decides.
    const QString t = MaskEdBox1->boxText();
    if (IsNumberText(t)) {
        const QString composed = CenturyText(NumberValue(t)) + t + slash + MaskEdBox2->boxText()
                                 + slash + MaskEdBox3->boxText();
        if (const auto date = dateOf(composed))
            editdate = *date;
    }
    RefreshFields();
}

void RNBLMAIN::MaskEdBox2_LostFocus()
{
    const QString t = MaskEdBox2->boxText();
    if (numberIn(t, [](double v) { return 1 <= v && v <= 12; })) {
        const QString composed = MaskEdBox1->boxText() + slash + t + slash + MaskEdBox3->boxText();
        if (const auto date = dateOf(composed))
            editdate = *date;
    }
    RefreshFields();
}

void RNBLMAIN::MaskEdBox3_LostFocus()
{
    const QString t = MaskEdBox3->boxText();
    if (numberIn(t, [](double v) { return 1 <= v && v <= 31; })) {
        const QString composed = MaskEdBox1->boxText() + slash + MaskEdBox2->boxText() + slash + t;
        if (const auto date = dateOf(composed))
            editdate = *date;
    }
    RefreshFields();
}

void RNBLMAIN::MaskEdBox4_LostFocus()
{
    const QString t = MaskEdBox4->boxText();
    if (numberIn(t, [](double v) { return 0 <= v && v < 24; })) {
        if (const auto time = TimeFromText(t + colon + MaskEdBox5->boxText()))
            edittime = *time;
    }
    RefreshFields();
}

void RNBLMAIN::MaskEdBox5_LostFocus()
{
    const QString t = MaskEdBox5->boxText();
    if (numberIn(t, [](double v) { return 0 <= v && v < 60; })) {
        if (const auto time = TimeFromText(MaskEdBox4->boxText() + colon + t))
            edittime = *time;
    }
    RefreshFields();
}

bool RNBLMAIN::CommitFields()
{
    // The launch year comes from the moving window, not from the century the
    // boxes were shown with.
    const QString year = MaskEdBox1->boxText();
    if (!IsNumberText(year))
        return false;
    const auto date = DateFromText(QString::number(ExpandYear(year, 97)) + slash
                                   + MaskEdBox2->boxText() + slash + MaskEdBox3->boxText());
    const auto time = TimeFromText(MaskEdBox4->boxText() + colon + MaskEdBox5->boxText());
    if (!date || !time)
        return false;
    LaunchSchedule.kiddate = *date;
    LaunchSchedule.kidtime = *time;
    return true;
}
