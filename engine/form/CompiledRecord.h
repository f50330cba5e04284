#pragma once
// One record of a compiled move file (".XNC"): 120 bytes, little-endian, no
// header, one record per move record of the run. Packing from and copying
// into a TCNC_data, a check that a record read back is one the writer can
// have made, and the arc data a replay has to work out itself.
// Byte 114 of an arc record holds its plane (17, 18, 19); files written
// before the plane was recorded hold 0 there and still read.

#include <array>
#include <cstdint>
#include <string>

namespace orv {

class TCNC_data;

constexpr int CompiledRecordSize = 120;
using TCompiledRecord = std::array<uint8_t, CompiledRecordSize>;

// Byte offsets of the fields.
namespace xnc {
constexpr int Spindle = 0;
constexpr int MCode = 4;
constexpr int Tool = 8;
constexpr int Motion = 12;
constexpr int LengthOffset = 16;
constexpr int Feed = 24;
constexpr int X = 32;
constexpr int Y = 40;
constexpr int Z = 48;
constexpr int I = 56;
constexpr int J = 64;
constexpr int K = 72;
constexpr int R = 80;
constexpr int Spare = 88;
constexpr int MoveLength = 96;
constexpr int CornerAngle = 104;
constexpr int LookAhead = 112;
constexpr int BlockDelete = 113;
constexpr int Plane = 114; // arcs: 17, 18 or 19; 0 on other records and in older files
} // namespace xnc

// Fills Rec from Data; an arc's plane goes into byte 114; the unused bytes
// (20 to 23, 115 to 119) are zero.
void PackCompiledRecord(const TCNC_data &Data, TCompiledRecord &Rec);

// Copies what the engine takes over from a record into Data: the five
// integers, Feed, X, Y, Z, I, J, K, R, Spare, LookAhead and BlockDelete.
// A G54 to G59 record (motion 54 to 59) also gives WorkOffset its code.
// MoveLength, CornerAngle and every other field the record does not carry
// keep the value Data had.
void CopyCompiledRecord(const TCompiledRecord &Rec, TCNC_data &Data);

// The words a record counts from where the tool stood as its run began
// (its spare field, a number from 1 to 63: bits 1, 2, 4 X, Y, Z; 8, 16, 32
// I, J, K; anything else: none), each moved by By (mm) on its axis; unset
// words (9e9) stay. The compiled output keeps them from its run's start
// (By: minus that start), a replay puts them where its own run starts.
void MoveStartAxes(TCompiledRecord &Rec, const double By[3]);

int32_t RecordInt(const TCompiledRecord &Rec, int Offset);
double RecordReal(const TCompiledRecord &Rec, int Offset);
void SetRecordInt(TCompiledRecord &Rec, int Offset, int32_t Value);

// Empty when Rec is a record the writer can have made; else what is wrong
// with it ("motion code 77", "X is not a number", "flag byte 113 is 7").
std::string CompiledRecordFault(const TCompiledRecord &Rec);

// A replayed arc: the file carries no sweep or radius, so they are worked
// out in the arc's plane from the start point (the end of the move before),
// the end point and the centre. Plane: the record's (17, 18, 19); a record
// without one (0, an older file) takes the one plane in which start and end
// lie at the same distance from the centre (more than none) with the
// centre's third coordinate the start's, else the one plane with the same
// distances. When none or more than one plane fits (a full circle or a half
// circle whose points lie on one line), the plane cannot be told and the
// shape's Plane is 0. Radius: the distance from the centre to the end in the
// plane; sweep: degrees, positive for a clockwise arc (motion 2), a full
// circle when start and end meet.
struct TArcShape {
    int32_t Plane = 17;
    long double Sweep = 0;
    long double Radius = 0;
};
TArcShape ArcShapeFromPoints(int32_t Motion, int32_t Plane, const double Start[3],
                             const double End[3], const double Centre[3]);

} // namespace orv
