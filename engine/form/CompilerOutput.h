#pragma once
// The compiled output (slot 2): appends one 120-byte record per move record
// to an ".XNC" file chosen when the run starts, so that the run can be
// replayed later without parsing (TCompiledInput). A file that begins with
// the tool, the spindle or the tool's place set by blocks before it (a
// pause, a stop, a restart, a click on a line) states them in records of
// its own before its first move: the tool change, the spindle's start and
// a rapid to where the tool stands.

#include "engine/chain/BasicOutput.h"
#include "engine/form/CompiledRecord.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace orv {

class TCompilerOutput : public TBasicOutput {
public:
    TCompilerOutput() = default;
    ~TCompilerOutput() override;

    bool Initialise() override;
    // Writes the record and asks for the next one (not after the end record
    // or once stopped); an end record met while stopped is not written (the
    // run did not reach the program's end) and becomes -1000.
    void Execute(TCNC_data &Data) override;
    // Asks for the file (save dialog in [directories] "XNC Folder"), creates
    // it and asks for the first record. A cancelled dialog fires
    // OnSaveCancelled and asks for nothing.
    void Start() override;
    // The run stops: the records gathered so far are written to the file.
    void Stop() override;
    // Where the tool stands on the billet (mm) and the tool in the spindle
    // (0: no change) as the file begins; a tool a restart changes to once
    // the file has moves is written as a tool change. The words a record
    // counts from the run's start (InForce.RunStart) are written as
    // distances from it, so a replay puts them where its own run starts.
    void StandAt(double X, double Y, double Z, int Tool) override;

    // Closes the file (the engine does it at the end of the program and when
    // the output is released).
    void CloseFile();
    bool FileOpen() const { return FFile != nullptr; }

    // The save dialog was cancelled: the engine releases this output.
    std::function<void(TObject *Sender)> OnSaveCancelled;
    // The file could not be made or written; Text says which and why.
    std::function<void(TObject *Sender, const std::string &Text)> OnFileError;

private:
    bool OpenFile(const std::string &Name);
    void ReportFileError(const std::string &What);

    // Writes the records gathered so far; false (reported) when refused.
    bool WriteBatch();
    void Append(const TCNC_data &Data);
    static TCNC_data StateOf(const TCNC_data &First);
    void WriteToolAndSpindle(const TCNC_data &First);
    void WriteStand(const TCNC_data &First);

    std::FILE *FFile = nullptr;
    // Records go to the file a batch of 64 KB at a time, through a FILE
    // without a buffer of its own.
    static constexpr size_t BatchSize = (65536 / CompiledRecordSize) * CompiledRecordSize;
    std::unique_ptr<unsigned char[]> FBatch;
    size_t FBatchUsed = 0;
    bool FWriteFailed = false;
    TCompiledRecord FRecord{};
    // The file's head: whether its first record and its first move have
    // come, and where the tool stands (on the billet, mm) with the tool in
    // the spindle.
    bool FBegun = false;
    bool FHeadDone = false;
    double FStandAt[3] = {NoValue, NoValue, NoValue};
    int FToolInSpindle = 0;
};

} // namespace orv
