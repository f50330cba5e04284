// Where the tool is after the blocks that change it without saying so in
// their words: a canned cycle (it ends at the return level of its last
// hole, not at the hole bottom of its Z word), G92, G28 (the reference
// point seen from the frame of its own block) and a change of work offset;
// and a G04, G28 or G92 while a cycle is active, which does its own
// function instead of a hole. Programs as shops write them run through the whole engine (the
// editor source, every stage, the run loop), with the shipped cycles and
// work offsets (G54 X150 Y100 Z-80, G55 X60 Y40 Z-85.5); each lists the
// moves the controller makes, every one with the position it ends at (the
// spindle steps of a tapping cycle keep the block's modal G00). The
// same programs through ncrun, the engine with no window, print the same
// records.

#include "engine/form/tests/FormEngine.h"
#include "engine/form/tests/NcrunProcess.h"
#include "machine/convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace orv {
namespace {

std::string Num(double Value, int Decimals = 3)
{
    char text[32];
    const double zero = 0.5 * std::pow(10.0, -Decimals);
    std::snprintf(text, sizeof text, "%.*f", Decimals, std::fabs(Value) < zero ? 0.0 : Value);
    std::string s = text;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.')
        s.pop_back();
    return s;
}

bool IsPositionRecord(const TCNC_data &Record)
{
    const int m = Record.Motion;
    return (m >= 0 && m <= 3) || m == 28 || m == 92;
}

// The shipped work offsets (machine = program + offset), mm.
bool ShippedOffset(int Code, double (&Offset)[3])
{
    const double g54[3] = {150, 100, -80}, g55[3] = {60, 40, -85.5};
    if (Code != 54 && Code != 55)
        return false;
    for (int axis = 0; axis < 3; ++axis)
        Offset[axis] = Code == 54 ? g54[axis] : g55[axis];
    return true;
}

// Every record that moves the tool or sets its position, as
// "G<motion> X Y Z" with the whole position (program coordinates) it ends
// at; an arc adds its centre "I J" (to 0.01 mm: a half circle by R puts it
// a micron off), the return leg of G28 is "G28 home", a dwell "G4 P<ms>"
// (it moves nothing). A record names only
// the axes its block programs: the others stay where the tool is, which a
// change of work offset carries into the new frame.
std::vector<std::string> Moves(const std::vector<TCNC_data> &Records)
{
    std::vector<std::string> moves;
    double at[3] = {0, 0, 0};
    double frame[3] = {0, 0, 0};
    for (const TCNC_data &r : Records) {
        double offset[3];
        if (ShippedOffset(r.Motion, offset)) {
            for (int axis = 0; axis < 3; ++axis)
                at[axis] += frame[axis] - offset[axis];
            std::copy(offset, offset + 3, frame);
        }
        if (r.Motion == 4)
            moves.push_back("G4 P" + Num(r.X));
        if (!IsPositionRecord(r))
            continue;
        const double end[3] = {r.X, r.Y, r.Z};
        if (r.Motion == 28 && end[0] == NoValue && end[1] == NoValue && end[2] == NoValue) {
            moves.push_back("G28 home");
            continue;
        }
        for (int axis = 0; axis < 3; ++axis)
            if (end[axis] != NoValue)
                at[axis] = end[axis];
        std::string line = "G" + std::to_string(r.Motion) + " X" + Num(at[0]) + " Y" +
                           Num(at[1]) + " Z" + Num(at[2]);
        if (r.Motion == 2 || r.Motion == 3)
            line += " I" + Num(r.I, 2) + " J" + Num(r.J, 2);
        moves.push_back(line);
    }
    return moves;
}

// A run of Program with the shipped "cycles.ini" and work offsets.
class TShopRun : public test::TEngineRun {
public:
    explicit TShopRun(const std::string &Program)
    {
        Folder.Write("cycles.ini", test::ReadFile(std::string(ORV_DATA_DIR) + "/cycles.ini"));
        Folder.Write("Tarnwick.MOL", test::ReadFile(std::string(ORV_DATA_DIR) + "/Tarnwick.MOL"));
        ProgramPath = Load("shop.fnc", Program);
        // The machine's position after every move: the record's program
        // values plus the shift the machine works with as the record is
        // handed out (in Z also the tool length); MachineXY only after the
        // moves that name X or Y. The return leg of G28 takes the axes its
        // intermediate point named to the reference point, machine X0 Y0 Z0.
        Engine->OnHandOut = [this](const TCNC_data &Data) {
            Records.push_back(Data);
            Lines.push_back(RecordLine(Data));
            if (!IsPositionRecord(Data) || Data.Motion == 92)
                return;
            const double named[3] = {Data.X, Data.Y, Data.Z};
            if (Data.Motion == 28 && std::count(named, named + 3, NoValue) == 3) {
                for (int axis = 0; axis < 3; ++axis)
                    machineAt[axis] = referenced[axis] ? 0 : machineAt[axis];
                MachineXYZ.push_back("home");
                return;
            }
            const TConvert &shift = *Engine->Convertor();
            const double offset[3] = {shift.OffsetX, shift.OffsetY,
                                      shift.OffsetZ + shift.ToolLength};
            for (int axis = 0; axis < 3; ++axis) {
                if (named[axis] != NoValue)
                    machineAt[axis] = named[axis] + offset[axis];
                if (Data.Motion == 28)
                    referenced[axis] = named[axis] != NoValue;
            }
            const std::string xy = "X" + Num(machineAt[0]) + " Y" + Num(machineAt[1]);
            if (Data.X != NoValue || Data.Y != NoValue)
                MachineXY.push_back(xy);
            MachineXYZ.push_back(xy + " Z" + Num(machineAt[2]));
        };
        Host.ClickButton(TMainButton::Output2D);
        Start();
    }
    std::string ProgramPath;
    std::vector<std::string> MachineXY;
    std::vector<std::string> MachineXYZ;

private:
    double machineAt[3] = {0, 0, 0};
    bool referenced[3] = {false, false, false};
};

struct TShopCase {
    const char *Name;
    const char *Program;
    std::vector<std::string> Expected;
};

// The rows each name the wrong move the engine made when every stage kept
// the position from the words it last saw.
const std::vector<TShopCase> &ShopCases()
{
    static const std::vector<TShopCase> cases = {
        {"G99 drilling, G80, G91 retract rises from the R level (not from Z-5 to Z5)",
         "G21 G90 G17\nG00 X0 Y0 Z20\nG99 G81 X10 Y10 Z-5 R2 F100\nG80\nG91 G00 Z10\nM30\n",
         {"G0 X0 Y0 Z20", "G0 X10 Y10 Z20", "G0 X10 Y10 Z2", "G1 X10 Y10 Z-5", "G0 X10 Y10 Z2",
          "G0 X10 Y10 Z12"}},
        {"G98 drilling, G80, G91 feed starts at the initial level (not 25 mm too deep)",
         "G21 G90 G17\nG00 X0 Y0 Z20\nG98 G81 X10 Y10 Z-5 R2 F100\nG80\n"
         "G91 G01 X5 Z-3 F100\nM30\n",
         {"G0 X0 Y0 Z20", "G0 X10 Y10 Z20", "G0 X10 Y10 Z2", "G1 X10 Y10 Z-5", "G0 X10 Y10 Z20",
          "G1 X15 Y10 Z17"}},
        {"G99 drilling, next hole in G90, then G90 X Y keeps the R level",
         "G21 G90 G17\nG00 X0 Y0 Z20\nG99 G81 X10 Y10 Z-5 R2 F100\nX20\nG80\n"
         "G00 X0 Y0\nG91 G00 Z5\nM30\n",
         {"G0 X0 Y0 Z20", "G0 X10 Y10 Z20", "G0 X10 Y10 Z2", "G1 X10 Y10 Z-5", "G0 X10 Y10 Z2",
          "G0 X20 Y10 Z2", "G1 X20 Y10 Z-5", "G0 X20 Y10 Z2", "G0 X0 Y0 Z2", "G0 X0 Y0 Z7"}},
        {"G91 K3 repeats, the next hole steps on from the last hole (not from the first)",
         "G21 G90 G17\nG00 X0 Y0 Z10\nG91 G98 G81 X10 Y5 Z-8 R-7 K3 F100\nX5\nG80\n"
         "G00 Z10\nM30\n",
         {"G0 X0 Y0 Z10", "G0 X10 Y5 Z10", "G0 X10 Y5 Z3", "G1 X10 Y5 Z-5", "G0 X10 Y5 Z10",
          "G0 X20 Y10 Z10", "G0 X20 Y10 Z3", "G1 X20 Y10 Z-5", "G0 X20 Y10 Z10",
          "G0 X30 Y15 Z10", "G0 X30 Y15 Z3", "G1 X30 Y15 Z-5", "G0 X30 Y15 Z10",
          "G0 X35 Y15 Z10", "G0 X35 Y15 Z3", "G1 X35 Y15 Z-5", "G0 X35 Y15 Z10", "G0 X35 Y15 Z20"}},
        {"G91 G99 K2 repeats, then a G91 move from the last hole at its R level",
         "G21 G90 G17\nG00 X0 Y0 Z20\nG91 G99 G81 X10 Z-5 R-18 K2 F100\nG80\n"
         "G00 X5 Z8\nM30\n",
         {"G0 X0 Y0 Z20", "G0 X10 Y0 Z20", "G0 X10 Y0 Z2", "G1 X10 Y0 Z-3", "G0 X10 Y0 Z2",
          "G0 X20 Y0 Z2", "G1 X20 Y0 Z-3", "G0 X20 Y0 Z2", "G0 X25 Y0 Z10"}},
        {"G99 tapping, G80, G91 G28 Z0 goes home from the R level (not down to Z-12)",
         "G21 G90 G17\nG00 X0 Y0 Z20 S500 M03\nG99 G84 X10 Y10 Z-12 R2 F100\nG80\n"
         "G91 G28 Z0\nM30\n",
         {"G0 X0 Y0 Z20", "G0 X10 Y10 Z20", "G0 X10 Y10 Z2", "G1 X10 Y10 Z-12", "G4 P0",
          "G0 X10 Y10 Z-12", "G1 X10 Y10 Z2", "G0 X10 Y10 Z2", "G28 X10 Y10 Z2", "G28 home"}},
        {"G98 tapping, G80, G91 G28 Z0 goes home from the initial level",
         "G21 G90 G17\nG00 X0 Y0 Z20 S500 M03\nG98 G84 X10 Y10 Z-12 R2 F100\nG80\n"
         "G91 G28 Z0\nM30\n",
         {"G0 X0 Y0 Z20", "G0 X10 Y10 Z20", "G0 X10 Y10 Z2", "G1 X10 Y10 Z-12", "G4 P0",
          "G0 X10 Y10 Z-12", "G1 X10 Y10 Z20", "G0 X10 Y10 Z20", "G28 X10 Y10 Z20", "G28 home"}},
        {"G92 then a G91 move ends in the new frame (X5, not X15)",
         "G21 G90 G17\nG00 X10 Y10 Z0\nG92 X0 Y0\nG91 G01 X5 F100\nM30\n",
         {"G0 X10 Y10 Z0", "G92 X0 Y0 Z0", "G1 X5 Y0 Z0"}},
        {"G92 then an R arc starts at the new zero (centre 5 0, not 10 5)",
         "G21 G90 G17\nG00 X10 Y10 Z0\nG92 X0 Y0\nG02 X10 Y0 R5 F100\nM30\n",
         {"G0 X10 Y10 Z0", "G92 X0 Y0 Z0", "G2 X10 Y0 Z0 I5 J0"}},
        {"G92 in G91 sets the coordinates as given",
         "G21 G90 G17\nG00 X10 Y10 Z5\nG91 G92 X1 Z0\nG01 Y2 F100\nM30\n",
         {"G0 X10 Y10 Z5", "G92 X1 Y10 Z0", "G1 X1 Y12 Z0"}},
        {"G54 to G55 then a G91 move goes +10 in the machine (program X100 = machine 160)",
         "G21 G90 G17\nG54 G00 X0 Y0 Z0\nG55\nG91 G01 X10 F100\nM30\n",
         {"G0 X0 Y0 Z0", "G1 X100 Y60 Z5.5"}},
        {"G55 then a G90 R arc starts where the tool stands in G55",
         "G21 G90 G17\nG54 G00 X0 Y0 Z0\nG55\nG02 X100 Y60 R5 F100\nM30\n",
         {"G0 X0 Y0 Z0", "G2 X100 Y60 Z5.5 I95 J60"}},
        {"back to G54, a G91 move starts where the tool stands",
         "G21 G90 G17\nG54 G00 X0 Y0 Z0\nG55\nG91 G01 X10 F100\nG54\nG00 Y5\nM30\n",
         {"G0 X0 Y0 Z0", "G1 X100 Y60 Z5.5", "G0 X10 Y5 Z0"}},
        // The reference point in program coordinates (machine X0 Y0 Z0,
        // tool length 25.5): X-60 Y-40 Z60 in G55, X-10 Y-10 Z-25.5 after
        // G92 X0 Y0 at X10 Y10 with no work offset.
        {"G55 then G91 G28 Z0 ends at the reference point seen from G55 (not from the "
         "offsets in use when the block was read)",
         "G21 G90 G17\nG54 G00 X0 Y0 Z0\nG55\nG91 G28 Z0\nG00 Z-10\nM30\n",
         {"G0 X0 Y0 Z0", "G28 X90 Y60 Z5.5", "G28 home", "G0 X90 Y60 Z50"}},
        {"G55 then G90 G28 through X10 Y10 of G55, a G91 move from the reference point",
         "G21 G90 G17\nG54 G00 X0 Y0 Z0\nG55\nG90 G28 X10 Y10\nG91 G00 X10 Y-5\nM30\n",
         {"G0 X0 Y0 Z0", "G28 X10 Y10 Z5.5", "G28 home", "G0 X-50 Y-45 Z5.5"}},
        {"G92 then G91 G28 X0 Y0 ends at the reference point seen from the G92 frame",
         "G21 G90 G17\nG00 X10 Y10 Z0\nG92 X0 Y0\nG91 G28 X0 Y0\nG00 X5 Y5\nM30\n",
         {"G0 X10 Y10 Z0", "G92 X0 Y0 Z0", "G28 X0 Y0 Z0", "G28 home", "G0 X-5 Y-5 Z0"}},
        {"G28 without axis words takes all three axes home (it made no record, and the next "
         "move started where the tool had stood)",
         "G21 G90 G17\nG54 G00 X0 Y0 Z0\nG55\nG28\nG91 G00 X10 Y-5 Z-10\nM30\n",
         {"G0 X0 Y0 Z0", "G28 home", "G0 X-50 Y-45 Z50"}},
        {"G28 that names only a rotary axis takes none of X, Y and Z home",
         "G21 G90 G17\nG54 G00 X0 Y0 Z0\nG28 A0\nG91 G00 X10\nM30\n",
         {"G0 X0 Y0 Z0", "G0 X10 Y0 Z0"}},
        // A block with G04, G28 or G92 while a cycle is active does its own
        // function, not a hole; the cycle drills on at the next block.
        {"G99 drilling, a G04 block dwells once (no hole), the next block drills and G98 "
         "returns to the initial level the cycle had",
         "G21 G90 G17\nG00 X0 Y0 Z20\nG99 G81 X10 Y10 Z-5 R2 F100\nG04 X1\nG98 X20\nG80\n"
         "G91 G00 Z5\nM30\n",
         {"G0 X0 Y0 Z20", "G0 X10 Y10 Z20", "G0 X10 Y10 Z2", "G1 X10 Y10 Z-5", "G0 X10 Y10 Z2",
          "G4 P1000", "G0 X10 Y10 Z20", "G0 X20 Y10 Z20", "G0 X20 Y10 Z2", "G1 X20 Y10 Z-5",
          "G0 X20 Y10 Z20", "G0 X20 Y10 Z25"}},
        {"G91 K2 drilling, a G04 block, the next hole steps on from the last hole",
         "G21 G90 G17\nG00 X0 Y0 Z10\nG91 G98 G81 X10 Y5 Z-8 R-7 K2 F100\nG04 X0.5\nX5\n"
         "G80\nM30\n",
         {"G0 X0 Y0 Z10", "G0 X10 Y5 Z10", "G0 X10 Y5 Z3", "G1 X10 Y5 Z-5", "G0 X10 Y5 Z10",
          "G0 X20 Y10 Z10", "G0 X20 Y10 Z3", "G1 X20 Y10 Z-5", "G0 X20 Y10 Z10", "G4 P500",
          "G0 X25 Y10 Z10", "G0 X25 Y10 Z3", "G1 X25 Y10 Z-5", "G0 X25 Y10 Z10"}},
        {"G98 drilling, G91 G28 Z0 goes home (no hole), the next block drills from the "
         "initial level the cycle had",
         "G21 G90 G17\nG54 G00 X0 Y0 Z20\nG98 G81 X10 Y10 Z-5 R2 F100\nG91 G28 Z0\n"
         "G90 X20\nG80\nG91 G00 Z5\nM30\n",
         {"G0 X0 Y0 Z20", "G0 X10 Y10 Z20", "G0 X10 Y10 Z2", "G1 X10 Y10 Z-5", "G0 X10 Y10 Z20",
          "G28 X10 Y10 Z20", "G28 home", "G0 X20 Y10 Z20", "G0 X20 Y10 Z2", "G1 X20 Y10 Z-5",
          "G0 X20 Y10 Z20", "G0 X20 Y10 Z25"}},
        {"G99 drilling, G92 sets the position (no hole), the next hole is in the new frame",
         "G21 G90 G17\nG00 X0 Y0 Z20\nG99 G81 X10 Y10 Z-5 R2 F100\nG92 X0 Y0\nX20\nG80\n"
         "G91 G00 X5\nM30\n",
         {"G0 X0 Y0 Z20", "G0 X10 Y10 Z20", "G0 X10 Y10 Z2", "G1 X10 Y10 Z-5", "G0 X10 Y10 Z2",
          "G92 X0 Y0 Z2", "G0 X20 Y0 Z2", "G1 X20 Y0 Z-5", "G0 X20 Y0 Z2", "G0 X25 Y0 Z2"}},
        {"G98 drilling, G92 Z0 at the initial level makes it Z0",
         "G21 G90 G17\nG00 X0 Y0 Z20\nG98 G81 X10 Y10 Z-5 R2 F100\nG92 Z0\nX20 Z-25\nG80\n"
         "G91 G00 Z5\nM30\n",
         {"G0 X0 Y0 Z20", "G0 X10 Y10 Z20", "G0 X10 Y10 Z2", "G1 X10 Y10 Z-5", "G0 X10 Y10 Z20",
          "G92 X10 Y10 Z0", "G0 X20 Y10 Z0", "G0 X20 Y10 Z2", "G1 X20 Y10 Z-25", "G0 X20 Y10 Z0",
          "G0 X20 Y10 Z5"}},
        {"G98 drilling, G55 carries the initial level into the new frame (Z20 of G54 is "
         "Z25.5)",
         "G21 G90 G17\nG54 G00 X0 Y0 Z20\nG98 G81 X10 Y10 Z-5 R2 F100\nG55\nX20\nG80\n"
         "M30\n",
         {"G0 X0 Y0 Z20", "G0 X10 Y10 Z20", "G0 X10 Y10 Z2", "G1 X10 Y10 Z-5", "G0 X10 Y10 Z20",
          "G0 X20 Y70 Z25.5", "G0 X20 Y70 Z2", "G1 X20 Y70 Z-5", "G0 X20 Y70 Z25.5"}},
    };
    return cases;
}

TEST(FormToolPosition, ShopProgramsMakeTheMovesTheControllerMakes)
{
    for (const TShopCase &c : ShopCases()) {
        SCOPED_TRACE(c.Name);
        TShopRun run(c.Program);
        EXPECT_EQ(run.MessageTexts(), std::vector<std::string>{});
        EXPECT_EQ(Moves(run.Records), c.Expected);
    }
}

// The helix after a G99 hole starts at the R level where the cycle left the
// tool: every chord stays on the helix from Z2 down to Z0 (it used to
// plunge to the hole bottom Z-5 first).
TEST(FormToolPosition, HelixAfterACycleStartsAtTheReturnLevel)
{
    TShopRun run("G21 G90 G17\nG00 X0 Y0 Z20\nG99 G81 X10 Y10 Z-5 R2 F100\nG80\n"
                 "G02 X20 Y10 Z0 I5 J0 F100\nM30\n");
    std::vector<double> helixZ;
    for (const TCNC_data &r : run.Records)
        if (r.LineNumber == 5 && r.Motion == 1)
            helixZ.push_back(r.Z);
    ASSERT_GT(helixZ.size(), 10u);
    EXPECT_NEAR(helixZ.front(), 2, 1e-9);
    EXPECT_NEAR(helixZ.back(), 0, 1e-9);
    for (size_t i = 1; i < helixZ.size(); ++i) {
        EXPECT_LE(helixZ[i], helixZ[i - 1] + 1e-9) << "chord " << i;
        EXPECT_GE(helixZ[i], -1e-9) << "chord " << i;
    }
}

// G92 keeps the tool where it is: while the run goes on the machine works
// with the coordinates shifted by where the tool stood less the values set,
// so X5 after G92 X0 at X10 is machine X15; the rewind at the program's end
// drops the shift.
TEST(FormToolPosition, G92KeepsTheMachineWhereTheToolStands)
{
    TShopRun run("G21 G90 G17\nG00 X10 Y10 Z0\nG92 X0 Y0\nG91 G01 X5 F100\nG90 G00 Y0\nM30\n");
    EXPECT_EQ(run.MachineXY, (std::vector<std::string>{"X10 Y10", "X15 Y10", "X15 Y10"}));
    EXPECT_DOUBLE_EQ(run.Engine->Convertor()->OffsetX, 0);
    EXPECT_DOUBLE_EQ(run.Engine->Convertor()->OffsetY, 0);
}

// A program and the machine positions it must give, one after each move.
struct TMachineCase {
    const char *Name;
    const char *Program;
    std::vector<std::string> Machine;
};

void ExpectMachinePositions(const std::vector<TMachineCase> &Cases)
{
    for (const TMachineCase &c : Cases) {
        SCOPED_TRACE(c.Name);
        TShopRun run(c.Program);
        EXPECT_EQ(run.MessageTexts(), std::vector<std::string>{});
        EXPECT_EQ(run.MachineXYZ, c.Machine);
    }
}

// G28 goes through its intermediate point in the frame of its own block
// (the work offset and G92 in force there) and then to the machine's
// reference point; the next move starts from there, however far ahead the
// engine read the G28 while the machine still worked with other offsets.
TEST(FormToolPosition, ReferenceReturnGoesThroughTheFrameOfItsBlock)
{
    ExpectMachinePositions({
        {"G55, G91 G28 Z0, G91 Z-10",
         "G21 G90 G17\nG54 G00 X0 Y0 Z0\nG55\nG91 G28 Z0\nG00 Z-10\nM30\n",
         {"X150 Y100 Z-54.5", "X150 Y100 Z-54.5", "home", "X150 Y100 Z-10"}},
        {"G55, G90 G28 X10 Y10, G91 X10 Y-5",
         "G21 G90 G17\nG54 G00 X0 Y0 Z0\nG55\nG90 G28 X10 Y10\nG91 G00 X10 Y-5\nM30\n",
         {"X150 Y100 Z-54.5", "X70 Y50 Z-54.5", "home", "X10 Y-5 Z-54.5"}},
        {"G92, G91 G28 X0 Y0, G91 X5 Y5",
         "G21 G90 G17\nG00 X10 Y10 Z0\nG92 X0 Y0\nG91 G28 X0 Y0\nG00 X5 Y5\nM30\n",
         {"X10 Y10 Z25.5", "X10 Y10 Z25.5", "home", "X5 Y5 Z25.5"}},
    });
}

// A tool change leaves the spindle where it is: the new tool's tip stands
// higher or lower by the difference of the length offsets (tool 1 25.5 mm,
// tool 2 31.25 mm), and what the program reads after the change starts
// from there, although the engine reads it before the change is made: a
// G91 move goes the distance it names, G91 G28 Z0 does not move before it
// homes, and a G98 cycle returns to the height it started at. M06 alone
// changes in the tool a T of an earlier line preselected, and a block that
// changes the tool and moves moves the new tool.
TEST(FormToolPosition, BlocksAfterAToolChangeStartWhereTheNewToolStands)
{
    ExpectMachinePositions({
        {"shorter tool, G91 Z-10 goes 10 down (not 15.75)",
         "G21 G90 G17\nM06 T2\nG54 G00 X0 Y0 Z20\nM06 T1\nG91 G00 Z-10\nM30\n",
         {"X150 Y100 Z-28.75", "X150 Y100 Z-38.75"}},
        {"longer tool, G91 G28 Z0 homes from where it stands (no rise first)",
         "G21 G90 G17\nG54 G00 X0 Y0 Z20\nM06 T2\nG91 G28 Z0\nG90 G00 X10 Y10\nM30\n",
         {"X150 Y100 Z-34.5", "X150 Y100 Z-34.5", "home", "X160 Y110 Z0"}},
        {"longer tool, a G98 hole returns to the height the cycle started at",
         "G21 G90 G17\nG54 G00 X0 Y0 Z20\nM06 T2\nG98 G81 X10 Y10 Z-5 R2 F100\nG80\nM30\n",
         {"X150 Y100 Z-34.5", "X160 Y110 Z-34.5", "X160 Y110 Z-46.75", "X160 Y110 Z-53.75",
          "X160 Y110 Z-34.5"}},
        {"T2 named the block before, M06 alone: G91 Z-10 goes 10 down (not 15.75)",
         "G21 G90 G17\nG54 G00 X0 Y0 Z20\nT2\nM06\nG91 G00 Z-10\nM30\n",
         {"X150 Y100 Z-34.5", "X150 Y100 Z-44.5"}},
        {"M06 T1 G91 Z-10 in one block goes 10 down (not 15.75)",
         "G21 G90 G17\nM06 T2\nG54 G00 X0 Y0 Z20\nM06 T1 G91 G00 Z-10\nM30\n",
         {"X150 Y100 Z-28.75", "X150 Y100 Z-38.75"}},
        {"G91 G28 Z0 M06 T1 in one block does not move down before it homes",
         "G21 G90 G17\nM06 T2\nG54 G00 X0 Y0 Z20\nG91 G28 Z0 M06 T1\nM30\n",
         {"X150 Y100 Z-28.75", "X150 Y100 Z-28.75", "home"}},
    });
}

// ncrun drives the same engine form: over the same settings it prints the
// very records the engine handed out.
TEST(FormToolPosition, NcrunPrintsTheSameRecords)
{
    for (const TShopCase &c : ShopCases()) {
        SCOPED_TRACE(c.Name);
        TShopRun run(c.Program);
        const std::string settings = run.Folder.Dir().Path();
        test::TTempDir temp;
        const test::TNcrunResult ncrun =
            test::RunNcrun(temp, "--settings '" + settings + "' '" + run.ProgramPath + "'");
        EXPECT_EQ(ncrun.Status, 0) << ncrun.Err;
        std::string engine;
        for (const std::string &line : run.Lines)
            engine += line + "\n";
        EXPECT_EQ(ncrun.Out, engine);
    }
}

} // namespace
} // namespace orv
