#include "AliasField.h"

#include "KeyboardFocus.h"
#include "Localization.h"
#include "Settings.h"
#include "Symbols.h"
#include "TextLabel.h"
#include "Theme.h"
#include "Widgets.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QTimer>
#include <QtMath>

namespace brelo {

namespace {

// A click this close to the text field keeps the edit going.
constexpr qreal keepEditingMargin = 8;

QFont nameFont() { return Theme::font(13); }

// The name and a pencil mark (brighter while the pointer is over it); the whole rectangle
// is the hit area.
class NameButton : public PlainButton {
public:
    NameButton(int width, QWidget* parent) : PlainButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFixedWidth(width);
        setToolTip(localized("Click to rename"));
        setAccessibleDescription(localized("Click to rename"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(5);
        m_name = new TextLabel(QString(), nameFont(), Theme::Ink::primary, this);
        m_name->setObjectName(QStringLiteral("driveName"));
        m_name->setElide(Qt::ElideMiddle);
        m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(m_name, 0);
        m_pencil = new SymbolView(QStringLiteral("square.and.pencil"), 10.5, Theme::Ink::tertiary, this);
        m_pencil->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(m_pencil);
        layout->addStretch(1);
        connect(this, &PlainButton::hoveringChanged, this, [this](bool on) {
            m_pencil->setInk(on ? Theme::Ink::secondary : Theme::Ink::tertiary);
        });
    }

    void setName(const QString& name)
    {
        setText(name);
        m_name->setText(name);
        // Names the drive, so that the rename buttons of two drives can be told apart.
        setAccessibleName(localizedFormat("Drive name: %@", {name}));
    }

private:
    TextLabel* m_name;
    SymbolView* m_pencil;
};

// The text field: no frame of its own; reports focus loss with its reason and Escape.
class AliasLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void(Qt::FocusReason)> onFocusLost;
    std::function<void()> onEscape;

protected:
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        if (onFocusLost)
            onFocusLost(event->reason());
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && onEscape) {
            event->accept();
            onEscape();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

// The rounded text-background box with an accent outline around the text field.
class EditBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        p.fillPath(outline, palette().color(QPalette::Base));
        QColor accent = palette().color(QPalette::Highlight);
        accent.setAlphaF(0.8f);
        p.setPen(QPen(accent, 1));
        p.drawPath(outline);
    }
};

} // namespace

AliasField::AliasField(const Drive& drive, Settings& settings, int width, QWidget* parent)
    : QWidget(parent), m_drive(drive), m_settings(settings), m_width(width)
{
    setObjectName(QStringLiteral("aliasField"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_button = new NameButton(width, this);
    m_button->setObjectName(QStringLiteral("aliasNameButton"));
    connect(m_button, &QAbstractButton::clicked, this, &AliasField::beginEditing);

    m_box = new EditBox(this);
    m_box->setObjectName(QStringLiteral("aliasEditBox"));
    auto* boxLayout = new QHBoxLayout(m_box);
    boxLayout->setContentsMargins(5, 2, 5, 2);
    boxLayout->setSpacing(0);
    auto* edit = new AliasLineEdit(m_box);
    edit->setObjectName(QStringLiteral("aliasEdit"));
    edit->setFrame(false);
    edit->setFont(nameFont());
    edit->setFixedWidth(width - 10);
    // As tall as the name it replaces, so the row keeps its height while editing.
    edit->setFixedHeight(qCeil(QFontMetricsF(nameFont()).height()) + 1);
    edit->setAccessibleName(localized("Drive name"));
    QPalette editPalette = edit->palette();
    editPalette.setColor(QPalette::Base, Qt::transparent);
    edit->setPalette(editPalette);
    edit->onFocusLost = [this](Qt::FocusReason reason) {
        // The field's own context menu and another application taking the focus are not
        // the end of an edit.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return;
        commit();
    };
    edit->onEscape = [this] { cancel(); };
    m_edit = edit;
    // The focus ring goes round the box, not the bare text inside it.
    setFocusRingHost(m_edit, m_box);
    connect(m_edit, &QLineEdit::returnPressed, this, &AliasField::commit);
    boxLayout->addWidget(m_edit);
    m_box->setFixedWidth(width);

    m_stack->addWidget(m_button);
    m_stack->addWidget(m_box);
    refreshName();
    m_edit->setText(m_button->text());
    showFace(false);

    // Notices arrive before the value is stored: read the names on the next turn.
    connect(&m_settings, &Settings::aliasesChanged, this, [this] {
        QMetaObject::invokeMethod(this, &AliasField::refreshName, Qt::QueuedConnection);
    });
}

AliasField::~AliasField()
{
    // A field that goes away in the middle of an edit keeps what was typed.
    m_closing = true;
    commit();
    removeClickWatch();
}

void AliasField::setDrive(const Drive& drive)
{
    const bool keyChanged = drive.settingsKey() != m_drive.settingsKey();
    m_drive = drive;
    refreshName();
    if (keyChanged)
        m_edit->setText(m_settings.displayName(m_drive));
}

QString AliasField::draft() const { return m_edit->text(); }

void AliasField::refreshName()
{
    static_cast<NameButton*>(m_button)->setName(m_settings.displayName(m_drive));
}

void AliasField::showFace(bool editing)
{
    m_stack->setCurrentWidget(editing ? static_cast<QWidget*>(m_box) : m_button);
    const QSize hint = editing ? m_box->sizeHint() : m_button->sizeHint();
    setFixedSize(m_width, hint.height());
}

void AliasField::beginEditing()
{
    m_edit->setText(m_settings.displayName(m_drive));
    m_editing = true;
    showFace(true);
    emit editingChanged(true);
    // The field takes the focus once it is on screen.
    QTimer::singleShot(0, m_edit, [this] {
        if (!m_editing)
            return;
        m_edit->setFocus(Qt::OtherFocusReason);
        m_edit->selectAll();
    });
    removeClickWatch();
    installClickWatch();
}

void AliasField::commit()
{
    if (!m_editing)
        return;
    m_editing = false;
    removeClickWatch();
    const QString typed = m_edit->text();
    const bool hadFocus = m_edit->hasFocus();
    showFace(false);
    m_settings.setAlias(typed, m_drive);
    m_edit->setText(m_settings.displayName(m_drive));
    refreshName();
    keepFocus(hadFocus);
    emit editingChanged(false);
}

void AliasField::keepFocus(bool editorHadFocus)
{
    // An edit ended by a key (Return, Escape) or a click on nothing that takes the focus
    // leaves it on the name, never on nothing.
    if (editorHadFocus && isVisible() && !m_closing)
        handFocusTo(m_button, !m_clickCommit);
    else if (m_edit->hasFocus())
        m_edit->clearFocus();
}

void AliasField::cancel()
{
    if (!m_editing)
        return;
    m_editing = false;
    removeClickWatch();
    const bool hadFocus = m_edit->hasFocus();
    showFace(false);
    m_edit->setText(m_settings.displayName(m_drive));
    keepFocus(hadFocus);
    emit editingChanged(false);
}

void AliasField::installClickWatch()
{
    if (!qApp)
        return;
    qApp->installEventFilter(this);
    m_watching = true;
}

void AliasField::removeClickWatch()
{
    if (m_watching && qApp)
        qApp->removeEventFilter(this);
    m_watching = false;
}

bool AliasField::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || !m_editing || m_commitQueued)
        return QWidget::eventFilter(watched, event);
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::LeftButton)
        return false;
    // Clicks in a menu (the field's own context menu) belong to the menu.
    if (QApplication::activePopupWidget())
        return false;
    if (QApplication::focusWidget() == m_edit) {
        const QRectF near = QRectF(QPointF(m_edit->mapToGlobal(QPoint(0, 0))), QSizeF(m_edit->size()))
                                .adjusted(-keepEditingMargin, -keepEditingMargin,
                                          keepEditingMargin, keepEditingMargin);
        if (near.contains(press->globalPosition()))
            return false;
    }
    // Commit after the click has reached its target (a switch toggles, then the name is
    // stored).
    m_commitQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_commitQueued = false;
        m_clickCommit = true;
        commit();
        m_clickCommit = false;
    });
    return false;
}

void AliasField::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimising the window hides it spontaneously; the edit goes on afterwards.
    if (!event->spontaneous())
        commit();
}

} // namespace brelo
