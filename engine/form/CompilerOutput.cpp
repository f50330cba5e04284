#include "engine/form/CompilerOutput.h"

#include "engine/core/data_types.h"

#include <cerrno>
#include <cstring>

namespace orv {

TCompilerOutput::~TCompilerOutput() { CloseFile(); }

bool TCompilerOutput::Initialise() { return true; }

void TCompilerOutput::ReportFileError(const std::string &What)
{
    FWriteFailed = true;
    if (OnFileError)
        OnFileError(this, What + " " + FileName + ": " + std::strerror(errno));
}

bool TCompilerOutput::OpenFile(const std::string &Name)
{
    CloseFile();
    FileName = Name;
    FWriteFailed = false;
    FFile = std::fopen(Name.c_str(), "wb");
    if (!FFile) {
        ReportFileError("Cannot create");
        return false;
    }
    std::setvbuf(FFile, nullptr, _IONBF, 0);
    if (!FBatch)
        FBatch = std::make_unique<unsigned char[]>(BatchSize);
    FBatchUsed = 0;
    return true;
}

bool TCompilerOutput::WriteBatch()
{
    const size_t size = FBatchUsed;
    FBatchUsed = 0;
    if (size == 0 || std::fwrite(FBatch.get(), 1, size, FFile) == size)
        return true;
    ReportFileError("Cannot write");
    return false;
}

void TCompilerOutput::CloseFile()
{
    if (!FFile)
        return;
    if (!FWriteFailed)
        WriteBatch();
    bool closed = std::fclose(FFile) == 0;
    FFile = nullptr;
    if (!closed && !FWriteFailed)
        ReportFileError("Cannot write");
}

void TCompilerOutput::Start()
{
    std::string chosen;
    if (!ExecuteSaveDialog("XNC Folder", "XNC",
                           "Corvane Compiled File (*.XNC)|*.XNC|All Files (*.*)|*.*", chosen)) {
        if (OnSaveCancelled)
            OnSaveCancelled(this);
        return;
    }
    Stopped = false;
    if (!OpenFile(chosen))
        return;
    FBegun = FHeadDone = false;
    TBasicOutput::Start();
}

void TCompilerOutput::StandAt(double X, double Y, double Z, int Tool)
{
    const double where[3] = {X, Y, Z};
    for (int axis = 0; axis < 3; ++axis)
        if (where[axis] != NoValue)
            FStandAt[axis] = where[axis];
    if (Tool <= 0 || Tool == FToolInSpindle)
        return;
    FToolInSpindle = Tool;
    if (!FFile || FWriteFailed || !FBegun)
        return;
    TCNC_data change;
    change.MCode = 6;
    change.Tool = Tool;
    Append(change);
}

namespace {

bool Moves(int32_t Motion) { return (Motion >= 0 && Motion <= 4) || Motion == 28; }

} // namespace

// The replay starts wherever the machine stands, with whatever tool and
// spindle it has: a file that begins in the middle of the program begins
// with the tool its moves are cut with and the spindle they turn at (the
// tool first, as a control changes it), unless its first record changes
// them itself, and its first move is preceded by a rapid to where the tool
// stands, in the program's frame of that move. A file from the program's
// first block replays as the program runs.
void TCompilerOutput::WriteToolAndSpindle(const TCNC_data &First)
{
    const bool skipped = First.BlockDelete && BlockSkip;
    TCNC_data state = StateOf(First);
    if (FToolInSpindle > 0 && (skipped || !(First.MCode == 6 && First.Tool != NoMoveCode))) {
        TCNC_data change = state;
        change.MCode = 6;
        change.Tool = FToolInSpindle;
        Append(change);
    }
    if (InForce.Turning() && (skipped || !(First.MCode == 3 || First.MCode == 4))) {
        TCNC_data spindle = state;
        spindle.MCode = InForce.Direction;
        spindle.Spindle = InForce.Spindle;
        Append(spindle);
    }
}

TCNC_data TCompilerOutput::StateOf(const TCNC_data &First)
{
    TCNC_data state;
    state.Spindle = First.Spindle;
    state.Feed = First.Feed;
    state.Plane = First.Plane;
    state.LookAhead = First.LookAhead;
    return state;
}

void TCompilerOutput::WriteStand(const TCNC_data &First)
{
    const double shift[3] = {FrameShift.X, FrameShift.Y, FrameShift.Z};
    TCNC_data stand = StateOf(First);
    stand.Motion = 0;
    double *const axes[3] = {&stand.X, &stand.Y, &stand.Z};
    bool known = false;
    for (int axis = 0; axis < 3; ++axis) {
        if (FStandAt[axis] == NoValue)
            continue;
        *axes[axis] = FStandAt[axis] - shift[axis];
        known = true;
    }
    // The axes whose place the run still counts from its start stand there
    // by their distance from it, as the moves after them do.
    if (InForce.FromStart != 0)
        stand.Spare = InForce.FromStart;
    if (known)
        Append(stand);
}

void TCompilerOutput::Append(const TCNC_data &Data)
{
    PackCompiledRecord(Data, FRecord);
    const double fromStart[3] = {-InForce.RunStart[0], -InForce.RunStart[1],
                                 -InForce.RunStart[2]};
    MoveStartAxes(FRecord, fromStart);
    std::memcpy(FBatch.get() + FBatchUsed, FRecord.data(), FRecord.size());
    FBatchUsed += FRecord.size();
    // A record handed out after the stop (the end record) goes to disk
    // at once, as the records before it did at the stop.
    if (FBatchUsed == BatchSize || Stopped)
        WriteBatch();
}

// A stopped run's file is whole on disk at the stop, not only at the next
// Start, the release of the output or Exit: a crash in between loses nothing.
void TCompilerOutput::Stop()
{
    TBasicOutput::Stop();
    if (FFile && !FWriteFailed)
        WriteBatch();
}

void TCompilerOutput::Execute(TCNC_data &Data)
{
    bool isEnd = Data.Motion == EndOfProgramCode;
    // The end record marks a file whose run reached the program's end; the
    // file of a run stopped before it keeps its moves and no end record, so
    // it never reads as the whole program.
    const bool unfinishedEnd = isEnd && Stopped;
    if (FFile && !FWriteFailed && !unfinishedEnd) {
        if (!FBegun && InForce.Midway)
            WriteToolAndSpindle(Data);
        FBegun = true;
        if (!FHeadDone && Moves(Data.Motion) && !(Data.BlockDelete && BlockSkip)) {
            FHeadDone = true;
            if (InForce.Midway)
                WriteStand(Data);
        }
        Append(Data);
        if (Data.MCode == 6 && Data.Tool >= 0 && !(Data.BlockDelete && BlockSkip))
            FToolInSpindle = Data.Tool;
    }
    // The end record is the file's last: closing it here reports a write
    // the disk refused while the run can still say so.
    if (isEnd && !Stopped)
        CloseFile();
    if (!isEnd && !Stopped)
        NotifyNext();
    if (isEnd && Stopped)
        Data.Motion = NoMoveCode;
}

} // namespace orv
