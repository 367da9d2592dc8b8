/*
 * Builds the symbol button, the empty state and the footer bar of the panel. The widgets are made
 * once, and the setState() methods then change their texts, symbols and visibility. Clicks leave
 * the footer as signals, and it does not show a refresh on its own account: the spinner appears
 * when setState() is next called with refreshing set. During that swap the footer also carries the
 * keyboard focus and the screen reader's description across.
 */
#include "FooterBar.h"

#include "KeyboardFocus.h"
#include "Localization.h"
#include "Symbols.h"
#include "TextLabel.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace brelo {

IconButton::IconButton(const QString& symbol, const QString& help, QWidget* parent)
    : PlainButton(parent), m_symbol(new SymbolView(symbol, 11, Theme::Ink::secondary, this)) {
    installAccessibility();
    setHoverOpacity(0.08);
    setCornerRadius(5);
    setFixedSize(22, 20);
    setToolTip(help);
    setAccessibleName(help);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_symbol, 0, Qt::AlignCenter);
}

// An unchanged text is not announced here. The false result lets FooterBar::setState() announce it
// itself when the focus has just come back to the button.
bool IconButton::setShownDescription(const QString& text) {
    if (text == m_description)
        return false;
    // Stored first, so that a screen reader asking in response gets the new text from
    // shownDescription().
    m_description = text;
    screenReader::descriptionChanged(this);
    return true;
}

QSize IconButton::sizeHint() const { return {22, 20}; }
QSize IconButton::minimumSizeHint() const { return {22, 20}; }

EmptyState::EmptyState(QWidget* parent)
    : QWidget(parent),
      m_symbol(new SymbolView(QStringLiteral("externaldrive"), 20, Theme::Ink::tertiary, this)),
      m_title(new TextLabel({}, Theme::font(13, Theme::medium), Theme::Ink::primary, this)),
      m_subtitle(new TextLabel({}, Theme::font(11.5), Theme::Ink::secondary, this)) {
    setObjectName(QStringLiteral("empty"));
    m_symbol->setObjectName(QStringLiteral("emptySymbol"));
    m_title->setObjectName(QStringLiteral("emptyTitle"));
    m_subtitle->setObjectName(QStringLiteral("emptySubtitle"));
    // Centred lines of even length, no word alone on the last one.
    for (TextLabel* label : {m_title, m_subtitle}) {
        label->setAlignment(Qt::AlignHCenter);
        label->setWrapping(true);
        label->setBalanced(true);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 24);
    layout->setSpacing(5);
    layout->addWidget(m_symbol, 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    layout->addWidget(m_title);
    layout->addWidget(m_subtitle);
    // Fills the labels, which were created empty, with the scanning texts until the owner reports
    // a state.
    setState(true, false);
}

EmptyState::Form EmptyState::formFor(bool isScanning, bool allHidden) {
    // Hidden drives win over a running scan: formFor(true, true) gives allHidden.
    if (allHidden)
        return Form::allHidden;
    return isScanning ? Form::scanning : Form::noneFound;
}

void EmptyState::setState(bool isScanning, bool allHidden) {
    m_form = formFor(isScanning, allHidden);
    struct Look {
        const char* symbol;
        const char* title;
        const char* subtitle;
    };
    // The form's number is the index into this table, so the entries must keep the order of enum
    // Form. For example, setState(false, false) gives noneFound, which is 2 and picks the third
    // entry.
    static const Look looks[] = {
        {"eye.slash", "All drives are hidden", "Turn them back on in Settings → Disks."},
        {"arrow.triangle.2.circlepath", "Scanning for drives…", "The first scan is usually quick."},
        {"externaldrive", "No NVMe drives found",
         "It appears automatically once connected. There's no need to relaunch Brelo."},
    };
    const Look& look = looks[int(m_form)];
    m_symbol->setSymbol(QLatin1String(look.symbol));
    m_title->setText(localized(look.title));
    m_subtitle->setText(localized(look.subtitle));
    // The new texts may wrap to another number of lines, so the surrounding layout has to ask for
    // the size again.
    updateGeometry();
}

FooterBar::FooterBar(QWidget* parent)
    : QWidget(parent),
      m_status(new TextLabel({}, Theme::font(11), Theme::Ink::secondary, this)),
      m_spinner(new Spinner(this)),
      m_refresh(new IconButton(QStringLiteral("arrow.clockwise"), localized("Refresh now"), this)),
      m_settings(new IconButton(QStringLiteral("gearshape"), localized("Settings…"), this)) {
    setObjectName(QStringLiteral("footer"));
    m_status->setObjectName(QStringLiteral("footerStatus"));
    m_status->setTabularDigits(true);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    // While a refresh runs the spinner stands in the refresh button's place, and takes the
    // keyboard focus when the button had it.
    m_spinner->setAccessibleName(localized("Refreshing…"));
    // The spinner needs a focus policy and a ring of its own because setState() can hand it the
    // focus.
    m_spinner->setFocusPolicy(Qt::TabFocus);
    showFocusRing(m_spinner);
    m_settings->setObjectName(QStringLiteral("settingsButton"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 7, 14, 7);
    layout->setSpacing(4);
    layout->addWidget(m_status);
    layout->addWidget(m_spinner);
    layout->addWidget(m_refresh);
    // Adds to the layout's own spacing of 4, so that at least 8 pixels separate this group from
    // the Settings button.
    layout->addSpacing(8 - 4);
    layout->addStretch(1);
    layout->addWidget(m_settings);
    connect(m_refresh, &QAbstractButton::clicked, this, &FooterBar::refreshClicked);
    connect(m_settings, &QAbstractButton::clicked, this, &FooterBar::settingsClicked);
    // Hides one of the two widgets that share a place, before the first real time is known.
    setState({}, false);
}

QString FooterBar::statusTextFor(const QDateTime& updated, bool refreshing,
                                 const QLocale& locale) {
    // While refreshing, the time is not looked at, so it may be invalid.
    if (refreshing)
        return localized("Refreshing…");
    // Converted to local time first: 10:00 UTC is passed on as 12:00 in a zone two hours ahead.
    return localizedFormat("Updated %@", {Theme::timeText(updated.toLocalTime().time(), locale)});
}

void FooterBar::setState(const QDateTime& updated, bool refreshing) {
    const QString status = statusTextFor(updated, refreshing);
    m_status->setText(status);
    // The refresh button and the spinner take turns in one place; the one going hands the
    // keyboard focus to the one coming, so that the focus never jumps on to the Settings
    // button (where a second Space would open Settings).
    QWidget* const going = refreshing ? static_cast<QWidget*>(m_refresh) : m_spinner;
    QWidget* const coming = refreshing ? static_cast<QWidget*>(m_spinner) : m_refresh;
    // A repeated call with the same state finds the outgoing widget already hidden, so no focus is
    // moved.
    const bool handOver = going->hasFocus() && !going->isHidden();
    // Read before the focus moves. The new widget shows a ring if the old one did, so a focus set
    // by mouse does not suddenly gain one.
    const bool ringShown = handOver && focusRingTarget() == going;
    // The order matters: a hidden widget cannot take the focus, and hiding the focused one makes
    // Qt pass the focus along the tab chain. So one is shown, the focus moves, and then the other
    // is hidden.
    coming->setVisible(true);
    if (handOver)
        handFocusTo(coming, ringShown);
    going->setVisible(false);
    // Back on the button, a screen reader hears what the refresh produced, even when the time
    // shown is the same minute as before.
    if (!refreshing && !m_refresh->setShownDescription(status) && handOver)
        screenReader::descriptionChanged(m_refresh);
    updateGeometry();
}

QString FooterBar::statusText() const { return m_status->text(); }

QWidget* FooterBar::spinner() const { return m_spinner; }

void FooterBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The tint is worked out from the palette at each paint, so a changed palette shows at the
    // next one.
    painter.fillRect(rect(), Theme::footerTint(palette()));
}

} // namespace brelo
