// The style every window of the program is drawn with: Qt's Fusion, with the outline of
// check boxes, radio buttons, fields and push buttons taken from Theme::controlOutline, so an
// empty control shows its edge on the dark palette as it does on the light one (Fusion draws
// those edges darker than the window, which vanishes on a dark one). A slider's empty groove
// is filled in Theme::controlBoundary, and on the dark palette edged in it, for the same reason.
// The style's own focus frame is left out: the program's focus ring stands in for it.
#pragma once

#include <QProxyStyle>

namespace brelo {

class ControlStyle : public QProxyStyle {
    Q_OBJECT
public:
    ControlStyle();
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
};

// Makes ControlStyle the application's style, with the program's focus ring round every
// control (once; later calls do nothing).
void installControlStyle();

} // namespace brelo
