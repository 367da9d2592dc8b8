// The content of the Settings window: a bar of tab buttons, a hairline and the pane of the
// selected tab; and the pieces the panes share: the labelled SettingRow and the link label.
#pragma once

#include "Accessibility.h"
#include "SettingsTab.h"
#include "Widgets.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QVBoxLayout;

namespace brelo {

class AppStore;
class PlainTextButton;
class Settings;
class Updater;

// One button of the tab bar: the tab's symbol over its title, 84 px wide (wider when the bar
// makes room for a long title); a rounded fill while selected (stronger) or hovered. Screen
// readers hear a page tab, selected or not; the arrow keys move the focus along the bar.
class TabButton : public PlainButton, public AccessibleTraits {
    Q_OBJECT
public:
    // How the bar lays out its titles, the same for every button: one width and one font.
    struct Fit {
        int width = buttonWidth;
        QFont font;
        int titleRoom() const { return width - 2 * titleInset; }
    };

    TabButton(SettingsTab tab, bool isSelected, QWidget* parent = nullptr);

    SettingsTab tab() const { return m_tab; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool on);
    // Opacity of the background fill: 0.1 selected, 0.05 hovered, else 0.
    qreal fillOpacity() const;
    // The fit of a bar of these titles: 84 px buttons with 10.5 px titles; buttons made wider,
    // all alike, as far as the widest title needs and the view's least width leaves room;
    // then, when the widest still does not fit, every title shrunk alike, down to 75 %. A title
    // still too wide is cut with an ellipsis.
    static Fit fitTitles(const QStringList& titles);
    // A title as drawn with a fit (elided when it does not fit).
    static QString fittedTitle(const QString& title, const Fit& fit);
    void setFit(const Fit& fit);
    const Fit& fit() const { return m_fit; }
    // This button's title as drawn, and the baseline it is drawn on: the same in every button.
    QString shownTitle() const;
    qreal titleBaseline() const;

    static constexpr int buttonWidth = 84;
    // The widest a button is made: four of them with their spacing and a margin at each side
    // within the view's least width.
    static constexpr int widestButton = 108;
    // The room a title has: the button less a margin at each side, so that a long title
    // stays clear of the highlight's rounded edges.
    static constexpr int titleInset = 5;
    static constexpr int titleRoom = buttonWidth - 2 * titleInset;

    QSize sizeHint() const override;

    QAccessible::Role accessibleRole() const override { return QAccessible::PageTab; }
    void addAccessibleState(QAccessible::State& state) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    SettingsTab m_tab;
    bool m_selected;
    Fit m_fit;
};

class SettingsView : public QWidget {
    Q_OBJECT
public:
    SettingsView(Settings& settings, AppStore& store, Updater& updater, SettingsTab tab,
                 std::function<void()> onShowAbout, QWidget* parent = nullptr);

    SettingsTab tab() const { return m_tab; }
    // Shows a tab's pane, made anew when the tab changes.
    void selectTab(SettingsTab tab);
    // The Disks pane's way to the FAQ.
    void showFAQ() { selectTab(SettingsTab::faq); }

    // The pane shown now and the bar's buttons, left to right.
    QWidget* pane() const { return m_pane; }
    const QList<TabButton*>& tabButtons() const { return m_buttons; }
    // Where the keyboard focus starts when the window opens: the shown pane's tab, or the
    // pane's first control when the bar has no tab for it (Support).
    QWidget* startingStop() const;

    QSize sizeHint() const override;

protected:
    // Tab and Shift+Tab follow the bar, then the pane's controls in reading order.
    bool focusNextPrevChild(bool next) override;

private:
    TabButton* makeTabButton(SettingsTab tab);
    void showPane();

    Settings& m_settings;
    AppStore& m_store;
    Updater& m_updater;
    SettingsTab m_tab;
    std::function<void()> m_onShowAbout;
    QList<TabButton*> m_buttons;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_pane;
};

// A labelled row: the title (13 px; secondary when dim) at the left, the control at the
// right, 9 px above and below, at least 36 px high, a hairline along the bottom.
class SettingRow : public QWidget {
    Q_OBJECT
public:
    SettingRow(const char* labelKey, bool dim, QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    QString label() const;
    void setDim(bool dim);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class TextLabel* m_label;
    QWidget* m_content;
};

// A flexible gap of at least minLength, with the layout's spacing on both sides of it (as a
// stack lays its spacing around a spacer).
void addSpacer(QHBoxLayout* layout, int minLength);

// A link button: the title (11.5 px) and a small "arrow.up.right", in the accent colour,
// clickable on its whole rectangle.
PlainTextButton* linkLabel(const char* titleKey, QWidget* parent = nullptr);

} // namespace brelo
