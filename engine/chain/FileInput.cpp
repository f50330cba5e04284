#include "engine/chain/FileInput.h"

#include "engine/chain/EngineHost.h"
#include "engine/core/Mess.h"
#include "engine/core/ProgramCharacter.h"
#include "platform/NumberText.h"
#include "platform/PatternText.h"
#include "platform/Paths.h"

#include <climits>
#include <cstdio>
#include <sys/stat.h>

namespace orv {

namespace {

constexpr char32_t LF = 10;
constexpr char32_t CR = 13;
constexpr char32_t ReplacementCharacter = 0xFFFD;

// A disk file read through the C library's buffer.
class TDiskFile : public TInputFile {
public:
    TDiskFile(std::FILE *F, int64_t Size) : FFile(F), FSize(Size) {}
    ~TDiskFile() override { std::fclose(FFile); }

    TRead ReadByte(uint8_t &Byte) override
    {
        const int C = std::getc(FFile);
        if (C == EOF)
            return std::ferror(FFile) ? TRead::Failed : TRead::End;
        Byte = static_cast<uint8_t>(C);
        ++FPosition;
        return TRead::Byte;
    }
    bool SkipBytes(std::string_view Bytes) override
    {
        size_t taken = 0;
        int C = EOF;
        while (taken < Bytes.size() &&
               (C = std::getc(FFile)) == static_cast<uint8_t>(Bytes[taken]))
            ++taken;
        if (taken == Bytes.size()) {
            FPosition += static_cast<int64_t>(taken);
            return true;
        }
        // Not there: the bytes looked at are read again.
        if (taken > 0)
            std::fseek(FFile, static_cast<long>(FPosition), SEEK_SET);
        else if (C != EOF)
            std::ungetc(C, FFile);
        return false;
    }
    int64_t Position() const override { return FPosition; }
    int64_t Size() const override { return FSize; }
    bool SeekStart() override
    {
        std::clearerr(FFile);
        FPosition = 0;
        return std::fseek(FFile, 0, SEEK_SET) == 0;
    }

private:
    std::FILE *FFile;
    int64_t FSize;
    int64_t FPosition = 0;
};

std::string Tr(const char *Text)
{
    return Mess().Translate(Text);
}

bool IsUtf16(TFileText Text) { return Text != TFileText::Bytes; }
bool IsHighSurrogate(char32_t C) { return C >= 0xD800 && C <= 0xDBFF; }
bool IsLowSurrogate(char32_t C) { return C >= 0xDC00 && C <= 0xDFFF; }
bool IsSurrogate(char32_t C) { return C >= 0xD800 && C <= 0xDFFF; }

// The characters of a file one at a time: an 8-bit or UTF-8 file's bytes
// each as it is, a UTF-16 file's characters from its units, a surrogate
// pair as one character. Half of a pair comes as that unit alone; the unit
// read after it comes next. One reader serves one line: it never holds a
// unit when the line ends.
class TCharacterReader {
public:
    enum TResult { Character, End, Failed, HalfUnit };

    TCharacterReader(TInputFile &F, TFileText Text, uint8_t &Last)
        : FFile(F), FText(Text), FLast(Last)
    {
    }

    TResult Next(char32_t &Code)
    {
        if (FHolds) {
            FHolds = false;
            Code = FHeld;
            return FHeldResult;
        }
        const TResult read = Unit(Code);
        if (read != Character || !IsHighSurrogate(Code))
            return read;
        char32_t low = 0;
        const TResult next = Unit(low);
        if (next == Character && IsLowSurrogate(low)) {
            Code = 0x10000 + ((Code - 0xD800) << 10) + (low - 0xDC00);
            return Character;
        }
        if (next == Failed)
            return Failed;
        FHolds = true;
        FHeld = low;
        FHeldResult = next;
        return Character;
    }
    // Takes the LF that follows a CR.
    void SkipLineFeed()
    {
        switch (FText) {
        case TFileText::Bytes: FFile.SkipBytes("\n"); break;
        case TFileText::Utf16Little: FFile.SkipBytes(std::string_view("\n\0", 2)); break;
        case TFileText::Utf16Big: FFile.SkipBytes(std::string_view("\0\n", 2)); break;
        }
    }
    bool HoldsUnit() const { return FHolds; }

private:
    // One byte, or one UTF-16 unit of two; a file that ends after the
    // first byte of a unit ends inside it.
    TResult Unit(char32_t &Code)
    {
        uint8_t first = 0;
        TInputFile::TRead read = FFile.ReadByte(first);
        if (read != TInputFile::TRead::Byte)
            return read == TInputFile::TRead::Failed ? Failed : End;
        FLast = first;
        if (!IsUtf16(FText)) {
            Code = first;
            return Character;
        }
        uint8_t second = 0;
        read = FFile.ReadByte(second);
        if (read == TInputFile::TRead::Failed)
            return Failed;
        if (read == TInputFile::TRead::End)
            return HalfUnit;
        FLast = second;
        Code = FText == TFileText::Utf16Little ? char32_t(first | second << 8)
                                               : char32_t(first << 8 | second);
        return Character;
    }

    TInputFile &FFile;
    TFileText FText;
    uint8_t &FLast;
    bool FHolds = false;
    char32_t FHeld = 0;
    TResult FHeldResult = Character;
};

// A comment runs from "(" to the end of the line: the line read so far
// holds its bracket.
bool InComment(const std::string &Line) { return Line.find('(') != std::string::npos; }

// A UTF-16 file whose last unit is half there.
bool IsCut(const TFileInputForm &W)
{
    return W.File && IsUtf16(W.Text) && W.File->Size() % 2 != 0;
}

int PositionResult(int64_t Position)
{
    return Position > INT_MAX ? INT_MAX : static_cast<int>(Position);
}

} // namespace

TInputFile::TRead TMemoryFile::ReadByte(uint8_t &Byte)
{
    if (FPosition >= FBytes.size())
        return TRead::End;
    Byte = static_cast<uint8_t>(FBytes[FPosition++]);
    return TRead::Byte;
}

bool TMemoryFile::SkipBytes(std::string_view Bytes)
{
    if (FBytes.substr(FPosition, Bytes.size()) != Bytes)
        return false;
    FPosition += Bytes.size();
    return true;
}

bool TMemoryFile::SeekStart()
{
    FPosition = 0;
    return true;
}

TFileText TakeMark(TInputFile &F)
{
    if (F.SkipBytes("\xEF\xBB\xBF"))
        return TFileText::Bytes;
    if (F.SkipBytes("\xFF\xFE"))
        return TFileText::Utf16Little;
    if (F.SkipBytes("\xFE\xFF"))
        return TFileText::Utf16Big;
    return TFileText::Bytes;
}

bool ReadFileLine(TInputFile &F, TFileText Text, std::string &Line, TLineFaults &Faults,
                  bool &AtEnd, uint8_t &Last)
{
    TCharacterReader reader(F, Text, Last);
    for (;;) {
        char32_t c = LF;
        const TCharacterReader::TResult read = reader.Next(c);
        if (read == TCharacterReader::Failed)
            return false;
        if (read == TCharacterReader::End || read == TCharacterReader::HalfUnit) {
            AtEnd = true; // shorter than it was when opened, or cut inside a unit
            Faults.HalfUnit = Faults.HalfUnit || read == TCharacterReader::HalfUnit;
            c = LF;
        }
        if (c == 0)
            Faults.ZeroByte = true;
        if (IsSurrogate(c) && InComment(Line))
            c = ReplacementCharacter;
        if (IsSurrogate(c) && Faults.LoneSurrogate == 0)
            Faults.LoneSurrogate = c;
        if (c >= 32 && !Faults.ZeroByte && !IsSurrogate(c)) {
            if (IsUtf16(Text))
                AppendUtf8(Line, c);
            else
                Line += static_cast<char>(c);
        }
        if (c == CR && !AtEnd)
            reader.SkipLineFeed(); // CR LF ends one line
        const bool ends = c == LF || c == CR || AtEnd || F.Position() >= F.Size();
        if (ends && !reader.HoldsUnit())
            return true;
    }
}

std::string LineRefusal(const TLineFaults &Faults, int Line, const std::string &FileName)
{
    if (Faults.HalfUnit)
        return CutFileRefusal(Line, FileName);
    if (Faults.ZeroByte)
        return Tr("Line ") + IntToStr(Line) + Tr(" holds a zero byte and is not run: ") + FileName;
    if (Faults.LoneSurrogate != 0)
        return FillIn(Tr("Line %s holds half of a UTF-16 character pair (%s) outside a comment "
                         "and is not run: %s"),
                      {IntToStr(Line), CharacterCode(Faults.LoneSurrogate), FileName});
    return {};
}

std::string CutFileRefusal(int Line, const std::string &FileName)
{
    return FillIn(Tr("Line %s ends in half a UTF-16 character (the file has an odd number of "
                     "bytes) and the program is not run: %s"),
                  {IntToStr(Line), FileName});
}

TFileInputForm::TFileInputForm(std::unique_ptr<TProgressView> View) : FView(std::move(View)) {}

TFileInputForm::~TFileInputForm() = default;

void TFileInputForm::SetCaption(const std::string &Text)
{
    FCaption = Text;
    if (FView)
        FView->SetCaption(Text);
}

void TFileInputForm::SetMaximum(int64_t Value)
{
    FMaximum = Value;
    if (FView)
        FView->SetMaximum(Value);
}

void TFileInputForm::SetPosition(int64_t Value)
{
    FPosition = Value;
    if (FView)
        FView->SetPosition(Value);
}

void TFileInputForm::SetPanel(int Index, const std::string &Text)
{
    FPanels[Index == 0 ? 0 : 1] = Text;
    if (FView)
        FView->SetPanel(Index == 0 ? 0 : 1, Text);
}

void TFileInputForm::Show()
{
    if (FView)
        FView->Show();
}

TFileInput::TFileInput(TComponent *Owner, TProgressViewFactory ViewFactory)
    : TBasicInput(Owner), FViewFactory(std::move(ViewFactory))
{
    OpenDialog.Filter = "Fanuc Miller File (*.fnc)|*.FNC|All Files (*.*)|*.*";
    OpenDialog.DefaultExt = "FNC";
    OpenDialog.Title = "Open CNC File";
    Windows.push_back(MakeWindow());
}

TFileInput::~TFileInput() = default;

std::unique_ptr<TFileInputForm> TFileInput::MakeWindow()
{
    auto W = std::make_unique<TFileInputForm>(FViewFactory ? FViewFactory() : nullptr);
    W->SetCaption(Tr("File Input"));
    W->Show();
    return W;
}

bool TFileInput::LoadFile(std::string &FileName)
{
    if (ExtractFileName(NormalisePath(FileName)).empty()) {
        OpenDialog.InitialDir = ExtractFilePath(NormalisePath(FileName));
        if (!ExecuteOpenDialog(FileName))
            return false;
    }
    // Compiled move files belong to the compiled source.
    if (UpperCase(ExtractFileExt(FileName)) == ".XNC")
        return false;
    return OpenInCurrentLevel(FileName);
}

bool TFileInput::OpenInCurrentLevel(const std::string &FileName)
{
    TFileInputForm &W = *Windows[FLevelIndex];
    W.File.reset();
    W.FileName.clear();
    W.LineCount = 0;
    W.AtEnd = false;
    W.File = OpenFile(FileName);
    if (!W.File)
        return false;
    W.Text = TakeMark(*W.File);
    W.FileName = FileName;
    W.SetCaption(Tr("File Input - ") + FileName);
    W.SetMaximum(W.File->Size());
    ClearProgress();
    return true;
}

std::unique_ptr<TInputFile> TFileInput::OpenFile(const std::string &Path)
{
    const std::string Found = FindFileNoCase(NormalisePath(Path));
    struct stat Info {};
    if (::stat(Found.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode))
        return nullptr;
    std::FILE *F = std::fopen(Found.c_str(), "rb");
    if (!F)
        return nullptr;
    return std::make_unique<TDiskFile>(F, static_cast<int64_t>(Info.st_size));
}

int TFileInput::ReadLine(std::string &Line, int &LineNumber, int &Level)
{
    Line.clear();
    Level = FLevelIndex;
    TFileInputForm &W = *Windows[FLevelIndex];
    LineNumber = W.LineCount;
    if (!W.File || W.AtEnd || W.File->Position() >= W.File->Size()) {
        W.AtEnd = true;
        ShowDone(W);
        return EndResult();
    }
    if (IsCut(W))
        return RefuseCutFile(W, LineNumber);
    TLineFaults faults;
    if (!ReadFileLine(*W.File, W.Text, Line, faults, W.AtEnd, LastChar)) {
        W.AtEnd = true;
        FLastError = Tr("Error reading file ") + W.FileName;
        W.SetPanel(1, FLastError);
        return ReadLineFailed;
    }
    ++W.LineCount;
    LineNumber = W.LineCount;
    W.SetPanel(0, Tr("Line Number = ") + IntToStr(W.LineCount));
    W.SetPanel(1, Tr("Current Line = ") + Line);
    W.SetPosition(W.File->Position());
    // The last line is an ordinary line; the next call reports the end.
    if (W.File->Position() >= W.File->Size())
        W.AtEnd = true;
    // A zero byte is no part of an NC program, nor is half of a character
    // outside a comment: the line that holds one is refused whole; the next
    // call goes on after it.
    if (faults.Any()) {
        FLastError = LineRefusal(faults, W.LineCount, W.FileName);
        Line.clear();
        return ReadLineFailed;
    }
    return PositionResult(W.File->Position());
}

// The line is skipped to from the start, so line numbers count on from it.
void TFileInput::GotoLine(int &Line)
{
    TFileInputForm &W = *Windows[FLevelIndex];
    ResetToStart(W);
    if (!W.File)
        return;
    std::string text;
    while (W.LineCount < Line && !W.AtEnd && W.File->Position() < W.File->Size()) {
        TLineFaults faults;
        text.clear();
        if (!ReadFileLine(*W.File, W.Text, text, faults, W.AtEnd, LastChar))
            break;
        ++W.LineCount;
    }
    W.SetPosition(W.File->Position());
}

// The level's file is read afresh for the label, so the run's place in it
// stays where it is.
int TFileInput::FindLabel(const std::string &Text)
{
    const TFileInputForm &W = *Windows[FLevelIndex];
    std::unique_ptr<TInputFile> file = W.FileName.empty() ? nullptr : OpenFile(W.FileName);
    if (!file)
        return -1;
    const TFileText text = TakeMark(*file);
    std::string line;
    bool atEnd = false;
    uint8_t last = 0;
    for (int index = 0; !atEnd && file->Position() < file->Size(); ++index) {
        TLineFaults faults;
        line.clear();
        if (!ReadFileLine(*file, text, line, faults, atEnd, last))
            return -1;
        if (!faults.Any() && LineCarriesLabel(line, Text))
            return index;
    }
    return -1;
}

int TFileInput::EndResult() const
{
    return FLevelIndex > 0 ? EndOfLevel : EndOfMainProgram;
}

// A UTF-16 file of an odd number of bytes was cut short (a copy or a
// transfer that broke off): its last character is half there, and the
// lines before it may be cut too, so none of it runs. The refusal names
// the line that holds the cut character.
int TFileInput::RefuseCutFile(TFileInputForm &W, int &LineNumber)
{
    ResetToStart(W);
    std::string text;
    while (!W.AtEnd && W.File->Position() < W.File->Size()) {
        TLineFaults faults;
        text.clear();
        if (!ReadFileLine(*W.File, W.Text, text, faults, W.AtEnd, LastChar))
            break;
        ++W.LineCount;
    }
    W.AtEnd = true;
    LineNumber = W.LineCount;
    FLastError = CutFileRefusal(LineNumber, W.FileName);
    W.SetPanel(1, FLastError);
    return ReadLineFailed;
}

void TFileInput::ShowDone(TFileInputForm &W)
{
    W.SetPanel(1, Tr("Total Lines = ") + IntToStr(W.LineCount));
    W.SetPanel(0, Tr("Done"));
}

// "Done" with the lines read up to the program's end.
void TFileInput::ProgramEndRead() { ShowDone(*Windows[FLevelIndex]); }

uint8_t TFileInput::GetState()
{
    const TFileInputForm &W = *Windows[FLevelIndex];
    if (!W.File)
        return 0;
    if (W.File->Position() >= W.File->Size())
        return 2;
    return W.LineCount >= 1 ? 1 : 0;
}

void TFileInput::ResetToStart(TFileInputForm &W)
{
    if (W.File && W.File->SeekStart())
        W.Text = TakeMark(*W.File);
    W.LineCount = 0;
    W.AtEnd = false;
}

// The window keeps showing where the run got to (the end's own rewind
// leaves "Done" to be read); the next line read, a program opened or
// ClearProgress show the new state.
void TFileInput::Rewind()
{
    Windows.resize(1);
    FLevelIndex = 0;
    ResetToStart(*Windows[0]);
}

void TFileInput::ClearProgress()
{
    TFileInputForm &W = *Windows[FLevelIndex];
    W.SetPosition(0);
    W.SetPanel(0, "");
    W.SetPanel(1, "");
}

bool TFileInput::PushLevel(int Level)
{
    // Levels open one above the other; a level further up has no holder.
    if (Level < 0 || Level + 1 > WindowCount())
        return false;
    bool Made = false;
    if (WindowCount() == Level + 1) {
        Windows.push_back(MakeWindow());
        Made = true;
    }
    FLevelIndex = Level + 1;
    return Made;
}

void TFileInput::PopLevel()
{
    Windows[FLevelIndex]->File.reset();
    if (FLevelIndex == 0)
        return;
    Windows.erase(Windows.begin() + FLevelIndex);
    --FLevelIndex;
}

void TFileInput::DecLevel()
{
    if (FLevelIndex > 0)
        --FLevelIndex;
}

void TFileInput::RewindLevel(int Level)
{
    if (Level >= 0 && Level < WindowCount())
        ResetToStart(*Windows[Level]);
}

} // namespace orv
