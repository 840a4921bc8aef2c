#pragma once

#include <QColor>

// The four colours the zoom layouts' cards, type columns and tiles share.
struct ZoomCardPalette
{
    QColor card;
    QColor border;
    QColor text;
    QColor muted;

    static ZoomCardPalette of(bool dark)
    {
        if (dark)
            return {QColor(0x141622), QColor(0x26293C), QColor(0xF8FAFC), QColor(0x94A3B8)};
        return {QColor(Qt::white), QColor(0xE2E8F0), QColor(0x0F172A), QColor(0x64748B)};
    }

    bool operator==(const ZoomCardPalette &) const = default;
};
