#include "shell/snack_bar_layer.h"

#include "hints/ui_hint_bubble.h"
#include "icons/icon_view.h"
#include "look/kit_look_provider.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include <algorithm>

SnackBarLayer::SnackBarLayer(QWidget *window)
    : QWidget(window)
    , _label(new QLabel(this))
    , _icon(new IconView(Icon::None, 18, Qt::white, this))
    , _hideTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("snackBar"));
    setAttribute(Qt::WA_StyledBackground);
    _label->setTextFormat(Qt::PlainText);
    _label->setWordWrap(true);
    // The theme's body text from the start: a modal's backdrop lays the hidden bar out, and the
    // toolkit's default family asked for then loads and keeps a system font file for nothing.
    kit_look::follow(this, [this](const KitLook &look) { _label->setFont(look.font(13, 400)); });
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(10);
    layout->addWidget(_icon, 0, Qt::AlignVCenter);
    layout->addWidget(_label, 1);
    _icon->hide();
    _hideTimer->setSingleShot(true);
    _hideAfter = [this](std::chrono::milliseconds wait, std::function<void()> hide) {
        _hideTimer->disconnect();
        connect(_hideTimer, &QTimer::timeout, this, std::move(hide));
        _hideTimer->start(wait);
    };
    window->installEventFilter(this);
    hide();
}

void SnackBarLayer::setHideAfter(HideAfter hideAfter)
{
    _hideAfter = std::move(hideAfter);
}

void SnackBarLayer::showMessage(const QString &text, QColor background, QColor foreground,
                                Icon icon, int durationMs)
{
    _label->setText(text);
    _icon->setIcon(icon);
    _icon->setColor(foreground);
    _icon->setVisible(icon != Icon::None);
    setStyleSheet(QStringLiteral("#snackBar { background: %1; border-radius: 8px; }"
                                 "#snackBar QLabel { color: %2; }")
                      .arg(background.name(QColor::HexArgb), foreground.name(QColor::HexArgb)));
    _place();
    show();
    raise();
    const quint64 shown = ++_shown;
    _hideAfter(std::chrono::milliseconds(durationMs > 0 ? durationMs : showMs), [this, shown] {
        if (shown == _shown)
            hide();
    });
}

QString SnackBarLayer::text() const
{
    return isVisible() ? _label->text() : QString();
}

Icon SnackBarLayer::icon() const
{
    return isVisible() && !_icon->isHidden() ? _icon->icon() : Icon::None;
}

bool SnackBarLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        _place();
    return QWidget::eventFilter(watched, event);
}

void SnackBarLayer::mousePressEvent(QMouseEvent *)
{
    hide();
}

void SnackBarLayer::_place()
{
    const QWidget *window = parentWidget();
    const int width = std::min(560, window->width() - 32);
    const int iconRoom = _icon->isHidden() ? 0 : 18 + 10;
    _label->setFixedWidth(std::max(0, width - 32 - iconRoom));
    adjustSize();
    resize(width, sizeHint().height());
    const int left = (window->width() - width) / 2;
    int bottom = window->height() - 24;
    // The onboarding hint floats at the bottom of the board too: the message stands above its
    // card instead of over it, so the two never pile up into one unreadable strip.
    for (const UiHintBubble *bubble : window->findChildren<UiHintBubble *>()) {
        if (!bubble->isVisible() || !bubble->hint() || bubble->height() <= UiHintBubble::cardInset)
            continue;
        const QRect card(bubble->mapTo(window, QPoint(0, UiHintBubble::cardInset)),
                         QSize(bubble->width(), bubble->height() - UiHintBubble::cardInset));
        if (card.left() < left + width && card.right() >= left &&
            card.bottom() >= bottom - height())
            bottom = std::min(bottom, card.top() - 8);
    }
    move(left, std::max(0, bottom - height()));
}
