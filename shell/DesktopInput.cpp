#include "DesktopInput.h"

#include "TrayHost.h"

#include <QAbstractNativeEventFilter>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>

namespace brelo {

namespace {

xcb_window_t rootWindow(xcb_connection_t* c) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Presses anywhere on the display, as XInput2 raw events selected on the root window.
class RawPressMonitor : public OutsideClickMonitor, public QAbstractNativeEventFilter {
public:
    explicit RawPressMonitor(uint8_t opcode) : m_opcode(opcode) {}
    ~RawPressMonitor() override { remove(); }

    bool install(std::function<void(PressButton)> onPress) override {
        xcb_connection_t* c = x11Connection();
        if (!c)
            return false;
        if (!select(c, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS))
            return false;
        m_onPress = std::move(onPress);
        if (!m_filtering) {
            qGuiApp->installNativeEventFilter(this);
            m_filtering = true;
        }
        m_installed = true;
        return true;
    }

    void remove() override {
        if (!m_installed)
            return;
        m_installed = false;
        m_onPress = {};
        if (xcb_connection_t* c = x11Connection())
            select(c, 0);
    }

    bool installed() const override { return m_installed; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (!m_installed || type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
            return false;
        const auto* ge = static_cast<const xcb_ge_generic_event_t*>(message);
        if (ge->extension != m_opcode || ge->event_type != XCB_INPUT_RAW_BUTTON_PRESS)
            return false;
        const auto* raw = static_cast<const xcb_input_raw_button_press_event_t*>(message);
        // Left and right presses; the wheel also arrives as button presses.
        if ((raw->detail == 1 || raw->detail == 3) && m_onPress) {
            // The handler may remove this monitor; keep the function alive for the call.
            const std::function<void(PressButton)> handler = m_onPress;
            handler(raw->detail == 1 ? PressButton::left : PressButton::right);
        }
        return false;
    }

private:
    static bool select(xcb_connection_t* c, uint32_t mask) {
        struct {
            xcb_input_event_mask_t head;
            uint32_t bits;
        } request{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
        xcb_void_cookie_t cookie =
            xcb_input_xi_select_events_checked(c, rootWindow(c), 1, &request.head);
        xcb_generic_error_t* error = xcb_request_check(c, cookie);
        const bool ok = error == nullptr;
        std::free(error);
        return ok;
    }

    uint8_t m_opcode;
    bool m_installed = false;
    bool m_filtering = false;
    std::function<void(PressButton)> m_onPress;
};

// Where presses elsewhere cannot be seen: the panel losing activation stands for one.
class DeactivationMonitor : public QObject, public OutsideClickMonitor {
public:
    explicit DeactivationMonitor(QWidget* panel) : m_panel(panel) {
        if (panel)
            panel->installEventFilter(this);
    }

    bool install(std::function<void(PressButton)> onPress) override {
        m_onPress = std::move(onPress);
        m_installed = true;
        return true;
    }
    void remove() override {
        m_installed = false;
        m_onPress = {};
    }
    bool installed() const override { return m_installed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_installed && watched == m_panel && event->type() == QEvent::WindowDeactivate &&
            m_onPress) {
            const std::function<void(PressButton)> handler = m_onPress;
            handler(PressButton::unknown);
        }
        return false;
    }

private:
    QPointer<QWidget> m_panel;
    bool m_installed = false;
    std::function<void(PressButton)> m_onPress;
};

// The XInput extension's opcode, 0 without it. Qt's X11 connection has already agreed on
// version 2 with the server (asking again for a lower version than Qt did is an error).
uint8_t xinputOpcode(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_input_id);
    return ext && ext->present ? ext->major_opcode : 0;
}

} // namespace

bool onX11() {
    return x11Connection() != nullptr;
}

bool onXWayland() {
    xcb_connection_t* c = x11Connection();
    if (!c)
        return false;
    static const bool xwayland = [c] {
        constexpr char name[] = "XWAYLAND";
        xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
            c, xcb_query_extension(c, sizeof name - 1, name), nullptr);
        const bool present = reply && reply->present;
        std::free(reply);
        return present;
    }();
    return xwayland;
}

std::optional<QPoint> pointerInWindow(unsigned long window) {
    xcb_connection_t* c = x11Connection();
    if (!c || !window)
        return std::nullopt;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(c, xcb_query_pointer(c, xcb_window_t(window)), nullptr);
    if (!reply)
        return std::nullopt;
    const std::optional<QPoint> at =
        reply->same_screen ? std::optional(QPoint(reply->win_x, reply->win_y)) : std::nullopt;
    std::free(reply);
    return at;
}

bool anyMouseButtonDown() {
    xcb_connection_t* c = x11Connection();
    if (!c)
        return QGuiApplication::mouseButtons() != Qt::NoButton;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(c, xcb_query_pointer(c, rootWindow(c)), nullptr);
    if (!reply)
        return false;
    constexpr uint16_t buttons = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 |
                                 XCB_KEY_BUT_MASK_BUTTON_3;
    const bool down = (reply->mask & buttons) != 0;
    std::free(reply);
    return down;
}

QString frontmostApplicationName() {
    xcb_connection_t* c = x11Connection();
    if (!c)
        return QStringLiteral("-");
    xcb_window_t window = XCB_WINDOW_NONE;
    const QByteArray active = x11WindowProperty(rootWindow(c), "_NET_ACTIVE_WINDOW",
                                             XCB_ATOM_WINDOW);
    if (active.size() >= 4) {
        window = *reinterpret_cast<const xcb_window_t*>(active.constData());
    } else if (xcb_get_input_focus_reply_t* focus =
                   xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)) {
        window = focus->focus;
        std::free(focus);
    }
    // PointerRoot (1) and None name no window.
    if (window == XCB_WINDOW_NONE || window == XCB_INPUT_FOCUS_POINTER_ROOT ||
        window == rootWindow(c))
        return QStringLiteral("-");
    // WM_CLASS holds the instance name and the class name, each ended by a zero byte.
    const QList<QByteArray> parts =
        x11WindowProperty(window, "WM_CLASS", XCB_ATOM_STRING).split('\0');
    if (parts.size() >= 2 && !parts[1].isEmpty())
        return QString::fromLocal8Bit(parts[1]);
    return QStringLiteral("-");
}

std::unique_ptr<OutsideClickMonitor> makeOutsideClickMonitor(QWidget* panel) {
    if (xcb_connection_t* c = x11Connection()) {
        if (const uint8_t opcode = xinputOpcode(c))
            return std::make_unique<RawPressMonitor>(opcode);
    }
    return std::make_unique<DeactivationMonitor>(panel);
}

void fillDesktopInput(PanelController::Host& host) {
    host.systemPointer = [] { return QPointF(QCursor::pos()); };
    // Off X11 the pointer is only known over our own windows; XWayland knows it only over X
    // windows, and keeps its last place while it is over any other.
    host.pointerIsGlobal = onX11() && !onXWayland();
    // A Wayland desktop's tray is no X window: a press XWayland reports is never on the item.
    host.outsidePressMayBeOnItem = !onXWayland();
    host.mouseButtonsPressed = [] { return anyMouseButtonDown(); };
    host.appActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
}

} // namespace brelo
