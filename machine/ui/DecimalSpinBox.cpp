#include "machine/ui/DecimalSpinBox.h"

#include "engine/core/TypedNumber.h"
#include "platform/MessageService.h"

#include <QTimer>

namespace orv {

TDecimalSpinBox::TDecimalSpinBox(QWidget *Parent) : QDoubleSpinBox(Parent) {
    setGroupSeparatorShown(false);
    // A half-typed "6,0" is no value to write: only a finished edit is.
    setKeyboardTracking(false);
}

TNumberField TDecimalSpinBox::Field() const {
    return {FCaption, false, static_cast<long double>(minimum()),
            static_cast<long double>(maximum())};
}

// Every text may be typed on the way to a number (no key is dropped, so
// "6,0,5" never stands as 6.05); only one that reads is a value.
QValidator::State TDecimalSpinBox::validate(QString &Text, int &) const {
    long double value = 0;
    std::string why;
    return ReadTypedNumber(Field(), Text.toStdString(), value, why) ? QValidator::Acceptable
                                                                    : QValidator::Intermediate;
}

double TDecimalSpinBox::valueFromText(const QString &Text) const {
    double read = value();
    std::string why;
    ReadTypedNumber(Field(), Text.toStdString(), read, why);
    return read;
}

// The edit ends on a text that does not read: the box names the field and
// why (posted, not shown inside the spin box's own key or focus handling);
// the spin box then puts its value back.
void TDecimalSpinBox::fixup(QString &Text) const {
    long double value = 0;
    std::string why;
    if (ReadTypedNumber(Field(), Text.toStdString(), value, why))
        return;
    const std::string caption = window()->windowTitle().toStdString();
    QTimer::singleShot(0, const_cast<TDecimalSpinBox *>(this),
                       [caption, why] { MessageDlg(caption, why, mtError, mbOK); });
}

} // namespace orv
