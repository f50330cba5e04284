// Compiled move files: the writer (one 120-byte record per move, the end
// record last) and the reader (records back, the end of the file as the end
// of the program, short and faulty records reported).

#include "engine/form/CompiledInput.h"
#include "engine/form/CompilerOutput.h"
#include "engine/chain/EngineHost.h"
#include "engine/core/DIniFile.h"
#include "engine/core/DUtils.h"
#include "engine/form/tests/FormTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace orv {
namespace {

using test::EndRecord;
using test::Move;

// Fixture that writes compiled files through a fresh TCompilerOutput into the test folder and
// reads them back through TCompiledInput. It counts next-record requests in Requests and gathers
// every reported fault in Faults as "position detail : message".
class CompiledFilesTest : public ::testing::Test {
protected:
    std::string Write(const std::string &Name, std::vector<TCNC_data> Records)
    {
        TCompilerOutput out;
        out.OnNextNotify = [this](TObject *) { ++Requests; };
        // The save dialog's answer is queued before Start, because Start is what asks for the file
        // name; an empty answer would count as a cancelled dialog (see
        // CancelledSaveDialogAsksForNothing).
        Folder.Messages.Answer(Folder.File(Name));
        out.Start();
        for (auto &r : Records)
            out.Execute(r);
        return Folder.File(Name);
    }
    TCompiledInput &Open(const std::string &Path)
    {
        // Each Open replaces the previous input, but Faults is never cleared, so a test sees the
        // faults of every input it opened.
        Input = std::make_unique<TCompiledInput>(nullptr);
        Input->OnErrorEvent = [this](TObject *, int Pos, const std::string &Detail,
                                     const std::string &Message) {
            Faults.push_back(std::to_string(Pos) + " " + Detail + " : " + Message);
        };
        // LoadFile takes the name by reference and may rewrite it with the chosen path (see
        // WithoutAFileNameTheOpenDialogAsks), so the caller's string is copied first.
        std::string name = Path;
        EXPECT_TRUE(Input->LoadFile(name));
        return *Input;
    }
    // Motion codes of every record read, until ReadRecord gives false.
    std::vector<int> ReadAll(TCompiledInput &In)
    {
        std::vector<int> motions;
        TCompiledRecord rec;
        // The guard stops after 100 reads, so a reader that never signals its end fails the
        // comparison instead of hanging the test.
        for (int guard = 0; guard < 100; ++guard) {
            bool ok = In.ReadRecord(rec);
            // The motion is recorded even when the read fails; a failed read leaves
            // EndOfProgramCode in the record, so every list ends with that code.
            motions.push_back(RecordInt(rec, xnc::Motion));
            if (!ok || RecordInt(rec, xnc::Motion) == EndOfProgramCode)
                break;
        }
        return motions;
    }

    test::TFormFolder Folder;
    std::unique_ptr<TCompiledInput> Input;
    std::vector<std::string> Faults;
    int Requests = 0;
};

TEST_F(CompiledFilesTest, TwoMovesAndTheEndMake360Bytes)
{
    // Three records of 120 bytes each give the 360 bytes checked below.
    std::string path = Write("two.xnc", {Move(0, 1, 2, 3), Move(1, 4, 5, 6), EndRecord()});
    EXPECT_EQ(std::filesystem::file_size(path), 360u);
    EXPECT_EQ(Requests, 3) << "the start and each move ask; the end record does not";
    TCompiledInput &in = Open(path);
    EXPECT_EQ(ReadAll(in), (std::vector<int>{0, 1, EndOfProgramCode}));
    EXPECT_EQ(in.RecordCount(), 3);
    // State 2 follows a read of the end record; RewindStartsAgainFromTheFirstRecord shows 1 after
    // one move and 0 after a rewind.
    EXPECT_EQ(in.GetState(), 2);
    EXPECT_TRUE(Faults.empty());
}

TEST_F(CompiledFilesTest, RealsComeBackBitForBit)
{
    TCNC_data m = Move(1, 1.0 / 3, NoValue, -2.5e-7);
    m.Feed = 123.456;
    std::string path = Write("reals.xnc", {m});
    TCompiledInput &in = Open(path);
    TCompiledRecord rec;
    ASSERT_TRUE(in.ReadRecord(rec));
    TCNC_data back;
    CopyCompiledRecord(rec, back);
    EXPECT_EQ(back.X, 1.0 / 3);
    EXPECT_EQ(back.Y, 9e9);
    EXPECT_EQ(back.Z, -2.5e-7);
    EXPECT_EQ(back.Feed, 123.456);
}

// A run that was stopped wrote no end record: its last record is still a
// move; it runs, and the read after it ends the replay with the file named
// as unfinished. A replay from the start again says so again.
TEST_F(CompiledFilesTest, FileOfAStoppedRunRunsItsLastRecordThenStopsAsUnfinished)
{
    // No end record is written here, so the file holds two moves, 240 bytes. The reader supplies
    // the end code itself after record 2 and reports the fault at position 2.
    std::string path = Write("stopped.xnc", {Move(0, 1), Move(1, 2)});
    TCompiledInput &in = Open(path);
    EXPECT_EQ(ReadAll(in), (std::vector<int>{0, 1, EndOfProgramCode}));
    EXPECT_EQ(in.RecordCount(), 2);
    const std::string unfinished = "2 " + path +
                                   " is unfinished: no end of its program follows its record 2 "
                                   ": The run that wrote it stopped before its end";
    EXPECT_EQ(Faults, std::vector<std::string>{unfinished});
    // Rewinding and replaying reports the same fault again, so Faults ends up with two identical
    // entries.
    in.Rewind();
    EXPECT_EQ(ReadAll(in), (std::vector<int>{0, 1, EndOfProgramCode}));
    EXPECT_EQ(Faults, (std::vector<std::string>{unfinished, unfinished}));
}

// No run that reached its end leaves an empty file: it ends at once, as
// unfinished.
TEST_F(CompiledFilesTest, EmptyFileEndsAtOnceAsUnfinished)
{
    // Folder.Write stores raw content. The state is already 2 right after LoadFile, before any
    // read, and the fault is placed at position 0.
    const std::string path = Folder.Write("empty.xnc", "");
    TCompiledInput &in = Open(path);
    EXPECT_EQ(in.GetState(), 2);
    EXPECT_EQ(ReadAll(in), (std::vector<int>{EndOfProgramCode}));
    EXPECT_EQ(Faults, std::vector<std::string>{"0 " + path +
                                               " is unfinished: it holds no record : The run "
                                               "that wrote it stopped before its end"});
}

TEST_F(CompiledFilesTest, ShortLastRecordIsReportedAndEndsTheProgram)
{
    std::string path = Write("short.xnc", {Move(0, 1), Move(1, 2)});
    // The file is cut to 170 bytes: record 1 stays whole and record 2 keeps 50 of its 120 bytes.
    // Only motion 0 is read, then the short record ends the program with a fault at position 2.
    std::filesystem::resize_file(path, 120 + 50);
    TCompiledInput &in = Open(path);
    EXPECT_EQ(ReadAll(in), (std::vector<int>{0, EndOfProgramCode}));
    ASSERT_EQ(Faults.size(), 1u);
    EXPECT_EQ(Faults[0], "2 Record 2 is short: 50 of 120 bytes : Sorry File not recognised");
}

TEST_F(CompiledFilesTest, RandomBytesAreNotTakenForMoves)
{
    // This is 240 bytes, the size of two records, filled with bytes from (i * 7919 + 13) mod 251.
    // Record 1 is rejected, so not even one move is replayed.
    std::string junk(240, '\0');
    for (size_t i = 0; i < junk.size(); ++i)
        junk[i] = char((i * 7919 + 13) % 251);
    TCompiledInput &in = Open(Folder.Write("junk.xnc", junk));
    EXPECT_EQ(ReadAll(in), (std::vector<int>{EndOfProgramCode}));
    ASSERT_EQ(Faults.size(), 1u);
    // rfind with position 0 checks only that the fault text starts with that prefix.
    EXPECT_EQ(Faults[0].rfind("1 Record 1: ", 0), 0u) << Faults[0];
}

TEST_F(CompiledFilesTest, RewindStartsAgainFromTheFirstRecord)
{
    std::string path = Write("rewind.xnc", {Move(0, 1), Move(1, 2), EndRecord()});
    TCompiledInput &in = Open(path);
    TCompiledRecord rec;
    ASSERT_TRUE(in.ReadRecord(rec));
    EXPECT_EQ(in.GetState(), 1);
    in.Rewind();
    EXPECT_EQ(in.GetState(), 0);
    EXPECT_EQ(in.RecordCount(), 0);
    EXPECT_EQ(ReadAll(in), (std::vector<int>{0, 1, EndOfProgramCode}));
}

TEST_F(CompiledFilesTest, OnlyXncFilesAreOpened)
{
    struct TCase {
        const char *Name;
        bool Opens;
    } cases[] = {{"a.xnc", true}, {"b.XNC", true}, {"c.fnc", false}, {"d", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        std::string name = Folder.Write(c.Name, "");
        TCompiledInput in(nullptr);
        EXPECT_EQ(in.LoadFile(name), c.Opens);
    }
    TCompiledInput in(nullptr);
    std::string missing = Folder.File("missing.xnc");
    EXPECT_FALSE(in.LoadFile(missing));
    TCompiledRecord rec;
    // With no file loaded, ReadRecord returns false but still sets the end-of-program motion.
    EXPECT_FALSE(in.ReadRecord(rec)) << "no file loaded";
    EXPECT_EQ(RecordInt(rec, xnc::Motion), EndOfProgramCode);
}

TEST_F(CompiledFilesTest, WithoutAFileNameTheOpenDialogAsks)
{
    std::string path = Write("asked.xnc", {Move(0, 1)});
    TCompiledInput in(nullptr);
    Folder.Messages.Answer(path);
    // The name here is the folder itself, not a file, so LoadFile shows the open dialog and then
    // replaces the name with the answered path.
    std::string name = Folder.Dir().Path();
    EXPECT_TRUE(in.LoadFile(name));
    EXPECT_EQ(name, path);
    EXPECT_EQ(Folder.Messages.Log().back().Caption, "Open Compiled File");
}

// The end record marks a file whose run reached the program's end: one
// handed out after a stop is not written (the file keeps the moves made and
// never reads as the whole program) and is nothing for the outputs after.
TEST_F(CompiledFilesTest, EndRecordAfterAStopBecomesNothingForLaterOutputs)
{
    TCompilerOutput out;
    Folder.Messages.Answer(Folder.File("stop.xnc"));
    out.Start();
    TCNC_data move = Move(1, 7);
    out.Execute(move);
    // After Stop, Execute writes nothing for the end record and changes its Motion to NoMoveCode
    // in the caller's data.
    out.Stop();
    TCNC_data end = EndRecord();
    out.Execute(end);
    EXPECT_EQ(end.Motion, NoMoveCode);
    // The file is closed before it is read back, so its contents are complete when checked.
    out.CloseFile();
    std::ifstream in(Folder.File("stop.xnc"), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(bytes.size(), CompiledRecordSize) << "the move alone";
    TCompiledRecord rec;
    std::memcpy(rec.data(), bytes.data(), CompiledRecordSize);
    EXPECT_EQ(RecordInt(rec, xnc::Motion), 1);
}

TEST_F(CompiledFilesTest, CancelledSaveDialogAsksForNothing)
{
    TCompilerOutput out;
    int cancelled = 0;
    out.OnNextNotify = [this](TObject *) { ++Requests; };
    out.OnSaveCancelled = [&](TObject *) { ++cancelled; };
    // An empty answer is a cancelled dialog: OnSaveCancelled fires once, nothing asks for a
    // record, and no file is opened.
    Folder.Messages.Answer("");
    out.Start();
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(Requests, 0);
    EXPECT_FALSE(out.FileOpen());
}

TEST_F(CompiledFilesTest, DialogUsesAndKeepsTheXncFolder)
{
    std::filesystem::create_directory(Folder.File("xnc"));
    // Saving into the xnc subfolder stores that folder, with a trailing slash, under "XNC Folder"
    // in the main ini. The next Start is only checked to show a dialog of kind "file".
    Write("xnc/f.xnc", {});
    EXPECT_EQ(TDIniFile(MainIniPath()).ReadString("directories", "XNC Folder", ""),
              Folder.File("xnc/"));
    TCompilerOutput out;
    Folder.Messages.Answer("");
    out.Start();
    EXPECT_EQ(Folder.Messages.Log().back().Kind, "file");
}

} // namespace
} // namespace orv
