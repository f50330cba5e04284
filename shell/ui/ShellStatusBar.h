#pragma once
// A status bar of the main window: five panels side by side, each with its
// text, width, alignment and bevel; a panel may be owner-drawn, which the
// main window uses for the red block-skip and message panels.
#include <QColor>
#include <QString>
#include <QWidget>

#include <array>

namespace orv {

class TShellStatusBar : public QWidget {
public:
    struct TPanel {
        QString Text;
        int Width = 50;
        // The width the window was laid out with: no text makes it narrower.
        int DesignWidth = 0;
        Qt::Alignment Alignment = Qt::AlignHCenter;
        bool Bevel = true;
        bool OwnerDrawn = false;
        QColor Fill; // owner-drawn fill; invalid: button face
    };
    static constexpr int PanelCount = 5;

    explicit TShellStatusBar(QWidget *Parent = nullptr);

    TPanel &Panel(int Index) { return FPanels.at(Index); }
    const TPanel &Panel(int Index) const { return FPanels.at(Index); }
    QString Text(int Index) const { return FPanels.at(Index).Text; }
    // Text and a width that fits it (text width + 15 pixels), at least the
    // panel's DesignWidth: the same text gives the same width again, also
    // after a longer text or a language with longer words.
    void SetFitted(int Index, const QString &Text);
    // The text as a translation or a state sets it: fitted as above.
    void SetText(int Index, const QString &Text) { SetFitted(Index, Text); }

    QSize sizeHint() const override;
    // The last panel takes the room the others leave and wraps its text
    // (a refusal, the reason a run stopped) over as many lines as it needs:
    // the bar is as high as that, so the operator reads it whole.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int Width) const override;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    // One line of text with its margins, pixels.
    int LineHeight() const;
    // Left edge of the last panel, pixels.
    int LastPanelLeft() const;
    // The text rectangle of the last panel in a bar of Width by Height.
    QRect LastPanelTextRect(int Width, int Height) const;
    static constexpr int TextFlags = Qt::AlignLeft | Qt::TextWordWrap | Qt::TextWrapAnywhere;
    // Asks the layout for a new height when the text needs another one.
    void FollowTextHeight();

    std::array<TPanel, PanelCount> FPanels;
};

} // namespace orv
