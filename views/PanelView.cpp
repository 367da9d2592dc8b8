/*
 * Shows one of three contents above a footer and picks it anew in refresh() from what the store
 * holds. Clicks do not switch the content themselves: they change the opened drive in the store,
 * whose signal leads back through changed() to refresh(). Store signals are followed at once,
 * settings changes on the next turn, and while following is off both just set m_outdated. Since a
 * switch can hide the focused widget, refresh() notes the focus beforehand and keepFocus() places
 * it afterwards.
 */
#include "PanelView.h"

#include "AppStore.h"
#include "DriveDetail.h"
#include "DriveList.h"
#include "FooterBar.h"
#include "KeyboardFocus.h"
#include "Settings.h"
#include "WarningLevels.h"
#include "Widgets.h"

#include <QApplication>
#include <QPainter>
#include <QVBoxLayout>

namespace brelo {

PanelView::PanelView(AppStore& store, Settings& settings, std::function<void()> openSettings,
                     QWidget* parent)
    : QWidget(parent), m_store(store), m_settings(settings),
      m_openSettings(std::move(openSettings)), m_layout(new QVBoxLayout(this)),
      m_detail(new DriveDetail(this)), m_list(new DriveList(settings, this)),
      m_empty(new EmptyState(this)), m_hairline(new Hairline(Qt::Horizontal, this)),
      m_footer(new FooterBar(this)) {
    setObjectName(QStringLiteral("panel"));
    setFixedWidth(panelWidth);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_detail);
    m_layout->addWidget(m_list);
    m_layout->addWidget(m_empty);
    m_layout->addWidget(m_hairline);
    m_layout->addWidget(m_footer);

    connect(m_list, &DriveList::driveSelected, this, &PanelView::openDrive);
    connect(m_detail, &DriveDetail::backClicked, this, &PanelView::backToList);
    connect(m_footer, &FooterBar::refreshClicked, this, &PanelView::refreshNow);
    connect(m_footer, &FooterBar::settingsClicked, this, [this] {
        if (m_openSettings)
            m_openSettings();
    });

    // The store keeps a value before it announces it: follow it at once.
    connect(&store, &AppStore::drivesChanged, this, &PanelView::changed);
    connect(&store, &AppStore::openedIDChanged, this, &PanelView::changed);
    connect(&store, &AppStore::scanningChanged, this, &PanelView::changed);
    connect(&store, &AppStore::updatedChanged, this, &PanelView::changed);
    connect(&store, &AppStore::refreshingChanged, this, &PanelView::changed);
    // The settings announce a change before they keep it: read them on the next turn.
    connect(&settings, &Settings::settingsChanged, this, [this] {
        if (m_following)
            m_refreshLater.request();
        else
            m_outdated = true;
    });
    // Chooses the first content and hides the other two; content() relies on this having run.
    refresh();
}

void PanelView::changed() {
    if (m_following)
        refresh();
    else
        m_outdated = true;
}

// refresh() clears m_outdated, so turning this on again without a change in between does no work.
void PanelView::setFollowing(bool on) {
    m_following = on;
    if (on && m_outdated)
        refresh();
}

void PanelView::refresh() {
    // What had the focus, whether its ring showed and which drive was open must be noted before
    // anything is hidden, because hiding a focused widget moves the focus.
    QWidget* const shownBefore = content();
    QWidget* const focus = QApplication::focusWidget();
    const bool hadFocus = focus && (focus == this || isAncestorOf(focus));
    const bool ringShown = focusRingTarget() != nullptr;
    const QString openedBefore = m_openedShown;
    m_outdated = false;
    // openedDrive points into this list, so the list has to stay alive and unchanged until the id
    // is copied into m_openedShown below.
    const QList<Drive> visible = m_store.visibleDrives();
    const TempUnit unit = m_settings.unit();
    const int threshold = m_settings.thresholdC();
    QWidget* shown = m_empty;
    const QString opened = m_store.openedID();
    const Drive* openedDrive = nullptr;
    // An opened id that is not among the visible drives leaves openedDrive null, and the list or
    // the empty state shows instead. The store's id is left as it is, so the detail returns if
    // that drive becomes visible again.
    if (!opened.isEmpty()) {
        for (const Drive& d : visible) {
            if (d.id == opened) {
                openedDrive = &d;
                break;
            }
        }
    }
    if (openedDrive) {
        m_detail->setContent(*openedDrive, m_settings.displayName(*openedDrive), unit,
                             amberLevel(threshold), redLevel(threshold), visible.size() > 1);
        shown = m_detail;
    } else if (!visible.isEmpty()) {
        m_list->setDrives(visible, unit);
        shown = m_list;
    } else {
        // The second argument is true when the store has drives but none of them is visible.
        m_empty->setState(m_store.scanning(), !m_store.drives().isEmpty());
    }
    // The new content shows before the old one hides, so a focus that leaves the old one
    // has somewhere to go.
    shown->setVisible(true);
    for (QWidget* w : {static_cast<QWidget*>(m_detail), static_cast<QWidget*>(m_list),
                       static_cast<QWidget*>(m_empty)})
        if (w != shown)
            w->setVisible(false);
    // The next refresh reads this as the drive that was open before, to find its row when going
    // back.
    m_openedShown = openedDrive ? openedDrive->id : QString();
    m_footer->setState(m_store.updated(), m_store.refreshing());
    // The height depends on the content, so the surrounding layout has to ask for the size again.
    updateGeometry();
    keepFocus(shownBefore, hadFocus, ringShown, openedBefore);
}

// Leaves the focus alone if the panel did not have it, or if the content is the same and the
// focused widget still shows. Otherwise it picks a target for the kind of switch, passing
// ringShown on with it.
void PanelView::keepFocus(QWidget* shownBefore, bool hadFocus, bool ringShown,
                          const QString& openedBefore) {
    QWidget* const now = content();
    QWidget* const focus = QApplication::focusWidget();
    const bool focusShown = focus && isAncestorOf(focus) && focus->isVisible();
    if (!hadFocus || (now == shownBefore && focusShown))
        return;
    // If the drive that was open has no row any more, the loop finds nothing and the focus goes to
    // the first stop at the end.
    if (now == m_list && !openedBefore.isEmpty()) {
        // Back from a detail: to the row of the drive that was open.
        for (DriveRow* row : m_list->rows()) {
            if (row->drive().id == openedBefore) {
                handFocusTo(row, ringShown);
                return;
            }
        }
    }
    if (now == m_detail && now != shownBefore) {
        // A drive opened: to its temperature, which a screen reader then reads.
        handFocusTo(m_detail->firstReadingStop(), ringShown);
        return;
    }
    if (now != shownBefore || !focusShown)
        handFocusTo(firstFocusStop(this), ringShown);
}

bool PanelView::focusNextPrevChild(bool next) {
    return moveFocus(this, next) || QWidget::focusNextPrevChild(next);
}

// isHidden() looks at a widget's own state, so this answers correctly while the panel is off
// screen, when isVisible() would be false for all three.
QWidget* PanelView::content() const {
    for (QWidget* w : {static_cast<QWidget*>(m_detail), static_cast<QWidget*>(m_list),
                       static_cast<QWidget*>(m_empty)})
        if (!w->isHidden())
            return w;
    return nullptr;
}

void PanelView::openDrive(const QString& id) { m_store.setOpenedID(id); }

void PanelView::backToList() { m_store.setOpenedID(QString()); }

void PanelView::refreshNow() { m_store.refresh(true); }

// The width asked for is ignored because the panel's width is fixed. The layout is activated
// first, so that pending changes in the children count in the height.
int PanelView::heightForWidth(int) const {
    m_layout->activate();
    if (m_layout->hasHeightForWidth())
        return m_layout->totalHeightForWidth(panelWidth);
    return m_layout->totalSizeHint().height();
}

int PanelView::fittingHeight() const { return heightForWidth(panelWidth); }

QSize PanelView::sizeHint() const { return {panelWidth, fittingHeight()}; }

void PanelView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}

} // namespace brelo
