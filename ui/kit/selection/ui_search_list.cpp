/*
 * Builds the parts of a picker: a styled search field, a scrolling column for rows and a tinted
 * icon square. setUpSearch ends in styleField, which applies fieldSheet for the look it is handed.
 * makeRows and tintedIcon return widgets without a parent, so the caller has to place them under
 * one.
 */
#include "selection/ui_search_list.h"

#include "icons/icon_view.h"
#include "look/kit_look.h"
#include "look/kit_look_provider.h"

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
    styleField(search);
}

QString fieldSheet(const KitLook &look)
{
    QColor selection = look.accent;
    selection.setAlphaF(look.dark ? 0.35F : 0.25F);
    // The first arg() call fills %1 to %8. That leaves %9 as the lowest marker, which the second
    // call fills with the accent. HexArgb keeps the alpha of each colour, which the faint
    // selection needs.
    return QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3;"
                          " border-radius: %4px; padding: %5px %6px;"
                          " selection-background-color: %7; selection-color: %2; }"
                          "QLineEdit:hover { border-color: %8; }"
                          "QLineEdit:focus { border: 1px solid %9; }")
        .arg(look.card.name(QColor::HexArgb), look.onSurface.name(QColor::HexArgb),
             look.border().name(QColor::HexArgb), look.scaledPx(10), look.scaledPx(7),
             look.scaledPx(10), selection.name(QColor::HexArgb), look.muted.name(QColor::HexArgb))
        .arg(look.accent.name(QColor::HexArgb));
}

void styleField(QLineEdit *field)
{
    kit_look::follow(field, [field](const KitLook &look) {
        field->setStyleSheet(fieldSheet(look));
        QPalette palette = field->palette();
        // The sheet sets no placeholder colour, so the hint gets its colour through the palette.
        QColor hint = look.muted;
        hint.setAlphaF(0.8F);
        palette.setColor(QPalette::PlaceholderText, hint);
        field->setPalette(palette);
    });
}

Rows makeRows()
{
    Rows rows;
    rows.scroll = new QScrollArea;
    rows.scroll->setFrameShape(QFrame::NoFrame);
    // The list follows the viewport's width. With the horizontal bar off, a row that cannot shrink
    // to that width is cut.
    rows.scroll->setWidgetResizable(true);
    rows.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows.scroll->viewport()->setAutoFillBackground(false);
    rows.list = new QWidget;
    rows.layout = new QVBoxLayout(rows.list);
    rows.layout->setContentsMargins(0, 0, 0, 0);
    rows.layout->setSpacing(4);
    // The scroll area takes ownership of the list here, and the list already has its layout, as
    // setWidget expects.
    rows.scroll->setWidget(rows.list);
    // Has to follow setWidget, which turns the list's background filling on.
    rows.list->setAutoFillBackground(false);
    return rows;
}

} // namespace ui_search_list

namespace ui_search_list {

QWidget *tintedIcon(Icon icon, const QColor &colour, int iconPx, int side, qreal alpha)
{
    auto *square = new QWidget;
    square->setFixedSize(side, side);
    // Makes the style paint the sheet's background on this plain widget.
    square->setAttribute(Qt::WA_StyledBackground);
    square->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;")
                              .arg(kit_look::withAlpha(colour, alpha).name(QColor::HexArgb)));
    auto *layout = new QHBoxLayout(square);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new IconView(icon, iconPx, colour), 0, Qt::AlignCenter);
    return square;
}

} // namespace ui_search_list
