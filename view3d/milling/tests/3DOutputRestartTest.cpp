// The OpenGL output through a Block Search restart on the machine that
// changes the tool: the rest of the program is drawn with the tool the
// restart puts in (its radius and its shape), as the 2D view draws it,
// whether the view was on during the search or pressed after it (then it
// draws the target too, which the machine runs after the approach).

#include "engine/form/tests/FormEngine.h"
#include "engine/view2d/Draw_2D.h"
#include "machine/ControlPanelStd.h"
#include "machine/DummyLinkMill.h"
#include "machine/Machine_Tooling.h"
#include "platform/IniFile.h"
#include "view3d/milling/3DOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace restart_3d {
namespace {

// A view that keeps the tool each move is drawn with.
class TToolView : public T3DView {
public:
    void SetUnits(TUnits) override {}
    void AddStraightMove(uint8_t Kind, double, double, double, double, double, double,
                         double Radius) override
    {
        Moves.push_back(Drawn(Kind == 2 ? "rapid" : "cut", Radius));
    }
    void AddArcMove(int, double, double, double, double, double, double, double, double,
                    double ToolRadius) override
    {
        Moves.push_back(Drawn("arc", ToolRadius));
    }
    void SetBilletSize(double, double, double) override {}
    void FinishRun() override {}
    void SetToolShape(uint8_t Shape) override { FShape = Shape; }
    void SetProgramName(const std::string &) override {}
    bool TurboDown() const override { return false; }
    void SetPanelText(int, const std::string &) override {}
    void SetPanelWidth(int, int) override {}
    int PanelTextWidth(const std::string &Text) const override { return int(Text.size()); }
    std::vector<std::string> Moves;

private:
    std::string Drawn(const std::string &Kind, double Radius) const
    {
        return Kind + " r" + FloatToStr(Radius) + " shape " + std::to_string(FShape);
    }
    uint8_t FShape = 0;
};

class TRestartHost : public test::TLogHost {
public:
    std::unique_ptr<TBasicOutput> CreateOutput(int Slot) override
    {
        if (Slot == slot2D)
            return std::make_unique<TDraw_2D>();
        if (Slot != slotOpenGL)
            return TLogHost::CreateOutput(Slot);
        auto view = std::make_unique<TToolView>();
        View = view.get();
        return std::make_unique<T3DOutput>(std::move(view));
    }
    std::unique_ptr<TBasicControlPanel> CreateStandardPanel(TBaseForm &) override
    {
        return std::make_unique<TControlPanelStd>();
    }
    TToolView *View = nullptr;
};

// The default data: T1 the 3 mm slot drill, T2 the 6 mm end mill, T3 the
// 4 mm ball nose. The program changes the end mill in at line 2.
const char *Program = "G21 G17 G90 G54\n"
                      "T2 M6\n"
                      "S8000 M3\n"
                      "G0 X10 Y10 Z5\n"
                      "G1 Z-1 F300\n"
                      "G1 X40\n"
                      "G2 X40 Y30 I0 J10\n"
                      "G1 X10\n"
                      "G0 Z5\n"
                      "M5\n"
                      "M30\n";

TEST(T3DOutputRestart, TheRestDrawsWithTheToolTheRestartPutsIn)
{
    const struct {
        const char *Name;
        int SpindleTool;
        bool OnDuringTheSearch;
    } rows[] = {
        {"the slot drill in the spindle, the view on during the search", 1, true},
        {"the slot drill in the spindle, the view pressed after the search", 1, false},
        {"the ball nose in the spindle, the view on during the search", 3, true},
        {"the ball nose in the spindle, the view pressed after the search", 3, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        test::TFormFolder folder;
        test::CopyDefaultData(folder);
        TIniFile(folder.File("Tarnwick.MTF")).WriteInteger("Global", "Current Tool", row.SpindleTool);
        TRestartHost host;
        auto engine = std::make_unique<TBaseForm>(host);
        host.SetEngine(engine.get());
        engine->FormCreate();
        ASSERT_TRUE(test::LoadProgram(*engine, folder.Write("prog.fnc", Program)));
        test::InsertHomedMill<TDummyLinkMill>(*engine, folder);
        ASSERT_EQ(engine->Tooling()->CurrentTool(), row.SpindleTool);
        host.Set3DChoice(Choice3DOpenGL, true);
        auto press = [&] {
            host.ClickButton(TMainButton::Output3D);
            host.ClickButton(TMainButton::Output2D);
        };
        if (row.OnDuringTheSearch)
            press();
        // Block Search to the G1 X40 (line 6), Stop, Block Search up.
        ASSERT_TRUE(test::BlockSearchOnMachine(*engine, host, folder, 6));
        EXPECT_EQ(engine->Tooling()->CurrentTool(), row.SpindleTool)
            << "the search changed no tool, the views drawing it neither";
        if (!row.OnDuringTheSearch)
            press();
        ASSERT_NE(host.View, nullptr);
        const size_t before = host.View->Moves.size();
        engine->PanelCommand(21);
        test::RunOut(*engine, folder);
        ASSERT_EQ(engine->Tooling()->CurrentTool(), 2) << "the restart put the end mill in";
        const std::vector<std::string> drawn(host.View->Moves.begin() + before,
                                             host.View->Moves.end());
        // The target too, when the view did not draw it in the search.
        std::vector<std::string> expected = {"arc r3 shape 0", "cut r3 shape 0",
                                             "rapid r3 shape 0"};
        if (!row.OnDuringTheSearch)
            expected.insert(expected.begin(), "cut r3 shape 0");
        EXPECT_EQ(drawn, expected) << "the moves from the target on, with the 6 mm end mill (flat)";
        auto *draw = dynamic_cast<TDraw_2D *>(engine->Output(slot2D));
        ASSERT_NE(draw, nullptr);
        EXPECT_EQ(draw->ToolDiameter, 6) << "the 2D view";
        engine.reset();
    }
}

} // namespace
} // namespace restart_3d
} // namespace orv
