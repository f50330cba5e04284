#pragma once
// A one-line numeric edit for the wizard's fields: only digits, one
// decimal separator and a leading "-" (unless positive only) get in; a
// separator in a whole-number field makes its text no number. A value
// given by the program is kept within Min and Max when either is set; a
// typed one stays as typed, for its form to refuse.

#include <QLineEdit>

#include <functional>

namespace orv {

enum TEditType { etReal, etInt };

class TRealEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TRealEdit(QWidget *Parent = nullptr);

    TEditType EditType() const { return FEditType; }
    // etInt drops a decimal separator from the text.
    void SetEditType(TEditType Type);
    bool PosOnly() const { return FPosOnly; }
    // Drops a "-" from the text.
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

    // True when the character may go in at the caret.
    bool Accepts(QChar Character) const;

    std::function<void()> OnChange;

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void keyReleaseEvent(QKeyEvent *Event) override;

private:
    void ApplyLimits();
    TEditType FEditType = etReal;
    bool FPosOnly = false;
};

} // namespace orv
