#include "Accessibility.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QWidget>

#include <optional>

namespace brelo {

namespace {
// An object on the accessibility bus as AT-SPI names it: the bus name of its program and its
// path there.
struct AtSpiObject {
    QString service;
    QDBusObjectPath path;
};
} // namespace

} // namespace brelo

Q_DECLARE_METATYPE(brelo::AtSpiObject)

namespace brelo {

namespace {

QDBusArgument& operator<<(QDBusArgument& out, const AtSpiObject& object) {
    out.beginStructure();
    out << object.service << object.path;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, AtSpiObject& object) {
    in.beginStructure();
    in >> object.service >> object.path;
    in.endStructure();
    return in;
}

// The connection Qt's bridge opened to the accessibility bus, known by the name it gave it.
QDBusConnection bridgeBus() {
    return QDBusConnection(QStringLiteral("a11y"));
}

// One AT-SPI object event for widget, laid out as the bridge lays out its own: the kind, two
// numbers, the data (a text, or else the object itself), and the program's root object.
void sendEvent(QWidget* widget, const QString& member, const QString& kind, int detail1,
               const std::optional<QString>& text) {
    if (!widget || !QAccessible::isActive())
        return;
    QDBusConnection bus = bridgeBus();
    if (!bus.isConnected())
        return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    if (!iface || !iface->isValid())
        return;
    static const bool registered = [] {
        qDBusRegisterMetaType<AtSpiObject>();
        return true;
    }();
    (void)registered;
    // The bridge's path of an object is its accessibility id under this prefix.
    const QString prefix = QStringLiteral("/org/a11y/atspi/accessible/");
    const QString path = prefix + QString::number(QAccessible::uniqueId(iface));
    const AtSpiObject self{bus.baseService(), QDBusObjectPath(path)};
    const AtSpiObject root{bus.baseService(), QDBusObjectPath(prefix + QStringLiteral("root"))};
    const QVariant data = text ? QVariant(*text) : QVariant::fromValue(self);
    QDBusMessage signal = QDBusMessage::createSignal(
        path, QStringLiteral("org.a11y.atspi.Event.Object"), member);
    signal << kind << detail1 << 0 << QVariant::fromValue(QDBusVariant(data))
           << QVariant::fromValue(root);
    bus.send(signal);
}

void sendText(QWidget* widget, QAccessible::Text which, const QString& property) {
    QAccessibleInterface* iface = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    if (iface)
        sendEvent(widget, QStringLiteral("PropertyChange"), property, 0, iface->text(which));
}

// The widget's own description, looked up at each use: while the widget is being destroyed
// (its focus goes as it goes) the derived part is gone and nothing is found.
template <typename Part> Part* partOf(QWidget* widget) {
    return dynamic_cast<Part*>(widget);
}

// A drawn control: its own role, Qt's state of a widget plus what the control adds, and for
// a button the press action.
class TraitsAccessible : public QAccessibleWidget {
public:
    TraitsAccessible(QWidget* widget, const AccessibleTraits& traits)
        : QAccessibleWidget(widget, traits.accessibleRole()) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (auto* button = qobject_cast<QAbstractButton*>(widget())) {
            if (button->isCheckable()) {
                s.checkable = true;
                s.checked = button->isChecked();
            }
            s.pressed = button->isDown();
        }
        if (const auto* traits = partOf<AccessibleTraits>(widget()))
            traits->addAccessibleState(s);
        return s;
    }

    QString text(QAccessible::Text t) const override {
        const auto* traits = partOf<AccessibleTraits>(widget());
        if (traits && t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (QString name = traits->shownName(); !name.isEmpty())
                return name;
        }
        if (traits && t == QAccessible::Description && widget()->accessibleDescription().isEmpty())
            return traits->shownDescription();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (qobject_cast<QAbstractButton*>(widget()) && widget()->isEnabled())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& name) override {
        auto* button = qobject_cast<QAbstractButton*>(widget());
        if (button && name == pressAction() && button->isEnabled())
            button->click();
        else
            QAccessibleWidget::doAction(name);
    }
};

// A slider read in the unit the screen shows, its value text also as its description (the
// text a screen reader speaks after the name).
class ValueAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ValueAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        const AccessibleValue* value = partOf<AccessibleValue>(widget());
        if (value && t == QAccessible::Value)
            return value->shownValueText();
        if (value && t == QAccessible::Description && widget()->accessibleDescription().isEmpty())
            return value->shownValueText();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return read(&AccessibleValue::shownValue); }
    QVariant maximumValue() const override { return read(&AccessibleValue::shownMaximum); }
    QVariant minimumValue() const override { return read(&AccessibleValue::shownMinimum); }
    QVariant minimumStepSize() const override { return read(&AccessibleValue::shownStep); }
    void setCurrentValue(const QVariant& v) override {
        if (AccessibleValue* value = partOf<AccessibleValue>(widget()))
            value->setShownValue(v.toDouble());
    }

private:
    QVariant read(double (AccessibleValue::*get)() const) const {
        const AccessibleValue* value = partOf<AccessibleValue>(widget());
        return value ? QVariant((value->*get)()) : QVariant();
    }
};

// A pop-up picker named by its accessible name (its row's label). Qt names a combo box on
// Linux by the item it shows, which says nothing of what is being chosen; the item shown is
// its value and its description here.
class PickerAccessible : public QAccessibleWidget {
public:
    explicit PickerAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Value:
            return combo()->currentText();
        case QAccessible::Description:
            if (combo()->accessibleDescription().isEmpty())
                return combo()->currentText();
            break;
        default:
            break;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view() && combo()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (combo()->isEnabled())
            names.prepend(showMenuAction());
        return names;
    }

    void doAction(const QString& name) override {
        if (name == showMenuAction() || name == pressAction())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* describe(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (partOf<AccessibleValue>(widget))
        return new ValueAccessible(widget);
    if (auto* traits = partOf<AccessibleTraits>(widget))
        return new TraitsAccessible(widget, *traits);
    if (auto* picker = qobject_cast<NamedPicker*>(widget))
        return new PickerAccessible(picker);
    return nullptr;
}

} // namespace

NamedPicker::NamedPicker(QWidget* parent) : QComboBox(parent) {
    installAccessibility();
    // Qt tells of a new item only as a new name, which this picker does not have.
    connect(this, &QComboBox::currentIndexChanged, this,
            [this] { screenReader::descriptionChanged(this); });
}

namespace screenReader {

void expandedChanged(QWidget* widget) {
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    if (!iface)
        return;
    // Both states, so that a reader's copy of the state never says collapsed and expanded at
    // once; expanded last, as it is the one a reader acts on.
    const bool expanded = iface->state().expanded;
    sendEvent(widget, QStringLiteral("StateChanged"), QStringLiteral("collapsed"), expanded ? 0 : 1,
              std::nullopt);
    sendEvent(widget, QStringLiteral("StateChanged"), QStringLiteral("expanded"), expanded ? 1 : 0,
              std::nullopt);
}

void descriptionChanged(QWidget* widget) {
    sendText(widget, QAccessible::Description, QStringLiteral("accessible-description"));
}

void nameChanged(QWidget* widget) {
    sendText(widget, QAccessible::Name, QStringLiteral("accessible-name"));
}

bool connected() {
    return QAccessible::isActive() && bridgeBus().isConnected();
}

} // namespace screenReader

void installAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&describe);
        return true;
    }();
    (void)installed;
}

} // namespace brelo
