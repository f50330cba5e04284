/*
 * Shows a tool changer as a window: a painted disc, one button and colour strip per position, and
 * a panel with the chosen tool's details, all placed and filled from FTooling's DeckShown. Every
 * operator action (menu entries, presses, Ctrl-releases, drags between positions and drops from a
 * library tree) goes to FTooling, and Refresh reads the resulting state back. The menu bar's
 * height shifts every vertical coordinate, both for the moved buttons and for the painted disc and
 * pointer. InstallMachineToolingWindow registers the factory that makes the window for a tooling
 * object.
 */
#include "machine/ui/Tool_Holder2.h"
#include "platform/ui/MdiHost.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "engine/core/Mess.h"
#include "localise/ui/LxQtTranslator.h"
#include "machine/ToolingMessages.h"
#include "machine/Tooling_lib.h"
#include "machine/ui/QtText.h"
#include "platform/ui/ModalRunner.h"
#include "machine/ui/ToolEdit.h"
#include "machine/ui/Tool_offsets_form.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orv {

namespace {

// The dragged position's number travels as decimal text under this type; dragEnterEvent accepts it
// and dropEvent reads it back with toInt.
constexpr const char *PositionMime = "application/x-orvellan-changer-position";
// Types 0 to 10 are cast to TCutter_types to fill the Change Tool Type submenu.
constexpr int CutterTypeCount = 11;
// A tool name wider than this, measured in FName's font, is cut short in the panel.
constexpr int NameWidthLimit = 110; // pixels

// The low byte is red, the next green and the third blue: 0xFF8000 gives QColor(0x00, 0x80, 0xFF).
QColor ToQColor(TColor C) { return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }

QString TrQ(const char *Text) { return Q(Tr(Text)); }

} // namespace

TTool_Deck::TTool_Deck(TMachine_Tooling &Tooling, QWidget *Parent)
    : QWidget(Parent, Qt::Window), FTooling(Tooling)
{
    setObjectName("Tool_Deck");
    setWindowTitle(TrQ("Machine Tooling"));
    setProperty("HelpContext", HelpContext);
    // Needed for both kinds of drop: positions dragged onto positions and tools dragged in from a
    // library tree.
    setAcceptDrops(true);
    setMinimumSize(TToolDeckShown::ImageLeft * 2 + TToolDeckShown::ImageWidth + 260,
                   TToolDeckShown::ImageTop * 2 + TToolDeckShown::ImageHeight + 70);
    // The menu is made first because Refresh and paintEvent offset everything by its height.
    CreateMenu();
    CreatePositions();
    CreateInfoPanel();
    // The positions' tips and the tool's details hold translated words with
    // names and values: made again in a new language.
    AttachTranslator(this, "TTool_Deck")->Translator().OnAfterTranslate = [this](auto &) {
        FTooling.LanguageChanged();
    };
}

// --- Construction ---

void TTool_Deck::CreateMenu()
{
    FMenu = new QMenuBar(this);
    FMenu->setObjectName("MainMenu");
    QMenu *file = FMenu->addMenu(TrQ("File"));
    // File actions go straight to FTooling; Export goes through ExportClick for the file dialog.
    file->addAction(TrQ("Import..."), this, [this] { FTooling.OpenToolingFile(); });
    file->addAction(TrQ("Export..."), this, [this] { ExportClick(); });
    file->addAction(TrQ("New"), this, [this] { FTooling.NewToolingFile(); });
    QMenu *layout = FMenu->addMenu(TrQ("Tool Layout Direction"));
    // Clockwise is passed as 0 and anticlockwise as 1.
    layout->addAction(TrQ("ClockWise"), this, [this] { FTooling.SetLayoutDirection(0); });
    layout->addAction(TrQ("Anti ClockWise"), this, [this] { FTooling.SetLayoutDirection(1); });
    QMenu *offsets = FMenu->addMenu(TrQ("Tool Offsets"));
    offsets->addAction(TrQ("Edit ToolOffsets..."), this, [this] { EditToolOffsets(); });
}

void TTool_Deck::CreatePositions()
{
    QFont font("MS Sans Serif", 14, QFont::Bold);
    // A button and a strip are made for every possible position, hidden; Refresh decides which
    // show and where they sit. The event filter sends each button's mouse events to PositionMouse.
    for (int p = 1; p <= TMachine_Tooling::MaxPositions; ++p) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString("Position%1").arg(p));
        b->setText(QString::number(p));
        b->setFont(font);
        b->setFixedSize(TToolDeckShown::ButtonWidth, TToolDeckShown::ButtonHeight);
        b->hide();
        b->installEventFilter(this);
        auto *strip = new QFrame(this);
        strip->setObjectName(QString("Strip%1").arg(p));
        strip->setFrameShape(QFrame::NoFrame);
        strip->setFixedSize(TToolDeckShown::ButtonWidth, TToolDeckShown::StripHeight);
        // Without auto-fill the palette's Window colour that Refresh sets would not paint the
        // strip.
        strip->setAutoFillBackground(true);
        strip->hide();
        FButtons[p - 1] = b;
        FStrips[p - 1] = strip;
    }
}

void TTool_Deck::CreateInfoPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName("InfoPanel");
    // The panel starts right of the carousel image, after a gap as wide as the image's left
    // margin.
    panel->setGeometry(TToolDeckShown::ImageLeft * 2 + TToolDeckShown::ImageWidth,
                       TToolDeckShown::ImageTop + 24, 250, TToolDeckShown::ImageHeight);
    // The details' eight lines, the tool's name and number and the file
    // name share the panel's height beside the carousel: lines close
    // together, each as high as its text.
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    auto *numberRow = new QHBoxLayout;
    FNumber = new QLabel(panel);
    FNumber->setObjectName("NumberPanel");
    FDetails = new QToolButton(panel);
    FDetails->setObjectName("Details");
    FDetails->setText(TrQ("Details"));
    FDetails->setCheckable(true);
    numberRow->addWidget(FNumber);
    numberRow->addStretch();
    numberRow->addWidget(FDetails);
    FName = new QLabel(panel);
    FName->setObjectName("ToolName");
    FSummaryPanel = new QWidget(panel);
    FSummaryPanel->setObjectName("SummaryPanel");
    auto *summary = new QVBoxLayout(FSummaryPanel);
    summary->setContentsMargins(0, 0, 0, 0);
    FLargeName = new QLabel(FSummaryPanel);
    FLargeName->setObjectName("LargeName");
    FSummary = new QLabel(FSummaryPanel);
    FSummary->setObjectName("Summary");
    summary->addWidget(FLargeName);
    summary->addWidget(FSummary);
    FDetailPanel = new QWidget(panel);
    FDetailPanel->setObjectName("DetailPanel");
    auto *rows = new QVBoxLayout(FDetailPanel);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(1);
    // Bound by reference so each slot of FRows keeps the label made for it.
    for (QLabel *&row : FRows) {
        row = new QLabel(FDetailPanel);
        rows->addWidget(row);
    }
    // The summary shows first; the detail rows show only while Details is checked.
    FDetailPanel->hide();
    auto *caption = new QLabel(TrQ("Current Filename:"), panel);
    FFileName = new QLabel(panel);
    FFileName->setObjectName("FileName");
    layout->addLayout(numberRow);
    layout->addWidget(FName);
    layout->addWidget(FSummaryPanel);
    layout->addWidget(FDetailPanel);
    layout->addStretch();
    layout->addWidget(caption);
    layout->addWidget(FFileName);
    // Toggling Details only swaps which panel is visible, so Refresh redraws from the current
    // state.
    connect(FDetails, &QToolButton::toggled, this, [this](bool) { Refresh(); });
}

// --- Drawing ---

void TTool_Deck::Refresh()
{
    const TToolDeckShown &s = FTooling.DeckShown();
    // DeckShown's coordinates start under the menu bar, so every y gets its height added;
    // paintEvent adds the same amount, keeping the disc and the buttons aligned.
    const int menuHeight = FMenu->sizeHint().height();
    for (int p = 1; p <= TMachine_Tooling::MaxPositions; ++p) {
        const TDeckButton &b = s.Buttons[p - 1];
        QToolButton *button = FButtons[p - 1];
        QFrame *strip = FStrips[p - 1];
        button->setVisible(b.Visible);
        strip->setVisible(b.Visible);
        button->move(b.Left, b.Top + menuHeight);
        // Each strip sits directly under its button.
        strip->move(b.Left, b.Top + menuHeight + TToolDeckShown::ButtonHeight);
        button->setToolTip(Q(b.Hint));
        QPalette palette = strip->palette();
        // An empty position's strip takes the palette's Button colour, so only occupied positions
        // show their colour.
        palette.setColor(QPalette::Window, b.Occupied ? ToQColor(b.Strip)
                                                      : palette.color(QPalette::Button));
        strip->setPalette(palette);
    }
    const bool tool = s.DetailsVisible;
    FNumber->setText(Q(s.Number));
    const QFontMetrics metrics(FName->font());
    // Example: a name measured at 130 pixels is over the limit, so FName shows its first 25
    // characters and FLargeName its first 20, each followed by "..".
    const bool wide = metrics.horizontalAdvance(Q(s.Name)) > NameWidthLimit;
    FName->setText(wide ? Q(s.Name.substr(0, 25)) + ".." : Q(s.Name));
    FLargeName->setText(wide ? Q(s.Name.substr(0, 20)) + ".." : Q(s.Name));
    FName->setToolTip(Q(s.NameHint));
    FSummary->setText(Q(s.Summary));
    // Labels beyond the rows DeckShown gives are cleared, so no old text stays behind.
    for (size_t i = 0; i < FRows.size(); ++i)
        FRows[i]->setText(i < s.Rows.size() ? Q(s.Rows[i]) : QString());
    FName->setVisible(tool);
    // With a tool shown, exactly one of the summary and detail panels is visible, chosen by the
    // Details toggle.
    FSummaryPanel->setVisible(tool && !FDetails->isChecked());
    FDetailPanel->setVisible(tool && FDetails->isChecked());
    FFileName->setText(Q(s.FileName));
    // Schedules paintEvent, which draws the pointer from the same state.
    update();
}

void TTool_Deck::paintEvent(QPaintEvent *)
{
    const TToolDeckShown &s = FTooling.DeckShown();
    const int dy = FMenu->sizeHint().height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ToQColor(TToolDeckShown::DiscColour));
    painter.drawEllipse(TToolDeckShown::ImageLeft, TToolDeckShown::ImageTop + dy,
                        TToolDeckShown::ImageWidth, TToolDeckShown::ImageHeight);
    // The disc is always drawn; the pointer triangle only when DeckShown asks for it.
    if (!s.PointerVisible)
        return;
    painter.setBrush(ToQColor(TToolDeckShown::PointerColour));
    QPolygon pointer;
    pointer << QPoint(s.Apex.X, s.Apex.Y + dy) << QPoint(s.BaseA.X, s.BaseA.Y + dy)
            << QPoint(s.BaseB.X, s.BaseB.Y + dy);
    painter.drawPolygon(pointer);
}

// --- Mouse on the positions ---

bool TTool_Deck::eventFilter(QObject *Watched, QEvent *Event)
{
    // Events of a position button go to PositionMouse with its number counted from 1, and its
    // answer decides whether the event is consumed.
    for (int p = 1; p <= TMachine_Tooling::MaxPositions; ++p)
        if (Watched == FButtons[p - 1])
            return PositionMouse(p, Event);
    return QWidget::eventFilter(Watched, Event);
}

bool TTool_Deck::PositionMouse(int Position, QEvent *Event)
{
    auto *mouse = dynamic_cast<QMouseEvent *>(Event);
    // Other events (painting, hovering, focus) reach the button as usual.
    if (!mouse)
        return false;
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            FPressed = Position;
            FPressAt = mouse->position().toPoint();
            FTooling.PositionPressed(Position);
        } else if (mouse->button() == Qt::RightButton) {
            PositionMenu(Position)->popup(mouse->globalPosition().toPoint());
        }
        // Every press is consumed, so the button's own click handling never runs.
        return true;
    case QEvent::MouseButtonRelease:
        // The modifiers must be Ctrl alone; any release clears the pressed position.
        if (mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::ControlModifier)
            FTooling.PositionCtrlReleased(Position);
        FPressed = 0;
        return true;
    case QEvent::MouseMove:
        // Positions drag themselves onto other positions.
        if (FPressed == Position && (mouse->buttons() & Qt::LeftButton) &&
            (mouse->position().toPoint() - FPressAt).manhattanLength() >=
                QApplication::startDragDistance()) {
            // Cleared before exec, so one press starts at most one drag; exec returns only when
            // the drag ends.
            FPressed = 0;
            // The drag is owned by the dragged button.
            auto *drag = new QDrag(FButtons[Position - 1]);
            auto *data = new QMimeData;
            data->setData(PositionMime, QByteArray::number(Position));
            drag->setMimeData(data);
            drag->exec(Qt::MoveAction);
        }
        return true;
    default: return false;
    }
}

int TTool_Deck::PositionAt(const QPoint &WindowPoint) const
{
    // Coordinates are the deck's own, since the buttons are its children; the first visible button
    // containing the point wins, and 0 means none.
    for (int p = 1; p <= TMachine_Tooling::MaxPositions; ++p)
        if (FButtons[p - 1]->isVisible() && FButtons[p - 1]->geometry().contains(WindowPoint))
            return p;
    return 0;
}

void TTool_Deck::dragEnterEvent(QDragEnterEvent *Event)
{
    // Any other drag is refused, so no drop arrives.
    if (Event->mimeData()->hasFormat(PositionMime) || qobject_cast<QTreeWidget *>(Event->source()))
        Event->acceptProposedAction();
}

void TTool_Deck::dropEvent(QDropEvent *Event)
{
    const int target = PositionAt(Event->position().toPoint());
    // A drop beside every visible position is neither acted on nor accepted.
    if (target == 0)
        return;
    if (Event->mimeData()->hasFormat(PositionMime)) {
        // The source position comes from the mime data; the target is the position under the drop.
        FTooling.DropPosition(Event->mimeData()->data(PositionMime).toInt(), target);
    } else if (auto *tree = qobject_cast<QTreeWidget *>(Event->source())) {
        // From a tree, the dragged tool is the tree's current item, named by its column-0 UserRole
        // text; with no current item nothing changes, though the drop is still accepted.
        QTreeWidgetItem *item = tree->currentItem();
        if (item)
            FTooling.DropLibraryTool(target, item->data(0, Qt::UserRole).toString().toStdString());
    }
    Event->acceptProposedAction();
}

// --- The position menu ---

QMenu *TTool_Deck::PositionMenu(int Position)
{
    // The position is kept in FTooling while the menu is in use; the previous menu is deleted so
    // only one exists at a time.
    FTooling.MenuPosition = Position;
    delete FPositionMenu;
    FPositionMenu = new QMenu(this);
    FPositionMenu->setObjectName("PositionMenu");
    QMenu &menu = *FPositionMenu;
    menu.addAction(TrQ("Edit Tool Data"), this, [this, Position] { EditToolData(Position); });
    QMenu *types = menu.addMenu(TrQ("Change Tool Type"));
    for (int t = 0; t < CutterTypeCount; ++t) {
        auto type = TCutter_types(t);
        types->addAction(Q(Tr(CutterTypeName(type))), this,
                         [this, Position, type] { FTooling.ChangeToolType(Position, type); });
    }
    const bool holds = FTooling.HasTool(Position);
    // A held tool that is not the current one can be changed to, after FTooling's refusal check;
    // an empty or current position offers the Z offset instead.
    if (holds && Position != FTooling.CurrentTool())
        menu.addAction(TrQ("Change To This Tool"), this,
                       [this, Position] {
                           if (!FTooling.RefusesChange())
                               FTooling.RequestToolChange(Position, true);
                       });
    else
        menu.addAction(TrQ("Set Z offset for this Tool"), this,
                       [this, Position] { FTooling.EditZOffset(Position, 0); });
    if (holds)
        AddToolMenus(menu, Position);
    QMenu *insert = menu.addMenu(TrQ("Insert Tool"));
    // With no library, the Insert Tool submenu stays empty.
    if (TTooling_Library *library = FTooling.ToolLibrary())
        for (const std::string &name : library->SectionNames())
            insert->addAction(Q(name), this,
                              [this, Position, name] { FTooling.InsertTool(Position, name); });
    return FPositionMenu;
}

void TTool_Deck::AddToolMenus(QMenu &Menu, int Position)
{
    // Called with no position; afterwards the info panel is shown again for InfoPosition.
    Menu.addAction(TrQ("Remove Tool"), this, [this] {
        FTooling.RemoveToolFromPosition();
        FTooling.ShowToolInfo(FTooling.InfoPosition());
    });
    QMenu *move = Menu.addMenu(TrQ("Move Tool To"));
    QMenu *swap = Menu.addMenu(TrQ("Swap Tool with"));
    // Example: with capacity 3 at position 2, both submenus list Tool 1, Tool 2 (disabled) and
    // Tool 3.
    for (int q = 1; q <= FTooling.ToolCapacity(); ++q) {
        const QString caption = TrQ("Tool ") + QString::number(q);
        move->addAction(caption, this, [this, Position, q] { FTooling.MoveTool(Position, q); })
            ->setEnabled(q != Position);
        swap->addAction(caption, this, [this, Position, q] { FTooling.SwapTool(Position, q); })
            ->setEnabled(q != Position);
    }
}

void TTool_Deck::EditToolData(int Position)
{
    std::string name;
    TTooling_Library *library = FTooling.ToolLibrary();
    // Without a tool name or a library, or when a change is refused, no dialog opens.
    if (!FTooling.GetToolName(Position, name, true) || !library || FTooling.RefusesChange())
        return;
    TToolEditForm edit(this, FTooling.Units(), 1, name, library->DataFile());
    RunModal(edit);
    // Runs after the dialog closes, whether it was confirmed or not.
    FTooling.PositionPressed(Position);
}

void TTool_Deck::ExportClick()
{
    TFileRequest request;
    request.Kind = TFileDialogKind::Save;
    request.Filter = TMachine_Tooling::FileFilter;
    request.DefaultExt = TMachine_Tooling::DefaultExt;
    request.FileName = FTooling.DataFile();
    std::optional<std::string> chosen = Messages().ChooseFile(request);
    // A cancelled dialog (no value) or an empty name exports nothing.
    if (chosen && !chosen->empty())
        FTooling.ExportToolingFile(*chosen);
}

void TTool_Deck::EditToolOffsets()
{
    if (FTooling.RefusesChange())
        return;
    TTOffsets offsets(this);
    // The count is set before the table is filled.
    offsets.OffsetCount = 64;
    offsets.FillOffsetTable();
    RunModal(offsets);
}

// Shown, the window is the active one and holds the focus: a main window
// the window system activates after the click that opened this (the first
// click into Tarnwick from another program) gives the focus back to where
// it was last, and the window holding it comes to the front.
void TTool_Deck::Show()
{
    ShowWindowOrChild(this);
    // Hosted in an MDI area, its sub-window is made the active one.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    setFocus(Qt::OtherFocusReason);
}

void InstallMachineToolingWindow()
{
    TMachine_Tooling::DeckFactory = [](TMachine_Tooling &Tooling) {
        // Each deck is made with the default parent and handed over to its caller as a unique
        // pointer.
        return std::make_unique<TTool_Deck>(Tooling);
    };
}

} // namespace orv
