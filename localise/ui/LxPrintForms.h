#pragma once
// The program's own Print and Print Setup dialogs: the printer (one of the
// printers the system names, or a PDF file), the copies, their collation,
// the range and the output file; the set-up's orientation, paper size and
// paper source. Their controls carry the control ids of the print and
// printer set-up tables (property "lxControlId"), so the dialog host
// translates them as it translates the other localised dialogs. Nothing
// reaches the printer until the user confirms.

#include "localise/dialogs/LxMlDlgs.h"

#include <QDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace orv {

class TLxDictionary;

// What the set-up dialog chooses for a printer: orientation, paper size
// and paper source.
struct TLxPageChoice {
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    QPageSize::PageSizeId Size = QPageSize::A4;
    QPrinter::PaperSource Source = QPrinter::Auto;
};

// The page choice Printer holds now.
TLxPageChoice PageChoiceOf(const QPrinter &Printer);
// Printer takes Choice (its page size, orientation and paper source).
void ApplyPageChoice(QPrinter &Printer, const TLxPageChoice &Choice);

// The printer box both dialogs share: the printer's name to choose, its
// properties button, and its type, status, comment and place as the system
// reports them (empty for a PDF file).
class TLxPrinterBox;

class TLxPrintForm : public QDialog {
public:
    TLxPrintForm(QPrinter &Printer, QWidget *Parent = nullptr);
    // The dictionary of the texts the dialog makes itself (the printer's
    // status); none: English.
    void SetDictionary(const TLxDictionary *Dictionary);
    // The dialog's choices as Spec holds them: copies, collation,
    // range (Options poPageNums and poSelection allow the page and
    // selection choices), limits of the pages, print to file
    // (poPrintToFile shows it, poDisablePrintToFile greys it).
    void Load(const TLxPrintDialogSpec &Spec);
    // The answer as the component reads it back; valid after OK.
    TLxPrintDialogAnswer Answer() const;
    // Asked when the user clicks Properties: runs the set-up dialog over
    // this one for the printer chosen, on the given page choice; true when
    // it was confirmed (the choice changed).
    std::function<bool(QWidget *Over, const std::string &Printer, TLxPageChoice &Choice)>
        OnProperties;
    // Asked on OK with print to file and no output file yet: the whole
    // path of the file to print to, or empty to stay in the dialog.
    std::function<std::string()> OnAskFileName;

    void accept() override;

private:
    void Store();
    void UpdateRange();

    QPrinter &FPrinter;
    TLxPageChoice FPage;
    TLxPrinterBox *FPrinterBox;
    QCheckBox *FPrintToFile;
    QRadioButton *FAll, *FSelection, *FPages;
    QLabel *FFromLabel, *FToLabel;
    QSpinBox *FFrom, *FTo, *FCopies;
    QCheckBox *FCollate;
    QPushButton *FOk, *FCancel;
    TLxPrintDialogAnswer FAnswer;
};

class TLxPrintSetupForm : public QDialog {
public:
    // Fixed: the printer is the one of the print dialog that asked (its
    // name shown, not to be chosen here).
    TLxPrintSetupForm(QPrinter &Printer, QWidget *Parent = nullptr,
                      const std::string &Fixed = {}, bool FixedPrinter = false);
    // The choice shown; the printer's own at the start.
    void Load(const TLxPageChoice &Choice);
    // The dictionary of the paper names, sources and the printer's status;
    // none: English.
    void SetDictionary(const TLxDictionary *Dictionary);
    TLxPageChoice Choice() const;
    // The printer chosen (empty: a PDF file).
    std::string PrinterName() const;
    // With Store (the default) OK writes the printer and the page choice
    // to the printer; without, the caller takes Choice().
    bool StoreOnAccept = true;

    void accept() override;

private:
    void FillSizes();
    void FillSources();

    const TLxDictionary *FDictionary = nullptr;
    QPrinter &FPrinter;
    TLxPrinterBox *FPrinterBox;
    QComboBox *FSize, *FSource;
    QRadioButton *FPortrait, *FLandscape;
    QPushButton *FOk, *FCancel;
};

// The names of the paper sizes and sources the set-up dialog offers, in
// English (the host translates them with the dictionary).
std::string PaperSizeName(QPageSize::PageSizeId Size);
std::string PaperSourceName(QPrinter::PaperSource Source);
// The sizes offered for a printer (the system's names, empty for a PDF
// file): those it supports, else the usual sheets.
std::vector<QPageSize::PageSizeId> OfferedPaperSizes(const std::string &Printer);

} // namespace orv
