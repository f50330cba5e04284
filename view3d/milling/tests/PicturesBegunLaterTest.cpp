// The 2D view and the OpenGL view pressed in the middle of a simulation
// run (no machine): in a pause, after a stop or after Escape, each before
// the Start that goes on, with a line or an arc of the program next. Each
// picture shows the moves the run makes from there: the 2D elements and
// the billet's heights are those of a twin program that stands the tool
// where it stood (the end mill changed in, a rapid above the place and a
// plunge to it, whose cut lies inside the tool's footprint there) and then
// runs the program's own lines from the first the pictures were given.
// The twin's lines are the program's, word for word: an arc written with
// other words (a Z word, say) can reach the views as short straight moves
// and cut cells at the tool's edge differently.

#include "engine/form/tests/FormEngine.h"
#include "engine/view2d/DD_Draw_Form.h"
#include "engine/view2d/Draw_2D.h"
#include "platform/NumberText.h"
#include "view3d/milling/3DOutput.h"
#include "view3d/milling/MillingView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace orv {
namespace pictures_later {
namespace {

const std::vector<std::string> ProgramLines = {
    "G21 G17 G90 G54",    // 1
    "T2 M6",              // 2
    "S8000 M3",           // 3
    "G0 X10 Y10 Z5",      // 4
    "G1 Z-1 F300",        // 5  a line
    "G2 X20 Y10 I5 J0",   // 6  an arc
    "G2 X10 Y10 I-5 J0",  // 7
    "G3 X20 Y10 I5 J0",   // 8
    "G1 X30 Y20",         // 9
    "G0 Z5",              // 10
    "G0 X60 Y10",         // 11
    "G1 Z-2 F200",        // 12 a line
    "G1 X80",             // 13
    "G2 X80 Y30 I0 J10",  // 14 an arc
    "G0 Z20",             // 15
    "M5",                 // 16
    "M30",                // 17
};

// The twin's lines before the program's own.
constexpr int TwinLeadLines = 5;

std::string Joined(const std::vector<std::string> &Lines, size_t From = 0)
{
    std::string text;
    for (size_t i = From; i < Lines.size(); ++i)
        text += Lines[i] + "\n";
    return text;
}

class TPicturesHost : public test::TLogHost {
public:
    std::unique_ptr<TBasicOutput> CreateOutput(int Slot) override
    {
        if (Slot == slot2D)
            return std::make_unique<TDraw_2D>();
        if (Slot != slotOpenGL)
            return TLogHost::CreateOutput(Slot);
        auto view = std::make_unique<TMillingView>();
        Milling = view.get();
        return std::make_unique<T3DOutput>(std::move(view));
    }
    TMillingView *Milling = nullptr;
};

// A run of Text in an engine of its own over the default data, with the
// compiled output on (its file thrown away) so the run goes without the
// views. Only one lives at a time: each takes the engine's settings.
class TPicturesRun {
public:
    explicit TPicturesRun(const std::string &Text)
    {
        test::CopyDefaultData(Folder);
        Engine = std::make_unique<TBaseForm>(Host);
        Host.SetEngine(Engine.get());
        Engine->FormCreate();
        Engine->OnHandOut = [this](const TCNC_data &Data) { Records.push_back(Data); };
        EXPECT_TRUE(test::LoadProgram(*Engine, Folder.Write("prog.fnc", Text)));
        Host.Set3DChoice(Choice3DOpenGL, true);
        Folder.Messages.Answer(Folder.File("run.xnc"));
        Host.ClickButton(TMainButton::Compiled);
    }
    void PressViews()
    {
        Host.ClickButton(TMainButton::Output2D);
        Host.ClickButton(TMainButton::Output3D);
    }
    void Start() { Host.ClickButton(TMainButton::Start); }
    void RunOut() { test::RunOut(*Engine, Folder); }
    // The 2D view's elements from the first of a line above Lead on: kind,
    // start and end.
    std::vector<std::string> Elements(int Lead) const
    {
        std::vector<std::string> drawn;
        auto *draw = dynamic_cast<TDraw_2D *>(Engine->Output(slot2D));
        if (!draw || !draw->Window())
            return drawn;
        for (const TDD_Type &e : draw->Window()->Elements())
            if (!drawn.empty() || e.LineNumber > Lead)
                drawn.push_back(std::to_string(e.Kind) + " " + FormatFixed(e.StartX, 3) + " " +
                                FormatFixed(e.StartY, 3) + " " + FormatFixed(e.StartZ, 3) +
                                " to " + FormatFixed(e.EndX, 3) + " " + FormatFixed(e.EndY, 3) +
                                " " + FormatFixed(e.EndZ, 3));
        return drawn;
    }
    std::string HeightMap() const
    {
        std::ostringstream out;
        if (Host.Milling)
            WriteHeightMap(out, Host.Milling->Billet);
        return out.str();
    }

    test::TFormFolder Folder;
    TPicturesHost Host;
    std::unique_ptr<TBaseForm> Engine;
    std::vector<TCNC_data> Records;
};

enum class TFront { Pause, Stop, Escape };

TEST(PicturesBegunLater, ThePicturesPressedMidRunShowTheMovesFromThere)
{
    const struct {
        const char *Name;
        TFront Front;
        size_t At; // records handed out when the operator acts
        int FirstLine;
    } cases[] = {
        {"pressed in a pause before a line", TFront::Pause, 4, 5},
        {"pressed in a pause before an arc", TFront::Pause, 5, 6},
        {"pressed after a stop before a line", TFront::Stop, 11, 12},
        {"pressed after a stop before an arc", TFront::Stop, 13, 14},
        {"pressed after Escape before a line", TFront::Escape, 4, 5},
        {"pressed after Escape before an arc", TFront::Escape, 13, 14},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> elements;
        std::string heights;
        std::vector<TCNC_data> records;
        size_t begin = 0;
        {
            TPicturesRun run(Joined(ProgramLines));
            run.Folder.Loop.Hook = [&, done = false]() mutable {
                if (done || run.Records.size() < c.At || run.Engine->RunState() != csRunning)
                    return;
                done = true;
                if (c.Front == TFront::Pause)
                    run.Host.ClickButton(TMainButton::Pause);
                else if (c.Front == TFront::Stop)
                    run.Host.ClickButton(TMainButton::Stop);
                else
                    run.Engine->EngineKeyDown(VK_ESCAPE);
                begin = run.Records.size();
                if (c.Front != TFront::Pause)
                    return; // pressed once the run has stopped
                run.PressViews();
                run.Start();
            };
            run.Start();
            run.RunOut();
            run.Folder.Loop.Hook = nullptr;
            if (c.Front != TFront::Pause) {
                ASSERT_EQ(run.Engine->RunState(), csStopped);
                run.PressViews();
                run.Start();
                run.RunOut();
            }
            ASSERT_GT(begin, 0u) << "the operator acted";
            ASSERT_LT(begin, run.Records.size());
            elements = run.Elements(0);
            heights = run.HeightMap();
            records = run.Records;
        }
        ASSERT_EQ(records[begin].LineNumber, c.FirstLine) << "the first record after the press";
        EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const TCNC_data &R) {
            return R.LineNumber == int(ProgramLines.size());
        })) << "the run went to its end";

        // Where the records before the press left the tool, and the feed.
        double at[3] = {0, 0, 0}, feed = 0;
        for (size_t i = 0; i < begin; ++i) {
            const TCNC_data &r = records[i];
            const double given[3] = {r.X, r.Y, r.Z};
            for (int axis = 0; axis < 3 && r.Motion >= 0 && r.Motion <= 3; ++axis)
                if (given[axis] != NoValue)
                    at[axis] = given[axis];
            if (r.Feed != NoValue)
                feed = r.Feed;
        }
        const std::string twinText = "G21 G17 G90 G54\nT2 M6\nS8000 M3\nG0 X" +
                                     FormatFixed(at[0], 4) + " Y" + FormatFixed(at[1], 4) +
                                     " Z5\nG1 Z" + FormatFixed(at[2], 4) + " F" +
                                     FormatFixed(feed, 4) + "\n" +
                                     Joined(ProgramLines, c.FirstLine - 1);
        SCOPED_TRACE("twin:\n" + twinText);
        TPicturesRun twin(twinText);
        twin.PressViews();
        twin.Start();
        twin.RunOut();
        ASSERT_FALSE(elements.empty());
        EXPECT_EQ(elements, twin.Elements(TwinLeadLines)) << "2D elements";
        EXPECT_EQ(heights, twin.HeightMap()) << "OpenGL billet";
    }
}

} // namespace
} // namespace pictures_later
} // namespace orv
