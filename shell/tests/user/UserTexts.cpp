/*
 * Collects what a window shows its user and checks it: the texts in every widget, menu and item
 * view, hot keys that clash, captions that do not fit, words left in English, and the widths of
 * status panels. ShownTexts walks the window and each child that CanBeSeen through one TCollector,
 * so an action shared by several widgets is listed once. TLanguageCheck is built once from a
 * dictionary, a set of allowed texts and a data folder; EnglishIn then judges each text line by
 * line. HotKeyClashes goes through menus recursively with one shared set of visited menus, then
 * through the window's own controls.
 */
#include "shell/tests/user/UserTexts.h"

#include "components/toolbar/ui/TbCore.h"
#include "components/toolbar/ui/TbCtls.h"
#include "localise/LxCustomDictionary.h"
#include "localise/ui/LxQtTranslator.h"
#include "shell/tests/user/TarnwickUser.h"
#include "shell/ui/ShellStatusBar.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <optional>
#include <map>

namespace orv::test {

namespace {

// PlainCaption first, then every trailing '.' goes and the rest is trimmed, so "Open..." and
// "Open" compare equal; this is how an action's own tooltip is told from the default one.
QString WithoutEllipsis(const QString &Text)
{
    QString plain = PlainCaption(Text);
    while (plain.endsWith('.'))
        plain.chop(1);
    return plain.trimmed();
}

// A widget its user can meet on Window: shown, or on a page that is not the
// current one; a menu whenever it pops up. Widgets the program keeps
// hidden are not.
bool CanBeSeen(QWidget *W, QWidget *Window)
{
    // Walks up from W to Window; a menu on the way counts as seeable whatever its state, since it
    // is hidden except while it pops up.
    for (QWidget *w = W; w && w != Window; w = w->parentWidget()) {
        if (qobject_cast<QMenu *>(w))
            return true;
        // A hidden child of a QStackedWidget is a page that is not current, so it still counts;
        // any other hidden ancestor rules W out.
        if (w->isHidden() && !qobject_cast<QStackedWidget *>(w->parentWidget()))
            return false;
    }
    return true;
}

// Appends (where, text) pairs to the caller's vector; FActions keeps each action once across all
// the widgets it is handed.
class TCollector {
public:
    explicit TCollector(std::vector<TShownText> &Out) : FOut(Out) {}

    // A widget marked as data gives only its tooltip, and a widget whose object name starts with
    // "qt_" gives no text or items; both still have their actions visited.
    void Widget(QWidget *W)
    {
        const std::string where = Describe(W);
        // The user's own names (marked as data) stay as they are.
        if (IsMarkedAsData(W))
            Add(where + " tip", W->toolTip());
        else if (!W->objectName().startsWith("qt_")) {
            Own(W, where);
            Items(W, where);
        }
        for (QAction *a : W->actions())
            Action(a, where);
    }

    // Texts that are empty or only whitespace are dropped, so callers may pass any property
    // unchecked.
    void Add(const std::string &Where, const QString &Text)
    {
        if (!Text.trimmed().isEmpty())
            FOut.push_back({Where, Text});
    }

private:
    // Class name without its namespace, plus the object name when set: "orv::TFoo" named "bar"
    // gives "TFoo bar".
    static std::string Describe(const QObject *O)
    {
        QString name = QString(O->metaObject()->className()).section("::", -1);
        if (!O->objectName().isEmpty())
            name += " " + O->objectName();
        return name.toStdString();
    }

    // The else-if chain takes one main text per kind of widget; the spin box, toolbar, tool
    // window, status bar and main window checks below stand apart, so one widget can add several
    // texts.
    void Own(QWidget *W, const std::string &Where)
    {
        if (W->isWindow())
            Add(Where + " title", W->windowTitle());
        if (auto *sub = qobject_cast<QMdiSubWindow *>(W->parentWidget()))
            Add(Where + " frame", sub->windowTitle());
        Add(Where + " tip", W->toolTip());
        if (auto *b = qobject_cast<QAbstractButton *>(W))
            Add(Where, b->text());
        else if (auto *l = qobject_cast<QLabel *>(W))
            Add(Where, Qt::mightBeRichText(l->text())
                           ? QTextDocumentFragment::fromHtml(l->text()).toPlainText()
                           : l->text());
        else if (auto *g = qobject_cast<QGroupBox *>(W))
            Add(Where, g->title());
        else if (auto *e = qobject_cast<QLineEdit *>(W))
            Add(Where + " placeholder", e->placeholderText());
        else if (auto *s = qobject_cast<QAbstractSpinBox *>(W))
            Add(Where + " special value", s->specialValueText());
        else if (auto *d = qobject_cast<QDockWidget *>(W))
            Add(Where + " title", d->windowTitle());
        // Prefix and suffix belong to QSpinBox and QDoubleSpinBox separately, not to their common
        // base, hence two casts.
        if (auto *s = qobject_cast<QSpinBox *>(W)) {
            Add(Where + " prefix", s->prefix());
            Add(Where + " suffix", s->suffix());
        } else if (auto *s = qobject_cast<QDoubleSpinBox *>(W)) {
            Add(Where + " prefix", s->prefix());
            Add(Where + " suffix", s->suffix());
        }
        if (auto *b = qobject_cast<TToolbarButton *>(W))
            Add(Where + " caption", b->Caption());
        if (auto *t = qobject_cast<TCustomToolWindow *>(W))
            Add(Where + " caption", t->Caption());
        // Each panel from 0 to PanelCount - 1 is added under its index, so an empty panel is
        // dropped but the numbering stays.
        if (auto *bar = dynamic_cast<TShellStatusBar *>(W))
            for (int i = 0; i < TShellStatusBar::PanelCount; ++i)
                Add(Where + " panel " + std::to_string(i), bar->Text(i));
        // QMainWindow::statusBar() creates a bar when there is none, so the findChild check keeps
        // the walk from adding one.
        if (auto *m = qobject_cast<QMainWindow *>(W); m && m->findChild<QStatusBar *>())
            Add(Where + " status", m->statusBar()->currentMessage());
    }

    // The first matching kind wins: tree and table widgets come before QAbstractItemView, of which
    // they are subclasses, so their item texts are read directly; a tab widget is read through its
    // bar.
    void Items(QWidget *W, const std::string &Where)
    {
        if (auto *tabs = qobject_cast<QTabWidget *>(W))
            TabBar(tabs->tabBar(), Where);
        else if (auto *bar = qobject_cast<QTabBar *>(W))
            TabBar(bar, Where);
        else if (auto *combo = qobject_cast<QComboBox *>(W))
            for (int i = 0; i < combo->count(); ++i)
                Add(Where + " item", combo->itemText(i));
        else if (auto *list = qobject_cast<QListWidget *>(W))
            for (int i = 0; i < list->count(); ++i)
                Add(Where + " item", list->item(i)->text());
        else if (auto *tree = qobject_cast<QTreeWidget *>(W))
            Tree(tree, Where);
        else if (auto *table = qobject_cast<QTableWidget *>(W))
            Table(table, Where);
        else if (auto *view = qobject_cast<QAbstractItemView *>(W))
            Model(view, Where);
    }

    void TabBar(QTabBar *Bar, const std::string &Where)
    {
        for (int i = 0; i < Bar->count(); ++i) {
            Add(Where + " tab", Bar->tabText(i));
            Add(Where + " tab tip", Bar->tabToolTip(i));
        }
    }

    // Header texts only while the header is shown; the iterator reaches items at every depth, each
    // column read.
    void Tree(QTreeWidget *Tree, const std::string &Where)
    {
        if (!Tree->isHeaderHidden())
            for (int c = 0; c < Tree->columnCount(); ++c)
                Add(Where + " column", Tree->headerItem()->text(c));
        for (QTreeWidgetItemIterator it(Tree); *it; ++it)
            for (int c = 0; c < Tree->columnCount(); ++c)
                Add(Where + " item column " + std::to_string(c), (*it)->text(c));
    }

    // Header and cell items may be null where nothing was set; those are skipped.
    void Table(QTableWidget *Table, const std::string &Where)
    {
        for (int c = 0; c < Table->columnCount(); ++c)
            if (QTableWidgetItem *h = Table->horizontalHeaderItem(c))
                Add(Where + " column", h->text());
        for (int r = 0; r < Table->rowCount(); ++r) {
            if (QTableWidgetItem *h = Table->verticalHeaderItem(r))
                Add(Where + " row", h->text());
            for (int c = 0; c < Table->columnCount(); ++c)
                if (QTableWidgetItem *cell = Table->item(r, c))
                    Add(Where + " cell", cell->text());
        }
    }

    void Model(QAbstractItemView *View, const std::string &Where)
    {
        QAbstractItemModel *model = View->model();
        if (!model)
            return;
        for (int c = 0; c < model->columnCount(); ++c)
            Add(Where + " column", model->headerData(c, Qt::Horizontal).toString());
        // At most 200 rows of a model are read, so a large view stays quick to scan; every column
        // of those rows is read.
        for (int r = 0; r < model->rowCount() && r < 200; ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                Add(Where + " cell", model->index(r, c).data().toString());
    }

    // A failed insert means the action was already seen, through another widget or menu; returning
    // then also ends any loop of menus.
    void Action(QAction *A, const std::string &Where)
    {
        if (!FActions.insert(A).second || A->isSeparator())
            return;
        const std::string where = Where + " > " + PlainCaption(A->text()).toStdString();
        // The item's own text is filed under its parent's path; its tip and submenu go under the
        // path extended with " > " and its caption.
        Add(Where + " item", A->text());
        // A tip of its own (Qt gives an action its text as tip otherwise,
        // without "&" and a closing "...").
        if (WithoutEllipsis(A->toolTip()) != WithoutEllipsis(A->text()))
            Add(where + " tip", A->toolTip());
        if (QMenu *menu = A->menu()) {
            Add(where + " title", menu->title());
            for (QAction *a : menu->actions())
                Action(a, where);
        }
    }

    std::vector<TShownText> &FOut;
    std::set<QAction *> FActions;
};

// "demo.fnc", "/a/b", "C:\\x", "G54", "6mm", "RS232": names, paths, codes
// and values, not words of a language.
bool IsNameOrCode(const QString &Token)
{
    // Any digit, slash or backslash marks a token, as does a name-like character, a dot and an
    // alphanumeric: "G54", "RS232", "/a/b" and "demo.fnc" all match.
    static const QRegularExpression file("[A-Za-z0-9_]\\.[A-Za-z0-9]");
    return Token.contains(QRegularExpression("[0-9/\\\\]")) || Token.contains(file);
}

// The words of Text, leaving out names, codes and the tokens Data holds
// (lower case).
QStringList WordsOf(const QString &Text, const std::set<QString> &Data = {})
{
    QStringList words;
    // A token that is a name or code, or whose lower case is in Data, is dropped whole before it
    // is split into words.
    for (const QString &token : Text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)) {
        if (IsNameOrCode(token) || Data.count(token.toLower()))
            continue;
        QString word;
        // The appended space flushes the last run of letters. Runs shorter than two letters are
        // dropped: "(don't)," gives "don" only.
        for (QChar c : token + ' ') {
            if (c.isLetter()) {
                word += c;
                continue;
            }
            if (word.size() >= 2)
                words << word;
            word.clear();
        }
    }
    return words;
}

// Any character above 127 makes the word non-ASCII; LineReason lets such words pass.
bool IsAscii(const QString &Word)
{
    for (QChar c : Word)
        if (c.unicode() > 127)
            return false;
    return true;
}

// A settings line's names and values: "[Section]" (a tool's, an offset's
// name), the value of "Key=Value" and its tab- and comma-separated fields.
// Keys and comments are the program's own words, not the user's.
void AddDataLine(std::set<QString> &Data, const QString &Line)
{
    // Blank lines and lines starting with ';' add nothing.
    const QString line = Line.trimmed();
    if (line.isEmpty() || line.startsWith(';'))
        return;
    // "[Slot Drill 3]" adds "slot drill 3".
    if (line.startsWith('[') && line.endsWith(']')) {
        Data.insert(line.mid(1, line.size() - 2).trimmed().toLower());
        return;
    }
    // A line without '=', or starting with it, is taken whole as the value. "Cutter=Slot Drill
    // 3,6" adds "slot drill 3,6", "slot drill 3" and "6".
    const qsizetype equals = line.indexOf('=');
    const QString value = equals > 0 ? line.mid(equals + 1).trimmed() : line;
    if (value.isEmpty())
        return;
    Data.insert(value.toLower());
    for (const QString &field : value.split(QRegularExpression("[\\t,]")))
        if (!field.trimmed().isEmpty())
            Data.insert(field.trimmed().toLower());
}

// The key after a caption's "&" ("&&" is an ampersand), upper case; none
// without one.
QString HotKey(const QString &Caption)
{
    // The bound leaves a trailing '&' without a key; "&&" is stepped over. "Save && &Close" gives
    // "C", the first real marker.
    for (qsizetype i = 0; i + 1 < Caption.size(); ++i) {
        if (Caption[i] != '&')
            continue;
        if (Caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return Caption.mid(i + 1, 1).toUpper();
    }
    return {};
}

// Groups the visible, non-separator items of one menu level by hot key; Seen keeps a submenu
// reachable twice from being checked twice. Two or more items on one key give a line "Where: K in
// A, B".
void MenuClashes(const QString &Where, const QList<QAction *> &Actions,
                 std::set<QWidget *> &Seen, std::vector<std::string> &Clashes)
{
    std::map<QString, QStringList> byKey;
    for (QAction *a : Actions) {
        if (!a->isVisible() || a->isSeparator())
            continue;
        if (QString key = HotKey(a->text()); !key.isEmpty())
            byKey[key] << a->text();
        if (QMenu *sub = a->menu(); sub && Seen.insert(sub).second)
            MenuClashes(Where + " > " + PlainCaption(a->text()), sub->actions(), Seen, Clashes);
    }
    for (const auto &[key, items] : byKey)
        if (items.size() > 1)
            Clashes.push_back((Where + ": " + key + " in " + items.join(", ")).toStdString());
}

QString NameOf(const QObject *O)
{
    QString name = QString(O->metaObject()->className()).section("::", -1);
    if (!O->objectName().isEmpty())
        name += " " + O->objectName();
    return name;
}

// The controls of Window the user sees now, in its own frame (a menu and
// another window shown from it are not part of it).
std::vector<QWidget *> ShownControls(QWidget *Window)
{
    // Keeps visible widgets whose top-level window is Window's own, so dialogs and popups shown
    // from it are left out; anything under a QMenu below Window is left out too.
    std::vector<QWidget *> shown;
    for (QWidget *w : Window->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->window() != Window->window())
            continue;
        bool inMenu = false;
        for (QWidget *p = w; p && p != Window; p = p->parentWidget())
            inMenu = inMenu || qobject_cast<QMenu *>(p);
        if (!inMenu)
            shown.push_back(w);
    }
    return shown;
}

// The captions of W that carry a hot key: a button's, a group's title, a
// label's that leads to a field, each tab's.
QStringList KeyCaptions(QWidget *W)
{
    // A glyph-only toolbar button gives an empty caption and so no key; a label counts only with a
    // buddy; only visible tabs count.
    if (auto *b = qobject_cast<QAbstractButton *>(W))
        return {b->text()};
    if (auto *b = qobject_cast<TToolbarButton *>(W))
        return {b->DisplayMode() == dmGlyphOnly ? QString() : b->Caption()};
    if (auto *g = qobject_cast<QGroupBox *>(W))
        return {g->title()};
    if (auto *l = qobject_cast<QLabel *>(W); l && l->buddy())
        return {l->text()};
    QStringList tabs;
    if (auto *bar = qobject_cast<QTabBar *>(W))
        for (int i = 0; i < bar->count(); ++i)
            if (bar->isTabVisible(i))
                tabs << bar->tabText(i);
    return tabs;
}

void ControlClashes(QWidget *Window, std::vector<std::string> &Clashes)
{
    std::map<QString, QStringList> byKey;
    for (QWidget *w : ShownControls(Window))
        for (const QString &caption : KeyCaptions(w))
            if (QString key = HotKey(caption); !key.isEmpty())
                byKey[key] << caption;
    // Clashes are named by the window title, or by class and object name when the title is empty.
    const QString where = Window->windowTitle().isEmpty() ? NameOf(Window) : Window->windowTitle();
    for (const auto &[key, captions] : byKey)
        if (captions.size() > 1)
            Clashes.push_back((where + ": " + key + " in " + captions.join(", ")).toStdString());
}

// The width and height a caption of W needs, and the room W gives it;
// nothing for a widget without a caption.
struct TCaptionRoom {
    // Needed and Room are compared per dimension by CutCaptions.
    QString Text;
    QSize Needed, Room;
};

// Measures by kind: a check or radio button gets the room the style gives its contents; other
// buttons need text width + 6, plus icon width + 4 with an icon (40 px text, 16 px icon: 66).
std::optional<TCaptionRoom> CaptionRoom(QWidget *W)
{
    const QFontMetrics fm = W->fontMetrics();
    const auto line = [&fm](const QString &Text) {
        return QSize(fm.horizontalAdvance(PlainCaption(Text)), fm.height());
    };
    if (auto *b = qobject_cast<QCheckBox *>(W); b || qobject_cast<QRadioButton *>(W)) {
        auto *button = static_cast<QAbstractButton *>(W);
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room = W->style()->subElementRect(
            b ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, W);
        return TCaptionRoom{button->text(), line(button->text()), room.size()};
    }
    // A tool button showing only its icon has no caption to cut.
    if (auto *b = qobject_cast<QToolButton *>(W); b && b->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return std::nullopt;
    if (auto *b = qobject_cast<QAbstractButton *>(W)) {
        QSize needed = line(b->text()) + QSize(6, 0);
        if (!b->icon().isNull())
            needed.rwidth() += b->iconSize().width() + 4;
        return TCaptionRoom{b->text(), needed, b->size()};
    }
    // Needed height is 0 here, so a toolbar button can only fail on width; when wrapped, only its
    // widest word + 2 has to fit.
    if (auto *b = qobject_cast<TToolbarButton *>(W); b && b->DisplayMode() != dmGlyphOnly) {
        // A caption that wraps needs its widest word on a line.
        int widest = line(b->Caption()).width() + 4;
        if (b->WordWrap()) {
            widest = 0;
            for (const QString &word : PlainCaption(b->Caption()).split(' '))
                widest = std::max(widest, fm.horizontalAdvance(word) + 2);
        }
        return TCaptionRoom{b->Caption(), QSize(widest, 0), b->size()};
    }
    if (auto *g = qobject_cast<QGroupBox *>(W))
        return TCaptionRoom{g->title(), line(g->title()) + QSize(16, 0), g->size()};
    auto *l = qobject_cast<QLabel *>(W);
    if (!l || l->text().trimmed().isEmpty())
        return std::nullopt;
    // A wrapped label is given its own width, so only the height it needs at that width can exceed
    // its size.
    if (l->wordWrap())
        return TCaptionRoom{l->text(), {l->width(), l->heightForWidth(l->width())}, l->size()};
    return TCaptionRoom{l->text(), l->sizeHint(), l->size()};
}

// The widget W lies in that cuts it off, if any: a scroll area's view
// shows a part at a time and cuts nothing.
QWidget *CutOffBy(QWidget *W, QWidget *Window)
{
    // W's rect is carried into each parent's coordinates in turn; the first parent that does not
    // hold it all is returned.
    QRect r = W->rect();
    for (QWidget *p = W; p != Window && p->parentWidget(); p = p->parentWidget()) {
        r.translate(p->pos());
        QWidget *parent = p->parentWidget();
        // The parent is a scroll area's viewport here, which shows a part of its content at a
        // time, so nothing is reported.
        if (qobject_cast<QAbstractScrollArea *>(parent->parentWidget()))
            return nullptr;
        if (!parent->rect().contains(r))
            return parent;
    }
    return nullptr;
}

} // namespace

// Every menu bar and menu below Window is checked once, submenus included; then a Window that is
// itself a menu has its items checked, and any other Window its controls' captions.
std::vector<std::string> HotKeyClashes(QWidget *Window)
{
    std::vector<std::string> clashes;
    std::set<QWidget *> seen;
    for (QWidget *w : Window->findChildren<QWidget *>())
        if (qobject_cast<QMenuBar *>(w) || qobject_cast<QMenu *>(w))
            if (seen.insert(w).second)
                MenuClashes(QString(w->metaObject()->className()) + " " + w->objectName(),
                            w->actions(), seen, clashes);
    if (qobject_cast<QMenu *>(Window) && seen.insert(Window).second)
        MenuClashes("the menu", Window->actions(), seen, clashes);
    else
        ControlClashes(Window, clashes);
    return clashes;
}

// A caption too big for its widget is reported with both sizes; only one that fits is checked for
// being cut off by a parent, with its position in that parent.
std::vector<std::string> CutCaptions(QWidget *Window)
{
    std::vector<std::string> cut;
    const auto size = [](QSize S) {
        return std::to_string(S.width()) + " x " + std::to_string(S.height());
    };
    for (QWidget *w : ShownControls(Window)) {
        const std::optional<TCaptionRoom> caption = CaptionRoom(w);
        if (!caption || PlainCaption(caption->Text).isEmpty())
            continue;
        const std::string what = NameOf(w).toStdString() + " \"" + caption->Text.toStdString() + "\"";
        if (caption->Needed.width() > caption->Room.width() ||
            caption->Needed.height() > caption->Room.height())
            cut.push_back(what + " needs " + size(caption->Needed) + " in " + size(caption->Room));
        else if (QWidget *by = CutOffBy(w, Window))
            cut.push_back(what + " at " + std::to_string(w->mapTo(by, QPoint()).x()) + "," +
                          std::to_string(w->mapTo(by, QPoint()).y()) + " size " + size(w->size()) +
                          " is cut off by " + NameOf(by).toStdString() + " " + size(by->size()));
    }
    return cut;
}

// Window itself is always collected; children only where CanBeSeen.
std::vector<TShownText> ShownTexts(QWidget *Window)
{
    std::vector<TShownText> out;
    TCollector collector(out);
    collector.Widget(Window);
    for (QWidget *w : Window->findChildren<QWidget *>())
        if (CanBeSeen(w, Window))
            collector.Widget(w);
    return out;
}

// Every row's source goes into FSources; only rows with State 0 and a translation give FTranslated
// and FWords, with the words of Allowed added to FWords.
TLanguageCheck::TLanguageCheck(const TLxCustomDictionary &Dictionary, std::set<QString> Allowed,
                               const std::filesystem::path &DataFolder)
    : FAllowed(std::move(Allowed))
{
    for (int i = 0; i < Dictionary.GetTranslationCount(); ++i) {
        const TLxTranslation &row = Dictionary.Translation(i);
        const QString source = PlainCaption(QString::fromStdString(row.Source));
        FSources.insert(source);
        if (row.State != 0 || row.Translation.empty())
            continue;
        const QString translated = PlainCaption(QString::fromStdString(row.Translation));
        FTranslated.insert(translated);
        for (const QString &word : WordsOf(translated))
            FWords.insert(word);
    }
    for (const QString &allowed : FAllowed)
        for (const QString &word : WordsOf(allowed))
            FWords.insert(word);
    // The comparison is case-sensitive: ".TXT" is not in this set and gets read.
    const std::set<std::string> skipped = {".txt", ".htm", ".hlp", ".jpg", ".png", ".gif"};
    // recursive_directory_iterator throws when DataFolder cannot be opened.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(DataFolder)) {
        if (!entry.is_regular_file())
            continue;
        const std::filesystem::path path = entry.path();
        // Every regular file gives its name and stem, in lower case, even when its content is
        // skipped.
        FData.insert(QString::fromStdString(path.filename().string()).toLower());
        FData.insert(QString::fromStdString(path.stem().string()).toLower());
        if (skipped.count(path.extension().string()) != 0)
            continue;
        QFile file(QString::fromStdString(path.string()));
        // Files that cannot be opened or exceed 1 << 20 bytes (1048576) are not read.
        if (!file.open(QIODevice::ReadOnly) || file.size() > 1 << 20)
            continue;
        // Read as Latin-1 and split at every CR or LF, so a CRLF leaves empty lines, which
        // AddDataLine drops.
        for (const QString &line : QString::fromLatin1(file.readAll()).split(QRegularExpression("[\\r\\n]")))
            AddDataLine(FData, line);
    }
    // A word of the program's own English texts is not a name of the
    // user's within a text ("Feed" stays a word to translate, even where a
    // section of a machine file is called so).
    std::set<QString> programWords;
    for (const QString &source : FSources)
        for (const QString &word : WordsOf(source))
            programWords.insert(word.toLower());
    // FNames is FData minus any lower-case word of the program's own sources; if a source reads
    // "Feed", the data entry "feed" is not a name.
    for (const QString &data : FData)
        if (!programWords.count(data))
            FNames.insert(data);
}

// Reasons from each line of the plain caption, joined with "; "; empty when every line passes.
std::string TLanguageCheck::EnglishIn(const QString &Text) const
{
    std::string reasons;
    for (const QString &line : PlainCaption(Text).split(QRegularExpression("[\\r\\n]+"))) {
        const std::string reason = LineReason(line.trimmed());
        if (!reason.empty())
            reasons += (reasons.empty() ? "" : "; ") + reason;
    }
    return reasons;
}

// FData is matched in lower case, FSources exactly as written.
bool TLanguageCheck::IsUsersName(const QString &Text) const
{
    // A text of the program's own is to be translated, whatever a file holds.
    return FData.count(Text.toLower()) && !FSources.count(Text);
}

// A whole line passes when it is translated, allowed or a user's name; otherwise each " - " part
// is judged the same way, and the words of the rest, names and FNames tokens left out, must be
// non-ASCII or in FWords (case as written).
std::string TLanguageCheck::LineReason(const QString &Line) const
{
    if (Line.isEmpty() || FTranslated.count(Line) || FAllowed.count(Line) || IsUsersName(Line))
        return {};
    // "Tool Data - Slot Drill 3": a translated text and a name of the
    // user's, each judged on its own.
    QStringList english;
    for (const QString &part : Line.split(" - ", Qt::SkipEmptyParts)) {
        const QString text = part.trimmed();
        if (FTranslated.count(text) || FAllowed.count(text) || IsUsersName(text))
            continue;
        for (const QString &word : WordsOf(text, FNames))
            if (IsAscii(word) && !FWords.count(word))
                english << word;
    }
    if (english.isEmpty())
        return {};
    // The reason says whether the whole line is a dictionary source, which tells an untranslated
    // row from a text with no row.
    return "\"" + Line.toStdString() + "\" (" +
           (FSources.count(Line) ? "has a row, shown untranslated" : "no row") + ")";
}

// Each visible label of each status bar gives "bar B panel P: W"; B counts every bar found, P only
// the visible labels within one bar.
std::vector<std::string> StatusPanelWidthsOf(QWidget *Window)
{
    std::vector<std::string> widths;
    int bar = 0;
    for (QStatusBar *status : Window->findChildren<QStatusBar *>()) {
        int panel = 0;
        for (QLabel *label : status->findChildren<QLabel *>())
            if (label->isVisible())
                widths.push_back("bar " + std::to_string(bar) + " panel " +
                                 std::to_string(panel++) + ": " + std::to_string(label->width()));
        ++bar;
    }
    return widths;
}

} // namespace orv::test
