/*
 * Builds the appearance column and the reset card that closes it. The reset card clears the header
 * of its base card and lays out its own row once, with empty labels; refreshLook then fills in
 * text, fonts and colours for the current look. A click runs the coroutine reset(), which waits
 * for the store and then reports through the shared messages object. The section keeps no settings
 * of its own: it hands the same store to its cards and stacks them.
 */
#include "settings_window/settings_design_section.h"

#include "icons/icon_cache.h"
#include "messages/state_messages.h"
#include "settings/store/settings_store.h"
#include "settings_window/settings_design_cards.h"
#include "settings_window/settings_glow_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

SettingsDesignResetCard::SettingsDesignResetCard(SettingsStore &settings, StateMessages &messages,
                                                 QWidget *parent)
    : SettingsDesignCard(settings, Icon::Restore, parent)
    , _tile(new QLabel(this))
    , _heading(new QLabel(this))
    , _line(new QLabel(this))
    , _button(new QPushButton(this))
    , _messages(messages)
{
    setObjectName(QStringLiteral("settingsDesignResetCard"));
    // One row, no heading: the icon tile, the two lines and the button.
    while (QLayoutItem *item = header()->takeAt(0)) {
        // takeAt removes the item from the layout but leaves its widget a child of the card, so
        // without hiding it would still be painted at its old place.
        if (QWidget *widget = item->widget())
            widget->hide();
        // An item taken from a layout belongs to the caller. Deleting it does not delete the
        // widget it wrapped.
        delete item;
    }
    _tile->setFixedSize(40, 40);
    _tile->setAlignment(Qt::AlignCenter);
    _heading->setWordWrap(true);
    _line->setWordWrap(true);
    _button->setObjectName(QStringLiteral("designReset"));
    _button->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(_tile);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(_heading);
    texts->addWidget(_line);
    // The stretch gives the texts the spare width, which also sets where they wrap; the tile and
    // the button get none of it.
    row->addLayout(texts, 1);
    row->addWidget(_button);
    body()->addLayout(row);
    // The returned task is dropped on purpose: a QCoro coroutine runs on to its end without it.
    connect(_button, &QPushButton::clicked, this, [this] { reset(); });
    refreshCard();
}

QCoro::Task<> SettingsDesignResetCard::reset()
{
    // The card can be destroyed while the coroutine is suspended; the QPointer then turns null,
    // where a plain this would dangle.
    QPointer<SettingsDesignResetCard> self(this);
    // Taken before the wait, so the code after it need not go through the card for it. The
    // messages object must outlive the wait.
    StateMessages &messages = _messages;
    co_await _settings.resetAppearanceToDefaults();
    // A hidden card shows no note either, although the reset itself has been done by then.
    if (!self || !self->isVisible())
        co_return;
    messages.show(self->look().german ? QStringLiteral("Design auf Standard zurückgesetzt")
                                      : QStringLiteral("Appearance reset to default"),
                  SnackTone::Success, SnackIcon::None, 2000);
}

void SettingsDesignResetCard::refreshLook()
{
    const KitLook kit = look();
    const bool german = kit.german;
    const QColor accent = this->accent();
    // 20 px in a tile of 40, centred, leaves 10 px around the icon.
    _tile->setPixmap(icon_cache::icon(Icon::Restore, 20, accent).pixmap(20, 20));
    _tile->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 10px; }")
                             .arg(cssColour(kit_look::withAlpha(accent, 0.12))));
    _heading->setText(german ? QStringLiteral("Standard-Design wiederherstellen")
                             : QStringLiteral("Reset to default design"));
    styleLabel(_heading, 13, 700, kit.onSurface);
    // The defaults are spelled out here and not read from the store, so a change of the defaults
    // needs both texts changed too.
    _line->setText(german ? QStringLiteral("Ozeanblau, heller Modus, Inter-Schriftart, 100% "
                                           "Skalierung")
                          : QStringLiteral("Ocean blue, light mode, Inter font, 100% scale"));
    styleLabel(_line, 11, 400, kit.muted);
    _button->setText(text("design_reset_appearance"));
    _button->setIcon(icon_cache::icon(Icon::Refresh, 16, accent));
    _button->setFont(kit.font(12, 600));
    // %1 stands twice in the sheet, and arg replaces both, so text and border share the accent.
    // The sheet names no font, which leaves the one set above in force.
    _button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %1;"
                       " border-radius: 10px; padding: 6px 14px; }"
                       "QPushButton:hover { background: %2; }"
                       "QPushButton:focus { border-width: 2px; }")
            .arg(cssColour(accent), cssColour(kit_look::withAlpha(accent, 0.08))));
}

SettingsDesignSection::SettingsDesignSection(SettingsStore &settings, StateMessages &messages,
                                             QWidget *parent)
    : QWidget(parent)
    , _palette(new SettingsThemePaletteCard(settings, this))
    , _font(new SettingsFontCard(settings, this))
    , _background(new SettingsBackgroundStyleCard(settings, this))
    , _glow(new SettingsGlowCard(settings, this))
    , _scale(new SettingsScaleCard(settings, this))
    , _reset(new SettingsDesignResetCard(settings, messages, this))
{
    setObjectName(QStringLiteral("settingsDesignSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    // The order of this list is the order on screen. The element type is spelled out because the
    // cards are of different classes, from which no common type would be deduced.
    for (QWidget *card :
         std::initializer_list<QWidget *>{_palette, _font, _background, _glow, _scale, _reset})
        column->addWidget(card);
    // Takes up the spare height, so the cards stay together at the top instead of spreading out.
    column->addStretch(1);
}
