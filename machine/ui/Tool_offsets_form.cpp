/*
 * A modal dialog for editing the tool offset table: four tab panels, each holding labelled line
 * edits, show the texts of FTable, which is loaded from the main settings file and saved back
 * there only on OK. The File menu exports the edits to a chosen file, imports a file into the
 * edits, or clears them. FillOffsetTable must run after OffsetCount is set, because it builds one
 * edit per offset and loads the table. ShowTexts copies the table into the edits and TakeTexts
 * copies them back, both by index: edit i holds Texts[i], which is offset i + 1.
 */
#include "machine/ui/Tool_offsets_form.h"

#include "engine/core/TypedNumber.h"

#include "engine/core/DUtils.h"
#include "machine/ToolingMessages.h"
#include "machine/ui/QtText.h"
#include "platform/MessageService.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>

namespace orv {

namespace {

// One caption per tab; FillOffsetTable builds exactly four panels, and an entry's place.Tab picks
// which of them holds it.
constexpr const char *TabCaptions[4] = {"1-16", "17-32", "33-48", "49-64"};
constexpr int PanelWidth = 220;
constexpr int TopOfTabs = 24; // below the menu bar

// Export and Import share this request: only the dialog kind and the title differ.
TFileRequest OffsetFileRequest(TFileDialogKind Kind)
{
    TFileRequest request;
    request.Kind = Kind;
    request.Title = Tr(Kind == TFileDialogKind::Save ? "Export..." : "Import...");
    request.Filter = Tr(TToolOffsetTable::FileFilter);
    request.DefaultExt = TToolOffsetTable::DefaultExt;
    return request;
}

} // namespace

TTOffsets::TTOffsets(QWidget *Parent) : QDialog(Parent) { FormCreate(); }

void TTOffsets::FormCreate()
{
    setWindowTitle("Tool Offsets");
    auto *bar = new QMenuBar(this);
    QMenu *file = bar->addMenu("File");
    file->addAction("Export...", this, &TTOffsets::ExportClick);
    file->addAction("Import...", this, &TTOffsets::ImportClick);
    file->addAction("New", this, &TTOffsets::NewClick);
    FTabs = new QTabBar(this);
    for (const char *caption : TabCaptions)
        FTabs->addTab(caption);
    FTabs->move(0, TopOfTabs);
    connect(FTabs, &QTabBar::currentChanged, this, &TTOffsets::TabChanged);
    FOk = new QPushButton("OK", this);
    FCancel = new QPushButton("Cancel", this);
    connect(FOk, &QPushButton::clicked, this, &TTOffsets::OkClick);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TTOffsets::FillOffsetTable()
{
    // When called again, the old panels are deleted, and their labels and edits go with them as
    // child widgets, so FEdits is emptied to match before the rebuild.
    FTable.OffsetCount = OffsetCount;
    for (QWidget *panel : FPanels)
        delete panel;
    FPanels.clear();
    FEdits.clear();
    const int panelHeight = FTable.PanelHeight();
    // Panels start just under the tab bar, which sits at TopOfTabs, so the tabs are never covered.
    const int panelTop = TopOfTabs + FTabs->sizeHint().height();
    for (int t = 0; t < 4; ++t) {
        auto *panel = new QWidget(this);
        panel->setGeometry(0, panelTop, PanelWidth, panelHeight);
        FPanels.push_back(panel);
    }
    // Entries are numbered from 1, and each edit is appended in order, so FEdits[n - 1] pairs with
    // FTable.Texts[n - 1].
    for (int n = 1; n <= OffsetCount; ++n) {
        TOffsetEntryPlace place = FTable.Place(n);
        auto *label = new QLabel("  " + QString::number(n), FPanels[place.Tab]);
        label->move(place.LabelLeft, place.LabelTop);
        auto *edit = new QLineEdit(FPanels[place.Tab]);
        edit->setGeometry(place.EditLeft, place.EditTop, 60, 18);
        FEdits.push_back(edit);
    }
    const int tabsBottom = panelTop + panelHeight;
    FOk->move(20, tabsBottom + 5);
    FCancel->move(120, tabsBottom + 5);
    // The fixed height leaves 75 pixels below the top of the OK and Cancel buttons.
    setFixedSize(PanelWidth, FOk->y() + 75);
    // The saved offsets are loaded after the edits exist so ShowTexts can fill them. Calling
    // TabChanged then hides every panel except the one for the current tab.
    FTable.Load(MainIniPath());
    ShowTexts();
    TabChanged(FTabs->currentIndex());
}

void TTOffsets::TabChanged(int Tab)
{
    // Only the panel whose index equals the tab stays visible; for example, tab 1 ("17-32") shows
    // FPanels[1].
    for (int t = 0; t < static_cast<int>(FPanels.size()); ++t)
        FPanels[t]->setVisible(t == Tab);
}

void TTOffsets::ShowTexts()
{
    for (int i = 0; i < static_cast<int>(FEdits.size()); ++i)
        FEdits[i]->setText(Q(FTable.Texts[i]));
}

void TTOffsets::TakeTexts()
{
    // An offset typed with a comma ("12,5") is kept with its decimal point.
    for (int i = 0; i < static_cast<int>(FEdits.size()); ++i)
        FTable.Texts[i] = WithDecimalPoint(FEdits[i]->text().toStdString());
}

void TTOffsets::ExportClick()
{
    // A cancelled dialog or an empty name writes nothing. Otherwise the edits are taken first, so
    // text typed but not yet saved goes to the file.
    auto file = Messages().ChooseFile(OffsetFileRequest(TFileDialogKind::Save));
    if (!file || file->empty())
        return;
    TakeTexts();
    FTable.Save(*file);
}

void TTOffsets::ImportClick()
{
    auto file = Messages().ChooseFile(OffsetFileRequest(TFileDialogKind::Open));
    if (!file || file->empty())
        return;
    // An import replaces the table's texts and shows them. The main settings file is not written
    // until OK.
    FTable.Load(*file);
    ShowTexts();
}

void TTOffsets::NewClick()
{
    // Only the table in memory is cleared; nothing is written until Export or OK.
    FTable.Clear();
    ShowTexts();
}

void TTOffsets::OkClick()
{
    // OK saves to the main settings file; Cancel only rejects the dialog and saves nothing.
    TakeTexts();
    FTable.Save(MainIniPath());
    accept();
}

} // namespace orv
