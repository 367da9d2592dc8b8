#include "ControlStyle.h"

#include "KeyboardFocus.h"
#include "Theme.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOption>

namespace brelo {

namespace {

// Fusion draws a control's edge in the window colour darkened by 140 %: an option whose
// window is the wanted outline lightened by as much gets that outline drawn.
template <typename Option>
bool drawOutlined(const QProxyStyle& style, QStyle::PrimitiveElement element,
                  const QStyleOption* option, QPainter* painter, const QWidget* widget) {
    const auto* typed = qstyleoption_cast<const Option*>(option);
    if (!typed)
        return false;
    Option copy(*typed);
    copy.palette.setColor(QPalette::Window, Theme::controlOutline(option->palette).lighter(140));
    style.QProxyStyle::drawPrimitive(element, &copy, painter, widget);
    return true;
}

} // namespace

ControlStyle::ControlStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ControlStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
    // The program's focus ring goes round the whole control (KeyboardFocus): the style's own
    // dotted frame round a check box's text would be a second, fainter one.
    if (element == PE_FrameFocusRect)
        return;
    if (option && Theme::isDark(option->palette)) {
        switch (element) {
        case PE_IndicatorCheckBox:
        case PE_IndicatorRadioButton:
        case PE_PanelButtonCommand:
            if (drawOutlined<QStyleOptionButton>(*this, element, option, painter, widget) ||
                drawOutlined<QStyleOption>(*this, element, option, painter, widget))
                return;
            break;
        case PE_FrameLineEdit:
        case PE_PanelLineEdit:
            if (drawOutlined<QStyleOptionFrame>(*this, element, option, painter, widget))
                return;
            break;
        default:
            break;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ControlStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const {
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_Slider || !slider) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Fusion fills the groove with the button colour brought to about its own value (lightened
    // a little, then 90 %) and edges it in the window darkened by 140 %, which is already
    // distinct on the light palette. A button of the wanted colour gives that fill in the
    // middle of the groove; on the dark palette a window chosen from it gives that edge too.
    const QColor boundary = Theme::controlBoundary(option->palette);
    QStyleOptionSlider copy(*slider);
    copy.palette.setColor(QPalette::Button, boundary);
    if (Theme::isDark(option->palette))
        copy.palette.setColor(QPalette::Window, boundary.lighter(140));
    QProxyStyle::drawComplexControl(control, &copy, painter, widget);
}

void installControlStyle() {
    // The keyboard focus shows as the program's own ring round every control.
    installFocusRings();
    if (qobject_cast<ControlStyle*>(QApplication::style()))
        return;
    QApplication::setStyle(new ControlStyle);
}

} // namespace brelo
