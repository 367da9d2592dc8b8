/*
 * Shows one drive at a time, either as a temperature with statistics or as an explanation of why
 * there is no reading. The constructor builds the header and both bodies once; after that
 * setContent fills them from a Drive, shows the body that fits and hides the other. What is seen
 * and what is spoken are kept apart: labels carry the visible text, while a ReadingStop around
 * them takes the keyboard focus and holds one joined sentence for the screen reader. Colours are
 * handed over as functions of a palette, so they can be worked out again when the palette changes.
 */
#include "DriveDetail.h"

#include "KeyboardFocus.h"
#include "Localization.h"
#include "OutsideText.h"
#include "Symbols.h"
#include "TextLabel.h"
#include "Texts.h"
#include "Theme.h"
#include "ViewTexts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace brelo {

namespace {

// One data unit is 1000 blocks of 512 bytes; a count too large for 64 bits of bytes stays at
// the largest amount rather than wrapping round to a small one.
uint64_t writtenBytes(uint64_t units) {
    // The limit is checked by division, before multiplying, because the product itself could
    // already have wrapped. The largest count that is still multiplied is 36,028,797,018,963; one
    // more gives the 64-bit maximum. A count of 2 gives 1,024,000 bytes.
    constexpr uint64_t unit = 512000;
    return units > std::numeric_limits<uint64_t>::max() / unit
               ? std::numeric_limits<uint64_t>::max()
               : units * unit;
}

// Either value alone is enough. The header's warning mark and the colour of the health row both
// rest on this test, so the two agree for the same reading.
bool reportsTrouble(const DriveReading& r) { return r.criticalWarning != 0 || r.mediaErrors != 0; }

// Gives a function rather than a finished colour, so the ink follows whichever palette it is
// called with.
std::function<QColor(const QPalette&)> primaryInk() {
    return [](const QPalette& p) { return Theme::primary(p); };
}

// Clears the margins a layout would otherwise take from the style, and hands the layout back so
// the call can wrap its creation. A caller that wants margins of its own must set them after this
// call, as the temperature block does.
QBoxLayout* bare(QBoxLayout* layout, int spacing) {
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The header carries a divider along its bottom edge.
class HeaderBar : public QWidget {
public:
    // setDividers records which edge gets a line and paintDividers draws it, so both calls are
    // needed.
    HeaderBar() { setDividers(this, Qt::BottomEdge); }

protected:
    void paintEvent(QPaintEvent*) override { paintDividers(*this); }
};

// A hairline with side and top padding.
QWidget* paddedHairline(int side, int top) {
    // The box has no parent yet; it gets one when the caller adds it to a layout.
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(side, top, side, 0);
    layout->setSpacing(0);
    layout->addWidget(new Hairline);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

// A symbol in a 10 px wide frame and a secondary text, on one line.
QWidget* checkRow(const QString& symbol, const char* name,
                  std::function<QColor(const QPalette&)> color, TextLabel* text) {
    // The text must already have its font, since the height of the mark is measured from it.
    // Putting both into the row's layout makes the row their parent.
    auto* row = new QWidget;
    auto* layout = bare(new QHBoxLayout(row), 6);
    auto* mark = new SymbolView(symbol, 9);
    mark->setObjectName(QLatin1String(name));
    mark->setColorFunction(std::move(color));
    // The mark is as high as one line of the text and is held at the top, so when the text wraps
    // the mark stays beside the first line instead of sinking to the middle.
    mark->setFixedSize(13, QFontMetrics(text->font()).height());
    layout->addWidget(mark, 0, Qt::AlignTop);
    layout->addWidget(text, 1);
    return row;
}

} // namespace

// With TabFocus the stop is reached by the Tab key and does not take the focus on a click.
ReadingStop::ReadingStop(QWidget* parent) : QWidget(parent) {
    installAccessibility();
    setFocusPolicy(Qt::TabFocus);
    showFocusRing(this);
}

// Joins the two with a comma, so "Health" and "98%" become "Health, 98%"; an empty value leaves
// the first text alone, without a trailing comma. An unchanged sentence returns early, which keeps
// repeated refreshes from being announced. The new text is stored before the notice goes out,
// because shownName() answers from m_spoken.
void ReadingStop::setSpoken(const QString& what, const QString& value) {
    const QString spoken = value.isEmpty() ? what : what + QStringLiteral(", ") + value;
    if (spoken == m_spoken)
        return;
    m_spoken = spoken;
    screenReader::nameChanged(this);
}

StatRow::StatRow(const char* labelKey, QWidget* parent)
    : ReadingStop(parent),
      m_label(new TextLabel(localized(labelKey), Theme::font(11.5), Theme::Ink::secondary)),
      m_value(new TextLabel({}, Theme::font(11.5, Theme::medium))) {
    m_value->setObjectName(QStringLiteral("statValue"));
    m_value->setTabularDigits(true);
    m_value->setMinimumScale(0.85);
    // A value that does not fit even at 0.85 goes on to a second line: cutting it would lose
    // its last part (the spare of a failing drive's health).
    m_value->setWrapWhenCut(true);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label keeps its full width and is never shortened; the value has the stretch and takes
    // whatever room is left, so it is the value that shrinks or wraps.
    m_label->setElide(Qt::ElideNone);
    m_label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = bare(new QHBoxLayout(this), Theme::spacing);
    layout->addWidget(m_label);
    layout->addWidget(m_value, 1);
    // Until setValue is called the row is spoken by its label alone.
    setSpoken(m_label->text(), QString());
}

// The sentence for the screen reader is rebuilt here from the label and the value, so callers must
// change a value through this method and not through value(), or the two would drift apart. The
// size hint can change with the text, hence the updateGeometry at the end.
void StatRow::setValue(const QString& value, std::function<QColor(const QPalette&)> color) {
    setSpoken(m_label->text(), value);
    m_value->setText(value);
    m_value->setColorFunction(std::move(color));
    m_value->updateGeometry();
}

// Both bodies go into the same column and neither is hidden yet; setContent has to run before the
// widget shows something meaningful.
DriveDetail::DriveDetail(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("detail"));
    auto* layout = bare(new QVBoxLayout(this), 0);
    layout->addWidget(buildHeader());
    layout->addWidget(m_readingBody = buildReadingBody());
    layout->addWidget(m_unreadableBody = buildUnreadableBody());
}

QWidget* DriveDetail::buildHeader() {
    m_header = new HeaderBar;
    m_header->setObjectName(QStringLiteral("detailHeader"));
    m_header->setFixedHeight(34);
    auto* back = new PlainButton;
    back->setObjectName(QStringLiteral("backButton"));
    back->setFixedSize(16, 16);
    back->setAccessibleName(localized("Back"));
    back->setToolTip(localized("Back"));
    auto* chevron = new SymbolView(QStringLiteral("chevron.left"), 11, Theme::Ink::secondary, back);
    // The symbol sits in a layout inside the button, which keeps it centred in the 16 by 16 click
    // area.
    bare(new QHBoxLayout(back), 0)->addWidget(chevron, 0, Qt::AlignCenter);
    connect(back, &QAbstractButton::clicked, this, &DriveDetail::backClicked);
    m_back = back;

    m_name = new TextLabel({}, Theme::font(12.5, Theme::medium));
    m_name->setObjectName(QStringLiteral("detailName"));
    m_headerMark = new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 10);
    m_headerMark->setObjectName(QStringLiteral("detailWarning"));
    m_headerMark->setColor(Theme::amber());

    auto* layout = bare(new QHBoxLayout(m_header), 5);
    layout->addWidget(m_back);
    // The name has the stretch, which pushes the warning mark to the right end of the header.
    layout->addWidget(m_name, 1);
    // The layout already puts its own 5 between the name and the mark; 3 more make a gap of 8.
    layout->addSpacing(8 - 5);
    layout->addWidget(m_headerMark);
    return m_header;
}

QWidget* DriveDetail::buildReadingBody() {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("detailReading"));
    auto* layout = bare(new QVBoxLayout(body), 0);

    m_hero = new TextLabel({}, Theme::font(40, Theme::light));
    m_hero->setObjectName(QStringLiteral("heroTemperature"));
    m_hero->setTabularDigits(true);
    // Number and unit keep their own size and a stretch follows them, so the unit stays right
    // behind the digits however many there are. The top margin on the unit lowers it a little
    // against the tall number.
    m_hero->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_heroUnit = new TextLabel({}, Theme::font(11.5), Theme::Ink::secondary);
    m_heroUnit->setObjectName(QStringLiteral("heroUnit"));
    m_heroUnit->setElide(Qt::ElideNone);
    m_heroUnit->setContentsMargins(0, 8, 0, 0);
    m_heroUnit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_sensors = new TextLabel({}, Theme::font(11), Theme::Ink::secondary);
    m_sensors->setObjectName(QStringLiteral("sensorsLine"));
    m_sensors->setContentsMargins(0, 6, 0, 0);

    // Number, unit and sensors line are three labels inside one stop, so the keyboard halts once
    // for all of them and setContent supplies a single sentence.
    auto* hero = m_heroStop = new ReadingStop;
    hero->setObjectName(QStringLiteral("temperatureStop"));
    auto* heroLayout = bare(new QVBoxLayout(hero), 0);
    heroLayout->setContentsMargins(16, 14, 16, 0);
    auto* temperature = bare(new QHBoxLayout, 3);
    temperature->addWidget(m_hero, 0, Qt::AlignTop);
    temperature->addWidget(m_heroUnit, 0, Qt::AlignTop);
    temperature->addStretch(1);
    heroLayout->addLayout(temperature);
    heroLayout->addWidget(m_sensors);
    layout->addWidget(hero);
    layout->addWidget(paddedHairline(16, 12));

    auto* stats = new QWidget;
    stats->setObjectName(QStringLiteral("detailStats"));
    auto* statsLayout = bare(new QVBoxLayout(stats), 6);
    statsLayout->setContentsMargins(16, 11, 16, 14);
    m_space = new StatRow("Space used");
    m_health = new StatRow("Health");
    m_health->setObjectName(QStringLiteral("healthRow"));
    m_life = new StatRow("Life used");
    m_written = new StatRow("Total written");
    m_powerOn = new StatRow("Power-on time");
    // The order of this list is the order of the rows from top to bottom.
    for (StatRow* row : {m_space, m_health, m_life, m_written, m_powerOn})
        statsLayout->addWidget(row);
    layout->addWidget(stats);
    return body;
}

QWidget* DriveDetail::buildUnreadableBody() {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("detailUnreadable"));
    auto* layout = bare(new QVBoxLayout(body), 0);

    // This stop shows the title alone, but setContent also makes it speak the failure text. That
    // is why the failure label further down gets no focus of its own.
    auto* header = m_unavailableStop = new ReadingStop;
    header->setObjectName(QStringLiteral("unavailableStop"));
    auto* headerLayout = bare(new QHBoxLayout(header), 9);
    headerLayout->setContentsMargins(16, 14, 16, 14);
    auto* sign = new SymbolView(QStringLiteral("exclamationmark.triangle"), 22);
    sign->setColor(Theme::amber());
    auto* title = new TextLabel(localized("Temperature unavailable"),
                                Theme::font(15, Theme::medium));
    title->setObjectName(QStringLiteral("unavailableTitle"));
    title->setWrapping(true);
    headerLayout->addWidget(sign);
    headerLayout->addWidget(title, 1);
    layout->addWidget(header);
    layout->addWidget(paddedHairline(16, 0));

    auto* details = new QWidget;
    auto* detailsLayout = bare(new QVBoxLayout(details), 4);
    detailsLayout->setContentsMargins(16, 9, 16, 14);
    m_unreadableSpace = new StatRow("Space used");
    // The bottom margins here and on the failure text add to the layout's spacing of 4, giving
    // gaps of 7 and 9 where the checks are just 4 apart.
    m_unreadableSpace->setContentsMargins(0, 0, 0, 3);
    m_failure = new TextLabel({}, Theme::font(12), Theme::Ink::secondary);
    m_failure->setObjectName(QStringLiteral("failureText"));
    m_failure->setWrapping(true);
    m_failure->setContentsMargins(0, 0, 0, 5);
    m_recognized = new TextLabel({}, Theme::font(11), Theme::Ink::secondary);
    m_recognized->setObjectName(QStringLiteral("recognizedCheck"));
    m_recognized->setWrapping(true);
    auto* replug = new TextLabel(localized("Replug the drive, or try another port"),
                                 Theme::font(11), Theme::Ink::secondary);
    replug->setWrapping(true);
    // The two checks are stops of their own, read as they are shown.
    for (TextLabel* check : {m_recognized, replug}) {
        check->setFocusPolicy(Qt::TabFocus);
        showFocusRing(check);
    }
    detailsLayout->addWidget(m_unreadableSpace);
    detailsLayout->addWidget(m_failure);
    // Both marks are thin strokes: each takes a colour that reads like text (the tick its green
    // made darker on the light palette), so that a stroke's partly covered pixels still read.
    detailsLayout->addWidget(checkRow(QStringLiteral("checkmark"), "recognizedMark",
                                      [](const QPalette& p) {
                                          return Theme::readableOn(Theme::green().resolve(p),
                                                                   p.color(QPalette::Window),
                                                                   Theme::textContrast);
                                      },
                                      m_recognized));
    detailsLayout->addWidget(
        checkRow(QStringLiteral("minus"), "replugMark", &Theme::markInk, replug));
    layout->addWidget(details);
    return body;
}

// Asks isHidden() and not isVisible(): the answer then depends on the choice setContent made, and
// is right even while the panel around the detail is not on screen yet.
QWidget* DriveDetail::firstReadingStop() const {
    return m_readingBody->isHidden() ? static_cast<QWidget*>(m_unavailableStop) : m_heroStop;
}

// The arrows act when no modifier is held and the focus lies on a widget inside the detail. If
// moveFocus finds nowhere to go it returns false, and the key goes on to the base class, which
// leaves it to the parent.
void DriveDetail::keyPressEvent(QKeyEvent* event) {
    const bool up = event->key() == Qt::Key_Up;
    if ((up || event->key() == Qt::Key_Down) && event->modifiers() == Qt::NoModifier &&
        isAncestorOf(QApplication::focusWidget()) && moveFocus(this, !up)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Sorts a copy, hottest first, and leaves the reading as it was. Sensors of 58, 71, 50, 66 and 60
// in Celsius give 71, 66, 60 and 58; the fifth is dropped. Fewer than four are all listed, and an
// empty list gives the text for a single sensor.
QString DriveDetail::sensorsLine(const DriveReading& reading, TempUnit unit) {
    if (reading.sensors.isEmpty())
        return localized("Single sensor");
    QList<int64_t> sorted = reading.sensors;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    QStringList parts;
    for (qsizetype i = 0; i < std::min<qsizetype>(sorted.size(), 4); ++i)
        parts << temperatureText(sorted[i], false, unit == TempUnit::fahrenheit);
    return localizedFormat("Sensors %@", {parts.join(QStringLiteral(" · "))});
}

// Can be called again for the same drive or another one, since the widgets are reused. Only the
// body being shown is filled; the hidden one keeps its old texts, which is harmless because its
// values are set again, or their row hidden, before it appears.
void DriveDetail::setContent(const Drive& drive, const QString& name, TempUnit unit, int amber,
                             int red, bool showsBack) {
    // A copy is kept, so drive() stays valid after the caller's object is gone.
    m_drive = drive;
    m_back->setVisible(showsBack);
    m_header->layout()->setContentsMargins(showsBack ? 12 : 14, 0, showsBack ? 12 : 14, 0);
    m_name->setText(name);
    m_headerMark->setVisible(drive.reading && reportsTrouble(*drive.reading));

    const bool fahrenheit = unit == TempUnit::fahrenheit;
    std::optional<QString> usage;
    // Usage needs a used amount; when just the total is unknown, formatUsage receives 0 for it.
    // Without a used amount the space row is hidden in either body, instead of showing an empty
    // value.
    if (drive.usedBytes)
        usage = formatUsage(*drive.usedBytes, drive.usedTotalBytes.value_or(0));

    m_readingBody->setVisible(drive.reading.has_value());
    m_unreadableBody->setVisible(!drive.reading.has_value());
    if (drive.reading) {
        const DriveReading& r = *drive.reading;
        const int64_t peak = r.peak();
        m_hero->setText(temperatureValueText(peak, false, fahrenheit));
        // The peak and both levels are captured by value because the function outlives this call.
        // Number and colour come from the same peak, in its original unit, even when the text
        // shows Fahrenheit.
        m_hero->setColorFunction([peak, amber, red](const QPalette& p) {
            return temperatureColor(peak, amber, red, p);
        });
        m_hero->updateGeometry();
        m_heroUnit->setText(fahrenheit ? QStringLiteral("°F") : QStringLiteral("°C"));
        m_sensors->setText(sensorsLine(r, unit));
        // Has to follow the three setText calls, as the sentence is read back from the labels. A
        // peak of 45 with one sensor is spoken as "Temperature, 45°C, Single sensor".
        m_heroStop->setSpoken(localized("Temperature"),
                              m_hero->text() + m_heroUnit->text() + QStringLiteral(", ") +
                                  m_sensors->text());

        m_space->setVisible(usage.has_value());
        if (usage)
            m_space->setValue(*usage, primaryInk());
        // The built-in drive reports wear and spare like any other drive here.
        m_health->setValue(healthSummaryText(r, true),
                           reportsTrouble(r)
                               ? std::function<QColor(const QPalette&)>(
                                     [](const QPalette& p) { return Theme::amberText(p); })
                               : primaryInk());
        m_life->setValue(QString::number(r.percentUsed) + QLatin1Char('%'), primaryInk());
        m_written->setValue(formatBytes(writtenBytes(r.unitsWritten)), primaryInk());
        m_powerOn->setValue(powerOnHoursText(r.powerOnHours), primaryInk());
    } else {
        m_unreadableSpace->setVisible(usage.has_value());
        if (usage)
            m_unreadableSpace->setValue(*usage, primaryInk());
        // A drive that brings no failure text of its own gets the general sentence, so the
        // explanation is filled in either way.
        m_failure->setText(drive.failure ? *drive.failure
                                         : localized("This drive doesn't expose SMART data."));
        m_unavailableStop->setSpoken(localized("Temperature unavailable"), m_failure->text());
        // Names the volume if there is one and falls back to the drive's id.
        m_recognized->setText(localizedFormat(
            "Disk recognized: %@", {drive.volume ? shownText(*drive.volume) : drive.id}));
    }
    // The two bodies differ in height and the space row may come or go, so the surrounding layout
    // is told to ask for the size again.
    updateGeometry();
}

} // namespace brelo
