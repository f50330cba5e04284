#pragma once
// A program source over NC text files with no window: the editor source's
// reading rules (every line runs, the end is reported on the read after the
// last line, labels found in the main program, one nested level per
// sub-program) without keeping the program in memory, so a program of any
// length streams from disk. The headless host uses it as the editor source.

#include "engine/chain/BasicInput.h"

#include <fstream>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace orv {

class TTextInput : public TBasicInput {
public:
    TTextInput();
    ~TTextInput() override;

    // Opens FileName in the current level (a regular file, not an ".XNC"
    // file); a folder asks for a program there and hands the choice back in
    // FileName.
    bool LoadFile(std::string &FileName) override;
    // An empty program: the file is closed, nothing is left to read.
    void NewFile() override;
    void Rewind() override;
    // The next line of the current level: its byte position, or -1 after the
    // last line of the main program, -2 after the last line of a nested
    // level; ReadLineFailed once when the file cannot be read on (LastError()
    // names it), then the end; the same for a line that holds a zero byte,
    // which is refused whole (the next read goes on after it). Control
    // characters are dropped; a line ends at LF, CR or CR LF, here and in
    // label lookup alike. A UTF-16 file reads as the file source reads it:
    // its lines as UTF-8, a line with half of a surrogate pair outside a
    // comment refused as a zero byte is, a file of an odd number of bytes
    // refused at every read.
    int ReadLine(std::string &Line, int &LineNumber, int &Level) override;
    // Continues at the line of index Line (from 0) of the current level.
    void GotoLine(int &Line) override;
    // Index (from 0) of the first line of the current level's program (the
    // main program at level 0) that carries the label ("N120"): the letter,
    // then a number equal to the label's; -1 if none.
    int FindLabel(const std::string &Text) override;
    void GetLine(int Index, std::string &Text) override;
    uint8_t GetState() override;
    bool PushLevel(int Level) override;
    void PopLevel() override;
    void DecLevel() override;
    void RewindLevel(int Level) override;

    int LevelIndex() const { return FLevelIndex; }
    int LevelCount() const { return (int)FLevels.size(); }
    const std::string &LevelFile(int Level) const { return FLevels.at(Level)->FileName; }

private:
    struct TLevel {
        std::string FileName;
        std::ifstream Stream;
        // A UTF-16 file is read whole and run from its text as UTF-8 (its
        // words are ASCII; its comments keep every character), one line of
        // it for each of the file; why a line of it is not run, by its
        // number; why none of it runs.
        std::stringbuf Converted;
        bool Wide = false;
        std::map<int, std::string> Refusals;
        std::string Refused;
        int RefusedLine = 0;
        long long Size = 0;
        long long Position = 0;
        int LineCount = 0; // lines read
        long long Start = 0;          // after a UTF-8 mark
        bool Failed = false;          // the file could not be read on
        bool ReportedFailure = false;
        bool IsOpen() const { return Stream.is_open(); }
        std::streambuf &Buffer() { return Wide ? static_cast<std::streambuf &>(Converted)
                                               : *Stream.rdbuf(); }
    };
    TLevel &Current() { return *FLevels[FLevelIndex]; }
    // Lines of Level's text from the first, to Visit until it returns true.
    template <typename TVisit> bool ScanLevel(TLevel &Level, TVisit Visit);
    bool ReadRawLine(TLevel &Level, std::string &Line, bool *ZeroByte = nullptr);
    // A folder: asks for a program in it; false when cancelled.
    bool AskForProgram(std::string &Folder);
    void SeekLevel(TLevel &Level, long long Position, int LineCount);

    std::vector<std::unique_ptr<TLevel>> FLevels;
    int FLevelIndex = 0;
};

} // namespace orv
