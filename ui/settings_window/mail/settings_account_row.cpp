/*
 * Builds and paints the card of one account source. The constructor makes the labels and pills
 * once and lays them out with the footer and the actions; setFields() later changes their texts,
 * colours and visibility, so the same widgets serve each new state. It also keeps a copy of the
 * fields and the look, because painting happens later and takes the outline and the colour bar
 * from those copies.
 */
#include "settings_window/mail/settings_account_row.h"

#include "app_translations.h"
#include "mail/pieces/integration_pieces.h"
#include "time/date_utils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The painted bar starts at x 14 and is 10 wide; with a gap of 12 the contents begin at 14 + 10 +
// 12 = 36. Painting and the layout's margins share these values, which keeps the text clear of the
// bar.
constexpr int accountRowPad = 14;
constexpr QSizeF accountRowBar{10, 38};

} // namespace

// Footer and actions may each be null and then take no room. The labels and pills are made without
// naming a parent: they become children of this row once the middle column joins the layout
// installed on it, and Qt deletes them with the row.
SettingsAccountRow::SettingsAccountRow(QWidget *footer, QWidget *actions, QWidget *parent)
    : QWidget(parent)
    , _look(kit_look::initialLook())
    , _title(new IntegrationElidedLabel("accountRowTitle"))
    , _badge(new IntegrationPill)
    , _errorPill(new IntegrationPill)
    , _subtitle(new IntegrationElidedLabel("accountRowSubtitle"))
    , _error(integration_pieces::plainLabel("accountRowError", true))
    , _hint(integration_pieces::plainLabel("accountRowHint", true))
    , _lastSync(integration_pieces::plainLabel("accountRowLastSync"))
    , _footer(footer)
    , _actions(actions)
{
    setObjectName(QStringLiteral("settingsAccountRow"));
    _badge->setObjectName(QStringLiteral("accountRowBadge"));
    _errorPill->setObjectName(QStringLiteral("accountRowErrorPill"));
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(8);
    titleLine->addWidget(_title);
    titleLine->addWidget(_badge, 0, Qt::AlignVCenter);
    titleLine->addWidget(_errorPill, 0, Qt::AlignVCenter);
    titleLine->addStretch(1);
    auto *middle = new QVBoxLayout;
    middle->setSpacing(3);
    middle->addLayout(titleLine);
    middle->addWidget(_subtitle);
    middle->addWidget(_error);
    middle->addWidget(_hint);
    middle->addWidget(_lastSync);
    if (_footer) {
        // The layout adds its own spacing of 3 as well, so 8 - 3 = 5 more gives a gap of 8 above
        // the footer.
        middle->addSpacing(8 - middle->spacing());
        middle->addWidget(_footer);
    }
    auto *row = new QHBoxLayout(this);
    // The bar is painted; its room is kept here.
    row->setContentsMargins(accountRowPad + int(accountRowBar.width()) + 12, accountRowPad,
                            accountRowPad, accountRowPad);
    row->setSpacing(12);
    row->addLayout(middle, 1);
    if (_actions)
        row->addWidget(_actions, 0, Qt::AlignTop);
}

void SettingsAccountRow::setFields(const SettingsAccountRowFields &fields, const KitLook &look)
{
    _fields = fields;
    _look = look;
    const QColor accent = QColor::fromRgba(fields.accentColor);
    const QColor muted = look.secondaryText();
    _title->setFullText(fields.title);
    integration_pieces::styleLabel(_title, look, 14, 700, look.onSurface);
    _badge->setPill(fields.badge, accent, 0.14, look);
    _errorPill->setPill(look.text(QStringLiteral("settings_calendars_sync_error")), look.danger,
                        0.15, look);
    _errorPill->setVisible(fields.hasError);
    _subtitle->setFullText(fields.subtitle);
    integration_pieces::styleLabel(_subtitle, look, 12, 400, muted);

    // A missing and an empty text both hide the line; the label then keeps its old text unseen.
    // The pill and the outline go by hasError instead, so a failure stored without a message still
    // shows as one.
    const QString error = fields.errorText.value_or(QString());
    _error->setVisible(!error.isEmpty());
    if (!error.isEmpty()) {
        _error->setText(look.text(QStringLiteral("sync_error_detail"), {{"error", error}}));
        integration_pieces::styleLabel(_error, look, 12, 500, look.danger);
        // The program's style sheet gives a label back the palette it was first shown with
        // whenever it is applied again (a new look, the window opened anew): the error keeps its
        // colour through a sheet of its own.
        _error->setStyleSheet(
            QStringLiteral("QLabel { color: %1; }").arg(look.danger.name(QColor::HexArgb)));
        // At most three lines.
        _error->setMaximumHeight(_error->fontMetrics().lineSpacing() * 3 + 2);
    }
    const QString hint = fields.hint.value_or(QString());
    _hint->setVisible(!hint.isEmpty());
    _hint->setText(hint);
    integration_pieces::styleLabel(_hint, look, 11.5, 400, muted);
    _lastSync->setVisible(fields.showLastSync);
    // After a failure the time is that of the last sync that worked, not of the one that failed.
    _lastSync->setText(
        look.text(fields.hasError ? QStringLiteral("settings_calendars_last_successful_sync")
                                  : QStringLiteral("settings_calendars_last_sync")) +
        QLatin1Char(' ') + date_utils::formatLastSync(fields.lastSyncAt, look.german));
    integration_pieces::styleLabel(_lastSync, look, 11.5, 400, kit_look::withAlpha(muted, 0.8));
    // Outline, background and bar are painted from the stored fields and look, so they need a
    // repaint of their own besides the labels' changes.
    update();
}

void SettingsAccountRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal width = _fields.hasError ? 1.2 : 0.8;
    const QColor outline =
        _fields.hasError ? kit_look::withAlpha(_look.danger, 0.5) : _look.divider;
    // A pen is centred on its path, so half of it would fall outside the widget and be cut off:
    // with the error's width of 1.2 the rectangle moves in by 0.6 on each side.
    const qreal inset = width / 2;
    p.setPen(QPen(outline, width));
    p.setBrush(_look.card);
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 12, 12);
    // Painted after the card, whose brush would cover it otherwise. Its height stays 38 however
    // tall the card grows.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(_fields.accentColor));
    p.drawRoundedRect(QRectF(QPointF(accountRowPad, accountRowPad), accountRowBar), 4, 4);
}
