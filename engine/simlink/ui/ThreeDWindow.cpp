/*
 * Hosts a control's window inside a window that implements TThreeDView for a TThreeD_form given
 * through Attach, and forwards each menu and verb action to that form only once one is attached. A
 * stretched picture fills the centre, and the container child is kept the picture's size through
 * the event filter. The control's window is kept one pixel inside the container. Of the five
 * status panels, SetStatusText writes a text at once, while axis readouts wait in FReadouts until
 * the frame gate calls ShowReadouts. Saving grabs the container, keeps that image in the picture
 * and writes it to a file.
 */
#include "engine/simlink/ui/ThreeDWindow.h"

#include "engine/core/DUtils.h"
#include "engine/core/Mess.h"
#include "engine/simlink/ui/RapidFeed.h"
#include "localise/ui/LxQtTranslator.h"
#include "platform/MessageService.h"
#include "platform/ui/PictureSave.h"
#include "platform/ui/ColourDialog.h"

#include <QActionGroup>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>

#include <sstream>

namespace orv {

// A picture drawn stretched over the whole widget.
class TStretchedPicture : public QWidget {
public:
    using QWidget::QWidget;
    void SetImage(const QImage &Image)
    {
        // Only stores the image; update() schedules a repaint rather than painting now.
        FImage = Image;
        update();
    }
    const QImage &Image() const { return FImage; }
    std::function<void()> OnPress;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // A null image, as before any save, paints the window colour; otherwise the image is
        // scaled to the whole rect without keeping its aspect ratio.
        if (FImage.isNull())
            painter.fillRect(rect(), palette().window());
        else
            painter.drawImage(rect(), FImage);
    }
    void mousePressEvent(QMouseEvent *) override
    {
        // Any mouse button pressed on the picture runs OnPress, if one is set.
        if (OnPress)
            OnPress();
    }

private:
    QImage FImage;
};

TThreeDWindow::TThreeDWindow()
{
    setWindowTitle("3D Simulation");
    FPicture = new TStretchedPicture(this);
    FPicture->setObjectName("Picture");
    FPicture->installEventFilter(this);
    setCentralWidget(FPicture);
    FContainer = new QWidget(FPicture);
    FContainer->setObjectName("OleContainer1");
    FContainer->installEventFilter(this);
    // Shows the container and raises it above its siblings inside the picture.
    FPicture->OnPress = [this] {
        FContainer->show();
        FContainer->raise();
    };
    // The container's verb menu, which the control's window passes its
    // right-click on to; it pops up and leaves the handler at once.
    FVerbMenu = new QMenu(FContainer);
    FVerbMenu->setObjectName("VerbMenu");
    FProperties = new QAction("Properties", FContainer);
    connect(FProperties, &QAction::triggered, this, [this] {
        if (FForm)
            FForm->ControlVerb(OleVerbProperties);
    });
    FVerbMenu->addAction(FProperties);
    FAbout = new QAction("&About...", FContainer);
    connect(FAbout, &QAction::triggered, this, [this] {
        if (FForm)
            FForm->AboutBox();
    });
    FVerbMenu->addAction(FAbout);
    // With CustomContextMenu, Qt emits customContextMenuRequested with a point in container
    // coordinates, so the point is mapped to global before popup(), which returns without waiting.
    FContainer->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FContainer, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &At) { FVerbMenu->popup(FContainer->mapToGlobal(At)); });
    // Panels 0 to 2 are the X, Y and Z readouts, 3 is the tool and 4 starts empty; the widths are
    // minimums only.
    const char *captions[] = {"X=", "Y=", "Z=", "Tool=", ""};
    const int widths[] = {70, 70, 70, 75, 50};
    for (int k = 0; k < 5; ++k) {
        FPanels[k] = new QLabel(captions[k], this);
        FPanels[k]->setMinimumWidth(widths[k]);
        statusBar()->addWidget(FPanels[k]);
    }
    FReadoutGate.OnShow = [this] { ShowReadouts(); };
    BuildMenu();
    resize(660, 540);
    // The window's texts are its English ones; its translator gives them the
    // language and puts back the texts it first found. The panels keep what
    // the link last showed, and the link makes its words again.
    AttachTranslator(this, "TThreeD_form")->Translator().OnAfterTranslate = [this](auto &) {
        // Only panels the link has set get their texts back; the others keep their translated
        // captions.
        for (int k = 0; k < 5; ++k)
            if (FStatusGiven[k])
                FPanels[k]->setText(FStatusTexts[k]);
        if (FForm)
            FForm->LanguageChanged();
    };
}

TThreeDWindow::~TThreeDWindow() = default;

QWidget *TThreeDWindow::Picture() const { return FPicture; }

void TThreeDWindow::Attach(TThreeD_form &Form) { FForm = &Form; }

void TThreeDWindow::BuildMenu()
{
    QMenu *menu = menuBar()->addMenu("3D Viewer");
    QMenu *modes = menu->addMenu("Draw Mode");
    auto *group = new QActionGroup(this);
    const char *modeNames[] = {"No Drawing (Fastest)", "Tool Movement", "Show Cutting (Slowest)"};
    for (int tag = 0; tag < 3; ++tag) {
        // Each tag is the mode number sent to SetDrawMode and the index TickDrawMode ticks; in the
        // exclusive group, ticking one unticks the rest.
        FDrawModes[tag] = modes->addAction(modeNames[tag]);
        FDrawModes[tag]->setCheckable(true);
        group->addAction(FDrawModes[tag]);
        connect(FDrawModes[tag], &QAction::triggered, this, [this, tag] {
            if (FForm)
                FForm->SetDrawMode(tag);
        });
    }
    QMenu *setup = menu->addMenu("Setup");
    const struct {
        const char *Caption;
        TSimColour Which;
    } colours[] = {{"Background Colour...", TSimColour::Background},
                   {"Surface Colour...", TSimColour::Surface},
                   {"Billet Colour...", TSimColour::Billet}};
    for (const auto &c : colours) {
        // Copied so the lambda captures the colour by value, not the loop element.
        const TSimColour which = c.Which;
        connect(setup->addAction(c.Caption), &QAction::triggered, this, [this, which] {
            if (FForm)
                FForm->ChooseColour(which);
        });
    }
    connect(setup->addAction("Rapid Move Threshold..."), &QAction::triggered, this, [this] {
        if (FForm)
            FForm->EditRapidFeed();
    });
    FAutoSave = menu->addAction("Auto Save Bitmap?");
    FAutoSave->setCheckable(true);
    connect(FAutoSave, &QAction::triggered, this, [this] {
        if (FForm)
            FForm->ToggleAutoSave();
    });
    FSaveAsBitmap = menu->addAction("Save as Bitmap");
    connect(FSaveAsBitmap, &QAction::triggered, this, [this] {
        if (FForm)
            FForm->SavePicture();
    });
    FSaveBitmapAs = menu->addAction("Save Bitmap As...");
    connect(FSaveBitmapAs, &QAction::triggered, this, [this] {
        if (FForm)
            FForm->SavePictureAs();
    });
    FOffsets = menu->addAction("Use X,Y Offsets");
    FOffsets->setCheckable(true);
    connect(FOffsets, &QAction::triggered, this, [this] {
        if (FForm)
            FForm->ToggleOffsets();
    });
    // The picture items need a picture name.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        // Both picture items are disabled until the form has a picture file name.
        const bool named = FForm && !FForm->PictureFileName.empty();
        FSaveAsBitmap->setEnabled(named);
        FSaveBitmapAs->setEnabled(named);
        // Set again at each show: the caption in the language in use.
        FSaveAsBitmap->setText(QString::fromStdString(
            named ? Mess().Translate("Save as Bitmap: ") + FForm->PictureFileName
                  : Mess().Translate("Save as Bitmap")));
    });
}

void *TThreeDWindow::ControlParent() { return FContainer; }

void TThreeDWindow::SetControlWindow(void *Window)
{
    // The void pointer must point to a QWidget; a null one is allowed and skips the fitting and
    // the show.
    FControlWindow = static_cast<QWidget *>(Window);
    FitControl();
    if (FControlWindow)
        FControlWindow->show();
}

void TThreeDWindow::FitControl()
{
    if (FControlWindow)
        FControlWindow->setGeometry(FContainer->rect().adjusted(1, 1, -1, -1));
}

bool TThreeDWindow::eventFilter(QObject *Watched, QEvent *Event)
{
    // A picture resize resizes the container, whose own Resize event then reaches the second
    // branch and refits the control.
    if (Watched == FPicture && Event->type() == QEvent::Resize)
        FContainer->setGeometry(FPicture->rect());
    if (Watched == FContainer && Event->type() == QEvent::Resize) {
        FitControl();
        if (FForm)
            FForm->ContainerResized();
    }
    // The event is always passed on to the base filter, so the watched widgets still get it.
    return QMainWindow::eventFilter(Watched, Event);
}

void TThreeDWindow::SetStatusText(int Panel, const std::string &Text)
{
    // Panel numbers outside 0 to 4 are ignored.
    if (Panel < 0 || Panel >= 5)
        return;
    FStatusTexts[Panel] = QString::fromStdString(Text);
    FStatusGiven[Panel] = true;
    if (Panel < 3)
        FReadouts[Panel].Pending = false;
    FPanels[Panel]->setText(FStatusTexts[Panel]);
}

void TThreeDWindow::SetAxisReadout(int Axis, int Decimals, double Value)
{
    if (Axis < 0 || Axis >= 3)
        return;
    // Only stored here; the text is made once in ShowReadouts, so many moves in one frame cost a
    // single format and setText.
    FReadouts[Axis] = {true, Decimals, Value};
    FStatusGiven[Axis] = true;
    FReadoutGate.Changed();
}

QString TThreeDWindow::ReadoutText(int Axis) const
{
    const TPendingReadout &r = FReadouts[Axis];
    return QString::fromStdString(AxisPositionText(Axis, r.Decimals, r.Value));
}

void TThreeDWindow::ShowReadouts()
{
    // Only axes with a pending readout are redrawn, each with the last value given since the
    // previous frame.
    for (int k = 0; k < 3; ++k)
        if (FReadouts[k].Pending) {
            FReadouts[k].Pending = false;
            FStatusTexts[k] = ReadoutText(k);
            FPanels[k]->setText(FStatusTexts[k]);
        }
}

QString TThreeDWindow::StatusText(int Panel) const
{
    if (Panel < 0 || Panel >= 5)
        return QString();
    // A readout not yet shown is formatted on request, so callers see the latest value before the
    // panel does.
    return Panel < 3 && FReadouts[Panel].Pending ? ReadoutText(Panel) : FPanels[Panel]->text();
}

void TThreeDWindow::TickDrawMode(int Mode)
{
    // A Mode outside 0 to 2 leaves all three items unticked.
    for (int tag = 0; tag < 3; ++tag)
        FDrawModes[tag]->setChecked(tag == Mode);
}

void TThreeDWindow::SetAutoSaveTick(bool Ticked) { FAutoSave->setChecked(Ticked); }
void TThreeDWindow::SetOffsetsTick(bool Ticked) { FOffsets->setChecked(Ticked); }

bool TThreeDWindow::ChooseColour(uint32_t &Colour)
{
    // Colour is passed on to the shared colour dialog along with the path ExeFileWithExt("col")
    // gives.
    return orv::ChooseColour(this, Colour, ExeFileWithExt("col"));
}

bool TThreeDWindow::EditRapidFeed(double &Threshold)
{
    TRapidFeed dialog(Threshold, this);
    // On cancel, Threshold is left as it was and false is returned.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog's accept() keeps it open until the edit reads as a feed or the box is ticked, so
    // this is -1 or a feed of 0 or more.
    Threshold = dialog.Threshold();
    return true;
}

bool TThreeDWindow::SavePicture(const std::string &FileName)
{
    // grab() renders the container together with its child widgets, the control's window included.
    const QImage picture = FContainer->grab().toImage();
    // The grabbed image stays in the stretched picture even when the save fails.
    FPicture->SetImage(picture);
    return SavePictureReplacing(picture, FileName);
}

std::string TThreeDWindow::ChoosePictureFile(const std::string &Suggested)
{
    TFileRequest request;
    request.Kind = TFileDialogKind::Save;
    request.FileName = Suggested;
    request.DefaultExt = "BMP";
    request.Title = "Save Bitmap As";
    request.Filter = "Bitmap (*.bmp)|*.bmp|All files (*.*)|*.*";
    const auto chosen = Messages().ChooseFile(request);
    // A cancelled dialog gives an empty string.
    return chosen ? *chosen : std::string();
}

} // namespace orv
