// The Settings and About windows of the running application, the panel's way into Settings,
// and where a click on one of the program's notifications leads. Both windows are made on
// first use and kept; closing them only hides them.
#pragma once

#include "SettingsTab.h"
#include "SettingsView.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

namespace brelo {

class AppDelegate;
class NotificationService;
class PreferenceStore;

// The Settings window: a normal top-level window around a SettingsView; Escape and Ctrl+W
// close it. Its frame is kept in the preferences under frameKey once it has rested for a
// moment after moving or resizing, and when it is hidden; a kept frame replaces the centred
// one when the window is made.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int contentWidth = 520;
    // Tall enough for the whole General pane (Updates and About included) without scrolling,
    // with room to spare for a desktop font a little taller than ours.
    static constexpr int contentHeight = 520;
    static constexpr int minimumWidth = 460;
    static constexpr int minimumHeight = 400;
    static constexpr const char* frameKey = "BreloSettings";
    // How long the window rests after a move or resize before its frame is saved.
    static constexpr int frameSaveDelayMs = 500;

    SettingsWindow(PreferenceStore& defaults, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    // Puts a new view in place of the current one.
    void setView(SettingsView* view);
    SettingsView* view() const { return m_view; }

    // The kept frame ("x y width height", client area in screen pixels), when there is one
    // that can be read; numbers far off any screen are brought within reach, so that no
    // arithmetic on the frame overflows.
    static std::optional<QRect> savedFrame(const PreferenceStore& defaults);
    // frame moved wholly onto the available area of the screen it overlaps most (the primary
    // one when it overlaps none), no smaller than the minimum size.
    static QRect onScreen(QRect frame, const QList<QRect>& availableAreas);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void frameChanged();
    void saveFrame();

    PreferenceStore& m_defaults;
    QPointer<SettingsView> m_view;
    QTimer* m_saveLater = nullptr;
    bool m_placed = false;
};

// The About window: the About view in a 300 px wide window as high as the view needs, centred,
// titled "About Brelo", moved by dragging its background. onClose is the view's close action.
QWidget* makeAboutWindow(std::function<void()> onClose, QWidget* parent = nullptr);

class AppWindows : public QObject {
    Q_OBJECT
public:
    // appDefaults keeps the Settings window's frame; both outlive this object. Hooks itself
    // into the delegate's menu actions.
    AppWindows(AppDelegate& delegate, PreferenceStore& appDefaults, QObject* parent = nullptr);
    ~AppWindows() override;

    // Opens the Settings window, on tab when one is given; without one a new window starts on
    // General and a shown one keeps its pane. Activates it in every case.
    void openSettings(std::optional<SettingsTab> tab);
    // The panel's Settings action: closes the panel, then opens Settings as it was.
    void openSettingsFromPanel();
    void showAbout();

    // A click on one of the program's notifications: the update notice opens Settings on
    // General; a drive notice opens the panel on that drive's detail while the drive is still
    // listed; anything else is ignored.
    void notificationClicked(const QVariantMap& userInfo);
    // Follows the clicks of a notification service.
    void listenTo(NotificationService* service);

    SettingsWindow* settingsWindow() const { return m_settings; }
    QWidget* aboutWindow() const { return m_about; }
    bool settingsWindowVisible() const { return m_settings && m_settings->isVisible(); }

private:
    SettingsView* makeSettingsView(SettingsTab tab);
    static void bringToFront(QWidget* window);
    void keepDetailThroughClose(const QString& openedID);

    AppDelegate& m_delegate;
    PreferenceStore& m_appDefaults;
    QPointer<SettingsWindow> m_settings;
    QPointer<QWidget> m_about;
    // The drive a notification asked for while the panel was closing.
    std::optional<QString> m_detailThroughClose;
};

} // namespace brelo
