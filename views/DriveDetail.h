// One drive filling the panel: a header with its name (and Back when the list has more than one
// drive), then the reading (large peak temperature, sensors line, statistics) or, when the drive
// could not be read, why, with two short checks.
#pragma once

#include "Accessibility.h"
#include "Drive.h"
#include "Widgets.h"

#include <QWidget>

class QVBoxLayout;

namespace brelo {

class SymbolView;
class TextLabel;

// A stop of the keyboard and the screen reader that reads one part of the detail: what it is
// and its value ("Temperature, 45°C, …"), said as one text (a screen reader says no
// description of a text). A change of the value is told.
class ReadingStop : public QWidget, public AccessibleTraits {
    Q_OBJECT
public:
    explicit ReadingStop(QWidget* parent = nullptr);
    void setSpoken(const QString& what, const QString& value);
    QAccessible::Role accessibleRole() const override { return QAccessible::StaticText; }
    QString shownName() const override { return m_spoken; }

private:
    QString m_spoken;
};

// A label and a value on one line (statistics of the detail).
class StatRow : public ReadingStop {
    Q_OBJECT
public:
    StatRow(const char* labelKey, QWidget* parent = nullptr);
    void setValue(const QString& value, std::function<QColor(const QPalette&)> color);
    TextLabel* label() const { return m_label; }
    TextLabel* value() const { return m_value; }

private:
    TextLabel* m_label;
    TextLabel* m_value;
};

class DriveDetail : public QWidget {
    Q_OBJECT
public:
    explicit DriveDetail(QWidget* parent = nullptr);

    void setContent(const Drive& drive, const QString& name, TempUnit unit, int amber, int red,
                    bool showsBack);
    const Drive& drive() const { return m_drive; }

    // "Sensors 71°C · 66°C" (the four hottest) or "Single sensor".
    static QString sensorsLine(const DriveReading& reading, TempUnit unit);

    QAbstractButton* backButton() const { return m_back; }
    // Where the keyboard focus goes when the detail opens: the temperature, or why there is
    // none.
    QWidget* firstReadingStop() const;
    ReadingStop* temperatureStop() const { return m_heroStop; }
    TextLabel* nameLabel() const { return m_name; }
    SymbolView* headerWarning() const { return m_headerMark; }
    TextLabel* heroTemperature() const { return m_hero; }
    TextLabel* heroUnit() const { return m_heroUnit; }
    TextLabel* sensorsLabel() const { return m_sensors; }
    StatRow* spaceRow() const { return m_space; }
    StatRow* healthRow() const { return m_health; }
    StatRow* lifeRow() const { return m_life; }
    StatRow* writtenRow() const { return m_written; }
    StatRow* powerOnRow() const { return m_powerOn; }
    QWidget* readingBody() const { return m_readingBody; }
    QWidget* unreadableBody() const { return m_unreadableBody; }
    TextLabel* failureLabel() const { return m_failure; }
    TextLabel* recognizedLabel() const { return m_recognized; }

signals:
    void backClicked();

protected:
    // Up and Down go from stop to stop of the detail.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildReadingBody();
    QWidget* buildUnreadableBody();

    Drive m_drive;
    QWidget* m_header = nullptr;
    QAbstractButton* m_back = nullptr;
    TextLabel* m_name = nullptr;
    SymbolView* m_headerMark = nullptr;
    QWidget* m_readingBody = nullptr;
    ReadingStop* m_heroStop = nullptr;
    TextLabel* m_hero = nullptr;
    TextLabel* m_heroUnit = nullptr;
    TextLabel* m_sensors = nullptr;
    StatRow* m_space = nullptr;
    StatRow* m_health = nullptr;
    StatRow* m_life = nullptr;
    StatRow* m_written = nullptr;
    StatRow* m_powerOn = nullptr;
    QWidget* m_unreadableBody = nullptr;
    ReadingStop* m_unavailableStop = nullptr;
    StatRow* m_unreadableSpace = nullptr;
    TextLabel* m_failure = nullptr;
    TextLabel* m_recognized = nullptr;
};

} // namespace brelo
