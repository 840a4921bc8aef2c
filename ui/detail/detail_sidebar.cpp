#include "detail/detail_sidebar.h"

#include "app_state/app_state.h"
#include "records/node.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

DetailSidebar::DetailSidebar(AppState &state, Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _title(new QLabel(this))
{
    setFixedWidth(panelWidth);
    _title->setTextFormat(Qt::PlainText);
    _title->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(_title);
    layout->addStretch(1);
    setInputs(std::move(inputs));
}

void DetailSidebar::setInputs(Inputs inputs)
{
    _inputs = std::move(inputs);
    _title->setText(_inputs.node ? _inputs.node->title : QString());
}

void DetailSidebar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), _state.isDark() ? QColor(0x1E, 0x29, 0x3B) : QColor(Qt::white));
}
