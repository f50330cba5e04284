// ncrun, the headless driver, over the fixture programs: printed records,
// ".XNC" bytes and ".GNC" text against expected files, replay of the
// ".XNC", bad programs (each names its message in its first comment),
// broken compiled files, bad arguments, and a million moves in constant
// memory.

#include "engine/form/tests/NcrunProcess.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace orv {
namespace {

using test::ReadFile;
using test::TNcrunResult;

const std::string Fixtures = std::string(ORV_SOURCE_DIR) + "/engine/form/tests/data/";

class NcrunTest : public ::testing::Test {
protected:
    // Runs ncrun with Args (a shell word list) in the fixture folder, over a
    // fresh copy of the fixtures' own settings (no machine: no feed limits),
    // so the expected files do not follow the default data.
    TNcrunResult Run(const std::string &Args)
    {
        std::string settings = test::CopyFixtureSettings(Temp, Fixtures);
        return test::RunNcrun(Temp, "--settings '" + settings + "' " + Args, Fixtures);
    }
    static std::string WithoutLineNumbers(const std::string &Records)
    {
        std::istringstream in(Records);
        std::string line, result;
        while (std::getline(in, line))
            result += line.substr(line.find(' ') + 1) + "\n";
        return result;
    }
    test::TTempDir Temp;
};

TEST_F(NcrunTest, ContourMatchesItsRecordsXncAndGnc)
{
    std::string xnc = Temp.File("c.xnc");
    std::string gnc = Temp.File("c.gnc");
    TNcrunResult r = Run("--xnc '" + xnc + "' --gnc '" + gnc + "' contour.fnc");
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.Out, ReadFile(Fixtures + "contour.records"));
    EXPECT_EQ(ReadFile(xnc), ReadFile(Fixtures + "contour.xnc"));
    EXPECT_EQ(ReadFile(gnc), ReadFile(Fixtures + "contour.gnc"));
}

TEST_F(NcrunTest, ReplayingTheXncGivesTheSameRecords)
{
    TNcrunResult r = Run("--compiled contour.xnc");
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(WithoutLineNumbers(r.Out), WithoutLineNumbers(ReadFile(Fixtures + "contour.records")))
        << "the file carries no line numbers; every other field, arcs included, comes back";
}

TEST_F(NcrunTest, GoldenRuns)
{
    struct TCase {
        const char *Name;
        const char *Args;
        const char *Records;
        const char *Gnc;
    } cases[] = {
        {"sub-programs, jumps and loops", "subprog.fnc", "subprog.records", nullptr},
        {"block skip", "--block-skip --gnc OUT.gnc blockskip.fnc", "blockskip.records",
         "blockskip.gnc"},
        {"single step gives the same records", "--single-step --block-skip blockskip.fnc",
         "blockskip.records", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        std::string args = c.Args;
        size_t at = args.find("OUT.gnc");
        if (at != std::string::npos)
            args.replace(at, 7, "'" + Temp.File("out.gnc") + "'");
        TNcrunResult r = Run(args);
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(r.Out, ReadFile(Fixtures + c.Records));
        if (c.Gnc)
            EXPECT_EQ(ReadFile(Temp.File("out.gnc")), ReadFile(Fixtures + c.Gnc));
    }
}

TEST_F(NcrunTest, BlockSkipLeavesTheSlashBlocksOutOfTheGnc)
{
    TNcrunResult r = Run("--gnc '" + Temp.File("all.gnc") + "' blockskip.fnc");
    EXPECT_EQ(r.Status, 0);
    EXPECT_NE(ReadFile(Temp.File("all.gnc")).find("x =   15.000"), std::string::npos);
    EXPECT_EQ(ReadFile(Fixtures + "blockskip.gnc").find("x =   15.000"), std::string::npos);
}

// Each bad program states on its first line, in a comment, the message
// it must produce.
TEST_F(NcrunTest, BadProgramsStopWithTheirMessage)
{
    for (const char *name : {"bad_jump.fnc", "bad_word.fnc", "bad_sub.fnc", "bad_arc.fnc",
                             "bad_dash.fnc", "bad_goto_word.fnc", "bad_divide.fnc",
                             "bad_literal.fnc"}) {
        SCOPED_TRACE(name);
        std::string first;
        std::getline(std::ifstream(Fixtures + name), first);
        std::string expected = first.substr(1, first.rfind(')') - 1);
        if (expected.rfind("NOTE: ", 0) == 0)
            expected = expected.substr(6);
        TNcrunResult r = Run(name);
        EXPECT_EQ(r.Status, 1);
        EXPECT_NE(r.Err.find(expected), std::string::npos) << r.Err;
    }
}

TEST_F(NcrunTest, BrokenCompiledFilesStopCleanly)
{
    std::string contour = ReadFile(Fixtures + "contour.xnc");
    std::string junk(360, '\0');
    for (size_t i = 0; i < junk.size(); ++i)
        junk[i] = char((i * 131 + 7) % 256);
    struct TCase {
        const char *Name;
        std::string Bytes;
        const char *Message;
    } cases[] = {
        {"truncated", contour.substr(0, contour.size() - 170),
         "Line #18 : Record 18 is short: 70 of 120 bytes : Sorry File not recognised"},
        {"random bytes", junk, "Line #1 : Record 1: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        std::string path = Temp.Write(std::string(c.Name) + ".xnc", c.Bytes);
        TNcrunResult r = Run("--compiled '" + path + "'");
        EXPECT_EQ(r.Status, 1);
        EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
    }
}

// The file of a run that was stopped has no end record: it replays to its
// last record and then stops, naming the file as unfinished, never as a
// program that ran to its end.
TEST_F(NcrunTest, XncOfAStoppedRunStopsAfterItsLastRecordAsUnfinished)
{
    std::string contour = ReadFile(Fixtures + "contour.xnc");
    std::string path = Temp.Write("stopped.xnc", contour.substr(0, 7 * 120));
    TNcrunResult r = Run("--compiled '" + path + "'");
    EXPECT_EQ(r.Status, 1) << r.Err;
    EXPECT_NE(r.Err.find("Line #7 : " + path +
                         " is unfinished: no end of its program follows its record 7 : The run "
                         "that wrote it stopped before its end"),
              std::string::npos)
        << r.Err;
    std::istringstream lines(r.Out);
    std::vector<std::string> all;
    for (std::string l; std::getline(lines, l);)
        all.push_back(l);
    ASSERT_EQ(all.size(), 7u) << "seven records and no end of the program";
    EXPECT_EQ(all[6].substr(0, 4), "0 0 ") << "the last record runs: a rapid";
}

TEST_F(NcrunTest, UnreadableProgramsAreReported)
{
    TNcrunResult missing = Run("no-such-file.fnc");
    EXPECT_EQ(missing.Status, 1);
    EXPECT_NE(missing.Err.find("Error trying to open file"), std::string::npos);
    TNcrunResult notCompiled = Run("--compiled contour.fnc");
    EXPECT_EQ(notCompiled.Status, 1);
}

TEST_F(NcrunTest, BadArgumentsExitWithTwo)
{
    for (const char *args : {"--search x contour.fnc", "--bogus contour.fnc", "a.fnc b.fnc",
                             "--settings /no/such/folder contour.fnc",
                             "--answers /no/such/file contour.fnc"}) {
        SCOPED_TRACE(args);
        TNcrunResult r = Run(args);
        EXPECT_EQ(r.Status, 2);
        EXPECT_NE(r.Err.find("ncrun: "), std::string::npos) << r.Err;
    }
}

TEST_F(NcrunTest, BlockSearchStopsAtItsTarget)
{
    TNcrunResult r = Run("--search 9 contour.fnc");
    EXPECT_EQ(r.Status, 0) << r.Err;
    std::string last = r.Out.substr(r.Out.rfind('\n', r.Out.size() - 2) + 1);
    EXPECT_EQ(last.substr(0, 2), "9 ") << r.Out;
}

TEST_F(NcrunTest, AnswersFileAnswersTheDialogs)
{
    std::string answers = Temp.Write("answers.txt", "OK\n");
    std::string program = Temp.Write("ask.fnc", "G00 X1\n? READY TO CUT\nG00 X2\n");
    TNcrunResult r = Run("--answers '" + answers + "' '" + program + "'");
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Err.find("CNC Message: READY TO CUT"), std::string::npos) << r.Err;
}

long PeakChildMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

// Every file under Folder (relative name) with its bytes.
std::map<std::string, std::string> FolderContents(const std::string &Folder)
{
    std::map<std::string, std::string> files;
    for (const auto &e : std::filesystem::recursive_directory_iterator(Folder))
        files[std::filesystem::relative(e.path(), Folder).string()] =
            e.is_regular_file() ? ReadFile(e.path().string()) : "(folder)";
    return files;
}

// Without a settings folder of its own a run reads the installed settings
// where they are: its records are those of a run over a copy of them, yet
// the installed folder keeps every byte and gains no file, though the run
// saves its settings as it goes; what it saved goes with its temporary
// folder at the end.
TEST_F(NcrunTest, WithoutSettingsTheInstalledOnesAreReadInPlaceAndKept)
{
    const std::string installed = ORV_DATA_DIR;
    const auto before = FolderContents(installed);
    const std::string copy = Temp.File("copy");
    std::filesystem::copy(installed, copy, std::filesystem::copy_options::recursive);
    const std::string tmp = Temp.File("tmp");
    std::filesystem::create_directories(tmp);
    for (const std::string &args :
         {std::string("contour.fnc"), "--xnc '" + Temp.File("c.xnc") + "' contour.fnc"}) {
        SCOPED_TRACE(args);
        TNcrunResult inPlace = test::RunNcrun(Temp, args, Fixtures, "TMPDIR='" + tmp + "' ");
        EXPECT_EQ(inPlace.Status, 0) << inPlace.Err;
        TNcrunResult copied = test::RunNcrun(Temp, "--settings '" + copy + "' " + args, Fixtures);
        EXPECT_EQ(inPlace.Out, copied.Out);
        EXPECT_EQ(inPlace.Err, copied.Err);
        EXPECT_TRUE(std::filesystem::is_empty(tmp));
    }
    EXPECT_NE(FolderContents(copy), before) << "the runs saved no settings";
    EXPECT_EQ(FolderContents(installed), before);
}

// The settings file in UTF-16 (either byte order) or UTF-8 with its mark,
// as editors on other systems save it: the run reads it as the plain one
// (the same records) and saves it back in its own encoding with the same
// settings the plain one gets (the folder names aside).
TEST_F(NcrunTest, SettingsInOtherEncodingsAreReadAndSavedInTheirOwn)
{
    auto utf16 = [](const std::string &Text, bool Big) {
        std::string bytes = Big ? "\xFE\xFF" : "\xFF\xFE";
        for (char c : Text) // the fixture's settings are ASCII
            bytes += Big ? std::string{'\0', c} : std::string{c, '\0'};
        return bytes;
    };
    auto fromUtf16 = [](const std::string &Bytes, bool Big) {
        std::string text;
        for (size_t i = 2; i + 1 < Bytes.size(); i += 2)
            text += Bytes[Big ? i + 1 : i];
        return text;
    };
    const std::string plainFolder = test::CopyFixtureSettings(Temp, Fixtures);
    const std::string plain = ReadFile(plainFolder + "/Tarnwick.ini");
    TNcrunResult expected =
        test::RunNcrun(Temp, "--settings '" + plainFolder + "' contour.fnc", Fixtures);
    ASSERT_EQ(expected.Status, 0) << expected.Err;
    std::string saved = ReadFile(plainFolder + "/Tarnwick.ini");
    ASSERT_NE(saved, plain) << "the run saved no settings";
    const struct {
        const char *Name;
        std::function<std::string(const std::string &)> Encode, Decode;
    } cases[] = {
        {"UTF-16, little-endian", [&](const std::string &t) { return utf16(t, false); },
         [&](const std::string &b) { return fromUtf16(b, false); }},
        {"UTF-16, big-endian", [&](const std::string &t) { return utf16(t, true); },
         [&](const std::string &b) { return fromUtf16(b, true); }},
        {"UTF-8 with its mark", [](const std::string &t) { return "\xEF\xBB\xBF" + t; },
         [](const std::string &b) { return b.substr(0, 3) == "\xEF\xBB\xBF" ? b.substr(3) : ""; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string folder = Temp.File("encoded");
        std::filesystem::remove_all(folder);
        std::filesystem::copy(Fixtures + "settings", folder);
        std::ofstream(folder + "/Tarnwick.ini", std::ios::binary) << c.Encode(plain);
        TNcrunResult r = test::RunNcrun(Temp, "--settings '" + folder + "' contour.fnc", Fixtures);
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(r.Out, expected.Out);
        std::string back = c.Decode(ReadFile(folder + "/Tarnwick.ini"));
        for (size_t at; (at = back.find(folder)) != std::string::npos;)
            back.replace(at, folder.size(), plainFolder);
        EXPECT_EQ(back, saved);
    }
}

// A program saved with a mark (UTF-8, UTF-16 in either byte order) whose
// comment holds characters no 8-bit text holds (CJK, a euro sign) runs as
// the same text without a mark: its words are ASCII, its comment is read as
// UTF-8, and the records are the same.
TEST_F(NcrunTest, MarkedProgramsWithACjkCommentRunAsTheirText)
{
    std::string program = ReadFile(Fixtures + "contour.fnc");
    const std::string note = "(\xE4\xB8\xAD\xE6\x96\x87 \xE2\x82\xAC)";
    program.insert(program.find('\n', program.find("O1000")), " " + note);
    // UTF-16 units of the UTF-8 text (the fixture and the note need no pairs).
    std::u16string wide;
    for (size_t i = 0; i < program.size();) {
        const unsigned char lead = (unsigned char)program[i];
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
        char16_t unit = length == 1 ? lead : length == 2 ? lead & 0x1F : lead & 0x0F;
        for (size_t k = 1; k < length; ++k)
            unit = char16_t(unit << 6 | ((unsigned char)program[i + k] & 0x3F));
        wide += unit;
        i += length;
    }
    const auto utf16 = [&wide](bool Big) {
        std::string bytes = Big ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t c : wide) {
            const char high = char(c >> 8), low = char(c & 0xFF);
            bytes += Big ? std::string{high, low} : std::string{low, high};
        }
        return bytes;
    };
    const std::string path = Temp.File("noted.fnc");
    std::ofstream(path, std::ios::binary) << program;
    const TNcrunResult expected = Run("'" + path + "'");
    ASSERT_EQ(expected.Status, 0) << expected.Err;
    ASSERT_NE(expected.Out, "");
    const struct {
        const char *Name;
        std::string Bytes;
    } cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + program},
        {"UTF-16 little-endian", utf16(false)},
        {"UTF-16 big-endian", utf16(true)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.Bytes;
        const TNcrunResult r = Run("'" + path + "'");
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(r.Out, expected.Out);
        EXPECT_EQ(r.Err, expected.Err);
    }
}

// Nothing of the program is kept as it runs: the peak memory of a run of a
// million moves is that of a run of fifty thousand.
TEST_F(NcrunTest, MillionMovesRunInConstantMemory)
{
    auto generate = [this](const std::string &Name, int Moves) {
        std::ofstream out(Temp.File(Name));
        out << "G21 G90 G01 F500\n";
        for (int i = 0; i < Moves; ++i)
            out << 'X' << (i % 200) << " Y" << (i % 13) << '\n';
        return Temp.File(Name);
    };
    std::string small = generate("small.fnc", 50000);
    TNcrunResult first = Run("--xnc '" + Temp.File("small.xnc") + "' '" + small + "'");
    ASSERT_EQ(first.Status, 0) << first.Err;
    long smallPeak = PeakChildMemoryKb();
    std::string large = generate("large.fnc", 1000000);
    std::string command = std::string("'") + ORV_NCRUN + "' --settings '" + Temp.File("settings") +
                          "' --xnc '" + Temp.File("large.xnc") +
                          "' '" + large + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    long largePeak = PeakChildMemoryKb();
    EXPECT_EQ(std::filesystem::file_size(Temp.File("large.xnc")), (1000000u + 2) * 120);
    EXPECT_LT(largePeak, smallPeak + 4096) << "peak kB " << smallPeak << " then " << largePeak;
}

// Starts ncrun on Program from Folder with TMPDIR and XDG_RUNTIME_DIR at
// Tmp, every ending signal at its default whatever the tests run under;
// its standard output comes through the returned stream.
FILE *StartNcrun(const std::string &Folder, const std::string &Tmp, const std::string &Program,
                 pid_t &Pid)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return nullptr;
    Pid = ::fork();
    if (Pid == 0) {
        for (int sig : {SIGINT, SIGTERM, SIGHUP})
            ::signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::setenv("TMPDIR", Tmp.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", Tmp.c_str(), 1);
        ::dup2(pipe[1], STDOUT_FILENO);
        ::close(pipe[0]);
        ::close(pipe[1]);
        ::freopen("/dev/null", "w", stderr);
        if (::chdir(Folder.c_str()) == 0)
            ::execl(ORV_NCRUN, "ncrun", Program.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(pipe[1]);
    return ::fdopen(pipe[0], "r");
}

// Ended by a signal (Ctrl-C, a time limit, a closed terminal) while it
// runs, ncrun leaves nothing in the temporary folder: its own folder, with
// the compiled file of a run that names no output, goes as at a normal end;
// and ncrun ends by that signal. The run is an endless loop (M99 in the
// main program), stopped once its first records have come.
TEST_F(NcrunTest, ASignalLeavesNoTemporaryFolderBehind)
{
    const std::string program = Temp.Write("loop.fnc", "G21 G91 G01 X1 F1000\nM99\n");
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        const std::string tmp = Temp.File("tmp" + std::to_string(sig));
        std::filesystem::create_directories(tmp);
        pid_t pid = -1;
        FILE *out = StartNcrun(Fixtures, tmp, program, pid);
        ASSERT_NE(out, nullptr);
        ASSERT_GT(pid, 0);
        char line[4096];
        ASSERT_NE(std::fgets(line, sizeof line, out), nullptr) << "no records came";
        EXPECT_FALSE(std::filesystem::is_empty(tmp)) << "the run has its folder";
        ASSERT_EQ(::kill(pid, sig), 0);
        while (std::fgets(line, sizeof line, out)) {
        }
        std::fclose(out);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_TRUE(std::filesystem::is_empty(tmp));
    }
}

} // namespace
} // namespace orv
