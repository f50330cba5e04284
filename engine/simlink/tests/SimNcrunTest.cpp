// ncrun --sim: the run with the simulation output on, the control drawn
// with no window, and its picture saved at the end, byte for byte.

#include "platform/tests/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace orv {
namespace {

std::string ReadFile(const std::string &Name)
{
    std::ifstream in(Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SimNcrun, WritesTheExpectedPicture)
{
    test::TTempDir dir;
    const std::string data = std::string(ORV_SOURCE_DIR) + "/engine/simlink/tests/data/";
    const std::string picture = dir.File("cuts.bmp");
    const std::string command = "ORV_CLASS_REGISTRY=" + dir.File("classes.reg") + " " +
                                ORV_NCRUN + " --sim " + picture + " " + data +
                                "sim_cuts.fnc > " + dir.File("out.txt") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << dir.Read("out.txt");
    EXPECT_EQ(ReadFile(picture), ReadFile(data + "sim_cuts.bmp"));
    // A second run into the same picture file writes the same picture.
    ASSERT_EQ(std::system(command.c_str()), 0) << dir.Read("out.txt");
    EXPECT_EQ(ReadFile(picture), ReadFile(data + "sim_cuts.bmp"));
}

// Nothing is drawn on a screen, so the run loads no window toolkit (whose
// libraries took longer to load than a short run takes) and needs no class
// registry (the dynamic loader names every library it opens).
TEST(SimNcrun, LoadsNoWindowToolkit)
{
    test::TTempDir dir;
    const std::string data = std::string(ORV_SOURCE_DIR) + "/engine/simlink/tests/data/";
    const std::string command = "ORV_CLASS_REGISTRY=" + dir.File("classes.reg") +
                                " LD_DEBUG=files LD_DEBUG_OUTPUT=" + dir.File("loader") + " " +
                                ORV_NCRUN + " --sim " + dir.File("cuts.bmp") + " " + data +
                                "sim_cuts.fnc > " + dir.File("out.txt") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << dir.Read("out.txt");
    std::string loaded;
    for (const auto &entry : std::filesystem::directory_iterator(dir.File("")))
        if (entry.path().filename().string().rfind("loader", 0) == 0)
            loaded += ReadFile(entry.path().string());
    ASSERT_NE(loaded.find("file=libc.so"), std::string::npos) << "no loader trace";
    EXPECT_EQ(loaded.find("libQt6"), std::string::npos) << loaded.substr(0, 2000);
    EXPECT_FALSE(std::filesystem::exists(dir.File("classes.reg")));
    EXPECT_EQ(ReadFile(dir.File("cuts.bmp")), ReadFile(data + "sim_cuts.bmp"));
}

TEST(SimNcrun, UnwritablePictureFails)
{
    test::TTempDir dir;
    const std::string data = std::string(ORV_SOURCE_DIR) + "/engine/simlink/tests/data/";
    const std::string command = "ORV_CLASS_REGISTRY=" + dir.File("classes.reg") + " " +
                                ORV_NCRUN + " --sim " + dir.File("no/folder/x.bmp") + " " + data +
                                "sim_cuts.fnc > " + dir.File("out.txt") + " 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_NE(dir.Read("out.txt").find("cannot save the simulation picture"), std::string::npos);
}

} // namespace
} // namespace orv
