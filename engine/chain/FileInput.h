#pragma once
// The file source (source kind 1): runs an NC text file straight from disk,
// character by character, without loading it into an editor, and shows its
// progress in a small window per nesting level (caption, bar, line number
// and current line). It hands the engine one line per ReadLine: an 8-bit or
// UTF-8 file's bytes as they are, a UTF-16 file's characters as UTF-8.

#include "engine/chain/BasicInput.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class TProgressView;

// A file opened for reading one byte at a time.
class TInputFile {
public:
    enum class TRead { Byte, End, Failed };
    virtual ~TInputFile() = default;
    virtual TRead ReadByte(uint8_t &Byte) = 0;
    // Takes the next bytes when they are Bytes; true when it did. Otherwise
    // nothing is taken; a file that cannot look ahead takes nothing.
    virtual bool SkipBytes(std::string_view Bytes) { return false; }
    virtual int64_t Position() const = 0;
    virtual int64_t Size() const = 0;
    // Back to the first byte; false when that fails.
    virtual bool SeekStart() = 0;
};

// How a file's text is written, as the mark at its start says: bytes (an
// 8-bit file, or UTF-8 after its mark EF BB BF), or UTF-16 after FF FE
// (little-endian) or FE FF (big-endian).
enum class TFileText : uint8_t { Bytes, Utf16Little, Utf16Big };

// Bytes held in memory, read as a file.
class TMemoryFile : public TInputFile {
public:
    explicit TMemoryFile(std::string_view Bytes) : FBytes(Bytes) {}
    TRead ReadByte(uint8_t &Byte) override;
    bool SkipBytes(std::string_view Bytes) override;
    int64_t Position() const override { return static_cast<int64_t>(FPosition); }
    int64_t Size() const override { return static_cast<int64_t>(FBytes.size()); }
    bool SeekStart() override;

private:
    std::string_view FBytes;
    size_t FPosition = 0;
};

// The mark at the start of F says how its text is written; F is left after
// it. A mark is no part of the first line: that line reads, and carries its
// label, as in a file without one.
TFileText TakeMark(TInputFile &F);

// What keeps a line of a program file from running.
struct TLineFaults {
    bool ZeroByte = false;
    char32_t LoneSurrogate = 0; // half of a UTF-16 pair outside a comment
    bool HalfUnit = false;      // the file ends inside a UTF-16 unit
    bool Any() const { return ZeroByte || LoneSurrogate != 0 || HalfUnit; }
};

// One line of F as the file source reads it: characters of 32 and above
// are kept (a UTF-16 file's as UTF-8, the text the parser takes), CR, TAB
// and the other control characters dropped; a zero byte sets ZeroByte and
// drops the rest. Half of a surrogate pair is kept in a comment (from "("
// to the line's end) as U+FFFD; outside one it is named in Faults. The
// line ends at LF, CR, CR LF or the end of the file (AtEnd set when a read
// found the file shorter than it was, or ended inside a unit); Last is the
// byte read last. False when a read fails.
bool ReadFileLine(TInputFile &F, TFileText Text, std::string &Line, TLineFaults &Faults,
                  bool &AtEnd, uint8_t &Last);

// Why line Line (from 1) of FileName with Faults is not run; empty when
// nothing keeps it from running.
std::string LineRefusal(const TLineFaults &Faults, int Line, const std::string &FileName);
// Why none of a UTF-16 file of an odd number of bytes runs: its line Line
// holds the cut character.
std::string CutFileRefusal(int Line, const std::string &FileName);

// The progress window of one nesting level: what it shows, the level's
// open file and its line counter. The window itself (when the program has
// one) mirrors the texts through its view.
class TFileInputForm {
public:
    explicit TFileInputForm(std::unique_ptr<TProgressView> View);
    ~TFileInputForm();

    void SetCaption(const std::string &Text);
    void SetMaximum(int64_t Value);
    void SetPosition(int64_t Value);
    void SetPanel(int Index, const std::string &Text);
    void Show();

    const std::string &Caption() const { return FCaption; }
    int64_t Maximum() const { return FMaximum; }
    int64_t Position() const { return FPosition; }
    const std::string &Panel(int Index) const { return FPanels[Index == 0 ? 0 : 1]; }

    std::unique_ptr<TInputFile> File;
    TFileText Text = TFileText::Bytes;
    std::string FileName;
    int LineCount = 0;
    bool AtEnd = false; // the last line was handed out; the next read reports the end

private:
    std::unique_ptr<TProgressView> FView;
    std::string FCaption;
    int64_t FMaximum = 0;
    int64_t FPosition = 0;
    std::string FPanels[2];
};

class TFileInput : public TBasicInput {
public:
    using TProgressViewFactory = std::function<std::unique_ptr<TProgressView>()>;

    // Makes and shows the window of level 0 (PushLevel shows one more per
    // nesting level). ViewFactory makes the windows (none: the source runs
    // without windows).
    explicit TFileInput(TComponent *Owner = nullptr, TProgressViewFactory ViewFactory = {});
    ~TFileInput() override;

    // Opens the file in the current level. Without a file part in FileName
    // the open dialog asks for one (starting in FileName's folder). A
    // compiled ".XNC" file, a cancelled dialog or a file that cannot be
    // opened give false.
    bool LoadFile(std::string &FileName) override;
    void Rewind() override;
    void ProgramEndRead() override;
    // Empties the window's progress: position 0, no line shown.
    void ClearProgress();
    // Next line of the current level without TAB or other control
    // characters; a line ends at LF, CR, CR LF or the end of the file. A
    // marked file's mark is no part of its first line; a UTF-16 file's line
    // comes as UTF-8 (half of a surrogate pair in a comment as U+FFFD).
    // A line that holds a zero byte, or half of a surrogate pair outside a
    // comment, gives ReadLineFailed with LastError() naming the line and
    // the file; the next call goes on after it. A UTF-16 file of an odd
    // number of bytes (its last character cut) gives ReadLineFailed at
    // every read, naming the line that holds the cut character: none of it
    // runs.
    // Result: the file position (in bytes) after the line. The call after
    // the last line gives EndOfMainProgram (EndOfLevel in a nested level);
    // a read error gives ReadLineFailed with LastError(), then the end.
    int ReadLine(std::string &Line, int &LineNumber, int &Level) override;
    // Continues at the line of index Line (from 0) of the current level.
    void GotoLine(int &Line) override;
    // Index (from 0) of the first line of the current level's file that
    // carries the label ("N120"), -1 when none.
    int FindLabel(const std::string &Text) override;
    uint8_t GetState() override;
    bool PushLevel(int Level) override;
    void PopLevel() override;
    void DecLevel() override;
    void RewindLevel(int Level) override;

    int LevelIndex() const { return FLevelIndex; }
    int WindowCount() const { return static_cast<int>(Windows.size()); }
    const TFileInputForm &Window(int Index) const { return *Windows.at(Index); }
    const TFileInputForm &Current() const { return *Windows[FLevelIndex]; }

    uint8_t LastChar = 0;

protected:
    // Opens Path for reading; null when it cannot be opened (or is no file).
    virtual std::unique_ptr<TInputFile> OpenFile(const std::string &Path);

private:
    std::unique_ptr<TFileInputForm> MakeWindow();
    bool OpenInCurrentLevel(const std::string &FileName);
    int EndResult() const;
    int RefuseCutFile(TFileInputForm &W, int &LineNumber);
    void ShowDone(TFileInputForm &W);
    static void ResetToStart(TFileInputForm &W);

    TProgressViewFactory FViewFactory;
    std::vector<std::unique_ptr<TFileInputForm>> Windows;
    int FLevelIndex = 0;
};

} // namespace orv
