/*
 * Implements TRealEdit's reading and setting on top of ReadTypedNumber. Field turns the edit's
 * type, Min, Max and PosOnly into a TNumberField, and ReadNumber and InLimits read the text by it.
 * ValueR, ValueI and HoldsNumber read by the type alone, or by no type at all. Values set by the
 * program pass through ApplyLimits; typed text never does.
 */
#include "shell/ui/RealEdit.h"

#include "engine/core/TypedNumber.h"
#include "platform/NumberText.h"

#include <QKeyEvent>

#include <limits>

namespace orv {

TRealEdit::TRealEdit(QWidget *Parent) : QLineEdit(Parent) { setText("0"); }

void TRealEdit::SetEditType(TEditType Type)
{
    FEditType = Type;
    if (Type == etInt)
        setText(text().remove('.'));
}

void TRealEdit::SetPosOnly(bool PosOnly)
{
    FPosOnly = PosOnly;
    if (PosOnly)
        setText(text().remove('-'));
}

// What is typed is not rewritten to a limit: "10" typed into a field of
// minimum 5 would read "5" after its first digit and "50" after the second.
void TRealEdit::keyReleaseEvent(QKeyEvent *Event)
{
    QLineEdit::keyReleaseEvent(Event);
    if (isModified() && OnChange)
        OnChange();
}

TNumberField TRealEdit::Field(const std::string &Caption) const
{
    TNumberField field{Caption, FEditType == etInt};
    // A Min of 0 counts as unset, and PosOnly gives a low of 0 only then: a Min of 1 overrides
    // PosOnly.
    if (Min != 0)
        field.Low = Min;
    else if (FPosOnly)
        field.Low = 0;
    if (Max != 0)
        field.High = Max;
    return field;
}

bool TRealEdit::ReadNumber(const std::string &Caption, long double &Value, std::string &Why) const
{
    return ReadTypedNumber(Field(Caption), text().toStdString(), Value, Why);
}

bool TRealEdit::InLimits() const
{
    long double value = 0;
    std::string why;
    return ReadNumber("", value, why);
}

void TRealEdit::ApplyLimits()
{
    // Clamps only text that reads as a float: with Max 999, "1500" becomes "999", and unreadable
    // text stays as it is.
    if (Max == 0 && Min == 0)
        return;
    long double value = 0;
    if (!TryStrToFloat(text().toStdString(), value))
        return;
    if (Max != 0 && value > Max)
        setText(QString::fromStdString(FloatToStr(Max)));
    else if (Min != 0 && value < Min)
        setText(QString::fromStdString(FloatToStr(Min)));
}

long double TRealEdit::ValueR()
{
    long double value = 0;
    std::string why;
    // Read as a real with no caption and no limits; text that is no number is reset to "0".
    if (!ReadTypedNumber({""}, text().toStdString(), value, why)) {
        setText("0");
        return 0;
    }
    return value;
}

void TRealEdit::SetValueR(long double Value)
{
    setText(QString::fromStdString(FloatToStr(Value)));
    ApplyLimits();
}

int TRealEdit::ValueI() const
{
    long double value = 0;
    std::string why;
    // Any whole number in int's range, whatever Min and Max are.
    const TNumberField whole{"", true, std::numeric_limits<int>::min(),
                             std::numeric_limits<int>::max()};
    return ReadTypedNumber(whole, text().toStdString(), value, why) ? int(value) : 0;
}

bool TRealEdit::HoldsNumber() const
{
    long double value = 0;
    std::string why;
    return ReadTypedNumber({"", FEditType == etInt}, text().toStdString(), value, why);
}

void TRealEdit::SetValueI(int Value)
{
    setText(QString::number(Value));
    ApplyLimits();
}

} // namespace orv
