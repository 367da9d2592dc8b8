#include "TrayItem.h"

#include "AppSession.h"
#include "Theme.h"
#include "TrayGlyph.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace brelo {

namespace {

// Qt's own window for an icon in an XEmbed tray.
constexpr const char* embedWidgetName = "QSystemTrayIconSys";
// The side of Qt's tray window, the smallest slot a tray gives.
constexpr int embedSide = 22;
// The side of the square picture handed to a StatusNotifierItem host.
constexpr int squareSide = 64;

StatusLabel titleLabel(const TrayAppearance& appearance) {
    const QPalette palette = QGuiApplication::palette();
    return statusLabel(appearance.title, temperatureColor(appearance.titlePeak, appearance.amberC,
                                                          appearance.redC, palette));
}

QColor glyphColor() { return QGuiApplication::palette().color(QPalette::WindowText); }

// A square host shrinks a wide picture until the title is unreadable, so a showing title
// is drawn alone, as large as the square allows; otherwise the glyph fills it.
QImage squareImage(const TrayAppearance& appearance) {
    QImage image(squareSide, squareSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (appearance.highlighted)
        paintStatusHighlight(painter, image.rect(), glyphColor());
    if (appearance.showsTitle()) {
        const StatusLabel label = titleLabel(appearance);
        QFont font = label.font;
        font.setWeight(QFont::Bold);
        font.setPixelSize(squareSide);
        const QString digits = appearance.title.trimmed();
        const qreal width = QFontMetricsF(font).horizontalAdvance(digits);
        if (width > squareSide)
            font.setPixelSize(int(squareSide * squareSide / width));
        painter.setFont(font);
        painter.setPen(label.color);
        painter.drawText(image.rect(), Qt::AlignCenter, digits);
    } else {
        const QImage glyph =
            makeStatusGlyph(glyphVariant(), squareSide / MenubarGlyph::glyphSize.width(),
                            glyphColor());
        painter.drawImage(QPointF(0, (squareSide - glyph.height()) / 2.0), glyph);
    }
    return image;
}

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
    createIcon();
    qApp->installEventFilter(this);
    m_poll = new QTimer(this);
    m_poll->setInterval(hostPollMs);
    connect(m_poll, &QTimer::timeout, this, &SystemTrayItem::pollHost);
    // Docked, the item learns of a host leaving from its window being hidden (XEmbed) or the
    // watcher leaving the bus (StatusNotifierItem); only an item still waiting, where a host
    // could still appear, looks again.
    watchStatusNotifierWatcher(this, [this] { pollHost(); });
    m_docked = isDocked();
    if (!m_docked && trayHostCanAppear())
        m_poll->start();
}

SystemTrayItem::~SystemTrayItem() {
    delete m_icon; // before the menu it shows
}

void SystemTrayItem::createIcon() {
    delete m_icon;
    // Qt chooses the host protocol when the icon is made: a StatusNotifierItem when a
    // watcher is on the session bus, else XEmbed.
    m_statusNotifier = statusNotifierHostPresent();
    m_icon = new QSystemTrayIcon(this);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        // Under XEmbed the event filter has seen the press and release already.
        if (!m_statusNotifier)
            return;
        if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick) {
            // The host tells no event: no window, and the time it arrived.
            TrayClick click;
            click.clickCount = r == QSystemTrayIcon::DoubleClick ? 2 : 1;
            click.stamp = double(QDeadlineTimer::current().deadlineNSecs()) / 1e9;
            click.pressedButtons = int(QGuiApplication::mouseButtons());
            deliver(click);
            click.type = TrayClick::Type::leftUp;
            deliver(click);
        }
    });
    if (m_statusNotifier && m_hostMenu)
        m_icon->setContextMenu(m_hostMenu.get());
    // Shown with its first picture (Qt refuses an icon without one).
    if (m_shown.hasImage)
        render(m_shown.appearance);
}

void SystemTrayItem::pollHost() {
    // A StatusNotifierItem host that arrives later is only used by a new icon.
    if (!m_statusNotifier && !isDocked() && statusNotifierHostHeard())
        createIcon();
    const bool docked = isDocked();
    if (docked)
        m_poll->stop();
    else if (!m_poll->isActive() && trayHostCanAppear())
        m_poll->start();
    if (docked != m_docked) {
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
    const StatusLabel label = titleLabel(appearance);
    m_shown.appearance = appearance;
    m_shown.titleWidth = appearance.showsTitle() ? int(label.width()) : 0;
    if (m_statusNotifier) {
        m_shown.image = squareImage(appearance);
        m_embedSize = {};
    } else {
        m_shown.image = renderStatusImage(glyphVariant(), label, qApp->devicePixelRatio(),
                                          glyphColor(), appearance.highlighted);
        const QSizeF size = statusImageSize(label);
        m_embedSize = QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
    }
    m_shown.hasImage = !m_shown.image.isNull();
    m_icon->setIcon(QIcon(QPixmap::fromImage(m_shown.image)));
    // A StatusNotifierItem host shows the tooltip's title as plain text.
    m_icon->setToolTip(m_statusNotifier ? appearance.tooltip
                                        : embeddedTrayToolTip(appearance.tooltip));
    if (!m_icon->isVisible())
        m_icon->show();
    fitEmbedWidget();
}

QWidget* SystemTrayItem::embedWidget() const {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(embedWidgetName))
            return w;
    return nullptr;
}

void SystemTrayItem::fitEmbedWidget() {
    QWidget* w = embedWidget();
    if (!w || m_embedSize.isEmpty())
        return;
    // The tray sizes its slot from the window's minimum size, read again on a resize
    // request; the height stays the tray's.
    const int width = std::max(m_embedSize.width(), embedSide);
    if (w->width() == width && w->minimumWidth() == width)
        return;
    w->setMinimumSize(width, embedSide);
    requestEmbeddedSize(w->winId(), QSize(width, w->height()));
}

bool SystemTrayItem::isDocked() const {
    return m_icon && m_icon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

QRect SystemTrayItem::geometry() const { return m_icon ? m_icon->geometry() : QRect(); }

void SystemTrayItem::setHostMenu(QMenu* menu) {
    m_hostMenu.reset(menu);
    // An XEmbed tray gets no menu from Qt: Qt would open it on the press, before the
    // delegate has seen the click.
    if (m_statusNotifier && m_icon)
        m_icon->setContextMenu(menu);
}

bool SystemTrayItem::eventFilter(QObject* watched, QEvent* event) {
    // The glyph and title colours follow the palette (light or dark desktop).
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && m_shown.hasImage) {
        render(m_shown.appearance);
        return false;
    }
    if (!watched->isWidgetType() || watched->objectName() != QLatin1String(embedWidgetName))
        return false;
    const auto click = [&](TrayClick::Type type, int count) {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        TrayClick c;
        c.type = type;
        c.clickCount = count;
        c.stamp = double(mouse->timestamp()) / 1000;
        c.window = QLatin1String(watched->metaObject()->className());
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
        // Qt makes a new window each time a tray takes the icon in.
        QTimer::singleShot(0, this, &SystemTrayItem::fitEmbedWidget);
        QTimer::singleShot(0, this, &SystemTrayItem::pollHost);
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
