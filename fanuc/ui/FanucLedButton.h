#pragma once
// The operator-panel button of the Fanuc stations: a toolbar button with a
// face picture, an LED and one or two centred text lines.

#include "components/toolbar/ui/TbCtls.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QStringList>

namespace orv::fanuc {

class TLedButton : public TToolbarButton {
public:
    explicit TLedButton(QWidget *Parent = nullptr, bool ZeroM = false);
    bool LedOn() const { return FLedOn; }
    // Repaints only when the value changes.
    void SetLedOn(bool Value);
    // The face (not owned); the button takes its size + 1 and drops its texts.
    void Background(const QImage &Face);
    QString Text1, Text2;
    uint32_t FontColor = 0;
    // The font the texts are drawn in: each line whole on the face, and
    // the lines under the LED.
    QFont TextFont() const;
    // Where the LED and the text lines stand on the face (unpushed).
    QRect LedRect() const;
    QRect TextArea() const;
    static constexpr int LineGap = 2; // pixels between the two lines

protected:
    void Paint(QPainter &P) override;

private:
    QImage FFace;
    bool FLedOn = false;
    bool FZeroM = false;
};

// Font made smaller, down to 5 points, until every one of Texts is at
// most Width pixels wide.
QFont FittedFont(QFont Font, const QStringList &Texts, int Width);

// The three (21) or four (0M) faces, drawn in code: grey, green, red, blue.
QImage OperatorFace(int Face);

} // namespace orv::fanuc
