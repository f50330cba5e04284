/*
 * Drives the program through its real windows as a user would, for tests. The fixture copies the
 * test data into a temporary directory, points the program's paths and environment at it, and
 * starts the application. The input methods check that a target is shown and not covered, send
 * mouse and key events to its top-level window handle through QTest, and then serve Qt's events. A
 * modal watch polls on a real-time timer and hands each new modal window, or each popup running
 * its own loop, to handlers queued by WhenModal; it records and closes any window no handler was
 * queued for. A focus-return object gives focus back where the offscreen platform would leave
 * none, while Serve, At and WaitFor pass time on the test loop's clock.
 */
#include "shell/tests/user/TarnwickUser.h"

#include "components/toolbar/ui/TbCtls.h"
#include "components/toolbar/ui/TbTlbr.h"
#include "components/toolbar/ui/TbTlwn.h"
#include "engine/core/Mess.h"
#include "localise/LxTextDictionary.h"
#include "localise/ui/LxLanguageDialog.h"
#include "platform/Paths.h"
#include "platform/ui/ColourDialog.h"
#include "shell/ui/TarnwickApp.h"
#include "shell/ui/editor.h"
#include "shell/ui/main_form3_2.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QUrl>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace orv::test {

namespace {

// Shorthand used inside this file, so that every comparison here strips hot-key marks and shortcut
// text in the same way.
QString Plain(QString Text)
{
    return PlainCaption(std::move(Text));
}

} // namespace

QString PlainCaption(QString Text)
{
    // "&&" stands for one "&"; a single "&" marks the hot key.
    Text.replace("&&", "\x01");
    // Pairs are parked as \x01 first so that removing single marks does not eat them. For example,
    // "R&&&D" becomes "R\x01&D", then "R\x01D", then "R&D".
    Text.remove('&');
    Text.replace("\x01", "&");
    // A tab separates a shortcut's text.
    return Text.section('\t', 0, 0).trimmed();
}

// The program's dictionary in the language in use: a shown text reads as
// an English one when it is that text or its translation.
bool ReadsAs(const QString &Shown, const QString &English)
{
    // Only the shown text is made plain; English is compared as given, so callers pass it without
    // marks or shortcut text.
    const QString shown = Plain(Shown);
    if (shown == English)
        return true;
    const TLxTextDictionary &dictionary = Mess().Dictionary();
    // With no active dictionary, only the exact English text counts.
    if (!dictionary.Active())
        return false;
    for (int i = 0; i < dictionary.GetTranslationCount(); ++i) {
        const TLxTranslation &row = dictionary.Translation(i);
        // Rows whose State is 2 are skipped. A row matches only when its translation equals the
        // shown text and its source equals English, so a translation shared by several sources is
        // accepted for any of them.
        if (row.State != 2 && Plain(QString::fromStdString(row.Translation)) == shown &&
            Plain(QString::fromStdString(row.Source)) == English)
            return true;
    }
    return false;
}

bool TitleReadsAs(const QString &Shown, const QString &English)
{
    const QString shown = Plain(Shown);
    // This is a prefix match, so a title carrying extra text after the expected one still matches.
    // It tries the English text first, then the text Mess().Translate gives for it, which is not
    // made plain.
    return shown.startsWith(English) ||
           shown.startsWith(QString::fromStdString(Mess().Translate(English.toStdString())));
}

namespace {

// Builds a one-line label for failure messages: the class name, then the object name, button
// caption and window title when each is present. A null widget gives "(none)".
std::string Describe(const QWidget *W)
{
    if (!W)
        return "(none)";
    QString text = W->metaObject()->className();
    if (!W->objectName().isEmpty())
        text += " " + W->objectName();
    if (auto *b = qobject_cast<const QAbstractButton *>(W))
        text += " \"" + b->text() + "\"";
    if (auto *b = qobject_cast<const TToolbarButton *>(W))
        text += " \"" + b->Caption() + "\"";
    if (W->isWindow() && !W->windowTitle().isEmpty())
        text += " [" + W->windowTitle() + "]";
    return text.toStdString();
}

std::string RectText(const QRect &R)
{
    // For example, a 300 by 40 rectangle at 10,20 gives "(10,20 300x40)".
    return QString("(%1,%2 %3x%4)").arg(R.x()).arg(R.y()).arg(R.width()).arg(R.height()).toStdString();
}

// Buttons of the window the user can see and press.
bool IsButton(const QWidget *W)
{
    return qobject_cast<const QAbstractButton *>(W) || qobject_cast<const TToolbarButton *>(W);
}

} // namespace

TEditorForm *MainEditor(const TarnwickUser &User)
{
    // Walks the sub-windows in the MDI area's list order and returns the first whose widget is a
    // TEditorForm, or null when there is none.
    for (QMdiSubWindow *sub : User.Form().MdiArea()->subWindowList())
        if (auto *editor = qobject_cast<TEditorForm *>(sub->widget()))
            return editor;
    return nullptr;
}

std::string FileBytes(const std::string &Name)
{
    std::ifstream in(Name, std::ios::binary);
    // Reads the whole file as raw bytes. A missing or unreadable file gives an empty string, the
    // same as an empty file.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string &Name, const std::string &Bytes)
{
    std::filesystem::create_directories(std::filesystem::path(Name).parent_path());
    // Replaces the whole file; its parent directories are created first so that a path into a new
    // directory works.
    std::ofstream(Name, std::ios::binary) << Bytes;
}

bool OpenGLAvailable()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    // True only when an offscreen surface and context both create and the context can be made
    // current on it.
    return context.create() && context.makeCurrent(&surface);
}

// --- Loop ---------------------------------------------------------------------

void TUserLoop::ProcessMessages()
{
    // The optional hook runs before every turn of the loop.
    if (BeforeTurn)
        BeforeTurn();
    // Qt's own events are handled first, then the base loop takes its step on the test clock.
    QCoreApplication::processEvents();
    TTestEventLoop::ProcessMessages();
}

// A wait for the operator (a tool put in) sees the user's input too.
void TUserLoop::WaitForMessages()
{
    // Qt's events are served before the base wait, so input queued on the Qt side is not left
    // waiting behind it.
    QCoreApplication::processEvents();
    TTestEventLoop::WaitForMessages();
}

// --- Modal windows --------------------------------------------------------------

// Looks for a new modal window every few milliseconds of the real clock
// (a modal window runs Qt's own loop, which the test clock does not
// drive) and hands it to the next handler, outside the watch's own timer so
// that a handler's clicks may open the next modal window.
class TarnwickUser::TModalWatch : public QObject {
public:
    explicit TModalWatch(TarnwickUser &User) : FUser(User)
    {
        // Polls every 5 ms of real time, independent of the test clock.
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, this, [this] { Look(); });
        FTimer.start();
    }
    // A first-in, first-out queue: each handler is used for exactly one modal window, in the order
    // the windows appear.
    std::deque<std::function<void(QWidget &)>> Handlers;

private:
    void Look()
    {
        // Windows that were deleted or hidden are forgotten, so a dialog shown again later counts
        // as new and is handled again.
        std::erase_if(FHandled, [](const QPointer<QWidget> &W) { return !W || !W->isVisible(); });
        // A popup running its own loop is preferred over the active modal widget.
        QWidget *modal = RunningPopup();
        if (!modal)
            modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // A window already handed out is not handed out twice while it stays shown.
        for (const QPointer<QWidget> &w : FHandled)
            if (w == modal)
                return;
        FHandled.push_back(modal);
        std::function<void(QWidget &)> handle;
        // With no handler queued, the window is refused: it is recorded as unexpected and closed.
        if (!Handlers.empty()) {
            handle = std::move(Handlers.front());
            Handlers.pop_front();
        } else {
            handle = [this](QWidget &W) { Refuse(W); };
        }
        // The guarded pointer becomes null if the window is deleted before the zero-delay call
        // runs, so the handler is then skipped.
        QPointer<QWidget> window = modal;
        // Running the handler outside this timeout matters: a handler's click may start a nested
        // modal loop, and this timer must keep firing inside it to find the next window.
        QTimer::singleShot(0, this, [window, handle] {
            if (window)
                handle(*window);
        });
    }
    // A popup menu that runs a loop of its own (QMenu::exec): the loops
    // running are more than the modal windows open.
    QWidget *RunningPopup() const
    {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            return nullptr;
        const int modals = static_cast<int>(std::count_if(
            FHandled.begin(), FHandled.end(), [popup](const QPointer<QWidget> &W) { return W != popup; }));
        // Compares the thread's loop depth with the handled windows other than the popup itself.
        // For example, with one handled dialog in exec (depth 1), a popup from QMenu::exec raises
        // the depth to 2; since 2 is more than 1, the popup is treated as running its own loop.
        return QThread::currentThread()->loopLevel() > modals ? popup : nullptr;
    }
    void Refuse(QWidget &W)
    {
        // Builds the record from the title, plus the message box text or the menu's item captions,
        // for the destructor's failure report.
        std::string what = W.windowTitle().toStdString();
        if (auto *box = qobject_cast<QMessageBox *>(&W))
            what += ": " + box->text().toStdString();
        if (auto *menu = qobject_cast<QMenu *>(&W)) {
            QStringList items;
            for (QAction *a : menu->actions())
                if (!a->isSeparator())
                    items << Plain(a->text());
            what += "a menu in a loop of its own: " + items.join(" | ").toStdString();
        }
        FUser.Unexpected.push_back(what);
        // Closing ends the window's loop so the test can go on.
        W.close();
    }

    TarnwickUser &FUser;
    QTimer FTimer;
    std::vector<QPointer<QWidget>> FHandled;
};

// The window manager's part the offscreen platform lacks: when the active
// window goes (a message box closed, a tool window hidden), the window that
// was active before it gets the focus back.
class TarnwickUser::TFocusReturn : public QObject {
public:
    TFocusReturn()
    {
        // Polls every 5 ms of real time, independent of the test clock.
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, this, [this] { Look(); });
        FTimer.start();
    }

    // Gives the focus back now, and waits until the window system has.
    void GiveBackNow()
    {
        // Runs one check immediately, then waits up to 2000 ms for some window to hold focus;
        // qWaitFor processes events while it waits.
        Look();
        QTest::qWaitFor([] { return QGuiApplication::focusWindow() != nullptr; }, 2000);
    }

private:
    void Look()
    {
        QWindow *focus = QGuiApplication::focusWindow();
        if (focus && focus->isVisible()) {
            // The history stays ordered by recency, without duplicates or dead entries. For
            // example, history [A, B] with focus on A becomes [B, A].
            if (FHistory.empty() || FHistory.back() != focus) {
                std::erase_if(FHistory, [focus](const QPointer<QWindow> &H) { return !H || H == focus; });
                FHistory.push_back(focus);
            }
            return;
        }
        auto takesFocus = [](QWindow *W) {
            // Only visible top-level windows of type Window or Dialog qualify; popups and other
            // window types are never activated here.
            return W && W->isVisible() && W->isTopLevel() &&
                   (W->type() == Qt::Window || W->type() == Qt::Dialog);
        };
        // Searches newest first, so focus goes back to the window active most recently before the
        // one that went away.
        for (auto it = FHistory.rbegin(); it != FHistory.rend(); ++it)
            if (takesFocus(*it)) {
                (*it)->requestActivate();
                return;
            }
        // None seen yet: a top-level window the user sees.
        for (QWindow *w : QGuiApplication::topLevelWindows())
            if (takesFocus(w)) {
                w->requestActivate();
                return;
            }
    }
    QTimer FTimer;
    std::vector<QPointer<QWindow>> FHistory;
};

// --- Fixture --------------------------------------------------------------------

TarnwickUser::TarnwickUser()
{
    // Copies the test data recursively into the temporary directory, overwriting files already
    // there.
    std::filesystem::copy(ORV_DATA_DIR, Dir.Path(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    std::filesystem::create_directory(Dir.File("runtime"));
    // Owner-only permissions, as the XDG base directory spec asks of a runtime directory.
    std::filesystem::permissions(Dir.File("runtime"), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    // The working directory is saved for the destructor to restore; while the fixture lives,
    // relative paths resolve inside Dir.
    FPrevious = std::filesystem::current_path();
    std::filesystem::current_path(Dir.Path());
    SetProgramPathOverride(Dir.Path(), "Tarnwick");
    // The remote inputs' sockets and the class registry are the test's own;
    // the desktop's session bus is not (a test that needs one makes its own).
    ::setenv("XDG_RUNTIME_DIR", Dir.File("runtime").c_str(), 1);
    // The session bus address is saved so the destructor can put it back.
    if (const char *bus = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        FSessionBus = bus;
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("ORV_CLASS_REGISTRY", Dir.File("classes.reg").c_str(), 1);
    // The program's services, as its main routine installs them; a file
    // dialog takes the test's answers.
    InstallProgramDialogs(FMessages);
    // Records every request, then answers with the front of FileAnswers. An empty string in the
    // queue, or an empty queue, answers as a cancel (no value); each answer is used once.
    FMessages.FileDialog = [this](QWidget *, const TFileRequest &Request) {
        FileRequests.push_back(Request);
        std::optional<std::string> answer;
        if (!FileAnswers.empty()) {
            if (!FileAnswers.front().empty())
                answer = FileAnswers.front();
            FileAnswers.pop_front();
        }
        return answer;
    };
    // Program dialogs share the same handler, and so the same queue of answers.
    FMessages.ProgramDialog = FMessages.FileDialog;
    // The services stay installed for the fixture's lifetime; the destructor removes them only
    // after the application is gone.
    FMessageScope = std::make_unique<TMessageServiceScope>(FMessages);
    // The watch and the focus return are created last, once the services they may meet are
    // installed.
    FModalWatch = std::make_unique<TModalWatch>(*this);
    FFocusReturn = std::make_unique<TFocusReturn>();
}

void TarnwickUser::UseTheProgramsFileDialogs()
{
    // Overwrites the test's FileDialog and ProgramDialog hooks set in the constructor with the
    // program's own dialogs.
    InstallProgramDialogs(FMessages);
}

TarnwickUser::~TarnwickUser()
{
    // Pending timers go first so that none fires while the application is torn down.
    FTimers.clear();
    App.reset();
    FFocusReturn.reset();
    FModalWatch.reset();
    // Windows queued for deleteLater are destroyed now, while the message services are still
    // installed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetColourDialog(nullptr);
    FMessageScope.reset();
    ::unsetenv("ORV_CLASS_REGISTRY");
    ::unsetenv("XDG_RUNTIME_DIR");
    if (FSessionBus)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", FSessionBus->c_str(), 1);
    else
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Each environment and path change made by the constructor is undone here.
    SetProgramPathOverride("", "");
    std::filesystem::current_path(FPrevious);
    // Reports the first unexpected modal window recorded by the watch.
    EXPECT_TRUE(Unexpected.empty()) << "a modal window nobody expected: " << Unexpected.front();
}

void TarnwickUser::Start(std::vector<std::string> Args, QSize Size)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // Without a valid Size, the screen must still hold 1280 by 1000.
    const QSize needed = Size.isValid() ? Size : QSize(1280, 1000);
    ASSERT_TRUE(screen.width() >= needed.width() && screen.height() >= needed.height())
        << "the screen is " << screen.width() << " x " << screen.height()
        << "; run on the seat's screen: QT_QPA_PLATFORM="
           "offscreen:configfile=shell/tests/user/seat-screen.json";
    App = std::make_unique<TTarnwickApp>(Args);
    if (Size.isValid())
        Form().resize(Size);
    // Placed at the screen's origin so that later checks against the screen geometry are stable.
    Form().move(0, 0);
    App->Show();
    // Mouse and key events only land correctly once the window is exposed and active, so both are
    // awaited before serving.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
    Form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
    Serve();
}

void TarnwickUser::ShowAllToolbarButtons()
{
    // Both handlers are queued before the menu is chosen. The watch hands the first modal window
    // to the first handler and the next one to the second, so the dialogs must appear in this
    // order.
    WhenModal([this](QWidget &Password) {
        Type("orvellan");
        Answer(Password, "OK");
    });
    WhenModal([this](QWidget &Setup) {
        Answer(Setup, "Show All");
        Answer(Setup, "OK");
    });
    ChooseMenu({"Setup", "ToolBars", "View..."});
}

void TarnwickUser::EndProgram()
{
    App.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TMainForm &TarnwickUser::Form() const
{
    // Valid only after Start and before EndProgram, since App must exist.
    return App->MainForm();
}

// --- Input ----------------------------------------------------------------------

void TarnwickUser::ServeQtOnly()
{
    // Serves Qt's events without advancing the test clock.
    QCoreApplication::processEvents();
}

void TarnwickUser::Click(QWidget *Target, QPoint At, Qt::MouseButton Button,
                         Qt::KeyboardModifiers Modifiers)
{
    ASSERT_NE(Target, nullptr);
    ASSERT_TRUE(Target->isVisible()) << Describe(Target) << " is not shown";
    // A negative x stands for "no point given"; the target's centre is used instead.
    if (At.x() < 0)
        At = Target->rect().center();
    QWidget *top = Target->window();
    const QPoint inTop = Target->mapTo(top, At);
    // Finds what actually lies under the point in the top-level window, as the platform would
    // deliver the click.
    QWidget *hit = top->childAt(inTop);
    if (!hit)
        hit = top;
    // An expectation rather than an assertion: the click is still sent when the target is covered,
    // so the test records what it hit.
    EXPECT_TRUE(hit == Target || Target->isAncestorOf(hit))
        << Describe(Target) << " is covered at " << At.x() << "," << At.y() << " by "
        << Describe(hit);
    // The event goes to the window handle, not the widget, so Qt routes it as it would real input.
    QTest::mouseClick(top->windowHandle(), Button, Modifiers, inTop);
    ServeQtOnly();
}

void TarnwickUser::DoubleClick(QWidget *Target, QPoint At)
{
    ASSERT_NE(Target, nullptr);
    if (At.x() < 0)
        At = Target->rect().center();
    QWidget *top = Target->window();
    // Unlike Click, this checks neither visibility nor covering widgets.
    QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, Target->mapTo(top, At));
    ServeQtOnly();
}

void TarnwickUser::Drag(QWidget *Target, QPoint From, QPoint To)
{
    ASSERT_NE(Target, nullptr);
    // The pointer's path on the window, fixed at the press: what it drags
    // may move under it.
    QWidget *top = Target->window();
    QWindow *handle = top->windowHandle();
    const QPoint from = Target->mapTo(top, From), to = Target->mapTo(top, To);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, from);
    const int steps = 5;
    for (int i = 1; i <= steps; ++i) {
        // The path is split into five steps, each served. For example, dragging from (0,0) to
        // (100,50) moves through (20,10), (40,20), (60,30), (80,40) and (100,50).
        QTest::mouseMove(handle, from + (to - from) * i / steps);
        ServeQtOnly();
    }
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, to);
    ServeQtOnly();
}

void TarnwickUser::RightClick(QWidget *Target, QPoint At)
{
    Click(Target, At, Qt::RightButton);
}

void TarnwickUser::Key(int QtKey, Qt::KeyboardModifiers Modifiers)
{
    // If no window holds focus, focus is given back first so the key has somewhere to go.
    if (!QGuiApplication::focusWindow())
        FFocusReturn->GiveBackNow();
    // Target order: an open popup, then a modal window, then the focus window, then the main form.
    QWidget *to = QApplication::activePopupWidget();
    if (!to)
        to = QApplication::activeModalWidget();
    QWindow *window = to ? to->window()->windowHandle() : QGuiApplication::focusWindow();
    if (!window && App)
        window = Form().windowHandle();
    ASSERT_NE(window, nullptr) << "no window has the focus";
    QTest::keyClick(window, Qt::Key(QtKey), Modifiers);
    if (QtKey == Qt::Key_Menu) {
        // The desktop's platform turns the menu key into a context-menu
        // request to the window (the offscreen platform does not).
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QPoint(), Modifiers);
        QCoreApplication::sendEvent(window, &request);
    }
    ServeQtOnly();
}

void TarnwickUser::DropFiles(const QStringList &Paths, QWidget *Target, QPoint At)
{
    ASSERT_NE(Target, nullptr);
    if (At.x() < 0)
        At = Target->rect().center();
    QWidget *top = Target->window();
    // The events go straight to the widget under the point, not through the window handle, with
    // the point mapped into that widget's coordinates.
    QWidget *under = top->childAt(Target->mapTo(top, At));
    if (!under)
        under = top;
    const QPoint spot = under->mapFrom(top, Target->mapTo(top, At));
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &p : Paths)
        urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    // Enter, move and drop are sent in that order, as a real drag delivers them; whether the
    // widget accepts is not checked.
    QDragEnterEvent enter(spot, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(under, &enter);
    QDragMoveEvent move(spot, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(under, &move);
    QDropEvent drop(QPointF(spot), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(under, &drop);
    ServeQtOnly();
}

void TarnwickUser::Type(const QString &Text)
{
    if (!QGuiApplication::focusWindow())
        FFocusReturn->GiveBackNow();
    for (QChar c : Text) {
        // The target is found again for every character, since a typed character may open or close
        // a window.
        QWidget *to = QApplication::activePopupWidget();
        if (!to)
            to = QApplication::activeModalWidget();
        QWindow *window = to ? to->window()->windowHandle() : QGuiApplication::focusWindow();
        ASSERT_NE(window, nullptr);
        QTest::keyClick(window, c.toLatin1());
    }
    ServeQtOnly();
}

void TarnwickUser::ClickButton(QWidget &Window, const QString &Text)
{
    // The first visible button whose plain caption matches exactly wins; the caption is not
    // translated.
    for (QAbstractButton *b : Window.findChildren<QAbstractButton *>())
        if (b->isVisible() && PlainCaption(b->text()) == Text)
            return Click(b);
    ADD_FAILURE() << "no button " << Text.toStdString();
}

TToolbarButton *TarnwickUser::ToolbarButton(const QString &Name) const
{
    // Matches by object name, or by caption in English or its translation; the first match across
    // toolbars in their order wins.
    for (TToolbar *bar : Form().Toolbars())
        for (TToolbarButton *b : bar->findChildren<TToolbarButton *>())
            if (b->objectName() == Name || ReadsAs(b->Caption(), Name))
                return b;
    return nullptr;
}

void TarnwickUser::ClickToolbarButton(const QString &Name, Qt::MouseButton Button)
{
    TToolbarButton *b = ToolbarButton(Name);
    ASSERT_NE(b, nullptr) << "no toolbar button " << Name.toStdString();
    ASSERT_TRUE(b->isVisible()) << Name.toStdString() << " is not shown";
    // A disabled button is an expectation failure, but the click is still sent.
    EXPECT_TRUE(b->isEnabled()) << Name.toStdString() << " is disabled";
    // The button as the toolbar draws it: its centre on the toolbar.
    Click(b, b->rect().center(), Button);
}

void TarnwickUser::ChooseMenu(const QStringList &Path, bool ByMouse)
{
    ASSERT_FALSE(Path.isEmpty());
    QMenuBar *bar = Form().menuBar();
    QAction *title = nullptr;
    // When several titles match, the last one wins.
    for (QAction *a : bar->actions())
        if (a->isVisible() && ReadsAs(a->text(), Path[0]))
            title = a;
    ASSERT_NE(title, nullptr) << "no menu " << Path[0].toStdString();
    ASSERT_NE(title->menu(), nullptr);
    // The first "&" not followed by "&" marks the hot key.
    const int amp = title->text().indexOf(QRegularExpression("&[^&]"));
    if (!ByMouse && amp >= 0) {
        const QChar hot = title->text().at(amp + 1).toUpper();
        // Qt's letter key codes run in alphabetical order, so for "&File" the hot key "F" gives
        // Key_A + 5, which is Key_F, pressed with Alt.
        Key(Qt::Key_A + (hot.unicode() - 'A'), Qt::AltModifier);
    } else {
        Click(bar, bar->actionGeometry(title).center());
    }
    QMenu *menu = title->menu();
    // The title's menu must be open before the rest of the path can be picked from it.
    ASSERT_TRUE(menu->isVisible())
        << "the menu " << Path[0].toStdString() << " did not open; active window: "
        << Describe(QApplication::activeWindow()) << ", focus: "
        << Describe(QApplication::focusWidget()) << ", focus window: "
        << (QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->objectName().toStdString()
                                           : std::string("(none)"));
    PickFromPopup(menu, Path.mid(1));
}

bool TarnwickUser::SelectLanguageFrom(int Language, const QStringList &Menu, bool ByMouse)
{
    bool chosen = false;
    // The handler clicks every leaf item whose user data equals Language, then presses OK and sets
    // the flag.
    WhenModal([this, Language, &chosen](QWidget &Dialog) {
        auto *tree = dynamic_cast<TLxLanguageDialog &>(Dialog).TreeView;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->childCount() == 0 && (*it)->data(0, Qt::UserRole).toInt() == Language) {
                tree->scrollToItem(*it);
                Click(tree->viewport(), tree->visualItemRect(*it).center());
            }
        Answer(Dialog, "OK");
        chosen = true;
    });
    ChooseMenu(Menu, ByMouse);
    // Waits up to 1000 ms of the test clock for the dialog to be handled.
    WaitFor([&] { return chosen; }, 1000);
    return chosen;
}

void TarnwickUser::ChooseWindowMenu(const QString &Window, const QStringList &Path)
{
    // Opens a menu on another window's own menu bar by mouse; the popup is taken as whichever one
    // is then active.
    QWidget *window = WindowTitled(Window);
    ASSERT_NE(window, nullptr) << Window.toStdString() << " not shown: " << ShownWindows();
    auto *bar = window->findChild<QMenuBar *>();
    ASSERT_NE(bar, nullptr);
    QAction *menu = nullptr;
    for (QAction *a : bar->actions())
        if (ReadsAs(a->text(), Path.front()))
            menu = a;
    ASSERT_NE(menu, nullptr) << Path.front().toStdString();
    Click(bar, bar->actionGeometry(menu).center());
    PickFromPopup(OpenPopup(), Path.mid(1));
}

void TarnwickUser::PickFromPopup(QMenu *Popup, const QStringList &Path)
{
    for (const QString &item : Path) {
        ASSERT_NE(Popup, nullptr);
        ASSERT_TRUE(Popup->isVisible()) << "the menu for " << item.toStdString() << " is not open";
        QAction *chosen = nullptr;
        QStringList seen;
        for (QAction *a : Popup->actions()) {
            seen << Plain(a->text());
            // When several items match, the last visible one that is not a separator wins; every
            // caption is collected for the failure message.
            if (a->isVisible() && !a->isSeparator() && ReadsAs(a->text(), item))
                chosen = a;
        }
        ASSERT_NE(chosen, nullptr) << "no item " << item.toStdString() << " in "
                                   << seen.join(" | ").toStdString();
        ASSERT_TRUE(chosen->isEnabled()) << item.toStdString() << " is disabled";
        QMenu *sub = chosen->menu();
        Click(Popup, Popup->actionGeometry(chosen).center());
        // A submenu is awaited for up to 500 ms of the test clock before the next item is picked
        // from it.
        if (sub) {
            WaitFor([sub] { return sub->isVisible(); }, 500);
            ASSERT_TRUE(sub->isVisible()) << "the submenu " << item.toStdString() << " did not open";
        }
        // After a leaf item, Popup becomes null, so a path with more items after a leaf fails the
        // next assertion.
        Popup = sub;
    }
}

QMenu *TarnwickUser::OpenPopup() const
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

QWidget *TarnwickUser::Frame(QWidget *Window)
{
    if (!Window)
        return nullptr;
    // An MDI window's frame is its sub-window; any other widget's frame is its top-level window.
    // Null gives null.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(Window->parentWidget()))
        return sub;
    return Window->window();
}

QRect TarnwickUser::TitleBarButton(QWidget *Window, QStyle::SubControl Button)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(Frame(Window));
    // Only MDI sub-windows get a computed button; for any other window the result is an empty
    // rectangle.
    if (!sub)
        return QRect();
    // Where the sub-window's style draws the button on its title bar.
    QStyleOptionTitleBar option;
    option.initFrom(sub);
    option.titleBarFlags = sub->windowFlags();
    option.titleBarState = int(sub->windowState());
    option.subControls = QStyle::SC_All;
    option.text = sub->windowTitle();
    // The title bar is assumed to span the sub-window's full width, with the height the style
    // reports.
    const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, sub);
    option.rect = QRect(0, 0, sub->width(), height);
    return sub->style()->subControlRect(QStyle::CC_TitleBar, &option, Button, sub);
}

void TarnwickUser::ClickTitleBarButton(QWidget *Window, QStyle::SubControl Button)
{
    const QRect r = TitleBarButton(Window, Button);
    ASSERT_TRUE(r.isValid() && !r.isEmpty()) << Describe(Window) << " has no such button on its frame";
    QWidget *sub = Frame(Window);
    QWidget *top = sub->window();
    // The rectangle is in the sub-window's coordinates, so its centre is mapped into the top-level
    // window before the click.
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      sub->mapTo(top, r.center()));
    ServeQtOnly();
}

void TarnwickUser::CloseByFrame(QWidget *Window)
{
    QWidget *frame = Frame(Window);
    ASSERT_NE(frame, nullptr);
    // MDI sub-windows close through their title bar button; other windows close through
    // QWindow::close, as the window manager would close them.
    if (qobject_cast<QMdiSubWindow *>(frame)) {
        ClickTitleBarButton(Window, QStyle::SC_TitleBarCloseButton);
        return;
    }
    // The window manager's close.
    ASSERT_NE(frame->windowHandle(), nullptr);
    frame->windowHandle()->close();
    ServeQtOnly();
}

// --- Time and modal windows -------------------------------------------------------

void TarnwickUser::Serve(int64_t Ms)
{
    // Runs one loop turn per StepMs of the requested time, rounding up. For example, Ms 25 with
    // StepMs 10 runs turns at 0, 10 and 20, which is three; Ms 0 runs none.
    for (int64_t t = 0; t < Ms; t += Loop.StepMs)
        Loop.ProcessMessages();
    // Windows that went with deleteLater go once the test is back at the
    // top of its loop, as they go in the program's own loop.
    if (!QApplication::activeModalWidget())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TarnwickUser::At(int64_t Ms, std::function<void()> Action)
{
    auto timer = std::make_shared<TTimer>();
    // Fires once after Ms on the test loop's clock.
    timer->SetInterval(static_cast<int>(Ms));
    // FTimers owns it; its handler holding it too would keep it for ever.
    timer->OnTimer = [t = timer.get(), Action] {
        // The timer disables itself before the action, so the action runs once; the timer object
        // lives on in FTimers until the destructor.
        t->SetEnabled(false);
        Action();
    };
    timer->SetEnabled(true);
    FTimers.push_back(timer);
}

bool TarnwickUser::WaitFor(const std::function<bool()> &Done, int64_t LimitMs)
{
    const int64_t end = Loop.NowMs() + LimitMs;
    // Done is checked before each turn and once more at the end, so the result reflects the final
    // state even when the time limit is reached.
    while (!Done() && Loop.NowMs() < end)
        Loop.ProcessMessages();
    return Done();
}

void TarnwickUser::WhenModal(std::function<void(QWidget &Window)> Handle)
{
    // Queued behind any handlers already waiting; see TModalWatch for the order they are used in.
    FModalWatch->Handlers.push_back(std::move(Handle));
}

void TarnwickUser::ForgetModalHandlers()
{
    // Drops every queued handler, so the next modal window is refused.
    FModalWatch->Handlers.clear();
}

// A window opened without a loop of its own (QDialog::open) is found by
// the watch's timer on the real clock, which the test clock does not
// drive: the wait lasts LimitMs on both clocks before it gives up.
bool TarnwickUser::WaitForModal(const bool &Shown, int64_t LimitMs)
{
    QElapsedTimer real;
    real.start();
    const int64_t end = Loop.NowMs() + LimitMs;
    // The loop keeps going while either clock still has time left.
    while (!Shown && (Loop.NowMs() < end || real.elapsed() < LimitMs))
        Loop.ProcessMessages();
    if (!Shown)
        ForgetModalHandlers();
    return Shown;
}

void TarnwickUser::Answer(QWidget &Box, const QString &ButtonText)
{
    QAbstractButton *chosen = nullptr;
    QStringList seen;
    // Matches in English or in translation; when several visible buttons match, the last one wins.
    // Every caption is collected for the failure message.
    for (QAbstractButton *b : Box.findChildren<QAbstractButton *>()) {
        seen << Plain(b->text());
        if (b->isVisible() && ReadsAs(b->text(), ButtonText))
            chosen = b;
    }
    ASSERT_NE(chosen, nullptr) << "no button " << ButtonText.toStdString() << " in "
                               << Describe(&Box) << ": " << seen.join(" | ").toStdString();
    Click(chosen);
}

// --- What the user sees ------------------------------------------------------------

QMdiSubWindow *TarnwickUser::MdiChild(const QString &Title) const
{
    // A window may add to its title ("Corvane Virtual Reality.  Ver: 1.250").
    for (QMdiSubWindow *sub : Form().MdiArea()->subWindowList())
        if (sub->isVisible() && TitleReadsAs(sub->windowTitle(), Title))
            return sub;
    // Only visible sub-windows are considered; null when no title matches.
    return nullptr;
}

QWidget *TarnwickUser::WindowTitled(const QString &Title) const
{
    // MDI windows are searched first and give their inner widget, not the sub-window frame;
    // visible top-level widgets come next.
    if (QMdiSubWindow *sub = MdiChild(Title))
        return sub->widget();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && TitleReadsAs(w->windowTitle(), Title))
            return w;
    return nullptr;
}

std::string TarnwickUser::ShownWindows() const
{
    QStringList titles;
    // A diagnostic list: hidden sub-windows are prefixed "(hidden) ", top-level windows are
    // bracketed, and menus and the main form are left out.
    if (App)
        for (QMdiSubWindow *sub : Form().MdiArea()->subWindowList())
            titles << (sub->isVisible() ? "" : "(hidden) ") + sub->windowTitle();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMenu *>(w) && (!App || w != &Form()))
            titles << "[" + w->windowTitle() + "]";
    return titles.join(", ").toStdString();
}

void TarnwickUser::ExpectWindowFits(QWidget *Window)
{
    ASSERT_NE(Window, nullptr);
    SCOPED_TRACE(Describe(Window));
    QWidget *frame = Frame(Window);
    EXPECT_TRUE(frame->isVisible()) << "its frame is hidden";
    EXPECT_TRUE(Window->isVisible()) << "it is hidden";
    if (auto *sub = qobject_cast<QMdiSubWindow *>(frame)) {
        EXPECT_FALSE(sub->isMinimized()) << "it is minimised";
        // An MDI frame must lie inside the MDI viewport's rectangle; any other frame, except a
        // menu, must lie within its screen's available area.
        const QRect area = Form().MdiArea()->viewport()->rect();
        EXPECT_TRUE(area.contains(sub->geometry()))
            << "its frame " << RectText(sub->geometry()) << " is not inside the MDI area "
            << RectText(area);
    } else if (!qobject_cast<QMenu *>(frame)) {
        const QRect screen = frame->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(frame->frameGeometry()))
            << "it lies " << RectText(frame->frameGeometry()) << " off the screen "
            << RectText(screen);
    }
    for (QWidget *w : {frame, Window}) {
        EXPECT_GE(w->width(), w->minimumWidth()) << Describe(w) << " is narrower than its minimum";
        EXPECT_GE(w->height(), w->minimumHeight()) << Describe(w) << " is lower than its minimum";
    }
    if (auto *tool = qobject_cast<TToolWindow *>(Window)) {
        // For a tool window, the client area left after its non-client margins must meet its own
        // minimum size.
        const QRect client = Window->rect().marginsRemoved(tool->NonClientMargins());
        EXPECT_GE(client.width(), tool->MinClientWidth()) << "its client area is too narrow";
        EXPECT_GE(client.height(), tool->MinClientHeight()) << "its client area is too low";
    }
    // Each button the user should see: shown, and whole inside every
    // widget it lies in up to the window.
    for (QWidget *b : Window->findChildren<QWidget *>()) {
        // Only buttons that belong to the same top-level window and would be visible if Window
        // were shown are checked.
        if (!IsButton(b) || !b->isVisibleTo(Window) || b->window() != Window->window())
            continue;
        EXPECT_TRUE(b->isVisible()) << Describe(b) << " is hidden";
        QRect r = b->rect();
        // Walks up to Window, translating the button's rectangle into each parent's coordinates
        // and reporting the first parent that does not wholly contain it. For example, a 20 by 10
        // button at x 90 in a parent 100 wide spans x 90 to 110 and fails.
        for (QWidget *p = b; p != Window && p->parentWidget(); p = p->parentWidget()) {
            r.translate(p->pos());
            const QRect inside = p->parentWidget()->rect();
            if (!inside.contains(r)) {
                ADD_FAILURE() << Describe(b) << " lies " << RectText(r) << " outside "
                              << Describe(p->parentWidget()) << " " << RectText(inside);
                break;
            }
        }
    }
}

} // namespace orv::test
