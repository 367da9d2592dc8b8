/*
 * Builds the alert settings pane and keeps it in step with Settings in both directions. Clicks and
 * slider moves write straight to Settings; its change signal comes back through m_syncLater into
 * syncFromSettings, which fills the widgets without writing again. The slider counts tenths of a
 * degree Celsius and the settings hold whole degrees Celsius, so Fahrenheit exists only in what is
 * shown or read aloud. The banner has its own path: showing the pane or changing an alert switch
 * asks for the service, and the reply ends in setDenied.
 */
#include "NotifyPane.h"

#include "Localization.h"
#include "PlainTextButton.h"
#include "Settings.h"
#include "SettingsView.h"
#include "Symbols.h"
#include "TextLabel.h"
#include "Texts.h"
#include "Theme.h"
#include "Widgets.h"
#include "WarningLevels.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QShowEvent>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace brelo {

namespace {

// The one instance behind the getter and the setter, built on first use so that it does not depend
// on the order of static initialization. A pane copies it when constructed, so an access installed
// later does not reach panes that already exist.
NotificationAccess& installedAccess()
{
    static NotificationAccess access;
    return access;
}

// A row of the pane: 11 px above and below, at least 42 px high, optionally a hairline
// along the bottom.
class NotifyRow : public QWidget {
public:
    NotifyRow(bool hairline, int spacing, QWidget* parent) : QWidget(parent)
    {
        setMinimumHeight(42);
        if (hairline)
            setDividers(this, Qt::BottomEdge);
        m_layout = new QHBoxLayout(this);
        m_layout->setContentsMargins(0, 11, 0, 11);
        m_layout->setSpacing(spacing);
    }
    // Hides QWidget::layout() to return the box layout itself, which callers need for addStretch.
    QHBoxLayout* layout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent*) override { paintDividers(*this); }

private:
    QHBoxLayout* m_layout;
};

QCheckBox* makeToggle(const char* key, const char* name, QWidget* parent)
{
    auto* box = new QCheckBox(localized(key), parent);
    box->setObjectName(QLatin1String(name));
    box->setFont(Theme::font(13));
    return box;
}

} // namespace

const NotificationAccess& notificationAccess() { return installedAccess(); }

void setNotificationAccess(NotificationAccess access) { installedAccess() = std::move(access); }

int roundedThreshold(double value) { return int(std::lround(value)); }

// Range and steps are in tenths: an arrow key moves 10 positions, one degree, and a page step 50.
// The signal is connected last, so a value clamped by setRange is not announced.
ThresholdSlider::ThresholdSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    installAccessibility();
    setAccessibleName(localized("Threshold"));
    setRange(prefdefault::thresholdMin * scale, prefdefault::thresholdMax * scale);
    setSingleStep(scale);
    setPageStep(5 * scale);
    connect(this, &QSlider::valueChanged, this, &ThresholdSlider::announce);
}

// The slider's position does not change with the unit, so valueChanged stays silent and the new
// reading has to be announced here.
void ThresholdSlider::setFahrenheit(bool on)
{
    if (m_fahrenheit == on)
        return;
    m_fahrenheit = on;
    announce();
}

double ThresholdSlider::shown(double celsius) const
{
    return m_fahrenheit ? celsius * 9 / 5 + 32 : celsius;
}

// The sign is looked up by position: "75°C" becomes "75 °C". A text without a degree sign, or with
// one at its very start, comes back unchanged.
QString ThresholdSlider::shownValueText() const
{
    // As the pane's value text shows it, with a space before the unit for a spoken reading.
    const int celsius = roundedThreshold(double(value()) / scale);
    const QString text = temperatureText(celsius, false, m_fahrenheit);
    const qsizetype degree = text.indexOf(QChar(0x00B0));
    return degree > 0 ? text.left(degree) + QLatin1Char(' ') + text.mid(degree) : text;
}

// Rounds to whole Celsius first, as the stored value is, and then again in the shown unit.
// Position 745 is 74.5, rounds to 75 and reads 167 °F; converting 74.5 directly would give 166.
double ThresholdSlider::shownValue() const
{
    return std::round(shown(roundedThreshold(double(value()) / scale)));
}

double ThresholdSlider::shownMinimum() const { return shown(double(minimum()) / scale); }

double ThresholdSlider::shownMaximum() const { return shown(double(maximum()) / scale); }

// One degree Celsius in the shown unit, so a step in Fahrenheit is 1.8.
double ThresholdSlider::shownStep() const { return m_fahrenheit ? 9.0 / 5 : 1; }

// The way back from the shown unit to a position: 167 °F gives 75 °C and position 750, 166 °F
// gives 74.44 °C and position 744. setValue clamps to the range and emits valueChanged, which is
// how the pane comes to store it.
void ThresholdSlider::setShownValue(double v)
{
    const double celsius = m_fahrenheit ? (v - 32) * 5 / 9 : v;
    setValue(int(std::lround(celsius * scale)));
}

void ThresholdSlider::announce()
{
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

NotifyPane::NotifyPane(Settings& settings, NotificationAccess access, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_access(std::move(access))
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(22, 4, 22, 0);
    stack->setSpacing(0);

    // Builds one switch row and returns its box. The box belongs to the row and the row to the
    // pane, so the members set from it are plain pointers that must not be deleted.
    auto addToggleRow = [&](const char* key, const char* name, bool hairline) {
        auto* row = new NotifyRow(hairline, Theme::spacing, this);
        QCheckBox* box = makeToggle(key, name, row);
        row->layout()->addWidget(box);
        row->layout()->addStretch(1);
        stack->addWidget(row);
        return box;
    };

    m_high = addToggleRow("Notify when the temperature is high", "highToggle", true);

    auto* threshold = new NotifyRow(true, 14, this);
    threshold->setObjectName(QStringLiteral("thresholdRow"));
    m_thresholdLabel = new TextLabel(localized("Threshold"), Theme::font(13), Theme::Ink::primary,
                                     threshold);
    m_thresholdLabel->setObjectName(QStringLiteral("thresholdLabel"));
    threshold->layout()->addWidget(m_thresholdLabel);
    addSpacer(threshold->layout(), 8);
    m_slider = new ThresholdSlider(threshold);
    m_slider->setObjectName(QStringLiteral("thresholdSlider"));
    m_slider->setFixedWidth(150);
    threshold->layout()->addWidget(m_slider);
    m_value = new TextLabel(QString(), Theme::font(12.5), Theme::Ink::primary, threshold);
    m_value->setObjectName(QStringLiteral("thresholdValue"));
    m_value->setTabularDigits(true);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A fixed width, with right alignment and tabular digits, keeps the slider in place while the
    // number changes.
    m_value->setFixedWidth(52);
    threshold->layout()->addWidget(m_value);
    stack->addWidget(threshold);

    m_health = addToggleRow("Notify when drive health is poor", "healthToggle", true);
    m_recover = addToggleRow("Notify again once the temperature drops back", "recoverToggle", false);

    stack->addSpacing(12);
    m_caption = new TextLabel(QString(), Theme::font(11), Theme::Ink::secondary, this);
    m_caption->setObjectName(QStringLiteral("colorCaption"));
    m_caption->setWrapping(true);
    stack->addWidget(m_caption);

    m_banner = new QWidget(this);
    m_banner->setObjectName(QStringLiteral("deniedBanner"));
    auto* banner = new QHBoxLayout(m_banner);
    banner->setContentsMargins(0, 10, 0, 0);
    banner->setSpacing(6);
    auto* mark = new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 10,
                                Theme::Ink::secondary, m_banner);
    mark->setColor(Theme::amber());
    // On the middle of the first text line.
    auto* markBox = new QVBoxLayout();
    markBox->setContentsMargins(0, 3, 0, 0);
    markBox->addWidget(mark);
    markBox->addStretch(1);
    banner->addLayout(markBox);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(3);
    auto* message = new TextLabel(localized("No notification service is running, so alerts can't be shown."),
                                  Theme::font(11), Theme::Ink::secondary, m_banner);
    message->setObjectName(QStringLiteral("bannerText"));
    message->setWrapping(true);
    texts->addWidget(message);
    auto* open = new PlainTextButton(localized("Open Notification Settings"), Theme::font(11), m_banner);
    open->setObjectName(QStringLiteral("openNotificationSettings"));
    open->setColor(PaintColor(&PlainTextButton::accent));
    // Shown only when the desktop has a settings program to open.
    open->setVisible(bool(m_access.openSettings));
    // Calling an empty std::function throws, hence the check even though the button is hidden in
    // that case.
    connect(open, &QAbstractButton::clicked, this, [this] {
        if (m_access.openSettings)
            m_access.openSettings();
    });
    texts->addWidget(open, 0, Qt::AlignLeft);
    banner->addLayout(texts, 1);
    // Must agree with m_denied, which starts false: setDenied returns early when nothing changes
    // and would not correct a mismatch.
    m_banner->setVisible(false);
    stack->addWidget(m_banner);
    stack->addStretch(1);

    syncFromSettings();

    // clicked comes from the user's action and not from setChecked, so syncFromSettings can set
    // the boxes without storing their values again.
    connect(m_high, &QCheckBox::clicked, &m_settings, &Settings::setNotifyHigh);
    connect(m_health, &QCheckBox::clicked, &m_settings, &Settings::setNotifyHealth);
    connect(m_recover, &QCheckBox::clicked, &m_settings, &Settings::setNotifyRecover);
    // Every position the slider reports while it moves is stored as whole degrees.
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        // Position 744 is 74.4 and stores 74; 745 is 74.5 and stores 75.
        m_settings.setIntAndPersist(roundedThreshold(double(position) / sliderScale),
                                    Settings::IntProperty::thresholdC,
                                    QLatin1String(prefkey::notifyThreshold));
    });

    // A change of either alert switch asks again whether notifications can be shown.
    connect(&m_settings, &Settings::notifyHighChanged, this, [this] { refreshAuthorization(); });
    connect(&m_settings, &Settings::notifyHealthChanged, this, [this] { refreshAuthorization(); });

    // Settings tell before they store: read them on the next turn, once per burst.
    connect(&m_settings, &Settings::settingsChanged, this, [this] { m_syncLater.request(); });
}

// Called once by the constructor and afterwards through m_syncLater, when the settings already
// hold their new values.
void NotifyPane::syncFromSettings()
{
    const bool high = m_settings.notifyHigh();
    const int celsius = m_settings.thresholdC();
    const bool fahrenheit = m_settings.unit() == TempUnit::fahrenheit;
    m_high->setChecked(high);
    m_health->setChecked(m_settings.notifyHealth());
    m_recover->setChecked(m_settings.notifyRecover());

    // Leave the slider alone while it is held, or when it already stands on this value, so
    // a drag is never pulled back to the whole degree it just stored.
    if (!m_slider->isSliderDown()
        && roundedThreshold(double(m_slider->value()) / sliderScale) != celsius) {
        // Without the block, setValue would emit valueChanged and write the value just read back
        // into the settings. Positions 745 to 754 all count as 75, so within them the slider is
        // left where it stands.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(celsius * sliderScale);
    }
    // Comes after the value, so a reader told of the new unit finds the new reading too.
    m_slider->setFahrenheit(fahrenheit);
    // With the temperature alert off the threshold stays readable but dimmed, and the slider
    // cannot be moved.
    m_slider->setEnabled(high);
    const Theme::Ink ink = high ? Theme::Ink::primary : Theme::Ink::secondary;
    m_thresholdLabel->setInk(ink);
    m_value->setInk(ink);
    m_value->setText(temperatureText(celsius, false, fahrenheit));
    // Red starts at the threshold itself; amberLevel derives the amber level from it. Both are
    // worked out in Celsius and converted only for display.
    m_caption->setText(localizedFormat(
        "Colors follow the threshold: amber from %@, red from %@.",
        {temperatureText(amberLevel(celsius), false, fahrenheit),
         temperatureText(celsius, false, fahrenheit)}));
}

void NotifyPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as a window restored after being
    // minimized; they do not ask again.
    if (!event->spontaneous())
        refreshAuthorization();
}

void NotifyPane::refreshAuthorization()
{
    if (!m_access.askPresent) {
        setDenied(false);
        return;
    }
    // The reply may come after the pane is destroyed. The guarded pointer is then null and the
    // reply is ignored, whatever the asker does with the context.
    m_access.askPresent(this, [self = QPointer<NotifyPane>(this)](bool present) {
        if (self)
            self->setDenied(!present);
    });
}

// The flag and the banner change before the signal goes out, so a receiver that calls denied() or
// banner() sees the new state.
void NotifyPane::setDenied(bool denied)
{
    if (m_denied == denied)
        return;
    m_denied = denied;
    m_banner->setVisible(denied);
    emit deniedChanged(denied);
}

} // namespace brelo
