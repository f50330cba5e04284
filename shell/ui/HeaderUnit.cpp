/*
 * A dialog for header values: author, description, a date, metric or inch units, and the billet's
 * X, Y and Z sizes. Each billet edit has a unit label beside it. ShowBillet fills those edits and
 * labels from the stored millimetre values in the checked units. OKClick checks every size before
 * the dialog accepts. Values then reads the edits back into a copy of the stored values and
 * converts the sizes to millimetres.
 */
#include "shell/ui/HeaderUnit.h"

#include "engine/core/DUtils.h"
#include "engine/core/Mess.h"
#include "engine/core/TypedNumber.h"
#include "engine/core/ui/TypedNumberEdit.h"
#include "localise/ui/LxQtTranslator.h"
#include "shell/ui/TranslatedText.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace orv {

THeaderForm::THeaderForm(const THeaderValues &Values, QWidget *Parent)
    : QDialog(Parent), FValues(Values)
{
    setObjectName("HeaderForm");
    setWindowTitle("Header Wizard");
    auto *form = new QFormLayout(this);
    Author = new QLineEdit(QString::fromStdString(Values.Author), this);
    Description = new QLineEdit(QString::fromStdString(Values.Description), this);
    DateTime = new QDateEdit(QDate::currentDate(), this);
    DateTime->setCalendarPopup(true);
    Metric = new QRadioButton("Metric", this);
    InchUnits = new QRadioButton("Inch", this);
    (Values.Units == Inch ? InchUnits : Metric)->setChecked(true);
    form->addRow("Author", Author);
    form->addRow("Description", Description);
    form->addRow("Date", DateTime);
    auto *units = new QHBoxLayout;
    units->addWidget(Metric);
    units->addWidget(InchUnits);
    form->addRow("Units", units);
    // Each axis gets its edit, named "XBillet", "YBillet" or "ZBillet", and a unit label;
    // FUnitLabels keeps them in X, Y, Z order.
    for (auto [edit, caption] : {std::pair{&XBillet, "X"}, {&YBillet, "Y"}, {&ZBillet, "Z"}}) {
        *edit = new QLineEdit(this);
        (*edit)->setObjectName(QString(caption) + "Billet");
        auto *row = new QHBoxLayout;
        row->addWidget(*edit);
        auto *unit = new QLabel(this);
        FUnitLabels.push_back(unit);
        row->addWidget(unit);
        form->addRow(caption, row);
    }
    // The two radio buttons share a parent and are exclusive, so choosing Metric also unchecks
    // Inch and fires this signal; one connection covers both choices and rewrites the edits from
    // the stored values.
    connect(InchUnits, &QRadioButton::toggled, this, [this] { ShowBillet(); });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText("&OK");
    buttons->button(QDialogButtonBox::Cancel)->setText("&Cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OKClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    // This runs after every edit and unit label exists, so the first view shows the sizes in the
    // starting units.
    ShowBillet();
    // English texts; the translator gives the window its language.
    AttachTranslator(this, "THeaderForm");
}

void THeaderForm::ShowBillet()
{
    const bool inch = InchUnits->isChecked();
    XBillet->setText(QString::fromStdString(FloatToUnitsText(inch, FValues.BilletX)));
    YBillet->setText(QString::fromStdString(FloatToUnitsText(inch, FValues.BilletY)));
    ZBillet->setText(QString::fromStdString(FloatToUnitsText(inch, FValues.BilletZ)));
    for (QLabel *label : FUnitLabels)
        label->setText(inch ? QTr("inches") : QTr("mm"));
}

// The billet's sizes are read by the one number rule ("120,5" is 120.5); a
// text that is no number, or a size below 0, is refused naming the
// field, and the dialog stays with nothing taken.
void THeaderForm::OKClick()
{
    for (auto [edit, caption] : {std::pair{XBillet, "X"}, {YBillet, "Y"}, {ZBillet, "Z"}}) {
        double size = 0;
        const TNumberField field{caption, false, 0};
        // The first edit that fails to read ends the loop before accept, so the dialog stays open;
        // the size read here is dropped, and Values reads it again.
        if (!ReadTypedEdit(*edit, field, "Header Wizard", size))
            return;
    }
    accept();
}

double THeaderForm::BilletMM(const QLineEdit &Edit) const
{
    double size = 0;
    std::string why;
    // size starts at 0, and whether the read succeeded is not checked here.
    ReadTypedNumber({""}, Edit.text().toStdString(), size, why);
    return UnitsToMM(InchUnits->isChecked() ? Inch : orv::Metric, size);
}

THeaderValues THeaderForm::Values() const
{
    // Starting from the stored values carries over any field this form does not show.
    THeaderValues values = FValues;
    values.Author = Author->text().toStdString();
    values.Description = Description->text().toStdString();
    // The C locale writes the month name in English whatever the user's locale.
    values.Date = QLocale::c().toString(DateTime->date(), "dd MMMM yyyy").toStdString();
    values.Units = InchUnits->isChecked() ? Inch : orv::Metric;
    values.BilletX = BilletMM(*XBillet);
    values.BilletY = BilletMM(*YBillet);
    values.BilletZ = BilletMM(*ZBillet);
    return values;
}

} // namespace orv
