// Rules of the drawing window: zoom and its menu, picking and the element
// dialog, line highlight, saving pictures and the cutter animation.

#include "engine/view2d/DD_Draw_Form.h"

#include "engine/view2d/tests/View2dFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace orv {
namespace {

class View2dForm : public test::TView2dFixture {
protected:
    View2dForm() : Form(std::make_unique<test::TRecordingView>(Record))
    {
        Form.AreaWidth = 100;
        Form.AreaHeight = 50;
        Form.Layout(2);
    }

    TDD_Type Line(double X1, double Y1, double X2, double Y2, int LineNumber, double Z = -1)
    {
        return MakeStraightElement(ekLinear, test::Billet(50), {X1, Y1, Z}, {X2, Y2, Z}, 1,
                                   LineNumber, 0);
    }

    void ShowCutterAtSpeed(int Speed)
    {
        TGraphicSettings Settings = Form.Settings();
        Settings.ShowCutter = true;
        Settings.CutterSpeed = Speed;
        Form.SetSettings(Settings);
    }
    void ServeUntilTheCutterIsThrough()
    {
        for (int Turn = 0; Turn < 100000 && Form.Animating(); ++Turn)
            Loop.WaitForMessages();
    }

    test::TViewRecord Record;
    TForm2D Form;
};

TEST_F(View2dForm, LayoutSizesThePictureForTheScale)
{
    EXPECT_EQ(Record.Width, 200);
    EXPECT_EQ(Record.Height, 100);
    ASSERT_FALSE(Record.Background.Shapes.empty());
    EXPECT_EQ(Record.Background.Shapes.back(), "fill 0,0-200,100 c9546079");
}

TEST_F(View2dForm, ZoomMenuFollowsTheScale)
{
    struct TCase {
        const char *Name;
        double Scale, Fit;
        bool In, Out;
    } Cases[] = {
        {"at the fit scale", 1, 1, true, false},
        {"just below 55", 54.9, 1, true, true},
        {"from 55", 55, 1, false, true},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        Form.Scale = C.Scale;
        Form.FitScale = C.Fit;
        EXPECT_EQ(Form.CanZoomIn(), C.In);
        EXPECT_EQ(Form.CanZoomOut(), C.Out);
    }
    Form.FitScale = 1;
    Form.Scale = 37;
    Form.ZoomIn();
    EXPECT_DOUBLE_EQ(Form.Scale, 55.5);
    Form.ZoomIn();
    EXPECT_DOUBLE_EQ(Form.Scale, 55.5) << "no step from 55.5 (above 38 times the fit scale)";
    Form.ShowAll();
    EXPECT_DOUBLE_EQ(Form.Scale, 1);
    Form.ZoomOut();
    EXPECT_DOUBLE_EQ(Form.Scale, 1);
}

TEST_F(View2dForm, NoZoomStepToPicturesTooBigToKeep)
{
    // 100 x 50 mm: at scale 3 the pictures are 300 x 150 pixels.
    Record.MaxPicturePixels = 300 * 150;
    Form.Scale = 2;
    EXPECT_TRUE(Form.CanZoomIn());
    Form.ZoomIn();
    EXPECT_DOUBLE_EQ(Form.Scale, 3) << "exactly the budget";
    EXPECT_FALSE(Form.CanZoomIn()) << "\"Zoom In\" disabled";
    Form.ZoomIn();
    EXPECT_DOUBLE_EQ(Form.Scale, 3) << "one step more would pass it";
    EXPECT_EQ(Record.Width, 300);
}

TEST_F(View2dForm, PressPicksAndObjectDataOpensTheDialog)
{
    Form.AddElement(Line(10, 40, 20, 40, 3));
    Form.AddElement(Line(20, 40, 20, 30, 4));
    EXPECT_FALSE(Form.CanShowObjectData());
    Form.LeftPress({2 * 20 + 9, 2 * 10});
    EXPECT_EQ(Form.Selected(), 1);
    EXPECT_TRUE(Form.CanShowObjectData());
    int EditLine = -1;
    Form.OnEditSource = [&](int L) { EditLine = L; };
    Record.InfoAnswer = TElementInfoResult::EditSource;
    Form.ObjectData();
    EXPECT_EQ(Record.InfoShown, 1);
    EXPECT_EQ(EditLine, 3) << "the element's line number - 1";

    Form.PickingAllowed = false;
    Form.LeftPress({0, 0});
    EXPECT_EQ(Form.Selected(), 1) << "no picking while running";
    Form.PickingAllowed = true;
    Form.LeftPress({199, 99});
    EXPECT_EQ(Form.Selected(), -1);
    Form.ObjectData();
    ASSERT_EQ(Msgs.Log().size(), 1u);
    EXPECT_EQ(Msgs.Log()[0].Text, "No Drawing Elements in range");
}

TEST_F(View2dForm, HighlightLineFindsTheFirstElementOfTheLine)
{
    Form.AddElement(Line(10, 40, 20, 40, 3));
    Form.AddElement(Line(20, 40, 20, 30, 5));
    Form.AddElement(Line(20, 30, 10, 30, 5));
    Form.HighlightLine(4);
    EXPECT_EQ(Form.Selected(), 1);
    EXPECT_TRUE(Msgs.Log().empty());
    Form.HighlightLine(5);
    EXPECT_EQ(Form.Selected(), -1);
    ASSERT_EQ(Msgs.Log().size(), 1u);
    EXPECT_EQ(Msgs.Log()[0].Text, "No Drawing Elements drawn for that Line");
}

TEST_F(View2dForm, PicturesAreSavedOnlyWithANameAndAPicture)
{
    Form.SetCurrentFilename(Dir.File("PART.FNC"));
    EXPECT_EQ(Form.PictureName, Dir.File("PART.bm2"));
    EXPECT_TRUE(Form.CanSavePicture());
    EXPECT_FALSE(Form.SavePicture(""));
    EXPECT_FALSE(Form.SavePicture("/no-such-drive-orv/x.bm2"));
    EXPECT_TRUE(Form.SavePicture(Form.PictureName));
    Form.AutoSavePicture();
    EXPECT_EQ(Record.Saved.size(), 1u) << "Auto Save Bitmap? is off";
    Form.AutoSaveBitmap = true;
    Form.AutoSavePicture();
    EXPECT_EQ(Record.Saved, (std::vector<std::string>{Form.PictureName, Form.PictureName}));
    Form.AreaWidth = 0;
    Form.Layout(1);
    EXPECT_FALSE(Form.SavePicture(Form.PictureName)) << "an empty picture";
}

// A picture the view cannot write (Auto Save at the end of a run, Save
// Bitmap As) is named in a box, never passed over in silence.
TEST_F(View2dForm, AFailedSaveIsNamedInABox)
{
    Form.SetCurrentFilename(Dir.File("PART.FNC"));
    Record.SaveFails = true;
    Form.AutoSaveBitmap = true;
    Form.AutoSavePicture();
    ASSERT_EQ(Msgs.Log().size(), 1u);
    EXPECT_EQ(Msgs.Log()[0].Text, "Cannot save the picture " + Form.PictureName);
    Msgs.ClearLog();
    Msgs.Answer(Dir.File("other.bm2"));
    Form.SaveBitmapAs();
    ASSERT_EQ(Msgs.Log().size(), 2u) << "the file dialog, then the box";
    EXPECT_EQ(Msgs.Log()[1].Text, "Cannot save the picture " + Dir.File("other.bm2"));
    EXPECT_EQ(Form.PictureName, Dir.File("PART.bm2"));
}

TEST_F(View2dForm, CutterAtSlowestSpeedStillEnds)
{
    ShowCutterAtSpeed(1);
    int Drawn = 0;
    Form.AddElement(Line(0, 40, 10, 40, 1), [&] { ++Drawn; });
    EXPECT_TRUE(Form.Animating()) << "the cutter moves on the window's timer";
    EXPECT_EQ(Drawn, 0);
    EXPECT_TRUE(Record.Drawing.Shapes.empty()) << "the element waits for the cutter";
    ServeUntilTheCutterIsThrough();
    EXPECT_EQ(Drawn, 1);
    // 19 steps of half a millimetre short of the end, the symbol drawn 6
    // times a step (3 shapes each), all with NotXor so that nothing stays.
    EXPECT_EQ(Record.Background.Shapes.size(), 1u + 19 * 6 * 3);
    EXPECT_GE(Loop.NowMs(), 19 * 2 * 100) << "two timer ticks a step";
    EXPECT_EQ(Loop.Waits, 19 * 2) << "one tick a wait of the loop";
}

// A plunge or retract holds the cutter in place while the Z gauge follows
// it in steps of the cutter speed (2 mm here, two ticks a step, and one at
// the end). The run's first Z comes from no known height: the cutter shows
// at its end at once instead of falling from there in steps.
TEST_F(View2dForm, VerticalMovesAnimateOnlyFromAKnownHeight)
{
    ShowCutterAtSpeed(4);
    const struct {
        const char *Name;
        double From, To;
        int Waits;
    } Cases[] = {
        {"first Z of the run, from no height", NoZYet, 5, 2},
        {"plunge from Z20 to Z5", 20, 5, 2 * (8 + 1)},
        {"retract from Z-1 to Z5", -1, 5, 2 * (3 + 1)},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Name);
        const int Before = Loop.Waits;
        Form.AddElement(MakeStraightElement(ekRapid, test::Billet(50), {10, 10, C.From}, {10, 10, C.To}, 1, 1, 0));
        ServeUntilTheCutterIsThrough();
        EXPECT_EQ(Loop.Waits - Before, C.Waits);
        EXPECT_FALSE(Form.Animating());
    }
}

// A box or a menu that runs a loop of its own, opened while the cutter
// moves, stands over the animation without holding it: its loop serves the
// window's timer, the cutter goes on and the element is drawn while the
// box still stands.
TEST_F(View2dForm, TheCutterGoesOnWhileABoxStands)
{
    ShowCutterAtSpeed(1);
    bool InBox = false, DrawnInBox = false;
    Loop.Post([&] {
        InBox = true;
        const int64_t ClosedAt = Loop.NowMs() + 10000; // the operator reads it
        while (Loop.NowMs() < ClosedAt)
            Loop.WaitForMessages();
        DrawnInBox = !Record.Drawing.Shapes.empty();
        InBox = false;
    });
    bool Drawn = false;
    Form.AddElement(Line(0, 40, 10, 40, 1), [&] {
        Drawn = true;
        EXPECT_TRUE(InBox) << "drawn while the box stood";
    });
    ServeUntilTheCutterIsThrough();
    EXPECT_TRUE(Drawn);
    EXPECT_TRUE(DrawnInBox);
    EXPECT_EQ(Record.Background.Shapes.size(), 1u + 19 * 6 * 3) << "the same steps as without the box";
}

// A stop ends the animation at once: the step under way ends (the symbol
// taken off), the element is drawn and what waits for it goes on; a dwell
// ends likewise.
TEST_F(View2dForm, AStopEndsTheAnimationAtOnce)
{
    ShowCutterAtSpeed(1);
    const struct {
        const char *Name;
        std::function<void(std::function<void()> Ended)> Begin;
        bool DrawsTheElement;
    } Cases[] = {
        {"a move", [&](std::function<void()> Ended) { Form.AddElement(Line(0, 40, 10, 40, 1), Ended); }, true},
        {"a dwell", [&](std::function<void()> Ended) {
             Form.AnimateCutterUntil({10, 10}, 2, [] { return false; }, Ended);
         }, false},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Name);
        Record.Background.Shapes.clear();
        Record.Drawing.Shapes.clear();
        int Ended = 0;
        C.Begin([&] { ++Ended; });
        for (int Tick = 0; Tick < 5; ++Tick)
            Loop.WaitForMessages();
        ASSERT_TRUE(Form.Animating());
        Form.StopAnimation();
        EXPECT_FALSE(Form.Animating());
        EXPECT_EQ(Ended, 1);
        // Each step draws the symbol 6 times (3 shapes each): on, twice off
        // and on again, off.
        EXPECT_EQ(Record.Background.Shapes.size() % (6 * 3), 0u) << "the symbol was left standing";
        // The trail behind the cutter is in the centre colour; the element
        // has its outline too.
        const std::string Trail = " c" + IntToStr(Form.Settings().CentreColour);
        const bool ElementDrawn =
            std::any_of(Record.Drawing.Shapes.begin(), Record.Drawing.Shapes.end(),
                        [&](const std::string &S) { return !S.ends_with(Trail); });
        EXPECT_EQ(ElementDrawn, C.DrawsTheElement);
        for (int Tick = 0; Tick < 5; ++Tick)
            Loop.WaitForMessages();
        EXPECT_EQ(Ended, 1) << "nothing more after the stop";
    }
}

TEST_F(View2dForm, PointerHintInDisplayUnits)
{
    EXPECT_EQ(Form.PointerHint({20, 100}), "X=10.000,Y=0.000");
    Form.SetUnits(Inch);
    EXPECT_EQ(Form.PointerHint({127, 0}), "X=2.5000,Y=1.9685");
}

} // namespace
} // namespace orv
