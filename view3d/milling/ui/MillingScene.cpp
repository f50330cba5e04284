/*
 * Builds the milling window's scene graph and places its parts. The constructor makes the datum
 * marker, the camera on its target, the billet, the tool, a light, the path lines and the probe,
 * then puts the camera at its reset place. Each model group hangs under a dummy cube scaled by
 * cModelScale, so children take millimetres, while the cubes' own positions are scaled by hand in
 * PlaceDatum and PlaceProbe. The height field gets its heights through the event given to
 * SetOnGetHeight, and SurfaceChanged or CellsCut say which samples to take again. SetBillet sets
 * the sampling range and step, so it must come before the surface is first sampled.
 */
#include "view3d/milling/ui/MillingScene.h"

#include "view3d/scene/GLGraph.h"
#include "view3d/scene/GLObjects.h"
#include "view3d/scene/GLTexture.h"

namespace orv {

namespace {

// A child unit of 1 mm is 0.2 scene units: a 100 mm billet spans 20 units.
constexpr float cModelScale = 0.2f; // scene units per millimetre
constexpr float cShankHeight = 20;
constexpr float cCoarseSampling = 3.0f;

// Bluish white diffuse, grey ambient and a full white specular at shininess 128 give the tool a
// sharp highlight; the sphere and the shank share it so they look like one piece.
void ToolMaterial(TGLCustomSceneObject &Object)
{
    TGLFaceProperties &f = Object.Material().FrontProperties();
    f.Diffuse().AssignRGBA({0.88f, 0.88f, 1.0f, 1});
    f.Ambient().AssignRGBA({0.39f, 0.39f, 0.39f, 1});
    f.Specular().AssignRGBA({1, 1, 1, 1});
    f.SetShininess(128);
}

void Red(TGLCustomSceneObject &Object)
{
    Object.Material().FrontProperties().Diffuse().AssignRGBA({1, 0, 0, 1});
}

} // namespace

// FWorld is made in the initialiser so every NewChild below has a world; ResetCamera comes last
// because it needs Camera and CameraTarget.
TMillingScene::TMillingScene() : FWorld(std::make_unique<TGLWorld>(nullptr))
{
    BuildDatum();
    CameraTarget = FWorld->Objects().NewChild<TDummyCube>();
    Camera = CameraTarget->NewChild<TGLCamera>();
    Camera->SetDepthOfView(2000);
    Camera->SetFocalLength(60);
    // The camera is a child of its target and aims at it, so moving the target carries the camera
    // and its aim together.
    Camera->SetTargetObject(CameraTarget);
    BuildBillet();
    BuildTool();
    GLLightSource1 = FWorld->Objects().NewChild<TGLLightSource>();
    GLLightSource1->SetPosition({-50, -50, 150, 1});
    GLLightSource1->Specular().AssignRGBA({1, 1, 1, 1});
    // A cutoff of 180 degrees is OpenGL's value for a light that shines every way rather than as a
    // spot.
    GLLightSource1->SetSpotCutOff(180);
    GLLightSource1->SetConstAttenuation(1);
    // The path hangs under a scaled cube so its nodes are given in millimetres like the rest of
    // the model.
    DummyToolPath = ScaledCube();
    // No node markers; each segment in its nodes' colours.
    ToolPath = DummyToolPath->NewChild<TPathLines>();
    ToolPath->SetVisible(false);
    BuildProbe();
    ResetCamera();
}

TMillingScene::~TMillingScene() = default;

TDummyCube *TMillingScene::ScaledCube()
{
    auto *cube = FWorld->Objects().NewChild<TDummyCube>();
    // W is 0 because the scale is a vector, not a point.
    cube->SetScale({cModelScale, cModelScale, cModelScale, 0});
    return cube;
}

// Two white quarter disks with the axes: the datum marker.
void TMillingScene::BuildDatum()
{
    DatumSymbol = ScaledCube();
    DatumSymbol->SetVisibilityCulling(vcNone);
    TDisk *disks[2];
    // Sweeps of 90 degrees from 90 and from 270 give two opposite quarters, 90 to 180 and 270 to
    // 360.
    const float starts[2] = {90, 270};
    for (int i = 0; i < 2; ++i) {
        TDisk *d = disks[i] = DatumSymbol->NewChild<TDisk>();
        d->SetOuterRadius(5);
        d->SetSlices(8);
        d->SetLoops(1);
        d->SetStartAngle(starts[i]);
        d->SetSweepAngle(90);
        d->SetShowAxes(true);
        d->Material().FrontProperties().Diffuse().AssignRGBA({1, 1, 1, 1});
    }
    Disk1 = disks[0];
    Disk2 = disks[1];
}

void TMillingScene::BuildBillet()
{
    DummyGrid = ScaledCube();
    DummyGrid->SetVisibilityCulling(vcNone);
    VisGrid = DummyGrid->NewChild<THeightField>();
    // Texture coordinates let the material picture lie on the surface; two-sided faces keep the
    // walls and undersides lit when seen from behind.
    VisGrid->SetOptions(hfoTextureCoordinates | hfoTwoSided);
    BilletBottom = DummyGrid->NewChild<TPlane>();
    // The bottom faces down and the through-cut plane faces up; SetBillet puts both at -BilletZ,
    // so where the surface is cut through, the through-cut plane shows in the colour SetBackground
    // gives it.
    BilletBottom->SetDirection({0, 0, -1, 0});
    BilletBottom->Material().FrontProperties().Ambient().AssignRGBA({1, 0.25f, 0, 1});
    CutOutPlane = DummyGrid->NewChild<TPlane>();
    CutOutPlane->SetDirection({0, 0, 1, 0});
}

// The tool: a sphere whose local Y axis is the world Z axis, with the
// shank along that axis.
void TMillingScene::BuildTool()
{
    DummyTool = ScaledCube();
    DummyTool->SetDirection({0, 0, 1, 0});
    ToolTip = DummyTool->NewChild<TSphere>();
    // The sphere's local Y axis becomes the world Z axis, so the shank cylinder, which runs along
    // local Y, stands upright above the tip.
    ToolTip->SetDirection({0, -1, 0, 0});
    ToolTip->SetUp({0, 0, 1, 0});
    ToolMaterial(*ToolTip);
    ToolShank = ToolTip->NewChild<TCylinder>();
    ToolShank->SetHeight(cShankHeight);
    ToolShank->SetStacks(1);
    ToolMaterial(*ToolShank);
}

// The probe: a red ball on the surface, a cone pointing down at it and a
// two-part handle above.
void TMillingScene::BuildProbe()
{
    Measure = ScaledCube();
    Measure->SetVisible(false);
    Sphere1 = Measure->NewChild<TSphere>();
    Sphere1->SetRadius(0.5f);
    Red(*Sphere1);
    Sphere1->SetDirection({0, -1, 0, 0});
    Sphere1->SetUp({0, 0, 1, 0}); // the children's Y axis is the world Z axis
    Cone1 = Sphere1->NewChild<TCone>();
    Cone1->SetBottomRadius(0.6f);
    Cone1->SetHeight(8);
    Cone1->SetUp({0, -1, 0, 0}); // the point downwards
    Cone1->SetPosition({0, 4, 0, 1});
    Red(*Cone1);
    Cylinder1 = Sphere1->NewChild<TCylinder>();
    Cylinder1->SetBottomRadius(0.3f);
    Cylinder1->SetTopRadius(0.3f);
    Cylinder1->SetHeight(6);
    Cylinder1->SetPosition({0, 11, 0, 1});
    Cylinder2 = Sphere1->NewChild<TCylinder>();
    Cylinder2->SetBottomRadius(1);
    Cylinder2->SetTopRadius(1);
    Cylinder2->SetHeight(8);
    Cylinder2->SetPosition({0, 18, 0, 1});
}

void TMillingScene::SetBillet(float BilletX, float BilletY, float BilletZ, double Step)
{
    // Both planes are BilletX by BilletY, centred on the billet: 100 x 100 x 20 puts them at (50,
    // 50, -20).
    for (TPlane *p : {BilletBottom, CutOutPlane}) {
        p->SetWidth(BilletX);
        p->SetHeight(BilletY);
        p->SetPosition({BilletX / 2, BilletY / 2, -BilletZ, 1});
    }
    // One step beyond the billet on every side: the samples there are the
    // billet's walls.
    const float s = static_cast<float>(Step);
    // With Step 0.6 and BilletX 100 the samples run from -0.6 to 100.6.
    VisGrid->XSamplingScale().SetMax(BilletX + s);
    VisGrid->YSamplingScale().SetMax(BilletY + s);
    VisGrid->XSamplingScale().SetMin(-s);
    VisGrid->YSamplingScale().SetMin(-s);
    // The grid step is the first sampling; a later SetSampling can coarsen it without touching the
    // range.
    SetSampling(Step);
}

void TMillingScene::SetSampling(double Sampling)
{
    VisGrid->XSamplingScale().SetStep(static_cast<float>(Sampling));
    VisGrid->YSamplingScale().SetStep(static_cast<float>(Sampling));
}

void TMillingScene::SurfaceChanged() { VisGrid->GeometryChanged(); }

// A sample takes the cell nearest to it: cell I shows at samples within
// half a step of I x Step; a whole step each side covers the rounding.
void TMillingScene::CellsCut(double Step, int I0, int J0, int I1, int J1)
{
    // A cell index times Step gives millimetres: with Step 0.6 and cells 10 to 12, the changed
    // range is from cell 9 at 5.4 mm to cell 13 at 7.8 mm.
    auto at = [Step](int Cell) { return static_cast<float>(Cell * Step); };
    VisGrid->SamplesChanged(at(I0 - 1), at(I1 + 1), at(J0 - 1), at(J1 + 1));
}

void TMillingScene::SetToolRadius(float R, uint8_t Shape)
{
    ToolTip->SetRadius(R);
    ToolShank->SetBottomRadius(R);
    ToolShank->SetTopRadius(R);
    // Ball: the shank runs from the sphere's centre to cShankHeight above it, so the sphere's
    // lower half forms the nose.
    if (Shape == ToolShapeBall) {
        ToolShank->SetHeight(cShankHeight);
        ToolShank->SetPosition({0, cShankHeight / 2, 0, 1});
    } else {
        // A flat end at the tip, one radius below the sphere's centre.
        ToolShank->SetHeight(R + cShankHeight);
        // Flat: the shank spans from R below the centre to cShankHeight above it, hiding the
        // sphere's lower half behind a flat end; with R 3 it is 23 high, centred at 8.5, spanning
        // -3 to 20.
        ToolShank->SetPosition({0, ToolShank->Height() / 2 - R, 0, 1});
    }
    ToolShank->SetVisible(true);
}

void TMillingScene::PlaceTool(const TMillPoint &P, float R, uint8_t Shape)
{
    const float surfaceZ = VisGrid->Position().Z();
    // The sphere's centre is R above the tip point, offset by the height field's own Z, so its
    // lowest point sits at P.Z on the surface.
    ToolTip->SetPosition({P.X, P.Y, P.Z + surfaceZ + R, 1});
    SetToolRadius(R, Shape);
}

void TMillingScene::SyncPath(const TBlockVector<TPathNode> &Path, size_t From)
{
    // From 0 starts the lines afresh; any other From appends only the new nodes, and NodesAdded
    // runs once after the loop whatever was added.
    if (From == 0)
        ToolPath->Clear();
    for (size_t i = From; i < Path.size(); ++i) {
        const TPathNode &n = Path[i];
        ToolPath->AddNode(n.Point.X, n.Point.Y, n.Point.Z, static_cast<TColor>(n.Colour));
    }
    ToolPath->NodesAdded();
}

void TMillingScene::PlaceDatum(double X, double Y, double Z)
{
    // The symbol's position is in its parent's units and is not scaled by its own scale, so the
    // millimetres are multiplied by hand: X 40 mm becomes 8 scene units.
    const TVector4f s = {DatumSymbol->Scale().X(), DatumSymbol->Scale().Y(),
                         DatumSymbol->Scale().Z(), 0};
    DatumSymbol->SetPosition(
        {static_cast<float>(X) * s.X, static_cast<float>(Y) * s.Y, static_cast<float>(Z) * s.Z, 1});
}

void TMillingScene::PlaceProbe(float X, float Y, float Z)
{
    // Z + 0.5 lifts the ball by its own radius, so it rests on the surface instead of sinking
    // halfway in.
    Measure->SetPosition({X * Measure->Scale().X(), Y * Measure->Scale().Y(),
                          (Z + 0.5f) * Measure->Scale().Z(), 1});
}

void TMillingScene::ResetCamera()
{
    CameraTarget->SetPosition({10, 10, 0, 1});
    // The camera is the target's child, so this position is relative to the target.
    Camera->SetPosition({-3, -15, 32, 1});
}

void TMillingScene::SetBackground(int32_t Colour)
{
    // The through-cut plane's diffuse takes the colour, so cut-through areas show it.
    CutOutPlane->Material().FrontProperties().Diffuse().FromWinColor(static_cast<TColor>(Colour));
}

// The field calls the event for each sample with X and Y and reads back Z, the colour and the
// texture point.
void TMillingScene::SetOnGetHeight(THeightEvent Event) { VisGrid->SetOnGetHeight(std::move(Event)); }

} // namespace orv
