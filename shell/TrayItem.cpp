#include "TrayItem.h"

#include "AppDelegate.h" // popoverLog
#include "AppSession.h"
#include "KeyboardFocus.h"
#include "Theme.h"
#include "TrayGlyph.h"
#include "TrayHost.h"
#include "TrayInk.h"
#include "TraySquare.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QIconEngine>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QToolTip>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace brelo {

namespace {

// The icon's own window in an XEmbed tray.
constexpr const char* embedWidgetName = "QSystemTrayIconSys";
// The side of Qt's tray window, the smallest slot a tray gives.
constexpr int embedSide = 22;

StatusLabel titleLabel(const TrayAppearance& appearance, const TrayInk& ink) {
    return statusLabel(appearance.title,
                       titleInk(ink, appearance.titlePeak, appearance.amberC, appearance.redC));
}

// An icon of finished pictures, each drawn for the size a tray asks for. Qt's own icon engine
// would keep a scaled copy of each picture of each icon in the pixmap cache, one more for
// every new picture; this one keeps nothing but its pictures.
class PictureIconEngine : public QIconEngine {
public:
    explicit PictureIconEngine(QList<QImage> pictures) : m_pictures(std::move(pictures)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        const qreal ratio = painter->device()->devicePixelRatioF();
        const QImage& picture = bestFor(QSizeF(rect.size()) * ratio);
        if (picture.isNull())
            return;
        // At its own size when it fits (a picture drawn for its size stays sharp), else
        // shrunk; centred on whole device pixels.
        QSizeF size = picture.deviceIndependentSize();
        if (size.width() > rect.width() || size.height() > rect.height())
            size.scale(rect.size(), Qt::KeepAspectRatio);
        const auto snap = [ratio](qreal v) { return std::round(v * ratio) / ratio; };
        const QRectF target(QPointF(snap(rect.x() + (rect.width() - size.width()) / 2),
                                    snap(rect.y() + (rect.height() - size.height()) / 2)),
                            size);
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, picture);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        const QImage& picture = bestFor(size);
        if (picture.isNull())
            return {};
        QImage scaled = picture.size() == size
                            ? picture
                            : picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(1);
        return QPixmap::fromImage(std::move(scaled));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const QImage& picture = bestFor(size);
        return picture.isNull() ? QSize() : picture.size().scaled(size, Qt::KeepAspectRatio);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const QImage& p : m_pictures)
            sizes.append(p.size());
        return sizes;
    }

    bool isNull() override { return m_pictures.isEmpty(); }
    QString key() const override { return QStringLiteral("brelo-pictures"); }
    QIconEngine* clone() const override { return new PictureIconEngine(m_pictures); }

private:
    // The smallest picture that covers size, else the largest.
    const QImage& bestFor(const QSizeF& size) const {
        static const QImage none;
        const QImage* best = nullptr;
        for (const QImage& p : m_pictures) {
            const bool covers = p.width() >= size.width() && p.height() >= size.height();
            const bool bestCovers =
                best && best->width() >= size.width() && best->height() >= size.height();
            if (!best || (covers && (!bestCovers || p.width() < best->width())) ||
                (!covers && !bestCovers && p.width() > best->width()))
                best = &p;
        }
        return best ? *best : none;
    }

    QList<QImage> m_pictures;
};

// Tells of the XEmbed trays on the screen: one that let the icon's window go (a tray that ends
// hands the windows it held back to the root window) and a new one (its MANAGER announcement
// on the root window).
class EmbedTrayEvents : public QAbstractNativeEventFilter {
public:
    EmbedTrayEvents(std::function<unsigned long()> iconWindow, std::function<void()> gone,
                    std::function<void()> announced)
        : m_iconWindow(std::move(iconWindow)), m_gone(std::move(gone)),
          m_announced(std::move(announced)) {
        xcb_connection_t* c = x11Connection();
        if (!c)
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        m_manager = internAtom(c, "MANAGER", true);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_REPARENT_NOTIFY: {
            const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
            if (reparent->parent == m_root && reparent->window == m_iconWindow())
                m_gone();
            break;
        }
        case XCB_CLIENT_MESSAGE:
            if (m_manager &&
                reinterpret_cast<const xcb_client_message_event_t*>(event)->type == m_manager)
                m_announced();
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<unsigned long()> m_iconWindow;
    std::function<void()> m_gone, m_announced;
    xcb_window_t m_root = 0;
    xcb_atom_t m_manager = 0;
};

// The icon's own window in an XEmbed tray, docked by the XEmbed system tray protocol. Qt's
// X11 platform knows such a window by its name: it gives it the background the tray shows
// behind its icons, and treats it as a window another one has taken in.
class EmbeddedTrayWindow : public QWidget {
public:
    EmbeddedTrayWindow()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint) {
        setObjectName(QLatin1String(embedWidgetName));
        setAttribute(Qt::WA_AlwaysShowToolTips);
        setAttribute(Qt::WA_QuitOnClose, false);
        setAttribute(Qt::WA_TranslucentBackground);
        setGeometry(0, 0, embedSide, embedSide);
        setMinimumSize(embedSide, embedSide);
        setMouseTracking(true);
    }

    // Asks the screen's XEmbed tray to take the window in; false when there is none.
    bool dock() {
        xcb_connection_t* c = x11Connection();
        const unsigned long tray = systemTrayOwner();
        if (!c || !tray)
            return false;
        createWinId();
        const xcb_atom_t opcode = internAtom(c, "_NET_SYSTEM_TRAY_OPCODE", true);
        if (opcode == XCB_ATOM_NONE)
            return false;
        xcb_client_message_event_t request = {};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = xcb_window_t(tray);
        request.type = opcode;
        request.data.data32[0] = XCB_CURRENT_TIME;
        request.data.data32[1] = 0; // SYSTEM_TRAY_REQUEST_DOCK
        request.data.data32[2] = xcb_window_t(winId());
        xcb_send_event(c, 0, xcb_window_t(tray), XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&request));
        xcb_flush(c);
        show();
        return true;
    }

    void setIcon(const QIcon& icon) {
        m_icon = icon;
        update();
    }

    // Called when the tray gives the window another height.
    std::function<void()> heightChanged;

    // Where the tray shows the window, from the X server (Qt does not follow a window that a
    // tray has taken in).
    QRect globalGeometry() const {
        xcb_connection_t* c = x11Connection();
        if (!c || !internalWinId())
            return {};
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, xcb_window_t(internalWinId()), root, 0, 0), nullptr);
        if (!at)
            return {};
        const QPoint origin(at->dst_x, at->dst_y);
        std::free(at);
        const qreal ratio = devicePixelRatio();
        return QRect(QPoint(int(origin.x() / ratio), int(origin.y() / ratio)), size());
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (event->size().height() != event->oldSize().height() && heightChanged)
            heightChanged();
    }

    void paintEvent(QPaintEvent*) override {
        // Qt has put the tray's background in already.
        QPainter painter(this);
        m_icon.paint(&painter, rect());
    }

private:
    QIcon m_icon;
};

} // namespace

void TrayItem::deliver(const TrayClick& click) {
    emit clicked(click);
    switch (click.type) {
    case TrayClick::Type::leftDown:
        emit pressed();
        break;
    case TrayClick::Type::leftUp:
        emit released();
        break;
    case TrayClick::Type::rightUp:
        emit contextMenuRequested();
        break;
    }
}

SystemTrayItem::SystemTrayItem(QObject* parent) : TrayItem(parent) {
    qApp->installEventFilter(this);
    m_poll = new QTimer(this);
    m_poll->setInterval(hostPollMs);
    connect(m_poll, &QTimer::timeout, this, &SystemTrayItem::pollHost);
    m_inkSample = new QTimer(this);
    m_inkSample->setSingleShot(true);
    m_inkSample->setInterval(inkSampleDelayMs);
    connect(m_inkSample, &QTimer::timeout, this, &SystemTrayItem::refreshInk);
    m_hostReturn = new QTimer(this);
    m_hostReturn->setSingleShot(true);
    m_hostReturn->setInterval(hostReturnMs);
    connect(m_hostReturn, &QTimer::timeout, this, [this] {
        m_hostAwayLong = true;
        pollHost();
    });
    // An XEmbed tray that comes, goes or is replaced is heard of at once, as is a
    // StatusNotifierItem host once the first picture is out (see watchHosts); an item still
    // waiting for any tray also looks again now and then.
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    if (x11) {
        internTrayAtoms();
        m_embedEvents = std::make_unique<EmbedTrayEvents>(
            [this] { return m_embed ? (unsigned long)m_embed->internalWinId() : 0ul; },
            [this] { QTimer::singleShot(0, this, &SystemTrayItem::embedTrayGone); },
            [this] { QTimer::singleShot(0, this, &SystemTrayItem::embedTrayAnnounced); });
        qApp->installNativeEventFilter(m_embedEvents.get());
    }
    // The first choice from the start-up probe's answer and the X selection: the session bus
    // connection waits until the icon is out.
    const Route first = statusNotifierHostFirstAnswer() ? Route::statusNotifier
                        : x11 && systemTrayOwner()        ? Route::embedded
                                                          : Route::none;
    if (first != Route::none)
        useRoute(first);
    m_docked = isDocked();
    if (!m_docked && x11)
        m_poll->start();
    // Without a picture to show there is nothing to wait for.
    if (first == Route::none)
        QTimer::singleShot(0, this, &SystemTrayItem::watchHosts);
}

void SystemTrayItem::watchHosts() {
    if (std::exchange(m_watchingHosts, true))
        return;
    watchStatusNotifierWatcher(this, [this] { hostsChanged(); });
    pollHost();
}

void SystemTrayItem::hostsChanged() {
    popoverLog(QStringLiteral("tray watcher or hosts changed"));
    if (m_hostReturn->isActive())
        m_hostReturn->start();
    pollHost();
}

SystemTrayItem::~SystemTrayItem() {
    if (m_embedEvents)
        qApp->removeNativeEventFilter(m_embedEvents.get());
    delete m_icon; // before the menu it shows
    delete m_embed;
}

QString SystemTrayItem::routeName(Route route) {
    switch (route) {
    case Route::none:
        return QStringLiteral("none");
    case Route::embedded:
        return QStringLiteral("embedded");
    case Route::statusNotifier:
        return QStringLiteral("statusNotifier");
    }
    return {};
}

SystemTrayItem::Route SystemTrayItem::availableRoute() const {
    if (statusNotifierHostHeard())
        return Route::statusNotifier;
    if (QGuiApplication::platformName() == QLatin1String("xcb") && systemTrayOwner())
        return Route::embedded;
    return Route::none;
}

void SystemTrayItem::useRoute(Route route) {
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    popoverLog(QStringLiteral("tray route %1 -> %2 (host=%3 xembed=%4)")
                   .arg(routeName(m_route), routeName(route),
                        statusNotifierHostLastHeard() ? "true" : "false",
                        x11 && systemTrayOwner() ? "true" : "false"));
    delete std::exchange(m_icon, nullptr);
    delete std::exchange(m_embed, nullptr);
    m_embedSize = {};
    m_route = route;
    if (route == Route::statusNotifier) {
        // Made only while a host is registered, so that Qt's one decision for the process
        // (asked of the watcher when the first icon is made) is the StatusNotifierItem.
        m_icon = new QSystemTrayIcon(this);
        connect(m_icon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason r) {
                    if (r != QSystemTrayIcon::Trigger && r != QSystemTrayIcon::DoubleClick)
                        return;
                    // The host tells no event: no window, and the time it arrived.
                    const double now = double(QDeadlineTimer::current().deadlineNSecs()) / 1e9;
                    const bool repeated = m_lastActivation >= 0 &&
                                          now - m_lastActivation < hostRepeatMs / 1000.0;
                    m_lastActivation = now;
                    if (repeated)
                        return;
                    // A click on the host's icon: what opens now shows no focus ring.
                    notePointerInput();
                    TrayClick click;
                    click.clickCount = r == QSystemTrayIcon::DoubleClick ? 2 : 1;
                    click.stamp = now;
                    click.pressedButtons = int(QGuiApplication::mouseButtons());
                    deliver(click);
                    click.type = TrayClick::Type::leftUp;
                    deliver(click);
                });
        if (m_hostMenu)
            m_icon->setContextMenu(m_hostMenu.get());
    } else if (route == Route::embedded) {
        // A new window for each tray, as a tray expects of a window it has not held.
        auto* window = new EmbeddedTrayWindow;
        // The picture is drawn again when a slot of another height needs another one.
        window->heightChanged = [this] {
            if (m_shown.hasImage && pictureHeight() != m_pictureHeight)
                render(m_shown.appearance);
        };
        m_embed = window;
    }
    // Shown with its first picture (a tray shows no icon without one).
    if (m_shown.hasImage)
        render(m_shown.appearance);
}

void SystemTrayItem::holdTitleUntilFontLoaded() { m_titleHeld = true; }

void SystemTrayItem::titleFontLoaded() {
    if (!std::exchange(m_titleHeld, false))
        return;
    if (m_shown.hasImage && m_shown.appearance.showsTitle())
        render(m_shown.appearance);
}

void SystemTrayItem::embedTrayGone() {
    if (m_route != Route::embedded)
        return;
    popoverLog(QStringLiteral("tray xembed tray gone"));
    // The window goes with the tray that held it; the next tray gets a new one. The tray's
    // selection can outlive its window a moment, so the item looks for a tray on its next poll.
    useRoute(Route::none);
    m_poll->start();
    if (std::exchange(m_docked, false))
        emit dockedChanged(false);
}

void SystemTrayItem::embedTrayAnnounced() {
    popoverLog(QStringLiteral("tray xembed tray announced"));
    // A new tray took the screen's selection: the window the old one held (if any) goes.
    if (m_route == Route::embedded)
        useRoute(Route::none);
    pollHost();
}

void SystemTrayItem::pollHost() {
    // A tray of the other kind, or the preferred kind, is taken up when it is there; with
    // none, the item stays where it was, to be taken in again when its tray comes back.
    const Route available = availableRoute();
    // An item in a StatusNotifierItem host's tray stays there while a host may still come back
    // (see hostReturnMs): leaving would drop its registration just as a new watcher may be
    // taking it, and register a second one a moment later.
    const bool leavesHost = m_route == Route::statusNotifier && available == Route::embedded;
    if (!leavesHost) {
        m_hostReturn->stop();
        m_hostAwayLong = false;
    } else if (!m_hostAwayLong && !m_hostReturn->isActive()) {
        popoverLog(QStringLiteral("tray waits for a host before the XEmbed tray"));
        m_hostReturn->start();
    }
    if (available != Route::none && available != m_route && (!leavesHost || m_hostAwayLong))
        useRoute(available);
    const bool docked = isDocked();
    if (docked)
        m_poll->stop();
    else if (!m_poll->isActive() && trayHostCanAppear())
        m_poll->start();
    if (docked != m_docked) {
        popoverLog(QStringLiteral("tray docked %1 (%2)")
                       .arg(docked ? "true" : "false", routeName(m_route)));
        m_docked = docked;
        fitEmbedWidget();
        emit dockedChanged(docked);
    }
}

void SystemTrayItem::apply(const TrayAppearance& appearance) {
    // The tray hears nothing of an appearance it shows already: a new picture would be a new
    // icon, and Qt keeps a scaled copy of each under a key of its own.
    if (m_shown.hasImage && appearance == m_shown.appearance)
        return;
    render(appearance);
}

void SystemTrayItem::render(const TrayAppearance& appearance) {
    const bool statusNotifier = m_route == Route::statusNotifier;
    const TrayInk ink = statusNotifier ? plateInk(appearance.highlighted) : m_embedInk;
    m_shown.appearance = appearance;
    // Without its font the picture goes out without its title (see holdTitleUntilFontLoaded).
    TrayAppearance drawn = appearance;
    if (m_titleHeld)
        drawn.title.clear();
    const std::optional<StatusLabel> label =
        drawn.showsTitle() ? std::optional(titleLabel(drawn, ink)) : std::nullopt;
    m_shown.titleWidth = label ? int(label->width()) : 0;
    QList<QImage> pictures;
    if (statusNotifier) {
        for (const int side : squareSides)
            pictures.append(squareImage(drawn, ink, side));
        m_embedSize = {};
    } else {
        const QColor plate =
            ink.plate ? (appearance.highlighted ? ink.highlight : *ink.plate) : QColor();
        const qreal ratio = qApp->devicePixelRatio();
        const qreal height = m_pictureHeight = pictureHeight();
        pictures.append(label ? renderStatusImage(glyphVariant(), *label, ratio, ink.glyph,
                                                  appearance.highlighted, plate, height)
                              : renderGlyphImage(glyphVariant(), ratio, ink.glyph,
                                                 appearance.highlighted, plate, height));
        const QSizeF size = label ? statusImageSize(*label, height) : glyphImageSize(height);
        m_embedSize = QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
    }
    m_shown.image = pictures.last();
    m_shown.ink = ink;
    m_shown.hasImage = !m_shown.image.isNull();
    if (m_shown.hasImage && !m_watchingHosts)
        QTimer::singleShot(0, this, &SystemTrayItem::watchHosts);
    const QIcon icon(new PictureIconEngine(pictures));
    if (m_icon) {
        m_icon->setIcon(icon);
        // The host draws the tooltip, as markup. It shows the item's name in place of an
        // empty one, so there is no withholding it while the panel is open.
        m_icon->setToolTip(statusNotifierToolTip(appearance.tooltip));
        if (!m_icon->isVisible())
            m_icon->show();
    } else if (auto* window = static_cast<EmbeddedTrayWindow*>(m_embed)) {
        window->setIcon(icon);
        if (!window->isVisible())
            window->dock();
        if (appearance.highlighted) {
            // While the panel is open the icon tells nothing more: a tooltip would cover it.
            window->setToolTip(QString());
            QToolTip::hideText();
        } else {
            window->setToolTip(embeddedTrayToolTip(appearance.tooltip));
        }
        fitEmbedWidget();
    }
}

qreal SystemTrayItem::pictureHeight() const {
    // Drawn for the tray's slot when it is lower than the item (a 16 px tray): a picture shrunk
    // to fit would blur the glyph's edges and the title's strokes.
    const qreal ratio = qApp->devicePixelRatio();
    const qreal item = MenubarGlyph::glyphSize.height();
    if (!m_embed || m_embed->height() <= 0)
        return item;
    return std::min(item, std::floor(m_embed->height() * ratio) / ratio);
}

TrayInk SystemTrayItem::readEmbedInk() const {
    const QWidget* w = embedWidget();
    const std::optional<QColor> background =
        w && w->isVisible() ? embeddedBackground(w->winId()) : std::nullopt;
    if (const auto colors = publishedTrayColors())
        return inkFromTrayColors(*colors, background);
    if (background)
        return inkOnBackground(*background);
    // Between trays, the last one's (the item brings its own background until it has seen
    // any tray).
    return m_embedInk;
}

void SystemTrayItem::refreshInk() {
    if (m_route != Route::embedded)
        return;
    const TrayInk ink = readEmbedInk();
    if (ink == m_embedInk)
        return;
    m_embedInk = ink;
    if (m_shown.hasImage)
        render(m_shown.appearance);
}

QWidget* SystemTrayItem::embedWidget() const { return m_embed; }

void SystemTrayItem::fitEmbedWidget() {
    QWidget* w = embedWidget();
    if (!w || m_embedSize.isEmpty())
        return;
    // The tray sizes its slot from the window's minimum size, read again on a resize
    // request; the height stays the tray's.
    const int width = std::max(m_embedSize.width(), embedSide);
    if (w->width() == width && w->minimumWidth() == width)
        return;
    // A tray lower than the usual slot keeps its height (a larger minimum would stretch the
    // window past the tray's edge).
    w->setMinimumSize(width, std::min(embedSide, w->height()));
    requestEmbeddedSize(w->winId(), QSize(width, w->height()));
}

bool SystemTrayItem::isDocked() const {
    if (m_icon)
        return m_icon->isVisible() && statusNotifierHostLastHeard();
    return m_embed && m_embed->isVisible() && systemTrayOwner();
}

QRect SystemTrayItem::geometry() const {
    if (m_icon)
        return m_icon->geometry();
    if (m_embed)
        return static_cast<const EmbeddedTrayWindow*>(m_embed)->globalGeometry();
    return {};
}

void SystemTrayItem::setHostMenu(QMenu* menu) {
    m_hostMenu.reset(menu);
    // Qt's menu stands in for the host's copy and hears when the host shows it.
    if (menu)
        connect(menu, &QMenu::aboutToShow, this, &TrayItem::hostMenuShown);
    // An XEmbed tray gets no menu from Qt: Qt would open it on the press, before the
    // delegate has seen the click.
    if (m_icon)
        m_icon->setContextMenu(menu);
}

bool SystemTrayItem::eventFilter(QObject* watched, QEvent* event) {
    // A new desktop theme may come with a new tray background.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
        refreshInk();
        return false;
    }
    if (!m_embed || watched != m_embed)
        return false;
    const auto click = [&](TrayClick::Type type, int count) {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        TrayClick c;
        c.type = type;
        c.clickCount = count;
        c.stamp = double(mouse->timestamp()) / 1000;
        c.window = watched->objectName();
        c.pressedButtons = int(mouse->buttons());
        return c;
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_pressCount = event->type() == QEvent::MouseButtonDblClick ? 2 : 1;
            deliver(click(TrayClick::Type::leftDown, m_pressCount));
        }
        break;
    case QEvent::MouseButtonRelease: {
        const auto button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::LeftButton)
            deliver(click(TrayClick::Type::leftUp, m_pressCount));
        else if (button == Qt::RightButton)
            deliver(click(TrayClick::Type::rightUp, 1));
        break;
    }
    case QEvent::Enter:
        emit entered();
        break;
    case QEvent::Leave:
        emit left();
        break;
    case QEvent::Show:
        // The tray paints what is behind the icon once it is mapped.
        QTimer::singleShot(0, this, &SystemTrayItem::fitEmbedWidget);
        QTimer::singleShot(0, this, &SystemTrayItem::pollHost);
        m_inkSample->start();
        break;
    case QEvent::Paint:
        // On a busy machine the tray may paint its background after the reading that followed
        // the show: each repaint of the icon reads it again, so the ink never stays the one
        // chosen for what was there before.
        m_inkSample->start();
        break;
    case QEvent::Hide:
    case QEvent::Destroy: // the tray that held the icon went away
        QTimer::singleShot(0, this, &SystemTrayItem::pollHost);
        break;
    default:
        break;
    }
    return false;
}

} // namespace brelo
