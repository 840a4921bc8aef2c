#pragma once

#include <QSizeF>

class QPainter;

// The word mark painted in code: "Wexo" in the brand blue with its swoosh. Depends only on the
// canvas size.
class WexoLogoPainter
{
public:
    static constexpr quint32 brandColor = 0xFF0284C7;

    void paint(QPainter &painter, QSizeF size) const;
};
