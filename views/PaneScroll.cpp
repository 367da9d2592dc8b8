#include "PaneScroll.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace brelo {

namespace {

// Its height follows the width through the layout; the smallest size says nothing more, so
// wrapped texts measured at some narrow width never make the view scroll.
class ScrollContent : public QWidget {
public:
    using QWidget::QWidget;
    QSize minimumSizeHint() const override { return {0, 0}; }
};

} // namespace

QVBoxLayout* addPaneScroll(QWidget* pane, const QMargins& margins)
{
    auto* outer = new QVBoxLayout(pane);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new QScrollArea(pane);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A click on blank space in the list takes no focus (it would end a rename).
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    auto* content = new ScrollContent(scroll);
    content->setAutoFillBackground(false);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(margins);
    stack->setSpacing(0);
    scroll->setWidget(content);
    return stack;
}

} // namespace brelo
