// Block search: the state collected on the way to the target line, the
// target reached by the first record at or after it, and what the window
// is told.

#include "engine/form/BlockSearchOutput.h"
#include "engine/chain/EngineHost.h"
#include "engine/form/tests/FormTestSupport.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::EndRecord;
using test::Move;

class TRecordingView : public TBlockSearchView {
public:
    void ShowValues(const TBlockSearchShown &Values) override { Last = Values; }
    void Show() override { ++Shows; }
    TBlockSearchShown Last;
    int Shows = 0;
};

TCNC_data OnLine(TCNC_data D, int Line)
{
    D.LineNumber = Line;
    return D;
}

class SearchBlockTest : public ::testing::Test {
protected:
    SearchBlockTest()
    {
        auto view = std::make_unique<TRecordingView>();
        View = view.get();
        Search = std::make_unique<TBlockSearchOutput>(std::move(view));
        Search->OnNextNotify = [this](TObject *) { ++Requests; };
        Search->OnReached = [this](TObject *) { ++Reached; };
        Search->Initialise();
        Search->SetCycleState(csRunning);
    }
    // Hands records in order while the search asks for them; returns how
    // many it took.
    int Feed(std::vector<TCNC_data> Records)
    {
        Search->Start();
        int taken = 0;
        for (auto &r : Records) {
            int before = Requests;
            Search->Execute(r);
            ++taken;
            if (Requests == before)
                break;
        }
        return taken;
    }

    TRecordingView *View;
    std::unique_ptr<TBlockSearchOutput> Search;
    int Requests = 0;
    int Reached = 0;
};

TEST_F(SearchBlockTest, TargetZeroIsReachedByTheFirstRecord)
{
    EXPECT_EQ(Feed({OnLine(Move(0, 1), 1), OnLine(Move(1, 2), 2)}), 1);
    EXPECT_EQ(Reached, 1);
    EXPECT_TRUE(Search->Reached());
}

TEST_F(SearchBlockTest, StopsAtTheTargetLineAndFiresOnce)
{
    Search->SetTarget(3);
    EXPECT_EQ(Feed({OnLine(Move(0, 1), 1), OnLine(Move(1, 2), 2), OnLine(Move(1, 3), 3),
                    OnLine(Move(1, 4), 4)}),
              3);
    EXPECT_EQ(Reached, 1);
    EXPECT_EQ(Search->X(), 3);
    EXPECT_EQ(Search->Line(), 3);
    EXPECT_EQ(View->Last.TargetBlock, "3");
    EXPECT_EQ(View->Last.SearchBlock, "3");
}

// Line 3 is a comment: it gives no record, and the search must not run
// past it for ever.
TEST_F(SearchBlockTest, TargetLineWithoutARecordIsReachedByTheNextOne)
{
    Search->SetTarget(3);
    EXPECT_EQ(Feed({OnLine(Move(0, 1), 1), OnLine(Move(1, 2), 2), OnLine(Move(1, 4), 4),
                    OnLine(Move(1, 5), 5)}),
              3);
    EXPECT_EQ(Reached, 1);
    EXPECT_EQ(Search->Line(), 4);
}

TCNC_data InLevel(TCNC_data D, int Level)
{
    D.Level = Level;
    return D;
}

// Line 4 of the main program calls a sub-program of six lines: its line 5
// passes; the main program's line 5 is the target, unless the target was
// picked in the sub-program.
TEST_F(SearchBlockTest, ASubProgramsLineOfTheSameNumberIsNotTheTarget)
{
    std::vector<TCNC_data> run;
    for (int line = 1; line <= 3; ++line)
        run.push_back(OnLine(Move(0, line), line));
    for (int line = 1; line <= 6; ++line)
        run.push_back(InLevel(OnLine(Move(0, 10 + line), line), 1));
    for (int line = 5; line <= 6; ++line)
        run.push_back(OnLine(Move(0, line), line));
    struct TCase {
        const char *Name;
        int Level;
        int Taken;
        double X;
    } cases[] = {
        {"main program", 0, 10, 5},
        {"sub-program", 1, 8, 15},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Search->Initialise();
        Reached = 0;
        Search->SetTarget(5, c.Level);
        EXPECT_EQ(Feed(run), c.Taken);
        EXPECT_EQ(Reached, 1);
        EXPECT_EQ(Search->X(), c.X);
        EXPECT_EQ(Search->Line(), 5);
    }
}

TEST_F(SearchBlockTest, TargetBeyondTheProgramRunsToTheEndWithoutFiring)
{
    Search->SetTarget(50);
    EXPECT_EQ(Feed({OnLine(Move(0, 1), 1), OnLine(Move(1, 2), 2), EndRecord()}), 3);
    EXPECT_EQ(Reached, 0);
}

TEST_F(SearchBlockTest, CollectsMCodesToolFeedAndSpindle)
{
    Search->SetTarget(9);
    auto m = [](int Code, int Line) {
        TCNC_data d = OnLine(Move(NoMoveCode), Line);
        d.MCode = Code;
        return d;
    };
    TCNC_data speed = m(3, 1);
    speed.Spindle = 1200;
    TCNC_data tool = OnLine(Move(1, 5, 6, 7), 4);
    tool.Tool = 2;
    tool.Feed = 250;
    TCNC_data unsetSpindle = m(5, 5);
    Feed({speed, m(8, 2), tool, unsetSpindle, OnLine(Move(0), 9)});
    EXPECT_EQ(Search->MCodes(), (std::vector<std::string>{"3", "8"}));
    EXPECT_EQ(Search->LastM(), 5);
    EXPECT_EQ(Search->S(), 1200) << "an unset spindle speed (-1000) keeps the last one";
    EXPECT_EQ(Search->T(), 2);
    EXPECT_EQ(Search->F(), 250);
    EXPECT_EQ(Search->LastMotion(), 0);
    EXPECT_EQ(Search->Z(), 7);
    EXPECT_EQ(View->Last.M, "5");
    EXPECT_EQ(View->Last.MCodes, (std::vector<std::string>{"3", "8"}));
}

// What a restart on the machine needs: the tool the last M06 put in (a T
// alone preselects only) and where the target's first record starts: the
// end of the last move before it. A dwell's X is its time and a scaling's
// its centre, no position; after a return to the reference point the axes
// it names are not known.
TEST_F(SearchBlockTest, KeepsTheChangedToolAndTheTargetsStartPoint)
{
    auto line = [](TCNC_data D, int Line) { return OnLine(D, Line); };
    TCNC_data change = line(Move(NoMoveCode), 2);
    change.MCode = 6;
    change.Tool = 4;
    TCNC_data preselect = line(Move(NoMoveCode), 3);
    preselect.Tool = 7;
    TCNC_data dwell = line(Move(4, 2000), 5);
    TCNC_data scaling = line(Move(51, 1, 1, 1), 6);
    const struct {
        const char *Name;
        std::vector<TCNC_data> Records; // the last one is on the target line 9
        int Tool;
        bool Known[3];
        double Start[3];
    } rows[] = {
        {"the move before ends where the target starts",
         {line(Move(0, 10, 20, 30), 1), change, preselect, line(Move(1, 35, 40, 2), 4),
          line(Move(0, 55), 9)},
         4,
         {true, true, true},
         {35, 40, 2}},
        {"a dwell and a scaling are no positions",
         {line(Move(0, 10, 20, 30), 1), dwell, scaling, line(Move(0, 55), 9)},
         0,
         {true, true, true},
         {10, 20, 30}},
        {"the reference point leaves its axes unknown",
         {line(Move(0, 10, 20, 30), 1), line(Move(28, NoValue, NoValue, 5), 4),
          line(Move(0, 55), 9)},
         0,
         {true, true, false},
         {10, 20, 0}},
        {"nothing moved before the target", {change, line(Move(0, 55), 9)}, 4, {}, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        Search->Initialise();
        Search->SetTarget(9);
        Feed(row.Records);
        ASSERT_TRUE(Search->Reached());
        EXPECT_EQ(Search->ChangedTool(), row.Tool);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(Search->StartKnown(axis), row.Known[axis]) << "axis " << axis;
            if (row.Known[axis]) {
                EXPECT_EQ(Search->StartPoint(axis), row.Start[axis]) << "axis " << axis;
            }
        }
    }
}

// A restart comes down where the uninterrupted run stood: the start point
// is kept in the frame of the move that reached it (a target that selects
// G55 or sets G92 does not move it), with the length of the tool that was
// in then (a tool change moves no axis); the lowest rapid height before
// the target and the feed in force before it come with it.
TEST_F(SearchBlockTest, KeepsTheStartInTheFrameOfTheMoveThatReachedIt)
{
    auto line = [](TCNC_data D, int Line, double Feed = NoValue) {
        D.Feed = Feed;
        return OnLine(D, Line);
    };
    const double g54[3] = {150, 100, -80}, g55[3] = {60, 40, -85.5};
    const double higher[3] = {60, 40, -60}; // a fixture 20 mm higher than G54's
    struct TStep {
        TCNC_data Record;
        const double *Shift;
        double Length;
    };
    const struct {
        const char *Name;
        std::vector<TStep> Steps; // the last one is on the target line 9
        double Start[3];
        double Length;
        bool LowestKnown;
        double Lowest;
        double Feed;
    } rows[] = {
        {"a G55 target",
         {{line(Move(0, 20, 20, 5), 1), g54, 41.2},
          {line(Move(1, NoValue, NoValue, -1), 2, 100), g54, 41.2},
          {line(Move(0, NoValue, NoValue, 30), 3, 100), g54, 41.2},
          {line(Move(55), 9, 100), g55, 41.2}},
         {150 + 20, 100 + 20, -80 + 30},
         41.2,
         true,
         -80 + 5,
         100},
        {"after a change to a longer tool",
         {{line(Move(0, 20, 20, 5), 1), g54, 41.2},
          {line(Move(0, NoValue, NoValue, 30), 2, 250), g54, 41.2},
          {line(Move(NoMoveCode), 3, 250), g54, 63.8},
          {line(Move(0, 35, 40, 7.4), 9, 80), g54, 63.8}},
         {170, 120, -50},
         41.2,
         true,
         -75,
         250},
        // The lowest rapid over G54's part (table Z -75) says nothing of what
        // is clear over the higher fixture: the contour there came down from
        // its own rapid height, Z10 (table -50).
        {"inside a contour of a fixture 20 mm higher",
         {{line(Move(0, 20, 20, 5), 1), g54, 41.2},
          {line(Move(1, NoValue, NoValue, -1), 2, 100), g54, 41.2},
          {line(Move(0, NoValue, NoValue, 30), 3, 100), g54, 41.2},
          {line(Move(55), 4, 100), higher, 41.2},
          {line(Move(0, 10, 10, 10), 5, 100), higher, 41.2},
          {line(Move(1, NoValue, NoValue, -1.5), 6, 150), higher, 41.2},
          {line(Move(1, 40), 9, 150), higher, 41.2}},
         {60 + 10, 40 + 10, -60 - 1.5},
         41.2,
         true,
         -60 + 10,
         150},
        {"no rapid named Z",
         {{line(Move(1, 20, 20), 1, 300), g54, 41.2}, {line(Move(1, 30), 9, 300), g54, 41.2}},
         {170, 120, 0},
         0,
         false,
         0,
         300},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        Search->Initialise();
        Search->SetTarget(9);
        Search->Start();
        for (TStep step : row.Steps) {
            Search->SetFrame(step.Shift, step.Length);
            Search->Execute(step.Record);
        }
        ASSERT_TRUE(Search->Reached());
        for (int axis = 0; axis < 2; ++axis)
            EXPECT_DOUBLE_EQ(Search->StartPoint(axis), row.Start[axis]) << "axis " << axis;
        if (Search->StartKnown(2)) {
            EXPECT_DOUBLE_EQ(Search->StartPoint(2), row.Start[2]);
            EXPECT_DOUBLE_EQ(Search->StartToolLength(), row.Length);
        }
        double lowest = 0;
        EXPECT_EQ(Search->LowestRapid(lowest), row.LowestKnown);
        if (row.LowestKnown) {
            EXPECT_DOUBLE_EQ(lowest, row.Lowest);
        }
        EXPECT_DOUBLE_EQ(Search->StartFeed(), row.Feed);
    }
}

// Before the first record the window has no motion, M code or line to
// show: those fields stay empty, the others read 0; the target shows.
TEST_F(SearchBlockTest, NothingSeenYetShowsEmptyFieldsNotMinusOne)
{
    Search->SetTarget(7);
    const TBlockSearchShown &shown = View->Last;
    EXPECT_EQ(shown.G, "");
    EXPECT_EQ(shown.M, "");
    EXPECT_EQ(shown.SearchBlock, "");
    EXPECT_EQ(shown.TargetBlock, "7");
    EXPECT_EQ(shown.T, "0");
    Feed({OnLine(Move(1, 2), 3)});
    EXPECT_EQ(View->Last.G, "1");
    EXPECT_EQ(View->Last.SearchBlock, "3");
}

TEST_F(SearchBlockTest, TargetIsFixedOnceReachedUntilTheNextStart)
{
    Search->SetTarget(1);
    Feed({OnLine(Move(0, 1), 1)});
    ASSERT_TRUE(Search->Reached());
    Search->SetTarget(7);
    EXPECT_EQ(Search->Target(), 1);
    Search->Start();
    Search->SetTarget(7);
    EXPECT_EQ(Search->Target(), 7);
}

TEST_F(SearchBlockTest, LengthsAreShownInTheOutputsUnits)
{
    Search->SetUnits(TUnits::Inch);
    Search->SetTarget(2);
    Feed({OnLine(Move(0, 25.4), 1)});
    EXPECT_EQ(View->Last.X, "1.0000");
}

} // namespace
} // namespace orv
