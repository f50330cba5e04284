#pragma once
// The "3D Simulation" window on the screen: the control's panel
// (OleContainer1), the menu "3D Viewer" and the status bar with the
// position and tool panels.

#include "engine/simlink/ThreeD_form.h"
#include "platform/FrameGate.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;

namespace orv {

class TStretchedPicture;

class TThreeDWindow : public QMainWindow, public TThreeDView {
public:
    TThreeDWindow();
    ~TThreeDWindow() override;

    void Attach(TThreeD_form &Form) override;
    void *ControlParent() override;
    void SetControlWindow(void *Window) override;
    // A text shows at once. The position readouts show at most once per
    // frame of the screen, the last one given at the latest a frame after:
    // a run sets them with every move. Whichever of a readout and a text
    // came last is what the panel shows.
    void SetStatusText(int Panel, const std::string &Text) override;
    void SetAxisReadout(int Axis, int Decimals, double Value) override;
    void TickDrawMode(int Mode) override;
    void SetAutoSaveTick(bool Ticked) override;
    void SetOffsetsTick(bool Ticked) override;
    bool ChooseColour(uint32_t &Colour) override;
    bool EditRapidFeed(double &Threshold) override;
    bool SavePicture(const std::string &FileName) override;
    std::string ChoosePictureFile(const std::string &Suggested) override;

    QWidget *Container() const { return FContainer; }
    // The stretched picture behind the container: it holds the control's
    // picture as last saved; a press on it shows the container again.
    QWidget *Picture() const;
    QAction *PropertiesAction() const { return FProperties; }
    QAction *AboutAction() const { return FAbout; }
    QWidget *ControlWindow() const { return FControlWindow; }
    // The text last given to a panel, shown or still to show.
    QString StatusText(int Panel) const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void BuildMenu();
    void FitControl();

    TThreeD_form *FForm = nullptr;
    QWidget *FContainer;
    TStretchedPicture *FPicture;
    QMenu *FVerbMenu;
    QAction *FProperties;
    QAction *FAbout;
    QWidget *FControlWindow = nullptr;
    QLabel *FPanels[5];
    QString FStatusTexts[5]; // as the link last set them
    bool FStatusGiven[5] = {};
    // Readouts given since the panels were last shown; the text is made
    // when it is shown.
    struct TPendingReadout {
        bool Pending = false;
        int Decimals = 0;
        double Value = 0;
    };
    TPendingReadout FReadouts[3];
    TFrameGate FReadoutGate;
    QString ReadoutText(int Axis) const;
    void ShowReadouts();
    QAction *FDrawModes[3];
    QAction *FAutoSave;
    QAction *FOffsets;
    QAction *FSaveAsBitmap;
    QAction *FSaveBitmapAs;
};

} // namespace orv
