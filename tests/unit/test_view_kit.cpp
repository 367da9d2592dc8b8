// The shared pieces of the views: colour rules, texts, time pattern, symbols, fonts and the
// tray glyph painter.
#include "Fonts.h"
#include "Symbols.h"
#include "LineBreaks.h"
#include "TextLabel.h"
#include "Theme.h"
#include "TrayGlyph.h"
#include "ViewTexts.h"
#include "ViewTestApp.h"
#include "Widgets.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTimeZone>
#include <QAccessible>
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

using namespace brelo;

// Readable test output.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {
QPalette windowPalette(QColor window) {
    QPalette p = Theme::lightPalette();
    p.setColor(QPalette::Window, window);
    return p;
}
} // namespace

TEST(ViewKit, TemperatureLevelsAndColours) {
    test::viewApp();
    struct Case {
        std::optional<int64_t> celsius;
        TemperatureLevel want;
    };
    const Case cases[] = {{std::nullopt, TemperatureLevel::none}, {64, TemperatureLevel::normal},
                          {65, TemperatureLevel::amber},          {74, TemperatureLevel::amber},
                          {75, TemperatureLevel::red},            {110, TemperatureLevel::red}};
    for (const Case& c : cases)
        EXPECT_EQ(temperatureLevel(c.celsius, 65, 75), c.want) << c.celsius.value_or(-1);
    // A value at both levels is red.
    EXPECT_EQ(temperatureLevel(70, 70, 70), TemperatureLevel::red);

    const QPalette light = Theme::lightPalette();
    const QPalette dark = Theme::darkPalette();
    EXPECT_FALSE(Theme::isDark(light));
    EXPECT_TRUE(Theme::isDark(dark));
    EXPECT_FALSE(Theme::isDark(windowPalette(QColor(128, 128, 128))));
    EXPECT_TRUE(Theme::isDark(windowPalette(QColor(126, 126, 126))));
    EXPECT_EQ(Theme::amber().resolve(light).rgb(), qRgb(180, 105, 14));
    EXPECT_EQ(Theme::amber().resolve(dark).rgb(), qRgb(245, 179, 71));
    // As text, each reads at 4.5 : 1: the light amber takes a darker step of its hue, the rest
    // read as they are.
    const QColor lightAmber = temperatureColor(65, 65, 75, light);
    EXPECT_EQ(lightAmber, Theme::amberText(light));
    EXPECT_LT(lightAmber.lightness(), QColor(180, 105, 14).lightness());
    EXPECT_NEAR(lightAmber.hslHue(), QColor(180, 105, 14).hslHue(), 2);
    EXPECT_GE(contrastRatio(lightAmber, light.color(QPalette::Window)), 4.5);
    EXPECT_EQ(temperatureColor(65, 65, 75, dark).rgb(), qRgb(245, 179, 71));
    EXPECT_EQ(temperatureColor(80, 65, 75, light).rgb(), qRgb(192, 54, 44));
    EXPECT_EQ(temperatureColor(64, 65, 75, dark), Theme::primary(dark));
    EXPECT_EQ(temperatureColor(std::nullopt, 65, 75, light), Theme::secondary(light));
}

// A colour made to read on a background keeps its hue, moves away from the background (darker
// on light, lighter on dark) only as far as the ratio asks, and stays as it is where it reads.
TEST(ViewKit, ReadableColoursKeepTheirHue) {
    struct Case {
        const char* what;
        QColor color;
        QColor background;
        double ratio;
        bool unchanged;
    };
    const QColor lightWindow(0xEF, 0xEF, 0xEF), darkWindow(0x2A, 0x2A, 0x2C);
    const Case cases[] = {
        {"accent link on light", QColor(0x30, 0x8C, 0xC6), lightWindow, 4.5, false},
        {"accent link on dark", QColor(0x0A, 0x84, 0xFF), darkWindow, 4.5, false},
        {"accent under white text", QColor(0x0A, 0x84, 0xFF), Qt::white, 4.5, false},
        {"amber text on light", QColor(0xB4, 0x69, 0x0E), lightWindow, 4.5, false},
        {"green tick on light", QColor(0x34, 0xC7, 0x59), lightWindow, 3.0, false},
        {"amber on dark", QColor(0xF5, 0xB3, 0x47), darkWindow, 4.5, true},
        {"red on light", QColor(0xC0, 0x36, 0x2C), lightWindow, 4.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QColor made = Theme::readableOn(c.color, c.background, c.ratio);
        const double ratio = contrastRatio(made, c.background);
        EXPECT_GE(ratio, c.ratio);
        if (c.unchanged) {
            EXPECT_EQ(made.rgb(), c.color.rgb());
            continue;
        }
        EXPECT_LT(ratio, c.ratio + 0.5); // no further than it takes
        EXPECT_NEAR(made.hslHue(), c.color.hslHue(), 3);
        const bool darkBackground = c.background.lightness() < 128;
        EXPECT_EQ(made.lightness() > c.color.lightness(), darkBackground);
    }
}

TEST(ViewKit, HealthAndHourTexts) {
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    auto reading = [](int64_t warning, uint64_t errors, int64_t spare) {
        DriveReading r;
        r.criticalWarning = warning;
        r.mediaErrors = errors;
        r.availableSpare = spare;
        return r;
    };
    struct Case {
        DriveReading r;
        bool spare;
        const char* want;
    };
    const Case cases[] = {
        {reading(0, 0, 100), false, "Normal"},
        {reading(0, 0, 100), true, "Normal · Spare 100%"},
        {reading(4, 0, 9), true, "Critical warning · Spare 9%"},
        {reading(0, 1234, 100), false, "1,234 media errors"},
        {reading(1, 2, 100), false, "Critical warning · 2 media errors"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(healthSummaryText(c.r, c.spare, en), QString::fromUtf8(c.want));
    EXPECT_EQ(healthSummaryText(reading(0, 1234, 0), false, QLocale(QLocale::German)),
              QStringLiteral("1.234 media errors"));
    EXPECT_EQ(powerOnHoursText(0, en), QStringLiteral("—"));
    EXPECT_EQ(powerOnHoursText(12345, en), QStringLiteral("12,345 h"));
}

TEST(ViewKit, LastCheckedCountsWholeDaysInLocalTime) {
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const QDateTime now(QDate(2026, 3, 30), QTime(1, 30));
    struct Case {
        QDateTime when;
        const char* want;
    };
    const Case cases[] = {
        {now.addSecs(-3 * 3600), "today"}, // before midnight
        {now.addSecs(-30 * 3600), "yesterday"},
        {now.addSecs(-(5 * 24 + 2) * 3600), "5 days ago"},
        {now.addDays(2), "today"},
        // Across the spring change of 29 March: one calendar day, 23 hours.
        {QDateTime(QDate(2026, 3, 28), QTime(1, 30)), "2 days ago"},
        {QDateTime(QDate(2026, 3, 29), QTime(1, 30)), "yesterday"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lastCheckedText(c.when, now), QString::fromUtf8(c.want))
            << c.when.toString(Qt::ISODate).toStdString();
}

TEST(ViewKit, HourMinuteTime) {
    const QTime t(20, 59, 31);
    EXPECT_EQ(Theme::timeText(t, QLocale::c()), QStringLiteral("20:59"));
    EXPECT_EQ(Theme::timeText(t, QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringLiteral("8:59 PM"));
    EXPECT_EQ(Theme::timeText(t, QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("20:59"));
    EXPECT_EQ(Theme::timeText(t, QLocale(QLocale::Korean, QLocale::SouthKorea)),
              QStringLiteral("오후 8:59"));
    const QString taiwan = Theme::timeText(t, QLocale(QLocale::Chinese, QLocale::Taiwan));
    EXPECT_FALSE(taiwan.contains(QLatin1Char('B'))) << taiwan.toStdString();
    EXPECT_TRUE(taiwan.contains(QStringLiteral("8:59"))) << taiwan.toStdString();
}

TEST(ViewKit, VersionTexts) {
    EXPECT_EQ(appVersionText(QStringLiteral("1.2.0"), QStringLiteral("37")),
              QStringLiteral("1.2.0 (37)"));
    EXPECT_EQ(appVersionText(QStringLiteral("1.2.0"), QString()), QStringLiteral("1.2.0"));
    EXPECT_EQ(appVersionText(QStringLiteral("1.2.0"), std::nullopt), QStringLiteral("1.2.0"));
    EXPECT_EQ(appVersionText(std::nullopt, QStringLiteral("37")), QStringLiteral("— (37)"));
}

TEST(ViewKit, SymbolsLoadAndTakeTheirTint) {
    test::viewApp();
    for (const char* name : {"exclamationmark.triangle.fill", "chevron.right", "externaldrive",
                             "arrow.clockwise", "gearshape", "checkmark.circle.fill"}) {
        ASSERT_TRUE(hasSymbol(QLatin1String(name))) << name;
        const QImage image = symbolImage(QLatin1String(name), 16, QColor(200, 10, 10), 2);
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() == 255) {
                    ++inked;
                    EXPECT_EQ(c.rgb(), QColor(200, 10, 10).rgb()) << name;
                }
            }
        EXPECT_GT(inked, 10) << name;
    }
    EXPECT_FALSE(hasSymbol(QStringLiteral("no.such.symbol")));
    EXPECT_FALSE(hasSymbol(QStringLiteral("../i18n/brelo_en")));
}

TEST(ViewKit, ChineseTextHasGlyphs) {
    test::viewApp();
    EXPECT_TRUE(fontCovers(Theme::font(13), QStringLiteral("工作盘 · 显示 窗口 帮助")));
}

TEST(ViewKit, DriveGlyphShapes) {
    test::viewApp();
    using MenubarGlyph::Variant;
    auto solid = [](const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) > 200; };
    auto clear = [](const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) < 40; };
    for (Variant v : {Variant::lid, Variant::lidvent}) {
        const QImage image = renderStatusImage(v, statusLabel(QStringLiteral(" 38°"), Qt::black), 2);
        ASSERT_EQ(image.height(), 33);
        EXPECT_TRUE(solid(image, 9, 19)) << "body";
        EXPECT_TRUE(solid(image, 19, 6)) << "lid above the body";
        EXPECT_TRUE(clear(image, 19, 12)) << "gap between lid and body";
        EXPECT_TRUE(clear(image, 30, 25)) << "light";
        EXPECT_EQ(clear(image, 13, 25), v == Variant::lidvent) << "vent";
        EXPECT_TRUE(clear(image, 0, 0));
        EXPECT_TRUE(clear(image, image.width() - 1, 0));
    }
    // The system variant shows the symbol, drawn elsewhere than the outline.
    const QImage system = makeStatusGlyph(Variant::system, 2);
    EXPECT_GT(system.width(), 30);
    int inked = 0;
    for (int y = 0; y < system.height(); ++y)
        for (int x = 0; x < system.width(); ++x)
            inked += qAlpha(system.pixel(x, y)) > 128;
    EXPECT_GT(inked, 50);
}

// At a tray's sizes the lid's and the body's straight edges lie on whole pixels: down the
// middle of the glyph every pixel is ink or clear, none a grey seam row between the two.
TEST(ViewKit, GlyphEdgesFallOnWholePixels) {
    test::viewApp();
    for (const qreal scale : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(scale);
        const QImage image = makeStatusGlyph(MenubarGlyph::Variant::lid, scale);
        const int x = image.width() / 2;
        for (int y = 0; y < image.height(); ++y) {
            const int alpha = qAlpha(image.pixel(x, y));
            EXPECT_TRUE(alpha < 16 || alpha > 239) << "row " << y << " alpha " << alpha;
        }
    }
}

// For a tray slot lower than the item, the picture is drawn at the slot's height: exactly that
// many pixel rows, the glyph's edges still on whole pixels, the title still whole.
TEST(ViewKit, StatusImageDrawnForALowSlot) {
    test::viewApp();
    using MenubarGlyph::Variant;
    for (const int slot : {14, 16}) {
        for (const qreal scale : {1.0, 2.0}) {
            SCOPED_TRACE(QStringLiteral("%1 px at %2x").arg(slot).arg(scale).toStdString());
            const StatusLabel title = statusLabel(QStringLiteral(" 38°"), Qt::black);
            const QImage image = renderStatusImage(Variant::lid, title, scale, Qt::black, false,
                                                   QColor(), slot);
            EXPECT_EQ(image.height(), int(slot * scale));
            EXPECT_EQ(image.width(), int(std::ceil(statusImageSize(title, slot).width() * scale)));
            EXPECT_LT(statusImageSize(title, slot).width(), statusImageSize(title).width());
            // Down the middle of the glyph: ink or clear, no grey seam.
            const int x = int(glyphImageSize(slot).width() * scale / 2);
            for (int y = 0; y < image.height(); ++y) {
                const int alpha = qAlpha(image.pixel(x, y));
                EXPECT_TRUE(alpha < 16 || alpha > 239) << "row " << y << " alpha " << alpha;
            }
            // The title's digits are drawn whole, clear of the top and bottom rows.
            int top = image.height(), bottom = -1;
            for (int y = 0; y < image.height(); ++y)
                for (int tx = int(std::ceil(glyphImageSize(slot).width() * scale)); tx < image.width(); ++tx)
                    if (qAlpha(image.pixel(tx, y)) > 128) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            EXPECT_GT(top, 0);
            EXPECT_LT(bottom, image.height() - 1);
        }
    }
}

TEST(ViewKit, StatusImageSizesKeepDigitsSteady) {
    test::viewApp();
    using MenubarGlyph::Variant;
    auto image = [](const char* text, qreal scale) {
        return renderStatusImage(Variant::lid, statusLabel(QString::fromUtf8(text), Qt::black),
                                 scale);
    };
    const QImage hot = image(" 67°", 2), warm = image(" 52°", 2), cool = image(" 38°", 2);
    EXPECT_EQ(hot.width(), warm.width());
    EXPECT_EQ(hot.width(), cool.width());
    EXPECT_LT(image(" —", 2).width(), cool.width());
    const QImage zoom = image(" 38°", 4);
    EXPECT_EQ(zoom.width(), 2 * cool.width());
    EXPECT_EQ(zoom.height(), 65);
    EXPECT_TRUE(zoom.hasAlphaChannel());
    // Ink where the title is.
    int ink = 0;
    for (int y = 0; y < hot.height(); ++y)
        for (int x = 42; x < hot.width(); ++x)
            ink += qAlpha(hot.pixel(x, y)) > 128;
    EXPECT_GT(ink, 30);
    EXPECT_TRUE(renderStatusImage(Variant::lid, statusLabel(QStringLiteral("1"), Qt::black), 0)
                    .isNull());
    EXPECT_TRUE(renderStatusImage(Variant::lid, statusLabel(QStringLiteral("1"), Qt::black), 1e6)
                    .isNull());
}

TEST(ViewKit, GlyphVariantNames) {
    using MenubarGlyph::Variant;
    EXPECT_EQ(MenubarGlyph::variantFromText(QStringLiteral("lidvent")), Variant::lidvent);
    EXPECT_EQ(MenubarGlyph::variantFromText(QStringLiteral("system")), Variant::system);
    EXPECT_EQ(MenubarGlyph::variantFromText(QStringLiteral("LIDVENT")), Variant::lid);
    EXPECT_EQ(MenubarGlyph::variantFromText(QString()), Variant::lid);
}

// A divider covers exactly one row of device pixels, at its edge, at any scale.
TEST(ViewKit, DividerIsOneDevicePixelAtEveryScale) {
    test::viewApp();
    class Row : public QWidget {
    protected:
        void paintEvent(QPaintEvent*) override { paintDividers(*this); }
    };
    for (const Qt::Edge edge : {Qt::BottomEdge, Qt::TopEdge}) {
        Row row;
        row.resize(40, 20);
        setDividers(&row, edge);
        for (const qreal scale : {1.0, 1.5, 2.0, 3.0}) {
            QImage image(int(std::ceil(40 * scale)), int(std::ceil(20 * scale)),
                         QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::transparent);
            row.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            QList<int> inked;
            for (int y = 0; y < image.height(); ++y)
                if (qAlpha(image.pixel(image.width() / 2, y)) > 0)
                    inked << y;
            const int want = edge == Qt::BottomEdge ? image.height() - 1 : 0;
            EXPECT_EQ(inked, QList<int>({want})) << scale;
        }
    }
}

// Medium asks for a face the family has: the nearest heavier one when there is no medium
// (DejaVu Sans has book and bold), never a fallback to regular.
TEST(ViewKit, WeightsAboveRegularUseAFaceTheFamilyHas) {
    test::viewApp();
    const QFont medium = Theme::font(13, Theme::medium);
    ASSERT_EQ(QFontInfo(medium).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(medium.weight(), QFont::Bold);
    EXPECT_EQ(QFontInfo(medium).weight(), QFont::Bold);
    EXPECT_EQ(Theme::font(13, Theme::semibold).weight(), QFont::Bold);
    EXPECT_EQ(Theme::font(13).weight(), QFont::Normal);
    EXPECT_EQ(Theme::font(22, Theme::light).weight(), QFont::Light);
}

TEST(ViewKit, WrappedTextKeepsItsExtraLineSpacing) {
    test::viewApp();
    TextLabel label(QStringLiteral("one two three four five six seven eight nine ten eleven"),
                    Theme::font(11.5));
    label.setWrapping(true);
    const int width = 90;
    const int plain = label.heightForWidth(width);
    label.resize(width, plain);
    const int lines = int(label.shownLines().size());
    ASSERT_GE(lines, 3);
    label.setLineSpacing(2.5);
    EXPECT_NEAR(label.heightForWidth(width) - plain, (lines - 1) * 2.5, 1.0);
}

// A value that does not fit even shrunk goes on to a second line, whole, broken between the
// parts of its list; a word too long for any line is cut with an ellipsis at the line's end.
TEST(ViewKit, LongTextsWrapOrEndInAnEllipsisInsteadOfBeingCut) {
    test::viewApp();
    TextLabel value(QStringLiteral("Critical warning · 3 media errors · Spare 87%"),
                    Theme::font(11.5, Theme::medium));
    value.setMinimumScale(0.85);
    value.setWrapWhenCut(true);
    value.resize(600, value.heightForWidth(600));
    EXPECT_EQ(value.shownLines(), QStringList({value.text()}));
    const int oneLine = value.height();

    QFont shrunk = value.font();
    shrunk.setPointSizeF(shrunk.pointSizeF() * 0.85);
    // Room for two parts and the dot after them, not for the third; the dot goes with the
    // break, at neither line's edge.
    const QString twoParts = QStringLiteral("Critical warning · 3 media errors ·");
    const int narrow = int(std::ceil(QFontMetricsF(shrunk).horizontalAdvance(twoParts))) + 2;
    value.resize(narrow, value.heightForWidth(narrow));
    EXPECT_EQ(value.shownLines(), QStringList({QStringLiteral("Critical warning · 3 media errors"),
                                               QStringLiteral("Spare 87%")}));
    EXPECT_EQ(value.shownText(), value.text());
    EXPECT_GT(value.height(), oneLine);

    TextLabel recognized(QStringLiteral("Disk recognized: ") + QString(60, QLatin1Char('W')),
                         Theme::font(11));
    recognized.setWrapping(true);
    recognized.resize(200, recognized.heightForWidth(200));
    const QStringList lines = recognized.shownLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Disk recognized: "));
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
    EXPECT_LE(QFontMetricsF(recognized.font()).horizontalAdvance(lines[1]), 200);
}

namespace {
// The width of a text in a label's font, rounded up, plus slack for whole-pixel metrics.
int widthOf(const TextLabel& label, const QString& text) {
    return int(std::ceil(QFontMetricsF(label.font()).horizontalAdvance(text))) + 2;
}
} // namespace

// Japanese wraps between phrases, never inside one (a particle or an ending parted from its
// word), at any width that holds the longest phrase; narrower, the text still stays inside.
TEST(ViewKit, JapaneseWrapsBetweenPhrases) {
    test::viewApp();
    const QList<QStringList> sentences = {
        {QStringLiteral("ドライブから"), QStringLiteral("有効な"), QStringLiteral("温度が"),
         QStringLiteral("報告されませんでした。")},
        {QStringLiteral("ドライブを"), QStringLiteral("接続し"), QStringLiteral("直すか、"),
         QStringLiteral("別の"), QStringLiteral("ポートを"), QStringLiteral("試してください")},
    };
    for (const QStringList& phrases : sentences) {
        const QString text = phrases.join(QString());
        SCOPED_TRACE(text.toStdString());
        TextLabel label(text, Theme::font(12));
        label.setWrapping(true);
        int longest = 0;
        for (const QString& phrase : phrases)
            longest = std::max(longest, widthOf(label, phrase));
        for (int width = longest; width < widthOf(label, text); width += 7) {
            label.resize(width, label.heightForWidth(width));
            const QStringList lines = label.shownLines();
            EXPECT_EQ(lines.join(QString()), text) << width;
            // Each line is made of whole phrases.
            qsizetype next = 0;
            for (const QString& line : lines) {
                QString whole;
                while (next < phrases.size() && whole.size() < line.size())
                    whole += phrases[next++];
                EXPECT_EQ(line, whole) << "at width " << width;
            }
        }
        // Narrower than a phrase: broken inside it rather than running past the edge.
        const int narrow = longest * 2 / 3;
        label.resize(narrow, label.heightForWidth(narrow));
        for (const QString& line : label.shownLines())
            EXPECT_LE(QFontMetricsF(label.font()).horizontalAdvance(line), narrow + 0.5);
    }
}

// A program's or a file's name never breaks at its hyphens, at any width that holds it; other
// hyphenated words keep their breaks; what a screen reader gets is the text as written.
TEST(ViewKit, NamesStayWholeWhenTextWraps) {
    test::viewApp();
    const QString name = QStringLiteral("brelo-nvme-helper");
    const QString text = QStringLiteral("Brelo asks its small helper, ") + name +
                         QStringLiteral(", which holds that one right.");
    TextLabel label(text, Theme::font(11.5));
    label.setWrapping(true);
    // From the width of the name with the comma that sticks to it.
    for (int width = widthOf(label, name + QLatin1Char(',')); width < widthOf(label, text); width += 3) {
        label.resize(width, label.heightForWidth(width));
        const QStringList lines = label.shownLines();
        EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')),
                  QString(text).remove(QLatin1Char(' ')));
        EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(),
                                [&](const QString& l) { return l.contains(name); }))
            << width << ": " << lines.join(QStringLiteral(" / ")).toStdString();
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&label)->text(QAccessible::Name), text);

    const QString joined = joinNames(QStringLiteral(
        "(gnome-shell-extension-appindicator) Ko-fi NVMe-Laufwerk peut-être /usr/bin/brelo-nvme-helper"));
    EXPECT_EQ(withoutJoiners(joined), QStringLiteral("(gnome-shell-extension-appindicator) Ko-fi "
                                                     "NVMe-Laufwerk peut-être "
                                                     "/usr/bin/brelo-nvme-helper"));
    EXPECT_EQ(joined.count(wordJoiner), 3 + 2);
    EXPECT_TRUE(joined.contains(QStringLiteral("Ko-fi")));
    EXPECT_TRUE(joined.contains(QStringLiteral("NVMe-Laufwerk")));
    EXPECT_TRUE(joined.contains(QStringLiteral("peut-être")));
}

// Centred wrapped lines are balanced: as many lines as the width needs, none of them a word
// left alone.
TEST(ViewKit, CentredLinesAreBalanced) {
    test::viewApp();
    TextLabel label(QStringLiteral("Monitorización de la temperatura de discos externos"),
                    Theme::font(11.5));
    label.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label.setWrapping(true);
    const int width = widthOf(label, QStringLiteral("Monitorización de la temperatura de discos"));
    label.resize(width, label.heightForWidth(width));
    ASSERT_EQ(label.shownLines().last(), QStringLiteral("externos")) << "the case to mend";
    const int height = label.height();

    label.setBalanced(true);
    EXPECT_EQ(label.heightForWidth(width), height);
    const QStringList lines = label.shownLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.join(QString()), label.text());
    EXPECT_TRUE(lines.last().trimmed().contains(QLatin1Char(' '))) << lines.last().toStdString();
    // The lines are centred on the label's middle.
    QImage image(label.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    label.render(&image);
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_NEAR(left + right, image.width(), 3);
}

// A text cut at its tail keeps its ending (a tag) whole: what comes before it is cut first.
TEST(ViewKit, KeptTailStaysWholeWhenTheTextIsCut) {
    test::viewApp();
    const QString tail = QStringLiteral(" · 500 GB · Built-in");
    TextLabel label(QStringLiteral("APPLE SSD AP0512Z") + tail, Theme::font(11.5));
    label.setKeptTail(tail);
    const QFontMetricsF fm(label.font());
    label.resize(widthOf(label, label.text()), 20);
    EXPECT_EQ(label.shownText(), label.text());
    for (const int width : {widthOf(label, QStringLiteral("APPLE SSD") + tail),
                            widthOf(label, QStringLiteral("APPL") + tail)}) {
        label.resize(width, 20);
        const QString shown = label.shownText();
        EXPECT_TRUE(shown.endsWith(QChar(0x2026) + tail)) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith(QLatin1Char('A'))) << shown.toStdString();
        EXPECT_LE(fm.horizontalAdvance(shown), width);
    }
    // No room even for the tail: cut like any text.
    label.resize(widthOf(label, tail) / 2, 20);
    EXPECT_LE(fm.horizontalAdvance(label.shownText()), label.width());
}
