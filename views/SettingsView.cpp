/*
 * Builds the Settings content and keeps one pane at a time below a bar of tab buttons. A click on
 * a button, or a pane's request for the FAQ, goes through selectTab, which stores the tab, moves
 * the highlight and has showPane replace the old pane. The constructor makes all the buttons
 * before it sizes them, because fitTitles needs every title to find one common width and font.
 * SettingRow, addSpacer and linkLabel are pieces for laying out the panes themselves.
 */
#include "SettingsView.h"

#include "KeyboardFocus.h"
#include "PlainTextButton.h"
#include "SettingsPanes.h"
#include "Symbols.h"
#include "TextLabel.h"
#include "Theme.h"

#include "Localization.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace brelo {

namespace {

constexpr qreal tabSymbolSize = 16;
constexpr qreal tabTitleSize = 10.5;
constexpr qreal tabMinimumScale = 0.75;
constexpr int tabPaddingV = 5;
constexpr int tabSpacing = 3;
constexpr qreal tabRadius = 7;

// Both paintEvent and hitButton round this rectangle by tabRadius, so the area that takes clicks
// is the area that gets filled.
QRectF tabShape(const QWidget& w) {
    return QRectF(w.rect());
}

} // namespace

// ---- TabButton -------------------------------------------------------------------------------

TabButton::TabButton(SettingsTab tab, bool isSelected, QWidget* parent)
    : PlainButton(parent), m_tab(tab), m_selected(isSelected) {
    // Before anything tells a screen reader of the button, so that it is described as a tab.
    installAccessibility();
    setObjectName(rawValue(tab) + QLatin1String("TabButton"));
    setAccessibleName(settingsTab::title(tab));
    // Until the bar calls setFit, the button has the default width of 84 and the full-size font.
    m_fit.font = Theme::font(tabTitleSize);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TabButton::setSelected(bool on) {
    if (m_selected == on)
        return;
    m_selected = on;
    update();
    // The bits set here name the states that changed, not their new values. addAccessibleState
    // reports the values from m_selected, which is therefore assigned before the event is sent.
    QAccessible::State changed;
    changed.selected = true;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void TabButton::addAccessibleState(QAccessible::State& state) const {
    state.selectable = true;
    state.selected = m_selected;
    state.checkable = true;
    state.checked = m_selected;
}

// Arrow keys move the focus and leave the selection alone; other keys go to the base class.
void TabButton::keyPressEvent(QKeyEvent* event) {
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        step = -1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        step = 1;
        break;
    default:
        PlainButton::keyPressEvent(event);
        return;
    }
    const bool sideways = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    // In a right-to-left layout the bar is mirrored, so Left leads to the next button. Up and Down
    // keep their direction.
    if (sideways && layoutDirection() == Qt::RightToLeft)
        step = -step;
    // Along the bar, round from one end to the other.
    QList<TabButton*> bar;
    // The buttons are direct children of the bar widget, because its layout takes them over when
    // they are added. The order they were added in is the order along the bar.
    if (QWidget* parent = parentWidget())
        bar = parent->findChildren<TabButton*>(Qt::FindDirectChildrenOnly);
    const qsizetype at = bar.indexOf(this);
    if (at < 0 || bar.size() < 2) {
        PlainButton::keyPressEvent(event);
        return;
    }
    event->accept();
    // Adding the size first keeps the index from going negative: with four buttons, stepping back
    // from the first gives (0 - 1 + 4) % 4 = 3, and stepping on from the last gives (3 + 1 + 4) %
    // 4 = 0.
    bar[(at + step + bar.size()) % bar.size()]->setFocus(step < 0 ? Qt::BacktabFocusReason
                                                                  : Qt::TabFocusReason);
}

qreal TabButton::fillOpacity() const {
    if (m_selected)
        return 0.1;
    return hovering() ? 0.05 : 0.0;
}

// A widest title of 90.2 px rounds up to 91 and, with 10 px of insets, gives 101 px buttons at
// full title size. At 120 px the width stops at 108, which leaves 98 px, so the font is scaled by
// 98 / 120, about 0.82. At 140 px the ratio would be 0.7; the scale stops at 0.75 and fittedTitle
// elides the rest. An empty list gives 84 px buttons.
TabButton::Fit TabButton::fitTitles(const QStringList& titles) {
    Fit fit;
    fit.font = Theme::font(tabTitleSize);
    const QFontMetricsF fm(fit.font);
    qreal widest = 0;
    for (const QString& title : titles)
        widest = std::max(widest, fm.horizontalAdvance(title));
    // The bar makes room first, every button alike.
    fit.width = std::clamp(int(std::ceil(widest)) + 2 * titleInset, int(buttonWidth),
                           int(widestButton));
    // Then every title shrinks alike.
    if (widest > fit.titleRoom()) {
        // The division cannot be by zero: widest is greater than titleRoom here, and that is at
        // least 84 - 10 = 74.
        const qreal scale = std::max(tabMinimumScale, fit.titleRoom() / widest);
        fit.font.setPointSizeF(fit.font.pointSizeF() * scale);
    }
    return fit;
}

QString TabButton::fittedTitle(const QString& title, const Fit& fit) {
    return QFontMetricsF(fit.font).elidedText(title, Qt::ElideRight, fit.titleRoom());
}

void TabButton::setFit(const Fit& fit) {
    m_fit = fit;
    // The size policy is fixed and sizeHint takes its width from the fit, so the layout must ask
    // again; a repaint alone would keep the old width.
    updateGeometry();
    update();
}

QString TabButton::shownTitle() const {
    return fittedTitle(settingsTab::title(m_tab), m_fit);
}

// Measured with the full-size font rather than m_fit.font, so the result does not depend on the
// fit: 5 + 16 + 3 = 24 px plus the ascent.
qreal TabButton::titleBaseline() const {
    return tabPaddingV + tabSymbolSize + tabSpacing + QFontMetricsF(Theme::font(tabTitleSize)).ascent();
}

QSize TabButton::sizeHint() const {
    // The full-size font again, so that shrinking the titles does not change the height of the
    // bar.
    const qreal title = QFontMetricsF(Theme::font(tabTitleSize)).height();
    return {m_fit.width, int(std::ceil(tabPaddingV + tabSymbolSize + tabSpacing + title + tabPaddingV))};
}

void TabButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    if (const qreal opacity = fillOpacity(); opacity > 0) {
        QPainterPath shape;
        shape.addRoundedRect(tabShape(*this), tabRadius, tabRadius);
        p.fillPath(shape, Theme::primaryAt(pal, opacity));
    }
    const QColor ink = m_selected ? Theme::primary(pal) : Theme::secondary(pal);
    const qreal left = (width() - tabSymbolSize) / 2;
    drawSymbol(p, settingsTab::symbol(m_tab), QRectF(left, tabPaddingV, tabSymbolSize, tabSymbolSize),
               ink);

    // Titles shrunk together keep the baseline of titles at their full size.
    const QFont& f = m_fit.font;
    const QString title = shownTitle();
    const qreal x = (width() - QFontMetricsF(f).horizontalAdvance(title)) / 2;
    p.setFont(f);
    p.setPen(ink);
    p.drawText(QPointF(x, titleBaseline()), title);
}

bool TabButton::hitButton(const QPoint& pos) const {
    QPainterPath shape;
    shape.addRoundedRect(tabShape(*this), tabRadius, tabRadius);
    // The half pixel moves the test to the pixel's centre. Clicks in the corners outside the
    // rounding do not count.
    return shape.contains(QPointF(pos) + QPointF(0.5, 0.5));
}

// ---- SettingsView ----------------------------------------------------------------------------

SettingsView::SettingsView(Settings& settings, AppStore& store, Updater& updater,
                           SettingsTab tab, std::function<void()> onShowAbout, QWidget* parent)
    : QWidget(parent),
      m_settings(settings),
      m_store(store),
      m_updater(updater),
      m_tab(tab),
      m_onShowAbout(std::move(onShowAbout)) {
    setObjectName(QStringLiteral("settingsView"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    // Four buttons at widestButton with 4 px between them take 4 * 108 + 3 * 4 = 444 px, leaving 8
    // px at each side of 460. The number of tabs, the spacing, widestButton and this width have to
    // be changed together.
    setMinimumSize(460, 320);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("tabBar"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 7, 0, 7);
    barLayout->setSpacing(4);
    barLayout->addStretch(1);
    QStringList titles;
    for (SettingsTab t : settingsTab::tabBarTabs()) {
        barLayout->addWidget(makeTabButton(t));
        titles << settingsTab::title(t);
    }
    barLayout->addStretch(1);
    // One width and one title size for the whole bar, in every language.
    const TabButton::Fit fit = TabButton::fitTitles(titles);
    for (TabButton* b : std::as_const(m_buttons))
        b->setFit(fit);
    m_layout->addWidget(bar);
    m_layout->addWidget(new Hairline(Qt::Horizontal, this));
    // Comes last because showPane appends the pane to m_layout, below the bar and the hairline.
    showPane();
}

TabButton* SettingsView::makeTabButton(SettingsTab tab) {
    // When the view opens on Support, no button matches m_tab and none is highlighted. The view is
    // the button's parent only until the bar's layout takes it.
    auto* button = new TabButton(tab, tab == m_tab, this);
    connect(button, &QAbstractButton::clicked, this, [this, tab] { selectTab(tab); });
    m_buttons.append(button);
    return button;
}

void SettingsView::selectTab(SettingsTab tab) {
    // Choosing the shown tab again keeps its pane as it is. m_tab must be set before showPane,
    // which reads it to decide what to make.
    if (tab == m_tab && m_pane)
        return;
    m_tab = tab;
    for (TabButton* b : std::as_const(m_buttons))
        b->setSelected(b->tab() == tab);
    showPane();
}

void SettingsView::showPane() {
    // Where the focus is and whether its ring shows are read before the old pane is hidden, since
    // Qt takes the focus away from a widget that gets hidden.
    QWidget* focus = QApplication::focusWidget();
    const bool focusInPane = m_pane && focus && m_pane->isAncestorOf(focus);
    const bool ringShown = focusRingTarget() != nullptr;
    if (m_pane) {
        // The click that chose the new tab may come from inside the old pane.
        m_layout->removeWidget(m_pane);
        m_pane->hide();
        m_pane->deleteLater();
    }
    SettingsPaneContext context{m_settings, m_store, m_updater, m_onShowAbout,
                                [this] { showFAQ(); }};
    m_pane = makeSettingsPane(m_tab, context, this);
    m_layout->addWidget(m_pane, 1);
    m_pane->show();
    // The focus was in the pane that went (its FAQ link): it goes to the tab now shown, never
    // to nothing.
    if (focusInPane) {
        for (TabButton* b : std::as_const(m_buttons))
            if (b->tab() == m_tab)
                handFocusTo(b, ringShown);
    }
}

QWidget* SettingsView::startingStop() const {
    for (TabButton* b : m_buttons)
        if (b->tab() == m_tab)
            return b;
    return m_pane ? firstFocusStop(m_pane) : nullptr;
}

bool SettingsView::focusNextPrevChild(bool next) {
    // Qt's own order is used only when moveFocus finds nowhere to go.
    return moveFocus(this, next) || QWidget::focusNextPrevChild(next);
}

QSize SettingsView::sizeHint() const {
    return {520, std::max(320, QWidget::sizeHint().height())};
}

// ---- SettingRow ------------------------------------------------------------------------------

SettingRow::SettingRow(const char* labelKey, bool dim, QWidget* content, QWidget* parent)
    : QWidget(parent), m_content(content) {
    m_label = new TextLabel(localized(labelKey), Theme::font(13),
                            dim ? Theme::Ink::secondary : Theme::Ink::primary, this);
    m_label->setElide(Qt::ElideNone);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 9, 0, 9);
    layout->setSpacing(12);
    layout->addWidget(m_label);
    addSpacer(layout, 12);
    layout->addWidget(content);
    setMinimumHeight(36);
    setDividers(this, Qt::BottomEdge);
    // The control is known by the row's title, not by the value it shows.
    if (content->accessibleName().isEmpty())
        content->setAccessibleName(m_label->text());
}

QString SettingRow::label() const {
    return m_label->text();
}

void SettingRow::setDim(bool dim) {
    m_label->setInk(dim ? Theme::Ink::secondary : Theme::Ink::primary);
}

void SettingRow::paintEvent(QPaintEvent*) {
    paintDividers(*this);
}

// ---- hairlines and links ---------------------------------------------------------------------

void addSpacer(QHBoxLayout* layout, int minLength) {
    // A box layout puts its spacing once between the items on either side of a spacer; a stack
    // puts it on both sides of the spacer.
    const int spacing = std::max(0, layout->spacing());
    // With a spacing of 12 and a minLength of 12 the spacer is 24 wide; the layout adds its 12
    // once, so the gap is at least 36, the same as 12 + 12 + 12.
    layout->addSpacerItem(
        new QSpacerItem(minLength + spacing, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

PlainTextButton* linkLabel(const char* titleKey, QWidget* parent) {
    auto* button = new PlainTextButton(localized(titleKey), Theme::font(11.5), parent);
    button->setTrailingSymbol({QStringLiteral("arrow.up.right"), 8}, 3);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace brelo
