/*
 * Builds the password dialog and registers the machine module's editor windows. Prepare switches
 * between asking for one password (mode 0) and changing it (any other mode), and Execute prepares
 * the dialog again before every modal run, so one object serves either mode. UpdateOk keeps OK
 * disabled until each visible field holds text, and OkClick turns the entries into the dialog's
 * result. InstallMachineEditorWindows gives the password dialog and the settings editor to their
 * hooks, and each call builds a fresh window.
 */
#include "machine/ui/NewPass.h"

#include "engine/core/Mess.h"
#include "machine/Read_Machinedata_file.h"
#include "machine/SettingsPassword.h"
#include "machine/ui/QtText.h"
#include "platform/ui/ModalRunner.h"
#include "machine/ui/property_editor.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>

namespace orv {

namespace {
// Looks the text up in the current language, then converts it for Qt.
QString Tr(const char *Text) { return Q(Mess().Translate(Text)); }
// Values passed to done(). ResultOk ends a password change and ResultCancel ends the Cancel
// button; mode 0 returns PasswordAnswer's value instead.
constexpr int ResultOk = 1, ResultCancel = 2;
} // namespace

TNewPassword::TNewPassword(QWidget *Parent, std::string SettingsFile)
    : QDialog(Parent), FSettingsFile(std::move(SettingsFile))
{
    setObjectName("NewPassword");
    // Every field hides what is typed and recomputes OK's state on each change, so the button
    // follows the typing.
    auto edit = [this](const char *Name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(Name);
        e->setEchoMode(QLineEdit::Password);
        connect(e, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
        return e;
    };
    OldPassword = edit("OldPassword");
    NewPassEdit = edit("NewPassEdit");
    ConfirmPassword = edit("ConfirmPassword");
    OldLabel = new QLabel(this);
    NewLabel = new QLabel("&New password:", this);
    ConfirmLabel = new QLabel("Con&firm new password:", this);
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    // Each label's "&" marks the hot key of its field, not a character.
    OldLabel->setBuddy(OldPassword);
    NewLabel->setBuddy(NewPassEdit);
    ConfirmLabel->setBuddy(ConfirmPassword);
    auto *grid = new QGridLayout(this);
    grid->addWidget(OldLabel, 0, 0);
    grid->addWidget(OldPassword, 0, 1);
    grid->addWidget(NewLabel, 1, 0);
    grid->addWidget(NewPassEdit, 1, 1);
    grid->addWidget(ConfirmLabel, 2, 0);
    grid->addWidget(ConfirmPassword, 2, 1);
    grid->addWidget(OKButton, 3, 0);
    grid->addWidget(CancelButton, 3, 1);
    connect(OKButton, &QPushButton::clicked, this, [this] { done(OkClick()); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    // The constructor leaves the dialog in change mode; Execute prepares it again for the mode
    // that was asked for.
    Prepare(1);
}

void TNewPassword::Prepare(int Mode)
{
    FMode = Mode;
    const bool ask = Mode == 0;
    for (QWidget *w : {static_cast<QWidget *>(NewLabel), static_cast<QWidget *>(NewPassEdit),
                       static_cast<QWidget *>(ConfirmLabel),
                       static_cast<QWidget *>(ConfirmPassword)})
        w->setVisible(!ask);
    OldLabel->setText(ask ? Tr("Enter Password:") : Tr("&Old password:"));
    setWindowTitle(ask ? Tr("Password") : Tr("Change Password"));
    // Only the single-field ask mode gets a fixed size; change mode keeps its layout's size.
    if (ask)
        setFixedSize(266, 120);
    // Runs last, so OK's state fits the rows just shown or hidden.
    UpdateOk();
}

void TNewPassword::UpdateOk()
{
    bool filled = !OldPassword->text().isEmpty();
    // Example: in change mode with the old and new fields filled but the confirm field empty, OK
    // stays disabled.
    if (FMode != 0)
        filled = filled && !NewPassEdit->text().isEmpty() && !ConfirmPassword->text().isEmpty();
    OKButton->setEnabled(filled);
}

int TNewPassword::OkClick()
{
    const std::string old = OldPassword->text().toStdString();
    if (FMode == 0)
        return PasswordAnswer(true, old, FSettingsFile);
    std::string problem = ChangePassword(old, NewPassEdit->text().toStdString(),
                                         ConfirmPassword->text().toStdString(), FSettingsFile);
    // A problem text from ChangePassword is shown translated; the dialog still closes with
    // ResultOk.
    if (!problem.empty())
        ShowMessage(Mess().Translate(problem));
    return ResultOk;
}

int TNewPassword::Execute(int Mode)
{
    Prepare(Mode);
    return RunModal(*this);
}

// The window the editor opens over: the active one (the password dialog
// has closed by then), else the program's visible main window.
static QWidget *MainWindowOfTheProgram()
{
    // Otherwise it takes the first visible QMainWindow in top-level order; with none, the editor
    // opens without a parent.
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QMainWindow *>(w))
            return w;
    return nullptr;
}

void InstallMachineEditorWindows()
{
    SetPasswordDialog([](int Mode) {
        // A new dialog per request, with no parent, destroyed when the call returns.
        TNewPassword dialog;
        return dialog.Execute(Mode);
    });
    TRead_Machinedata_file::EditorWindow = [](TRead_Machinedata_file &Data, bool ReadOnly) {
        // Over the main window that asked for it, not somewhere on the screen.
        TVis_form editor(Data.MainSettingsFile, MainWindowOfTheProgram());
        // Set before the modal run, so it holds from the editor's first showing.
        editor.SetReadOnly(ReadOnly);
        RunModal(editor);
    };
}

} // namespace orv
