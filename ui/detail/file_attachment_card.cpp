/*
 * Derives what the card shows from a node in factsOf() and puts it into a type tile, a title, a
 * button and, for a stored picture, a thumbnail. The constructor, setNode() and lookChanged() all
 * end in _refresh(), which updates the children. Button and thumbnail both lead to open(), which
 * asks the Calls function for its context at the moment of the tap. The title measures and paints
 * with the same nameLines(), so the height it asks for fits the lines it draws.
 */
#include "detail/file_attachment_card.h"

#include "attachments/file_image_thumbnail.h"
#include "attachments/file_preview_dialog.h"
#include "attachments/file_type_icon.h"
#include "icons/icon_cache.h"
#include "icons/icon_painter.h"
#include "icons/ui_icon_mark.h"
#include "look/kit_look_provider.h"
#include "rules/file_utils.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int fileTileSize = 38;
// The sizes from here on serve both heightForWidth() and paintEvent(); if the two used different
// values, the text would be cut or leave a gap.
constexpr int fileNamePx = 14;
constexpr int fileMetaPx = 11;
constexpr int fileMetaGap = 2;

} // namespace

FileCardTitle::FileCardTitle(QWidget *parent)
    : KitWidget(parent)
{
    // Horizontally the title takes the room that tile and button leave; its height follows from
    // that width through heightForWidth().
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void FileCardTitle::setTexts(const QString &name, const QString &meta)
{
    if (name == _name && meta == _meta)
        return;
    _name = name;
    _meta = meta;
    setAccessibleName(name);
    // A longer name or a new meta line can change the height, so the layout has to ask again;
    // update() alone would repaint at the old size.
    updateGeometry();
    update();
}

// QTextLayout finds the line breaks for the given width. The first line is kept as broken, and the
// second is replaced by the elided remainder of the text.
QStringList FileCardTitle::nameLines(int width) const
{
    const QFont font = look().font(fileNamePx, 700);
    // The name is plain text: line breaks in it count as blanks.
    QString text = _name;
    text.replace(u'\n', u' ');
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // A widget not yet laid out may ask with width 0, so at least one pixel is used.
        line.setLineWidth(std::max(width, 1));
        if (lines.size() == 1) {
            // The second line takes the rest, cut at the width.
            lines.append(QFontMetrics(font).elidedText(text.mid(line.textStart()), Qt::ElideRight,
                                                       std::max(width, 1)));
            break;
        }
        // The range of a wrapped line includes the blank it was broken at; trimming drops it.
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

// A name on two lines with a meta line needs twice the name's line spacing, plus the gap of 2,
// plus the height of the meta font. At least one name line is counted, and an empty meta adds
// nothing, not even the gap.
int FileCardTitle::heightForWidth(int width) const
{
    const QFontMetrics name(look().font(fileNamePx, 700));
    const QFontMetrics meta(look().font(fileMetaPx, 400));
    const int lines = std::max(1, int(nameLines(width).size()));
    return lines * name.lineSpacing() + (_meta.isEmpty() ? 0 : fileMetaGap + meta.height());
}

QSize FileCardTitle::sizeHint() const
{
    return QSize(200, heightForWidth(200));
}

QSize FileCardTitle::minimumSizeHint() const
{
    // At 40 pixels a longer name already takes its two lines, so the minimum height leaves room
    // for both.
    return QSize(40, heightForWidth(40));
}

void FileCardTitle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const KitLook &kit = look();
    const QFont nameFont = kit.font(fileNamePx, 700);
    const QFontMetrics name(nameFont);
    painter.setFont(nameFont);
    painter.setPen(kit.onSurface);
    const QStringList lines = nameLines(width());
    int y = 0;
    for (const QString &line : lines) {
        // Here y is the top of the line, while drawText() wants the baseline, hence the added
        // ascent.
        painter.drawText(QPoint(0, y + name.ascent()), line);
        y += name.lineSpacing();
    }
    if (_meta.isEmpty())
        return;
    const QFont metaFont = kit.font(fileMetaPx, 400);
    painter.setFont(metaFont);
    painter.setPen(kit.secondaryText());
    // The meta text is elided rather than wrapped, since heightForWidth() counts just one line for
    // it.
    painter.drawText(QPoint(0, y + fileMetaGap + QFontMetrics(metaFont).ascent()),
                     QFontMetrics(metaFont).elidedText(_meta, Qt::ElideRight, width()));
}

// Type, preview, image flag and icon all follow from the displayed name, not from the stored path:
// "photo.png" gives the type "PNG".
FileCardFacts FileAttachmentCard::factsOf(const Node &node)
{
    FileCardFacts facts;
    facts.name = FilePreviewDialog::displayName(node);
    facts.type = file_utils::fileExtensionOf(facts.name).toUpper();
    facts.meta = FilePreviewDialog::metaLine(node);
    facts.previewable = file_utils::hasFilePreview(facts.name);
    facts.image = file_utils::isPreviewableImage(facts.name);
    // A path of blanks counts as none, so such an image gets no thumbnail.
    facts.thumbnail = facts.image && !node.filePath.value_or(QString()).trimmed().isEmpty();
    facts.buttonKey =
        facts.previewable ? QStringLiteral("file_preview") : QStringLiteral("file_open");
    facts.buttonIcon = facts.previewable ? Icon::Eye : Icon::OpenInNew;
    facts.typeIcon = fileTypeIcon(file_utils::attachmentIcon(facts.name));
    return facts;
}

QColor FileAttachmentCard::buttonTextColor(bool dark, bool grayscale)
{
    return dark && grayscale ? QColor(0xFF0F172A) : QColor(Qt::white);
}

FileAttachmentCard::FileAttachmentCard(const Node &node, Calls context, QWidget *parent)
    : KitWidget(parent)
    , _node(node)
    , _calls(std::move(context))
    , _tile(new UiIconMark(fileTileSize, nullptr, UiIconMark::Tint{}))
    , _title(new FileCardTitle)
    , _button(new QPushButton)
{
    setObjectName(QStringLiteral("fileCard"));
    _button->setObjectName(QStringLiteral("fileButton"));
    _button->setCursor(Qt::PointingHandCursor);
    _button->setIconSize(QSize(16, 16));
    connect(_button, &QPushButton::clicked, this, &FileAttachmentCard::open);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    auto *line = new QHBoxLayout;
    line->setSpacing(0);
    line->addWidget(_tile, 0, Qt::AlignVCenter);
    line->addSpacing(10);
    line->addWidget(_title, 1, Qt::AlignVCenter);
    line->addSpacing(8);
    line->addWidget(_button, 0, Qt::AlignVCenter);
    // Tile, title and button were made without a parent. They become children of the card, and are
    // deleted with it, once their row joins the card's own layout here.
    column->addLayout(line);
    _refresh();
}

void FileAttachmentCard::setNode(const Node &node)
{
    _node = node;
    _refresh();
}

void FileAttachmentCard::open()
{
    // The context is fetched anew for each opening instead of being stored; without a Calls
    // function nothing happens.
    if (_calls)
        node_file_actions::openNodeFile(_calls(), _node);
}

void FileAttachmentCard::lookChanged()
{
    _refresh();
}

// Runs for a new node as well as for a new look, so texts, colours and the thumbnail are all
// worked out again from _node.
void FileAttachmentCard::_refresh()
{
    const Translator texts = kit_look::current().translator();
    const bool dark = kit_look::current().dark;
    const QColor fileColour = kit_look::current().facetColor(QStringLiteral("file"));
    _facts = factsOf(_node);
    _tile->setIcon(_facts.typeIcon, fileColour);
    _title->setTexts(_facts.name, _facts.meta);

    const QColor text = buttonTextColor(dark, kit_look::current().grayscale);
    const QString label = texts(_facts.buttonKey);
    if (_button->text() != label)
        _button->setText(label);
    _button->setFont(look().font(12, 600));
    // The pixmap is made for the screen's pixel ratio, so it stays sharp on dense displays; 16
    // matches the icon size set in the constructor.
    _button->setIcon(QIcon(icon_cache::pixmap(_facts.buttonIcon, 16, text, devicePixelRatioF())));
    // The focus border needs the HexArgb form, because the plain name() of a colour leaves out its
    // alpha and the 0.7 would be lost.
    _button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                          " border-radius: 8px; padding: 7px 12px; }"
                                          "QPushButton:hover { background: %3; }"
                                          "QPushButton:focus { border: 2px solid %4; }")
                               .arg(fileColour.name(), text.name(), fileColour.darker(110).name(),
                                    kit_look::withAlpha(text, 0.7).name(QColor::HexArgb)));

    // Without a Calls function the context is empty, its addresses are unset, and the card shows
    // no thumbnail.
    const NodeFileCalls context = _calls ? _calls() : NodeFileCalls();
    const QString path = _node.filePath.value_or(QString()).trimmed();
    const bool thumbnail = _facts.thumbnail && context.addresses;
    // There are three cases: a thumbnail no longer wanted is deleted, an existing one gets the new
    // path, and a missing one is made and put below the row.
    if (!thumbnail) {
        delete _thumbnail;
        // The pointer must be reset, since thumbnail() hands it out and the next refresh tests it.
        _thumbnail = nullptr;
    } else if (_thumbnail) {
        _thumbnail->setPath(path);
    } else {
        // The addresses can be dereferenced here because the thumbnail flag is true only when they
        // are set.
        _thumbnail = new FileImageThumbnail(
            path, [this] { open(); }, thumbnailMaxHeight, *context.addresses);
        _thumbnail->setObjectName(QStringLiteral("fileThumbnail"));
        layout()->addWidget(_thumbnail);
    }
    update();
}

void FileAttachmentCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const KitLook &kit = look();
    // The theme has no separate outline variant: its outline role draws the card's border.
    const QColor border = QColor::fromRgba(kit.theme.outline);
    QColor fill = QColor::fromRgba(kit.theme.surface);
    // In dark mode the surface colour is laid on at 35 %, so what lies behind the card shows
    // through.
    if (kit.dark)
        fill = kit_look::withAlpha(fill, 0.35);
    KitWidget::paintFrame(painter, QRectF(rect()), 12, fill, border);
}
