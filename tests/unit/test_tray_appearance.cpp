// What the tray item shows for drives, settings and the two environment overrides, and the
// colours it is drawn in on each kind of tray.
#include <glib.h> // before Qt: its headers use names Qt defines as macros

#include "Theme.h"
#include "TrayAppearance.h"
#include "TrayGlyph.h"
#include "TrayInk.h"
#include "TraySquare.h"
#include "ViewTestApp.h"
#include "TestDrives.h"

#include <QDir>
#include <QPainter>
#include <cmath>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace brelo;
using test::driveAt;

namespace {


TEST(TrayAppearance, Table) {
    using S = MenubarStyle;
    using P = ImagePosition;
    std::optional<QString> none;
    struct Case {
        const char* name;
        std::optional<Drive> drive;
        S style;
        int threshold;
        TempUnit unit;
        std::optional<QString> styleVar, tempVar;
        QString title;
        P position;
        QString tooltip;
        int amber;
    };
    const Drive noReading = [] {
        Drive d = driveAt(0);
        d.reading.reset();
        return d;
    }();
    const Case cases[] = {
        {"temperature shows", driveAt(48, {51, 39}), S::iconAndTemp, 75, TempUnit::celsius, none,
         none, " 51°", P::leading, "Lexar SSD · 51°C", 65},
        {"at the warning level", driveAt(65), S::onlyWhenAbnormal, 75, TempUnit::celsius, none,
         none, " 65°", P::leading, "Lexar SSD · 65°C", 65},
        {"one under it", driveAt(64), S::onlyWhenAbnormal, 75, TempUnit::celsius, none, none, "",
         P::imageOnly, "Lexar SSD · 64°C", 0},
        {"level capped at 70", driveAt(69), S::onlyWhenAbnormal, 90, TempUnit::celsius, none,
         none, "", P::imageOnly, "Lexar SSD · 69°C", 0},
        {"capped level reached", driveAt(70), S::onlyWhenAbnormal, 90, TempUnit::celsius, none,
         none, " 70°", P::leading, "Lexar SSD · 70°C", 70},
        {"level floored at 40", driveAt(40), S::onlyWhenAbnormal, 45, TempUnit::celsius, none,
         none, " 40°", P::leading, "Lexar SSD · 40°C", 40},
        {"Fahrenheit", driveAt(50), S::iconAndTemp, 75, TempUnit::fahrenheit, none, none, " 122°",
         P::leading, "Lexar SSD · 122°F", 65},
        {"no drive", std::nullopt, S::iconAndTemp, 75, TempUnit::celsius, none, none, " —",
         P::leading, "Brelo", 65},
        {"no reading", noReading, S::iconAndTemp, 75, TempUnit::celsius, none, none, " —",
         P::leading, "Brelo", 65},
        {"no drive, only when abnormal", std::nullopt, S::onlyWhenAbnormal, 75,
         TempUnit::celsius, none, none, "", P::imageOnly, "Brelo", 0},
        {"icon only keeps the tooltip", driveAt(71), S::iconOnly, 75, TempUnit::celsius, none,
         none, "", P::imageOnly, "Lexar SSD · 71°C", 0},
        {"style variable wins", driveAt(71), S::iconAndTemp, 75, TempUnit::celsius,
         QString("iconOnly"), none, "", P::imageOnly, "Lexar SSD · 71°C", 0},
        {"style variable over icon only", driveAt(71), S::iconOnly, 75, TempUnit::celsius,
         QString("iconAndTemp"), QString("0"), " 71°", P::leading, "Lexar SSD · 71°C", 65},
        {"unknown style, temperature off", driveAt(71), S::iconAndTemp, 75, TempUnit::celsius,
         QString("ICONONLY"), QString("0"), "", P::imageOnly, "Lexar SSD · 71°C", 0},
        {"temperature variable 1 changes nothing", driveAt(71), S::iconAndTemp, 75,
         TempUnit::celsius, none, QString("1"), " 71°", P::leading, "Lexar SSD · 71°C", 65},
    };
    for (const Case& c : cases) {
        TrayInputs in;
        in.drive = c.drive;
        in.driveName = "Lexar SSD";
        in.style = c.style;
        in.thresholdC = c.threshold;
        in.unit = c.unit;
        in.styleVariable = c.styleVar;
        in.tempVariable = c.tempVar;
        const TrayAppearance a = trayAppearance(in);
        EXPECT_EQ(a.title, c.title) << c.name;
        EXPECT_EQ(a.position, c.position) << c.name;
        EXPECT_EQ(a.tooltip, c.tooltip) << c.name;
        EXPECT_EQ(a.amberC, c.amber) << c.name;
        if (a.showsTitle()) {
            // The colour follows the peak against the amber and red levels.
            EXPECT_EQ(a.redC, c.threshold) << c.name;
            EXPECT_EQ(a.titlePeak, c.drive ? c.drive->peak() : std::nullopt) << c.name;
        }
    }
}

// The tooltip is plain text on one line, with the name bounded; the XEmbed tray's tooltip window
// gets markup that shows it as it is.
// The text GLib's markup parser (Pango's) reads from markup; empty when it cannot be read.
QString markupText(const QString& markup) {
    GMarkupParser parser{};
    parser.text = [](GMarkupParseContext*, const gchar* text, gsize length, gpointer out, GError**) {
        static_cast<QByteArray*>(out)->append(text, qsizetype(length));
    };
    QByteArray text;
    GMarkupParseContext* context =
        g_markup_parse_context_new(&parser, GMarkupParseFlags(0), &text, nullptr);
    const QByteArray document = "<markup>" + markup.toUtf8() + "</markup>";
    const bool read = g_markup_parse_context_parse(context, document.constData(), document.size(),
                                                   nullptr) &&
                      g_markup_parse_context_end_parse(context, nullptr);
    g_markup_parse_context_free(context);
    return read ? QString::fromUtf8(text) : QString();
}

TEST(TrayAppearance, TooltipIsPlainBoundedText) {
    struct Case {
        QString name;
        QString want;
    };
    const Case cases[] = {
        {"<b>X</b><a href=\"https://example.com\">y</a> & z",
         "<b>X</b><a href=\"https://example.com\">y</a> & z · 45°C"},
        {QString(3000, QLatin1Char('M')), QString(63, QLatin1Char('M')) + "… · 45°C"},
        {"\u202Egnp.exe\u202C\nsecond line", "gnp.exe second line · 45°C"},
        {"&lt;b&gt;", "&lt;b&gt; · 45°C"},
    };
    for (const Case& c : cases) {
        TrayInputs in;
        in.drive = driveAt(45);
        in.driveName = c.name;
        const TrayAppearance a = trayAppearance(in);
        EXPECT_EQ(a.tooltip, c.want);
        const QString handed = embeddedTrayToolTip(a.tooltip);
        EXPECT_TRUE(Qt::mightBeRichText(handed)) << handed.toStdString();
        QTextDocument shown;
        shown.setHtml(handed);
        EXPECT_EQ(shown.toPlainText(), c.want) << handed.toStdString();

        // A StatusNotifierItem host reads it as Pango markup or as Qt's rich text.
        const QString sni = statusNotifierToolTip(a.tooltip);
        EXPECT_EQ(markupText(sni), c.want) << sni.toStdString();
        QTextDocument rich;
        rich.setHtml(sni);
        if (Qt::mightBeRichText(sni))
            EXPECT_EQ(rich.toPlainText(), c.want) << sni.toStdString();
        else
            EXPECT_EQ(sni, c.want);
    }
}

// The open panel's highlight is part of what the item shows: an item that skips an
// appearance equal to the shown one still repaints for it.
TEST(TrayAppearance, HighlightIsPartOfTheAppearance) {
    TrayInputs in;
    in.drive = driveAt(43);
    const TrayAppearance plain = trayAppearance(in);
    in.highlighted = true;
    const TrayAppearance highlighted = trayAppearance(in);
    EXPECT_FALSE(plain.highlighted);
    EXPECT_TRUE(highlighted.highlighted);
    EXPECT_NE(plain, highlighted);
    EXPECT_EQ(highlighted.title, plain.title);
}

} // namespace

// The ink reads on the tray it was chosen for: dark or light, and the grey between where
// neither black nor white reaches much, the glyph and the dash keep 4.5 : 1, and warm and hot
// take the form made for that background.
TEST(TrayInk, ReadsOnEveryBackground) {
    struct Case {
        QColor background;
        bool darkInk;
        bool roomForMargin = true; // a mid grey leaves none: the least contrast holds
    };
    const Case cases[] = {
        {QColor(0x35, 0x35, 0x35), false}, {QColor(0x26, 0x26, 0x26), false},
        {QColor(0xf6, 0xf5, 0xf4), true},  {QColor(0xda, 0xda, 0xd6), true},
        {QColor(0x80, 0x80, 0x80), true, false},  {QColor(0x1e, 0x3a, 0x8a), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background.name().toStdString());
        const TrayInk ink = inkOnBackground(c.background);
        EXPECT_FALSE(ink.plate);
        EXPECT_EQ(ink.glyph.lightness() < 128, c.darkInk);
        EXPECT_GE(contrastRatio(ink.glyph, c.background), minimumContrast);
        // Dimmed with a margin: the anti-aliased pixels of a thin font still read.
        const double adjusted = c.roomForMargin ? adjustedContrast : minimumContrast;
        EXPECT_GE(contrastRatio(ink.secondary, c.background), adjusted);
        EXPECT_NE(ink.secondary, ink.glyph) << "the dash is dimmer";
        // Warm and hot keep their hue, moved toward the ink only as far as reading needs, and
        // when moved, with the same margin.
        for (const auto& [shown, design] :
             {std::pair{ink.warm, c.darkInk ? Theme::amber().light : Theme::amber().dark},
              std::pair{ink.hot, c.darkInk ? Theme::red().light : Theme::red().dark}}) {
            EXPECT_NEAR(shown.hueF(), design.hueF(), 0.03);
            EXPECT_GE(contrastRatio(shown, c.background),
                      shown == design ? minimumContrast : adjusted);
        }
    }
    // The item's own plate: every ink on it, and on its lighter form while the panel is open.
    for (const bool open : {false, true}) {
        const TrayInk plate = plateInk(open);
        ASSERT_TRUE(plate.plate);
        const QColor behind = open ? plate.highlight : *plate.plate;
        EXPECT_GE(contrastRatio(plate.glyph, behind), minimumContrast);
        EXPECT_GE(contrastRatio(plate.secondary, behind), adjustedContrast);
        EXPECT_GE(contrastRatio(plate.warm, behind), minimumContrast);
        EXPECT_GE(contrastRatio(plate.hot, behind), minimumContrast);
    }
    // On the closed plate, where the item is seen most, amber and red are the design's own
    // (moved toward the ink for the open plate, they would read as pale orange and pink).
    EXPECT_EQ(plateInk().warm, Theme::amber().dark);
    EXPECT_EQ(plateInk().hot, Theme::red().dark);
}

TEST(TrayInk, TitleTakesTheColourOfItsLevel) {
    const TrayInk ink = inkOnBackground(Qt::white);
    EXPECT_EQ(titleInk(ink, std::nullopt, 65, 75), ink.secondary);
    EXPECT_EQ(titleInk(ink, 64, 65, 75), ink.glyph);
    EXPECT_EQ(titleInk(ink, 65, 65, 75), ink.warm);
    EXPECT_EQ(titleInk(ink, 75, 65, 75), ink.hot);
}

// A tray's published colours: twelve 16-bit channels in 32-bit values; its foreground is the
// ink unless it would not read on the background seen behind the icon.
TEST(TrayInk, PublishedColours) {
    const quint32 values[] = {0xffff, 0xffff, 0xffff, 0xcccc, 0, 0,
                              0xf5f5, 0x7979, 0,      0x4e4e, 0x9a9a, 0x0606};
    const QByteArray property(reinterpret_cast<const char*>(values), sizeof values);
    const auto colors = decodeTrayColors(property);
    ASSERT_TRUE(colors);
    EXPECT_EQ(colors->foreground, QColor(255, 255, 255));
    EXPECT_EQ(colors->error, QColor(0xcc, 0, 0));
    EXPECT_EQ(colors->warning, QColor(0xf5, 0x79, 0));
    EXPECT_EQ(colors->success, QColor(0x4e, 0x9a, 0x06));
    EXPECT_FALSE(decodeTrayColors(property.left(44)));

    const TrayInk onDark = inkFromTrayColors(*colors, QColor(0x30, 0x30, 0x30));
    EXPECT_EQ(onDark.glyph, colors->foreground);
    EXPECT_EQ(onDark.warm, colors->warning);
    EXPECT_GE(contrastRatio(onDark.hot, QColor(0x30, 0x30, 0x30)), adjustedContrast)
        << "the published red, lightened to read with a margin";
    EXPECT_GE(contrastRatio(onDark.secondary, QColor(0x30, 0x30, 0x30)), adjustedContrast);
    EXPECT_EQ(inkFromTrayColors(*colors, std::nullopt).glyph, colors->foreground);
    // White published for a light background: the background decides.
    EXPECT_EQ(inkFromTrayColors(*colors, QColor(0xf0, 0xf0, 0xf0)),
              inkOnBackground(QColor(0xf0, 0xf0, 0xf0)));
}

TEST(TrayInk, CommonColourOfALine) {
    const quint32 line[] = {0x00202020, 0x00ffffff, 0x00202020, 0x00101010, 0x00202020};
    EXPECT_EQ(commonColor(line, 5, false), QColor(0x20, 0x20, 0x20));
    EXPECT_FALSE(commonColor(line, 0, false));
}

namespace {

// The rows from the first to the last that hold a pixel of the ink itself (within a small
// distance: the digits' core, not their antialiased edge).
int inkHeight(const QImage& image, const QColor& ink) {
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = QColor::fromRgba(image.pixel(x, y));
            if (std::abs(p.red() - ink.red()) + std::abs(p.green() - ink.green()) +
                    std::abs(p.blue() - ink.blue()) <= 40) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    return top < 0 ? 0 : bottom - top + 1;
}

} // namespace

// The square pictures of a StatusNotifierItem host: each size drawn for itself, the digits of
// two- and three-digit temperatures (°C and °F titles alike) as tall as the square allows,
// hot red reading on the plate.
TEST(TraySquare, DigitsAsTallAsTheSquareAllows) {
    test::viewApp();
    const QString pictures = QString(BRELO_BINARY_DIR) + "/tests/pictures";
    QDir().mkpath(pictures);
    EXPECT_EQ(std::vector<int>(std::begin(squareSides), std::end(squareSides)),
              (std::vector<int>{16, 22, 32, 64}));
    struct Case {
        const char* what;
        QString title;
        int64_t peakC;
        int side;
        int atLeast; // digit height in pixels
    };
    const Case cases[] = {
        {"45 °C", " 45°", 45, 22, 10},   {"104 °C", " 104°", 104, 22, 8},
        {"68 °F", " 68°", 20, 22, 10},   {"113 °F", " 113°", 45, 22, 8},
        {"45 °C", " 45°", 45, 16, 7},    {"104 °C", " 104°", 104, 16, 6},
        {"68 °F", " 68°", 20, 16, 7},    {"113 °F", " 113°", 45, 16, 6},
        {"104 °C", " 104°", 104, 64, 28},
    };
    const TrayInk ink = plateInk();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(c.side));
        TrayAppearance appearance;
        appearance.title = c.title;
        appearance.titlePeak = c.peakC;
        appearance.amberC = 65;
        appearance.redC = 75;
        const QImage image = squareImage(appearance, ink, c.side);
        ASSERT_EQ(image.size(), QSize(c.side, c.side));
        const QColor colour = titleInk(ink, c.peakC, 65, 75);
        const int height = inkHeight(image, colour);
        RecordProperty(std::string(c.what) + " " + std::to_string(c.side) + " px", height);
        EXPECT_GE(height, c.atLeast);
        EXPECT_LE(height, c.side - 4) << "inside the plate";
        // The ink's core at full strength on the plate: hot red reads there.
        EXPECT_GE(contrastRatio(colour, *ink.plate), minimumContrast);
        image.save(pictures + QStringLiteral("/square-%1-%2.png")
                                  .arg(QString::fromUtf8(c.what).remove(' ').remove(QChar(0xB0)))
                                  .arg(c.side));
    }
}

// The embedded item's title has one weight whatever its ink: light digits laid over a dark
// tray and dark digits over a light one (the picture is transparent, the tray shows through)
// cover as much of it.
TEST(TrayPicture, TitleWeighsTheSameInLightAndDarkInk) {
    test::viewApp();
    for (const qreal scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // The share of the way from the tray's colour to the ink, summed over the title.
        const auto coverage = [&](const QColor& ink, const QColor& tray) {
            QImage image(renderStatusImage(MenubarGlyph::Variant::lidvent,
                                           statusLabel(QStringLiteral(" 45°"), ink), scale, ink));
            image.setDevicePixelRatio(1); // laid over pixel for pixel
            QImage shown(image.size(), QImage::Format_RGB32);
            shown.fill(tray);
            QPainter(&shown).drawImage(0, 0, image);
            shown.save(QString(BRELO_BINARY_DIR) + QStringLiteral("/tests/pictures/title-%1-%2x.png")
                                                       .arg(ink.name().mid(1))
                                                       .arg(int(scale)));
            double sum = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = int(std::ceil(19.8 * scale)); x < shown.width(); ++x)
                    sum += double(qGreen(shown.pixel(x, y)) - tray.green()) /
                           (ink.green() - tray.green());
            return sum;
        };
        const double light = coverage(QColor(0xf5, 0xf5, 0xf5), QColor(0x26, 0x26, 0x26));
        const double dark = coverage(QColor(0x11, 0x11, 0x11), QColor(0xee, 0xee, 0xee));
        RecordProperty("light/dark at " + std::to_string(int(scale)), std::to_string(light / dark));
        EXPECT_NEAR(light / dark, 1.0, 0.05);
    }
}

// Without a reading the square shows a dash, level with the middle of the square at every
// size (digits stand on the baseline; a dash drawn the same way sat low).
TEST(TraySquare, DashSitsInTheMiddle) {
    test::viewApp();
    const TrayInk ink = plateInk();
    for (const int side : squareSides) {
        SCOPED_TRACE(side);
        TrayAppearance appearance;
        appearance.title = QStringLiteral(" —");
        appearance.amberC = 65;
        appearance.redC = 75;
        const QImage image = squareImage(appearance, ink, side);
        image.save(QString(BRELO_BINARY_DIR) + QStringLiteral("/tests/pictures/square-dash-%1.png").arg(side));
        // The ink's rows, weighted by how far each pixel stands from the plate, in the middle
        // columns (clear of the plate's rounded corners).
        double weight = 0, sum = 0;
        for (int y = 0; y < side; ++y)
            for (int x = side / 4; x < side - side / 4; ++x) {
                const QColor p = QColor::fromRgba(image.pixel(x, y));
                const double w = std::abs(p.red() - ink.plate->red()) +
                                 std::abs(p.green() - ink.plate->green()) +
                                 std::abs(p.blue() - ink.plate->blue());
                weight += w;
                sum += w * (y + 0.5);
            }
        ASSERT_GT(weight, 0) << "no dash";
        EXPECT_NEAR(sum / weight, side / 2.0, 0.75);
    }
}
