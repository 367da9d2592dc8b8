/*
 * Builds the list of drives with a switch for each row and keeps it in step with the store and the
 * settings. sync() is the single path for that: it picks the drives to show, reuses or makes a Row
 * for each through takeOrMakeRow(), drops rows whose drive is gone, puts the rest in order and
 * then sets the switches. A change in the store runs it at once, while a change in the settings
 * only requests a later run. In the other direction a click on a switch writes to the settings
 * first and then has the store apply the flags. Rows are found by drive id, through pointers that
 * turn null when a row is destroyed.
 */
#include "DisksPane.h"

#include "AliasField.h"
#include "KeyboardFocus.h"
#include "AppStore.h"
#include "Localization.h"
#include "PaneScroll.h"
#include "PlainTextButton.h"
#include "Settings.h"
#include "SettingsView.h"
#include "Symbols.h"
#include "SwitchButton.h"
#include "TextLabel.h"
#include "Theme.h"
#include "Widgets.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace brelo {

namespace {
// Both kinds of name, the plain label and the AliasField, get this width, so what follows the name
// starts at the same place in every row.
constexpr int nameWidth = 160;
} // namespace

// One drive: icon, name (plain for the built-in drive, renamable for the others), subtitle
// and switch, with a hairline along the bottom.
class DisksPane::Row : public QWidget {
public:
    // The kind of drive is settled here for the life of the row: exactly one of m_name and m_alias
    // is made, and the other stays null.
    Row(const Drive& drive, Settings& settings, QWidget* parent)
        : QWidget(parent), m_drive(drive), m_settings(settings)
    {
        setObjectName(drive.isInternal ? QStringLiteral("builtinRow") : QStringLiteral("externalRow"));
        setMinimumHeight(42);
        setDividers(this, Qt::BottomEdge);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 10, 0, 10);
        layout->setSpacing(9);
        layout->addWidget(new SymbolView(drive.isInternal ? QStringLiteral("internaldrive")
                                                          : QStringLiteral("externaldrive"),
                                         13, Theme::Ink::secondary, this));
        if (drive.isInternal) {
            m_name = new TextLabel(settings.displayName(drive), Theme::font(13),
                                   Theme::Ink::primary, this);
            m_name->setObjectName(QStringLiteral("driveName"));
            m_name->setElide(Qt::ElideMiddle);
            m_name->setFixedWidth(nameWidth);
            layout->addWidget(m_name);
        } else {
            m_alias = new AliasField(drive, settings, nameWidth, this);
            layout->addWidget(m_alias);
        }
        addSpacer(layout, 8);
        m_subtitle = new TextLabel(drive.subtitle(), Theme::font(11), Theme::Ink::secondary, this);
        m_subtitle->setObjectName(QStringLiteral("driveSubtitle"));
        layout->addWidget(m_subtitle);
        m_switch = new SwitchButton(this);
        m_switch->setObjectName(QStringLiteral("driveSwitch"));
        showFocusRing(m_switch);
        layout->addWidget(m_switch);
        // Comes last because refreshName() uses m_switch without a null check.
        refreshName();
    }

    const Drive& drive() const { return m_drive; }
    AliasField* alias() const { return m_alias; }
    SwitchButton* switchButton() const { return m_switch; }

    // The new drive must be of the same kind as the old one, since the name widget is not
    // exchanged; takeOrMakeRow() checks this before the call. An edit in progress survives unless
    // the settings key changed. m_drive is set first because refreshName() reads it.
    void setDrive(const Drive& drive)
    {
        m_drive = drive;
        if (m_alias)
            m_alias->setDrive(drive);
        m_subtitle->setText(drive.subtitle());
        refreshName();
    }

    // Leaves an AliasField alone: that follows aliasesChanged by itself. The switch's accessible
    // name has to be redone here, as it contains the drive's name.
    void refreshName()
    {
        if (m_name)
            m_name->setText(m_settings.displayName(m_drive));
        // An external drive's switch names its drive, so that a screen reader can tell the
        // switches apart.
        const QString name = m_settings.displayName(m_drive);
        m_switch->setAccessibleName(m_drive.isInternal ? localized("Show built-in drive")
                                                       : localizedFormat("Show %@", {name}));
    }

protected:
    void paintEvent(QPaintEvent*) override { paintDividers(*this); }

private:
    Drive m_drive;
    Settings& m_settings;
    TextLabel* m_name = nullptr;
    AliasField* m_alias = nullptr;
    TextLabel* m_subtitle = nullptr;
    SwitchButton* m_switch = nullptr;
};

DisksPane::DisksPane(Settings& settings, AppStore& store, std::function<void()> onOpenFAQ,
                     QWidget* parent)
    : QWidget(parent), m_settings(settings), m_store(store), m_onOpenFAQ(std::move(onOpenFAQ))
{
    QVBoxLayout* stack = addPaneScroll(this, QMargins(22, 8, 22, 0));
    QWidget* content = stack->parentWidget();

    m_rows = new QVBoxLayout();
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    stack->addLayout(m_rows);

    m_emptyNote = new QWidget(content);
    m_emptyNote->setObjectName(QStringLiteral("emptyNote"));
    auto* note = new QVBoxLayout(m_emptyNote);
    note->setContentsMargins(0, 20, 0, 20);
    note->setSpacing(6);
    auto* noteText = new TextLabel(localized("No external drives detected"), Theme::font(12),
                                   Theme::Ink::secondary, m_emptyNote);
    note->addWidget(noteText);
    PlainTextButton* link = linkLabel("Why won't my USB drive appear?", m_emptyNote);
    link->setObjectName(QStringLiteral("faqLink"));
    // The callback may be empty, and calling an empty std::function would throw.
    connect(link, &QAbstractButton::clicked, this, [this] {
        if (m_onOpenFAQ)
            m_onOpenFAQ();
    });
    note->addWidget(link, 0, Qt::AlignLeft);
    stack->addWidget(m_emptyNote);

    auto* footnote = new TextLabel(
        localized("Renaming only changes the display, to tell apart two drives of the same "
                  "model. The built-in drive keeps its system name."),
        Theme::font(11), Theme::Ink::secondary, content);
    footnote->setObjectName(QStringLiteral("footnote"));
    footnote->setWrapping(true);
    stack->addSpacing(12);
    stack->addWidget(footnote);
    stack->addStretch(1);

    // Needs m_rows to be inside the pane's layout already, since new rows take their parent from
    // it, and m_emptyNote to exist.
    sync();
    connect(&m_store, &AppStore::drivesChanged, this, &DisksPane::sync);
    // Settings tell before they store: read them on the next turn, once per burst.
    auto later = [this] { m_syncLater.request(); };
    connect(&m_settings, &Settings::enabledChanged, this, later);
    connect(&m_settings, &Settings::showInternalChanged, this, later);
    connect(&m_settings, &Settings::aliasesChanged, this, later);
}

// Returns the row for this drive id, updated in place where possible so that its focus and a
// running edit survive. A drive that changed between built-in and external gets a new row, which
// replaces the old one in m_rowByID.
DisksPane::Row* DisksPane::takeOrMakeRow(const Drive& drive)
{
    Row* row = m_rowByID.value(drive.id);
    if (row && row->drive().isInternal == drive.isInternal) {
        row->setDrive(drive);
        return row;
    }
    if (row) {
        row->hide();
        // Deletion waits for the event loop, so a row whose own signal is still being handled is
        // not destroyed under it.
        row->deleteLater();
    }
    row = new Row(drive, m_settings, m_rows->parentWidget());
    SwitchButton* toggle = row->switchButton();
    const QString id = drive.id;
    // Listens to clicked, not toggled: syncSwitches() calls setChecked(), which emits toggled
    // only, so showing a stored value never writes it back. The id is captured rather than the row
    // or the drive, so the click acts on the drive's latest data.
    connect(toggle, &QAbstractButton::clicked, this, [this, id](bool on) {
        Row* target = m_rowByID.value(id);
        if (!target)
            return;
        const Drive current = target->drive();
        if (current.isInternal) {
            if (on == m_settings.showInternal())
                return;
            m_settings.setShowInternal(on);
        } else {
            m_settings.setEnabled(on, current);
        }
        // Runs after the setter has returned, when the new value is stored; the notice sent by the
        // setter comes before that.
        m_store.applyEnabledFlags();
    });
    m_rowByID.insert(drive.id, row);
    return row;
}

void DisksPane::sync()
{
    const QList<Drive>& drives = m_store.drives();
    // One built-in row, with the one switch of all built-in drives: the drive the system
    // runs from, else the first built-in drive, so the row stays with one drive whatever
    // the list order.
    QList<Drive> shown;
    auto builtin = std::find_if(drives.cbegin(), drives.cend(),
                                [](const Drive& d) { return d.isSystemDrive(); });
    if (builtin == drives.cend())
        builtin = std::find_if(drives.cbegin(), drives.cend(),
                               [](const Drive& d) { return d.isInternal; });
    // With no built-in drive in the list there is simply no such row.
    if (builtin != drives.cend())
        shown.append(*builtin);
    for (const Drive& drive : drives)
        if (!drive.isInternal)
            shown.append(drive);

    QHash<QString, QPointer<Row>> keep;
    QList<Row*> ordered;
    for (const Drive& drive : shown) {
        Row* row = takeOrMakeRow(drive);
        keep.insert(drive.id, row);
        ordered.append(row);
    }
    for (auto it = m_rowByID.cbegin(); it != m_rowByID.cend(); ++it) {
        if (!keep.contains(it.key()) && it.value()) {
            // Hiding a visible row in the middle of a rename commits the typed name through
            // AliasField::hideEvent, so unplugging a drive does not lose it.
            it.value()->hide();
            it.value()->deleteLater();
        }
    }
    m_rowByID = keep;

    // Lay the rows out in the store's order; a row already in place is not touched, so
    // the focus and an edit in progress stay where they are.
    for (int i = 0; i < ordered.size(); ++i) {
        // A new row has index -1 and is inserted; others move only if out of place. With A, B, C
        // laid out and B gone, C is at 2 instead of 1 and moves, giving A, C, B.
        if (m_rows->indexOf(ordered[i]) != i) {
            m_rows->removeWidget(ordered[i]);
            m_rows->insertWidget(i, ordered[i]);
        }
    }
    // Dropped rows have been pushed behind the wanted ones, so cutting the tail removes just them
    // (B in A, C, B). Deleting the layout item leaves the widget itself to its deleteLater().
    while (m_rows->count() > ordered.size()) {
        QLayoutItem* extra = m_rows->takeAt(ordered.size());
        delete extra;
    }
    bool anyExternal = false;
    for (const Drive& drive : shown)
        anyExternal = anyExternal || !drive.isInternal;
    // A built-in row does not count: the note shows beside it when no external drive is there.
    m_emptyNote->setVisible(!anyExternal);
    syncSwitches();
}

void DisksPane::syncSwitches()
{
    for (const QPointer<Row>& row : std::as_const(m_rowByID)) {
        if (!row)
            continue;
        const Drive& drive = row->drive();
        // An external drive with no stored entry counts as on. The entry is looked up by
        // settingsKey(), not by the id that finds the row, so drives with equal keys show the same
        // state.
        const bool on = drive.isInternal ? m_settings.showInternal()
                                         : m_settings.enabled().value(drive.settingsKey(), true);
        row->switchButton()->setChecked(on);
    }
}

// Redoes the names alone, without adding, moving or removing rows.
void DisksPane::syncNames()
{
    for (const QPointer<Row>& row : std::as_const(m_rowByID))
        if (row)
            row->refreshName();
}

// Null for an unknown id and also for a built-in drive, whose row has no AliasField.
AliasField* DisksPane::aliasField(const QString& driveID) const
{
    Row* row = m_rowByID.value(driveID);
    return row ? row->alias() : nullptr;
}

SwitchButton* DisksPane::driveSwitch(const QString& driveID) const
{
    Row* row = m_rowByID.value(driveID);
    return row ? row->switchButton() : nullptr;
}

QWidget* DisksPane::row(const QString& driveID) const { return m_rowByID.value(driveID); }

} // namespace brelo
