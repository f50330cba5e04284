/*
 * Runs the program's file, colour, print, font, input and find dialogs as Qt widgets, with their
 * texts taken from the localisation tables and translated through a dictionary. InstallLxDialogs
 * registers the dialog host with the component dialogs and, once a QApplication exists, a
 * translator that maps Qt's own built-in texts to the tables' sources. Controls are translated by
 * id: each carries the property "lxControlId", and TranslateDialogWidgets matches those ids to the
 * table entries of a dialog kind. TActivationWatch applies the texts again whenever a dialog is
 * shown or activated, or Qt's translators change, and centres the dialog when it shows. The free
 * Lx functions at the end fill the component dialogs and run them through that host.
 */
#include "localise/ui/LxQtDialogs.h"

#include "localise/LxCustomDictionary.h"
#include "localise/LxHooks.h"
#include "localise/dialogs/LxDlgMod.h"
#include "localise/ui/LxPrintForms.h"
#include "localise/ui/LxWidgetText.h"
#include "platform/ui/FindDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QFileDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileSystemModel>
#include <QPrinter>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace orv {

namespace {

// Converts the text as UTF-8.
QString Q(const std::string &Text)
{
    return QString::fromStdString(Text);
}

// Qt's own texts inside its dialogs, mapped to the sources of the tables.
class TLxQtTextBridge : public QTranslator {
public:
    // Answers an empty string for any text it does not map, which leaves Qt's own English as it
    // stands; the disambiguation and plural count are ignored, so every plural form gets the same
    // text.
    QString translate(const char *Context, const char *Source, const char * /*Disambiguation*/,
                      int /*N*/) const override
    {
        // Keyed by Qt's context and source text; several Qt texts share one table source, e.g.
        // "Kind" and "Type" both give "Type", and "&Val:" gives "&Lum:".
        static const std::map<std::pair<std::string, std::string>, std::string> sources = {
            {{"QFileSystemModel", "Name"}, "Name"},
            {{"QFileSystemModel", "Size"}, "Size"},
            {{"QFileSystemModel", "Type"}, "Type"},
            {{"QFileSystemModel", "Kind"}, "Type"},
            {{"QFileSystemModel", "Date Modified"}, "Modified"},
            {{"QFileDialog", "Back"}, "Go Back"},
            {{"QFileDialog", "Forward"}, "Go Forward"},
            // The accepting button while a folder is chosen.
            {{"QFileDialog", "&Open"}, "&Open"},
            {{"QFileSystemModel", "Computer"}, "My Computer"},
            {{"QFileSystemModel", "My Computer"}, "My Computer"},
            {{"QAbstractFileIconProvider", "Drive"}, "Drive"},
            {{"QAbstractFileIconProvider", "Folder"}, "Folder"},
            {{"QAbstractFileIconProvider", "File"}, "File"},
            {{"QFileDialog", "Parent Directory"}, "Up One Level"},
            {{"QFileDialog", "Create New Folder"}, "Create New Folder"},
            {{"QFileDialog", "List View"}, "List"},
            {{"QFileDialog", "Detail View"}, "Details"},
            {{"QColorDialog", "&Basic colors"}, "&Basic colors:"},
            {{"QColorDialog", "&Custom colors"}, "&Custom colors:"},
            {{"QColorDialog", "&Add to Custom Colors"}, "&Add to Custom Colors"},
            {{"QColorDialog", "Hu&e:"}, "Hu&e:"},
            {{"QColorDialog", "&Sat:"}, "&Sat:"},
            {{"QColorDialog", "&Val:"}, "&Lum:"},
            {{"QColorDialog", "&Red:"}, "&Red:"},
            {{"QColorDialog", "&Green:"}, "&Green:"},
            {{"QColorDialog", "Bl&ue:"}, "Bl&ue:"},
            {{"QColorDialog", "HTML:"}, "HTML:"},
            {{"QColorDialog", "&HTML:"}, "&HTML:"},
            {{"QColorDialog", "&Pick Screen Color"}, "&Pick Screen Color"},
            {{"QColorDialog", "Pick Screen Color"}, "&Pick Screen Color"},
            // Buttons of Qt's message boxes and button boxes, as the
            // program's message dialogs name them.
            {{"QPlatformTheme", "OK"}, "OK"},
            {{"QPlatformTheme", "Cancel"}, "Cancel"},
            {{"QPlatformTheme", "&Yes"}, "&Yes"},
            {{"QPlatformTheme", "&No"}, "&No"},
            {{"QPlatformTheme", "Yes to &All"}, "Yes to &All"},
            {{"QPlatformTheme", "N&o to All"}, "N&o to All"},
            {{"QPlatformTheme", "Abort"}, "&Abort"},
            {{"QPlatformTheme", "Retry"}, "&Retry"},
            {{"QPlatformTheme", "Ignore"}, "&Ignore"},
            {{"QPlatformTheme", "Close"}, "&Close"},
            {{"QPlatformTheme", "Help"}, "&Help"},
            {{"QPlatformTheme", "Apply"}, "&Apply"},
            {{"QPlatformTheme", "Save"}, "&Save"},
            {{"QPlatformTheme", "Open"}, "&Open"},
        };
        // With no default dictionary open, nothing is translated and Qt keeps its own texts.
        if (!Context || !Source || !IsDefaultDictionaryOpen())
            return {};
        // The simulation plug-in's windows ask for their texts under their
        // class names: the texts are the tables' sources as they stand.
        static const std::set<std::string> pluginWindows = {"CVelmaroxAboutBox",
                                                            "CVelmaroxOCXPropPage"};
        // For the two listed window classes the requested text is itself the table source, with no
        // mapping.
        if (pluginWindows.count(Context))
            return Q(TranslateDefault(Source));
        auto found = sources.find({Context, Source});
        if (found == sources.end())
            return {};
        return Q(TranslateDefault(found->second));
    }
    // It loads no translation file but still answers texts, so it reports itself as not empty.
    bool isEmpty() const override { return false; }
};

// Spec parents travel as void pointers; the pointer must be a QWidget or null.
QWidget *ParentOf(void *Parent)
{
    return static_cast<QWidget *>(Parent);
}

// Builds a Qt name filter from a name and a list of patterns separated by ';'. For example {"Text
// files", "*.txt;*.log"} gives "Text files (*.txt *.log)". A name that already holds "(" is used
// as it stands, and its patterns are dropped.
QString NameFilter(const std::pair<std::string, std::string> &Filter)
{
    QString name = Q(Filter.first);
    QString patterns = Q(Filter.second).replace(';', ' ');
    if (name.contains('('))
        return name;
    return name + " (" + patterns + ")";
}

// Chooses the kind from Save and OldStyle. Without a dictionary, and with neither module texts nor
// the new-style save dialog, only a given title is set. Otherwise the table's texts set the
// caption and the labels of the roles listed below.
void SetFileDialogTexts(QFileDialog &Dialog, const TLxFileDialogSpec &Spec)
{
    const TLxDialogKind kind = Spec.Save ? (Spec.OldStyle ? TLxDialogKind::SaveOld
                                                          : TLxDialogKind::SaveNew)
                                         : (Spec.OldStyle ? TLxDialogKind::OpenOld
                                                          : TLxDialogKind::OpenNew);
    // Without a dictionary only the new-style save dialog sets its texts.
    const bool always = Spec.ModuleTexts || kind == TLxDialogKind::SaveNew;
    if (!Spec.Dictionary && !always) {
        if (!Spec.Title.empty())
            Dialog.setWindowTitle(Q(Spec.Title));
        return;
    }
    const TLxDialogTexts texts =
        TranslatedDialogTexts(kind, Spec.Dictionary, Spec.Title, Spec.ModuleTexts);
    Dialog.setWindowTitle(Q(texts.Caption));
    const std::pair<int, QFileDialog::DialogLabel> roles[] = {
        {1091, QFileDialog::LookIn}, {1090, QFileDialog::FileName},
        {1089, QFileDialog::FileType}, {1, QFileDialog::Accept}, {2, QFileDialog::Reject}};
    // Table entries whose id matches no role are skipped; if two entries share an id, the last one
    // wins.
    for (const auto &[id, text] : texts.Controls)
        for (const auto &[roleId, role] : roles)
            if (id == roleId)
                Dialog.setLabelText(role, Q(text));
    // Qt's labels of the folder and type boxes have no buddy, so their hot
    // key's "&" would show as it stands: each gets the box it names.
    const std::pair<const char *, const char *> buddies[] = {
        {"lookInLabel", "lookInCombo"}, {"fileNameLabel", "fileNameEdit"},
        {"fileTypeLabel", "fileTypeCombo"}};
    for (const auto &[label, box] : buddies) {
        auto *caption = Dialog.findChild<QLabel *>(label);
        auto *target = Dialog.findChild<QWidget *>(box);
        // An existing buddy is kept, so calling this again after each folder change does no harm.
        if (caption && target && !caption->buddy())
            caption->setBuddy(target);
    }
}

// Qt sets its buttons' texts again as folders load and the selection
// changes: the texts are set again after each (as at every folder change of
// the platform's dialog).
void KeepFileDialogTexts(QFileDialog &Dialog, const TLxFileDialogSpec &Spec)
{
    // Spec is copied into the lambda because the connections outlive this call;
    // TranslateFileDialog passes a local spec that dies on return. Using Dialog as the connection
    // context ends the connections when the dialog is destroyed.
    const auto apply = [&Dialog, Spec] { SetFileDialogTexts(Dialog, Spec); };
    apply();
    QObject::connect(&Dialog, &QFileDialog::directoryEntered, &Dialog, apply);
    QObject::connect(&Dialog, &QFileDialog::currentChanged, &Dialog, apply);
    if (auto *model = Dialog.findChild<QFileSystemModel *>())
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &Dialog, apply);
    // Runs once the dialog's event loop starts, after Qt's own set-up has written its texts.
    QTimer::singleShot(0, &Dialog, apply);
}

// The accepting button of a dialog's button box is control 1, the
// cancelling one 2.
void MarkButtons(QDialog &Dialog)
{
    // Only the accept and reject roles get an id; Help, Apply and other buttons keep their texts.
    for (QDialogButtonBox *box : Dialog.findChildren<QDialogButtonBox *>())
        for (QAbstractButton *button : box->buttons()) {
            const auto role = box->buttonRole(button);
            if (role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::RejectRole)
                button->setProperty("lxControlId", role == QDialogButtonBox::AcceptRole ? 1 : 2);
        }
}

// Qt's font dialog names its controls by its own texts only: the controls
// of the font table by those texts, as Qt sets them.
void MarkFontControls(QFontDialog &Dialog)
{
    MarkButtons(Dialog);
    // Matches Qt's exact texts, including the '&'. This must run before the first translation,
    // because afterwards the texts no longer match; the property stays on the control once set.
    static const std::pair<const char *, int> byText[] = {
        {"&Font", 1088},    {"Font st&yle", 1089}, {"&Size", 1090},     {"Wr&iting System", 1094},
        {"Effects", 1072},  {"Sample", 1073},      {"Stri&keout", 1040}, {"&Underline", 1041}};
    for (QWidget *child : Dialog.findChildren<QWidget *>()) {
        QString text;
        if (auto *label = qobject_cast<QLabel *>(child))
            text = label->text();
        else if (auto *box = qobject_cast<QGroupBox *>(child))
            text = box->title();
        else if (auto *check = qobject_cast<QCheckBox *>(child))
            text = check->text();
        for (const auto &[source, id] : byText)
            if (text == QLatin1String(source))
                child->setProperty("lxControlId", id);
    }
}

const TLxDictionary *OpenDefaultDictionary()
{
    // Null when no default dictionary is open, which makes the translators fall back to English.
    return IsDefaultDictionaryOpen() ? DefaultDictionary() : nullptr;
}

// Calls Apply whenever the dialog is shown or becomes active, and once Qt
// has set its own texts again after a change of Qt's translators; Shown
// once it has its size, as it is shown.
class TActivationWatch : public QObject {
public:
    TActivationWatch(std::function<void()> Apply, std::function<void()> Shown)
        : FApply(std::move(Apply)), FShown(std::move(Shown))
    {
    }
    bool eventFilter(QObject *Dialog, QEvent *Event) override
    {
        // Returns false, so every event still reaches the dialog.
        if (Event->type() == QEvent::Show || Event->type() == QEvent::WindowActivate)
            FApply();
        if (Event->type() == QEvent::Show)
            FShown();
        // Deferred to the next turn of the event loop, so it runs after Qt's own retranslation has
        // overwritten the texts.
        if (Event->type() == QEvent::LanguageChange)
            QTimer::singleShot(0, Dialog, FApply);
        return false;
    }

private:
    std::function<void()> FApply;
    std::function<void()> FShown;
};

// The dictionary the print dialogs translate with: the component's, or
// the default one for a dialog made by the dialog module.
const TLxDictionary *SpecDictionary(const TLxPrintDialogSpec &Spec)
{
    // A component's own dictionary always wins. Without one, a dialog not made by the dialog
    // module gets no dictionary, and a module dialog gets the default dictionary if it is open.
    if (Spec.Dictionary || !Spec.ModuleTexts)
        return Spec.Dictionary;
    return IsDefaultDictionaryOpen() ? DefaultDictionary() : nullptr;
}

// Runs one of the program's print dialogs: its texts from the table of
// Kind each time it becomes active, centred over its parent as it shows.
template <typename TForm>
bool RunTranslated(TForm &Form, TLxDialogKind Kind, const TLxPrintDialogSpec &Spec)
{
    // Texts are applied only when a dictionary is given or the dialog module made the dialog.
    // Otherwise the form keeps the texts it builds itself.
    const TLxDictionary *dictionary = SpecDictionary(Spec);
    const bool translate = Spec.Dictionary || Spec.ModuleTexts;
    const auto apply = [&Form, Kind, dictionary, translate] {
        if (translate)
            TranslateDialogWidgets(&Form, Kind, dictionary);
    };
    // Gives the form the dictionary for the texts it makes itself, such as the printer's status.
    if (translate)
        Form.SetDictionary(dictionary);
    QWidget *parent = ParentOf(Spec.Parent);
    // Captures Spec by reference; this is valid because the watch lives only within this call.
    TActivationWatch watch(apply, [&Form, &Spec, parent] {
        if (Spec.Centre)
            CentreDialog(&Form, parent);
    });
    Form.installEventFilter(&watch);
    // Applied once before exec, so the first show already carries the translated texts.
    apply();
    const bool confirmed = Form.exec() == QDialog::Accepted;
    // The watch is a local object, so it is removed before it is destroyed.
    Form.removeEventFilter(&watch);
    return confirmed;
}

class TLxQtDialogHost : public TLxDialogHost {
public:
    // The non-native dialog is required, because the texts and buddies are set on Qt's own child
    // widgets. Multi-select takes precedence over Save, so a save dialog with ofAllowMultiSelect
    // opens existing files.
    bool RunFileDialog(const TLxFileDialogSpec &Spec, TLxFileDialogAnswer &Answer) override
    {
        QFileDialog dialog(ParentOf(Spec.Parent));
        dialog.setObjectName(Spec.Save ? "LxSaveDialog" : "LxOpenDialog");
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(Spec.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode((Spec.Options & ofAllowMultiSelect) != 0 ? QFileDialog::ExistingFiles
                           : Spec.Save                              ? QFileDialog::AnyFile
                                                                    : QFileDialog::ExistingFile);
        QStringList filters;
        for (const auto &filter : Spec.Filters)
            filters << NameFilter(filter);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            // FilterIndex counts from 1; a value out of range leaves Qt's first filter selected.
            if (Spec.FilterIndex >= 1 && Spec.FilterIndex <= filters.size())
                dialog.selectNameFilter(filters[Spec.FilterIndex - 1]);
        }
        if (!Spec.InitialDir.empty())
            dialog.setDirectory(Q(Spec.InitialDir));
        if (!Spec.FileName.empty())
            dialog.selectFile(Q(Spec.FileName));
        QString suffix = Q(Spec.DefaultExt);
        // Strips a leading "*" or "." so that "*.txt" and ".txt" both become the suffix "txt".
        while (suffix.startsWith('*') || suffix.startsWith('.'))
            suffix.remove(0, 1);
        dialog.setDefaultSuffix(suffix);
        KeepFileDialogTexts(dialog, Spec);
        if (Spec.Centre)
            CentreDialog(&dialog, ParentOf(Spec.Parent));
        if (dialog.exec() != QDialog::Accepted)
            return false;
        const QStringList chosen = dialog.selectedFiles();
        Answer.Names.clear();
        // With several files, the first name is the folder and the files' full paths follow it; a
        // single file is given by its path alone.
        if (chosen.size() > 1) {
            Answer.Names.push_back(dialog.directory().absolutePath().toStdString());
            for (const QString &file : chosen)
                Answer.Names.push_back(file.toStdString());
        } else if (!chosen.isEmpty()) {
            Answer.Names.push_back(chosen.front().toStdString());
        }
        // indexOf gives -1 for a filter not found, which yields 0; otherwise the index counts from
        // 1.
        Answer.FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
        // An accepted dialog with no file chosen still counts as cancelled.
        return !Answer.Names.empty();
    }

    bool RunColorDialog(TLxColorDialogSpec &Spec) override
    {
        // At most 16 slots, or fewer if Qt offers fewer; negative entries leave Qt's slot as it
        // is.
        for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i)
            if (Spec.CustomColors[i] >= 0)
                QColorDialog::setCustomColor(i, FromRgb(static_cast<uint32_t>(Spec.CustomColors[i])));
        QColorDialog dialog(FromRgb(Spec.Color), ParentOf(Spec.Parent));
        dialog.setObjectName("LxColorDialog");
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        if (Spec.Dictionary)
            dialog.setWindowTitle(Q(TranslateText(Spec.Dictionary, "Color")));
        // Centred at its show, when its layout has given it its size.
        QWidget *parent = ParentOf(Spec.Parent);
        // This watch only centres the dialog; no texts are applied again.
        TActivationWatch watch([] {}, [&dialog, &Spec, parent] {
            if (Spec.Centre)
                CentreDialog(&dialog, parent);
        });
        dialog.installEventFilter(&watch);
        const bool confirmed = dialog.exec() == QDialog::Accepted;
        dialog.removeEventFilter(&watch);
        if (!confirmed)
            return false;
        Spec.Color = ToRgb(dialog.selectedColor());
        for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i)
            Spec.CustomColors[i] = static_cast<int>(ToRgb(QColorDialog::customColor(i)));
        return true;
    }

    // The program's own print and print set-up dialogs over the Qt
    // printer, or over one made like the given printer.
    bool RunPrintDialog(const TLxPrintDialogSpec &Spec, TLxPrintDialogAnswer &Answer) override
    {
        // Used when Spec.Printer is null or is not a TLxQtPrinter; it then takes the other
        // printer's device name and its copies, at least 1.
        QPrinter own;
        auto *qtPrinter = dynamic_cast<TLxQtPrinter *>(Spec.Printer);
        QPrinter &printer = qtPrinter ? qtPrinter->Printer() : own;
        if (Spec.Printer && !qtPrinter) {
            if (!Spec.Printer->DeviceName().empty())
                own.setPrinterName(Q(Spec.Printer->DeviceName()));
            own.setCopyCount(std::max(1, Spec.Printer->Copies()));
        }
        QWidget *parent = ParentOf(Spec.Parent);
        // The set-up form keeps its default StoreOnAccept, so OK writes the printer and page
        // choice to printer itself.
        if (Spec.Setup) {
            TLxPrintSetupForm form(printer, parent);
            form.setObjectName("LxPrinterSetupDialog");
            if (!RunTranslated(form, TLxDialogKind::PrintSetup, Spec))
                return false;
            Answer.Device = form.PrinterName();
        } else {
            TLxPrintForm form(printer, parent);
            form.setObjectName("LxPrintDialog");
            TLxPrintDialogSpec shown = Spec;
            // Copies come from Spec.Copies when it is 1 or more, else from the printer, and never
            // fall below 1. For example, Spec.Copies 0 with a printer at 3 gives 3, and both at 0
            // gives 1.
            if (Spec.Printer)
                shown.Copies = std::max(1, Spec.Copies >= 1 ? Spec.Copies : Spec.Printer->Copies());
            form.Load(shown);
            // The set-up dialog opens over the print form with the chosen printer fixed. It stores
            // nothing, and only a confirmed choice is handed back to the print form.
            form.OnProperties = [&Spec, &printer](QWidget *Over, const std::string &Name,
                                                  TLxPageChoice &Choice) {
                TLxPrintSetupForm setup(printer, Over, Name, true);
                setup.setObjectName("LxPrinterSetupDialog");
                setup.StoreOnAccept = false;
                setup.Load(Choice);
                TLxPrintDialogSpec over = Spec;
                // Over becomes the parent, so the set-up dialog is centred over the print form and
                // not over the original parent.
                over.Parent = Over;
                if (!RunTranslated(setup, TLxDialogKind::PrintSetup, over))
                    return false;
                Choice = setup.Choice();
                return true;
            };
            form.OnAskFileName = [&Spec] {
                TFileRequest request;
                request.Kind = TFileDialogKind::Save;
                request.Title = TranslateText(SpecDictionary(Spec), "Print to File");
                request.Filter = TranslateText(SpecDictionary(Spec), "PDF files") +
                                 " (*.pdf)|*.pdf";
                request.DefaultExt = "pdf";
                // A cancelled choice gives an empty string, which keeps the print dialog open.
                return Messages().ChooseFile(request).value_or(std::string());
            };
            if (!RunTranslated(form, TLxDialogKind::Print, Spec))
                return false;
            Answer = form.Answer();
        }
        // The copies chosen go back to a non-Qt printer through its SetCopies.
        if (Spec.Printer && !qtPrinter)
            Spec.Printer->SetCopies(printer.copyCount());
        return true;
    }

private:
    // Colours as the platform keeps them: red in the low byte.
    static QColor FromRgb(uint32_t Value)
    {
        // Red is in the low byte and the top byte is ignored, e.g. 0x123456 gives red 0x56, green
        // 0x34 and blue 0x12; ToRgb is the inverse with the top byte 0.
        return QColor(Value & 0xFF, (Value >> 8) & 0xFF, (Value >> 16) & 0xFF);
    }
    static uint32_t ToRgb(const QColor &Colour)
    {
        return static_cast<uint32_t>(Colour.red()) | (static_cast<uint32_t>(Colour.green()) << 8) |
               (static_cast<uint32_t>(Colour.blue()) << 16);
    }
};

} // namespace

void InstallLxDialogs()
{
    // The host lives for the whole program. The bridge is made only once, and only when a
    // QApplication exists, so a later call installs it if the first came too early.
    static TLxQtDialogHost host;
    static TLxQtTextBridge *bridge = nullptr;
    SetLxDialogHost(&host);
    if (!bridge && qApp) {
        bridge = new TLxQtTextBridge;
        // Parented to the application, so it is destroyed with it.
        bridge->setParent(qApp);
        QApplication::installTranslator(bridge);
    }
}

void TranslateDialogWidgets(QWidget *Dialog, TLxDialogKind Kind,
                            const TLxDictionary *Dictionary, const std::string &Title,
                            bool ModuleTexts)
{
    // The entries are taken untranslated; each one is translated through Dictionary as it is set
    // on its control. A given Title is used as it stands, while an empty one gives the kind's
    // translated caption.
    const TLxDialogTexts texts = TranslatedDialogTexts(Kind, nullptr, Title, ModuleTexts);
    Dialog->setWindowTitle(
        Q(Title.empty() ? TranslateText(Dictionary, DialogCaptionSource(Kind)) : Title));
    std::vector<QWidget *> unnamed;
    std::map<int, QWidget *> byId;
    for (QWidget *child : Dialog->findChildren<QWidget *>()) {
        const QVariant id = child->property("lxControlId");
        if (!id.isValid())
            continue;
        // Controls with id 65535 are matched, in the order findChildren returns them, to the
        // table's 65535 entries; surplus entries or controls on either side are left alone. For
        // any other id, the last child found with it wins.
        if (id.toInt() == 65535)
            unnamed.push_back(child);
        else
            byId[id.toInt()] = child;
    }
    size_t label = 0;
    for (const auto &[id, source] : texts.Controls) {
        QWidget *control = nullptr;
        if (id == 65535)
            control = label < unnamed.size() ? unnamed[label++] : nullptr;
        else if (auto found = byId.find(id); found != byId.end())
            control = found->second;
        if (!control)
            continue;
        TLxWidgetText window(control);
        TranslateWindowText(Dictionary, window, source, true);
    }
}

void CentreDialog(QWidget *Dialog, QWidget *Parent)
{
    QRect area;
    // A window inside another (an MDI child) by where it is on the screen.
    if (Parent && Parent->isWindow())
        area = Parent->frameGeometry();
    else if (Parent)
        area = QRect(Parent->mapToGlobal(QPoint(0, 0)), Parent->size());
    else if (QScreen *screen = QApplication::primaryScreen())
        area = screen->geometry();
    QRect frame = Dialog->frameGeometry();
    frame.moveCenter(area.center());
    // A window near the screen's edge (a panel at the bottom) still gets
    // its dialog whole on the screen.
    QScreen *screen = Parent ? Parent->screen() : QApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        // The dialog is clamped into the screen's free area. For example, with room from 0 to 1919
        // and a frame 600 wide at left 1500, the largest left edge is 1919 - 600 + 1 = 1320. A
        // frame wider than the room sits at the left edge.
        frame.moveLeft(std::clamp(frame.left(), room.left(),
                                  std::max(room.left(), room.right() - frame.width() + 1)));
        frame.moveTop(std::clamp(frame.top(), room.top(),
                                 std::max(room.top(), room.bottom() - frame.height() + 1)));
    }
    Dialog->move(frame.topLeft());
}

std::unique_ptr<TFindDialog> MakeFindDialog(QWidget *Parent, bool Replace)
{
    std::unique_ptr<TFindDialog> dialog = Replace ? std::make_unique<TReplaceDialog>(Parent)
                                                  : std::make_unique<TFindDialog>(Parent);
    // Translated once at creation; no watch applies the texts again later.
    const TLxDictionary *dictionary = IsDefaultDictionaryOpen() ? DefaultDictionary() : nullptr;
    TranslateDialogWidgets(dialog.get(), Replace ? TLxDialogKind::Replace : TLxDialogKind::Find,
                           dictionary, {}, true);
    return dialog;
}

bool LxChooseFont(QWidget *Parent, QFont &Font)
{
    QFontDialog dialog(Font, Parent);
    dialog.setObjectName("LxFontDialog");
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // Must come before apply, which changes the texts that MarkFontControls matches.
    MarkFontControls(dialog);
    const auto apply = [&dialog] {
        TranslateDialogWidgets(&dialog, TLxDialogKind::Font, OpenDefaultDictionary(), {}, true);
    };
    TActivationWatch watch(apply, [&dialog, Parent] { CentreDialog(&dialog, Parent); });
    dialog.installEventFilter(&watch);
    apply();
    const bool chosen = dialog.exec() == QDialog::Accepted;
    dialog.removeEventFilter(&watch);
    if (chosen)
        Font = dialog.selectedFont();
    return chosen;
}

bool LxInputQuery(QWidget *Parent, const std::string &Caption, const std::string &Prompt,
                  std::string &Value)
{
    QInputDialog dialog(Parent);
    dialog.setObjectName("LxInputQuery");
    dialog.setWindowTitle(Q(Caption));
    dialog.setLabelText(Q(Prompt));
    dialog.setTextValue(Q(Value));
    const TLxDictionary *dictionary = OpenDefaultDictionary();
    // Only OK and Cancel are translated; the caption and prompt are shown as the caller gives
    // them.
    dialog.setOkButtonText(Q(TranslateText(dictionary, "OK")));
    dialog.setCancelButtonText(Q(TranslateText(dictionary, "Cancel")));
    TActivationWatch watch([] {}, [&dialog, Parent] { CentreDialog(&dialog, Parent); });
    dialog.installEventFilter(&watch);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    dialog.removeEventFilter(&watch);
    if (confirmed)
        Value = dialog.textValue().toStdString();
    return confirmed;
}

bool LxChooseColour(QWidget *Parent, uint32_t &Colour)
{
    // Runs through the component's colour dialog; module texts are used only if the dialog module
    // is installed for colour. Colour stays unchanged on cancel.
    TLxColorDialog dialog;
    dialog.ModuleTexts = TLxDialogModule::Installed(TLxDialogKind::Color);
    dialog.Parent = Parent;
    dialog.Color = Colour;
    if (!dialog.Execute())
        return false;
    Colour = dialog.Color;
    return true;
}

int TLxQtPrinter::Copies() const
{
    return FPrinter.copyCount();
}

void TLxQtPrinter::SetCopies(int Copies)
{
    // Copies never fall below 1.
    FPrinter.setCopyCount(std::max(1, Copies));
}

std::string TLxQtPrinter::DeviceName() const
{
    return FPrinter.printerName().toStdString();
}

void TLxQtPrinter::SetDevice(const std::string &Name)
{
    // The printer name is set only when it changes.
    if (FPrinter.printerName() != Q(Name))
        FPrinter.setPrinterName(Q(Name));
}

bool LxPrint(QWidget *Parent, QPrinter &Printer, int &Copies)
{
    TLxQtPrinter printer(Printer);
    TLxPrintDialog dialog(&printer);
    dialog.ModuleTexts = TLxDialogModule::Installed(TLxDialogKind::Print);
    dialog.Parent = Parent;
    // Print to file is offered; page and selection ranges are not.
    dialog.Options = poPrintToFile;
    dialog.SetCopies(printer.Copies());
    dialog.Collate = Printer.collateCopies();
    if (!dialog.Execute())
        return false;
    // A printer that makes its copies itself gets 1 back, so the caller prints once; otherwise the
    // caller must repeat the job the chosen number of times.
    Copies = Printer.supportsMultipleCopies() ? 1 : std::max(1, dialog.Copies());
    return true;
}

bool LxPrinterSetup(QWidget *Parent, QPrinter &Printer)
{
    TLxQtPrinter printer(Printer);
    TLxPrinterSetupDialog dialog(&printer);
    dialog.ModuleTexts = TLxDialogModule::Installed(TLxDialogKind::PrintSetup);
    dialog.Parent = Parent;
    return dialog.Execute();
}

QStringList FileDialogFilters(const std::string &Filter)
{
    QStringList filters;
    // Each pair that SplitFilter gives is turned into a Qt filter as in the file dialog.
    for (const auto &filter : SplitFilter(Filter))
        filters << NameFilter(filter);
    return filters;
}

void TranslateFileDialog(QFileDialog &Dialog, const std::string &Title, bool Save)
{
    TLxFileDialogSpec spec;
    spec.Save = Save;
    spec.Title = Title;
    // ModuleTexts is set, so the texts are always applied; the dictionary may be null, which gives
    // English.
    spec.ModuleTexts = true;
    spec.Dictionary = OpenDefaultDictionary();
    KeepFileDialogTexts(Dialog, spec);
}

std::optional<std::string> LxChooseFile(QWidget *Parent, const TFileRequest &Request)
{
    const bool save = Request.Kind == TFileDialogKind::Save;
    // Both dialogs are made and one is bound through the open-dialog reference, which the language
    // allows only because TLxSaveDialog derives from TLxOpenDialog.
    TLxSaveDialog saveDialog;
    TLxOpenDialog openDialog;
    TLxOpenDialog &dialog = save ? saveDialog : openDialog;
    dialog.ModuleTexts = TLxDialogModule::Installed(save ? TLxDialogKind::SaveNew
                                                         : TLxDialogKind::OpenNew);
    dialog.Parent = Parent;
    dialog.Title = Request.Title;
    dialog.Filter = Request.Filter;
    dialog.SetInitialDir(Request.InitialDir);
    dialog.FileName = Request.FileName;
    dialog.DefaultExt = Request.DefaultExt;
    if (!dialog.Execute())
        return std::nullopt;
    return dialog.FileName;
}

} // namespace orv
