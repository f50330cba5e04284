/*
 * Checks what scene objects emit when drawn, with a TGLRecorder capturing the OpenGL and GLU calls
 * made while it exists. Simple objects are built, compiled with Compile and inspected through the
 * recorder's Calls, Has, Count, Of and Names. Objects in a TSceneFixture are drawn through its
 * buffer or replayed frame by frame with TListReplay. The helpers cut the recorded stream into
 * primitives and strips and measure them: ExpectBalanced, FirstPrimitive, DrawnStrips, Project and
 * Distance2. Several checks that reuse one recorder across two Compile calls only hold if each
 * Compile records afresh.
 */
#include "view3d/scene/GLObjects.h"

#include "view3d/geometry/Assertion.h"
#include "view3d/geometry/Geometry.h"
#include "view3d/geometry/PersistentClasses.h"
#include "view3d/scene/GLRecorder.h"
#include "view3d/scene/GLTexture.h"
#include "view3d/scene/XOpenGL.h"
#include "view3d/scene/tests/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace orv {
namespace {

// Opaque colours (alpha 1) in the same RGBA vector type the objects take through AssignRGBA.
const TVector4f cRed{1, 0, 0, 1}, cGreen{0, 1, 0, 1}, cYellow{1, 1, 0, 1};

// Flattens a colour in X, Y, Z, W order so it compares directly with the Args of a recorded
// glColor4fv call; cRed becomes {1, 0, 0, 1}.
std::vector<double> Rgba(const TVector4f &C) { return {C.X, C.Y, C.Z, C.W}; }

// Every glPushAttrib has its glPopAttrib and every glBegin its glEnd, in order.
void ExpectBalanced(const TGLRecorder &Gl)
{
    // Plain counters, not a stack: only the count of each kind is checked, so pushes and pops of
    // attributes and matrices may interleave in any order.
    int attribs = 0, matrices = 0;
    bool inBegin = false;
    for (const TGLCall &c : Gl.Calls) {
        if (c.Name == "glPushAttrib")
            ++attribs;
        if (c.Name == "glPopAttrib") {
            // An ASSERT inside this void helper ends only the helper, so the test still reports
            // the failure but goes on to its own next line.
            ASSERT_GE(--attribs, 0);
        }
        if (c.Name == "glPushMatrix")
            ++matrices;
        if (c.Name == "glPopMatrix") {
            ASSERT_GE(--matrices, 0);
        }
        if (c.Name == "glBegin") {
            // A glBegin inside another glBegin fails at once.
            ASSERT_FALSE(inBegin);
            inBegin = true;
        }
        if (c.Name == "glEnd") {
            ASSERT_TRUE(inBegin);
            inBegin = false;
        }
    }
    // Whatever is still open once the calls run out is a failure.
    EXPECT_EQ(attribs, 0);
    EXPECT_EQ(matrices, 0);
    EXPECT_FALSE(inBegin);
}

// The calls between the first glBegin(Mode) and its glEnd.
std::vector<TGLCall> FirstPrimitive(const TGLRecorder &Gl, GLenum Mode)
{
    // Returns an empty vector when no glBegin of that mode was recorded, and everything after it
    // when its glEnd never comes; glBegin calls of other modes before it are passed over.
    std::vector<TGLCall> out;
    bool inside = false;
    for (const TGLCall &c : Gl.Calls) {
        // The mode is matched as the one argument converted to double, which is how the recorder
        // stores GLenum arguments.
        if (c.Name == "glBegin" && c.Args == std::vector<double>{double(Mode)}) {
            inside = true;
            continue;
        }
        if (inside && c.Name == "glEnd")
            break;
        if (inside)
            out.push_back(c);
    }
    return out;
}

// Lines need at least two nodes. With fewer, no call at all is recorded, not even state setup or
// node markers.
TEST(GLLines, NeedTwoNodes)
{
    TGLRecorder gl;
    TLines lines;
    Compile(lines, gl);
    EXPECT_TRUE(gl.Calls.empty());
    lines.AddNode(1, 2, 3);
    Compile(lines, gl);
    EXPECT_TRUE(gl.Calls.empty()) << "one node draws nothing, not even its marker";
    lines.AddNode(4, 5, 6);
    Compile(lines, gl);
    // No colour option is set, so the strip holds only the two glVertex3f calls with the nodes'
    // coordinates.
    const auto strip = FirstPrimitive(gl, gl::LINE_STRIP);
    ASSERT_EQ(strip.size(), 2u);
    EXPECT_EQ(strip[0].Args, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(strip[1].Args, (std::vector<double>{4, 5, 6}));
    ExpectBalanced(gl);
}

// A line from (0, 0, 0) to (1, 0, 0) without node markers, on the recorder.
struct TPlainLine : ::testing::Test {
    // Invisible nodes keep marker primitives out of the recording, so the only GL_LINE_STRIP is
    // the line itself.
    TPlainLine()
    {
        lines.SetNodesAspect(lnaInvisible);
        lines.AddNode(0, 0, 0);
        lines.AddNode(1, 0, 0);
    }
    TGLRecorder gl;
    TLines lines;
};

using GLPlainLine = TPlainLine;

TEST_F(GLPlainLine, SegmentShadesFromNodeColourToNodeColour)
{
    lines.Nodes().Node(0).Color().AssignRGBA(cRed);
    lines.Nodes().Node(1).Color().AssignRGBA(cGreen);

    // With loUseNodeColorForLines each vertex is preceded by its node's colour as glColor4fv. Two
    // nodes give colour, vertex, colour, vertex: four calls.
    lines.SetOptions(loUseNodeColorForLines);
    Compile(lines, gl);
    const auto strip = FirstPrimitive(gl, gl::LINE_STRIP);
    ASSERT_EQ(strip.size(), 4u);
    EXPECT_EQ(strip[0].Name, "glColor4fv");
    EXPECT_EQ(strip[0].Args, Rgba(cRed));
    EXPECT_EQ(strip[1].Name, "glVertex3f");
    EXPECT_EQ(strip[2].Args, Rgba(cGreen));
    EXPECT_EQ(strip[3].Name, "glVertex3f");

    // Without the option the line colour is set once, before the strip.
    lines.SetOptions(0);
    Compile(lines, gl);
    EXPECT_EQ(FirstPrimitive(gl, gl::LINE_STRIP).size(), 2u);
    // The default line colour, white, is sent once as glColor3fv with three components.
    EXPECT_TRUE(gl.Has("glColor3fv", {1, 1, 1}));
}

// Changing NodeColor recolours only the nodes still in the old node colour. Node 1, set to red by
// hand, keeps red, and the default node colour is ColorBlue.
TEST(GLLines, NodeColourChangeRecolorsOnlyNodesInTheOldColour)
{
    TLines lines;
    lines.AddNode(0, 0, 0);
    lines.AddNode(1, 0, 0);
    lines.AddNode(2, 0, 0);
    EXPECT_TRUE(HomogeneousEquals(lines.Nodes().Node(0).Color().Color(), ColorBlue))
        << "a node starts in the node colour";
    lines.Nodes().Node(1).Color().AssignRGBA(cRed);

    lines.NodeColor().AssignRGBA(cYellow);
    EXPECT_TRUE(HomogeneousEquals(lines.Nodes().Node(0).Color().Color(), cYellow));
    EXPECT_TRUE(HomogeneousEquals(lines.Nodes().Node(1).Color().Color(), cRed));
    EXPECT_TRUE(HomogeneousEquals(lines.Nodes().Node(2).Color().Color(), cYellow));
    // A node added now starts yellow, and the next change follows from yellow.
    lines.AddNode(3, 0, 0);
    EXPECT_TRUE(HomogeneousEquals(lines.Nodes().Node(3).Color().Color(), cYellow));
    lines.NodeColor().AssignRGBA(cGreen);
    EXPECT_TRUE(HomogeneousEquals(lines.Nodes().Node(3).Color().Color(), cGreen));
    EXPECT_TRUE(HomogeneousEquals(lines.Nodes().Node(1).Color().Color(), cRed));
}

// A cubic spline with Division 4 samples each of the two segments at 4 points, plus the last node:
// (3 - 1) x 4 + 1 = 9 vertices, each with its own colour.
TEST(GLLines, SplineSamplesDivisionPointsPerSegment)
{
    TGLRecorder gl;
    TLines lines;
    lines.SetNodesAspect(lnaInvisible);
    lines.SetSplineMode(lsmCubicSpline);
    lines.SetDivision(4);
    lines.AddNode(0, 0, 0);
    lines.AddNode(1, 1, 0);
    lines.AddNode(2, 0, 0);
    lines.Nodes().Node(0).Color().AssignRGBA(cRed);
    lines.Nodes().Node(1).Color().AssignRGBA(cGreen);
    lines.Nodes().Node(2).Color().AssignRGBA(cYellow);
    lines.SetOptions(loUseNodeColorForLines);
    Compile(lines, gl);
    std::vector<TGLCall> vertices, colours;
    for (const TGLCall &c : FirstPrimitive(gl, gl::LINE_STRIP))
        (c.Name == "glVertex3f" ? vertices : colours).push_back(c);
    ASSERT_EQ(vertices.size(), 9u); // (3 - 1) x 4 + 1
    ASSERT_EQ(colours.size(), 9u);
    // Sample 4 is 1 x 4, the start of the second segment, so it lies exactly on node 1 at (1, 1).
    EXPECT_NEAR(vertices[4].Args[0], 1, 1e-6); // passes through the middle node
    EXPECT_NEAR(vertices[4].Args[1], 1, 1e-6);
    // Sample 2 is 2 of 4 along the red-to-green segment, and the test expects 0.5 red and 0.5
    // green there.
    EXPECT_NEAR(colours[2].Args[0], 0.5, 1e-6); // halfway from red to green
    EXPECT_NEAR(colours[2].Args[1], 0.5, 1e-6);
    EXPECT_EQ(colours[8].Args, Rgba(cYellow));
}

// One object takes every case in order. Divisions and node sizes at or below 0 read back as 1, and
// in-range values as given.
TEST(GLLines, PropertyLimits)
{
    TLines lines;
    struct Case {
        int Division;
        int StoredDivision;
        float NodeSize;
        float StoredNodeSize;
    } cases[] = {{0, 1, 0, 1}, {-3, 1, -2, 1}, {1, 1, 0.25f, 0.25f}, {7, 7, 3, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Division);
        lines.SetDivision(c.Division);
        lines.SetNodeSize(c.NodeSize);
        EXPECT_EQ(lines.Division(), c.StoredDivision);
        EXPECT_EQ(lines.NodeSize(), c.StoredNodeSize);
    }
}

TEST_F(GLPlainLine, LineStyleFollowsPatternWidthAndAlpha)
{
    // Defaults: no stipple and no blending, while smoothing and lighting are explicitly disabled.
    Compile(lines, gl);
    EXPECT_FALSE(gl.Has("glEnable", {double(gl::LINE_STIPPLE)}));
    EXPECT_FALSE(gl.Has("glEnable", {double(gl::BLEND)}));
    EXPECT_TRUE(gl.Has("glDisable", {double(gl::LINE_SMOOTH)}));
    EXPECT_TRUE(gl.Has("glDisable", {double(gl::LIGHTING)}));

    lines.SetLinePattern(0x0F0F);
    lines.SetLineWidth(3);
    lines.SetAntiAliased(true);
    lines.LineColor().AssignRGBA({1, 0, 0, 0.5f});
    Compile(lines, gl);
    // The pattern goes out with repeat factor 1. Antialiasing enables GL_LINE_SMOOTH, and BLEND is
    // enabled along with it.
    EXPECT_TRUE(gl.Has("glLineStipple", {1, 0x0F0F}));
    EXPECT_TRUE(gl.Has("glEnable", {double(gl::LINE_STIPPLE)}));
    EXPECT_TRUE(gl.Has("glEnable", {double(gl::BLEND)}));
    EXPECT_TRUE(gl.Has("glEnable", {double(gl::LINE_SMOOTH)}));
    EXPECT_TRUE(gl.Has("glLineWidth", {3}));
    // A colour with alpha below 1 is sent as glColor4fv, and no glColor3fv is recorded at all.
    EXPECT_TRUE(gl.Has("glColor4fv", {1, 0, 0, 0.5}));
    EXPECT_EQ(gl.Count("glColor3fv"), 0);
    ExpectBalanced(gl);
}

// Each case builds fresh objects. A cube marker is one GL_LINES primitive per node, and a
// dodecahedron is 12 polygons per node; both nodes have markers, hence the factors of 2.
TEST(GLLines, NodeMarkers)
{
    struct Case {
        TLineNodesAspect Aspect;
        int Lines;    // glBegin(GL_LINES) per node
        int Polygons; // dodecahedron faces per node
    } cases[] = {{lnaInvisible, 0, 0}, {lnaCube, 1, 0}, {lnaDodecahedron, 0, 12}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.Aspect));
        TGLRecorder gl;
        TLines lines;
        lines.SetNodesAspect(c.Aspect);
        lines.AddNode(0, 0, 0);
        lines.AddNode(5, 0, 0);
        Compile(lines, gl);
        int polygons = 0, lineSets = 0;
        for (const TGLCall &call : gl.Of("glBegin")) {
            polygons += call.Args[0] == gl::POLYGON;
            lineSets += call.Args[0] == gl::LINES;
        }
        EXPECT_EQ(polygons, 2 * c.Polygons);
        EXPECT_EQ(lineSets, 2 * c.Lines);
        // Each visible marker is placed with one glTranslatef per node. Invisible markers use
        // none.
        EXPECT_EQ(gl.Count("glTranslatef"), c.Aspect == lnaInvisible ? 0 : 2);
        ExpectBalanced(gl);
    }
}

// A path of more nodes than a piece: drawn as strips of a piece each that
// share their end nodes, every segment in its nodes' colours; nodes added
// compile only the piece they fall in (and the one they start), a cleared
// path draws nothing, and a new context compiles every piece again.
TEST(GLPathLines, PiecesMeetAndOnlyTheLastIsCompiledAgain)
{
    // The fixture supplies the scene, the render buffer, the recorder f.Gl and the Signals counter
    // that a repaint request increments.
    TSceneFixture f;
    auto *path = f.Scene.Objects().NewChild<TPathLines>();
    constexpr size_t Piece = TPathLines::PieceNodes;
    // Every third node gets one colour and the others the second. Each colour is derived from the
    // index alone, so it can be checked again after drawing.
    auto colourOf = [](size_t I) { return TColor(I % 3 == 0 ? 0x0000FF : 0x00FF00); };
    size_t added = 0;
    auto add = [&](size_t Count) {
        for (size_t i = 0; i < Count; ++i, ++added)
            path->AddNode(float(added % 97), float(added / 97), -float(added % 5), colourOf(added));
        path->NodesAdded();
    };
    // The strips drawn: each a run of (node, colour) pairs.
    auto strips = [](const std::vector<TGLCall> &Drawn) {
        std::vector<std::vector<std::vector<double>>> out;
        for (const TGLCall &c : Drawn) {
            if (c.Name == "glBegin") {
                EXPECT_EQ(c.Args[0], gl::LINE_STRIP);
                out.emplace_back();
            } else if (c.Name == "glColor4fv" || c.Name == "glVertex3f") {
                out.back().push_back(c.Args);
            }
        }
        return out;
    };
    TListReplay replay;
    const struct {
        const char *Name;
        size_t Add;
        // Steps run cumulatively. Adding up to node Piece still fits in the first piece; ten more
        // start a second piece, and only that one compiles; Piece + 5 more grow the second and
        // open a third, so two compile.
        int Compiled; // piece lists compiled for the frame
    } steps[] = {
        {"one node: nothing to draw", 1, 0},
        {"a piece not yet full", 100, 1},
        {"more into it", 50, 1},
        {"up to the next piece's first node", Piece - 151 + 1, 1},
        {"into the second piece", 10, 1},
        {"across into the third", Piece + 5, 2},
        {"nothing added", 0, 0},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Name);
        add(step.Add);
        const int compiled = path->PiecesCompiled();
        const auto drawn = strips(replay.Frame(f));
        // The difference in PiecesCompiled over one frame counts only the pieces recompiled by
        // that frame.
        EXPECT_EQ(path->PiecesCompiled() - compiled, step.Compiled);
        EXPECT_EQ(path->Nodes().Count(), int(added));
        // Pieces share end nodes, so n nodes make (n - 2) / Piece + 1 pieces. For example, Piece +
        // 11 nodes give 2 pieces when Piece is above 151, as step four requires.
        const size_t pieces = added < 2 ? 0 : (added - 2) / Piece + 1;
        ASSERT_EQ(drawn.size(), pieces);
        for (size_t p = 0; p < pieces; ++p) {
            // Piece p runs from node p x Piece to node (p + 1) x Piece or the last node, whichever
            // comes first. Each node adds one colour and one vertex call.
            const size_t first = p * Piece, last = std::min(first + Piece, added - 1);
            ASSERT_EQ(drawn[p].size(), 2 * (last - first + 1));
            // Only every 997th node of a piece is checked, starting with the piece's first node.
            for (size_t i = first; i <= last; i += 997) {
                const std::vector<double> &colour = drawn[p][2 * (i - first)];
                const std::vector<double> &point = drawn[p][2 * (i - first) + 1];
                EXPECT_EQ(colour, Rgba(WinColorToVector(colourOf(i), 1))) << "node " << i;
                // Expected coordinates are rounded through float first, because the recorder
                // receives the vertex as floats.
                EXPECT_EQ(point, (std::vector<double>{double(float(i % 97)), double(float(i / 97)),
                                                      double(-float(i % 5))}))
                    << "node " << i;
            }
        }
    }
    const int compiled = path->PiecesCompiled();
    // After ReleaseHandle the next frame compiles all three pieces again. After Clear the path
    // holds no nodes and a frame draws no strip.
    path->ReleaseHandle();
    EXPECT_EQ(strips(replay.Frame(f)).size(), 3u);
    EXPECT_EQ(path->PiecesCompiled() - compiled, 3);
    path->Clear();
    EXPECT_EQ(path->Nodes().Count(), 0);
    EXPECT_TRUE(strips(replay.Frame(f)).empty());
}

// The strips a frame drew, each as its nodes (x, y, z, and the colour the
// node was drawn in).
struct TDrawnNode {
    float X, Y, Z;
    std::vector<double> Colour;
};
// Each vertex takes the colour of the most recent glColor4fv, even if that came from an earlier
// strip. A vertex recorded before any colour gets an empty colour.
std::vector<std::vector<TDrawnNode>> DrawnStrips(const std::vector<TGLCall> &Drawn)
{
    std::vector<std::vector<TDrawnNode>> strips;
    std::vector<double> colour;
    for (const TGLCall &c : Drawn) {
        if (c.Name == "glBegin")
            strips.emplace_back();
        else if (c.Name == "glColor4fv")
            colour = c.Args;
        else if (c.Name == "glVertex3f")
            strips.back().push_back({float(c.Args[0]), float(c.Args[1]), float(c.Args[2]), colour});
    }
    return strips;
}

// A path seen through a perspective projection: 200 x 100 pixels (the
// fixture's view), the path's units scaled by Scale in the eye's, its
// nodes Distance away.
void Project(TSceneFixture &F, float Scale, float Distance)
{
    // Column-major, as OpenGL reads it: a uniform scale, then a shift of -Distance along Z. A node
    // at z = 0 therefore lies Distance in front of the eye.
    F.Gl.Values[gl::MODELVIEW_MATRIX] = {Scale, 0, 0, 0, 0, Scale, 0, 0,
                                         0,     0, Scale, 0, 0, 0, -Distance, 1};
    // 90 degrees across: a unit at distance 1 spans half the view.
    F.Gl.Values[gl::PROJECTION_MATRIX] = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1, -1, 0, 0, -0.2, 0};
}

// Squared distance of P from the segment A B.
double Distance2(const TDrawnNode &P, const TDrawnNode &A, const TDrawnNode &B)
{
    const double ab[3] = {B.X - A.X, B.Y - A.Y, B.Z - A.Z}, ap[3] = {P.X - A.X, P.Y - A.Y, P.Z - A.Z};
    const double l2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
    // t is the projection of P onto AB, clamped to [0, 1] so the nearest point stays on the
    // segment. Example: P (1, 1, 0), A (0, 0, 0), B (2, 0, 0) gives t = 0.5 and a result of 1.
    // When A equals B, t is 0 and the result is the squared distance from A.
    const double t = l2 > 0 ? std::clamp((ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / l2, 0.0, 1.0) : 0;
    const double d[3] = {ap[0] - t * ab[0], ap[1] - t * ab[1], ap[2] - t * ab[2]};
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

// A long wavy path seen from near and far: each frame draws a copy within
// half a pixel of every node (the coarser the farther), in fewer nodes;
// every node where the colour changes is drawn in its colour; and seen
// from among its nodes, or with no projection known, the nodes themselves.
TEST(GLPathLines, ACopyWithinHalfAPixelIsDrawn)
{
    TSceneFixture f;
    auto *path = f.Scene.Objects().NewChild<TPathLines>();
    std::vector<TDrawnNode> nodes;
    // Six rows of 1000 nodes, x from 0 to 49.95 in steps of 0.05 and rows 2 apart. z waves within
    // ±0.8, and the colour switches every 700 nodes.
    for (int i = 0; i < 6000; ++i) {
        const float x = float(i % 1000) * 0.05f, y = float(i / 1000) * 2;
        const TColor colour = (i / 700) % 2 ? 0x0000FF : 0x00FF00;
        nodes.push_back({x, y, std::sin(x / 3) * 0.8f, Rgba(WinColorToVector(colour, 1))});
        path->AddNode(nodes.back().X, nodes.back().Y, nodes.back().Z, colour);
    }
    path->NodesAdded();
    TListReplay replay;
    const struct {
        const char *Name;
        float Distance;
        bool Thinned;
    } views[] = {{"near", 20, true}, {"far", 400, true}, {"among its nodes", -1, false}};
    size_t nearNodes = 0;
    for (const auto &view : views) {
        SCOPED_TRACE(view.Name);
        Project(f, 1, view.Distance);
        const auto strips = DrawnStrips(replay.Frame(f));
        // A DetailDrawn above 0 means a thinned copy was drawn; 0 means the nodes themselves were.
        ASSERT_EQ(path->DetailDrawn() > 0, view.Thinned);
        if (!view.Thinned) {
            ASSERT_EQ(strips.size(), 1u);
            EXPECT_EQ(strips[0].size(), nodes.size());
            continue;
        }
        // Half a pixel at the nearest node: 100 pixels a unit at distance 1.
        const double nearest = view.Distance - 0.8, halfPixel = 0.5 * nearest / 100;
        // Level k allows 0.01 x 4^(k - 1). A half pixel of 0.096 must pick level 2 (0.04), and the
        // far view's 1.996 must pick level 4 (0.64); the next level would exceed a half pixel.
        const double tolerance = 0.01 * std::pow(4.0, path->DetailDrawn() - 1);
        EXPECT_LE(tolerance, halfPixel);
        EXPECT_GT(tolerance * 4, halfPixel) << "the coarsest copy within half a pixel";
        size_t drawn = 0;
        for (const auto &strip : strips)
            drawn += strip.size();
        // The count reported by the path must match the vertices actually recorded.
        EXPECT_EQ(drawn, path->NodesDrawn());
        EXPECT_LT(drawn, nodes.size() / 4);
        // The far view must draw fewer nodes than the near one, which is recorded first.
        if (view.Distance == 20)
            nearNodes = drawn;
        else
            EXPECT_LT(drawn, nearNodes);
        ASSERT_EQ(strips.size(), 1u);
        const auto &line = strips[0];
        size_t at = 0;
        // The cursor only moves forward along the drawn segments, so nodes must be covered in
        // order. The bound at + 2 keeps at + 1 a valid vertex, and the small factor and term
        // absorb float rounding.
        for (size_t i = 0; i < nodes.size(); ++i) {
            while (at + 2 < line.size() && Distance2(nodes[i], line[at], line[at + 1]) >
                                               tolerance * tolerance * 1.0001 + 1e-12)
                ++at;
            ASSERT_LE(Distance2(nodes[i], line[at], line[at + 1]), tolerance * tolerance * 1.0001 + 1e-12)
                << "node " << i;
            const bool changes = i > 0 && nodes[i].Colour != nodes[i - 1].Colour;
            if (changes) {
                // A node that changes the colour must appear exactly, at its own x and y and in
                // its own colour.
                const bool kept = std::any_of(line.begin(), line.end(), [&](const TDrawnNode &n) {
                    return n.X == nodes[i].X && n.Y == nodes[i].Y && n.Colour == nodes[i].Colour;
                });
                EXPECT_TRUE(kept) << "node " << i << " changes the colour";
            }
        }
    }
    // With no matrices to read, the path has no projection and draws its nodes unthinned.
    f.Gl.Values.clear();
    DrawnStrips(replay.Frame(f));
    EXPECT_EQ(path->DetailDrawn(), 0) << "no projection known";
}

// A pass made again over the same nodes in the same colours draws no
// pixel anew: the copies leave it out (the path breaks there), while a pass
// over them in another colour, or at another depth, is drawn. The length
// drawn tells: thinning keeps it, to within the tolerance.
TEST(GLPathLines, APassMadeAgainIsLeftOutOfTheCopies)
{
    TSceneFixture f;
    auto *path = f.Scene.Objects().NewChild<TPathLines>();
    // A pass is a whole number of thinning blocks, so all of it can be thinned.
    constexpr int PassNodes = 8 * TPathLines::ThinBlock;
    // Rows along X there and back; the last node stays put (a path of a
    // whole number of blocks is all thinned).
    auto pass = [&](TColor Colour, float Z, bool Last = false) {
        // Rows of 400 nodes, x from 0 to 199.5 and rows 3 apart, alternate in direction. z follows
        // Z + cos(x / 7). With Last, one more node repeats the final position, because k is
        // clamped.
        for (int i = 0; i < PassNodes + (Last ? 1 : 0); ++i) {
            const int k = std::min(i, PassNodes - 1);
            const float x = float(k % 400) * 0.5f, y = float(k / 400) * 3;
            path->AddNode(k % 800 < 400 ? x : 199.5f - x, y, Z + std::cos(x / 7), Colour);
        }
    };
    // From the end of a pass back to its start.
    const float jump = std::hypot(176.0f, 15.0f);
    Project(f, 1, 300);
    TListReplay replay;
    auto drawnLength = [&] {
        path->NodesAdded();
        double length = 0;
        // Distance2 with both segment ends at the previous point is the squared distance between
        // consecutive points, so this sums the strips' length.
        for (const auto &strip : DrawnStrips(replay.Frame(f)))
            for (size_t i = 1; i < strip.size(); ++i)
                length += std::sqrt(Distance2(strip[i], strip[i - 1], strip[i - 1]));
        // Thinning must be in effect, or the comparison would measure the nodes themselves rather
        // than the copies.
        EXPECT_GT(path->DetailDrawn(), 0);
        return length;
    };
    pass(0x00FF00, -1, true);
    const double once = drawnLength();
    path->Clear();
    pass(0x00FF00, -1);
    pass(0x00FF00, -1, true);
    // An identical second pass adds only the jump, to within 0.5.
    EXPECT_NEAR(drawnLength(), once + jump, 0.5) << "the second pass is not drawn";
    struct {
        const char *Name;
        TColor Colour;
        float Z;
    } others[] = {{"another colour", 0x0000FF, -1}, {"another depth", 0x00FF00, -2}};
    for (const auto &other : others) {
        SCOPED_TRACE(other.Name);
        path->Clear();
        pass(0x00FF00, -1);
        pass(other.Colour, other.Z, true);
        // A pass in another colour or at another depth is drawn in full: at least both passes plus
        // the jump, less the 0.5 tolerance.
        EXPECT_GT(drawnLength(), 2 * once + jump - 0.5);
    }
}

TEST(GLDodecahedron, TwelveRegularPentagonsFacingOut)
{
    TGLRecorder gl;
    // DrawDodecahedron takes no recorder, yet its calls must land in gl.
    DrawDodecahedron();
    ASSERT_EQ(gl.Count("glBegin"), 12);
    std::vector<TAffineVec3f> normals;
    // One glNormal3fv per face, in face order, so normals[face] belongs to the face being checked.
    for (const TGLCall &c : gl.Of("glNormal3fv"))
        normals.push_back({float(c.Args[0]), float(c.Args[1]), float(c.Args[2])});
    int face = -1;
    std::vector<TAffineVec3f> corners;
    auto checkFace = [&] {
        ASSERT_EQ(corners.size(), 5u);
        const TAffineVec3f &n = normals[size_t(face)];
        for (size_t i = 0; i < 5; ++i) {
            const TAffineVec3f &a = corners[i], &b = corners[(i + 1) % 5],
                               &c = corners[(i + 2) % 5];
            // Equal edges, every corner at the same height along the normal,
            // and counter-clockwise seen from outside.
            EXPECT_NEAR(double(AffineDistance(a, b)), 2 / ((1 + std::sqrt(5.0)) / 2), 1e-5);
            // Equal dot products with the normal mean the five corners lie in one plane at right
            // angles to it.
            EXPECT_NEAR(double(AffineDot(a, n)), double(AffineDot(corners[0], n)), 1e-5);
            // A positive component of the cross product of consecutive edges along the normal
            // means the corners turn counter-clockwise seen from where the normal points.
            EXPECT_GT(double(AffineDot(AffineCross(AffineSubtract(b, a), AffineSubtract(c, b)),
                                       n)),
                      0);
        }
    };
    for (const TGLCall &c : gl.Calls) {
        if (c.Name == "glBegin") {
            ++face;
            corners.clear();
        } else if (c.Name == "glVertex3fv") {
            corners.push_back({float(c.Args[0]), float(c.Args[1]), float(c.Args[2])});
        } else if (c.Name == "glEnd") {
            // Each face is checked at its glEnd, once all five corners are in.
            checkFace();
        }
    }
}

// By default the cube is not drawn (no stipple is recorded), but its children still render on
// every frame.
TEST(GLDummyCube, DrawsOnlyWhenVisibleAtRunTimeButAlwaysItsChildren)
{
    TSceneFixture f;
    auto *cube = f.Scene.Objects().NewChild<TDummyCube>();
    auto *child = cube->NewChild<TDirectOpenGL>();
    int childDraws = 0;
    child->OnRender = [&](TRenderContextInfo &) { ++childDraws; };
    f.Buffer.Render();
    EXPECT_EQ(childDraws, 1);
    EXPECT_EQ(f.Gl.Count("glLineStipple"), 0) << "the cube itself is not drawn";

    f.Signals = 0;
    cube->SetVisibleAtRunTime(true);
    // Turning visibility on must ask for exactly one repaint.
    EXPECT_EQ(f.Signals, 1) << "the viewer must repaint";
    f.Gl.Clear();
    f.Buffer.Render();
    EXPECT_EQ(childDraws, 2);
    // When visible, the cube is drawn stippled, with white emission through glColorMaterial, and
    // immediately rather than compiled into a display list.
    EXPECT_TRUE(f.Gl.Has("glLineStipple", {1, 0xCCCC}));
    EXPECT_TRUE(f.Gl.Has("glColorMaterial", {gl::FRONT, gl::EMISSION}));
    EXPECT_TRUE(f.Gl.Has("glColor4fv", {1, 1, 1, 1}));
    EXPECT_EQ(f.Gl.Count("glNewList"), 0) << "drawn immediately, never through a list";
}

TEST(GLDummyCube, ExtentsPositionAndRays)
{
    TDummyCube cube;
    // A size of -4 still gives half extents of 2 per unit of scale: with scale (1, 2, 3) that is
    // 2, 4 and 6.
    cube.SetCubeSize(-4);
    cube.SetScale({1, 2, 3, 0});
    const TVector4f h = cube.HalfExtents();
    EXPECT_EQ(h.X, 2);
    EXPECT_EQ(h.Y, 4);
    EXPECT_EQ(h.Z, 6);
    // A ray aimed straight through the cube's centre does not hit it.
    EXPECT_FALSE(cube.RayHit({0, 0, -10, 1}, {0, 0, 1, 0}, nullptr, nullptr));

    TDummyCube group;
    group.SetPosition({100, 0, 0, 1});
    EXPECT_EQ(group.WorldPosition().X, 100) << "without children: its own position";
    group.NewChild<TDummyCube>()->SetPosition({2, 0, 0, 1});
    group.NewChild<TDummyCube>()->SetPosition({4, 6, 0, 1});
    const TVector4f p = group.WorldPosition();
    // With children, WorldPosition is the group's position plus the mean of its children's
    // positions: 100 + (2 + 4) / 2 = 103, and (0 + 6) / 2 = 3.
    EXPECT_EQ(p.X, 103);
    EXPECT_EQ(p.Y, 3);
    EXPECT_EQ(p.W, 1);
}

// A camera below its target, as the milling view holds it: the group's
// WorldPosition is its children's centre, the camera's own place, yet the
// camera aims, orbits and zooms about the point where the group stands.
TEST(GLDummyCube, CameraBelowItsTargetAimsAtTheTargetsPlace)
{
    TGLRecorder gl;
    TGLWorld scene;
    auto *target = scene.Objects().NewChild<TDummyCube>();
    auto *camera = target->NewChild<TGLCamera>();
    // The camera is a child of its own target, so its world place is (10, 10, 0) + (-3, -15, 32) =
    // (7, -5, 32).
    camera->SetTargetObject(target);
    target->SetPosition({10, 10, 0, 1});
    camera->SetPosition({-3, -15, 32, 1});
    const TVector4f aim{10, 10, 0, 1};
    auto distance = [&] {
        return double(AffineLength(AffinePart(HomogeneousSubtract(camera->WorldPosition(), aim))));
    };
    // Length of the offset (-3, -15, 32), about 35.47.
    const double start = std::sqrt(9.0 + 225 + 1024);

    camera->Apply();
    ASSERT_EQ(gl.Count("gluLookAt"), 1);
    const std::vector<double> look = gl.Of("gluLookAt")[0].Args;
    // Eye and centre of gluLookAt: the camera's world place, and the target's own position rather
    // than its children's centre.
    EXPECT_EQ(std::vector<double>(look.begin(), look.begin() + 6),
              (std::vector<double>{7, -5, 32, 10, 10, 0}));

    camera->OrbitTarget(20, 30);
    EXPECT_NEAR(distance(), start, 1e-3) << "orbits on a sphere about the target";
    // Orbiting moves only the camera. The target stays where it stands.
    EXPECT_EQ(target->Position().X(), 10);

    camera->SetPosition({-3, -15, 32, 1});
    camera->ScaleTargetDistance(0.5f);
    EXPECT_NEAR(distance(), start / 2, 1e-4);
    // Halving the distance halves the camera's local offset, so z goes from 32 to 16.
    EXPECT_NEAR(camera->Position().Z(), 16, 1e-5);
}

TEST(GLPlane, QuadWithTiledTextureCoordinates)
{
    TGLRecorder gl;
    SetStandardMode();
    TPlane plane;
    plane.SetWidth(4);
    plane.SetHeight(2);
    plane.SetXTiles(3);
    plane.SetYOffset(0.5f);
    // A 4 by 2 plane with 3 tiles across and a 0.5 Y offset. Each corner is preceded by its
    // texture coordinate, and the normal is +Z.
    Compile(plane, gl);
    EXPECT_TRUE(gl.Has("glNormal3f", {0, 0, 1}));
    const auto quad = FirstPrimitive(gl, gl::QUADS);
    const std::vector<std::vector<double>> expected = {
        {3, 1.5}, {2, 1, 0}, {0, 1.5}, {-2, 1, 0}, {0, 0}, {-2, -1, 0}, {3, 0}, {2, -1, 0}};
    ASSERT_EQ(quad.size(), expected.size());
    for (size_t i = 0; i < quad.size(); ++i)
        EXPECT_EQ(quad[i].Args, expected[i]) << i;
    plane.SetScale({2, 2, 2, 0});
    // Scaled by 2, half of width 4 becomes 4, and the plane has no depth.
    EXPECT_EQ(plane.HalfExtents().X, 4);
    EXPECT_EQ(plane.HalfExtents().Z, 0);
}

TEST(GLQuadrics, PropertyLimits)
{
    TCylinder cylinder;
    // Loops at or below 0 read back as 1.
    cylinder.SetLoops(0);
    EXPECT_EQ(cylinder.Loops(), 1) << "Loops 0 is ignored";
    cylinder.SetLoops(-2);
    EXPECT_EQ(cylinder.Loops(), 1);
    cylinder.SetLoops(3);
    EXPECT_EQ(cylinder.Loops(), 3);

    TSphere sphere;
    sphere.SetStacks(0);
    sphere.SetSlices(0);
    EXPECT_EQ(sphere.Stacks(), 1);
    EXPECT_EQ(sphere.Slices(), 1);
    sphere.SetStart(100);
    sphere.SetStop(200);
    // Start may not exceed Stop. A refused value throws EAssertionFailed and leaves both values as
    // they were.
    EXPECT_THROW(sphere.SetStart(201), EAssertionFailed);
    EXPECT_THROW(sphere.SetStop(99), EAssertionFailed);
    EXPECT_EQ(sphere.Start(), 100);
    EXPECT_EQ(sphere.Stop(), 200);
    sphere.SetStart(200); // equal is fine
    EXPECT_EQ(sphere.Start(), 200);
}

TEST(GLQuadrics, CylinderSetsUpAFreshQuadricAlongY)
{
    struct Case {
        const char *Name;
        TNormalSmoothing Normals;
        TNormalDirection Direction;
        double NormalsCode, Outer, Inner;
    } cases[] = {
        {"smooth outside", nsSmooth, ndOutside, gl::GLU_SMOOTH, gl::GLU_OUTSIDE, gl::GLU_INSIDE},
        {"flat inside", nsFlat, ndInside, gl::GLU_FLAT, gl::GLU_INSIDE, gl::GLU_OUTSIDE},
        {"none", nsNone, ndOutside, gl::GLU_NONE, gl::GLU_OUTSIDE, gl::GLU_INSIDE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TGLRecorder gl;
        TCylinder cylinder;
        cylinder.SetNormals(c.Normals);
        cylinder.SetNormalDirection(c.Direction);
        cylinder.SetHeight(4);
        cylinder.SetBottomRadius(1);
        cylinder.SetTopRadius(0.5f);
        Compile(cylinder, gl);
        // Expected order: the quadric Z axis is rotated onto Y and shifted by half the height; a
        // fresh quadric is set up, the side drawn, the top disc drawn at the far end in its own
        // matrix, the orientation flipped for the bottom disc, and the quadric deleted.
        const std::vector<std::string> expected = {
            "glPushMatrix", "glRotatef", "glTranslatef", "gluNewQuadric",
            "gluQuadricDrawStyle", "gluQuadricNormals", "gluQuadricOrientation",
            "gluQuadricTexture", "gluCylinder", "glPushMatrix", "glTranslatef", "gluDisk",
            "glPopMatrix", "gluQuadricOrientation", "gluDisk", "gluDeleteQuadric",
            "glPopMatrix"};
        EXPECT_EQ(gl.Names(), expected);
        EXPECT_TRUE(gl.Has("glRotatef", {-90, 1, 0, 0}));
        EXPECT_TRUE(gl.Has("glTranslatef", {0, 0, -2}));
        EXPECT_TRUE(gl.Has("gluQuadricDrawStyle", {gl::GLU_FILL}));
        EXPECT_TRUE(gl.Has("gluQuadricNormals", {c.NormalsCode}));
        EXPECT_TRUE(gl.Has("gluQuadricTexture", {1}));
        // Bottom radius 1, top 0.5, height 4, then 16 slices and 4 stacks as used here by default.
        EXPECT_TRUE(gl.Has("gluCylinder", {1, 0.5, 4, 16, 4}));
        const auto orientations = gl.Of("gluQuadricOrientation");
        EXPECT_EQ(orientations[0].Args[0], c.Outer);
        // The orientation is flipped for the bottom disc, so it faces out from the other end.
        EXPECT_EQ(orientations[1].Args[0], c.Inner) << "the bottom disc faces the other way";
        const auto disks = gl.Of("gluDisk");
        EXPECT_EQ(disks[0].Args, (std::vector<double>{0, 0.5, 16, 1})); // top, at the far end
        EXPECT_EQ(disks[1].Args, (std::vector<double>{0, 1, 16, 1}));
    }
}

TEST(GLQuadrics, PartsChooseWhatIsDrawn)
{
    TCylinder cylinder;
    TCone cone;
    cone.SetBottomRadius(2);
    struct Case {
        const char *Name;
        TGLBaseSceneObject &Object;
        std::function<void()> Choose;
        // Cases share the two objects, so a part choice stays in force for the cases after it,
        // which set their own choice.
        int Cylinders, Disks;
    } cases[] = {
        {"cylinder, all", cylinder, [] {}, 1, 2},
        {"cylinder, top", cylinder, [&] { cylinder.SetParts(cyTop); }, 0, 1},
        {"cylinder, sides", cylinder, [&] { cylinder.SetParts(cySides); }, 1, 0},
        {"cone, both", cone, [] {}, 1, 1},
        {"cone, bottom", cone, [&] { cone.SetParts(coBottom); }, 0, 1},
        {"cone, sides", cone, [&] { cone.SetParts(coSides); }, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TGLRecorder gl;
        c.Choose();
        Compile(c.Object, gl);
        EXPECT_EQ(gl.Count("gluCylinder"), c.Cylinders);
        EXPECT_EQ(gl.Count("gluDisk"), c.Disks);
        EXPECT_EQ(gl.Count("gluDeleteQuadric"), 1);
    }
    TGLRecorder gl;
    cone.SetParts(coSides | coBottom);
    Compile(cone, gl);
    // A cone is a cylinder with top radius 0, with bottom radius 2 and the default height of 1.
    EXPECT_TRUE(gl.Has("gluCylinder", {2, 0, 1, 16, 4})) << "a cone closes at the top";
    EXPECT_TRUE(gl.Has("gluDisk", {0, 2, 16, 1}));

    TDisk disk;
    disk.SetInnerRadius(0.25f);
    disk.SetSweepAngle(90);
    disk.SetStartAngle(45);
    Compile(disk, gl);
    // With a start and sweep angle, the disk is drawn as gluPartialDisk: inner 0.25, outer 0.5, 16
    // slices, 2 loops, then start 45 and sweep 90.
    EXPECT_TRUE(gl.Has("gluPartialDisk", {0.25, 0.5, 16, 2, 45, 90}));
    EXPECT_EQ(gl.Count("gluDeleteQuadric"), 1);
}

TEST(GLQuadrics, HalfExtents)
{
    TCylinder cylinder;
    cylinder.SetTopRadius(-3);
    cylinder.SetHeight(4);
    cylinder.SetScale({2, 2, 2, 0});
    TVector4f h = cylinder.HalfExtents();
    // Negative radii give extents by their magnitude. Radius 3 scaled by 2 gives 6, and half of
    // height 4 scaled by 2 gives 4.
    EXPECT_EQ(h.X, 6);
    EXPECT_EQ(h.Y, 4);
    EXPECT_EQ(h.Z, 6);
    TCone cone;
    cone.SetBottomRadius(-2);
    h = cone.HalfExtents();
    EXPECT_EQ(h.X, 2);
    // Half of the default cone height.
    EXPECT_EQ(h.Y, 0.5f);
    TDisk disk;
    disk.SetOuterRadius(3);
    h = disk.HalfExtents();
    EXPECT_EQ(h.Y, 3);
    // The disk lies in the XY plane, so it has no Z extent.
    EXPECT_EQ(h.Z, 0);
    TSphere sphere;
    sphere.SetRadius(-2);
    EXPECT_EQ(sphere.HalfExtents().Z, 2);
}

TEST(GLSphere, BandsCoverTheSphereFromTopToBottom)
{
    TGLRecorder gl;
    TSphere sphere;
    sphere.SetSlices(4);
    sphere.SetStacks(2);
    sphere.SetRadius(3);
    Compile(sphere, gl);
    // The unit sphere is scaled up by the radius rather than scaled in its vertices.
    EXPECT_TRUE(gl.Has("glScalef", {3, 3, 3}));
    EXPECT_EQ(gl.Count("glBegin"), 2);
    // One strip per stack. Each strip has 4 + 1 slice positions, the first repeated to close the
    // band, and two vertices at each.
    EXPECT_EQ(gl.Count("glVertex3fv"), 2 * 5 * 2);
    EXPECT_EQ(gl.Count("glFrontFace"), 0);
    const auto v = gl.Of("glVertex3fv");
    EXPECT_NEAR(v[0].Args[1], 1, 1e-6);   // the first strip starts at the north pole
    EXPECT_NEAR(v[1].Args[1], 0, 1e-6);   // and comes down to the equator
    // Vertices alternate between a band's upper and lower edge, so v[3] is the lower point one
    // slice on: 90 degrees, at +X.
    EXPECT_NEAR(v[3].Args[0], 1, 1e-6);   // 90 degrees on: +X
    EXPECT_NEAR(v.back().Args[1], -1, 1e-6);
    // Unit-sphere points are their own normals.
    const auto n = gl.Of("glNormal3f");
    // Each vertex needs its own glNormal3f, in the same order as the vertices.
    for (size_t i = 0; i < v.size(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(n[i].Args[size_t(k)], v[i].Args[size_t(k)], 1e-6);
    ExpectBalanced(gl);
}

TEST(GLSphere, CapsCloseACutSphere)
{
    struct Case {
        const char *Name;
        TCapType Cap;
        TNormalDirection Direction;
        // Top at 60 degrees puts the cut at y = sin 60°. A flat cap is centred there, while a
        // centre cap reaches to the sphere's centre.
        double CentreY, NormalY;
    } cases[] = {{"flat outside", ctFlat, ndOutside, std::sin(M_PI / 3), 1},
                 {"flat inside", ctFlat, ndInside, std::sin(M_PI / 3), -1},
                 {"centre", ctCenter, ndOutside, 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TGLRecorder gl;
        TSphere sphere;
        sphere.SetSlices(4);
        sphere.SetStacks(2);
        sphere.SetTop(60);
        sphere.SetTopCap(c.Cap);
        sphere.SetNormalDirection(c.Direction);
        Compile(sphere, gl);
        const auto fan = FirstPrimitive(gl, gl::TRIANGLE_FAN);
        ASSERT_FALSE(fan.empty());
        EXPECT_EQ(fan[0].Name, "glNormal3f");
        EXPECT_NEAR(fan[0].Args[1], c.NormalY, 1e-6);
        std::vector<TGLCall> vertices;
        for (const TGLCall &call : fan)
            if (call.Name.rfind("glVertex", 0) == 0)
                vertices.push_back(call);
        // The fan centre plus 4 + 1 rim points, the first repeated to close it.
        ASSERT_EQ(vertices.size(), 6u);
        EXPECT_NEAR(vertices[0].Args[1], c.CentreY, 1e-6);
        EXPECT_NEAR(vertices[1].Args[1], std::sin(M_PI / 3), 1e-6);
        // Only an inward normal direction switches the front face to clockwise.
        EXPECT_EQ(gl.Has("glFrontFace", {gl::CW}), c.Direction == ndInside);
        if (c.Cap == ctCenter) {
            // The cone of the fan: normals at right angles to the rim points.
            const auto n = gl.Of("glNormal3fv");
            ASSERT_EQ(n.size(), 5u);
            const auto &p = vertices[1].Args;
            // The cone's normal at a rim point is at right angles to that point seen from the
            // centre, and it points up.
            EXPECT_NEAR(n[0].Args[0] * p[0] + n[0].Args[1] * p[1] + n[0].Args[2] * p[2], 0, 1e-6);
            EXPECT_GT(n[0].Args[1], 0);
        }
        ExpectBalanced(gl);
    }
    // At the pole no cap is needed.
    TGLRecorder gl;
    TSphere full;
    full.SetTopCap(ctFlat);
    full.SetBottomCap(ctCenter);
    Compile(full, gl);
    // Default angles reach both poles, so neither cap is drawn even when cap types are set.
    EXPECT_TRUE(FirstPrimitive(gl, gl::TRIANGLE_FAN).empty());
}

TEST(GLSphere, RayHitsTheNearSide)
{
    TSphere sphere;
    sphere.SetRadius(2);
    sphere.SetPosition({5, 0, 0, 1});
    TVector4f hit, normal;
    ASSERT_TRUE(sphere.RayHit({0, 0, 0, 1}, {1, 0, 0, 0}, &hit, &normal));
    // A sphere of radius 2 at x = 5 is first met at x = 3, where the normal points back at the
    // ray.
    EXPECT_NEAR(hit.X, 3, 1e-5);
    EXPECT_NEAR(hit.Y, 0, 1e-5);
    EXPECT_NEAR(normal.X, -1, 1e-5);
    EXPECT_FALSE(sphere.RayHit({0, 3, 0, 1}, {1, 0, 0, 0}, &hit, &normal)) << "passes above";
    EXPECT_FALSE(sphere.RayHit({0, 0, 0, 1}, {-1, 0, 0, 0}, &hit, &normal)) << "points away";
    // From inside: the exit point.
    ASSERT_TRUE(sphere.RayHit({5, 0, 0, 1}, {0, 0, 1, 0}, &hit, &normal));
    // From the centre at (5, 0, 0), moving along +Z, the exit is 2 further on.
    EXPECT_NEAR(hit.Z, 2, 1e-5);
}

TEST(GLObjects, WritersRecompileOnlyOnChange)
{
    TSceneFixture f;
    auto *sphere = f.Scene.Objects().NewChild<TSphere>();
    auto *lines = f.Scene.Objects().NewChild<TLines>();
    lines->AddNode(0, 0, 0);
    lines->AddNode(1, 1, 1);
    f.Buffer.Render();
    // A render leaves both lists compiled, and a second render must raise no repaint.
    ASSERT_FALSE(sphere->ListStale());
    ASSERT_FALSE(lines->ListStale());
    f.Signals = 0;
    f.Buffer.Render();
    EXPECT_EQ(f.Signals, 0) << "compiling changes nothing";

    // Setters that leave the drawing unchanged must neither mark the list stale nor signal. Here
    // that includes SetDivision(10) on these lines.
    sphere->SetRadius(0.5f); // the default: nothing changes
    lines->SetDivision(10);
    EXPECT_FALSE(sphere->ListStale());
    EXPECT_FALSE(lines->ListStale());
    EXPECT_EQ(f.Signals, 0);

    sphere->SetRadius(1);
    // A real change marks the list stale and raises exactly one repaint signal.
    EXPECT_TRUE(sphere->ListStale());
    EXPECT_EQ(f.Signals, 1);
    lines->Nodes().Node(1).SetX(4);
    EXPECT_TRUE(lines->ListStale()) << "a moved node recompiles the lines";
    // Rendering first makes the list fresh again, so the next check sees the colour change alone.
    f.Buffer.Render();
    lines->Nodes().Node(0).Color().AssignRGBA(cRed);
    EXPECT_TRUE(lines->ListStale()) << "so does a node's colour";
}

TEST(GLObjects, AssignCopiesTheClassesOwnProperties)
{
    TCylinder from;
    from.SetTopRadius(2);
    from.SetLoops(5);
    from.SetNormals(nsFlat);
    TCylinder to;
    // Assign copies the class's own properties.
    to.Assign(from);
    EXPECT_EQ(to.TopRadius(), 2);
    EXPECT_EQ(to.Loops(), 5);
    EXPECT_EQ(to.Normals(), nsFlat);
    // A cone takes what a cylinder shares with it.
    TCone cone;
    // Loops and Normals carry over from a cylinder to a cone.
    cone.Assign(from);
    EXPECT_EQ(cone.Loops(), 5);
    EXPECT_EQ(cone.Normals(), nsFlat);

    TSphere a, b;
    b.SetStop(10);
    a.SetStart(300);
    a.SetStop(330);
    // Assign sets Start and Stop together, so the Start ≤ Stop check does not refuse 300 against
    // b's old Stop of 10.
    b.Assign(a); // Start 300 above b's Stop 10 would be refused one by one
    EXPECT_EQ(b.Start(), 300);
    EXPECT_EQ(b.Stop(), 330);

    TLines lines;
    lines.AddNode(1, 2, 3);
    lines.LineColor().AssignRGBA(cRed);
    lines.SetNodeSize(3);
    TLines copy;
    // Nodes are copied along with node size and line colour.
    copy.Assign(lines);
    ASSERT_EQ(copy.Nodes().Count(), 1);
    EXPECT_EQ(copy.Nodes().Node(0).Z(), 3);
    EXPECT_EQ(copy.NodeSize(), 3);
    EXPECT_TRUE(HomogeneousEquals(copy.LineColor().Color(), cRed));

    // A scene object of another class takes the node's part only; what is
    // no scene object is refused.
    lines.SetPosition({4, 5, 6, 1});
    TPlane plane;
    plane.SetWidth(7);
    // Only the scene-object part comes across: the position changes, while the plane's own width
    // stays 7.
    plane.Assign(lines);
    EXPECT_EQ(plane.Position().Z(), 6);
    EXPECT_EQ(plane.Width(), 7);
    // A line colour is no scene object, so the plane refuses it with EConvertError.
    EXPECT_THROW(plane.Assign(lines.LineColor()), EConvertError);
}

} // namespace
} // namespace orv
