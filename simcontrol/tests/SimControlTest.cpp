/*
 * Tests for the simulation control, driven both through its dispatch interface (member ids with
 * typed variant arguments) and through its direct methods. A test window stands in for the host:
 * it repaints offscreen at a fixed size and counts the progress windows and steps a replay opens,
 * and it can cancel the replay or run a callback while the replay serves messages. The tests cover
 * these areas in turn: property and method dispatch with its error codes, the per-control move
 * list, billet and view state, replay with progress and re-entry, saving the picture as a
 * palettised bitmap, mouse drags, and tool numbering. Saved files are compared byte for byte
 * against a control that draws every move at once.
 */
#include "simcontrol/VelmaroxOCXCtrl.h"

#include "platform/CursorService.h"
#include "platform/tests/FileSizeLimit.h"
#include "platform/tests/TempDir.h"
#include "simcontrol/render/SavedImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <sys/stat.h>

namespace orv {
namespace {

// The window side as a test sees it: repaints draw offscreen at a fixed
// client size; progress windows are counted and can be cancelled.
class CTestWindow : public CControlWindow, public CSceneWindows {
public:
    // Registers itself as both the control's window and its scene-window source, so repaints and
    // progress windows during replays come back to this object.
    CTestWindow(CVelmaroxOCXCtrl &Ctrl, int W, int H) : FCtrl(Ctrl), Width(W), Height(H)
    {
        Ctrl.SetWindow(this);
        Ctrl.SetSceneWindows(this);
    }
    void RepaintNow() override
    {
        ++Repaints;
        // Each repaint draws the control at the fixed client size given here, so pictures from two
        // windows of equal size can be compared byte for byte.
        FCtrl.OnDraw(Width, Height);
    }
    void *Handle() override { return this; }
    class CProgress : public CReplayProgress {
    public:
        explicit CProgress(CTestWindow &W) : FW(W) {}
        void Step() override { ++FW.Steps; }
        bool Cancelled() const override {
            // CancelAfter below zero means never cancel; otherwise the replay sees a cancel once
            // the step count reaches it, e.g. 5 stops after the fifth step.
            return FW.CancelAfter >= 0 && FW.Steps >= FW.CancelAfter;
        }

    private:
        CTestWindow &FW;
    };
    std::unique_ptr<CReplayProgress> CreateProgress(long long Count) override
    {
        ++ProgressWindows;
        // Records the record count the replay announces, so tests can tell it apart from the
        // number of steps actually taken.
        ProgressRange = Count;
        return std::make_unique<CProgress>(*this);
    }
    void ServeProgressMessage() override
    {
        // Runs the test's callback, if any, each time the replay lets messages through; tests use
        // it to re-enter or destroy the control mid-replay.
        if (OnServe)
            OnServe();
    }

    CVelmaroxOCXCtrl &FCtrl;
    int Width, Height;
    int Repaints = 0;
    int ProgressWindows = 0;
    long long ProgressRange = 0;
    int Steps = 0;
    // -1 by default, so replays run to the end unless a test sets a limit.
    int CancelAfter = -1;
    // Empty by default; when empty, serving messages does nothing.
    std::function<void()> OnServe;
};

TEST(SimControlDispatch, PropertiesAndMethodsByIdWithTheirTypes)
{
    CVelmaroxOCXCtrl ctrl;
    TVariant out;
    // Mode is written as a two-byte integer and must come back as VT_I2, not widened.
    EXPECT_EQ(ctrl.Invoke(dispMode, DISPATCH_PROPERTYPUT, {TVariant::I2(2)}, nullptr), S_OK);
    EXPECT_EQ(ctrl.Invoke(dispMode, DISPATCH_PROPERTYGET, {}, &out), S_OK);
    EXPECT_EQ(out.Type, VT_I2);
    EXPECT_EQ(out.AsI2(), 2);
    EXPECT_EQ(ctrl.Invoke(dispRapid, DISPATCH_PROPERTYPUT, {TVariant::Bool(true)}, nullptr), S_OK);
    EXPECT_EQ(ctrl.Invoke(dispRapid, DISPATCH_PROPERTYGET, {}, &out), S_OK);
    EXPECT_TRUE(out.AsBool());
    // Colours read back exactly as written.
    const struct {
        int32_t Id;
        int32_t Colour;
    } colours[] = {{dispBackgroundColour, 0x123456}, {dispBilletColour, 0xC0C0C0},
                   {dispSurfaceColour, 0x000080}, {dispBackgroundColour, 0xFF0000}};
    for (const auto &c : colours) {
        SCOPED_TRACE(c.Id);
        EXPECT_EQ(ctrl.Invoke(c.Id, DISPATCH_PROPERTYPUT, {TVariant::I4(c.Colour)}, nullptr), S_OK);
        EXPECT_EQ(ctrl.Invoke(c.Id, DISPATCH_PROPERTYGET, {}, &out), S_OK);
        EXPECT_EQ(out.Type, VT_I4);
        EXPECT_EQ(out.AsI4(), c.Colour);
    }
    // Before any write the billet colour is the default ramp's.
    CVelmaroxOCXCtrl fresh;
    EXPECT_EQ(fresh.Invoke(dispBilletColour, DISPATCH_PROPERTYGET, {}, &out), S_OK);
    // The three bytes are packed low to high with shifts, the layout the colour properties use
    // when read back.
    EXPECT_EQ(out.AsI4(), 235 | (255 << 8) | (230 << 16));
}

TEST(SimControlDispatch, EveryMemberTakesItsTypes)
{
    test::TTempDir dir;
    CVelmaroxOCXCtrl ctrl;
    // A paint first, so the picture exists and the Save case in the table below can return true.
    ctrl.OnDraw(120, 90);
    // Coordinates are passed as four-byte floats, the type the move and billet methods take.
    const auto R4 = [](float V) { return TVariant::R4(V); };
    const struct {
        int32_t Id;
        TInvokeKind Kind;
        std::vector<TVariant> Args;
        TVarType ResultType;
    } cases[] = {
        {dispTilt, DISPATCH_PROPERTYPUT, {TVariant::R8(0.3)}, VT_EMPTY},
        {dispTilt, DISPATCH_PROPERTYGET, {}, VT_R8},
        {dispRotation, DISPATCH_PROPERTYPUT, {TVariant::R8(0.2)}, VT_EMPTY},
        {dispRotation, DISPATCH_PROPERTYGET, {}, VT_R8},
        {dispSetBillet, DISPATCH_METHOD, {R4(0), R4(0), R4(-10), R4(50), R4(40), R4(0)}, VT_EMPTY},
        {dispTool,
         DISPATCH_METHOD,
         {TVariant::I2(2), R4(3), TVariant::Bool(true), TVariant::I4(255)},
         VT_EMPTY},
        {dispLinear, DISPATCH_METHOD, {R4(5), R4(5), R4(-2), R4(45), R4(35), R4(-2)}, VT_EMPTY},
        {dispArc,
         DISPATCH_METHOD,
         {R4(25), R4(20), R4(-2), R4(10), R4(0), R4(90), TVariant::Bool(true)},
         VT_EMPTY},
        {dispShowViewer, DISPATCH_METHOD, {TVariant::Bool(true)}, VT_EMPTY},
        {dispRedraw, DISPATCH_METHOD, {TVariant::I2(13)}, VT_EMPTY},
        {dispSave, DISPATCH_METHOD, {TVariant::Str(dir.File("a.bmp"))}, VT_BOOL},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Id);
        TVariant out;
        EXPECT_EQ(ctrl.Invoke(c.Id, c.Kind, c.Args, &out), S_OK);
        EXPECT_EQ(out.Type, c.ResultType);
    }
    EXPECT_DOUBLE_EQ(ctrl.Tilt(), 0.3);
    EXPECT_DOUBLE_EQ(ctrl.Rotation(), 0.2);
    EXPECT_EQ(ctrl.Scene().Moves().LineCount(), 1);
    EXPECT_EQ(ctrl.Scene().Moves().ArcCount(), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.File("a.bmp")));
    // Host z values have the billet top at 0: the record is raised by its height.
    const auto &line = std::get<LineMoveRecord>(ctrl.Scene().Moves()[1]);
    // The billet runs from z -10 to 0, so its height is 10, and the line's host z of -2 is stored
    // as -2 + 10 = 8.
    EXPECT_DOUBLE_EQ(line.Z1, 8);
}

TEST(SimControlDispatch, ErrorsForUnknownIdsCountsAndTypes)
{
    CVelmaroxOCXCtrl ctrl;
    TVariant out;
    const struct {
        const char *Name;
        int32_t Id;
        TInvokeKind Kind;
        std::vector<TVariant> Args;
        TComResult Expected;
    } cases[] = {
        {"unknown id", 15, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND},
        {"id 0", 0, DISPATCH_PROPERTYGET, {}, DISP_E_MEMBERNOTFOUND},
        {"method as property", dispRedraw, DISPATCH_PROPERTYGET, {}, DISP_E_MEMBERNOTFOUND},
        {"Redraw without argument", dispRedraw, DISPATCH_METHOD, {}, DISP_E_BADPARAMCOUNT},
        {"SetBillet with five", dispSetBillet, DISPATCH_METHOD,
         {TVariant::R4(0), TVariant::R4(0), TVariant::R4(0), TVariant::R4(1), TVariant::R4(1)},
         DISP_E_BADPARAMCOUNT},
        {"Save with a number", dispSave, DISPATCH_METHOD, {TVariant::I4(3)}, DISP_E_TYPEMISMATCH},
        {"Mode out of range", dispMode, DISPATCH_PROPERTYPUT, {TVariant::I4(70000)},
         DISP_E_TYPEMISMATCH},
        {"Mode from a double", dispMode, DISPATCH_PROPERTYPUT, {TVariant::R8(1.0)}, S_OK},
        {"AboutBox", dispAboutBox, DISPATCH_METHOD, {}, S_OK},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ctrl.Invoke(c.Id, c.Kind, c.Args, &out), c.Expected);
    }
}

TEST(SimControlScene, EachControlHasItsOwnMoveList)
{
    auto first = std::make_unique<CVelmaroxOCXCtrl>();
    CVelmaroxOCXCtrl second;
    first->Linear(0, 0, -1, 10, 0, -1);
    second.Linear(0, 0, -1, 10, 10, -1);
    second.Linear(10, 10, -1, 20, 10, -1);
    // Destroying the first control must leave the second's two lines untouched, which shows the
    // list is not shared between controls.
    first.reset(); // the host frees one control
    EXPECT_EQ(second.Scene().Moves().Size(), 2u);
    EXPECT_EQ(second.Scene().Moves().LineCount(), 2);
}

// A long run's records, every one read back in its order and kind, then
// the list emptied and filled again.
TEST(SimControlScene, MoveListKeepsALongRunInOrder)
{
    MoveList list;
    // 70000 records, one in five an arc: 14000 arcs and 56000 lines per round.
    constexpr int Count = 70000;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (int k = 0; k < Count; ++k) {
            // Positions 4, 9, 14 and so on hold arcs, so the kind of each record can be checked
            // from k alone.
            if (k % 5 == 4)
                list.Append(ArcMoveRecord{double(k), 0, 0, 1, 0, 1, 0, 2.0, false, false});
            else
                list.Append(LineMoveRecord{double(k), 0, 0, 0, 0, 0, k % 2 == 0});
            // ASSERT rather than EXPECT stops at the first wrong size instead of reporting up to
            // 70000 failures.
            ASSERT_EQ(list.Size(), size_t(k + 1));
        }
        EXPECT_EQ(list.LineCount(), Count / 5 * 4);
        EXPECT_EQ(list.ArcCount(), Count / 5);
        // Each record carries its own index k, in CX for arcs and in X1 for lines, so reading it
        // back shows the order was kept.
        auto numberOf = [](const MoveRecord &R) {
            return std::holds_alternative<ArcMoveRecord>(R) ? std::get<ArcMoveRecord>(R).CX
                                                           : std::get<LineMoveRecord>(R).X1;
        };
        for (int k = 0; k < Count; ++k) {
            ASSERT_EQ(numberOf(list[k]), k) << "record " << k;
            ASSERT_EQ(std::holds_alternative<ArcMoveRecord>(list[k]), k % 5 == 4) << "record " << k;
        }
        EXPECT_EQ(numberOf(list.Last()), Count - 1);
        // The second round runs on the cleared list, so Clear must also reset both kind counters.
        list.Clear();
        EXPECT_TRUE(list.Empty());
        EXPECT_EQ(list.LineCount(), 0);
    }
}

TEST(SimControlScene, BilletSetBeforeTheFirstPaintIsKept)
{
    CVelmaroxOCXCtrl ctrl;
    // The billet is set before any paint; the two paints that follow, one after a rotation change,
    // must not replace it with the default.
    ctrl.SetBillet(0, 0, -40, 100, 75, 0);
    ctrl.OnDraw(232, 186);
    ctrl.SetRotation(0);
    ctrl.OnDraw(232, 186);
    // 100 long at scale 2.0 gives the expected 200 columns.
    EXPECT_DOUBLE_EQ(ctrl.Scene().Model().Scale(), 2.0);
    EXPECT_EQ(ctrl.Scene().Model().Top(), 80);
    EXPECT_EQ(ctrl.Scene().Model().ColumnCount(), 200);
}

TEST(SimControlScene, DefaultBilletOnlyWhenNoneWasSet)
{
    CVelmaroxOCXCtrl ctrl;
    ctrl.OnDraw(400, 300);
    EXPECT_TRUE(ctrl.Scene().Model().ColumnCount() > 0);
    EXPECT_DOUBLE_EQ(ctrl.Scene().Tilt(), 0.5);
    EXPECT_DOUBLE_EQ(ctrl.Scene().Rotation(), 0.5);
}

TEST(SimControlScene, UnusableBilletsDrawAndCutNothing)
{
    const struct {
        const char *Name;
        float B[6];
    } cases[] = {
        {"zero length", {0, 0, -20, 0, 100, 0}},
        {"negative width", {0, 100, -20, 100, 0, 0}},
        {"no depth", {0, 0, 0, 100, 100, 0}},
        {"infinite", {0, 0, -20, INFINITY, 100, 0}},
        {"not a number", {0, 0, -20, 100, NAN, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        CVelmaroxOCXCtrl ctrl;
        CTestWindow window(ctrl, 200, 150);
        ctrl.SetBillet(c.B[0], c.B[1], c.B[2], c.B[3], c.B[4], c.B[5]);
        // Mode is set directly on the field, not through dispatch, and 2 is the mode the other
        // tests use for drawing cuts.
        ctrl.Mode = 2;
        ctrl.Linear(0, 0, -5, 50, 50, -5);
        ctrl.Redraw(dfClear | dfReplay | dfRender);
        EXPECT_EQ(ctrl.Scene().Model().ColumnCount(), 0);
        const auto &bytes = ctrl.Scene().Image().Bytes();
        // Every byte must stay at 204, the value the cleared picture has here, so nothing of the
        // billet or the cut was drawn.
        EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 204; }));
    }
}

TEST(SimControlScene, TiltStaysWithinZeroToOne)
{
    CVelmaroxOCXCtrl ctrl;
    ctrl.OnDraw(200, 150);
    const struct {
        double Set, Expected;
    } cases[] = {{0.25, 0.25}, {1.5, 1.0}, {-0.5, 0.0}, {NAN, 0.0}, {0.7, 0.7}, {INFINITY, 0.7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Set);
        EXPECT_EQ(ctrl.Invoke(dispTilt, DISPATCH_PROPERTYPUT, {TVariant::R8(c.Set)}, nullptr),
                  S_OK);
        EXPECT_DOUBLE_EQ(ctrl.Tilt(), c.Expected);
    }
}

TEST(SimControlScene, ModeZeroChangesNoPixelUntilReplayed)
{
    CVelmaroxOCXCtrl ctrl;
    CTestWindow window(ctrl, 240, 180);
    ctrl.OnDraw(240, 180);
    // Snapshot of the picture with only the billet drawn, before any tool or move.
    ctrl.Redraw(dfClear | dfRender);
    const std::vector<uint8_t> before = ctrl.Scene().Image().Bytes();
    ctrl.Tool(1, 5, false, 0x00FF00);
    ctrl.Linear(10, 10, -5, 90, 90, -5);
    // In the default mode a move is only recorded; the picture changes only after the replay and
    // render below.
    EXPECT_EQ(ctrl.Scene().Image().Bytes(), before);
    ctrl.Redraw(dfReplay);
    ctrl.Redraw(dfClear | dfRender);
    EXPECT_NE(ctrl.Scene().Image().Bytes(), before);
}

// A new billet takes the cuts made on the old one, but not the tool in the
// spindle: the moves cut after it with that tool, replayed (a resize, a
// view change) once another tool has cut too, keep that tool's radius, as on a control that
// was given the tool after the billet.
TEST(SimControlScene, ANewBilletKeepsTheToolInTheSpindleForReplays)
{
    CVelmaroxOCXCtrl kept, reference;
    CTestWindow keptWindow(kept, 240, 180), referenceWindow(reference, 240, 180);
    for (CVelmaroxOCXCtrl *ctrl : {&kept, &reference})
        ctrl->OnDraw(240, 180);
    // Only the kept control has a tool in the spindle before the new billet; the reference is
    // given the same tool after it.
    kept.Tool(3, 1.5f, true, 0x00FF00);
    // This cut on the old billet carries over to the new one, as the test's comment states.
    kept.Linear(5, 5, -1, 20, 5, -1);
    for (CVelmaroxOCXCtrl *ctrl : {&kept, &reference})
        ctrl->SetBillet(0, 0, -20, 100, 80, 0);
    reference.Tool(3, 1.5f, true, 0x00FF00);
    for (CVelmaroxOCXCtrl *ctrl : {&kept, &reference}) {
        ctrl->Linear(10, 40, -2, 90, 40, -2);
        // A second, wider tool cuts after the first slot, so a replay that took its radius for the
        // earlier slot would show up in the pixels.
        ctrl->Tool(4, 6, true, 0xFF0000);
        ctrl->Linear(10, 15, -3, 90, 15, -3);
        // A view change: the billet is built again and every move replayed.
        ctrl->Redraw(dfSetBillet);
        ctrl->Redraw(dfReplay);
        ctrl->Redraw(dfClear | dfRender);
    }
    // Equal pictures show the replay gave the first slot the radius of tool 3, not tool 4.
    EXPECT_TRUE(kept.Scene().Image().Bytes() == reference.Scene().Image().Bytes())
        << "the first slot replayed with the second tool's radius";
}

TEST(SimControlScene, ProgressWindowFrom26CountedMoves)
{
    // 25 lines open no progress window and 26 open one, so the threshold lies between them.
    for (int n : {25, 26}) {
        SCOPED_TRACE(n);
        CVelmaroxOCXCtrl ctrl;
        CTestWindow window(ctrl, 200, 150);
        ctrl.OnDraw(200, 150);
        ctrl.Tool(1, 3, false, 0);
        for (int i = 0; i < n; ++i)
            ctrl.Linear(10 + i, 10, -2, 11 + i, 10, -2);
        ctrl.Redraw(dfReplay);
        EXPECT_EQ(window.ProgressWindows, n >= 26 ? 1 : 0);
        if (n >= 26) {
            // The announced range counts the lines only, while the tool record adds one more step,
            // giving n + 1 steps.
            EXPECT_EQ(window.ProgressRange, n);
            EXPECT_EQ(window.Steps, n + 1); // tool records step the bar too
        }
    }
}

TEST(SimControlScene, CancelStopsAfterTheRecordInHand)
{
    CVelmaroxOCXCtrl ctrl;
    CTestWindow window(ctrl, 200, 150);
    ctrl.OnDraw(200, 150);
    for (int i = 0; i < 40; ++i)
        ctrl.Linear(10 + i, 10, -2, 11 + i, 10, -2);
    window.CancelAfter = 5;
    // CancelAfter 5 makes Cancelled true once the fifth step is taken, so the replay stops there.
    ctrl.Redraw(dfReplay);
    EXPECT_EQ(window.Steps, 5);
    // A cancel stops the replay but keeps every record, so the next replay can start over with all
    // 40.
    EXPECT_EQ(ctrl.Scene().Moves().Size(), 40u); // the rest stays for the next replay
}

TEST(SimControlScene, ReplayIsNeverReenteredAndSetBilletEndsIt)
{
    CVelmaroxOCXCtrl ctrl;
    CTestWindow window(ctrl, 200, 150);
    ctrl.OnDraw(200, 150);
    for (int i = 0; i < 30; ++i)
        ctrl.Linear(10 + i, 10, -2, 11 + i, 10, -2);
    int served = 0;
    window.OnServe = [&] {
        if (++served == 3) {
            // This nested replay request must not open a second progress window, so
            // ProgressWindows stays 1.
            ctrl.Redraw(dfReplay | dfRender); // a repaint while replaying
            // A new billet in the middle of the replay empties the move list and ends the replay,
            // so no more messages are served after the third.
            ctrl.SetBillet(0, 0, -10, 50, 50, 0);
        }
    };
    ctrl.Redraw(dfReplay);
    EXPECT_EQ(window.ProgressWindows, 1);
    EXPECT_EQ(served, 3);
    EXPECT_EQ(ctrl.Scene().Moves().Size(), 0u);
    EXPECT_FALSE(ctrl.Scene().Replaying());
}

TEST(SimControlScene, ReleaseDuringAReplayEndsIt)
{
    auto ctrl = std::make_unique<CVelmaroxOCXCtrl>();
    CTestWindow window(*ctrl, 200, 150);
    ctrl->OnDraw(200, 150);
    for (int i = 0; i < 30; ++i)
        ctrl->Linear(10 + i, 10, -2, 11 + i, 10, -2);
    int served = 0;
    window.OnServe = [&] {
        // The control is destroyed from inside its own replay; the replay must then stop serving
        // messages, so served stays at 2.
        if (++served == 2)
            ctrl.reset();
    };
    // Called through the window's reference because the callback resets the owning pointer during
    // the call.
    window.FCtrl.Redraw(dfReplay);
    EXPECT_EQ(served, 2);
    EXPECT_FALSE(ctrl);
}

// A run as the simulation link makes it, through the dispatch interface:
// a tool, then per move the rapid flag and a line or an arc, with a tool
// change half way. Lines at changing depths and ramps, or arcs both ways
// with a whole circle every so often, over an 80 x 60 billet.
struct CKeptCase {
    const char *Name;
    int16_t Mode;
    bool Flat;
    bool Arcs;
};

void CallMove(CVelmaroxOCXCtrl &Ctrl, int K, const CKeptCase &Case)
{
    auto r4 = [](double V) { return TVariant::R4(static_cast<float>(V)); };
    // Tool 1 (size 3) is loaded at the first move and tool 2 (size 1.5) at move 45; the third
    // argument follows the case's Flat setting.
    if (K == 1 || K == 45)
        Ctrl.Invoke(dispTool, DISPATCH_METHOD,
                    {TVariant::I2(K == 1 ? 1 : 2), r4(K == 1 ? 3 : 1.5), TVariant::Bool(!Case.Flat),
                     TVariant::I4(K == 1 ? 0x00FFFF : 0xFF0000)},
                    nullptr);
    // Every eleventh move is rapid.
    Ctrl.Invoke(dispRapid, DISPATCH_PROPERTYPUT, {TVariant::Bool(K % 11 == 0)}, nullptr);
    // x stays within 8..71, y within 8..51, and z within -1.0..-5.8; e.g. K = 2 gives x 18, y 10,
    // z -2.6.
    const double x = 8 + (K * 37) % 64, y = 8 + (K * 23) % 44, z = -1.0 - (K % 7) * 0.8;
    if (!Case.Arcs)
        Ctrl.Invoke(dispLinear, DISPATCH_METHOD,
                    {r4(x), r4(y), r4(z), r4(8 + (K * 53) % 64), r4(8 + (K * 29) % 44),
                     r4(z - (K % 3) * 0.5)},
                    nullptr);
    else
        Ctrl.Invoke(dispArc, DISPATCH_METHOD,
                    {r4(x), r4(y), r4(z), r4(3 + K % 5), r4(30),
                     r4(K % 9 == 0 ? 30 : 30 + (K * 47) % 270), TVariant::Bool(K % 2 == 0)},
                    nullptr);
}

// A control drawn offscreen with no window (ncrun's) keeps the moves'
// draws until its picture is read: no move changes a pixel, and the
// picture read (saved, after moves, after the end's whole redraw) is byte
// for byte the one a control that draws every move at once shows.
TEST(SimControlSave, OffscreenDrawsAtTheReadWhatMoveByMoveGives)
{
    const CKeptCase cases[] = {
        {"lines, level and ramps, flat tool", 2, true, false},
        {"arcs and whole circles, ball tool", 2, false, true},
        {"markers of mode 1", 1, true, false},
    };
    constexpr int Moves = 90;
    for (const CKeptCase &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TTempDir dir;
        CVelmaroxOCXCtrl kept, reference;
        // The kept control has no window and draws offscreen only, while the reference draws
        // through OnDraw as moves arrive.
        kept.DrawOffscreen(240, 180);
        reference.OnDraw(240, 180);
        for (CVelmaroxOCXCtrl *ctrl : {&kept, &reference}) {
            ctrl->Invoke(dispMode, DISPATCH_PROPERTYPUT, {TVariant::I2(c.Mode)}, nullptr);
            ctrl->Invoke(dispSetBillet, DISPATCH_METHOD,
                         {TVariant::R4(0), TVariant::R4(0), TVariant::R4(-20), TVariant::R4(80),
                          TVariant::R4(60), TVariant::R4(0)},
                         nullptr);
            ctrl->Redraw(dfClear | dfRender);
        }
        // Both start from the same picture of the empty billet, so any later difference comes from
        // how the moves are drawn.
        ASSERT_EQ(kept.Scene().Image().Bytes(), reference.Scene().Image().Bytes());
        auto savedAlike = [&](const char *When) {
            // Saving reads the picture, which must first bring in the draws held back for the
            // offscreen control.
            ASSERT_TRUE(kept.Save(dir.File("kept.bmp")));
            ASSERT_TRUE(reference.Save(dir.File("reference.bmp")));
            EXPECT_EQ(dir.Read("kept.bmp"), dir.Read("reference.bmp")) << When;
        };
        for (int k = 1; k <= Moves; ++k) {
            const std::vector<uint8_t> before = kept.Scene().Image().Bytes();
            CallMove(kept, k, c);
            CallMove(reference, k, c);
            // A move on the offscreen control must leave its picture bytes unchanged until the
            // picture is read.
            ASSERT_EQ(kept.Scene().Image().Bytes(), before) << "move " << k << " drew";
            // A read part way through checks that held-back draws are applied at each read, not
            // only once at the end.
            if (k == 30)
                savedAlike("after 30 moves");
        }
        savedAlike("after the last move");
        for (CVelmaroxOCXCtrl *ctrl : {&kept, &reference})
            ctrl->Redraw(dfClear | dfRender);
        // After the whole redraw the two saved files must still match byte for byte.
        savedAlike("after the whole redraw");
    }
}

TEST(SimControlSave, BeforeTheFirstPaintFalseAndNoFile)
{
    test::TTempDir dir;
    CVelmaroxOCXCtrl ctrl;
    // Before the first paint there is no picture, so Save fails and creates no file.
    EXPECT_FALSE(ctrl.Save(dir.File("a.bmp")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("a.bmp")));
}

TEST(SimControlSave, LayoutAndWidthRaisedToAMultipleOfFour)
{
    test::TTempDir dir;
    CVelmaroxOCXCtrl ctrl;
    ctrl.OnDraw(101, 50);
    ASSERT_TRUE(ctrl.Save(dir.File("a.bmp")));
    // The row of 101 pixels is padded to 104. The file is 104 × 50 = 5200 pixel bytes plus 958: a
    // 14-byte file header, a 40-byte info header, and 226 four-byte palette entries.
    EXPECT_EQ(std::filesystem::file_size(dir.File("a.bmp")), 6158u);
    CSavedBitmap bmp;
    std::string error;
    ASSERT_TRUE(ReadSavedBitmap(dir.File("a.bmp"), bmp, error)) << error;
    EXPECT_EQ(bmp.Width, 104);
    EXPECT_EQ(bmp.Height, 50);
    EXPECT_EQ(bmp.Colours.size(), 226u);
    // Colour v of the file is the colour of pixel value v.
    EXPECT_EQ(bmp.Colours[204], ctrl.Scene().Palette().Get(194) >> 16 |
                                    (ctrl.Scene().Palette().Get(194) & 0xFF00) |
                                    (ctrl.Scene().Palette().Get(194) & 0xFF) << 16);
}

TEST(SimControlSave, FailedSaveKeepsTheOldFile)
{
    test::TTempDir dir;
    CVelmaroxOCXCtrl ctrl;
    ctrl.OnDraw(64, 48);
    const std::string name = dir.Write("old.bmp", "old picture");
    // The disk refuses the picture part way: the save fails and the old file
    // stays, with nothing left beside it.
    {
        // The size limit makes the write fail part way; it is lifted when this scope ends.
        test::TFileSizeLimit limit(1000);
        EXPECT_FALSE(ctrl.Save(name));
    }
    EXPECT_EQ(dir.Read("old.bmp"), "old picture");
    // Only old.bmp remains in the folder, so a failed save must leave no partial or temporary file
    // beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    // A folder in the way of the name: nothing is left behind.
    std::filesystem::create_directory(dir.File("folder.bmp"));
    EXPECT_FALSE(ctrl.Save(dir.File("folder.bmp")));
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("folder.bmp")));
    // Two entries remain, old.bmp and the folder, and the folder is still empty.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
    // A missing parent folder makes the save fail.
    EXPECT_FALSE(ctrl.Save(dir.File("no/such/folder/a.bmp")));
    // Saving twice leaves only the second picture.
    ASSERT_TRUE(ctrl.Save(name));
    ctrl.OnDraw(32, 16);
    ASSERT_TRUE(ctrl.Save(name));
    // The second picture is 32 × 16 pixels, a multiple of four wide, so the file is 512 + 958 =
    // 1470 bytes with no trace of the larger first picture.
    EXPECT_EQ(std::filesystem::file_size(name), 32u * 16 + 958);
}

TEST(SimControlSave, ThroughALinkTheLinkAndTheModeStay)
{
    test::TTempDir dir;
    CVelmaroxOCXCtrl ctrl;
    ctrl.OnDraw(32, 16);
    const std::string real = dir.Write("real.bmp", "old picture");
    ::chmod(real.c_str(), 0600);
    std::filesystem::create_symlink("real.bmp", dir.File("shown.bmp"));
    // Saving through the link must write into the target rather than replace the link with a plain
    // file.
    ASSERT_TRUE(ctrl.Save(dir.File("shown.bmp")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("shown.bmp")));
    EXPECT_EQ(std::filesystem::file_size(real), 32u * 16 + 958);
    EXPECT_EQ(std::filesystem::status(real).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(SimControlMouse, DragsFollowTheFormulasAndCursorJumps)
{
    TRecordingCursor cursor;
    SetCursorService(&cursor);
    CVelmaroxOCXCtrl ctrl;
    CTestWindow window(ctrl, 201, 101);
    ctrl.OnDraw(201, 101);
    // A plain left press starts drag mode 1.
    ctrl.LeftButtonDown(50, 25, mkLeft);
    EXPECT_EQ(ctrl.DragMode(), 1);
    ctrl.MouseMove(150, 50, mkLeft);
    EXPECT_DOUBLE_EQ(ctrl.Tilt(), 0.5);
    // The expected rotation is given here as a formula in the drag's x and the window width of
    // 201.
    EXPECT_NEAR(ctrl.Rotation(), (300.0 - 201) * 1.570796 / 201, 1e-12);
    ctrl.LeftButtonUp(150, 50);
    // Control: a light drag from where the last one ended (the first press).
    ctrl.LeftButtonDown(10, 10, mkLeft | mkControl);
    ctrl.MouseMove(100, 40, mkLeft | mkControl);
    const double g = 200.0 / 201 - 1, d = 40.0 / 101;
    EXPECT_NEAR(ctrl.Scene().Viewer().Light[0], g * d, 1e-12);
    ctrl.LeftButtonUp(100, 40);
    // Shift: tilt only; the cursor stays.
    ctrl.LeftButtonDown(7, 7, mkLeft | mkShift);
    ctrl.MouseMove(7, 75, mkLeft | mkShift);
    EXPECT_DOUBLE_EQ(ctrl.Tilt(), 0.75);
    ctrl.LeftButtonUp(7, 75);
    ctrl.LeftButtonDown(1, 1, mkLeft | mkControl);
    ctrl.LeftButtonUp(1, 1);
    // Each press confines and captures the cursor, and each release undoes both in reverse order.
    // Where a move appears, it is recorded just before the capture is released; the last press,
    // with Control and no drag, records move 100,40.
    const std::vector<std::string> expected = {
        "confine", "capture", "move 50,25", "release capture", "release confine",
        "confine", "capture", "move 50,25", "release capture", "release confine",
        "confine", "capture", "release capture", "release confine",
        "confine", "capture", "move 100,40", "release capture", "release confine"};
    EXPECT_EQ(cursor.Calls, expected);
    // The cursor service is global, so it is reset here to keep this recorder out of later tests.
    SetCursorService(nullptr);
}

TEST(SimControlMouse, ZeroLengthDragStillReplaysAndOnePixelHighIsSafe)
{
    CVelmaroxOCXCtrl ctrl;
    // A window one pixel high, so any division by the height has a denominator of 1 or less.
    CTestWindow window(ctrl, 200, 1);
    ctrl.OnDraw(200, 1);
    ctrl.Linear(10, 10, -2, 50, 10, -2);
    ctrl.LeftButtonDown(20, 0, mkLeft);
    ctrl.MouseMove(20, 0, mkLeft);
    EXPECT_TRUE(std::isfinite(ctrl.Tilt()));
    const int before = window.Repaints;
    ctrl.LeftButtonUp(20, 0);
    // Even a drag that moved nothing must cause two repaints on release.
    EXPECT_EQ(window.Repaints - before, 2);
    ctrl.Invoke(dispTilt, DISPATCH_PROPERTYPUT, {TVariant::R8(0)}, nullptr);
    // Tilt 0 here, where the right-button probe is expected to do nothing.
    ctrl.RightButtonDown(20, 0); // the probe at tilt 0 does nothing
}

TEST(SimControlTools, NumbersAboveFifteenAreClamped)
{
    CVelmaroxOCXCtrl ctrl;
    ctrl.Mode = 1;
    ctrl.OnDraw(100, 80);
    // 99 is clamped to 15, and the colour goes to slot 215; the negative number below lands in
    // slot 200. Both are consistent with slot 200 plus the clamped number (0 for -4).
    ctrl.Tool(99, 3, false, 0x0000FF);
    EXPECT_EQ(ctrl.Scene().Palette().Get(215), 0x0000FFu);
    EXPECT_EQ(ctrl.Scene().Model().ToolNumber, 15);
    ctrl.Tool(-4, 3, false, 0x00FF00);
    EXPECT_EQ(ctrl.Scene().Palette().Get(200), 0x00FF00u);
}

// "No Drawing" switched to "Show Cutting" half way through a run: the
// moves made while nothing was drawn are cut too. The picture at the run's
// end (the link's whole redraw) is the one of a run drawn throughout.
TEST(SimControlSave, DrawingSwitchedOnInARunCutsTheMovesMadeMeanwhile)
{
    const CKeptCase run{"lines, flat tool", 2, true, false};
    constexpr int Moves = 60;
    test::TTempDir dir;
    CVelmaroxOCXCtrl switched, throughout;
    for (CVelmaroxOCXCtrl *ctrl : {&switched, &throughout}) {
        ctrl->DrawOffscreen(240, 180);
        // Only the switched control starts in mode 0; the other draws in mode 2 from the first
        // move.
        const int16_t mode = ctrl == &switched ? 0 : 2;
        ctrl->Invoke(dispMode, DISPATCH_PROPERTYPUT, {TVariant::I2(mode)}, nullptr);
        ctrl->Invoke(dispSetBillet, DISPATCH_METHOD,
                     {TVariant::R4(0), TVariant::R4(0), TVariant::R4(-20), TVariant::R4(80),
                      TVariant::R4(60), TVariant::R4(0)},
                     nullptr);
        ctrl->Redraw(dfClear | dfRender);
    }
    for (int k = 1; k <= Moves; ++k) {
        // The switch to mode 2 comes at move 30, so moves 1 to 29 were made while nothing was
        // drawn.
        if (k == Moves / 2)
            switched.Invoke(dispMode, DISPATCH_PROPERTYPUT, {TVariant::I2(2)}, nullptr);
        CallMove(switched, k, run);
        CallMove(throughout, k, run);
    }
    for (CVelmaroxOCXCtrl *ctrl : {&switched, &throughout})
        ctrl->Redraw(dfClear | dfRender);
    ASSERT_TRUE(switched.Save(dir.File("switched.bmp")));
    ASSERT_TRUE(throughout.Save(dir.File("throughout.bmp")));
    // Equal files show the moves made in mode 0 were cut once drawing was switched on.
    EXPECT_TRUE(dir.Read("switched.bmp") == dir.Read("throughout.bmp"))
        << "the moves before the switch were left uncut";
}

} // namespace
} // namespace orv
