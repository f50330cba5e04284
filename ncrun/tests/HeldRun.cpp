#include "ncrun/tests/HeldRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#ifndef ORV_SOURCE_DIR
#error "ORV_SOURCE_DIR names the source folder"
#endif

namespace orv::heldrun {

namespace fs = std::filesystem;

namespace {

// MDI blocks an operator types at a hold: the coolant and spindle, and a
// move aside in G91 towards the inside of the travel (a Z move could run
// into the travel's top; a -X or -Y one past its end where a run holds at
// home, before its first move: the machine refuses it with its alarm, the
// operator's error, not the held run's).
const char *const MDIBlocks[] = {"M08", "M09", "M05", "S1200 M03", "G91 G00 X5.", "G91 G00 Y5."};
const char *const PanelModes[] = {"JOG", "MDI", "HOME"};
const char *const FanucModes[] = {"JOG", "EDIT", "MDI", "HOME"};
const char *const JogKeys[] = {"+Z", "+X", "-X", "+Y", "-Y"};

bool Fanuc(TFront Front) { return Front != TFront::Panel; }

std::string ReadAll(const std::string &Path)
{
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A shell word in single quotes.
std::string Quoted(const std::string &Text)
{
    std::string q = "'";
    for (char c : Text)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The 0M takes a typed block word by word, each put in with INSERT.
std::string TypedOn0M(const std::string &Block)
{
    std::istringstream words(Block);
    std::string keys;
    for (std::string word; words >> word;)
        keys += "\"" + word + "\" INSERT ";
    return keys;
}

std::string StartKey(TFront Front) { return Fanuc(Front) ? "CYCLE/START" : "START"; }

std::string ActionKeys(const TAction &A, TFront Front)
{
    switch (A.Kind) {
    case TActionKind::Nothing: return "WAIT 1000";
    case TActionKind::MDIBlock:
        if (Front == TFront::Panel)
            return "MDI CLEAR \"" + A.Text + "\" START WAIT 4000";
        if (Front == TFront::Fanuc21)
            return "MDI \"" + A.Text + "\" EOB INSERT CYCLE/START WAIT 4000";
        return "MDI PROG " + TypedOn0M(A.Text) + "EOB INSERT CYCLE/START WAIT 4000";
    case TActionKind::ModeVisit: return A.Text + " WAIT 200";
    case TActionKind::Jog:
        if (Front == TFront::Panel)
            return "JOG " + A.Text + " WAIT 300";
        return "INC/JOG HIGH " + A.Text + " WAIT 2000";
    case TActionKind::SpindleStop: return Fanuc(Front) ? "SPDL/STOP WAIT 200" : "JOG SPINDLESTOP WAIT 200";
    case TActionKind::CoolantOff: return Fanuc(Front) ? "MDI CLNT/OFF WAIT 200" : "MCODE 9 WAIT 200";
    case TActionKind::HomeAll:
        if (Front == TFront::Panel)
            return "HOME HOMEALL WAIT 10000";
        return "HOME +Z WAIT 5000 +X WAIT 200 +Y WAIT 10000";
    }
    return "";
}

std::string HoldKey(THold Hold, TFront Front)
{
    switch (Hold) {
    case THold::Pause: return Fanuc(Front) ? "CYCLE/PAUSE" : "PAUSE";
    case THold::SingleStep: return Fanuc(Front) ? "SINGL/BLOCK" : "SINGLE";
    case THold::Stop: return Fanuc(Front) ? "CYCLE/STOP" : "STOP";
    case THold::Escape: return "ESCAPE";
    }
    return "";
}

// --- The machine's blocks ---

struct TBlock {
    std::string Text;
    std::map<char, long> Words;
    bool Has(char L) const { return Words.count(L) > 0; }
    long Get(char L, long Else = -1000) const
    {
        auto it = Words.find(L);
        return it == Words.end() ? Else : it->second;
    }
    bool Motion() const
    {
        const long b = Get('B');
        return b >= 0 && b <= 3 && (Has('X') || Has('Y') || Has('Z'));
    }
    // A block that does something: a move, an M code or a tool.
    bool Substantive() const { return Motion() || Get('M') != -1000 || Get('T') != -1000; }
};

TBlock ParseBlock(const std::string &Line)
{
    TBlock b;
    b.Text = Line;
    std::istringstream words(Line.substr(2));
    for (std::string w; words >> w;)
        if (w.size() > 1)
            b.Words[w[0]] = std::atol(w.c_str() + 1);
    return b;
}

// One line of ncrun's output, sorted.
struct TLine {
    enum { Block, MCode, Mark, Record, Other } Kind;
    std::string Text;
};

std::vector<TLine> ParseOutput(const std::string &Out)
{
    std::vector<TLine> lines;
    std::istringstream in(Out);
    for (std::string l; std::getline(in, l);) {
        if (l.rfind("M ", 0) == 0)
            lines.push_back({TLine::Block, l});
        else if (l.rfind("MCODE ", 0) == 0)
            lines.push_back({TLine::MCode, l});
        else if (l.rfind("MARK ", 0) == 0)
            lines.push_back({TLine::Mark, l});
        else if (!l.empty() && (std::isdigit(static_cast<unsigned char>(l[0])) || l[0] == '-'))
            lines.push_back({TLine::Record, l});
        else
            lines.push_back({TLine::Other, l});
    }
    return lines;
}

// Where the simulated machine stood at a mark ("MARK held X.. Y.. Z..").
struct TPoint {
    long X = 0, Y = 0, Z = 0;
    bool operator==(const TPoint &) const = default;
};

TPoint MarkPoint(const std::string &Mark)
{
    TBlock b = ParseBlock("M " + Mark.substr(Mark.find(' ', 5) + 1));
    return {b.Get('X', 0), b.Get('Y', 0), b.Get('Z', 0)};
}

std::string PointText(const TPoint &P)
{
    return "X" + std::to_string(P.X) + " Y" + std::to_string(P.Y) + " Z" + std::to_string(P.Z);
}

// The spindle, coolant and tool the machine has been given.
struct TMachineState {
    bool Spindle = false;
    long S = 0;
    bool Coolant = false;
    long Tool = -1;
    bool operator==(const TMachineState &) const = default;
    void FollowM(long M, long S)
    {
        if (M == 3 || M == 4) {
            Spindle = true;
            this->S = S;
        } else if (M == 5 || M == 30 || M == 2) {
            Spindle = false;
        }
        if (M == 7 || M == 8)
            Coolant = true;
        else if (M == 9 || M == 30 || M == 2)
            Coolant = false;
    }
    void Follow(const TBlock &B)
    {
        if (Spindle && B.Has('S') && B.Get('M') == -1000)
            S = B.Get('S');
        FollowM(B.Get('M'), B.Get('S', S));
        if (B.Get('M') == 6)
            Tool = B.Get('T');
    }
    std::string Text() const
    {
        return std::string("spindle ") + (Spindle ? "on S" + std::to_string(S) : "off") +
               ", coolant " + (Coolant ? "on" : "off") + ", tool " + std::to_string(Tool);
    }
};

std::string Where(const std::vector<TBlock> &Blocks, size_t Index)
{
    return Index < Blocks.size() ? "\"" + Blocks[Index].Text + "\"" : std::string("nothing");
}

// The first line of the error output that says why a run failed.
std::string FirstError(const std::string &Err)
{
    std::istringstream in(Err);
    std::string first;
    for (std::string l; std::getline(in, l);) {
        if (l.rfind("ncrun:", 0) == 0 || l.find("Error") != std::string::npos ||
            l.rfind("Line #", 0) == 0)
            return l;
        if (first.empty() && l.rfind("Change the tool", 0) != 0)
            first = l;
    }
    return first;
}

// The last message box of a run that is no error of a block and no
// tool prompt: the one that said why the run did not go on.
std::string BoxText(const std::string &Err)
{
    std::istringstream in(Err);
    std::string box;
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l.rfind("ncrun:", 0) != 0 && l.rfind("Line #", 0) != 0 &&
            l.rfind("Change the tool", 0) != 0 && l != "Program Paused" &&
            l.find("Error") == std::string::npos)
            box = l;
    return box;
}

} // namespace

const std::vector<std::string> &Programs()
{
    static const std::vector<std::string> programs = {"bracket.fnc", "cover_g91.fnc",
                                                      "flange_subs.fnc", "fixture_g55.fnc"};
    return programs;
}

std::string ProgramsFolder() { return std::string(ORV_SOURCE_DIR) + "/ncrun/tests/data/heldrun/"; }

std::string BlocksKey(const std::string &Program, TFront Front)
{
    return Program + "|" + FrontName(Front);
}

THeldRun HeldRunFromSeed(uint32_t Seed, const std::map<std::string, int> &Blocks)
{
    std::mt19937 rng(Seed);
    auto pick = [&rng](int N) { return int(std::uniform_int_distribution<int>(0, N - 1)(rng)); };
    THeldRun r;
    r.Program = Programs()[pick(int(Programs().size()))];
    r.Front = TFront(pick(3));
    // The stations run no sub-programs: those programs go to the panel.
    if (r.Program == "flange_subs.fnc")
        r.Front = TFront::Panel;
    auto it = Blocks.find(BlocksKey(r.Program, r.Front));
    const int count = it == Blocks.end() ? 20 : it->second;
    // Held while the program runs: after its first moves, before its last.
    r.At = 4 + pick(std::max(1, count - 8));
    r.Hold = THold(pick(4));
    r.WayOn = TWayOn(pick(4));
    const int actions = pick(4);
    for (int i = 0; i < actions; ++i) {
        TAction a;
        a.Kind = TActionKind(1 + pick(6));
        switch (a.Kind) {
        case TActionKind::MDIBlock:
            a.Text = MDIBlocks[pick(int(std::size(MDIBlocks)))];
            // A station keeps the MDI block it ran on its screen: the next
            // one typed would join it, so a station gets one.
            for (const TAction &before : r.Actions)
                if (Fanuc(r.Front) && before.Kind == TActionKind::MDIBlock)
                    a = {TActionKind::Nothing, ""};
            break;
        case TActionKind::ModeVisit:
            a.Text = Fanuc(r.Front) ? FanucModes[pick(int(std::size(FanucModes)))]
                                    : PanelModes[pick(int(std::size(PanelModes)))];
            break;
        case TActionKind::Jog: a.Text = JogKeys[pick(int(std::size(JogKeys)))]; break;
        default: break;
        }
        r.Actions.push_back(a);
    }
    // The spindle box comes when the spindle differs at the way on.
    if (r.WayOn == TWayOn::BoxOK || r.WayOn == TWayOn::BoxCancel)
        r.Actions.push_back({TActionKind::SpindleStop, ""});
    return r;
}

const char *FrontName(TFront Front)
{
    switch (Front) {
    case TFront::Panel: return "Control Panel";
    case TFront::Fanuc21: return "Fanuc 21";
    case TFront::Fanuc0M: return "Fanuc 0M";
    }
    return "";
}

const char *HoldName(THold Hold)
{
    switch (Hold) {
    case THold::Pause: return "Pause";
    case THold::SingleStep: return "Single Step";
    case THold::Stop: return "Stop";
    case THold::Escape: return "Escape";
    }
    return "";
}

const char *WayOnName(TWayOn WayOn)
{
    switch (WayOn) {
    case TWayOn::Start: return "Start";
    case TWayOn::RewindStart: return "Rewind + Start";
    case TWayOn::BoxOK: return "Start, box OK";
    case TWayOn::BoxCancel: return "Start, box Cancel, Start";
    }
    return "";
}

std::string Describe(const THeldRun &Run)
{
    std::string d = std::string(FrontName(Run.Front)) + ", " + Run.Program + ", " +
                    HoldName(Run.Hold) + " at block " + std::to_string(Run.At) + ",";
    for (const TAction &a : Run.Actions) {
        switch (a.Kind) {
        case TActionKind::Nothing: d += " nothing,"; break;
        case TActionKind::MDIBlock: d += " MDI " + a.Text + ","; break;
        case TActionKind::ModeVisit: d += " " + a.Text + " visit,"; break;
        case TActionKind::Jog: d += " jog " + a.Text + ","; break;
        case TActionKind::SpindleStop: d += " spindle stop,"; break;
        case TActionKind::CoolantOff: d += " coolant off,"; break;
        case TActionKind::HomeAll: d += " Home All,"; break;
        }
    }
    return d + " " + WayOnName(Run.WayOn);
}

std::string KeyScript(const THeldRun &Run)
{
    const bool fanuc = Fanuc(Run.Front);
    std::string keys = std::string(fanuc ? "AUTO " : "AUTO ") + StartKey(Run.Front) + " AT " +
                       std::to_string(Run.At) + " " + HoldKey(Run.Hold, Run.Front) +
                       " WAIT 15000 MARK held";
    for (const TAction &a : Run.Actions)
        keys += " " + ActionKeys(a, Run.Front);
    keys += " AUTO WAIT 200 MARK on";
    // Single Step is let go first, so that the way on runs on.
    if (Run.Hold == THold::SingleStep)
        keys += " " + HoldKey(Run.Hold, Run.Front);
    switch (Run.WayOn) {
    case TWayOn::Start:
    case TWayOn::BoxOK: keys += " " + StartKey(Run.Front); break;
    case TWayOn::RewindStart:
        keys += std::string(fanuc ? " RESET " : " REWIND ") + StartKey(Run.Front);
        break;
    case TWayOn::BoxCancel:
        keys += " ANSWER Cancel " + StartKey(Run.Front) + " WAIT 500 " + StartKey(Run.Front);
        break;
    }
    return keys;
}

std::string NcrunArguments(const THeldRun &Run)
{
    const char *option = Run.Front == TFront::Panel     ? "--panel"
                         : Run.Front == TFront::Fanuc21 ? "--fanuc21"
                                                        : "--fanuc0m";
    return std::string("--machine ") + option + " " + Quoted(KeyScript(Run)) + " " +
           Quoted(ProgramsFolder() + Run.Program);
}

std::string Reproduction(const THeldRun &Run)
{
    const char *option = Run.Front == TFront::Panel     ? "--panel"
                         : Run.Front == TFront::Fanuc21 ? "--fanuc21"
                                                        : "--fanuc0m";
    return std::string("build/ncrun/ncrun --machine ") + option + " " + Quoted(KeyScript(Run)) +
           " ncrun/tests/data/heldrun/" + Run.Program;
}

TRunOutput RunNcrun(const std::string &Ncrun, const std::string &Data, const std::string &Temp,
                    const std::string &Arguments, int Seconds)
{
    const std::string settings = Temp + "/data";
    std::error_code ec;
    fs::remove_all(settings, ec);
    fs::copy(Data, settings, fs::copy_options::recursive, ec);
    const std::string out = Temp + "/out.txt", err = Temp + "/err.txt", rc = Temp + "/rc.txt";
    fs::remove(rc, ec);
    // A run that does not end (a block sent without end) is cut at 64 MB
    // of output or at its time.
    constexpr long Cap = 64L << 20;
    const std::string command = "( timeout -s KILL " + std::to_string(Seconds) + " " +
                                Quoted(Ncrun) + " --settings " + Quoted(settings) + " " +
                                Arguments + " 2>" + Quoted(err) + "; echo $? >" + Quoted(rc) +
                                " ) | head -c " + std::to_string(Cap) + " >" + Quoted(out);
    std::system(("bash -c " + Quoted(command)).c_str());
    TRunOutput r;
    r.Out = ReadAll(out);
    r.Err = ReadAll(err);
    const std::string status = ReadAll(rc);
    r.Status = status.empty() ? -1 : std::atoi(status.c_str());
    r.Cut = long(r.Out.size()) >= Cap || r.Status == 137 || r.Status == 141 || status.empty();
    return r;
}

TRunOutput RunUninterrupted(const std::string &Ncrun, const std::string &Data,
                            const std::string &Temp, const std::string &Program, TFront Front)
{
    THeldRun plain;
    plain.Program = Program;
    plain.Front = Front;
    const std::string keys = Front == TFront::Panel ? "--panel 'AUTO START'"
                             : Front == TFront::Fanuc21 ? "--fanuc21 'AUTO CYCLE/START'"
                                                        : "--fanuc0m 'AUTO CYCLE/START'";
    return RunNcrun(Ncrun, Data, Temp,
                    "--machine " + keys + " " + Quoted(ProgramsFolder() + Program));
}

int MachineBlockCount(const std::string &Out)
{
    int n = 0;
    for (const TLine &l : ParseOutput(Out))
        n += l.Kind == TLine::Block;
    return n;
}

std::string Check(const THeldRun &Run, const TRunOutput &Whole, const TRunOutput &Held,
                  std::string *Refused)
{
    const std::vector<TLine> whole = ParseOutput(Whole.Out), held = ParseOutput(Held.Out);
    std::vector<TBlock> u;
    std::vector<std::string> uRecords;
    for (const TLine &l : whole) {
        if (l.Kind == TLine::Block)
            u.push_back(ParseBlock(l.Text));
        if (l.Kind == TLine::Record)
            uRecords.push_back(l.Text);
    }
    if (Held.Cut)
        return "the run did not end: " + std::to_string(MachineBlockCount(Held.Out)) +
               " machine blocks (the uninterrupted run has " + std::to_string(u.size()) +
               ") when it was cut off";
    // Where the hold had settled and where the way on began.
    size_t heldAt = held.size(), onAt = held.size();
    for (size_t i = 0; i < held.size(); ++i) {
        if (held[i].Kind == TLine::Mark && held[i].Text.rfind("MARK held", 0) == 0)
            heldAt = i;
        if (held[i].Kind == TLine::Mark && held[i].Text.rfind("MARK on", 0) == 0)
            onAt = i;
    }
    // Refused with a message and nothing moved: the operator was told why.
    if (heldAt < onAt && onAt < held.size()) {
        bool moved = false;
        for (size_t i = onAt; i < held.size(); ++i)
            moved = moved || held[i].Kind == TLine::Block || held[i].Kind == TLine::MCode;
        const std::string box = BoxText(Held.Err);
        if (!moved && !box.empty()) {
            // Only a tool taken from the held point, a homing (the axes
            // were measured afresh, wherever they ended) or the spindle
            // box's Cancel keeps the run where it is.
            const bool homed =
                std::any_of(Run.Actions.begin(), Run.Actions.end(),
                            [](const TAction &A) { return A.Kind == TActionKind::HomeAll; });
            if (MarkPoint(held[heldAt].Text) == MarkPoint(held[onAt].Text) && !homed &&
                Run.WayOn != TWayOn::BoxCancel)
                return "the way on was refused with the tool where the run was held (" +
                       PointText(MarkPoint(held[onAt].Text)) + "): " + box;
            if (Refused)
                *Refused = box;
            return "";
        }
    }
    for (const char *said : {"ncrun: Start ran nothing", "ncrun: CYCLE START was refused",
                             "ncrun: the MDI memo took no typing"}) {
        const size_t at = Held.Err.find(said);
        if (at != std::string::npos)
            return Held.Err.substr(at, Held.Err.find('\n', at) - at);
    }
    if (Held.Status != 0)
        return "ncrun ended with status " + std::to_string(Held.Status) + ": " +
               FirstError(Held.Err);
    if (heldAt == held.size() || onAt == held.size())
        return "the script stopped before the way on: " + FirstError(Held.Err);
    std::vector<TBlock> pre, mid, post;
    std::vector<std::string> recordsBefore, recordsAfter;
    std::vector<std::pair<size_t, long>> midMCodes, postMCodes; // (blocks before it, code)
    for (size_t i = 0; i < held.size(); ++i) {
        const TLine &l = held[i];
        auto &blocks = i < heldAt ? pre : i < onAt ? mid : post;
        if (l.Kind == TLine::Block)
            blocks.push_back(ParseBlock(l.Text));
        if (l.Kind == TLine::MCode) {
            const long code = std::atol(l.Text.c_str() + 6);
            (i < onAt ? midMCodes : postMCodes).push_back({blocks.size(), code});
        }
        if (l.Kind == TLine::Record && i < heldAt)
            recordsBefore.push_back(l.Text);
        if (l.Kind == TLine::Record && i > onAt)
            recordsAfter.push_back(l.Text);
    }
    const size_t k = pre.size();
    if (k > u.size())
        return "before the hold settled the machine got " + std::to_string(k) +
               " blocks, more than the uninterrupted run's " + std::to_string(u.size());
    for (size_t i = 0; i < k; ++i)
        if (pre[i].Text != u[i].Text)
            return "before the hold settled, block " + std::to_string(i + 1) + " was " +
                   Where(pre, i) + " where the uninterrupted run has " + Where(u, i);
    // At the hold: only the operator's own blocks, one for each MDI block.
    int mdiBlocks = 0;
    for (const TAction &a : Run.Actions)
        mdiBlocks += a.Kind == TActionKind::MDIBlock;
    int midGiven = 0;
    for (const TBlock &b : mid)
        midGiven += b.Substantive();
    if (midGiven != mdiBlocks) {
        std::string first;
        for (const TBlock &b : mid)
            if (b.Substantive()) {
                first = " (first " + b.Text + ")";
                break;
            }
        return "at the hold the machine got " + std::to_string(midGiven) + " blocks for the " +
               std::to_string(mdiBlocks) + " MDI blocks typed" + first;
    }
    // An MDI block runs at the spindle speed the machine has, not at one
    // of a program line not yet run.
    TMachineState state;
    for (const TBlock &b : pre)
        state.Follow(b);
    for (const TBlock &b : mid) {
        if (b.Substantive() && state.Spindle && b.Get('S') != state.S && b.Get('M') != 3 &&
            b.Get('M') != 4)
            return "the MDI block " + b.Text + " carries S" + std::to_string(b.Get('S')) +
                   " while the spindle runs at S" + std::to_string(state.S);
        state.Follow(b);
    }
    // After the way on: the uninterrupted run's tail, from the held block
    // (a stop leaves the block it interrupted to be sent again) or from the
    // start after a rewind, after the spindle box's blocks and an approach.
    // After a rewind the program starts where the machine stands: its
    // blocks before its first move across (the safety line, G28, the tool
    // change) carry that place, so the comparison begins at that move.
    std::vector<size_t> starts;
    if (Run.WayOn == TWayOn::RewindStart) {
        size_t first = 0;
        for (size_t i = 1; i < u.size() && first == 0; ++i)
            if (u[i].Motion() && (u[i].Get('X') != u[i - 1].Get('X') || u[i].Get('Y') != u[i - 1].Get('Y')))
                first = i;
        starts = {first};
    } else
        starts = {k, k > 0 ? k - 1 : k};
    size_t from = u.size() + 1;
    for (size_t j : starts) {
        const size_t tail = u.size() - j;
        if (post.size() < tail)
            continue;
        if (std::equal(u.begin() + long(j), u.end(), post.end() - long(tail),
                       [](const TBlock &A, const TBlock &B) { return A.Text == B.Text; })) {
            from = j;
            break;
        }
    }
    if (from > u.size()) {
        size_t same = 0;
        while (same < post.size() && same < u.size() &&
               post[post.size() - 1 - same].Text == u[u.size() - 1 - same].Text)
            ++same;
        const size_t j = starts.front();
        std::string why = "after the way on the machine got " + std::to_string(post.size()) +
                          " blocks for the uninterrupted run's " + std::to_string(u.size() - j) +
                          " from block " + std::to_string(j + 1);
        if (same < post.size())
            why += "; block " + std::to_string(post.size() - same) + " of them was " +
                   Where(post, post.size() - 1 - same) + " where the run has " +
                   (same < u.size() ? Where(u, u.size() - 1 - same) : std::string("none"));
        return why;
    }
    const size_t extra = post.size() - (u.size() - from);
    // The box's blocks move nothing; the approach goes up, across at a
    // safe height and down to where the hold left the tool, and feeds
    // below the lowest height the program rapided to since its last tool
    // change or frame.
    const TPoint heldPoint = MarkPoint(held[heldAt].Text), onPoint = MarkPoint(held[onAt].Text);
    long lowestRapid = 0; // Z steps count down from the reference height
    for (size_t i = 0; i < from && i < u.size(); ++i) {
        const long b = u[i].Get('B');
        if ((b >= 54 && b <= 59) || u[i].Get('M') == 6)
            lowestRapid = 0;
        if (b == 0 && u[i].Has('Z'))
            lowestRapid = std::max(lowestRapid, u[i].Get('Z'));
    }
    TPoint at = onPoint;
    bool approached = false;
    for (size_t i = 0; i < extra; ++i) {
        const TBlock &b = post[i];
        if (!b.Motion()) {
            if (Run.WayOn == TWayOn::RewindStart)
                continue;
            const long m = b.Get('M');
            if (b.Get('T') != -1000 ||
                (m != -1000 && m != 3 && m != 4 && m != 5 && m != 7 && m != 8 && m != 9))
                return "before the program went on the machine got " + b.Text +
                       ", which is no spindle or coolant block";
            continue;
        }
        if (Run.WayOn == TWayOn::RewindStart) {
            if (b.Get('X') != at.X || b.Get('Y') != at.Y)
                return "after Rewind the machine got " + b.Text +
                       " before the program's first move across";
            at = {b.Get('X', at.X), b.Get('Y', at.Y), b.Get('Z', at.Z)};
            continue;
        }
        approached = true;
        TPoint to{b.Get('X', at.X), b.Get('Y', at.Y), b.Get('Z', at.Z)};
        const long safe = std::min(at.Z, heldPoint.Z);
        if ((to.X != at.X || to.Y != at.Y) && (to.Z > safe || at.Z > safe))
            return "the approach " + b.Text + " moves across below the safe height (from " +
                   PointText(at) + " towards the held point " + PointText(heldPoint) + ")";
        if (b.Get('B') == 0 && to.Z > at.Z && to.Z > lowestRapid)
            return "the approach " + b.Text + " rapids down below the lowest rapid height (Z" +
                   std::to_string(lowestRapid) + ")";
        at = to;
    }
    if (Run.WayOn != TWayOn::RewindStart) {
        if (approached && !(at == heldPoint))
            return "the approach ends at " + PointText(at) + ", not where the run was held (" +
                   PointText(heldPoint) + ")";
        if (!approached && !(onPoint == heldPoint))
            return "Start went on from " + PointText(onPoint) + " without an approach to where the "
                   "run was held (" + PointText(heldPoint) + "); first block " + Where(post, extra);
    }
    // Spindle, coolant and tool at every move of the tail as in the
    // uninterrupted run; manual M codes count where they came.
    TMachineState expected, now = state;
    for (size_t i = 0; i < from; ++i)
        expected.Follow(u[i]);
    size_t mcode = 0;
    bool spindleSet = false, coolantSet = false;
    for (size_t i = 0; i < post.size(); ++i) {
        while (mcode < postMCodes.size() && postMCodes[mcode].first <= i)
            now.FollowM(postMCodes[mcode++].second, now.S);
        now.Follow(post[i]);
        if (i < extra)
            continue;
        const size_t ui = from + (i - extra);
        expected.Follow(u[ui]);
        // A rewound program has the spindle and coolant the operator left
        // until its own codes set them.
        if (Run.WayOn == TWayOn::RewindStart) {
            const long m = u[ui].Get('M');
            spindleSet = spindleSet || m == 3 || m == 4 || m == 5;
            coolantSet = coolantSet || m == 7 || m == 8 || m == 9;
            if (!spindleSet)
                now.Spindle = expected.Spindle, now.S = expected.S;
            if (!coolantSet)
                now.Coolant = expected.Coolant;
        }
        if (u[ui].Motion() && !(now == expected))
            return "at block " + std::to_string(ui + 1) + " of the program (" + u[ui].Text +
                   ") the machine has " + now.Text() + " where the uninterrupted run has " +
                   expected.Text();
    }
    (void)midMCodes;
    // The outputs get the program's records as the machine gets its blocks.
    size_t same = 0;
    const std::vector<std::string> &before = recordsBefore;
    while (same < before.size() && same < uRecords.size() && before[same] == uRecords[same])
        ++same;
    size_t sameEnd = 0;
    while (sameEnd < recordsAfter.size() && sameEnd < uRecords.size() &&
           recordsAfter[recordsAfter.size() - 1 - sameEnd] == uRecords[uRecords.size() - 1 - sameEnd])
        ++sameEnd;
    if (Run.WayOn != TWayOn::RewindStart && same + sameEnd < uRecords.size())
        return "the outputs got " + std::to_string(recordsBefore.size() + recordsAfter.size()) +
               " records of the program where the uninterrupted run gives " +
               std::to_string(uRecords.size()) + " (" + std::to_string(uRecords.size() - same - sameEnd) +
               " missing between the hold and the end)";
    return "";
}

} // namespace orv::heldrun
