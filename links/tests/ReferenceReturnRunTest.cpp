// G28 on every real link, through ncrun --machine --link against the
// controller simulators: Control Types 5, 0 and 6 (the framed protocol,
// ctrlsim), the router box, the queued and the Trio controller (linesim),
// each from a program and from the MDI page. The machine stands over the
// part (G54 X50 Y40 Z2) when the G28 comes, and every move the controller
// gets after the homing is checked against what a control does, worked out
// by hand: through the intermediate point, then the axes the G28 names to
// the reference point (machine 0, 0, 0), the others staying where they are;
// only a G28 without axis words takes all three home. A second table
// starts programs with G91 and G28 lines right after the homing, on every
// link: they go on from where the controller's reads agree the axes stand.
//
// Steps of the bench mill (400 per mm, Z's motor turning the other way,
// G54 X150 Y100, tool 1): X = (x + 150) * 400, Y = (y + 100) * 400, and Z2
// is 14720, Z10 11520, each mm higher 400 fewer.

#include "links/tests/NcrunRig.h"

#include <regex>

#ifndef ORV_CTRLSIM
#error "ORV_CTRLSIM names the framed-protocol simulator"
#endif
#ifndef ORV_LINESIM
#error "ORV_LINESIM names the line-protocol simulator"
#endif

namespace orv {
namespace {

using TRun = test::TNcrunRun;

struct TSteps {
    int32_t X, Y, Z;
    bool operator==(const TSteps &) const = default;
};

std::ostream &operator<<(std::ostream &Out, const TSteps &S) {
    return Out << "(" << S.X << ", " << S.Y << ", " << S.Z << ")";
}

constexpr TSteps OverThePart{80000, 56000, 14720}; // G54 X50 Y40 Z2
constexpr TSteps Reference{0, 0, 0};

struct TForm {
    const char *Name, *Block;
    std::vector<TSteps> Moves; // after the move over the part
};

const std::vector<TForm> &Forms() {
    static const std::vector<TForm> forms = {
        // The intermediate point is where the tool stands; Z alone goes
        // up (it used to take X and Y home with it, diagonally).
        {"G91G28Z0", "G91 G28 Z0", {OverThePart, {80000, 56000, 0}}},
        {"G91G28X0Y0Z0", "G91 G28 X0 Y0 Z0", {OverThePart, Reference}},
        {"G28Alone", "G28", {Reference}},
        // Up to Z10 first, then Z home.
        {"G90G28Z10", "G90 G28 Z10", {{80000, 56000, 11520}, {80000, 56000, 0}}},
        // Across to X20 Y30 at the height it stands, then X and Y home.
        {"G90G28X20Y30", "G90 G28 X20 Y30", {{68000, 52000, 14720}, {0, 0, 14720}}},
    };
    return forms;
}

enum class TController { Type5, Type0, Type6, Router, Queued, Trio };

const char *ControllerName(TController C) {
    static const char *names[] = {"Type5", "Type0", "Type6", "Router", "Queued", "Trio"};
    return names[int(C)];
}

struct TCase {
    TController Controller;
    bool Mdi;
    size_t Form;
};

std::string CaseName(const ::testing::TestParamInfo<TCase> &Info) {
    const TCase &c = Info.param;
    return std::string(ControllerName(c.Controller)) + (c.Mdi ? "Mdi" : "Program") +
           Forms()[c.Form].Name;
}

// Every form from both sources on Control Type 5 and the three line
// controllers; Types 0 and 6 (the same mapping over their own workers)
// with a program's G91 G28 Z0 and an MDI G28 through a point.
std::vector<TCase> Cases() {
    std::vector<TCase> cases;
    for (TController c :
         {TController::Type5, TController::Router, TController::Queued, TController::Trio})
        for (bool mdi : {false, true})
            for (size_t f = 0; f < Forms().size(); ++f)
                cases.push_back({c, mdi, f});
    for (TController c : {TController::Type0, TController::Type6}) {
        cases.push_back({c, false, 0});
        cases.push_back({c, true, 4});
    }
    return cases;
}

class ReferenceReturnRunTest : public test::TNcrunRig,
                               public ::testing::WithParamInterface<TCase> {
protected:
    // The machine file and the simulator for the controller; a run whose
    // frames are all answered writes none again (a frame goes again only
    // after 30 s), so a loaded test machine repeats no move.
    TRun RunOn(TController C) {
        const std::string answered = "ORV_LINE_RESEND_MS=30000 ";
        switch (C) {
        case TController::Type5:
        case TController::Type0:
        case TController::Type6: {
            Machine({{"Baud rate=9600", "Baud rate=19200"}});
            if (C == TController::Type5)
                Machine({{"Control Type=0", "Control Type=5"}});
            // Types 0 and 6 are told apart by the controller's version.
            std::vector<std::string> args = {"--clock-file", Temp.File("line.clock")};
            if (C == TController::Type0)
                args.insert(args.end(), {"--version", "vn2.0.4"});
            if (C == TController::Type6)
                args.insert(args.end(), {"--version", "vn2.1", "--length-check"});
            return Run(ORV_CTRLSIM, args, {},
                       answered + "ORV_LINE_CLOCK_FILE='" + Temp.File("line.clock") + "' ");
        }
        case TController::Router:
            Machine({{"Control Type=0", "Control Type=2"}});
            return Run(ORV_LINESIM, {"--protocol", "router"}, {},
                       answered + "ORV_ROUTER_ECHO_MS=600000 ");
        case TController::Queued:
            Machine({{"Control Type=0", "Control Type=4"}, {"Manual=FALSE", "Manual=TRUE"}});
            return Run(ORV_LINESIM, {"--protocol", "queued"}, {}, answered);
        case TController::Trio:
            Machine({{"Control Type=0", "Control Type=3"},
                     {"Expand Arcs=FALSE", "Expand Arcs=TRUE"},
                     {"Manual=FALSE", "Manual=TRUE"}});
            return Run(ORV_LINESIM, {"--protocol", "trio"}, {}, answered);
        }
        return {};
    }

    // Lines run on the case's controller from the MDI page, or as a
    // program that ends with M30.
    TRun RunLines(const TCase &C, const std::string &Lines) {
        if (C.Mdi) {
            Options = "--mdi '" + Temp.Write("lines.mdi", Lines) + "'";
            Program.clear();
        } else {
            Program = Temp.Write("program.fnc", Lines + "M30\n");
        }
        return RunOn(C.Controller);
    }

    // The three-axis moves the controller received after its last homing
    // command, in steps, as each protocol writes them.
    static std::vector<TSteps> MovesAfterHoming(TController C, const TRun &R) {
        static const std::regex framed("^<EOT>(?:MA|VA)6(.*)<ETX>"),
            router("^G0[01]X(-?\\d+)Y(-?\\d+)Z(-?\\d+)F"), trio("^MA\\((-?\\d+),(-?\\d+),(-?\\d+)\\)$"),
            xyz("^(-?\\d+),(-?\\d+),(-?\\d+)$");
        std::vector<TSteps> moves;
        for (const std::string &line : R.Log) {
            std::istringstream in(line);
            std::string time, dir, kind, text;
            in >> time >> dir >> kind;
            std::getline(in, text);
            if (dir != "<" || text.empty())
                continue;
            text = text.substr(1);
            if (IsHoming(C, text)) {
                moves.clear();
                continue;
            }
            std::smatch m;
            bool found = false;
            if (C == TController::Router)
                found = std::regex_search(text, m, router);
            else if (C == TController::Trio)
                found = std::regex_search(text, m, trio);
            else if (std::smatch f; std::regex_search(text, f, framed)) {
                // Type 6 puts a length byte before the payload.
                std::string payload = f[1];
                if (C == TController::Type6 && !payload.empty())
                    payload.erase(0, 1);
                found = std::regex_search(payload, m, xyz);
                if (found)
                    moves.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])});
                continue;
            }
            if (found)
                moves.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])});
        }
        return moves;
    }

    static bool IsHoming(TController C, const std::string &Text) {
        switch (C) {
        case TController::Router:
            return Text.rfind("park", 0) == 0;
        case TController::Trio:
            return Text.rfind("DATUM", 0) == 0;
        default:
            return Text.rfind("<EOT>HM", 0) == 0;
        }
    }
};

TEST_P(ReferenceReturnRunTest, TakesHomeTheAxesItNamesThroughItsIntermediatePoint) {
    const TCase &c = GetParam();
    const TForm &form = Forms()[c.Form];
    TRun r = RunLines(c, std::string("G90 G00 G54 X50 Y40 Z2\n") + form.Block + "\n");
    EXPECT_EQ(r.Status, 0) << r.Err;
    std::vector<TSteps> want = {OverThePart};
    want.insert(want.end(), form.Moves.begin(), form.Moves.end());
    EXPECT_EQ(MovesAfterHoming(c.Controller, r), want);
}

INSTANTIATE_TEST_SUITE_P(EveryLink, ReferenceReturnRunTest, ::testing::ValuesIn(Cases()),
                         CaseName);

// Program starts as posts write them, as the first line after the homing:
// the machine stands at its reference point (steps 0, 0, 0), far from the
// program's zero (G54 X0 Y0 Z0 of tool 1: steps 60000, 40000, 15520). The
// incremental words and a G28's intermediate point are taken from where
// the controller's status reads agree the axes stand; then every program
// goes on over G54 X10 Y10 and down to Z5.
struct TStart {
    const char *Name, *Block;
    std::vector<TSteps> Moves;
};

const std::vector<TStart> &Starts() {
    static const TSteps over{64000, 44000, 0}, down{64000, 44000, 13520};
    static const std::vector<TStart> starts = {
        {"G91G28Z0", "G91 G28 Z0", {Reference, Reference, over, down}},
        {"G28Alone", "G28", {Reference, over, down}},
        {"G91G00", "G91 G00 X20. Y10. Z-5.",
         {{8000, 4000, 2000}, {64000, 44000, 2000}, down}},
        {"G91G28ThroughAPoint", "G91 G28 X20. Y10. Z0", {{8000, 4000, 0}, Reference, over, down}},
    };
    return starts;
}

class LinkProgramStartTest : public ReferenceReturnRunTest {};

TEST_P(LinkProgramStartTest, TheFirstMovesGoOnFromWhereTheAxesStand) {
    const TCase &c = GetParam();
    const TStart &start = Starts()[c.Form];
    TRun r = RunLines(c, std::string(start.Block) + "\nG90 G54 G00 X10. Y10.\nZ5.\n");
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(MovesAfterHoming(c.Controller, r), start.Moves);
}

// Every start from a program on each controller; from the MDI page on
// Control Type 5 and the router.
std::vector<TCase> StartCases() {
    std::vector<TCase> cases;
    for (TController c : {TController::Type5, TController::Type0, TController::Type6,
                          TController::Router, TController::Queued, TController::Trio})
        for (size_t s = 0; s < Starts().size(); ++s) {
            cases.push_back({c, false, s});
            if (c == TController::Type5 || c == TController::Router)
                cases.push_back({c, true, s});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryLink, LinkProgramStartTest, ::testing::ValuesIn(StartCases()),
                         [](const ::testing::TestParamInfo<TCase> &Info) {
                             const TCase &c = Info.param;
                             return std::string(ControllerName(c.Controller)) +
                                    (c.Mdi ? "Mdi" : "Program") + Starts()[c.Form].Name;
                         });

} // namespace
} // namespace orv
