// Golden programs through the whole engine: each program in
// tests/data/golden that has a ".rec" file beside it runs from the editor
// source through the parser, every stage and the run loop to the outputs;
// the records handed out (one line each, as ncrun prints them) and the
// messages shown must equal the ".rec" file. The other files of the folder
// are its sub-programs. Programs whose name ends in "_skip" run with the
// block-skip switch on.

#include "engine/form/tests/FormEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orv {
namespace {

namespace fs = std::filesystem;

const std::string GoldenDir = std::string(ORV_SOURCE_DIR) + "/engine/form/tests/data/golden/";

// A program that never ends is stopped here, so that it fails and does not hang.
constexpr size_t RecordLimit = 2000;

std::string ReadText(const std::string &Path)
{
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> ReadLines(const std::string &Path)
{
    std::vector<std::string> lines;
    std::ifstream in(Path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> GoldenPrograms()
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(GoldenDir))
        if (entry.path().extension() == ".rec")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The records and the messages of one run of Name.
std::vector<std::string> RunGolden(const std::string &Name)
{
    test::TEngineRun run;
    for (const auto &entry : fs::directory_iterator(GoldenDir))
        if (entry.path().extension() != ".rec")
            run.Folder.Write(entry.path().filename().string(), ReadText(entry.path().string()));
    run.Engine->OnHandOut = [&run](const TCNC_data &Data) {
        run.Lines.push_back(RecordLine(Data));
        if (run.Lines.size() >= RecordLimit)
            run.Engine->CycleStop();
    };
    const std::string path = run.Folder.File(Name + ".fnc");
    EXPECT_TRUE(test::LoadProgram(*run.Engine, path)) << path;
    run.Host.ClickButton(TMainButton::Output2D);
    if (Name.size() > 5 && Name.compare(Name.size() - 5, 5, "_skip") == 0)
        run.Host.ClickButton(TMainButton::BlockSkip);
    run.Start();
    std::vector<std::string> lines = run.Lines;
    for (const std::string &text : run.MessageTexts())
        lines.push_back("message " + text);
    return lines;
}

TEST(FormGolden, ProgramsGiveTheirRecords)
{
    const std::vector<std::string> names = GoldenPrograms();
    ASSERT_FALSE(names.empty());
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        const std::vector<std::string> got = RunGolden(name);
        if (std::getenv("ORV_PRINT_GOLDEN"))
            for (const std::string &line : got)
                std::printf("%s: %s\n", name.c_str(), line.c_str());
        const std::vector<std::string> expected = ReadLines(GoldenDir + name + ".rec");
        EXPECT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < std::min(got.size(), expected.size()); ++i)
            EXPECT_EQ(got[i], expected[i]) << "line " << i + 1;
    }
}

} // namespace
} // namespace orv
