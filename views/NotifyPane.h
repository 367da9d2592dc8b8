// The Notifications tab of the Settings window: the three alert switches, the heat threshold
// with its slider, a caption with the amber and red levels, and a banner when no
// notification service answers on the desktop.
#pragma once

#include "Accessibility.h"
#include "Widgets.h"

#include "NotificationAccess.h"

#include <QSlider>
#include <QWidget>

class QCheckBox;

namespace brelo {

class PlainTextButton;
class Settings;
class TextLabel;

// The whole degrees stored for a slider position: the nearest whole number, halves away
// from zero (74.5 gives 75, 74.49 gives 74).
int roundedThreshold(double value);

// The threshold slider. It moves in steps of a tenth of a degree Celsius; a screen reader
// reads its value as the pane shows it, in the chosen unit ("75 °C", "167 °F").
class ThresholdSlider : public QSlider, public AccessibleValue {
    Q_OBJECT
public:
    static constexpr int scale = 10;

    explicit ThresholdSlider(QWidget* parent = nullptr);
    void setFahrenheit(bool on);

    QString shownValueText() const override;
    double shownValue() const override;
    double shownMinimum() const override;
    double shownMaximum() const override;
    double shownStep() const override;
    void setShownValue(double value) override;

private:
    double shown(double celsius) const;
    void announce();

    bool m_fahrenheit = false;
};

class NotifyPane : public QWidget {
    Q_OBJECT
public:
    // The slider moves in tenths of a degree.
    static constexpr int sliderScale = ThresholdSlider::scale;

    NotifyPane(Settings& settings, NotificationAccess access = notificationAccess(),
               QWidget* parent = nullptr);

    bool denied() const { return m_denied; }
    QCheckBox* highToggle() const { return m_high; }
    QCheckBox* healthToggle() const { return m_health; }
    QCheckBox* recoverToggle() const { return m_recover; }
    QSlider* slider() const { return m_slider; }
    QWidget* banner() const { return m_banner; }

    // Asks again whether a notification service answers; the banner follows the reply.
    void refreshAuthorization();

signals:
    void deniedChanged(bool denied);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setDenied(bool denied);
    void syncFromSettings();

    Settings& m_settings;
    NotificationAccess m_access;
    bool m_denied = false;
    NextTurn m_syncLater{this, [this] { syncFromSettings(); }};
    QCheckBox* m_high = nullptr;
    QCheckBox* m_health = nullptr;
    QCheckBox* m_recover = nullptr;
    TextLabel* m_thresholdLabel = nullptr;
    ThresholdSlider* m_slider = nullptr;
    TextLabel* m_value = nullptr;
    TextLabel* m_caption = nullptr;
    QWidget* m_banner = nullptr;
};

} // namespace brelo
