// The engine form's sub-programs (M98 calls, M99 returns and jumps,
// "SUBPROGRAM" registrations), loaded programs, stage errors and block
// search.

#include "engine/form/base.h"

#include "engine/chain/BasicInput.h"
#include "engine/form/BlockSearchOutput.h"
#include "engine/chain/Calc_CNC.h"
#include "engine/expand/Optimise.h"
#include "engine/form/CompiledInput.h"
#include "engine/form/EditorInput.h"
#include "engine/form/FanucScreen.h"
#include "engine/core/Mess.h"
#include "platform/NumberText.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"

#include <cmath>

namespace orv {

namespace {

std::string Translate(const std::string &Text) { return Mess().Translate(Text); }

std::string PadNumber(std::string Number)
{
    while (Number.size() < 4)
        Number.insert(0, "0");
    return Number;
}

bool IsWordSet(const TCNC_Groups &G, int Word, long double Value)
{
    return G.WordSet[Word] && G.Words[Word] == Value;
}

// GOTO travels as the M99 word with its P but without the M group: a jump
// within the program it stands in, never a return to a caller.
bool IsGoto(const TCNC_Groups &G)
{
    return IsWordSet(G, wM, 99) && !G.GroupSet[gMCode];
}

// The P and M words of a block that called or returned, with their present
// flags: the call is done here, so no stage after this one may read the M98
// or M99 as an M code (a bare M would reach the machine as M0, a program
// stop). Cutter compensation and every other modal group run on unchanged
// into and out of the sub-program.
void ClearCallWords(TCNC_Groups &G)
{
    G.Words[wP] = 0;
    G.WordSet[wP] = false;
    G.Words[wM] = 0;
    G.WordSet[wM] = false;
    G.GroupSet[gMCode] = false;
}

// Another program took the old one's place: each output forgets its run.
template <typename TOutputs>
void TellProgramChanged(TOutputs &Outputs)
{
    for (auto &output : Outputs)
        if (output)
            output->ProgramChanged();
}

} // namespace

void TBaseForm::SubprogramMessage(const std::string &Text)
{
    ShowMessage(Translate(Text));
    CycleStop();
}

// M98: run the sub-program file named by P (the last four digits; digits
// before them are the run count) as the next nested level.
void TBaseForm::CallSubprogram()
{
    if (!IsWordSet(FRun->Groups, wM, 98))
        return;
    if (FRun->SourceKind == skFanuc21)
        return SubprogramMessage("Sub-programming is not supported with the Fanuc 21i Editor");
    if (FRun->SourceKind == skFanuc0M)
        return SubprogramMessage("Sub-programming is not supported with the Fanuc 0M Editor");
    if (FRun->SourceKind == skFile)
        return SubprogramMessage("Sub-programming is not supported with the File Input");
    int level = FRun->Groups.Level;
    if (level < 0 || level > (int)FRun->SubPrograms.size()) {
        CycleStop();
        return;
    }
    std::string countFault = RunCountFault();
    if (!countFault.empty()) {
        ClearCallWords(FRun->Groups);
        return SubprogramMessage(countFault);
    }
    if (level == (int)FRun->SubPrograms.size())
        FRun->SubPrograms.push_back(TSubProgram{});
    TSubProgram &entry = FRun->SubPrograms[level];
    std::string fileName = ResolveSubprogramFile(entry);
    if (level >= MaxSubprogramNesting) {
        CycleStop();
        ShowMessage(Translate("Sub Program: ") + "M98 P" + FloatToStr(FRun->Groups.Words[wP]) + " (" +
                    fileName + Translate(") would nest more than ") +
                    IntToStr(MaxSubprogramNesting) + Translate(" levels deep") + "\r\n" +
                    Translate("Check for a sub-program that calls itself"));
        FRun->SubPrograms.resize(level);
        ClearCallWords(FRun->Groups);
        return;
    }
    FProgramFile = fileName;
    if (FileExists(fileName)) {
        ProgramLoaded(fileName, false, level);
    } else {
        CycleStop();
        ShowMessage(Translate("Sub Program: ") + fileName +
                    Translate(" not found - check file and path.") + "\r\n" +
                    Translate("Subprog directory must be same as the calling program"));
    }
    entry.FileName.clear();
    ClearCallWords(FRun->Groups);
}

// The run count of an M98 is written either before the program number
// ("P41012") or as L ("P1012 L4"), not both; L is a whole number of runs.
// Empty when the block's count is usable, else the message that refuses it.
std::string TBaseForm::RunCountFault() const
{
    if (!FRun->Groups.WordSet[wL])
        return {};
    const long double runs = FRun->Groups.Words[wL];
    const std::string block =
        "M98 P" + FloatToStr(FRun->Groups.Words[wP]) + " L" + FloatToStr(runs) + ": ";
    if (runs < 1 || runs > 9999 || runs != std::floor(runs))
        return block + Translate("L, the number of runs, must be a whole number from 1 to 9999");
    if (FRun->Groups.Words[wP] > 9999)
        return block + Translate("the number of runs is given twice, before the program number "
                                 "and as L");
    return {};
}

std::string TBaseForm::ResolveSubprogramFile(TSubProgram &Entry)
{
    std::string text = FloatToStr(FRun->Groups.Words[wP]);
    std::string number = text;
    if (FRun->Groups.Words[wP] > 9999 && text.size() > 4) {
        number = text.substr(text.size() - 4);
        int32_t count = 0;
        if (!TryStrToInt(text.substr(0, text.size() - 4), count))
            count = 1;
        Entry.Repeats = count - 1;
    }
    if (FRun->Groups.WordSet[wL])
        Entry.Repeats = Round(FRun->Groups.Words[wL]) - 1;
    number = PadNumber(number);
    std::string folder = ExtractFilePath(FProgramFile);
    std::string ext = ExtractFileExt(FProgramFile);
    std::string fileName = folder + number + ext;
    for (int i = 0; i < FRun->SubIdentityCount; ++i) {
        if (FRun->SubIdentities[i].Identity != number)
            continue;
        fileName = FRun->SubIdentities[i].FileName;
        if (ExtractFilePath(fileName).empty())
            fileName = folder + fileName;
        if (ExtractFileExt(fileName).empty())
            fileName += ext;
        break;
    }
    Entry.ProgramNumber = "O" + number;
    return fileName;
}

// M30 and M02 end the program in the block that programs them.
bool TBaseForm::EndsProgram(const TCNC_Groups &Groups) const
{
    return Groups.GroupSet[gMCode] && (Groups.Groups[gMCode] == 30 || Groups.Groups[gMCode] == 2);
}

// M99 or GOTO in the main program: back to the start, or to the block
// "N" + P; GOTO in a sub-program: to its block "N" + P. Every source that
// runs text finds its labels (the editor, the file, the MDI memo, the
// Fanuc memories). False when the run stopped.
bool TBaseForm::JumpInProgram()
{
    bool jumpSource = FRun->SourceKind == skEditor || FRun->SourceKind == skFile || FRun->SourceKind == skMDI ||
                      FRun->SourceKind == skFanuc21 || FRun->SourceKind == skFanuc0M;
    if (!IsWordSet(FRun->Groups, wM, 99) || !jumpSource || !FRun->Source)
        return true;
    const int level = FRun->Groups.Level;
    if (level != 0 && !IsGoto(FRun->Groups))
        return true;
    bool hasP = FRun->Groups.WordSet[wP] && FRun->Groups.Words[wP] > 0;
    if (!hasP && level == 0) {
        FRun->Source->Rewind();
        return true;
    }
    if (!hasP) {
        CycleStop();
        ShowMessage(Translate("Block N") + "0" + Translate(" Not found"));
        return false;
    }
    return GoToBlock(level, Round(FRun->Groups.Words[wP]));
}

// The source's current level goes on at its block N<Block>. False (the run
// stopped with "Block N... Not found") when no line carries that label.
bool TBaseForm::GoToBlock(int Level, int32_t Block)
{
    int index = FRun->Source->FindLabel("N" + IntToStr(Block));
    if (index == -1) {
        CycleStop();
        ShowMessage(Translate("Block N") + IntToStr(Block) + Translate(" Not found"));
        return false;
    }
    if (index == 0 && Level == 0)
        FRun->Source->Rewind();
    else if (index == 0)
        FRun->Source->RewindLevel(Level);
    else
        FRun->Source->GotoLine(index);
    return true;
}

// M99 in a nested level, or the end of a nested level without one: run the
// sub-program again while repeats are left, else go back to the caller.
void TBaseForm::ReturnFromSubprogram(bool LevelEnded)
{
    bool isReturn = (IsWordSet(FRun->Groups, wM, 99) && !IsGoto(FRun->Groups)) || LevelEnded;
    int level = FRun->Groups.Level;
    bool nested = level > 0 && level <= (int)FRun->SubPrograms.size();
    if (!isReturn || !nested || !FRun->Source)
        return;
    TSubProgram &entry = FRun->SubPrograms[level - 1];
    if (entry.Repeats <= 0) {
        // M99 P<n>: the caller goes on at its block N<n>, not after the call.
        const bool toBlock = !LevelEnded && FRun->Groups.WordSet[wP] && FRun->Groups.Words[wP] > 0;
        const int32_t block = toBlock ? Round(FRun->Groups.Words[wP]) : 0;
        FRun->SubPrograms.erase(FRun->SubPrograms.begin() + (level - 1), FRun->SubPrograms.end());
        FRun->Source->RewindLevel(level);
        FRun->Source->DecLevel();
        if (toBlock)
            GoToBlock(level - 1, block);
    } else {
        --entry.Repeats;
        FRun->Source->RewindLevel(level);
    }
    ClearCallWords(FRun->Groups);
}

// "[SUBPROGRAM 1234 PART]": identity 1234 is the file PART.
void TBaseForm::RegisterSubprogram(const std::string &Text)
{
    if (FRun->SubIdentityCount >= SubIdentityCapacity) {
        ShowMessage(Translate("Too many SUBPROGRAM entries: at most ") +
                    IntToStr(SubIdentityCapacity) + Translate(" can be registered; ignored: ") +
                    Text);
        return;
    }
    size_t blank = Text.find(' ');
    TSubIdentity &entry = FRun->SubIdentities[FRun->SubIdentityCount];
    entry.Identity = PadNumber(Text.substr(0, blank));
    std::string rest = blank == std::string::npos ? std::string() : Text.substr(blank + 1);
    size_t bracket = rest.find(']');
    entry.FileName = bracket == std::string::npos ? rest : rest.substr(0, bracket);
    ++FRun->SubIdentityCount;
}

// Another program (or none) takes the place of the one whose run is set
// aside: when it is taken back, it starts as at a rewind. The run in use
// forgets its state here.
void TBaseForm::ProgramRunEnds()
{
    if (FRun != FProgramRun.get())
        FProgramRun->RewindOnReturn = true;
}

void TBaseForm::ProgramLoaded(const std::string &FileName, bool IsMainProgram, int Level)
{
    if (FRun->SourceKind == skCompiled || !FRun->Source)
        return;
    if (IsMainProgram) {
        FProgramFile = FileName;
        // The new program runs from its first line as after a rewind:
        // nothing read ahead from the one before may run with it, and its
        // first moves start from where a run starts, not from where the
        // other program stopped, in the engine and in every output. A G92
        // of the program before shifts none of its blocks.
        ProgramRunEnds();
        ForgetPositionShift();
        ForgetRunState();
        ForgetProgramEnd();
        TellProgramChanged(FOutputs);
        EditorChanged();
        return;
    }
    // Every call loads its own file, also into a level used before.
    FRun->Source->PushLevel(Level);
    std::string name = FileName;
    if (!FRun->Source->LoadFile(name)) {
        CycleStop();
        ShowMessage(Translate("Error trying to open file") + " " + FileName);
    }
}

void TBaseForm::CompiledProgramLoaded(const std::string &FileName)
{
    if (FRun->SourceKind != skCompiled || !FRun->Source)
        return;
    FRun->Source->Rewind();
    ProgramRunEnds();
    ForgetPositionShift();
    ForgetProgramStop();
    FRun->Held = THeldRecord(); // a move kept from the file before
    FRun->SubIdentityCount = 0;
    FRun->ProgramEndRead = false;
    FCompiledArcsTold = false;
    FRun->Calc->ClearQueue();
    FRun->Optimise->ResetCount();
    for (double &axis : FRun->ReplayPosition)
        axis = 0;
    SetCycleState(csStopped);
    FProgramFile = FileName;
    TellProgramChanged(FOutputs);
}

void TBaseForm::NewFile()
{
    if (!FRun->Source)
        return;
    FRun->Source->NewFile();
    // Emptied while stopped, the program is a new one: nothing of the run
    // before stays, in the chain or on the outputs.
    if (FRunState != csStopped)
        return;
    ProgramRunEnds();
    ForgetPositionShift();
    ForgetRunState();
    ForgetProgramEnd();
    TellProgramChanged(FOutputs);
}

// The M code and the speed the last program ended with (M30, S1200) are no
// part of a new one, which has run nothing yet: the modal strip says so.
void TBaseForm::ForgetProgramEnd()
{
    FRun->Groups.Groups[gMCode] = 0;
    FRun->Groups.Words[wM] = 0;
    FRun->Groups.Groups[gSpindle] = 0;
    ShowModalData(FRun->Groups);
}

void TBaseForm::EditorChanged()
{
    if (FRun->Source && OnInputStateChanged)
        OnInputStateChanged(this);
}

void TBaseForm::FM_ParserErrorEvent(TObject *, int Error_pos, const std::string &error_string,
                                    const std::string &error_message)
{
    // The detail quotes program text: capped, so a runaway line stays readable.
    FHost.SetStatusText(2, 4,
                        Translate("Line #") + IntToStr(Error_pos) + " : " +
                            QuoteForMessage(error_string, 400) + " : " + error_message,
                        true);
    CycleStop();
    if (FRun->Source)
        FRun->Source->FlashLine(Error_pos - 1);
}

void TBaseForm::Calc_CNCErrorEvent(TObject *, int, const std::string &, const std::string &) {}

} // namespace orv
