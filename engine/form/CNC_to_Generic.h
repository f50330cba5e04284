#pragma once
// The post-processor output (slot 3): writes the processed program as a
// ".GNC" file, a machine-neutral text of named values each followed by a
// keyword, for an outside post-processor. Header at the start of a run, one
// group of lines per event, and the trailer ("EPILOGUE", "until last_pass")
// when the end record of a run that reached the program's end arrives.
// Each file reads alone, as its readers read it (from 0, 0, 0, no feed, no
// tool): whenever it begins (a first Start, in a pause, after a stop, a
// block search or a click on a line) it names the tool in the spindle, the
// spindle that turns and the feed, and takes its reader by a rapid to where
// the tool stands before its first cut. Every move lies in the billet's
// frame as the file's first move finds it, with later G92 shifts and
// work-offset changes added in; where the billet is placed again the reader
// is taken to the tool by a rapid, never by the next cut.

#include "engine/chain/BasicOutput.h"

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

namespace orv {

class TCNC_to_Generic : public TBasicOutput {
public:
    TCNC_to_Generic();
    ~TCNC_to_Generic() override;

    void RapidMove(double X, double Y, double Z) override;
    void LinearMove(double X, double Y, double Z) override;
    void ArcMove(double X, double Y, double Z, double CentreX, double CentreY, double CentreZ,
                 Extended Sweep, Extended Radius) override;
    void HomeMove(double X, double Y, double Z) override;
    void Dwell(double Milliseconds) override;
    void DoMove(TCNC_data &Data) override;
    void MCodeHook(int &MCode) override;
    void SpindleChange(TCNC_data &Data) override;
    void ToolChange(TCNC_data &Data) override;
    void FeedChange(TCNC_data &Data) override;
    bool Initialise() override;
    // Asks for the file (save dialog in [directories] "GNC Folder"), writes
    // the header and asks for the first record. A cancelled dialog fires
    // OnSaveCancelled and asks for nothing.
    void Start() override;
    void Stop() override;
    void Execute(TCNC_data &Data) override;

    // Closes the file when one is open, with the trailer only when the run
    // reached the program's end (Finished): the file of a run that ended
    // early keeps its moves and never reads as a whole program.
    void CloseFile(bool Finished = false);
    bool FileOpen() const { return FFile != nullptr; }

    // The clock of the "DATE = " line (tests and ncrun fix it).
    std::function<std::time_t()> Clock;
    // The save dialog was cancelled: the engine releases this output.
    std::function<void(TObject *Sender)> OnSaveCancelled;
    // The file could not be made or written; Text says which and why.
    std::function<void(TObject *Sender, const std::string &Text)> OnFileError;
    // Where the tool stands on the billet (mm) and the tool in the spindle
    // (0: no change) as the file begins, or (once it has moves) where the
    // billet was placed again or a restart changed the tool: see above.
    void StandAt(double X, double Y, double Z, int Tool) override;

private:
    void WriteLine(const std::string &Line);
    void WriteHeader();
    void WriteCoordinates(double X, double Y, double Z);
    void Remember(double X, double Y, double Z);
    bool OpenFile(const std::string &FileName);
    void StartFromNothing();
    // The record's frame on the billet (mm); the first move takes it as
    // the file's frame.
    TFrameShift ShiftAtMove();
    // A move's end (and an arc's centre) in the file's frame.
    void ToFileFrame(double &X, double &Y, double &Z, double &CentreX, double &CentreY);
    void NameWhereToolStands();
    void StandRapid();
    void WriteToolInSpindle();
    bool WritesACut(const TCNC_data &Data) const;
    bool SpindleCarriedOver(const TCNC_data &Data);

    std::FILE *FFile = nullptr;
    std::string FOutName;
    bool FWriteFailed = false;
    int32_t FLastSpindle = 0;
    int32_t FLastTool = 0;
    double FLastX = 0, FLastY = 0, FLastZ = 0;
    double FLastFeed = 0;
    // The tool the last M06 put in the spindle, whichever file it was in.
    int32_t FToolInSpindle = 0;
    // The speed a file's first record brings from the run before, until a
    // block of the file changes or starts the spindle.
    int32_t FCarriedSpindle = 0;
    bool FSpindleRunning = false;
    bool FFirstRecord = true;
    // The tool in the spindle is named in the file's head.
    bool FToolNamed = false;
    bool FFrameTaken = false;
    TFrameShift FFrameShift;
    // Where the tool stands, program value plus shift (NoValue: not known
    // yet), carried from one file into the next.
    double FToolAt[3] = {NoValue, NoValue, NoValue};
};

// "x = " style value: fixed with 3 decimals, right-aligned in 8 characters.
std::string GenericNumber(double Value);
// The user's short date format of the "DATE = " line (day/month/year).
std::string ShortDateText(std::time_t Time);

} // namespace orv
