// The machine parameter files: finding the active machine's file through the
// main settings and the machine list, the readers' defaults, the M-code
// sections, broken files and the demo bench mill.

#include "machine/Read_Machinedata_file.h"
#include "platform/NumberText.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/tests/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace {

// Tests how TRead_Machinedata_file finds and reads the active machine's parameter file. The
// fixture writes a main settings file naming the machine and a list file, both in a temp folder.
// The list maps the machine name to a folder, and the machine's file is that name plus .ini in
// that folder. Load points the reader at the main settings file and loads. Tests then check parsed
// values, defaults, M-code sections, warnings on broken data, Assign and the demo bench mill.
// Replaced changes only the first match of From, which must occur in Text, or replace throws
// out_of_range.
std::string Replaced(std::string Text, const std::string &From, const std::string &To) {
    return Text.replace(Text.find(From), From.size(), To);
}

class MachineDataFileTest : public ::testing::Test {
protected:
    // A main settings file naming machine Name, a list file in the temp
    // folder, and the machine's file with Content.
    void WriteMachine(const std::string &Content, const std::string &Name = "Mill1") {
        // Metric is written as 0 so that a test can see it read against its default of true.
        FMain = Temp.Write("Tarnwick.ini", "[Default Settings]\nActive Machine=" + Name +
                                               "\nMetric=0\n[directories]\nmachine list file=" +
                                               Temp.File("list.ini") + "\n");
        // The temp path ends in a separator, so Name.ini in it is the machine's file.
        Temp.Write("list.ini", "[Millers]\n" + Name + "=" + Temp.Path() + "\n");
        Temp.Write(Name + ".ini", Content);
    }

    void Load() {
        Data.MainSettingsFile = FMain;
        Data.Load();
    }

    test::TTempDir Temp;
    TRead_Machinedata_file Data;
    std::string FMain;
};

TEST_F(MachineDataFileTest, ListEntryNamesTheFolderOfTheMachinesFile) {
    FMain = Temp.Write("Tarnwick.ini", "[Default Settings]\nActive Machine=Mill1\n"
                                       "[directories]\nmachine list file=" +
                                           Temp.File("list.ini") + "\n");
    // The list holds an upper-case name and a folder that does not exist. The reader keeps the
    // list's spelling, upper-cases the folder and adds the name with .ini.
    Temp.Write("list.ini", "[Millers]\nMILL1=c:\\machines\\\n");
    Load();
    EXPECT_EQ(Data.ActiveMachine, "MILL1");
    EXPECT_EQ(Data.MachineFile, "C:\\MACHINES\\MILL1.ini");
    // With no machine file read, Metric keeps its default and a not-found warning is raised.
    EXPECT_TRUE(Data.Metric) << "Metric defaults to true";
    ASSERT_FALSE(Data.Warnings().empty());
    EXPECT_NE(Data.Warnings()[0].find("not found"), std::string::npos);
}

TEST_F(MachineDataFileTest, MachineFileIsFoundWithoutRegardToCase) {
    WriteMachine("[Feed]\nDefault=250\n", "Mill1");
    Load();
    // The folder comes back upper-cased, so the expected path is built with UpperCase.
    EXPECT_EQ(Data.MachineFile, UpperCase(Temp.Path()) + "MILL1.ini");
    EXPECT_DOUBLE_EQ(Data.Feed.Default, 250);
    EXPECT_FALSE(Data.Metric);
}

TEST_F(MachineDataFileTest, MissingKeysTakeTheirDefaults) {
    WriteMachine("[Feed]\nSteps per mill X=80\n[Machine Capability]\nTravel X+=300\n"
                 "Travel X-=-20\nTravel Y+=100\nTravel Z-=-50\nFeed Pot=true\nSpeed Pot=1\n");
    Load();
    // Unset keys are derived from others. The largest billet is the travel span: 300 - (-20) = 320
    // on X, 100 - 0 on Y, and 0 - (-50) = 50 on Z.
    EXPECT_DOUBLE_EQ(Data.Feed.StepsIV, 80) << "fourth axis takes the X steps";
    EXPECT_EQ(Data.Feed.MotorDirectionIV, 1);
    EXPECT_EQ(Data.Feed.MotorDirectionX, 0);
    EXPECT_DOUBLE_EQ(Data.Material.MaximumX, 320);
    EXPECT_DOUBLE_EQ(Data.Material.MaximumY, 100);
    EXPECT_DOUBLE_EQ(Data.Material.MaximumZ, 50);
    // RealMachineAvailable is true even though the key is absent.
    EXPECT_TRUE(Data.MachineCapability.RealMachineAvailable);
    EXPECT_TRUE(Data.MachineCapability.FeedPot) << "\"true\" in any case is true";
    EXPECT_FALSE(Data.MachineCapability.SpeedPot) << "\"1\" is not \"TRUE\"";
    EXPECT_EQ(Data.Communications.PollingDelay, 70);
    EXPECT_EQ(Data.Communications.MCodeTimeOut, 10000);
    EXPECT_EQ(Data.Communications.TCodeTimeOut, 60000);
    EXPECT_EQ(Data.InputDevices.VirtualWorld, ProgramFolder() + "Router.xvr");
}

TEST_F(MachineDataFileTest, GivenLargestBilletIsKept) {
    // A given Maximum X is kept instead of the span. Y has no travel given, so its span and
    // maximum are 0.
    WriteMachine("[Material]\nMaximum X=120\n[Machine Capability]\nTravel X+=300\n");
    Load();
    EXPECT_DOUBLE_EQ(Data.Material.MaximumX, 120);
    EXPECT_DOUBLE_EQ(Data.Material.MaximumY, 0);
}

TEST_F(MachineDataFileTest, MCodeSectionsAndTheirTimeOuts) {
    WriteMachine("[Communications]\nM Code TimeOut=4000\n[M3]\nDescription=Spindle on\n"
                 "Timeout=2500\nEnabled=True\nCode=3\n[m173]\nEnabled=TRUE\nCode=99\n");
    Load();
    // Section names are matched without regard to case, so [m173] fills entry 173. Code is read as
    // written, 99, not taken from the section name.
    EXPECT_EQ(Data.MCodes[3].Name, "M3");
    EXPECT_EQ(Data.MCodes[3].Description, "Spindle on");
    EXPECT_TRUE(Data.MCodes[3].Enabled);
    EXPECT_EQ(Data.MCodes[3].Code, 3);
    EXPECT_EQ(Data.MCodes[173].Code, 99);
    EXPECT_FALSE(Data.MCodes[8].Enabled);
    // A section's own Timeout is used when present. Otherwise the file's M Code TimeOut applies,
    // also for codes past the table such as 174 and for -1.
    EXPECT_EQ(Data.MCodeTimeOut(3), 2500);
    EXPECT_EQ(Data.MCodeTimeOut(8), 4000) << "no timeout of its own: the file's";
    EXPECT_EQ(Data.MCodeTimeOut(174), 4000);
    EXPECT_EQ(Data.MCodeTimeOut(-1), 4000);
}

TEST_F(MachineDataFileTest, ControllerFileInAMissingFolderIsLookedForBesideTheProgram) {
    // A controller file in a folder that exists keeps its path. A virtual world in a missing
    // folder is looked for under the same name in the program folder.
    WriteMachine("[Communications]\nMint File=" + Temp.Path() +
                 "ctl.mnt\n[Input/Output Devices]\n"
                 "Virtual World=/no/such/folder/world.xvr\n");
    Load();
    EXPECT_EQ(Data.Communications.MintFile, Temp.Path() + "ctl.mnt");
    EXPECT_EQ(Data.InputDevices.VirtualWorld, ProgramFolder() + "world.xvr");
}

// Files that are damaged or incomplete load with warnings and never fault.
TEST_F(MachineDataFileTest, BrokenFilesLoadWithWarnings) {
    // Each broken case changes one key of this otherwise complete file.
    const std::string complete = "[Feed]\nSteps per mill X=100\nSteps per mill Y=100\n"
                                 "Steps per mill Z=100\nSteps per mill F=100\nMotor Direction X=1\n"
                                 "Motor Direction Y=1\nMotor Direction Z=-1\nJog Rapid Feed=900\n"
                                 "Maximum Rate X=2000\nMaximum Rate Y=2000\nMaximum Rate Z=1000\n"
                                 "[Machine Capability]\nTravel X+=310\nTravel Z-=-130\n"
                                 "[Spindle]\nMaximum Speed=10000\nMinimum Speed=300\n";
    struct TCase {
        const char *Name;
        std::string Content;
        bool Complete;
        const char *Warning; // text one warning holds; empty: none expected
    };
    // Step limits keep the longest travel below 9999999 steps: 9999999 / 310 gives 32258 for X, /
    // 130 gives 76923 for Z, and / 360 gives 27777 for the fourth axis.
    const TCase cases[] = {
        {"complete", complete, true, ""},
        {"empty file", "", false, "\"Steps per mill X\" is missing or zero"},
        {"zero direction", Replaced(complete, "Motor Direction Y=1", "Motor Direction Y=0"), false,
         "\"Motor Direction Y\" is missing or zero"},
        {"no jog rapid feed", Replaced(complete, "Jog Rapid Feed=900", "Jog Rapid Feed="), false,
         "\"Jog Rapid Feed\" is missing or zero"},
        {"garbage step count", Replaced(complete, "mill F=100", "mill F=lots"), false,
         "\"Steps per mill F\" = \"lots\" is not a number"},
        {"garbage feed", Replaced(complete, "Maximum Rate X=2000", "Maximum Rate X=12,5"), false,
         "\"Maximum Rate X\" = \"12,5\" is not a number"},
        {"not a number at all", Replaced(complete, "Maximum Rate Y=2000", "Maximum Rate Y=nan"),
         false, "\"Maximum Rate Y\""},
        {"no rate for Z", Replaced(complete, "Maximum Rate Z=1000", "Maximum Rate Z="), false,
         "\"Maximum Rate Z\" is missing or zero"},
        {"a direction of 2", Replaced(complete, "Motor Direction X=1", "Motor Direction X=2"),
         false, "\"Motor Direction X\" = 2 is no motor direction (1 or -1)"},
        {"steps below 0", Replaced(complete, "mill Z=100", "mill Z=-100"), false,
         "\"Steps per mill Z\" = -100 is below 0"},
        {"a rate below 0", Replaced(complete, "Maximum Rate X=2000", "Maximum Rate X=-2000"),
         false, "\"Maximum Rate X\" = -2000 is below 0"},
        {"no spindle maximum", Replaced(complete, "Maximum Speed=10000\n", ""), false,
         "[Spindle] \"Maximum Speed\" is missing or zero"},
        {"spindle maximum no number", Replaced(complete, "Speed=10000", "Speed=10.000,5"), false,
         "[Spindle] \"Maximum Speed\" = \"10.000,5\" is not a number"},
        {"spindle minimum above the maximum", Replaced(complete, "Speed=300", "Speed=20000"),
         false, "[Spindle] \"Minimum Speed\" = 20000 is out of range (0 - 10000)"},
        {"no spindle minimum", Replaced(complete, "Minimum Speed=300\n", ""), false,
         "[Spindle] \"Minimum Speed\" is missing"},
        {"spindle minimum 0", Replaced(complete, "Speed=300", "Speed=0"), true, ""},
        {"spindle minimum at the maximum", Replaced(complete, "Speed=300", "Speed=10000"), true,
         ""},
        {"spindle minimum no number", Replaced(complete, "Speed=300", "Speed=3OO"), false,
         "[Spindle] \"Minimum Speed\" = \"3OO\" is not a number"},
        // 310 mm of X travel: 32258 steps per mm give 9999980 steps, one more
        // gives 10000290, past the block's 9999999 that stands for "not given".
        {"steps at the largest the X travel holds", Replaced(complete, "mill X=100", "mill X=32258"),
         true, ""},
        {"steps one past the X travel", Replaced(complete, "mill X=100", "mill X=32259"), false,
         "[Feed] \"Steps per mill X\" = 32259 is out of range (1 - 32258)"},
        {"steps of 1e300", Replaced(complete, "mill Y=100", "mill Y=1e300"), false,
         "\"Steps per mill Y\" = 1E+300 is out of range"},
        {"below a step per mm", Replaced(complete, "mill Z=100", "mill Z=0.001"), false,
         "[Feed] \"Steps per mill Z\" = 0.001 is out of range (1 - 76923)"},
        {"exactly a step per mm", Replaced(complete, "mill Z=100", "mill Z=1"), true, ""},
        // The fastest feed given, 2000 mm/min, at 1e300 steps per mm.
        {"feed steps past the block", Replaced(complete, "mill F=100", "mill F=1e300"), false,
         "\"Steps per mill F\" = 1E+300 is out of range (1 - 299999)"},
        {"fourth axis steps past the block",
         Replaced(Replaced(complete, "mill F=100\n", "mill F=100\nSteps per mill IV=40000000\n"),
                  "Travel X+=310\n", "Travel X+=310\nTravel IV+=360\n"),
         false, "\"Steps per mill IV\" = 40000000 is out of range (1 - 27777)"},
        {"garbage integer", complete + "[Communications]\nPolling Delay=fast\n", true,
         "\"Polling Delay\" = \"fast\""},
        {"binary junk", std::string("\x01\x02[Feed\xff\n=\n==\n[\n]]]\nSteps per mill X\n", 34),
         false, "missing or zero"},
        {"section without keys", "[Feed]\n[Spindle]\n", false, "missing or zero"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        WriteMachine(c.Content);
        std::vector<std::string> reported;
        // Every warning must also pass through OnErrorEvent, with line -1 and in the same order as
        // Warnings().
        Data.OnErrorEvent = [&](TObject *, int Line, const std::string &Detail,
                                const std::string &) {
            EXPECT_EQ(Line, -1);
            reported.push_back(Detail);
        };
        Load();
        // A missing, zero, non-numeric or out-of-range motion value makes the data incomplete,
        // while a bad Polling Delay only warns.
        EXPECT_EQ(Data.MotionDataComplete(), c.Complete);
        EXPECT_EQ(reported, Data.Warnings());
        std::string all;
        for (const std::string &w : Data.Warnings())
            all += w + "\n";
        // An empty Warning means no warning at all is allowed.
        if (*c.Warning)
            EXPECT_NE(all.find(c.Warning), std::string::npos) << all;
        else
            EXPECT_TRUE(all.empty()) << all;
    }
    EXPECT_EQ(Data.Communications.PollingDelay, 70) << "a garbage integer keeps its default";
}

TEST_F(MachineDataFileTest, WarningsShowInOneBoxWhenAsked) {
    TScriptedMessages messages;
    // The scope sends message boxes to the scripted service, whose log records each box shown.
    TMessageServiceScope scope(messages);
    WriteMachine("[Feed]\nSteps per mill X=abc\n");
    // With ShowErrorDialogueBox set, the warnings appear together in a single box that quotes the
    // bad value.
    Data.ShowErrorDialogueBox = true;
    Load();
    ASSERT_EQ(messages.Log().size(), 1u);
    EXPECT_NE(messages.Log()[0].Text.find("\"abc\""), std::string::npos);
}

TEST_F(MachineDataFileTest, AssignCopiesOnlyIntoTheSameClass) {
    WriteMachine("[Feed]\nDefault=250\n[M7]\nDescription=Mist\n");
    Load();
    TRead_Machinedata_file copy;
    // Assign copies the parsed values, the M-code entries and the file path.
    copy.Assign(Data);
    EXPECT_DOUBLE_EQ(copy.Feed.Default, 250);
    EXPECT_EQ(copy.MCodes[7].Description, "Mist");
    EXPECT_EQ(copy.MachineFile, Data.MachineFile);

    // Assign requires the target to be exactly TRead_Machinedata_file; a derived class raises
    // EConvertError naming both classes.
    class TDerived : public TRead_Machinedata_file {};
    TDerived derived;
    try {
        derived.Assign(Data);
        FAIL() << "assigning into another class must raise";
    } catch (const EConvertError &e) {
        EXPECT_STREQ(e.what(), "Cannot assign a TRead_Machinedata_file to a TDerived");
    }
}

// The demo bench mill of the default data folder.
TEST_F(MachineDataFileTest, DemoBenchMillLoadsComplete) {
    // The machine list from the data folder is used, so the bench mill's own data is read.
    FMain = Temp.Write("Tarnwick.ini",
                       "[Default Settings]\nActive Machine=benchmill\n"
                       "[directories]\nmachine list file=" ORV_DATA_DIR "/Machines.ini\n");
    Load();
    // The streamed message is built only on failure, when the list is not empty.
    EXPECT_TRUE(Data.Warnings().empty()) << Data.Warnings().front();
    EXPECT_TRUE(Data.MotionDataComplete());
    EXPECT_DOUBLE_EQ(Data.MachineCapability.TravelXPlus, 310);
    EXPECT_DOUBLE_EQ(Data.MachineCapability.TravelZMinus, -130);
    // The bench mill gives no fourth-axis steps, so they take X's.
    EXPECT_DOUBLE_EQ(Data.Feed.StepsIV, Data.Feed.StepsX);
    EXPECT_EQ(Data.Feed.MotorDirectionZ, -1);
    EXPECT_GT(Data.Spindle.MaximumSpeed, Data.Spindle.MinimumSpeed);
    EXPECT_GT(Data.Home.Feed, 0);
    EXPECT_EQ(Data.ToolChange.MaximumNumber, 8);
    EXPECT_EQ(Data.MCodeTimeOut(3), 3000);
}

} // namespace
} // namespace orv
