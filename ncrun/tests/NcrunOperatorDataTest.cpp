// ncrun --machine on the demo plate (a pocket with the slot drill, two holes
// with the drill): what the operator typed into the tool library, the tool
// file, the work offsets and the machine file never moves the machine where
// nobody said. Each value a move depends on, broken in each way an operator
// breaks it, either stops the run before the first move that uses it,
// naming the file and the key, or leaves every move as with the clean file.
// And a Block Search restart on the machine: the search moves nothing, the
// restart puts in the searched tool, comes down over the target's start and
// then runs the target and the blocks after it as an uninterrupted run does.

#include "engine/form/tests/NcrunProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orv {
namespace {

namespace fs = std::filesystem;

using test::Lines;

// The blocks sent to the machine, one "M ..." line each, in order.
std::vector<std::string> MachineBlocks(const std::vector<std::string> &Out)
{
    std::vector<std::string> blocks;
    for (const std::string &line : Out)
        if (line.rfind("M ", 0) == 0)
            blocks.push_back(line);
    return blocks;
}

bool IsPrefix(const std::vector<std::string> &Part, const std::vector<std::string> &Whole)
{
    return Part.size() <= Whole.size() && std::equal(Part.begin(), Part.end(), Whole.begin());
}

std::string Joined(const std::vector<std::string> &Lines)
{
    std::string text;
    for (const std::string &line : Lines)
        text += line + "\n";
    return text;
}

bool SameName(const std::string &A, const std::string &B)
{
    return std::equal(A.begin(), A.end(), B.begin(), B.end(), [](char X, char Y) {
        return std::tolower((unsigned char)X) == std::tolower((unsigned char)Y);
    });
}

// How an operator breaks one value.
enum class TBreak { Missing, Misspelt, Erased, NotANumber, Comma, OutOfRange };

const char *BreakName(TBreak B)
{
    switch (B) {
    case TBreak::Missing: return "missing";
    case TBreak::Misspelt: return "misspelt";
    case TBreak::Erased: return "erased";
    case TBreak::NotANumber: return "not a number";
    case TBreak::Comma: return "with a comma";
    case TBreak::OutOfRange: return "out of range";
    }
    return "";
}

// Two letters of the key's last word swapped ("Lenght", "Diamteer").
std::string Misspelt(std::string Key)
{
    size_t at = Key.find_last_of(' ');
    at = at == std::string::npos ? 1 : at + 2;
    if (at + 1 < Key.size() && Key[at] != Key[at + 1])
        std::swap(Key[at], Key[at + 1]);
    else
        Key.insert(at, 1, Key[at]);
    return Key;
}

// The digits an operator mistypes as letters ("4OO", "-l"), else letters.
std::string NotANumber(std::string Value)
{
    std::string typed = Value;
    std::replace(typed.begin(), typed.end(), '0', 'O');
    std::replace(typed.begin(), typed.end(), '1', 'l');
    return typed == Value ? Value + "x" : typed;
}

std::string WithComma(std::string Value)
{
    const size_t point = Value.find('.');
    if (point == std::string::npos)
        return Value + ",0";
    Value[point] = ',';
    return Value;
}

// The key's line in Section of the settings file File, broken as B; false
// when the file has no such line.
bool BreakValue(const std::string &File, const std::string &Section, const std::string &Key,
                TBreak B, const std::string &OutOfRange)
{
    std::vector<std::string> lines = Lines(test::ReadFile(File));
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inSection = SameName(line, "[" + Section + "]");
            continue;
        }
        const size_t equals = line.find('=');
        if (!inSection || equals == std::string::npos || !SameName(line.substr(0, equals), Key))
            continue;
        const std::string value = line.substr(equals + 1);
        switch (B) {
        case TBreak::Missing: lines.erase(lines.begin() + i); break;
        case TBreak::Misspelt: lines[i] = Misspelt(Key) + "=" + value; break;
        case TBreak::Erased: lines[i] = Key + "="; break;
        case TBreak::NotANumber: lines[i] = Key + "=" + NotANumber(value); break;
        case TBreak::Comma: lines[i] = Key + "=" + WithComma(value); break;
        case TBreak::OutOfRange: lines[i] = Key + "=" + OutOfRange; break;
        }
        std::ofstream(File, std::ios::binary) << Joined(lines);
        return true;
    }
    return false;
}

class NcrunOperatorDataTest : public ::testing::Test {
protected:
    // A fresh copy of the default data.
    std::string FreshSettings()
    {
        const std::string settings = Temp.File("data");
        fs::remove_all(settings);
        fs::copy(ORV_DATA_DIR, settings, fs::copy_options::recursive);
        return settings;
    }

    // The demo on the simulated machine; every question answered with its
    // default button (OK to each manual tool change).
    test::TNcrunResult RunDemo(const std::string &Settings, const std::string &Options = "")
    {
        return test::RunNcrun(Temp, "--settings '" + Settings + "' --machine " + Options + " '" +
                                        Settings + "/programs/demo.fnc'");
    }

    test::TTempDir Temp;
};

// Every key of the four operator files that a move of the demo depends on:
// the two tools' diameters and length offsets (T1 from the start, T4 from
// N110), the tool file's names of both positions, G54's three axes and
// type, and the machine's steps, directions and rates of the axes it
// drives. OutOfRange is a value of the right form that no machine can run
// with (empty: every number is one the key may hold).
TEST_F(NcrunOperatorDataTest, EveryBrokenValueStopsBeforeItsMoveOrChangesNoMove)
{
    const test::TNcrunResult clean = RunDemo(FreshSettings());
    ASSERT_EQ(clean.Status, 0) << clean.Err;
    const std::vector<std::string> cleanBlocks = MachineBlocks(Lines(clean.Out));
    ASSERT_GT(cleanBlocks.size(), 10u) << clean.Out;

    struct TKey {
        const char *File; // in the settings folder
        const char *Section;
        const char *Key;
        const char *OutOfRange;
        const char *Named; // the file the stop names with the key
    } keys[] = {
        {"Tarnwick.MTD", "Slot Drill 3", "Diameter", "0", "Tarnwick.MTD"},
        {"Tarnwick.MTD", "Slot Drill 3", "Tool Length offset", "", "Tarnwick.MTD"},
        {"Tarnwick.MTD", "Drill 5", "Diameter", "-5", "Tarnwick.MTD"},
        {"Tarnwick.MTD", "Drill 5", "Tool Length offset", "", "Tarnwick.MTD"},
        {"Tarnwick.MTF", "Tool1", "Tool Name", "Slot Drill 33", "Tarnwick.MTF"},
        {"Tarnwick.MTF", "Tool4", "Tool Name", "Drill 55", "Tarnwick.MTF"},
        {"Tarnwick.MOL", "G54", "X", "", "Tarnwick.MOL"},
        {"Tarnwick.MOL", "G54", "Y", "", "Tarnwick.MOL"},
        {"Tarnwick.MOL", "G54", "Z", "", "Tarnwick.MOL"},
        {"Tarnwick.MOL", "G54", "Type", "Simulation", "Tarnwick.MOL"},
        {"machines/BENCHMILL.ini", "Feed", "Steps per mill X", "-400", "BENCHMILL.ini"},
        {"machines/BENCHMILL.ini", "Feed", "Steps per mill Y", "0", "BENCHMILL.ini"},
        {"machines/BENCHMILL.ini", "Feed", "Steps per mill Z", "-400", "BENCHMILL.ini"},
        {"machines/BENCHMILL.ini", "Feed", "Steps per mill F", "0", "BENCHMILL.ini"},
        {"machines/BENCHMILL.ini", "Feed", "Motor Direction X", "2", "BENCHMILL.ini"},
        {"machines/BENCHMILL.ini", "Feed", "Motor Direction Y", "0", "BENCHMILL.ini"},
        {"machines/BENCHMILL.ini", "Feed", "Motor Direction Z", "-2", "BENCHMILL.ini"},
        {"machines/BENCHMILL.ini", "Feed", "Maximum Rate X", "0", "BENCHMILL.ini"},
        {"machines/BENCHMILL.ini", "Feed", "Maximum Rate Y", "-2000", "BENCHMILL.ini"},
        {"machines/BENCHMILL.ini", "Feed", "Maximum Rate Z", "0", "BENCHMILL.ini"},
        {"machines/BENCHMILL.ini", "Spindle", "Maximum Speed", "-10000", "BENCHMILL.ini"},
        {"machines/BENCHMILL.ini", "Spindle", "Minimum Speed", "20000", "BENCHMILL.ini"},
    };
    // Values of the right form that give no step count the block holds (the
    // bench mill's 310 mm of X travel at 40,000,000 steps per mm), or less
    // than a step per mm.
    const TKey farOut[] = {
        {"machines/BENCHMILL.ini", "Feed", "Steps per mill X", "40000000", "BENCHMILL.ini"},
        {"machines/BENCHMILL.ini", "Feed", "Steps per mill Y", "1e300", "BENCHMILL.ini"},
        {"machines/BENCHMILL.ini", "Feed", "Steps per mill Z", "0.001", "BENCHMILL.ini"},
        {"machines/BENCHMILL.ini", "Feed", "Steps per mill F", "1e300", "BENCHMILL.ini"},
    };
    const auto expectStopped = [&](const TKey &k, const test::TNcrunResult &r) {
        const std::vector<std::string> blocks = MachineBlocks(Lines(r.Out));
        if (blocks == cleanBlocks && r.Status == 0)
            return; // the value still reads as the clean one
        EXPECT_NE(r.Status, 0) << "a run that moves otherwise must not end well\n" << r.Err;
        EXPECT_TRUE(IsPrefix(blocks, cleanBlocks))
            << "moved where the clean file never does:\n"
            << Joined(blocks);
        EXPECT_LT(blocks.size(), cleanBlocks.size());
        // A tool change to a position without a name asks for the tool
        // (message 40) and stops on No or on a tool still missing.
        const bool asked = r.Err.find("Failed to Find a valid Tool-") != std::string::npos;
        const bool named = r.Err.find(k.Key) != std::string::npos &&
                           r.Err.find(k.Named) != std::string::npos;
        EXPECT_TRUE(named || (asked && std::string(k.Key) == "Tool Name")) << r.Err;
    };
    for (const TKey &k : farOut) {
        SCOPED_TRACE(std::string(k.Key) + "=" + k.OutOfRange);
        const std::string broken = FreshSettings();
        ASSERT_TRUE(BreakValue(broken + "/" + k.File, k.Section, k.Key, TBreak::OutOfRange,
                               k.OutOfRange));
        const test::TNcrunResult r = RunDemo(broken);
        EXPECT_NE(r.Status, 0) << r.Err;
        expectStopped(k, r);
    }
    const TBreak breaks[] = {TBreak::Missing,    TBreak::Misspelt, TBreak::Erased,
                             TBreak::NotANumber, TBreak::Comma,    TBreak::OutOfRange};
    for (const TKey &k : keys) {
        for (TBreak b : breaks) {
            if (b == TBreak::OutOfRange && !*k.OutOfRange)
                continue;
            SCOPED_TRACE(std::string(k.File) + " [" + k.Section + "] \"" + k.Key + "\" " +
                         BreakName(b));
            const std::string broken = FreshSettings();
            ASSERT_TRUE(BreakValue(broken + "/" + k.File, k.Section, k.Key, b, k.OutOfRange));
            expectStopped(k, RunDemo(broken));
        }
    }
}

// A value of the right form that puts a move of the demo outside the bench
// mill's travel (X 0..310, Y 0..160, Z -130..0): the run stops before that
// move with "Move Exceeds Limits", which names the axis, the machine file's
// limit it crosses and the operator file and key whose value put it there.
TEST_F(NcrunOperatorDataTest, AValueThatPutsAMoveOutsideTheTravelIsNamedInTheLimitStop)
{
    const test::TNcrunResult clean = RunDemo(FreshSettings());
    ASSERT_EQ(clean.Status, 0) << clean.Err;
    const std::vector<std::string> cleanBlocks = MachineBlocks(Lines(clean.Out));
    const struct {
        const char *File; // in the settings folder
        const char *Section;
        const char *Key;
        const char *Value;
        std::vector<std::string> Named; // in the stop's message, in this order
    } rows[] = {
        // N20 G00 Z15 with tool 1: 15 - 80 + 200 lies above Z 0.
        {"Tarnwick.MTD", "Slot Drill 3", "Tool Length offset", "200",
         {"Move Exceeds Limits: Z135.000 is above \"Travel Z+\" = 0.000 in ", "BENCHMILL.ini",
          "tool 1 \"Slot Drill 3\": \"Tool Length offset\" = 200.000 in ", "Tarnwick.MTD"}},
        // N120's R level with tool 4 (from N110): 2 - 80 - 90. Without
        // either G54's Z or the length it would lie inside: both are named.
        {"Tarnwick.MTD", "Drill 5", "Tool Length offset", "-90",
         {"Move Exceeds Limits: Z-168.000 is below \"Travel Z-\" = -130.000 in ",
          "work offset [G54] \"Z\" = -80.000 in ", "Tarnwick.MOL; ",
          "tool 4 \"Drill 5\": \"Tool Length offset\" = -90.000 in ", "Tarnwick.MTD"}},
        {"Tarnwick.MOL", "G54", "X", "500",
         {"Move Exceeds Limits: X520.000 is above \"Travel X+\" = 310.000 in ",
          "work offset [G54] \"X\" = 500.000 in ", "Tarnwick.MOL"}},
        {"Tarnwick.MOL", "G54", "Y", "-30",
         {"Move Exceeds Limits: Y-10.000 is below \"Travel Y-\" = 0.000 in ",
          "work offset [G54] \"Y\" = -30.000 in ", "Tarnwick.MOL"}},
        {"Tarnwick.MOL", "G54", "Z", "-300",
         {"Move Exceeds Limits: Z-243.800 is below \"Travel Z-\" = -130.000 in ",
          "work offset [G54] \"Z\" = -300.000 in ", "Tarnwick.MOL"}},
        // The machine file's own limit: N30 goes to X170 (20 of G54's 150).
        {"machines/BENCHMILL.ini", "Machine Capability", "Travel X+", "100",
         {"Move Exceeds Limits: X170.000 is above \"Travel X+\" = 100.000 in ",
          "BENCHMILL.ini"}},
        {"machines/BENCHMILL.ini", "Machine Capability", "Travel Z-", "-10",
         {"Move Exceeds Limits: Z-23.800 is below \"Travel Z-\" = -10.000 in ",
          "BENCHMILL.ini"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.File) + " [" + row.Section + "] \"" + row.Key + "\"=" +
                     row.Value);
        const std::string broken = FreshSettings();
        ASSERT_TRUE(BreakValue(broken + "/" + row.File, row.Section, row.Key,
                               TBreak::OutOfRange, row.Value));
        const test::TNcrunResult r = RunDemo(broken);
        EXPECT_EQ(r.Status, 1) << r.Err;
        EXPECT_NE(r.Err.find("M/C Limit Error"), std::string::npos) << r.Err;
        size_t at = 0;
        for (const std::string &part : row.Named) {
            const size_t found = r.Err.find(part, at);
            EXPECT_NE(found, std::string::npos) << "\"" << part << "\" not in:\n" << r.Err;
            at = found == std::string::npos ? at : found + part.size();
        }
        const std::vector<std::string> blocks = MachineBlocks(Lines(r.Out));
        EXPECT_TRUE(IsPrefix(blocks, cleanBlocks)) << "moved where the clean run never does:\n"
                                                   << Joined(blocks);
        EXPECT_LT(blocks.size(), cleanBlocks.size());
    }
}

// The demo's N130 (line 17) is the second hole of the G81 cycle, drilled
// with T4 (Drill 5, length offset 63.8) after the pocket was cut with T1.
// The search runs with the panel in automatic mode and moves nothing; the
// restart asks for T4, comes over the hole from the reference height and
// down to the R level where the first hole's cycle left the drill, and
// then gives the machine exactly the blocks an uninterrupted run gives it
// from N130 on.
TEST_F(NcrunOperatorDataTest, BlockSearchRestartComesDownOverTheTargetWithTheSearchedTool)
{
    // Each run on its own copy: a run leaves its last tool in the tool file.
    const test::TNcrunResult whole = RunDemo(FreshSettings());
    ASSERT_EQ(whole.Status, 0) << whole.Err;
    // The machine blocks of the uninterrupted run from the first record of
    // N130 on: each record line comes before the blocks made of it.
    const std::vector<std::string> wholeOut = Lines(whole.Out);
    const auto target = std::find_if(wholeOut.begin(), wholeOut.end(), [](const std::string &L) {
        return L.rfind("17 ", 0) == 0; // a record line begins with its line number
    });
    ASSERT_NE(target, wholeOut.end()) << whole.Out;
    const std::vector<std::string> fromTarget =
        MachineBlocks(std::vector<std::string>(target, wholeOut.end()));
    ASSERT_FALSE(fromTarget.empty());

    const test::TNcrunResult restart = RunDemo(FreshSettings(), "--search 17");
    EXPECT_EQ(restart.Status, 0) << restart.Err;
    const std::vector<std::string> out = Lines(restart.Out);
    const auto searched = std::find(out.begin(), out.end(), "SEARCHED 17");
    ASSERT_NE(searched, out.end()) << restart.Out;
    EXPECT_TRUE(MachineBlocks(std::vector<std::string>(out.begin(), searched)).empty())
        << "the search moved the machine:\n"
        << restart.Out;
    // Tool 1 as the machine starts, then the searched tool 4 at the restart.
    const size_t askedFor4 = restart.Err.find("Change the tool in the machine to Tool Number 4");
    EXPECT_NE(askedFor4, std::string::npos) << restart.Err;

    const std::vector<std::string> after =
        MachineBlocks(std::vector<std::string>(searched, out.end()));
    ASSERT_GE(after.size(), fromTarget.size()) << restart.Out;
    const std::vector<std::string> approach(after.begin(), after.end() - fromTarget.size());
    const std::vector<std::string> rest(after.end() - fromTarget.size(), after.end());
    EXPECT_EQ(Joined(rest), Joined(fromTarget));
    // From home (X0 Y0 Z0 machine, the reference height) over the first
    // hole's R level at X35 Y40 Z2 of G54 (X150 Y100 Z-80): X 185 mm,
    // Y 140 mm, Z 2 - 80 + 63.8 = -14.2 mm; Z steps count down.
    ASSERT_EQ(approach.size(), 2u) << Joined(approach);
    EXPECT_EQ(approach[0].rfind("M B0 X74000 Y56000 Z0", 0), 0u) << approach[0];
    EXPECT_EQ(approach[1].rfind("M B0 X74000 Y56000 Z5680", 0), 0u) << approach[1];
}

// The searched tool refused at the restart: nothing moves, and the next
// Start asks for it again.
TEST_F(NcrunOperatorDataTest, BlockSearchRestartWithTheToolChangeCancelledMovesNothing)
{
    const std::string answers = Temp.Write("answers.txt", "OK\nCancel\n");
    const test::TNcrunResult r =
        RunDemo(FreshSettings(), "--search 17 --answers '" + answers + "'");
    EXPECT_EQ(r.Status, 1) << r.Err;
    EXPECT_NE(r.Err.find("Tool Change cancelled by user"), std::string::npos) << r.Err;
    EXPECT_TRUE(MachineBlocks(Lines(r.Out)).empty()) << r.Out;
}

} // namespace
} // namespace orv
