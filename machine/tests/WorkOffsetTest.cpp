/*
 * Tests the work piece offset store: an offset is picked by G code or by name from an INI-style
 * file, and each section's Type decides whether the machine set, the simulation set or both are
 * loaded. Edits made through the window are written after a quiet gap that the fixture's Loop
 * stands in for. The fixture points Work at a freshly written file and keeps each name that
 * WorkDataChanged announces in Changes, and its helpers read keys back from the file or type
 * values. WorkOffsetOnMachine adds a tool library, a tooling file and a machine position callback,
 * so that zeroing and the three-point centre finder can be tested.
 */
#include "machine/Work_piece_offset.h"

#include "engine/core/DUtils.h"
#include "engine/core/Mess.h"
#include "machine/Machine_Tooling.h"
#include "machine/Tooling_lib.h"
#include "machine/tests/ToolingFixture.h"
#include "platform/IniFile.h"

#include <gmock/gmock.h>

namespace orv {
namespace {

using test::TToolingFixture;
using ::testing::ElementsAre;

// G54 and Vice are Machine, G56 is Simulation, and g55 is lower case with no Type; Vice holds only
// X. Tests depend on this order, this letter case and these exact bytes.
const char *const Offsets = "[G54]\r\nX=100\r\nY=50\r\nZ=-20\r\nType=Machine\r\n"
                            "[g55]\r\nX=200\r\nY=60\r\nZ=-30\r\n"
                            "[G56]\r\nX=1\r\nY=2\r\nZ=3\r\nType=Simulation\r\n"
                            "[Vice]\r\nX=10.5\r\nType=Machine\r\n";

class WorkOffset : public TToolingFixture {
protected:
    WorkOffset()
    {
        // Every test starts from the file as written here, and the file name is set before any
        // offset is selected.
        Work.SetFilename(Dir.Write("Tarnwick.MOL", Offsets));
        // Every announcement these tests cause carries the same old and new name, so only the new
        // one is kept.
        Work.WorkDataChanged = [this](TObject *, const std::string &Old, const std::string &New) {
            EXPECT_EQ(Old, New);
            Changes.push_back(New);
        };
    }
    // The tests switch this key between selections, so it takes effect on the next SelectOffset
    // call.
    void SimUse(bool On)
    {
        TIniFile(ExeFileWithExt("ini")).WriteString("Default Settings", "SimUseWorkOffset",
                                                    On ? "TRUE" : "FALSE");
    }
    std::string Key(const std::string &Section, const std::string &Key) const
    {
        // "<missing>" tells an absent key or section apart from a key that is present but empty.
        return TIniFile(Work.Filename()).ReadString(Section, Key, "<missing>");
    }
    void Type(int Field, const std::string &Text, int64_t GapMs)
    {
        // The text must parse, or the test fails here. Field 1 is X, 2 is Y and 3 is Z. GapMs
        // stands for the time that passes before the next key.
        double v = 0;
        ASSERT_TRUE(TryStrToFloat(Text, v));
        Work.ChangeEdit(Field, v);
        Loop.Advance(GapMs);
    }

    TWork_piece_offset Work;
    std::vector<std::string> Changes;
};

TEST_F(WorkOffset, DefaultFileLivesBesideTheProgram)
{
    // No file is set, so the default name beside the program is used.
    TWork_piece_offset w;
    EXPECT_EQ(w.Filename(), Dir.Path() + "Tarnwick.MOL");
    EXPECT_EQ(w.NewOffsetName, "New Offset");
}

TEST_F(WorkOffset, GCodesPickOffsetsByNameInAnyLetterCase)
{
    // G53 and G60 are not work offset codes. G56 is found and named, but its X of 1 belongs to the
    // simulation set, so MX stays 0.
    struct Row {
        const char *Name;
        int Code;
        bool Found;
        const char *Offset;
        double X;
    } rows[] = {
        {"G53 picks nothing", 53, false, "", 0},     {"G54", 54, true, "G54", 100},
        {"g55 in lower case", 55, true, "g55", 200}, {"G56", 56, true, "G56", 0},
        {"G57 not in the file", 57, false, "", 0},   {"G60 picks nothing", 60, false, "", 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        // A fresh object for each row keeps an earlier row's selection from leaking into the next.
        TWork_piece_offset w;
        w.SetFilename(Work.Filename());
        EXPECT_EQ(w.SelectByCode(row.Code), row.Found);
        // The shown name and the active values stay in step.
        EXPECT_EQ(w.CurrentMOffset(), row.Offset);
        EXPECT_EQ(w.MX(), row.X);
    }
}

TEST_F(WorkOffset, G55LoadsItsOffsetAndAnnouncesIt)
{
    // Code 55 finds section "g55": the letter case of the name does not matter.
    ASSERT_TRUE(Work.SelectByCode(55));
    EXPECT_EQ(Work.CurrentMOffset(), "g55");
    EXPECT_EQ(Work.MX(), 200);
    EXPECT_EQ(Work.MY(), 60);
    EXPECT_EQ(Work.MZ(), -30);
    EXPECT_THAT(Changes, ElementsAre("g55"));
}

TEST_F(WorkOffset, SelectByCodeWithTheWindowOpenSelectsTheNode)
{
    Work.ShowWindow(false);
    ASSERT_TRUE(Work.SelectByCode(54));
    EXPECT_EQ(Work.SelectedName(), "G54");
    EXPECT_EQ(Work.CurrentMOffset(), "G54");
    // With the window open, the edits show the values of the selected node.
    EXPECT_EQ(Work.EditValue(1), 100);
}

// An offset whose value is not a number is named with the file, the
// section and the key, and is not used: the offset in use stays, whether a
// program's G code or the window picks it.
TEST_F(WorkOffset, AValueThatIsNoNumberIsNamedAndNotUsed)
{
    // X holds letters, and Z holds a comma, which a file value does not accept although typed text
    // does. An empty Z reads as 0.
    const std::string file = Dir.Write("Bad.MOL", "[G54]\r\nX=abc\r\nY=5\r\nZ=-20\r\n"
                                                  "[G55]\r\nX=10\r\nY=20\r\nZ=1,5\r\n"
                                                  "[G56]\r\nX=7\r\nY=8\r\nZ=\r\n");
    const struct {
        const char *Name;
        int Code;
        bool WindowOpen;
        const char *Message;
    } rows[] = {
        {"letters", 54, false, "\n[G54] \"X\" = \"abc\" is not a number; this offset is not used"},
        {"comma", 55, false, "\n[G55] \"Z\" = \"1,5\" is not a number; this offset is not used"},
        {"letters, window open", 54, true, "\n[G54] \"X\" = \"abc\""},
        {"an empty key reads 0", 56, false, nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        TWork_piece_offset w;
        w.SetFilename(file);
        if (row.WindowOpen)
            w.ShowWindow(false);
        const size_t shownBefore = Shown().size();
        EXPECT_EQ(w.SelectByCode(row.Code), row.Message == nullptr);
        const std::vector<std::string> all = Shown();
        // Shown accumulates across rows, so only the messages from this row are compared.
        const std::vector<std::string> shown(all.begin() + long(shownBefore), all.end());
        if (!row.Message) {
            EXPECT_THAT(shown, ElementsAre());
            EXPECT_EQ(w.MX(), 7);
            EXPECT_EQ(w.MZ(), 0);
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        // The message starts with the file path.
        EXPECT_EQ(shown[0].rfind(file, 0), 0u) << shown[0];
        EXPECT_NE(shown[0].find(row.Message), std::string::npos) << shown[0];
        // A fresh object has no offset in use, so a refusal leaves MX at 0 and the name empty.
        EXPECT_EQ(w.MX(), 0) << "the value is not used";
        EXPECT_EQ(w.CurrentMOffset(), "") << "the offset in use stays";
        if (row.WindowOpen)
            EXPECT_NE(w.SelectedName(), "G54");
    }
}

TEST_F(WorkOffset, TypesDecideWhichSetsAreLoaded)
{
    SimUse(false);
    Work.SelectOffset("G56", false); // a simulation offset
    EXPECT_EQ(Work.MX(), 0);
    EXPECT_EQ(Work.SX(), 1);
    // With no Type, g55 fills both sets, while the simulation name stays empty.
    Work.SelectOffset("g55", false); // no type: both sets
    EXPECT_EQ(Work.MX(), 200);
    EXPECT_EQ(Work.SX(), 200);
    EXPECT_EQ(Work.CurrentSOffset(), ""); // the sets load, the names stay apart
    Work.SelectOffset("G54", false);
    EXPECT_EQ(Work.SX(), 200); // a machine offset leaves the simulation set alone
    // A name the file lacks zeroes all three machine values.
    Work.SelectOffset("Nowhere", false);
    EXPECT_EQ(Work.MX(), 0);
    EXPECT_EQ(Work.MY(), 0);
    EXPECT_EQ(Work.MZ(), 0);
}

TEST_F(WorkOffset, SimulationFollowsTheMachineOffsetWhenSet)
{
    // While SimUseWorkOffset is TRUE, a machine selection also sets the simulation name and
    // values. Once it is off, selecting Vice, a Machine offset, leaves the simulation set at G54.
    SimUse(true);
    Work.SelectOffset("G54", false);
    EXPECT_EQ(Work.CurrentSOffset(), "G54");
    EXPECT_EQ(Work.SX(), 100);
    SimUse(false);
    Work.SelectOffset("Vice", false);
    EXPECT_EQ(Work.CurrentSOffset(), "G54");
    EXPECT_EQ(Work.SX(), 100);
}

TEST_F(WorkOffset, QuickTypingWritesOnceAfterTheLastKey)
{
    Work.SelectOffset("G54", false);
    Work.ShowWindow(true);
    Changes.clear();
    const std::string before = Dir.Read("Tarnwick.MOL");
    // Keys arrive at 0, 3 and 6 ms and the loop is then at 15 ms. Each key restarts the wait, so
    // nothing is written until 16 ms, which is 10 ms after the key at 6. The extra 100 ms shows
    // the write happens only once.
    Type(1, "1", 3);
    Type(1, "12", 3);
    Type(1, "123", 9);
    EXPECT_EQ(Dir.Read("Tarnwick.MOL"), before);
    EXPECT_TRUE(Changes.empty());
    Loop.Advance(1); // 10 ms after the last key
    EXPECT_EQ(Key("G54", "X"), "123");
    EXPECT_EQ(Work.MX(), 123);
    EXPECT_THAT(Changes, ElementsAre("G54"));
    Loop.Advance(100);
    EXPECT_EQ(Changes.size(), 1u);
}

TEST_F(WorkOffset, EditsOfSeveralAxesAreAllWritten)
{
    Work.ShowWindow(false);
    Work.SelectNode("Vice");
    // Vice has no Y or Z, so pasting it writes 0 for both axes of G54.
    Work.CopyOffset();
    Work.SelectNode("G54");
    Work.PasteOffset();
    Loop.Advance(10);
    EXPECT_EQ(Key("G54", "X"), "10.5");
    EXPECT_EQ(Key("G54", "Y"), "0");
    EXPECT_EQ(Key("G54", "Z"), "0");

    // Changing the node writes the pending edit to the node it belongs to.
    Type(2, "7", 1);
    // Only 1 ms has passed since Y was typed, so it is the node change, not the timer, that writes
    // 7 to G54.
    Work.SelectNode("g55");
    EXPECT_EQ(Key("G54", "Y"), "7");
    EXPECT_EQ(Key("g55", "Y"), "60");
}

TEST_F(WorkOffset, InchEditsAreStoredInMillimetres)
{
    Work.SetUnits(Inch);
    Work.ShowWindow(false);
    Work.SelectNode("g55");
    // 200 / 25.4 = 7.87401…, which shows as 7.874. Typing -1 in stores -1 × 25.4 = -25.4 mm.
    EXPECT_NEAR(Work.EditValue(1), 7.874, 1e-9); // 200 mm to 0.0001 in
    Type(3, "-1", 10);
    EXPECT_EQ(Key("g55", "Z"), "-25.4");
}

TEST_F(WorkOffset, NoEditingWhileACycleRuns)
{
    Work.ShowWindow(false);
    Work.SelectNode("G54");
    Work.SetCycleState(csRunning);
    EXPECT_FALSE(Work.EditingEnabled());
    // Even after 20 ms, well past the write gap, X keeps the 100 from the file.
    Type(1, "5", 20);
    EXPECT_EQ(Key("G54", "X"), "100");
}

TEST_F(WorkOffset, AddRenameAndDelete)
{
    Work.ShowWindow(false);
    Work.SelectNode("Vice");
    ASSERT_TRUE(Work.AddOffset());
    EXPECT_EQ(Work.SelectedName(), "New Offset");
    EXPECT_THAT(Work.Names, ElementsAre("G54", "g55", "G56", "Vice", "New Offset"));
    // A new section is written at once, with X=0 and Type=Machine.
    EXPECT_EQ(Key("New Offset", "X"), "0");
    EXPECT_EQ(Key("New Offset", "Type"), "Machine");

    EXPECT_FALSE(Work.AddOffset());
    EXPECT_THAT(Shown(), ElementsAre("The name \"New Offset\" already exists"));

    const std::string before = Dir.Read("Tarnwick.MOL");
    // "G55" is refused although the file holds "g55", so name clashes ignore letter case, and the
    // file stays byte for byte as it was.
    EXPECT_FALSE(Work.RenameOffset("New Offset", "G55"));
    EXPECT_EQ(Shown().back(), "The name \"G55\" already exists");
    EXPECT_EQ(Dir.Read("Tarnwick.MOL"), before);

    ASSERT_TRUE(Work.RenameOffset("Vice", "Fixture"));
    EXPECT_EQ(Key("Fixture", "X"), "10.5");
    EXPECT_EQ(Key("Vice", "X"), "<missing>");

    Work.SelectNode("New Offset");
    Work.DeleteOffset();
    EXPECT_EQ(Work.SelectedName(), "G56"); // the node before it
    EXPECT_EQ(Key("New Offset", "X"), "<missing>");
}

TEST_F(WorkOffset, RenamingTheCurrentOffsetKeepsItCurrent)
{
    Work.SelectOffset("G54", false);
    Work.ShowWindow(true);
    // The rename moves the current name along with the section, and the values stay loaded.
    ASSERT_TRUE(Work.RenameOffset("G54", "Plate"));
    EXPECT_EQ(Work.CurrentMOffset(), "Plate");
    EXPECT_EQ(Work.MX(), 100);
    EXPECT_EQ(Work.SelectedName(), "Plate");
}

TEST_F(WorkOffset, WorkOffsetFileRoundTripIsByteExact)
{
    Dir.Write("Tarnwick.MOL", "");
    Work.ShowWindow(false);
    ASSERT_TRUE(Work.AddOffset());
    // X and Y are typed with no gap and Z is followed by 10 ms, so all three axes are written
    // together, in X, Y, Z, Type order with CRLF line ends.
    Type(1, "12.5", 0);
    Type(2, "-3", 0);
    Type(3, "0.125", 10);
    ASSERT_TRUE(Work.RenameOffset("New Offset", "G54"));
    EXPECT_EQ(Dir.Read("Tarnwick.MOL"), "[G54]\r\nX=12.5\r\nY=-3\r\nZ=0.125\r\nType=Machine\r\n");
    Dir.Write("Tarnwick.MOL", Offsets);
    Work.ShowWindow(false);
    Work.SelectNode("G56");
    // G56 already holds X=1. Writing the same value leaves every byte, including keys the window
    // does not edit, unchanged.
    Type(1, "1", 10);
    EXPECT_EQ(Dir.Read("Tarnwick.MOL"), Offsets); // same value, every key kept
}

class WorkOffsetOnMachine : public WorkOffset {
protected:
    WorkOffsetOnMachine()
    {
        // Slot 10 has a 10 mm diameter and a 40 mm length offset and is tool 1, the current tool
        // of four.
        auto lib = std::make_unique<TTooling_Library>();
        lib->SetDataFile(Dir.Write("lib.MTD", "[Slot 10]\r\nDiameter=10\r\n"
                                              "Tool Length offset=40\r\n"));
        Tooling.SetToolLibrary(std::move(lib));
        Tooling.SetMachineToolCount(4);
        Tooling.SetDataFile(Dir.Write("mill.MTF", "[Global]\r\nCurrent Tool=1\r\n"
                                                  "[Tool1]\r\nTool Name=Slot 10\r\n"));
        Work.Tooling = &Tooling;
        // The callback reports Position, which tests change to move the machine.
        Work.MachinePosition = [this](TPoint3D &P) {
            P = Position;
            return true;
        };
        Work.ShowWindow(false);
        Work.SelectNode("G54");
    }
    TMachine_Tooling Tooling;
    TPoint3D Position{100, 50, 60};
};

TEST_F(WorkOffsetOnMachine, ZeroingAnAxisAtTheMachinePosition)
{
    struct Row {
        const char *Name;
        int Axis, Picture;
        bool Radius;
        const char *Other;
        double Expected;
    } rows[] = {
        {"X beside the edge with the cutter radius", 1, 2, true, "", 105},
        {"X on the other side", 1, 3, true, "", 95},
        {"X on the edge", 1, 1, true, "", 100},
        {"Y with another value", 2, 2, false, "2.5", 52.5},
        {"Y with another value, a comma its point", 2, 2, false, " 2,5", 52.5},
        {"Z at the tool end", 3, 1, true, "", 20},
        {"Z on a 3 mm block", 3, 1, false, "3", 17},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        // X: picture 2 gives 100 + 10/2 = 105, picture 3 gives 100 - 5 = 95, and picture 1 gives
        // 100. Y: 50 + 2.5 = 52.5, also with a leading space and a comma. Z: 60 - 40 = 20 at the
        // tool end, and 60 - 40 - 3 = 17 on the block.
        ASSERT_TRUE(Work.ZeroAxis(row.Axis, row.Picture, row.Radius, row.Other));
        EXPECT_DOUBLE_EQ(Work.EditValue(row.Axis), row.Expected);
    }
    Loop.Advance(10);
    // Only the last value of each axis reaches the file once the gap has passed.
    EXPECT_EQ(Key("G54", "X"), "100");
    EXPECT_EQ(Key("G54", "Z"), "17");
}

TEST_F(WorkOffsetOnMachine, ZeroingRefusesAValueThatIsNoNumber)
{
    for (const char *typed : {"ten", "2,0,5", "1e300", ""}) {
        SCOPED_TRACE(typed);
        Msgs.ClearLog();
        // Each refusal leaves X at G54's 100 and names the field.
        EXPECT_FALSE(Work.ZeroAxis(1, 2, false, typed));
        EXPECT_THAT(Shown(),
                    ElementsAre("Other Value: \"" + std::string(typed) + "\" is not a number"));
        EXPECT_EQ(Work.EditValue(1), 100);
    }
    Work.MachinePosition = nullptr;
    // Without a machine position, zeroing is disabled and refused.
    EXPECT_FALSE(Work.CanZero());
    EXPECT_FALSE(Work.ZeroAxis(1, 2, true, ""));
}

// The program's own conversion error is a resource string: with the
// message dictionary open in German it comes out in German.
TEST_F(WorkOffsetOnMachine, ConversionErrorSpeaksTheOperatorsLanguage)
{
    TMess German;
    std::string Error;
    // Index 1 selects the German column of the dictionary files found under ORV_DATA_DIR.
    ASSERT_TRUE(German.OpenDictionary(ORV_DATA_DIR "/language.txt", ORV_DATA_DIR "/translat.txt",
                                      1, Error))
        << Error;
    EXPECT_FALSE(Work.ZeroAxis(1, 2, false, "ten"));
    EXPECT_THAT(Shown(), ElementsAre("Anderer Wert: \"ten\" ist keine Zahl"));
}

TEST_F(WorkOffsetOnMachine, ZeroingWithAnEmptySpindleUsesNoTool)
{
    // Tool 2 has no entry in the tooling file, so neither a radius nor a length offset applies: X
    // stays at 100 and Z equals the position, 60.
    Tooling.SetCurrentTool(2);
    ASSERT_TRUE(Work.ZeroAxis(1, 2, true, ""));
    EXPECT_EQ(Work.EditValue(1), 100);
    ASSERT_TRUE(Work.ZeroAxis(3, 1, true, ""));
    EXPECT_EQ(Work.EditValue(3), 60);
}

TEST_F(WorkOffsetOnMachine, CircleCentreFromThreeTouchedPoints)
{
    Work.SelectOffset("G54", false);
    Changes.clear();
    Work.ShowCentreFinder();
    // The three points lie on a circle of radius 10 around the origin, which gives diameter 20.
    // The lamp is not green until the third point is taken.
    const TPoint3D touched[3] = {{10, 0, 5}, {0, 10, 5}, {-10, 0, 5}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(Work.CentreFinder().Lamp, TCentreFinder::LampGreen);
        Position = touched[i];
        Work.TakeCentrePoint(i);
    }
    const TCentreFinder &finder = Work.CentreFinder();
    ASSERT_TRUE(finder.HasCentre);
    EXPECT_NEAR(finder.Centre.X, 0, 1e-12);
    EXPECT_NEAR(finder.Centre.Y, 0, 1e-12);
    EXPECT_DOUBLE_EQ(finder.Diameter, 20);
    EXPECT_EQ(finder.Lamp, TCentreFinder::LampGreen);
    // Accepting writes only the centre's X and Y; Z keeps -20, and there is a single announcement.
    Work.AcceptCentre();
    EXPECT_FALSE(Work.CentreFinder().Visible);
    EXPECT_EQ(Key("G54", "X"), "0");
    EXPECT_EQ(Key("G54", "Y"), "0");
    EXPECT_EQ(Key("G54", "Z"), "-20");
    EXPECT_THAT(Changes, ElementsAre("G54"));
}

TEST_F(WorkOffsetOnMachine, PointsOnALineTurnTheLampRed)
{
    Work.ShowCentreFinder();
    for (int i = 0; i < 3; ++i) {
        // The points (0,0), (1,1) and (2,2) lie on one line, so no circle passes through them and
        // accepting writes nothing.
        Position = TPoint3D{double(i), double(i), 0};
        Work.TakeCentrePoint(i);
    }
    EXPECT_EQ(Work.CentreFinder().Lamp, TCentreFinder::LampRed);
    const std::string before = Dir.Read("Tarnwick.MOL");
    Work.AcceptCentre();
    EXPECT_EQ(Dir.Read("Tarnwick.MOL"), before);
}

TEST_F(WorkOffset, BrokenWorkOffsetFilesLoadWithoutCrashing)
{
    struct Row {
        const char *Name;
        std::string Content;
        double X;
    } rows[] = {
        {"empty file", "", 0},
        {"value not a number", "[G54]\r\nX=abc\r\n", 0},
        {"blank section name", "[]\r\nX=5\r\n[G54]\r\nX=4\r\n", 4},
        {"unknown type", "[G54]\r\nX=4\r\nType=Other\r\n", 0},
        {"binary junk", std::string("\x00[G54]\xff\nX=\x01", 11), 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        Dir.Write("Tarnwick.MOL", row.Content);
        TWork_piece_offset w;
        w.SetFilename(Work.Filename());
        w.SelectByCode(54);
        EXPECT_EQ(w.MX(), row.X);
        // Showing, editing and closing the window must also cope with every one of these contents.
        w.ShowWindow(true);
        w.SelectNode("G54");
        w.ChangeEdit(1, 1);
        w.CloseWindow();
    }
    TWork_piece_offset missing;
    missing.SetFilename(Dir.File("none.MOL"));
    EXPECT_TRUE(missing.ReadNames().empty());
    EXPECT_FALSE(missing.SelectByCode(54));
    EXPECT_FALSE(missing.ReportMissingCode(54)) << "no file: no offsets kept at all";
}

// A G code the file holds no offset for (renamed, deleted) is named with the
// file; one it holds, in any letter case and readable or not, is not.
TEST_F(WorkOffset, ACodeTheFileDoesNotHoldIsNamed)
{
    // "G5 5" with its space does not count as G55. G56 counts as held even though its value does
    // not read.
    const std::string file = Dir.Write("Some.MOL", "[g54]\r\nX=1\r\n[G5 5]\r\nX=2\r\n"
                                                   "[G56]\r\nX=abc\r\n");
    TWork_piece_offset w;
    w.SetFilename(file);
    for (int code : {54, 56, 53, 60}) {
        SCOPED_TRACE(code);
        const size_t shownBefore = Shown().size();
        // 53 and 60 are not offset codes and are never reported.
        EXPECT_FALSE(w.ReportMissingCode(code));
        EXPECT_EQ(Shown().size(), shownBefore);
    }
    const size_t shownBefore = Shown().size();
    EXPECT_TRUE(w.ReportMissingCode(55));
    ASSERT_EQ(Shown().size(), shownBefore + 1);
    // The message is the file path, a newline, then the section that is missing.
    EXPECT_EQ(Shown().back(), file + "\n[G55] is not in the file; this offset is not used");
}

} // namespace
} // namespace orv
