#include "capture/quick_capture_modal.h"

#include "app_state/app_state.h"
#include "records/client_id.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

QuickCaptureModal::QuickCaptureModal(AppState &state, Callbacks callbacks,
                                     std::optional<Node> draft, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _callbacks(std::move(callbacks))
    , _draft(std::move(draft))
    , _line(new QLineEdit(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(_line, 0, Qt::AlignHCenter);
    layout->addStretch(3);
    _line->setMinimumWidth(320);
    if (_draft)
        _line->setText(_draft->title);
    connect(_line, &QLineEdit::returnPressed, this, &QuickCaptureModal::_submit);
}

void QuickCaptureModal::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && _callbacks.onClose) {
        _callbacks.onClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

void QuickCaptureModal::mousePressEvent(QMouseEvent *event)
{
    if (!_line->geometry().contains(event->position().toPoint()) && _callbacks.onClose)
        _callbacks.onClose();
}

void QuickCaptureModal::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, _state.isDark() ? 115 : 51));
}

void QuickCaptureModal::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    _line->setFocus(Qt::OtherFocusReason);
}

void QuickCaptureModal::_submit()
{
    const QString title = _line->text().trimmed();
    if (title.isEmpty() || !_callbacks.onCreate)
        return;
    Node node = _draft ? *_draft : Node(client_id::next(QStringLiteral("node-")), title);
    _draft.reset();
    node.title = title;
    _line->clear();
    _callbacks.onCreate(node);
}
