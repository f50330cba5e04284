#include "shell/ui/Billet_size.h"

#include "engine/core/Mess.h"
#include "engine/core/TypedNumber.h"
#include "platform/MessageService.h"
#include "platform/ui/QtPos_size.h"
#include "shell/ShellSettings.h"
#include "shell/ui/TranslatedText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <iterator>

namespace orv {

namespace {
const char *const Labels[5] = {"X Size", "Y Size", "Z Size", "X Position", "Y Position"};
const char *const Names[5] = {"X", "Y", "Z", "Xp", "Yp"};
} // namespace

TB_Size::TB_Size(QWidget *Owner, bool Inch) : QDialog(Owner), FInch(Inch) {
    // The form's component name: its position's section is "B_Size".
    setObjectName("B_Size");
    setWindowTitle("Billet Size");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto *form = new QFormLayout(this);
    for (int i = 0; i < 5; ++i) {
        FEdits[i] = new QLineEdit(this);
        FEdits[i]->setObjectName(Names[i]);
        form->addRow(Labels[i], FEdits[i]);
    }
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    ok->setObjectName("OK");
    ok->setDefault(true);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole)->setObjectName("Cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OKClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    adjustSize();
    FPos = new TQtPos_size(this, "TB_Size", TPosBorder::Fixed);
}

TB_Size::~TB_Size() = default;

void TB_Size::FormShow() {
    for (int i = 0; i < 5; ++i)
        FEdits[i]->setText(QString::fromStdString(BilletValueText(FInch, Values[i])));
}

void TB_Size::showEvent(QShowEvent *Event) {
    FormShow();
    QDialog::showEvent(Event);
}

// Each size and position is read by the one number rule ("120,5" is
// 120.5); a text that is no number is refused naming the field, and a
// billet of no size draws nothing and cuts nothing: the dialog stays with
// the value to put right and nothing is taken.
void TB_Size::OKClick() {
    double read[5];
    for (int i = 0; i < 5; ++i) {
        std::string why;
        double typed = 0;
        if (!ReadTypedNumber({Labels[i]}, FEdits[i]->text().toStdString(), typed, why))
            return Refuse(i, why);
        read[i] = FInch ? typed * 25.4 : typed;
        if (i < 3 && !(read[i] > 0))
            return Refuse(i, Mess().Translate(Labels[i]) + ": \"" +
                                 FEdits[i]->text().trimmed().toStdString() + "\": " +
                                 Mess().Translate("a billet size must be above 0"));
    }
    std::copy(std::begin(read), std::end(read), std::begin(Values));
    accept();
}

void TB_Size::Refuse(int Field, const std::string &Why) {
    MessageDlg(Mess().Translate("Billet Size"), Why, mtError, mbOK);
    FEdits[Field]->setFocus();
    FEdits[Field]->selectAll();
}

} // namespace orv
