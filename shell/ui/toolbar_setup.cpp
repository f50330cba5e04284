/*
 * A dialog that lists toolbars and their buttons in a tree, one node per control, where the
 * operator hides or shows each one. Every node keeps a pointer to its control, its own visible
 * flag (shown as a grey or green box) and the control's object name, which FindNode searches.
 * Choosing a node sets the Hidden box from that node's flag. Clicking the box changes the flag and
 * applies it to the control at once. Show All does the same for every node, OK applies every node
 * again and accepts, and the Save menu writes the tool window positions to the main settings file
 * or to one of three preset layout files.
 */
#include "shell/ui/toolbar_setup.h"

#include "components/toolbar/ui/TbCore.h"
#include "components/toolbar/ui/TbCtls.h"
#include "components/toolbar/ui/TbTlbr.h"
#include "shell/ToolbarSetup.h"
#include "shell/ui/TranslatedText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orv {

namespace {

// Item data roles: the control as an untyped pointer, and the node's visible flag. The object name
// goes under AccessibleDescriptionRole.
constexpr int ControlRole = Qt::UserRole;
constexpr int VisibleRole = Qt::UserRole + 1;

// Image 0 hidden (a grey box), image 1 visible (a green one).
QIcon StateImage(bool Visible)
{
    QPixmap picture(12, 12);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(Qt::black);
    p.setBrush(Visible ? QColor(0, 160, 0) : QColor(190, 190, 190));
    p.drawRect(1, 1, 9, 9);
    return QIcon(picture);
}

QWidget *ControlOf(const QTreeWidgetItem *Node)
{
    // Turns the void pointer that Fill stored back into the widget.
    return static_cast<QWidget *>(Node->data(0, ControlRole).value<void *>());
}

bool ControlVisible(QWidget *Control)
{
    // A toolbar answers through its own Visible(). Any other widget counts as visible unless it
    // was hidden explicitly.
    if (auto *bar = qobject_cast<TToolbar *>(Control))
        return bar->Visible();
    return !Control->isHidden();
}

} // namespace

TToolbar_SetupForm::TToolbar_SetupForm(QWidget *MainForm, std::vector<TToolbar *> Toolbars,
                                       std::string MainSettingsFile, std::string ProgramFolder)
    : QDialog(MainForm), FMainForm(MainForm), FMainSettingsFile(std::move(MainSettingsFile)),
      FProgramFolder(std::move(ProgramFolder))
{
    setObjectName("Toolbar_SetupForm");
    setWindowTitle("ToolBar Setup");
    auto *column = new QVBoxLayout(this);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    column->addWidget(TreeView1, 1);
    Hidden = new QCheckBox("Hidden", this);
    Hidden->setObjectName("Hidden");
    column->addWidget(Hidden);
    auto *row = new QHBoxLayout;
    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OK");
    ShowAllBtn = new QPushButton("Show All", this);
    ShowAllBtn->setObjectName("ShowAll");
    SaveBtn = new QPushButton("Save", this);
    SaveBtn->setObjectName("Save");
    SaveMenu = new QMenu(SaveBtn);
    const char *levels[] = {"Main Default", "Level 1 Default", "Level 2 Default",
                            "Level 3 Default"};
    // The tag is the index into levels: 0 saves to the main settings file, and 1 to 3 to the
    // preset layout files (see SaveClick).
    for (int tag = 0; tag < 4; ++tag) {
        QAction *item = SaveMenu->addAction(levels[tag]);
        item->setData(tag);
        connect(item, &QAction::triggered, this, [this, tag] { SaveClick(tag); });
    }
    SaveBtn->setMenu(SaveMenu);
    for (QPushButton *b : {OKBtn, ShowAllBtn, SaveBtn})
        row->addWidget(b);
    column->addLayout(row);
    // Both a click and a change of the current item, for example by keyboard, bring the Hidden box
    // in line with the node.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { TreeMouseUp(); });
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { TreeMouseUp(); });
    // clicked fires only on the user's action, not on the setChecked in TreeMouseUp, so syncing
    // the box does not apply anything.
    connect(Hidden, &QCheckBox::clicked, this, [this] { HiddenMouseUp(); });
    connect(ShowAllBtn, &QPushButton::clicked, this, [this] { ShowAllClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKClick(); });
    Fill(Toolbars);
    resize(300, 380);
}

bool IsPlaceholderButton(const TToolbarButton &Button)
{
    // A button counts as a placeholder only if both its caption and its tooltip are blank after
    // trimming.
    return Button.Caption().trimmed().isEmpty() && Button.toolTip().trimmed().isEmpty();
}

// A toolbar with at least one button or label gets a node, its buttons
// nodes under it (the caption, else the hint); a placeholder has none.
void TToolbar_SetupForm::Fill(const std::vector<TToolbar *> &Toolbars)
{
    for (TToolbar *bar : Toolbars) {
        // Buttons are taken from direct children only, but labels are searched at any depth, so a
        // bar with only labels gets a node with nothing under it.
        const auto buttons = bar->findChildren<TToolbarButton *>(Qt::FindDirectChildrenOnly);
        if (buttons.isEmpty() && bar->findChildren<QLabel *>().isEmpty())
            continue;
        auto *root = new QTreeWidgetItem(TreeView1, QStringList(bar->Caption()));
        root->setData(0, ControlRole, QVariant::fromValue<void *>(bar));
        root->setData(0, Qt::AccessibleDescriptionRole, bar->objectName());
        SetNode(root, ControlVisible(bar));
        for (TToolbarButton *b : buttons) {
            if (IsPlaceholderButton(*b))
                continue;
            // For example, a button with an icon and no caption is listed by its tooltip.
            const QString text = b->Caption().isEmpty() ? b->toolTip() : b->Caption();
            auto *node = new QTreeWidgetItem(root, QStringList(text));
            node->setData(0, ControlRole, QVariant::fromValue<void *>(b));
            node->setData(0, Qt::AccessibleDescriptionRole, b->objectName());
            SetNode(node, ControlVisible(b));
        }
    }
    TreeView1->expandAll();
}

bool TToolbar_SetupForm::NodeVisible(const QTreeWidgetItem *Node)
{
    return Node->data(0, VisibleRole).toBool();
}

QTreeWidgetItem *TToolbar_SetupForm::FindNode(const QString &ControlName) const
{
    // Walks the whole tree in order and returns the first node with that name, or nullptr if there
    // is none.
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if ((*it)->data(0, Qt::AccessibleDescriptionRole).toString() == ControlName)
            return *it;
    return nullptr;
}

void TToolbar_SetupForm::SetNode(QTreeWidgetItem *Node, bool Visible)
{
    Node->setData(0, VisibleRole, Visible);
    Node->setIcon(0, StateImage(Visible));
}

// The control follows its node; a button's toolbar lays itself out again.
void TToolbar_SetupForm::ApplyNode(QTreeWidgetItem *Node)
{
    QWidget *control = ControlOf(Node);
    const bool visible = NodeVisible(Node);
    // A toolbar is switched through its own SetVisible and needs no Arrange.
    if (auto *bar = qobject_cast<TToolbar *>(control)) {
        bar->SetVisible(visible);
        return;
    }
    control->setVisible(visible);
    if (auto *bar = qobject_cast<TToolbar *>(control->parentWidget()))
        bar->Arrange();
}

void TToolbar_SetupForm::TreeMouseUp()
{
    // With no current node, the box keeps its state.
    if (QTreeWidgetItem *node = TreeView1->currentItem())
        Hidden->setChecked(!NodeVisible(node));
}

void TToolbar_SetupForm::HiddenMouseUp()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node)
        return;
    // A checked box means hidden, so the flag is its negation.
    SetNode(node, !Hidden->isChecked());
    ApplyNode(node);
}

void TToolbar_SetupForm::ShowAllClick()
{
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        SetNode(*it, true);
        ApplyNode(*it);
    }
    // Clears the Hidden box for the current node, which is now visible.
    TreeMouseUp();
}

void TToolbar_SetupForm::OKClick()
{
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        ApplyNode(*it);
    accept();
}

void TToolbar_SetupForm::SaveClick(int Tag)
{
    // Tag 0 goes to the main settings file; any other tag goes to the preset file that
    // PresetLayoutFile builds from the program folder.
    const std::string file =
        Tag == 0 ? FMainSettingsFile : PresetLayoutFile(FProgramFolder, Tag);
    SaveToolWindowPositions(FMainForm, file);
}

} // namespace orv
