/*
 * Lays out and paints a note as a card of fixed size that is a plain value and not a widget. A
 * card is first made with the note's folder, title and task; fillTexts then copies the preview,
 * word count and date from a cache shared between cards, and paint needs these filled. The first
 * paint also breaks the preview into lines and keeps them until fillTexts clears them. The look
 * holds fonts, colours and one frame pixmap that its cards share. Pointer tests and painting use
 * the same rectangles, so the tinted part is the part that reacts.
 */
#include "notes_studio/notes_note_card.h"

#include "icons/icon_cache.h"
#include "markdown/markdown_editing.h"
#include "notes/notes_store.h"
#include "notes_studio/notes_studio_rules.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr qreal kCardInset = 16;
constexpr qreal kCardRadius = 12;
constexpr qreal kChipHeight = 20;
constexpr qreal kChipPadX = 7;
constexpr qreal kDeleteSide = 20;
constexpr qreal kTitleGap = 6;
constexpr qreal kTaskGap = 2;
constexpr qreal kPreviewGap = 4;
constexpr int kPreviewLines = 3;

// The height of a line of text at this size, as the card lays it out.
qreal noteCardLineHeight(const KitLook &kit, qreal pixels, qreal factor = 1.2)
{
    // Rounded up so that rows stack on whole pixels: at text scale 1, size 13 gives ceil(15.6) =
    // 16, and size 11 with factor 1.3 gives ceil(14.3) = 15.
    return std::ceil(pixels * kit.textScale * factor);
}

qreal noteCardTitleTop()
{
    // 16 + 20 + 6 = 42, whatever the text scale, since the chip's height is fixed.
    return kCardInset + kChipHeight + kTitleGap;
}

qreal noteCardFooterHeight(const KitLook &kit)
{
    return noteCardLineHeight(kit, 10);
}

// A soft shadow, 2 down, blurred over 8: rings of falling opacity.
void paintNoteCardShadow(QPainter &painter, const QRectF &box, qreal opacity)
{
    painter.setPen(Qt::NoPen);
    constexpr int rings = 4;
    // The widest ring comes first and the smaller ones cover it, so the shade adds up towards the
    // box. At opacity 0.04 the alphas from the outer ring inwards are 1, 2, 3 and 6. The outer
    // ring reaches 4 past the box, and 6 at the bottom with the shift, which stays inside the
    // frame margin of 8.
    for (int ring = rings; ring >= 1; --ring) {
        const qreal spread = ring * 2.0;
        painter.setBrush(QColor(0, 0, 0, int(255 * opacity * 0.6 / ring)));
        painter.drawRoundedRect(
            box.translated(0, 2).adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2),
            kCardRadius + spread / 2, kCardRadius + spread / 2);
    }
}

// The preview's lines: wrapped, at most three, the last one cut with an ellipsis.
QStringList noteCardPreviewLines(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    const QFontMetricsF metrics(font);
    for (int index = 0; index < maxLines; ++index) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides how much text the line takes, so textLength is read only after this.
        line.setLineWidth(width);
        const QString rest = text.mid(line.textStart());
        // Only the last permitted line with text left over is cut. It is given all the remaining
        // text, not just its own part, so that the elision has something to drop and shows the
        // ellipsis.
        if (index == maxLines - 1 && line.textStart() + line.textLength() < text.size()) {
            lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(rest.left(line.textLength()));
    }
    // Both ways out of the loop come through here, because a layout that was begun must be ended.
    layout.endLayout();
    return lines;
}

} // namespace

NotesCardLook NotesCardLook::of(const KitLook &kit, qreal pixelRatio)
{
    NotesCardLook look;
    look.kit = kit;
    look.textColor = kit.onSurface;
    look.mutedColor = kit.secondaryText();
    look.note = kit.note;
    look.accent = kit.accent;
    look.danger = kit.danger;
    look.isDark = kit.dark;
    look.chipFont = kit.font(10, 700);
    look.titleFont = kit.font(13, 700);
    look.taskFont = kit.font(10, 600);
    look.previewFont = kit.font(11, 400);
    look.countFont = kit.font(10, 700);
    look.dateFont = kit.font(10, 400);
    look.pixelRatio = pixelRatio;
    return look;
}

// Painted on the first call and then kept, so later changes to isDark or pixelRatio do not reach
// it; a new look is needed for those. The reference lasts as long as this look does.
const QPixmap &NotesCardLook::frame() const
{
    if (!_frame.isNull())
        return _frame;
    const int margin = frameMargin;
    // The margin leaves room for the shadow: 260 × 180 becomes 276 × 196, held as 552 × 392 pixels
    // at a ratio of 2.
    const QSize size(NotesNoteCard::width + 2 * margin, NotesNoteCard::height + 2 * margin);
    _frame = QPixmap(size * pixelRatio);
    // Set before the painter starts, so that the drawing below uses card units and not device
    // pixels.
    _frame.setDevicePixelRatio(pixelRatio);
    _frame.fill(Qt::transparent);
    QPainter painter(&_frame);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(margin, margin, NotesNoteCard::width, NotesNoteCard::height);
    paintNoteCardShadow(painter, box, isDark ? 0.25 : 0.04);
    painter.setBrush(kit_look::argb(isDark ? 0xFF1B1C28 : 0xFFFFFFFF));
    painter.setPen(QPen(kit_look::argb(isDark ? 0xFF282A3A : 0xFFE2E8F0), 1));
    // The half pixel inset centres the border of width 1 on the outermost pixels of the box, which
    // keeps it sharp and inside.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, kCardRadius);
    return _frame;
}

// Finds the texts by note id and works them out again when the change time differs. The body
// itself is not compared, so an edit shows only if updatedAt changes with it. The reference points
// into the hash, and a later insertion or removal may invalidate it; fillTexts copies the values
// at once.
const NotesCardTextCache::Texts &NotesCardTextCache::textsOf(const Node &note)
{
    auto found = _entries.find(note.id);
    if (found != _entries.end() && found->updatedAt == note.updatedAt)
        return found->texts;
    ++_reads;
    const QString body = note.body.value_or(QString());
    Entry entry{note.updatedAt,
                {markdown_editing::markdownToPlainText(body, true),
                 markdown_editing::countMarkdownWords(body),
                 notes_studio_rules::cardDate(note.updatedAt)}};
    // Inserting under an id already present replaces the outdated entry, so a note has at most
    // one.
    found = _entries.insert(note.id, std::move(entry));
    return found->texts;
}

void NotesCardTextCache::keepOnly(const QList<NodePtr> &notes)
{
    // Skips building the id set while the cache is no larger than the list. A note that is gone
    // can therefore stay for a while, but after this call there are never more entries than listed
    // notes.
    if (_entries.size() <= notes.size())
        return;
    QSet<QString> ids;
    for (const NodePtr &note : notes)
        ids.insert(note->id);
    // Erasing returns the entry after the removed one, so the loop header must not step again.
    for (auto it = _entries.begin(); it != _entries.end();)
        it = ids.contains(it.key()) ? std::next(it) : _entries.erase(it);
}

NotesNoteCard NotesNoteCard::of(const NodePtr &note, NodePtr task)
{
    NotesNoteCard card;
    card.note = note;
    card.folder = notes_studio_rules::folderOf(*note);
    card.title = note->title;
    card.task = std::move(task);
    return card;
}

void NotesNoteCard::fillTexts(NotesCardTextCache &texts)
{
    const NotesCardTextCache::Texts &plain = texts.textsOf(*note);
    preview = plain.preview;
    words = plain.words;
    date = plain.date;
    // The old lines belong to the old preview; emptying the list makes the next paint lay them out
    // again.
    previewLines.clear();
    textsFilled = true;
}

QString NotesNoteCard::previewText(const Translator &texts) const
{
    // The test is on the plain text, so a body that leaves nothing once its markdown is removed
    // also gets the placeholder.
    return preview.isEmpty() ? texts(QStringLiteral("notes_studio_empty_note")) : preview;
}

QString NotesNoteCard::wordCountText(const Translator &texts) const
{
    return texts(QStringLiteral("note_word_count"),
                 {{QStringLiteral("count"), QString::number(words)}});
}

QRectF NotesNoteCard::deleteRect()
{
    // Placed against the right inset: 260 - 16 - 20 = 224 across and 16 down.
    return QRectF(width - kCardInset - kDeleteSide, kCardInset, kDeleteSide, kDeleteSide);
}

QRectF NotesNoteCard::taskRect(const NotesCardLook &look) const
{
    if (!task)
        return {};
    const qreal textWidth = QFontMetricsF(look.taskFont).horizontalAdvance(task->title);
    const qreal top = noteCardTitleTop() + noteCardLineHeight(look.kit, 13) + kTaskGap;
    const qreal widthAvailable = width - 2 * kCardInset;
    // Reaches 3 beyond the icon and text on both sides. A title 100 wide gives 12 + 4 + 100 + 6 =
    // 122, and a long one stops at 228 + 6 = 234. At text scale 1 the top is 42 + 16 + 2 = 60.
    return QRectF(kCardInset - 3, top, std::min(widthAvailable + 6, 12 + 4 + textWidth + 6),
                  noteCardLineHeight(look.kit, 10, 1.4));
}

NotesNoteCard::Part NotesNoteCard::partAt(const QPointF &point, const NotesCardLook &look) const
{
    // The shadow around the box does not count as the card.
    if (!QRectF(0, 0, width, height).contains(point))
        return Part::None;
    if (deleteRect().contains(point))
        return Part::Delete;
    if (task && taskRect(look).contains(point))
        return Part::Task;
    return Part::Body;
}

void NotesNoteCard::paint(QPainter &painter, const QPointF &topLeft, const NotesCardLook &look,
                          Part hovered)
{
    const KitLook &kit = look.kit;
    painter.save();
    painter.translate(topLeft);
    // Shifted back by the margin so that the box inside the pixmap, and not its shadow, starts at
    // topLeft.
    painter.drawPixmap(QPointF(-NotesCardLook::frameMargin, -NotesCardLook::frameMargin),
                       look.frame());
    painter.setRenderHint(QPainter::Antialiasing);
    // Icons follow the device painted on, while the frame follows the ratio stored in the look.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;

    // The folder chip: as wide as its name, up to the delete button.
    const QFontMetricsF chipMetrics(look.chipFont);
    // The chip may be 260 - 32 - 20 - 8 = 200 wide, which keeps it 8 clear of the bin. Less the
    // padding of 14, the icon of 10 and its gap of 4, the name gets 172.
    const qreal chipMax = width - 2 * kCardInset - kDeleteSide - 8;
    const qreal chipTextMax = chipMax - 2 * kChipPadX - 10 - 4;
    const QString chipText = chipMetrics.elidedText(folder, Qt::ElideRight, chipTextMax);
    const qreal chipWidth = 2 * kChipPadX + 10 + 4 + chipMetrics.horizontalAdvance(chipText);
    const QRectF chip(kCardInset, kCardInset, chipWidth, kChipHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit_look::withAlpha(look.note, 0.12));
    painter.drawRoundedRect(chip, 8, 8);
    painter.drawPixmap(QPointF(chip.left() + kChipPadX, chip.center().y() - 5),
                       icon_cache::pixmap(Icon::Folder, 10, look.note, ratio));
    painter.setFont(look.chipFont);
    painter.setPen(look.note);
    painter.drawText(chip.adjusted(kChipPadX + 14, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     chipText);

    const QRectF bin = deleteRect();
    if (hovered == Part::Delete) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit_look::withAlpha(look.danger, 0.12));
        painter.drawRoundedRect(bin, 6, 6);
    }
    painter.drawPixmap(bin.topLeft() + QPointF(3, 3),
                       icon_cache::pixmap(Icon::Delete, 14, look.danger, ratio));

    // From here y runs down the card, so the preview starts higher when there is no task line.
    qreal y = noteCardTitleTop();
    const qreal textWidth = width - 2 * kCardInset;
    painter.setFont(look.titleFont);
    painter.setPen(look.textColor);
    const qreal titleHeight = noteCardLineHeight(kit, 13);
    painter.drawText(QRectF(kCardInset, y, textWidth, titleHeight),
                     Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(look.titleFont).elidedText(title, Qt::ElideRight, textWidth));
    y += titleHeight;

    if (task) {
        const QRectF line = taskRect(look);
        if (hovered == Part::Task) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kit_look::withAlpha(look.accent, 0.12));
            painter.drawRoundedRect(line, 6, 6);
        }
        painter.drawPixmap(QPointF(kCardInset, line.center().y() - 6),
                           icon_cache::pixmap(Icon::ArrowForward, 12, look.accent, ratio));
        painter.setFont(look.taskFont);
        painter.setPen(look.accent);
        const qreal taskTextWidth = textWidth - 16;
        painter.drawText(
            QRectF(kCardInset + 16, line.top(), taskTextWidth, line.height()),
            Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetricsF(look.taskFont).elidedText(task->title, Qt::ElideRight, taskTextWidth));
        y = line.bottom();
    }

    const qreal footerHeight = noteCardFooterHeight(kit);
    const qreal footerTop = height - kCardInset - footerHeight;
    y += kPreviewGap;
    const qreal previewLine = noteCardLineHeight(kit, 11, 1.3);
    if (previewLines.isEmpty()) {
        // Large text leaves fewer rows. At scale 1 with a task, (152 - 4 - 78) / 15 gives 4,
        // capped to 3; at scale 1.5 it is (146 - 4 - 93) / 22, so 2. One line is kept even if none
        // fits.
        const int fit = int(std::floor((footerTop - kPreviewGap - y) / previewLine));
        previewLines = noteCardPreviewLines(previewText(kit.translator()), look.previewFont,
                                            textWidth, std::max(1, std::min(kPreviewLines, fit)));
    }
    painter.setFont(look.previewFont);
    painter.setPen(look.mutedColor);
    const QFontMetricsF previewMetrics(look.previewFont);
    for (const QString &text : std::as_const(previewLines)) {
        // Drawing at a point takes the baseline, so the font's height is centred in the row and
        // its ascent added.
        const qreal baseline =
            y + (previewLine - previewMetrics.height()) / 2 + previewMetrics.ascent();
        painter.drawText(QPointF(kCardInset, baseline), text);
        y += previewLine;
    }

    const QRectF footer(kCardInset, footerTop, textWidth, footerHeight);
    painter.drawPixmap(QPointF(footer.left(), footer.center().y() - 5.5),
                       icon_cache::pixmap(Icon::Note, 11, look.note, ratio));
    painter.setFont(look.countFont);
    painter.setPen(look.note);
    painter.drawText(footer.adjusted(15, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     wordCountText(kit.translator()));
    painter.setFont(look.dateFont);
    painter.setPen(look.mutedColor);
    // Shares the footer rectangle with the word count, one aligned left and the other right.
    painter.drawText(footer, Qt::AlignVCenter | Qt::AlignRight, date);
    // Undoes the shift to topLeft, so the next card starts from the caller's coordinates.
    painter.restore();
}
