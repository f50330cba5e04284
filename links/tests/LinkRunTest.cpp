// ncrun --machine --link against the controller simulator program: a
// program of G0, G1, G2, M3 S1000, M8, T2 M6 and M30 homes, runs to its
// end and sends exactly the expected write frames, also through a line
// that garbles, drops and corrupts bytes (the same frames plus resends);
// an M code never completed and a guard open at the tool change stop the
// run with their errors.

#include "links/tests/NcrunRig.h"

#include <algorithm>
#include <regex>

#ifndef ORV_CTRLSIM
#error "ORV_CTRLSIM names the simulator program"
#endif

namespace orv {
namespace {

using test::Lines;
using test::ReadFile;
using TRun = test::TNcrunRun;

class LinkRunTest : public test::TNcrunRig {
protected:
    LinkRunTest() {
        Machine({{"Control Type=0", "Control Type=5"}, {"Baud rate=9600", "Baud rate=19200"}});
    }
    // Control Type and program file of the machine.
    void SetMachine(int ControlType, const std::string &MintFile = "NONE") {
        Machine({{"Control Type=5", "Control Type=" + std::to_string(ControlType)},
                 {"Mint File=NONE", "Mint File=" + MintFile}});
    }

    // Starts the simulator with Args, maps COM1 to it and runs ncrun (with
    // Env, "NAME=value "). The link's answer deadlines read the simulator's
    // clock, which stands while the simulator has not answered all it was
    // sent: a simulator held up by a loaded machine is no silent controller,
    // and only a controller that stays silent has its frames sent again.
    TRun Run(const std::vector<std::string> &SimArgs, int ScreenUpdateMs = 0,
             const std::string &Env = "") {
        std::string clock = Temp.File("line.clock");
        std::vector<std::string> args = SimArgs;
        args.insert(args.end(), {"--clock-file", clock});
        return TNcrunRig::Run(
            ORV_CTRLSIM, args,
            [&](TIniFile &Main) {
                if (ScreenUpdateMs > 0)
                    Main.WriteInteger("Default Settings", "ScreenUpdate", ScreenUpdateMs);
            },
            "ORV_LINE_CLOCK_FILE='" + clock + "' " + Env);
    }
    // A run on a clean line, where every frame is answered: a frame goes
    // again only after 30 s, so a stall of the link on a loaded test machine
    // costs no resend and the runs can ask for none.
    TRun RunAnswered(const std::vector<std::string> &SimArgs) {
        return Run(SimArgs, 0, "ORV_LINE_RESEND_MS=30000 ");
    }

    // The write frames of the log ("time < write bytes"), a frame sent
    // again at once (a resend) counted once.
    static std::vector<std::string> WriteFrames(const TRun &R, int *Resends = nullptr) {
        std::vector<std::string> frames;
        int resends = 0;
        for (const std::string &line : R.Log) {
            std::istringstream in(line);
            std::string time, dir, kind, bytes;
            in >> time >> dir >> kind;
            std::getline(in, bytes);
            if (dir != "<" || kind != "write")
                continue;
            bytes = bytes.substr(1);
            if (!frames.empty() && frames.back() == bytes) {
                ++resends;
                continue;
            }
            frames.push_back(bytes);
        }
        if (Resends)
            *Resends = resends;
        return frames;
    }
    // The write frames the simulator carried out, in order: a resend of a
    // frame carried out already would be there twice.
    static std::vector<std::string> CarriedOut(const TRun &R) {
        std::vector<std::string> frames;
        for (const std::string &line : R.Log) {
            size_t at = line.find(" = done ");
            if (at != std::string::npos)
                frames.push_back(line.substr(at + 8));
        }
        return frames;
    }
    // The write frames the simulator carried out, as they are: two identical
    // frames back to back are two writes (the program's own, or one doubled).
    // The one exception is the stop: it has no entry to read back, so a stop
    // whose answer was lost on the line goes again, and stopping a stopped
    // machine does nothing; a stop carried out twice in a row is the one stop.
    static std::vector<std::string> CarriedOutOnce(const TRun &R) {
        std::vector<std::string> frames = CarriedOut(R);
        const std::string stop = "<EOT>ST6<ETX>6";
        frames.erase(std::unique(frames.begin(), frames.end(),
                                 [&stop](const std::string &A, const std::string &B) {
                                     return A == stop && B == stop;
                                 }),
                     frames.end());
        return frames;
    }
    // A run on a line with faults: every frame carried out exactly once, in
    // order, with status 0; or status 1 with the link's report naming the
    // frame whose fate could not be told.
    static void ExactOrStoppedNamingTheFrame(const TRun &R) {
        if (R.Status == 0) {
            ExpectFrames(CarriedOutOnce(R), Expected());
            return;
        }
        EXPECT_EQ(R.Status, 1) << R.Err;
        EXPECT_NE(R.Err.find("LowLevel Link Fault"), std::string::npos) << R.Err;
        EXPECT_NE(R.Err.find("\n<EOT>"), std::string::npos) << R.Err;
    }
    // Every write frame the simulator received, in order, resends included.
    static std::vector<std::string> AllWrites(const TRun &R) {
        std::vector<std::string> frames;
        for (const std::string &line : R.Log) {
            size_t at = line.find(" < write ");
            if (at != std::string::npos)
                frames.push_back(line.substr(at + 9));
        }
        return frames;
    }
    // Frames that only stop the machine or tell it the operator's mode.
    static bool StopOrMode(const std::string &Frame) {
        return Frame == "<EOT>ST6<ETX>6" || Frame == "<EOT>MB601,0<ETX>#" ||
               Frame.rfind("<EOT>MB602,", 0) == 0;
    }
    // Frames that move the machine or start a command: a positioning move,
    // a homing, a tool, an M code or the handshake of one.
    static bool MovesOrCommands(const std::string &Frame) {
        for (const char *acts : {"<EOT>VA", "<EOT>MA", "<EOT>CA", "<EOT>MR", "<EOT>HM", "<EOT>HS",
                                 "<EOT>MB607,", "<EOT>MB618,", "<EOT>MB601,07", "<EOT>MB601,18"})
            if (Frame.rfind(acts, 0) == 0)
                return true;
        return false;
    }
    static int Occurrences(const std::string &Text, const std::string &Part) {
        int n = 0;
        for (size_t at = Text.find(Part); at != std::string::npos; at = Text.find(Part, at + 1))
            ++n;
        return n;
    }
    static int Count(const TRun &R, const std::string &Kind) {
        int n = 0;
        for (const std::string &line : R.Log)
            if (line.find(" < " + Kind + " ") != std::string::npos)
                ++n;
        return n;
    }
    // The mode writes ("MB602,n") follow the machine's poll timer, which the
    // run's waits serve at times of their own: they are compared as a list
    // of their own, the other frames in their order.
    static void ExpectFrames(const std::vector<std::string> &Got,
                             const std::vector<std::string> &Want) {
        auto split = [](const std::vector<std::string> &All, std::vector<std::string> &Modes) {
            std::vector<std::string> rest;
            for (const std::string &f : All)
                (f.rfind("<EOT>MB602,", 0) == 0 || f.rfind("<EOT>MB6%02,", 0) == 0 ? Modes : rest)
                    .push_back(f);
            return rest;
        };
        std::vector<std::string> gotModes, wantModes;
        std::vector<std::string> got = split(Got, gotModes), want = split(Want, wantModes);
        EXPECT_EQ(got, want) << FirstDifference(got, want);
        EXPECT_EQ(gotModes, wantModes) << FirstDifference(gotModes, wantModes);
    }
    // Where two lists of frames part, with the frames around it: the
    // printed lists are cut short after a few dozen.
    static std::string FirstDifference(const std::vector<std::string> &Got,
                                       const std::vector<std::string> &Want) {
        size_t at = 0;
        while (at < Got.size() && at < Want.size() && Got[at] == Want[at])
            ++at;
        if (at == Got.size() && at == Want.size())
            return "";
        std::ostringstream out;
        out << "the lists part at frame " << at << " (got " << Got.size() << ", want "
            << Want.size() << ")";
        size_t from = at < 3 ? 0 : at - 3;
        for (const auto *side : {&Got, &Want}) {
            out << (side == &Got ? "\n  got: " : "\n want: ");
            for (size_t i = from; i < side->size() && i < at + 6; ++i)
                out << (i == at ? " >>" : " ") << (*side)[i];
        }
        return out.str();
    }
    static std::string ExpectedFile(const std::string &Name = "link_run") {
        return std::string(ORV_SOURCE_DIR) + "/links/tests/data/" + Name + ".frames";
    }
    static std::vector<std::string> Expected(const std::string &Name = "link_run") {
        return Lines(ReadFile(ExpectedFile(Name)));
    }
    // A run of the program that must write exactly the frames of Name.
    void RunsExactly(const std::vector<std::string> &SimArgs, const std::string &Name) {
        TRun r = RunAnswered(SimArgs);
        EXPECT_EQ(r.Status, 0) << r.Err;
        if (std::getenv("ORV_UPDATE_GOLDEN")) {
            std::ofstream out(ExpectedFile(Name), std::ios::binary);
            for (const std::string &f : WriteFrames(r))
                out << f << "\n";
        }
        int resends = 0;
        ExpectFrames(WriteFrames(r, &resends), Expected(Name));
        EXPECT_EQ(resends, 0);
        EXPECT_NE(r.Out.find("POS X60000 Y60000 Z0 X150.000 Y150.000 Z0.000"), std::string::npos)
            << r.Out;
        Last = r;
    }
    TRun Last;
};

TEST_F(LinkRunTest, RunsTheProgramToItsEnd) {
    TRun r = RunAnswered({});
    EXPECT_EQ(r.Status, 0) << r.Err;
    // ORV_UPDATE_GOLDEN=1 writes the expected frames from this run.
    if (std::getenv("ORV_UPDATE_GOLDEN")) {
        std::ofstream out(ExpectedFile(), std::ios::binary);
        for (const std::string &f : WriteFrames(r))
            out << f << "\n";
    }
    int resends = 0;
    ExpectFrames(WriteFrames(r, &resends), Expected());
    EXPECT_EQ(resends, 0);
    EXPECT_GT(Count(r, "read"), 0);
    EXPECT_NE(r.Out.find("M B2 "), std::string::npos);
    EXPECT_NE(r.Out.find("POS X60000 Y60000 Z0 X150.000 Y150.000 Z0.000"), std::string::npos)
        << r.Out;
}

TEST_F(LinkRunTest, ALineWithFaultsLosesAndDoublesNothing) {
    TRun r = Run({"--fault", "garble:MA6", "--fault", "garble-answer:MB618,3<ETX>", "--fault",
                  "bad-check:MB61<ENQ>:2", "--fault", "nak:CA3", "--fault",
                  "status-before-check:ZZ6<ENQ>:3", "--fault", "drop:VA668000", "--fault",
                  "late-ack:MB604,1000"});
    EXPECT_EQ(r.Status, 0) << r.Err;
    ExpectFrames(CarriedOutOnce(r), Expected());
    // The garbled move and the refused arc went again; the move and the
    // M code whose acknowledgements were lost or damaged were read back.
    EXPECT_GE(AllWrites(r).size() - CarriedOut(r).size(), 2u);
    EXPECT_GE(Count(r, "read"), 2);
}

// Refusals carry the motion bits (0x83 idle, 0x91 moving): the rapid
// move, two feed moves, the arc and the Z homing refused once each, and
// every motion frame that comes while the axes still move refused. Each
// goes again; no move is taken as done before a status after it shows it
// ended, so none comes while another moves, and every block is carried
// out once.
TEST_F(LinkRunTest, RefusalsWithTheMotionBitsAndMovesRefusedWhileMoving) {
    TRun r = Run({"--fault", "nak:MA6", "--fault", "nak:VA6:2", "--fault", "nak:CA3", "--fault",
                  "nak:HM20", "--fault", "refuse-moving::-1"});
    EXPECT_EQ(r.Status, 0) << r.Err;
    ExpectFrames(CarriedOutOnce(r), Expected());
}

TEST_F(LinkRunTest, SeededRandomFaults) {
    TRun r = Run({"--fault-rate", "8", "--seed", "20"});
    ExactOrStoppedNamingTheFrame(r);
}

// The status bytes carry no frame number. A duplicate ACK that comes
// while the next frame is open takes its place; the next frame's refusal
// then finds no frame open. That write is read back and sent again: the
// M code is still carried out, once.
TEST_F(LinkRunTest, AStaleAcknowledgementLosesNoBlock) {
    TRun r = Run({"--fault", "stale-ack:MB604,1000", "--fault", "nak:MB618,3"});
    EXPECT_EQ(r.Status, 0) << r.Err;
    ExpectFrames(CarriedOutOnce(r), Expected());
    std::vector<std::string> writes = AllWrites(r);
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "<EOT>MB618,3<ETX>("), 2);
}

// A duplicate of every acknowledgement just before the next frame's
// answer, with refusals, garbled frames and lost bytes at random: every
// block is carried out once, or the run stops naming the frame whose own
// answer was lost behind a duplicate (a frame no read can check).
TEST_F(LinkRunTest, StaleAcknowledgementsAmongSeededFaults) {
    TRun r = Run({"--fault", "stale-ack::-1", "--fault-rate", "10", "--seed", "7", "--rate-kinds",
                  "nak,garble,drop"});
    ExactOrStoppedNamingTheFrame(r);
}

// Moves that go nowhere on a clean line: a rapid to where homing left the
// axes and a feed move to it, the same move twice, two tool changes in a
// row (the tool-change position reached twice). Whether their answers are
// fresh or stale, the axes stand at their ends: each program runs to its
// end on Control Types 5, 0 and 6, every write carried out once.
TEST_F(LinkRunTest, MovesToWhereTheAxesStandRunToTheEnd) {
    struct TProgram {
        const char *Name, *Text;
    } programs[] = {
        {"a move of no length", "G0 X0 Y0 Z0\nG1 F600\nG1 X0 Y0\nG1 X10 Y0\nM30\n"},
        {"the same move twice", "G1 X10 Y5 F600\nG1 X10 Y5\nM30\n"},
        {"two tool changes", "T2 M06\nT3 M06\nM30\n"},
    };
    struct TType {
        int ControlType;
        std::vector<std::string> SimArgs;
    } types[] = {
        {5, {}}, {0, {"--version", "vn2.0.4"}}, {6, {"--version", "vn2.1", "--length-check"}}};
    for (const TType &t : types) {
        if (t.ControlType == 0)
            SetMachine(0); // the version read tells Types 0 and 6 apart
        for (const TProgram &p : programs) {
            SCOPED_TRACE(std::to_string(t.ControlType) + ": " + p.Name);
            Program =
                Temp.Write(std::string("program") + std::to_string(&p - programs) + ".fnc", p.Text);
            TRun r = RunAnswered(t.SimArgs);
            EXPECT_EQ(r.Status, 0) << r.Err;
            EXPECT_EQ(r.Err.find("LowLevel"), std::string::npos) << r.Err;
            // Nothing went twice (the probe's start frame is no write the
            // program's controller carries out).
            std::vector<std::string> done = CarriedOut(r), sent = AllWrites(r);
            for (auto *frames : {&done, &sent})
                frames->erase(std::remove(frames->begin(), frames->end(), "<EOT>M312<ETX>z"),
                              frames->end());
            EXPECT_EQ(done, sent);
        }
    }
}

// The blocks ncrun sent to the machine ("M ..." lines), in order.
std::vector<std::string> MachineBlocks(const std::vector<std::string> &Out) {
    std::vector<std::string> blocks;
    for (const std::string &line : Out)
        if (line.rfind("M ", 0) == 0)
            blocks.push_back(line);
    return blocks;
}

// A Block Search on the link: the search moves nothing, then the restart
// comes down over the target and gives the controller the blocks an
// uninterrupted run gives it from the target on, to the program's end.
TEST_F(LinkRunTest, ABlockSearchRestartsTheProgramOnTheLink) {
    // Each run from the default data: a run leaves its last tool in the
    // spindle for the next.
    auto fresh = [this] {
        std::filesystem::remove_all(Settings);
        std::filesystem::copy(ORV_DATA_DIR, Settings, std::filesystem::copy_options::recursive);
        Machine({{"Control Type=0", "Control Type=5"}, {"Baud rate=9600", "Baud rate=19200"}});
    };
    const TRun whole = RunAnswered({});
    ASSERT_EQ(whole.Status, 0) << whole.Err;
    const std::vector<std::string> wholeOut = Lines(whole.Out);
    struct TRow {
        const char *Name;
        int Line;
    } rows[] = {{"the feed move", 2}, {"the arc", 3}};
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Name);
        Options = "--search " + std::to_string(row.Line);
        fresh();
        const TRun r = RunAnswered({});
        EXPECT_EQ(r.Status, 0) << r.Err;
        const std::vector<std::string> out = Lines(r.Out);
        const auto searched =
            std::find(out.begin(), out.end(), "SEARCHED " + std::to_string(row.Line));
        ASSERT_NE(searched, out.end()) << r.Out << r.Err;
        EXPECT_TRUE(MachineBlocks({out.begin(), searched}).empty()) << r.Out;
        const auto target = std::find_if(wholeOut.begin(), wholeOut.end(), [&](const auto &L) {
            return L.rfind(std::to_string(row.Line) + " ", 0) == 0;
        });
        ASSERT_NE(target, wholeOut.end()) << whole.Out;
        const std::vector<std::string> fromTarget = MachineBlocks({target, wholeOut.end()});
        const std::vector<std::string> after = MachineBlocks({searched, out.end()});
        ASSERT_GE(after.size(), fromTarget.size()) << r.Out;
        EXPECT_EQ(std::vector<std::string>(after.end() - fromTarget.size(), after.end()),
                  fromTarget)
            << r.Out;
        EXPECT_NE(r.Out.find("POS X60000 Y60000 Z0 X150.000 Y150.000 Z0.000"), std::string::npos)
            << r.Out;
    }
}

// Status polls and reads whose requests lose their first letter on the
// way are answered "er": each is asked again, and the run is exact.
TEST_F(LinkRunTest, ReadsAnsweredWithAnErrorAreAskedAgain) {
    TRun r = Run({"--fault", "drop-in:MB619<ENQ>:2", "--fault", "drop-in:ZZ6<ENQ>:2", "--fault",
                  "drop-in:MB65<ENQ>"});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err.find("erunknown"), std::string::npos) << r.Err;
    ExpectFrames(CarriedOutOnce(r), Expected());
}

// Two equal bytes lost from the connection's "MB615,10000" keep its check:
// the controller takes "MB615,100". The write is read back and goes
// again; the run is exact from then on.
TEST_F(LinkRunTest, ACommsWriteChangedOnTheWayIsWrittenAgain) {
    TRun r = Run({"--fault", "xor-drop:MB615,10000"});
    EXPECT_EQ(r.Status, 0) << r.Err;
    std::vector<std::string> done = CarriedOut(r);
    auto damaged = std::find(done.begin(), done.end(), "<EOT>MB615,100<ETX>'");
    ASSERT_NE(damaged, done.end()) << "the fault was not put on the frame";
    ASSERT_NE(damaged + 1, done.end());
    EXPECT_EQ(damaged[1], "<EOT>MB615,10000<ETX>'");
    done.erase(damaged);
    ExpectFrames(done, Expected());
}

// The controller falls silent as the connection's last frame (CT) comes:
// the connection fails, and the report names the frame.
TEST_F(LinkRunTest, AConnectionFailingOnAnUnansweredFrameNamesIt) {
    TRun r = Run({"--fault", "freeze:CT6"}, 0, "ORV_LINE_RESEND_MS=500 ");
    EXPECT_EQ(r.Status, 1) << r.Err;
    EXPECT_NE(r.Err.find("LowLevel Link Fault"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("<EOT>CT6<ETX>&(CT): its own answer did not come"), std::string::npos)
        << r.Err;
    EXPECT_NE(r.Err.find("did not connect"), std::string::npos) << r.Err;
}

// The commands the controller carried out through the handshake, in
// order: "M3" for an M code, "T2" for a tool, "entry 20" for another.
std::vector<std::string> Commands(const TRun &R) {
    std::vector<std::string> done;
    for (const std::string &line : R.Log) {
        size_t at = line.find(" = command ");
        if (at != std::string::npos)
            done.push_back(line.substr(at + 11));
    }
    return done;
}

// True when every command the handshake starts ("MB601,n") went out only
// once the command before it had been carried out.
bool EachCommandAfterTheLast(const TRun &R) {
    bool pending = false;
    for (const std::string &line : R.Log) {
        if (line.find(" = command ") != std::string::npos)
            pending = false;
        if (line.find(" < write <EOT>MB601,") == std::string::npos ||
            line.find(" < write <EOT>MB601,0<") != std::string::npos)
            continue;
        if (pending)
            return false;
        pending = true;
    }
    return true;
}

// A read frame carries no check byte and a reply names no entry: a read of
// the command handshake changed on the way asks for entry 0 and is answered
// 0, a read of the guard asks for entry 18, and a reply held back on the
// line answers the read after it. None ends a command's wait before the
// controller has carried it out, sends a command again or refuses one: each M code and tool is
// carried out once, in the program's order, each after the last. A command takes the controller 400
// ms here, so the next one would come while it is still pending (the controller then carries out
// the M8 in the M3's place, and again in its own).
TEST_F(LinkRunTest, AReadAnsweredForAnotherEntryIsReadAgain) {
    const std::vector<std::string> clean = {"entry 20", "T1", "M3", "M8", "T2", "M6", "M30"};
    struct TRow {
        const char *Name, *Fault, *Injected;
    } rows[] = {
        {"the M3's handshake read back", "garble-read:MB61<ENQ>:1:MB601,18", " x garbled "},
        {"the M3's first wait read", "garble-read:MB61<ENQ>:1:MB601,18:1", " x garbled "},
        {"the tool's first wait read", "garble-read:MB61<ENQ>:1:MB607,2:1", " x garbled "},
        {"a reply held back ahead of the M3's", "stale-reply:MB61<ENQ>:1:MB601,18",
         "<STX>mb3<ETX>?<STX>mb18<ETX>"},
        // Entry 18's 0 for the closed guard would refuse the first tool
        // change with "Close the Guard !".
        {"the guard's read at the connection", "garble-read:MB619<ENQ>", " x garbled "},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Name);
        // Each run from the default data: a run leaves its last tool in the
        // spindle for the next.
        std::filesystem::remove_all(Settings);
        std::filesystem::copy(ORV_DATA_DIR, Settings, std::filesystem::copy_options::recursive);
        Machine({{"Control Type=0", "Control Type=5"}, {"Baud rate=9600", "Baud rate=19200"}});
        TRun r = RunAnswered({"--clear-delay", "400", "--fault", row.Fault});
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(Commands(r), clean);
        EXPECT_TRUE(EachCommandAfterTheLast(r));
        ExpectFrames(CarriedOutOnce(r), Expected());
        EXPECT_TRUE(std::any_of(r.Log.begin(), r.Log.end(), [&](const std::string &Line) {
            return Line.find(row.Injected) != std::string::npos;
        })) << "the fault was not put on the line";
    }
}

TEST_F(LinkRunTest, AnMCodeNeverCompletedStopsTheRun) {
    TRun r = Run({"--fault", "never-done:M8|"});
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find("Mcode error"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("\"M8\" operation Timed Out"), std::string::npos) << r.Err;
    std::vector<std::string> frames = WriteFrames(r);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "<EOT>MB607,2<ETX>'"), 0);
}

// What the controller was told to do once homed, in order: "move" for a
// positioning frame, "M<n>" for an M code, "T<n>" for a tool (the framed
// and the length-byte forms alike).
std::vector<std::string> ActsAfterHoming(const std::vector<std::string> &Frames) {
    static const std::regex comms("<EOT>MB6.?(\\d\\d),(\\d+)<ETX>.*");
    std::vector<std::string> acts;
    for (const std::string &frame : Frames) {
        if (frame.rfind("<EOT>HM", 0) == 0) {
            acts.clear();
            continue;
        }
        for (const char *move : {"<EOT>VA", "<EOT>MA", "<EOT>CA", "<EOT>MR"})
            if (frame.rfind(move, 0) == 0)
                acts.push_back("move");
        std::smatch m;
        if (!std::regex_match(frame, m, comms))
            continue;
        if (m[1] == "18")
            acts.push_back("M" + m[2].str());
        if (m[1] == "07")
            acts.push_back("T" + m[2].str());
    }
    return acts;
}

// The controller carries out every M code in a control's order, alone or
// in company: spindle and coolant on before the line's move, the tool
// change before the spindle, stops and the end after the move; a line
// with no move sends its code alone.
TEST_F(LinkRunTest, MCodesReachTheControllerBeforeOrAfterTheirMove) {
    Program = Temp.Write("order.fnc", "G21 G90 G54\n"
                                      "G0 X10 Y10 Z5 S1000 M3\n"
                                      "G1 Z-1 F300\n"
                                      "G1 X40 M05\n"
                                      "G0 Z15 M05\n"
                                      "M08\n"
                                      "G1 X20 M09\n"
                                      "G0 Z20 M01\n"
                                      "S2000 M03 M06 T2\n"
                                      "M05 M09\n"
                                      "T1 M06\n"
                                      "G0 X10 Y10 M30\n");
    // Tool 1 is in the spindle at the start, and again at the end for the
    // next control's run.
    const std::vector<std::string> expected = {
        "M3", "move", "move", "move", "M5", "move", "M5", "M8", "move", "M9", "move", "M1", "move",
        "T2", "M6",   "M3",   "M5",   "M9", "move", "T1", "M6", "move", "M30"};
    struct TType {
        int ControlType;
        std::vector<std::string> SimArgs;
    } types[] = {
        {5, {}}, {0, {"--version", "vn2.0.4"}}, {6, {"--version", "vn2.1", "--length-check"}}};
    for (const TType &t : types) {
        SCOPED_TRACE("Control Type " + std::to_string(t.ControlType));
        if (t.ControlType == 0)
            SetMachine(0); // the version read tells Types 0 and 6 apart
        TRun r = RunAnswered(t.SimArgs);
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(ActsAfterHoming(WriteFrames(r)), expected);
    }
}

// "T0 M06" at a program's end puts the tool away: the controller goes to
// the change position and changes to tool 0, and the run ends.
TEST_F(LinkRunTest, ToolZeroIsAChangeToNoTool) {
    Program = Temp.Write("away.fnc", "G21 G90 G54\nG0 X10 Y10 Z5\nT0 M06\nM30\n");
    TRun r = RunAnswered({});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(ActsAfterHoming(WriteFrames(r)),
              (std::vector<std::string>{"move", "move", "T0", "M6", "M30"}));
}

// The guard opens as M8 is carried out; the poll that would notice it
// first is far off, so the tool change finds it.
TEST_F(LinkRunTest, TheGuardOpenAtTheToolChange) {
    TRun r = Run({"--fault", "guard-open:MB618,8"}, 60000);
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find("Toolchange Error"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("Machine not safe"), std::string::npos) << r.Err;
    // The block ends with its error: no M6 goes after it.
    std::vector<std::string> frames = WriteFrames(r);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "<EOT>MB618,6<ETX>-"), 0);
}

// Control Type 0: the probe's version "vn2.0.4" keeps it; its start frame
// goes before the frames of the Control Type 5 run.
TEST_F(LinkRunTest, ControlType0AgainstVersion204) {
    SetMachine(0);
    RunsExactly({"--version", "vn2.0.4"}, "link_run_type0");
    // "Mint File=NONE" names no file: no warning about it.
    EXPECT_EQ(Last.Err.find("Mint program file"), std::string::npos) << Last.Err;
    EXPECT_EQ(Expected("link_run_type0").front(), "<EOT>M312<ETX>z");
    std::vector<std::string> rest = Expected("link_run_type0");
    rest.erase(rest.begin());
    ExpectFrames(rest, Expected());
}

// Control Type 0 in the machine file, but "vn2.1" answers: the link runs
// Control Type 6, every write frame but "CT" and "ST" with its length
// byte, which the simulator checks.
TEST_F(LinkRunTest, ControlType6AgainstVersion21) {
    SetMachine(0);
    RunsExactly({"--version", "vn2.1", "--length-check"}, "link_run_type6");
    EXPECT_EQ(Last.Err.find("Mint program file"), std::string::npos) << Last.Err;
    std::vector<std::string> frames = Expected("link_run_type6");
    EXPECT_NE(std::find(frames.begin(), frames.end(), "<EOT>MB6%07,2<ETX><STX>"), frames.end());
    EXPECT_NE(std::find(frames.begin(), frames.end(), "<EOT>CT6<ETX>&"), frames.end());
}

// The controller's program is missing: the probe loads the program file
// over the command line, starts it, and the run goes on as Control Type 6.
TEST_F(LinkRunTest, AMissingProgramIsLoadedAndStartedFirst) {
    SetMachine(6, std::string(ORV_SOURCE_DIR) + "/links/tests/data/link_run.mnt");
    RunsExactly({"--version", "vn2.1", "--length-check", "--no-program"}, "link_run_download");
    // The two forms of the mode frame, then the frames of Control Type 6.
    std::vector<std::string> frames = Expected("link_run_download");
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0], "<EOT>M310<ETX>x");
    EXPECT_EQ(frames[1], "<EOT>M31\"0<ETX>Z");
    ExpectFrames({frames.begin() + 2, frames.end()}, Expected("link_run_type6"));
    std::vector<std::string> lines;
    for (const std::string &line : Last.Log)
        if (line.find(" < line ") != std::string::npos)
            lines.push_back(line.substr(line.find(" < line ") + 8));
    EXPECT_EQ(lines,
              (std::vector<std::string>{"ver", "REM Controller program of the link runs",
                                        "comms(31) = 5", "comms(32) = 4", "auto", "LOAD main",
                                        "print \"mill ready\"", "loop", "endl", "<1A>", "run"}));
}

TEST_F(LinkRunTest, NoControllerOnThePort) {
    std::ofstream(Settings + "/Tarnwick.ini", std::ios::app)
        << "\n[Serial Ports]\nCOM1=" << Temp.File("no-such-port") << "\n";
    TRun r = RunNcrun();
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find("Error Locating COM1"), std::string::npos) << r.Err;
}

// The controller hangs in the middle of the run (as the arc arrives): the
// arc's frame is given up after its 21 sends and
// reported once, in one message; the stop is tried once (its own 21
// sends), nothing goes out after it, and ncrun ends with status 1. Frames
// go again every 500 ms of the simulator's clock here, so each give-up
// takes about 10 s. The simulator is held up for 1.5 s as the first
// homing frame arrives, as a loaded machine may hold it up: that stops
// its clock, so the late answer costs no resend (a homing sent again
// blind would end the run early). That the run
// ends rather than tries again shows in what went out: exactly those
// sends and nothing more (a run that never ended would fail at the
// harness's limit).
TEST_F(LinkRunTest, ADeadControllerEndsTheRunOnce) {
    for (int type : {5, 0}) {
        SCOPED_TRACE(type);
        if (type == 0)
            SetMachine(0);
        TRun r = Run({"--version", "vn2.0.4", "--fault", "held-up:HM20", "--fault", "freeze:CA3"},
                     0, "ORV_LINE_RESEND_MS=500 ");
        EXPECT_EQ(r.Status, 1) << r.Err;
        EXPECT_EQ(Occurrences(r.Err, "LowLevel Timed Out"), 1) << r.Err;
        EXPECT_NE(r.Err.find("Major problem sending<EOT>CA3"), std::string::npos) << r.Err;
        EXPECT_EQ(r.Err.find("Major Timeout Problem"), std::string::npos) << r.Err;
        std::vector<std::string> writes = AllWrites(r);
        auto arc = std::find_if(writes.begin(), writes.end(),
                                [](const std::string &f) { return f.rfind("<EOT>CA3", 0) == 0; });
        ASSERT_NE(arc, writes.end());
        std::vector<std::string> after(arc, writes.end());
        std::vector<std::string> want(21, *arc);
        want.insert(want.end(), 21, "<EOT>ST6<ETX>6");
        EXPECT_EQ(after, want);
    }
}

// Homing fails: the guard opens as X homes (and closes again at the stop
// that ends the homing). ncrun says so and does not start the program;
// after it nothing goes to the machine but homing frames already on
// their way, stops and mode writes: no move, no tool change, no M code.
// One more frame may follow the stop: the controller loses its feed while
// the guard is open, and when the machine's poll saw the guard open and
// then closed again, the feed in force (the homing feed) goes again, once.
// It sets back what the controller had and moves nothing; whether it goes
// depends on whether a poll fell while the guard was open.
TEST_F(LinkRunTest, AFailedHomingEndsTheRun) {
    TRun r = Run({"--fault", "guard-blip:HM02"}, 0, "ORV_LINE_RESEND_MS=30000 ");
    EXPECT_EQ(r.Status, 1) << r.Err;
    EXPECT_NE(r.Err.find("Homing Error"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("the program is not run"), std::string::npos) << r.Err;
    std::vector<std::string> writes = AllWrites(r);
    auto homing = std::find(writes.begin(), writes.end(), "<EOT>HM02<ETX><NUL>");
    ASSERT_NE(homing, writes.end());
    auto isFeed = [](const std::string &f) { return f.rfind("<EOT>MB603,", 0) == 0; };
    auto lastFeed = std::find_if(std::make_reverse_iterator(homing), writes.rend(), isFeed);
    ASSERT_NE(lastFeed, writes.rend());
    const std::string feed = *lastFeed;
    EXPECT_EQ(feed, "<EOT>MB603,4000<ETX><NAK>");
    auto stop = std::find(homing, writes.end(), "<EOT>ST6<ETX>6");
    ASSERT_NE(stop, writes.end());
    int feeds = 0;
    for (auto f = homing + 1; f != writes.end(); ++f) {
        if (*f == feed && f > stop) {
            ++feeds;
            continue;
        }
        EXPECT_TRUE(StopOrMode(*f) || f->rfind("<EOT>HS6", 0) == 0 || f->rfind("<EOT>HM", 0) == 0)
            << *f;
    }
    EXPECT_LE(feeds, 1);
}

// The emergency stop is pressed as the arc goes out, as the line's feed
// goes out (its move would follow) and as the M3 goes out (its handshake
// "MB601,18" would follow in the same call): the run stops with the reason
// on the status line ("Emergency stop", which ncrun prints), status 1, and
// after it nothing but stops and mode writes go out.
TEST_F(LinkRunTest, AnEmergencyStopIsNamedAndEndsTheRun) {
    for (const char *at : {"CA3", "MB603,2000", "MB618,3"}) {
        SCOPED_TRACE(at);
        TRun r = Run({"--fault", std::string("estop:") + at}, 0, "ORV_LINE_RESEND_MS=30000 ");
        EXPECT_EQ(r.Status, 1) << r.Err;
        EXPECT_NE(r.Err.find("Emergency stop"), std::string::npos) << r.Err;
        std::vector<std::string> writes = AllWrites(r);
        auto pressed = std::find_if(writes.begin(), writes.end(), [at](const std::string &f) {
            return f.rfind(std::string("<EOT>") + at, 0) == 0;
        });
        ASSERT_NE(pressed, writes.end());
        for (auto f = pressed + 1; f != writes.end(); ++f)
            EXPECT_TRUE(StopOrMode(*f)) << *f;
        EXPECT_NE(std::find(pressed, writes.end(), "<EOT>ST6<ETX>6"), writes.end());
    }
}

// The controller is in emergency stop from the start, and the operator
// releases it as soon as the link's stop arrives: the run ended as the
// stop was reported, so nothing is homed, moved or run (the feed may go
// again once the machine's poll sees the stop released).
TEST_F(LinkRunTest, AnEmergencyStopFromTheStartEndsTheRunWhenReported) {
    TRun r = Run({"--estop", "--fault", "estop-release:ST6"}, 0, "ORV_LINE_RESEND_MS=30000 ");
    EXPECT_EQ(r.Status, 1) << r.Err;
    EXPECT_NE(r.Err.find("emergency stop: the program is not run"), std::string::npos) << r.Err;
    std::vector<std::string> writes = AllWrites(r);
    ASSERT_NE(std::find(writes.begin(), writes.end(), "<EOT>ST6<ETX>6"), writes.end());
    for (const std::string &f : writes)
        EXPECT_FALSE(MovesOrCommands(f)) << f;
}

// The tool change at the connection never completes: it times out ("T
// Code TimeOut", 2 s here) and the program is not run: after the change
// only stops and mode writes go out (no homing, no move).
TEST_F(LinkRunTest, AToolChangeTimedOutAtTheConnectionRunsNothing) {
    Machine({{"T Code TimeOut=60000", "T Code TimeOut=2000"}});
    TRun r = Run({"--fault", "never-done:T1|"}, 0, "ORV_LINE_RESEND_MS=30000 ");
    EXPECT_EQ(r.Status, 1) << r.Err;
    EXPECT_NE(r.Err.find("\"T1\" operation Timed Out"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("the program is not run"), std::string::npos) << r.Err;
    std::vector<std::string> writes = AllWrites(r);
    auto change = std::find(writes.begin(), writes.end(), "<EOT>MB601,07<ETX><14>");
    ASSERT_NE(change, writes.end());
    for (auto f = change + 1; f != writes.end(); ++f)
        EXPECT_TRUE(StopOrMode(*f)) << *f;
}

// The controller is in emergency stop from the start: the stop is named
// at once, nothing times out, and the program is not run. Nothing that
// moves the machine or starts a command goes out (no positioning move, no
// homing, no tool, no M code and no handshake of one): after the settings
// of the connection only stops and mode writes.
TEST_F(LinkRunTest, AControllerInEmergencyStopFromTheStartGetsOnlyAStop) {
    TRun r = Run({"--estop"}, 0, "ORV_LINE_RESEND_MS=30000 ");
    EXPECT_EQ(r.Status, 1) << r.Err;
    EXPECT_NE(r.Err.find("Emergency stop"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("emergency stop: the program is not run"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find("Timed Out"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find("timed out"), std::string::npos) << r.Err;
    std::vector<std::string> writes = AllWrites(r);
    for (const std::string &f : writes)
        EXPECT_FALSE(MovesOrCommands(f)) << f;
    auto stop = std::find(writes.begin(), writes.end(), "<EOT>ST6<ETX>6");
    ASSERT_NE(stop, writes.end());
    for (auto f = stop; f != writes.end(); ++f)
        EXPECT_TRUE(StopOrMode(*f)) << *f;
}

// The X, Y, Z steps of a "zz" status list, and whether it shows the axes
// idle; false when Text holds none.
bool ParseStatus(const std::string &Text, int32_t (&At)[3], bool &Idle) {
    static const std::regex status("zz(-?\\d+),(-?\\d+),(-?\\d+),(\\d),(\\d),(\\d)");
    std::smatch m;
    if (!std::regex_search(Text, m, status))
        return false;
    for (int a = 0; a < 3; ++a)
        At[a] = std::stoi(m[a + 1]);
    Idle = m[4] == "1" && m[5] == "1" && m[6] == "1";
    return true;
}

// Each move the program sends after the homing (all name Z alone) must go
// out with the axes at rest and with X and Y where they stand: the last
// status list the simulator sent before it (its own reply to a read; a
// reply held back on the line is the fault) shows them idle there. A move
// sent again because its answer was lost is the same move, judged once.
// Returns the Z (steps) of the moves the simulator carried out after the
// homing, a move to where the axes stand (which may be carried out twice)
// counted once.
std::vector<int32_t> ExpectMovesFromRest(const TRun &R) {
    static const std::regex move("^<EOT>(?:MA|VA)6(-?\\d+),(-?\\d+),(-?\\d+)<ETX>");
    int32_t at[3] = {0, 0, 0};
    bool known = false, idle = false, homed = false;
    std::string last;
    std::vector<int32_t> done;
    for (const std::string &line : R.Log) {
        std::istringstream in(line);
        std::string time, dir, kind, bytes;
        in >> time >> dir >> kind;
        std::getline(in, bytes);
        const std::string frame = bytes.empty() ? bytes : bytes.substr(1);
        std::smatch m;
        const bool isMove = std::regex_search(frame, m, move);
        if (dir == ">" && kind == "reply") {
            // A burst ends with the read's own reply.
            size_t own = frame.rfind("<STX>zz");
            if (own != std::string::npos)
                known = ParseStatus(frame.substr(own), at, idle);
        } else if (dir == "<" && kind == "write" && frame.rfind("<EOT>HM", 0) == 0) {
            homed = true;
            done.clear();
        } else if (dir == "=" && kind == "done" && homed && isMove) {
            const int32_t z = std::stoi(m[3]);
            if (done.empty() || done.back() != z)
                done.push_back(z);
        } else if (dir == "<" && kind == "write" && homed && isMove && frame != last) {
            last = frame;
            SCOPED_TRACE(frame + " at " + time);
            EXPECT_TRUE(known) << "no status before the move";
            EXPECT_TRUE(idle) << "the move went out while the axes moved, at " << at[0] << ", "
                              << at[1] << ", " << at[2];
            EXPECT_EQ(std::stoi(m[1]), at[0]);
            EXPECT_EQ(std::stoi(m[2]), at[1]);
        }
    }
    return done;
}

// A status list carries no frame number. While X and Y home, a status read
// that finds them moving is answered first, on its own, by a list from
// before their homing (the axes idle where the tool change left them),
// held back on the line; the read's own reply follows. That lone reply
// ended the homing wait while X and Y still moved, and the program's first
// move, which names Z alone, went out with X and Y from a status taken
// mid-way. Now a reply with no read waiting is dropped and the wait ends
// once two reads in a row find the axes idle at the same place: every move
// goes out at rest with X and Y where the axes stand.
TEST_F(LinkRunTest, ALateStatusReplyEndsNoHomingAndMovesNoAxisBack) {
    Program = Temp.Write("z_only.fnc", "G0 Z10\nG91 G28 Z0\nM30\n");
    // Homing slowly (a tenth of the usual speed), so reads find X and Y
    // moving long after the homing's start.
    TRun r = Run({"--speed", "5", "--fault", "late-reply:ZZ6:1:HM12:1"}, 0,
                 "ORV_LINE_RESEND_MS=30000 ");
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(std::count_if(r.Log.begin(), r.Log.end(),
                            [](const std::string &L) { return L.find(" > late ") != std::string::npos; }),
              1)
        << "the held-back reply came";
    // G0 Z10 and G28's intermediate point there, then Z home.
    EXPECT_EQ(ExpectMovesFromRest(r), (std::vector<int32_t>{11520, 0}));
}

// Late and stale status replies among lost, refused and delayed answers at
// random, over the homing and a program of Z moves: every move goes out at
// rest with X and Y where the axes stand, or the run stops naming the
// frame whose fate could not be told.
class LinkStatusSeedTest : public LinkRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(LinkStatusSeedTest, MovesGoOutFromWhereTheAxesStand) {
    Program = Temp.Write("z_only.fnc", "G0 Z10\nG91 G28 Z0\nG0 Z-2\nG91 G28 Z0\nM30\n");
    TRun r = Run({"--speed", "5", "--fault-rate", "12", "--seed", std::to_string(GetParam()),
                  "--rate-kinds", "late-reply,stale-reply,delay,nak"});
    if (r.Status != 0) {
        EXPECT_EQ(r.Status, 1) << r.Err;
        EXPECT_NE(r.Err.find("LowLevel Link Fault"), std::string::npos) << r.Err;
    }
    const std::vector<int32_t> moves = ExpectMovesFromRest(r);
    // Z10, home, 2 mm down from there (G91), home.
    if (r.Status == 0)
        EXPECT_EQ(moves, (std::vector<int32_t>{11520, 0, 800, 0}));
}

INSTANTIATE_TEST_SUITE_P(Seeds, LinkStatusSeedTest, ::testing::Range(1, 9));

} // namespace
} // namespace orv
