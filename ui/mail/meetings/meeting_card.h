#pragma once

#include "icons/icon.h"
#include "look/kit_look.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class FloatingWindowFrame;
class IconView;
class MailActionButton;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The card both meeting windows share: a fixed header (the drag handle: icon tile, title, the
// calendar line and a close button), a body that scrolls (the time box, then rows of facts) and
// a fixed footer. Texts of events are shown as written, never as markup.
class MeetingCard : public QWidget
{
    Q_OBJECT

public:
    QWidget *header() const { return _header; }
    QLabel *titleLabel() const { return _title; }
    QLabel *calendarLabel() const { return _calendar; }
    QLabel *tentativeLabel() const { return _tentative; }
    QLabel *timeLabel() const { return _time; }
    // The duration chip; hidden when there is none.
    QLabel *durationChip() const { return _chip; }
    MailActionButton *closeButton() const { return _close; }
    // The texts of the fact rows (location, organiser) and the description, in order.
    QStringList factTexts() const;
    QLabel *descriptionLabel() const { return _description; }

    QSize sizeHint() const override;

protected:
    MeetingCard(const KitLook &look, std::function<void()> onClose, QWidget *parent);

    // Fills the header and the time box in the card's colour.
    void setHeading(Icon icon, const QColor &colour, const QString &title, Icon lineIcon,
                    const QString &calendar, const QString &tentative);
    void setTime(const QString &time, const std::optional<QString> &chip, const QColor &colour);
    void addFact(Icon icon, const QString &text, const QColor &iconColour);
    void setDescription(const QString &caption, const QString &text);
    QHBoxLayout *footer() const { return _footer; }
    void _closeCard();

    KitLook _look;
    std::function<void()> _onClose;

private:
    QWidget *_header;
    QLabel *_iconTile;
    IconView *_icon;
    QLabel *_title;
    IconView *_lineIcon;
    // Stands in for the line's icon when there is none.
    QLabel *_dot;
    QLabel *_calendar;
    QLabel *_tentative;
    MailActionButton *_close;
    QScrollArea *_scroll;
    QWidget *_body;
    QVBoxLayout *_bodyColumn;
    QWidget *_timeBox;
    IconView *_clock;
    QLabel *_time;
    QLabel *_chip;
    QList<QLabel *> _facts;
    QLabel *_descriptionCaption;
    QLabel *_description;
    QWidget *_footerBox;
    QHBoxLayout *_footer;
};
