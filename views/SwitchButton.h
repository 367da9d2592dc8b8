// A small on/off switch: a rounded track with a round knob, checkable like a check box.
#pragma once

#include <QAbstractButton>

namespace brelo {

class SwitchButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SwitchButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_keyboardFocus = false; // the ring shows only for focus that came by keyboard
};

} // namespace brelo
