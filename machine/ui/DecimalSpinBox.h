#pragma once
// A spin box for a length the operator types: a comma reads as the decimal
// point ("70,5" is 70.5), never as a thousands separator that is dropped
// ("70,5" as 705 would put an offset ten times too far).

#include <QDoubleSpinBox>

namespace orv {

class TDecimalSpinBox : public QDoubleSpinBox {
public:
    explicit TDecimalSpinBox(QWidget *Parent = nullptr);

    QValidator::State validate(QString &Text, int &Position) const override;
    double valueFromText(const QString &Text) const override;

private:
    QString WithDecimalPoint(QString Text) const;
};

} // namespace orv
