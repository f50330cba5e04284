/*
 * Builds and runs the block wizard's dialog over a TWizardModel. SetupPage rebuilds the middle
 * page from the model's Kind and SubKind: one TRealEdit per shown word, kept in FFields, the arc's
 * centre and radius tabs, and the kind's option groups, after which the sketch is redrawn. Each
 * edit writes a value that reads straight into the model through Enter. Option clicks and the code
 * list change the kind and rebuild the page, and OK checks that every enabled field reads within
 * its range before accepting. DrawPicture repaints the sketch on every rebuild and cursor move,
 * recording each text it draws in FSketchTexts.
 */
#include "shell/ui/MillWizUnit.h"

#include "engine/core/Mess.h"
#include "engine/core/ResStrings.h"
#include "localise/ui/LxQtTranslator.h"
#include "platform/MessageService.h"
#include "platform/NumberText.h"
#include "shell/CodeHelp.h"
#include "shell/ui/RealEdit.h"
#include "shell/ui/TranslatedText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orv {

namespace {

// A word counts as present when its slot holds anything but NoValue; the page shows rows only for
// present words, and the arc and spindle code sets absent ones to 0 before adding their fields.
bool IsSet(const TCNC_Groups &G, int Word) { return G.Words[Word] != NoValue; }

// The range a whole-number field's word allows: a canned cycle's repeats
// K, a sub-program call's repeats and id (P = repeats x 10000 + id), a
// tool. Set after the field's first value, so that a value out of range
// in the block shows as it stands and is refused at OK.
void LimitField(TRealEdit *Field, int Min, int Max)
{
    Field->Min = Min;
    Field->Max = Max;
}

// The caption of the row that holds Field, without its trailing colon.
QString RowCaption(QWidget *Page, QWidget *Field)
{
    // Looks through every form layout on the page, nested ones such as the arc tabs' forms
    // included, for Field's label. For example, "Feed :" gives "Feed" and "X : " gives "X". A
    // field with no label falls back to its object name.
    for (QFormLayout *form : Page->findChildren<QFormLayout *>())
        if (auto *label = qobject_cast<QLabel *>(form->labelForField(Field))) {
            QString caption = label->text().trimmed();
            while (caption.endsWith(':'))
                caption.chop(1);
            return caption.trimmed();
        }
    return Field->objectName();
}

// Field captions by word.
const std::map<int, const char *> Captions = {
    {wX, "X : "}, {wY, "Y : "}, {wZ, "Z : "}, {wP, "Dwell Time - P (ms)"},
    {wQ, "Depth of Cut - Q (Incremental value)"}, {wR, "Retract Point - R"},
    {wK, "Number of repeat patterns - K"}, {wF, "Feed :"}, {wS, "Speed :"},
    {wI, "I : "}, {wJ, "J : "},
};

// Item of the code list of a kind (M operations from item 24 on).
int ComboItem(const TWizardModel &Model)
{
    // Example: M sub-kind 3 gives item 26 and G kind 5 gives item 4; KindChosen maps items back
    // the same way.
    return Model.Kind == WizardMKind ? 23 + Model.SubKind : Model.Kind - 1;
}

} // namespace

// The code list holds the G kinds 1 to WizardMKind - 1, then every M sub-kind, and stays disabled
// while the Change button is unchecked. activated fires only on the operator's choice, so
// SetupPage setting the current item does not call KindChosen again.
TMillWizForm::TMillWizForm(TWizardModel &Model, const TLines &Text, QWidget *Parent)
    : QDialog(Parent), FModel(Model), FText(Text)
{
    setObjectName("MillWizForm");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    ComboGCode = new QComboBox(this);
    for (int kind = 1; kind < WizardMKind; ++kind)
        ComboGCode->addItem(QString::fromStdString(WizardItemText(kind)));
    for (int sub = 1; sub <= WizardMSubKindCount; ++sub)
        ComboGCode->addItem(QString::fromStdString(WizardItemText(WizardMKind, sub)));
    ComboGCode->setEnabled(false);
    BtnChangeE = new QPushButton("Change", this);
    BtnChangeE->setCheckable(true);
    connect(BtnChangeE, &QPushButton::toggled, ComboGCode, &QComboBox::setEnabled);
    connect(ComboGCode, &QComboBox::activated, this, [this](int Item) { KindChosen(Item); });
    top->addWidget(ComboGCode, 1);
    top->addWidget(BtnChangeE);
    layout->addLayout(top);
    LabelNote = new QLabel(
        "  Note : All values depicted are show as absolute values unless otherwise stated.", this);
    layout->addWidget(LabelNote);
    FMiddle = new QHBoxLayout;
    Image = new QLabel(this);
    Image->setFixedSize(180, 160);
    FMiddle->addWidget(Image);
    layout->addLayout(FMiddle);
    auto *bottom = new QHBoxLayout;
    auto *ok = new QPushButton("OK", this);
    auto *cancel = new QPushButton("Cancel", this);
    auto *help = new QPushButton("Help", this);
    connect(ok, &QPushButton::clicked, this, [this] { AcceptIfNumbers(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { AskHelp(); });
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    bottom->addWidget(help);
    layout->addLayout(bottom);
    SetupPage();
    // English texts; the translator gives the window its language.
    AttachTranslator(this, "TMillWizForm");
}

// Without an OnHelp handler nothing happens; the Help button and F1 both end here.
void TMillWizForm::AskHelp()
{
    if (!OnHelp)
        return;
    const auto [letter, code] = HelpCode();
    OnHelp(letter, code);
}

// OK takes the block only when every field in use reads as a number of its
// kind within its range ("2,5" is 2.5); the first that does not is named
// with the reason, and gets the focus to be put right.
void TMillWizForm::AcceptIfNumbers()
{
    // findChildren searches the whole page, so the fields on both arc tabs are checked, hidden tab
    // or not; disabled fields, as for scaling or rotation off, are skipped.
    for (TRealEdit *field : FPage->findChildren<TRealEdit *>()) {
        long double value = 0;
        std::string why;
        if (!field->isEnabled() ||
            field->ReadNumber(RowCaption(FPage, field).toStdString(), value, why))
            continue;
        MessageDlg(Mess().Translate("Milling Wizard"), why, mtError, mbOK);
        field->setFocus();
        field->selectAll();
        return;
    }
    accept();
}

void TMillWizForm::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_F1) {
        AskHelp();
        return;
    }
    QDialog::keyPressEvent(Event);
}

std::pair<std::string, std::string> TMillWizForm::HelpCode() const
{
    if (FModel.Kind == WizardMKind)
        return {"M", HelpCodeText(WizardMCode(FModel.SubKind))};
    return {"G", HelpCodeText(WizardGCode(FModel.Kind))};
}

// FFields holds only the current page's fields, since SetupPage clears it before building.
TRealEdit *TMillWizForm::Field(int Word) const
{
    auto it = FFields.find(Word);
    return it == FFields.end() ? nullptr : it->second;
}

void TMillWizForm::AddWordField(QFormLayout *Form, int Word, const QString &Caption)
{
    // The field starts from the block's value. Only K is whole; it is rounded and limited to 1 to
    // 9999 after that value is shown, because SetValueI would otherwise clamp it.
    auto *edit = new TRealEdit(Form->parentWidget());
    edit->setObjectName(QString("Edit") + CNCLetters[Word]);
    const bool whole = Word == wK;
    edit->SetEditType(whole ? etInt : etReal);
    if (whole)
        edit->SetValueI(Round(FModel.Block.Words[Word], 1));
    else
        edit->SetValueR(FModel.Block.Words[Word]);
    if (whole)
        LimitField(edit, 1, 9999);
    // Marks the program's value as untyped, since TRealEdit's key handler fires OnChange only for
    // a modified text.
    edit->setModified(false);
    // The field keeps what is typed: a half-typed "-" or an empty field
    // leaves the word as it was until it reads as a number again.
    connect(edit, &QLineEdit::textEdited, this, [this, edit, Word] {
        long double value = 0;
        std::string why;
        // With no caption ReadNumber still applies the field's type and limits, so a K out of
        // range is not entered into the model.
        if (edit->ReadNumber("", value, why))
            FModel.Enter(Word, value);
    });
    // Moving the cursor into a field redraws the sketch with that word's letter highlighted.
    connect(edit, &QLineEdit::cursorPositionChanged, this, [this, Word] { DrawPicture(Word); });
    // A second field for the same word would replace this entry, which is why AddOptions checks
    // Field(wS) before adding a speed row.
    FFields[Word] = edit;
    Form->addRow(Caption, edit);
}

void TMillWizForm::SetupPage()
{
    // The map is cleared before the old page goes, so Field never hands out a field that is
    // waiting for deletion.
    FFields.clear();
    // The old page goes once its handlers have returned (an option group
    // rebuilds the page from its own click).
    if (FPage) {
        FMiddle->removeWidget(FPage);
        FPage->hide();
        FPage->deleteLater();
    }
    // The new page sits left of the picture in the middle row, taking its stretch.
    FPage = new QWidget(this);
    FMiddle->insertWidget(0, FPage, 1);
    // Reset so that it is null on every page without an arc.
    PCCenterRadius = nullptr;
    auto *form = new QFormLayout(FPage);
    const int kind = FModel.Kind;
    ComboGCode->setCurrentIndex(ComboItem(FModel));
    // The operation's name in the language in use, whether or not the
    // translator has been over the list yet.
    setWindowTitle(QTr("Milling Wizard") + " - " + QTr(ComboGCode->currentText().toStdString()));
    // The absolute-values note is hidden for kinds 15, 19 and 20 and for M operations.
    LabelNote->setVisible(!(kind == 15 || kind == 19 || kind == 20 || kind == WizardMKind));
    const bool arc = kind == 4 || kind == 5;
    // Walks the words from wX to wS in enum order; a word gets a row only when it is set in the
    // block and has a caption. Arcs put I, J and R on the tabs below instead, and an M operation
    // shows only S.
    for (int w = wX; w <= wS; ++w) {
        if (!IsSet(FModel.Block, w) || !Captions.count(w))
            continue;
        if (arc && (w == wI || w == wJ || w == wR))
            continue;
        if (kind == WizardMKind && w != wS)
            continue;
        QString caption = QTr(Captions.at(w));
        // For kinds 21 and 22 the I, J and K captions become scale amounts, the axis letter picked
        // from "XYZ" by the word's offset from wI; for kinds 23 and 24 R is captioned as the
        // angle.
        if (kind >= 21 && kind <= 22 && (w == wI || w == wJ || w == wK))
            caption = QTr("Scale Amount in ") + "XYZ"[w - wI] + " : ";
        if (kind >= 23 && kind <= 24 && w == wR)
            caption = QTr("Angle of Rotation - R");
        AddWordField(form, w, caption);
    }
    if (arc) {
        PCCenterRadius = new QTabWidget(FPage);
        auto *centre = new QWidget;
        auto *radius = new QWidget;
        auto *centreForm = new QFormLayout(centre);
        auto *radiusForm = new QFormLayout(radius);
        if (!IsSet(FModel.Block, wI))
            FModel.Block.Words[wI] = 0;
        if (!IsSet(FModel.Block, wJ))
            FModel.Block.Words[wJ] = 0;
        if (!IsSet(FModel.Block, wR))
            FModel.Block.Words[wR] = RadiusFromCentre((double)FModel.Block.Words[wI],
                                                      (double)FModel.Block.Words[wJ]);
        AddWordField(centreForm, wI, "I : ");
        AddWordField(centreForm, wJ, "J : ");
        AddWordField(radiusForm, wR, "R : ");
        PCCenterRadius->addTab(centre, QTr("Center"));
        PCCenterRadius->addTab(radius, QTr("Radius"));
        // The tab is chosen before currentChanged is connected, so opening the page converts
        // nothing.
        PCCenterRadius->setCurrentIndex(FModel.CentrePage ? 0 : 1);
        connect(PCCenterRadius, &QTabWidget::currentChanged, this,
                [this](int Index) { ShowCentrePage(Index == 0); });
        form->addRow(PCCenterRadius);
    }
    // Scaling and rotation off take no values.
    if (kind == 22 || kind == 24)
        for (auto &[word, field] : FFields)
            field->setEnabled(false);
    // Options come after the word rows, and the sketch is drawn last so that it marks fields added
    // by AddOptions too.
    AddOptions(form);
    DrawPicture(0);
}

void TMillWizForm::AddOptions(QFormLayout *Form)
{
    const int kind = FModel.Kind;
    QWidget *page = Form->parentWidget();
    // Each group is a caption row, then one radio row per item with the item index as button id,
    // so Chosen gets the item number; for example, "Left Hand - G41" is id 1.
    auto group = [&](const char *Caption, std::vector<const char *> Items, int Checked,
                     std::function<void(int)> Chosen) {
        auto *box = new QButtonGroup(page);
        auto *label = new QLabel(QTr(Caption), page);
        Form->addRow(label);
        for (int i = 0; i < (int)Items.size(); ++i) {
            auto *button = new QRadioButton(QTr(Items[i]), page);
            box->addButton(button, i);
            button->setChecked(i == Checked);
            Form->addRow(button);
        }
        connect(box, &QButtonGroup::idClicked, this, Chosen);
    };
    // Kinds 6 to 14 only record the return level in the model; the page is not rebuilt.
    if (kind >= 6 && kind <= 14)
        group("Return to Level", {"Intial Level - G98", "R Point Level - G99"},
              FModel.ReturnToRPoint ? 1 : 0,
              [this](int Item) { FModel.ReturnToRPoint = Item == 1; });
    // A choice within an operation's family switches the kind.
    auto switchTo = [this](int Kind, int SubKind) {
        // switchTo runs inside a button's own click, which is why SetupPage hands the old page to
        // deleteLater instead of deleting it.
        FModel.Kind = Kind;
        FModel.SubKind = SubKind;
        SetupPage();
    };
    // Item n of a family becomes the family's first kind plus n: "Right Hand - G42", item 2, gives
    // kind 18.
    if (kind >= 16 && kind <= 18)
        group("Cutter Compensation", {"Cancel - G40", "Left Hand - G41", "Right Hand - G42"},
              kind - 16, [switchTo](int Item) { switchTo(16 + Item, 0); });
    if (kind == 19 || kind == 20)
        group("Feed Type", {"Feed Per Minute", "Feed Per Revolution"}, kind - 19,
              [switchTo](int Item) { switchTo(19 + Item, 0); });
    if (kind == 21 || kind == 22)
        group("Scale", {"Scaling On - G51", "Scaling Off - G50"}, kind - 21,
              [switchTo](int Item) { switchTo(21 + Item, 0); });
    if (kind == 23 || kind == 24)
        group("Rotate", {"Rotation On - G68", "Rotation Off - G69"}, kind - 23,
              [switchTo](int Item) { switchTo(23 + Item, 0); });
    if (kind != WizardMKind)
        return;
    const int sub = FModel.SubKind;
    if (sub == 1 || sub == 2)
        group("Mirror", {"Mirror in X On - M70", "Mirror in X Off - M80"}, sub - 1,
              [switchTo](int Item) { switchTo(WizardMKind, 1 + Item); });
    if (sub == 3 || sub == 4)
        group("Mirror", {"Mirror in Y On - M71", "Mirror in Y Off - M81"}, sub - 3,
              [switchTo](int Item) { switchTo(WizardMKind, 3 + Item); });
    if (sub >= 10 && sub <= 13)
        group("Program Operations",
              {"Program stop - M00", "Optional stop - M01", "End of program - M02",
               "Program stop and reset - M30"},
              sub - 10, [switchTo](int Item) { switchTo(WizardMKind, 10 + Item); });
    if (sub == 14 || sub == 15)
        group("Sub Program Operations", {"Sub program call - M98", "Sub program end - M99"},
              sub - 14, [switchTo](int Item) { switchTo(WizardMKind, 14 + Item); });
    if (sub >= 5 && sub <= 9) {
        // M03, M04, M05; with coolant M13, M14.
        const bool coolant = sub == 8 || sub == 9;
        // Sub-kinds 5 to 7 are forward, reverse and stop, and 8 and 9 are forward and reverse with
        // coolant, so item is the radio index: sub-kind 9 gives item 1.
        const int item = coolant ? sub - 8 : sub - 5;
        auto *useCoolant = new QCheckBox(QTr("Use Coolant"), page);
        useCoolant->setObjectName("CheckC");
        useCoolant->setChecked(coolant);
        useCoolant->setEnabled(item != 2);
        group("Spindle Operations", {"Forward", "Reverse", "Stop"}, item,
              [switchTo, useCoolant](int Item) {
                  // Coolant is kept only when the box is ticked and the item is not Stop: with the
                  // box ticked, Reverse gives sub-kind 9 and Stop gives 7. The box is disabled on
                  // Stop, so its toggle never forms sub-kind 10.
                  const bool on = useCoolant->isChecked() && Item != 2;
                  switchTo(WizardMKind, on ? 8 + Item : 5 + Item);
              });
        Form->addRow(useCoolant);
        // Captures this page's item; every switch rebuilds the page with fresh handlers.
        connect(useCoolant, &QCheckBox::toggled, this, [switchTo, item](bool On) {
            switchTo(WizardMKind, On ? 8 + item : 5 + item);
        });
    }
    if (sub == 16) {
        // Whole and positive, with minimum 1 set after the first value so that a 0 in the block
        // shows as it stands. HoldsNumber checks only that the text is a whole number, so the
        // range is checked at OK.
        auto *tool = new TRealEdit(page);
        tool->setObjectName("EditT");
        tool->SetEditType(etInt);
        tool->SetPosOnly(true);
        tool->SetValueI(Round(FModel.Block.Words[wT], 1));
        tool->Min = 1;
        connect(tool, &QLineEdit::textEdited, this, [this, tool] {
            if (tool->HoldsNumber())
                FModel.Enter(wT, tool->ValueI());
        });
        FFields[wT] = tool;
        Form->addRow(QTr("Tool :"), tool);
    }
    // Every spindle sub-kind except stop gets a speed row, with S set to 0 first when the block
    // has none; Field(wS) prevents a second field when the word loop already added one.
    if (sub >= 5 && sub <= 9 && sub != 7) {
        if (!IsSet(FModel.Block, wS))
            FModel.Block.Words[wS] = 0;
        if (!Field(wS))
            AddWordField(Form, wS, QTr("Speed :"));
    }
    if (sub == 14) {
        // The id starts at the id TWizardModel proposes from the program text and the repeats at
        // 1. The limits are set afterwards, so a proposed id above 9999 shows and is refused at
        // OK.
        const int proposed = TWizardModel::ProposedSubProgramId(FText);
        auto *repeats = new TRealEdit(page);
        repeats->setObjectName("EditP1SP");
        repeats->SetEditType(etInt);
        repeats->SetValueI(1);
        auto *id = new TRealEdit(page);
        id->setObjectName("EditP2SP");
        id->SetEditType(etInt);
        id->SetValueI(proposed);
        LimitField(repeats, 1, 999);
        LimitField(id, 1, 9999);
        auto *file = new QLineEdit(page);
        file->setObjectName("EditP3SP");
        auto update = [this, repeats, id, file] {
            // Pushes all three values into the model whenever any one changes; ValueI gives 0 for
            // a half-typed field, which std::max raises to 1.
            FModel.SetSubProgram(std::max(1, repeats->ValueI()), std::max(1, id->ValueI()),
                                 file->text().toStdString());
        };
        connect(repeats, &QLineEdit::textEdited, this, update);
        connect(id, &QLineEdit::textEdited, this, update);
        connect(file, &QLineEdit::textEdited, this, update);
        auto *browse = new QPushButton("\xc2\xb7\xc2\xb7\xc2\xb7", page);
        connect(browse, &QPushButton::clicked, this, [this, file, update] {
            TFileRequest request;
            request.Title = Mess().Translate("M98 Sub Program");
            request.Filter = Mess().Translate("Fanuc CNC File") + " (*.FNC)|*.FNC|" +
                             Mess().Translate("Any File") + " (*.*)|*.*";
            // setText does not emit textEdited, so update is called by hand after a file is
            // chosen; a cancelled or empty choice changes nothing.
            if (auto chosen = Messages().ChooseFile(request); chosen && !chosen->empty()) {
                file->setText(QString::fromStdString(*chosen));
                update();
            }
        });
        Form->addRow(QTr("Sub program repeats"), repeats);
        Form->addRow(QTr("Sub program id"), id);
        auto *fileRow = new QHBoxLayout;
        fileRow->addWidget(file);
        fileRow->addWidget(browse);
        Form->addRow(QTr("Sub program file name"), fileRow);
        // Stores the starting repeats, id and file name in the model even if the operator types
        // nothing.
        update();
    }
}

void TMillWizForm::ShowCentrePage(bool Centre)
{
    // CentrePage is recorded first, so the chosen tab is kept even when no conversion can be made;
    // converting needs the previous block's X and Y as the arc's start.
    const TCNC_Groups &prev = FModel.Previous;
    TCNC_Groups &block = FModel.Block;
    FModel.CentrePage = Centre;
    if (!IsSet(prev, wX) || !IsSet(prev, wY))
        return;
    if (!Centre) {
        const double r = RadiusFromCentre((double)block.Words[wI], (double)block.Words[wJ]);
        FModel.Enter(wR, r);
        if (TRealEdit *edit = Field(wR))
            edit->SetValueR(r);
        return;
    }
    double i = (double)block.Words[wI], j = (double)block.Words[wJ];
    std::string message;
    if (!CentreFromRadius((double)prev.Words[wX], (double)prev.Words[wY], (double)block.Words[wX],
                          (double)block.Words[wY], (double)block.Words[wR], FModel.Kind == 4, i, j,
                          message)) {
        MessageDlg(Mess().Translate("Milling Wizard"), message, mtError, mbOK);
        return;
    }
    FModel.Enter(wI, i);
    FModel.Enter(wJ, j);
    if (TRealEdit *edit = Field(wI))
        edit->SetValueR(i);
    if (TRealEdit *edit = Field(wJ))
        edit->SetValueR(j);
}

void TMillWizForm::KindChosen(int Item)
{
    // Item 3 gives G kind 4 and item 26 gives M sub-kind 3. In Alter mode the model's ChangeKind
    // makes the switch; otherwise kind and sub-kind are just set.
    const int kind = Item < 24 ? Item + 1 : WizardMKind;
    const int subKind = Item < 24 ? 0 : Item - 23;
    if (FModel.Mode == TWizardMode::Alter) {
        FModel.ChangeKind(kind, subKind);
    } else {
        FModel.Kind = kind;
        FModel.SubKind = subKind;
    }
    SetupPage();
}

// Text drawn with its baseline starting at At, and kept with its box.
void TMillWizForm::DrawSketchText(QPainter &P, const QString &Text, QPoint At)
{
    // The box's top is the baseline minus the ascent. A letter at (95, 135) with ascent 11 gets a
    // box from y 124, as wide as the text's advance and as tall as the font's height.
    P.drawText(At, Text);
    const QFontMetrics metrics(P.font());
    FSketchTexts.push_back(
        {Text, QRect(At.x(), At.y() - metrics.ascent(), metrics.horizontalAdvance(Text),
                     metrics.height())});
}

// The initial level's name on the top line, right of the drill's axis, in
// the picture's font, or smaller where the language's word needs more room
// than the line has (elided below 7 pixels).
void TMillWizForm::DrawLevelName(QPainter &P, const QRect &Picture)
{
    const QString name = QTr("Intial Level");
    // The name's line runs from x 96 to two pixels short of the right edge: a picture 180 wide has
    // right() 179, which leaves room for 81 pixels.
    const int left = 96, room = Picture.right() - 2 - left;
    QFont font = P.font();
    // The font is pinned to a pixel size so that it shrinks in whole pixels; the old font is
    // restored after drawing so the letters drawn next keep it.
    int pixels = QFontInfo(font).pixelSize();
    font.setPixelSize(pixels);
    while (pixels > 7 && QFontMetrics(font).horizontalAdvance(name) > room)
        font.setPixelSize(--pixels);
    const QString shown = QFontMetrics(font).elidedText(name, Qt::ElideRight, room);
    const QFont before = P.font();
    P.setFont(font);
    P.setPen(Qt::black);
    DrawSketchText(P, shown, QPoint(left, 2 + QFontMetrics(font).ascent()));
    P.setFont(before);
}

// Our own sketch of the operation: the tool path and its marks, the
// focused word's label in yellow.
void TMillWizForm::DrawPicture(int FocusWord)
{
    // Matches the 180 x 160 fixed size of Image.
    QPixmap picture(180, 160);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const int kind = FModel.Kind;
    p.setPen(QPen(Qt::darkGray, 2));
    if (kind == 4 || kind == 5) {
        p.drawArc(QRect(30, 30, 120, 120), 0, 180 * 16);
        p.drawLine(90, 90, 150, 90);
    } else if (kind >= 6 && kind <= 14) {
        p.fillRect(QRect(20, 110, 140, 40), QColor(220, 220, 220));
        p.drawLine(90, 20, 90, 140);
        p.drawLine(60, 60, 120, 60);
    } else if (kind == WizardMKind) {
        p.drawEllipse(QRect(60, 40, 60, 60));
        p.drawText(QRect(0, 110, 180, 40), Qt::AlignCenter,
                   QString::fromStdString(WizardItemText(kind, FModel.SubKind)));
    } else {
        p.drawLine(20, 140, 160, 30);
    }
    // Cleared after the shape and before any recorded text, so SketchTexts holds only this
    // drawing's texts; the M operation's name drawn above is not among them.
    FSketchTexts.clear();
    const bool drilling = kind >= 6 && kind <= 14;
    if (drilling)
        DrawLevelName(p, picture.rect());
    // A drilling cycle's Z is the depth of the hole: its letter at the
    // hole's foot, the top line left to the initial level's name.
    const QPoint zAt = drilling ? QPoint(95, 135) : QPoint(95, 15);
    // Only words with a field on the page get a letter: the focused word's is yellow and the rest
    // are black.
    for (const auto &[word, at] : std::map<int, QPoint>{{wX, {150, 150}},
                                                         {wY, {10, 20}},
                                                         {wZ, zAt},
                                                         {wR, {125, 60}},
                                                         {wI, {120, 85}},
                                                         {wJ, {95, 75}}})
        if (Field(word)) {
            p.setPen(word == FocusWord ? QColor(255, 255, 0) : QColor(Qt::black));
            DrawSketchText(p, QString(QChar(CNCLetters[word])), at);
        }
    Image->setPixmap(picture);
}

} // namespace orv
