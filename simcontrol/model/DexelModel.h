#pragma once
// The simulation's material: the billet as seen from the current view,
// one cell per pixel column (x across the picture) and row (depth, away
// from the viewer), each holding a list of surface nodes ordered by height
// (the top surface and, below it, the stacked nodes of a wall facing the
// viewer). Tool moves (DexelSweeps.cpp) add the nodes of the tool's lower
// surface, then each touched cell is settled and the exposed walls are
// completed. Heights, rows and columns are whole pixels; host lengths are
// millimetres with z measured from the billet bottom.
//
// Storage is sized from the billet at BuildBillet and grows on demand up
// to a fixed ceiling; a node that would pass it is refused (the cell keeps
// what it had) and Overflowed() says so.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace orv {

struct DexelNode {
    int16_t z = 0;       // pixels above the billet bottom
    uint8_t colour = 0;  // image index (palette entry + 10)
    uint8_t settled = 0; // 0 while the cut in progress added it
    int32_t next = -1;   // next node of the cell (lower z), -1 none
};

struct CCellRange {
    int LowZ = 0;
    int LowColour = 0;
    int HighZ = 0;
};

// A point in grid coordinates: column, row, height (pixels, not truncated).
struct CGridPoint {
    double x = 0, y = 0, z = 0;
};

// Image index of surfaces cut by rapid moves (palette entry 195).
constexpr int RapidColour = 205;

// A grid value truncated towards zero, held within +-1e9 (0 for a
// non-number), so far-off points never overflow an integer.
inline int TruncGrid(double V)
{
    if (V >= -1e9 && V <= 1e9) [[likely]]
        return static_cast<int>(V);
    if (!(V == V))
        return 0;
    return V > 0 ? 1000000000 : -1000000000;
}

class CDexelModel {
    struct CColumn {
        int First = 1000, Last = -1000, Offset = -1;
    };

public:
    CDexelModel();

    // --- View and tool ---
    void SetScale(double PixelsPerUnit);
    double Scale() const { return FScale; }
    // Tilt t is the sine of the viewing elevation; c = sqrt(1 - t^2).
    void SetTilt(double T);
    double Tilt() const { return FTilt; }
    double CosTilt() const { return FCos; }
    // Rotation of the billet about the vertical axis, radians.
    void SetRotation(double Angle);
    double Rotation() const { return FRotation; }
    void SetLight(double X, double Y, double Z);
    const double *Light() const { return FLight; }
    // Tool radius in host units (kept in pixels).
    void SetToolSize(double Radius) { FToolRadius = Radius * FScale; }
    void SetToolRadiusPixels(double Radius) { FToolRadius = Radius; }
    double ToolRadius() const { return FToolRadius; }
    // Set: a ball-nosed tool; clear: flat-bottomed.
    void SetBallNosed(bool Ball) { FBallNosed = Ball; }
    bool BallNosed() const { return FBallNosed; }
    bool Rapid = false;   // surfaces of the current move take RapidColour
    int ToolNumber = 1;   // marker colour
    int ToolColumn = 0, ToolRow = 0, ToolZ = 0; // grid position of the last stamp

    // --- Billet ---
    // Rebuilds the uncut billet; host units, height above its bottom. A
    // billet with a zero, negative or non-finite extent leaves the model
    // empty (no columns) and returns false.
    bool BuildBillet(double LowX, double LowY, double HighX, double HighY, double Height,
                     int ColourBase);

    // --- Grid ---
    int ColumnCount() const { return FColumnCount; }
    int Columns() const { return static_cast<int>(FCols.size()); } // slots with rows
    int FirstRow(int C) const { return FCols[C].First; }
    int LastRow(int C) const { return FCols[C].Last; }
    int Top() const { return FTop; }
    int ColumnOffset() const { return FColumnOffset; }
    int RowOffset() const { return FRowOffset; }
    bool IsCuttable(int C, int R) const
    {
        return C >= 0 && C < FColumnCount && R > FCols[C].First && R < FCols[C].Last;
    }
    // Host point (z above the billet bottom) to grid coordinates.
    CGridPoint ToGrid(double X, double Y, double Z) const;
    // The head (highest node) of a cell; -1 when the cell has none.
    int HeadIndex(int C, int R) const
    {
        const int *head = CellHead(C, R);
        return head ? *head : -1;
    }
    const DexelNode &Node(int Index) const { return FNodes[Index]; }
    // Highest z of a cell, or the given default when it is empty.
    int SurfaceZ(int C, int R, int Empty = -32768) const;
    size_t NodesInUse() const { return FInUse; }
    size_t NodeCapacity() const { return FNodes.size(); }
    size_t CellCount() const { return FTable.size() - FLead; }
    bool Overflowed() const { return FOverflowed; }
    // Bytes the model keeps per cell (head and height summary).
    static constexpr size_t CellBytes() { return sizeof(int) + sizeof(uint32_t); }

    // While set (the default), a stamp or a level sweep leaves alone the
    // cells it provably cannot change: rows lying at its height with
    // neighbours at it too, and whole columns that it was found to leave
    // as they are, unchanged since. Clear, every stamped cell goes through
    // the full settle and wall pass; the result is the same.
    bool FastCuts = true;

    // --- Nodes ---
    // A Foot node (the lowest of a wall's nodes in a column) never takes
    // over the colour of a node already at its height: a wall standing on
    // a floor leaves the floor's shade.
    bool InsertNode(int C, int R, int Z, int Colour, bool Settled, bool Foot = false);
    // Stages a node of cell (C, R); C < 0 puts the stage in. A node that
    // would go in as nothing (LeavesCellAlone) only marks its row. True
    // when the node is dropped; then so would be any higher node of the
    // cell staged next.
    bool StageCellNode(int C, int R, int Z, int Colour, bool Foot = false);
    void FlushCellStage()
    {
        if (!FStage.empty())
            InsertCellStage();
    }
    void CutCell(int C, int R, int Z);
    void CutCellAt(int C, int Cell, int Z);
    void Settle(int C, int R);
    void ColumnFill(int C);
    void FinishColumns();
    CCellRange CellRange(int C, int R) const;
    bool Overwrite = true;

    // --- Shading ---
    // Image index for a normal pointing into the material: 10..201, 205
    // while Rapid is set.
    int Shade(double X, double Y, double Z) const;
    int ShadeUnit(double X, double Y, double Z) const;

    // --- Tool sweeps (DexelSweeps.cpp); host units, z above the bottom ---
    void CutPoint(double X, double Y, double Z);
    void CutLine(double X1, double Y1, double Z1, double X2, double Y2, double Z2);
    // Directions are unit vectors (cos, sin) in the host plan.
    void CutArc(double CX, double CY, double CZ, double Radius, double SX, double SY, double EX,
                double EY, bool Clockwise);
    void CutFullCircle(double CX, double CY, double CZ, double Radius);
    // Stamps the current tool at a grid point (the probe) and settles the cells.
    void StampGrid(const CGridPoint &P, double RadiusPixels);
    struct CQuadCorner {
        double x, y, z;
        int shade;
    };
    void RasterQuad(const CQuadCorner &P1, const CQuadCorner &P2, const CQuadCorner &P3,
                    const CQuadCorner &P4);
    // A convex polygon of Count corners, scan-converted as RasterQuad does.
    void RasterPolygon(const CQuadCorner *Corners, int Count)
    {
        RasterPolygonColumns(Corners, Count, 0, FColumnCount - 1);
    }

    // RasterPolygon over columns From..To (within the grid) only.
    void RasterPolygonColumns(const CQuadCorner *Corners, int Count, int From, int To);

    // --- Edge extremes (RasterQuad and BuildBillet scratch) ---
    static constexpr int NoRowNear = 1000000;
    struct CEdgeExtremes {
        int NearRow, NearZ, NearShade;
        int FarRow, FarZ, FarShade;
    };

private:
    struct CTouched {
        int First = 1000, Last = -1000;
        int PlacedFirst = 1000, PlacedLast = -1000;
    };
    int AllocNode();
    void InsertCellStage(); // FlushCellStage with a stage to put in
    void FreeNode(int Index);
    bool InsertStageInOneWalk();
    // Puts in Count staged entries (Entry(k), in stage order) whose heights
    // run one way, top first in one walk down the cell, as
    // InsertStageInOneWalk does once it has checked them.
    template <typename TEntry>
    void InsertStageTopFirst(int Count, bool Rising, bool Repeats, TEntry &&Entry);
    // OverColour -1: an existing node keeps its colour.
    int PlaceNode(int Cell, int &Prev, int &At, int Z, int NewColour, int OverColour, bool Settled);
    // Cutting only takes material away: a cut puts no node above a cell's
    // head, or the settled cell would stand higher than before (a rim
    // cell's wall reaching the billet top over a head one below it).
    bool AboveHead(int Cell, int Z) const
    {
        return FTable[Cell] >= 0 && Z > FNodes[FTable[Cell]].z;
    }
    int CellIndex(int C, int R) const
    {
        if (C < 0 || C >= static_cast<int>(FCols.size()))
            return -1;
        const CColumn &col = FCols[C];
        if (R < col.First || R > col.Last)
            return -1;
        return col.Offset + R - col.First;
    }
    int *CellHead(int C, int R)
    {
        const int i = CellIndex(C, R);
        return i < 0 ? nullptr : &FTable[i];
    }
    // Highest and lowest z of a cell from the summary; 0, 0 when empty.
    CCellRange Span(int C, int R) const;
    void ColumnFillRows(int C, int From, int To);
    void SettleCell(int C, int R); // Settle, inlined into the pass
    void WallUnder(int C, int R, int From, int To, int Colour);
    bool FlatStampFast(const CGridPoint &P, double R);
    void RimPolygon(const CGridPoint &P, double R, CQuadCorner *Rim) const;
    void ShankWalls(const CGridPoint &P, double R, double RimZ, CQuadCorner (*Walls)[4]) const;
    // The shades of the shank's sector edges (horizontal normals at k pi / 8)
    // under the current light, worked out when the light is set.
    void ShadeSectors();
    int FSectorShade[17] = {};
    // The shades of a ball stamp's corners, ring by ring (k pi / 8 from the
    // lowest point) and sector by sector, under the current light.
    int FBallShade[5][17] = {};
    bool FastFacets(const CQuadCorner *Floor, int FloorCount, const CQuadCorner (*Walls)[4],
                    int WallCount, int SharedWalls, int Z, int FloorColour);
    void StagePolygonRows(int C, const CEdgeExtremes &E);
    const int *CellHead(int C, int R) const
    {
        return const_cast<CDexelModel *>(this)->CellHead(C, R);
    }
    void TouchRow(int C, int R)
    {
        CTouched &t = FTouched[C];
        t.First = std::min(t.First, R);
        t.Last = std::max(t.Last, R);
    }
    // Rows given new nodes or nodes not yet settled: the others still hold
    // every height between their ends, all settled.
    void PlaceRow(int C, int R)
    {
        CTouched &t = FTouched[C];
        t.PlacedFirst = std::min(t.PlacedFirst, R);
        t.PlacedLast = std::max(t.PlacedLast, R);
    }
    void ClearExtremes(int From, int To);
    void EnterExtreme(int C, int R, int Z, int Shade);
    static void EnterExtremeAt(CEdgeExtremes &E, int R, int Z, int Shade);
    void WalkEdge(const CQuadCorner &A, const CQuadCorner &B)
    {
        WalkEdge(A, B, 0, static_cast<int>(FExtremes.size()) - 1);
    }
    // Columns From..To only, within the grid (the others' extremes are
    // left as they are).
    void WalkEdge(const CQuadCorner &A, const CQuadCorner &B, int From, int To);
    // A vertical facet whose lowest node in each column is a foot.
    void RasterWall(const CQuadCorner &P1, const CQuadCorner &P2, const CQuadCorner &P3,
                    const CQuadCorner &P4);
    bool FWallFeet = false;
    // While set (the shank walls of a stamp standing on its rim, nothing
    // overwritten), a column's segment the same as one staged before into
    // that column is passed over: every node of it is in the cell by now or
    // was dropped for a reason that still holds, and its rows are touched.
    // The column of the last wall's end corner and its segment are kept.
    bool FSkipRestaged = false;
    void StageWallColumns(const CQuadCorner *Corners, int From, int To);
    int FStagedColumn = INT_MIN;
    CEdgeExtremes FStagedSegment{};
    // Rows before FromRow are passed over (their nodes known to go in as
    // nothing, their rows marked).
    void StageSegment(int C, const CEdgeExtremes &E, int FromRow = -NoRowNear);
    void Stamp(const CGridPoint &P, double R);
    void SweepSegment(const CGridPoint &P1, const CGridPoint &P2, double R, bool Radial,
                      double CentreX, double CentreY);
    void PlanarSweep(const CGridPoint &P1, const CGridPoint &P2, double R);
    void ArcChord(const CGridPoint &A, const CGridPoint &B, double R, const CGridPoint &Centre);
    bool AboveTop(double Z) const;
    void WidenTouchedColumns(int From, int To);

    // The last stamp of CutPoint while nothing else has cut since: the
    // next move's start stamp at the same point would change nothing.
    struct CStampKey {
        double X, Y, Z, R;
        bool Ball, Rapid;
        bool operator==(const CStampKey &) const = default;
    };
    bool FLastStampValid = false;
    CStampKey FLastStamp{};

    std::vector<DexelNode> FNodes;
    int FFree = -1;
    size_t FInUse = 0;
    bool FOverflowed = false;
    std::vector<int> FTable;
    // Cells in front of the first column's, in FTable and FSpans. A column
    // reads its cells through a pointer biased by its first row
    // (&FSpans[Offset - First], indexed by row); the lead keeps that pointer
    // inside the arrays for every column.
    size_t FLead = 0;
    // Per cell, the heights of its head and of its last node packed as
    // (high << 16 | low & 0xffff); EmptyCell when the cell has none.
    static constexpr uint32_t EmptyCell = 0x80007fffu;
    static uint32_t PackSpan(int High, int Low)
    {
        return (static_cast<uint32_t>(static_cast<uint16_t>(High)) << 16) |
               static_cast<uint16_t>(Low);
    }
    std::vector<uint32_t> FSpans;
    // The rows of each column a fast stamp stages into: up to four row
    // ranges, or the whole column.
    struct CStampRows {
        int Count = 0;
        bool All = false;
        int From[4], To[4];
        int Lo = 1000000, Hi = -1000000; // rows the walls touch
    };
    std::vector<CStampRows> FStampRows;
    // The shank walls' column segments of a fast stamp, wall after wall.
    std::vector<CEdgeExtremes> FWallSegments;
    bool FRowFilter = false;
    bool RowAllowed(int C, int R) const;
    // What cuts that left a column alone found there: rows whose cells
    // reach down to a height (flat stamps), rows whose heads stand at or
    // below a height with the floor's colour at it (level sweeps), and rows
    // over which the settle and wall pass changes nothing. The first two
    // are facts of each cell, the last of each row and its two neighbours:
    // a change of a cell (a node added, taken away or recoloured; between
    // cuts every node is settled) takes out of them the rows it touches,
    // the rest still holds, so a later cut within those rows is passed
    // over at once.
    struct CQuietRows {
        int Z = 0, Colour = -1, Lo = 0, Hi = -1; // none while Lo > Hi
        void Join(int NewZ, int NewColour, int NewLo, int NewHi);
        // The rows kept hold for a cut at CutZ (a stamp, FloorColour < 0,
        // or a floor of that colour).
        bool Holds(int CutZ, int FloorColour) const
        {
            return Lo <= Hi && Z <= CutZ &&
                   (FloorColour < 0 || (Z == CutZ && Colour == FloorColour));
        }
    };
    // Rows Lo..Hi less rows From..To: the longer part left of them.
    static void LeaveOut(int &Lo, int &Hi, int From, int To)
    {
        if (Lo > Hi || To < Lo || From > Hi)
            return;
        if (From - Lo >= Hi - To)
            Hi = From - 1;
        else
            Lo = To + 1;
    }
    // The settle and wall pass of a cut whose rows in a column are Lo..Hi
    // runs from row Lo - 1 (never the border row First) to Hi + 1.
    static int FillFrom(int Lo, int First) { return std::max(Lo - 1, First + 1); }
    struct CQuietColumn {
        CQuietRows Reach, Heads;
        int FillLo = 0, FillHi = -1;
        void JoinFill(int Lo, int Hi);
    };
    std::vector<CQuietColumn> FQuiet;
    // The cell of row R in column C changed: its row leaves the cells'
    // records, and with its neighbours the settle and wall pass's.
    void MarkChanged(int C, int R)
    {
        CQuietColumn &q = FQuiet[C];
        LeaveOut(q.Reach.Lo, q.Reach.Hi, R, R);
        LeaveOut(q.Heads.Lo, q.Heads.Hi, R, R);
        LeaveOut(q.FillLo, q.FillHi, R - 1, R + 1);
    }
    bool PassesOver(int C, int Z, int FloorColour, int Lo, int Hi)
    {
        return KnownToPassOver(C, Z, FloorColour, Lo, Hi) ||
               FindPassesOver(C, Z, FloorColour, Lo, Hi);
    }
    // What the column's record already holds (the cut's rows and those of
    // its settle and wall pass within what was found, for its height).
    bool KnownToPassOver(int C, int Z, int FloorColour, int Lo, int Hi) const
    {
        const CQuietColumn &q = FQuiet[C];
        const CQuietRows &rows = FloorColour < 0 ? q.Reach : q.Heads;
        return rows.Holds(Z, FloorColour) && rows.Lo <= Lo && Hi <= rows.Hi &&
               q.FillLo <= FillFrom(Lo, FCols[C].First) && Hi + 1 <= q.FillHi;
    }
    bool FindPassesOver(int C, int Z, int FloorColour, int Lo, int Hi);
    bool RowsReachDownTo(int C, int Z, int Lo, int Hi) const;
    bool HeadsAtOrBelow(int C, int Z, int Colour, int Lo, int Hi) const;
    bool FillLeavesAlone(int C, int From, int To) const;
    bool FillQuiet(int C, int From, int To);
    // The cut in progress: its serial, and per column the serial of the
    // last cut that put a node in, recoloured one or marked one as cut.
    uint32_t FCutSerial = 1;
    std::vector<uint32_t> FColumnStirred;
    // A node staged at Z that would go into the cell as nothing: one above
    // the head (refused; nothing is put above a head during a cut, so the
    // head stays), or, where nothing overwrites, one at a height the cell
    // holds. Before a cut every cell holds every height between its ends;
    // until the cut puts a node into it (Placed) it still does.
    bool LeavesCellAlone(int C, int R, int Z) const
    {
        return LeavesCellAloneAt(CellIndex(C, R), C, R, Z);
    }
    bool LeavesCellAloneAt(int Cell, int C, int R, int Z) const
    {
        const uint32_t span = FSpans[Cell];
        if (span == EmptyCell)
            return false;
        const int high = static_cast<int16_t>(span >> 16);
        if (Z > high)
            return true;
        if (Overwrite)
            return false;
        return Z == high || (Z >= static_cast<int16_t>(span & 0xffff) && !Placed(C, R));
    }
    // The lowest height from which a node staged into the cuttable cell
    // (C, R) leaves it alone as LeavesCellAlone has it (INT_MAX for none).
    int AloneFrom(int C, int R) const
    {
        if (!FastCuts || FInsertAnywhere)
            return INT_MAX;
        const uint32_t span = FSpans[CellIndex(C, R)];
        if (span == EmptyCell)
            return INT_MAX;
        const int high = static_cast<int16_t>(span >> 16);
        if (Overwrite)
            return high + 1;
        if (Placed(C, R))
            return high;
        return std::min(high, static_cast<int>(static_cast<int16_t>(span & 0xffff)));
    }
    bool Placed(int C, int R) const
    {
        return R >= FTouched[C].PlacedFirst && R <= FTouched[C].PlacedLast;
    }
    // False with the first row whose nodes may go in (the rows before it
    // marked) in StageFrom.
    bool OnlyTouches(int C, const CEdgeExtremes &E, int &StageFrom);
    // The first of rows From..To (inner rows of column C) where a node at Z
    // would not leave the cell alone as LeavesCellAlone has it; To + 1 for
    // none.
    int FirstNotAlone(int C, int From, int To, int Z) const;
    bool FillPassesOver(int C);
    std::vector<CColumn> FCols;
    std::vector<CTouched> FTouched;
    std::vector<CEdgeExtremes> FExtremes;
    int FTouchedFirst = 1000, FTouchedLast = -1000;
    int FColumnCount = 0;
    int FColumnOffset = 0, FRowOffset = 0;
    int FTop = 0;
    double FScale = 1.0;
    double FTilt = 0.8660254, FCos = 0.5;
    double FRotation = 0;
    double FCosR = 1, FSinR = 0;
    double FLight[3];
    double FToolRadius = 5.0;
    bool FBallNosed = false;
    bool FInsertAnywhere = true;
    // The cell stage: nodes of one cell collected before insertion.
    int FStageC = -1, FStageR = 0;
    int FStageAloneFrom = 0; // AloneFrom of the stage's cell
    struct CStaged {
        int Colour, Z;
        bool Foot;
    };
    std::vector<CStaged> FStage;
    // A wall's run up one row staged after the stage's nodes: heights
    // From..To, shades ramping from Shade at height Base by Step a pixel
    // (8.8 fixed point), none a foot. It stays a run while nothing else is
    // staged into the cell, and goes in with the stage.
    struct CStagedRun {
        int From = 0, To = -1, Base = 0, Shade = 0, Step = 0;
        int Colour(int Z) const { return (Shade + (Z - Base) * Step) / 256; }
    };
    CStagedRun FStagedRun;
    // The run staged node by node, after the stage's nodes.
    void SpellOutRun();
    [[gnu::noinline]] bool InsertNodeAndRun();
};

// Integer line stepper (Bresenham) from (X0, Y0) to (X1, Y1); Visit(x, y)
// for every point, both ends included. A Visit that returns a bool stops
// the walk by returning false.
template <typename F> void StepLine(int X0, int Y0, int X1, int Y1, F &&Visit)
{
    auto visit = [&](int X, int Y) {
        if constexpr (std::is_same_v<decltype(Visit(X, Y)), bool>)
            return Visit(X, Y);
        else {
            Visit(X, Y);
            return true;
        }
    };
    int dx = X1 > X0 ? X1 - X0 : X0 - X1;
    int dy = Y1 > Y0 ? Y1 - Y0 : Y0 - Y1;
    const int sx = X1 >= X0 ? 1 : -1;
    const int sy = Y1 >= Y0 ? 1 : -1;
    const bool steep = dy > dx;
    const int major = steep ? dy : dx;
    const int minor = steep ? dx : dy;
    int d = 2 * minor - major;
    int x = X0, y = Y0;
    if (!visit(x, y))
        return;
    for (int i = 0; i < major; ++i) {
        if (d > 0) {
            if (steep)
                x += sx;
            else
                y += sy;
            d += 2 * (minor - major);
        }
        else {
            d += 2 * minor;
        }
        if (steep)
            y += sy;
        else
            x += sx;
        if (!visit(x, y))
            return;
    }
}

} // namespace orv
