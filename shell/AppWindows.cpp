/*
 * Builds the Settings and About windows when they are first asked for and keeps them for the next
 * time. The hooks given to the delegate lead the menu and the panel here, and clicked
 * notifications arrive through a signal; they open either Settings or a drive in the panel.
 * Requests that start inside the panel or a view are carried out on a later turn of the event
 * loop. The Settings window looks after its own frame: moves and resizes start a timer, its end
 * writes the frame to the preference store, and the next window built reads it back and fits it to
 * the screens.
 */
#include "AppWindows.h"

#include "AboutView.h"
#include "AppDelegate.h"
#include "AppShortcuts.h"
#include "AppStore.h"
#include "Localization.h"
#include "Notifications.h"
#include "PanelController.h"
#include "PreferenceStore.h"
#include "KeyboardFocus.h"
#include "Settings.h"
#include "SettingsView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace brelo {

namespace {

// Looked up in a notification's user info: the first counts by being there, whatever its value,
// the second must hold a drive's id as a string.
constexpr const char* updateKey = "brelo.update";
constexpr const char* driveKey = "brelo.drive";

QList<QRect> availableAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

// Without a primary screen the frame stays at the origin.
QRect centred(QSize size) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    QRect frame(QPoint(), size);
    if (screen)
        frame.moveCenter(screen->availableGeometry().center());
    return frame;
}

// Drags on the view's background move its window (the window manager does the moving).
class BackgroundDrag : public QObject {
public:
    using QObject::QObject;

protected:
    // The filter sits on the view, so it sees presses there and those its children pass up, not
    // the ones a control accepts. Where the platform cannot start a move, startSystemMove returns
    // false and the press goes on to the view as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::MouseButtonPress || !widget)
            return false;
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        if (QWindow* window = widget->window()->windowHandle())
            return window->startSystemMove();
        return false;
    }
};

} // namespace

// Settings window ----------------------------------------------------------------------------

SettingsWindow::SettingsWindow(PreferenceStore& defaults, QWidget* parent)
    : QWidget(parent, Qt::Window), m_defaults(defaults), m_saveLater(new QTimer(this)) {
    setObjectName(QStringLiteral("settingsWindow"));
    // A drag gives a move event per step: the frame is written once the window rests.
    m_saveLater->setSingleShot(true);
    m_saveLater->setInterval(frameSaveDelayMs);
    connect(m_saveLater, &QTimer::timeout, this, &SettingsWindow::saveFrame);
    setWindowTitle(QStringLiteral("Brelo"));
    setMinimumSize(minimumWidth, minimumHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* closeKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+W")), this);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);

    const std::optional<QRect> saved = savedFrame(m_defaults);
    setGeometry(saved ? onScreen(*saved, availableAreas())
                      : centred(QSize(contentWidth, contentHeight)));
    // The geometry set just above is the program's doing; only from here on can frameChanged take
    // a move or resize as one worth saving.
    m_placed = true;
}

// The timer is a child of the window and is deleted after this body, so it can still be asked
// here. The preference store has to outlive the window, as this may write to it.
SettingsWindow::~SettingsWindow() {
    // Gone while still shown (the application ends): a frame not yet written goes now.
    if (m_saveLater->isActive())
        saveFrame();
}

// Takes over the new view and deletes the old one at once, so it must not be called from within
// one of the old view's own handlers.
void SettingsWindow::setView(SettingsView* view) {
    // Both are asked before the old view goes, since its deletion takes the focus with it.
    const bool hadFocus = m_view && m_view->isAncestorOf(QApplication::focusWidget());
    const bool ringShown = focusRingTarget() != nullptr;
    if (m_view) {
        layout()->removeWidget(m_view);
        delete m_view;
    }
    m_view = view;
    view->setParent(this);
    layout()->addWidget(view);
    view->show();
    // The focus was in the view replaced: it starts again on the new one's first control.
    if (hadFocus)
        handFocusTo(firstFocusStop(view), ringShown);
}

void SettingsWindow::keyPressEvent(QKeyEvent* event) {
    // A key no control took: Escape closes the window (a field being renamed keeps its own
    // Escape).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The text is "x y width height", as saveFrame writes it. Another number of parts, a part that is
// no integer or a size of zero or less counts as nothing saved, and the window is then centred.
std::optional<QRect> SettingsWindow::savedFrame(const PreferenceStore& defaults) {
    const std::optional<QString> text = defaults.text(QString::fromLatin1(frameKey));
    if (!text)
        return std::nullopt;
    const QStringList parts = text->split(QLatin1Char(' '));
    if (parts.size() != 4)
        return std::nullopt;
    qint64 values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    // Far beyond any screen, yet small enough that a corner plus a size stays an int.
    static constexpr qint64 reach = 1 << 24;
    // For example, "99999999999 0 800 600" gives an x of 16777216, the value of 1 << 24, and
    // onScreen then brings the window back to a screen.
    auto within = [](qint64 v, qint64 low) { return int(std::clamp(v, low, reach)); };
    return QRect(within(values[0], -reach), within(values[1], -reach), within(values[2], 1),
                 within(values[3], 1));
}

// Fits a frame to the screen it overlaps most. On an area of 1920 by 1080 at the origin, a frame
// of 800 by 600 at (1800, 900) moves to (1120, 480), provided the minimum size is no larger.
QRect SettingsWindow::onScreen(QRect frame, const QList<QRect>& areas) {
    frame.setWidth(std::max(frame.width(), minimumWidth));
    frame.setHeight(std::max(frame.height(), minimumHeight));
    if (areas.isEmpty())
        return frame;
    QRect area = areas.first();
    qint64 best = 0;
    for (const QRect& a : areas) {
        const QRect common = a.intersected(frame);
        const qint64 overlap = qint64(common.width()) * common.height();
        // Strictly greater, so a tie keeps the earlier area, and a frame that touches no area goes
        // to the first one.
        if (overlap > best) {
            best = overlap;
            area = a;
        }
    }
    // The minimum size wins over the area, so on a very small screen the window may stick out.
    frame.setWidth(std::min(frame.width(), std::max(area.width(), minimumWidth)));
    frame.setHeight(std::min(frame.height(), std::max(area.height(), minimumHeight)));
    // QRect's right and bottom are one less than left plus width and top plus height, hence the +
    // 1. When the frame is larger than the area, the upper bound would fall below the lower one,
    // which std::clamp does not allow; the max then pins the window to the area's left or top
    // edge.
    frame.moveLeft(std::clamp(frame.left(), area.left(),
                              std::max(area.left(), area.right() + 1 - frame.width())));
    frame.moveTop(std::clamp(frame.top(), area.top(),
                             std::max(area.top(), area.bottom() + 1 - frame.height())));
    return frame;
}

void SettingsWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    frameChanged();
}

void SettingsWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    frameChanged();
}

// A window closed within the delay is written at once instead of when the timer ends.
void SettingsWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (m_saveLater->isActive())
        saveFrame();
}

// Starting a running timer begins its delay again, so a long drag leads to one write after its
// last event.
void SettingsWindow::frameChanged() {
    // Only frames the window really has: not the ones it passes through while it is made.
    if (m_placed && isVisible())
        m_saveLater->start();
}

void SettingsWindow::saveFrame() {
    // Also reached from hideEvent and the destructor while the timer still runs; stopping it
    // avoids a second write.
    m_saveLater->stop();
    // geometry() leaves out the window manager's frame, as setGeometry in the constructor does, so
    // the window does not creep with each restart.
    const QRect g = geometry();
    const QString text =
        QStringLiteral("%1 %2 %3 %4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
    if (m_defaults.text(QString::fromLatin1(frameKey)) != text)
        m_defaults.setValue(QString::fromLatin1(frameKey), text);
}

// About window -------------------------------------------------------------------------------

QWidget* makeAboutWindow(std::function<void()> onClose, QWidget* parent) {
    auto* window = new QWidget(parent, Qt::Window);
    window->setObjectName(QStringLiteral("aboutWindow"));
    window->setWindowTitle(localized("About Brelo"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new AboutView(std::move(onClose), window);
    layout->addWidget(view);
    view->installEventFilter(new BackgroundDrag(view));

    layout->activate();
    const int width = AboutView::columnWidth;
    // The width is fixed, so the height is asked for at that width; the size hint serves only a
    // view whose height does not depend on it.
    const int height = view->hasHeightForWidth()
                           ? view->heightForWidth(width)
                           : int(std::ceil(double(view->sizeHint().height())));
    window->setFixedSize(width, height);
    window->setGeometry(centred(QSize(width, height)));
    return window;
}

// Windows of the application -----------------------------------------------------------------

AppWindows::AppWindows(AppDelegate& delegate, PreferenceStore& appDefaults, QObject* parent)
    : QObject(parent), m_delegate(delegate), m_appDefaults(appDefaults) {
    // The hooks hold a bare this, so the destructor has to empty them. Attaching them may carry
    // out an action chosen earlier.
    WindowHooks hooks;
    hooks.showAbout = [this] { showAbout(); };
    hooks.openSettings = [this](bool general) {
        openSettings(general ? std::optional(SettingsTab::general) : std::nullopt);
    };
    hooks.openSettingsFromPanel = [this] { openSettingsFromPanel(); };
    delegate.attachWindows(std::move(hooks));
    connect(&delegate.store(), &AppStore::openedIDChanged, this,
            &AppWindows::keepDetailThroughClose);
}

AppWindows::~AppWindows() {
    // The hooks go first, so that the delegate cannot call in while the windows are deleted. The
    // Settings window has no parent to delete it, and its deletion may still write its frame, so
    // the preference store must be alive here.
    m_delegate.windows = {};
    delete m_settings;
    delete m_about;
}

SettingsView* AppWindows::makeSettingsView(SettingsTab tab) {
    QPointer<AppWindows> self(this);
    return new SettingsView(m_delegate.store().settings(), m_delegate.store(),
                            m_delegate.updater(), tab, [self] {
                                // About opens after the view's handler has returned. The pointer
                                // is checked again then, because this object may be gone by that
                                // time.
                                scheduleOnMainRunLoop(self, 0, [self] {
                                    if (self)
                                        self->showAbout();
                                });
                            });
}

void AppWindows::bringToFront(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

// Without a tab, an existing window keeps the pane it has and a new one starts on General. With a
// tab, the view is built anew even if that tab is already showing.
void AppWindows::openSettings(std::optional<SettingsTab> tab) {
    // Read before bringToFront, after which it would be true in every case.
    const bool shown = m_settings && m_settings->isVisible();
    if (!m_settings) {
        m_settings = new SettingsWindow(m_appDefaults);
        installAppShortcuts(m_settings, m_delegate);
        m_settings->setView(makeSettingsView(tab.value_or(SettingsTab::general)));
    } else if (tab) {
        m_settings->setView(makeSettingsView(*tab));
    }
    // Opened (again), or on another pane: the focus starts on the shown pane's tab, never on
    // the control that last had it, which may be another tab than the one shown. A window
    // that stays open on its pane keeps its focus.
    if (!shown || tab) {
        if (QWidget* start = m_settings->view()->startingStop())
            start->setFocus(Qt::ActiveWindowFocusReason);
    }
    bringToFront(m_settings);
}

// The panel is told to close first, and Settings follows on a later turn, on whatever pane it last
// had.
void AppWindows::openSettingsFromPanel() {
    if (PanelController* panel = m_delegate.panel; panel && panel->isShown())
        panel->perform(PopoverMachine::Action::close, true);
    QPointer<AppWindows> self(this);
    scheduleOnMainRunLoop(this, 0, [self] {
        if (self)
            self->openSettings(std::nullopt);
    });
}

void AppWindows::showAbout() {
    if (!m_about) {
        QPointer<AppWindows> self(this);
        // Closing only hides the window, so the next call shows the same one again.
        m_about = makeAboutWindow([self] {
            if (self && self->m_about)
                self->m_about->close();
        });
        installAppShortcuts(m_about, m_delegate);
    }
    bringToFront(m_about);
}

void AppWindows::notificationClicked(const QVariantMap& userInfo) {
    if (userInfo.contains(QLatin1String(updateKey))) {
        QPointer<AppWindows> self(this);
        scheduleOnMainRunLoop(this, 0, [self] {
            if (self)
                self->openSettings(SettingsTab::general);
        });
        return;
    }
    const QVariant value = userInfo.value(QLatin1String(driveKey));
    // A missing key gives an invalid value, which also ends here.
    if (value.typeId() != QMetaType::QString)
        return;
    const QString id = value.toString();
    AppStore& store = m_delegate.store();
    const QList<Drive> drives = store.visibleDrives();
    // The drive may have been removed or hidden since the notification was posted; then neither
    // the store nor the panel is touched.
    if (std::none_of(drives.begin(), drives.end(), [&](const Drive& d) { return d.id == id; }))
        return;
    store.setOpenedID(id);
    PanelController* panel = m_delegate.panel;
    if (!panel)
        return;
    // An open panel needs only a new size for the drive now shown.
    if (panel->machine().visible) {
        panel->resizePopover(false);
        return;
    }
    // A panel still closing clears the opened drive when the close ends, just before it
    // reopens; the drive asked for here is put back at that moment.
    m_detailThroughClose = panel->machine().closing ? std::optional(id) : std::nullopt;
    panel->requestOpen(true);
}

// Runs on each change of the opened drive. With "a" waiting, a change to "a" leaves it waiting, a
// change to "b" drops it, and a change to empty puts "a" back if the panel is about to reopen,
// else drops it.
void AppWindows::keepDetailThroughClose(const QString& openedID) {
    if (!m_detailThroughClose)
        return;
    const QString id = *m_detailThroughClose;
    const PanelController* panel = m_delegate.panel;
    if (!openedID.isEmpty() || !panel || !panel->machine().pendingReopen) {
        if (openedID != id)
            m_detailThroughClose.reset();
        return;
    }
    // Cleared before the store is set, since setting it can bring this method back in; it then
    // returns at its first check. The id was copied above because the reset destroys it.
    m_detailThroughClose.reset();
    m_delegate.store().setOpenedID(id);
}

// Call it once for each service: a second connection would handle every click twice.
void AppWindows::listenTo(NotificationService* service) {
    connect(service, &NotificationService::clicked, this, &AppWindows::notificationClicked);
}

} // namespace brelo
