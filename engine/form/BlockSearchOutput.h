#pragma once
// Block search (slot 5): runs through the program without drawing or moving
// up to a target line, collecting the modal state on the way (motion,
// position, feed, spindle, tool, the M codes passed), shows it in the
// "NC Program Restart" window and reports when the target is reached, so
// that the run can go on from there with the other outputs.

#include "engine/chain/BasicOutput.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orv {

class TBlockSearchView;

class TBlockSearchOutput : public TBasicOutput {
public:
    // View may be null (no window).
    explicit TBlockSearchOutput(std::unique_ptr<TBlockSearchView> View);
    ~TBlockSearchOutput() override;

    bool Initialise() override;
    void Start() override;
    // Collects the record's state; asks for the next record while the
    // record is not yet at the target; the first record of the target's
    // level at or after its line stops the search and fires OnReached.
    void Execute(TCNC_data &Data) override;

    // Target: line Line (counted from 1) of the program at nesting level
    // Level (0 the main program, 1 a sub-program it calls, ...); lines of
    // other levels with the same number pass. Ignored once reached.
    void SetTarget(int Line, int Level = 0);
    int Target() const { return FTarget; }
    int TargetLevel() const { return FTargetLevel; }
    bool Reached() const { return FReached; }

    // Collected state.
    double X() const { return FX; }
    double Y() const { return FY; }
    double Z() const { return FZ; }
    double F() const { return FF; }
    int32_t LastMotion() const { return FMotion; }
    int32_t LastM() const { return FM; }
    int32_t S() const { return FS; }
    int32_t T() const { return FT; }
    int32_t Line() const { return FLine; }
    const std::vector<std::string> &MCodes() const { return FMCodes; }
    // The tool the last M06 before the target put in (0: none); a T word
    // alone only preselects and changes nothing.
    int32_t ChangedTool() const { return FChangedTool; }
    // The frame the records handed from now on are read in: the work shift
    // (work offset plus G92, mm) and the length offset (mm) of the tool the
    // program has changed in by then. Zero until set.
    void SetFrame(const double Shift[3], double ToolLength);
    // Where the tool tip stood when the target's first record began, in the
    // frame of the move that took it there (program mm plus that move's
    // work shift: the same place on the table whatever frame the target
    // selects), per axis only once a move before the target has named it.
    double StartPoint(int Axis) const { return FStart[Axis]; }
    bool StartKnown(int Axis) const { return FStartKnown[Axis]; }
    // The length offset (mm) of the tool that stood at the start point's
    // Z: the spindle stays at that height through a tool change.
    double StartToolLength() const { return FStartLength; }
    // The lowest height (program mm plus work shift, as StartPoint) a rapid
    // move before the target took the tool tip to in the frame (work offset
    // and G92 shift) of the move that took the tool to the start point: a
    // rapid over another fixture says nothing of what is clear above this
    // one. False when no rapid in that frame named Z.
    bool LowestRapid(double &Z) const;
    // The feed (mm/min) in force before the target's first record; 0 when
    // none was programmed.
    double StartFeed() const { return FStartFeed; }

    // The "NC Program Restart" window it shows in, or null.
    TBlockSearchView *View() const { return FView.get(); }

    // The target line was reached (fired once per start).
    std::function<void(TObject *Sender)> OnReached;

private:
    void Reset();
    void ShowState();
    void Collect(const TCNC_data &Data);
    void FollowTool(const TCNC_data &Data);

    std::unique_ptr<TBlockSearchView> FView;
    double FX = 0, FY = 0, FZ = 0, FF = 0;
    int32_t FMotion = -1, FM = -1, FS = 0, FT = 0, FLine = -1;
    int32_t FChangedTool = 0;
    double FShift[3] = {0, 0, 0};
    double FToolLength = 0;
    double FWhere[3] = {0, 0, 0};
    bool FKnown[3] = {false, false, false};
    double FWhereLength = 0;
    // The lowest rapid height so far in each frame the rapids were made in.
    struct TFrameLowest {
        double Shift[3];
        double Z;
    };
    std::vector<TFrameLowest> FLowest;
    TFrameLowest *LowestInFrame(const double Shift[3]);
    double FWhereShift[3] = {0, 0, 0}; // the frame FWhere was reached in
    bool FWhereShiftKnown = false;
    double FStart[3] = {0, 0, 0};
    bool FStartKnown[3] = {false, false, false};
    double FStartLength = 0;
    double FStartFeed = 0;
    double FStartLowest = 0;
    bool FStartLowestKnown = false;
    std::vector<std::string> FMCodes;
    int FTarget = 0;
    int FTargetLevel = 0;
    bool FReached = false;
};

} // namespace orv
