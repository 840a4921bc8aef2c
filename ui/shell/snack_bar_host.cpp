#include "shell/snack_bar_host.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

SnackBarHost::SnackBarHost(QWidget *window)
    : QWidget(window)
    , _label(new QLabel(this))
    , _hideTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("snackBar"));
    setAttribute(Qt::WA_StyledBackground);
    _label->setTextFormat(Qt::PlainText);
    _label->setWordWrap(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->addWidget(_label);
    _hideTimer->setSingleShot(true);
    _hideTimer->setInterval(showMs);
    connect(_hideTimer, &QTimer::timeout, this, &QWidget::hide);
    window->installEventFilter(this);
    hide();
}

void SnackBarHost::showMessage(const QString &text, QColor background, QColor foreground)
{
    _label->setText(text);
    setStyleSheet(QStringLiteral("#snackBar { background: %1; border-radius: 8px; }"
                                 "#snackBar QLabel { color: %2; }")
                      .arg(background.name(QColor::HexArgb), foreground.name(QColor::HexArgb)));
    _place();
    show();
    raise();
    _hideTimer->start();
}

QString SnackBarHost::text() const
{
    return isVisible() ? _label->text() : QString();
}

bool SnackBarHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        _place();
    return QWidget::eventFilter(watched, event);
}

void SnackBarHost::mousePressEvent(QMouseEvent *)
{
    hide();
}

void SnackBarHost::_place()
{
    const QWidget *window = parentWidget();
    const int width = std::min(560, window->width() - 32);
    _label->setFixedWidth(std::max(0, width - 32));
    adjustSize();
    resize(width, sizeHint().height());
    move((window->width() - width) / 2, window->height() - height() - 24);
}
