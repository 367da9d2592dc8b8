// What the tray item shows for drives, settings and the two environment overrides.
#include "TrayAppearance.h"
#include "TestDrives.h"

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
