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
    TBasicOutput::Start();
}

// A stopped run's file is whole on disk at the stop, not only at the next
// Start, the release of the output or Exit: a crash in between loses nothing.
void TCompilerOutput::Stop()
{
    TBasicOutput::Stop();
    if (FFile && !FWriteFailed)
        WriteBatch();
}

void TCompilerOutput::StandAt(double X, double Y, double Z, int)
{
    if (FStartTaken)
        return;
    FStartTaken = true;
    const double at[3] = {X, Y, Z};
    for (int axis = 0; axis < 3; ++axis)
        FRunStart[axis] = at[axis] == NoValue ? 0 : at[axis];
}

void TCompilerOutput::Rewind()
{
    FStartTaken = false;
    TBasicOutput::Rewind();
}

void TCompilerOutput::Execute(TCNC_data &Data)
{
    bool isEnd = Data.Motion == EndOfProgramCode;
    // The end record marks a file whose run reached the program's end; the
    // file of a run stopped before it keeps its moves and no end record, so
    // it never reads as the whole program.
    const bool unfinishedEnd = isEnd && Stopped;
    if (FFile && !FWriteFailed && !unfinishedEnd) {
        PackCompiledRecord(Data, FRecord);
        const double fromStart[3] = {-FRunStart[0], -FRunStart[1], -FRunStart[2]};
        MoveStartAxes(FRecord, fromStart);
        std::memcpy(FBatch.get() + FBatchUsed, FRecord.data(), FRecord.size());
        FBatchUsed += FRecord.size();
        // A record handed out after the stop (the end record) goes to disk
        // at once, as the records before it did at the stop.
        if (FBatchUsed == BatchSize || Stopped)
            WriteBatch();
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
