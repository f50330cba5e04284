#include "shell/ui/global_change.h"

#include "engine/core/TypedNumber.h"
#include "engine/core/ui/TypedNumberEdit.h"
#include "shell/ui/TranslatedText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orv {

namespace {

// The fields as the operator reads them: a whole percentage of 1 to 1000
// (named by its group's title), a shift and a value ß in the program's units.
const TNumberField PercentageField{"", true, 1, 1000};
const TNumberField ShiftField{"Shift (+/-)", false, -1e9, 1e9};
const TNumberField BetaField{"\xc3\x9f Value", false, -1e9, 1e9};

// Every key typed gets in: a comma is the decimal point, and a text that is
// no number is refused at OK naming the field, never shortened by a dropped
// key ("2x5" standing as 25).
QLineEdit *AlterNumberEdit(QWidget *Parent, const char *Name, const char *Text)
{
    auto *edit = new QLineEdit(Text, Parent);
    edit->setObjectName(Name);
    return edit;
}

double AlteredValue(const QLineEdit &Edit, const TNumberField &Field)
{
    double value = 0;
    std::string why;
    ReadTypedNumber(Field, Edit.text().toStdString(), value, why);
    return value;
}

} // namespace

TGlobal_changer::TGlobal_changer(int Tag, QWidget *Parent) : QDialog(Parent)
{
    static const char *What[] = {"feed rates", "spindle speeds", "X values", "Y values",
                                 "Z values"};
    const std::string what = What[std::clamp(Tag, 1, 5) - 1];
    setObjectName("Global_changer");
    setWindowTitle(QTr("Change "));
    auto *layout = new QVBoxLayout(this);
    Confirm = new QCheckBox(QTr("Confirm Changes?"), this);
    PercentMode = new QRadioButton(this);
    ShiftMode = new QRadioButton(this);
    Upper = new QGroupBox(QTr("Alter all " + what + " by %"), this);
    Lower = new QGroupBox(QTr("Alter " + what + " at \xc3\x9f"), this);
    Percentage = AlterNumberEdit(Upper, "Percentage", "100");
    auto *upper = new QFormLayout(Upper);
    upper->addRow(Percentage, new QLabel(QTr("% (1 - 1000)"), Upper));
    Shift = AlterNumberEdit(Lower, "Shift", "0");
    Beta = AlterNumberEdit(Lower, "Beta", "0");
    Above = new QCheckBox(QTr("Change Values Above \xc3\x9f"), Lower);
    Below = new QCheckBox(QTr("Change Values Below \xc3\x9f"), Lower);
    At = new QCheckBox(QTr("Change Values At \xc3\x9f"), Lower);
    auto *lower = new QFormLayout(Lower);
    lower->addRow(QTr("Shift (+/-)"), Shift);
    lower->addRow(QTr("\xc3\x9f Value"), Beta);
    lower->addRow(Above);
    lower->addRow(Below);
    lower->addRow(At);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QTr("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QTr("&Cancel"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName("OK");
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OKClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(Confirm);
    layout->addWidget(PercentMode);
    layout->addWidget(Upper);
    layout->addWidget(ShiftMode);
    layout->addWidget(Lower);
    layout->addWidget(buttons);
    connect(PercentMode, &QRadioButton::toggled, this, [this](bool On) {
        Upper->setEnabled(On);
        Lower->setEnabled(!On);
    });
    PercentMode->setChecked(true);
    Lower->setEnabled(false);
}

// The fields of the mode chosen are read by the one number rule; the first
// that does not read is named with the reason and the dialog stays, so that
// no value is altered by a number the operator did not type.
void TGlobal_changer::OKClick()
{
    double value = 0;
    const std::string title = windowTitle().toStdString();
    if (PercentMode->isChecked()) {
        TNumberField percentage = PercentageField;
        percentage.Caption = Upper->title().toStdString();
        if (!ReadTypedEdit(*Percentage, percentage, title, value))
            return;
    } else if (!ReadTypedEdit(*Shift, ShiftField, title, value) ||
               !ReadTypedEdit(*Beta, BetaField, title, value)) {
        return;
    }
    accept();
}

// Only the mode chosen acts: a percentage or a shift left in the group
// that was switched off alters nothing.
void TGlobal_changer::Store(TAlterValues &Values) const
{
    Values.Confirm = Confirm->isChecked();
    const bool percent = PercentMode->isChecked();
    Values.Percentage = percent ? int(AlteredValue(*Percentage, PercentageField)) : 100;
    Values.Shift = percent ? 0 : AlteredValue(*Shift, ShiftField);
    Values.Beta = AlteredValue(*Beta, BetaField);
    Values.Above = Above->isChecked();
    Values.Below = Below->isChecked();
    Values.At = At->isChecked();
}

} // namespace orv
