#pragma once
// A rig for held runs on the simulated machine with the standard control
// panel: an engine form in a folder of its own with the editor source on a
// program, a homed mill in automatic mode that keeps every block it runs
// with the tool, spindle and coolant it had as the block began, and the
// operator's steps (Start, Stop in a line, Block Search, blocks typed on the
// MDI page). The MDI page's blocks are kept apart from the program's.

#include "engine/chain/MDIInput.h"
#include "engine/form/BlockSearchOutput.h"
#include "engine/form/EditorInput.h"
#include "engine/form/tests/FormEngine.h"
#include "engine/form/tests/MemoryEditor.h"
#include "machine/ControlPanelStd.h"
#include "machine/DummyLinkMill.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orv::test {

class TStdPanelHost : public TLogHost {
public:
    std::unique_ptr<TBasicControlPanel> CreateStandardPanel(TBaseForm &) override {
        return std::make_unique<TControlPanelStd>();
    }
};

// One block of the program as the machine met it: its line, what the
// machine had as it began (tool, spindle, coolant) and the block in steps.
struct TMetBlock {
    int Line = 0;
    std::string Text;
};

// Keeps, for every block it runs (an M code given on its own too), the
// spindle and coolant its M codes left; the MDI page's blocks are apart.
class TStateMill : public TDummyLinkMill {
public:
    using TDummyLinkMill::TDummyLinkMill;
    void ProcessCNCData(const TCNC_data &Data) override {
        FLine = Data.LineNumber;
        TDummyLinkMill::ProcessCNCData(Data);
    }
    bool ProcessBlock(const TMachineBlock &B) override {
        (FromMDI() ? MDIMet : Met).push_back({FLine, State() + " | " + BlockText(B)});
        return TDummyLinkMill::ProcessBlock(B);
    }
    void ExecuteMCode(int &MCode) override {
        switch (MCode) {
        case 3:
        case 4:
        case 5:
            Direction = MCode;
            break;
        case 7:
            Mist = true;
            break;
        case 8:
            Flood = true;
            break;
        case 9:
            Mist = Flood = false;
            break;
        default:
            break;
        }
        TDummyLinkMill::ExecuteMCode(MCode);
    }
    // The speed counts while the spindle turns.
    std::string State() const {
        std::string s = "T" + std::to_string(CurrentTool) + " M" + std::to_string(Direction);
        if (Direction != 5)
            s += " S" + std::to_string(SpindleSpeed);
        return s + (Mist ? " M07" : "") + (Flood ? " M08" : "");
    }
    static std::string BlockText(const TMachineBlock &B) {
        auto word = [](const char *Letter, long long Value) {
            return Value == NoMoveCode || Value == NoSteps
                       ? std::string()
                       : " " + std::string(Letter) + std::to_string(Value);
        };
        std::string t = "B" + std::to_string(B.BlockType);
        if (B.BlockType >= 0 && B.BlockType <= 3)
            t += word("X", B.X) + word("Y", B.Y) + word("Z", B.Z);
        return t + word("M", B.M) + word("S", B.S);
    }
    bool FromMDI() const { return Owner && Owner->SourceKind() == skMDI; }
    int Direction = 5;
    bool Mist = false, Flood = false;
    std::vector<TMetBlock> Met, MDIMet;

private:
    int FLine = 0;
};

class TRig {
public:
    explicit TRig(const std::string &Program) {
        Host.EditorInput = [] {
            return std::make_unique<TEditorInput>(
                nullptr, [] { return std::make_unique<TMemoryEditor>(); });
        };
        CopyDefaultData(Folder);
        Engine = std::make_unique<TBaseForm>(Host);
        Host.SetEngine(Engine.get());
        Engine->FormCreate();
        Engine->OnProgramEnded = [this](TObject *) { ++Ended; };
        EXPECT_TRUE(LoadProgram(*Engine, Folder.Write("prog.fnc", Program)));
        Mill = &InsertHomedMill<TStateMill>(*Engine, Folder);
    }
    TControlPanelStd &Panel() { return *static_cast<TControlPanelStd *>(Engine->Panel()); }
    // The machine clock runs until the run stops (at most 400 s).
    void RunOut() {
        for (int i = 0; i < 8000 && Engine->RunState() != csStopped; ++i)
            Folder.Loop.Advance(50);
    }
    void Start() { Engine->PanelCommand(21); }
    // Block Search to Line in automatic mode until the target is reached,
    // then Stop and Block Search up, as the operator does.
    void Search(int Line) {
        Host.ClickButton(TMainButton::BlockSearch);
        Engine->BlockSearchLineSelected(nullptr, Line);
        Start();
        auto *search = dynamic_cast<TBlockSearchOutput *>(Engine->Output(slotBlockSearch));
        ASSERT_NE(search, nullptr);
        for (int i = 0; i < 2000 && !search->Reached(); ++i)
            Folder.Loop.Advance(10);
        ASSERT_TRUE(search->Reached());
        Engine->PanelCommand(22);
        Host.ClickButton(TMainButton::BlockSearch);
    }
    // Blocks typed on the MDI page and run there.
    void RunMDI(const std::string &Blocks) {
        Engine->PanelCommand(0);
        ASSERT_EQ(Engine->SourceKind(), skMDI);
        Panel().MDI()->TextChanged(Blocks);
        Start();
        RunOut();
    }
    // Start, and the clock runs until the mill has begun a block of Line
    // and moved for another 300 ms, then Stop.
    void StopIn(int Line) {
        Start();
        for (int i = 0; i < 20000 && (Mill->Met.empty() || Mill->Met.back().Line < Line); ++i)
            Folder.Loop.Advance(10);
        Folder.Loop.Advance(300);
        Engine->PanelCommand(22);
        ASSERT_EQ(Engine->RunState(), csStopped);
    }
    // The questions shown, less the manual tool changes' prompts.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const std::string &t : ShownTexts(Folder))
            if (t.rfind("Change the tool in the machine", 0) != 0)
                texts.push_back(t);
        return texts;
    }

    TFormFolder Folder;
    TStdPanelHost Host;
    std::unique_ptr<TBaseForm> Engine;
    TStateMill *Mill = nullptr;
    int Ended = 0;
};

inline std::vector<TMetBlock> WholeRun(const std::string &Program) {
    TRig rig(Program);
    rig.Start();
    rig.RunOut();
    EXPECT_GT(rig.Ended, 0);
    return rig.Mill->Met;
}

// The texts of the blocks from the first one of Line (or a later line) on.
inline std::vector<std::string> FromLine(const std::vector<TMetBlock> &Met, int Line) {
    std::vector<std::string> texts;
    for (const TMetBlock &b : Met)
        if (b.Line >= Line || !texts.empty())
            texts.push_back(b.Text);
    return texts;
}

inline std::vector<std::string> Texts(const std::vector<TMetBlock> &Met, size_t From = 0) {
    std::vector<std::string> texts;
    for (size_t i = From; i < Met.size(); ++i)
        texts.push_back(Met[i].Text);
    return texts;
}

// The last Count of Texts.
inline std::vector<std::string> Last(const std::vector<std::string> &Texts, size_t Count) {
    return Count > Texts.size() ? Texts
                                : std::vector<std::string>(Texts.end() - Count, Texts.end());
}

// Empty when the machine met the wanted blocks last, else the first block
// that differs (counted from the first wanted).
inline std::string Difference(const std::vector<std::string> &Met,
                       const std::vector<std::string> &Wanted) {
    if (Met.size() < Wanted.size())
        return std::to_string(Met.size()) + " blocks met, " + std::to_string(Wanted.size()) +
               " wanted";
    const std::vector<std::string> last = Last(Met, Wanted.size());
    for (size_t i = 0; i < Wanted.size(); ++i)
        if (last[i] != Wanted[i])
            return "block " + std::to_string(i) + ": met \"" + last[i] + "\", wanted \"" +
                   Wanted[i] + "\"";
    return "";
}

} // namespace orv::test
