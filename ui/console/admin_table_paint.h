#pragma once

#include "console/admin_user_table_model.h"
#include "icons/icon.h"
#include "look/kit_look.h"

#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

// The painting the account and guest tables share: columns, the header's texts, check boxes,
// avatars, badges, chips and icon buttons, all from the kit's look.
namespace admin_table_paint {

inline constexpr int emptyHeight = 84;

QString css(const QColor &colour);
// The search field's and the text and filled buttons' style.
QString controlsCss(const KitLook &look);

qreal textWidth(const KitLook &look, const QString &text, qreal size, int weight);
qreal badgeWidth(const KitLook &look, const QString &text);

void emptyText(QPainter &painter, const KitLook &look, const QRectF &box, const QString &text);
void headerText(QPainter &painter, const KitLook &look, const QRectF &cell, const QString &text,
                Qt::Alignment align);
void checkBox(QPainter &painter, const KitLook &look, const QRectF &box,
              admin_user_table::Tick tick, bool enabled);
// A circle on an accent tint with a letter, or in the divider colour with a person.
void avatar(QPainter &painter, const KitLook &look, const QRectF &circle, const QString &letter);
void guestAvatar(QPainter &painter, const KitLook &look, const QRectF &circle);
// A small rounded badge whose top-left corner is at `at`, the text in the colour on a tint.
void badge(QPainter &painter, const KitLook &look, const QPointF &at, const QString &text,
           const QColor &colour);
// One line, vertically centred in the box, cut with an ellipsis.
void line(QPainter &painter, const KitLook &look, const QRectF &box, const QString &text,
          qreal size, int weight, const QColor &colour);
// Two lines centred together in the box, each cut with an ellipsis.
void twoLines(QPainter &painter, const KitLook &look, const QRectF &box, const QString &first,
              qreal firstSize, int firstWeight, const QColor &firstColour, const QString &second,
              qreal secondSize, const QColor &secondColour);
// A left-aligned pill of an icon and a text in the colour, on its tint, centred on y.
void chip(QPainter &painter, const KitLook &look, const QRectF &cell, qreal centreY, Icon icon,
          const QString &text, const QColor &colour);
void iconButton(QPainter &painter, const QRectF &box, Icon icon, const QColor &colour);

} // namespace admin_table_paint
