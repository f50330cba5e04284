/*
 * Builds and runs the milling simulation window: a top dock with the viewing and datum toolbars,
 * the OpenGL viewer (or a notice in its place), a status bar of fifteen panels, and tool windows
 * for measuring and capturing. The billet's callbacks feed the scene with surface changes, cut
 * cells and tool placements. The scene asks for heights and colours through a closure that reads
 * both Billet and the setup dialog. FSetup is loaded in FormCreate before ApplySetup copies its
 * material, colours and offsets into the scene, and it is saved on destruction only when dirty.
 * eventFilter turns the viewer's mouse events into orbit, pan, zoom or probe drags, and sampling
 * stays coarse while the camera moves or Turbo is down.
 */
#include "view3d/milling/ui/GLWorld3D.h"

#include "engine/core/Mess.h"

#include "components/lcd/ui/LCD_Lab.h"
#include "components/toolbar/ui/PanelToolWindow.h"
#include "components/toolbar/ui/TbCore.h"
#include "components/toolbar/ui/TbCtls.h"
#include "components/toolbar/ui/TbTlbr.h"
#include "components/toolbar/ui/TbTlwn.h"
#include "platform/MessageService.h"
#include "view3d/milling/ui/G3D_setup.h"
#include "view3d/milling/ui/MillingScene.h"
#include "view3d/scene/GLGraph.h"
#include "view3d/scene/GLObjects.h"
#include "view3d/scene/GLTexture.h"
#include "view3d/scene/qt/GLQtContext.h"
#include "view3d/scene/qt/GLWorldViewer.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

namespace orv {

namespace {
// Used for the texts of the capture's error boxes.
std::string Tr(const std::string &Text) { return Mess().Translate(Text); }
} // namespace

namespace {

constexpr double cCoarseSampling = 3.0; // mm, while the camera moves and in Turbo

// The sampling while the camera moves and in Turbo: never finer than the
// height map itself (a very large billet has a grid coarser than 3 mm).
double CoarseSampling(const TMillingBillet &Billet)
{
    // For example, a 2 mm grid gives 3 mm sampling, while a 5 mm grid keeps 5 mm.
    return std::max(cCoarseSampling, Billet.GridStep());
}

std::string BaseName(const std::string &Path)
{
    // For example, "/jobs/part.nc" gives "part.nc".
    return std::filesystem::path(Path).filename().string();
}

} // namespace

TGLWorld3D::TGLWorld3D(const std::string &SettingsPath, QWidget *Parent) : QMainWindow(Parent)
{
    setObjectName("GLWorld3D");
    setWindowTitle("Milling 3D Simulation");
    resize(640, 520);
    FormCreate(SettingsPath);
}

TGLWorld3D::~TGLWorld3D() { FormDestroy(); }

void TGLWorld3D::FormCreate(const std::string &SettingsPath)
{
    // The scene must exist before the viewer, because the viewer is handed the scene's camera
    // below.
    FScene = std::make_unique<TMillingScene>();
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    DockTop = new TDock(central, dpTop);
    DockTop->setObjectName("DockTop");
    column->addWidget(DockTop);
    auto *window3D = new QWidget(central);
    window3D->setObjectName("Window3D");
    auto *inner = new QVBoxLayout(window3D);
    inner->setContentsMargins(0, 0, 0, 0);
    // Without OpenGL on this display the viewer stays out of the window (a
    // widget that cannot draw would break the window's painting); the
    // window says so instead.
    const bool drawable = DisplayHasOpenGL();
    // Without OpenGL the viewer is still created, with no parent, so the code that uses
    // SceneViewer (its buffer, size and event filter) keeps working; FormDestroy deletes it in
    // both cases.
    SceneViewer = new TGLWorldViewer(drawable ? window3D : nullptr);
    SceneViewer->setObjectName("SceneViewer");
    SceneViewer->SetCamera(FScene->Camera);
    SceneViewer->Buffer().SetShadeModel(smSmooth);
    // The viewer's mouse events go to eventFilter, which drives the camera and the probe.
    SceneViewer->installEventFilter(this);
    if (drawable) {
        inner->addWidget(SceneViewer);
    } else {
        auto *none = new QLabel(
            "OpenGL is not available on this display: the 3D view cannot be drawn.", window3D);
        none->setObjectName("NoOpenGL");
        none->setAlignment(Qt::AlignCenter);
        none->setWordWrap(true);
        inner->addWidget(none);
    }
    column->addWidget(window3D, 1);
    setCentralWidget(central);
    BuildMenu();
    BuildToolbars();
    BuildStatusBar();
    BuildMeasureWin();
    BuildCaptureWin();

    Billet.OnSurfaceChanged = [this] { FScene->SurfaceChanged(); };
    Billet.OnCellsCut = [this](int I0, int J0, int I1, int J1) {
        // The grid step is passed along with the range of cut cells, so the scene gets both from
        // one call.
        FScene->CellsCut(Billet.GridStep(), I0, J0, I1, J1);
    };
    Billet.OnPlaceTool = [this](const TMillPoint &Tip, double Radius) {
        // With the cutter hidden, tool moves are ignored here.
        if (ShowCutter)
            FScene->PlaceTool(Tip, static_cast<float>(Radius), Billet.ToolShape);
    };
    // Called by the scene for each sample point. Below zero, where material has been cut, the
    // point takes the material's diffuse colour when textured, or white otherwise; elsewhere it
    // takes the surface colour. The closure reads FSetup, which is only created a few lines
    // further down.
    FScene->SetOnGetHeight([this](float X, float Y, float &Z, TVector4f &Colour, TTexPoint &Tex) {
        Tex.S *= 0.01f; // the material's picture repeats every 100 mm
        Tex.T *= 0.01f;
        Z = Billet.SurfaceAt(X, Y);
        Colour = WinColorToVector(static_cast<TColor>(FSetup->Settings().SurfaceColour), 1);
        if (Z < 0)
            Colour = FSetup->Textured() ? FSetup->PreviewMaterial().FrontProperties().Diffuse().Color()
                                        : ColorWhite;
    });

    Billet.TurboCount = 0;
    // FSetup must exist and hold its loaded settings before ApplySetup and the surface rebuild
    // below read it.
    FSetup = std::make_unique<TG3D_setup>(this);
    FSetup->LoadSettings(SettingsPath);
    ApplySetup();
    // The height map is reset first, so SurfaceReset sizes the scene to the fresh billet, and the
    // camera is then put at its home position.
    Billet.ResetHeightMap(0);
    SurfaceReset();
    ResetButtClick();
    AttachLanguage();
}

void TGLWorld3D::FormDestroy()
{
    // A session with no change to the settings writes nothing.
    if (FSetup && FSetup->Dirty())
        FSetup->SaveSettings();
    // The viewer goes before the scene it shows.
    delete SceneViewer;
    SceneViewer = nullptr;
}

// --- building ------------------------------------------------------------------------

void TGLWorld3D::BuildMenu()
{
    FSetupMenu = menuBar()->addMenu("&3D Setup");
    FSetupMenu->setObjectName("N3DSetup1");
    FSetupMenu->menuAction()->setProperty("MenuGroup", 8);
    Options1 = FSetupMenu->addAction("&Options", this, [this] { Options1Click(); });
    Options1->setObjectName("Options1");
    SaveBitmapAs1 =
        FSetupMenu->addAction("&Capture as bitmap", this, [this] { SaveBitmapAs1Click(); });
    SaveBitmapAs1->setObjectName("SaveBitmapAs1");
    UseOffsets1 = FSetupMenu->addAction("Use Offsets");
    UseOffsets1->setObjectName("UseOffsets1");
    UseOffsets1->setCheckable(true);
    // The item's own toggle is undone: the handler toggles, as for a click.
    connect(UseOffsets1, &QAction::triggered, this, [this] {
        UseOffsets1->setChecked(!UseOffsets1->isChecked());
        UseOffsets1Click();
    });
}

void TGLWorld3D::BuildToolbars()
{
    ViewingTBar = new TToolbar(this);
    ViewingTBar->setObjectName("ViewingTBar");
    ViewingTBar->SetCaption("Viewing Controls");
    ViewingTBar->SetCloseButton(false);
    // The five buttons get different group indices (0, 1, 2, 4 and 5), so no two of them share a
    // group; AllowAllUp lets each one be raised again.
    auto button = [this](const char *Name, const char *Caption, int Group) {
        auto *b = new TToolbarButton(ViewingTBar);
        b->setObjectName(Name);
        b->SetCaption(Caption);
        b->SetDisplayMode(dmTextOnly);
        b->SetAllowAllUp(true);
        b->SetGroupIndex(Group);
        return b;
    };
    ResetButt = button("ResetButt", "Reset", 0);
    ResetButt->OnClick = [this](TToolbarButton *) { ResetButtClick(); };
    TurboButt = button("TurboButt", "Turbo", 1);
    // OnMouseDown runs before the button's state changes, and OnClick then copies the new state
    // into Billet.Turbo.
    TurboButt->OnMouseDown = [this](TToolbarButton *, Qt::MouseButton, Qt::KeyboardModifiers,
                                    int, int) { TurboButtMouseDown(); };
    TurboButt->OnClick = [this](TToolbarButton *B) { Billet.Turbo = B->Down(); };
    PathsButt = button("PathsButt", "Paths", 2);
    PathsButt->OnClick = [this](TToolbarButton *) { PathsButtClick(); };
    Show3D = button("Show3D", "3D", 4);
    Show3D->SetDown(true);
    Show3D->OnClick = [this](TToolbarButton *) { Show3DClick(); };
    MeasureButt = button("MeasureButt", "Measure", 5);
    MeasureButt->OnClick = [this](TToolbarButton *) { MeasureButtClick(); };
    // The widths are set before docking, so the toolbar is arranged with them.
    FitViewingButtons();
    ViewingTBar->SetDockedTo(DockTop);

    ToolBarDatum = new TToolbar(this);
    ToolBarDatum->setObjectName("ToolBarDatum");
    ToolBarDatum->SetCaption("Datum Position");
    ToolBarDatum->SetCloseButton(false);
    TFlatEdit **edits[3] = {&EditXOffset, &EditYOffset, &EditZOffset};
    const char *names[3] = {"EditXOffset", "EditYOffset", "EditZOffset"};
    const char *labels[3] = {" X:", " Y:", " Z:"};
    // Each axis gets a label, an edit and a separator. i is captured so the handlers know the
    // axis: OnChange fires on each keystroke, editingFinished fires when the edit loses focus or
    // Enter is pressed.
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(labels[i], ToolBarDatum);
        label->resize(label->sizeHint());
        auto *edit = *edits[i] = new TFlatEdit(ToolBarDatum);
        edit->setObjectName(names[i]);
        edit->setText("0.000");
        edit->resize(64, 22);
        edit->OnChange = [this, i](TFlatEdit *) { DatumEdited(i); };
        connect(edit, &QLineEdit::editingFinished, this, [this, i] { DatumEditFinished(i); });
        new TToolbarSep(ToolBarDatum);
    }
    ToolBarDatum->SetDockedTo(DockTop);
    // Shown by ApplySetup or UseOffsets1Click once Use Offsets is on.
    ToolBarDatum->SetVisible(false);
}

// Each viewing button as wide as the caption it shows now, in the
// language in use.
void TGLWorld3D::FitViewingButtons()
{
    // The resizes are wrapped in BeginUpdate and EndUpdate, and Arrange then lays the buttons out
    // with their new widths.
    ViewingTBar->BeginUpdate();
    for (TToolbarButton *b : {ResetButt, TurboButt, PathsButt, Show3D, MeasureButt})
        b->resize(b->fontMetrics().horizontalAdvance(b->Caption()) + 16, 24);
    ViewingTBar->EndUpdate();
    ViewingTBar->Arrange();
}

void TGLWorld3D::BuildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName("StatusBar");
    auto *row = new QWidget(bar);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Even indices 0 to 12 are right-aligned captions and the others are framed panels. Index 14
    // is even but not below 14, so it is framed too.
    for (int i = 0; i < 15; ++i) {
        FPanelLabels[i] = new QLabel(QString::fromStdString(PanelText(i)), row);
        FPanelLabels[i]->setFixedWidth(PanelWidth(i));
        if (i % 2 == 0 && i < 14)
            FPanelLabels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        else
            FPanelLabels[i]->setFrameShape(QFrame::Panel);
        layout->addWidget(FPanelLabels[i]);
    }
    // Panel 14 drops the fixed width it got above and takes the space left over through the
    // stretch.
    FPanelLabels[14]->setMinimumWidth(0);
    FPanelLabels[14]->setMaximumWidth(QWIDGETSIZE_MAX);
    layout->setStretch(14, 1);
    bar->addWidget(row, 1);
}

void TGLWorld3D::BuildMeasureWin()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(2, 2, 2, 2);
    TLCDLabel **labels[3] = {&Xmeas, &YMeas, &ZMeas};
    const char *names[3] = {"Xmeas", "YMeas", "ZMeas"};
    const char *captions[3] = {"X 000.000", "Y 000.000", "Z 000.000"};
    for (int i = 0; i < 3; ++i) {
        auto *l = *labels[i] = new TLCDLabel(content);
        l->setObjectName(names[i]);
        l->SetNoOfChars(10);
        l->SetTextLines(1);
        l->SetCaption(captions[i]);
        column->addWidget(l);
    }
    MeasureWin = new TPanelToolWindow(this, "MeasureWin", "Measuring Info", content);
    MeasureWin->SetBorderStyle(bsNone);
    MeasureWin->SetResizable(false);
}

void TGLWorld3D::BuildCaptureWin()
{
    auto *content = new QWidget;
    content->setMinimumSize(280, 280);
    auto *column = new QVBoxLayout(content);
    Image1 = new QLabel(content);
    Image1->setObjectName("Image1");
    Image1->setScaledContents(true);
    Image1->setMinimumSize(240, 200);
    column->addWidget(Image1, 1);
    auto *row = new QHBoxLayout;
    auto add = [&](const char *Name, const char *Caption, std::function<void()> Click) {
        auto *b = new QPushButton(Caption, content);
        b->setObjectName(Name);
        connect(b, &QPushButton::clicked, this, [Click] { Click(); });
        row->addWidget(b);
    };
    add("SaveAs", "Save As", [this] { SaveAsClick(); });
    add("ReCapture", "Re-Capture", [this] { ReCaptureClick(); });
    add("Cancel", "Cancel", [this] { CancelClick(); });
    column->addLayout(row);
    content->resize(content->minimumSize());
    SaveABMP = new TPanelToolWindow(this, "SaveABMP", "Capture As Bitmap", content);
    SaveABMP->SetMinClientWidth(280);
    SaveABMP->SetMinClientHeight(280);
    SaveABMP->SetDockableTo(0);
}

// A tool window never placed (no position kept) opens over the middle of
// the view, not at the screen's corner.
void TGLWorld3D::ShowOverView(TToolWindow *Window)
{
    // A null QPoint means (0, 0). For example, a 300 by 200 window over a view centred at global
    // (800, 500) gets (650, 400).
    if (Window->FloatingTopLeft().isNull()) {
        const QSize size = Window->size();
        Window->SetFloatingTopLeft(mapToGlobal(rect().center()) -
                                   QPoint(size.width() / 2, size.height() / 2));
    }
    Window->SetVisible(true);
}

// --- the view's hooks ------------------------------------------------------------------

void TGLWorld3D::UnitsChanged()
{
    // FUpdating keeps the edits' change handlers from feeding these texts back into the datum.
    FUpdating = true;
    TFlatEdit *edits[3] = {EditXOffset, EditYOffset, EditZOffset};
    for (int i = 0; i < 3; ++i)
        edits[i]->setText(QString::fromStdString(DatumText(i)));
    FUpdating = false;
    ShowMeasurement();
}

void TGLWorld3D::RunFinished()
{
    // At the end of a run, Turbo is released, the tool is shown again, and the surface is rebuilt
    // at full grid sampling.
    TurboButt->SetDown(false);
    if (ShowCutter)
        FScene->DummyTool->SetVisible(true);
    FScene->SetSampling(Billet.GridStep());
    FScene->SurfaceChanged();
}

bool TGLWorld3D::TurboDown() const { return TurboButt->Down(); }

void TGLWorld3D::PanelChanged(int Index)
{
    FPanelLabels[Index]->setText(QString::fromStdString(PanelText(Index)));
    // The width is refitted because the new text can be longer.
    FPanelLabels[Index]->setFixedWidth(PanelWidth(Index));
}

int TGLWorld3D::PanelTextWidth(const std::string &Text) const
{
    return statusBar()->fontMetrics().horizontalAdvance(QString::fromStdString(Text));
}

QString TGLWorld3D::PanelCaption(int Index) const { return FPanelLabels[Index]->text(); }

// --- scene upkeep ----------------------------------------------------------------------

// The billet (or the grid) is new: planes, sampling and an empty path.
void TGLWorld3D::SurfaceReset()
{
    const TMillingBillet &b = Billet;
    FScene->SetBillet(b.BilletX(), b.BilletY(), b.BilletZ(), b.GridStep());
    // In Turbo the coarse sampling is set again after SetBillet.
    if (TurboButt->Down())
        FScene->SetSampling(CoarseSampling(Billet));
    // Zeroing the count makes PathChanged send the whole path again.
    FPathShown = 0;
    PathChanged();
    FScene->SurfaceChanged();
}

void TGLWorld3D::PathChanged()
{
    const TBlockVector<TPathNode> &path = Billet.Path();
    // A shorter path means a new run, so it is sent again from the start. For example, 4 nodes
    // against 10 shown restarts at 0, while 15 against 10 sends from node 10 and records 15. An
    // empty path with nothing shown is still synced.
    if (path.size() < FPathShown)
        FPathShown = 0;
    if (path.size() == FPathShown && FPathShown != 0)
        return;
    FScene->SyncPath(path, FPathShown);
    FPathShown = path.size();
}

void TGLWorld3D::ApplySetup()
{
    const TG3D_settings &s = FSetup->Settings();
    // The base view takes the settings first; the rest applies them to this scene.
    TMillingView::ApplySetup(s);
    FScene->DummyTool->SetVisible(ShowCutter);
    UseOffsets1->setChecked(s.UseOffsets);
    // Only turns the toolbar on; hiding it is done in UseOffsets1Click.
    if (s.UseOffsets)
        ToolBarDatum->SetVisible(true);
    TGLMaterial &surface = FScene->VisGrid->Material();
    surface.AssignFrom(FSetup->PreviewMaterial());
    // Diffuse colour mode lets the per-point colours from the height closure show on the textured
    // surface.
    FScene->VisGrid->SetColorMode(FSetup->Textured() ? hfcmDiffuse : hfcmNone);
    // The background is set both in the viewer's buffer and in the scene.
    SceneViewer->Buffer().SetBackgroundColor(static_cast<TColor>(s.BackgroundColour));
    FScene->SetBackground(s.BackgroundColour);
    FScene->SurfaceChanged();
}

void TGLWorld3D::ShowMeasurement()
{
    TLCDLabel *labels[3] = {Xmeas, YMeas, ZMeas};
    for (int i = 0; i < 3; ++i)
        labels[i]->SetCaption(MeasureText(i));
    FScene->PlaceProbe(ProbeX, ProbeY, ProbeZ);
}

void TGLWorld3D::PlaceDatumSymbol()
{
    const TMillingBillet &b = Billet;
    if (UseOffsets1->isChecked())
        FScene->PlaceDatum(b.DatumX, b.DatumY, b.DatumZ);
    else
        FScene->PlaceDatum(0, 0, 0);
}

// --- mouse and camera ------------------------------------------------------------------

bool TGLWorld3D::eventFilter(QObject *Watched, QEvent *Event)
{
    // Only the viewer's events are handled here; the rest go to the base class.
    if (Watched != SceneViewer)
        return QMainWindow::eventFilter(Watched, Event);
    auto *m = dynamic_cast<QMouseEvent *>(Event);
    // Events that are not mouse events pass through, so the viewer still gets them.
    if (!m)
        return false;
    const QPoint p = m->position().toPoint();
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
        Window3DMouseDown(m->buttons(), m->modifiers(), p.x(), p.y());
        return true;
    case QEvent::MouseMove:
        Window3DMouseMove(m->buttons(), m->modifiers(), p.x(), p.y());
        return true;
    case QEvent::MouseButtonRelease:
        Window3DMouseUp();
        return true;
    default:
        return false;
    }
}

void TGLWorld3D::Window3DMouseDown(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X,
                                   int Y)
{
    FMouseX = X;
    FMouseY = Y;
    // Measuring starts only with the left button alone, no Shift, and Measure down.
    const bool leftAlone = Buttons == Qt::LeftButton && !(Shift & Qt::ShiftModifier);
    if (leftAlone && MeasureButt->Down()) {
        FMeasuring = true;
        FProbeMouseX = X;
        FProbeMouseY = Y;
    }
    // Coarse sampling while the camera is dragged; a probe drag keeps full sampling.
    if (!FMeasuring)
        FScene->SetSampling(CoarseSampling(Billet));
}

void TGLWorld3D::Window3DMouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers, int X, int Y)
{
    const bool left = Buttons & Qt::LeftButton, right = Buttons & Qt::RightButton;
    if (!MeasureButt->Down()) {
        if (left && !right) {
            // Left alone orbits by the mouse movement since the last event; both buttons pan the
            // target by 0.2 units per pixel.
            FScene->Camera->OrbitTarget(static_cast<float>(FMouseY - Y),
                                        static_cast<float>(FMouseX - X));
        } else if (left && right) {
            TGLCoordinates &target = FScene->CameraTarget->Position();
            target.AssignPoint(target.X() + (FMouseX - X) * 0.2f,
                               target.Y() - (FMouseY - Y) * 0.2f, target.Z());
        }
    }
    if (right && !left)
        FScene->Camera->ScaleTargetDistance(std::pow(1.1f, (Y - FMouseY) / 2.0f));
    FMouseX = X;
    FMouseY = Y;
    if (FMeasuring) {
        // The probe moves by the offset from its own last position, kept apart from FMouseX and
        // FMouseY.
        DragProbe(FProbeMouseX - X, FProbeMouseY - Y);
        ShowMeasurement();
        FProbeMouseX = X;
        FProbeMouseY = Y;
    }
}

void TGLWorld3D::Window3DMouseUp()
{
    // Release restores full-grid sampling and ends any probe drag.
    FScene->SetSampling(Billet.GridStep());
    FMeasuring = false;
}

// --- buttons ---------------------------------------------------------------------------

void TGLWorld3D::ResetButtClick() { FScene->ResetCamera(); }

void TGLWorld3D::PathsButtClick() { FScene->ToolPath->SetVisible(PathsButt->Down()); }

void TGLWorld3D::Show3DClick() { FScene->DummyGrid->SetVisible(Show3D->Down()); }

void TGLWorld3D::MeasureButtClick()
{
    // The measuring window and the scene's measure marker follow the button; the readout is
    // refreshed when it goes down.
    const bool on = MeasureButt->Down();
    if (on)
        ShowOverView(MeasureWin);
    else
        MeasureWin->SetVisible(false);
    FScene->Measure->SetVisible(on);
    if (on)
        ShowMeasurement();
}

// Runs before the button changes: going up shows the tool again; going
// down hides it and samples coarsely.
void TGLWorld3D::TurboButtMouseDown()
{
    // With the cutter hidden, both directions take the second branch.
    if (TurboButt->Down() && ShowCutter) {
        FScene->DummyTool->SetVisible(true);
        return;
    }
    FScene->DummyTool->SetVisible(false);
    FScene->SetSampling(CoarseSampling(Billet));
}

void TGLWorld3D::Options1Click()
{
    // Cancel leaves the view unchanged.
    if (!FSetup->Execute())
        return;
    // The grid step is read before the settings are taken. The scene is rebuilt when the step
    // changes (say 1 to 0.5 mm) or the path got shorter than what is shown.
    const double previous = Billet.GridStep();
    OptionsAccepted(FSetup->Settings());
    ApplySetup();
    if (Billet.GridStep() != previous || Billet.Path().size() < FPathShown)
        SurfaceReset();
}

void TGLWorld3D::UseOffsets1Click()
{
    // The item's automatic toggle was undone by the menu connection, so the toggle happens here.
    // The toolbar, the setup (marked for saving), the billet and the datum symbol all follow the
    // new state.
    UseOffsets1->setChecked(!UseOffsets1->isChecked());
    ToolBarDatum->SetVisible(UseOffsets1->isChecked());
    FSetup->SetUseOffsets(UseOffsets1->isChecked());
    Billet.UseOffsets = UseOffsets1->isChecked();
    PlaceDatumSymbol();
}

void TGLWorld3D::EditXOffsetChange()
{
    // Every edit is re-read on each change. Errors collected in why are not shown here;
    // DatumEditFinished reports them.
    if (FUpdating)
        return;
    TFlatEdit *edits[3] = {EditXOffset, EditYOffset, EditZOffset};
    std::string why;
    for (int i = 0; i < 3; ++i)
        SetDatumText(i, edits[i]->text().toStdString(), why);
    PlaceDatumSymbol();
}

// The datum follows the typing as far as it reads; a text on its way to a
// number ("-", "1,") leaves it where it stands.
void TGLWorld3D::DatumEdited(int Axis)
{
    if (FUpdating)
        return;
    const double datum[3] = {Billet.DatumX, Billet.DatumY, Billet.DatumZ};
    // Only the first keystroke of a typing records the datum, so the value kept is the one from
    // before any keystroke of this edit.
    if (!FDatumTyping[Axis])
        FDatumBeforeTyping[Axis] = datum[Axis];
    FDatumTyping[Axis] = true;
    EditXOffsetChange();
}

// At the end of the typing a text that is no number is refused: the datum
// goes back to where it stood before the typing, the edit shows it, and a
// box, posted so that its focus does not end the edit a second time, names
// the field and why.
void TGLWorld3D::DatumEditFinished(int Axis)
{
    TFlatEdit *edits[3] = {EditXOffset, EditYOffset, EditZOffset};
    // Reads and clears the typing flag, so the next typing records afresh.
    const bool typed = std::exchange(FDatumTyping[Axis], false);
    std::string why;
    // Returns while the edits are being filled, or when the text reads as a number.
    if (FUpdating || SetDatumText(Axis, edits[Axis]->text().toStdString(), why))
        return;
    double *datum[3] = {&Billet.DatumX, &Billet.DatumY, &Billet.DatumZ};
    // The earlier value is restored only when keystrokes moved the datum.
    if (typed)
        *datum[Axis] = FDatumBeforeTyping[Axis];
    // The text is written back under FUpdating so this write starts no new typing.
    FUpdating = true;
    edits[Axis]->setText(QString::fromStdString(DatumText(Axis)));
    FUpdating = false;
    PlaceDatumSymbol();
    QTimer::singleShot(0, this, [this, why] {
        // why is captured by value, so it outlives this call.
        MessageDlg(Mess().Translate("Datum Position"), why, mtError, mbOK);
    });
}

// --- capture ---------------------------------------------------------------------------

const QImage &TGLWorld3D::CapturedPicture() const
{
    // A static empty image keeps the reference valid before any capture.
    static const QImage none;
    return FCaptured ? *FCaptured : none;
}

void TGLWorld3D::SaveBitmapAs1Click()
{
    ShowOverView(SaveABMP);
    CaptureBitmap("", 1);
}

void TGLWorld3D::ReCaptureClick() { CaptureBitmap("", 1); }

void TGLWorld3D::CancelClick() { SaveABMP->SetVisible(false); }

void TGLWorld3D::SaveAsClick()
{
    TFileRequest request;
    request.Kind = TFileDialogKind::Save;
    request.Filter = "Bitmaps (*.bmp)|*.BMP";
    request.DefaultExt = "bmp";
    std::filesystem::path program(ProgramName);
    request.InitialDir = program.parent_path().string();
    // The default name is the program's path with a .BMP extension: "/jobs/part.nc" gives
    // "/jobs/part.BMP", and the dialog opens in "/jobs".
    request.FileName = program.replace_extension(".BMP").string();
    const std::optional<std::string> chosen = Messages().ChooseFile(request);
    // With no program name the default becomes ".BMP" alone, which is refused like an empty
    // answer.
    if (chosen && !chosen->empty() && *chosen != ".BMP")
        CaptureBitmap(*chosen, 1);
    // The capture window closes whether or not anything was saved.
    SaveABMP->SetVisible(false);
}

bool TGLWorld3D::CaptureBitmap(const std::string &FileName, float Scale)
{
    // A 640 by 480 viewer at scale 1 gives 640 by 480 at 96 dpi; at scale 2 it gives 1280 by 960
    // at 192 dpi.
    const int width = static_cast<int>(std::nearbyint(SceneViewer->width() * Scale));
    const int height = static_cast<int>(std::nearbyint(Scale * SceneViewer->height()));
    // At least 1 by 1 pixel, so a viewer with no size still yields a bitmap.
    TGLQtBitmap bitmap(std::max(width, 1), std::max(height, 1));
    try {
        SceneViewer->Buffer().RenderBitmap(bitmap, static_cast<int>(std::nearbyint(Scale * 96)));
    } catch (const std::exception &e) {
        MessageDlg(Tr("Capture As Bitmap"), Tr("The picture cannot be drawn: ") + e.what(),
                   mtError, mbOK);
        return false;
    }
    // Converted to 24-bit RGB before the caption is drawn and the picture is saved as BMP.
    QImage picture = bitmap.Image.convertToFormat(QImage::Format_RGB888);
    {
        QPainter p(&picture);
        p.setPen(Qt::black);
        p.setBackgroundMode(Qt::OpaqueMode);
        p.setBackground(Qt::white);
        // The caption names the saved file, or the program when there is none.
        const std::string name = BaseName(FileName.empty() ? ProgramName : FileName);
        const QString text = QString::fromStdString("Corvane 3D - Orvellan. " + name);
        p.drawText(QPoint(1, 1 + p.fontMetrics().ascent()), text);
    }
    // Kept for CapturedPicture and shown in the capture window.
    FCaptured = std::make_unique<QImage>(picture);
    Image1->setPixmap(QPixmap::fromImage(picture));
    // With no file name the capture is only shown, and the call succeeds.
    if (FileName.empty()) {
        ShowOverView(SaveABMP);
        return true;
    }
    // A file that cannot be written is reported, and false is returned.
    if (!picture.save(QString::fromStdString(FileName), "BMP")) {
        MessageDlg(Tr("Capture As Bitmap"), Tr("Cannot write the picture file ") + FileName + ".",
                   mtError, mbOK);
        return false;
    }
    return true;
}

} // namespace orv
