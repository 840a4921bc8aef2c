/*
 * Provides the common card for a meeting's details: a header, a scrolling body and a footer. The
 * constructor builds and styles all the parts from one look; setHeading, setTime, addFact and
 * setDescription then fill them, and derived cards add their own buttons to the footer. The look
 * is copied once, so an open card keeps the colours and fonts it started with. Closing goes
 * through the callback given by the owner, as the card does not know what window it sits in.
 */
#include "mail/meetings/meeting_card.h"

#include "app_translations.h"
#include "icons/icon_view.h"
#include "mail/pieces/mail_action_button.h"
#include "mail/pieces/mail_labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

// The body and footer layouts are created on _body and _footerBox, so the class has to declare
// those two widgets before their layouts; members are initialised in order of declaration. The
// other widgets get their parent when a layout or the scroll area takes them in.
MeetingCard::MeetingCard(const KitLook &look, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , _look(look)
    , _onClose(std::move(onClose))
    , _header(new QWidget)
    , _iconTile(mail_labels::plain("meetingIconTile"))
    , _icon(new IconView(Icon::Calendar, 20))
    , _title(mail_labels::plain("meetingTitle"))
    , _lineIcon(new IconView(Icon::None, 12))
    , _dot(mail_labels::plain("meetingDot"))
    , _calendar(mail_labels::plain("meetingCalendar"))
    , _tentative(mail_labels::plain("meetingTentative"))
    , _close(new MailActionButton([this] { _closeCard(); }))
    , _scroll(new QScrollArea)
    , _body(new QWidget)
    , _bodyColumn(new QVBoxLayout(_body))
    , _timeBox(new QWidget)
    , _clock(new IconView(Icon::Clock, 16))
    , _time(mail_labels::plain("meetingTime"))
    , _chip(mail_labels::plain("meetingDuration"))
    , _descriptionCaption(mail_labels::plain("meetingDescriptionCaption"))
    , _description(mail_labels::plain("meetingDescription"))
    , _footerBox(new QWidget)
    , _footer(new QHBoxLayout(_footerBox))
{
    _header->setObjectName(QStringLiteral("meetingHeader"));
    _close->setObjectName(QStringLiteral("meetingClose"));
    _timeBox->setObjectName(QStringLiteral("meetingTimeBox"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *head = new QHBoxLayout(_header);
    head->setContentsMargins(18, 16, 12, 12);
    head->setSpacing(12);
    _iconTile->setFixedSize(40, 40);
    auto *tile = new QVBoxLayout(_iconTile);
    tile->setContentsMargins(0, 0, 0, 0);
    tile->addWidget(_icon, 0, Qt::AlignCenter);
    head->addWidget(_iconTile, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    _title->setWordWrap(true);
    titles->addWidget(_title);
    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(_lineIcon);
    _dot->setFixedSize(7, 7);
    line->addWidget(_dot);
    line->addWidget(_calendar);
    line->addWidget(_tentative);
    line->addStretch(1);
    titles->addLayout(line);
    head->addLayout(titles, 1);
    _close->setHeight(32);
    _close->setFixedWidth(32);
    head->addWidget(_close, 0, Qt::AlignTop);
    column->addWidget(_header);

    _bodyColumn->setContentsMargins(18, 4, 18, 12);
    _bodyColumn->setSpacing(12);
    auto *time = new QHBoxLayout(_timeBox);
    time->setContentsMargins(12, 10, 12, 10);
    time->setSpacing(8);
    time->addWidget(_clock);
    time->addWidget(_time, 1);
    _chip->setAlignment(Qt::AlignCenter);
    time->addWidget(_chip);
    _bodyColumn->addWidget(_timeBox);
    _description->setWordWrap(true);
    _description->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Hidden until setDescription is called, yet placed in the column from the start, because
    // addFact uses the caption's position to insert its rows.
    _descriptionCaption->hide();
    _description->hide();
    _bodyColumn->addWidget(_descriptionCaption);
    _bodyColumn->addWidget(_description);
    // Takes up spare height below the content, so a short body stays at the top.
    _bodyColumn->addStretch(1);
    _scroll->setWidget(_body);
    // Lets the body take the width of the viewport, so long texts wrap. That matters because the
    // horizontal scroll bar is switched off and cut-off text could not be reached.
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The child selectors reach the viewport and the body in it but nothing deeper, so the card's
    // background shows through while the time box and description keep their own.
    _scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                                          "{ background: transparent; }"));
    // Only the scroll area stretches; when the card is short the body scrolls, and the header and
    // footer stay in view.
    column->addWidget(_scroll, 1);

    _footer->setContentsMargins(18, 10, 18, 16);
    _footer->setSpacing(10);
    column->addWidget(_footerBox);

    _title->setFont(look.font(15, 700));
    mail_labels::setColour(_title, look.onSurface);
    _tentative->setFont(look.font(12, 500));
    mail_labels::setColour(_tentative, look.muted);
    _time->setFont(look.font(13, 600));
    mail_labels::setColour(_time, look.onSurface);
    _chip->setFont(look.font(11.5, 700));
    _descriptionCaption->setFont(look.font(12, 600));
    mail_labels::setColour(_descriptionCaption, look.muted);
    _description->setFont(look.font(13, 400));
    // A faint tint of the text colour, 6% on a dark look and 4% on a light one. It has to be
    // written as HexArgb below, since a plain name() drops the alpha and would give a solid box.
    const QColor box = kit_look::withAlpha(look.onSurface, look.dark ? 0.06 : 0.04);
    _description->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 10px;")
            .arg(look.onSurface.name(), box.name(QColor::HexArgb)));
    // The id selector keeps the background on the box itself; without it the clock, time and chip
    // inside would get it too.
    _timeBox->setStyleSheet(
        QStringLiteral("#meetingTimeBox { background: %1; border-radius: 12px; }")
            .arg(box.name(QColor::HexArgb)));
    _close->setLook(look);
    _close->setParts({QString(), Icon::Close, look.muted, MailActionButton::Style::Plain});
    _close->setToolTip(look.text(QStringLiteral("completed_tasks_close")));
}

// Can be called again, as every part of the heading is set anew. The calendar name is led by
// either an icon or a coloured dot: Icon::None shows the dot, anything else the icon.
void MeetingCard::setHeading(Icon icon, const QColor &colour, const QString &title, Icon lineIcon,
                             const QString &calendar, const QString &tentative)
{
    _icon->setIcon(icon);
    _icon->setColor(colour);
    _iconTile->setStyleSheet(
        QStringLiteral("#meetingIconTile { background: %1; border-radius: 10px; }")
            .arg(kit_look::withAlpha(colour, 0.15).name(QColor::HexArgb)));
    _title->setText(title);
    _lineIcon->setIcon(lineIcon);
    _lineIcon->setColor(colour);
    _lineIcon->setVisible(lineIcon != Icon::None);
    _dot->setVisible(lineIcon == Icon::None);
    _dot->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 3px;").arg(colour.name(QColor::HexArgb)));
    _calendar->setText(calendar);
    _calendar->setFont(_look.font(12, 600));
    mail_labels::setColour(_calendar, colour);
    _tentative->setText(tentative);
    // An empty label would still take up the line's spacing.
    _tentative->setVisible(!tentative.isEmpty());
}

void MeetingCard::setTime(const QString &time, const std::optional<QString> &chip,
                          const QColor &colour)
{
    _clock->setColor(colour);
    _time->setText(time);
    _chip->setVisible(chip.has_value());
    // Emptied as well as hidden, so an earlier duration does not linger in the label.
    _chip->setText(chip.value_or(QString()));
    // The text uses the full colour and the background the same colour at 15%, so one colour is
    // enough for the chip.
    _chip->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 3px 8px;")
            .arg(colour.name(), kit_look::withAlpha(colour, 0.15).name(QColor::HexArgb)));
}

// Adds a row of icon and text right before the description caption, so rows appear in the order of
// the calls. At first the time box is item 0 and the caption item 1; the first fact becomes item 1
// and moves the caption to 2, where the second fact then goes.
void MeetingCard::addFact(Icon icon, const QString &text, const QColor &iconColour)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->setContentsMargins(4, 0, 4, 0);
    // Keeps the icon beside the first line when the text wraps.
    row->addWidget(new IconView(icon, 16, iconColour), 0, Qt::AlignTop);
    QLabel *label = mail_labels::plain("meetingFact");
    label->setText(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFont(_look.font(13, 500));
    mail_labels::setColour(label, _look.onSurface);
    row->addWidget(label, 1);
    // Kept in the order of the rows for factTexts; the label itself belongs to the card through
    // the layout.
    _facts.append(label);
    // Before the description and the closing stretch.
    _bodyColumn->insertLayout(_bodyColumn->indexOf(_descriptionCaption), row);
}

// Shows both labels whatever the text holds, so a caller without a description should leave this
// out or an empty box appears.
void MeetingCard::setDescription(const QString &caption, const QString &text)
{
    _descriptionCaption->setText(caption);
    _description->setText(text);
    _descriptionCaption->show();
    _description->show();
}

QStringList MeetingCard::factTexts() const
{
    QStringList texts;
    for (const QLabel *label : _facts)
        texts.append(label->text());
    return texts;
}

QSize MeetingCard::sizeHint() const
{
    // The body asks for all of its content; the frame bounds the card and the body scrolls.
    const int width = 480;
    // Wrapped labels grow taller as they get narrower, so the height has to be asked for at the
    // card's real width. The 480 includes the body's side margins of 18 each, which leaves 444 for
    // the content.
    const int body = _body->layout()->hasHeightForWidth() ? _body->layout()->heightForWidth(width)
                                                          : _body->sizeHint().height();
    // The three parts are stacked without spacing, so their heights simply add up: 80, 300 and 62
    // would give 442.
    return QSize(width, _header->sizeHint().height() + body + _footerBox->sizeHint().height());
}

// Used by the close button and by derived cards when they are done. The owner's callback may lead
// to the card's deletion, so callers should not use members afterwards. Without a callback nothing
// happens.
void MeetingCard::_closeCard()
{
    if (_onClose)
        _onClose();
}
