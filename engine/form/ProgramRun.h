#pragma once
// One run of blocks through the chain, and everything a held run must get
// back to go on as if it had never been held: the source it reads (which
// keeps its place), the chain's stages with the blocks and modal data they
// have read ahead (a canned cycle's Z, R and Q, the compensation's window),
// the modal state, the record taken and not yet handed to everyone, a
// block search's restart, the spindle and coolant it has set up, its
// sub-program calls and G92 shift. The engine form works on the run in use
// through one pointer: the program has a run, and the blocks typed in MDI
// mode (the control panel's MDI page, a Fanuc station's MDI) run in one of
// their own. A visit sets the program's run aside whole and takes it back
// whole; nothing of one run is copied into the other.

#include "engine/chain/BasicInput.h"
#include "engine/chain/EngineHost.h"
#include "engine/chain/FrameShift.h"
#include "engine/core/CNCLineParser.h"
#include "engine/core/data_types.h"
#include "engine/form/SpindleState.h"
#include "machine/BasicMachine.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv {

class TBasicOutput;
class TCNC_ABS;
class TCalc_CNC;
class TCutter_comp;
class TCycleExpand;
class TCircularExpand;
class TOptimise;

// Output slots, in the order every record is handed out.
enum : int {
    slot2D = 0,
    slotSimulation = 1,
    slotCompiled = 2,
    slotPost = 3,
    slotOpenGL = 4,
    slotBlockSearch = 5,
    SlotCount = 6,
};

// "SUBPROGRAM" lines register at most this many files.
constexpr int SubIdentityCapacity = 11;

// The modal state of a block as the machine runs it: its groups (the G
// groups, M, S and T) and the words that carry on from block to block (F,
// S, the T preselected, D, H). MDI blocks start from the state of the last
// block the machine ran, not from the blocks the program has read ahead.
struct TModalState {
    bool Known = false;
    std::array<int32_t, GroupCount> Groups{};
    std::array<Extended, 5> Words{}; // of ModalWords
    static constexpr int ModalWords[5] = {wF, wS, wT, wD, wH};
    void Take(const TCNC_Groups &Block);
    void GiveTo(TCNC_Groups &Block) const;
};

// The record taken from the chain until every consumer has it: a stop
// between the take and the last hand-out keeps it, and the next start
// hands it to those still owed it before anything else is taken.
struct THeldRecord {
    bool Held = false;
    bool Announced = false;   // OnHandOut has seen it
    bool EventsShown = false; // its block events are shown
    bool ToolReady = false;   // its tool is in the spindle
    bool Framed = false;      // its frame on the billet is worked out
    TFrameShift Shift;        // how the outputs shift it onto the billet
    // Where the tool stood on the billet before it (mm; NoValue: not named
    // yet), once framed: an output still owed it starts there.
    double ToolBefore[3] = {NoValue, NoValue, NoValue};
    TReferenceEnd Reference;  // where it ends, a G28's return leg
    std::array<bool, SlotCount> Outputs{};
    // The output each slot held when it was given the record.
    std::array<const TBasicOutput *, SlotCount> Had{};
    bool Machine = false;
    const TBasicInput *Source = nullptr;
    TModalState Modal; // of the block the record comes from
};

// A block search's restart on the machine: the tool the search found in
// the spindle goes in (asked for), then the tool retracts to a safe height,
// moves over the target's start point and goes down to it, and only then
// does the held target record run.
struct TRestart {
    bool Armed = false;
    int Tool = 0; // still to be changed in (0: done or none)
    // Where the tool tip stood (program mm plus work shift) and the length
    // offset (mm) of the tool then in the spindle.
    double Start[3] = {0, 0, 0};
    bool StartKnown[3] = {false, false, false};
    double StartLength = 0;
    // The lowest rapid height before the target (as Start) and the
    // program's feed (mm/min): the approach feeds below that height.
    double LowestRapid = 0;
    bool LowestRapidKnown = false;
    double Feed = 0;
    bool Planned = false;
    std::vector<TCNC_data> Moves; // the approach still to be handed out
};

struct TProgramRun {
    TProgramRun();
    ~TProgramRun();
    TProgramRun(const TProgramRun &) = delete;
    TProgramRun &operator=(const TProgramRun &) = delete;

    // The source the run reads, and its kind (the source keeps the place).
    TBasicInput *Source = nullptr;
    uint8_t SourceKind = 0;

    // The chain, each stage with what it has read ahead of the record
    // handed out last.
    std::unique_ptr<TCNC_ABS> ABS;
    std::unique_ptr<TCalc_CNC> Calc;
    std::unique_ptr<TCutter_comp> Cutter;
    std::unique_ptr<TCycleExpand> Cycle;
    std::unique_ptr<TCircularExpand> Circular;
    std::unique_ptr<TOptimise> Optimise;

    // The modal state of the blocks read (the parser writes into it).
    TCNC_Groups Groups;
    // A line with several M codes runs as one block per code, in the
    // control's order (CNCLineParser::OrderMCodes): the steps still to come,
    // the line as parsed (its move block) and the modal state before it.
    std::vector<CNCLineParser::TMCodeStep> LineSteps;
    size_t LineStep = 0;
    bool LineEndsLevel = false;
    TCNC_Groups LineBlock;
    TCNC_Groups BeforeLine;
    // Length offset of the tool the blocks read so far have put in the
    // spindle (the chain reads ahead of the tool change itself); unknown
    // until the pass reads its first block.
    bool ReadToolKnown = false;
    double ReadToolLength = 0;
    // The length offset (mm) of the tool a block search has passed the
    // change to (the cutter compensation keeps its number and diameter).
    double SearchedLength = 0;
    // An M30 or M02 has been read: the program ends there, and every
    // further pull reads the end of the program instead of the next line.
    bool ProgramEndRead = false;
    std::vector<TSubProgram> SubPrograms;
    std::array<TSubIdentity, SubIdentityCapacity> SubIdentities;
    int SubIdentityCount = 0;

    // The move record taken last (every output and the machine get it) and
    // whether some of them still wait for it.
    TCNC_data Data;
    THeldRecord Held;
    int EndMark = 0;
    int CurrentLine = -1; // line of the record taken last; -1 after a rewind
    TCompiledRecord CompiledRecord{};
    double ReplayPosition[3] = {0, 0, 0};
    // The modal state of the block the move calculator's records come from
    // now, and of the block of the record handed out last.
    TModalState Calculated;
    TModalState Ran;
    // Where the tool stood as the replay of a compiled file began (mm, the
    // program's frame): the words its records count from their run's start
    // are put there.
    double ReplayStart[3] = {0, 0, 0};
    // The axes (bits 1, 2, 4: X, Y, Z) whose place the moves handed out
    // still count from where the pass began: no absolute word has named
    // them since.
    uint8_t FromStart = 7;

    // What the records handed out have set up: the shift of the program's
    // coordinates by G92 blocks (mm, X, Y, Z: the machine works with the
    // work offset plus it), the program's BILLET sizes, a work offset that
    // did not read (0: none; the next start asks for it again), the
    // coordinate-transformation panels.
    double PositionShift[3] = {0, 0, 0};
    std::optional<TBilletBox> ProgramBillet;
    int RefusedWorkOffset = 0;
    TTransformPanels Transform;

    // A program run started and not yet ended or rewound.
    bool Underway = false;
    // After an emergency stop or homing the run needs a Rewind or a Block
    // Search restart.
    bool RestartNeeded = false;
    // Where the tool stood (machine steps) when the held run last had it,
    // once something other than the run could move it.
    std::optional<std::array<double, 3>> StoppedAt;
    TRestart Restart;
    // The spindle and coolant of the records taken so far, and the same
    // before the record last taken.
    TSpindleState Spindle;
    TSpindleState SpindleBeforeTaken;
    // The program was changed (another one opened, a new one, another
    // source) while the run was set aside: taken back, it starts as at a
    // rewind.
    bool RewindOnReturn = false;

    // While set aside: the machine's offset it ran in, the move a stop
    // interrupted (the machine finishes it at the next Start), and what the
    // modal strip showed of it.
    std::string WorkOffset;
    const TBasicMachine *Machine = nullptr;
    TBasicMachine::TParkedMove Move;
    std::array<int32_t, 26> Shown{};
    bool ShownValid = false;
};

} // namespace orv
