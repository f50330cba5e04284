#include "shell/ui/Line_numbering_form.h"

#include "engine/core/TypedNumber.h"
#include "engine/core/ui/TypedNumberEdit.h"
#include "localise/ui/LxQtTranslator.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <climits>

namespace orv {

namespace {

// The whole numbers of the dialog, read by the operator's number rule: a
// letter or a fraction typed is refused at OK naming the field, never
// dropped into another number ("1x0" standing as 10).
const TNumberField StartField{"Start", true, 0, INT_MAX};
const TNumberField IncrementField{"Increment", true, 1, 10000};
const TNumberField SizeField{"Size", true, 0, 9};

QLineEdit *NumberingEdit(QWidget *Parent, const char *Name)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(Name);
    return edit;
}

int NumberingValue(const QLineEdit &Edit, const TNumberField &Field)
{
    long double value = 0;
    std::string why;
    return ReadTypedNumber(Field, Edit.text().toStdString(), value, why) ? int(value) : 0;
}

} // namespace

TLine_numbering::TLine_numbering(QWidget *Parent) : QDialog(Parent)
{
    setObjectName("Line_numbering");
    setWindowTitle("Line Numbering");
    auto *layout = new QFormLayout(this);
    TokenN = new QLineEdit(this);
    startN = NumberingEdit(this, "startN");
    incN = NumberingEdit(this, "incN");
    SizeN = NumberingEdit(this, "SizeN");
    removeN = new QCheckBox("Remove Numbering", this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    OK = buttons->button(QDialogButtonBox::Ok);
    layout->addRow("Number String", TokenN);
    layout->addRow("Start", startN);
    layout->addRow("Increment", incN);
    layout->addRow("Size", SizeN);
    layout->addRow(removeN);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OKClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(TokenN, &QLineEdit::textChanged, this,
            [this](const QString &Text) { OK->setEnabled(!Text.isEmpty()); });
    // The size follows the digits of a start that reads.
    connect(startN, &QLineEdit::textChanged, this, [this] {
        long double start = 0;
        std::string why;
        if (ReadTypedNumber(StartField, startN->text().toStdString(), start, why))
            SizeN->setText(QString::number(QString::number(int(start)).size()));
    });
    // English texts; the translator gives the window its language.
    AttachTranslator(this, "TLine_numbering");
}

void TLine_numbering::Load(const TNumbering &Numbering)
{
    TokenN->setText(QString::fromStdString(Numbering.NumberString));
    startN->setText(QString::number(Numbering.Start));
    incN->setText(QString::number(Numbering.Increment));
    SizeN->setText(QString::number(Numbering.Size));
    removeN->setChecked(false);
    OK->setEnabled(!TokenN->text().isEmpty());
}

// Each number is read by the rule; the first that is none is named with the
// reason and the dialog stays, so that no program is numbered anew from a
// number the operator did not type.
void TLine_numbering::OKClick()
{
    double value = 0;
    const std::string title = windowTitle().toStdString();
    if (!ReadTypedEdit(*startN, StartField, title, value) ||
        !ReadTypedEdit(*incN, IncrementField, title, value) ||
        !ReadTypedEdit(*SizeN, SizeField, title, value))
        return;
    accept();
}

TNumbering TLine_numbering::Values() const
{
    return {TokenN->text().toStdString(), NumberingValue(*startN, StartField),
            NumberingValue(*incN, IncrementField), NumberingValue(*SizeN, SizeField),
            removeN->isChecked()};
}

} // namespace orv
