/*
 * Shows a naming dialog with one field and reports the result through two callbacks. Confirming,
 * by button or by Return, passes the field's text to onConfirm and then calls onDone, while
 * cancelling calls only onDone. Fonts and the confirming button's style sheet are set by
 * _restyle(), at the end of construction and again when the look changes.
 */
#include "zoom/zoom_group_title_dialog.h"

#include "framing/ui_compact_button.h"
#include "selection/ui_search_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

ZoomGroupTitleDialog::ZoomGroupTitleDialog(Texts texts, QWidget *parent)
    : KitWidget(parent)
{
    setObjectName(QStringLiteral("zoomGroupTitleDialog"));
    setFixedWidth(380);
    auto *title = new QLabel(texts.title, this);
    // Markup in the title is shown as typed instead of being rendered.
    title->setTextFormat(Qt::PlainText);
    _title = title;
    _field = new QLineEdit(texts.text, this);
    _field->setObjectName(QStringLiteral("groupTitleField"));
    _field->setPlaceholderText(texts.hint);
    ui_search_list::styleField(_field);
    _cancel = new QPushButton(texts.cancel, this);
    _cancel->setObjectName(QStringLiteral("cancel"));
    _cancel->setFlat(true);
    _confirm = new QPushButton(texts.confirm, this);
    _confirm->setObjectName(QStringLiteral("confirm"));
    _confirm->setDefault(true);
    connect(_cancel, &QPushButton::clicked, this, [this] {
        if (onDone)
            onDone();
    });
    // onDone comes last because the owner closes the window on it. An empty field is passed on as
    // an empty text.
    const auto confirm = [this] {
        if (onConfirm)
            onConfirm(_field->text());
        if (onDone)
            onDone();
    };
    connect(_confirm, &QPushButton::clicked, this, confirm);
    connect(_field, &QLineEdit::returnPressed, this, confirm);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(_cancel);
    buttons->addWidget(_confirm);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(14);
    column->addWidget(title);
    column->addWidget(_field);
    column->addLayout(buttons);
    // The stack focuses the window as it opens: typing starts in the field.
    setFocusProxy(_field);
    _restyle();
}

QSize ZoomGroupTitleDialog::sizeHint() const
{
    // The width is fixed, so just the height comes from the layout.
    return {380, layout()->sizeHint().height()};
}

void ZoomGroupTitleDialog::lookChanged()
{
    _restyle();
}

void ZoomGroupTitleDialog::_restyle()
{
    QFont font = look().font(15, 700);
    _title->setFont(font);
    _field->setFont(look().font(14, 500));
    const UiCompactButton::Colours colours = UiCompactButton::coloursFor(look());
    // HexArgb keeps the colours' alpha, which a plain name() would drop.
    _confirm->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                       " padding: 7px 16px; font-weight: 600; }")
            .arg(colours.background.name(QColor::HexArgb),
                 colours.foreground.name(QColor::HexArgb)));
}

void ZoomGroupTitleDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of half a pixel puts the outline on pixel centres, where a one-pixel line stays
    // sharp.
    paintFrame(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, look().card,
               look().border());
}
