// The whole content of the drop-down panel, 300 px wide: one drive's detail, the drive list or
// the empty state, then a hairline and the footer. It follows the store and the settings,
// updating its children in place, and is the one place the panel changes the navigation
// (open a drive, Back) and asks for a manual refresh. It starts no reads itself.
#pragma once

#include "Widgets.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace brelo {

class AppStore;
class DriveDetail;
class DriveList;
class EmptyState;
class FooterBar;
class Hairline;
class Settings;

class PanelView : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 300;

    PanelView(AppStore& store, Settings& settings, std::function<void()> openSettings,
              QWidget* parent = nullptr);

    // Which content shows: detail(), list() or emptyState().
    QWidget* content() const;
    DriveDetail* detail() const { return m_detail; }
    DriveList* list() const { return m_list; }
    EmptyState* emptyState() const { return m_empty; }
    FooterBar* footer() const { return m_footer; }

    // Height for the fixed width, wrapped text included.
    int fittingHeight() const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    void openDrive(const QString& id);
    void backToList();
    void refreshNow();

    // Brings every child up to date with the store and settings now.
    void refresh();

    // Whether changes of the store and settings update the view as they come (from the
    // start). Off, they only mark it out of date, as for a panel nobody sees; turning it on
    // again brings it up to date when anything changed meanwhile.
    void setFollowing(bool on);
    bool following() const { return m_following; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Tab and Shift+Tab go through Back and the detail's readings, or the rows, then the
    // footer's buttons.
    bool focusNextPrevChild(bool next) override;

private:
    AppStore& m_store;
    Settings& m_settings;
    std::function<void()> m_openSettings;
    QVBoxLayout* m_layout;
    DriveDetail* m_detail;
    DriveList* m_list;
    EmptyState* m_empty;
    Hairline* m_hairline;
    FooterBar* m_footer;
    void changed();

    // Where the focus goes when the shown content changes under it.
    void keepFocus(QWidget* shownBefore, bool hadFocus, bool ringShown,
                   const QString& openedBefore);

    bool m_following = true;
    QString m_openedShown;
    bool m_outdated = false;
    NextTurn m_refreshLater{this, [this] { refresh(); }};
};

} // namespace brelo
