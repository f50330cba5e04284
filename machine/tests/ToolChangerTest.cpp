/*
 * Tests drive TMachine_Tooling, the tool changer, against a tool library file and a changer file
 * that the fixture loads, so that each numbered position maps to a tool name and that name to the
 * library's values. A change is asked for with RequestToolChange and, unless the engine's handler
 * commits it at once, stays pending until CommitToolChange makes it current, reloads the cached
 * length offset and diameter and saves the position to the changer file. The fixture records every
 * Tool_Z_offsetChanged and OnDataChanged call in Events, so tests can check which notifications
 * fire and how often. Operator replies come from answers queued on Msgs, and the texts shown are
 * compared through Shown().
 */
#include "machine/Machine_Tooling.h"

#include "engine/core/DUtils.h"
#include "engine/core/Mess.h"
#include "machine/Tooling_lib.h"
#include "machine/tests/ToolingFixture.h"
#include "platform/IniFile.h"

#include <gmock/gmock.h>

namespace orv {
namespace {

using test::TToolingFixture;
using ::testing::ElementsAre;

// Two tools. End 6 sets a type and a colour; Drill 3 sets only diameter, length, offset and type,
// so its other values come from the library's defaults.
const char *const Library = "[End 6]\r\nDiameter=6\r\nlength=50\r\nTool Length offset=42.5\r\n"
                            "Type=1\r\ncolour=255\r\n"
                            "[Drill 3]\r\nDiameter=3\r\nlength=40\r\nTool Length offset=30\r\n"
                            "Type=4\r\n";
// The changer file makes position 2 (Drill 3) current at load. Positions 3, 4 and 5 are the three
// unusable cases below: no section at all, a name the library lacks, and an empty name. The extra
// File Location key must survive the round trip test.
const char *const Changer = "[Global]\r\nCurrent Tool=2\r\n"
                            "[Tool1]\r\nTool Name=End 6\r\nFile Location=rack A\r\n"
                            "[Tool2]\r\nTool Name=Drill 3\r\n"
                            "[Tool4]\r\nTool Name=Gone\r\n"
                            "[Tool5]\r\nTool Name=\r\n";

// Every test starts with Tooling loaded from both texts above, so the current tool is 2 and the
// cache holds Drill 3's offset of 30.
class ToolChanger : public TToolingFixture {
protected:
    ToolChanger()
    {
        // The callbacks are hooked only after loading, so nothing the load does is recorded and
        // Events starts empty in every test.
        LoadTooling(Tooling, Library, Changer);
        Tooling.Tool_Z_offsetChanged = [this](TObject *) {
            // Entries read like "Z 42.5"; an offset of 0 shows as "Z 0", as the empty-position
            // test expects.
            Events.push_back("Z " + FloatToStr(Tooling.CurrentLengthOffset));
        };
        // P is the position whose data changed; the tests expect -1 after a whole-file change
        // (library edit, import) and 1 after ClearPosition(1).
        Tooling.OnDataChanged = [this](TObject *, int P) { Events.push_back("data " + IntToStr(P)); };
    }

    TMachine_Tooling Tooling;
    std::vector<std::string> Events;
};

// Once a count exists, SetCurrentTool clamps into 1..MachineToolCount; with no count set yet, 0 is
// kept as given.
TEST_F(ToolChanger, CurrentToolIsKeptWithinTheCount)
{
    // A fresh changer rather than the fixture's, so that no capacity or count is set yet.
    TMachine_Tooling t;
    t.SetCurrentTool(0);
    EXPECT_EQ(t.CurrentTool(), 0); // no count yet
    // Capacity is set before the count because lowering the capacity lowers the count, as the next
    // test shows, so a count of 8 needs a capacity of at least 8.
    t.SetToolCapacity(16);
    t.SetMachineToolCount(8);
    // Examples with a count of 8: 12 clamps down to 8, while -3 and 0 both rise to 1; 8 and 5 are
    // kept.
    struct Row {
        const char *Name;
        int Value, Expected;
    } rows[] = {{"above the count", 12, 8}, {"negative", -3, 1}, {"zero", 0, 1},
                {"the count itself", 8, 8}, {"inside", 5, 5}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        t.SetCurrentTool(row.Value);
        EXPECT_EQ(t.CurrentTool(), row.Expected);
    }
}

// Both capacity and count clamp into 1..32; for example 33 and 1000000 give 32, 0 and -4 give 1.
TEST_F(ToolChanger, CapacityStaysWithinOneToThirtyTwo)
{
    struct Row {
        const char *Name;
        int Capacity, Expected;
    } rows[] = {{"zero", 0, 1},     {"negative", -4, 1}, {"one", 1, 1},
                {"thirty-two", 32, 32}, {"thirty-three", 33, 32}, {"huge", 1000000, 32}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        // A new changer for each row, so the previous row's capacity cannot bound this row's
        // count.
        TMachine_Tooling t;
        t.SetToolCapacity(row.Capacity);
        EXPECT_EQ(t.ToolCapacity(), row.Expected);
        // The count is given the same raw value as the capacity, so it is expected to clamp to the
        // same result.
        t.SetMachineToolCount(row.Capacity);
        EXPECT_EQ(t.MachineToolCount(), row.Expected);
    }
    // Lowering the capacity lowers the count and the current tool with it.
    Tooling.SetCurrentTool(7);
    // The current tool was 7; capacity 4 pulls the count down to 4 and the current tool from 7 to
    // 4 with it.
    Tooling.SetToolCapacity(4);
    EXPECT_EQ(Tooling.MachineToolCount(), 4);
    EXPECT_EQ(Tooling.CurrentTool(), 4);
}

// HasTool and GetToolName agree for each position. A name that the library does not hold (Gone)
// still counts as a tool here; a missing section, an empty name, position 0 and a position past
// the file do not.
TEST_F(ToolChanger, ChangerFileGivesTheCurrentToolAndTheNames)
{
    EXPECT_EQ(Tooling.CurrentTool(), 2);
    struct Row {
        const char *Name;
        int Position;
        bool Has;
        const char *Tool;
    } rows[] = {{"tool 1", 1, true, "End 6"},     {"tool 2", 2, true, "Drill 3"},
                {"missing section", 3, false, ""}, {"tool not in library", 4, true, "Gone"},
                {"empty name", 5, false, ""},      {"position 0", 0, false, ""},
                {"past the file", 33, false, ""}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        // The name starts as "old" to show that a failed lookup writes an empty name rather than
        // leaving the caller's text.
        std::string name = "old";
        EXPECT_EQ(Tooling.HasTool(row.Position), row.Has);
        // With the last argument false the lookup is quiet; the end of the test shows that true
        // shows "Value was not acceptable" for the same empty position.
        EXPECT_EQ(Tooling.GetToolName(row.Position, name, false), row.Has);
        EXPECT_EQ(name, row.Tool);
    }
    // None of the quiet lookups above showed any message.
    EXPECT_TRUE(Shown().empty());
    std::string name;
    EXPECT_FALSE(Tooling.GetToolName(3, name, true));
    EXPECT_THAT(Shown(), ElementsAre("Value was not acceptable"));
}

// GetToolData fills the caller's record from the library; only when the position is the current
// tool does it also refresh CurrentLengthOffset and CurrentDiameter.
TEST_F(ToolChanger, ToolDataByPosition)
{
    // 99 is a marker: reading position 1, which is not current, must leave it untouched.
    Tooling.CurrentLengthOffset = 99;
    TTool_data data;
    Tooling.GetToolData(1, data); // not the current position
    // Type=1 in the library is named "End Mill" in the record.
    EXPECT_EQ(data.TypeName, "End Mill");
    EXPECT_EQ(data.Diameter, 6);
    EXPECT_EQ(data.LengthOffset, 42.5);
    EXPECT_EQ(data.Colour, 255);
    EXPECT_EQ(Tooling.CurrentLengthOffset, 99);

    Tooling.GetToolData(2, data); // the current position
    EXPECT_EQ(Tooling.CurrentLengthOffset, 30);
    EXPECT_EQ(Tooling.CurrentDiameter, 3);

    // For an empty position the record's Diameter becomes -1, while fields such as Length keep
    // what the caller put in.
    TTool_data empty;
    empty.Length = 123;
    Tooling.GetToolData(3, empty);
    EXPECT_EQ(empty.Diameter, -1);
    EXPECT_EQ(empty.Length, 123); // left as given
    // The same record is reused; a name that the library lacks also gives diameter -1.
    Tooling.GetToolData(4, empty);
    EXPECT_EQ(empty.Diameter, -1); // the library does not hold "Gone"

    // With the current tool on an empty position, reading it zeroes the cache rather than leaving
    // Drill 3's 30 and 3 behind.
    Tooling.SetCurrentTool(3);
    Tooling.GetToolData(3, empty);
    EXPECT_EQ(Tooling.CurrentLengthOffset, 0);
    EXPECT_EQ(Tooling.CurrentDiameter, 0);
}

// With ConfirmationToolChange set, a request only records PendingTool. The commit moves it to
// CurrentTool, loads End 6's 42.5 and 6, fires one Z event and saves the position.
TEST_F(ToolChanger, RequestAndCommitInTwoSteps)
{
    Tooling.ConfirmationToolChange = true;
    EXPECT_TRUE(Tooling.RequestToolChange(1, false));
    EXPECT_EQ(Tooling.CurrentTool(), 2);
    EXPECT_EQ(Tooling.PendingTool(), 1);
    Tooling.CommitToolChange();
    EXPECT_EQ(Tooling.CurrentTool(), 1);
    EXPECT_EQ(Tooling.PendingTool(), 0);
    EXPECT_EQ(Tooling.CurrentLengthOffset, 42.5);
    EXPECT_EQ(Tooling.CurrentDiameter, 6);
    EXPECT_THAT(Events, ElementsAre("Z 42.5"));
    // The commit writes Current Tool to the changer file's Global section at once.
    EXPECT_EQ(TIniFile(Tooling.DataFile()).ReadString("Global", "Current Tool", ""), "1");
    // With PendingTool back at 0, a second commit does nothing and fires no event.
    Tooling.CommitToolChange(); // nothing pending
    EXPECT_EQ(Events.size(), 1u);
}

// When the notification handler commits, as the engine's form does, RequestToolChange commits no
// second time: only one Z event is recorded.
TEST_F(ToolChanger, EngineCommitsInsideTheNotification)
{
    std::vector<int> requested;
    Tooling.ToolChangeRequiredNotify = [&](TObject *, int Tool) {
        requested.push_back(Tool);
        Tooling.CommitToolChange();
    };
    // With the second argument true, the request calls ToolChangeRequiredNotify with the position.
    EXPECT_TRUE(Tooling.RequestToolChange(1, true));
    EXPECT_THAT(requested, ElementsAre(1));
    EXPECT_EQ(Tooling.CurrentTool(), 1);
    EXPECT_THAT(Events, ElementsAre("Z 42.5")); // committed once
}

// With WarnBeforeToolChange the operator is asked first; "No" makes the request return false and
// leaves both the current and the pending tool as they were.
TEST_F(ToolChanger, WarningAnsweredNoChangesNothing)
{
    Tooling.WarnBeforeToolChange = true;
    Msgs.Answer("No");
    EXPECT_FALSE(Tooling.RequestToolChange(1, true));
    EXPECT_EQ(Tooling.CurrentTool(), 2);
    EXPECT_EQ(Tooling.PendingTool(), 0);
    EXPECT_THAT(Shown(), ElementsAre("Do you really want to change to Tool?"));
    Msgs.Answer("Yes");
    // "Yes" with no ConfirmationToolChange set changes the tool straight away.
    EXPECT_TRUE(Tooling.RequestToolChange(1, false));
    EXPECT_EQ(Tooling.CurrentTool(), 1);
}

// A change to an empty position or to an empty name is still made: the position becomes current,
// the cache drops to 0, a "Z 0" event fires and the failure message names the position. Contrast
// this with the unreadable library tool in the next test, which is refused.
TEST_F(ToolChanger, ChangeToAPositionWithoutAUsableToolClearsTheToolData)
{
    struct Row {
        const char *Name;
        int Position;
    } rows[] = {{"empty position", 3}, {"empty name", 5}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        // Each row starts from tool 1, so the drop from 42.5 to 0 can be seen.
        ASSERT_TRUE(Tooling.RequestToolChange(1, false));
        ASSERT_EQ(Tooling.CurrentLengthOffset, 42.5);
        // Events and the message log are cleared so that only this row's change is checked.
        Events.clear();
        Msgs.ClearLog();
        EXPECT_TRUE(Tooling.RequestToolChange(row.Position, false));
        EXPECT_EQ(Tooling.CurrentTool(), row.Position);
        EXPECT_EQ(Tooling.PendingTool(), 0);
        EXPECT_EQ(Tooling.CurrentLengthOffset, 0);
        EXPECT_EQ(Tooling.CurrentDiameter, 0);
        EXPECT_THAT(Events, ElementsAre("Z 0"));
        EXPECT_THAT(Shown(), ElementsAre("Failed to Find a valid Tool-" + IntToStr(row.Position)));
    }
}

// A tool whose entry in the library does not read is not changed in,
// whoever asks (the carousel, the panel, a run): the tool in the spindle
// and its offsets stay, and the error names the library file, the tool
// and the key.
TEST_F(ToolChanger, AToolWhoseValuesDoNotReadIsNotChangedIn)
{
    // Section becomes the library's [T] section, and the changer file puts T at position 3; a null
    // Section leaves T out of the library altogether.
    struct Row {
        const char *Name;
        const char *Section; // the tool's section in the library, position 3
        const char *Line;    // the line of the error that names it
    } rows[] = {
        {"comma in the length offset", "Diameter=5\r\nTool Length offset=63,8\r\n",
         "Tool \"T\", \"Tool Length offset\" = \"63,8\" is not a number"},
        {"letters in the diameter", "Diameter=abc\r\nTool Length offset=30\r\n",
         "Tool \"T\", \"Diameter\" = \"abc\" is not a number"},
        {"added and never edited", "Diameter=-1\r\nTool Length offset=30\r\n",
         "Tool \"T\", \"Diameter\" = \"-1\": a tool cannot have a value below 0"},
        {"a count that is no whole number",
         "Diameter=5\r\nTool Length offset=30\r\nFlute Count=2.5\r\n",
         "Tool \"T\", \"Flute Count\" = \"2.5\" is not a number"},
        {"no diameter", "length=40\r\nTool Length offset=30\r\n",
         "Tool \"T\", \"Diameter\" is missing"},
        {"no length offset", "Diameter=5\r\nlength=40\r\n",
         "Tool \"T\", \"Tool Length offset\" is missing"},
        {"a misspelt length offset", "Diameter=5\r\nTool Lenght offset=63.8\r\n",
         "Tool \"T\", \"Tool Length offset\" is missing"},
        {"a diameter of 0", "Diameter=0\r\nTool Length offset=30\r\n",
         "Tool \"T\", \"Diameter\" = \"0\": a tool's diameter must be above 0"},
        {"not in the library", nullptr, "Tool \"T\" is not in the tool library"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        // [T] is appended to the base library, so End 6 and Drill 3 still read in every row.
        const std::string library =
            std::string(Library) + (row.Section ? std::string("[T]\r\n") + row.Section : "");
        // The changer is reloaded for each row, so every row starts from the same files with
        // position 2 current.
        LoadTooling(Tooling, library.c_str(),
                    "[Global]\r\nCurrent Tool=2\r\n[Tool1]\r\nTool Name=End 6\r\n"
                    "[Tool2]\r\nTool Name=Drill 3\r\n[Tool3]\r\nTool Name=T\r\n");
        // Drill 3 is made current so that its offset of 30 and diameter of 3 are the values that
        // must survive the refused change.
        ASSERT_TRUE(Tooling.RequestToolChange(2, false));
        ASSERT_EQ(Tooling.CurrentLengthOffset, 30);
        std::vector<int> requested;
        // Records any notification; none may arrive, because the refusal comes before the engine
        // is asked.
        Tooling.ToolChangeRequiredNotify = [&](TObject *, int Tool) { requested.push_back(Tool); };
        Msgs.ClearLog();
        // Even with notification asked for, the request returns false and nothing is pending.
        EXPECT_FALSE(Tooling.RequestToolChange(3, true));
        EXPECT_TRUE(requested.empty());
        EXPECT_EQ(Tooling.CurrentTool(), 2);
        EXPECT_EQ(Tooling.PendingTool(), 0);
        EXPECT_EQ(Tooling.CurrentLengthOffset, 30);
        EXPECT_EQ(Tooling.CurrentDiameter, 3);
        // A name the library lacks is mended where it came from: the tool file.
        const std::string toolFile =
            row.Section ? "" : "\n" + Tooling.DataFile() + " [Tool3] \"Tool Name\" = \"T\"";
        // The message is the headline, the library's path, the row's key line and, for the missing
        // tool, the changer file line, each joined by a newline.
        EXPECT_THAT(Shown(), ElementsAre("Tool 3 is not changed in: its values in the tool "
                                         "library do not read\n" +
                                         Tooling.ToolLibrary()->DataFile() + "\n" + row.Line +
                                         toolFile));
        // ToolProblem returns an empty text both for a tool that reads and for an empty position.
        EXPECT_EQ(Tooling.ToolProblem(2), "") << "the tool in the spindle reads";
        EXPECT_EQ(Tooling.ToolProblem(6), "") << "an empty position is asked for elsewhere";
        // The handler captures the loop's local vector by reference, so it is cleared before that
        // vector goes out of scope.
        Tooling.ToolChangeRequiredNotify = nullptr;
    }
}

// ToolLengthOffset returns the position's offset and makes that tool the library's current tool,
// refreshing CurrentDiameter too; empty position 3 gives 0 and zeroes both cached values.
TEST_F(ToolChanger, ToolLengthOffsetMakesTheToolCurrentInTheLibrary)
{
    EXPECT_EQ(Tooling.ToolLengthOffset(1), 42.5);
    EXPECT_EQ(Tooling.ToolLibrary()->CurrentTool(), "End 6");
    EXPECT_EQ(Tooling.CurrentDiameter, 6);
    EXPECT_EQ(Tooling.ToolLengthOffset(3), 0);
    EXPECT_EQ(Tooling.CurrentLengthOffset, 0);
    EXPECT_EQ(Tooling.CurrentDiameter, 0);
}

// The prompt names the position and tool and shows the second argument in the changer's units; the
// answer is converted back to millimetres and written with the OffSET Set mark.
TEST_F(ToolChanger, SetZOffsetPrompt)
{
    std::string prompt;
    std::string answer;
    Tooling.ZOffsetPrompt = [&](const std::string &Prompt, std::string &Value) {
        prompt = Prompt + " [" + Value + "]";
        Value = answer;
        return true;
    };
    // In inches the prompt shows four decimals: 25.4 mm shows as 1.0000, and the answer 1 is
    // stored as 25.4.
    Tooling.SetUnits(Inch);
    answer = "1";
    Tooling.EditZOffset(2, 25.4);
    EXPECT_EQ(prompt, "Set Z offset for tool : 2 \nDrill 3 [1.0000]");
    EXPECT_EQ(Tooling.CurrentLengthOffset, 25.4);
    EXPECT_EQ(TIniFile(Dir.File("lib.MTD")).ReadString("Drill 3", "Tool Length offset", ""),
              "25.4");
    EXPECT_EQ(TIniFile(Dir.File("lib.MTD")).ReadString("Drill 3", "OffSET Set", ""), "1");

    // Not the current tool: the library takes it, the cached offset stays.
    answer = "2";
    // End 6 is not current: 2 inches is written to the library as 50.8, while the cached offset
    // keeps Drill 3's 25.4.
    Tooling.EditZOffset(1, 0);
    EXPECT_EQ(TIniFile(Dir.File("lib.MTD")).ReadString("End 6", "Tool Length offset", ""),
              "50.8");
    EXPECT_EQ(Tooling.CurrentLengthOffset, 25.4);
    // Neither edit showed a message.
    EXPECT_TRUE(Shown().empty());
}

// Each refusal shows exactly one message and leaves the library file byte for byte as it was; a
// cancelled prompt writes nothing either.
TEST_F(ToolChanger, SetZOffsetRefusals)
{
    // The whole file is compared, so a write to any key would show up.
    const std::string before = Dir.Read("lib.MTD");
    struct Row {
        const char *Name;
        int Position;
        const char *Typed;
        std::string Message;
    } rows[] = {
        {"text that does not convert", 2, "4,5x", "Z Offset: \"4,5x\" is not a number"},
        {"empty position", 3, "4", "Value was not acceptable"},
        {"tool gone from the library", 4, "4", "Failed to Find a valid Tool-4"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        Msgs.ClearLog();
        Tooling.ZOffsetPrompt = [&](const std::string &, std::string &Value) {
            Value = row.Typed;
            return true;
        };
        Tooling.EditZOffset(row.Position, 0);
        EXPECT_THAT(Shown(), ElementsAre(row.Message));
        EXPECT_EQ(Dir.Read("lib.MTD"), before);
    }
    // A prompt returning false stands for the operator cancelling.
    Tooling.ZOffsetPrompt = [](const std::string &, std::string &) { return false; };
    Tooling.EditZOffset(2, 0); // cancelled
    EXPECT_EQ(Dir.Read("lib.MTD"), before);
}

// Library edits reach the changer: Drill 3 is current, so a colour change reported with true fires
// OnDataChanged(-1) and then a Z event carrying the newly read offset.
TEST_F(ToolChanger, LibraryChangesReachTheChanger)
{
    TTooling_Library &lib = *Tooling.ToolLibrary();
    TTool_data data;
    Tooling.GetToolData(2, data);
    ASSERT_EQ(Tooling.CurrentLengthOffset, 30);
    // Written straight to the file, past the library, so the changer only picks up 31 once the
    // colour command reports a change.
    TIniFile(lib.DataFile()).WriteString("Drill 3", "Tool Length offset", "31");
    lib.SetToolColour("Drill 3", 7, true);
    EXPECT_THAT(Events, ElementsAre("data -1", "Z 31"));

    // After the rename, position 2 follows the new name and the cached offset stays at 31.
    ASSERT_TRUE(lib.RenameTool("Drill 3", "Drill 3.2"));
    std::string name;
    EXPECT_TRUE(Tooling.GetToolName(2, name, false));
    EXPECT_EQ(name, "Drill 3.2");
    EXPECT_EQ(Tooling.CurrentLengthOffset, 31);
}

// With End 6 at position 1 only, asking with 1 is true and with 2 false; once position 6 holds End
// 6 too, asking with 2 becomes true. Case matters and an empty name is never reported as used.
TEST_F(ToolChanger, PositionsAndTheirNames)
{
    EXPECT_TRUE(Tooling.ToolNameUsed("End 6", 1));
    EXPECT_FALSE(Tooling.ToolNameUsed("End 6", 2));
    EXPECT_FALSE(Tooling.ToolNameUsed("end 6", 1)); // names compare exactly
    EXPECT_FALSE(Tooling.ToolNameUsed("", 1));
    Tooling.SetToolName(6, "End 6");
    EXPECT_TRUE(Tooling.ToolNameUsed("End 6", 2));
    // ClearPosition removes the position's section from the changer file and fires OnDataChanged
    // for that position.
    Tooling.ClearPosition(1);
    EXPECT_FALSE(TIniFile(Tooling.DataFile()).SectionExists("Tool1"));
    EXPECT_THAT(Events, ElementsAre("data 1"));
}

// The changer in the inner scope saves its file when destroyed; only the Current Tool value
// changes, and every other key, including File Location, Gone and the empty name, is kept.
TEST_F(ToolChanger, ChangerFileRoundTripKeepsEveryKey)
{
    {
        TMachine_Tooling t;
        t.SetToolCapacity(8);
        t.SetMachineToolCount(8);
        t.SetDataFile(Dir.Write("copy.MTF", Changer));
        t.SetCurrentTool(5);
    }
    std::string expected = Changer;
    // 14 is the length of "Current Tool=2", so only that text is replaced.
    expected.replace(expected.find("Current Tool=2"), 14, "Current Tool=5");
    EXPECT_EQ(Dir.Read("copy.MTF"), expected);
    {
        TMachine_Tooling t; // a missing changer file is not made at exit
        // A changer whose file does not exist does not create it on destruction.
        t.SetDataFile(Dir.File("none.MTF"));
    }
    EXPECT_FALSE(FileExists(Dir.File("none.MTF")));
}

// OpenToolingFile asks for a file with a "file" message, and the queued answer is the chosen path.
// The new file's names are loaded, the main settings record the path and folder, and an empty
// answer cancels and keeps the file.
TEST_F(ToolChanger, ImportDialogSwitchesTheChangerFile)
{
    const std::string other = Dir.Write("other.MTF", "[Global]\r\nCurrent Tool=1\r\n"
                                                     "[Tool2]\r\nTool Name=End 6\r\n");
    Msgs.Answer(other);
    Tooling.OpenToolingFile();
    EXPECT_EQ(Tooling.DataFile(), other);
    // Position 2 stays current and now holds End 6 in the new file, hence the offset of 42.5.
    EXPECT_EQ(Tooling.CurrentTool(), 2); // the file's "Current Tool" is not read
    EXPECT_EQ(Tooling.CurrentLengthOffset, 42.5);
    TIniFile main(MainIniPath());
    EXPECT_EQ(main.ReadString("Tooling", "Tool File Name", ""), other);
    EXPECT_EQ(main.ReadString("directories", "Last Tooling", ""), Dir.Path());
    EXPECT_THAT(Events, ElementsAre("data -1"));
    ASSERT_EQ(Msgs.Log().size(), 1u);
    EXPECT_EQ(Msgs.Log()[0].Kind, "file");

    Msgs.Answer(""); // cancelled
    Tooling.OpenToolingFile();
    EXPECT_EQ(Tooling.DataFile(), other);
}

// Each malformed changer file loads: the current tool falls back to 1, or clamps 99 down to the
// count of 8, every position can be read, and a change to 1 still succeeds.
TEST_F(ToolChanger, BrokenChangerFilesLoadWithoutCrashing)
{
    struct Row {
        const char *Name;
        std::string Content;
        int CurrentTool;
    } rows[] = {
        {"empty file", "", 1},
        {"current tool not a number", "[Global]\r\nCurrent Tool=two\r\n", 1},
        {"current tool past the count", "[Global]\r\nCurrent Tool=99\r\n", 8},
        {"negative current tool", "[Global]\r\nCurrent Tool=-7\r\n", 1},
        {"binary junk", std::string("\x00\xff[Tool1\n=\x01", 11), 1},
        {"tool name of blanks", "[Tool1]\r\nTool Name=   \r\n", 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        Tooling.SetDataFile(Dir.Write("broken.MTF", row.Content));
        EXPECT_EQ(Tooling.CurrentTool(), row.CurrentTool);
        TTool_data data;
        // The range includes position 0 and position 33, one past the largest count of 32.
        for (int p = 0; p <= 33; ++p)
            Tooling.GetToolData(p, data);
        EXPECT_TRUE(Tooling.RequestToolChange(1, false));
    }
}

} // namespace
} // namespace orv
