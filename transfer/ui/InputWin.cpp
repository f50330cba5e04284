#include "transfer/ui/InputWin.h"

#include "components/richedit/RichEditStrings.h"
#include "components/richedit/RichEditW.h"
#include "components/widestrings/Langs.h"
#include "components/widestrings/WStrList.h"
#include "components/widestrings/ProgramTextFile.h"
#include "platform/CursorService.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/SafeSave.h"
#include "transfer/SendCursor.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>
#include <sstream>


namespace orv {

const char *const TInputWin::Filter =
    "Mill Files (*.fnc)|*.fnc|Lathe Files (*.fnl)|*.fnl|All Files (*.*)|*.*";

TInputWin::TInputWin(QWidget *Parent) : QWidget(Parent) {
    FLayout.Break = "\r\n"; // a text that no file brought
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Input Window");
    FEditor = new TRichEditW(this);
    FEditor->setObjectName("Editor");
    FEditor->setLineWrapMode(QTextEdit::NoWrap);
    FEditor->SetUndoLimit(0);
    // Plain text in and out; the 8-bit lines in code page 1252.
    FEditor->InputFormat = ifText;
    FEditor->OutputFormat = ofText;
    FEditor->SetLanguage(2057);
    // No selection bar; characters the font lacks come from another font.
    FEditor->SetShowSelectionBar(false);
    FEditor->SetLangOptions(loAutoFont);
    FStatusBar1 = new QLabel(this);
    FStatusBar1->setObjectName("StatusBar1");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FEditor);
    layout->addWidget(FStatusBar1);

    FPopUp = new QMenu(this);
    FPopUp->setObjectName("PopUp");
    auto add = [this](const char *Name, const char *Caption, std::function<void()> Action) {
        QAction *a = FPopUp->addAction(Caption);
        a->setObjectName(Name);
        connect(a, &QAction::triggered, this, [Action] { Action(); });
    };
    add("Reopenafile1", "&Open...", [this] {
        if (OnReOpen)
            OnReOpen(this);
    });
    add("SaveFile1", "&Save", [this] { SaveFile(windowTitle().toStdString()); });
    add("Cleareditor1", "Clear editor", [this] { FEditor->clear(); });
    add("Copy1", "&Copy", [this] { FEditor->copy(); });
    add("Paste1", "&Paste", [this] { FEditor->paste(); });
    add("SendtoRS2321", "&Send ---> RS232  ", [this] {
        if (OnSendClick)
            OnSendClick(this);
    });
    add("ReceiveRS2321", "&Receive <--- RS232", [this] {
        if (OnReceiveClick)
            OnReceiveClick(this);
    });
    FEditor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FEditor, &QWidget::customContextMenuRequested, this, [this](const QPoint &P) {
        raise();
        FPopUp->popup(FEditor->mapToGlobal(P));
    });
    FEditor->OnSelectionChange = [this] { EditorSelectionChange(); };
    FAssembly.OnLine = [this](const std::string &Line, bool WithoutCR) {
        AddReceivedLine(Line, WithoutCR);
    };
    FormCreate();
}

void TInputWin::FormCreate() {
    FAssembly.Reset();
}

// Asked after every received chunk: the text's length without its line
// breaks (one character each) rather than a walk over every line, which made
// the count fall seconds behind the bytes of a long program. The 8-bit code
// page gives each character one byte.
int TInputWin::NumberOfChars() const {
    return FEditor->TextLength() - (FEditor->document()->blockCount() - 1);
}

void TInputWin::SetCaption(const std::string &Name) {
    setWindowTitle(QString::fromStdString(Name));
    setToolTip(windowTitle());
}

// A program file is loaded as the 8-bit text it is sent as (a file saved as
// UTF-16 or as UTF-8 with its mark converted, or kept as UTF-8 when it holds
// characters 8-bit text cannot) and with the check Tarnwick
// makes: a file that is no program text (a binary, UTF-16 without a mark)
// is refused with the reason and never reaches the wire. How it was stored
// is kept for the save.
bool TInputWin::LoadFile(const std::string &FileName) {
    if (!FileExists(FileName)) {
        ShowMessage("File open error !");
        return false;
    }
    std::string bytes;
    TTextRefusal refused;
    TProgramEncoding encoding = TProgramEncoding::EightBit;
    int codePage = 0;
    if (!ReadProgramFile(FileName, bytes, refused, &encoding, &codePage)) {
        ShowMessage("\"" + FileName + "\" is not opened: " + refused.Text() + " !");
        return false;
    }
    CursorService().SetShape(this, crHourGlass);
    // A marked file holding characters beyond the code page (a CJK comment)
    // comes in as its UTF-8 text and is shown as it is; a send refuses it.
    FEditor->SetTextCodePage(codePage);
    std::istringstream text(bytes);
    if (!FEditor->Lines().LoadFromStream(text)) {
        CursorService().SetShape(this, crDefault);
        ShowMessage("File open error !");
        return false;
    }
    // The file's closing line break stays in the text (an empty last
    // paragraph): the send ends with it as a lone CR, and saving does not
    // add a second one.
    FEditor->document()->clearUndoRedoStacks();
    FEditor->SetCaretPos(0, 0);
    SetCaption(FileName);
    FFileName = FileName;
    ProgramTextOf(bytes, FLayout);
    FEncoding = encoding;
    FLoaded = true;
    FEditor->SetModified(false);
    CursorService().SetShape(this, crDefault);
    FSendPosition = 0;
    EditorSelectionChange(); // the caret may not have moved, the lines have
    return true;
}

// The editor's paragraphs are the file's lines, an empty last one its
// closing break. A loaded file's lines keep their ends (CR LF, LF, CR,
// mixed: an edited line takes the end of the line it replaces), its closing
// break (a file without one gets one only when the text shows it) and its
// encoding; a text that no file brought ends every line in CR LF, the last
// one too.
bool TInputWin::FileBytes(std::string &Bytes) const {
    std::ostringstream lines; // 8-bit, in the editor's code page
    if (!FEditor->SaveToStream(lines))
        return false;
    TProgramLayout edited;
    const std::string text = ProgramTextOf(lines.str(), edited);
    TProgramLayout layout = FLayout;
    layout.FinalBreak = !FLoaded || FLayout.FinalBreak || edited.FinalBreak;
    // A UTF-8 or UTF-16 file is written from the characters shown: every
    // character typed is kept.
    if (FEncoding == TProgramEncoding::EightBit) {
        Bytes = ProgramBytesOf(text, layout);
        return true;
    }
    // The same lines as the stream gave them (its closing break is the
    // layout's), parted by LF.
    TWideStrings &wideLines = FEditor->WideLines();
    const int count = std::min<int>(int(std::count(text.begin(), text.end(), '\n')) + 1,
                                    wideLines.GetCount());
    std::u16string wide;
    for (int i = 0; i < count; ++i)
        wide += (i ? u"\n" : u"") + wideLines.Get(i);
    Bytes = WideProgramFileBytes(wide, layout, FEncoding);
    return true;
}

bool TInputWin::Unsendable(TTextRefusal &Refusal) const {
    std::string narrow;
    return !WideToProgramText(FEditor->GetWideText(), LocaleCodePage(DefaultLanguage()), narrow,
                              Refusal);
}

void TInputWin::SaveFile(const std::string &FileName) {
    std::string name = FileName;
    if (name.empty() || name.find("UNKNOWN") != std::string::npos) {
        TFileRequest request;
        request.Kind = TFileDialogKind::Save;
        request.Filter = Filter;
        request.DefaultExt = "fnc";
        request.FileName = name;
        auto chosen = Messages().ChooseFile(request);
        if (!chosen || chosen->empty())
            return;
        name = *chosen;
    }
    // The file as it was loaded is left alone: it holds this text already.
    if (name == FFileName && !FEditor->Modified())
        return;
    // A character typed or pasted that an 8-bit file cannot hold would
    // come back as another one: the file is not written over with it.
    TTextRefusal refused;
    if (FEncoding == TProgramEncoding::EightBit && Unsendable(refused)) {
        ShowMessage("\"" + name + "\" is not saved: " + refused.Text() + " !");
        return;
    }
    std::string bytes;
    if (!FileBytes(bytes) || !SaveFileReplacing(name, bytes)) {
        ShowMessage("Cannot save file: " + name);
        return;
    }
    SetCaption(name);
    FFileName = name;
    FEditor->SetModified(false);
}

void TInputWin::ResetSendPosition() {
    FEditor->SetCaretPos(0, 0);
    FSendPosition = 0;
    FSendText.clear();
}

// Paragraphs joined by a single CR, in the system's 8-bit code page.
std::string TInputWin::SendText() const {
    TWideStrings &lines = FEditor->WideLines();
    std::u16string wide;
    for (int i = 0; i < lines.GetCount(); ++i)
        wide += (i ? u"\r" : u"") + lines.Get(i);
    return WideToText(wide, LocaleCodePage(DefaultLanguage()));
}

std::string TInputWin::NulWarning() const {
    const std::string text = SendText();
    const int line = FirstNulLine(text);
    if (line == 0)
        return "";
    return "\"" + windowTitle().toStdString() + "\" holds a NUL byte in line " +
           std::to_string(line) + ", which the machine refuses: " + NulLineText(text, line);
}

bool TInputWin::GetNextLine(std::string &Line) {
    // The text is taken once per send.
    if (FSendPosition == 0)
        FSendText = SendText();
    return NextSendLine(FSendText, FSendPosition, Line);
}

void TInputWin::AppendReceived(const uint8_t *Data, int Size) {
    FAssembly.AppendReceived(Data, Size);
}

void TInputWin::AddReceivedLine(const std::string &Line, bool WithoutCR) {
    // A new, empty editor holds one empty line: the first line replaces it.
    bool empty = FEditor->LineCount() <= 1 && FEditor->TextLength() == 0;
    if (empty)
        FEditor->SetLine(0, Line);
    else
        FEditor->InsertLine(FEditor->LineCount(), Line);
    if (WithoutCR)
        FStatusBar1->setText(QString("Line %1 received without CR").arg(FEditor->LineCount()));
}

void TInputWin::SetEditorState(int State) {
    QPalette p = FEditor->palette();
    const QPalette standard = QWidget().palette();
    switch (State) {
    case 0:
        p.setColor(QPalette::Base, QColor(0x00, 0x80, 0x80));
        p.setColor(QPalette::Text, Qt::white);
        break;
    case 1:
        p.setColor(QPalette::Base, QColor(0x80, 0x00, 0x80));
        p.setColor(QPalette::Text, Qt::white);
        break;
    case 2:
        p.setColor(QPalette::Base, standard.color(QPalette::Base));
        p.setColor(QPalette::Text, standard.color(QPalette::Text));
        break;
    default:
        return;
    }
    FEditor->setPalette(p);
}

void TInputWin::EditorSelectionChange() {
    // The line count is that of the lines: a closing break adds none.
    const int line = FEditor->CaretLine() + 1;
    FStatusBar1->setText(QString("Line: %1 / %2, Column: %3")
                             .arg(line)
                             .arg(std::max(FEditor->Lines().GetCount(), line))
                             .arg(FEditor->CaretColumn() + 1));
}

QString TInputWin::Status() const {
    return FStatusBar1->text();
}

void TInputWin::closeEvent(QCloseEvent *Event) {
    if (OnCloseQuery && !OnCloseQuery(this)) {
        Event->ignore();
        return;
    }
    FAssembly.Reset();
    if (OnDestroyed)
        OnDestroyed(this);
    Event->accept();
}

} // namespace orv
