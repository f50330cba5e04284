/*
 * Draws a set of scene objects in immediate-mode OpenGL and keeps a registry that builds
 * components from their class names. The dummy cube, plane, lines, path lines, sphere, disk,
 * cylinder and cone each emit their geometry in CompileGeometry; their setters store through
 * StoreGeometry, and AssignTo copies one object's settings into another of the same class before
 * handing on to the base class. Line objects wrap their drawing in SetupLineStyle and
 * RestoreLineStyle, which push and pop one attribute group. TPathLines keeps copies of its nodes
 * thinned at growing tolerances and picks one each frame from the on-screen scale. It compiles the
 * chosen copy as display lists of fixed-size pieces, called from one outer list, so appending
 * nodes recompiles only the last pieces. The registry is filled during static initialisation
 * through gRegistered.
 */
#include "view3d/scene/GLObjects.h"

#include "view3d/geometry/Assertion.h"
#include "view3d/geometry/Geometry.h"
#include "view3d/geometry/PersistentClasses.h"
#include "view3d/geometry/Spline.h"
#include "view3d/scene/GLEntries.h"
#include "view3d/scene/GLObjectsStore.h"
#include "view3d/scene/XOpenGL.h"
#include "platform/HashMix.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <array>
#include <cmath>
#include <utility>

namespace orv {

namespace {

// The attribute groups pushed around line drawing. They cover the enable flags (lighting, stipple,
// smoothing, blending, colour material), the current colour, the colour-material settings, the
// line width and stipple, and the blend function, so one glPopAttrib puts back everything the line
// code changes.
constexpr GLbitfield cLineStateBits =
    gl::ENABLE_BIT | gl::CURRENT_BIT | gl::LIGHTING_BIT | gl::LINE_BIT | gl::COLOR_BUFFER_BIT;

// Ordinary "over" blending by source alpha. Every caller has already pushed ENABLE_BIT and
// COLOR_BUFFER_BIT, so the blend state ends with the caller's pop.
void EnableAlphaBlending()
{
    GL().glEnable(gl::BLEND);
    GL().glBlendFunc(gl::SRC_ALPHA, gl::ONE_MINUS_SRC_ALPHA);
}

} // namespace

// ---- shared drawings ----

void DrawWireframeCube(float Size, const TVector4f &Color)
{
    const TGLEntryTable &g = GL();
    const float h = Size / 2;
    // All the state changed below, including the stipple and blending, is undone by the single
    // glPopAttrib at the end.
    g.glPushAttrib(cLineStateBits);
    g.glDisable(gl::LIGHTING);
    g.glEnable(gl::LINE_SMOOTH);
    g.glLineWidth(1);
    g.glEnable(gl::LINE_STIPPLE);
    g.glLineStipple(1, 0xCCCC);
    EnableAlphaBlending();
    g.glColorMaterial(gl::FRONT, gl::EMISSION);
    g.glEnable(gl::COLOR_MATERIAL);
    g.glColor4fv(&Color.X);
    // The top square, one vertical edge and the bottom square...
    const float strip[10][3] = {{h, h, h},   {-h, h, h},  {-h, h, -h}, {h, h, -h},
                                {h, h, h},   {h, -h, h},  {-h, -h, h}, {-h, -h, -h},
                                {h, -h, -h}, {h, -h, h}};
    // Ten vertices give nine edges: four on the top square, the edge down at (h, *, h) and four on
    // the bottom square. The three lines below supply the other three of the cube's twelve edges.
    g.glBegin(gl::LINE_STRIP);
    for (const auto &v : strip)
        g.glVertex3f(v[0], v[1], v[2]);
    g.glEnd();
    // ...then the three other vertical edges.
    const float lines[6][3] = {{-h, h, h},  {-h, -h, h}, {-h, h, -h},
                               {-h, -h, -h}, {h, h, -h},  {h, -h, -h}};
    g.glBegin(gl::LINES);
    for (const auto &v : lines)
        g.glVertex3f(v[0], v[1], v[2]);
    g.glEnd();
    g.glPopAttrib();
}

namespace {

// A face drawn flat: one normal for the whole pentagon.
struct TDodecahedronFace {
    TAffineVec3f Normal;
    std::array<TAffineVec3f, 5> Corners; // counter-clockwise seen from outside
};

// The twenty corners of a regular dodecahedron and its twelve faces, whose
// normals point at the corners of the dual icosahedron.
std::array<TDodecahedronFace, 12> MakeDodecahedron()
{
    // phi is the golden ratio. The loops place the eight cube corners (±1, ±1, ±1) and twelve
    // corners on the three golden rectangles, (0, ±1/phi, ±phi), (±1/phi, ±phi, 0) and (±phi, 0,
    // ±1/phi). Each of the four (a, b) pairs adds 2 + 3 corners, twenty in all.
    const float phi = (1 + std::sqrt(5.0f)) / 2, iphi = 1 / phi;
    std::vector<TAffineVec3f> corners;
    for (float a : {-1.0f, 1.0f})
        for (float b : {-1.0f, 1.0f}) {
            for (float c : {-1.0f, 1.0f})
                corners.push_back({a, b, c});
            corners.push_back({0, a * iphi, b * phi});
            corners.push_back({a * iphi, b * phi, 0});
            corners.push_back({a * phi, 0, b * iphi});
        }
    std::array<TDodecahedronFace, 12> faces;
    int k = 0;
    // Each (a, b) pair yields three face normals, so k runs 0..11 and fills all twelve faces.
    for (float a : {-1.0f, 1.0f})
        for (float b : {-1.0f, 1.0f})
            for (TAffineVec3f n : {TAffineVec3f{0, a * phi, b}, TAffineVec3f{b, 0, a * phi},
                                   TAffineVec3f{a * phi, b, 0}}) {
                TDodecahedronFace &f = faces[size_t(k++)];
                f.Normal = AffineNormalized(n);
                // Sorting all twenty corners by their projection on the normal puts the five
                // corners of the face lying farthest along that normal first.
                std::vector<TAffineVec3f> near = corners;
                std::sort(near.begin(), near.end(), [&](const auto &p, const auto &q) {
                    return AffineDot(p, f.Normal) > AffineDot(q, f.Normal);
                });
                // The centre accumulates a fifth of each of the face's five corners, giving their
                // mean.
                TAffineVec3f centre;
                for (int i = 0; i < 5; ++i)
                    AffineAddTo(centre, AffineScaled(near[size_t(i)], 0.2f));
                // u runs from the centre to one corner and w = Normal x u lies in the face plane.
                // The atan2 angle is therefore measured around the normal, and sorting by it
                // orders the corners counter-clockwise as seen from outside.
                const TAffineVec3f u = AffineSubtract(near[0], centre);
                const TAffineVec3f w = AffineCross(f.Normal, u);
                auto angle = [&](const TAffineVec3f &p) {
                    const TAffineVec3f d = AffineSubtract(p, centre);
                    return std::atan2(float(AffineDot(d, w)), float(AffineDot(d, u)));
                };
                std::sort(near.begin(), near.begin() + 5,
                          [&](const auto &p, const auto &q) { return angle(p) < angle(q); });
                std::copy(near.begin(), near.begin() + 5, f.Corners.begin());
            }
    return faces;
}

} // namespace

void DrawDodecahedron()
{
    // Built once, on the first call, and shared by every later draw.
    static const std::array<TDodecahedronFace, 12> faces = MakeDodecahedron();
    const TGLEntryTable &g = GL();
    // Each face is its own GL_POLYGON with one normal, so the caller must not be inside a glBegin
    // block.
    for (const TDodecahedronFace &f : faces) {
        g.glNormal3fv(&f.Normal.X);
        g.glBegin(gl::POLYGON);
        for (const TAffineVec3f &p : f.Corners)
            g.glVertex3fv(&p.X);
        g.glEnd();
    }
}

// ---- the scene's classes by name ----

namespace {

// One registry entry. SceneObject marks a class that CreateSceneObject may also build.
struct TRegisteredClass {
    std::string Name;
    TComponentFactory Factory;
    bool SceneObject;
};

std::vector<TRegisteredClass> &RegisteredClasses()
{
    // A function-local static is constructed on first use, so registrations made from static
    // initialisers in any unit find it ready.
    static std::vector<TRegisteredClass> classes;
    return classes;
}

// A linear search by exact name. An unknown name throws EClassNotFound.
const TRegisteredClass &FindRegistered(const std::string &Name)
{
    for (const TRegisteredClass &c : RegisteredClasses())
        if (c.Name == Name)
            return c;
    throw EClassNotFound("Class " + Name + " not found");
}

} // namespace

// Registering a name again replaces its factory and flag in place, so names stay unique and keep
// their first position.
void RegisterComponentClass(const std::string &Name, TComponentFactory Factory, bool SceneObject)
{
    for (TRegisteredClass &c : RegisteredClasses())
        if (c.Name == Name) {
            c.Factory = std::move(Factory);
            c.SceneObject = SceneObject;
            return;
        }
    RegisteredClasses().push_back({Name, std::move(Factory), SceneObject});
}

// The names in registration order.
std::vector<std::string> RegisteredComponentClasses()
{
    std::vector<std::string> names;
    for (const TRegisteredClass &c : RegisteredClasses())
        names.push_back(c.Name);
    return names;
}

std::vector<std::string> RegisteredSceneObjectClasses()
{
    std::vector<std::string> names;
    for (const TRegisteredClass &c : RegisteredClasses())
        if (c.SceneObject)
            names.push_back(c.Name);
    return names;
}

std::unique_ptr<TComponent> CreateComponent(const std::string &Name)
{
    return FindRegistered(Name).Factory();
}

// A name registered without the scene-object flag is refused with the same exception as an unknown
// name.
std::unique_ptr<TGLBaseSceneObject> CreateSceneObject(const std::string &Name)
{
    const TRegisteredClass &c = FindRegistered(Name);
    if (!c.SceneObject)
        throw EClassNotFound("Class " + Name + " not found");
    return std::unique_ptr<TGLBaseSceneObject>(
        dynamic_cast<TGLBaseSceneObject *>(c.Factory().release()));
}

// ---- TDummyCube ----

TDummyCube::TDummyCube(TComponent *Owner)
    : TGLImmaterialSceneObject(Owner), FEdgeColor(this, ColorWhite)
{
    FStyle |= osImmediateDraw;
}

void TDummyCube::SetCubeSize(float Value) { StoreGeometry(*this, FCubeSize, Value); }

void TDummyCube::SetVisibleAtRunTime(bool Value)
{
    StoreGeometry(*this, FVisibleAtRunTime, Value);
}

// When not visible at run time nothing is drawn, but the object still has its extents.
void TDummyCube::CompileGeometry(TRenderContextInfo &)
{
    if (FVisibleAtRunTime)
        DrawWireframeCube(FCubeSize, FEdgeColor.Color());
}

// The extent ignores the sign of the size: a CubeSize of -2 gives half extents of 1 before
// ScaledBy.
TVector4f TDummyCube::HalfExtents()
{
    const float h = std::abs(FCubeSize) / 2;
    return ScaledBy(*this, h, h, h);
}

// With children, the position is the mean of the children's world positions. For example, children
// at (0,0,0,1) and (2,0,0,1) sum to (2,0,0,2), and scaling by 1/2 gives (1,0,0,1).
TVector4f TDummyCube::WorldPosition()
{
    if (ChildCount() == 0)
        return TGLImmaterialSceneObject::WorldPosition();
    TVector4f sum{0, 0, 0, 0};
    for (int i = 0; i < ChildCount(); ++i)
        HomogeneousAddTo(sum, ChildAt(i)->WorldPosition());
    return HomogeneousScaled(sum, 1.0f / float(ChildCount()));
}

void TDummyCube::AssignTo(TPersistent &Dest) const
{
    // A destination of another class is handed straight to the base class. Otherwise each field
    // goes through its setter, so the destination records the change before the base class copies
    // the rest.
    auto *d = dynamic_cast<TDummyCube *>(&Dest);
    if (!d)
        return TGLImmaterialSceneObject::AssignTo(Dest);
    d->SetCubeSize(FCubeSize);
    d->FEdgeColor.Assign(FEdgeColor);
    d->SetVisibleAtRunTime(FVisibleAtRunTime);
    TGLImmaterialSceneObject::AssignTo(Dest);
}

// ---- TPlane ----

TPlane::TPlane(TComponent *Owner) : TGLWorldObject(Owner) { FStyle |= osImmediateDraw; }

void TPlane::SetXOffset(float Value) { StoreGeometry(*this, FXOffset, Value); }
void TPlane::SetYOffset(float Value) { StoreGeometry(*this, FYOffset, Value); }
void TPlane::SetWidth(float Value) { StoreGeometry(*this, FWidth, Value); }
void TPlane::SetHeight(float Value) { StoreGeometry(*this, FHeight, Value); }
void TPlane::SetXTiles(int Value) { StoreGeometry(*this, FXTiles, Value); }
void TPlane::SetYTiles(int Value) { StoreGeometry(*this, FYTiles, Value); }

// A quad centred on the origin in the z = 0 plane, wound counter-clockwise seen from +z. Texture
// coordinates run from 0 to Tiles + Offset, so XTiles 2 with XOffset 0.5 gives s from 0 to 2.5.
void TPlane::CompileGeometry(TRenderContextInfo &)
{
    const TGLEntryTable &g = GL();
    const float w = FWidth / 2, h = FHeight / 2;
    const float s = float(FXTiles) + FXOffset, t = float(FYTiles) + FYOffset;
    g.glNormal3f(0, 0, 1);
    g.glBegin(gl::QUADS);
    xgl().TexCoord2f(s, t);
    g.glVertex3f(w, h, 0);
    xgl().TexCoord2f(0, t);
    g.glVertex3f(-w, h, 0);
    xgl().TexCoord2f(0, 0);
    g.glVertex3f(-w, -h, 0);
    xgl().TexCoord2f(s, 0);
    g.glVertex3f(w, -h, 0);
    g.glEnd();
}

TVector4f TPlane::HalfExtents()
{
    // The plane is flat, so its z half extent is 0.
    return ScaledBy(*this, std::abs(FWidth) / 2, std::abs(FHeight) / 2, 0);
}

void TPlane::AssignTo(TPersistent &Dest) const
{
    auto *d = dynamic_cast<TPlane *>(&Dest);
    if (!d)
        return TGLWorldObject::AssignTo(Dest);
    d->SetXOffset(FXOffset);
    d->SetYOffset(FYOffset);
    d->SetWidth(FWidth);
    d->SetHeight(FHeight);
    d->SetXTiles(FXTiles);
    d->SetYTiles(FYTiles);
    TGLWorldObject::AssignTo(Dest);
}

// ---- TLineBase ----

TLineBase::TLineBase(TComponent *Owner)
    : TGLImmaterialSceneObject(Owner), FLineColor(this, ColorWhite)
{
}

void TLineBase::SetLinePattern(uint16_t Value) { StoreGeometry(*this, FLinePattern, Value); }
void TLineBase::SetLineWidth(float Value) { StoreGeometry(*this, FLineWidth, Value); }
void TLineBase::SetAntiAliased(bool Value) { StoreGeometry(*this, FAntiAliased, Value); }

// This must be paired with RestoreLineStyle, which pops the group pushed here. A pattern of 0xFFFF
// is a solid line and skips stippling. Any other pattern also turns on blending.
void TLineBase::SetupLineStyle()
{
    const TGLEntryTable &g = GL();
    g.glPushAttrib(cLineStateBits);
    g.glDisable(gl::LIGHTING);
    if (FLinePattern != 0xFFFF) {
        g.glEnable(gl::LINE_STIPPLE);
        EnableAlphaBlending();
        g.glLineStipple(1, FLinePattern);
    }
    if (FAntiAliased)
        g.glEnable(gl::LINE_SMOOTH);
    else
        g.glDisable(gl::LINE_SMOOTH);
    g.glLineWidth(FLineWidth);
    // An opaque colour is sent as RGB only. A translucent one turns blending on and is sent with
    // its alpha.
    if (FLineColor.Alpha() != 1) {
        EnableAlphaBlending();
        g.glColor4fv(FLineColor.ColorAddress());
    } else {
        g.glColor3fv(FLineColor.ColorAddress());
    }
}

// Pops the group pushed by SetupLineStyle; each Setup needs exactly one Restore.
void TLineBase::RestoreLineStyle() { GL().glPopAttrib(); }

void TLineBase::AssignTo(TPersistent &Dest) const
{
    auto *d = dynamic_cast<TLineBase *>(&Dest);
    if (!d)
        return TGLImmaterialSceneObject::AssignTo(Dest);
    d->FLineColor.Assign(FLineColor);
    d->SetLinePattern(FLinePattern);
    d->SetLineWidth(FLineWidth);
    d->SetAntiAliased(FAntiAliased);
    TGLImmaterialSceneObject::AssignTo(Dest);
}

// ---- TLines ----

TGLLinesNode::TGLLinesNode(TGLLinesNodes *Collection, const TVector4f &Color)
    : TGLNode(Collection), FColor(this, Color, [Collection](TObject *) {
          // A change to any node's colour reaches the collection, and through NodesChanged the
          // owning object.
          Collection->NodesChanged();
      })
{
}

TGLObjectNodes::TGLObjectNodes(TGLBaseSceneObject *Owner, TNodeFactory Factory)
    : TGLNodes(Owner, std::move(Factory)), FObject(Owner)
{
}

void TGLObjectNodes::NodesChanged()
{
    // Nothing is signalled while an update is open, so a batch of node edits between BeginUpdate
    // and EndUpdate does not trigger GeometryChanged for each edit.
    if (!IsUpdating() && FObject)
        FObject->GeometryChanged();
}

TGLLinesNodes::TGLLinesNodes(TGLBaseSceneObject *Owner, std::function<TVector4f()> NodeColor)
    : TGLObjectNodes(Owner, [NodeColor](TGLNodes *Nodes) {
          // Each new node starts with the colour the callback returns at the moment it is created.
          return std::make_unique<TGLLinesNode>(static_cast<TGLLinesNodes *>(Nodes), NodeColor());
      })
{
}

TLines::TLines(TComponent *Owner)
    : TLineBase(Owner), FNodes(this, [this] { return FNodeColor.Color(); }),
      FNodeColor(this, ColorBlue, [this](TObject *) { NodeColorChanged(); }),
      FOldNodeColor(ColorBlue)
{
}

// Only nodes still holding the previous default colour follow the new one; a node given its own
// colour keeps it. The loop runs inside one update, and FOldNodeColor moves on afterwards so the
// next change compares against the new default.
void TLines::NodeColorChanged()
{
    const TVector4f now = FNodeColor.Color();
    FNodes.BeginUpdate();
    for (int i = 0; i < FNodes.Count(); ++i) {
        TGLColor &c = FNodes.Node(i).Color();
        if (HomogeneousEquals(c.Color(), FOldNodeColor))
            c.AssignRGBA(now);
    }
    FNodes.EndUpdate();
    FOldNodeColor = now;
}

void TLines::SetNodesAspect(TLineNodesAspect Value) { StoreGeometry(*this, FNodesAspect, Value); }
// Values below 1 are stored as 1. DrawSpline divides by the division.
void TLines::SetDivision(int Value) { StoreGeometry(*this, FDivision, Value < 1 ? 1 : Value); }
void TLines::SetSplineMode(TLineSplineMode Value) { StoreGeometry(*this, FSplineMode, Value); }
void TLines::SetOptions(unsigned Value) { StoreGeometry(*this, FOptions, Value); }
// A size of zero or less is stored as 1.
void TLines::SetNodeSize(float Value) { StoreGeometry(*this, FNodeSize, Value <= 0 ? 1.0f : Value); }

// Called between glBegin and glEnd. The spline parameter runs from 0 at the first node to last at
// the final one in steps of 1/Division. For example, 3 nodes with Division 4 give i = 0..8, nine
// vertices at t = 0, 0.25, ..., 2.
void TLines::DrawSpline()
{
    const TGLEntryTable &g = GL();
    const bool colours = FOptions & loUseNodeColorForLines;
    const std::unique_ptr<TCubicSpline> spline = FNodes.BuildSpline();
    const int last = FNodes.Count() - 1;
    for (int i = 0; i <= last * FDivision; ++i) {
        if (colours) {
            // k is the node the sample follows, and the colour blends toward node k + 1 by the
            // fraction of the way through the span. At i = last x Division, k equals last and that
            // node's colour is used unblended.
            const int k = i / FDivision;
            const TVector4f c =
                k >= last ? FNodes.Node(last).Color().Color()
                          : HomogeneousLerp(FNodes.Node(k).Color().Color(),
                                            FNodes.Node(k + 1).Color().Color(),
                                            float(i % FDivision) / float(FDivision));
            g.glColor4fv(&c.X);
        }
        const TAffineVec3f p = spline->EvalAffine(float(i) / float(FDivision));
        g.glVertex3f(p.X, p.Y, p.Z);
    }
}

void TLines::CompileGeometry(TRenderContextInfo &)
{
    // With fewer than two nodes there is no line, and no node markers are drawn either.
    if (FNodes.Count() < 2)
        return;
    const TGLEntryTable &g = GL();
    SetupLineStyle();
    g.glBegin(gl::LINE_STRIP);
    // The spline is used only when it adds points. With Division 1 the cubic mode draws the same
    // straight strip through the nodes.
    if (FDivision > 1 && FSplineMode == lsmCubicSpline) {
        DrawSpline();
    } else {
        for (int i = 0; i < FNodes.Count(); ++i) {
            TGLLinesNode &n = FNodes.Node(i);
            if (FOptions & loUseNodeColorForLines)
                g.glColor4fv(n.Color().ColorAddress());
            g.glVertex3f(n.X(), n.Y(), n.Z());
        }
    }
    g.glEnd();
    RestoreLineStyle();
    // Markers are drawn after the line style is popped, so they are not stippled and a
    // dodecahedron marker is lit.
    if (FNodesAspect != lnaInvisible)
        DrawNodeMarkers();
}

// Each node gets its own pushed matrix translated to the node. Axes have half the node size, the
// cube is the node size in the node's colour, and the dodecahedron is scaled by the node size. The
// dodecahedron's colour material makes lighting take the node colour, and the inner push undoes
// that material setting.
void TLines::DrawNodeMarkers()
{
    const TGLEntryTable &g = GL();
    g.glPushAttrib(gl::ENABLE_BIT | gl::COLOR_BUFFER_BIT);
    EnableAlphaBlending();
    for (int i = 0; i < FNodes.Count(); ++i) {
        TGLLinesNode &n = FNodes.Node(i);
        g.glPushMatrix();
        g.glTranslatef(n.X(), n.Y(), n.Z());
        switch (FNodesAspect) {
        case lnaAxes:
            RenderAxes(0xCCCC, FNodeSize / 2);
            break;
        case lnaCube:
            DrawWireframeCube(FNodeSize, n.Color().Color());
            break;
        case lnaDodecahedron:
            g.glScalef(FNodeSize, FNodeSize, FNodeSize);
            g.glPushAttrib(gl::ENABLE_BIT | gl::CURRENT_BIT | gl::LIGHTING_BIT);
            g.glColorMaterial(gl::FRONT_AND_BACK, gl::AMBIENT_AND_DIFFUSE);
            g.glEnable(gl::COLOR_MATERIAL);
            g.glColor4fv(n.Color().ColorAddress());
            DrawDodecahedron();
            g.glPopAttrib();
            break;
        case lnaInvisible:
            break;
        }
        g.glPopMatrix();
    }
    g.glPopAttrib();
}

// ---- TPathLines ----

TPathLines::TPathLines(TComponent *Owner) : TLineBase(Owner)
{
    // Copies 1..ThinnedCopies get tolerances that grow by four each time: FinestTolerance, then
    // 4x, then 16x, and so on. Copy 0 is left as constructed. LevelCount, LevelNode and
    // ThinUpToDate read a zero tolerance as the raw nodes.
    FLevels.resize(ThinnedCopies + 1);
    float tolerance = FinestTolerance;
    for (int k = 1; k <= ThinnedCopies; ++k, tolerance *= 4)
        FLevels[size_t(k)].Tolerance = tolerance;
}

// This grows the nodes' box (FLow, FHigh), which LevelFor projects. The first node sets the box
// outright. Nothing is signalled here: NodesAdded tells the object once a batch is in.
void TPathLines::AddNode(float X, float Y, float Z, TColor Colour)
{
    const float p[3] = {X, Y, Z};
    for (int a = 0; a < 3; ++a) {
        FLow[a] = FNodes.FNodes.empty() ? p[a] : std::min(FLow[a], p[a]);
        FHigh[a] = FNodes.FNodes.empty() ? p[a] : std::max(FHigh[a], p[a]);
    }
    FNodes.FNodes.push_back({X, Y, Z, Colour});
}

void TPathLines::NodesAdded()
{
    // A second call with no new nodes does nothing.
    if (FNodes.FNodes.size() == FNodesTold)
        return;
    FNodesTold = FNodes.FNodes.size();
    GeometryChanged();
}

// This releases every display list and empties the thinned copies, the repeat marks and the
// segment table. The box is not reset here; AddNode restarts it when the next node arrives.
void TPathLines::Clear()
{
    FNodes.FNodes.clear();
    FNodesTold = 0;
    ReleaseLevels();
    for (TLevel &level : FLevels) {
        level.Thinned.clear();
        level.Breaks.clear();
        level.RawDone = 0;
    }
    FRepeats.clear();
    FRepeatsKnown = 0;
    FSegmentTable.clear();
    FSegments = 0;
    GeometryChanged();
}

namespace {

uint32_t BitsOf(float Value)
{
    uint32_t bits;
    std::memcpy(&bits, &Value, sizeof bits);
    // NaNs and other values keep their raw bits.
    return Value == 0 ? 0 : bits; // -0 and 0 are the same place
}

// A node's place and colour as one number; a segment's hash takes its two
// ends in either order (run back the other way it draws the same pixels).
uint64_t EndHash(const TPathLines::TNode &N)
{
    uint64_t h = HashMix(BitsOf(N.X), BitsOf(N.Y));
    return HashMix(HashMix(h, BitsOf(N.Z)), uint32_t(N.Colour));
}

uint64_t SegmentHash(const TPathLines::TNode &A, const TPathLines::TNode &B)
{
    // Taking the smaller end hash first makes A→B and B→A hash alike.
    const uint64_t a = EndHash(A), b = EndHash(B);
    uint64_t h = HashMix(std::min(a, b), std::max(a, b));
    // Slots are chosen by the low bits, so the high half is folded into them.
    h ^= h >> 33;
    return h == 0 ? 1 : h; // 0 marks a free slot
}

} // namespace

// The table uses open addressing with linear probing. Its size starts at 1024 and only doubles, so
// it stays a power of two and "& mask" is a valid modulo. Every stored hash is probed into the new
// table.
void TPathLines::GrowSegmentTable()
{
    std::vector<uint64_t> was = std::move(FSegmentTable);
    FSegmentTable.assign(std::max<size_t>(1024, was.size() * 2), 0);
    const size_t mask = FSegmentTable.size() - 1;
    for (uint64_t h : was)
        if (h != 0) {
            size_t at = h & mask;
            while (FSegmentTable[at] != 0)
                at = (at + 1) & mask;
            FSegmentTable[at] = h;
        }
}

// A segment whose two ends (place and colour) are those of a segment met
// before repeats it; a segment of no length draws nothing new either.
void TPathLines::MarkRepeatsUpTo(size_t Node)
{
    const TBlockVector<TNode> &raw = FNodes.FNodes;
    // One bit per node i marks the segment from node i-1 into node i. For example, Node 130 needs
    // 130/64 + 1 = 3 words, covering bits 0..191.
    if (FRepeats.size() < Node / 64 + 1)
        FRepeats.resize(Node / 64 + 1, 0);
    // Work resumes where the last call stopped. Node 0 has no segment into it, so the loop never
    // starts below 1.
    for (size_t i = std::max<size_t>(FRepeatsKnown, 1); i <= Node; ++i) {
        // The table grows before it is half full, which keeps probes short and guarantees a free
        // slot ends each probe.
        if (FSegments * 2 >= FSegmentTable.size())
            GrowSegmentTable();
        const uint64_t h = SegmentHash(raw[i - 1], raw[i]);
        const size_t mask = FSegmentTable.size() - 1;
        size_t at = h & mask;
        while (FSegmentTable[at] != 0 && FSegmentTable[at] != h)
            at = (at + 1) & mask;
        if (FSegmentTable[at] == h) {
            FRepeats[i / 64] |= uint64_t{1} << (i % 64);
        } else {
            FSegmentTable[at] = h;
            ++FSegments;
        }
    }
    // The next call resumes after Node.
    FRepeatsKnown = std::max(FRepeatsKnown, Node + 1);
}

// For a thinned copy, the count is the thinned nodes plus the raw tail after RawDone. For example,
// n = 1000, RawDone = 768 and 50 thinned nodes give 50 + 231 = 281. This assumes Thinned ends with
// raw node RawDone, which ThinUpToDate and ThinBlockOf keep true.
size_t TPathLines::LevelCount(const TLevel &Level) const
{
    const size_t n = FNodes.FNodes.size();
    if (Level.Tolerance == 0 || n == 0)
        return n;
    return Level.Thinned.size() + (n - 1 - Level.RawDone);
}

// Index 0..Thinned.size()-1 reads the thinned copy, and higher indices read the raw tail from
// RawDone + 1 onward.
const TPathLines::TNode &TPathLines::LevelNode(const TLevel &Level, size_t Index) const
{
    if (Level.Tolerance == 0)
        return FNodes.FNodes[Index];
    if (Index < Level.Thinned.size())
        return Level.Thinned[Index];
    return FNodes.FNodes[Level.RawDone + 1 + (Index - Level.Thinned.size())];
}

// The nodes that later thinning will not change. For a thinned copy the raw tail does not count,
// because thinning may drop some of it.
size_t TPathLines::LevelSettled(const TLevel &Level) const
{
    return Level.Tolerance == 0 ? FNodes.FNodes.size() : Level.Thinned.size();
}

size_t TPathLines::NodesDrawn() const { return LevelCount(FLevels[size_t(FLevelShown)]); }

// The first call seeds the copy with node 0. Only whole blocks of ThinBlock segments are thinned;
// a shorter remainder stays as the raw tail and is drawn unthinned. Repeats are marked up to the
// last node first, because ThinBlockOf reads the mark of node To + 1.
void TPathLines::ThinUpToDate(TLevel &Level)
{
    const size_t n = FNodes.FNodes.size();
    if (Level.Tolerance == 0 || n == 0)
        return;
    if (Level.Thinned.empty()) {
        Level.Thinned.push_back(FNodes.FNodes[0]);
        Level.RawDone = 0;
    }
    if (Level.RawDone + ThinBlock <= n - 1)
        MarkRepeatsUpTo(n - 1);
    while (Level.RawDone + ThinBlock <= n - 1) {
        ThinBlockOf(Level, Level.RawDone, Level.RawDone + ThinBlock);
        Level.RawDone += ThinBlock;
    }
}

namespace {

// Squared distance of P from the segment A B.
float SegmentDistance2(const TPathLines::TNode &P, const TPathLines::TNode &A,
                       const TPathLines::TNode &B)
{
    const float ab[3] = {B.X - A.X, B.Y - A.Y, B.Z - A.Z};
    const float ap[3] = {P.X - A.X, P.Y - A.Y, P.Z - A.Z};
    const float length2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
    float t = length2 > 0 ? (ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / length2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const float d[3] = {ap[0] - t * ab[0], ap[1] - t * ab[1], ap[2] - t * ab[2]};
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

} // namespace

// Nodes From..To (From already kept). Within a stretch of segments that
// are drawn (no repeats) a node where the colour changes on either side is
// kept (a segment shades between its nodes' colours), and between kept
// nodes the farthest from their segment while it lies more than the
// tolerance off it (Douglas and Peucker); the ends of a stretch are kept,
// and the nodes within a stretch of repeats are left out.
void TPathLines::ThinBlockOf(TLevel &Level, size_t From, size_t To)
{
    const TBlockVector<TNode> &raw = FNodes.FNodes;
    auto drawn = [&](size_t Node) { return !Repeats(Node); }; // the segment into Node
    // One flag per node From..To. Both ends are kept, so the block joins the previous one at From
    // and the next one at To.
    std::vector<char> keep(To - From + 1, 0);
    keep.front() = keep.back() = 1;
    for (size_t i = From + 1; i < To; ++i) {
        // A node is kept where the drawn state of its two segments differs (the start or end of a
        // run of repeats), or where a drawn segment reaches it and its colour differs from either
        // neighbour. A node inside a run of repeats is dropped.
        const bool in = drawn(i), out = drawn(i + 1);
        keep[i - From] = in != out || (in && (raw[i].Colour != raw[i - 1].Colour ||
                                              raw[i].Colour != raw[i + 1].Colour));
    }
    const float tolerance2 = Level.Tolerance * Level.Tolerance;
    std::vector<std::pair<size_t, size_t>> spans;
    // Between two consecutive kept nodes every segment has the same drawn state, so drawn(b) tells
    // whether the span is drawn. Only drawn spans with a node between their ends go on to Douglas
    // and Peucker.
    for (size_t a = From, b = From + 1; b <= To; ++b)
        if (keep[b - From]) {
            if (b - a > 1 && drawn(b))
                spans.push_back({a, b});
            a = b;
        }
    while (!spans.empty()) {
        const auto [a, b] = spans.back();
        spans.pop_back();
        // Starting at tolerance squared means only a node strictly farther than the tolerance can
        // be picked. at stays 0 when none is, and no candidate can be 0 because i > a.
        float farthest = tolerance2;
        size_t at = 0;
        for (size_t i = a + 1; i < b; ++i) {
            const float d = SegmentDistance2(raw[i], raw[a], raw[b]);
            if (d > farthest) {
                farthest = d;
                at = i;
            }
        }
        if (at == 0)
            continue;
        keep[at - From] = 1;
        // An explicit stack takes the place of recursion. Each half with an interior node is
        // searched again.
        if (at - a > 1)
            spans.push_back({a, at});
        if (b - at > 1)
            spans.push_back({at, b});
    }
    for (size_t i = From + 1; i <= To; ++i)
        if (keep[i - From]) {
            // A node reached by a repeated segment begins a new strip. Its index in Thinned is
            // recorded before the push. Breaks only grow in index order, which DrawPiece's binary
            // search needs.
            if (!drawn(i))
                Level.Breaks.push_back(uint32_t(Level.Thinned.size()));
            Level.Thinned.push_back(raw[i]);
        }
}

// Half a pixel where the nodes' box comes nearest the eye, in the path's
// own units (its scale in the model-view matrix taken at its largest).
int TPathLines::LevelFor(const TRenderContextInfo &Rci) const
{
    // Paths of at most one block, and an empty viewport, use the raw nodes.
    if (FNodes.FNodes.size() <= ThinBlock || Rci.ViewportWidth <= 0 || Rci.ViewportHeight <= 0)
        return 0;
    float mv[16] = {}, pr[16] = {};
    GL().glGetFloatv(gl::MODELVIEW_MATRIX, mv);
    GL().glGetFloatv(gl::PROJECTION_MATRIX, pr);
    float scale = 0;
    // The model-view matrix is column-major. Column c is the image of local axis c, and the
    // longest column is the largest scale the path gets.
    for (int c = 0; c < 3; ++c)
        scale = std::max(scale, std::sqrt(mv[4 * c] * mv[4 * c] + mv[4 * c + 1] * mv[4 * c + 1] +
                                          mv[4 * c + 2] * mv[4 * c + 2]));
    // pr[0] and pr[5] times half the viewport give pixels per eye unit: at depth 1 for a
    // perspective projection, or anywhere for an orthographic one. pr[11] is nonzero only under
    // perspective.
    float pixels =
        std::max(pr[0] * float(Rci.ViewportWidth), pr[5] * float(Rci.ViewportHeight)) / 2;
    const bool perspective = pr[11] != 0;
    if (perspective) {
        float nearest = std::numeric_limits<float>::max();
        for (int corner = 0; corner < 8; ++corner) {
            const float x = corner & 1 ? FHigh[0] : FLow[0], y = corner & 2 ? FHigh[1] : FLow[1],
                        z = corner & 4 ? FHigh[2] : FLow[2];
            // The eye looks down -z, so the negated z of each box corner in eye space is its
            // depth, and the nearest of the eight gives the most pixels per unit.
            nearest = std::min(nearest, -(mv[2] * x + mv[6] * y + mv[10] * z + mv[14]));
        }
        // The negated comparison also sends NaN here.
        if (!(nearest > 1e-3f))
            return 0; // the eye among the nodes: every one of them
        pixels /= nearest;
    }
    const float perUnit = pixels * scale;
    if (!(perUnit > 0) || !std::isfinite(perUnit))
        return 0;
    // allowed is half a pixel in path units. The last copy whose tolerance fits is the coarsest
    // usable one, since tolerances only grow. For example, 100 pixels per unit allows 0.005, and
    // tolerances of 0.001, 0.004 and 0.016 give copy 2.
    const float allowed = 0.5f / perUnit;
    int level = 0;
    for (int k = 1; k <= ThinnedCopies; ++k)
        if (FLevels[size_t(k)].Tolerance <= allowed)
            level = k;
    return level;
}

void TPathLines::DrawPiece(const TLevel &Level, size_t Piece) const
{
    const TGLEntryTable &g = GL();
    // Piece p spans nodes p x PieceNodes through (p + 1) x PieceNodes, sharing its last node with
    // the next piece so the line has no gap. For example, PieceNodes 4 and 10 nodes give pieces
    // 0..4, 4..8 and 8..9.
    const size_t first = Piece * PieceNodes;
    const size_t last = std::min(first + PieceNodes, LevelCount(Level) - 1);
    // The search finds the first break strictly after first. A break at first itself needs no new
    // strip, because the piece's strip begins there anyway.
    auto gap = std::upper_bound(Level.Breaks.begin(), Level.Breaks.end(), uint32_t(first));
    g.glBegin(gl::LINE_STRIP);
    for (size_t i = first; i <= last; ++i) {
        if (gap != Level.Breaks.end() && *gap == i) { // a new strip from this node on
            g.glEnd();
            g.glBegin(gl::LINE_STRIP);
            ++gap;
        }
        const TNode &n = LevelNode(Level, i);
        const TVector4f colour = WinColorToVector(n.Colour, 1);
        g.glColor4fv(&colour.X);
        g.glVertex3f(n.X, n.Y, n.Z);
    }
    g.glEnd();
}

void TPathLines::CompileGeometry(TRenderContextInfo &)
{
    const TLevel &nodes = FLevels[0];
    const size_t count = LevelCount(nodes);
    SetupLineStyle();
    // This draws copy 0 in full, unthinned, inside one line style, with the same pieces
    // CompiledListHandle uses.
    for (size_t p = 0; count >= 2 && p <= (count - 2) / PieceNodes; ++p)
        DrawPiece(nodes, p);
    RestoreLineStyle();
}

// Called for every frame: the copy the frame needs, its pieces that were
// not full at its last build (or whose lists went with a context), and the
// object's own list, which calls them, when the pieces' lists are others.
GLuint TPathLines::CompiledListHandle(TRenderContextInfo &Rci)
{
    const int wanted = LevelFor(Rci);
    // The fast path: nothing has changed, the frame wants the copy already shown, and the outer
    // list still exists.
    if (!ListStale() && wanted == FLevelShown && FPathList.Handle() != 0)
        return FPathList.Handle();
    TLevel &level = FLevels[size_t(wanted)];
    ThinUpToDate(level);
    const TGLEntryTable &g = GL();
    const size_t count = LevelCount(level);
    const size_t pieces = count < 2 ? 0 : (count - 2) / PieceNodes + 1;
    // If the copy now needs fewer pieces than it holds, all of its piece lists are released and
    // rebuilt.
    if (level.Pieces.size() > pieces) {
        for (auto &piece : level.Pieces)
            piece->ReleaseHandle();
        level.Pieces.clear();
    }
    while (level.Pieces.size() < pieces)
        level.Pieces.push_back(std::make_unique<TGLListHandle>());
    std::vector<GLuint> names(pieces);
    for (size_t p = 0; p < pieces; ++p) {
        TGLListHandle &list = *level.Pieces[p];
        // Only pieces that may have changed are compiled again: those without a list, and those at
        // or after PiecesFull, which reach nodes that were not yet settled.
        if (list.Handle() == 0 || p >= level.PiecesFull) {
            if (list.Handle() == 0)
                list.ObtainHandle();
            g.glNewList(list.Handle(), gl::COMPILE);
            DrawPiece(level, p);
            g.glEndList();
            ++FPiecesCompiled;
        }
        names[p] = list.Handle();
    }
    // A piece is full once the next piece's first node is settled.
    const size_t settled = LevelSettled(level);
    // For example, PieceNodes 4 and 10 settled nodes give 9 / 4 = 2 full pieces: 0..4 and 4..8 use
    // only settled nodes, while piece 8.. does not.
    level.PiecesFull = settled == 0 ? 0 : (settled - 1) / PieceNodes;
    // glCallList inside a list runs whatever the named list holds when the outer list executes. A
    // piece recompiled under the same name therefore needs no new outer list; only a change in the
    // set of names does.
    if (FPathList.Handle() == 0 || names != FPathListNames) {
        if (FPathList.Handle() == 0)
            FPathList.ObtainHandle();
        g.glNewList(FPathList.Handle(), gl::COMPILE);
        SetupLineStyle();
        for (GLuint name : names)
            g.glCallList(name);
        RestoreLineStyle();
        g.glEndList();
        FPathListNames = std::move(names);
    }
    FLevelShown = wanted;
    // Clearing the stale flag lets the next frame with the same wanted copy take the fast path.
    FChanges &= uint8_t(~cListStale);
    return FPathList.Handle();
}

// This frees every piece list and the outer list, and zeroes PiecesFull so the next frame compiles
// everything. The thinned copies themselves are kept.
void TPathLines::ReleaseLevels()
{
    for (TLevel &level : FLevels) {
        for (auto &piece : level.Pieces)
            piece->ReleaseHandle();
        level.Pieces.clear();
        level.PiecesFull = 0;
    }
    FPathList.ReleaseHandle();
    FPathListNames.clear();
}

void TPathLines::ReleaseHandle()
{
    TLineBase::ReleaseHandle();
    ReleaseLevels();
}

void TLines::AssignTo(TPersistent &Dest) const
{
    if (auto *d = dynamic_cast<TLines *>(&Dest)) {
        // The nodes are rebuilt inside one update so the destination reports a single change. The
        // const_cast is there only to reach Node() on the source.
        d->FNodes.BeginUpdate();
        d->FNodes.Clear();
        for (int i = 0; i < FNodes.Count(); ++i) {
            auto &from = const_cast<TGLLinesNodes &>(FNodes).Node(i);
            d->FNodes.AddNode(from.X(), from.Y(), from.Z());
            d->FNodes.Node(i).Color().AssignRGBA(from.Color().Color());
        }
        d->FNodes.EndUpdate();
        d->SetNodesAspect(FNodesAspect);
        d->FNodeColor.Assign(FNodeColor);
        d->SetDivision(FDivision);
        d->SetSplineMode(FSplineMode);
        d->SetOptions(FOptions);
        d->SetNodeSize(FNodeSize);
    }
    TLineBase::AssignTo(Dest);
}

// ---- quadrics ----

TGLQuadric::TGLQuadric() : FHandle(GL().gluNewQuadric())
{
    // A quadric lives only for the CompileGeometry call that makes it, and the destructor frees
    // it.
    Check(FHandle != nullptr, "gluNewQuadric");
}

TGLQuadric::~TGLQuadric() { GL().gluDeleteQuadric(FHandle); }

void TQuadricObject::SetNormals(TNormalSmoothing Value) { StoreGeometry(*this, FNormals, Value); }

void TQuadricObject::SetNormalDirection(TNormalDirection Value)
{
    StoreGeometry(*this, FNormalDirection, Value);
}

void TQuadricObject::SetupQuadricParams(const TGLQuadric &Quadric) const
{
    // FNormals indexes this table, so the order of its enumerators must match flat, smooth, none.
    static constexpr GLenum normals[] = {gl::GLU_FLAT, gl::GLU_SMOOTH, gl::GLU_NONE};
    const TGLEntryTable &g = GL();
    g.gluQuadricDrawStyle(Quadric.Handle(), gl::GLU_FILL);
    g.gluQuadricNormals(Quadric.Handle(), normals[FNormals]);
    SetNormalQuadricOrientation(Quadric);
    // GLU generates texture coordinates for every quadric drawn with these settings.
    g.gluQuadricTexture(Quadric.Handle(), 1);
}

void TQuadricObject::SetNormalQuadricOrientation(const TGLQuadric &Quadric) const
{
    GL().gluQuadricOrientation(Quadric.Handle(),
                               FNormalDirection == ndOutside ? gl::GLU_OUTSIDE : gl::GLU_INSIDE);
}

// This is used for the bottom disc of a tube, which must face the opposite way from the top disc.
void TQuadricObject::SetInvertedQuadricOrientation(const TGLQuadric &Quadric) const
{
    GL().gluQuadricOrientation(Quadric.Handle(),
                               FNormalDirection == ndOutside ? gl::GLU_INSIDE : gl::GLU_OUTSIDE);
}

void TQuadricObject::AssignTo(TPersistent &Dest) const
{
    auto *d = dynamic_cast<TQuadricObject *>(&Dest);
    if (!d)
        return TGLWorldObject::AssignTo(Dest);
    d->SetNormals(FNormals);
    d->SetNormalDirection(FNormalDirection);
    TGLWorldObject::AssignTo(Dest);
}

// ---- TSphere ----

TSphere::TSphere(TComponent *Owner) : TQuadricObject(Owner) {}

void TSphere::SetRadius(float Value) { StoreGeometry(*this, FRadius, Value); }
// Zero is stored as 1 because DrawCap and DrawBands divide by the slice and stack counts.
void TSphere::SetSlices(int Value) { StoreGeometry(*this, FSlices, Value == 0 ? 1 : Value); }
void TSphere::SetStacks(int Value) { StoreGeometry(*this, FStacks, Value == 0 ? 1 : Value); }
void TSphere::SetTop(int16_t Value) { StoreGeometry(*this, FTop, Value); }
void TSphere::SetBottom(int16_t Value) { StoreGeometry(*this, FBottom, Value); }
void TSphere::SetTopCap(TCapType Value) { StoreGeometry(*this, FTopCap, Value); }
void TSphere::SetBottomCap(TCapType Value) { StoreGeometry(*this, FBottomCap, Value); }

void TSphere::SetStart(int16_t Value)
{
    // Start may never pass Stop, so Start and Stop must be changed in an order that keeps Start <=
    // Stop.
    Check(Value <= FStop, "Start must not be above Stop");
    StoreGeometry(*this, FStart, Value);
}

void TSphere::SetStop(int16_t Value)
{
    Check(Value >= FStart, "Stop must not be below Start");
    StoreGeometry(*this, FStop, Value);
}

namespace {

// The unit-sphere point at latitude Phi and longitude Lambda (radians).
TAffineVec3f SpherePoint(float Phi, float Lambda)
{
    // y is up, latitude 0 is the equator, and longitude 0 lies on +z.
    return {std::cos(Phi) * std::sin(Lambda), std::sin(Phi), std::cos(Phi) * std::cos(Lambda)};
}

float Radians(float Degrees) { return float(DegreesToRadians(Degrees)); }

} // namespace

// A ctCenter cap fans from the sphere's centre. Any other cap fans from the point on the axis at
// the cap's latitude, making a flat disc. The bottom cap walks the rim in reverse so both caps
// wind the same way seen from outside. Texture coordinates lay the longitude around a circle
// centred on (0.5, 0.5).
void TSphere::DrawCap(bool AtTop)
{
    const TGLEntryTable &g = GL();
    const bool inside = NormalDirection() == ndInside;
    const TCapType cap = AtTop ? FTopCap : FBottomCap;
    const float phi = Radians(AtTop ? FTop : FBottom);
    const TAffineVec3f pole{0, AtTop ? 1.0f : -1.0f, 0};
    const float sign = inside ? -1.0f : 1.0f;
    g.glBegin(gl::TRIANGLE_FAN);
    g.glNormal3f(0, pole.Y * sign, 0);
    xgl().TexCoord2f(0.5f, 0.5f);
    if (cap == ctCenter)
        g.glVertex3f(0, 0, 0);
    else
        g.glVertex3f(0, std::sin(phi), 0);
    const float start = Radians(FStart), stop = Radians(FStop);
    for (int j = 0; j <= FSlices; ++j) {
        const float k = float(AtTop ? j : FSlices - j) / float(FSlices);
        const float lambda = start + (stop - start) * k;
        const TAffineVec3f p = SpherePoint(phi, lambda);
        if (cap == ctCenter) {
            TAffineVec3f n = AffineNormalized(AffinePlaneProject(pole, p));
            AffineScaleBy(n, sign);
            g.glNormal3fv(&n.X);
        }
        xgl().TexCoord2f(std::sin(lambda) / 2 + 0.5f, std::cos(lambda) / 2 + 0.5f);
        g.glVertex3fv(&p.X);
    }
    g.glEnd();
}

// Stacks bands run from the top latitude down to the bottom one, each a strip of 2 x (Slices + 1)
// vertices. On the unit sphere a point is its own normal, flipped for inside normals. For example,
// Stacks 2 between 90 and -90 gives latitudes 90, 0 and -90 with t = 1, 0.5 and 0.
void TSphere::DrawBands()
{
    const TGLEntryTable &g = GL();
    const float sign = NormalDirection() == ndInside ? -1.0f : 1.0f;
    const float top = Radians(FTop), bottom = Radians(FBottom);
    const float start = Radians(FStart), stop = Radians(FStop);
    for (int i = 0; i < FStacks; ++i) {
        const float upper = top + (bottom - top) * float(i) / float(FStacks);
        const float lower = top + (bottom - top) * float(i + 1) / float(FStacks);
        g.glBegin(gl::TRIANGLE_STRIP);
        for (int j = 0; j <= FSlices; ++j) {
            const float s = float(j) / float(FSlices);
            const float lambda = start + (stop - start) * s;
            for (const auto &[phi, t] : {std::pair{upper, 1 - float(i) / float(FStacks)},
                                         std::pair{lower, 1 - float(i + 1) / float(FStacks)}}) {
                const TAffineVec3f p = SpherePoint(phi, lambda);
                g.glNormal3f(p.X * sign, p.Y * sign, p.Z * sign);
                xgl().TexCoord2f(s, t);
                g.glVertex3fv(&p.X);
            }
        }
        g.glEnd();
    }
}

void TSphere::CompileGeometry(TRenderContextInfo &)
{
    const TGLEntryTable &g = GL();
    g.glPushAttrib(gl::POLYGON_BIT);
    // With inside normals the front face becomes clockwise, so culling and lighting treat the
    // inner side as the front.
    if (NormalDirection() == ndInside)
        g.glFrontFace(gl::CW);
    g.glPushMatrix();
    g.glScalef(FRadius, FRadius, FRadius);
    // At latitude 90 (or -90 for the bottom) the cap would be a single point, so no cap is drawn.
    if (FTop < 90 && FTopCap != ctNone)
        DrawCap(true);
    DrawBands();
    if (FBottom > -90 && FBottomCap != ctNone)
        DrawCap(false);
    g.glPopMatrix();
    g.glPopAttrib();
}

TVector4f TSphere::HalfExtents()
{
    const float r = std::abs(FRadius);
    return ScaledBy(*this, r, r, r);
}

bool TSphere::RayHit(const TVector4f &RayOrigin, const TVector4f &RayDirection,
                     TVector4f *HitPoint, TVector4f *HitNormal)
{
    // The ray is taken into local space, where the sphere sits at the origin with radius FRadius.
    // The direction is normalised before the test.
    const TVector4f origin = WorldToLocal(PointFromAffine(AffinePart(RayOrigin)));
    TVector4f direction = WorldToLocal(DirectionFromAffine(AffinePart(RayDirection)));
    HomogeneousNormalize(direction);
    TVector4f i1, i2;
    if (RaySphereIntersect(origin, direction, NullHmgPoint, FRadius, i1, i2) == 0)
        return false;
    if (HitPoint)
        *HitPoint = LocalToWorld(i1);
    // The normal is the direction from the centre to the first intersection, taken back to world
    // space and normalised.
    if (HitNormal) {
        *HitNormal = LocalToWorld(DirectionFromAffine(AffinePart(i1)));
        HomogeneousNormalize(*HitNormal);
    }
    return true;
}

void TSphere::AssignTo(TPersistent &Dest) const
{
    if (auto *d = dynamic_cast<TSphere *>(&Dest)) {
        d->SetRadius(FRadius);
        d->SetSlices(FSlices);
        d->SetStacks(FStacks);
        d->SetTop(FTop);
        d->SetBottom(FBottom);
        d->FStart = FStart; // as a pair: either order of the writers could refuse
        d->FStop = FStop;
        d->SetTopCap(FTopCap);
        d->SetBottomCap(FBottomCap);
        // The direct writes of Start and Stop bypass StoreGeometry, so the change is signalled
        // here.
        d->GeometryChanged();
    }
    TQuadricObject::AssignTo(Dest);
}

// ---- TDisk ----

TDisk::TDisk(TComponent *Owner) : TQuadricObject(Owner) {}

void TDisk::SetStartAngle(float Value) { StoreGeometry(*this, FStartAngle, Value); }
void TDisk::SetSweepAngle(float Value) { StoreGeometry(*this, FSweepAngle, Value); }
void TDisk::SetOuterRadius(float Value) { StoreGeometry(*this, FOuterRadius, Value); }
void TDisk::SetInnerRadius(float Value) { StoreGeometry(*this, FInnerRadius, Value); }
void TDisk::SetSlices(int Value) { StoreGeometry(*this, FSlices, Value); }
void TDisk::SetLoops(int Value) { StoreGeometry(*this, FLoops, Value); }

void TDisk::CompileGeometry(TRenderContextInfo &)
{
    // A fresh quadric is made for every compile, with this object's normal and texture settings.
    TGLQuadric q;
    SetupQuadricParams(q);
    GL().gluPartialDisk(q.Handle(), FInnerRadius, FOuterRadius, FSlices, FLoops, FStartAngle,
                        FSweepAngle);
}

TVector4f TDisk::HalfExtents()
{
    const float r = std::abs(FOuterRadius);
    return ScaledBy(*this, r, r, 0);
}

void TDisk::AssignTo(TPersistent &Dest) const
{
    if (auto *d = dynamic_cast<TDisk *>(&Dest)) {
        d->SetStartAngle(FStartAngle);
        d->SetSweepAngle(FSweepAngle);
        d->SetOuterRadius(FOuterRadius);
        d->SetInnerRadius(FInnerRadius);
        d->SetSlices(FSlices);
        d->SetLoops(FLoops);
    }
    TQuadricObject::AssignTo(Dest);
}

// ---- cylinders and cones ----

void TCylinderBase::SetBottomRadius(float Value) { StoreGeometry(*this, FBottomRadius, Value); }
void TCylinderBase::SetSlices(int Value) { StoreGeometry(*this, FSlices, Value); }
void TCylinderBase::SetStacks(int Value) { StoreGeometry(*this, FStacks, Value); }
void TCylinderBase::SetHeight(float Value) { StoreGeometry(*this, FHeight, Value); }

// A count of zero or less is ignored and the old value kept.
void TCylinderBase::SetLoops(int Value)
{
    if (Value > 0)
        StoreGeometry(*this, FLoops, Value);
}

// GLU builds tubes along +z from 0 to Height. The translation is applied to the geometry first and
// moves the tube to -H/2..H/2 along z. The rotation of -90 degrees about x then turns +z into +y,
// so the tube is centred on the origin along y.
void TCylinderBase::EnterGLUFrame() const
{
    GL().glRotatef(-90, 1, 0, 0);
    GL().glTranslatef(0, 0, -FHeight / 2);
}

TVector4f TCylinderBase::TubeHalfExtents(float TopRadius)
{
    // The radius is the larger of the two end radii, and the y half extent is half the height.
    const float r = std::max(std::abs(TopRadius), std::abs(FBottomRadius));
    return ScaledBy(*this, r, FHeight / 2, r);
}

void TCylinderBase::AssignTo(TPersistent &Dest) const
{
    if (auto *d = dynamic_cast<TCylinderBase *>(&Dest)) {
        d->SetBottomRadius(FBottomRadius);
        d->SetSlices(FSlices);
        d->SetStacks(FStacks);
        d->SetLoops(FLoops);
        d->SetHeight(FHeight);
    }
    TQuadricObject::AssignTo(Dest);
}

namespace {

// Sides from the bottom radius to the top radius, and the end discs asked for.
void DrawTube(const TQuadricObject &Object, float Bottom, float Top, float Height, int Slices,
              int Stacks, int Loops, bool Sides, bool BottomDisk, bool TopDisk)
{
    const TGLEntryTable &g = GL();
    TGLQuadric q;
    Object.SetupQuadricParams(q);
    // The top disc and the sides use the normal orientation, so the bottom disc, which needs it
    // inverted, is drawn last.
    if (Sides)
        g.gluCylinder(q.Handle(), Bottom, Top, Height, Slices, Stacks);
    if (TopDisk) {
        g.glPushMatrix();
        // The top disc sits at z = Height in the GLU frame, where the sides end.
        g.glTranslatef(0, 0, Height);
        g.gluDisk(q.Handle(), 0, Top, Slices, Loops);
        g.glPopMatrix();
    }
    if (BottomDisk) {
        Object.SetInvertedQuadricOrientation(q);
        g.gluDisk(q.Handle(), 0, Bottom, Slices, Loops);
    }
}

} // namespace

TCylinder::TCylinder(TComponent *Owner) : TCylinderBase(Owner) {}

void TCylinder::SetTopRadius(float Value) { StoreGeometry(*this, FTopRadius, Value); }
void TCylinder::SetParts(unsigned Value) { StoreGeometry(*this, FParts, Value); }

void TCylinder::CompileGeometry(TRenderContextInfo &)
{
    GL().glPushMatrix();
    EnterGLUFrame();
    // Each FParts bit turns on one part: the sides, the bottom disc or the top disc.
    DrawTube(*this, FBottomRadius, FTopRadius, FHeight, FSlices, FStacks, FLoops,
             FParts & cySides, FParts & cyBottom, FParts & cyTop);
    GL().glPopMatrix();
}

TVector4f TCylinder::HalfExtents() { return TubeHalfExtents(FTopRadius); }

void TCylinder::AssignTo(TPersistent &Dest) const
{
    if (auto *d = dynamic_cast<TCylinder *>(&Dest)) {
        d->SetTopRadius(FTopRadius);
        d->SetParts(FParts);
    }
    TCylinderBase::AssignTo(Dest);
}

TCone::TCone(TComponent *Owner) : TCylinderBase(Owner) {}

void TCone::SetParts(unsigned Value) { StoreGeometry(*this, FParts, Value); }

void TCone::CompileGeometry(TRenderContextInfo &)
{
    GL().glPushMatrix();
    EnterGLUFrame();
    // A cone is a tube whose top radius is 0, so it never gets a top disc.
    DrawTube(*this, FBottomRadius, 0, FHeight, FSlices, FStacks, FLoops, FParts & coSides,
             FParts & coBottom, false);
    GL().glPopMatrix();
}

TVector4f TCone::HalfExtents()
{
    const float r = std::abs(FBottomRadius);
    return ScaledBy(*this, r, FHeight / 2, r);
}

void TCone::AssignTo(TPersistent &Dest) const
{
    if (auto *d = dynamic_cast<TCone *>(&Dest))
        d->SetParts(FParts);
    TCylinderBase::AssignTo(Dest);
}

namespace {
// The classes of this unit by name, in the order the scene files know them.
const bool gRegistered = [] {
    RegisterSceneObjectClass<TSphere>("TSphere");
    RegisterSceneObjectClass<TCube>("TCube");
    RegisterSceneObjectClass<TFrustrum>("TFrustrum");
    RegisterSceneObjectClass<TCylinder>("TCylinder");
    RegisterSceneObjectClass<TCone>("TCone");
    RegisterSceneObjectClass<TTorus>("TTorus");
    RegisterSceneObjectClass<TTeapot>("TTeapot");
    RegisterSceneObjectClass<TDodecahedron>("TDodecahedron");
    RegisterSceneObjectClass<TDisk>("TDisk");
    RegisterSceneObjectClass<TPlane>("TPlane");
    RegisterSceneObjectClass<TSprite>("TSprite");
    RegisterSceneObjectClass<TDummyCube>("TDummyCube");
    RegisterSceneObjectClass<TLines>("TLines");
    RegisterSceneObjectClass<TAnnulus>("TAnnulus");
    RegisterSceneObjectClass<TArrowLine>("TArrowLine");
    RegisterSceneObjectClass<TPolygon>("TPolygon");
    return true;
}();
} // namespace

} // namespace orv
