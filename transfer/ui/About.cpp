/*
 * Builds the About dialog and the program's icon. VersionText joins the build's version constants
 * into one line, and PaintIcon draws the icon with a painter. The constructor lays out the icon,
 * the title, a version label and an OK button that accepts the dialog. It then fills the label
 * through FormShow, so Version reads back the text shown.
 */
#include "transfer/ui/About.h"

#include "platform/ui/PaintedIcon.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace orv {

std::string VersionText(int Major, int Minor, int Release, int Build, bool SpecialBuild,
                        bool PreRelease) {
    std::string text = "Ver: " + std::to_string(Major) + "." + std::to_string(Minor) + "." +
                       std::to_string(Release) + "." + std::to_string(Build);
    if (SpecialBuild)
        text += "a ";
    if (PreRelease)
        text += " *BETA*";
    return text;
}

namespace {

// The int argument is ignored, so each requested size gets these same coordinates.
void PaintIcon(QPainter &p, int) {
    // The plug's shell: a trapezoid, wider at the top.
    QPainterPath shell;
    shell.moveTo(3, 9);
    shell.lineTo(29, 9);
    shell.lineTo(26, 23);
    shell.lineTo(6, 23);
    shell.closeSubpath();
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(QColor(170, 180, 195));
    p.drawPath(shell);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 20));
    // Five pins span x 7.5 to 24.5 (7.5 + 4 × 4.25), and the four below start at 9.6, which puts
    // them between the upper ones.
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(7.5 + i * 4.25, 13.5), 1.3, 1.3);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(9.6 + i * 4.25, 18.5), 1.3, 1.3);
    // The transfer: an arrow across the top.
    p.setPen(QPen(QColor(0, 110, 40), 2.2));
    p.drawLine(QPointF(6, 4.5), QPointF(24, 4.5));
    p.setBrush(QColor(0, 110, 40));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(23, 1), QPointF(29, 4.5), QPointF(23, 8)}));
}

} // namespace

QIcon RostrelIcon() {
    return PaintedIcon(PaintIcon, {16, 32, 48});
}

std::string TAboutBox::GetVersionText() {
    return VersionText(ROSTREL_VERSION_MAJOR, ROSTREL_VERSION_MINOR, ROSTREL_VERSION_RELEASE,
                       ROSTREL_VERSION_BUILD, ROSTREL_SPECIAL_BUILD != 0, ROSTREL_PRE_RELEASE != 0);
}

TAboutBox::TAboutBox(QWidget *Parent) : QDialog(Parent) {
    setWindowTitle("About Rostrel");
    setWindowIcon(RostrelIcon());
    auto *layout = new QVBoxLayout(this);
    auto *icon = new QLabel(this);
    icon->setObjectName("ProgramIcon");
    icon->setPixmap(RostrelIcon().pixmap(32, 32));
    layout->addWidget(icon);
    layout->addWidget(new QLabel("Rostrel RS232 Utility", this));
    FVersion = new QLabel(this);
    FVersion->setObjectName("Version");
    layout->addWidget(FVersion);
    auto *ok = new QPushButton("OK", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok);
    // The label is filled here, at construction, so Version holds the text before the dialog is
    // ever shown.
    FormShow();
}

void TAboutBox::FormShow() {
    FVersion->setText(QString::fromStdString(GetVersionText()));
}

QString TAboutBox::Version() const {
    return FVersion->text();
}

} // namespace orv
