#include "shell/ui/ask_for_token_form.h"

#include "engine/core/Mess.h"
#include "localise/ui/LxQtTranslator.h"
#include "platform/MessageService.h"
#include "platform/ui/QtPos_size.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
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
    number = new QSpinBox(this);
    number->setObjectName("number");
    number->setRange(INT_MIN, INT_MAX);
    number->hide();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText("OK");
    buttons->button(QDialogButtonBox::Cancel)
        ->setText("Cancel");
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
    Token->setText(QString::fromLatin1(Values.Token.c_str()));
    Token->setVisible(!Values.NumberShown);
    number->setVisible(Values.NumberShown);
    // The field takes any number as it is typed ("25" on the way to 250
    // passes a limit of 30); OK refuses one outside the limits.
    FMinimum = Values.Minimum;
    FMaximum = Values.Maximum;
    const bool limited = FMinimum != 0 || FMaximum != 0;
    number->setValue(limited ? std::clamp(Values.Number, FMinimum, FMaximum) : Values.Number);
}

void TGet_token_form::OkClick()
{
    const int value = number->value();
    const bool limited = FMinimum != 0 || FMaximum != 0;
    if (number->isVisible() && limited && (value < FMinimum || value > FMaximum)) {
        MessageDlg(windowTitle().toStdString(),
                   description->text().toStdString() + ": " + std::to_string(value) + " " +
                       Mess().Translate("is out of range") + " " + std::to_string(FMinimum) + " - " +
                       std::to_string(FMaximum),
                   mtError, mbOK);
        number->setFocus();
        number->selectAll();
        return;
    }
    accept();
}

void TGet_token_form::Store(TRequestValues &Values) const
{
    const QByteArray token = Token->text().toLatin1();
    Values.Token.assign(token.constData(), (size_t)token.size());
    Values.Number = number->value();
}

} // namespace orv
