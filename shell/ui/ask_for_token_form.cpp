/*
 * Runs the "Request" dialog: Load fills it from TRequestValues, showing either the token field or
 * the number field. OK validates the number through ReadTypedEdit before accepting. Store writes
 * the token back and re-reads the number.
 */
#include "shell/ui/ask_for_token_form.h"

#include "engine/core/TypedNumber.h"
#include "engine/core/ui/TypedNumberEdit.h"
#include "localise/ui/LxQtTranslator.h"
#include "platform/ui/QtPos_size.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <string>

namespace orv {

TGet_token_form::TGet_token_form(QWidget *Parent) : QDialog(Parent)
{
    setObjectName("Get_token_form");
    setWindowTitle("Request");
    auto *layout = new QVBoxLayout(this);
    description = new QLabel(this);
    Token = new QLineEdit(this);
    Token->setObjectName("Token");
    number = new QLineEdit(this);
    number->setObjectName("number");
    number->hide();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText("OK");
    buttons->button(QDialogButtonBox::Cancel)
        ->setText("Cancel");
    // OK goes through OkClick so an invalid number keeps the dialog open; Cancel rejects directly.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OkClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(description);
    layout->addWidget(Token);
    layout->addWidget(number);
    layout->addWidget(buttons);
    adjustSize();
    new TQtPos_size(this, "TGet_token_form", TPosBorder::Fixed);
    // English texts; the translator gives the window its language.
    AttachTranslator(this, "TGet_token_form");
}

void TGet_token_form::Load(const TRequestValues &Values)
{
    description->setText(QString::fromStdString(Values.Description));
    // Latin-1 in both directions, so the token's bytes map one to one onto characters.
    Token->setText(QString::fromLatin1(Values.Token.c_str()));
    Token->setVisible(!Values.NumberShown);
    number->setVisible(Values.NumberShown);
    // The field takes every key as it is typed ("25" on the way to 250
    // passes a limit of 30); OK refuses a text that is no whole number
    // within the limits, naming the field.
    FMinimum = Values.Minimum;
    FMaximum = Values.Maximum;
    // Both limits zero means any number. Example: limits 1..30 with Number 45 shows 30. std::clamp
    // needs Minimum not above Maximum.
    const bool limited = FMinimum != 0 || FMaximum != 0;
    number->setText(
        QString::number(limited ? std::clamp(Values.Number, FMinimum, FMaximum) : Values.Number));
}

TNumberField TGet_token_form::NumberField() const
{
    const bool limited = FMinimum != 0 || FMaximum != 0;
    // Without limits the field accepts the whole int range.
    return {description->text().toStdString(), true, limited ? FMinimum : INT_MIN,
            limited ? FMaximum : INT_MAX};
}

void TGet_token_form::OkClick()
{
    double value = 0;
    // A hidden number field is not checked; the parsed value is discarded here because Store reads
    // the text again.
    if (number->isVisible() && !ReadTypedEdit(*number, NumberField(), windowTitle().toStdString(),
                                              value))
        return;
    accept();
}

void TGet_token_form::Store(TRequestValues &Values) const
{
    const QByteArray token = Token->text().toLatin1();
    // The explicit size keeps any embedded NUL bytes.
    Values.Token.assign(token.constData(), (size_t)token.size());
    std::string why;
    long double value = 0;
    // On a text that does not parse, Number keeps its loaded value; a parsed value is truncated to
    // int.
    if (ReadTypedNumber(NumberField(), number->text().toStdString(), value, why))
        Values.Number = int(value);
}

} // namespace orv
