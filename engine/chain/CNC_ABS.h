#pragma once
// The absolute stage: makes a parsed, metric block absolute in place
// (incremental G91 distances, polar G16 coordinates, the U, V, W axes),
// resolves its arc (centre from R or from I, J, K; radius; signed sweep),
// keeps the position reached and tracks the mirror M codes. It receives the
// block from the metric stage; the stages after it see absolute millimetres.

#include "engine/core/Base_cnc.h"
#include "platform/NumberText.h"

#include <functional>

namespace orv {

class TCNC_Groups;
struct TToolEnd;

// Word index of the mark "arc not resolved": set on a block whose arc failed
// its checks, so that the move calculator turns it into a record that no
// output draws or runs. The parser clears it with the other present flags.
constexpr int wArcUnresolved = 35;

// Remembered axis position, mm (A, B, C as programmed).
struct TAxisPosition {
    double X = 0, Y = 0, Z = 0, A = 0, B = 0, C = 0;
};

class TCNC_ABS : public TBase_cnc {
public:
    explicit TCNC_ABS(TComponent *Owner = nullptr) : TBase_cnc(Owner) {}

    // Makes Groups absolute (see above). A block with a bracket keyword is
    // left unchanged and gives false; every other block gives true.
    // Every block leaves with its ToolEnd: where the tool stands after it,
    // and its StartAxes: the words that count from where the tool stood as
    // the run began (StandAt, or the program's zero after a Rewind), which a
    // compiled file replays from where the tool stands then.
    // After a canned-cycle block that is the last hole's X, Y at the return
    // level; after G92 the programmed values; after G28 the reference point
    // (for the axes it names) seen from the block's work offset and G92
    // shift; after G54 to G59 the position seen from the new work offset.
    // A G04, G28 or G92 block while a cycle is active is no hole.
    // Writes word 33/34 (incremental X/Y as programmed under G91, else 0),
    // for arcs I, J, K (absolute centre), word 36 (sweep, degrees, positive
    // clockwise) and word 37 (radius, with its present flag). Arc failures
    // go to OnErrorEvent with the block's LineNumber: message 33 "Invalid
    // Radius" or 34 "Bad ARC End Point" with detail message 35 "Radius"
    // (also shown when ShowErrorDialogueBox), or "Cannot rotate arcs in
    // current plane" / "Rotation error" (never shown), or, while G51 scales
    // the two axes of the arc's plane by different factors, "Cannot scale an
    // arc by different factors (X 2 Y 1)" / "Scaling error" (never shown);
    // the block then carries the wArcUnresolved mark.
    bool MakeAbsolute(TCNC_Groups &Groups);

    // The program starts again from its first line: the remembered position,
    // the polar radius and angle go back to 0 and the plane to G17, so a
    // second run of an incremental or polar program repeats the first.
    void Rewind();

    // The tool stands at Where (mm, in the program's frame: work offset,
    // G92 shift and tool length taken off) and the G92 blocks so far have
    // shifted the frame by Shift (mm), as the machine reports them before
    // blocks that go on from where the tool is (the MDI blocks): incremental
    // moves, axes a block leaves out, a G92 and a canned cycle's initial
    // level start from there. A, B, C and the modal state stay as they are.
    void StandAt(const TToolEnd &Where, const TToolEnd &Shift);

    // The block about to be made absolute changes in a tool Rise mm shorter
    // than the one before it (negative: longer). The spindle stays where it
    // is, so the tip stands Rise higher in the program's frame: the
    // position and a canned cycle's initial level move with it, and the
    // block's own move starts from there (the change comes before it).
    void RaiseTool(double Rise);

    // Block-skip switch: blocks carrying "/" are skipped while it is on; a
    // skipped block neither moves the remembered position nor sets mirrors.
    bool BlockSkip = false;

    // The machine's reference point, mm, less the tool length in Z: where a
    // G28 leaves the axes it names, before the work offset and the G92
    // shift in force at that block are taken off (the stage does that, as
    // it reads the block; the engine keeps this in step with the tool).
    TAxisPosition ReferencePoint;

    // The offset of work offset Code (54 to 59), or of the offset in use
    // when Code is 0, in mm (machine = program + offset; A, B, C unused);
    // false when it has none that reads. The engine asks its work offsets.
    // Unset, a change of work offset leaves the position as it is.
    std::function<bool(int Code, TAxisPosition &Offset)> WorkOffsetOf;

    const TAxisPosition &Position() const { return FPosition; }
    int Plane() const { return FPlane; }

private:
    void RestoreUnexchangedMotion(TCNC_Groups &G);
    void MakeIncrementalAbsolute(TCNC_Groups &G) const;
    void ApplyPolar(TCNC_Groups &G);
    void ApplyUVW(TCNC_Groups &G) const;
    void RestorePosition(TCNC_Groups &G) const;
    void RestoreCarriedAxes(TCNC_Groups &G);
    void RememberReferencePoint(const TCNC_Groups &G);
    void RememberPositionShift(const TCNC_Groups &G);
    void Remember(const TCNC_Groups &G);
    void RememberCycleEnd(const TCNC_Groups &G);
    void ChangeWorkOffset(const TCNC_Groups &G);
    uint8_t WordsFromStart(const TCNC_Groups &G, uint8_t Before) const;
    void FollowStart(const TCNC_Groups &G, uint8_t Words, uint8_t Before);
    void ResolveArc(TCNC_Groups &G);
    bool EndsWhereItStarts() const;
    void StraightInstead(TCNC_Groups &G);
    bool CentreFromRadius(TCNC_Groups &G, int Motion);
    bool CentreFromOffsets(TCNC_Groups &G);
    void WriteArc(TCNC_Groups &G, int Motion);
    void RefuseDwellAxes(TCNC_Groups &G);
    void ReportArcError(TCNC_Groups &G, int Message);
    void RememberScaling(const TCNC_Groups &G);
    bool ScalesArcUnevenly(TCNC_Groups &G);

    TAxisPosition FPosition;
    // Axes whose position still counts from where the tool stood as the run
    // began (bits 1 X, 2 Y, 4 Z): no absolute word, G28 or G92 has set them.
    uint8_t FFromStart = 7;
    int FPlane = 17;
    double FPolarRadius = 0;
    double FPolarAngle = 0;
    int FExchangedFrom = 0; // motion code programmed before a G18 exchange, 0 none
    bool FCarriedStale = false; // the last block's axis words named no end point
    double FInitialLevel = 0;   // Z after the last block with no cycle active (G98)
    int FWorkOffset = 0;        // work offset of the position (54 to 59), 0 the one in use
    TAxisPosition FPositionShift; // what G92 blocks set since the rewind (X, Y, Z), mm
    float FScale[3] = {1, 1, 1}; // G51 factors of X, Y, Z (I, J, K of the G51 block)

    // Working values of the arc being resolved, in the plane's two axes.
    Extended FStartFirst = 0, FStartSecond = 0;
    Extended FEndFirst = 0, FEndSecond = 0;
    Extended FCentreFirst = 0, FCentreSecond = 0;
    Extended FRadius = 0;
};

} // namespace orv
