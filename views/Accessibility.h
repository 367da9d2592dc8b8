// What screen readers learn of the program's own controls beyond what Qt says of their
// classes: the role and state of a drawn control (a tab, a disclosure, a choice of a group),
// a pop-up picker named by its row rather than by the value it shows, and a value read as the
// screen shows it ("75 °C" rather than the slider's internal position).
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
// and whose value is the item it shows. Qt itself names a combo box on Linux by its item.
class NamedPicker : public QComboBox {
    Q_OBJECT
public:
    explicit NamedPicker(QWidget* parent = nullptr);
};

// Installs the program's descriptions (once; later calls do nothing). Widgets that carry one
// of the interfaces above call it when they are made.
void installAccessibility();

} // namespace brelo
