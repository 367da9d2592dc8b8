// The application's window icon, looked up when its first window opens rather than at start.
#pragma once

#include <QIcon>
#include <QObject>

#include <functional>

namespace brelo {

// While it lives and until then, waits for the first framed window (Settings, About) to be
// shown and sets the application's window icon from `lookUp` just before that window maps.
// Frameless windows (the tray's own, the panel) and menus carry no icon and do not count.
class WindowIconOnFirstWindow : public QObject {
public:
    explicit WindowIconOnFirstWindow(std::function<QIcon()> lookUp);
    ~WindowIconOnFirstWindow() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<QIcon()> m_lookUp;
    bool m_done = false;
};

} // namespace brelo
