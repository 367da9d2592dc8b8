/*
 * Builds a scrolling column of rows, one per question, where a button shows or hides the answer
 * below it. A click reaches toggle(), which flips the id in m_open and hands the new state to the
 * row's setOpen(); that tells the screen reader, then either switches the answer at once or
 * animates its height and the chevron together. m_open is the record of what is open, and the rows
 * display it. A filter on the application object watches for closing windows and sends them to
 * collapseAll().
 */
#include "FAQPane.h"

#include "Accessibility.h"
#include "KeyboardFocus.h"

#include "Localization.h"
#include "PaneScroll.h"
#include "SettingsView.h"
#include "Symbols.h"
#include "TextLabel.h"
#include "Theme.h"
#include "Widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QPointer>
#include <QVariantAnimation>

namespace brelo {

namespace {

constexpr int animationMs = 160;

// A window that closes for real: not a tooltip, a menu or another pop-up going away.
bool isRealWindow(QObject* object)
{
    // The application filter passes in objects of many kinds. Non-widgets fail the cast, and a
    // child widget, which also gets a close event when close() is called on it, fails the
    // isWindow() test.
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->isWindow())
        return false;
    switch (widget->windowType()) {
    case Qt::ToolTip:
    case Qt::Popup:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        return true;
    }
}

// The question and a chevron; the whole rectangle toggles the answer. A screen reader hears
// whether the answer is open.
class QuestionButton : public PlainButton, public AccessibleTraits {
public:
    QuestionButton(const QString& question, QWidget* parent) : PlainButton(parent)
    {
        installAccessibility();
        setCursor(Qt::PointingHandCursor);
        setText(question);
        setAccessibleName(question);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        const QFont font = Theme::font(12.5, Theme::medium);
        m_text = new TextLabel(question, font, Theme::Ink::primary, this);
        m_text->setWrapping(true);
        // The label covers most of the button, so mouse events have to pass through it for a click
        // on the text to count as a click on the button.
        m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(m_text, 1, Qt::AlignTop);
        addSpacer(layout, 6);
        m_chevron = new SymbolView(QStringLiteral("chevron.right"), 9, Theme::Ink::tertiary, this);
        m_chevron->setObjectName(QStringLiteral("faqChevron"));
        m_chevron->setColorFunction(&Theme::markInk);
        m_chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Keep the chevron on the middle of the first line.
        const QFontMetricsF metrics(font);
        auto* chevronBox = new QVBoxLayout();
        chevronBox->setContentsMargins(0, qMax(0, qRound((metrics.height() - 9) / 2)), 0, 0);
        chevronBox->addWidget(m_chevron);
        // Takes up the extra height when the question wraps, which keeps the chevron at the first
        // line.
        chevronBox->addStretch(1);
        layout->addLayout(chevronBox);
    }

    SymbolView* chevron() const { return m_chevron; }

    void setExpanded(bool on)
    {
        // Without a change there is nothing to announce, so a repeated call stays silent.
        if (m_expanded == on)
            return;
        // Stored before the announcement, because a screen reader may answer it by asking for the
        // state at once.
        m_expanded = on;
        screenReader::expandedChanged(this);
    }

    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    void addAccessibleState(QAccessible::State& state) const override
    {
        state.expandable = true;
        state.expanded = m_expanded;
        state.collapsed = !m_expanded;
    }

private:
    bool m_expanded = false;
    TextLabel* m_text;
    SymbolView* m_chevron;
};

} // namespace

class FAQPane::Row : public QWidget {
public:
    Row(const Item& item, QWidget* parent) : QWidget(parent)
    {
        // The id ends the object names, so item 2 has faqRow2, faqQuestion2 and faqAnswer2.
        setObjectName(QStringLiteral("faqRow%1").arg(item.id));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 11, 0, 11);
        layout->setSpacing(5);
        setDividers(this, Qt::BottomEdge);
        m_button = new QuestionButton(localized(item.question), this);
        m_button->setObjectName(QStringLiteral("faqQuestion%1").arg(item.id));
        layout->addWidget(m_button);
        m_answer = new TextLabel(localized(item.answer), Theme::font(11.5), Theme::Ink::secondary, this);
        m_answer->setObjectName(QStringLiteral("faqAnswer%1").arg(item.id));
        m_answer->setWrapping(true);
        m_answer->setLineSpacing(2.5);
        m_answer->setContentsMargins(0, 0, 14, 0);
        // Starts hidden to agree with m_open, which is empty at first.
        m_answer->setVisible(false);
        // The open answer is the next stop after its question, where a screen reader reads it.
        m_answer->setFocusPolicy(Qt::TabFocus);
        showFocusRing(m_answer);
        layout->addWidget(m_answer);
    }

    QuestionButton* button() const { return m_button; }
    TextLabel* answer() const { return m_answer; }

    void setOpen(bool open, bool animated)
    {
        // A second click can come while the first animation runs. Stopping it midway does not emit
        // finished(), so its handler, which holds the opposite state, cannot undo this call. A
        // finished animation also stays until here, because start() does not delete it.
        if (m_animation) {
            m_animation->stop();
            delete m_animation;
        }
        m_button->setExpanded(open);
        // An animation stopped midway leaves its height cap behind, which would cut the answer
        // off.
        m_answer->setMaximumHeight(QWIDGETSIZE_MAX);
        if (!animated) {
            m_answer->setVisible(open);
            m_button->chevron()->setRotation(open ? 90 : 0);
            return;
        }
        // The row has no side margins, so its width is the answer's width too. The lower limits of
        // 1 cover a row that has no width yet.
        const int full = qMax(1, m_answer->heightForWidth(qMax(1, width())));
        // The cap goes on before the answer is shown, so an opening answer starts at height 0 and
        // does not flash up in full.
        m_answer->setMaximumHeight(open ? 0 : full);
        // A closing answer has to stay visible as well, until finished() hides it.
        m_answer->setVisible(true);
        m_animation = new QVariantAnimation(this);
        m_animation->setDuration(animationMs);
        m_animation->setEasingCurve(QEasingCurve::InOutQuad);
        m_animation->setStartValue(open ? 0.0 : 1.0);
        m_animation->setEndValue(open ? 1.0 : 0.0);
        // With full = 60 and t = 0.25 the answer is capped at 15 pixels and the chevron is given
        // 22.5 degrees. When closing, t runs from 1 down to 0 through the same code.
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this, full](const QVariant& v) {
            const double t = v.toDouble();
            m_answer->setMaximumHeight(qRound(full * t));
            m_button->chevron()->setRotation(90 * t);
        });
        connect(m_animation, &QVariantAnimation::finished, this, [this, open] {
            // full was measured for the width at the start. With the cap lifted, an open answer
            // can grow when a narrower pane wraps it onto more lines.
            m_answer->setMaximumHeight(QWIDGETSIZE_MAX);
            m_answer->setVisible(open);
            m_button->chevron()->setRotation(open ? 90 : 0);
        });
        m_animation->start();
    }

protected:
    void paintEvent(QPaintEvent*) override { paintDividers(*this); }

private:
    QuestionButton* m_button;
    TextLabel* m_answer;
    // Becomes null when the animation is deleted, so the test in setOpen() does not meet a stale
    // pointer.
    QPointer<QVariantAnimation> m_animation;
};

const QList<FAQPane::Item>& FAQPane::items()
{
    // Ids must run from 0 in list order, because toggle() and collapseAll() use an id directly as
    // an index into m_rows. The texts are keys that Row translates when it is built.
    static const QList<Item> list = {
        {0, "Why don't my USB drives show a temperature?",
         "Temperature is stored in the drive's NVMe health log. A USB enclosure sits behind a "
         "bridge chip that doesn't pass that log through, so Linux never sees it. Brelo lists "
         "only drives it can actually read, so the panel never shows a row without a number."},
        {1, "Which external drives work?",
         "An NVMe drive in a Thunderbolt or USB4 enclosure — Linux shows it as an NVMe device. "
         "The same enclosure drops to USB mode with a USB 3 cable or a plain USB port, and the "
         "reading disappears with it. Move it back to the Thunderbolt port and it returns."},
        {2, "Why does Brelo need a helper program?",
         "Linux lets only the administrator read a drive's health log. Brelo itself runs as you "
         "and asks its small helper, brelo-nvme-helper, which holds that one right, reads that "
         "one log and does nothing else. Installing Brelo with sudo or from its package gives "
         "the helper its right."},
        {3, "Why doesn't the built-in drive send heat alerts?",
         "A built-in SSD hits 70°C during exports or builds, and there's nothing you could do "
         "about it — it can't be moved somewhere cooler. An alert would only be noise, so "
         "notifications cover external drives only."},
        {4, "What does the warning triangle next to a drive mean?",
         "The disk was detected but this read came back empty — usually a loose cable, or a "
         "drive unplugged mid-scan. Replug it, or try another port."},
    };
    return list;
}

FAQPane::FAQPane(QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* stack = addPaneScroll(this, QMargins(22, 0, 22, 14));
    QWidget* content = stack->parentWidget();
    for (const Item& item : items()) {
        auto* row = new Row(item, content);
        // Copied so that the click handler holds the number itself and no reference to the loop's
        // item.
        const int id = item.id;
        connect(row->button(), &QAbstractButton::clicked, this, [this, id] { toggle(id); });
        m_rows.append(row);
        stack->addWidget(row);
    }
    // Keeps the rows at the top when they are shorter than the view.
    stack->addStretch(1);

    // Installed on the application, since the closing window may be one this pane knows nothing
    // about. Qt drops the filter by itself when the pane is destroyed.
    if (qApp)
        qApp->installEventFilter(this);
}

void FAQPane::toggle(int id)
{
    if (id < 0 || id >= m_rows.size())
        return;
    // Other ids stay as they are, so several answers can be open together.
    const bool open = !m_open.contains(id);
    if (open)
        m_open.insert(id);
    else
        m_open.remove(id);
    m_rows[id]->setOpen(open, Spinner::animationsEnabled() && isVisible());
}

void FAQPane::collapseAll()
{
    // setOpen() leaves m_open alone, so the set can be walked here and emptied after the loop.
    for (int id : std::as_const(m_open))
        m_rows[id]->setOpen(false, false);
    m_open.clear();
}

// value() gives null for an id outside the list, so an unknown id returns null.
QWidget* FAQPane::questionButton(int id) const { return m_rows.value(id) ? m_rows[id]->button() : nullptr; }

QWidget* FAQPane::answer(int id) const { return m_rows.value(id) ? m_rows[id]->answer() : nullptr; }

bool FAQPane::eventFilter(QObject* watched, QEvent* event)
{
    // The filter runs ahead of the window's own handling, so the answers close even if the window
    // then refuses to. The event itself is passed on.
    if (event->type() == QEvent::Close && isRealWindow(watched))
        collapseAll();
    return QWidget::eventFilter(watched, event);
}

} // namespace brelo
