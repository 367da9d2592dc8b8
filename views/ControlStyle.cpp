#include "ControlStyle.h"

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

void installControlStyle() {
    if (qobject_cast<ControlStyle*>(QApplication::style()))
        return;
    QApplication::setStyle(new ControlStyle);
}

} // namespace brelo
