/*
 * Lists the drives as clickable rows and moves them into a scroll view once there are many.
 * DriveList::setDrives is the way in: it matches drives to existing rows by id, fills each through
 * DriveRow::setContent, drops rows no longer needed, restores the order and then chooses between
 * plain and scrolling layout. One box holds the rows in both layouts and is handed from one parent
 * to the other. An event filter watches movement and size, so the row ending at the bottom of the
 * scroll view can leave out its divider. A click travels back as the drive's id through tapped and
 * driveSelected.
 */
#include "DriveList.h"

#include "Accessibility.h"
#include "Localization.h"
#include "Settings.h"
#include "Symbols.h"
#include "TextLabel.h"
#include "Texts.h"
#include "Theme.h"
#include "WarningLevels.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace brelo {

namespace {
// A slim scroll bar: a rounded thumb in a faint ink, no arrows, no track.
class ThinScrollBar : public QScrollBar {
public:
    ThinScrollBar() : QScrollBar(Qt::Vertical) {
        // Geometry only; the colours come from the palette when painting.
        setStyleSheet(QStringLiteral(
            "QScrollBar:vertical { width: 8px; background: transparent; margin: 0; }"
            "QScrollBar::handle:vertical { min-height: 24px; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"));
    }

protected:
    // Draws the thumb alone and skips the base class, so the style adds nothing. The thumb's share
    // of the track is the page's share of the whole, but at least 24. With a height and page of
    // 104 and a range of 0 to 312, the track is 100 and the thumb 25; at value 156 it starts at 2
    // + 75 / 2 = 39.5. If there is nothing to scroll it returns early, which also keeps the
    // division by the range from meeting zero.
    void paintEvent(QPaintEvent*) override {
        const int span = maximum() - minimum() + pageStep();
        if (span <= 0 || maximum() <= minimum())
            return;
        const qreal track = height() - 4;
        const qreal length = std::max<qreal>(24, track * pageStep() / span);
        const qreal top = 2 + (track - length) * (value() - minimum()) / (maximum() - minimum());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::primaryAt(palette(), 0.3));
        painter.drawRoundedRect(QRectF(2, top, width() - 4, length), 2, 2);
    }
};

// A scroll view whose slim bar lies over the right edge of its content instead of beside it,
// so the rows keep the panel's full width. The bar follows the view's own (hidden) one.
class OverlayScrollArea : public QScrollArea {
public:
    OverlayScrollArea(QWidget* parent) : QScrollArea(parent), m_bar(new ThinScrollBar) {
        // The rows are the stops; the view scrolls to the one with the focus.
        setFocusPolicy(Qt::NoFocus);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The view becomes the owner of the bar, which is placed by hand in resizeEvent and not by
        // a layout.
        m_bar->setParent(this);
        m_bar->setObjectName(QStringLiteral("listScrollBar"));
        QScrollBar* inner = verticalScrollBar();
        // The page step is copied along with the range, because the length of the thumb is
        // computed from both.
        connect(inner, &QScrollBar::rangeChanged, m_bar, [this, inner](int low, int high) {
            m_bar->setRange(low, high);
            m_bar->setPageStep(inner->pageStep());
            m_bar->setSingleStep(inner->singleStep());
        });
        // The two bars drive each other: scrolling the view moves the thumb, and dragging the
        // thumb scrolls the view. This does not run in circles, since a scroll bar emits
        // valueChanged only when its value really changes.
        connect(inner, &QScrollBar::valueChanged, m_bar, &QScrollBar::setValue);
        connect(m_bar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        // The base class goes first so that the inner bar's page step is up to date when it is
        // copied. A resize can change the page without a change of range, so the rangeChanged
        // handler is not enough. Raising the bar keeps it above the viewport.
        QScrollArea::resizeEvent(event);
        m_bar->setGeometry(width() - barWidth, 0, barWidth, height());
        m_bar->setPageStep(verticalScrollBar()->pageStep());
        m_bar->raise();
    }

private:
    static constexpr int barWidth = 8;
    ThinScrollBar* m_bar;
};

// A drive without a reading gives false here; its row shows the separate no-reading symbol instead
// of the mark beside the name.
bool reportsTrouble(const Drive& drive) {
    return drive.reading && (drive.reading->criticalWarning != 0 || drive.reading->mediaErrors != 0);
}
} // namespace

QString DriveRow::spokenName(const Drive& drive, const QString& name,
                             const QString& temperature) {
    // Each thing once: a name line that already says the secondary line's name (a built-in
    // drive without a volume label is known by its model on both lines) is not said twice.
    QStringList parts{name};
    // The comparison ignores case and outer spaces. A name "Backup" with the parts "backup" and "1
    // TB" and a temperature of "45°" is spoken as "Backup, 1 TB, 45°"; with a different name the
    // subtitle keeps its first part.
    QStringList subtitle = drive.subtitleParts();
    const QString subtitleName = drive.subtitleName();
    if (!subtitleName.isEmpty() && !subtitle.isEmpty() && subtitle.first() == subtitleName &&
        subtitleName.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
        subtitle.removeFirst();
    parts << subtitle;
    if (!temperature.isEmpty())
        parts << temperature;
    // Empty parts would leave two commas in a row.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

DriveRow::DriveRow(QWidget* parent)
    : PlainButton(parent),
      m_name(new TextLabel({}, Theme::font(13, Theme::medium))),
      m_mark(new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 9)),
      m_subtitle(new TextLabel({}, Theme::font(11.5), Theme::Ink::secondary)),
      m_temperature(new QWidget),
      m_value(new TextLabel({}, Theme::font(22, Theme::light))),
      m_degree(new TextLabel({}, Theme::font(11), Theme::Ink::secondary)),
      m_noReading(new SymbolView(QStringLiteral("exclamationmark.triangle"), 14)) {
    setObjectName(QStringLiteral("driveRow"));
    setHoverOpacity(0.035);
    setAccessibleDescription(localized("Show details"));
    m_name->setObjectName(QStringLiteral("rowName"));
    m_mark->setObjectName(QStringLiteral("rowWarning"));
    m_subtitle->setObjectName(QStringLiteral("rowSubtitle"));
    m_value->setObjectName(QStringLiteral("rowTemperature"));
    m_degree->setObjectName(QStringLiteral("rowDegree"));
    m_noReading->setObjectName(QStringLiteral("rowNoReading"));
    m_mark->setColor(Theme::amber());
    m_noReading->setColor(Theme::amber());
    m_value->setTabularDigits(true);
    m_value->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_degree->setElide(Qt::ElideNone);
    m_degree->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The box lies over the button, so the mouse is let through to the row beneath it.
    m_temperature->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(5);
    nameLine->setContentsMargins(0, 0, 0, 0);
    nameLine->addWidget(m_name, 0, Qt::AlignVCenter);
    nameLine->addWidget(m_mark, 0, Qt::AlignVCenter);
    nameLine->addStretch(1);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->addLayout(nameLine);
    texts->addWidget(m_subtitle);

    auto* temperature = new QHBoxLayout(m_temperature);
    temperature->setContentsMargins(0, 0, 0, 0);
    temperature->setSpacing(1);
    temperature->addWidget(m_value, 0, Qt::AlignTop);
    temperature->addWidget(m_degree, 0, Qt::AlignTop);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(0);
    row->addLayout(texts, 1);
    row->addSpacing(8);
    // The temperature and the no-reading symbol share the right end of the row; setContent shows
    // exactly one of them.
    row->addWidget(m_temperature, 0, Qt::AlignVCenter);
    row->addWidget(m_noReading, 0, Qt::AlignVCenter);
    setMinimumHeight(minimumRowHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // The id is read at the moment of the click, so a row that has been filled again reports the
    // drive it holds now.
    connect(this, &QAbstractButton::clicked, this, [this] { emit tapped(m_drive.id); });
}

// Fills a new row and refreshes a kept one alike, so whatever depends on the drive has to be set
// in both directions here, such as the font and ink that differ for an internal drive.
void DriveRow::setContent(const Drive& drive, const QString& name, TempUnit unit, int amber,
                          int red, bool showsDivider) {
    m_drive = drive;
    m_showsDivider = showsDivider;
    applyDivider();
    const bool internal = drive.isInternal;
    m_name->setFont(internal ? Theme::font(12.5) : Theme::font(13, Theme::medium));
    m_name->setInk(internal ? Theme::Ink::secondary : Theme::Ink::primary);
    m_name->setText(name);
    m_mark->setVisible(reportsTrouble(drive));
    // The drive's name in the secondary line is cut first; its size and tags stay whole.
    const QString subtitle = drive.subtitle();
    const QString subtitleName = drive.subtitleName();
    m_subtitle->setText(subtitle);
    // Cutting by length relies on the subtitle starting with that name: for "Backup, 1 TB" and
    // "Backup" the kept tail is ", 1 TB". Without a name no part is singled out to be kept.
    m_subtitle->setKeptTail(subtitleName.isEmpty() ? QString() : subtitle.mid(subtitleName.size()));

    const std::optional<int64_t> peak = drive.peak();
    m_temperature->setVisible(peak.has_value());
    m_noReading->setVisible(!peak.has_value());
    QString temperatureText;
    if (peak) {
        temperatureText = temperatureValueText(*peak, false, unit == TempUnit::fahrenheit);
        m_value->setFont(Theme::font(internal ? 18 : 22, Theme::light));
        m_value->setText(temperatureText);
        m_value->setColorFunction([peak, amber, red](const QPalette& p) {
            return temperatureColor(peak, amber, red, p);
        });
        m_degree->setText(localized("°"));
        m_degree->setContentsMargins(0, internal ? 2 : 3, 0, 0);
        m_value->updateGeometry();
        m_degree->updateGeometry();
        // The degree sign joins after the value label has received the bare digits: "45" is shown
        // there, "45°" is spoken. With no peak the text stays empty and spokenName leaves it out.
        temperatureText += m_degree->text();
    }
    const QString spoken = spokenName(drive, name, temperatureText);
    // Refreshes that change nothing audible are not announced again.
    if (spoken != accessibleName()) {
        setAccessibleName(spoken);
        screenReader::nameChanged(this);
    }
    updateGeometry();
    update();
}

void DriveRow::setAtScrollBottom(bool on) {
    m_atScrollBottom = on;
    applyDivider();
}

// Two independent wishes meet here: the list wants a divider below every row but the last, and the
// scroll position may take it away. Both setters call this, so neither overwrites what the other
// has set.
void DriveRow::applyDivider() {
    setDividers(this, m_showsDivider && !m_atScrollBottom ? Qt::BottomEdge : Qt::Edges());
}

void DriveRow::paintEvent(QPaintEvent* event) {
    // The base class paints first, so the divider lies on top of the button's own background.
    PlainButton::paintEvent(event);
    paintDividers(*this);
}

DriveList::DriveList(Settings& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_rowsBox(new QWidget),
      m_rowsLayout(new QVBoxLayout(m_rowsBox)), m_scroll(new OverlayScrollArea(this)),
      m_layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("list"));
    m_rowsBox->setObjectName(QStringLiteral("listRows"));
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_scroll->setObjectName(QStringLiteral("listScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setFixedHeight(scrollHeight);
    m_scroll->hide();
    // The list starts in its plain form, with the rows' box directly in the layout and the scroll
    // view hidden and empty beneath it.
    m_layout->addWidget(m_rowsBox);
    m_layout->addWidget(m_scroll);
    // Scrolling moves the rows' box inside the view; the rows move inside the box.
    m_rowsBox->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);
}

// Covers the box, the viewport and, through the filter added in setDrives, the rows themselves.
// The event is only observed and still reaches its widget.
bool DriveList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        markScrollBottom();
    return QWidget::eventFilter(watched, event);
}

void DriveList::markScrollBottom() {
    const bool scrolling = isScrolling();
    const int bottom = m_scroll->viewport()->height();
    for (DriveRow* row : std::as_const(m_rows)) {
        // The box's y is negative once scrolled, which turns a position in the box into one in the
        // viewport; the + 1 is there because QRect::bottom() is one less than top plus height.
        // With a viewport 300 high, the box at -60 and a row from 304 with height 56, the result
        // is -60 + 359 + 1 = 300, so that row loses its divider. One pixel short still counts. In
        // the plain layout the flag is cleared for every row.
        const int rowBottom = m_rowsBox->y() + row->geometry().bottom() + 1;
        row->setAtScrollBottom(scrolling && rowBottom >= bottom - 1 && rowBottom <= bottom);
    }
}

QList<DriveRow*> DriveList::rows() const { return m_rows; }

// The mode is read from where the box currently sits, so there is no separate flag that could
// disagree with it.
bool DriveList::isScrolling() const { return m_scroll->widget() == m_rowsBox; }

// Rows are reused by drive id, which keeps their widgets, and with them the keyboard focus, across
// refreshes. Each drive in the list must therefore have its own id.
void DriveList::setDrives(const QList<Drive>& drives, TempUnit unit) {
    const int amber = amberLevel(m_settings.thresholdC());
    const int red = redLevel(m_settings.thresholdC());

    QList<DriveRow*> next;
    for (qsizetype i = 0; i < drives.size(); ++i) {
        const Drive& drive = drives[i];
        DriveRow* row = m_byId.value(drive.id);
        if (!row) {
            row = new DriveRow(m_rowsBox);
            row->installEventFilter(this);
            connect(row, &DriveRow::tapped, this, &DriveList::driveSelected);
            m_byId.insert(drive.id, row);
        }
        row->setContent(drive, m_settings.displayName(drive), unit, amber, red,
                        i < drives.size() - 1);
        next << row;
    }
    for (DriveRow* old : std::as_const(m_rows)) {
        if (!next.contains(old)) {
            // The row still holds the drive it was last filled with, so its id is the right key to
            // remove. Hiding takes effect at once, while deleteLater lets the row finish an event
            // it may be handling, such as the click that led here.
            m_byId.remove(old->drive().id);
            old->hide();
            old->deleteLater();
        }
    }
    // Put the kept rows in the new order; a row already in place stays where it is.
    for (qsizetype i = 0; i < next.size(); ++i) {
        // Dropped rows may still be in the layout, and inserting pushes them behind. From A, B, C
        // to A, C: C is found at 2 instead of 1, is taken out and put in at 1, leaving the hidden
        // B last, where it takes no room.
        if (m_rowsLayout->indexOf(next[i]) != i) {
            m_rowsLayout->removeWidget(next[i]);
            m_rowsLayout->insertWidget(int(i), next[i]);
        }
        next[i]->show();
    }
    m_rows = next;

    const bool scroll = drives.size() >= scrollFrom;
    if (scroll && !isScrolling()) {
        // The box leaves the layout before the scroll view takes it over and becomes its parent.
        m_layout->removeWidget(m_rowsBox);
        m_scroll->setWidget(m_rowsBox);
        // Must follow setWidget, which switches the background filling on for the widget it
        // receives.
        m_rowsBox->setAutoFillBackground(false);
        m_scroll->show();
    } else if (!scroll && isScrolling()) {
        // takeWidget hands the box back without deleting it but leaves it without a parent; the
        // layout adopts it again, and it needs an explicit show because losing its parent hid it.
        m_scroll->takeWidget();
        m_scroll->hide();
        m_layout->insertWidget(0, m_rowsBox);
        m_rowsBox->show();
    }
    // Runs after the switch because it depends on the mode. Rows that the layout moves later are
    // caught by the event filter.
    markScrollBottom();
    updateGeometry();
}

} // namespace brelo
