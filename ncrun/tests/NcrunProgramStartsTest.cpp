// Program starts as Fanuc-style posts write them (G91 G28 Z0, G91 G28 X0
// Y0 Z0, G28 alone, G91 G00 Z-5., G28 through a point given incrementally) run on the
// simulated machine through ncrun, with the machine standing where the
// operator left it: at home after Home All, over the part after an MDI
// move, after a jog, after the program's own run. Each goes in from every
// source: the editor, the file input, a compiled file, the Fanuc 21 and 0M
// stations, the panel's MDI page, and a Block Search restart at the first
// line. A control takes the incremental words and the intermediate point
// of a G28 from where the tool stands, so the machine's first moves are
// worked out here from that place by hand; nothing may go to the
// program's zero on the way.

#include "engine/form/tests/NcrunProcess.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace orv {
namespace {

// The bench mill of the default data: 400 steps per mm on every axis, Z
// steps counting down into the work; [Home] at machine X0 Y0 Z0. G54 lies
// at X150 Y100 Z-80 and tool 1 (in the spindle) has a length offset of
// 41.2 mm, so program Z10 of G54 is machine Z -28.8.
constexpr double StepsPerMm = 400;

struct TPlace {
    double X, Y, Z; // machine mm
};

std::string Block(int Type, const TPlace &At)
{
    auto steps = [](double Mm) { return std::to_string(std::lround(Mm * StepsPerMm)); };
    return "B" + std::to_string(Type) + " X" + steps(At.X) + " Y" + steps(At.Y) + " Z" +
           steps(-At.Z);
}

// The return leg of a G28 names no axis: the machine takes the axes the
// G28 named to [Home].
const std::string ReturnLeg = "B28";

// The moves the machine was given after the line Marker ("B<type> X.. Y..
// Z.." in steps, the return leg as "B28"); events and M codes left out.
std::vector<std::string> MovesAfter(const std::string &Out, const std::string &Marker)
{
    std::vector<std::string> moves;
    std::istringstream lines(Out);
    bool after = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(Marker, 0) == 0) {
            after = true;
            continue;
        }
        if (!after || line.rfind("M B", 0) != 0)
            continue;
        std::istringstream words(line.substr(2));
        std::string type, move;
        words >> type;
        if (type != "B0" && type != "B1" && type != "B2" && type != "B3" && type != "B28")
            continue;
        move = type;
        for (std::string word; words >> word;)
            if (word[0] == 'X' || word[0] == 'Y' || word[0] == 'Z')
                move += " " + word;
        moves.push_back(move);
    }
    return moves;
}

std::string Joined(const std::vector<std::string> &Lines)
{
    std::string text;
    for (const std::string &line : Lines)
        text += line + "\n";
    return text;
}

// Every program goes on the same way once it has a place of its own: over
// G54's X10 Y10, down to 5 mm, a cut to Z-1, out to Z20.
const std::vector<std::string> Tail = {"G90 G54 G00 X10. Y10.", "Z5.", "G01 Z-1. F100",
                                       "G00 Z20."};
const TPlace OverTheCut{160, 110, 0};
std::vector<std::string> TailMoves(double FromZ)
{
    return {Block(0, {OverTheCut.X, OverTheCut.Y, FromZ}),
            Block(0, {OverTheCut.X, OverTheCut.Y, 5 - 80 + 41.2}),
            Block(1, {OverTheCut.X, OverTheCut.Y, -1 - 80 + 41.2}),
            Block(0, {OverTheCut.X, OverTheCut.Y, 20 - 80 + 41.2})};
}
// Where the program leaves the tool: its own run before it starts there.
const TPlace ProgramEnd{160, 110, 20 - 80 + 41.2};

// A program's first moves, then the tail from FromZ.
std::vector<std::string> ThenTail(std::vector<std::string> First, double FromZ)
{
    for (const std::string &move : TailMoves(FromZ))
        First.push_back(move);
    return First;
}

struct TStart {
    const char *Name;
    std::vector<std::string> Head; // the program's first lines, before Tail
    // The machine's moves from the start S, by hand.
    std::vector<std::string> (*Moves)(const TPlace &S);
};

const TStart Starts[] = {
    {"G91 G28 Z0: Z home through where it stands",
     {"G91 G28 Z0"},
     [](const TPlace &S) { return ThenTail({Block(28, S), ReturnLeg}, 0); }},
    {"G91 G28 X0 Y0 Z0: every axis home through where it stands",
     {"G91 G28 X0 Y0 Z0"},
     [](const TPlace &S) { return ThenTail({Block(28, S), ReturnLeg}, 0); }},
    {"G28 alone: every axis home", {"G28"}, [](const TPlace &) { return ThenTail({ReturnLeg}, 0); }},
    {"G91 G00 Z-5.: 5 mm down from where it stands",
     {"G91 G00 Z-5."},
     [](const TPlace &S) { return ThenTail({Block(0, {S.X, S.Y, S.Z - 5})}, S.Z - 5); }},
    {"G91 G28 X20. Y10. Z0: home through a point 20 and 10 mm on",
     {"G91 G28 X20. Y10. Z0"},
     [](const TPlace &S) {
         return ThenTail({Block(28, {S.X + 20, S.Y + 10, S.Z}), ReturnLeg}, 0);
     }},
};

std::string ProgramText(const TStart &Start, bool WithEnd = true)
{
    std::string text;
    for (const std::string &line : Start.Head)
        text += line + "\n";
    for (const std::string &line : Tail)
        text += line + "\n";
    return WithEnd ? text + "M30\n" : text;
}

enum class TSource { Editor, File, Compiled, Fanuc21, Fanuc0M, MDI };
enum class TStand { Home, OverThePart, AfterAJog, AfterTheProgram };

const char *SourceName(TSource Source)
{
    switch (Source) {
    case TSource::Editor: return "editor";
    case TSource::File: return "file input";
    case TSource::Compiled: return "compiled file";
    case TSource::Fanuc21: return "Fanuc 21";
    case TSource::Fanuc0M: return "Fanuc 0M";
    default: return "MDI page";
    }
}

// Where each way of leaving the machine puts the tool (machine mm): Home
// All; "G00 G90 G54 X50 Y40 Z10" in MDI (10 mm over the part with tool 1);
// two 10 mm jogs along +X and one along -Z from home; the program's end.
TPlace StandPlace(TStand Stand)
{
    switch (Stand) {
    case TStand::Home: return {0, 0, 0};
    case TStand::OverThePart: return {200, 140, 10 - 80 + 41.2};
    case TStand::AfterAJog: return {20, 0, -10};
    default: return ProgramEnd;
    }
}

const char *StandName(TStand Stand)
{
    switch (Stand) {
    case TStand::Home: return "at home";
    case TStand::OverThePart: return "over the part after MDI";
    case TStand::AfterAJog: return "after a jog";
    default: return "after the program's own run";
    }
}

bool OnAStation(TSource Source)
{
    return Source == TSource::Fanuc21 || Source == TSource::Fanuc0M;
}

// The operator's keys that leave the machine standing there, on the
// standard panel or on a station's keypad and buttons (the 0M types a word
// at a time).
std::string StandKeys(TStand Stand, TSource Source)
{
    const bool station = OnAStation(Source);
    switch (Stand) {
    case TStand::Home:
        return "";
    case TStand::OverThePart:
        if (Source == TSource::Fanuc0M)
            return "MDI PROG \"G00\" INSERT \"G90\" INSERT \"G54\" INSERT \"X50.\" INSERT "
                   "\"Y40.\" INSERT \"Z10.\" INSERT EOB INSERT CYCLE/START WAIT 60000 ";
        if (station)
            return "MDI \"G00 G90 G54 X50. Y40. Z10.\" EOB INSERT CYCLE/START WAIT 60000 ";
        return "MDI \"G00 G90 G54 X50 Y40 Z10\" START WAIT 60000 ";
    case TStand::AfterAJog:
        if (station)
            return "INC/JOG HIGH +X WAIT 20000 +X WAIT 20000 +X WAIT 20000 +X WAIT 20000 "
                   "-Z WAIT 20000 -Z WAIT 20000 ";
        return "JOG INC JOGSTEP 6 +X WAIT 20000 +X WAIT 20000 -Z WAIT 20000 ";
    default:
        return station ? "AUTO CYCLE/START WAIT 60000 " : "AUTO START WAIT 60000 ";
    }
}

// The keys that start the program from there.
std::string StartKeys(TSource Source, const TStart &Start)
{
    if (OnAStation(Source))
        return "MARK start AUTO CYCLE/START";
    if (Source != TSource::MDI)
        return "MARK start AUTO START";
    std::string keys = "MARK start MDI CLEAR";
    std::istringstream lines(ProgramText(Start, false));
    for (std::string line; std::getline(lines, line);)
        keys += " \"" + line + "\"";
    return keys + " START";
}

using TCase = std::tuple<TSource, TStand>;

class NcrunProgramStarts : public ::testing::TestWithParam<TCase> {
protected:
    test::TTempDir Temp;
};

TEST_P(NcrunProgramStarts, TheFirstMovesGoOnFromWhereTheMachineStands)
{
    const auto [source, stand] = GetParam();
    const TPlace from = StandPlace(stand);
    for (const TStart &start : Starts) {
        SCOPED_TRACE(start.Name);
        const std::string program = Temp.Write("start.fnc", ProgramText(start));
        std::string options = "--machine ";
        std::string file = program;
        if (source == TSource::File)
            options += "--file-input ";
        if (source == TSource::Compiled) {
            // Compiled without a machine: the words the program counts from
            // where it starts are kept as distances in the file.
            file = Temp.File("start.xnc");
            const test::TNcrunResult compiled =
                test::RunNcrun(Temp, "--xnc '" + file + "' '" + program + "'");
            ASSERT_EQ(compiled.Status, 0) << compiled.Err;
            options += "--compiled ";
        }
        const std::string keys = StandKeys(stand, source) + StartKeys(source, start);
        options += source == TSource::Fanuc21   ? "--fanuc21 "
                   : source == TSource::Fanuc0M ? "--fanuc0m "
                                                : "--panel ";
        const test::TNcrunResult r =
            test::RunNcrun(Temp, options + "'" + keys + "' '" + file + "'");
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(Joined(MovesAfter(r.Out, "MARK start")), Joined(start.Moves(from)))
            << "keys: " << keys << "\n"
            << r.Out << r.Err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EverySourceAndPlace, NcrunProgramStarts,
    ::testing::Combine(::testing::Values(TSource::Editor, TSource::File, TSource::Compiled,
                                         TSource::Fanuc21, TSource::Fanuc0M, TSource::MDI),
                       ::testing::Values(TStand::Home, TStand::OverThePart, TStand::AfterAJog,
                                         TStand::AfterTheProgram)),
    [](const ::testing::TestParamInfo<TCase> &Info) {
        std::string name = std::string(SourceName(std::get<0>(Info.param))) + " " +
                           StandName(std::get<1>(Info.param));
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// A Block Search restart at the first line: the search reads the program
// from where the homed machine stands, so the restart's first moves are
// the uninterrupted run's.
TEST(NcrunProgramStartRestart, ARestartAtTheFirstLineGoesOnFromWhereTheMachineStands)
{
    test::TTempDir Temp;
    for (const TStart &start : Starts) {
        SCOPED_TRACE(start.Name);
        const std::string program = Temp.Write("start.fnc", ProgramText(start));
        const test::TNcrunResult r =
            test::RunNcrun(Temp, "--machine --search 1 '" + program + "'");
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(Joined(MovesAfter(r.Out, "SEARCHED ")),
                  Joined(start.Moves(StandPlace(TStand::Home))))
            << r.Out << r.Err;
    }
}

} // namespace
} // namespace orv
