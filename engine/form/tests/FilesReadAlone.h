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

} // namespace orv::test
