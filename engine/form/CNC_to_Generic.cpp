#include "engine/form/CNC_to_Generic.h"

#include "engine/core/data_types.h"
#include "platform/NumberText.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace orv {

namespace {

constexpr const char *CRLF = "\r\n";

bool IsSet(double Value) { return Value != NoValue; }

bool Differs(double Value, double Last) { return IsSet(Value) && Value != Last; }

bool StartsSpindle(int32_t MCode) { return MCode == 3 || MCode == 4; }

bool Moves(int32_t Motion) { return (Motion >= 0 && Motion <= 4) || Motion == 28; }

// M05, and the program ends M02 and M30, stop the spindle.
bool StopsSpindle(int32_t MCode) { return MCode == 5 || MCode == 2 || MCode == 30; }

double Shifted(double Value, double By) { return IsSet(Value) ? Value + By : Value; }

} // namespace

std::string GenericNumber(double Value)
{
    std::string text = FormatFixed(Value, 3);
    if (text.size() < 8)
        text.insert(0, 8 - text.size(), ' ');
    return text;
}

std::string ShortDateText(std::time_t Time)
{
    std::tm parts{};
    gmtime_r(&Time, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%d/%m/%Y", &parts);
    return buffer;
}

TCNC_to_Generic::TCNC_to_Generic()
{
    Clock = [] { return std::time(nullptr); };
}

TCNC_to_Generic::~TCNC_to_Generic() { CloseFile(); }

void TCNC_to_Generic::WriteLine(const std::string &Line)
{
    if (!FFile || FWriteFailed)
        return;
    std::string text = Line + CRLF;
    if (std::fwrite(text.data(), 1, text.size(), FFile) == text.size())
        return;
    FWriteFailed = true;
    if (OnFileError)
        OnFileError(this, "Cannot write " + FOutName + ": " + std::strerror(errno));
}

void TCNC_to_Generic::WriteHeader()
{
    WriteLine("string machine_type (4) = \"MILL\"");
    WriteLine("repeat");
    WriteLine("metric = true");
    WriteLine("DATE = " + ShortDateText(Clock()));
    WriteLine("PROLOGUE");
}

void TCNC_to_Generic::CloseFile(bool Finished)
{
    if (!FFile)
        return;
    // The trailer tells a post-processor the program is whole: a run that
    // stopped before its end (a stop, a rewind, an error, the output
    // released, Exit) leaves the moves it made and no trailer.
    if (Finished) {
        WriteLine("EPILOGUE");
        WriteLine("until last_pass");
    }
    bool closed = std::fclose(FFile) == 0;
    FFile = nullptr;
    if (!closed && !FWriteFailed && OnFileError)
        OnFileError(this, "Cannot write " + FOutName + ": " + std::strerror(errno));
}

bool TCNC_to_Generic::OpenFile(const std::string &FileName)
{
    CloseFile();
    FOutName = FileName;
    FWriteFailed = false;
    FFile = std::fopen(FileName.c_str(), "wb");
    if (FFile)
        return true;
    if (OnFileError)
        OnFileError(this, "Cannot create " + FileName + ": " + std::strerror(errno));
    return false;
}

void TCNC_to_Generic::WriteCoordinates(double X, double Y, double Z)
{
    if (Differs(X, FLastX))
        WriteLine("x = " + GenericNumber(X));
    if (Differs(Y, FLastY))
        WriteLine("y = " + GenericNumber(Y));
    if (Differs(Z, FLastZ))
        WriteLine("z = " + GenericNumber(Z));
}

void TCNC_to_Generic::Remember(double X, double Y, double Z)
{
    FLastX = X;
    FLastY = Y;
    FLastZ = Z;
}

// A reader of the file starts at 0, 0, 0 with no feed, spindle or tool,
// whatever the run before wrote into another file.
void TCNC_to_Generic::StartFromNothing()
{
    FLastSpindle = 0;
    FLastTool = 0;
    FLastFeed = 0;
    Remember(0, 0, 0);
    FCarriedSpindle = NoMoveCode;
    FFirstRecord = true;
    FToolNamed = false;
    FFrameTaken = false;
}

// The file's frame is the frame on the billet (offset and G92 shift, mm)
// of its first move, the frame every other output draws in; a move made
// after a G92 or another work offset is written with the difference added
// in, so it lies where the tool goes in that frame.
TFrameShift TCNC_to_Generic::ShiftAtMove()
{
    const TFrameShift shift = FrameShift;
    if (!FFrameTaken) {
        FFrameShift = shift;
        FFrameTaken = true;
    }
    return shift;
}

// A file's reader starts at 0, 0, 0, not where the tool stands: a file
// whose first move is a feed, an arc or a dwell first takes its reader to
// where the tool stands by a rapid, so no reader starts the cut elsewhere
// (a first rapid names every axis itself, ToFileFrame).
void TCNC_to_Generic::NameWhereToolStands()
{
    if (FFrameTaken)
        return;
    ShiftAtMove();
    StandRapid();
}

// Where the tool stands (FToolAt, on the billet), in the file's frame, as
// a rapid of its own: the values named alone would go into the next move.
void TCNC_to_Generic::StandRapid()
{
    double at[3] = {NoValue, NoValue, NoValue};
    const double frame[3] = {FFrameShift.X, FFrameShift.Y, FFrameShift.Z};
    const double last[3] = {FLastX, FLastY, FLastZ};
    bool moves = false;
    for (int axis = 0; axis < 3; ++axis) {
        if (!IsSet(FToolAt[axis]))
            continue;
        at[axis] = FToolAt[axis] - frame[axis];
        moves = moves || Differs(at[axis], last[axis]);
    }
    if (!moves)
        return;
    WriteCoordinates(at[0], at[1], at[2]);
    WriteLine("FAST_TRAV");
    Remember(IsSet(at[0]) ? at[0] : FLastX, IsSet(at[1]) ? at[1] : FLastY,
             IsSet(at[2]) ? at[2] : FLastZ);
}

// A move names only the axes its block programs; the first move of a file
// names every axis whose place is known, since its reader starts at 0, 0, 0
// and not where the tool stands.
void TCNC_to_Generic::ToFileFrame(double &X, double &Y, double &Z, double &CentreX,
                                  double &CentreY)
{
    const bool first = !FFrameTaken;
    const TFrameShift shift = ShiftAtMove();
    double *const value[3] = {&X, &Y, &Z};
    const double machine[3] = {shift.X, shift.Y, shift.Z};
    const double frame[3] = {FFrameShift.X, FFrameShift.Y, FFrameShift.Z};
    for (int axis = 0; axis < 3; ++axis) {
        if (IsSet(*value[axis]))
            FToolAt[axis] = *value[axis] + machine[axis];
        else if (!first || !IsSet(FToolAt[axis]))
            continue;
        *value[axis] = FToolAt[axis] - frame[axis];
    }
    CentreX = Shifted(CentreX, shift.X - FFrameShift.X);
    CentreY = Shifted(CentreY, shift.Y - FFrameShift.Y);
}

// Before a file's first move: where its head will take the reader, the
// tool it names and whether the spindle turns. Once the file has moves (the
// billet placed again, the tool changed by a restart): the reader goes
// there by a rapid, which cuts nothing, and the tool is changed.
void TCNC_to_Generic::StandAt(double X, double Y, double Z, int Tool)
{
    const bool begun = FFile && FFrameTaken;
    if (!begun)
        FSpindleRunning = InForce.Turning();
    const double where[3] = {X, Y, Z};
    bool moved = false;
    for (int axis = 0; axis < 3; ++axis) {
        if (!IsSet(where[axis]))
            continue;
        moved = moved || where[axis] != FToolAt[axis];
        FToolAt[axis] = where[axis];
    }
    if (Tool > 0) {
        FToolInSpindle = Tool;
        if (FFile && FToolNamed)
            WriteToolInSpindle();
    }
    if (begun && moved)
        StandRapid();
}

// A file started after a tool change in an earlier one (a run stopped with
// Escape and started again) names the tool its moves are cut with.
void TCNC_to_Generic::WriteToolInSpindle()
{
    if (FToolInSpindle == 0 || FToolInSpindle == FLastTool)
        return;
    WriteLine("tool = " + IntToStr(FToolInSpindle));
    WriteLine("CHANGE_TOOL");
    FLastTool = FToolInSpindle;
}

void TCNC_to_Generic::RapidMove(double X, double Y, double Z)
{
    double noCentre = NoValue;
    ToFileFrame(X, Y, Z, noCentre, noCentre);
    WriteCoordinates(X, Y, Z);
    WriteLine("FAST_TRAV");
    Remember(X, Y, Z);
}

void TCNC_to_Generic::LinearMove(double X, double Y, double Z)
{
    NameWhereToolStands();
    double noCentre = NoValue;
    ToFileFrame(X, Y, Z, noCentre, noCentre);
    WriteCoordinates(X, Y, Z);
    WriteLine("LINEAR_TRAV");
    Remember(X, Y, Z);
}

void TCNC_to_Generic::ArcMove(double X, double Y, double Z, double CentreX, double CentreY,
                              double CentreZ, Extended Sweep, Extended Radius)
{
    NameWhereToolStands();
    ToFileFrame(X, Y, Z, CentreX, CentreY);
    if (IsSet(CentreX))
        WriteLine("cx = " + GenericNumber(CentreX));
    if (IsSet(CentreY))
        WriteLine("cy = " + GenericNumber(CentreY));
    if (Sweep != NoValue)
        WriteLine("angle = " + GenericNumber((double)Sweep));
    WriteLine("CIRC_TRAV");
    Remember(X, Y, Z);
}

void TCNC_to_Generic::HomeMove(double, double, double)
{
    WriteLine("TRAV_HOME");
    // Every coordinate is written again after a reference return.
    Remember(NoValue, NoValue, NoValue);
    FToolAt[0] = FToolAt[1] = FToolAt[2] = NoValue;
}

void TCNC_to_Generic::Dwell(double Milliseconds)
{
    NameWhereToolStands();
    WriteLine("dwelltime = " + GenericNumber(Milliseconds));
    WriteLine("DWELL");
}

void TCNC_to_Generic::DoMove(TCNC_data &Data)
{
    if (BlockSkip && Data.BlockDelete)
        return;
    switch (Data.Motion) {
    case -1: // BILLET: the three sizes
        WriteLine("real x_dimension = " + FloatToStr(Data.X));
        WriteLine("real y_dimension = " + FloatToStr(Data.Y));
        WriteLine("real z_dimension = " + FloatToStr(Data.Z));
        return;
    case -3: // TOOLDEF: later outputs and the machine see tool 0
        Data.Tool = 0;
        return;
    default:
        TBasicOutput::DoMove(Data);
    }
}

void TCNC_to_Generic::MCodeHook(int &) {}

// A stopped spindle's speed that a file's first record carries from the
// run before is no block of this file: it is written where a block changes
// it or starts the spindle, not ahead of the file's first tool change. A
// spindle still running (a run stopped with Escape) is written at once.
bool TCNC_to_Generic::SpindleCarriedOver(const TCNC_data &Data)
{
    if (FFirstRecord) {
        FFirstRecord = false;
        if (Data.Spindle != NoMoveCode && Data.Spindle != 0 && !FSpindleRunning)
            FCarriedSpindle = Data.Spindle;
    }
    if (FCarriedSpindle == NoMoveCode)
        return false;
    if (Data.Spindle == FCarriedSpindle && !StartsSpindle(Data.MCode))
        return true;
    FCarriedSpindle = NoMoveCode;
    return false;
}

// The record writes a spindle, a feed or a move: the lines a reader cuts with.
bool TCNC_to_Generic::WritesACut(const TCNC_data &Data) const
{
    const bool feed = Data.Feed < NoValue && Data.Feed != FLastFeed;
    return Moves(Data.Motion) || feed || Data.Spindle != FLastSpindle;
}

void TCNC_to_Generic::SpindleChange(TCNC_data &Data)
{
    const bool carried = SpindleCarriedOver(Data);
    if (StartsSpindle(Data.MCode))
        FSpindleRunning = true;
    else if (StopsSpindle(Data.MCode))
        FSpindleRunning = false;
    if (carried || Data.Spindle == FLastSpindle)
        return;
    int32_t speed = Data.Spindle == NoMoveCode ? 0 : Data.Spindle;
    WriteLine("spindle = " + IntToStr(speed));
    WriteLine("CHANGE_SPINDLE");
    FLastSpindle = Data.Spindle;
}

// A file's head follows the program's order, tool before spindle, feed
// and moves: the tool in the spindle is named before the file's first
// spindle, feed or move, unless the program changes the tool first.
void TCNC_to_Generic::ToolChange(TCNC_data &Data)
{
    const bool changes = Data.MCode == 6 && Data.Tool != NoMoveCode;
    if (!FToolNamed && (changes || WritesACut(Data))) {
        FToolNamed = true;
        if (!changes)
            WriteToolInSpindle();
    }
    if (!changes)
        return;
    FToolInSpindle = Data.Tool;
    if (Data.Tool == FLastTool)
        return;
    WriteLine("tool = " + IntToStr(Data.Tool));
    WriteLine("CHANGE_TOOL");
    FLastTool = Data.Tool;
}

void TCNC_to_Generic::FeedChange(TCNC_data &Data)
{
    if (!(Data.Feed < NoValue) || Data.Feed == FLastFeed)
        return;
    WriteLine("feed = " + GenericNumber(Data.Feed));
    FLastFeed = Data.Feed;
}

bool TCNC_to_Generic::Initialise() { return true; }

void TCNC_to_Generic::Start()
{
    std::string chosen;
    if (!ExecuteSaveDialog("GNC Folder", "GNC",
                           "Corvane Post Processor File (*.GNC)|*.GNC|All Files (*.*)|*.*",
                           chosen)) {
        if (OnSaveCancelled)
            OnSaveCancelled(this);
        return;
    }
    if (!OpenFile(chosen))
        return;
    StartFromNothing();
    WriteHeader();
    Stopped = false;
    TBasicOutput::Start();
}

void TCNC_to_Generic::Stop()
{
    TBasicOutput::Stop();
    CloseFile();
}

void TCNC_to_Generic::Execute(TCNC_data &Data)
{
    const bool isEnd = Data.Motion == EndOfProgramCode;
    // An end record handed out after a stop ends a run that did not reach
    // the program's end.
    const bool finished = isEnd && !Stopped;
    TBasicOutput::Execute(Data);
    if (isEnd)
        CloseFile(finished);
}

} // namespace orv
