/*
 * Builds the General page as one scrolling column of settings rows and keeps its controls in step
 * with the settings. A choice by the user is written to m_settings, and sync() then reads the
 * values back into the controls, so a value that was not accepted does not stay on display. The
 * handlers hang on activated and clicked signals, which Qt does not emit for setCurrentIndex() or
 * setChecked(), so sync() does not set them off. Changes made elsewhere arrive through
 * settingsChanged, and a new drive list renews the choices for the pinned drive.
 */
#include "GeneralPane.h"

#include "KeyboardFocus.h"
#include "SettingsView.h"
#include "Symbols.h"
#include "TextLabel.h"
#include "Theme.h"
#include "UpdatesSection.h"
#include "ViewTexts.h"
#include "Widgets.h"

#include "AppStore.h"
#include "Localization.h"
#include "Settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace brelo {

namespace {

// Seconds, offered in this order. A stored interval that is not in the list leaves the picker
// without a selection.
constexpr int intervalChoices[] = {5, 10, 30, 60};

// A row with a divider along its bottom edge.
class RuledRow : public QWidget {
public:
    explicit RuledRow(QWidget* parent) : QWidget(parent) { setDividers(this, Qt::BottomEdge); }

protected:
    void paintEvent(QPaintEvent*) override { paintDividers(*this); }
};

// The About row: one button over the whole row; its labels take no clicks of their own.
class AboutRowButton : public PlainButton {
public:
    explicit AboutRowButton(QWidget* parent) : PlainButton(parent) {
        setObjectName(QStringLiteral("aboutRow"));
        setAccessibleName(localized("About Brelo"));
        setAccessibleDescription(localized("Show version and contact"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 10, 0, 10);
        layout->setSpacing(8);
        auto* title = new TextLabel(localized("About Brelo"), Theme::font(13),
                                    Theme::Ink::primary, this);
        title->setElide(Qt::ElideNone);
        auto* version = new TextLabel(appVersionText(), Theme::font(11.5), Theme::Ink::secondary,
                                      this);
        version->setObjectName(QStringLiteral("aboutRowVersion"));
        version->setTabularDigits(true);
        auto* chevron =
            new SymbolView(QStringLiteral("chevron.right"), 9, Theme::Ink::tertiary, this);
        chevron->setObjectName(QStringLiteral("aboutRowChevron"));
        chevron->setColorFunction(&Theme::markInk);
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(title);
        addSpacer(layout, 8);
        layout->addWidget(version);
        layout->addWidget(chevron);
        setMinimumHeight(40);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // The vertical policy is Fixed, so the layout takes this hint as the height. expandedTo()
    // raises the height to at least 40 and, with 0 for the width, leaves the width alone.
    QSize sizeHint() const override { return PlainButton::sizeHint().expandedTo({0, 40}); }
};

// One segment of a SegmentedPicker: its text, in the highlighted text colour while chosen.
class Segment : public PlainButton, public AccessibleTraits {
public:
    Segment(const QString& text, QWidget* parent) : PlainButton(parent), m_text(text) {
        installAccessibility();
        setCheckable(true);
        // The text is painted from m_text and not given to the button's own setText(), so the
        // accessible name has to be set separately.
        setAccessibleName(text);
        setFont(Theme::font(12));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(22);
    }

    // Announced as a radio button, since choosing one segment releases the other.
    QAccessible::Role accessibleRole() const override { return QAccessible::RadioButton; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Paints just the text. The fill behind the chosen segment belongs to the parent picker,
        // and a background drawn here would cover it.
        p.setPen(isChecked() ? palette().color(QPalette::HighlightedText) : Theme::primary(palette()));
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

// Check box texts are shown as they are: an "&" in a translation is no mnemonic.
QString checkBoxText(const char* key) {
    // Qt takes a single "&" as the mark of a shortcut letter and "&&" as a plain "&", so "Sound &
    // light" becomes "Sound && light" and is shown with one.
    return localized(key).replace(QLatin1Char('&'), QLatin1String("&&"));
}

void chooseData(QComboBox* picker, const QVariant& value) {
    // findData() returns -1 for a value that is not in the list, and setCurrentIndex(-1) then
    // leaves nothing selected.
    picker->setCurrentIndex(picker->findData(value));
}

} // namespace

// ---- SegmentedPicker -------------------------------------------------------------------------

SegmentedPicker::SegmentedPicker(const QStringList& items, int width, QWidget* parent)
    : QWidget(parent), m_group(new QButtonGroup(this)) {
    installAccessibility();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* segment = new Segment(items[i], this);
        // The focus ring goes round the whole picker, clear of its frame and fill.
        setFocusRingHost(segment, this);
        // The position is given as the id, so that currentIndex(), segment() and activated() can
        // use group ids as indexes. Without it the group would hand out negative ids.
        m_group->addButton(segment, i);
        layout->addWidget(segment);
    }
    m_group->setExclusive(true);
    setFixedWidth(width);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int index) {
        // A clicked segment repaints itself, but the fill is drawn by the picker, so the picker
        // needs a repaint of its own.
        update();
        emit activated(index);
    });
}

// Selects without emitting activated(), which comes from clicks. An index with no segment, such as
// -1, clears the selection.
void SegmentedPicker::setCurrentIndex(int index) {
    const QSignalBlocker block(m_group);
    // update() merely schedules a paint for later, so one call up here serves both ways out of the
    // method.
    update();
    if (QAbstractButton* b = m_group->button(index)) {
        b->setChecked(true);
        return;
    }
    // None chosen: an exclusive group keeps one checked button, so lift the rule for a moment.
    m_group->setExclusive(false);
    for (QAbstractButton* b : m_group->buttons())
        b->setChecked(false);
    m_group->setExclusive(true);
}

void SegmentedPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, the 1 pixel pen covers whole pixels and the line stays sharp: a picker 104
    // wide gets a frame from 0.5 to 103.5.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    constexpr qreal radius = 5;
    QPainterPath outline;
    outline.addRoundedRect(frame, radius, radius);
    p.fillPath(outline, Theme::primaryAt(palette(), 0.06));
    // With no segment checked there is no fill, just the frame.
    if (QAbstractButton* chosen = m_group->checkedButton()) {
        QPainterPath fill;
        // The outline covers the first pixel, from 0 to 1, and the fill starts at 1.5, which
        // leaves a narrow gap between them. The corner radius is 1 smaller to follow the curve
        // inside the frame.
        fill.addRoundedRect(QRectF(chosen->geometry()).adjusted(1.5, 1.5, -1.5, -1.5), radius - 1,
                            radius - 1);
        p.fillPath(fill, Theme::accentFill(palette()));
    }
    // Drawn after the fills so that they cannot cover the line. The segments are children and
    // paint their text after all of this.
    p.setPen(QPen(Theme::primaryAt(palette(), 0.2), 1));
    p.drawPath(outline);
}

// Gives -1 when no segment is chosen.
int SegmentedPicker::currentIndex() const {
    return m_group->checkedId();
}

QAbstractButton* SegmentedPicker::segment(int index) const {
    return m_group->button(index);
}

// ---- GeneralPane -----------------------------------------------------------------------------

GeneralPane::GeneralPane(Settings& settings, AppStore& store, Updater& updater,
                         std::function<void()> onShowAbout, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_store(store),
      m_onShowAbout(std::move(onShowAbout)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // Not a stop of its own: Tab goes from control to control.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the width of the view. With the horizontal bar off, a row that did not
    // follow it would be cut off at the side.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    auto* content = m_content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(22, 4, 22, 0);
    rows->setSpacing(Theme::spacing);

    // 1. Refresh interval
    m_interval = makePicker("intervalPicker");
    // The number of seconds is stored as item data and read back from there, so the visible text
    // can be translated freely.
    for (int seconds : intervalChoices)
        m_interval->addItem(localizedFormat("%lld s", {seconds}), seconds);
    connect(m_interval, &QComboBox::activated, this, [this](int index) {
        m_settings.setInterval(m_interval->itemData(index).toInt());
        sync();
    });
    rows->addWidget(new SettingRow("Refresh interval", false, m_interval, content));

    // 2. Temperature unit
    m_unit = new SegmentedPicker({QStringLiteral("°C"), QStringLiteral("°F")}, 104, content);
    m_unit->setObjectName(QStringLiteral("unitPicker"));
    m_unit->setAccessibleName(localized("Temperature unit"));
    m_unit->segment(0)->setObjectName(QStringLiteral("celsiusChoice"));
    m_unit->segment(1)->setObjectName(QStringLiteral("fahrenheitChoice"));
    connect(m_unit, &SegmentedPicker::activated, this, [this](int index) {
        // Index 1 is °F, after the order in which the picker was given its items. sync() relies on
        // the same order in the other direction.
        m_settings.setUnit(index == 1 ? TempUnit::fahrenheit : TempUnit::celsius);
        sync();
    });
    rows->addWidget(new SettingRow("Temperature unit", false, m_unit, content));

    // 3. What the tray shows
    m_style = makePicker("menubarStylePicker");
    // The raw value travels as item data and is turned back into the enum on a choice, so neither
    // the order nor the wording of the items matters.
    for (MenubarStyle style : EnumInfo<MenubarStyle>::all)
        m_style->addItem(label(style), rawValue(style));
    connect(m_style, &QComboBox::activated, this, [this](int index) {
        // If the raw value cannot be turned back, the setting is left alone and sync() returns the
        // picker to the stored one. The mode and sort pickers below work the same way.
        if (auto style = fromRaw<MenubarStyle>(m_style->itemData(index).toString()))
            m_settings.setMenubarStyle(*style);
        sync();
    });
    rows->addWidget(new SettingRow("Tray shows", false, m_style, content));

    // 4. Temperature from; 5. which drive, in pinned mode only
    m_mode = makePicker("menubarModePicker");
    for (MenubarMode mode : EnumInfo<MenubarMode>::all)
        m_mode->addItem(label(mode), rawValue(mode));
    connect(m_mode, &QComboBox::activated, this, [this](int index) {
        if (auto mode = fromRaw<MenubarMode>(m_mode->itemData(index).toString()))
            m_settings.setMenubarMode(*mode);
        sync();
    });
    rows->addWidget(new SettingRow("Temperature from", false, m_mode, content));

    m_pinned = makePicker("pinnedDrivePicker");
    connect(m_pinned, &QComboBox::activated, this, [this](int index) {
        // The item data is the drive's settingsKey(), put there by syncPinnedChoices(), so two
        // drives with equal labels remain distinct choices as long as their keys differ.
        m_settings.setPinnedDriveID(m_pinned->itemData(index).toString());
        sync();
    });
    // Kept as a member so that sync() can show or hide the label and the picker together,
    // depending on the mode.
    m_pinnedRow = new SettingRow("Which drive", false, m_pinned, content);
    m_pinnedRow->setObjectName(QStringLiteral("pinnedDriveRow"));
    rows->addWidget(m_pinnedRow);

    // 6. List order
    m_sort = makePicker("listSortPicker");
    for (ListSort sort : EnumInfo<ListSort>::all)
        m_sort->addItem(label(sort), rawValue(sort));
    // Goes through setListSort() and not straight to the settings, because the drives already
    // listed have to be sorted again too.
    connect(m_sort, &QComboBox::activated, this, [this](int index) {
        if (auto sort = fromRaw<ListSort>(m_sort->itemData(index).toString()))
            setListSort(*sort);
        sync();
    });
    rows->addWidget(new SettingRow("List order", false, m_sort, content));

    // 7.-10.
    rows->addWidget(makeHoverRow());
    rows->addWidget(makeLaunchRow());
    rows->addWidget(makeUpdatesRow(updater));
    rows->addWidget(makeAboutRow());
    rows->addStretch(1);
    // Comes after the layout is in place, as QScrollArea requires of the widget it is given.
    scroll->setWidget(content);

    syncPinnedChoices();
    // Until here the pickers show whatever item was added first; this puts the stored values in.
    sync();
    // Settings tells before it stores: read the values on the next turn.
    connect(&m_settings, &Settings::settingsChanged, this, [this] { m_syncLater.request(); });
    // A new drive list affects the choices for the pinned drive and no other control, so a full
    // sync() is not needed.
    connect(&m_store, &AppStore::drivesChanged, this, &GeneralPane::syncPinnedChoices);
}

QSize GeneralPane::sizeHint() const {
    // Reports the size of all the rows. The layout's own answer would come from the scroll area,
    // whose hint is limited and can be smaller than its content.
    return m_content->sizeHint();
}

QComboBox* GeneralPane::makePicker(const char* name) {
    auto* picker = new NamedPicker(this);
    picker->setObjectName(QLatin1String(name));
    // With the Fixed policy below, the picker is as wide as its widest item needs, and its width
    // changes when the items do, as with the drive names.
    picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    picker->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    picker->setFont(Theme::font(13));
    return picker;
}

QWidget* GeneralPane::makeHoverRow() {
    auto* row = new RuledRow(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 10, 0, 10);
    layout->setSpacing(8);
    m_hover = new QCheckBox(checkBoxText("Open panel on hover"), row);
    m_hover->setObjectName(QStringLiteral("hoverToggle"));
    m_hover->setFont(Theme::font(13));
    // clicked() carries the new state of the box. The hint beside it follows in sync(), which
    // shows it while opening on hover is off.
    connect(m_hover, &QCheckBox::clicked, this, [this](bool on) {
        m_settings.setHoverOpen(on);
        sync();
    });
    m_hoverHint = new TextLabel(localized("Panel opens only on click"), Theme::font(11),
                                Theme::Ink::secondary, row);
    m_hoverHint->setObjectName(QStringLiteral("hoverHint"));
    layout->addWidget(m_hover);
    addSpacer(layout, 12);
    layout->addWidget(m_hoverHint);
    row->setMinimumHeight(40);
    return row;
}

QWidget* GeneralPane::makeLaunchRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 14, 0, 10);
    m_launch = new QCheckBox(checkBoxText("Launch at login"), row);
    m_launch->setObjectName(QStringLiteral("launchAtLoginToggle"));
    m_launch->setFont(Theme::font(13));
    // Registering can fail; the settings then fall back to what the system reports, and the
    // box shows that.
    connect(m_launch, &QCheckBox::clicked, this, [this](bool on) {
        m_settings.setLaunchAtLogin(on);
        sync();
    });
    layout->addWidget(m_launch);
    layout->addStretch(1);
    row->setMinimumHeight(44);
    return row;
}

QWidget* GeneralPane::makeUpdatesRow(Updater& updater) {
    auto* row = new RuledRow(this);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 10, 0, 10);
    layout->setSpacing(8);
    // The section gets the updater directly. The pane keeps no reference to it, and sync() does
    // not touch this row.
    layout->addWidget(new UpdatesSection(updater, row));
    row->setMinimumHeight(40);
    return row;
}

QAbstractButton* GeneralPane::makeAboutRow() {
    auto* row = new AboutRowButton(this);
    connect(row, &QAbstractButton::clicked, this, [this] {
        // The callback may be empty, and calling an empty std::function throws.
        if (m_onShowAbout)
            m_onShowAbout();
    });
    return row;
}

QString GeneralPane::pinnedDriveLabel(const Settings& settings, const Drive& drive) {
    // A drive named "Backup" with the disambiguation "2" reads "Backup · 2"; without one the name
    // stands alone.
    QString text = settings.displayName(drive);
    if (drive.disambiguation)
        text += QStringLiteral(" · ") + *drive.disambiguation;
    return text;
}

void GeneralPane::setListSort(ListSort sort) {
    // resortDrives() is not told the order, so the new setting has to be written before it is
    // called.
    m_settings.setListSort(sort);
    m_store.resortDrives();
}

void GeneralPane::syncPinnedChoices() {
    QList<QPair<QString, QString>> items;
    // The label is compared along with the key, so a renamed drive counts as a change and the list
    // is filled again.
    for (const Drive& drive : m_store.drives())
        items.append({drive.settingsKey(), pinnedDriveLabel(m_settings, drive)});
    if (items != m_pinnedItems) {
        // Refilled only when the choices change, so a refresh does not close an open list.
        const QSignalBlocker block(m_pinned);
        // Clearing also drops the selection, which is why the stored drive is selected again below
        // in either case.
        m_pinned->clear();
        for (const auto& [key, text] : items)
            m_pinned->addItem(text, key);
        m_pinnedItems = items;
    }
    const QSignalBlocker block(m_pinned);
    // When the pinned drive is not in the list, nothing is selected but the setting keeps its id,
    // so the drive is selected again once it is listed.
    chooseData(m_pinned, m_settings.pinnedDriveID());
}

void GeneralPane::sync() {
    // Blocks the signals that setting a value does emit, such as currentIndexChanged and toggled.
    // m_unit and m_pinned are left out because setCurrentIndex() and syncPinnedChoices() bring
    // their own blockers.
    const QSignalBlocker b1(m_interval), b2(m_style), b3(m_mode), b4(m_sort), b5(m_hover),
        b6(m_launch);
    chooseData(m_interval, m_settings.interval());
    m_unit->setCurrentIndex(m_settings.unit() == TempUnit::fahrenheit ? 1 : 0);
    chooseData(m_style, rawValue(m_settings.menubarStyle()));
    chooseData(m_mode, rawValue(m_settings.menubarMode()));
    // The row is out of sight in the other modes, but its choices are still kept current by the
    // next call, so it is ready when pinned mode is chosen.
    m_pinnedRow->setVisible(m_settings.menubarMode() == MenubarMode::pinned);
    syncPinnedChoices();
    chooseData(m_sort, rawValue(m_settings.listSort()));
    m_hover->setChecked(m_settings.hoverOpen());
    m_hoverHint->setVisible(!m_settings.hoverOpen());
    // Reads the value back from the settings and not from the click, so the box falls back if the
    // change did not take.
    m_launch->setChecked(m_settings.launchAtLogin());
}

} // namespace brelo
