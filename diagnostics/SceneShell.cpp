/*
 * Paints a mock desktop from plain QPainter calls and one real widget, the card's content. The
 * constructor lays the content out first, because cardRect and sizeHint derive the scene's
 * geometry from its size. menuBarLayout computes where the bar's parts go without drawing, and
 * paintMenuBar draws from that result. paintEvent then works from back to front: backdrop, bar,
 * shadow, card, border.
 */
#include "SceneShell.h"

#include "AppStore.h"
#include "Localization.h"
#include "Render.h"
#include "Settings.h"
#include "Texts.h"
#include "Theme.h"
#include "TrayGlyph.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace brelo::diagnostics {

namespace {
QColor backdrop() { return QColor::fromRgbF(0.945f, 0.949f, 0.957f); }
QColor menuBarBackground() { return QColor::fromRgbF(0.951f, 0.955f, 0.961f); }
QColor menuInk() { return QColor::fromRgbF(0, 0, 0, 0.82f); }

// A widget whose height depends on its width is asked at its current width, so the content must
// have been laid out before this gives a useful answer.
int contentHeight(QWidget* content) {
    return content->hasHeightForWidth() ? content->heightForWidth(content->width())
                                        : content->sizeHint().height();
}
} // namespace

SceneShell::SceneShell(const QString& temperature, std::unique_ptr<QWidget> content,
                       QWidget* parent)
    : QWidget(parent), m_temperature(temperature), m_content(std::move(content)) {
    setObjectName(QStringLiteral("scene"));
    setFixedWidth(sceneWidth);
    // The content is a window of its own that never reaches a screen; it is painted into the
    // card.
    layOutForRender(m_content.get());
}

SceneShell::~SceneShell() = default;

// The card is placed from the right edge. Content 300 wide gives a left edge of 372 - 16 - 300 =
// 56 and a top of 24 + 8 = 32. Before the content has a width, its size hint stands in.
QRect SceneShell::cardRect() const {
    const int w = m_content->width() > 0 ? m_content->width() : m_content->sizeHint().width();
    return QRect(sceneWidth - cardTrailing - w, menuBarHeight + cardTop, w,
                 contentHeight(m_content.get()));
}

QSize SceneShell::sizeHint() const {
    // Content 400 high gives 24 + 8 + 400 + 16 = 448.
    return {sceneWidth, menuBarHeight + cardTop + contentHeight(m_content.get()) + cardBottom};
}

QStringList SceneShell::menuTitles(const QStringList& preferredLanguages) {
    // An empty list counts as English.
    const QString first = preferredLanguages.value(0, QStringLiteral("en"));
    // The prefix test accepts "zh" as well as longer tags such as "zh-Hans-CN".
    if (first.startsWith(QLatin1String("zh")))
        return {QStringLiteral("显示"), QStringLiteral("窗口"), QStringLiteral("帮助")};
    return {QStringLiteral("View"), QStringLiteral("Window"), QStringLiteral("Help")};
}

namespace {
const qreal menuMark = 13.5;
const qreal glyphHeight = 15;
QFont nameFont() { return Theme::font(13, Theme::semibold); }
QFont menuFont() { return Theme::font(13); }
} // namespace

// The right side is placed first because the left side has to stop short of it. Everything is in
// logical pixels and measured with the same fonts that paintMenuBar uses; a font changed in one
// place only would make text miss its box.
SceneShell::MenuBarLayout SceneShell::menuBarLayout() const {
    MenuBarLayout layout;
    const qreal mid = menuBarHeight / 2.0;
    // Builds a text's box from its left edge, centred on the bar's middle line at 12.
    const auto box = [mid](qreal x, const QString& text, const QFont& font) {
        const QFontMetricsF fm(font);
        return QRectF(x, mid - fm.height() / 2, fm.horizontalAdvance(text), fm.height());
    };
    // Right side, from the edge: the clock, then the status item (glyph and temperature).
    const QFont font = menuFont();
    const QFontMetricsF fm(font);
    const QString clock = localized("20:59");
    layout.temperature = m_temperature;
    // The clock's right edge lands at 372 - 14 = 358 whatever the width of its text.
    layout.clock = box(sceneWidth - 14 - fm.horizontalAdvance(clock), clock, font);
    const qreal glyphWidth =
        glyphHeight * MenubarGlyph::glyphSize.width() / MenubarGlyph::glyphSize.height();
    // The gap of 5 between glyph and temperature is repeated in paintMenuBar and must match there.
    const qreal itemWidth = glyphWidth + 5 + fm.horizontalAdvance(m_temperature);
    layout.statusItem = QRectF(layout.clock.left() - 13 - itemWidth, mid - glyphHeight / 2,
                               itemWidth, glyphHeight);
    // Left side: the mark, the application's name, then the menus while they end clear of the
    // status item.
    qreal x = 14 + menuMark + 11;
    const QString name = localized("Brelo");
    // The name is added without a fit test, so the list is never empty when last() is called.
    layout.menus.append({name, box(x, name, nameFont())});
    x = layout.menus.last().second.right() + 18;
    for (const QString& title : menuTitles(QLocale::system().uiLanguages())) {
        const QRectF r = box(x, title, font);
        // With a status item starting at 250, a title ending at 240 stays and one ending at 241
        // goes. Stopping here, rather than skipping one title, keeps a shorter later title from
        // appearing without the one before it.
        if (r.right() + menuGap > layout.statusItem.left())
            break;
        layout.menus.append({title, r});
        x = r.right() + 18;
    }
    return layout;
}

void SceneShell::paintMenuBar(QPainter& painter) {
    const QRectF bar(0, 0, sceneWidth, menuBarHeight);
    painter.fillRect(bar, menuBarBackground());
    Theme::paintHairline(painter, bar, Qt::BottomEdge, QColor::fromRgbF(0, 0, 0, 0.1f));
    painter.setPen(menuInk());
    const auto drawText = [&](const QRectF& box, const QString& text, const QFont& font) {
        painter.setFont(font);
        // Drawing at a point places the baseline there, hence the ascent added to the top of the
        // box.
        painter.drawText(QPointF(box.left(), box.top() + QFontMetricsF(font).ascent()), text);
    };
    const qreal mid = menuBarHeight / 2.0;
    // A neutral mark where a desktop would put its logo.
    const qreal x = 14;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(menuInk());
    painter.setPen(Qt::NoPen);
    // The disc is inset 1.5 on each side, so it is 10.5 wide inside the 13.5 that the layout
    // reserves.
    painter.drawEllipse(QRectF(x + 1.5, mid - (menuMark - 3) / 2, menuMark - 3, menuMark - 3));
    painter.restore();

    const MenuBarLayout layout = menuBarLayout();
    for (qsizetype i = 0; i < layout.menus.size(); ++i)
        drawText(layout.menus[i].second, layout.menus[i].first, i == 0 ? nameFont() : menuFont());
    drawText(layout.clock, localized("20:59"), menuFont());

    // The status item: the glyph, then the temperature.
    const qreal glyphWidth =
        glyphHeight * MenubarGlyph::glyphSize.width() / MenubarGlyph::glyphSize.height();
    const QRectF item = layout.statusItem;
    const QFontMetricsF fm(menuFont());
    // Only the left and top of this box matter to drawText, so its width may exceed the text's.
    drawText(QRectF(item.left() + glyphWidth + 5, mid - fm.height() / 2, item.width(), fm.height()),
             layout.temperature, menuFont());
    // The scale asks for a glyph as many device pixels high as it will cover, 30 at a device ratio
    // of 2, so that it stays sharp when drawn into 15 logical pixels.
    const QImage glyph = makeStatusGlyph(
        glyphVariant(),
        std::max<qreal>(Theme::deviceScale(painter), 1) * glyphHeight /
            MenubarGlyph::glyphSize.height(),
        menuInk());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(item.left(), mid - glyphHeight / 2, glyphWidth, glyphHeight), glyph);
    painter.restore();
}

QString sceneTemperature(const AppStore& store, const Settings& settings) {
    const std::optional<Drive> drive = store.menubarDrive();
    // No drive and a drive without a reading both end as an empty peak, and so as the dash.
    const std::optional<int64_t> peak = drive ? drive->peak() : std::nullopt;
    if (!peak)
        return QStringLiteral("—");
    const QString value =
        temperatureValueText(*peak, false, settings.unit() == TempUnit::fahrenheit);
    bool whole = false;
    // The text is parsed back to tell whole numbers apart: "71" goes through the localized format,
    // while text that is not an integer just gets the degree sign appended.
    const qlonglong degrees = value.toLongLong(&whole);
    return whole ? localizedFormat("%lld°", {degrees}) : value + QStringLiteral("°");
}

void SceneShell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(rect(), backdrop());
    paintMenuBar(painter);

    const QRectF card = cardRect();
    QPainterPath shape;
    shape.addRoundedRect(card, cardRadius, cardRadius);

    // Shadow: black at 16 % spread over about 14 px, 6 px lower.
    painter.save();
    painter.setPen(Qt::NoPen);
    const int steps = 14;
    // Layers are painted from the widest, grown by 7 on each side, to the narrowest. Their opacity
    // rises from about 0.0012 at i = 14 to about 0.017 at i = 1, and they overlap, so the shadow
    // darkens towards the card.
    for (int i = steps; i >= 1; --i) {
        const qreal grow = i;
        QPainterPath layer;
        layer.addRoundedRect(card.translated(0, 6).adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2),
                             cardRadius + grow / 2, cardRadius + grow / 2);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.16f / steps * 1.6f * (1 - qreal(i) / (steps + 1))));
        painter.drawPath(layer);
    }
    painter.restore();

    // The card: the content painted at the picture's resolution, clipped by an antialiased
    // rounded mask.
    const qreal ratio = std::max<qreal>(Theme::deviceScale(painter), 1);
    // Rounded up so that a fractional last pixel is kept: 301 wide at a ratio of 1.25 is 376.25,
    // which becomes 377.
    QImage image(QSize(int(std::ceil(card.width() * ratio)), int(std::ceil(card.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels, so it must be cleared before painting.
    image.fill(Qt::transparent);
    m_content->render(&image, QPoint(), QRegion(),
                      QWidget::DrawWindowBackground | QWidget::DrawChildren);
    {
        // The inner block ends both painters before the image is drawn into the scene.
        QImage mask(image.size(), QImage::Format_ARGB32_Premultiplied);
        mask.setDevicePixelRatio(ratio);
        mask.fill(Qt::transparent);
        QPainter m(&mask);
        m.setRenderHint(QPainter::Antialiasing);
        QPainterPath local;
        local.addRoundedRect(QRectF(0, 0, card.width(), card.height()), cardRadius, cardRadius);
        m.fillPath(local, Qt::black);
        m.end();
        QPainter c(&image);
        // Keeps the content's pixels in proportion to the mask's alpha, so the corners turn
        // transparent and the mask's own colour has no effect.
        c.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        c.drawImage(QPointF(0, 0), mask);
    }
    painter.drawImage(card.topLeft(), image);
    // Inner stroke: black at 9 %, 0.5 px, inside the border.
    QPen stroke(QColor::fromRgbF(0, 0, 0, 0.09f), 0.5);
    painter.setPen(stroke);
    painter.setBrush(Qt::NoBrush);
    // A pen 0.5 wide centred 0.25 inside the edge covers exactly the outermost half pixel of the
    // card; the radius shrinks by the same 0.25 to stay concentric.
    painter.drawRoundedRect(card.adjusted(0.25, 0.25, -0.25, -0.25), cardRadius - 0.25,
                            cardRadius - 0.25);
}

} // namespace brelo::diagnostics
