#pragma once
// Files of the compiled and post outputs read as their readers read them,
// from the formats alone (not through the outputs' own code): a ".XNC"
// file as 120-byte little-endian records, a ".GNC" file as named values
// that keywords act on, its reader starting at 0, 0, 0 with no tool,
// spindle or feed. Two files of one run read one after the other.

#include "engine/core/data_types.h"
#include "engine/form/CompiledRecord.h"
#include "platform/NumberText.h"

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace orv::test {

// A length as the tests write it: 3 decimals at most, no trailing zeros.
inline std::string GncText(double Value)
{
    std::string s = FormatFixed(std::fabs(Value) < 0.0005 ? 0.0 : Value, 3);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.')
        s.pop_back();
    return s;
}

// A .XNC file as its reader takes it: 120-byte little-endian records, one
// line each with the fields a replay takes over; a short tail is a line of
// its own.
inline std::vector<std::string> XncRecords(const std::string &Bytes)
{
    auto int32 = [&](size_t At) {
        int32_t v;
        std::memcpy(&v, Bytes.data() + At, 4);
        return std::to_string(v);
    };
    auto real = [&](size_t At) {
        double v;
        std::memcpy(&v, Bytes.data() + At, 8);
        return v == NoValue ? std::string("-") : GncText(v);
    };
    std::vector<std::string> records;
    size_t at = 0;
    for (; at + CompiledRecordSize <= Bytes.size(); at += CompiledRecordSize)
        records.push_back("S" + int32(at) + " M" + int32(at + 4) + " T" + int32(at + 8) + " G" +
                          int32(at + 12) + " F" + real(at + 24) + " X" + real(at + 32) + " Y" +
                          real(at + 40) + " Z" + real(at + 48) + " I" + real(at + 56) + " J" +
                          real(at + 64) + " K" + real(at + 72));
    if (at != Bytes.size())
        records.push_back("short record of " + std::to_string(Bytes.size() - at) + " bytes");
    return records;
}

// A .GNC file as its reader takes it. The named values are the state: "x = "
// says where the tool stands; a keyword acts on the state. An arc starts where
// the tool stands and turns it about (cx, cy) by the angle, clockwise positive.
class TGncReader {
public:
    explicit TGncReader(const std::string &Text)
    {
        std::istringstream in(Text);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            Read(line);
        }
    }
    // One line per event, with the tool, spindle and feed the file has said.
    std::vector<std::string> Moves;
    // The axes, tool, spindle and feed the file names before its first move.
    std::vector<std::string> Head;

private:
    static constexpr double Pi = 3.14159265358979323846;
    void Read(const std::string &Line)
    {
        const size_t eq = Line.find(" = ");
        if (eq != std::string::npos) {
            const std::string name = Line.substr(0, eq);
            FSaid[name] = std::atof(Line.c_str() + eq + 3);
            if (Moves.empty())
                Head.push_back(name);
            return;
        }
        if (Line == "FAST_TRAV" || Line == "LINEAR_TRAV")
            Add(std::string(Line == "FAST_TRAV" ? "G0" : "G1") + At());
        else if (Line == "CIRC_TRAV")
            Arc();
        else if (Line == "DWELL")
            Add("G4 P" + GncText(FSaid["dwelltime"]) + At());
        else if (Line == "TRAV_HOME")
            Add("G28");
    }
    void Arc()
    {
        const std::string from = At();
        const double a = -FSaid["angle"] * Pi / 180, cx = FSaid["cx"], cy = FSaid["cy"];
        const double dx = FSaid["x"] - cx, dy = FSaid["y"] - cy;
        FSaid["x"] = cx + dx * std::cos(a) - dy * std::sin(a);
        FSaid["y"] = cy + dx * std::sin(a) + dy * std::cos(a);
        Add("ARC" + from + " to" + At() + " about X" + GncText(cx) + " Y" + GncText(cy));
    }
    std::string At()
    {
        return " X" + GncText(FSaid["x"]) + " Y" + GncText(FSaid["y"]) + " Z" + GncText(FSaid["z"]);
    }
    void Add(const std::string &Move)
    {
        Moves.push_back(Move + " F" + GncText(FSaid["feed"]) + " T" + GncText(FSaid["tool"]) +
                        " S" + GncText(FSaid["spindle"]));
    }
    std::map<std::string, double> FSaid = {{"x", 0},    {"y", 0},    {"z", 0},
                                           {"feed", 0}, {"tool", 0}, {"spindle", 0}};
};

// Where a move read leaves the tool: an arc's end ("to X.. Y.. Z.."), else
// its X, Y, Z words.
inline std::string EndOf(const std::string &Move)
{
    const size_t to = Move.find(" to ");
    const size_t x = to != std::string::npos ? to + 3 : Move.find(" X");
    size_t end = Move.find(" ", Move.find(" Z", x) + 1);
    return Move.substr(x, end - x);
}

// The moves of two files of one run, read one after the other: the rapid
// by which the second takes its reader to where the tool stands goes
// nowhere after the first, and is left out.
inline std::vector<std::string> JoinedMoves(std::vector<std::string> Before,
                                            const std::vector<std::string> &After)
{
    for (const std::string &move : After) {
        const bool nowhere = move.rfind("G0 ", 0) == 0 && !Before.empty() &&
                             EndOf(move) == EndOf(Before.back());
        if (!nowhere)
            Before.push_back(move);
    }
    return Before;
}

// A point as the cut lists write it.
inline std::string Point(const double At[3])
{
    return "X" + GncText(At[0]) + " Y" + GncText(At[1]) + " Z" + GncText(At[2]);
}

// The cuts of one .GNC file read alone, each "G1 <from> to <to>", "ARC
// <from> to <to> about X Y" or "G4 P<ms> at <point>", with the feed, tool
// and spindle the file has said. The reader's tool starts at 0, 0, 0 and
// goes where each move keyword takes it: a FAST_TRAV or LINEAR_TRAV to the
// values named (each stays said until named again), a CIRC_TRAV from where
// the tool is about (cx, cy) by the angle (clockwise positive). Named
// values move nothing by themselves.
inline std::vector<std::string> GncCuts(const std::string &Text)
{
    std::map<std::string, double> said = {{"x", 0},    {"y", 0},    {"z", 0},
                                          {"feed", 0}, {"tool", 0}, {"spindle", 0}};
    double at[3] = {0, 0, 0};
    std::vector<std::string> cuts;
    auto with = [&] {
        return " F" + GncText(said["feed"]) + " T" + GncText(said["tool"]) + " S" +
               GncText(said["spindle"]);
    };
    std::istringstream in(Text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t eq = line.find(" = ");
        if (eq != std::string::npos) {
            said[line.substr(0, eq)] = std::atof(line.c_str() + eq + 3);
            continue;
        }
        const double to[3] = {said["x"], said["y"], said["z"]};
        if (line == "LINEAR_TRAV")
            cuts.push_back("G1 " + Point(at) + " to " + Point(to) + with());
        if (line == "FAST_TRAV" || line == "LINEAR_TRAV")
            std::copy(to, to + 3, at);
        if (line == "DWELL")
            cuts.push_back("G4 P" + GncText(said["dwelltime"]) + " at " + Point(at) + with());
        if (line != "CIRC_TRAV")
            continue;
        const double a = -said["angle"] * 3.14159265358979323846 / 180;
        const double cx = said["cx"], cy = said["cy"], dx = at[0] - cx, dy = at[1] - cy;
        const double end[3] = {cx + dx * std::cos(a) - dy * std::sin(a),
                               cy + dx * std::sin(a) + dy * std::cos(a), at[2]};
        cuts.push_back("ARC " + Point(at) + " to " + Point(end) + " about X" + GncText(cx) +
                       " Y" + GncText(cy) + with());
        std::copy(end, end + 3, at);
        said["x"] = end[0];
        said["y"] = end[1];
    }
    return cuts;
}

// The cuts of one .XNC file read alone (120-byte little-endian records),
// as GncCuts writes them (an arc's centre from I, J). The reader's tool
// starts at 0, 0, 0; an axis a record leaves out (9e9) stays; M06 T changes
// the tool, M03 and M04 start the spindle at the record's speed and M05,
// M02, M30 stop it.
inline std::vector<std::string> XncCuts(const std::string &Bytes)
{
    auto int32 = [&](size_t At) {
        int32_t v;
        std::memcpy(&v, Bytes.data() + At, 4);
        return v;
    };
    auto real = [&](size_t At) {
        double v;
        std::memcpy(&v, Bytes.data() + At, 8);
        return v;
    };
    double at[3] = {0, 0, 0};
    int32_t tool = 0, speed = 0;
    bool turning = false;
    std::vector<std::string> cuts;
    for (size_t r = 0; r + CompiledRecordSize <= Bytes.size(); r += CompiledRecordSize) {
        const int32_t motion = int32(r + xnc::Motion), m = int32(r + xnc::MCode);
        if (m == 6 && int32(r + xnc::Tool) != NoMoveCode)
            tool = int32(r + xnc::Tool);
        if (int32(r + xnc::Spindle) != NoMoveCode)
            speed = int32(r + xnc::Spindle);
        if (m == 3 || m == 4)
            turning = true;
        if (m == 5 || m == 2 || m == 30)
            turning = false;
        const std::string with = " F" + GncText(real(r + xnc::Feed)) + " T" +
                                 std::to_string(tool) + " S" + std::to_string(turning ? speed : 0);
        double to[3];
        for (int axis = 0; axis < 3; ++axis) {
            const double v = real(r + xnc::X + 8 * axis);
            to[axis] = v == NoValue ? at[axis] : v;
        }
        if (motion == 1)
            cuts.push_back("G1 " + Point(at) + " to " + Point(to) + with);
        if (motion == 2 || motion == 3)
            cuts.push_back("ARC " + Point(at) + " to " + Point(to) + " about X" +
                           GncText(real(r + xnc::I)) + " Y" + GncText(real(r + xnc::J)) + with);
        if (motion == 4)
            cuts.push_back("G4 P" + GncText(real(r + xnc::X)) + " at " + Point(at) + with);
        if (motion >= 0 && motion <= 3)
            std::copy(to, to + 3, at);
    }
    return cuts;
}

} // namespace orv::test
