#include "shell/ui/TarnwickApp.h"

#include "engine/core/Mess.h"
#include "engine/core/NetUtil.h"
#include "engine/view2d/ui/DOpenPicDlg.h"
#include "localise/ui/LxQtDialogs.h"
#include "machine/ui/MachProbDialog.h"
#include "platform/ui/ColourDialog.h"
#include "platform/ui/PaintedIcon.h"
#include "platform/ui/QtMessageService.h"
#include "shell/ui/main_form3_2.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>

namespace orv {

namespace {

// A cutter over a plate with a pocket cut in it.
void PaintProgramIcon(QPainter &p, int Size) {
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    p.setBrush(QColor(175, 185, 200));
    p.drawRect(QRectF(2, 20, 28, 9)); // the plate
    p.setBrush(QColor(90, 100, 115));
    p.drawRect(QRectF(12, 20, 10, 4)); // the pocket
    p.setBrush(QColor(0, 85, 160));
    p.drawRect(QRectF(11, 2, 12, 7)); // the spindle
    p.setBrush(QColor(220, 150, 0));
    p.drawRect(QRectF(14, 9, 6, 11)); // the cutter, down in the pocket
    if (Size >= 32) { // its flutes, where there is room for them
        p.setPen(QPen(QColor(40, 40, 40), 1));
        for (double y : {11.5, 14.5, 17.5})
            p.drawLine(QPointF(14, y), QPointF(20, y + 1.5));
    }
}

} // namespace

QIcon TarnwickIcon() {
    return PaintedIcon(PaintProgramIcon, {16, 24, 32, 48});
}

TTarnwickApp::TTarnwickApp(const std::vector<std::string> &Args) {
    QApplication::setApplicationName("Orvellan");
    // Every window, the main window's MDI children among them, carries it.
    QApplication::setWindowIcon(TarnwickIcon());
    FMess = std::make_unique<TMess>();
    FNetUtil = std::make_unique<TNetUtil>(Args);
    FMainForm = std::make_unique<TMainForm>();
}

TTarnwickApp::~TTarnwickApp() {
    FMainForm.reset();
    FNetUtil.reset();
    FMess.reset();
}

void TTarnwickApp::Show() {
    FMainForm->show();
}

void InstallProgramDialogs(TQtMessageService &Messages) {
    Messages.ProgramDialog = ChooseProgramWithPicture;
    // Every other file choice, and a text asked for, is a localised dialog.
    InstallLxDialogs();
    Messages.FileDialog = LxChooseFile;
    Messages.InputDialog = LxInputQuery;
    SetColourDialog(LxChooseColour);
    InstallMachineWindows();
}

} // namespace orv
