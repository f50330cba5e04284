#pragma once
// A one-line numeric edit for the wizard's fields, read by the one number
// rule of the operator's windows: every key typed gets in (a comma is the
// decimal point, "2,5" is 2.5); a text that is no number, a fraction in a
// whole-number field or a value outside Min and Max (those set) or below 0
// (positive only) is refused by its form naming the field, never changed
// into another number by a dropped key. A value given by the program is
// kept within Min and Max when either is set.

#include <QLineEdit>

#include <functional>
#include <string>

namespace orv {

struct TNumberField;

enum TEditType { etReal, etInt };

class TRealEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TRealEdit(QWidget *Parent = nullptr);

    TEditType EditType() const { return FEditType; }
    // etInt drops a decimal separator from the text.
    void SetEditType(TEditType Type);
    bool PosOnly() const { return FPosOnly; }
    // Drops a "-" from the text; a typed one is refused as out of range.
    void SetPosOnly(bool PosOnly);
    long double Max = 0; // both 0: no limit
    long double Min = 0;

    // The text as a real; text that is no number becomes "0".
    long double ValueR();
    void SetValueR(long double Value);
    // The text as an integer, 0 when it is none.
    int ValueI() const;
    // True when the text reads as a number of the field's type (a lone "-"
    // or an empty field, half typed, does not).
    bool HoldsNumber() const;
    // True when the value lies within Min and Max (those set).
    bool InLimits() const;
    void SetValueI(int Value);
    // The field as the number rule reads it, named Caption in a refusal.
    TNumberField Field(const std::string &Caption) const;
    // The typed value by that rule; false with Why ("<Caption>: "2,5,1" is
    // not a number", "... is out of range (1 - 9999)") when it is none.
    bool ReadNumber(const std::string &Caption, long double &Value, std::string &Why) const;

    std::function<void()> OnChange;

protected:
    void keyReleaseEvent(QKeyEvent *Event) override;

private:
    void ApplyLimits();
    TEditType FEditType = etReal;
    bool FPosOnly = false;
};

} // namespace orv
