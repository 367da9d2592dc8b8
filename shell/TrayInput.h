// Routes the pointer's events on the tray icon and in the panel to the panel controller.
// With an XEmbed tray host the icon is Qt's own tray widget: presses, releases, double clicks
// (the fast second press), enter and leave come to an application event filter. A
// StatusNotifierItem host only reports activations: a trigger is a press then a release, and
// hover never happens.
#pragma once

#include <QObject>

class QSystemTrayIcon;
class QWidget;

namespace brelo {

class PanelController;

class TrayInput : public QObject {
    Q_OBJECT

public:
    // The object name of Qt's XEmbed tray widget.
    static constexpr const char* trayWidgetName = "QSystemTrayIconSys";

    // Installs itself on the application; panel is the panel's window.
    TrayInput(PanelController& controller, QWidget* panel, QObject* parent = nullptr);
    ~TrayInput() override;

    // Takes the tray icon's activations where no tray widget exists (StatusNotifierItem).
    void attach(QSystemTrayIcon* icon);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool hasTrayWidget();

    PanelController& m_controller;
    QWidget* m_panel;
};

} // namespace brelo
