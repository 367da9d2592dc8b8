// The screenshot renderer's offscreen scenarios, rendered in process in a light and a dark
// palette and checked for what a person would see.
#include "AppStore.h"
#include "DisksPane.h"
#include "DriveList.h"
#include "Fixtures.h"
#include "Fonts.h"
#include "GeneralPane.h"
#include "NotifyPane.h"
#include "PanelView.h"
#include "Render.h"
#include "RenderScenarios.h"
#include "SceneShell.h"
#include "Settings.h"
#include "SettingsScenarios.h"
#include "SupportPane.h"
#include "TextLabel.h"
#include "TrayInk.h"
#include "Theme.h"
#include "ImageChecks.h"
#include "ViewTestApp.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QSlider>
#include <QStyleOptionButton>
#include <gtest/gtest.h>

#include <map>

using namespace brelo;
using namespace brelo::diagnostics;

namespace {

// Every scenario rendered offscreen, with its width. Add a row for each new one.
struct Row {
    const char* name;
    int width;
};
const Row offscreenScenarios[] = {
    {"list", 300},         {"single", 300},       {"single-list", 300},
    {"five", 300},         {"twins", 300},        {"list-internal", 300},
    {"internal-only", 300}, {"internal-detail", 300}, {"alias", 300},
    {"twins-detail", 300}, {"detail", 300},       {"list-scene", 372},
    {"detail-scene", 372}, {"detail-sick", 300},  {"broken", 300},
    {"broken-list", 300},  {"empty", 300},        {"hidden", 300},
    {"settings", 520},     {"settings-general", 520}, {"about", 300},
    {"settings-twins", 520}, {"settings-disks", 520}, {"settings-notify", 520},
    {"settings-faq", 520},
};

constexpr int scale = 2;

struct Picture {
    std::unique_ptr<RenderEnv> env;
    std::unique_ptr<QWidget> view;
    QImage image;
};

Picture render(const char* name, const QPalette& palette) {
    test::viewApp();
    QApplication::setPalette(palette);
    Picture p;
    p.env = std::make_unique<RenderEnv>();
    p.view = buildScenarioView(QString::fromUtf8(name), *p.env);
    if (p.view) {
        layOutForRender(p.view.get());
        p.image = renderToImage(p.view.get(), scale).convertToFormat(QImage::Format_ARGB32);
    }
    return p;
}

// The widget whose labels are painted, and where its origin lands in the picture.
std::pair<QWidget*, QPoint> paintedContent(QWidget* root) {
    if (auto* scene = qobject_cast<SceneShell*>(root))
        return {scene->content(), scene->cardRect().topLeft()};
    return {root, QPoint()};
}

QRect imageRect(QWidget* widget, QWidget* root, QPoint offset) {
    return QRect((widget->mapTo(root, QPoint(0, 0)) + offset) * scale, widget->size() * scale);
}

// True when no ancestor (a scroll view's viewport) cuts the widget off.
bool wholeInView(QWidget* widget, QWidget* root) {
    for (QWidget* w = widget; w && w != root; w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        if (!parent)
            break;
        const QRect inParent(widget->mapTo(parent, QPoint(0, 0)), widget->size());
        if (!parent->rect().contains(inParent))
            return false;
    }
    return true;
}

void checkPicture(const char* name, const Picture& p, int width) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(p.view);
    ASSERT_FALSE(p.image.isNull());
    EXPECT_EQ(p.view->width(), width);
    EXPECT_EQ(p.image.size(), p.view->size() * scale);
    // The picture is the panel at its fitting height (what the shell sizes the panel to).
    if (auto* panel = qobject_cast<PanelView*>(p.view.get())) {
        EXPECT_EQ(panel->height(), panel->fittingHeight());
    }
    const QRgb corner = p.image.pixel(0, 0);
    const double share = test::inkShare(p.image, corner);
    EXPECT_GT(share, 0.005);
    // A scene's dark card on its light desktop covers most of the picture.
    EXPECT_LT(share, qobject_cast<SceneShell*>(p.view.get()) ? 0.8 : 0.6);
    EXPECT_GE(test::distinctColours(p.image), 16);

    // Ink where every shown text is, and a glyph for every character.
    const auto [content, offset] = paintedContent(p.view.get());
    int texts = 0;
    for (QLabel* label : content->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(content) || label->text().isEmpty() ||
            !wholeInView(label, content))
            continue;
        ++texts;
        const QRect r = imageRect(label, content, offset);
        const QRgb background = p.image.pixel(r.topLeft().x() + 1, r.topLeft().y() + 1);
        EXPECT_GT(test::inkIn(p.image, r, background), 10) << label->text().toStdString();
        EXPECT_TRUE(fontCovers(label->font(), label->text())) << label->text().toStdString();
    }
    EXPECT_GT(texts, 1);
}

QByteArray hashOf(const QImage& image) {
    return QCryptographicHash::hash(
        QByteArrayView(image.constBits(), image.sizeInBytes()), QCryptographicHash::Sha256);
}

QStringList shownTexts(QWidget* root) {
    QStringList out;
    const auto [content, offset] = paintedContent(root);
    (void)offset;
    for (QLabel* label : content->findChildren<QLabel*>())
        if (label->isVisibleTo(content))
            out << label->text();
    return out;
}

} // namespace

// With BRELO_TEST_ARTIFACTS set to a folder, the pictures are also saved there for a person
// to look at (<name>-light.png, <name>-dark.png).
void keepForReview(const char* name, const char* appearance, const QImage& image) {
    const QString folder = qEnvironmentVariable("BRELO_TEST_ARTIFACTS");
    if (!folder.isEmpty())
        image.save(QStringLiteral("%1/%2-%3.png").arg(folder, QLatin1String(name),
                                                     QLatin1String(appearance)));
}

TEST(Render, EveryScenarioShowsItsContentInLightAndDark) {
    test::viewApp();
    std::map<QByteArray, std::string> seen;
    for (const Row& row : offscreenScenarios) {
        const Picture light = render(row.name, Theme::lightPalette());
        checkPicture(row.name, light, row.width);
        const Picture dark = render(row.name, Theme::darkPalette());
        checkPicture(row.name, dark, row.width);
        keepForReview(row.name, "light", light.image);
        keepForReview(row.name, "dark", dark.image);
        EXPECT_LT(test::meanLuminance(dark.image), test::meanLuminance(light.image)) << row.name;
        if (row.width == PanelView::panelWidth) {
            EXPECT_EQ(light.image.pixel(0, 0), Theme::lightPalette().color(QPalette::Window).rgb());
            EXPECT_EQ(dark.image.pixel(0, 0), Theme::darkPalette().color(QPalette::Window).rgb());
            EXPECT_LT(test::meanLuminance(dark.image), 0.45) << row.name;
            EXPECT_GT(test::meanLuminance(light.image), 0.45) << row.name;
        }
        // No two scenarios draw the same picture (a name falling through to "list" would).
        const auto [it, added] = seen.emplace(hashOf(light.image), row.name);
        EXPECT_TRUE(added) << row.name << " looks like " << it->second;
    }
}

TEST(Render, ContentOfNamedScenarios) {
    test::viewApp();
    auto texts = [](const char* name) {
        const Picture p = render(name, Theme::lightPalette());
        return shownTexts(p.view.get()).join(QLatin1Char('\n'));
    };
    const QString alias = texts("alias");
    EXPECT_TRUE(alias.contains(QStringLiteral("工作盘")));
    EXPECT_FALSE(alias.contains(QStringLiteral("WD Blue SN570 1TB")));
    const QString twins = texts("twins");
    EXPECT_TRUE(twins.contains(QStringLiteral("2202")));
    EXPECT_TRUE(twins.contains(QStringLiteral("3A19")));
    const QString sick = texts("detail-sick");
    EXPECT_TRUE(sick.contains(QStringLiteral("Critical warning · 3 media errors · Spare 87%")));
    EXPECT_TRUE(sick.contains(QStringLiteral("34%")));
    const QString broken = texts("broken");
    EXPECT_TRUE(broken.contains(QStringLiteral("Temperature unavailable")));
    EXPECT_TRUE(broken.contains(ReadFailure::noTemperature().message()));
    EXPECT_TRUE(texts("empty").contains(QStringLiteral("No NVMe drives found")));
    EXPECT_TRUE(texts("hidden").contains(QStringLiteral("All drives are hidden")));
    // The built-in drive's detail shows wear like any other.
    EXPECT_TRUE(texts("internal-detail").contains(QStringLiteral("Life used")));
}

TEST(Render, AmberTemperatureAndSceneColours) {
    test::viewApp();
    for (const bool dark : {false, true}) {
        const Picture p = render("list", dark ? Theme::darkPalette() : Theme::lightPalette());
        auto* panel = qobject_cast<PanelView*>(p.view.get());
        ASSERT_NE(panel, nullptr);
        const QList<DriveRow*> rows = panel->list()->rows();
        ASSERT_EQ(rows.size(), 3);
        // The amber of text: the design's (245, 179, 71) on dark, a darker step of the design's
        // (180, 105, 14) on light.
        const QColor amber = Theme::amberText(dark ? Theme::darkPalette() : Theme::lightPalette());
        auto temperatureRect = [&](DriveRow* row) {
            return imageRect(row->temperatureLabel(), panel, QPoint());
        };
        EXPECT_GT(test::pixelsNear(p.image, temperatureRect(rows[2]), amber), 10) << dark;
        EXPECT_EQ(test::pixelsNear(p.image, temperatureRect(rows[0]), amber), 0) << dark;
    }
    const Picture scene = render("list-scene", Theme::darkPalette());
    auto near = [](QRgb p, QColor want) { return test::colourDistance(p, want.rgb()) <= 6; };
    EXPECT_TRUE(near(scene.image.pixel(10 * scale, 60 * scale), QColor(241, 242, 244)));
    EXPECT_TRUE(near(scene.image.pixel(186 * scale, 1 * scale), QColor(243, 244, 245)));
    const QRgb rule = scene.image.pixel(186 * scale, 24 * scale - 1);
    EXPECT_LT(qGray(rule), qGray(scene.image.pixel(186 * scale, 1 * scale)));
    EXPECT_EQ(SceneShell::menuTitles({QStringLiteral("zh-Hans-CN")}),
              QStringList({"显示", "窗口", "帮助"}));
    EXPECT_EQ(SceneShell::menuTitles({}), QStringList({"View", "Window", "Help"}));
}

TEST(Render, NamesAndScales) {
    const RenderScenarioTable table = renderScenarios();
    for (const char* other : {"", "List", "nope"})
        EXPECT_EQ(findScenario(table, QString::fromUtf8(other)).name, QStringLiteral("list"));
    EXPECT_EQ(findScenario(table, QStringLiteral("five")).name, QStringLiteral("five"));
    struct Case {
        std::optional<QByteArray> value;
        int64_t want;
    };
    const Case cases[] = {{std::nullopt, 2}, {"3", 3},   {"+3", 3},   {"2.5", 2},
                          {"", 2},           {" 3", 2},  {"3 ", 2},   {"-1", -1},
                          {"0", 0},          {"99999999999999999999", 2}};
    for (const Case& c : cases)
        EXPECT_EQ(parseRenderScale(c.value), c.want) << c.value.value_or("(unset)").toStdString();

    // A scale that cannot give a picture gives none instead of a huge or empty image.
    test::viewApp();
    QWidget widget;
    widget.resize(300, 200);
    EXPECT_TRUE(renderToImage(&widget, 0).isNull());
    EXPECT_TRUE(renderToImage(&widget, -1).isNull());
    EXPECT_TRUE(renderToImage(&widget, 100000).isNull());
    EXPECT_FALSE(renderToImage(&widget, 3).isNull());
}

// A platform palette as a desktop's theme hands it out: window and text.
QPalette platformPalette(QColor window, QColor text) {
    QPalette p(window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Base, window.darker(115));
    return p;
}

// The strongest contrast against the window along the row through the middle of an empty
// check box, from its left edge to its centre: its outline where it has one, else its fill.
// The Notifications pane with high-temperature alerts off, rendered in a palette.
struct NotifyPicture {
    RenderEnv env;
    std::unique_ptr<QWidget> pane;
    QImage image;
};
std::unique_ptr<NotifyPicture> renderAlertsOff(const QPalette& palette) {
    test::viewApp();
    QApplication::setPalette(palette);
    auto p = std::make_unique<NotifyPicture>();
    p->env.settings().setNotifyHigh(false);
    p->pane = paneFrame(std::make_unique<NotifyPane>(p->env.settings(), NotificationAccess{}), 240);
    layOutForRender(p->pane.get());
    p->image = renderToImage(p->pane.get(), scale).convertToFormat(QImage::Format_ARGB32);
    return p;
}

double emptyBoxContrast(const QPalette& palette) {
    const auto picture = renderAlertsOff(palette);
    QWidget* pane = picture->pane.get();
    const QImage& image = picture->image;
    auto* box = pane->findChild<QCheckBox*>(QStringLiteral("highToggle"));
    if (!box || box->isChecked())
        return 0;
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    const QPoint centre = box->mapTo(pane, indicator.center()) * scale;
    const QColor window = palette.color(QPalette::Window);
    double strongest = 1;
    for (int x = centre.x() - indicator.width() * scale / 2 - 2; x <= centre.x(); ++x)
        strongest = std::max(strongest, contrastRatio(QColor(image.pixel(x, centre.y())), window));
    return strongest;
}

// The palette the running program draws in comes from the desktop's state (its platform
// palette, the portal's preference, BRELO_LIGHT), and is always one of the program's own two.
TEST(Render, ProgramPaletteFollowsTheDesktop) {
    test::viewApp();
    const QPalette light = QApplication::style()->standardPalette();
    const QPalette breezeDark = platformPalette(QColor(49, 54, 59), QColor(252, 252, 252));
    const QPalette adwaitaDark = platformPalette(QColor(36, 36, 36), QColor(255, 255, 255));
    using Scheme = Theme::ColorScheme;
    struct Case {
        const char* desktop;
        QPalette platform;
        Scheme scheme;
        const char* forceLight;
        bool dark;
    };
    const Case cases[] = {
        {"plain light", light, Scheme::noPreference, "", false},
        {"Breeze Dark", breezeDark, Scheme::noPreference, "", true},
        {"Adwaita:dark", adwaitaDark, Scheme::noPreference, "0", true},
        {"portal dark, light theme", light, Scheme::preferDark, "", true},
        {"portal light, dark theme", breezeDark, Scheme::preferLight, "", false},
        {"BRELO_LIGHT on a dark desktop", breezeDark, Scheme::preferDark, "1", false},
    };
    for (const Case& c : cases) {
        qputenv("BRELO_LIGHT", c.forceLight);
        const QPalette chosen = Theme::paletteForDesktop(c.platform, c.scheme);
        EXPECT_TRUE(chosen == (c.dark ? Theme::darkPalette() : Theme::lightPalette())) << c.desktop;
    }
    qunsetenv("BRELO_LIGHT");
    EXPECT_EQ(Theme::colorSchemeFromPortal(1), Scheme::preferDark);
    EXPECT_EQ(Theme::colorSchemeFromPortal(2), Scheme::preferLight);
    EXPECT_EQ(Theme::colorSchemeFromPortal(0), Scheme::noPreference);
    EXPECT_EQ(Theme::colorSchemeFromPortal(7), Scheme::noPreference);

    // The empty check box the program then draws shows its edge on the dark desktop at
    // least as clearly as on the light one (about 1.65 : 1 there, the style's own outline).
    const double onLight = emptyBoxContrast(Theme::paletteForDesktop(light, Scheme::noPreference));
    const double onDark =
        emptyBoxContrast(Theme::paletteForDesktop(breezeDark, Scheme::noPreference));
    QApplication::setPalette(Theme::lightPalette());
    RecordProperty("emptyBoxLight", std::to_string(onLight));
    RecordProperty("emptyBoxDark", std::to_string(onDark));
    EXPECT_GT(onLight, 1.5);
    EXPECT_GE(onDark, onLight);
}

namespace {

// Where a measured element is shown.
enum class View { general, disksOff, notify, faq, support, about, broken, sick };

std::unique_ptr<QWidget> buildView(View view, RenderEnv& env) {
    switch (view) {
    case View::general:
        return buildScenarioView(QStringLiteral("settings-general"), env);
    case View::disksOff: // the built-in drive alone, switched off: the note and its link
        env.store().replaceDrives({fixtureInternalDrive()});
        env.settings().setShowInternal(false);
        return paneFrame(std::make_unique<DisksPane>(env.settings(), env.store(), [] {}), 240);
    case View::notify:
        return buildScenarioView(QStringLiteral("settings-notify"), env);
    case View::faq:
        return buildScenarioView(QStringLiteral("settings-faq"), env);
    case View::support:
        return paneFrame(
            std::make_unique<SupportPane>(QStringList{QStringLiteral("en")}, QString()), 0);
    case View::about:
        return buildScenarioView(QStringLiteral("about"), env);
    case View::broken:
        return buildScenarioView(QStringLiteral("broken"), env);
    case View::sick:
        return buildScenarioView(QStringLiteral("detail-sick"), env);
    }
    return nullptr;
}

// How an element's contrast is read from the picture.
enum class Measure {
    onWindow,       // its most distinct pixel against the window: text, links, marks
    linkArrow,      // the same for the arrow at a link's end (an 8 px box)
    chosenSegment,  // the chosen segment's most distinct pixel against the segment's fill
    offTrack,       // the fill of a switch's track (off) beside the knob, against the window
    knobRing,       // the most distinct pixel of the knob's rim against the knob's middle
    grooveEdge,     // the most distinct pixel across a slider's empty groove, against the window
    grooveFill,     // the middle of a slider's empty groove, against the window
};

struct Element {
    const char* what;
    View view;
    const char* object; // object name; "parent/child" for a named child of a named widget
    Measure measure;
    double light;
    double dark;
};

// The checks of what a person reads and sees. The boundary levels are those of the empty
// check box in each palette (1.65 : 1 light, 2.4 : 1 dark).
const Element measuredElements[] = {
    {"\"Check Now\" link", View::general, "checkNowButton", Measure::onWindow, 4.5, 4.5},
    {"chosen unit segment", View::general, "unitPicker", Measure::chosenSegment, 4.5, 4.5},
    {"About row chevron", View::general, "aboutRowChevron", Measure::onWindow, 3, 3},
    {"FAQ link of the Disks pane", View::disksOff, "faqLink", Measure::onWindow, 4.5, 4.5},
    {"FAQ link's arrow", View::disksOff, "faqLink", Measure::linkArrow, 3, 3},
    {"switch off: track", View::disksOff, "driveSwitch", Measure::offTrack, 1.65, 2.4},
    {"switch off: knob ring", View::disksOff, "driveSwitch", Measure::knobRing, 1.65, 2.4},
    {"slider: empty groove edge", View::notify, "thresholdSlider", Measure::grooveEdge, 1.65, 2.4},
    {"slider: empty groove fill", View::notify, "thresholdSlider", Measure::grooveFill, 1.65, 2.4},
    {"FAQ chevron", View::faq, "faqChevron", Measure::onWindow, 3, 3},
    {"Ko-fi link", View::support, "donationLink", Measure::onWindow, 4.5, 4.5},
    {"contact address", View::about, "contactLink", Measure::onWindow, 4.5, 4.5},
    {"recognized tick", View::broken, "recognizedMark", Measure::onWindow, 3, 3},
    {"replug dash", View::broken, "replugMark", Measure::onWindow, 3, 3},
    {"amber health line", View::sick, "healthRow/statValue", Measure::onWindow, 4.5, 4.5},
};

QWidget* findElement(QWidget* root, const char* path) {
    QWidget* at = root;
    for (const QString& name : QString::fromLatin1(path).split(QLatin1Char('/')))
        at = at ? at->findChild<QWidget*>(name) : nullptr;
    return at;
}

double strongestIn(const QImage& image, QRect rect, const QColor& against) {
    rect = rect.intersected(image.rect());
    double strongest = 1;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            strongest = std::max(strongest, contrastRatio(image.pixelColor(x, y), against));
    return strongest;
}

// The contrast of an element as the picture shows it (0 when it cannot be found).
double measureElement(const Element& e, QWidget* root, const QImage& image, int s,
                      const QColor& window) {
    QWidget* widget = findElement(root, e.object);
    if (!widget || !widget->isVisibleTo(root))
        return 0;
    const QRect rect(widget->mapTo(root, QPoint(0, 0)) * s, widget->size() * s);
    switch (e.measure) {
    case Measure::onWindow:
        return strongestIn(image, rect, window);
    case Measure::linkArrow:
        return strongestIn(image, rect.adjusted(rect.width() - 8 * s, 0, 0, 0), window);
    case Measure::chosenSegment: {
        auto* picker = dynamic_cast<SegmentedPicker*>(widget);
        QAbstractButton* chosen = picker ? picker->segment(picker->currentIndex()) : nullptr;
        if (!chosen)
            return 0;
        const QRect r(chosen->mapTo(root, QPoint(0, 0)) * s, chosen->size() * s);
        const QColor fill = image.pixelColor(r.left() + 3 * s, r.center().y());
        return strongestIn(image, r, fill);
    }
    case Measure::offTrack:
    case Measure::knobRing: {
        // The track is 26 × 15 in the middle of the switch; the knob, 12 across, sits 1.5 in
        // from its left end.
        const double trackLeft = rect.left() + (widget->width() - 26) / 2.0 * s;
        const int y = rect.top() + widget->height() * s / 2;
        if (e.measure == Measure::offTrack)
            return contrastRatio(image.pixelColor(int(trackLeft + 18.5 * s), y), window);
        const int knobLeft = int(trackLeft + 1.5 * s);
        const int knobCentre = int(trackLeft + 7.5 * s);
        const QColor middle = image.pixelColor(knobCentre, y);
        return strongestIn(image, QRect(knobLeft, y, knobCentre - knobLeft, 1), middle);
    }
    case Measure::grooveEdge:
    case Measure::grooveFill: {
        // A column through the empty groove, right of the handle (the value sits mid-range).
        const int x = rect.right() - 10 * s;
        int top = -1, bottom = -1;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            if (contrastRatio(image.pixelColor(x, y), window) > 1.1) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        if (top < 0)
            return 1;
        if (e.measure == Measure::grooveEdge)
            return strongestIn(image, QRect(x, top, 1, bottom - top + 1), window);
        return contrastRatio(image.pixelColor(x, (top + bottom) / 2), window);
    }
    }
    return 0;
}

} // namespace

// Text, links, the chosen segment, status marks and the edges of controls read against what
// they stand on in the light palette and in the one a Breeze Dark desktop gets, at 1x and 2x:
// text at 4.5 : 1, marks at 3 : 1, edges and empty tracks as well as an empty check box.
TEST(Render, ContrastOfWhatAPersonReadsAndSees) {
    test::viewApp();
    const QPalette breezeDark = platformPalette(QColor(49, 54, 59), QColor(252, 252, 252));
    const QPalette palettes[] = {
        Theme::paletteForDesktop(QApplication::style()->standardPalette(),
                                 Theme::ColorScheme::noPreference),
        Theme::paletteForDesktop(breezeDark, Theme::ColorScheme::noPreference)};
    for (const QPalette& palette : palettes) {
        QApplication::setPalette(palette);
        const bool dark = Theme::isDark(palette);
        for (const int s : {1, 2}) {
            for (const Element& e : measuredElements) {
                RenderEnv env;
                const std::unique_ptr<QWidget> view = buildView(e.view, env);
                ASSERT_TRUE(view) << e.what;
                layOutForRender(view.get());
                const QImage image =
                    renderToImage(view.get(), s).convertToFormat(QImage::Format_ARGB32);
                const std::string shot = "contrast-" + std::to_string(int(e.view)) + "-" +
                                         std::to_string(s) + "x";
                keepForReview(shot.c_str(), dark ? "dark" : "light", image);
                const double contrast =
                    measureElement(e, view.get(), image, s, palette.color(QPalette::Window));
                const double least = dark ? e.dark : e.light;
                RecordProperty(std::string(e.what) + (dark ? " dark " : " light ") +
                                   std::to_string(s) + "x",
                               std::to_string(contrast));
                EXPECT_GE(contrast, least)
                    << e.what << (dark ? ", dark" : ", light") << ", scale " << s;
            }
        }
    }
    QApplication::setPalette(Theme::lightPalette());
}

// Text reads on the window of either palette: secondary at 4.5 : 1, tertiary at 3 : 1, and
// secondary stronger than tertiary.
TEST(Render, TextInksReadOnBothPalettes) {
    test::viewApp();
    for (const QPalette& palette : {Theme::lightPalette(), Theme::darkPalette()}) {
        const QColor window = palette.color(QPalette::Window);
        const double primary = contrastOn(Theme::primary(palette), window);
        const double secondary = contrastOn(Theme::secondary(palette), window);
        const double tertiary = contrastOn(Theme::tertiary(palette), window);
        EXPECT_GE(secondary, 4.5) << Theme::isDark(palette);
        EXPECT_GE(tertiary, 3.0) << Theme::isDark(palette);
        EXPECT_GT(primary, secondary);
        EXPECT_GT(secondary, tertiary);
    }
}

// The dark palette's threshold slider, disabled while high-temperature alerts are off, shows
// no accent colour.
TEST(Render, DarkSliderShowsWhenItIsOff) {
    const auto picture = renderAlertsOff(Theme::darkPalette());
    QWidget* pane = picture->pane.get();
    const QImage& image = picture->image;
    auto* slider = pane->findChild<QSlider*>(QStringLiteral("thresholdSlider"));
    ASSERT_NE(slider, nullptr);
    ASSERT_FALSE(slider->isEnabled());
    const QRect sliderRect(slider->mapTo(pane, QPoint(0, 0)) * scale, slider->size() * scale);
    int blue = 0; // the accent, in any of the shades the style draws a groove with
    for (int y = sliderRect.top(); y <= sliderRect.bottom(); ++y)
        for (int x = sliderRect.left(); x <= sliderRect.right(); ++x)
            blue += qBlue(image.pixel(x, y)) - qRed(image.pixel(x, y)) > 80;
    EXPECT_EQ(blue, 0);
    QApplication::setPalette(Theme::lightPalette());
}

// The checks themselves tell a blank picture from a drawn one.
TEST(Render, ChecksRejectABlankPicture) {
    QImage blank(300, 200, QImage::Format_ARGB32);
    blank.fill(QColor(239, 239, 239));
    EXPECT_LT(test::inkShare(blank, blank.pixel(0, 0)), 0.005);
    EXPECT_LT(test::distinctColours(blank), 16);
    EXPECT_EQ(test::inkIn(blank, QRect(10, 10, 50, 20), blank.pixel(0, 0)), 0);
}
