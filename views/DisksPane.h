// The Disks tab of the Settings window: every drive the store knows, the built-in drive
// first, each with a switch that shows or hides it in the panel and the tray; external
// drives are renamed in place. Rows are kept by drive id across the store's refreshes, so a
// name being typed survives them.
#pragma once

#include "Widgets.h"

#include "Drive.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace brelo {

class AliasField;
class AppStore;
class Settings;
class SwitchButton;

class DisksPane : public QWidget {
    Q_OBJECT
public:
    DisksPane(Settings& settings, AppStore& store, std::function<void()> onOpenFAQ,
              QWidget* parent = nullptr);

    // The row parts of a listed drive (null when the drive has no row).
    AliasField* aliasField(const QString& driveID) const;
    SwitchButton* driveSwitch(const QString& driveID) const;
    QWidget* row(const QString& driveID) const;

private:
    class Row;

    void sync();
    void syncSwitches();
    void syncNames();
    Row* takeOrMakeRow(const Drive& drive);

    Settings& m_settings;
    AppStore& m_store;
    std::function<void()> m_onOpenFAQ;
    QVBoxLayout* m_rows = nullptr;
    QWidget* m_emptyNote = nullptr;
    QHash<QString, QPointer<Row>> m_rowByID;
    NextTurn m_syncLater{this, [this] {
        syncSwitches();
        syncNames();
    }};
};

} // namespace brelo
