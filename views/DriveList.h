// The panel's drive list: one row per visible drive (name with a trouble mark, secondary line,
// coloured peak temperature or an amber sign), scrolling at a fixed height from five drives on.
// Rows are kept by drive id and updated in place, so hover and focus survive a republished list.
#pragma once

#include "Drive.h"
#include "Widgets.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace brelo {

class Settings;
class SymbolView;
class TextLabel;

class DriveRow : public PlainButton {
    Q_OBJECT
public:
    explicit DriveRow(QWidget* parent = nullptr);

    void setContent(const Drive& drive, const QString& name, TempUnit unit, int amber, int red,
                    bool showsDivider);
    const Drive& drive() const { return m_drive; }
    bool showsDivider() const { return m_showsDivider; }
    // The row's bottom lies on (or a pixel above) the bottom of the scroll view, right over
    // the panel's own line: its divider is left out there, so the two never make one thick line.
    void setAtScrollBottom(bool on);

    // The parts, for tests and the renderer's checks.
    TextLabel* nameLabel() const { return m_name; }
    TextLabel* subtitleLabel() const { return m_subtitle; }
    TextLabel* temperatureLabel() const { return m_value; }
    SymbolView* nameWarning() const { return m_mark; }
    SymbolView* noReadingSign() const { return m_noReading; }

    static constexpr int minimumRowHeight = 56;

    // What a screen reader calls the row: its name, the parts of its secondary line and its
    // temperature, each said once.
    static QString spokenName(const Drive& drive, const QString& name, const QString& temperature);

signals:
    void tapped(const QString& id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyDivider();

    Drive m_drive;
    bool m_showsDivider = false;
    bool m_atScrollBottom = false;
    TextLabel* m_name;
    SymbolView* m_mark;
    TextLabel* m_subtitle;
    QWidget* m_temperature;
    TextLabel* m_value;
    TextLabel* m_degree;
    SymbolView* m_noReading;
};

class DriveList : public QWidget {
    Q_OBJECT
public:
    explicit DriveList(Settings& settings, QWidget* parent = nullptr);

    // Shows these drives in this order; rows of drives already shown are kept.
    void setDrives(const QList<Drive>& drives, TempUnit unit);
    QList<DriveRow*> rows() const;
    bool isScrolling() const;
    QScrollArea* scrollArea() const { return m_scroll; }

    static constexpr int scrollFrom = 5;
    static constexpr int scrollHeight = 224;

signals:
    void driveSelected(const QString& id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Tells each row whether it ends at the scroll view's bottom edge.
    void markScrollBottom();

    Settings& m_settings;
    QWidget* m_rowsBox;
    QVBoxLayout* m_rowsLayout;
    QScrollArea* m_scroll;
    QVBoxLayout* m_layout;
    QHash<QString, QPointer<DriveRow>> m_byId;
    QList<DriveRow*> m_rows;
};

} // namespace brelo
