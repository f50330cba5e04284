#pragma once
// TInputWin: one of Rostrel's editor windows. It loads and saves a program,
// hands its text to the sender line by line, assembles received bytes into
// lines (a line the far side left without CR shows after 3 s and is named
// in the status line) and shows the sending and receiving colours.

#include "components/widestrings/ProgramFileText.h"
#include "transfer/ReceiveAssembly.h"

#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QMenu;

namespace orv {

class TRichEditW;

class TInputWin : public QWidget {
    Q_OBJECT
public:
    explicit TInputWin(QWidget *Parent = nullptr);

    int WinId = 0;
    // Sum of the lengths of the editor's lines.
    int NumberOfChars() const;

    // Loads an existing file, its closing line break kept; "File open
    // error !" when it cannot be read, "\"<name>\" is not opened: <reason> !"
    // when it is no program text or a character has no 8-bit form.
    // False when nothing was loaded (the reason has been shown).
    bool LoadFile(const std::string &FileName);
    // Saves the lines; an empty name or one holding "UNKNOWN" asks for a
    // name first. "Cannot save file: <name>" when it cannot be written.
    // The file the text was loaded from, unchanged, is not written again.
    // A loaded file is written as it was stored: its encoding and mark
    // (8-bit, UTF-8 or UTF-16 with its mark), its line ends and whether its
    // last line has one; any other text as 8-bit lines, each ending in CR LF.
    // "\"<name>\" is not saved: its line N holds the character U+XXXX,
    // which 8-bit program text cannot hold !" when one does not fit.
    void SaveFile(const std::string &FileName);
    // The warning to give before the text is sent when a line holds a NUL
    // byte (naming the line and quoting it); empty when none does.
    std::string NulWarning() const;
    // True, with Refusal naming the line and the character, when the text
    // holds a character that 8-bit program text (what a send and an 8-bit
    // file carry) cannot hold.
    bool Unsendable(TTextRefusal &Refusal) const;
    void ResetSendPosition();
    // The next CR-separated part of the text; false with the last one.
    bool GetNextLine(std::string &Line);
    void AppendReceived(const uint8_t *Data, int Size);
    // 0 sending, 1 receiving, 2 normal; other values change nothing.
    void SetEditorState(int State);
    int Dropped() const { return FAssembly.Dropped(); }

    TRichEditW *Editor() const { return FEditor; }
    QString Status() const;
    QMenu *PopUp() const { return FPopUp; }

    std::function<void(TInputWin *Sender)> OnSendClick;
    std::function<void(TInputWin *Sender)> OnReceiveClick;
    std::function<void(TInputWin *Sender)> OnReOpen;
    // Asked before the window closes; false keeps it open (a send in
    // progress from this window is stopped first and closes it afterwards).
    std::function<bool(TInputWin *Sender)> OnCloseQuery;
    std::function<void(TInputWin *Sender)> OnDestroyed;

    static const char *const Filter;

protected:
    void closeEvent(QCloseEvent *Event) override;

private:
    std::string SendText() const;
    void FormCreate();
    void EditorSelectionChange();
    void AddReceivedLine(const std::string &Line, bool WithoutCR);
    void SetCaption(const std::string &Name);
    // The file's bytes of the editor's text, stored as the loaded file was.
    bool FileBytes(std::string &Bytes) const;

    TRichEditW *FEditor;
    QLabel *FStatusBar1;
    QMenu *FPopUp;
    TReceiveAssembly FAssembly;
    std::string FFileName; // the file the text was loaded from or saved to
    // How that file was stored, written so again on save.
    TProgramLayout FLayout;
    TProgramEncoding FEncoding = TProgramEncoding::EightBit;
    bool FLoaded = false; // the text came from a file (not typed or received)
    size_t FSendPosition = 0;
    std::string FSendText;
};

} // namespace orv
