/*
 * Builds and runs the main MDI frame. The constructor lays out docks around a QMdiArea and builds
 * the menus, toolbar, status panel and three tool windows; FormCreate then loads the port
 * settings, options and file history from the ini file into those widgets. Editors are TInputWin
 * widgets in MDI subwindows, each tagged with a WinId: the active editor is the send source, and
 * FReceiveWinId names the receive target. A send runs to its end inside SendButtClick, while
 * FSending and FCancel are shared with the close, stop and port-loss handlers. A 50 ms timer polls
 * the link, which reports received bytes and port loss through callbacks.
 */
#include "transfer/ui/Main.h"

#include "components/lcd/ui/LCD_Lab.h"
#include "components/richedit/RichEditW.h"
#include "components/toolbar/ui/PanelToolWindow.h"
#include "components/toolbar/ui/TbCore.h"
#include "components/toolbar/ui/TbCtls.h"
#include "components/toolbar/ui/TbTlbr.h"
#include "components/toolbar/ui/TbTlwn.h"
#include "platform/EventLoop.h"
#include "platform/HelpService.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/ui/MdiHost.h"
#include "platform/ui/QtPos_size.h"
#include "transfer/LineSender.h"
#include "transfer/TransferLink.h"
#include "transfer/TransferPort.h"
#include "transfer/ui/About.h"
#include "transfer/ui/InputWin.h"
#include "transfer/ui/RadioGroup.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace orv {

namespace {
// Pairs of description and pattern, each separated by '|', in the order the open dialog lists
// them.
const char *const FileFilter =
    "Mill Files (*.fnc)|*.fnc|Lathe Files (*.fnl)|*.fnl|Robot Files "
    "(*.rob)|*.rob|Robot Position Files (*.pos)|*.pos|All Files (*.*)|*.*";

// The open dialog for a program file, starting in Directory.
std::optional<std::string> ChooseProgramFile(const std::string &Directory) {
    // The dialog starts in the last folder a file was opened from. Callers treat an empty optional
    // as no choice.
    TFileRequest r;
    r.Filter = FileFilter;
    r.InitialDir = Directory;
    return Messages().ChooseFile(r);
}

bool IsFile(const std::string &Name) {
    // The error_code overload reports missing or unreadable paths as false instead of throwing. An
    // empty name is refused before any lookup.
    std::error_code ec;
    return !Name.empty() && std::filesystem::is_regular_file(Name, ec);
}

// Two exclusive boxes: when both end up ticked, the other one is cleared.
void KeepExclusive(QCheckBox *Clicked, QCheckBox *Other) {
    // Only the box the user clicked stays ticked. Unticking a box never touches the other one, so
    // both may also be clear.
    if (Clicked->isChecked() && Other->isChecked())
        Other->setChecked(false);
}

void SetEditorFont(TInputWin *Editor, int PointSize) {
    // Only the point size changes; the editor keeps its family and other attributes.
    QFont font = Editor->Editor()->font();
    font.setPointSize(PointSize);
    Editor->Editor()->setFont(font);
}

QLabel *PanelLabel(QWidget *Parent, const char *Name, const char *Text) {
    auto *l = new QLabel(Text, Parent);
    l->setObjectName(Name);
    // The text colour is fixed so the counters stay readable whatever palette the dock uses.
    l->setStyleSheet("color: black");
    return l;
}
} // namespace

// Port is borrowed and must outlive the form. With no port given, the form creates one and owns it
// through FOwnPort.
TMainForm::TMainForm(const std::string &WorkingFolder, TTransferPort *Port, QWidget *Parent)
    : QMainWindow(Parent), FWorkingFolder(WorkingFolder), FIniFile(RostrelIniPath(WorkingFolder)) {
    setWindowTitle("Corvane RS232 communicator");
    if (!Port) {
        FOwnPort = std::make_unique<TMsgDrvTransferPort>();
        Port = FOwnPort.get();
    }
    // The link holds a reference to the port, so FOwnPort is declared before FLink and is
    // destroyed after it.
    FLink = std::make_unique<TTransferLink>(*Port);
    FLink->OnPortLost = [this](const std::string &M) { PortLost(M); };
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Top to bottom: Dock2, the MDI area taking all spare height, then Dock1. The status panel is
    // appended below these later by BuildStatusPanel.
    FDock2 = new TDock(central, dpTop);
    FDock2->setObjectName("Dock2");
    FMdi = new QMdiArea(central);
    FDock1 = new TDock(central, dpBottom);
    FDock1->setObjectName("Dock1");
    layout->addWidget(FDock2);
    layout->addWidget(FMdi, 1);
    layout->addWidget(FDock1);
    setCentralWidget(central);
    // The build order matters. BuildStatusPanel needs the central widget's layout set above,
    // KeepFrameSize needs the three tool windows, and FormCreate fills widgets built by all of
    // these.
    BuildMenus();
    BuildToolbar();
    BuildStatusPanel();
    BuildCommsSetup();
    BuildOptionWin();
    BuildRobotWin();
    for (TCustomToolWindow *window : ToolWindows())
        KeepFrameSize(window);
    FPollingTimer = new QTimer(this);
    FPollingTimer->setObjectName("PollingTimer");
    // Every 50 ms the link is polled. Incoming data and port loss come back only through that
    // poll.
    FPollingTimer->setInterval(50);
    connect(FPollingTimer, &QTimer::timeout, this, [this] { PollingTimerTimer(); });
    FPollingTimer->start();
    new TQtPos_size(this, "TMainForm", TPosBorder::Sizeable, "Rostrel");
    setWindowIcon(RostrelIcon());
    // Help opens in the desktop's viewer; when it cannot, the user is told.
    Help().SetViewer([](const THelpDocument &Document) {
        if (Document.Path.empty() || !FileExists(Document.Path))
            ShowMessage("Cannot open help file: " +
                        (Document.Path.empty() ? Help().HelpFile() : Document.Path));
        else if (!OpenDocument(Document.Path, Document.Anchor))
            ShowMessage("No viewer opened the help file: " + Document.Path);
    });
    // This runs last because it fills the port list, the radio groups, the option boxes and the
    // size checks created above.
    FormCreate();
}

TMainForm::~TMainForm() {
    // Removes the viewer the constructor installed in the shared Help() service, so it is not used
    // once the frame is gone.
    Help().SetViewer(nullptr);
}

void TMainForm::BuildMenus() {
    QMenu *file = menuBar()->addMenu("&File");
    file->addAction("&New", this, [this] { FileNew(); });
    FOpenAction = file->addAction("&Open...", this, [this] { FileOpen(); });
    FReopen = file->addMenu("&Reopen");
    file->addAction("&Save", this, [this] { FileSave(); });
    file->addAction("Save &As...", this, [this] { FileSaveAs(); });
    file->addSeparator();
    file->addAction("&Print", this, [this] { FilePrint(); });
    // Page setup and printing share the one lazily created printer, so settings chosen here carry
    // over to Print.
    file->addAction("Print Set&up...", this, [this] { QPageSetupDialog(&Printer(), this).exec(); });
    file->addSeparator();
    file->addAction("E&xit", this, [this] { close(); });
    QMenu *setup = menuBar()->addMenu("&Setup");
    QMenu *sizes = setup->addMenu("&Font Size");
    const char *captions[] = {"8", "10", "12", "16"};
    // Tag runs from 1 to 4 and matches the index of sizes in FontSize1Click. FSizeItems keeps the
    // same order, which FontSize1Click relies on when it ticks the current size.
    for (int tag = 1; tag <= 4; ++tag) {
        QAction *a =
            sizes->addAction(captions[tag - 1], this, [this, tag] { FontSize1Click(tag); });
        a->setCheckable(true);
        FSizeItems.push_back(a);
    }
    setup->addAction("&RS232 port", this, [this] { ShowToolWindow(FCommsSetup); });
    setup->addAction("&Options", this, [this] { ShowToolWindow(FOptionWin); });
    QMenu *window = menuBar()->addMenu("&Window");
    window->addAction("&Tile", this, [this] { FMdi->tileSubWindows(); });
    window->addAction("&Cascade", this, [this] { FMdi->cascadeSubWindows(); });
    window->addAction("&Arrange All", this, [this] { WindowArrange(); });
    window->addAction("C&lose All", this, [this] { CloseAll1Click(); });
    window->addAction("Robot Comms", this, [this] { ShowToolWindow(FRobotWin); });
    QMenu *help = menuBar()->addMenu("&Help");
    help->addAction("&Contents", this, [this] { HelpContents(); });
    help->addAction("&Search for Help On...", this, [this] { HelpSearch(); });
    help->addAction("&How to Use Help", this, [this] { HelpHowToUse(); });
    help->addSeparator();
    help->addAction("&About...", this, [this] { HelpAbout(); });
    // The history calls this whenever its list changes; the submenu is emptied and rebuilt from
    // the captions in the order given.
    FHistory.OnRebuildMenu = [this](const std::vector<std::string> &Captions) {
        FReopen->clear();
        for (const std::string &name : Captions)
            FReopen->addAction(QString::fromStdString(name), this, [this, name] {
                // An entry whose file is gone is silently ignored. The submenu is disabled while a
                // send runs.
                if (IsFile(name))
                    OpenIntoNewEditor(name);
            });
    };
}

void TMainForm::BuildToolbar() {
    FRostrel = new TToolbar(this);
    FRostrel->setObjectName("Rostrel");
    FRostrel->SetCaption("Rostrel RS232 functions");
    FRostrel->SetCloseButton(false);
    auto add = [this](const char *Name, const char *Caption, const char *Hint,
                      std::function<void()> Click) {
        auto *b = new TToolbarButton(FRostrel);
        b->setObjectName(Name);
        b->SetCaption(Caption);
        b->setToolTip(Hint);
        b->SetDisplayMode(dmTextOnly);
        // The width is the caption's pixel width plus 16 px of padding, at a fixed height of 24.
        b->resize(b->fontMetrics().horizontalAdvance(Caption) + 16, 24);
        b->OnClick = [Click](TToolbarButton *) { Click(); };
        return b;
    };
    FConfigureButt = add("ConfigureButt", "RS Configure", "Configure RS232 parameters",
                         [this] { ShowToolWindow(FCommsSetup); });
    FReceiveButt = add("ReceiveButt", "Receive <---", "Receive data into current Receive editor",
                       [this] { ReceiveButtClick(); });
    // The sender name is the only thing telling SendButtClick which mode to use: only "SendOne"
    // sends line by line.
    FSendButt = add("SendButt", "Send --->", "Send data from current editor",
                    [this] { SendButtClick("SendButt"); });
    FStopButt =
        add("StopButt", "Stop", "Stop sending or receiveing data", [this] { StopButtClick(); });
    FSendOne = add("SendOne", "Line by line --->", "Send one line of data at a time",
                   [this] { SendButtClick("SendOne"); });
    // The toolbar starts in the bottom dock, under the MDI area.
    FRostrel->SetDockedTo(FDock1);
}

void TMainForm::BuildStatusPanel() {
    auto *panel = new QWidget(this);
    panel->setObjectName("StatusPanel");
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(PanelLabel(panel, "SendingLabel", "Sending:"));
    FSendingPanel = PanelLabel(panel, "Sending", "");
    // The line under way takes the room the counts leave: a long one is cut
    // there, never the counts, and never widens the frame.
    FSendingPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(FSendingPanel, 1);
    FSent = PanelLabel(panel, "Sent", "0");
    row->addWidget(FSent);
    row->addWidget(PanelLabel(panel, "OfLabel", "of"));
    FSentOf = PanelLabel(panel, "SentOf", "0");
    row->addWidget(FSentOf);
    row->addWidget(PanelLabel(panel, "ReceivingLabel", "Receiving:"));
    FReceived = PanelLabel(panel, "Received", "0");
    row->addWidget(FReceived);
    row->addWidget(PanelLabel(panel, "DroppedLabel", "Dropped:"));
    FDropped = PanelLabel(panel, "Dropped", "0");
    row->addWidget(FDropped);
    // This is added after Dock1, so the panel sits at the very bottom of the frame.
    centralWidget()->layout()->addWidget(panel);
}

void TMainForm::BuildCommsSetup() {
    auto *content = new QWidget;
    auto *grid = new QGridLayout(content);
    FComPorts = new TRadioGroup("&Com Ports", {}, content);
    FComPorts->setObjectName("ComPorts");
    auto *baudBox = new QGroupBox("&Baud Rate", content);
    FBaudRate = new QComboBox(baudBox);
    FBaudRate->setObjectName("BaudRate");
    // The combo's item index is what gets stored and passed to LineSettings, so the order of
    // BaudRates() defines the meaning of a stored baud value.
    for (int rate : BaudRates())
        FBaudRate->addItem(QString::number(rate));
    (new QVBoxLayout(baudBox))->addWidget(FBaudRate);
    FParity = new TRadioGroup("&Parity", {"None", "Odd", "Even", "Mark", "Space"}, content);
    FDataBits = new TRadioGroup("&Data Bits", {"5", "6", "7", "8"}, content);
    FStopBits = new TRadioGroup("&Stop Bits", {"1", "1.5", "2"}, content);
    FHwflow = new TRadioGroup("&HW Flow", {"NONE", "NONE but RTS ON", "RTS<>CTS "}, content);
    FSwflow = new TRadioGroup("S&W Flow", {"NONE", "XON/XOFF"}, content);
    FParity->setObjectName("Parity");
    FDataBits->setObjectName("DataBits");
    FStopBits->setObjectName("StopBits");
    FHwflow->setObjectName("hwflow");
    FSwflow->setObjectName("swflow");
    // TComSettings carries no flow fields, so these two groups always start at NONE and only
    // change by hand.
    FHwflow->SetItemIndex(0);
    FSwflow->SetItemIndex(0);
    FHandShaking = new QCheckBox("Hardware handshaking NOT USED", content);
    FHandShaking->setObjectName("HandShaking");
    // The box is hidden but still read and written as part of the stored port settings.
    FHandShaking->setVisible(false);
    auto *ok = new QPushButton("&Ok", content);
    ok->setObjectName("Button1");
    grid->addWidget(FComPorts, 0, 0, 2, 1);
    grid->addWidget(baudBox, 0, 1);
    grid->addWidget(FParity, 1, 1);
    grid->addWidget(FDataBits, 0, 2);
    grid->addWidget(FStopBits, 1, 2);
    grid->addWidget(FHwflow, 0, 3);
    grid->addWidget(FSwflow, 1, 3);
    grid->addWidget(ok, 2, 3);
    FCommsSetup = new TPanelToolWindow(this, "CommsSetup", "Comms Setup", content);
    FCommsSetup->SetResizable(false);
    // Ok only hides the window. The settings are written by the close button below and again on
    // exit.
    connect(ok, &QPushButton::clicked, this, [this] { FCommsSetup->SetVisible(false); });
    // The close button writes the port settings.
    FCommsSetup->OnClose = [this](TCustomToolWindow *) { WriteComSettings(); };
}

// A floating window that was never placed opens over the frame's editor
// area, clear of the menu bar and the toolbar (whose dock a click on its
// caption there would reach), not at the screen's corner.
void TMainForm::ShowToolWindow(TCustomToolWindow *Window) {
    // A null FloatingTopLeft is taken to mean the window was never placed.
    if (Window->Floating() && Window->FloatingTopLeft().isNull()) {
        Window->SetFloatingTopLeft(FMdi->mapToGlobal(QPoint(24, 24)));
        Window->KeepOnScreen(true);
    }
    Window->SetVisible(true);
}

std::vector<TCustomToolWindow *> TMainForm::ToolWindows() const {
    // All three are built in the constructor before this is first called, so none is null there.
    return {FCommsSetup, FOptionWin, FRobotWin};
}

// A tool window docked in the frame may need more room than the frame has:
// the frame grows for it while it is there, and takes the size it had again
// once no docked tool window shows (hidden, or floating again).
void TMainForm::KeepFrameSize(TCustomToolWindow *Window) {
    // Both docking and showing or hiding can change whether any docked tool window is present, so
    // both events recheck.
    Window->OnDockChanged = [this](TCustomToolWindow *) { DockedRoomChanged(); };
    Window->OnVisibleChanged = [this](TCustomToolWindow *) { DockedRoomChanged(); };
}

void TMainForm::DockedRoomChanged() {
    // The frame counts as docked-grown while at least one tool window is both docked and visible.
    bool docked = false;
    for (const TCustomToolWindow *window : ToolWindows())
        docked = docked || (window && window->Docked() && window->Visible());
    if (docked) {
        // Only the first docked window records the size; a second one docking keeps the original
        // size.
        if (!FSizeBeforeDocked.isValid())
            FSizeBeforeDocked = size();
        return;
    }
    if (!FSizeBeforeDocked.isValid())
        return;
    const QSize own = FSizeBeforeDocked;
    // Cleared first, so a later docking records a fresh size.
    FSizeBeforeDocked = QSize();
    // Once the docks have given back their room, so that the frame's least
    // size follows them.
    QTimer::singleShot(0, this, [this, own] {
        layout()->activate();
        // expandedTo keeps the restored size at least as big as the minimum the layout now
        // demands. For example, a stored 600x400 with a minimum of 650x300 becomes 650x400.
        resize(own.expandedTo(minimumSize()));
    });
}

void TMainForm::BuildOptionWin() {
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    FStripBlank = new QCheckBox("Do NOT send blank lines", content);
    FStripBlank->setObjectName("StripBlank");
    col->addWidget(FStripBlank);
    col->addWidget(new QLabel("Ignore lines with these comment strings at start", content));
    FIgnoreString = new QLineEdit(content);
    FIgnoreString->setObjectName("IgnoreString");
    FIgnoreString2 = new QLineEdit(content);
    FIgnoreString2->setObjectName("IgnoreString2");
    col->addWidget(FIgnoreString);
    col->addWidget(FIgnoreString2);
    col->addWidget(new QLabel("eg, \"REM Change Tool Here\" would ", content));
    col->addWidget(new QLabel("not be sent if you entered REM here", content));
    // Box is a reference to the member pointer, so each call fills the named field. The clicked
    // signal fires only on user clicks, so SetOptions ticking both boxes of a pair does not run
    // the handler.
    auto box = [&](QCheckBox *&Box, const char *Name, const char *Caption,
                   void (TMainForm::*Click)()) {
        Box = new QCheckBox(Caption, content);
        Box->setObjectName(Name);
        connect(Box, &QCheckBox::clicked, this, [this, Click] { (this->*Click)(); });
        col->addWidget(Box);
    };
    box(FUpperOnly, "UpperOnly", "Output everything in UPPERCASE", &TMainForm::UpperOnlyClick);
    box(FLowerOnly, "LowerOnly", "Output everything in lowercase", &TMainForm::LowerOnlyClick);
    box(FAppendLF, "AppendLF", "Append LF after CR", &TMainForm::AppendLFClick);
    box(FAppendCR, "AppendCR", "Append LF before CR          (NB none means CR only)",
        &TMainForm::AppendCRClick);
    auto *ok = new QPushButton("&Ok", content);
    ok->setObjectName("Button2");
    col->addWidget(ok);
    FOptionWin = new TPanelToolWindow(this, "OptionWin", "Options", content);
    connect(ok, &QPushButton::clicked, this, [this] { FOptionWin->SetVisible(false); });
}

void TMainForm::BuildRobotWin() {
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    // One line of 26 red characters on black, dots off in maroon.
    FWhereLabel = new TLCDLabel(content);
    FWhereLabel->setObjectName("WhereLabel");
    FWhereLabel->SetPixelSize(pix1x1);
    FWhereLabel->SetNoOfChars(26);
    FWhereLabel->SetBackGround(0x000000);
    FWhereLabel->SetPixelOn(0x0000FF);
    FWhereLabel->SetPixelOff(0x000080);
    col->addWidget(FWhereLabel);
    auto *where = new QPushButton("Where ?", content);
    where->setObjectName("WhereButton");
    connect(where, &QPushButton::clicked, this, [this] { WhereButtonClick(); });
    auto *ok = new QPushButton("&Ok", content);
    ok->setObjectName("Button3");
    col->addWidget(where);
    col->addWidget(ok);
    // As with the other tool windows, Ok only hides it.
    FRobotWin = new TPanelToolWindow(this, "RobotWin", "Mitsubishi Robot Comms", content);
    connect(ok, &QPushButton::clicked, this, [this] { FRobotWin->SetVisible(false); });
}

void TMainForm::FormCreate() {
    // The help file is the program's own path with its extension replaced by ".hlp".
    Help().SetHelpFile(ChangeFileExt(ProgramFolder() + ProgramFileName(), ".hlp"));
    ListComPorts();
    // Ports are listed before the settings are read, because the stored port index is checked
    // against the list's count.
    ReadComSettings();
    ReadOptions();
    // WinIds start at 1, since NewEditor pre-increments. A receive id of -1 means no receive
    // target.
    FNextWinId = 0;
    FReceiveWinId = -1;
    FReceivedCount = 0;
    // The size is set before loading, so the loaded list is held to it.
    FHistory.SetSize(FHistorySize);
    FHistory.LoadHistory(FIniFile);
}

void TMainForm::FormDestroy() {
    WriteComSettings();
    WriteOptions();
    FHistory.SaveHistory(FIniFile);
    // The settings are saved before disconnecting. This is reached only from closeEvent when no
    // send is under way.
    FLink->Disconnect();
}

void TMainForm::closeEvent(QCloseEvent *Event) {
    // An ignored close with a queued retry: each retry sets FCancel again and re-queues until
    // FSending is false.
    if (FSending) {
        // The send stops first; the frame closes when it has.
        FCancel = true;
        Event->ignore();
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    FormDestroy();
    // Settings and history are already saved, so the editors close after the link is down.
    FMdi->closeAllSubWindows();
    Event->accept();
}

// ---- editors and files ----

std::vector<TInputWin *> TMainForm::Editors() const {
    std::vector<TInputWin *> list;
    // A closed window is gone at once, though it is freed later.
    for (QMdiSubWindow *w : FMdi->subWindowList())
        if (auto *e = qobject_cast<TInputWin *>(w->widget()); e && !w->isHidden())
            list.push_back(e);
    return list;
}

TInputWin *TMainForm::ActiveEditor() const {
    QMdiSubWindow *w = FMdi->activeSubWindow();
    // A hidden active subwindow is one being closed, so it falls back to the newest open editor. A
    // non-editor widget gives null.
    if (w && !w->isHidden())
        return qobject_cast<TInputWin *>(w->widget());
    const auto list = Editors();
    return list.empty() ? nullptr : list.back();
}

TInputWin *TMainForm::CreateMDIChild(const std::string &Name) {
    TInputWin *e = NewEditor(Name);
    // A name that is not an existing file, such as "UNKNOWN3", simply gives an empty editor with
    // that caption.
    if (IsFile(Name) && !e->LoadFile(Name)) {
        // Nothing was read: no window stays that could be saved over the file.
        delete e->parentWidget();
        return nullptr;
    }
    return e;
}

TInputWin *TMainForm::NewEditor(const std::string &Name) {
    auto *e = new TInputWin;
    e->setWindowTitle(QString::fromStdString(Name));
    e->WinId = ++FNextWinId;
    // Any name other than "SendOne" means a whole-file send, so the editor's own Send button never
    // sends line by line.
    e->OnSendClick = [this](TInputWin *) { SendButtClick("SendtoRS2321"); };
    e->OnReceiveClick = [this](TInputWin *) { ReceiveButtClick(); };
    e->OnReOpen = [this](TInputWin *) {
        if (FSending)
            return;
        auto chosen = ChooseProgramFile(FFileDirectory);
        // The file loads into whatever editor is active, which is not necessarily e. Unlike
        // FileOpen, this does not change FFileDirectory.
        if (chosen && IsFile(*chosen) && ActiveEditor()) {
            ActiveEditor()->LoadFile(*chosen);
            FHistory.AddFile(*chosen);
        }
    };
    e->OnCloseQuery = [this](TInputWin *W) { return EditorCloseQuery(W); };
    // New editors take the current menu size, so every editor shares one font size.
    SetEditorFont(e, FFontSize);
    QMdiSubWindow *sub = FMdi->addSubWindow(e);
    new TQtPos_size(sub, "TInputWin", TPosBorder::Sizeable);
    sub->show();
    FMdi->setActiveSubWindow(sub);
    return e;
}

bool TMainForm::EditorCloseQuery(TInputWin *Editor) {
    // Only the editor being sent from is held open. Its close is turned into a cancel, and
    // SendButtClick closes it once the send has ended.
    if (!FSending || Editor != FSendingEditor)
        return true;
    FCancel = true;
    FCloseAfterSend = true;
    return false;
}

void TMainForm::FileNew() {
    // The number is one more than the count of open editors: with two open the name is "UNKNOWN3".
    CreateMDIChild("UNKNOWN" + std::to_string(Editors().size() + 1));
}

void TMainForm::OpenIntoNewEditor(const std::string &Name) {
    CreateMDIChild(Name);
}

void TMainForm::FileOpen() {
    if (FSending)
        return;
    auto chosen = ChooseProgramFile(FFileDirectory);
    // Even when CreateMDIChild refuses the file, the name still goes into the history and the
    // folder is still remembered.
    if (chosen && !chosen->empty()) {
        CreateMDIChild(*chosen);
        FHistory.AddFile(*chosen);
        FFileDirectory = std::filesystem::path(*chosen).parent_path().string();
        // A trailing "/" is kept so the folder can be used directly as a dialog start folder and
        // stored as such.
        if (!FFileDirectory.empty() && FFileDirectory.back() != '/')
            FFileDirectory += '/';
    }
    // Runs even when the dialog was cancelled, so the stored options always match the form.
    WriteOptions();
}

void TMainForm::FileSave() {
    if (TInputWin *e = ActiveEditor())
        e->SaveFile(e->windowTitle().toStdString());
}

void TMainForm::FileSaveAs() {
    TInputWin *e = ActiveEditor();
    if (!e)
        return;
    e->SaveFile("");
    // The caption is read after SaveFile, and only a name that now exists as a file goes into the
    // history.
    if (IsFile(e->windowTitle().toStdString()))
        FHistory.AddFile(e->windowTitle().toStdString());
}

QPrinter &TMainForm::Printer() {
    // Created on first use and then kept, so the page setup and the print dialog work on the same
    // printer.
    if (!FPrinter)
        FPrinter = std::make_unique<QPrinter>();
    return *FPrinter;
}

void TMainForm::FilePrint() {
    TInputWin *e = ActiveEditor();
    if (!e)
        return;
    QPrintDialog dialog(&Printer(), this);
    if (dialog.exec() == QDialog::Accepted)
        e->Editor()->Print(e->windowTitle().toStdString(), Printer());
}

void TMainForm::FontSize1Click(int Tag) {
    // Tag 0, as ReadOptions passes, keeps FFontSize and only resyncs the ticks and editors. For
    // example, Tag 3 gives 12 and ticks only "12"; a stored size of 9 ticks nothing but is still
    // applied.
    static const int sizes[] = {8, 10, 12, 16};
    if (Tag >= 1 && Tag <= 4)
        FFontSize = sizes[Tag - 1];
    for (size_t i = 0; i < FSizeItems.size(); ++i)
        FSizeItems[i]->setChecked(sizes[i] == FFontSize);
    for (TInputWin *e : Editors())
        SetEditorFont(e, FFontSize);
}

void TMainForm::UpperOnlyClick() {
    KeepExclusive(FUpperOnly, FLowerOnly);
}
void TMainForm::LowerOnlyClick() {
    KeepExclusive(FLowerOnly, FUpperOnly);
}
void TMainForm::AppendLFClick() {
    KeepExclusive(FAppendLF, FAppendCR);
}
void TMainForm::AppendCRClick() {
    KeepExclusive(FAppendCR, FAppendLF);
}

void TMainForm::CloseAll1Click() {
    const auto list = FMdi->subWindowList();
    // Iterating a copy in reverse closes the newest first. The editor being sent from refuses
    // through EditorCloseQuery and is closed when its send ends.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        (*it)->close();
}

void TMainForm::HelpContents() {
    Help().ShowContents(Help().HelpFile());
}

void TMainForm::HelpSearch() {
    Help().ShowIndex(Help().HelpFile());
}

void TMainForm::HelpHowToUse() {
    Help().ShowHelpOnHelp(Help().HelpFile());
}

// The icons of the minimised editors line up along the bottom of the
// area, left to right, a row above when one is full; the other windows
// stay where they are.
void TMainForm::WindowArrange() {
    // The viewport's own coordinates are the ones subwindows are moved in.
    const QRect area = FMdi->viewport()->rect();
    int x = 0;
    // y is the bottom edge of the current row, starting just past the viewport's last pixel row.
    int y = area.bottom() + 1;
    int rowHeight = 0;
    for (QMdiSubWindow *w : FMdi->subWindowList()) {
        if (!w->isMinimized() || w->isHidden())
            continue;
        const QSize icon = w->size();
        // A row wraps only once it holds one icon. For example, with a width of 300 and icons of
        // 160x30, the first icon goes to (0, h-30) and the second wraps to (0, h-60).
        if (x > 0 && x + icon.width() > area.width()) {
            x = 0;
            y -= rowHeight;
            rowHeight = 0;
        }
        if (x == 0)
            rowHeight = icon.height();
        // Clamped to 0 so that many rows never push icons above the viewport's top.
        w->move(x, std::max(0, y - icon.height()));
        x += icon.width();
        rowHeight = std::max(rowHeight, icon.height());
    }
}

void TMainForm::HelpAbout() {
    TAboutBox box(this);
    box.exec();
}

// ---- settings ----

void TMainForm::ListComPorts() {
    // FPorts and the radio items stay in the same order, so the group's index is what OpenPort
    // passes to the link to pick an entry of FPorts.
    FPorts = orv::ListComPorts(FIniFile);
    QStringList names;
    for (const TComPortEntry &p : FPorts)
        names << QString::fromStdString(p.Name);
    FComPorts->SetItems(names);
    // Index 0 is a default until ReadComSettings picks the stored port.
    FComPorts->SetItemIndex(0);
}

void TMainForm::ReadComSettings() {
    TComSettings c;
    orv::ReadComSettings(FIniFile, c);
    // PortIndexFor is given the item count, so the stored port is mapped onto the ports listed
    // this run.
    FComPorts->SetItemIndex(PortIndexFor(c.Port, FComPorts->Count()));
    // A stored index outside the combo's items leaves no rate selected (-1) instead of picking a
    // wrong one.
    FBaudRate->setCurrentIndex(c.BaudRate >= 0 && c.BaudRate < FBaudRate->count() ? c.BaudRate
                                                                                  : -1);
    FParity->SetItemIndex(c.Parity);
    FDataBits->SetItemIndex(c.DataBits);
    FStopBits->SetItemIndex(c.StopBits);
    FHandShaking->setChecked(c.HandShaking);
}

void TMainForm::WriteComSettings() {
    // These fields are positional, in the same order ReadComSettings reads them: port, baud,
    // parity, data bits, stop bits, handshaking.
    TComSettings c{FComPorts->ItemIndex(), FBaudRate->currentIndex(), FParity->ItemIndex(),
                   FDataBits->ItemIndex(), FStopBits->ItemIndex(),    FHandShaking->isChecked()};
    orv::WriteComSettings(FIniFile, c, Options());
}

void TMainForm::ReadOptions() {
    TRostrelSettings s;
    orv::ReadOptions(FIniFile, s);
    FFileDirectory = s.FileDirectory;
    FFontSize = s.FontSize;
    FHistorySize = s.HistorySize;
    SetOptions(s.Options);
    // Tag 0 applies the size just read to the menu ticks and the open editors without choosing a
    // new one.
    FontSize1Click(0);
}

void TMainForm::WriteOptions() {
    TRostrelSettings s;
    s.FileDirectory = FFileDirectory;
    s.FontSize = FFontSize;
    s.Options = Options();
    orv::WriteOptions(FIniFile, s);
}

// A snapshot of the Options window as it is right now. A send takes it once at its start, so edits
// made during a send do not affect that send.
TSendOptions TMainForm::Options() const {
    TSendOptions o;
    o.StripBlank = FStripBlank->isChecked();
    o.Comment1 = FIgnoreString->text().toStdString();
    o.Comment2 = FIgnoreString2->text().toStdString();
    o.UpperOnly = FUpperOnly->isChecked();
    o.LowerOnly = FLowerOnly->isChecked();
    o.AppendLF = FAppendLF->isChecked();
    o.AppendCR = FAppendCR->isChecked();
    return o;
}

void TMainForm::SetOptions(const TSendOptions &O) {
    FStripBlank->setChecked(O.StripBlank);
    FIgnoreString->setText(QString::fromStdString(O.Comment1));
    FIgnoreString2->setText(QString::fromStdString(O.Comment2));
    FUpperOnly->setChecked(O.UpperOnly);
    FLowerOnly->setChecked(O.LowerOnly);
    FAppendLF->setChecked(O.AppendLF);
    FAppendCR->setChecked(O.AppendCR);
}

// ---- the port ----

void TMainForm::OpenPort() {
    // The link is always closed first, so each send, receive or Where reopens with the settings
    // currently shown.
    FLink->Disconnect();
    const TSerialSettings line =
        LineSettings(FBaudRate->currentIndex(), FParity->ItemIndex(), FDataBits->ItemIndex(),
                     FStopBits->ItemIndex(), FHwflow->ItemIndex(), FSwflow->ItemIndex());
    FPortOpen = FLink->OpenPort(FPorts, FComPorts->ItemIndex(), line);
}

void TMainForm::PollingTimerTimer() {
    FLink->Poll();
}

void TMainForm::PortLost(const std::string &Message) {
    FPortOpen = false;
    // A send is still in its loop, so the message is held in FLostMessage and shown by
    // SendButtClick when the loop ends, instead of here.
    if (FSending) {
        // The send ends at its next line and shows this message.
        FLostMessage = Message;
        FCancel = true;
        return;
    }
    if (TInputWin *w = ReceiveWindow())
        w->SetEditorState(2);
    ShowMessage(Message);
}

// ---- sending ----

void TMainForm::SetSendingCommands(bool Enabled) {
    // Stop is left enabled so a running send can still be cancelled; the other four buttons, Open
    // and Reopen are turned off.
    for (QWidget *w :
         {static_cast<QWidget *>(FSendButt), static_cast<QWidget *>(FSendOne),
          static_cast<QWidget *>(FReceiveButt), static_cast<QWidget *>(FConfigureButt)})
        w->setEnabled(Enabled);
    FOpenAction->setEnabled(Enabled);
    FReopen->setEnabled(Enabled);
}

void TMainForm::SendButtClick(const std::string &SenderName) {
    if (FSending)
        return;
    const bool lineByLine = SenderName == "SendOne";
    // The source is the active editor, or the newest open editor when none is active.
    TInputWin *editor = ActiveEditor();
    if (!editor) {
        ShowMessage("Please open a file to send !");
        return;
    }
    // A character 8-bit program text cannot hold would reach the machine
    // as another one ("?"): nothing is sent.
    TTextRefusal refused;
    if (editor->Unsendable(refused)) {
        ShowMessage("\"" + editor->windowTitle().toStdString() + "\" is not sent: " +
                    refused.Text() + " !");
        return;
    }
    // A NUL byte is no program character: the control refuses the block.
    const std::string nul = editor->NulWarning();
    if (!nul.empty() && MessageDlg("Warning", nul + "\n\nSend it all the same?", mtWarning,
                                   mbOKCancel) != mrOk)
        return;
    // A port that fails to open returns here before any state changes, leaving all commands
    // enabled.
    OpenPort();
    if (!FPortOpen)
        return;
    FCancel = false;
    FSending = true;
    FSendingEditor = editor;
    FCloseAfterSend = false;
    FLostMessage.clear();
    SetSendingCommands(false);
    editor->SetEditorState(0);
    editor->ResetSendPosition();
    // The total is the editor's character count; OnSent later reports how many of these have gone.
    FSentOf->setText(QString::number(editor->NumberOfChars()));
    FSent->setText("0");

    TLineSender sender(FLink->Port(), Options());
    sender.LineByLine = lineByLine;
    // The sender watches FCancel, which Stop, a close of the frame or the editor, and a port loss
    // can set while it runs.
    sender.Cancel = &FCancel;
    sender.GetNextLine = [editor](std::string &Line) { return editor->GetNextLine(Line); };
    sender.OnSending = [this](const std::string &L) { FSendingPanel->setText(FromBytes(L)); };
    sender.OnSent = [this](int N) { FSent->setText(QString::number(N)); };
    // This call returns only when the send ends: finished, cancelled or lost.
    TSendEnd end = sender.Run();

    editor->SetEditorState(2);
    FSending = false;
    FSendingEditor = nullptr;
    SetSendingCommands(true);
    // A port-loss message takes precedence over the sender's own end message.
    std::string message = FLostMessage.empty() ? sender.EndMessage() : FLostMessage;
    // The link is dropped when the sender itself saw the loss or PortLost reported one. A send
    // that finished or was cancelled keeps the port open.
    if (end == TSendEnd::Lost || !FLostMessage.empty())
        FLink->Disconnect();
    if (!message.empty())
        ShowMessage(message);
    // A close refused by EditorCloseQuery during the send is carried out now; closing the MDI
    // frame removes the window, not just the widget.
    if (FCloseAfterSend) {
        FCloseAfterSend = false;
        QWidget *frame = editor->parentWidget();
        (qobject_cast<QMdiSubWindow *>(frame) ? frame : editor)->close();
    }
}

void TMainForm::StopButtClick() {
    // This cancels a running send and ends any receive: the port closes and the receive target
    // goes back to state 2.
    FCancel = true;
    if (TInputWin *w = ReceiveWindow())
        w->SetEditorState(2);
    FLink->Disconnect();
    FPortOpen = false;
    FReceivedCount = 0;
}

// ---- receiving ----

int TMainForm::FindWindowById(int Id) const {
    const auto list = Editors();
    // The index is a position in Editors(), valid only until the editors change.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->WinId == Id)
            return int(i);
    return -1;
}

TInputWin *TMainForm::ReceiveWindow() const {
    // FindWindowById runs only when a receive target was ever set; -1 is never looked up.
    int i = FReceiveWinId < 0 ? -1 : FindWindowById(FReceiveWinId);
    return i < 0 ? nullptr : Editors()[size_t(i)];
}

void TMainForm::ReceiveButtClick() {
    if (FSending)
        return;
    // The previous receive target, if still open, is set back to idle before a new one is chosen.
    FReceivedCount = 0;
    if (TInputWin *w = ReceiveWindow())
        w->SetEditorState(2);
    // With no editor open there is nothing to ask, and the answer stays "No", so a new receive
    // editor is opened.
    int answer = mrNo;
    if (ActiveEditor())
        answer = MessageDlg("Confirm", "Receive data into active editor ?", mtConfirmation,
                            mbYesNoCancel);
    if (answer == mrCancel)
        return;
    if (answer == mrYes)
        FReceiveWinId = ActiveEditor()->WinId;
    else
        FReceiveWinId = NewEditor("RS232 Receive")->WinId;
    OpenPort();
    // From here on, all bytes the link receives go to ReceiveData, until the link is disconnected
    // or rebound.
    FReceiveBound = true;
    FLink->OnReceiveData = [this](const uint8_t *Data, int Size) { ReceiveData(Data, Size); };
}

void TMainForm::ReceiveData(const uint8_t *Data, int Size) {
    TInputWin *w = ReceiveWindow();
    // The receive target was closed while data kept arriving, so a fresh "RS232 Receive" editor
    // takes over as the target.
    if (!w) {
        w = NewEditor("RS232 Receive");
        FReceiveWinId = w->WinId;
    }
    w->SetEditorState(1);
    w->AppendReceived(Data, Size);
    // Each received chunk is shown raw on the LCD while the robot window is visible. A reply split
    // over several chunks shows only its last part.
    if (FRobotWin->Visible())
        ShowRobotReply(std::string(reinterpret_cast<const char *>(Data), size_t(Size)));
    // This is the editor's total character count, so receiving into an editor that already holds
    // text counts that text too.
    FReceivedCount = w->NumberOfChars();
    FReceived->setText(QString::number(FReceivedCount));
    FDropped->setText(QString::number(w->Dropped()));
}

void TMainForm::ShowRobotReply(const std::string &Text) {
    // The LCD label shows the text on its single line of 26 characters.
    FWhereLabel->SetCaption(Text);
}

void TMainForm::WhereButtonClick() {
    OpenPort();
    if (!FPortOpen)
        return;
    // The reply comes back through ReceiveData, which is bound by ReceiveButtClick, and reaches
    // the LCD while this window is visible.
    TSendOutcome out = FLink->Port().SendString("WH\r\n");
    if (out.Status == TSendStatus::Lost)
        PortLost("COM port lost: " + out.Reason + " !");
}

} // namespace orv
