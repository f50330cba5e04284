#include "platform/WriteOverlay.h"

#include "platform/IniFile.h"
#include "platform/SafeSave.h"
#include "platform/tests/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orv {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string &Name)
{
    std::ifstream in(Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Settings read in place, saved into a folder of the run's own.
class WriteOverlayTest : public ::testing::Test {
protected:
    WriteOverlayTest()
    {
        fs::create_directories(Read + "machines");
        fs::create_directories(Write);
        Dir.Write("settings/Tarnwick.ini", "[Default Settings]\r\nActive Machine=MILL\r\n");
        Dir.Write("settings/machines/MILL.ini", "[Feed]\r\nSteps X=100\r\n");
        Dir.Write("elsewhere.ini", "[A]\r\nB=1\r\n");
        SetWriteOverlay(Read, Write);
    }
    ~WriteOverlayTest() override { SetWriteOverlay({}, {}); }
    test::TTempDir Dir;
    const std::string Read = Dir.File("settings/"), Write = Dir.File("own");
};

// What a save of a file in the read folder leaves, and where a read finds it.
TEST_F(WriteOverlayTest, SavesGoToTheOwnFolderAndAreReadBackFromThere)
{
    struct TCase {
        const char *Name;
        std::string Saved;     // the path given to the save
        std::string LandsIn;   // where the bytes go
        std::string Untouched; // the file that keeps its bytes ("" when none)
    } cases[] = {
        {"the main settings file", Read + "Tarnwick.ini", Write + "/Tarnwick.ini",
         Read + "Tarnwick.ini"},
        {"a file in a sub-folder (made in the own folder)", Read + "machines/MILL.ini",
         Write + "/machines/MILL.ini", Read + "machines/MILL.ini"},
        {"a new file", Read + "new.ini", Write + "/new.ini", ""},
        {"a path that only passes through the folder", Read + "machines/../Tarnwick.ini",
         Write + "/Tarnwick.ini", Read + "Tarnwick.ini"},
        {"a file outside the folder, saved in place", Dir.File("elsewhere.ini"),
         Dir.File("elsewhere.ini"), ""},
        {"a sibling folder whose name begins alike", Dir.File("settings2/x.ini"),
         Dir.File("settings2/x.ini"), ""},
    };
    fs::create_directories(Dir.File("settings2"));
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string before = c.Untouched.empty() ? "" : ReadFile(c.Untouched);
        ASSERT_TRUE(SaveFileReplacing(c.Saved, "saved", TSaveSync::Cached));
        EXPECT_EQ(ReadFile(c.LandsIn), "saved");
        EXPECT_EQ(fs::path(OverlayReadPath(c.Saved)).lexically_normal(),
                  fs::path(c.LandsIn).lexically_normal());
        if (!c.Untouched.empty()) {
            EXPECT_EQ(ReadFile(c.Untouched), before);
        }
    }
    // A file never saved is read where it is; so is everything once the
    // overlay has ended.
    EXPECT_EQ(OverlayReadPath(Read + "unsaved.ini"), Read + "unsaved.ini");
    SetWriteOverlay({}, {});
    EXPECT_EQ(OverlayReadPath(Read + "Tarnwick.ini"), Read + "Tarnwick.ini");
    EXPECT_EQ(OverlayWritePath(Read + "Tarnwick.ini"), Read + "Tarnwick.ini");
}

// A run after another (the same process, a folder of its own each time): the
// same paths now map into the new folder, and nothing the first saved is
// read in the second.
TEST_F(WriteOverlayTest, ANewOverlayMapsTheSamePathsIntoItsOwnFolder)
{
    const std::string ini = Read + "Tarnwick.ini";
    ASSERT_TRUE(SaveFileReplacing(ini, "first", TSaveSync::Cached));
    EXPECT_EQ(fs::path(OverlayReadPath(ini)), fs::path(Write + "/Tarnwick.ini"));
    const std::string second = Dir.File("second");
    fs::create_directories(second);
    SetWriteOverlay(Read, second);
    EXPECT_EQ(OverlayReadPath(ini), ini);
    EXPECT_EQ(fs::path(OverlayWritePath(ini)), fs::path(second + "/Tarnwick.ini"));
    ASSERT_TRUE(SaveFileReplacing(ini, "second", TSaveSync::Cached));
    EXPECT_EQ(ReadFile(OverlayReadPath(ini)), "second");
    EXPECT_EQ(ReadFile(Write + "/Tarnwick.ini"), "first");
}

// The settings file read in place, written, and read again by another
// object on the same file (as the subsystems of a run do): the second one
// sees the value written, and the installed file keeps its own.
TEST_F(WriteOverlayTest, SettingsWrittenAreWhatTheNextReaderSees)
{
    const std::string ini = Read + "Tarnwick.ini";
    const std::string installed = ReadFile(ini);
    TIniFile first(ini);
    EXPECT_EQ(first.ReadString("Default Settings", "Active Machine", ""), "MILL");
    first.WriteString("Tooling", "Last Tool", "7");
    EXPECT_TRUE(first.LastWriteOk());
    TIniFile second(ini);
    EXPECT_EQ(second.ReadString("Tooling", "Last Tool", ""), "7");
    EXPECT_EQ(second.ReadString("Default Settings", "Active Machine", ""), "MILL");
    EXPECT_EQ(ReadFile(ini), installed);
    // A relative name, as a run in the settings folder gives it, is the same file.
    const fs::path cwd = fs::current_path();
    fs::current_path(Read);
    TIniFile relative("Tarnwick.ini");
    EXPECT_EQ(relative.ReadString("Tooling", "Last Tool", ""), "7");
    fs::current_path(cwd);
}

} // namespace
} // namespace orv
