/*
 * Exposes the shell's status bar, toolbar buttons and custom tool windows to the localisation
 * layer as objects with named, translatable text properties. MakeAdapter picks an adapter by the
 * object's type, and RegisterShellLxAdapters registers that factory with the Qt localisation
 * layer. The status-bar adapter lists each panel as a child object whose "Text" goes through the
 * bar's SetText, so a translated text refits the panel's width. The caption adapter adds a
 * "Caption" property unless the widget is marked as data.
 */
#include "shell/ui/ShellLxAdapters.h"

#include "components/toolbar/ui/TbCore.h"
#include "components/toolbar/ui/TbCtls.h"
#include "localise/ui/LxQtTranslator.h"
#include "shell/ui/ShellStatusBar.h"

#include <array>
#include <memory>

namespace orv {

namespace {

// One panel of a status bar: an object with a "Text".
class TPanelObject : public TLxObject {
public:
    // Holds the bar and a panel index without owning the bar; the adapter that owns this object
    // also holds the same bar.
    TPanelObject(TShellStatusBar *Bar, int Index) : FBar(Bar), FIndex(Index) {}
    std::string ClassName() const override { return "TStatusPanel"; }
    std::vector<TLxProperty> Properties() override
    {
        // Reads and writes go straight to the bar: setting a text calls SetText, which refits the
        // panel's width and may change the bar's height.
        return {TLxProperty::Text(
            "Text", [this] { return FBar->Text(FIndex).toStdString(); },
            [this](const std::string &V) {
                FBar->SetText(FIndex, QString::fromStdString(V));
            })};
    }

private:
    TShellStatusBar *FBar;
    int FIndex;
};

class TStatusBarAdapter : public TLxQtComponent, public TLxStatusPanels {
public:
    TStatusBarAdapter(TShellStatusBar *Bar, QWidget *Root) : TLxQtComponent(Bar, Root), FBar(Bar)
    {
        // Each panel gets one object owned here; Properties hands out raw pointers to them, valid
        // while this adapter lives.
        for (int i = 0; i < TShellStatusBar::PanelCount; ++i)
            FPanels[i] = std::make_unique<TPanelObject>(Bar, i);
    }
    std::string ClassName() const override { return "TStatusBar"; }
    std::vector<TLxProperty> Properties() override
    {
        std::vector<TLxProperty> list = TLxQtComponent::Properties();
        TLxProperty panels;
        panels.Name = "Panels";
        panels.Kind = TLxPropertyKind::Collection;
        for (auto &panel : FPanels)
            panels.Items.push_back(panel.get());
        list.push_back(panels);
        return list;
    }
    int PanelCount() const override { return TShellStatusBar::PanelCount; }
    TLxAlignment PanelAlignment(int Index) const override
    {
        const Qt::Alignment a = FBar->Panel(Index).Alignment;
        // Right wins over centre, and any other flag becomes left: AlignRight|AlignHCenter reads
        // as lxaRightJustify, AlignJustify as lxaLeftJustify.
        return (a & Qt::AlignRight) ? lxaRightJustify
               : (a & Qt::AlignHCenter) ? lxaCenter
                                        : lxaLeftJustify;
    }
    void SetPanelAlignment(int Index, TLxAlignment Alignment) override
    {
        // Only the horizontal flag is stored and the panel's width is kept; update() repaints with
        // the new alignment.
        FBar->Panel(Index).Alignment = Alignment == lxaRightJustify ? Qt::AlignRight
                                       : Alignment == lxaCenter     ? Qt::AlignHCenter
                                                                    : Qt::AlignLeft;
        FBar->update();
    }

private:
    TShellStatusBar *FBar;
    std::array<std::unique_ptr<TPanelObject>, TShellStatusBar::PanelCount> FPanels;
};

// Widgets whose caption is their own property, not a Qt text.
template <typename T> class TCaptionAdapter : public TLxQtComponent {
public:
    TCaptionAdapter(T *Widget, QWidget *Root) : TLxQtComponent(Widget, Root), FWidget(Widget) {}
    std::vector<TLxProperty> Properties() override
    {
        std::vector<TLxProperty> list = TLxQtComponent::Properties();
        // A face printed on a control (a Fanuc key) stays as it stands.
        if (IsMarkedAsData(FWidget))
            return list;
        list.push_back(TLxProperty::Text(
            "Caption", [this] { return FWidget->Caption().toStdString(); },
            [this](const std::string &V) { FWidget->SetCaption(QString::fromStdString(V)); }));
        return list;
    }

private:
    T *FWidget;
};

std::unique_ptr<TLxQtComponent> MakeAdapter(QObject *Object, QWidget *Root)
{
    // The first matching type wins; any other object gives nullptr.
    if (auto *bar = dynamic_cast<TShellStatusBar *>(Object))
        return std::make_unique<TStatusBarAdapter>(bar, Root);
    if (auto *button = qobject_cast<TToolbarButton *>(Object))
        return std::make_unique<TCaptionAdapter<TToolbarButton>>(button, Root);
    if (auto *window = qobject_cast<TCustomToolWindow *>(Object))
        return std::make_unique<TCaptionAdapter<TCustomToolWindow>>(window, Root);
    return nullptr;
}

} // namespace

void RegisterShellLxAdapters()
{
    // The static's initialiser runs once, so repeated calls register MakeAdapter a single time.
    static const bool registered = [] {
        RegisterLxQtAdapter(MakeAdapter);
        return true;
    }();
    (void)registered;
}

} // namespace orv
