/*
 * Shows the state of an Updater as one block of widgets and passes the user's clicks back to it.
 * Updater signals lead to rebuild(), which copies the state, builds the block for its kind with
 * one of the make functions, moves keyboard focus over from the old block and then discards that
 * one. The make functions name the widget that should receive the focus through takesFocus(), so
 * this has to happen before rebuild() hands it over. A running download is the exception: its
 * block stays, and showProgress() updates the label and bar in place.
 */
#include "UpdatesSection.h"

#include "KeyboardFocus.h"
#include "PlainTextButton.h"
#include "SettingsView.h"
#include "Symbols.h"
#include "TextLabel.h"
#include "Theme.h"
#include "ViewTexts.h"
#include "Widgets.h"

#include "Localization.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

namespace brelo {

namespace {

using Kind = UpdateState::Kind;

// The warning triangle's orange (the hue; Theme::readableOn gives the shade drawn).
const DynamicColor orange{QColor(0xFF, 0x95, 0x00), QColor(0xFF, 0x9F, 0x0A)};

// The bar moves in tenths of a percent, finer than the label beside it: at progress 0.375 the bar
// stands at 375 of 1000 while the label says 37%.
constexpr int progressSteps = 1000;

QHBoxLayout* row(QWidget* block, int spacing) {
    auto* layout = new QHBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The alignment is set on the layout itself, not item by item.
QVBoxLayout* column(QWidget* block, int spacing) {
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->setAlignment(Qt::AlignLeft);
    return layout;
}

// Eliding is turned off, so a text is not shortened with an ellipsis; callers with long texts turn
// on wrapping as well.
TextLabel* text(const QString& s, qreal px, Theme::Ink ink, QWidget* parent,
                QFont::Weight weight = Theme::regular) {
    auto* label = new TextLabel(s, Theme::font(px, weight), ink, parent);
    label->setElide(Qt::ElideNone);
    return label;
}

// key is looked up for the visible, translated caption; name becomes the object name and stays the
// same in every language.
PlainTextButton* button(const char* key, const char* name, qreal px, QWidget* parent,
                        QFont::Weight weight = Theme::regular) {
    auto* b = new PlainTextButton(localized(key), Theme::font(px, weight), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

// Rounds down, so 100 appears only once the progress has practically reached 1. Zero, negative
// values and NaN all fail the test below and give 0; values above 1 are capped at 100.
int wholePercent(double progress) {
    // The progress is published at whole-percent steps as bytes / length; a tiny allowance
    // keeps a step's own value from falling just under it after the multiplication.
    if (!(progress > 0))
        return 0;
    // For example 0.29 * 100.0 comes out just below 29 in binary floating point, and floor alone
    // would give 28; with the allowance it gives 29.
    return int(std::floor(std::min(progress, 1.0) * 100.0 + 1e-9));
}

// Builds the first block right away, from whatever state the updater is in at that moment, and
// afterwards follows its signals.
UpdatesSection::UpdatesSection(Updater& updater, QWidget* parent)
    : QWidget(parent), m_updater(updater) {
    setObjectName(QStringLiteral("updatesSection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
    // The updater stores its state before it tells.
    connect(&updater, &Updater::stateChanged, this, &UpdatesSection::rebuild);
    // The header prints the time of the last check, so a new time needs a new block even when the
    // kind of state stays the same.
    connect(&updater, &Updater::lastCheckChanged, this, &UpdatesSection::rebuild);
}

// Replaces the shown block by one for the updater's current state. The order matters: note the
// focus, build and show the new block, hand the focus over, and only then take the old block away.
void UpdatesSection::rebuild() {
    // A copy, so the references passed to the make functions stay valid and unchanged while the
    // block is built.
    const UpdateState state = m_updater.state();
    if (state.kind == Kind::downloading && m_shownKind == Kind::downloading && m_block) {
        showProgress(state.progress); // the bar moves in place
        return;
    }
    // A button of the old block may be the one whose click led here, and may hold the focus:
    // the new block shows first and its own control takes the focus over, so that it never
    // moves on to an unrelated control below (About Brelo).
    QWidget* const focus = QApplication::focusWidget();
    // Focus is moved only if it was inside the old block; a state change in the background must
    // not pull it away from another part of the window.
    const bool hadFocus = m_block && focus && m_block->isAncestorOf(focus);
    const bool ringShown = hadFocus && focusRingTarget() == focus;
    const QPointer<QWidget> old = m_block;
    // Cleared so that the handover below can only go to a widget the new block names.
    m_focusTarget = nullptr;
    m_shownKind = state.kind;
    switch (state.kind) {
    // Both states share the header: being up to date has no wording of its own here, just the time
    // of the last check.
    case Kind::idle:
    case Kind::upToDate:
        m_block = makeHeader();
        break;
    case Kind::checking:
        m_block = makeBusyRow("Checking for updates…");
        break;
    case Kind::installing:
        m_block = makeBusyRow("Opening installer…");
        break;
    case Kind::checkFailed:
        m_block = makeFailedRow(state, false);
        break;
    case Kind::downloadFailed:
        m_block = makeFailedRow(state, true);
        break;
    case Kind::available:
        m_block = makeAvailableRow(state.release);
        break;
    case Kind::downloading:
        m_block = makeDownloadingRow(state.progress);
        break;
    case Kind::downloaded:
        m_block = makeDownloadedRow();
        break;
    }
    layout()->addWidget(m_block);
    m_block->show(); // at once, not on the next turn
    if (hadFocus && m_focusTarget)
        handFocusTo(m_focusTarget, ringShown);
    // deleteLater() rather than delete, because the signal that led here may come from a button in
    // the old block, whose click handler is still running.
    if (old) {
        layout()->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
}

// Names the widget that gets the focus if the old block held it. The focus itself does not move
// here, since the block is not yet in the layout; rebuild() does that after showing it.
void UpdatesSection::takesFocus(QWidget* target, const QString& told) {
    // What the block says beside its control: a screen reader reads it with the control's name.
    if (!told.isEmpty())
        target->setAccessibleDescription(told);
    // Applies to widgets that normally take no focus, such as the status label and the progress
    // bar. They become reachable by Tab and get a focus ring; buttons that already accept focus
    // keep their policy.
    if (target->focusPolicy() == Qt::NoFocus) {
        target->setFocusPolicy(Qt::TabFocus);
        showFocusRing(target);
    }
    m_focusTarget = target;
}

QWidget* UpdatesSection::makeHeader() {
    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("updatesHeader"));
    auto* layout = row(block, 8);
    layout->addWidget(text(localized("Updates"), 13, Theme::Ink::primary, block));
    addSpacer(layout, 8);
    // Without an earlier check the time is left out, and the button below gets no description
    // either.
    if (const auto& last = m_updater.lastCheck()) {
        auto* when = text(localizedFormat("Last checked %@", {lastCheckedText(*last)}), 10.5,
                          Theme::Ink::tertiary, block);
        when->setObjectName(QStringLiteral("lastChecked"));
        layout->addWidget(when);
    }
    auto* check = button("Check Now", "checkNowButton", 11.5, block);
    // With the updater as context object, the connection ends when either the button or the
    // updater is destroyed.
    connect(check, &QAbstractButton::clicked, &m_updater, [this] { m_updater.check(false); });
    layout->addWidget(check);
    const auto& last = m_updater.lastCheck();
    takesFocus(check, last ? localizedFormat("Last checked %@", {lastCheckedText(*last)}) : QString());
    return block;
}

// Shared by checking and installing, which differ only in their text; textKey is the untranslated
// key.
QWidget* UpdatesSection::makeBusyRow(const char* textKey) {
    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("updatesBusy"));
    auto* layout = row(block, 8);
    layout->addWidget(new Spinner(block));
    auto* status = text(localized(textKey), 12, Theme::Ink::secondary, block);
    status->setObjectName(QStringLiteral("updatesStatus"));
    layout->addWidget(status);
    layout->addStretch(1);
    // No control here: the status itself holds the focus until the step is over.
    takesFocus(status, {});
    return block;
}

// Serves both failures with the same look; downloadFailed decides what the button repeats.
QWidget* UpdatesSection::makeFailedRow(const UpdateState& state, bool downloadFailed) {
    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("updatesFailed"));
    auto* layout = column(block, 6);
    auto* warning = new QWidget(block);
    auto* line = row(warning, 6);
    auto* triangle = new SymbolView(QStringLiteral("exclamationmark.triangle"), 11,
                                    Theme::Ink::primary, warning);
    triangle->setObjectName(QStringLiteral("updateWarningMark"));
    // On the light window the orange itself is too pale for a thin outline: it is darkened as
    // far as it takes to read like the text beside it.
    triangle->setColorFunction([](const QPalette& p) {
        // Evaluated with the palette passed in at that time, so the shade follows a switch between
        // light and dark.
        return Theme::readableOn(orange.resolve(p), p.color(QPalette::Window), Theme::textContrast);
    });
    line->addWidget(triangle);
    // The message is localised already.
    auto* message = text(state.message, 11.5, Theme::Ink::secondary, warning);
    message->setWrapping(true);
    line->addWidget(message, 1);
    layout->addWidget(warning);
    auto* again = button("Try Again", "tryAgainButton", 11.5, block);
    // After a failed download the updater retries; after a failed check a new check starts.
    if (downloadFailed)
        connect(again, &QAbstractButton::clicked, &m_updater, [this] { m_updater.retry(); });
    else
        connect(again, &QAbstractButton::clicked, &m_updater, [this] { m_updater.check(false); });
    layout->addWidget(again);
    takesFocus(again, state.message);
    return block;
}

QWidget* UpdatesSection::makeAvailableRow(const AppcastRelease& release) {
    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("updatesAvailable"));
    auto* layout = column(block, 6);

    auto* headline = new QWidget(block);
    auto* line = row(headline, 6);
    line->addWidget(text(localizedFormat("Version %@ available", {release.version}), 12.5,
                         Theme::Ink::primary, headline, Theme::medium));
    addSpacer(line, 6);
    auto* skip = button("Skip", "skipButton", 11, headline);
    skip->setColor(Theme::Ink::secondary);
    // The lambda needs its own copy: release refers to the state local to rebuild(), which is gone
    // by the time of a click. The download button below captures the whole release by value for
    // the same reason.
    const QString version = release.version;
    connect(skip, &QAbstractButton::clicked, &m_updater,
            [this, version] { m_updater.skip(version); });
    line->addWidget(skip);
    layout->addWidget(headline);

    // Notes are optional; absent and empty ones both leave out the label, so no blank gap remains
    // in the column.
    if (release.notes && !release.notes->isEmpty()) {
        // Notes come from the feed: shown as plain text, never as markup.
        auto* notes = text(*release.notes, 11, Theme::Ink::secondary, block);
        notes->setObjectName(QStringLiteral("releaseNotes"));
        notes->setWrapping(true);
        layout->addWidget(notes);
    }

    auto* download = button("Download & Install", "downloadButton", 11.5, block, Theme::medium);
    download->setLeadingSymbol({QStringLiteral("arrow.down.circle"), 11}, 5);
    connect(download, &QAbstractButton::clicked, &m_updater,
            [this, release] { m_updater.download(release); });
    layout->addWidget(download);
    takesFocus(download, localizedFormat("Version %@ available", {release.version}));
    return block;
}

// Keeps the label and the bar in members, so that later progress reaches them through
// showProgress() without a new block.
QWidget* UpdatesSection::makeDownloadingRow(double progress) {
    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("updatesDownloading"));
    auto* layout = column(block, 6);
    auto* caption = new QWidget(block);
    auto* line = row(caption, Theme::spacing);
    line->addWidget(text(localized("Downloading update…"), 12, Theme::Ink::primary, caption));
    line->addStretch(1);
    // Starts empty; the showProgress() call below fills in the label and bar together, once both
    // exist.
    m_percent = text(QString(), 11, Theme::Ink::secondary, caption);
    m_percent->setObjectName(QStringLiteral("downloadPercent"));
    m_percent->setTabularDigits(true);
    line->addWidget(m_percent);
    layout->addWidget(caption);
    m_bar = new QProgressBar(block);
    m_bar->setObjectName(QStringLiteral("downloadProgress"));
    m_bar->setRange(0, progressSteps);
    // The percentage stands in the caption above, so the bar draws none and gets an accessible
    // name instead.
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(6);
    m_bar->setAccessibleName(localized("Downloading update…"));
    layout->addWidget(m_bar);
    showProgress(progress);
    takesFocus(m_bar, {});
    return block;
}

// Runs while a downloading block is being built or is on show. The label rounds down and the bar
// rounds to the nearest step; both limit the progress to 0 to 1.
void UpdatesSection::showProgress(double progress) {
    if (m_percent)
        m_percent->setText(localizedFormat("%lld%", {wholePercent(progress)}));
    if (m_bar)
        m_bar->setValue(int(std::lround(std::clamp(progress, 0.0, 1.0) * progressSteps)));
}

// The last step that waits for the user: nothing is installed from here until the button is
// clicked.
QWidget* UpdatesSection::makeDownloadedRow() {
    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("updatesDownloaded"));
    auto* layout = row(block, 8);
    auto* check = new SymbolView(QStringLiteral("checkmark.circle.fill"), 12, Theme::Ink::primary,
                                 block);
    check->setColorFunction(&PlainTextButton::accent);
    layout->addWidget(check);
    layout->addWidget(text(localized("Update downloaded"), 12, Theme::Ink::primary, block));
    addSpacer(layout, 8);
    auto* install = button("Install", "installButton", 11.5, block, Theme::medium);
    connect(install, &QAbstractButton::clicked, &m_updater, [this] { m_updater.install(); });
    layout->addWidget(install);
    // The button's own name is just "Install", so the message beside it is added as its
    // description.
    takesFocus(install, localized("Update downloaded"));
    return block;
}

} // namespace brelo
