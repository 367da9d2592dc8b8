// The tray item: the drive glyph with the temperature title, its tooltip, and the pointer
// events it receives. TrayItem is what the delegate talks to; SystemTrayItem puts it into the
// desktop's tray, and tests give their own.
#pragma once

#include "TrayAppearance.h"
#include "TrayInk.h"

#include <QImage>
#include <QObject>
#include <QRect>

#include <memory>

class QAbstractNativeEventFilter;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class QWidget;

namespace brelo {

// One pointer action on the item, as the shell's trace tells it.
struct TrayClick {
    // The numbers are the trace's.
    enum class Type { leftDown = 1, leftUp = 2, rightUp = 4 };
    Type type = Type::leftDown;
    int clickCount = 1;
    double stamp = 0;       // the event's time in seconds
    QString window;         // the class of the window it reached; empty when none
    int pressedButtons = 0; // buttons down once it happened: 1 left, 2 right, 4 middle
};

class TrayItem : public QObject {
    Q_OBJECT
public:
    // What the item shows now.
    struct Shown {
        TrayAppearance appearance;
        int titleWidth = 0;   // the title's width in pixels, 0 without a title
        bool hasImage = false;
        QImage image;         // the picture given to the host (the largest of them)
        TrayInk ink;          // the colours it is drawn in
    };

    using QObject::QObject;

    // Shows an appearance: glyph, title and tooltip. The appearance shown already sends
    // nothing to the tray.
    virtual void apply(const TrayAppearance& appearance) = 0;
    // True while a tray host shows the item.
    virtual bool isDocked() const = 0;
    // The item's rectangle on the screen; empty when the host tells none.
    virtual QRect geometry() const = 0;
    // The menu that a host drawing its own menus shows on a right click (the item owns it).
    virtual void setHostMenu(QMenu* menu) = 0;

    const Shown& shown() const { return m_shown; }

signals:
    // Every action below, just before its own signal.
    void clicked(const brelo::TrayClick& click);
    // Left button down (a double click counts as a press) and up.
    void pressed();
    void released();
    // A right click: the item's menu should show.
    void contextMenuRequested();
    // A host that draws its own menus shows the item's menu (from setHostMenu).
    void hostMenuShown();
    // The pointer entered or left the item.
    void entered();
    void left();
    // A tray host took the item in, or let it go.
    void dockedChanged(bool docked);

protected:
    // Emits clicked, then the action's own signal.
    void deliver(const TrayClick& click);

    Shown m_shown;
};

// The item in the desktop's tray. It goes where the session has a tray now, and moves when
// that changes: to a StatusNotifierItem host through QSystemTrayIcon, else to an XEmbed tray
// through a window of its own (Qt decides its own tray protocol once per process, so a
// QSystemTrayIcon made after that decision could not follow a tray that starts later or is
// replaced by one of the other kind). Under an XEmbed tray the icon's window is widened to the
// glyph and title; under a StatusNotifierItem host, whose icons are square, a showing title is
// drawn alone in large digits. Without any host the item waits and docks as soon as one
// appears.
class SystemTrayItem : public TrayItem {
    Q_OBJECT
public:
    explicit SystemTrayItem(QObject* parent = nullptr);
    ~SystemTrayItem() override;

    void apply(const TrayAppearance& appearance) override;
    bool isDocked() const override;
    QRect geometry() const override;
    void setHostMenu(QMenu* menu) override;

    // The title's font is still being loaded elsewhere: until titleFontLoaded, pictures go
    // out without their title, so that the icon need not wait for the font.
    void holdTitleUntilFontLoaded();
    void titleFontLoaded();

    // True when the icon goes through a StatusNotifierItem host.
    bool usesStatusNotifier() const { return m_route == Route::statusNotifier; }

    // How often an item without a tray host looks for one.
    static constexpr int hostPollMs = 1000;
    // How long after an XEmbed tray shows or repaints the icon its background is read.
    static constexpr int inkSampleDelayMs = 100;
    // A host's activation this soon after the last one is that click again (waybar can send
    // one click twice); no hand clicks twice that fast.
    static constexpr int hostRepeatMs = 50;
    // How long an item in a StatusNotifierItem host's tray waits, once that host has gone, for
    // a host to come back before it moves to an XEmbed tray; counted again from each change of
    // the watcher or its hosts. A panel that offers both (xfce4-panel's status tray) takes the
    // XEmbed selection and the watcher's name a moment before its host registers: the item
    // stays where it is, and the new watcher learns of it from the same registration.
    static constexpr int hostReturnMs = 3000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The XEmbed tray that held the icon ended; a new XEmbed tray took the screen's selection.
    void embedTrayGone();
    void embedTrayAnnounced();
    enum class Route { none, embedded, statusNotifier };
    // The route's name in the shell's trace.
    static QString routeName(Route route);

    // The tray the session has now: a StatusNotifierItem host before an XEmbed tray; none
    // when it has neither.
    Route availableRoute() const;
    // Drops the icon of the route in use and makes one for route.
    void useRoute(Route route);
    // Paints the appearance and hands it to the tray, even when it is the one shown.
    void render(const TrayAppearance& appearance);
    // The height the XEmbed tray's picture is drawn at: the item's, or the slot's when lower.
    qreal pictureHeight() const;
    // The colours for the XEmbed tray holding the icon, read from it; and a redraw when they
    // changed.
    TrayInk readEmbedInk() const;
    void refreshInk();
    void pollHost();
    // The watcher or its hosts changed: a wait for a host to come back starts again.
    void hostsChanged();
    // Follows the session bus's tray hosts from now on, and looks at once.
    void watchHosts();
    QWidget* embedWidget() const;
    void fitEmbedWidget();

    std::unique_ptr<QAbstractNativeEventFilter> m_embedEvents;
    Route m_route = Route::none;
    QSystemTrayIcon* m_icon = nullptr; // under a StatusNotifierItem host
    QWidget* m_embed = nullptr;        // in an XEmbed tray
    std::unique_ptr<QMenu> m_hostMenu;
    QTimer* m_poll = nullptr;
    QTimer* m_inkSample = nullptr; // the next reading of the XEmbed tray's background
    QTimer* m_hostReturn = nullptr; // running while the item waits for a host to come back
    bool m_hostAwayLong = false;    // that wait ended without a host
    TrayInk m_embedInk = plateInk();
    bool m_docked = false;
    bool m_watchingHosts = false;
    bool m_titleHeld = false;
    QSize m_embedSize;
    qreal m_pictureHeight = 0; // of the XEmbed tray's picture last drawn
    int m_pressCount = 1; // the click count of the last left press, for its release
    double m_lastActivation = -1; // seconds, when the host last activated the item
};

} // namespace brelo
