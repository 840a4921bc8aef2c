/*
 * Stacks the language card above the cards for work hours, mail notices and the shortcut. The
 * other three are made once and look after themselves; the language card is rebuilt here on each
 * change of the look, inside a slot that holds its place. Its two painted tiles never change their
 * own state: a tap writes the language to the store, and the next rebuild makes tiles with the new
 * selection.
 */
#include "settings_window/settings_general_section.h"

#include "look/kit_look_provider.h"
#include "look/kit_widget.h"
#include "settings/store/settings_store.h"
#include "settings_window/settings_card.h"
#include "settings_window/settings_email_notify_card.h"
#include "settings_window/settings_shortcut_card.h"
#include "settings_window/settings_work_hours_card.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// One language: its code, its own name and its name in the other language, with a radio mark.
// Each tile names its language the same way in both interface languages.
class SettingsLanguageTile : public KitWidget
{
public:
    SettingsLanguageTile(QString code, QString name, QString other, bool selected, QColor accent,
                         std::function<void()> onTap, QWidget *parent)
        : KitWidget(parent)
        , _code(std::move(code))
        , _name(std::move(name))
        , _other(std::move(other))
        , _selected(selected)
        , _accent(accent)
        , _onTap(std::move(onTap))
    {
        setTappable(true);
        // The text is painted and not held in a label, so a screen reader learns the name from
        // here.
        setAccessibleName(_name);
        // The class is local to this file and languageTiles() hands out plain QWidget pointers;
        // the property lets their holder read the selection.
        setProperty("selected", selected);
        setMinimumHeight(64);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    bool selected() const { return _selected; }

protected:
    QSize sizeHint() const override { return {160, 64}; }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const KitLook &l = look();
        // The inset is half of the thickest border, 1.4, so the stroke stays inside the widget and
        // is not cut off at the edges.
        const QRectF box = QRectF(rect()).adjusted(0.7, 0.7, -0.7, -0.7);
        if (_selected)
            paintFrame(painter, box, 12, kit_look::withAlpha(_accent, l.dark ? 0.15 : 0.10),
                       _accent, 1.4);
        else
            paintFrame(painter, box, 12, kit_look::withAlpha(l.muted, l.dark ? 0.08 : 0.04),
                       l.divider, 0.8);
        // The code in a small square.
        const QRectF badge(14, (height() - 34) / 2.0, 34, 34);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit_look::withAlpha(_selected ? _accent : l.muted, 0.14));
        painter.drawRoundedRect(badge, 8, 8);
        painter.setFont(l.font(12, 800));
        painter.setPen(_selected ? _accent : l.muted);
        painter.drawText(badge, Qt::AlignCenter, _code);
        // Name over the other language's word for it.
        const qreal textLeft = badge.right() + 12;
        const QRectF mark(width() - 14 - 18, (height() - 18) / 2.0, 18, 18);
        // The texts get what is left between badge and mark. At a width of 160 the badge ends at
        // 48 and the text starts at 60; the mark starts at 128, so 128 - 8 - 60 leaves 60 px.
        const qreal textWidth = mark.left() - 8 - textLeft;
        painter.setFont(l.font(14, _selected ? 700 : 600));
        painter.setPen(_selected ? _accent : l.onSurface);
        // The two lines meet just below the middle: at a height of 64 the name takes 13 to 33 and
        // the other name 33 to 51.
        painter.drawText(QRectF(textLeft, height() / 2.0 - 19, textWidth, 20),
                         Qt::AlignLeft | Qt::AlignVCenter, _name);
        painter.setFont(l.font(12, 400));
        painter.setPen(l.muted);
        painter.drawText(QRectF(textLeft, height() / 2.0 + 1, textWidth, 18),
                         Qt::AlignLeft | Qt::AlignVCenter, _other);
        // The radio mark: filled in the accent when chosen, an empty pale ring otherwise.
        if (_selected) {
            painter.setPen(QPen(_accent, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(mark.adjusted(1, 1, -1, -1));
            painter.setPen(Qt::NoPen);
            painter.setBrush(_accent);
            // 5 px off each side of the 18 px mark leaves a dot of 8 px inside the ring.
            painter.drawEllipse(mark.adjusted(5, 5, -5, -5));
        } else {
            painter.setPen(QPen(kit_look::withAlpha(l.muted, 0.5), 1.6));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(mark.adjusted(1, 1, -1, -1));
        }
        if (hasFocus())
            paintFocusFrame(painter, box, 12);
    }
    // Only reports the tap. _selected stays as it was built, so the mark moves when new tiles
    // replace these. Nothing touches the tile after the call, which may lead to its replacement.
    void tapped(const QPointF &) override { _onTap(); }

private:
    QString _code;
    QString _name;
    QString _other;
    bool _selected;
    QColor _accent;
    std::function<void()> _onTap;
};

} // namespace

SettingsGeneralSection::SettingsGeneralSection(SettingsStore &settings, WorkspacesStore &workspaces,
                                               CapacityStore &capacity, QWidget *parent)
    : QWidget(parent)
    , _settings(settings)
    , _languageSlot(new QWidget(this))
{
    setObjectName(QStringLiteral("settingsGeneralSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // The slot keeps the language card at the top. Added straight to the column, a rebuilt card
    // would land below the shortcut card.
    auto *slot = new QVBoxLayout(_languageSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_languageSlot);
    _workHours = new SettingsWorkHoursCard(settings, workspaces, capacity, this);
    column->addWidget(_workHours);
    _emailNotify = new SettingsEmailNotifyCard(settings, this);
    column->addWidget(_emailNotify);
    _shortcut = new SettingsShortcutCard(settings, this);
    column->addWidget(_shortcut);
    // The tiles show the chosen language, which is part of the look.
    kit_look::follow(this, [this](const KitLook &) { _rebuildLanguage(); });
}

void SettingsGeneralSection::_rebuildLanguage()
{
    // The change of language may come from a tap on a tile of this card, which is then still
    // running its handler. Hence it is hidden now and deleted from the event loop.
    if (_language) {
        _language->hide();
        _language->deleteLater();
    }
    const KitLook look = kit_look::current();
    // Captured by the tap handlers in place of the section, so they rely only on the store still
    // being there.
    SettingsStore *settings = &_settings;
    const QColor accent = SettingsCard::accentOf(look);
    auto *card =
        new SettingsCard(look, accent, Icon::Translate,
                         look.text(QStringLiteral("settings_general_language")), _languageSlot);
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    // Everything but "de" counts as English, so exactly one of the two tiles is selected whatever
    // code is stored.
    const bool german = settings->language() == QLatin1String("de");
    auto *de = new SettingsLanguageTile(
        QStringLiteral("DE"), QStringLiteral("Deutsch"), QStringLiteral("German"), german, accent,
        [settings] { settings->setLanguage(QStringLiteral("de")); }, card);
    de->setObjectName(QStringLiteral("settingsLanguage_de"));
    auto *en = new SettingsLanguageTile(
        QStringLiteral("EN"), QStringLiteral("English"), QStringLiteral("Englisch"), !german,
        accent, [settings] { settings->setLanguage(QStringLiteral("en")); }, card);
    en->setObjectName(QStringLiteral("settingsLanguage_en"));
    // Equal stretch makes both tiles equally wide.
    tiles->addWidget(de, 1);
    tiles->addWidget(en, 1);
    // Replaces the pointers to the former tiles, which go with the old card.
    _tiles = {de, en};
    card->body()->addLayout(tiles);
    _language = card;
    _languageSlot->layout()->addWidget(card);
}
