// The panel's window: a frameless tool window under the tray icon hosting the panel view.
// It fades in and out when animated and the platform can fade a window; the will-close notice comes when a close starts, the
// did-close notice once the window is hidden (on the next turn when not animated). Escape
// closes it the same way, and so does another application coming forward while the panel has
// had the focus.
#pragma once

#include "PanelSurface.h"

#include <QWidget>

class QPropertyAnimation;

namespace brelo {

class PanelWindow : public QWidget, public PanelSurface {
    Q_OBJECT

public:
    static constexpr int openFadeMs = 120;
    static constexpr int closeFadeMs = 150;

    // Takes ownership of content.
    PanelWindow(QWidget* content, bool animated, QWidget* parent = nullptr);

    bool isShown() const override;
    void show(const PanelAnchor& anchor, bool activate) override;
    void performClose() override;
    void activate() override;
    bool holdsFocus() const override;
    QSizeF contentSize() const override;
    void setContentSize(const QSizeF& size) override;
    double fittingHeight(double width) override;
    void setAnchor(const PanelAnchor& anchor) override;
    QRect frame() const override;
    std::optional<bool> pointerOver(int margin) const override;

    // Whether this platform's windows take an opacity (X11 does; Wayland and offscreen windows
    // ignore it with a warning each time, so the panel does not fade there).
    static bool platformSetsOpacity();

    QWidget* content() const { return m_content; }
    bool animated() const { return m_animated; }
    bool isClosing() const { return m_closing; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void place();
    void finishClose();

    QWidget* m_content;
    bool m_animated;
    bool m_closing = false;
    // The panel has had the focus since it was shown (opened by a click, or clicked into).
    bool m_hadFocus = false;
    // The next activation puts the focus on the first control (set at each opening).
    bool m_focusFirst = false;
    PanelAnchor m_anchor;
    QPropertyAnimation* m_fade;
};

} // namespace brelo
