/*
 * Centres an icon and a line of text, keeping the full text in _text so that _elide can cut it
 * afresh for each new text or width.
 */
#include "attachments/file_preview_notice.h"

#include "icons/icon_view.h"
#include "look/kit_colors.h"

#include <QHBoxLayout>
#include <QLabel>

FilePreviewNotice::FilePreviewNotice(Icon icon, const QString &text, QWidget *parent)
    : QWidget(parent)
    , _icon(new IconView(icon, 18))
    , _label(new QLabel)
{
    _label->setTextFormat(Qt::PlainText);
    QFont font = _label->font();
    font.setPixelSize(12);
    _label->setFont(font);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(8);
    row->addStretch();
    row->addWidget(_icon);
    row->addWidget(_label);
    row->addStretch();
    set(icon, text);
}

void FilePreviewNotice::set(Icon icon, const QString &text)
{
    _icon->setIcon(icon);
    _text = text;
    _elide();
}

void FilePreviewNotice::setColor(const QColor &color)
{
    _icon->setColor(KitColors::alpha(color, 0.7));
    // A palette set before the dialog is polished gives way to the application's style sheet;
    // the label's own sheet keeps the muted colour.
    _label->setStyleSheet(QStringLiteral("color: %1").arg(color.name(QColor::HexArgb)));
}

Icon FilePreviewNotice::icon() const
{
    return _icon->icon();
}

void FilePreviewNotice::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _elide();
}

void FilePreviewNotice::_elide()
{
    // The icon takes 18 px and the row spacing 8; with the further 24 taken off, a width of 200
    // leaves 150 for the text.
    const int room = std::max(0, width() - 18 - 8 - 24);
    // With no width yet the text stays whole, since there is nothing to fit it to.
    _label->setText(width() > 0 ? _label->fontMetrics().elidedText(_text, Qt::ElideRight, room)
                                : _text);
}
