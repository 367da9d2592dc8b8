// The General tab of the Settings window: refresh interval, unit, what the tray shows and from
// which drive, list order, hover-to-open, launch at login, the Updates section and the About
// row. Every control reads the models and writes to them only on the user's own choice:
// filling or re-syncing a control never writes a preference.
#pragma once

#include "Accessibility.h"
#include "Widgets.h"

#include "Drive.h"

#include <QAbstractButton>
#include <QList>
#include <QPair>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;

namespace brelo {

class AppStore;
class SettingRow;
class Settings;
class TextLabel;
class Updater;
class UpdatesSection;

// A picker of two or more segments side by side in one rounded frame, one of them chosen (or
// none). To a screen reader it is a group of radio buttons; the arrow keys choose the next
// or previous segment, and only the chosen one is a Tab stop.
class SegmentedPicker : public QWidget, public AccessibleTraits {
    Q_OBJECT
public:
    SegmentedPicker(const QStringList& items, int width, QWidget* parent = nullptr);
    // -1: none chosen. Never emits.
    void setCurrentIndex(int index);
    int currentIndex() const;
    QAbstractButton* segment(int index) const;

    QAccessible::Role accessibleRole() const override { return QAccessible::Grouping; }

signals:
    // The user chose a segment.
    void activated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QButtonGroup* m_group;
};

class GeneralPane : public QWidget {
    Q_OBJECT
public:
    GeneralPane(Settings& settings, AppStore& store, Updater& updater,
                std::function<void()> onShowAbout, QWidget* parent = nullptr);

    // The text of a drive in the "Which drive" picker: its shown name, then " · " and its
    // disambiguation when it has one.
    static QString pinnedDriveLabel(const Settings& settings, const Drive& drive);
    // Sets the list order, then re-sorts the drive list at once.
    void setListSort(ListSort sort);

    // The height of all rows, as if nothing scrolled.
    QSize sizeHint() const override;

private:
    QComboBox* makePicker(const char* name);
    QWidget* makeHoverRow();
    QWidget* makeLaunchRow();
    QWidget* makeUpdatesRow(Updater& updater);
    QAbstractButton* makeAboutRow();
    // Shows the models' values; writes nothing.
    void sync();
    void syncPinnedChoices();

    Settings& m_settings;
    AppStore& m_store;
    std::function<void()> m_onShowAbout;
    NextTurn m_syncLater{this, [this] { sync(); }};
    QWidget* m_content = nullptr;

    QComboBox* m_interval = nullptr;
    SegmentedPicker* m_unit = nullptr;
    QComboBox* m_style = nullptr;
    QComboBox* m_mode = nullptr;
    QComboBox* m_pinned = nullptr;
    SettingRow* m_pinnedRow = nullptr;
    QComboBox* m_sort = nullptr;
    QCheckBox* m_hover = nullptr;
    TextLabel* m_hoverHint = nullptr;
    QCheckBox* m_launch = nullptr;
    QList<QPair<QString, QString>> m_pinnedItems; // (drive key, label) as listed
};

} // namespace brelo
