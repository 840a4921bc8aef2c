/*
 * Draws the list of announcements and hands clicks back through callbacks. The card turns its
 * inputs into one row per announcement, wrapping its own callbacks so that a row's click arrives
 * with the announcement it belongs to. New inputs discard the rows and build them again instead of
 * updating them. A row places its picture and buttons by hand and paints title, reach and state
 * itself, so its resize and paint code must agree on the same measures. Fonts, colours and
 * translated texts come from the current look and are applied again in lookChanged().
 */
#include "console/admin_announcements_card.h"

#include "app_translations.h"
#include "console/admin_console_look.h"
#include "console/admin_remote_picture.h"
#include "icons/icon_cache.h"
#include "time/date_utils.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int announcementRowPadX = 20;
constexpr int announcementRowPadY = 12;
constexpr int announcementRowGap = 14;
constexpr int announcementButtonSize = 32;
// Must equal the number of buttons a row places: the status chip's position and the buttons' start
// are both worked out from it.
constexpr int announcementButtons = 3;

QToolButton *announcementsCardButton(const QString &name)
{
    // Created without a parent; the row adopts it in its constructor.
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(announcementButtonSize, announcementButtonSize);
    button->setIconSize(QSize(18, 18));
    return button;
}

// A thin line between the header and rows and between rows.
QWidget *announcementsCardRule()
{
    auto *line = new QWidget;
    line->setFixedHeight(1);
    // Makes the widget fill itself with its palette's Window colour, which
    // announcementsCardPaintRule() sets; without it the line would not show that colour.
    line->setAutoFillBackground(true);
    return line;
}

void announcementsCardPaintRule(QWidget *line, const KitLook &look)
{
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, look.divider);
    line->setPalette(palette);
}

void announcementsCardTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    // WindowText is the palette role a QLabel draws its text with.
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

AdminAnnouncementRow::AdminAnnouncementRow(AppAnnouncement announcement, qint64 totalAccounts,
                                           Inputs inputs, QWidget *parent)
    : KitWidget(parent)
    , _announcement(std::move(announcement))
    , _totalAccounts(totalAccounts)
    , _inputs(std::move(inputs))
    , _thumb(new AdminRemotePicture(Icon::Campaign, 8, this))
    , _preview(announcementsCardButton(QStringLiteral("adminAnnouncementPreview")))
    , _edit(announcementsCardButton(QStringLiteral("adminAnnouncementEdit")))
    , _delete(announcementsCardButton(QStringLiteral("adminAnnouncementDelete")))
{
    setObjectName(QStringLiteral("adminAnnouncementRow"));
    setTappable(true);
    _thumb->setFixedSize(thumbSize);
    // Adoption gives the row ownership of the buttons and shows them on top of it. No layout
    // manages them, so resizeEvent() has to place them.
    for (QToolButton *button : {_preview, _edit, _delete})
        button->setParent(this);
    connect(_preview, &QToolButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a callback that was not supplied is skipped;
        // the other handlers check for the same reason.
        if (_inputs.onPreview)
            _inputs.onPreview();
    });
    connect(_edit, &QToolButton::clicked, this, [this] {
        if (_inputs.onEdit)
            _inputs.onEdit();
    });
    connect(_delete, &QToolButton::clicked, this, [this] {
        if (_inputs.onDelete)
            _inputs.onDelete();
    });
    _thumb->setAddress(_announcement.imageUrl);
    // Fills in the icons and tooltips, which the button helper leaves unset.
    lookChanged();
}

QString AdminAnnouncementRow::metaText(const AppAnnouncement &announcement, qint64 totalAccounts,
                                       const Translator &texts)
{
    // Decided by the publication instant, not by isActive: an announcement that was published and
    // later switched off still shows its date and reach.
    if (!announcement.publishedAt)
        return texts(QStringLiteral("admin_announcement_never_live"));
    const QDateTime &at = *announcement.publishedAt;
    return texts(QStringLiteral("admin_announcement_meta"),
                 {{QStringLiteral("date"), date_utils::formatDayMonthYear(at) + QLatin1Char(' ') +
                                               date_utils::formatTimeHm(at)},
                  {QStringLiteral("seen"), announcement.seenCount},
                  {QStringLiteral("total"), totalAccounts}});
}

QString AdminAnnouncementRow::metaText() const
{
    return metaText(_announcement, _totalAccounts, look().translator());
}

QString AdminAnnouncementRow::statusText() const
{
    return look().text(_announcement.isActive ? QStringLiteral("admin_announcement_live")
                                              : QStringLiteral("admin_announcement_draft"));
}

QSize AdminAnnouncementRow::sizeHint() const
{
    // The picture sets the height: 44 plus 12 above and below gives 68.
    return {480, thumbSize.height() + 2 * announcementRowPadY};
}

// Works from the right edge inwards: padding, three buttons, a gap of 8, then the chip, which is
// its text plus 16 wide. In a row 480 wide the chip ends at 480 - 20 - 96 - 8 = 356; with a text
// 40 wide it is 56 wide and starts at 300.
QRectF AdminAnnouncementRow::_statusBox() const
{
    const QFontMetricsF metrics(look().font(11, 700));
    const qreal chip = metrics.horizontalAdvance(statusText()) + 16;
    const qreal right =
        qreal(width()) - announcementRowPadX - announcementButtons * announcementButtonSize - 8;
    return {right - chip, (height() - 22) / 2.0, chip, 22};
}

// Takes what is left between picture and chip. With the chip starting at 300, the text begins at
// 20 + 64 + 14 = 98 and is 300 - 14 - 98 = 188 wide. In a very narrow row the difference would
// turn negative, so it is held at 0.
QRectF AdminAnnouncementRow::_textBox() const
{
    const qreal left = announcementRowPadX + thumbSize.width() + announcementRowGap;
    return {left, 0, std::max<qreal>(0, _statusBox().left() - announcementRowGap - left),
            qreal(height())};
}

void AdminAnnouncementRow::resizeEvent(QResizeEvent *event)
{
    KitWidget::resizeEvent(event);
    _thumb->move(announcementRowPadX, (height() - thumbSize.height()) / 2);
    // In a row 480 wide the buttons land at 364, 396 and 428, the last one ending at 460 and
    // leaving the padding of 20 free.
    int x = width() - announcementRowPadX - announcementButtons * announcementButtonSize;
    for (QToolButton *button : {_preview, _edit, _delete}) {
        button->move(x, (height() - announcementButtonSize) / 2);
        x += announcementButtonSize;
    }
}

void AdminAnnouncementRow::lookChanged()
{
    const KitLook &kit = look();
    const Translator texts = kit.translator();
    _preview->setIcon(icon_cache::icon(Icon::Eye, 18, kit.muted));
    _preview->setToolTip(texts(QStringLiteral("admin_announcement_preview")));
    _edit->setIcon(icon_cache::icon(Icon::Edit, 18, kit.muted));
    _edit->setToolTip(texts(QStringLiteral("admin_announcement_edit")));
    _delete->setIcon(icon_cache::icon(Icon::Delete, 18, kit.danger));
    _delete->setToolTip(texts(QStringLiteral("admin_announcement_delete")));
    // Title, reach and chip read the look while painting, so a repaint is all they need.
    update();
}

void AdminAnnouncementRow::tapped(const QPointF &)
{
    // Leads to the same callback as the edit button.
    if (_inputs.onEdit)
        _inputs.onEdit();
}

void AdminAnnouncementRow::paintEvent(QPaintEvent *)
{
    const KitLook &kit = look();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isHovered())
        p.fillRect(rect(), admin_console_look::faintFill(kit));
    const QRectF text = _textBox();
    const QFont titleFont = kit.font(14, 600);
    const QFont metaFont = kit.font(12, 400);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF metaMetrics(metaFont);
    // Title and reach line count as one block with a gap of 3 between them, and the block as a
    // whole is centred in the row's height.
    const qreal block = titleMetrics.height() + 3 + metaMetrics.height();
    const qreal top = (height() - block) / 2;
    p.setFont(titleFont);
    p.setPen(kit.onSurface);
    // The text is cut with an ellipsis at the text box's width, which keeps a long title from
    // running under the chip.
    p.drawText(QRectF(text.left(), top, text.width(), titleMetrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(_announcement.title, Qt::ElideRight, text.width()));
    p.setFont(metaFont);
    p.setPen(kit.muted);
    p.drawText(
        QRectF(text.left(), top + titleMetrics.height() + 3, text.width(), metaMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        metaMetrics.elidedText(metaText(), Qt::ElideRight, text.width()));

    const QRectF status = _statusBox();
    const QColor ink = _announcement.isActive ? kit.success : kit.muted;
    const QColor fill = _announcement.isActive ? admin_console_look::badgeTint(kit, kit.success)
                                               : admin_console_look::faintBorder(kit);
    // The chip is filled without an outline, so the pen has to be set again before its text is
    // drawn.
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // A radius of half the height gives fully round ends.
    p.drawRoundedRect(status, status.height() / 2, status.height() / 2);
    p.setFont(kit.font(11, 700));
    p.setPen(ink);
    p.drawText(status, Qt::AlignCenter, statusText());
}

AdminAnnouncementsCard::AdminAnnouncementsCard(Inputs inputs, QWidget *parent)
    : KitWidget(parent)
    , _inputs(std::move(inputs))
    , _title(new QLabel)
    , _hint(new QLabel)
    , _create(new QPushButton)
    , _empty(new QLabel)
{
    setObjectName(QStringLiteral("adminAnnouncementsCard"));
    for (QLabel *label : {_title, _hint, _empty})
        label->setTextFormat(Qt::PlainText);
    _hint->setWordWrap(true);
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setObjectName(QStringLiteral("adminAnnouncementsEmpty"));
    _create->setObjectName(QStringLiteral("adminAnnouncementCreate"));
    _create->setCursor(Qt::PointingHandCursor);
    _create->setFixedHeight(36);
    _create->setIconSize(QSize(18, 18));
    connect(_create, &QPushButton::clicked, this, [this] {
        if (_inputs.onCreate)
            _inputs.onCreate();
    });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(announcementRowPadX, 18, announcementRowPadX, 18);
    header->setSpacing(16);
    auto *headings = new QVBoxLayout;
    headings->setSpacing(4);
    headings->addWidget(_title);
    headings->addWidget(_hint);
    header->addLayout(headings, 1);
    header->addWidget(_create, 0, Qt::AlignVCenter);
    column->addLayout(header);
    // The rule below the header is entry 0 of _lines and stays for the card's whole life;
    // _rebuild() counts on it being there.
    _lines.append(announcementsCardRule());
    column->addWidget(_lines.first());
    _list = new QVBoxLayout;
    _list->setContentsMargins(0, 0, 0, 0);
    _list->setSpacing(0);
    column->addLayout(_list);
    // The empty text lives in the same layout as the rows, which are added after it; _rebuild()
    // merely shows or hides it.
    _list->addWidget(_empty);
    _empty->setContentsMargins(0, 28, 0, 28);
    // Paints the header rule and sets the fixed texts. _rebuild() comes last because it needs
    // _list, _empty and the first line to exist.
    lookChanged();
    _rebuild();
}

void AdminAnnouncementsCard::setInputs(Inputs inputs)
{
    _inputs = std::move(inputs);
    _rebuild();
}

// Replaces the rows and separators with new ones made from _inputs. Works for the first fill as
// well as for later ones, since with no rows yet the two clean-up loops have nothing to do.
void AdminAnnouncementsCard::_rebuild()
{
    for (AdminAnnouncementRow *row : std::as_const(_rows)) {
        // deleteLater() acts only once control is back in the event loop. Until then the old row
        // is hidden so that it does not show beside the new ones, and it stays alive in case its
        // own click led to this rebuild.
        row->hide();
        row->deleteLater();
    }
    // Starts at 1 to spare the header rule, which resize(1) then keeps as the only entry.
    for (qsizetype i = 1; i < _lines.size(); ++i) {
        _lines.at(i)->hide();
        _lines.at(i)->deleteLater();
    }
    _lines.resize(1);
    _rows.clear();
    _empty->setVisible(_inputs.announcements.isEmpty());
    for (const AppAnnouncement &announcement : std::as_const(_inputs.announcements)) {
        // Separators go between rows only: three announcements give two of them, and with the
        // header rule _lines then holds three.
        if (!_rows.isEmpty()) {
            QWidget *line = announcementsCardRule();
            // A new line has no colour yet, and lookChanged() is not run again for it.
            announcementsCardPaintRule(line, look());
            _lines.append(line);
            _list->addWidget(line);
        }
        AdminAnnouncementRow::Inputs inputs;
        // The announcement is captured by value, so the handler does not depend on the list in
        // _inputs, which setInputs() replaces. The card's callback, by contrast, is looked up at
        // the moment of the click.
        inputs.onEdit = [this, announcement] {
            if (_inputs.onEdit)
                _inputs.onEdit(announcement);
        };
        inputs.onPreview = [this, announcement] {
            if (_inputs.onPreview)
                _inputs.onPreview(announcement);
        };
        inputs.onDelete = [this, announcement] {
            if (_inputs.onDelete)
                _inputs.onDelete(announcement);
        };
        auto *row =
            new AdminAnnouncementRow(announcement, _inputs.totalAccounts, std::move(inputs));
        _rows.append(row);
        _list->addWidget(row);
    }
}

void AdminAnnouncementsCard::lookChanged()
{
    const KitLook &kit = look();
    const Translator texts = kit.translator();
    _title->setText(texts(QStringLiteral("admin_announcements")));
    _title->setFont(kit.font(16, 700));
    announcementsCardTextColour(_title, kit.onSurface);
    _hint->setText(texts(QStringLiteral("admin_announcements_hint")));
    _hint->setFont(kit.font(12, 400));
    announcementsCardTextColour(_hint, kit.muted);
    _empty->setText(texts(QStringLiteral("admin_announcements_empty")));
    _empty->setFont(kit.font(13, 400));
    announcementsCardTextColour(_empty, kit.muted);
    // A theme value of 0 counts as not set and gives white for the icon and the text.
    const QColor onAccent =
        kit.theme.onPrimary ? QColor::fromRgba(kit.theme.onPrimary) : QColor(Qt::white);
    _create->setText(texts(QStringLiteral("admin_announcement_new")));
    _create->setIcon(icon_cache::icon(Icon::Add, 18, onAccent));
    _create->setFont(kit.font(13, 600));
    _create->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                       " border-radius: 10px; padding: 0 14px; }")
            .arg(kit.accent.name(QColor::HexArgb), onAccent.name(QColor::HexArgb)));
    // Covers the header rule and the separators alike, as they share one list.
    for (QWidget *line : std::as_const(_lines))
        announcementsCardPaintRule(line, kit);
    update();
}

void AdminAnnouncementsCard::paintEvent(QPaintEvent *)
{
    const KitLook &kit = look();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintFrame(p, QRectF(rect()), 16, kit.card, kit.divider);
}
