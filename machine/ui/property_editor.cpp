/*
 * A dialog that browses and edits machine settings through a TMachineList opened on the main
 * settings file. The tree has four levels: a root, the machines, their sections, and the keys. It
 * is built on first show, and each section's keys are added the first time that section is shown.
 * Clicking a node, or moving to it with the arrow keys, fills the scrolling panel of RowCount
 * rows, each a key label with either a check box or a line edit. A check or a finished edit is
 * written to the list at once, unless the row is unused or the dialog is read-only. The machine
 * context menu copies, deletes or activates a machine and then rebuilds the tree.
 */
#include "machine/ui/property_editor.h"
#include "localise/ui/LxQtTranslator.h"

#include "engine/core/Mess.h"
#include "engine/core/TypedNumber.h"
#include "machine/ui/NewPass.h"
#include "machine/ui/Progress.h"
#include "machine/ui/QtText.h"
#include "platform/ui/ModalRunner.h"
#include "machine/ui/data_entty_form.h"
#include "platform/MessageService.h"
#include "platform/NumberText.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <QVBoxLayout>

namespace orv {

namespace {

QString Tr(const char *Text) { return Q(Mess().Translate(Text)); }

// Row i is placed at RowTop + i * RowStep; for example, row 2 starts at 30 + 42 = 72.
constexpr int RowStep = 21, RowTop = 30;

// Each level equals the node's depth, which is what Level returns: the root is 0 and a key is 3.
enum TNodeLevel { nlRoot, nlMachine, nlSection, nlKey };

// The depth is found by counting parents. A null node counts as 0, so ShowNode treats it like the
// root.
int Level(QTreeWidgetItem *Node)
{
    int level = 0;
    for (QTreeWidgetItem *p = Node ? Node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

std::string Text(QTreeWidgetItem *Node) { return Node->text(0).toStdString(); }

// The tree's pictures, 16 x 16: a machine (green when active), a section
// (its number on a folder), an M code (green when enabled), and a key by
// what it holds: a flag, a number, a text, a list of texts.
QIcon PictureIcon(int Picture)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QColor back(192, 192, 192);
    QString mark;
    switch (Picture) {
    case picMachine: back = QColor(150, 150, 170); mark = "M"; break;
    case picActiveMachine: back = QColor(40, 160, 60); mark = "M"; break;
    case picMCodeEnabled: back = QColor(40, 160, 60); mark = "m"; break;
    case picMCodeDisabled: back = QColor(170, 170, 170); mark = "m"; break;
    case picFlag: back = QColor(250, 250, 250); mark = QString(QChar(0x2713)); break;
    case picNumber: back = QColor(200, 220, 255); mark = "#"; break;
    case picText: back = QColor(255, 240, 190); mark = "T"; break;
    case picTextWithComma: back = QColor(255, 220, 160); mark = ","; break;
    // Any picture not matched above is drawn as its own number on the folder colour, which is how
    // a section shows its number.
    default: back = QColor(230, 200, 110); mark = QString::number(Picture); break;
    }
    p.setPen(QColor(80, 80, 80));
    p.setBrush(back);
    p.drawRoundedRect(QRectF(0.5, 1.5, 15, 13), 2, 2);
    QFont font = p.font();
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 1, 16, 14), Qt::AlignCenter, mark);
    p.end();
    return QIcon(pixmap);
}

void SetPicture(QTreeWidgetItem *Node, int Picture)
{
    // The picture number is stored as data alongside the icon, so it can be read back from the
    // node.
    Node->setData(0, TVis_form::PictureRole, Picture);
    Node->setIcon(0, PictureIcon(Picture));
}

} // namespace

TVis_form::TVis_form(const std::string &MainSettingsFile, QWidget *Parent)
    : QDialog(Parent), FList(MainSettingsFile)
{
    setObjectName("Vis_form");
    setWindowTitle("Machine Properties Editor");
    setProperty("HelpContext", HelpContext);
    TV = new QTreeWidget(this);
    TV->setObjectName("TV");
    TV->setHeaderHidden(true);
    MarkAsData(TV); // machines, sections and keys, read back as names
    TV->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter catches arrow-key releases on the tree, which move the current item without
    // raising itemClicked.
    TV->installEventFilter(this);
    // Room for the machine, section and key names beside the value panel:
    // the deepest section name whole in the window's font, after its picture.
    TV->setIconSize(QSize(16, 16));
    // The minimum width is the text width of that name, plus three indentation steps, the 16-pixel
    // icon and a 30-pixel margin, and never less than 200.
    TV->setMinimumWidth(std::max(200, TV->fontMetrics().horizontalAdvance("Input/Output Devices") +
                                          3 * TV->indentation() + 16 + 30));
    Display_Panel = new QWidget(this);
    Display_Panel->setObjectName("Display_Panel");
    Title = new QLabel("Millers", Display_Panel);
    Title->setObjectName("Title");
    Title->setGeometry(3, 4, 300, 20);
    CreateRows();
    PlaceRows(MinimumLabelWidth);
    // The 36 rows are taller than a small screen: they scroll, and the
    // buttons below stay on the screen.
    auto *rows = new QScrollArea(this);
    rows->setObjectName("RowsScroll");
    rows->setWidget(Display_Panel);
    // The panel keeps the fixed size that PlaceRows gives it, so when it is taller than the view
    // it scrolls instead of shrinking.
    rows->setWidgetResizable(false);
    rows->setFrameShape(QFrame::NoFrame);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(TV);
    splitter->addWidget(rows);
    splitter->setStretchFactor(1, 1);
    OKButton = new QPushButton("OK", this);
    OKButton->setDefault(true);
    NewPass = new QPushButton("Change Password", this);
    NewPass->setObjectName("NewPass");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(NewPass);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    layout->addLayout(buttons);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    CopyItem = PopupMenu1->addAction("Copy...", this, [this] { CopyClick(); });
    DeleteItem = PopupMenu1->addAction("Delete", this, [this] { DeleteClick(); });
    PopupMenu1->addSeparator();
    ActiveItem = PopupMenu1->addAction("Set As Active Machine", this, [this] { ActiveClick(); });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(NewPass, &QPushButton::clicked, this, [this] { ChangePasswordClick(); });
    connect(TV, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *Node) { ShowNode(Node); });
    // A context menu opens only over a machine node; the root, sections and keys get none.
    connect(TV, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &At) {
        QTreeWidgetItem *node = TV->itemAt(At);
        if (Level(node) == nlMachine)
            MachineMenu(node)->popup(mapToGlobal(TV->mapTo(this, At) + QPoint(20, 30)));
    });
    FitOnScreen();
}

// As large as the tree and the rows want, no larger than the screen's room
// (1024 x 768 less the task bar keeps OK and "Change Password" in sight).
void TVis_form::FitOnScreen()
{
    // The rows need the panel's width plus room for a vertical scroll bar and 4 pixels.
    const int rowsWidth =
        Display_Panel->width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    // The wanted height is 560. Both sides are then cut to the screen's available area less 16 by
    // 40 pixels.
    QSize size(TV->minimumWidth() + rowsWidth + 40, 560);
    if (QScreen *s = screen())
        size = size.boundedTo(s->availableGeometry().size() - QSize(16, 40));
    resize(size);
    if (auto *splitter = findChild<QSplitter *>())
        splitter->setSizes({size.width() - rowsWidth - 40, rowsWidth});
}

// Over the middle of the window that opened it, on its screen.
void TVis_form::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // The frame is centred on the opener's frame and then clamped inside the available area. The
    // std::max pins an oversized frame to the left or top edge: with room from 0 to 1023 and a
    // frame 1100 wide, the upper bound is max(0, -76) = 0, so the frame's left edge goes to 0.
    if (QWidget *over = parentWidget() ? parentWidget()->window() : nullptr) {
        QRect frame = frameGeometry();
        frame.moveCenter(over->frameGeometry().center());
        if (QScreen *s = screen()) {
            const QRect room = s->availableGeometry();
            frame.moveLeft(std::clamp(frame.left(), room.left(),
                                      std::max(room.left(), room.right() - frame.width() + 1)));
            frame.moveTop(std::clamp(frame.top(), room.top(),
                                     std::max(room.top(), room.bottom() - frame.height() + 1)));
        }
        move(frame.topLeft());
    }
    // The tree is built only on the first show, because BuildTree sets FBuilt.
    if (!FBuilt)
        BuildTree();
}

void TVis_form::CreateRows()
{
    for (int i = 0; i < RowCount; ++i) {
        const int top = RowTop + i * RowStep;
        Labels[i] = new QLabel(Display_Panel);
        MarkAsData(Labels[i]); // the settings' keys
        Checks[i] = new QCheckBox(Display_Panel);
        Edits[i] = new QLineEdit(Display_Panel);
        connect(Checks[i], &QCheckBox::clicked, this, [this, i](bool On) { RowChecked(i, On); });
        // Written when the edit is finished (Enter or leaving it), never
        // on each keystroke.
        connect(Edits[i], &QLineEdit::editingFinished, this, [this, i] { RowEdited(i); });
    }
    // Every row starts hidden and with no key, which marks it as unused.
    HideRows();
}

// The key labels LabelWidth wide (each key read whole), the check boxes
// and edits beside them.
void TVis_form::PlaceRows(int LabelWidth)
{
    // Each edit starts 16 pixels after the labels. The check box sits 35 pixels into the edit's
    // space, which works because a row shows only one of the two.
    const int editLeft = 3 + LabelWidth + 16;
    for (int i = 0; i < RowCount; ++i) {
        const int top = RowTop + i * RowStep;
        Labels[i]->setGeometry(3, top + 4, LabelWidth, 17);
        Checks[i]->setGeometry(editLeft + 35, top, 17, 17);
        Edits[i]->setGeometry(editLeft, top, 180, 18);
    }
    // The panel is at least 320 wide and tall enough for all RowCount rows, so the scroll area can
    // reach the last one.
    Display_Panel->setFixedSize(std::max(320, editLeft + 180 + 8), RowTop + RowCount * RowStep);
}

void TVis_form::HideRows()
{
    for (int i = 0; i < RowCount; ++i) {
        Labels[i]->hide();
        Checks[i]->hide();
        Edits[i]->hide();
        // An empty key marks the row as unused: RowChecked and RowEdited ignore it, and FitLabels
        // leaves it out when sizing the labels.
        FRowKeys[i].clear();
    }
}

void TVis_form::SetReadOnly(bool ReadOnly)
{
    // The flag is checked again in every handler, and MachineMenu sets the actions' enabled state
    // from it each time the menu opens.
    FReadOnly = ReadOnly;
    for (int i = 0; i < RowCount; ++i) {
        Checks[i]->setEnabled(!ReadOnly);
        Edits[i]->setEnabled(!ReadOnly);
    }
    for (QAction *a : {CopyItem, DeleteItem, ActiveItem})
        a->setEnabled(!ReadOnly);
    NewPass->setEnabled(!ReadOnly);
}


// --- The tree ---

void TVis_form::BuildTree()
{
    FBuilt = true;
    // The wait cursor and the progress window stay up until the whole tree is built; the cursor is
    // restored at the end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Tprogress progress(this);
    progress.Message->setText(Tr("Collecting Information"));
    progress.show();
    // The tree is rebuilt from nothing, and the rows are cleared with it, so no shown key refers
    // to a node that is gone.
    TV->clear();
    HideRows();
    auto *root = new QTreeWidgetItem(TV, QStringList("MILLERS"));
    const std::vector<std::string> machines = FList.Machines();
    for (size_t n = 0; n < machines.size(); ++n) {
        const std::string &name = machines[n];
        progress.SetCaption(Mess().Translate("Collecting Information ") + std::to_string(n + 1) +
                            "/" + std::to_string(machines.size()));
        auto *node = new QTreeWidgetItem(root, QStringList(Q(name)));
        const bool active = FList.IsActive(name);
        SetPicture(node, active ? picActiveMachine : picMachine);
        const std::vector<std::string> sections = FList.Sections(name);
        progress.SetMaximum((long long)sections.size());
        for (size_t s = 0; s < sections.size(); ++s) {
            auto *section = new QTreeWidgetItem(node, QStringList(Q(sections[s])));
            SetPicture(section, FList.SectionPicture(name, int(s)));
            progress.SetPosition((long long)s + 1);
        }
        // The active machine is made current and expanded, so it is in view when the dialog opens.
        if (active) {
            TV->setCurrentItem(node);
            node->setExpanded(true);
        }
    }
    root->setExpanded(true);
    progress.close();
    QApplication::restoreOverrideCursor();
}

QTreeWidgetItem *TVis_form::ChildNode(QTreeWidgetItem *Parent, const std::string &Name) const
{
    // The match is on the exact text. A null parent, or no match, gives nullptr.
    for (int i = 0; Parent && i < Parent->childCount(); ++i)
        if (Text(Parent->child(i)) == Name)
            return Parent->child(i);
    return nullptr;
}

QTreeWidgetItem *TVis_form::MachineNode(const std::string &Name) const
{
    return ChildNode(TV->topLevelItem(0), Name);
}

std::string TVis_form::MachineOf(QTreeWidgetItem *Node) const
{
    // The walk climbs from a section or key to its machine. The root or a null node gives an empty
    // name.
    while (Node && Level(Node) > nlMachine)
        Node = Node->parent();
    return Node && Level(Node) == nlMachine ? Text(Node) : std::string();
}

void TVis_form::ShowNode(QTreeWidgetItem *Node)
{
    switch (Level(Node)) {
    case nlRoot: Title->setText(Tr("List of Available Machines")); break;
    case nlMachine:
        Title->setText(FList.IsActive(Text(Node)) ? Tr("Active Machine")
                                                  : Tr("Available [Non Active] Machine"));
        break;
    case nlSection: ShowSection(Node); break;
    default: ShowKey(Node); break;
    }
}

void TVis_form::AddKeys(QTreeWidgetItem *Section)
{
    // A section that already has children has had its keys added. BuildTree clears them, so after
    // a rebuild they are added again on next show.
    if (Section->childCount() > 0)
        return;
    for (const TMachineKey &key : FList.Keys(MachineOf(Section), Text(Section))) {
        auto *node = new QTreeWidgetItem(Section, QStringList(Q(key.Name)));
        SetPicture(node, key.Picture);
    }
}

void TVis_form::ShowSection(QTreeWidgetItem *Node)
{
    AddKeys(Node);
    HideRows();
    FMachine = MachineOf(Node);
    FSection = Text(Node);
    Title->setText(Q(FSection));
    int row = 0;
    // Rows are filled in key order, skipping keys of kind None. Once all RowCount rows are filled,
    // any further keys are not shown.
    for (const TMachineKey &key : FList.Keys(FMachine, FSection)) {
        if (row >= RowCount)
            break;
        if (key.Kind != TRowKind::None)
            ShowRow(row++, key);
    }
    // FitLabels runs after the texts are set, so each label's sizeHint reflects its new key.
    FitLabels();
}

void TVis_form::FitLabels()
{
    // The width is the widest label in use, and never less than MinimumLabelWidth.
    int width = MinimumLabelWidth;
    for (int i = 0; i < RowCount; ++i)
        if (!FRowKeys[i].empty())
            width = std::max(width, Labels[i]->sizeHint().width());
    PlaceRows(width);
}

void TVis_form::ShowKey(QTreeWidgetItem *Node)
{
    HideRows();
    FMachine = MachineOf(Node);
    // A key's parent is its section. Only the matching key is shown, in row 0; a key of kind None
    // leaves every row hidden.
    FSection = Text(Node->parent());
    for (const TMachineKey &key : FList.Keys(FMachine, FSection))
        if (key.Name == Text(Node))
            ShowRow(0, key);
    FitLabels();
}

void TVis_form::ShowRow(int Row, const TMachineKey &Key)
{
    if (Key.Kind == TRowKind::None)
        return; // a text list ("1,2") is not edited here
    FRowKeys[Row] = Key.Name;
    Labels[Row]->setText(Q(Key.Name));
    Labels[Row]->show();
    if (Key.Kind == TRowKind::Check) {
        // A check row is ticked when its value, upper-cased, equals "TRUE"; so "true" and "True"
        // both tick it.
        Checks[Row]->setChecked(UpperCase(Key.Value) == "TRUE");
        Checks[Row]->show();
    } else {
        Edits[Row]->setText(Q(Key.Value));
        // Only edit rows keep their last shown or written value. RowEdited compares against it and
        // puts it back when a text is refused.
        FRowValues[Row] = Key.Value;
        Edits[Row]->show();
    }
}

bool TVis_form::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == TV && Event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        // Arrow keys show whatever item is now current. If none is current, the root's title is
        // shown.
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right)
            ShowNode(TV->currentItem());
    }
    // The key event is always passed on, so the tree still moves its selection.
    return QDialog::eventFilter(Watched, Event);
}

// --- Saving ---

void TVis_form::RowChecked(int Row, bool On)
{
    if (FReadOnly || FRowKeys[Row].empty())
        return;
    // Each click is written straight away; there is no later save step.
    FList.WriteFlag(FMachine, FSection, FRowKeys[Row], On);
}

void TVis_form::RowEdited(int Row)
{
    if (FReadOnly || FRowKeys[Row].empty())
        return;
    // "400,5" typed for a number is 400.5: written with the point the
    // machine file is read with, and shown as written. A text the reader
    // would refuse ("300.5" for a whole number, "1,2,3", an emptied
    // speed) is not written: the row shows the file's value again and a
    // box, posted so that its focus does not end the edit a second time,
    // names the key and why.
    const std::string typed = Edits[Row]->text().toStdString();
    // editingFinished fires both on Enter and when focus leaves, so an unchanged text writes
    // nothing the second time.
    if (typed == FRowValues[Row])
        return;
    std::string value, why;
    if (!TMachineList::TypedValue(FSection, FRowKeys[Row], typed, value, why)) {
        Edits[Row]->setText(Q(FRowValues[Row]));
        QTimer::singleShot(0, this, [this, why] {
            MessageDlg(windowTitle().toStdString(), why, mtError, mbOK);
        });
        return;
    }
    // The edit shows the value as it was written when that value differs from what was typed.
    if (value != typed)
        Edits[Row]->setText(Q(value));
    FList.WriteValue(FMachine, FSection, FRowKeys[Row], value);
    FRowValues[Row] = value;
}

// --- Machine menu ---

QMenu *TVis_form::MachineMenu(QTreeWidgetItem *Machine)
{
    // The machine is remembered for whichever action is clicked later. The active machine cannot
    // be deleted.
    FMenuMachine = Machine;
    const bool active = Machine && FList.IsActive(Text(Machine));
    CopyItem->setEnabled(!FReadOnly);
    DeleteItem->setEnabled(!FReadOnly && !active);
    ActiveItem->setEnabled(!FReadOnly);
    return PopupMenu1;
}

void TVis_form::CopyClick()
{
    if (!FMenuMachine || FReadOnly)
        return;
    TData_entry entry(this);
    // The entry starts with the machine's own name, and the machine is copied under the name the
    // user accepts.
    entry.FileName->setText(FMenuMachine->text(0));
    if (RunModal(entry) != QDialog::Accepted)
        return;
    FList.Copy(Text(FMenuMachine), entry.FileName->text().toStdString());
    BuildTree();
}

void TVis_form::DeleteClick()
{
    if (!FMenuMachine || FReadOnly)
        return;
    // The tree is rebuilt only when the list reports that the delete succeeded.
    if (FList.Delete(Text(FMenuMachine)))
        BuildTree();
}

void TVis_form::ActiveClick()
{
    if (!FMenuMachine || FReadOnly)
        return;
    FList.SetActive(Text(FMenuMachine));
    // The tree is rebuilt so that the machine pictures show the new active machine.
    BuildTree();
}

void TVis_form::ChangePasswordClick()
{
    TNewPassword dialog(this);
    dialog.Execute(1);
}

} // namespace orv
