/*
 * Builds a fixed-width dialog card from the widgets and texts it is handed and paints its rounded
 * background. The constructor stacks header, subtitle, error banner, body and actions in one
 * column, leaving out the parts that are empty. The colour callback stores the current colours,
 * which paintEvent draws from. Height is never stored: sizeHint asks the column for it, so a
 * change to the content only has to announce new geometry.
 */
#include "framing/admin_dialog_frame.h"

#include "framing/admin_error_banner.h"
#include "icons/icon_cache.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Plain text keeps markup in a title from being interpreted. Word wrap makes the height depend on
// the width, which sizeHint has to allow for.
QLabel *textLabel(const QString &text, int pixels, QFont::Weight weight)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    label->setFont(font);
    label->setText(text);
    return label;
}

// Null is accepted because a dialog without a subtitle has no label for it.
void setTextColor(QLabel *label, const QColor &color)
{
    if (!label)
        return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

AdminDialogFrame::AdminDialogFrame(Content content, QWidget *parent)
    : QWidget(parent)
    , _title(textLabel(content.title, 18, QFont::Bold))
    , _close(new QToolButton)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    // The leading box is there even when empty, so the title always starts 10 px in.
    QWidget *leading = content.leading ? content.leading : new QWidget;
    if (!content.leading)
        leading->setFixedSize(0, 0);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(leading, 0, Qt::AlignVCenter);
    titleRow->addWidget(_title, 1);
    auto *header = new QHBoxLayout;
    header->setSpacing(0);
    header->addLayout(titleRow, 1);
    _close->setAutoRaise(true);
    _close->setIconSize(QSize(20, 20));
    _close->setFixedSize(36, 36);
    header->addWidget(_close, 0, Qt::AlignVCenter);
    // The header's widgets have had no parent so far; adding the layout to the column makes them
    // children of the frame.
    column->addLayout(header);

    if (!content.subtitle.value_or(QString()).isEmpty()) {
        _subtitle = textLabel(*content.subtitle, 13, QFont::Medium);
        column->addWidget(_subtitle);
    }
    if (!content.error.value_or(QString()).isEmpty()) {
        _banner = new AdminErrorBanner(*content.error);
        column->addWidget(_banner);
    }
    for (QWidget *view : std::as_const(content.body))
        column->addWidget(view);
    if (!content.actions.isEmpty()) {
        auto *actions = new QHBoxLayout;
        actions->setSpacing(12);
        actions->addStretch();
        for (QWidget *action : std::as_const(content.actions))
            actions->addWidget(action);
        column->addLayout(actions);
    }
    _width = content.width;
    setFixedWidth(_width);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // An empty std::function would throw when called, so without a handler the button is left
    // unconnected.
    if (content.onClose)
        connect(_close, &QToolButton::clicked, this, content.onClose);
    kit_colors::follow(this, [this](const KitColors &colors, const Translator &) {
        _colors = colors;
        setTextColor(_title, colors.onSurface);
        setTextColor(_subtitle, colors.accent);
        _close->setIcon(icon_cache::icon(Icon::Close, 20, colors.muted));
        update();
    });
}

// An empty text before any banner exists creates nothing; later it only hides the banner, which is
// kept for reuse.
void AdminDialogFrame::setError(const QString &error)
{
    if (!_banner) {
        if (error.isEmpty())
            return;
        // The header is item 0 of the column and the subtitle, if there is one, item 1, so the
        // banner goes in at 2 or 1.
        _banner = new AdminErrorBanner(error);
        // Under the header and the subtitle, above the body.
        static_cast<QVBoxLayout *>(layout())->insertWidget(_subtitle ? 2 : 1, _banner);
    }
    _banner->setMessage(error);
    _banner->setVisible(!error.isEmpty());
    // The size hint has changed with the banner, and a layout around the frame must ask for it
    // again.
    updateGeometry();
}

// As tall as its content at its width.
QSize AdminDialogFrame::sizeHint() const
{
    const QLayout *column = layout();
    // The plain size hint of wrapped labels does not belong to this width, so the height is worked
    // out for the fixed width where the layout supports it.
    const int height = column->hasHeightForWidth() ? column->totalHeightForWidth(_width)
                                                   : column->totalSizeHint().height();
    return {_width, height};
}

void AdminDialogFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(_colors.divider, 1));
    p.setBrush(_colors.card);
    // The half-pixel inset centres the 1 px outline on whole pixels and keeps it inside the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}
