// The window that shows the panel, as the open/close controller sees it. The real one is
// PanelWindow; tests use a scriptable one that can drop a show, withhold a notice or stay shown.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSizeF>

#include <functional>
#include <optional>

namespace brelo {

// Where the panel hangs: the tray icon in screen coordinates (empty when the tray host gives
// no geometry), else the pointer where the last click arrived, else nothing.
struct PanelAnchor {
    QRect icon;
    std::optional<QPoint> pointer;
    bool operator==(const PanelAnchor&) const = default;
};

class PanelSurface {
public:
    virtual ~PanelSurface() = default;

    // Visible, or still fading out.
    virtual bool isShown() const = 0;
    // Shows the panel at the anchor, activating it when asked; a show may be dropped, so the
    // caller asks isShown() afterwards.
    virtual void show(const PanelAnchor& anchor, bool activate) = 0;
    // Starts the close: the will-close notice comes once the close has started, the did-close
    // notice after the window is gone (never within this call).
    virtual void performClose() = 0;
    // Gives the panel's window the keyboard focus and brings it forward.
    virtual void activate() = 0;
    // Whether the panel's window has the keyboard focus now.
    virtual bool holdsFocus() const = 0;

    virtual QSizeF contentSize() const = 0;
    virtual void setContentSize(const QSizeF& size) = 0;
    // The content's height for the given width, after a layout pass.
    virtual double fittingHeight(double width) = 0;
    // Places the shown panel at the anchor again.
    virtual void setAnchor(const PanelAnchor& anchor) = 0;
    // The window's frame in screen coordinates; empty when there is no window.
    virtual QRect frame() const = 0;
    // Whether the pointer is over the window as the window system has it mapped, grown by
    // margin where the pointer's place is known outside it; none when the window cannot tell
    // (the frame and the pointer then decide).
    virtual std::optional<bool> pointerOver(int margin) const {
        (void)margin;
        return std::nullopt;
    }

    // Notices, set by the controller.
    std::function<void()> onWillClose;
    std::function<void()> onDidClose;
};

} // namespace brelo
