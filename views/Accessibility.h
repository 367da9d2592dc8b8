// What screen readers learn of the program's own controls beyond what Qt says of their
// classes: the role and state of a drawn control (a tab, a disclosure, a choice of a group),
// a pop-up picker named by its row rather than by the value it shows, a value read as the
// screen shows it ("75 °C" rather than the slider's internal position), and the changes Qt's
// own bridge to the screen reader leaves out.
#pragma once

#include <QAccessible>
#include <QComboBox>
#include <QString>

namespace brelo {

// A widget that tells its role and adds to its state. The widget's class must have its own
// Q_OBJECT, so that Qt asks the program before it asks its own description of the base class.
class AccessibleTraits {
public:
    virtual ~AccessibleTraits() = default;
    virtual QAccessible::Role accessibleRole() const = 0;
    virtual void addAccessibleState(QAccessible::State& state) const { (void)state; }
    // A name and a description that follow what the widget shows (a reading, the time of the
    // last update), used while the widget's own accessibleName or accessibleDescription is
    // empty. A widget whose text here changes tells it with screenReader::nameChanged or
    // descriptionChanged (Qt's own event for a new name carries no text).
    virtual QString shownName() const { return {}; }
    virtual QString shownDescription() const { return {}; }
};

// A control whose value a screen reader should read as the screen shows it.
class AccessibleValue {
public:
    virtual ~AccessibleValue() = default;
    // The value with its unit ("75 °C").
    virtual QString shownValueText() const = 0;
    // The value, its range and its smallest step, in the unit shown.
    virtual double shownValue() const = 0;
    virtual double shownMinimum() const = 0;
    virtual double shownMaximum() const = 0;
    virtual double shownStep() const = 0;
    virtual void setShownValue(double value) = 0;
};

// A pop-up picker that screen readers know by its accessible name (the label of its row)
// and whose value is the item it shows. Qt itself names a combo box on Linux by its item. An
// item chosen with the arrows while the list is closed is told as the picker's new
// description, which a screen reader says while the picker has the focus.
class NamedPicker : public QComboBox {
    Q_OBJECT
public:
    explicit NamedPicker(QWidget* parent = nullptr);
};

// Changes the screen reader hears although Qt 6.4's AT-SPI bridge does not pass them on: the
// bridge forwards a state change only for checked, enabled, focused and active (never
// expanded), and a new name or description only as a pointer to the object, without its text,
// so a reader's cache keeps the old one. These send the AT-SPI signals themselves, as the
// bridge sends its own, on the bridge's bus connection; they do nothing while no bridge is
// connected (no screen reader asked for one).
namespace screenReader {
// The widget's expanded state changed (its accessible state says the new one): Qt's own
// event, then the signal the bridge leaves out.
void expandedChanged(QWidget* widget);
// The widget's description is now what its accessible interface says. A reader updates what
// it holds and says the new text when the widget has the focus.
void descriptionChanged(QWidget* widget);
// The same for its name.
void nameChanged(QWidget* widget);
// Whether the bridge's connection is there (the signals above go out).
bool connected();
} // namespace screenReader

// Installs the program's descriptions (once; later calls do nothing). Widgets that carry one
// of the interfaces above call it when they are made.
void installAccessibility();

} // namespace brelo
