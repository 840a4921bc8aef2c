/*
 * Lays out an icon, two labels and a button in a row and paints the frame behind them. Texts and
 * colours are taken once, at construction, so a change of look needs a new card; HelpModal makes
 * one in its _rebuild.
 */
#include "help/help_docs_card.h"

#include "framing/ui_compact_button.h"
#include "icons/icon_view.h"
#include "look/kit_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

HelpDocsCard::HelpDocsCard(const Translator &texts, HelpCardColours colours,
                           std::function<void()> onOpen, QWidget *parent)
    : QWidget(parent)
    , _colours(colours)
    , _open(new UiCompactButton(texts(QStringLiteral("help_docs_open")), Icon::Reader,
                                std::move(onOpen), this))
{
    setObjectName(QStringLiteral("helpDocsCard"));
    _open->setObjectName(QStringLiteral("helpDocsOpen"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 18, 18, 18);
    row->setSpacing(14);
    // Held at the top, so the book stays beside the title when the description wraps to more
    // lines.
    row->addWidget(new IconView(Icon::Book, 28, colours.text, this), 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(help_card_parts::helpCardLabel(texts(QStringLiteral("help_docs_title")),
                                                     colours.text, 16, 700, this));
    column->addWidget(help_card_parts::helpCardLabel(texts(QStringLiteral("help_docs_desc")),
                                                     colours.muted, 13, 400, this));
    column->addSpacing(6);
    column->addWidget(_open, 0, Qt::AlignLeft);
    // The stretch gives the texts all the width the icon leaves.
    row->addLayout(column, 1);
}

void HelpDocsCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel keeps a thin border on whole pixels and inside the widget.
    KitWidget::paintFrame(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14,
                          _colours.surface, _colours.border);
}
