// A small on/off switch: a rounded track with a round knob, checkable like a check box. The
// keyboard focus shows as the program's focus ring round it (KeyboardFocus).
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
};

} // namespace brelo
