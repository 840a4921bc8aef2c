#include "selection/ui_search_list.h"

#include "icons/icon_view.h"
#include "look/kit_look.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ui_search_list {

void setUpSearch(QLineEdit *search, const QString &hint, const QFont &font)
{
    search->setObjectName(QStringLiteral("search"));
    search->setPlaceholderText(hint);
    search->setClearButtonEnabled(true);
    search->setFont(font);
}

Rows makeRows()
{
    Rows rows;
    rows.scroll = new QScrollArea;
    rows.scroll->setFrameShape(QFrame::NoFrame);
    rows.scroll->setWidgetResizable(true);
    rows.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows.scroll->viewport()->setAutoFillBackground(false);
    rows.list = new QWidget;
    rows.layout = new QVBoxLayout(rows.list);
    rows.layout->setContentsMargins(0, 0, 0, 0);
    rows.layout->setSpacing(4);
    rows.scroll->setWidget(rows.list);
    rows.list->setAutoFillBackground(false);
    return rows;
}

} // namespace ui_search_list

namespace ui_search_list {

QWidget *tintedIcon(Icon icon, const QColor &colour, int iconPx, int side, qreal alpha)
{
    auto *square = new QWidget;
    square->setFixedSize(side, side);
    square->setAttribute(Qt::WA_StyledBackground);
    square->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;")
                              .arg(kit_look::withAlpha(colour, alpha).name(QColor::HexArgb)));
    auto *layout = new QHBoxLayout(square);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new IconView(icon, iconPx, colour), 0, Qt::AlignCenter);
    return square;
}

} // namespace ui_search_list
