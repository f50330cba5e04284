#pragma once
// The 2D view's drawing list: its elements (TDD_Type) kept in little room
// and given back field for field as they were added. Most elements of a run
// start where the one before ended and take their colour and cutter radius
// from the element before: each keeps its kind, line and end point, an arc
// its centre, sweep and radius besides (its box is centre +- radius), and
// colour and cutter radius are kept once for each stretch of elements that
// share them. Any other element is kept whole.
//
// The list also knows which elements a later element draws again exactly
// (the same in every field but the line number and Z, and on the same side
// of the material top at both ends: a pocket cut again one step deeper).
// With pens that overwrite, the later one leaves every pixel as the pair
// would, so a redraw may leave the earlier one out. And it keeps the reach
// of each stretch of 64 elements (the box their shapes lie in), so that a
// drawing of part of the picture passes over the stretches away from it.

#include "engine/core/data_types.h"
#include "platform/BlockVector.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

namespace orv {

// A box in view millimetres (Y down).
struct TMmBox {
    double Left, Top, Right, Bottom;
};

class TElementList {
public:
    TElementList() = default;
    explicit TElementList(const std::vector<TDD_Type> &Elements);

    size_t size() const { return FEntries.size(); }
    bool empty() const { return FEntries.empty(); }
    // The element as it was added (a copy made from what is kept).
    TDD_Type operator[](size_t Index) const;
    TDD_Type front() const { return (*this)[0]; }
    TDD_Type back() const { return (*this)[size() - 1]; }
    void push_back(const TDD_Type &Element);
    void clear();
    // Bytes the list holds, reserve included.
    size_t MemoryBytes() const;
    // Whether an element after Index draws exactly as it does.
    bool DrawnAgainLater(size_t Index) const
    {
        return (FDrawnAgain[Index / StretchSize] >> (Index % StretchSize)) & 1u;
    }
    // Visit(Element) for each element that no later element draws again,
    // front to back.
    template <class F> void ForEachLastDrawing(F &&Visit) const
    {
        ForEachInStretches([](const TMmBox &) { return true; }, true, Visit);
    }
    // Visit(Element) front to back for the elements of each stretch of
    // StretchSize elements for which Wanted(Reach) holds, Reach holding
    // the reach (ElementReach) of each element in the stretch; with
    // LastOnly, leaving out those a later element draws again.
    static constexpr size_t StretchSize = 64;
    template <class W, class F>
    void ForEachInStretches(W &&Wanted, bool LastOnly, F &&Visit) const
    {
        size_t Run = 0;
        for (size_t Stretch = 0; Stretch < FReach.size(); ++Stretch) {
            if (!Wanted(FReach[Stretch]))
                continue;
            uint64_t Left = LastOnly ? ~FDrawnAgain[Stretch] : ~uint64_t{0};
            const size_t Base = Stretch * StretchSize;
            while (Left != 0) {
                const size_t Index = Base + static_cast<size_t>(__builtin_ctzll(Left));
                Left &= Left - 1;
                if (Index >= FEntries.size())
                    return;
                while (Run + 1 < FRuns.size() && FRuns[Run + 1].First <= Index)
                    ++Run;
                Visit(Make(Index, FRuns[Run]));
            }
        }
    }
    // Visit(Element) for each element, front to back (quicker than indexing
    // each: the stretches of colour are walked along).
    template <class F> void ForEach(F &&Visit) const
    {
        size_t Run = 0;
        for (size_t Index = 0; Index < FEntries.size(); ++Index) {
            while (Run + 1 < FRuns.size() && FRuns[Run + 1].First <= Index)
                ++Run;
            Visit(Make(Index, FRuns[Run]));
        }
    }

    // Front to back; an element is made as it is read.
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = TDD_Type;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TDD_Type;

        const_iterator() = default;
        const_iterator(const TElementList *List, size_t At) : FList(List), FAt(At) {}
        TDD_Type operator*() const { return (*FList)[FAt]; }
        const_iterator &operator++()
        {
            ++FAt;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator Was = *this;
            ++FAt;
            return Was;
        }
        bool operator==(const const_iterator &Other) const { return FAt == Other.FAt; }
        bool operator!=(const const_iterator &Other) const { return FAt != Other.FAt; }
        difference_type operator-(const const_iterator &Other) const
        {
            return static_cast<difference_type>(FAt) - static_cast<difference_type>(Other.FAt);
        }

    private:
        const TElementList *FList = nullptr;
        size_t FAt = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    // Where the rest of an entry's element is kept.
    enum TForm : uint8_t { fmStraight, fmArc, fmWhole };
    // The point where the element leaves the tool, its line, and packed
    // in one word its kind (the list's kinds 0 to 7; any other is kept
    // whole), its form and Extra, which indexes FArcs (fmArc) or FWhole
    // (fmWhole).
    struct TEntry {
        double ToX, ToY, ToZ;
        int32_t LineNumber;
        uint32_t Packed;

        static constexpr int KindBits = 3, FormBits = 2;
        static constexpr uint32_t MaxExtra = (1u << (32 - KindBits - FormBits)) - 1;
        static constexpr uint8_t MaxKind = (1u << KindBits) - 1;
        uint8_t Kind() const { return Packed & MaxKind; }
        TForm Form() const { return static_cast<TForm>((Packed >> KindBits) & 3u); }
        uint32_t Extra() const { return Packed >> (KindBits + FormBits); }
        void Pack(uint8_t Kind, TForm Form, uint32_t Extra)
        {
            Packed = (Extra << (KindBits + FormBits)) | (static_cast<uint32_t>(Form) << KindBits) |
                     (Kind & MaxKind);
        }
    };
    struct TArcData {
        double CentreX, CentreY, Sweep, Radius;
    };
    // Colour and cutter radius from element First on.
    struct TRun {
        size_t First;
        int32_t Colour;
        double CutterRadius;
    };

    const TRun &RunOf(size_t Index) const;
    TDD_Type Make(size_t Index, const TRun &Run) const;
    void NoteReach(size_t Index, const TDD_Type &Element);
    void NoteDrawing(size_t Index, const TDD_Type &Element, uint64_t Hash);
    // Whether element Earlier draws as Element (whose tool ends at ToX, ToY:
    // compared first).
    bool SameDrawing(size_t Earlier, double ToX, double ToY, const TDD_Type &Element) const;
    void MarkDrawnAgain(size_t Earlier);
    // The slot of the old table that holds Element's drawing, if any.
    uint32_t *FindOldDrawing(uint64_t Hash, double ToX, double ToY, const TDD_Type &Element);
    void GrowDrawings();
    void MoveOldDrawings(size_t Slots);

    // In blocks that never move: a run of a million moves adds its elements
    // without copying those before at each doubling.
    TBlockVector<TEntry> FEntries;
    TBlockVector<TArcData> FArcs;
    std::vector<TDD_Type> FWhole;
    std::vector<TRun> FRuns;
    // Bit per element: a later element draws it again; a word a stretch.
    std::vector<uint64_t> FDrawnAgain;
    // The reach of each stretch's elements.
    std::vector<TMmBox> FReach;
    // The last element of each different drawing met so far (index + 1;
    // 0: a free slot), placed by the drawing's hash; may forget some.
    std::vector<uint32_t> FLastDrawing;
    size_t FDrawings = 0; // slots in use
    // The table before the last growth while its drawings are moved into
    // FLastDrawing (empty otherwise), and how many of its slots are moved.
    // A slot moved, or whose drawing came again, holds MovedSlot: the
    // drawings further along its probe stay found.
    std::vector<uint32_t> FOldDrawing;
    size_t FOldMoved = 0;
    static constexpr uint32_t MovedSlot = std::numeric_limits<uint32_t>::max();
    static constexpr size_t OldSlotsMovedPerElement = 4;
    static constexpr size_t MinDrawingSlots = 64;
    static constexpr size_t MaxDrawingProbes = 32;
};

} // namespace orv
