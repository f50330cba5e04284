#pragma once
// A spin box for a length the operator types, read by the one number rule:
// a comma is the decimal point ("70,5" is 70.5, never 705), and a text that
// is no number ("6,0,5", letters, empty) or lies outside the box's range is
// refused at the end of the edit with a box naming the field and why; the
// value stays as it was. The value changes only when an edit is finished.

#include <QDoubleSpinBox>

#include <string>

namespace orv {

struct TNumberField;

class TDecimalSpinBox : public QDoubleSpinBox {
public:
    explicit TDecimalSpinBox(QWidget *Parent = nullptr);

    // The field's name in a refusal ("X").
    void SetCaption(const std::string &Caption) { FCaption = Caption; }

    QValidator::State validate(QString &Text, int &Position) const override;
    double valueFromText(const QString &Text) const override;
    void fixup(QString &Text) const override;

private:
    TNumberField Field() const;
    std::string FCaption;
};

} // namespace orv
