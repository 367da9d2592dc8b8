// Every offscreen scenario of the renderer, in every shipped language, at scale 1 and 2, with
// the widget tree walked for what a person would lose: a wrapped text shorter than the height
// its width needs, a text elided where no view allows a cut, a text running past an edge, a
// list separator left at a line's edge, a tag of a drive's secondary line cut, a Japanese or
// Chinese line broken where a reader would not break it, a centred line holding one word
// alone, a program's name broken at its hyphen, a tab title cut, smaller than the others or
// off their baseline, a divider that covers no whole device pixel, or two dividers that meet
// in one thick line; and a mock menu bar whose item runs into its menus or shows another
// temperature than the scene's.
#include "AppWindows.h"
#include "AppStore.h"
#include "FAQPane.h"
#include "Fixtures.h"
#include "Localization.h"
#include "PlainTextButton.h"
#include "Render.h"
#include "RenderScenarios.h"
#include "SceneShell.h"
#include "SettingsScenarios.h"
#include "Settings.h"
#include "SettingsView.h"
#include "TextLabel.h"
#include "Texts.h"
#include "ImageChecks.h"
#include "ViewTestApp.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>

#include <algorithm>
#include <optional>
#include <gtest/gtest.h>

using namespace brelo;
using namespace brelo::diagnostics;

namespace {

// Texts the views may cut with an ellipsis: drive names and secondary lines (at the tail in
// the panel, in the middle in the Disks pane).
const QSet<QString> mayElide{QStringLiteral("rowName"), QStringLiteral("rowSubtitle"),
                             QStringLiteral("detailName"), QStringLiteral("driveName"),
                             QStringLiteral("driveSubtitle")};

// The tags a drive's secondary line carries: never cut, whatever the room.
QStringList tags() { return {localized("Built-in"), localized("Unreadable")}; }

bool isHiragana(char32_t c) { return c >= 0x3041 && c <= 0x309F; }
bool isKatakana(char32_t c) { return c >= 0x30A1 && c <= 0x30FF && c != 0x30FB; }
bool isHan(char32_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF); }
bool isKanaOrHan(char32_t c) { return isHiragana(c) || isKatakana(c) || isHan(c); }
// What never begins a line in Japanese or Chinese: small kana, the prolonged sound mark,
// closing brackets and punctuation.
bool neverStartsALine(char32_t c) {
    static const QString marks = QStringLiteral(
        "ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶー、。，．・：；！？）」』】〕〉》”’%");
    return marks.contains(QString::fromUcs4(&c, 1));
}
char32_t firstOf(const QString& s) { return s.isEmpty() ? 0 : s.toUcs4().constFirst(); }
char32_t lastOf(const QString& s) { return s.isEmpty() ? 0 : s.toUcs4().constLast(); }

// Why a break between two lines of Japanese or Chinese is not where a reader expects one;
// empty when it is.
QString breakFault(const QString& before, const QString& line, bool last) {
    const char32_t end = lastOf(before), start = firstOf(line);
    if (neverStartsALine(start))
        return QStringLiteral("a line starts with ") + QString::fromUcs4(&start, 1);
    if (isKanaOrHan(end) && isHiragana(start))
        return QStringLiteral("a phrase broken before its ending");
    if (isKatakana(end) && isKatakana(start))
        return QStringLiteral("a word broken");
    if (last) {
        QList<uint> chars = line.trimmed().toUcs4();
        while (!chars.isEmpty() && neverStartsALine(chars.constLast()))
            chars.removeLast();
        if (chars.size() == 1 && isKanaOrHan(chars.constFirst()))
            return QStringLiteral("a lone syllable on the last line");
    }
    return {};
}

struct Shot {
    std::unique_ptr<RenderEnv> env;
    std::unique_ptr<QWidget> view;
    QImage image;
    QWidget* content = nullptr; // the widget whose tree is painted into the picture
    QPoint offset;              // where its origin lands (device-independent pixels)
};

Shot shoot(const RenderScenario& scenario, int scale) {
    Shot shot;
    shot.env = std::make_unique<RenderEnv>();
    shot.view = scenario.view(*shot.env);
    layOutForRender(shot.view.get());
    shot.image = renderToImage(shot.view.get(), scale).convertToFormat(QImage::Format_ARGB32);
    shot.content = shot.view.get();
    if (auto* scene = qobject_cast<SceneShell*>(shot.view.get())) {
        shot.content = scene->content();
        shot.offset = scene->cardRect().topLeft();
    }
    return shot;
}

QRect rectIn(const QWidget* widget, const QWidget* root) {
    return QRect(widget->mapTo(root, QPoint(0, 0)), widget->size());
}

// The part of the widget its ancestors leave visible, and whether a scroll view is among them.
QRect visiblePart(const QWidget* widget, const QWidget* root, bool* scrolled) {
    QRect visible = rectIn(widget, root);
    *scrolled = false;
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        visible &= rectIn(w, root);
        if (qobject_cast<const QAbstractScrollArea*>(w))
            *scrolled = true;
        if (w == root)
            break;
    }
    return visible;
}

// The text shows whole: not cut by an edge (a scroll view may hide rows below or above).
void expectWhole(const QWidget* widget, const QWidget* root, const QString& what) {
    bool scrolled = false;
    const QRect full = rectIn(widget, root);
    const QRect visible = visiblePart(widget, root, &scrolled);
    if (visible.isEmpty() && scrolled)
        return;
    EXPECT_EQ(visible.left(), full.left()) << what.toStdString();
    EXPECT_EQ(visible.right(), full.right()) << what.toStdString();
    if (!scrolled) {
        EXPECT_EQ(visible.top(), full.top()) << what.toStdString();
        EXPECT_EQ(visible.bottom(), full.bottom()) << what.toStdString();
    }
}

void checkTexts(const Shot& shot) {
    for (QWidget* w : shot.content->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(shot.content))
            continue;
        if (auto* label = qobject_cast<TextLabel*>(w)) {
            if (label->text().isEmpty())
                continue;
            const QString what = label->objectName() + QStringLiteral(": ") + label->text();
            expectWhole(label, shot.content, what);
            EXPECT_GE(label->width(), label->minimumSizeHint().width()) << what.toStdString();
            if (label->hasHeightForWidth()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << what.toStdString();
            }
            // A list broken over lines leaves its separator at no line's edge.
            for (const QString& line : label->shownLines()) {
                const QString edges = line.trimmed();
                EXPECT_FALSE(edges.startsWith(QChar(0xB7)) || edges.endsWith(QChar(0xB7)))
                    << what.toStdString() << " has the line: " << line.toStdString();
            }
            // A Japanese or Chinese text breaks only where a reader would.
            const QStringList lines = label->shownLines();
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QString fault = breakFault(lines[i - 1], lines[i], i == lines.size() - 1);
                EXPECT_TRUE(fault.isEmpty())
                    << what.toStdString() << ": " << fault.toStdString() << " in "
                    << lines.join(QStringLiteral(" / ")).toStdString();
            }
            // Centred lines leave no word alone on the last one where a word could join it.
            if ((label->alignment() & Qt::AlignHCenter) && lines.size() > 1 &&
                !lines.last().trimmed().contains(QLatin1Char(' ')) &&
                lines[lines.size() - 2].trimmed().count(QLatin1Char(' ')) >= 2) {
                ADD_FAILURE() << what.toStdString() << ": a word alone on the last line in "
                              << lines.join(QStringLiteral(" / ")).toStdString();
            }
            // The helper's name is never broken at a hyphen.
            const QString helper = QStringLiteral("brelo-nvme-helper");
            if (label->text().contains(helper)) {
                EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(),
                                        [&](const QString& l) { return l.contains(helper); }))
                    << what.toStdString() << ": " << lines.join(QStringLiteral(" / ")).toStdString();
            }
            // A secondary line's tags show whole.
            for (const QString& tag : tags()) {
                if (label->text().split(QStringLiteral(" · ")).contains(tag)) {
                    EXPECT_TRUE(label->shownText().contains(tag))
                        << what.toStdString() << " shows as: " << label->shownText().toStdString();
                }
            }
            if (label->shownText() != label->text()) {
                EXPECT_TRUE(mayElide.contains(label->objectName()))
                    << what.toStdString() << " shows as: " << label->shownText().toStdString();
            }
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<PlainTextButton*>(w)) {
            const QString what = w->objectName() + QStringLiteral(": ") + w->accessibleName();
            expectWhole(w, shot.content, what);
            EXPECT_GE(w->width(), w->sizeHint().width()) << what.toStdString();
        }
    }
}

// The tab titles show whole, all in one size on one baseline (no title shrunk alone), each
// button as wide as the others.
void checkTabTitles(const Shot& shot) {
    std::optional<qreal> baseline;
    std::optional<qreal> size;
    std::optional<int> width;
    for (const TabButton* tab : shot.content->findChildren<TabButton*>()) {
        if (!tab->isVisibleTo(shot.content))
            continue;
        const QString title = settingsTab::title(tab->tab());
        EXPECT_EQ(tab->shownTitle().toStdString(), title.toStdString());
        const qreal y = tab->mapTo(shot.content, QPoint(0, 0)).y() + tab->titleBaseline();
        if (!baseline) {
            baseline = y;
            size = tab->fit().font.pointSizeF();
            width = tab->width();
        }
        EXPECT_DOUBLE_EQ(y, *baseline) << title.toStdString();
        EXPECT_DOUBLE_EQ(tab->fit().font.pointSizeF(), *size) << title.toStdString();
        EXPECT_EQ(tab->width(), *width) << title.toStdString();
    }
}

// A mock desktop's menu bar: its titles end clear of the status item, the item clear of the
// clock, all inside the bar; the item shows the temperature of the scene's hottest drive, in
// the scene's unit.
void checkScene(const Shot& shot) {
    auto* scene = qobject_cast<SceneShell*>(shot.view.get());
    if (!scene)
        return;
    const SceneShell::MenuBarLayout bar = scene->menuBarLayout();
    ASSERT_FALSE(bar.menus.isEmpty());
    EXPECT_LE(bar.menus.last().second.right() + SceneShell::menuGap, bar.statusItem.left())
        << bar.menus.last().first.toStdString();
    EXPECT_LT(bar.statusItem.right(), bar.clock.left());
    EXPECT_LE(bar.clock.right(), SceneShell::sceneWidth);
    std::optional<int64_t> hottest;
    for (const Drive& d : shot.env->store().drives())
        if (d.enabled && d.reading)
            hottest = std::max(hottest.value_or(INT64_MIN), d.reading->peak());
    ASSERT_TRUE(hottest.has_value());
    const bool fahrenheit = shot.env->settings().unit() == TempUnit::fahrenheit;
    EXPECT_EQ(bar.temperature.toStdString(),
              (temperatureValueText(*hottest, false, fahrenheit) + QStringLiteral("°")).toStdString());
}

// A divider a widget declares (its "dividers" property, Qt::Edges): the row of device pixels
// it must cover.
struct Divider {
    const QWidget* widget;
    Qt::Edge edge;
    int y;            // device pixel row
    int left, right;  // device pixel columns
};

QList<Divider> declaredDividers(const Shot& shot, int scale) {
    QList<QWidget*> widgets = shot.content->findChildren<QWidget*>();
    widgets.prepend(shot.content);
    QList<Divider> out;
    for (const QWidget* w : std::as_const(widgets)) {
        const Qt::Edges edges = Qt::Edges(w->property("dividers").toInt());
        if (!edges || !w->isVisibleTo(shot.content) || w->width() < 8)
            continue;
        bool scrolled = false;
        const QRect full = rectIn(w, shot.content);
        if (visiblePart(w, shot.content, &scrolled) != full)
            continue; // partly scrolled out of view
        const QRect device((full.topLeft() + shot.offset) * scale, full.size() * scale);
        for (const Qt::Edge edge : {Qt::TopEdge, Qt::BottomEdge})
            if (edges & edge)
                out.append({w, edge, edge == Qt::BottomEdge ? device.bottom() : device.top(),
                            device.left(), device.right()});
    }
    return out;
}

// Every declared divider covers one whole device pixel along its edge in the hairline colour,
// and only one, with plain background beside it: no two dividers meet in a thicker or doubled
// line (the last row of a full scroll view over the panel's own line).
void checkDividers(const Shot& shot, int scale) {
    const QList<Divider> dividers = declaredDividers(shot, scale);
    // Every view here has at least one: the panel's line over its footer, the rows of a pane.
    EXPECT_FALSE(dividers.isEmpty());
    for (const Divider& d : dividers) {
        const auto meets = std::find_if(dividers.cbegin(), dividers.cend(), [&](const Divider& o) {
            return &o != &d && std::abs(o.y - d.y) <= 2 && o.left <= d.right && d.left <= o.right;
        });
        if (meets != dividers.cend()) {
            ADD_FAILURE() << "dividers meet at y=" << d.y << " and y=" << meets->y << ": "
                          << d.widget->objectName().toStdString() << ", "
                          << meets->widget->objectName().toStdString();
            continue;
        }
        const QColor ink = d.widget->palette().color(QPalette::WindowText);
        const int inward = d.edge == Qt::BottomEdge ? -1 : 1;
        for (const int step : {1, 2, 3}) {
            const int x = d.left + (d.right - d.left + 1) * step / 4;
            const QRgb line = shot.image.pixel(x, d.y);
            const QRgb next = shot.image.pixel(x, d.y + inward);
            const QRgb ground = shot.image.pixel(x, d.y + 2 * inward);
            const qreal a = 0.11;
            const QColor want(qRound(qRed(ground) * (1 - a) + ink.red() * a),
                              qRound(qGreen(ground) * (1 - a) + ink.green() * a),
                              qRound(qBlue(ground) * (1 - a) + ink.blue() * a));
            const QString name = d.widget->objectName().isEmpty()
                                     ? QString::fromLatin1(d.widget->metaObject()->className())
                                     : d.widget->objectName();
            const std::string where = QStringLiteral("%1 %2 x=%3 y=%4")
                                          .arg(name, d.edge == Qt::BottomEdge ? "bottom" : "top")
                                          .arg(x)
                                          .arg(d.y)
                                          .toStdString();
            EXPECT_LE(test::colourDistance(line, want.rgb()), 9) << where;
            EXPECT_LE(test::colourDistance(next, ground), 9) << where << " (one pixel)";
        }
    }
}

// A state no scenario shows: every answer of the FAQ open, with its extra line spacing.
RenderScenario everyAnswerOpen() {
    return {QStringLiteral("settings-faq (every answer open)"),
            [](RenderEnv&) {
                auto pane = std::make_unique<FAQPane>();
                for (const FAQPane::Item& item : FAQPane::items())
                    pane->toggle(item.id);
                return paneFrame(std::move(pane), 420);
            },
            {}};
}

void auditEveryLanguage(const RenderScenarioTable& table) {
    for (const QString& language : tableLanguages()) {
        installTranslations(QLocale(language));
        for (const int scale : {1, 2}) {
            for (const RenderScenario& scenario : table) {
                if (!scenario.view)
                    continue;
                SCOPED_TRACE(QStringLiteral("%1 %2 @%3x")
                                 .arg(scenario.name, language)
                                 .arg(scale)
                                 .toStdString());
                const Shot shot = shoot(scenario, scale);
                ASSERT_FALSE(shot.image.isNull());
                checkTexts(shot);
                checkTabTitles(shot);
                checkScene(shot);
                checkDividers(shot, scale);
            }
        }
    }
    installTranslations(QLocale::c());
}

} // namespace

TEST(RenderFit, EveryScenarioInEveryLanguageAtScaleOneAndTwo) {
    test::viewApp();
    QApplication::setPalette(Theme::lightPalette());
    auditEveryLanguage(renderScenarios() << everyAnswerOpen());
}

// The panel in Fahrenheit: three-digit temperatures take more of the rows' width.
TEST(RenderFit, PanelInFahrenheit) {
    test::viewApp();
    QApplication::setPalette(Theme::lightPalette());
    const auto setUnit = [](TempUnit unit) {
        RenderEnv env;
        env.settings().setUnit(unit);
    };
    setUnit(TempUnit::fahrenheit);
    auditEveryLanguage(panelScenarios());
    setUnit(TempUnit::celsius);
}

// The Settings window opens tall enough for the whole General pane, Updates and About
// included, in every language: nothing below the fold behind a scroll bar.
TEST(RenderFit, GeneralPaneFitsTheSettingsWindowsDefaultSize) {
    test::viewApp();
    for (const QString& language : tableLanguages()) {
        SCOPED_TRACE(language.toStdString());
        installTranslations(QLocale(language));
        RenderEnv env;
        env.store().replaceDrives(fixtureListWithInternal());
        SettingsView view(env.settings(), env.store(), renderUpdater(env), SettingsTab::general,
                          [] {});
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(SettingsWindow::contentWidth, SettingsWindow::contentHeight);
        view.show();
        QCoreApplication::processEvents();
        auto* scroll = view.pane()->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    }
    installTranslations(QLocale::c());
}
