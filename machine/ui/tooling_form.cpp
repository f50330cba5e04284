/*
 * Shows a tool library as a tree: a root, one node per tool that holds the tool's name in
 * UserRole, and seven detail rows made on the tool's first expansion and numbered in DetailRole.
 * Reads and changes go through the TTooling_Library reference; the form turns clicks, in-place
 * edits and menu choices into library calls and redraws the affected nodes from what the library
 * returns. FFilling is set around the texts the form sets itself, so that NodeRenamed, which takes
 * itemChanged as a rename, ignores them. Context menus come from an event filter on the tree's
 * viewport, and a click on the cutter picture pops up the current tool's type menu.
 */
#include "machine/ui/tooling_form.h"
#include "localise/ui/LxQtTranslator.h"

#include "engine/core/DUtils.h"
#include "machine/ToolingMessages.h"
#include "machine/ui/CutterPicture.h"
#include "machine/ui/QtText.h"
#include "machine/ui/ToolEdit.h"
#include "platform/MessageService.h"
#include "platform/ui/ColourDialog.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>


namespace orv {

namespace {

constexpr int HelpContext = 3040;
constexpr int DetailRole = Qt::UserRole + 1; // detail row number 1 to 7 (0 for other nodes)
constexpr const char *LibraryFilter = "Miller Tooling DataBase File|*.MTD";

// Import and export requests share the filter and the default extension; only the dialog kind
// differs.
TFileRequest LibraryFileRequest(TFileDialogKind Kind)
{
    TFileRequest request;
    request.Kind = Kind;
    request.Filter = LibraryFilter;
    request.DefaultExt = "MTD";
    return request;
}

// A TColor holds blue, green and red from the high byte down.
QColor FromTColor(TColor C) { return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }

// The 12 x 12 dot of a tool's colour.
QIcon ColourDot(TColor Colour)
{
    QPixmap dot(12, 12);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(FromTColor(Colour));
    painter.drawEllipse(0, 2, 10, 10);
    return QIcon(dot);
}

} // namespace

// The tree stays empty until FillTree is called.
TTooling_setup_form::TTooling_setup_form(TTooling_Library &Library, QWidget *Parent)
    : QWidget(Parent), FLibrary(Library)
{
    FormCreate();
}

void TTooling_setup_form::FormCreate()
{
    setWindowTitle("Tooling Library");
    setProperty("HelpContext", HelpContext);
    FTree = new QTreeWidget(this);
    FTree->header()->hide();
    FTree->setObjectName("ToolTree");
    MarkAsData(FTree); // tool names, read back as the tools' keys
    // Tools are dragged from here onto the carousel's positions.
    FTree->setDragEnabled(true);
    FTree->setDragDropMode(QAbstractItemView::DragOnly);
    // Mouse presses on the items reach the viewport, not the tree, so the filter sits there to
    // catch the context-menu clicks.
    FTree->viewport()->installEventFilter(this);
    FPicture = new QLabel(this);
    // Lets a click on the cutter picture open the type menu (see eventFilter).
    FPicture->installEventFilter(this);
    FTypeName = new QLabel(this);
    auto *side = new QVBoxLayout;
    side->addWidget(FPicture);
    side->addWidget(FTypeName);
    side->addStretch();
    auto *body = new QHBoxLayout;
    body->addWidget(FTree, 1);
    body->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    CreateMenus();
    // CreateMenus parents its QMenuBar to the form, so findChild finds it only because CreateMenus
    // ran on the line before.
    layout->setMenuBar(findChild<QMenuBar *>());
    layout->addLayout(body);
    connect(FTree, &QTreeWidget::itemExpanded, this, &TTooling_setup_form::NodeExpanded);
    connect(FTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *Node) { NodeActivated(Node); });
    // Activation and a plain click both lead to EditDetail, which ignores every node but a detail
    // row.
    connect(FTree, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *Node) { EditDetail(Node); });
    connect(FTree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *Node) { EditDetail(Node); });
    // itemChanged fires for any data change, including the form's own setText, setIcon and setData
    // calls, which is why those are fenced by FFilling.
    connect(FTree, &QTreeWidget::itemChanged, this, &TTooling_setup_form::NodeRenamed);
    resize(420, 360);
    AttachTranslator(this, "TTooling_setup_form")->Translator().OnAfterTranslate =
        [this](auto &) { LanguageChanged(); };
}

// The tree's own texts (its root, a tool's detail rows: a translated name
// and a value) made again in the language now in use.
void TTooling_setup_form::LanguageChanged()
{
    // UnitsChanged lands here too, so sizes are shown again in new units by the same path.
    QTreeWidgetItem *root = FTree->topLevelItem(0);
    if (!root)
        return;
    FFilling = true;
    root->setText(0, Q(Tr("TOOLS")));
    FFilling = false;
    // Only expanded tools (those with rows) are redone; a collapsed tool gets fresh texts from
    // ShowDetails when it is first expanded.
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->childCount() > 0)
            ShowDetails(root->child(i));
}

void TTooling_setup_form::CreateMenus()
{
    auto *bar = new QMenuBar(this);
    QMenu *files = bar->addMenu("Files");
    files->addAction("Import Tool Data File...", this, &TTooling_setup_form::ImportClick);
    files->addAction("Export Tool Data File...", this, &TTooling_setup_form::ExportClick);
    files->addAction("New Tool data File", this, [this] { FLibrary.NewDataFile(); });
}

std::string TTooling_setup_form::ToolName(QTreeWidgetItem *Node)
{
    // The name is kept in UserRole because during an in-place rename the text already holds the
    // new name; NodeRenamed compares the two. A null node gives an empty name.
    return Node ? Node->data(0, Qt::UserRole).toString().toStdString() : std::string();
}

bool TTooling_setup_form::IsToolNode(QTreeWidgetItem *Node)
{
    // A tool node is exactly one level below a top-level node: the root has no parent, and a
    // detail row has a grandparent.
    return Node && Node->parent() && !Node->parent()->parent();
}

void TTooling_setup_form::FillTree()
{
    FFilling = true;
    // Rebuilt from scratch: detail rows and expansion states are dropped, and tools come back
    // collapsed until expanded again.
    FTree->clear();
    auto *root = new QTreeWidgetItem(FTree, QStringList(Q(Tr("TOOLS"))));
    for (const auto &tool : FLibrary.ListTools()) {
        QTreeWidgetItem *node = AddToolNode(root, tool.Name, tool.Colour);
        ShowReadable(node, tool.Colour, tool.Problems);
    }
    FTree->setCurrentItem(root);
    root->setExpanded(true);
    FFilling = false;
    // Filling the tree also shows the window.
    show();
}

// A tool's node: its name, its colour dot, editable in place, and the
// expand arrow that brings its seven detail rows.
QTreeWidgetItem *TTooling_setup_form::AddToolNode(QTreeWidgetItem *Root, const std::string &Name,
                                                  TColor Colour)
{
    auto *node = new QTreeWidgetItem(Root, QStringList(Q(Name)));
    node->setData(0, Qt::UserRole, Q(Name));
    node->setIcon(0, ColourDot(Colour));
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    // The arrow shows with no children yet, so NodeExpanded can make the rows when the user first
    // expands the tool.
    node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return node;
}

// A tool the changer would not change in (Problems say why) is red, with a
// warning sign for its colour dot and why when the pointer rests on it. Its
// name stays its own, to be renamed in place; its rows open for mending as
// any tool's. A mended tool looks as any other again.
void TTooling_setup_form::ShowReadable(QTreeWidgetItem *Node, TColor Colour,
                                       const std::vector<std::string> &Problems)
{
    if (Problems.empty()) {
        // Clearing the role gives back the view's default text colour.
        Node->setData(0, Qt::ForegroundRole, QVariant());
        Node->setIcon(0, ColourDot(Colour));
        Node->setToolTip(0, QString());
        return;
    }
    // The tooltip is the translated heading followed by one problem per line.
    std::string why = Tr("Not readable: the tool is not changed in");
    for (const auto &problem : Problems)
        why += "\n" + problem;
    Node->setForeground(0, QBrush(Qt::red));
    Node->setIcon(0, style()->standardIcon(QStyle::SP_MessageBoxWarning));
    Node->setToolTip(0, Q(why));
}

void TTooling_setup_form::ShowCutterType(TCutter_types Type)
{
    FPicture->setPixmap(CutterPicture(Type));
    FTypeName->setText(Q(Tr(CutterTypeName(Type))));
}

void TTooling_setup_form::NodeExpanded(QTreeWidgetItem *Node)
{
    // Rows are made once: a tool that already has children is left as it is.
    if (!IsToolNode(Node) || Node->childCount() > 0)
        return;
    FFilling = true;
    for (int row = 1; row <= 7; ++row) {
        auto *detail = new QTreeWidgetItem(Node);
        detail->setData(0, DetailRole, row);
    }
    FFilling = false;
    ShowDetails(Node);
}

void TTooling_setup_form::NodeActivated(QTreeWidgetItem *Node)
{
    // Selecting a detail row refreshes its tool as selecting the tool does; the root and null do
    // nothing.
    if (IsToolNode(Node))
        ShowDetails(Node);
    else if (Node && Node->parent() && IsToolNode(Node->parent()))
        ShowDetails(Node->parent());
}

void TTooling_setup_form::ShowDetails(QTreeWidgetItem *ToolNode)
{
    std::vector<std::string> rows = FLibrary.DetailTexts(ToolName(ToolNode));
    FFilling = true;
    // Row i gets text i; if the library returns 5 texts, rows 6 and 7 keep what they showed, and
    // texts past the seventh are not shown.
    for (int i = 0; i < ToolNode->childCount() && i < static_cast<int>(rows.size()); ++i)
        ToolNode->child(i)->setText(0, Q(rows[i]));
    FFilling = false;
}

void TTooling_setup_form::EditDetail(QTreeWidgetItem *Row)
{
    // Nodes other than detail rows have no DetailRole value, which converts to 0, so only rows 1
    // to 7 open the dialog.
    const int number = Row ? Row->data(0, DetailRole).toInt() : 0;
    if (number == 0)
        return;
    const std::string name = ToolName(Row->parent());
    TToolEditForm dialog(this, FLibrary.Units, number, name, FLibrary.DataFile());
    // Beside the window's corner on the screen (in Tarnwick the window is an
    // MDI child: its own pos() is its place inside the MDI area).
    dialog.move(mapToGlobal(QPoint(60, 38)));
    // A cancelled dialog leaves library and tree untouched.
    if (dialog.exec() != QDialog::Accepted)
        return;
    FLibrary.ToolEdited(name);
    ShowDetails(Row->parent());
    std::vector<std::string> problems = FLibrary.ToolProblems(name);
    FFilling = true;
    // The look is worked out again from the tool's fresh problems, so a mended tool loses its red
    // text and warning icon, with the library's Colour field as its dot.
    ShowReadable(Row->parent(), FLibrary.Colour, problems);
    FFilling = false;
}

void TTooling_setup_form::NodeRenamed(QTreeWidgetItem *Node)
{
    // FFilling drops the form's own changes, and root and detail rows are never renamed.
    if (FFilling || !IsToolNode(Node))
        return;
    const std::string oldName = ToolName(Node);
    const std::string newName = Node->text(0).toStdString();
    // Changes other than text (icon, flags, data) also emit itemChanged and end here with an
    // unchanged name.
    if (newName == oldName)
        return;
    FFilling = true;
    // If the library accepts, the stored name follows; if it refuses, the text goes back to the
    // old name, under FFilling so that reset is not taken as another rename.
    if (FLibrary.RenameTool(oldName, newName))
        Node->setData(0, Qt::UserRole, Q(newName));
    else
        Node->setText(0, Q(oldName));
    FFilling = false;
}

QMenu *TTooling_setup_form::BuildContextMenu(QTreeWidgetItem *Node)
{
    auto *menu = new QMenu(this);
    // Each right click builds a new menu, so it frees itself when closed; the type submenu is its
    // child and goes with it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(Q(Tr("Add Tool")), this, &TTooling_setup_form::AddToolClick);
    // The root gets only "Add Tool".
    if (!IsToolNode(Node))
        return menu;
    const std::string name = ToolName(Node);
    menu->addAction(Q(Tr("Delete Tool")), this, [this, Node] { DeleteToolClick(Node); });
    menu->addSeparator();
    menu->addAction(Q(Tr("Set Tool Colour")), this, [this, name] { SetColourClick(name); });
    menu->addMenu(TypeMenu(name, menu));
    menu->addAction(Q(Tr("Clear Tool in Use Flag")), this,
                    [this, name] { FLibrary.ClearToolInUse(name); });
    return menu;
}

QMenu *TTooling_setup_form::TypeMenu(const std::string &Name, QWidget *Parent)
{
    auto *menu = new QMenu(Q(Tr("Set Tool Type")), Parent);
    // One entry for each integer from SlotMill up to Unknown, cast to TCutter_types.
    for (int t = SlotMill; t <= Unknown; ++t) {
        auto type = static_cast<TCutter_types>(t);
        menu->addAction(Q(Tr(CutterTypeName(type))), this,
                        [this, Name, type] { FLibrary.SetToolType(Name, type); });
    }
    return menu;
}

void TTooling_setup_form::AddToolClick()
{
    if (!FLibrary.AddTool())
        return;
    // The new tool's node is made as the tree makes every tool's (its rows
    // come with its expand arrow), and stays in the tree: it is listed
    // until its values are given. AddTool filled the tree anew.
    QTreeWidgetItem *root = FTree->topLevelItem(0);
    QTreeWidgetItem *node = nullptr;
    for (int i = 0; root && i < root->childCount() && !node; ++i)
        if (ToolName(root->child(i)) == FLibrary.NewToolName())
            node = root->child(i);
    // If no node bears the new name, one is added with the library's default colour.
    if (!node) {
        FFilling = true;
        node = AddToolNode(root, FLibrary.NewToolName(), TTooling_Library::DefaultColour);
        FFilling = false;
    }
    FTree->setCurrentItem(node);
    // Opens the in-place editor on the new name; committing it goes through NodeRenamed.
    FTree->editItem(node);
}

void TTooling_setup_form::DeleteToolClick(QTreeWidgetItem *Node)
{
    // The node leaves the tree only when the library has deleted the tool.
    if (FLibrary.DeleteTool(ToolName(Node)))
        delete Node;
}

void TTooling_setup_form::SetColourClick(const std::string &Name)
{
    // Reading the tool loads its colour into FLibrary.Colour, the dialog's starting colour.
    FLibrary.ReadTool(Name);
    uint32_t colour = static_cast<uint32_t>(FLibrary.Colour);
    const bool chosen = ChooseColour(this, colour, ExeFileWithExt("col"));
    // The colour and whether one was chosen go to the library in both cases; the tree is then
    // rebuilt to show the dot.
    FLibrary.SetToolColour(Name, static_cast<TColor>(colour), chosen);
    FillTree();
}

void TTooling_setup_form::ImportClick()
{
    const auto file = Messages().ChooseFile(LibraryFileRequest(TFileDialogKind::Open));
    // A cancelled dialog or an empty name does nothing.
    if (file && !file->empty())
        FLibrary.ImportFile(*file);
}

void TTooling_setup_form::ExportClick()
{
    const auto file = Messages().ChooseFile(LibraryFileRequest(TFileDialogKind::Save));
    if (file && !file->empty())
        FLibrary.ExportFile(*file);
}

bool TTooling_setup_form::eventFilter(QObject *Watched, QEvent *Event)
{
    const bool press = Event->type() == QEvent::MouseButtonPress;
    // mouse is null for every event but a press, so the checks below pass only presses through.
    auto *mouse = press ? static_cast<QMouseEvent *>(Event) : nullptr;
    // A press on the picture with a tool selected pops up that tool's type menu and is eaten.
    if (Watched == FPicture && press && IsToolNode(FTree->currentItem())) {
        TypeMenu(ToolName(FTree->currentItem()), this)->popup(mouse->globalPosition().toPoint());
        return true;
    }
    // A right click, or a left click with Shift held, counts as a menu click.
    const bool menuClick = mouse && (mouse->button() == Qt::RightButton ||
                                     (mouse->button() == Qt::LeftButton &&
                                      (mouse->modifiers() & Qt::ShiftModifier)));
    if (Watched == FTree->viewport() && menuClick) {
        QTreeWidgetItem *node = FTree->itemAt(mouse->position().toPoint());
        if (node && (IsToolNode(node) || !node->parent())) {
            FTree->setCurrentItem(node);
            BuildContextMenu(node)->popup(mouse->globalPosition().toPoint());
        }
        // Menu clicks on the viewport are always eaten, even on a detail row or empty space, so
        // they never change the selection; only a tool node or the root gets a menu.
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

void InstallToolingLibraryWindow()
{
    // The library calls this factory to make its window.
    TTooling_Library::WindowFactory = [](TTooling_Library &Library) {
        return std::make_unique<TTooling_setup_form>(Library);
    };
}

} // namespace orv
