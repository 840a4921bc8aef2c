/*
 * Lays a dimming layer with a centred or top-anchored card over the parent widget and runs the
 * node form inside that card. The constructor wraps the caller's callbacks, so that creating a
 * node, closing the form and pressing beside the card all end in _close(). Every change of the
 * form's height, the drag offset or the modal's size leads to _place(), which works out the card's
 * rectangle afresh.
 */
#include "detail/create_node_modal.h"

#include "detail/create_node_form.h"
#include "framing/ui_modal_card.h"
#include "look/kit_look_provider.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

CreateNodeModal::CardGeometry CreateNodeModal::cardGeometry(QSize window, bool withSwitch)
{
    const int w = window.width();
    const int h = window.height();
    CardGeometry g;
    const int wanted = withSwitch ? 600 : 500;
    // A narrow window keeps the whole card, wider than the window itself; the main window's
    // minimum width keeps the program out of that range.
    g.width = w > 440 ? std::clamp(wanted, 320, std::max(320, w - 32)) : std::min(wanted, 500);
    // With the switch, an 800 px high window gives a top of 128 and, below, a maximum height of
    // 800 - 128 - 16 = 656.
    g.top = withSwitch ? std::clamp(int(std::lround(0.16 * h)), 16, 160) : 16;
    g.maxHeight = h > 300 ? std::max(0, h - g.top - 16) : 720;
    g.centred = !withSwitch;
    return g;
}

qreal CreateNodeModal::barrierOpacity(bool dark, bool withSwitch)
{
    if (dark)
        return withSwitch ? 0.45 : 0.5;
    return withSwitch ? 0.2 : 0.25;
}

CreateNodeModal::CreateNodeModal(DetailStores stores, Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _withSwitch(bool(_inputs.onSwitchToQuickCapture))
{
    setObjectName(QStringLiteral("createNodeModal"));
    setFocusPolicy(Qt::StrongFocus);
    CreateNodeForm::Inputs form;
    form.draft = _inputs.draft;
    form.onSwitchToQuickCapture = _inputs.onSwitchToQuickCapture;
    // The host gets the node first; only then does the modal close and report onClose.
    form.onCreate = [this](const Node &node) {
        if (_inputs.onCreate)
            _inputs.onCreate(node);
        _close();
    };
    form.parent = _inputs.parent;
    form.onClose = [this] { _close(); };
    form.fixedFacet = _inputs.fixedFacet;
    form.fill = false;
    // The offset adds up over the drag and is applied on each placing, so a later resize or height
    // change keeps the card where it was moved.
    form.onDrag = [this](QPoint delta) {
        _dragOffset += delta;
        _place();
    };
    _form = new CreateNodeForm(std::move(stores), std::move(form));
    const CardGeometry g = cardGeometry(parent ? parent->size() : QSize(1280, 800), _withSwitch);
    _card = new UiModalCard(g.width, g.maxHeight, _form, this);
    connect(_form, &CreateNodeForm::heightChanged, this, &CreateNodeModal::_place);
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
}

void CreateNodeModal::dismiss()
{
    // This reaches only the form's controller; onClose is reported by _close() alone.
    _form->controller().dismiss();
}

void CreateNodeModal::_close()
{
    dismiss();
    if (_inputs.onClose)
        _inputs.onClose();
}

QRect CreateNodeModal::cardRect() const
{
    return _card->cardBox().translated(_card->pos());
}

void CreateNodeModal::_place()
{
    if (!_card)
        return;
    const CardGeometry g = cardGeometry(size(), _withSwitch);
    const int margin = UiModalCard::shadowMargin;
    _card->setFixedWidth(g.width + 2 * margin);
    _card->setMaximumHeight(g.maxHeight + 2 * margin);
    // The card follows the form's height up to the limit. Centred in an 800 px window, a wanted
    // height of 400 puts the top at 200.
    const int wanted = std::min(_form->wantedHeight(), g.maxHeight);
    const int top = g.centred ? (height() - wanted) / 2 : g.top;
    // The card's box sits 10 px above the middle of its shadow room.
    _card->setGeometry((width() - g.width) / 2 - margin + _dragOffset.x(),
                       top - (margin - 10) + _dragOffset.y(), g.width + 2 * margin,
                       wanted + 2 * margin);
}

bool CreateNodeModal::eventFilter(QObject *watched, QEvent *event)
{
    // Qt doesn't resize a child along with its parent, so the modal follows by hand; its own
    // resizeEvent() then places the card.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void CreateNodeModal::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press keeps it from passing on to the parent widget beneath.
    event->accept();
    if (cardRect().contains(event->position().toPoint()))
        return;
    _close();
}

void CreateNodeModal::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(
        rect(),
        QColor(0, 0, 0,
               int(std::lround(255 * barrierOpacity(kit_look::current().dark, _withSwitch)))));
}

void CreateNodeModal::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    _place();
}

void CreateNodeModal::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _place();
}
