/*
 * Qt forms behind the localised print and print set-up dialogs: a shared printer group box (name,
 * properties button and four fact rows) above two groups side by side, then OK and Cancel. Every
 * control gets an lxControlId property and most get an object name, by which its text is found for
 * translation and tests find it. The print form is filled by Load from a TLxPrintDialogSpec, asks
 * for a file name at OK when printing to a file that has none, and on accept Store writes the
 * choices to the QPrinter and to the answer. Paper size, orientation and source travel as a
 * TLxPageChoice: the print form copies them from the printer, hands them to OnProperties, and
 * applies them only in Store. The set-up form applies its own on accept when StoreOnAccept is set.
 */
#include "localise/ui/LxPrintForms.h"

#include "localise/LxCustomDictionary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace orv {

namespace {

// Converts as UTF-8, so dictionary texts with non-ASCII letters survive.
QString Q(const std::string &Text)
{
    return QString::fromStdString(Text);
}

// Within each form every id below is given to one control only, so a lookup by id finds a single
// widget.
void MarkControl(QWidget *Control, int Id)
{
    Control->setProperty("lxControlId", Id);
}

// A control with its control id and the object name the tests find it by.
template <class TControl> TControl *Marked(TControl *Control, int Id, const char *Name)
{
    MarkControl(Control, Id);
    Control->setObjectName(Name);
    return Control;
}

// The paper sizes a printer without a list of its own (a PDF file) offers.
constexpr QPageSize::PageSizeId UsualSizes[] = {QPageSize::A3,     QPageSize::A4,
                                                QPageSize::A5,     QPageSize::B5,
                                                QPageSize::Letter, QPageSize::Legal,
                                                QPageSize::Executive};

// Order matters: the first entry is the fallback in PaperSourceName and the source list shows the
// entries in this order.
constexpr std::pair<QPrinter::PaperSource, const char *> SourceNames[] = {
    {QPrinter::Auto, "Automatically Select"},
    {QPrinter::Upper, "Upper Tray"},
    {QPrinter::Lower, "Lower Tray"},
    {QPrinter::Manual, "Manual Feed"},
};

// States not listed give an empty string, which ShowFacts turns into an empty status.
const char *StateName(QPrinter::PrinterState State)
{
    switch (State) {
    case QPrinter::Idle:
        return "Ready";
    case QPrinter::Active:
        return "Printing";
    case QPrinter::Aborted:
        return "Stopped";
    case QPrinter::Error:
        return "Error";
    }
    return "";
}

QPushButton *MarkedButton(QDialogButtonBox *Box, QDialogButtonBox::StandardButton Which, int Id,
                          const char *Text)
{
    // The button is the box's own standard button; it gets an English text and an id here, to be
    // translated by that id.
    QPushButton *button = Box->button(Which);
    button->setText(Text);
    MarkControl(button, Id);
    return button;
}

// Both print forms: the printer above, two groups side by side below it
// (each with its stretch), then OK and Cancel.
void LayOut(QDialog &Form, QWidget *Printer, std::pair<QWidget *, int> Left,
            std::pair<QWidget *, int> Right, QPushButton *&Ok, QPushButton *&Cancel)
{
    // The buttons are wired to the form's accept and reject, which are virtual, so a form's own
    // accept override (the print form's file-name check) runs on OK.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &Form);
    Ok = MarkedButton(buttons, QDialogButtonBox::Ok, 1, "OK");
    Cancel = MarkedButton(buttons, QDialogButtonBox::Cancel, 2, "Cancel");
    QObject::connect(buttons, &QDialogButtonBox::accepted, &Form, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &Form, &QDialog::reject);

    // The stretches share the width: 1 to 1 in the print form, 2 to 1 in the set-up form.
    auto *lower = new QHBoxLayout;
    lower->addWidget(Left.first, Left.second);
    lower->addWidget(Right.first, Right.second);
    auto *layout = new QVBoxLayout(&Form);
    layout->addWidget(Printer);
    layout->addLayout(lower);
    layout->addWidget(buttons);
}

} // namespace

// --- The printer box -------------------------------------------------------------

class TLxPrinterBox : public QGroupBox {
public:
    // The group box of both forms: choosing a printer refreshes its status, type, location and
    // comment.
    TLxPrinterBox(const std::string &Current, QWidget *Parent) : QGroupBox("Printer", Parent)
    {
        setObjectName("printerGroup");
        MarkControl(this, 1075);
        auto *grid = new QGridLayout(this);
        auto *nameLabel = new QLabel("&Name:", this);
        MarkControl(nameLabel, 1093);
        FName = new QComboBox(this);
        FName->setObjectName("printerName");
        // Only the system's printers are listed; the list is empty where there are none, for
        // instance when only a PDF file can be printed to.
        FName->addItems(QPrinterInfo::availablePrinterNames());
        FName->setMinimumContentsLength(24);
        nameLabel->setBuddy(FName);
        // The printer given is selected when listed, otherwise the system default when there is
        // one; failing both the combo keeps its first item, or nothing when it is empty.
        if (const int at = FName->findText(Q(Current)); at >= 0)
            FName->setCurrentIndex(at);
        else if (!QPrinterInfo::defaultPrinterName().isEmpty())
            FName->setCurrentText(QPrinterInfo::defaultPrinterName());
        // With no printer to choose the name box is disabled.
        FName->setEnabled(FName->count() > 0);
        Properties = Marked(new QPushButton("&Properties", this), 1025, "properties");
        grid->addWidget(nameLabel, 0, 0);
        grid->addWidget(FName, 0, 1);
        grid->addWidget(Properties, 0, 2);
        // Rows in this order fill FValues 0 to 3, the order ShowFacts writes into; grid rows 1 to
        // 4 are used, leaving row 5 for the print form's print-to-file box.
        const std::pair<const char *, int> rows[] = {
            {"Status:", 1095}, {"Type:", 1094}, {"Where:", 1097}, {"Comment:", 1096}};
        int row = 1;
        for (const auto &[text, id] : rows) {
            auto *label = new QLabel(text, this);
            MarkControl(label, id);
            auto *value = new QLabel(this);
            value->setObjectName(QString("value%1").arg(id));
            grid->addWidget(label, row, 0);
            grid->addWidget(value, row++, 1, 1, 2);
            FValues.push_back(value);
        }
        grid->setColumnStretch(1, 1);
        // Every change of printer refreshes the fact rows.
        connect(FName, &QComboBox::currentIndexChanged, this, [this] { ShowFacts(); });
        ShowFacts();
    }
    // The printer chosen; empty when the system names none (a PDF file).
    std::string Name() const { return FName->currentText().toStdString(); }
    // Keeps the printer as chosen: the name cannot change and Properties cannot open.
    void Fix()
    {
        FName->setEnabled(false);
        Properties->setEnabled(false);
    }
    void SetDictionary(const TLxDictionary *Dictionary)
    {
        FDictionary = Dictionary;
        // Refreshed at once so the translated facts appear without a printer change.
        ShowFacts();
    }
    QComboBox *NameBox() const { return FName; }

    // Public, so each form can wire or disable it as it needs.
    QPushButton *Properties;

private:
    void ShowFacts()
    {
        // A name that is not a system printer, including the empty one, gives a null info.
        const QPrinterInfo info = QPrinterInfo::printerInfo(FName->currentText());
        const bool real = !info.isNull();
        const char *state = real ? StateName(info.state()) : "";
        // An empty state string leaves the status empty instead of translating nothing.
        FValues[0]->setText(*state ? Q(TranslateText(FDictionary, state)) : QString());
        // Without a system printer the print goes to a PDF file.
        FValues[1]->setText(real ? info.makeAndModel()
                                 : Q(TranslateText(FDictionary, "PDF file")));
        FValues[2]->setText(real ? info.location() : QString());
        FValues[3]->setText(real ? info.description() : QString());
    }

    QComboBox *FName;
    std::vector<QLabel *> FValues;
    // Null until SetDictionary is called; ShowFacts passes it to TranslateText as it stands.
    const TLxDictionary *FDictionary = nullptr;
};

// --- Page choices ------------------------------------------------------------------

TLxPageChoice PageChoiceOf(const QPrinter &Printer)
{
    TLxPageChoice choice;
    choice.Orientation = Printer.pageLayout().orientation();
    choice.Size = Printer.pageLayout().pageSize().id();
    choice.Source = Printer.paperSource();
    return choice;
}

void ApplyPageChoice(QPrinter &Printer, const TLxPageChoice &Choice)
{
    // Size, then orientation, then source, all three taken from the choice.
    Printer.setPageSize(QPageSize(Choice.Size));
    Printer.setPageOrientation(Choice.Orientation);
    Printer.setPaperSource(Choice.Source);
}

std::string PaperSizeName(QPageSize::PageSizeId Size)
{
    // Letter, Legal and Executive get short names of their own; other sizes use Qt's page size
    // name. The result is also the key looked up in the dictionary.
    switch (Size) {
    case QPageSize::Letter:
        return "Letter";
    case QPageSize::Legal:
        return "Legal";
    case QPageSize::Executive:
        return "Executive";
    default:
        return QPageSize::name(Size).toStdString();
    }
}

std::string PaperSourceName(QPrinter::PaperSource Source)
{
    // A source missing from the table falls back to the first entry's name, for example
    // QPrinter::Envelope gives "Automatically Select".
    for (const auto &[source, name] : SourceNames)
        if (source == Source)
            return name;
    return SourceNames[0].second;
}

std::vector<QPageSize::PageSizeId> OfferedPaperSizes(const std::string &Printer)
{
    // The printer's own sizes in its order, each id once and custom sizes left out; an unknown
    // printer or an empty list gives the seven usual sizes.
    std::vector<QPageSize::PageSizeId> sizes;
    const QPrinterInfo info = QPrinterInfo::printerInfo(Q(Printer));
    if (!info.isNull())
        for (const QPageSize &size : info.supportedPageSizes())
            if (size.id() != QPageSize::Custom &&
                std::find(sizes.begin(), sizes.end(), size.id()) == sizes.end())
                sizes.push_back(size.id());
    if (sizes.empty())
        sizes.assign(std::begin(UsualSizes), std::end(UsualSizes));
    return sizes;
}

// --- Print -------------------------------------------------------------------------

TLxPrintForm::TLxPrintForm(QPrinter &Printer, QWidget *Parent)
    : QDialog(Parent), FPrinter(Printer), FPage(PageChoiceOf(Printer))
{
    setWindowTitle("Print");
    // The box starts on the printer's current name, or on the system default when that is not
    // listed.
    FPrinterBox = new TLxPrinterBox(Printer.printerName().toStdString(), this);
    // Parented to the printer box and placed in its grid at row 5, column 2; the cast holds
    // because the box builds a QGridLayout as its layout.
    FPrintToFile = Marked(new QCheckBox("Print to fi&le", FPrinterBox), 1040, "printToFile");
    static_cast<QGridLayout *>(FPrinterBox->layout())->addWidget(FPrintToFile, 5, 2);

    auto *range = Marked(new QGroupBox("Print range", this), 1072, "printRange");
    FAll = Marked(new QRadioButton("&All", range), 1056, "printAll");
    FPages = Marked(new QRadioButton("Pa&ges", range), 1058, "printPages");
    FSelection = Marked(new QRadioButton("&Selection", range), 1057, "printSelection");
    FFromLabel = new QLabel("&from:", range);
    MarkControl(FFromLabel, 1089);
    FToLabel = new QLabel("&to:", range);
    MarkControl(FToLabel, 1090);
    FFrom = new QSpinBox(range);
    FFrom->setObjectName("fromPage");
    FTo = new QSpinBox(range);
    FTo->setObjectName("toPage");
    FFromLabel->setBuddy(FFrom);
    FToLabel->setBuddy(FTo);
    auto *rangeGrid = new QGridLayout(range);
    rangeGrid->addWidget(FAll, 0, 0, 1, 5);
    rangeGrid->addWidget(FPages, 1, 0);
    rangeGrid->addWidget(FFromLabel, 1, 1);
    rangeGrid->addWidget(FFrom, 1, 2);
    rangeGrid->addWidget(FToLabel, 1, 3);
    rangeGrid->addWidget(FTo, 1, 4);
    rangeGrid->addWidget(FSelection, 2, 0, 1, 5);

    auto *copies = Marked(new QGroupBox("Copies", this), 1073, "copiesGroup");
    auto *copiesLabel = new QLabel("Number of &copies:", copies);
    MarkControl(copiesLabel, 1092);
    FCopies = new QSpinBox(copies);
    FCopies->setObjectName("copies");
    // Load clamps any requested count into this range.
    FCopies->setRange(1, 999);
    copiesLabel->setBuddy(FCopies);
    FCollate = Marked(new QCheckBox("C&ollate", copies), 1041, "collate");
    auto *copiesGrid = new QGridLayout(copies);
    copiesGrid->addWidget(copiesLabel, 0, 0);
    copiesGrid->addWidget(FCopies, 0, 1);
    copiesGrid->addWidget(FCollate, 1, 0, 1, 2);

    LayOut(*this, FPrinterBox, {range, 1}, {copies, 1}, FOk, FCancel);

    // Properties hands the chosen printer's name and FPage to OnProperties; nothing happens when
    // no handler is set.
    connect(FPrinterBox->Properties, &QPushButton::clicked, this, [this] {
        if (OnProperties)
            OnProperties(this, FPrinterBox->Name(), FPage);
    });
    // Every toggle, on or off, re-evaluates whether the from/to controls are usable.
    for (QRadioButton *choice : {FAll, FPages, FSelection})
        connect(choice, &QRadioButton::toggled, this, [this] { UpdateRange(); });
    FAll->setChecked(true);
    // Enabled here even when the box has disabled the name for want of printers.
    FPrinterBox->Properties->setEnabled(true);
}

void TLxPrintForm::SetDictionary(const TLxDictionary *Dictionary)
{
    FPrinterBox->SetDictionary(Dictionary);
}

void TLxPrintForm::Load(const TLxPrintDialogSpec &Spec)
{
    // Clamped into 1..999: a count of 0 shows as 1, 5000 as 999.
    FCopies->setValue(std::clamp(Spec.Copies, 1, FCopies->maximum()));
    FCollate->setChecked(Spec.Collate);
    const bool pages = (Spec.Options & poPageNums) != 0;
    const bool selection = (Spec.Options & poSelection) != 0;
    FPages->setEnabled(pages);
    FSelection->setEnabled(selection);
    // With a MaxPage the range is max(1, MinPage) to max(first, MaxPage), e.g. 1 and 9 give 1..9;
    // without one it is 1..9999.
    const int first = Spec.MaxPage > 0 ? std::max(1, Spec.MinPage) : 1;
    const int last = Spec.MaxPage > 0 ? std::max(first, Spec.MaxPage) : 9999;
    FFrom->setRange(first, last);
    FTo->setRange(first, last);
    // Zero means unset: from falls back to the first page, to to the last when MaxPage is known,
    // else to the first.
    FFrom->setValue(Spec.FromPage > 0 ? Spec.FromPage : first);
    FTo->setValue(Spec.ToPage > 0 ? Spec.ToPage : (Spec.MaxPage > 0 ? last : first));
    // A range is only selected when its option enables it; otherwise All is checked.
    if (Spec.PrintRange == prPageNums && pages)
        FPages->setChecked(true);
    else if (Spec.PrintRange == prSelection && selection)
        FSelection->setChecked(true);
    else
        FAll->setChecked(true);
    // Without a printer of the system's only a file can be printed to.
    const bool noPrinter = FPrinterBox->Name().empty();
    // Shown when the options ask for it or when there is no system printer.
    FPrintToFile->setVisible((Spec.Options & poPrintToFile) != 0 || noPrinter);
    // Ticked without a system printer, when the spec asks, or when the printer already writes to a
    // file.
    FPrintToFile->setChecked(noPrinter || Spec.PrintToFile ||
                             !FPrinter.outputFileName().isEmpty());
    // It cannot be unticked without a system printer, nor changed at all with
    // poDisablePrintToFile.
    FPrintToFile->setEnabled(!noPrinter && (Spec.Options & poDisablePrintToFile) == 0);
    // Called directly because setChecked on an already checked button does not emit toggled.
    UpdateRange();
}

void TLxPrintForm::UpdateRange()
{
    const bool pages = FPages->isChecked();
    // The from/to labels and spin boxes are usable only while Pages is chosen.
    for (QWidget *w : std::initializer_list<QWidget *>{FFromLabel, FToLabel, FFrom, FTo})
        w->setEnabled(pages);
}

void TLxPrintForm::accept()
{
    // A file name is needed only when printing to a file and the printer has none yet.
    if (FPrintToFile->isChecked() && FPrinter.outputFileName().isEmpty()) {
        const std::string file = OnAskFileName ? OnAskFileName() : std::string();
        // No handler or an empty answer keeps the dialog open and leaves the printer untouched,
        // since Store is not reached.
        if (file.empty())
            return;
        // Set before Store, so Store's print-to-file branch keeps it.
        FPrinter.setOutputFileName(Q(file));
    }
    Store();
    QDialog::accept();
}

void TLxPrintForm::Store()
{
    // Printing to a printer drops any output file so Qt prints to the named printer; printing to a
    // file leaves both as they are.
    if (!FPrintToFile->isChecked()) {
        FPrinter.setOutputFileName({});
        FPrinter.setPrinterName(Q(FPrinterBox->Name()));
    }
    // The page choice reaches the printer only here, which is why a Properties change is lost when
    // the print dialog is cancelled.
    ApplyPageChoice(FPrinter, FPage);
    FPrinter.setCopyCount(FCopies->value());
    FPrinter.setCollateCopies(FCollate->isChecked());
    const TPrintRange range = FPages->isChecked()       ? prPageNums
                              : FSelection->isChecked() ? prSelection
                                                        : prAllPages;
    FPrinter.setPrintRange(range == prPageNums    ? QPrinter::PageRange
                           : range == prSelection ? QPrinter::Selection
                                                  : QPrinter::AllPages);
    if (range == prPageNums)
        FPrinter.setFromTo(FFrom->value(), std::max(FFrom->value(), FTo->value()));
    // The device name is empty when printing to a file.
    FAnswer.Device = FPrintToFile->isChecked() ? std::string() : FPrinterBox->Name();
    FAnswer.Collate = FCollate->isChecked();
    FAnswer.PrintToFile = FPrintToFile->isChecked();
    FAnswer.PrintRange = range;
    FAnswer.FromPage = range == prPageNums ? FFrom->value() : 0;
    FAnswer.ToPage = range == prPageNums ? std::max(FFrom->value(), FTo->value()) : 0;
    // A printer that makes its copies itself answers one copy; the count
    // is then the printer's own.
    FAnswer.Copies = FPrinter.supportsMultipleCopies() ? 1 : FCopies->value();
}

TLxPrintDialogAnswer TLxPrintForm::Answer() const
{
    // A copy of what the last Store wrote; before any confirmed accept it is the default answer.
    return FAnswer;
}

// --- Print Setup ---------------------------------------------------------------------

TLxPrintSetupForm::TLxPrintSetupForm(QPrinter &Printer, QWidget *Parent, const std::string &Fixed,
                                     bool FixedPrinter)
    : QDialog(Parent), FPrinter(Printer)
{
    setWindowTitle("Print Setup");
    // A fixed printer shows the name given; otherwise the printer's current one.
    FPrinterBox = new TLxPrinterBox(FixedPrinter ? Fixed : Printer.printerName().toStdString(),
                                    this);
    // The printer's properties are what this dialog sets.
    FPrinterBox->Properties->setEnabled(false);
    if (FixedPrinter)
        FPrinterBox->Fix();

    auto *paper = Marked(new QGroupBox("Paper", this), 1073, "paperGroup");
    auto *sizeLabel = new QLabel("Si&ze:", paper);
    MarkControl(sizeLabel, 1089);
    auto *sourceLabel = new QLabel("&Source:", paper);
    MarkControl(sourceLabel, 1090);
    FSize = new QComboBox(paper);
    FSize->setObjectName("paperSize");
    FSource = new QComboBox(paper);
    FSource->setObjectName("paperSource");
    sizeLabel->setBuddy(FSize);
    sourceLabel->setBuddy(FSource);
    auto *paperGrid = new QGridLayout(paper);
    paperGrid->addWidget(sizeLabel, 0, 0);
    paperGrid->addWidget(FSize, 0, 1);
    paperGrid->addWidget(sourceLabel, 1, 0);
    paperGrid->addWidget(FSource, 1, 1);
    paperGrid->setColumnStretch(1, 1);

    auto *orientation = Marked(new QGroupBox("Orientation", this), 1072, "orientationGroup");
    FPortrait = Marked(new QRadioButton("P&ortrait", orientation), 1056, "portrait");
    FLandscape = Marked(new QRadioButton("L&andscape", orientation), 1057, "landscape");
    auto *orientationBox = new QVBoxLayout(orientation);
    orientationBox->addWidget(FPortrait);
    orientationBox->addWidget(FLandscape);

    // Paper gets twice the width of the orientation group.
    LayOut(*this, FPrinterBox, {paper, 2}, {orientation, 1}, FOk, FCancel);

    // On a printer change the sizes are refilled for the new printer and the earlier choice is
    // restored; Load adds the kept size when the new list lacks it.
    connect(FPrinterBox->NameBox(), &QComboBox::currentIndexChanged, this, [this] {
        const TLxPageChoice kept = Choice();
        FillSizes();
        Load(kept);
    });
    // Both lists are filled before Load, which looks its values up in them.
    FillSizes();
    FillSources();
    Load(PageChoiceOf(Printer));
}

void TLxPrintSetupForm::SetDictionary(const TLxDictionary *Dictionary)
{
    FDictionary = Dictionary;
    FPrinterBox->SetDictionary(Dictionary);
    // Clearing the lists drops the selection, so the current choice is read first and loaded back
    // after the translated refill.
    const TLxPageChoice kept = Choice();
    FillSizes();
    FillSources();
    Load(kept);
}

void TLxPrintSetupForm::FillSizes()
{
    FSize->clear();
    for (QPageSize::PageSizeId size : OfferedPaperSizes(FPrinterBox->Name()))
        FSize->addItem(Q(TranslateText(FDictionary, PaperSizeName(size))), static_cast<int>(size));
}

void TLxPrintSetupForm::FillSources()
{
    FSource->clear();
    for (const auto &[source, name] : SourceNames)
        FSource->addItem(Q(TranslateText(FDictionary, name)), static_cast<int>(source));
}

void TLxPrintSetupForm::Load(const TLxPageChoice &Choice)
{
    // Looked up by id, not by text, so translated names do not matter.
    int size = FSize->findData(static_cast<int>(Choice.Size));
    if (size < 0) {
        // A size the list lacks (the printer's own) is offered as well.
        FSize->addItem(Q(TranslateText(FDictionary, PaperSizeName(Choice.Size))),
                       static_cast<int>(Choice.Size));
        size = FSize->count() - 1;
    }
    FSize->setCurrentIndex(size);
    // A source not in the list selects the first entry.
    FSource->setCurrentIndex(std::max(0, FSource->findData(static_cast<int>(Choice.Source))));
    (Choice.Orientation == QPageLayout::Landscape ? FLandscape : FPortrait)->setChecked(true);
}

TLxPageChoice TLxPrintSetupForm::Choice() const
{
    TLxPageChoice choice;
    choice.Orientation = FLandscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    choice.Size = static_cast<QPageSize::PageSizeId>(FSize->currentData().toInt());
    choice.Source = static_cast<QPrinter::PaperSource>(FSource->currentData().toInt());
    return choice;
}

std::string TLxPrintSetupForm::PrinterName() const
{
    return FPrinterBox->Name();
}

void TLxPrintSetupForm::accept()
{
    // Without StoreOnAccept the form only closes and leaves the printer as it was; its choice
    // stays readable through Choice and PrinterName.
    if (StoreOnAccept) {
        // With no printer named the output file is kept, so a print to a file still goes there.
        if (!PrinterName().empty()) {
            FPrinter.setOutputFileName({});
            FPrinter.setPrinterName(Q(PrinterName()));
        }
        ApplyPageChoice(FPrinter, Choice());
    }
    QDialog::accept();
}

} // namespace orv
