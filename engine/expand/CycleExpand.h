#pragma once
// TCycleExpand: turns every block of an active canned cycle (G73, G74, G76,
// G81 to G87, G89) into the plain moves, dwells and spindle commands that
// make up the cycle, and a G28 reference return into its two moves. A block
// with G04, G28 or G92 while a cycle is active does that, not a hole. What a
// cycle does is read from "cycles.ini" beside the program (one section per
// G number, one step per key), so cycles change without a new program.
// It pulls from arc expansion through its owner and hands blocks to cutter
// compensation. Blocks arrive absolute and in millimetres.

#include "engine/chain/RecordQueue.h"
#include "engine/core/Base_cnc.h"
#include "engine/core/data_types.h"

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace orv {

class TIniFile;

class TCycleExpand : public TBase_cnc {
public:
    // The output buffer holds at most this many blocks of one expansion.
    static constexpr int MaximumBlocks = 299;

    explicit TCycleExpand(TComponent *Owner = nullptr);
    ~TCycleExpand() override;

    // The next block into Data; pulls through OnNextCycleNotify while nothing
    // waits (Data unchanged when nothing comes). Reports, each with the line
    // of the cycle block: "Cycle expansion exceeds limits" / "Check
    // parameters and units are correct" when one block would need more than
    // MaximumBlocks; "K<value>" / "The repeat count K of a canned cycle
    // must be 1 or more" for a cycle block whose K rounds below 1 (nothing
    // is drilled); a missing "cycles.ini" (file name / "File not found.")
    // or a cycle without its section ("cycles.ini [81]" / "Canned cycle not
    // defined"), each once until ClearPending.
    void GetNext(TCNC_Groups &Data);
    // Empties the buffer (run reset); missing cycles are reported again.
    void ClearPending();
    // The tool stands at Where (mm, absolute, the program's frame) before
    // the next block, as the machine reports it (a run's first block, the
    // MDI blocks): a G98 cycle's initial level and the first hole's approach
    // start from there.
    void StandAt(const TToolEnd &Where);
    int PendingCount() const { return static_cast<int>(FBuffer.size()); }
    // What a run has in the expansion (blocks made and not yet handed on,
    // the levels and the tool's place), to be set aside while other blocks
    // pass and given back after.
    struct TRunState {
        TRecordQueue<TCNC_Groups> Buffer;
        bool Overflow = false;
        double InitialLevel = 0, HoleBottom = 0, ReturnLevel = 0, RLevel = 0;
        TToolEnd Tool;
    };
    TRunState RunState() const;
    void SetRunState(const TRunState &State);

    // Path of "cycles.ini" in the program folder.
    static std::string CyclesFileName();

    EGetCycleNextNotify OnNextCycleNotify;
    // Travel limits of the machine data ("Travel X-", "Travel Y-",
    // "Travel Z-"), mm; kept for the owner, the cycles do not read them.
    double TravelX = 0;
    double TravelY = 0;
    double TravelZ = 0;

private:
    enum class TStepKind {
        RapidXYZ,
        RapidR,
        CutZ,
        CutR,
        RapidPeckZ,
        PeckZ,
        Dwell,
        SpindleCCW,
        SpindleCW,
        SpindleRestart,
        OrientatePlus,
        OrientateMinus,
        SpindleOrient,
        RapidCentre,
    };
    struct TStep {
        TStepKind Kind;
        std::string Value; // text after "="
    };

    // Works on the block in place; true when it goes on as it is, false
    // when what it makes waits in the buffer.
    bool Expand(TCNC_Groups &Working);
    void PassOn(TCNC_Groups &Block);
    void KeepInitialLevel(const TCNC_Groups &Block);
    void ReferenceReturn(const TCNC_Groups &Block);
    void ExpandCycle(const TCNC_Groups &Block);
    void RefuseRepeats(const TCNC_Groups &Block);
    bool RefusesBlock(const TCNC_Groups &Block, const std::vector<TStep> &Steps);
    bool Refuse(const TCNC_Groups &Block, const std::string &Detail, const std::string &Message);
    void KeepCycleWords(const TCNC_Groups &Block);
    void KeepSpindleDirection(const TCNC_Groups &Block);
    bool ReadSteps(const TCNC_Groups &Block, std::vector<TStep> &Steps);
    void ReportOnce(const TCNC_Groups &Block, const std::string &Key, const std::string &Detail,
                    const std::string &Message);
    bool ApplyStep(const TStep &Step, const TCNC_Groups &Hole);
    bool Approach(const TCNC_Groups &Hole);
    bool Move(const TCNC_Groups &Hole, int Motion, double Z);
    bool MoveX(const TCNC_Groups &Hole, double X);
    bool Spindle(const TCNC_Groups &Hole, int MCode);
    bool Dwell(const TCNC_Groups &Hole, const std::string &Value);
    bool Pecks(const TStep &Step, const TCNC_Groups &Hole);
    bool RapidPecks(const TCNC_Groups &Hole, double Q, double Retract);
    bool FullRetractPecks(const TCNC_Groups &Hole, double Q, double Retract);
    bool MoveXY(const TCNC_Groups &Hole, double X, double Y);
    void KeepShift(TCNC_Groups &Working) const;
    bool Emit(TCNC_Groups &Block);

    // "cycles.ini", kept open: every read checks the file again and reloads
    // it when it changed, so each cycle block sees the file as it is now.
    std::unique_ptr<TIniFile> FCycles;
    TRecordQueue<TCNC_Groups> FBuffer;
    std::set<std::string> FReported; // missing file or sections already reported
    bool FOverflow = false;          // this cycle block filled the buffer
    double FInitialLevel = 0;        // Z the last block with no cycle active left (G98)
    double FHoleBottom = 0;          // kept until a cycle block programs Z again
    double FReturnLevel = 0;         // of the cycle block being expanded
    double FRLevel = 0;              // R of the cycle block being expanded, mm
    // Words the cycle has had since it began (G80 ends it): a hole needs a
    // depth and an R level, a peck cycle its peck depth.
    bool FCycleHasZ = false;
    bool FCycleHasR = false;
    bool FCycleHasQ = false;
    double FCycleQ = 0;    // peck depth or boring bar shift, mm; 0 without one
    int FSpindleMCode = 3; // the spindle turns clockwise (3) or counter-clockwise (4)
    bool FShifted = false; // the boring bar stands off the hole's centre
    TToolEnd FTool;                  // where the tool stands after the last block
};

} // namespace orv
