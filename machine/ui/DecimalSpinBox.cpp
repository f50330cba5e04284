#include "machine/ui/DecimalSpinBox.h"

namespace orv {

TDecimalSpinBox::TDecimalSpinBox(QWidget *Parent) : QDoubleSpinBox(Parent)
{
    setGroupSeparatorShown(false);
}

// Both marks stand for the decimal point of the box's own locale.
QString TDecimalSpinBox::WithDecimalPoint(QString Text) const
{
    const QString point = locale().decimalPoint();
    Text.replace(QLatin1Char(','), point);
    Text.replace(QLatin1Char('.'), point);
    return Text;
}

QValidator::State TDecimalSpinBox::validate(QString &Text, int &Position) const
{
    Text = WithDecimalPoint(Text);
    return QDoubleSpinBox::validate(Text, Position);
}

double TDecimalSpinBox::valueFromText(const QString &Text) const
{
    return QDoubleSpinBox::valueFromText(WithDecimalPoint(Text));
}

} // namespace orv
