#include "simcontrol/model/DexelModel.h"

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

// Ceiling of the node pool (8 bytes a node) and of the cell table; a
// billet whose grid would pass the table's ceiling is not built.
constexpr size_t MaxNodes = size_t(1) << 25;
constexpr size_t MaxCells = size_t(1) << 24;
constexpr int MaxExtent = 30000; // columns or rows, pixels
constexpr int NoRow = 1000000;

} // namespace

CDexelModel::CDexelModel()
{
    SetLight(0.6, -0.5, 0.4);
}

void CDexelModel::SetScale(double PixelsPerUnit)
{
    if (std::isfinite(PixelsPerUnit) && PixelsPerUnit > 0)
        FScale = PixelsPerUnit;
}

void CDexelModel::SetTilt(double T)
{
    if (!std::isfinite(T))
        return;
    FTilt = std::clamp(T, 0.0, 1.0);
    FCos = std::sqrt(1 - FTilt * FTilt);
}

void CDexelModel::SetRotation(double Angle)
{
    if (!std::isfinite(Angle))
        return;
    FRotation = Angle;
    FCosR = std::cos(Angle);
    FSinR = std::sin(Angle);
}

void CDexelModel::SetLight(double X, double Y, double Z)
{
    const double L = std::sqrt(X * X + Y * Y + Z * Z);
    if (!std::isfinite(L) || L < 1e-12)
        return;
    FLight[0] = X / L;
    FLight[1] = Y / L;
    FLight[2] = Z / L;
    ShadeSectors();
}

CGridPoint CDexelModel::ToGrid(double X, double Y, double Z) const
{
    const double x = X * FScale, y = Y * FScale;
    return {x * FCosR - y * FSinR + FColumnOffset, x * FSinR + y * FCosR + FRowOffset, Z * FScale};
}

// --- Shading ------------------------------------------------------------------

int CDexelModel::ShadeUnit(double X, double Y, double Z) const
{
    if (Rapid)
        return RapidColour;
    const double d = -(FLight[0] * X + FLight[1] * Y + FLight[2] * Z);
    if (!(d >= 0))
        return 10;
    return 10 + static_cast<int>(191 * std::min(d, 1.0));
}

int CDexelModel::Shade(double X, double Y, double Z) const
{
    const double L = std::sqrt(X * X + Y * Y + Z * Z);
    if (L >= 0.001)
        return ShadeUnit(X / L, Y / L, Z / L);
    return ShadeUnit(X, Y, Z);
}

// --- Node pool ------------------------------------------------------------------

inline int CDexelModel::AllocNode()
{
    if (FFree < 0) [[unlikely]] {
        if (FNodes.size() >= MaxNodes) {
            FOverflowed = true;
            return -1;
        }
        const size_t grown = std::min(MaxNodes, std::max<size_t>(1024, FNodes.size() * 2));
        const size_t from = FNodes.size();
        FNodes.resize(grown);
        for (size_t i = grown; i-- > from;) {
            FNodes[i].next = FFree;
            FFree = static_cast<int>(i);
        }
    }
    const int n = FFree;
    FFree = FNodes[n].next;
    FNodes[n].next = -1;
    ++FInUse;
    return n;
}

void CDexelModel::FreeNode(int Index)
{
    FNodes[Index].next = FFree;
    FFree = Index;
    --FInUse;
}

// --- Cells ------------------------------------------------------------------------

int CDexelModel::SurfaceZ(int C, int R, int Empty) const
{
    const int head = HeadIndex(C, R);
    return head < 0 ? Empty : FNodes[head].z;
}

bool CDexelModel::InsertNode(int C, int R, int Z, int Colour, bool Settled, bool Foot)
{
    if (Z > FTop)
        return false;
    Z = std::max(Z, -30000); // nothing lies further below the bottom
    if (C < 0 || C >= static_cast<int>(FCols.size()))
        return false;
    const CColumn &col = FCols[C];
    if (FInsertAnywhere ? R < col.First || R > col.Last
                        : C >= FColumnCount || R <= col.First || R >= col.Last)
        return false;
    const int cell = col.Offset + R - col.First;
    TouchRow(C, R);
    if (!FInsertAnywhere && FSpans[cell] != EmptyCell) {
        // Nothing goes above the head; a node the cell holds already goes
        // in as nothing while nothing overwrites (LeavesCellAlone).
        if (Z > static_cast<int16_t>(FSpans[cell] >> 16))
            return false;
        if (FastCuts && LeavesCellAloneAt(cell, C, R, Z))
            return true;
    }
    int prev = -1, at = FTable[cell];
    const int placed = PlaceNode(cell, prev, at, Z, Colour, Foot ? -1 : Colour, Settled);
    if (placed > 0 || (placed == 0 && Overwrite))
        FColumnStirred[C] = FCutSerial;
    // A new node may leave a gap, an unsettled one is yet to be settled.
    if (placed == 1 || (!Settled && (placed == 2 || (placed == 0 && Overwrite))))
        PlaceRow(C, R);
    if (placed > 0)
        MarkChanged(C, R);
    if (placed != 1)
        return placed >= 0;
    uint32_t &span = FSpans[cell];
    const int high = FTable[cell] == prev ? Z : static_cast<int16_t>(span >> 16);
    const int low = FNodes[prev].next < 0 ? Z : static_cast<int16_t>(span & 0xffff);
    span = PackSpan(high, low);
    return true;
}

// Walks Prev and At (the node above and the node at or below) down the
// cell to height Z and puts a node there: an existing one takes OverColour
// and Settled while Overwrite is set; a new one, NewColour, becomes Prev.
// 1 for a new node, 2 for an existing one that took a new colour, 0 for
// one that did not, -1 when the pool is full. Walks by index: a growing
// pool moves the nodes. Inlined: a wall's stage places a node a height.
[[gnu::always_inline]] inline int CDexelModel::PlaceNode(int Cell, int &Prev, int &At, int Z,
                                                         int NewColour, int OverColour,
                                                         bool Settled)
{
    // Node writes (bytes) may alias anything: the pool's address is held
    // here rather than read again after each, and taken afresh after an
    // allocation, which may move the pool.
    DexelNode *nodes = FNodes.data();
    while (At >= 0 && nodes[At].z > Z) {
        Prev = At;
        At = nodes[At].next;
    }
    if (At >= 0 && nodes[At].z == Z) {
        if (!Overwrite)
            return 0;
        // Between cuts every node is settled: only a new colour is a change
        // that stays.
        DexelNode &n = nodes[At];
        const uint8_t colour = OverColour >= 0 ? static_cast<uint8_t>(OverColour) : n.colour;
        n.settled = Settled;
        if (n.colour == colour)
            return 0;
        n.colour = colour;
        return 2;
    }
    const int n = AllocNode();
    if (n < 0)
        return -1;
    nodes = FNodes.data();
    DexelNode &node = nodes[n];
    node.z = static_cast<int16_t>(Z);
    node.colour = static_cast<uint8_t>(NewColour);
    node.settled = Settled;
    node.next = At;
    if (Prev < 0)
        FTable[Cell] = n;
    else
        nodes[Prev].next = n;
    Prev = n;
    return 1;
}

bool CDexelModel::StageCellNode(int C, int R, int Z, int Colour, bool Foot)
{
    // The next node of the cell staged: the cell stands as it did when its
    // first node was staged (nothing goes in until its stage does), so the
    // row's checks hold and only the height is tried.
    if (!FStage.empty() && C == FStageC && R == FStageR) {
        if (FStagedRun.From <= FStagedRun.To) [[unlikely]]
            SpellOutRun();
        if (Z > FTop)
            return true;
        if (Z >= FStageAloneFrom) {
            TouchRow(C, R);
            return true;
        }
        FStage.push_back({Colour, Z, Foot});
        return false;
    }
    if (C < 0) {
        FlushCellStage();
        return true;
    }
    // A node above the top is refused when it goes in, its row untouched.
    if ((!FInsertAnywhere && !IsCuttable(C, R)) || Z > FTop)
        return true;
    if (FRowFilter && !RowAllowed(C, R))
        return true;
    // A node leaving its cell alone lies above the head, or at a height
    // the cell holds (up to the head) while nothing overwrites: so does a
    // higher one, the cell unchanged until its stage goes in.
    if (FastCuts && !FInsertAnywhere && LeavesCellAlone(C, R, Z)) {
        TouchRow(C, R);
        return true;
    }
    FlushCellStage();
    FStageC = C;
    FStageR = R;
    FStageAloneFrom = AloneFrom(C, R);
    FStage.push_back({Colour, Z, Foot});
    return false;
}

void CDexelModel::SpellOutRun()
{
    const CStagedRun run = FStagedRun;
    FStagedRun = CStagedRun{};
    for (int z = run.From; z <= run.To; ++z)
        FStage.push_back({run.Colour(z), z, false});
}

// The stage's one node and a run above it: rising heights, each once, go
// in as InsertStageInOneWalk puts them. False (nothing done) for any other
// stage, or when the pool might run short.
bool CDexelModel::InsertNodeAndRun()
{
    const CStagedRun run = FStagedRun;
    if (FStage.size() != 1 || FStage.front().Z < -30000 ||
        FInUse + static_cast<size_t>(run.To - run.From + 2) > MaxNodes)
        return false;
    FStagedRun = CStagedRun{};
    const CStaged first = FStage.front();
    FStage.clear();
    InsertStageTopFirst(run.To - run.From + 2, true, false, [&](int K) {
        return K == 0 ? first : CStaged{run.Colour(run.From + K - 1), run.From + K - 1, false};
    });
    return true;
}

void CDexelModel::InsertCellStage()
{
    if (FStagedRun.From <= FStagedRun.To) {
        if (InsertNodeAndRun())
            return;
        SpellOutRun();
    }
    // A single node goes in as InsertNode puts it.
    if (FStage.size() == 1) {
        const CStaged n = FStage.front();
        FStage.clear();
        InsertNode(FStageC, FStageR, n.Z, n.Colour, false, n.Foot);
        return;
    }
    if (!InsertStageInOneWalk())
        for (const CStaged &n : FStage)
            InsertNode(FStageC, FStageR, n.Z, n.Colour, false, n.Foot);
    FStage.clear();
}

// The stage of one cell holds a column segment's nodes, so its heights run
// one way. Such a stage goes into the cell in a single walk down its nodes,
// top first, and leaves the cell as inserting node after node in the
// stage's order does: a height staged twice takes, on a new node, the
// colour staged first, and with Overwrite set the colour staged last that
// is no foot's.
// False (nothing done) when the heights turn back, or when the pool might
// run short (then which nodes are refused depends on the order).
bool CDexelModel::InsertStageInOneWalk()
{
    const int count = static_cast<int>(FStage.size());
    if (count < 2 || FInUse + FStage.size() > MaxNodes)
        return false;
    // The stage stays as it is meanwhile; held here, its address is not
    // read again after each node written.
    const CStaged *stage = FStage.data();
    auto heightAt = [stage](int K) { return std::max(stage[K].Z, -30000); };
    const bool rising = heightAt(count - 1) > heightAt(0);
    bool repeats = false; // a height staged more than once
    for (int k = 1, before = heightAt(0); k < count; ++k) {
        const int z = heightAt(k);
        if (rising ? z < before : z > before)
            return false;
        repeats = repeats || z == before;
        before = z;
    }
    InsertStageTopFirst(count, rising, repeats, [stage](int K) -> const CStaged & {
        return stage[K];
    });
    return true;
}

template <typename TEntry>
void CDexelModel::InsertStageTopFirst(int Count, bool Rising, bool Repeats, TEntry &&Entry)
{
    auto heightAt = [&Entry](int K) { return std::max(Entry(K).Z, -30000); };
    if (!FInsertAnywhere && !IsCuttable(FStageC, FStageR))
        return;
    const int cell = CellIndex(FStageC, FStageR);
    if (cell < 0)
        return;
    // Runs of equal heights, highest first.
    const int step = Rising ? -1 : 1;
    int k = Rising ? Count - 1 : 0;
    while (k >= 0 && k < Count && Entry(k).Z > FTop)
        k += step;
    if (k < 0 || k >= Count)
        return;
    TouchRow(FStageC, FStageR);
    while (k >= 0 && k < Count && !FInsertAnywhere && AboveHead(cell, heightAt(k)))
        k += step;
    int prev = -1, at = FTable[cell];
    bool grewTail = false, changed = false, stirred = false;
    // Each height once: every run is a single entry, new in its colour,
    // taking it over an old node unless it is a foot.
    while (!Repeats && k >= 0 && k < Count) {
        const CStaged &n = Entry(k);
        const int placed =
            PlaceNode(cell, prev, at, heightAt(k), n.Colour, n.Foot ? -1 : n.Colour, false);
        k += step;
        changed = changed || placed > 0;
        stirred = stirred || placed > 0 || (placed == 0 && Overwrite);
        if (placed == 1)
            grewTail = grewTail || at < 0;
    }
    while (k >= 0 && k < Count) {
        const int z = heightAt(k);
        int end = k;
        while (end + step >= 0 && end + step < Count && heightAt(end + step) == z)
            end += step;
        // In stage order the run is [from, to]: its first entry makes a new
        // node; with Overwrite the last entry that is no foot colours it.
        const int from = std::min(k, end), to = std::max(k, end);
        k = end + step;
        int lastColour = -1;
        for (int n = to; n >= from && lastColour < 0; --n)
            if (!Entry(n).Foot)
                lastColour = Entry(n).Colour;
        const int firstColour = Entry(from).Colour;
        const int newColour = Overwrite && lastColour >= 0 ? lastColour : firstColour;
        const int placed = PlaceNode(cell, prev, at, z, newColour, lastColour, false);
        changed = changed || placed > 0;
        stirred = stirred || placed > 0 || (placed == 0 && Overwrite);
        if (placed == 1)
            grewTail = grewTail || at < 0;
    }
    if (changed)
        MarkChanged(FStageC, FStageR);
    if (stirred) {
        FColumnStirred[FStageC] = FCutSerial;
        PlaceRow(FStageC, FStageR);
    }
    const int head = FTable[cell];
    if (head < 0)
        return; // an empty cell and a full pool
    int low = static_cast<int16_t>(FSpans[cell] & 0xffff);
    if (grewTail || FSpans[cell] == EmptyCell)
        low = FNodes[prev].z;
    FSpans[cell] = PackSpan(FNodes[head].z, low);
}

void CDexelModel::CutCell(int C, int R, int Z)
{
    const int cell = CellIndex(C, R);
    if (cell >= 0)
        CutCellAt(C, cell, Z);
}

void CDexelModel::CutCellAt(int C, int Cell, int Z)
{
    int head = FTable[Cell];
    DexelNode *nodes = FNodes.data(); // nothing is allocated here
    if (head < 0 || nodes[head].z <= Z)
        return;
    int free = FFree;
    size_t freed = 0;
    while (head >= 0 && nodes[head].z > Z) {
        const int n = head;
        head = nodes[n].next;
        nodes[n].next = free;
        free = n;
        ++freed;
    }
    FFree = free;
    FInUse -= freed;
    FTable[Cell] = head;
    MarkChanged(C, Cell - FCols[C].Offset + FCols[C].First);
    FSpans[Cell] = head < 0 ? EmptyCell
                            : PackSpan(nodes[head].z, static_cast<int16_t>(FSpans[Cell] & 0xffff));
}

// New nodes below an older surface, or more than one pixel below the node
// above them, take away everything above them.
void CDexelModel::Settle(int C, int R) { SettleCell(C, R); }

// Inlined into the settle and wall pass, which settles row after row.
[[gnu::always_inline]] inline void CDexelModel::SettleCell(int C, int R)
{
    const int cell = CellIndex(C, R);
    if (cell < 0 || FTable[cell] < 0)
        return;
    DexelNode *nodes = FNodes.data(); // cutting frees, never allocates
    int p = FTable[cell];
    int pZ = nodes[p].z;
    bool pWas = nodes[p].settled;
    nodes[p].settled = 1;
    // Each cut takes away everything above its node, so the lowest one
    // leaves the cell as all of them in turn do (and frees the same nodes
    // in the same order): it is made once, at the end.
    int cutZ = INT_MIN;
    for (int n = nodes[p].next; n >= 0; n = nodes[n].next) {
        const int nZ = nodes[n].z;
        const bool nWas = nodes[n].settled;
        if (pZ - nZ > 1 || (pWas && !nWas))
            cutZ = nZ;
        nodes[n].settled = 1;
        pZ = nZ;
        pWas = nWas;
    }
    if (cutZ != INT_MIN)
        CutCellAt(C, cell, cutZ);
}

CCellRange CDexelModel::CellRange(int C, int R) const
{
    CCellRange range;
    const int head = HeadIndex(C, R);
    if (head < 0)
        return range;
    range.HighZ = FNodes[head].z;
    int n = head;
    while (FNodes[n].next >= 0)
        n = FNodes[n].next;
    range.LowZ = FNodes[n].z;
    range.LowColour = FNodes[n].colour;
    return range;
}

CCellRange CDexelModel::Span(int C, int R) const
{
    CCellRange range;
    const int cell = CellIndex(C, R);
    if (cell < 0 || FSpans[cell] == EmptyCell)
        return range;
    range.HighZ = static_cast<int16_t>(FSpans[cell] >> 16);
    range.LowZ = static_cast<int16_t>(FSpans[cell] & 0xffff);
    return range;
}

// Levels each touched cell of the column against its neighbours in depth
// and builds the wall that faces the viewer where a cell stands above the
// cell in front of it. The row behind the last touched one is visited too:
// it holds the far wall of a slot.
void CDexelModel::ColumnFill(int C)
{
    const CTouched t = FTouched[C];
    ColumnFillRows(C, std::max(t.First - 1, FCols[C].First + 1), t.Last + 1);
    FTouched[C] = CTouched{};
}

// The settle and wall pass over rows From..To of a column (never the two
// border rows and the row in front of the back border).
void CDexelModel::ColumnFillRows(int C, int From, int To)
{
    const CColumn &col = FCols[C];
    const uint32_t *span = &FSpans[col.Offset - col.First];
    // As Span reads them: an empty cell stands from 0 to 0.
    auto range = [&](int R) {
        CCellRange r;
        if (span[R] != EmptyCell) {
            r.HighZ = static_cast<int16_t>(span[R] >> 16);
            r.LowZ = static_cast<int16_t>(span[R] & 0xffff);
        }
        return r;
    };
    // Only rows given new nodes have any to settle: every other cell is
    // settled and holds every height between its ends.
    const CTouched &t = FTouched[C];
    auto settle = [&](int R) {
        if (!FastCuts || (R >= t.PlacedFirst && R <= t.PlacedLast))
            SettleCell(C, R);
    };
    // Before the first row given nodes and past the last one every cell is
    // settled, so there the steps change nothing when each would change
    // nothing as its rows stand (the row in front as the pass left it):
    // such rows are passed over.
    const bool fast = FastCuts && t.PlacedFirst <= t.PlacedLast;
    if (fast && From < t.PlacedFirst - 1 && FillLeavesAlone(C, From, t.PlacedFirst - 2))
        From = t.PlacedFirst - 1;
    bool tried = !fast;
    int i = From;
    settle(i);
    // The ranges slide along the column: the front of row i is row i - 1
    // as it was left, here is what the last step saw behind.
    CCellRange front = range(i - 1);
    CCellRange here = range(i);
    while (i <= To && i < col.Last - 1) {
        if (!tried && i > t.PlacedLast) {
            tried = true;
            if (FillLeavesAlone(C, i, To))
                break;
        }
        settle(i + 1);
        const CCellRange back = range(i + 1);
        if (here.HighZ >= front.LowZ && here.HighZ >= back.LowZ) {
            const int level =
                std::max(here.LowZ, front.LowZ > back.LowZ ? front.LowZ : back.LowZ);
            if (here.HighZ > level) {
                CutCell(C, i, level);
                here = range(i);
            }
        }
        if (front.HighZ < here.LowZ) {
            const int head = HeadIndex(C, i - 1);
            const int colour = head >= 0 ? FNodes[head].colour : 0;
            WallUnder(C, i, front.HighZ, here.LowZ, colour);
            here = range(i);
        }
        front = here;
        here = back;
        ++i;
    }
}

// The wall's nodes From..To - 1, settled and of one colour, put in under
// the cell's lowest node (at To or above) as inserting them one by one from
// the lowest does: each goes in right under the old lowest node, and a full
// pool refuses the rest.
void CDexelModel::WallUnder(int C, int R, int From, int To, int Colour)
{
    const int cell = CellIndex(C, R);
    int tail = cell < 0 ? -1 : FTable[cell];
    if (tail >= 0)
        while (FNodes[tail].next >= 0)
            tail = FNodes[tail].next;
    if (FInsertAnywhere || !IsCuttable(C, R) || tail < 0 || FNodes[tail].z < To ||
        From < -30000 || To > FTop + 1) {
        for (int z = From; z < To; ++z)
            InsertNode(C, R, z, Colour, true);
        return;
    }
    if (From >= To)
        return;
    TouchRow(C, R);
    bool placed = false;
    for (int z = From; z < To; ++z) {
        const int n = AllocNode();
        if (n < 0)
            break;
        FNodes[n].z = static_cast<int16_t>(z);
        FNodes[n].colour = static_cast<uint8_t>(Colour);
        FNodes[n].settled = 1;
        FNodes[n].next = FNodes[tail].next;
        FNodes[tail].next = n;
        placed = true;
    }
    if (!placed)
        return;
    FColumnStirred[C] = FCutSerial;
    PlaceRow(C, R);
    MarkChanged(C, R);
    FSpans[cell] = PackSpan(static_cast<int16_t>(FSpans[cell] >> 16), From);
}

void CDexelModel::FinishColumns()
{
    FlushCellStage();
    const int from = std::max(FTouchedFirst, 0);
    const int to = std::min(FTouchedLast, static_cast<int>(FCols.size()) - 1);
    for (int c = from; c <= to; ++c)
        if (FTouched[c].First <= FTouched[c].Last && !FillPassesOver(c))
            ColumnFill(c);
    FTouchedFirst = 1000000;
    FTouchedLast = -1000000;
    ++FCutSerial;
}

// A column whose cells the cut touched but left as they were (no node put
// in, recoloured or marked as cut) is still settled: its settle and wall
// pass is passed over when it would change nothing.
bool CDexelModel::FillPassesOver(int C)
{
    if (!FastCuts || FColumnStirred[C] == FCutSerial)
        return false;
    const CTouched t = FTouched[C];
    if (!FillQuiet(C, std::max(t.First - 1, FCols[C].First + 1), t.Last + 1))
        return false;
    FTouched[C] = CTouched{};
    return true;
}

void CDexelModel::WidenTouchedColumns(int From, int To)
{
    FTouchedFirst = std::min(FTouchedFirst, From);
    FTouchedLast = std::max(FTouchedLast, To);
}

// --- Billet --------------------------------------------------------------------

bool CDexelModel::BuildBillet(double LowX, double LowY, double HighX, double HighY,
                              double Height, int ColourBase)
{
    FLastStampValid = false;
    FNodes.clear();
    FFree = -1;
    FInUse = 0;
    FOverflowed = false;
    FTable.clear();
    FSpans.clear();
    FLead = 0;
    FStampRows.clear();
    FColumnStirred.clear();
    FQuiet.clear();
    FRowFilter = false;
    FCols.clear();
    FTouched.clear();
    FExtremes.clear();
    FStage.clear();
    FStagedRun = CStagedRun{};
    FColumnCount = 0;
    FTop = 0;
    Rapid = false;
    FTouchedFirst = 1000000;
    FTouchedLast = -1000000;
    const double values[] = {LowX, LowY, HighX, HighY, Height};
    for (double v : values)
        if (!std::isfinite(v * FScale))
            return false;
    if (!(HighX > LowX && HighY > LowY && Height > 0))
        return false;
    const double top = std::trunc(Height * FScale);
    if (top < 1 || top > 30000)
        return false;
    FTop = static_cast<int>(top);

    // Corners in the order whose edge normals point into the billet.
    const double cx[4] = {LowX, LowX, HighX, HighX};
    const double cy[4] = {LowY, HighY, HighY, LowY};
    double rx[4], ry[4];
    FColumnOffset = FRowOffset = 0;
    for (int k = 0; k < 4; ++k) {
        const CGridPoint g = ToGrid(cx[k], cy[k], 0);
        rx[k] = g.x;
        ry[k] = g.y;
    }
    const double minX = *std::min_element(rx, rx + 4), maxX = *std::max_element(rx, rx + 4);
    const double minY = *std::min_element(ry, ry + 4), maxY = *std::max_element(ry, ry + 4);
    if (maxX - minX > MaxExtent || maxY - minY > MaxExtent) {
        FTop = 0;
        return false;
    }
    const int minCol = static_cast<int>(std::trunc(minX));
    const int maxCol = static_cast<int>(std::trunc(maxX));
    FColumnOffset = -minCol;
    FRowOffset = 8 - static_cast<int>(std::trunc(minY));
    const int count = maxCol - minCol;
    FCols.assign(count + 1, CColumn{});
    FTouched.assign(count + 1, CTouched{});
    FExtremes.assign(count + 1, CEdgeExtremes{});

    // Front and back rows of every column, from the outline.
    std::vector<int> front(count + 1, NoRow), back(count + 1, -NoRow), frontShade(count + 1, 10);
    int gx[4], gy[4];
    for (int k = 0; k < 4; ++k) {
        gx[k] = static_cast<int>(std::trunc(rx[k] + FColumnOffset));
        gy[k] = static_cast<int>(std::trunc(ry[k] + FRowOffset));
    }
    for (int k = 0; k < 4; ++k) {
        const int a = k, b = (k + 1) % 4;
        if (gx[a] == gx[b])
            continue;
        const double dx = rx[b] - rx[a], dy = ry[b] - ry[a];
        const int shade = Shade(dy, -dx, 0);
        StepLine(gx[a], gy[a], gx[b], gy[b], [&](int c, int r) {
            if (c < 0 || c > count)
                return;
            if (r < front[c]) {
                front[c] = r;
                frontShade[c] = shade;
            }
            back[c] = std::max(back[c], r);
        });
    }
    size_t cells = 0;
    for (int c = 0; c <= count; ++c) {
        if (front[c] == NoRow) { // a column the outline missed: its neighbour's rows
            front[c] = c > 0 ? front[c - 1] : 8;
            back[c] = c > 0 ? back[c - 1] : 8;
        }
        // Cells in front of the first column's keep this column's biased
        // pointer (cells so far less its first row) inside the arrays.
        const int first = front[c] - 1;
        if (first > 0 && static_cast<size_t>(first) > cells)
            FLead = std::max(FLead, static_cast<size_t>(first) - cells);
        cells += static_cast<size_t>(back[c] - front[c] + 2);
    }
    if (cells > MaxCells) {
        FCols.clear();
        FTop = 0;
        FLead = 0;
        return false;
    }
    FTable.assign(FLead + cells, -1);
    FSpans.assign(FLead + cells, EmptyCell);
    FColumnStirred.assign(count + 1, 0);
    FCutSerial = 1;
    FQuiet.assign(count + 1, CQuietColumn{});
    FStampRows.assign(count + 1, CStampRows{});
    FNodes.reserve(std::min(MaxNodes, cells * 2 + static_cast<size_t>(FTop) * (count + 1)));
    FInsertAnywhere = true;
    size_t fill = FLead;
    for (int c = 0; c <= count; ++c) {
        CColumn &col = FCols[c];
        col.First = front[c] - 1;
        col.Last = back[c];
        col.Offset = static_cast<int>(fill);
        fill += static_cast<size_t>(col.Last - col.First + 1);
        for (int r = col.First; r <= col.Last; ++r)
            InsertNode(c, r, FTop, ColourBase + 10, true);
        for (int z = 1; z < FTop; ++z)
            InsertNode(c, front[c], z, frontShade[c], true);
        InsertNode(c, front[c] - 1, 1, 0, true);
        FTouched[c] = CTouched{};
    }
    FColumnCount = count;
    FInsertAnywhere = false;
    return true;
}

} // namespace orv
