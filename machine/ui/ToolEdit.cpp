#include "machine/ui/ToolEdit.h"

#include "platform/ui/QtPos_size.h"

#include "engine/core/TypedNumber.h"
#include "machine/ToolingMessages.h"
#include "platform/MessageService.h"
#include "machine/ui/QtText.h"

#include <QEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

namespace {

constexpr int HelpContext = 3130;
constexpr int KeyF24 = Qt::Key_F24; // virtual key 135 also confirms the dialog

} // namespace

TToolEditForm::TToolEditForm(QWidget *Owner, TUnits Units, int FocusNumber,
                             const std::string &ToolName, const std::string &LibraryFile)
    : QDialog(Owner), FUnits(Units), FToolName(ToolName), FLibraryFile(LibraryFile)
{
    FormCreate(FocusNumber);
}

void TToolEditForm::FormCreate(int FocusNumber)
{
    setObjectName("ToolEditForm");
    setWindowTitle(Q(Tr("Tool Data")) + " - " + Q(FToolName));
    setProperty("HelpContext", HelpContext);
    auto *form = new QFormLayout;
    FValues.Load(FLibraryFile, FToolName, FUnits);
    for (int n = 1; n <= TToolEditValues::EditCount; ++n) {
        auto *edit = new QLineEdit(Q(FValues.Texts[n - 1]), this);
        edit->setProperty("Tag", n);
        FEdits[n - 1] = edit;
        form->addRow(TToolEditValues::Captions[n - 1], edit);
        connect(edit, &QLineEdit::textEdited, this, [this, n] { EditChanged(n); });
    }
    auto *ok = new QPushButton("OK", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TToolEditForm::OkClick);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ok);
    const bool validFocus = FocusNumber >= 1 && FocusNumber <= TToolEditValues::EditCount;
    FEdits[validFocus ? FocusNumber - 1 : 0]->setFocus();
    // It keeps its position between uses.
    adjustSize();
    new TQtPos_size(this, "TToolEditForm", TPosBorder::Fixed);
}

// A comma typed in a length is its decimal point ("63,8" is 63.8 mm): going
// back over it would leave "638". Every other key stays as typed: a key
// dropped while typing would make another number of what was typed
// ("1e300" standing as 1300). OK names a text that is no value of the edit,
// as every window's OK does.
void TToolEditForm::EditChanged(int Number)
{
    QLineEdit *edit = FEdits[Number - 1];
    const std::string text = edit->text().toStdString();
    const std::string pointed =
        TToolEditValues::IsLengthEdit(Number) ? WithDecimalPoint(text) : text;
    if (pointed != text) {
        const int cursor = edit->cursorPosition();
        edit->setText(Q(pointed));
        edit->setCursorPosition(cursor);
    }
}

// A value no tool can have (a negative diameter or length, no number) is
// refused with a message naming it; the dialog stays open on that edit.
void TToolEditForm::OkClick()
{
    for (int n = 1; n <= TToolEditValues::EditCount; ++n) {
        const std::string text = FEdits[n - 1]->text().toStdString();
        const std::string problem = TToolEditValues::Problem(n, text);
        if (!problem.empty()) {
            ShowToolingMessage(problem, mtError, mbOK);
            FEdits[n - 1]->setFocus();
            FEdits[n - 1]->selectAll();
            return;
        }
        FValues.Texts[n - 1] = text;
    }
    FValues.Store(FLibraryFile, FToolName, FUnits);
    accept();
}

void TToolEditForm::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == KeyF24) {
        OkClick();
        return;
    }
    QDialog::keyPressEvent(Event);
}

} // namespace orv
