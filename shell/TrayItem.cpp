#include "TrayItem.h"

#include "AppSession.h"
#include "Theme.h"
#include "TrayGlyph.h"
#include "TrayHost.h"
#include "TrayInk.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QIconEngine>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QToolTip>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace brelo {

namespace {

// Qt's own window for an icon in an XEmbed tray.
constexpr const char* embedWidgetName = "QSystemTrayIconSys";
// The side of Qt's tray window, the smallest slot a tray gives.
constexpr int embedSide = 22;
// The sides of the square pictures handed to a StatusNotifierItem host: one for the small
// panels most hosts have, one to scale from for larger ones.
constexpr int squareSides[] = {22, 64};
// The degree sign's size beside the number in a square picture.
constexpr qreal degreeShare = 0.6;

StatusLabel titleLabel(const TrayAppearance& appearance, const TrayInk& ink) {
    return statusLabel(appearance.title,
                       titleInk(ink, appearance.titlePeak, appearance.amberC, appearance.redC));
}

// A square host shrinks a wide picture until the title is unreadable, so a showing title is
// drawn alone, as large as the square allows; otherwise the glyph fills it. side pixels,
// drawn for that size (a host scaling one large picture down blurs the digits).
QImage squareImage(const TrayAppearance& appearance, const TrayInk& ink, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box = image.rect();
    if (ink.plate) {
        // The item's plate, lighter while the panel is open.
        paintStatusBacking(painter, box, appearance.highlighted ? ink.highlight : *ink.plate,
                           side * 0.2);
    } else if (appearance.highlighted) {
        paintStatusHighlight(painter, box, ink.glyph);
    }
    const qreal margin = side * 0.08;
    const QRectF inner = box.adjusted(margin, margin, -margin, -margin);
    if (appearance.showsTitle()) {
        // The number as large as the square allows; the degree sign, smaller, at its top
        // right, so that three digits still read.
        const StatusLabel label = titleLabel(appearance, ink);
        QString number = appearance.title.trimmed();
        const bool degree = number.endsWith(QChar(0x00B0));
        if (degree)
            number.chop(1);
        QFont font = label.font;
        font.setWeight(QFont::Bold);
        font.setPixelSize(side);
        QFont small = font;
        small.setPixelSize(std::max(1, int(side * degreeShare)));
        const auto widthAt = [&] {
            return QFontMetricsF(font).horizontalAdvance(number) +
                   (degree ? QFontMetricsF(small).horizontalAdvance(QChar(0x00B0)) : 0);
        };
        const qreal fit = std::min(inner.width() / widthAt(),
                                   inner.height() / QFontMetricsF(font).capHeight());
        if (fit < 1) {
            font.setPixelSize(std::max(1, int(side * fit)));
            small.setPixelSize(std::max(1, int(side * fit * degreeShare)));
        }
        const QFontMetricsF fm(font);
        const qreal left = box.center().x() - widthAt() / 2;
        const qreal baseline = box.center().y() + fm.capHeight() / 2;
        painter.setPen(label.color);
        painter.setFont(font);
        painter.drawText(QPointF(left, baseline), number);
        if (degree) {
            painter.setFont(small);
            painter.drawText(QPointF(left + fm.horizontalAdvance(number),
                                     baseline - fm.capHeight() + QFontMetricsF(small).capHeight()),
                             QString(QChar(0x00B0)));
        }
    } else {
        // The glyph across the inner width, its outline centred (the design box has room
        // below the body and above the lid).
        const QSizeF glyph = MenubarGlyph::glyphSize.scaled(inner.size(), Qt::KeepAspectRatio);
        QRectF rect(QPointF(inner.left() + (inner.width() - glyph.width()) / 2, 0), glyph);
        const QRectF outline = glyphOutlineRect(rect);
        rect.translate(0, box.center().y() - outline.center().y());
        paintStatusGlyph(glyphVariant(), painter, rect, ink.glyph);
    }
    return image;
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
            const double now = double(QDeadlineTimer::current().deadlineNSecs()) / 1e9;
            const bool repeated =
                m_lastActivation >= 0 && now - m_lastActivation < hostRepeatMs / 1000.0;
            m_lastActivation = now;
            if (repeated)
                return;
            TrayClick click;
            click.clickCount = r == QSystemTrayIcon::DoubleClick ? 2 : 1;
            click.stamp = now;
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
    const TrayInk ink = m_statusNotifier ? plateInk() : m_embedInk;
    const StatusLabel label = titleLabel(appearance, ink);
    m_shown.appearance = appearance;
    m_shown.titleWidth = appearance.showsTitle() ? int(label.width()) : 0;
    QList<QImage> pictures;
    if (m_statusNotifier) {
        for (const int side : squareSides)
            pictures.append(squareImage(appearance, ink, side));
        m_embedSize = {};
    } else {
        const QColor plate =
            ink.plate ? (appearance.highlighted ? ink.highlight : *ink.plate) : QColor();
        pictures.append(renderStatusImage(glyphVariant(), label, qApp->devicePixelRatio(),
                                          ink.glyph, appearance.highlighted, plate));
        const QSizeF size = statusImageSize(label);
        m_embedSize = QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
    }
    m_shown.image = pictures.last();
    m_shown.ink = ink;
    m_shown.hasImage = !m_shown.image.isNull();
    m_icon->setIcon(QIcon(new PictureIconEngine(pictures)));
    if (m_statusNotifier) {
        // The host draws the tooltip, its title as plain text. It shows the item's name in
        // place of an empty one, so there is no withholding it while the panel is open.
        m_icon->setToolTip(appearance.tooltip);
    } else if (appearance.highlighted) {
        // While the panel is open the icon tells nothing more: a tooltip would cover it.
        m_icon->setToolTip(QString());
        QToolTip::hideText();
    } else {
        m_icon->setToolTip(embeddedTrayToolTip(appearance.tooltip));
    }
    if (!m_icon->isVisible())
        m_icon->show();
    fitEmbedWidget();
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
    if (m_statusNotifier)
        return;
    const TrayInk ink = readEmbedInk();
    if (ink == m_embedInk)
        return;
    m_embedInk = ink;
    if (m_shown.hasImage)
        render(m_shown.appearance);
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
    // Qt's menu stands in for the host's copy and hears when the host shows it.
    if (menu)
        connect(menu, &QMenu::aboutToShow, this, &TrayItem::hostMenuShown);
    // An XEmbed tray gets no menu from Qt: Qt would open it on the press, before the
    // delegate has seen the click.
    if (m_statusNotifier && m_icon)
        m_icon->setContextMenu(menu);
}

bool SystemTrayItem::eventFilter(QObject* watched, QEvent* event) {
    // A new desktop theme may come with a new tray background.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
        refreshInk();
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
        // Qt makes a new window each time a tray takes the icon in; the tray paints what is
        // behind it once it is mapped.
        QTimer::singleShot(0, this, &SystemTrayItem::fitEmbedWidget);
        QTimer::singleShot(0, this, &SystemTrayItem::pollHost);
        QTimer::singleShot(inkSampleDelayMs, this, &SystemTrayItem::refreshInk);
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
