#include "engine/view2d/ElementList.h"

#include "engine/view2d/View2dGeometry.h"
#include "platform/HashMix.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace orv {

namespace {

struct TPoint {
    double X, Y, Z;
};

bool IsArcKind(uint8_t Kind) { return Kind >= 2 && Kind <= 5; }

// Where the tool stands after the element and before it. An arc keeps the
// point from which it runs anticlockwise first, with the new Z, and the
// other point with the previous Z.
TPoint ToOf(const TDD_Type &E)
{
    if (!IsArcKind(E.Kind))
        return {E.EndX, E.EndY, E.EndZ};
    return E.Sweep > 0 ? TPoint{E.EndX, E.EndY, E.StartZ} : TPoint{E.StartX, E.StartY, E.StartZ};
}

TDD_Type Straight(uint8_t Kind, const TPoint &From, const TPoint &To, double CutterRadius,
                  int32_t Line, int32_t Colour)
{
    return TDD_Type(Kind, From.X, From.Y, From.Z, To.X, To.Y, To.Z, 0, 0, 0, 0, 0, 0, 0,
                    CutterRadius, 0, Line, Colour);
}

TDD_Type Arc(uint8_t Kind, const TPoint &From, const TPoint &To, double CentreX, double CentreY,
             double Sweep, double Radius, double CutterRadius, int32_t Line, int32_t Colour)
{
    const TPoint First = Sweep > 0 ? TPoint{From.X, From.Y, To.Z} : To;
    const TPoint Second = Sweep > 0 ? TPoint{To.X, To.Y, From.Z} : From;
    return TDD_Type(Kind, First.X, First.Y, First.Z, Second.X, Second.Y, Second.Z,
                    CentreX + Radius, CentreY - Radius, CentreX - Radius, CentreY + Radius,
                    CentreX, CentreY, Sweep, CutterRadius, Radius, Line, Colour);
}

bool SameBits(double A, double B) { return std::memcmp(&A, &B, sizeof A) == 0; }

// Every field of A equals B's, bit for bit.
bool SameElement(const TDD_Type &A, const TDD_Type &B)
{
    const double Ra[] = {A.StartX,  A.StartY, A.StartZ,  A.EndX,         A.EndY,
                         A.EndZ,    A.BoxRight, A.BoxTop, A.BoxLeft,     A.BoxBottom,
                         A.CentreX, A.CentreY, A.Sweep,  A.CutterRadius, A.Radius};
    const double Rb[] = {B.StartX,  B.StartY, B.StartZ,  B.EndX,         B.EndY,
                         B.EndZ,    B.BoxRight, B.BoxTop, B.BoxLeft,     B.BoxBottom,
                         B.CentreX, B.CentreY, B.Sweep,  B.CutterRadius, B.Radius};
    for (size_t I = 0; I < std::size(Ra); ++I)
        if (!SameBits(Ra[I], Rb[I]))
            return false;
    return A.Kind == B.Kind && A.LineNumber == B.LineNumber && A.Colour == B.Colour;
}

bool AboveMaterialTop(double Z) { return Z >= 0; }

// What the drawing of an element depends on: every field but the line
// number, and of Z only the side of the material top.
bool DrawsAlike(const TDD_Type &A, const TDD_Type &B)
{
    const double Ra[] = {A.StartX,  A.StartY,  A.EndX,  A.EndY,  A.BoxRight,     A.BoxTop,
                         A.BoxLeft, A.BoxBottom, A.CentreX, A.CentreY, A.Sweep, A.CutterRadius,
                         A.Radius};
    const double Rb[] = {B.StartX,  B.StartY,  B.EndX,  B.EndY,  B.BoxRight,     B.BoxTop,
                         B.BoxLeft, B.BoxBottom, B.CentreX, B.CentreY, B.Sweep, B.CutterRadius,
                         B.Radius};
    for (size_t I = 0; I < std::size(Ra); ++I)
        if (!SameBits(Ra[I], Rb[I]))
            return false;
    return A.Kind == B.Kind && A.Colour == B.Colour &&
           AboveMaterialTop(A.StartZ) == AboveMaterialTop(B.StartZ) &&
           AboveMaterialTop(A.EndZ) == AboveMaterialTop(B.EndZ);
}

uint64_t BitsOf(double Value)
{
    uint64_t Bits;
    std::memcpy(&Bits, &Value, sizeof Bits);
    return Bits;
}

// A hash of what DrawsAlike compares (the box follows from the rest for
// the most part and is left out).
uint64_t DrawingHash(const TDD_Type &E)
{
    uint64_t Hash = HashMix(E.Kind, static_cast<uint32_t>(E.Colour));
    for (double Value : {E.StartX, E.StartY, E.EndX, E.EndY, E.CentreX, E.CentreY, E.Radius,
                         E.CutterRadius})
        Hash = HashMix(Hash, BitsOf(Value));
    Hash = HashMix(Hash,
                   (AboveMaterialTop(E.StartZ) ? 1u : 0u) | (AboveMaterialTop(E.EndZ) ? 2u : 0u));
    Hash ^= Hash >> 33; // the slot is taken from the low bits: every bit reaches them
    Hash *= 0xC4CEB9FE1A85EC53ull;
    return Hash ^ (Hash >> 33);
}

} // namespace

TElementList::TElementList(const std::vector<TDD_Type> &Elements)
{
    for (const TDD_Type &E : Elements)
        push_back(E);
}

const TElementList::TRun &TElementList::RunOf(size_t Index) const
{
    const auto After = std::upper_bound(FRuns.begin(), FRuns.end(), Index,
                                        [](size_t I, const TRun &R) { return I < R.First; });
    return *(After - 1);
}

TDD_Type TElementList::operator[](size_t Index) const
{
    return Make(Index, RunOf(Index));
}

TDD_Type TElementList::Make(size_t Index, const TRun &Run) const
{
    const TEntry &Entry = FEntries[Index];
    if (Entry.Form() == fmWhole)
        return FWhole[Entry.Extra()];
    const TEntry &Before = FEntries[Index - 1];
    const TPoint From{Before.ToX, Before.ToY, Before.ToZ};
    const TPoint To{Entry.ToX, Entry.ToY, Entry.ToZ};
    if (Entry.Form() == fmStraight)
        return Straight(Entry.Kind(), From, To, Run.CutterRadius, Entry.LineNumber, Run.Colour);
    const TArcData &A = FArcs[Entry.Extra()];
    return Arc(Entry.Kind(), From, To, A.CentreX, A.CentreY, A.Sweep, A.Radius, Run.CutterRadius,
               Entry.LineNumber, Run.Colour);
}

// The element is kept in the small form that gives it back whole when it
// does; else as it is.
void TElementList::push_back(const TDD_Type &Element)
{
    const size_t Index = FEntries.size();
    const uint64_t Hash = DrawingHash(Element);
    if (!FLastDrawing.empty()) // its slot is fetched while the entry is made
        __builtin_prefetch(&FLastDrawing[Hash & (FLastDrawing.size() - 1)]);
    if (FRuns.empty() || FRuns.back().Colour != Element.Colour ||
        !SameBits(FRuns.back().CutterRadius, Element.CutterRadius))
        FRuns.push_back({Index, Element.Colour, Element.CutterRadius});
    const TPoint To = ToOf(Element);
    TForm Form = fmWhole;
    if (Index > 0 && Element.Kind <= TEntry::MaxKind) {
        const TEntry &Before = FEntries.back();
        const TPoint From{Before.ToX, Before.ToY, Before.ToZ};
        const bool IsArc = IsArcKind(Element.Kind);
        const TDD_Type Small =
            IsArc ? Arc(Element.Kind, From, To, Element.CentreX, Element.CentreY, Element.Sweep,
                        Element.Radius, Element.CutterRadius, Element.LineNumber, Element.Colour)
                  : Straight(Element.Kind, From, To, Element.CutterRadius, Element.LineNumber,
                             Element.Colour);
        if (SameElement(Small, Element))
            Form = IsArc ? fmArc : fmStraight;
    }
    uint32_t Extra = 0;
    if (Form != fmStraight)
        Extra = static_cast<uint32_t>(Form == fmArc ? FArcs.size() : FWhole.size());
    if (Extra > TEntry::MaxExtra)
        throw std::length_error("the 2D drawing list is full (" + std::to_string(Index) +
                                " elements)");
    if (Form == fmArc)
        FArcs.push_back({Element.CentreX, Element.CentreY, Element.Sweep, Element.Radius});
    if (Form == fmWhole)
        FWhole.push_back(Element);
    TEntry Entry{To.X, To.Y, To.Z, Element.LineNumber, 0};
    Entry.Pack(Element.Kind, Form, Extra);
    FEntries.push_back(Entry);
    NoteReach(Index, Element);
    NoteDrawing(Index, Element, Hash);
    static_assert(sizeof(TEntry) == 32, "an entry stays four words");
}

// A new stretch starts with the element's reach, else its reach grows.
void TElementList::NoteReach(size_t Index, const TDD_Type &Element)
{
    const TMmBox Reach = ElementReach(Element);
    if (Index % StretchSize == 0) {
        FReach.push_back(Reach);
        FDrawnAgain.push_back(0);
        return;
    }
    TMmBox &Stretch = FReach.back();
    Stretch = {std::min(Stretch.Left, Reach.Left), std::min(Stretch.Top, Reach.Top),
               std::max(Stretch.Right, Reach.Right), std::max(Stretch.Bottom, Reach.Bottom)};
}

// Marks the last element that drew as Element does (its DrawingHash is
// Hash) as drawn again, and keeps Element in its place. The table is an
// index that may forget: a drawing that finds no room near its slot takes
// the slot from the one there, whose later repeats are then drawn (the
// picture is the same).
void TElementList::NoteDrawing(size_t Index, const TDD_Type &Element, uint64_t Hash)
{
    if (Index + 1 >= MovedSlot)
        return; // beyond what the table can name: drawn, whatever comes later
    if (!FOldDrawing.empty())
        MoveOldDrawings(OldSlotsMovedPerElement);
    if (FLastDrawing.empty() ||
        (FOldDrawing.empty() && FDrawings * 2 >= FLastDrawing.size() &&
         FLastDrawing.size() <= 2 * (Index + 1)))
        GrowDrawings();
    const size_t Mask = FLastDrawing.size() - 1;
    const size_t Home = Hash & Mask;
    const TPoint To = ToOf(Element); // a quick look before the whole comparison
    uint32_t *Free = nullptr;
    for (size_t Probe = 0; Probe < MaxDrawingProbes; ++Probe) {
        uint32_t &Kept = FLastDrawing[(Home + Probe) & Mask];
        if (Kept == 0) {
            Free = &Kept;
            break;
        }
        if (SameDrawing(Kept - 1, To.X, To.Y, Element)) {
            MarkDrawnAgain(Kept - 1);
            Kept = static_cast<uint32_t>(Index + 1);
            return;
        }
    }
    // Not in the table: the one still being moved may hold it.
    if (uint32_t *Old = FindOldDrawing(Hash, To.X, To.Y, Element)) {
        MarkDrawnAgain(*Old - 1);
        *Old = MovedSlot;
    }
    if (!Free) {
        FLastDrawing[Home] = static_cast<uint32_t>(Index + 1);
        return;
    }
    *Free = static_cast<uint32_t>(Index + 1);
    ++FDrawings;
}

bool TElementList::SameDrawing(size_t Earlier, double ToX, double ToY,
                               const TDD_Type &Element) const
{
    const TEntry &Other = FEntries[Earlier];
    return SameBits(Other.ToX, ToX) && SameBits(Other.ToY, ToY) &&
           DrawsAlike((*this)[Earlier], Element);
}

void TElementList::MarkDrawnAgain(size_t Earlier)
{
    FDrawnAgain[Earlier / StretchSize] |= uint64_t{1} << (Earlier % StretchSize);
}

uint32_t *TElementList::FindOldDrawing(uint64_t Hash, double ToX, double ToY,
                                       const TDD_Type &Element)
{
    if (FOldDrawing.empty())
        return nullptr;
    const size_t Mask = FOldDrawing.size() - 1;
    for (size_t Probe = 0; Probe < MaxDrawingProbes; ++Probe) {
        uint32_t &Kept = FOldDrawing[((Hash & Mask) + Probe) & Mask];
        if (Kept == 0)
            return nullptr;
        if (Kept != MovedSlot && SameDrawing(Kept - 1, ToX, ToY, Element))
            return &Kept;
    }
    return nullptr;
}

// Twice the slots, at most four times as many as elements (the table
// stays within sixteen bytes an element, mostly within eight: half full).
// The drawings of the old table are moved into the new one a few with
// each element that comes after (every element's hash is made again from
// the element): moved all at once, a table of half a million drawings
// held the run for a third of a second. It is moved whole before it could
// grow again, as half the new table holds at most as many as the old.
void TElementList::GrowDrawings()
{
    FOldDrawing = std::move(FLastDrawing);
    FOldMoved = 0;
    FLastDrawing.assign(std::max<size_t>(MinDrawingSlots, FOldDrawing.size() * 2), 0);
    FDrawings = 0;
}

void TElementList::MoveOldDrawings(size_t Slots)
{
    const size_t Mask = FLastDrawing.size() - 1;
    for (; Slots > 0 && FOldMoved < FOldDrawing.size(); --Slots) {
        const uint32_t Kept = std::exchange(FOldDrawing[FOldMoved++], MovedSlot);
        if (Kept == 0 || Kept == MovedSlot)
            continue;
        const size_t Home = DrawingHash((*this)[Kept - 1]) & Mask;
        for (size_t Probe = 0; Probe < MaxDrawingProbes; ++Probe) {
            uint32_t &Slot = FLastDrawing[(Home + Probe) & Mask];
            if (Slot == 0) {
                Slot = Kept;
                ++FDrawings;
                break;
            }
        }
    }
    if (FOldMoved == FOldDrawing.size())
        FOldDrawing = {};
}

void TElementList::clear()
{
    FEntries.clear();
    FArcs.clear();
    FWhole.clear();
    FRuns.clear();
    FDrawnAgain.clear();
    FReach.clear();
    FLastDrawing.clear();
    FOldDrawing.clear();
    FOldMoved = 0;
    FDrawings = 0;
}

size_t TElementList::MemoryBytes() const
{
    return FEntries.MemoryBytes() + FArcs.MemoryBytes() +
           FWhole.capacity() * sizeof(TDD_Type) + FRuns.capacity() * sizeof(TRun) +
           FDrawnAgain.capacity() * sizeof(uint64_t) + FReach.capacity() * sizeof(TMmBox) +
           (FLastDrawing.capacity() + FOldDrawing.capacity()) * sizeof(uint32_t);
}

} // namespace orv
