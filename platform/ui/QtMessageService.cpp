#include "platform/ui/QtMessageService.h"

#include "platform/ModalWindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWindow>

#include <set>

namespace orv {

TQtMessageService::TQtMessageService(QWidget *Parent) : FParent(Parent)
{
    SetModalWindowProbe([] { return QApplication::activeModalWidget() != nullptr; });
}

TQtMessageService::~TQtMessageService() { SetModalWindowProbe(nullptr); }

namespace {

struct TButtonMap {
    unsigned Button;
    QMessageBox::StandardButton Qt;
    int Result;
};

const TButtonMap kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},           {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},              {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},     {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},  {mbAll, QMessageBox::YesToAll, mrAll},
    {mbNoToAll, QMessageBox::NoToAll, mrNoToAll}, {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
    {mbHelp, QMessageBox::Help, mrNone},
};

QMessageBox::Icon IconOf(int Type)
{
    switch (Type) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

// The window a box belongs to: the one the user is in (a dialog over the
// main window, the main window), the one with the focus, the service's own
// parent, else the program's main window. A box of none would come up at
// the screen's middle and not take the focus from the window the user
// types in.
QWidget *OwnerWindow(QWidget *Parent)
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const QWindow *focus = QGuiApplication::focusWindow();
    for (QWidget *top : QApplication::topLevelWidgets())
        if (focus && top->isVisible() && top->windowHandle() == focus)
            return top;
    if (Parent)
        return Parent;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && qobject_cast<QMainWindow *>(top))
            return top;
    return nullptr;
}

// While a box is open it keeps the focus and takes only the keys pressed in
// it: a window the box blocks that gets the focus back (the dialog closed
// just before it hands the focus on late) gives it back to the box, and a
// key held down in another window as the box came (its repeats, its
// release) is not an answer to the box's question.
class TBoxFocusAndKeys : public QObject {
public:
    explicit TBoxFocusAndKeys(QWidget &Box) : FBox(&Box)
    {
        qApp->installEventFilter(this);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *Focus) {
            // Only the topmost modal window takes it back (a box opened
            // over this one keeps its own).
            if (Focus && FBox && FBox->isVisible() && Focus != FBox->windowHandle() &&
                QGuiApplication::modalWindow() == FBox->windowHandle())
                TakeFocus(FBox);
        });
        // Shown, it takes the focus: the next key typed is the box's.
        QTimer::singleShot(0, this, [this] {
            if (FBox)
                TakeFocus(FBox);
        });
    }
    ~TBoxFocusAndKeys() override { qApp->removeEventFilter(this); }
    static void TakeFocus(QWidget *Box)
    {
        Box->raise();
        Box->activateWindow();
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        const QEvent::Type type = Event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return false;
        auto *widget = qobject_cast<QWidget *>(Watched);
        if (!widget || widget->window() != FBox)
            return false;
        const auto *key = static_cast<QKeyEvent *>(Event);
        if (key->isAutoRepeat())
            return FPressed.count(key->key()) == 0;
        if (type == QEvent::KeyPress)
            FPressed.insert(key->key());
        else if (type == QEvent::KeyRelease)
            return FPressed.erase(key->key()) == 0;
        return false;
    }

private:
    QPointer<QWidget> FBox;
    std::set<int> FPressed;
};

} // namespace

// Each letter of a pattern matches either case: the suite's filters name
// files as other systems wrote them ("*.FNC" lists "demo.fnc").
QString AnyCasePattern(const QString &Pattern)
{
    QString out;
    for (QChar c : Pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper())
            out += QString("[%1%2]").arg(c.toLower()).arg(c.toUpper());
        else
            out += c;
    }
    return out;
}

QString QtFilterFromPipes(const std::string &Filter)
{
    QStringList parts = QString::fromStdString(Filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList plain, patterns;
        for (const QString &p : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            plain << p.trimmed();
            patterns << AnyCasePattern(p.trimmed());
        }
        // The dialog shows the name without the list that it matches with
        // (HideNameFilterDetails): a name that lists no patterns of its own shows
        // the plain ones.
        QString name = parts[i];
        if (!name.trimmed().endsWith(')'))
            name += " (" + plain.join(' ') + ")";
        out << name + " (" + patterns.join(' ') + ")";
    }
    return out.join(";;");
}

int TQtMessageService::Show(const TMessageRequest &Request)
{
    // Modal over the window it belongs to (centred on it, in front of it,
    // with the focus). That window may go while the box is open (a panel
    // freed by the machine): the box goes with it and counts as cancelled.
    QPointer<QMessageBox> box =
        new QMessageBox(IconOf(Request.Type), QString::fromStdString(Request.Caption),
                        QString::fromStdString(Request.Text), QMessageBox::NoButton,
                        OwnerWindow(FParent));
    box->setWindowModality(Qt::ApplicationModal);
    int def = DefaultAnswer(Request);
    for (const auto &b : kButtons) {
        if (!(Request.Buttons & b.Button))
            continue;
        auto *button = box->addButton(b.Qt);
        if (b.Result == def)
            box->setDefaultButton(button);
    }
    QMessageBox::StandardButton clicked = QMessageBox::NoButton;
    {
        TBoxFocusAndKeys keys(*box);
        box->exec();
        if (box)
            clicked = box->standardButton(box->clickedButton());
    }
    delete box;
    for (const auto &b : kButtons)
        if (b.Qt == clicked && (Request.Buttons & b.Button))
            return b.Result;
    return mrCancel;
}

bool TQtMessageService::InputQuery(const std::string &Caption, const std::string &Prompt,
                                   std::string &Value)
{
    if (InputDialog)
        return InputDialog(FParent, Caption, Prompt, Value);
    bool ok = false;
    QString text = QInputDialog::getText(FParent, QString::fromStdString(Caption),
                                         QString::fromStdString(Prompt), QLineEdit::Normal,
                                         QString::fromStdString(Value), &ok);
    if (ok)
        Value = text.toStdString();
    return ok;
}

std::optional<std::string> TQtMessageService::ChooseFile(const TFileRequest &Request)
{
    if (Request.ProgramPreview && Request.Kind == TFileDialogKind::Open && ProgramDialog)
        return ProgramDialog(FParent, Request);
    if (FileDialog)
        return FileDialog(FParent, Request);
    QString dir = QString::fromStdString(Request.InitialDir);
    if (Request.Kind == TFileDialogKind::Folder) {
        const QString folder = QFileDialog::getExistingDirectory(
            FParent, QString::fromStdString(Request.Title), dir);
        if (folder.isEmpty())
            return std::nullopt;
        return folder.toStdString();
    }
    if (!Request.FileName.empty())
        dir = QString::fromStdString(Request.FileName);
    QString filter = QtFilterFromPipes(Request.Filter);
    // The list of any-case patterns after each name is not shown.
    const QFileDialog::Options options = QFileDialog::HideNameFilterDetails;
    QString name = Request.Kind == TFileDialogKind::Open
                       ? QFileDialog::getOpenFileName(FParent, QString::fromStdString(Request.Title),
                                                      dir, filter, nullptr, options)
                       : QFileDialog::getSaveFileName(FParent, QString::fromStdString(Request.Title),
                                                      dir, filter, nullptr, options);
    if (name.isEmpty())
        return std::nullopt;
    if (Request.Kind == TFileDialogKind::Save && !Request.DefaultExt.empty() &&
        QFileInfo(name).suffix().isEmpty())
        name += "." + QString::fromStdString(Request.DefaultExt);
    return name.toStdString();
}

} // namespace orv
