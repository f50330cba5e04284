// Runs arbitrary bytes as an NC program through the file source's line
// reader, the parser, the metric and absolute stages and the move
// calculator: nothing may crash, loop or hand a sink a coordinate that is
// not a number.
#include "engine/core/CNCLineParser.h"
#include "engine/chain/CNC_ABS.h"
#include "engine/chain/CNC_Metric.h"
#include "engine/chain/Calc_CNC.h"
#include "engine/chain/FileInput.h"
#include "engine/core/MacroVars.h"
#include "engine/core/data_types.h"
#include "platform/MessageService.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

class TMemoryInput : public orv::TFileInput {
public:
    TMemoryInput(const uint8_t *Data, size_t Size) : FData(Data), FSize(Size) {}

protected:
    // The fuzzer's bytes as the file the source reads.
    std::unique_ptr<orv::TInputFile> OpenFile(const std::string &) override
    {
        return std::make_unique<orv::TMemoryFile>(
            std::string_view(reinterpret_cast<const char *>(FData), FSize));
    }

private:
    const uint8_t *FData;
    size_t FSize;
};

struct TFuzzWorld {
    // The macro-variable file lies under /dev/null, which is not a directory, so no such file can
    // exist. Boxes is declared before Scope, so it is built before the scope that takes it; that
    // member order must stay.
    TFuzzWorld() : Vars("/dev/null/fuzz.ini"), Scope(Boxes)
    {
        Parser.SetMacrovars(&Vars);
        // Parser and absolute-stage errors go to a no-op, so a bad block is dropped quietly and
        // the run goes on with the next line.
        auto Ignore = [](orv::TObject *, int, const std::string &, const std::string &) {};
        Parser.OnErrorEvent = Ignore;
        Abs.OnErrorEvent = Ignore;
        // Seeds the block's modal groups before any input is parsed: plane 17, 90, 21, 80, 50, 69
        // and 15. The world is static, so later inputs start from whatever the earlier ones left.
        Block.Groups[orv::gPlane] = 17;
        Block.Groups[orv::gAbsInc] = 90;
        Block.Groups[orv::gUnits] = 21;
        Block.Groups[orv::gCannedCycle] = 80;
        Block.Groups[orv::gScaling] = 50;
        Block.Groups[orv::gRotation] = 69;
        Block.Groups[orv::gPolar] = 15;
    }
    orv::TMacroVars Vars;
    orv::TScriptedMessages Boxes;
    orv::TMessageServiceScope Scope;
    orv::CNCLineParser Parser;
    orv::TCNC_Metric Metric;
    orv::TCNC_ABS Abs;
    orv::TCalc_CNC Calc;
    orv::TCNC_Groups Block;
};

// Rejects NaN and both infinities only; any finite value passes.
bool IsNumberOrUnset(double Value)
{
    return std::isfinite(Value);
}

void CheckRecord(const orv::TCNC_data &R)
{
    // Sweep and Radius are Extended, so a value beyond double's range becomes infinite in the cast
    // and aborts.
    const double Reals[] = {R.Feed,
                            R.X,
                            R.Y,
                            R.Z,
                            R.FourthAxis,
                            R.I,
                            R.J,
                            R.K,
                            R.R,
                            R.P,
                            static_cast<double>(R.Sweep),
                            static_cast<double>(R.Radius)};
    for (double Value : Reals)
        if (!IsNumberOrUnset(Value))
            std::abort();
}

void RunBlock(TFuzzWorld &W, const std::string &Line, int Position, int LineNumber)
{
    W.Block.InputPosition = Position;
    W.Block.LineNumber = LineNumber;
    // An empty line is handed over as "(Blank", so the parser never sees empty text.
    if (!W.Parser.ParseLine(Line.empty() ? "(Blank" : Line, W.Block))
        return;
    // The absolute stage runs only when metric conversion succeeds; the calculator runs either
    // way.
    if (W.Metric.ConvertToMetric(W.Block))
        W.Abs.MakeAbsolute(W.Block);
    // Calculate works on a copy, so its changes never reach W.Block, which carries modal state to
    // the next line.
    orv::TCNC_Groups Scratch = W.Block;
    W.Calc.Calculate(Scratch);
    // The queue is drained after every block, and each record taken is checked before the next.
    while (W.Calc.QueueCount() > 0) {
        orv::TCNC_data Record;
        W.Calc.GetNextData(Record);
        CheckRecord(Record);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    static TFuzzWorld World;
    // Input length picks the options, so inputs of different lengths exercise different paths:
    // Size 30 sets BlockSkip and the dialogue flag, gives FourthAxis 2 and rewinds both stages.
    World.Abs.BlockSkip = Size % 3 == 0;
    World.Abs.ShowErrorDialogueBox = Size % 2 == 0;
    World.Calc.FourthAxis = static_cast<int>(Size % 4);
    if (Size % 5 == 0) {
        World.Abs.Rewind();
        World.Calc.Rewind();
    }
    TMemoryInput Input(Data, Size);
    std::string Name = "fuzz.fnc";
    Input.LoadFile(Name);
    // At most Size + 2 lines are read, so a reader that never reports the end cannot hang the run.
    for (size_t Guard = 0; Guard <= Size + 1; ++Guard) {
        std::string Line;
        int LineNumber = 0, Level = 0;
        const int Position = Input.ReadLine(Line, LineNumber, Level);
        if (Position < 0)
            break;
        RunBlock(World, Line, Position, LineNumber);
    }
    // The scripted message log is cleared so it does not grow across inputs.
    World.Boxes.ClearLog();
    return 0;
}
