/*
 * Turns an icon value into a drawing inside any box. paint() centres a square in the box, maps the
 * 24-unit grid onto it and lets drawOnGrid find the section function that owns the icon. Icons
 * with lettering then get a second pass in drawText, after the grid transform has been undone.
 */
#include "icons/icon_painter.h"

#include "icons/icon_drawings.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

namespace icon_painter {

namespace {

using icon_drawings::kGrid;
using icon_drawings::roundPen;

// A section's range has no stored end: it runs until the next entry's first icon.
struct Section
{
    Icon first;
    void (*draw)(QPainter &, Icon, const QColor &);
};

// The enum lists its sections one after another, so an icon belongs to the last section that
// starts at or before it.
constexpr Section kSections[] = {
    {Icon::Add, icon_drawings::actionsAndControls},
    {Icon::Bolt, icon_drawings::nodeFacts},
    {Icon::Folders, icon_drawings::notesStudio},
    {Icon::Restore, icon_drawings::lists},
    {Icon::Circle, icon_drawings::states},
    {Icon::AttachFile, icon_drawings::files},
    {Icon::Mail, icon_drawings::signIn},
    {Icon::Flask, icon_drawings::guestDemo},
    {Icon::Bold, icon_drawings::textFormatting},
    {Icon::Insights, icon_drawings::homeFrame},
    {Icon::Book, icon_drawings::helpAndFeedback},
    {Icon::Group, icon_drawings::adminConsole},
    {Icon::Warning, icon_drawings::revenueAndAccounts},
    {Icon::Palette, icon_drawings::settingsWindow},
    {Icon::Layers, icon_drawings::settingsDesign},
};

// Draws the grid part of the icon; the painter is already on the grid with the line pen.
void drawOnGrid(QPainter &p, Icon icon, const QColor &colour)
{
    // The loop runs on after a match so that a later entry replaces an earlier one, which works
    // only while the table keeps the enum's order. Icon::Check, for example, matches Add but not
    // Bolt, so actionsAndControls draws it.
    const Section *section = nullptr;
    for (const Section &candidate : kSections) {
        if (candidate.first <= icon)
            section = &candidate;
    }
    if (section)
        section->draw(p, icon, colour);
}

// Letters stay in the square's own pixels: scaled glyphs would lose the font's hinting.
void drawText(QPainter &p, Icon icon, const QRectF &square, const QColor &colour)
{
    QFont font = p.font();
    QString text;
    QRectF box = square;
    font.setWeight(QFont::Bold);
    if (icon == Icon::PdfDocument) {
        // On a square of 48 the text is int(12.48) = 12 pixels high. Moving only the top edge down
        // by a fifth, 9.6 here, lowers the centred text by half of that, 4.8.
        font.setPixelSize(std::max(4, int(square.width() * 0.26)));
        box.adjust(0, square.width() * 0.2, 0, 0);
        text = QStringLiteral("PDF");
    } else {
        font.setPixelSize(std::max(1, int(square.height() * 0.85)));
        font.setItalic(icon == Icon::Italic);
        font.setUnderline(icon == Icon::Underline);
        font.setStrikeOut(icon == Icon::Strikethrough);
        text = icon == Icon::Bold            ? QStringLiteral("B")
               : icon == Icon::Italic        ? QStringLiteral("I")
               : icon == Icon::Strikethrough ? QStringLiteral("S")
               : icon == Icon::Heading       ? QStringLiteral("H")
                                             : QStringLiteral("U");
    }
    p.setPen(colour);
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter, text);
}

// Keep this list in step with drawText: an icon added here without a branch there would come out
// as the letter U.
bool hasText(Icon icon)
{
    return icon == Icon::Bold || icon == Icon::Italic || icon == Icon::Underline ||
           icon == Icon::Strikethrough || icon == Icon::Heading || icon == Icon::PdfDocument;
}

} // namespace

void paint(QPainter &painter, Icon icon, const QRectF &box, const QColor &colour)
{
    if (icon == Icon::None)
        return;
    // A box of 40 × 24 gives a side of 24, with 8 left free on either side.
    const qreal side = std::min(box.width(), box.height());
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The inner save holds the state before the grid transform, so the letters can be placed in
    // the box's own coordinates. The outer one covers the antialiasing hint, the font and the text
    // pen.
    painter.save();
    painter.translate(square.topLeft());
    painter.scale(side / kGrid, side / kGrid);
    painter.setPen(roundPen(colour));
    painter.setBrush(Qt::NoBrush);
    drawOnGrid(painter, icon, colour);
    painter.restore();
    if (hasText(icon))
        drawText(painter, icon, square, colour);
    painter.restore();
}

} // namespace icon_painter
