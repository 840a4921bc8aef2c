/*
 * Lists the modules that can be switched off, one row each, driven by a constant table of icon,
 * text keys, colour and accessors. _rebuild walks the table, reads each state from the features
 * store and makes a row with icon tile, title, status chip, description and switch. A switch
 * writes through the setter of its table entry; a change of the features or of the look then calls
 * _rebuild again, which replaces the whole card.
 */
#include "settings_window/settings_features_section.h"

#include "editing/kit_labels.h"
#include "icons/icon_painter.h"
#include "look/kit_look_provider.h"
#include "selection/ui_switch.h"
#include "settings/store/settings_store.h"
#include "settings_window/settings_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// One row of the table. The pointers to the getter and setter let a single loop serve modules
// whose accessors have different names.
struct FeatureModule
{
    Icon icon;
    const char *titleKey;
    const char *descriptionKey;
    // In the form 0xAARRGGBB; the leading FF makes the colour opaque.
    QRgb colour;
    bool (FeaturesStore::*read)() const;
    void (FeaturesStore::*write)(bool);
};

// The order here is the order of the rows and of the lists behind switches() and statusChips(). A
// further entry gives a further row without a change to the loop.
const FeatureModule featureModules[] = {
    {Icon::Calendar, "settings_features_calendar_timeline",
     "settings_features_syncs_caldav_events_shows", 0xFF0284C7, &FeaturesStore::enableCalendar,
     &FeaturesStore::setEnableCalendar},
    {Icon::MarkUnread, "settings_features_email_integration",
     "settings_features_shows_email_inbox_header", 0xFF38BDF8, &FeaturesStore::enableEmail,
     &FeaturesStore::setEnableEmail},
    {Icon::Document, "home_main_section_switcher_notes_studio",
     "settings_features_full_featured_rich_note", 0xFFA78BFA, &FeaturesStore::enableNotesStudio,
     &FeaturesStore::setEnableNotesStudio},
};

// The module's icon on a tile: tinted in its colour while on, neutral and muted while off.
class FeatureIconTile : public QWidget
{
public:
    FeatureIconTile(Icon icon, QColor colour, QColor neutral, QWidget *parent)
        : QWidget(parent)
        , _icon(icon)
        , _colour(colour)
        , _neutral(neutral)
    {
        setFixedSize(38, 38);
    }

    // Both are plain fields to be set before the first paint. Changing them later does not repaint
    // the tile, as nothing calls update().
    bool on = true;
    QColor muted;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(on ? kit_look::withAlpha(_colour, 0.15) : _neutral);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
        // 9 px off each side of the 38 px tile leaves an icon of 20 px.
        icon_painter::paint(painter, _icon, QRectF(rect()).adjusted(9, 9, -9, -9),
                            on ? _colour : muted);
    }

private:
    Icon _icon;
    QColor _colour;
    QColor _neutral;
};

QLabel *featureStatusChip(const QString &text, const QColor &colour, const QColor &fill,
                          const KitLook &look, QWidget *parent)
{
    QLabel *chip = kit_labels::plain(text, look.font(10.5, 700), colour, parent);
    chip->setContentsMargins(8, 2, 8, 2);
    chip->setAttribute(Qt::WA_StyledBackground);
    // HexArgb keeps the alpha in the name. The default format drops it, and the pale fill would
    // come out as a solid colour.
    chip->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 8px; color: %2; }")
                            .arg(fill.name(QColor::HexArgb), colour.name(QColor::HexArgb)));
    return chip;
}

} // namespace

SettingsFeaturesSection::SettingsFeaturesSection(SettingsStore &settings, QWidget *parent)
    : QWidget(parent)
    , _settings(settings)
{
    setObjectName(QStringLiteral("settingsFeaturesSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The layout has to be installed first, because _rebuild adds the card to it and these
    // registrations may lead there.
    StateStore::subscribe(settings, this, StateAspect::Features, [this] { _rebuild(); });
    kit_look::follow(this, [this](const KitLook &) { _rebuild(); });
}

void SettingsFeaturesSection::_rebuild()
{
    // The old card may hold the switch whose handler led here, so it is deleted later, from the
    // event loop. Hiding it takes it out of the layout's room at once.
    if (_body) {
        _body->hide();
        _body->deleteLater();
    }
    // Both lists point into the old card; they are emptied before its deletion and filled again by
    // the loop below.
    _switches.clear();
    _chips.clear();
    const KitLook look = kit_look::current();
    SettingsStore &settings = _settings;
    const QColor accent = SettingsCard::accentOf(look);
    // Shared by the tile and the status chip of a module that is off, so both show the same grey;
    // a little stronger on dark.
    const QColor neutral = kit_look::withAlpha(look.muted, look.dark ? 0.14 : 0.10);
    auto *card =
        new SettingsCard(look, accent, Icon::Dashboard,
                         look.text(QStringLiteral("settings_features_module_management")), this);
    for (const FeatureModule &module : featureModules) {
        // The inner parentheses are needed: a call binds tighter than .*, so without them the
        // expression would not compile.
        const bool on = (settings.features().*module.read)();
        auto *row = new QWidget(card);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(12, 10, 12, 10);
        line->setSpacing(12);
        row->setAttribute(Qt::WA_StyledBackground);
        // The selector names the row by its object name. A bare QWidget selector would also match
        // the child widgets and draw the border around each of them.
        row->setStyleSheet(
            QStringLiteral("QWidget#%1 { border: 1px solid %2; border-radius: 10px; }")
                .arg(QStringLiteral("featureRow"), look.divider.name(QColor::HexArgb)));
        // Must equal the name in the selector above, or the row has no border.
        row->setObjectName(QStringLiteral("featureRow"));
        auto *tile =
            new FeatureIconTile(module.icon, QColor::fromRgba(module.colour), neutral, row);
        tile->on = on;
        tile->muted = look.muted;
        line->addWidget(tile);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(3);
        auto *titleRow = new QHBoxLayout;
        titleRow->setSpacing(8);
        titleRow->addWidget(kit_labels::plain(look.text(QString::fromLatin1(module.titleKey)),
                                              look.font(13.5, 700),
                                              on ? look.onSurface : look.muted, row));
        QLabel *chip =
            on ? featureStatusChip(look.text(QStringLiteral("detail_active")), look.success,
                                   kit_look::withAlpha(look.success, 0.14), look, row)
               : featureStatusChip(look.text(QStringLiteral("settings_features_disabled")),
                                   look.muted, neutral, look, row);
        titleRow->addWidget(chip);
        // Keeps the chip right beside the title instead of letting the two share the full width.
        titleRow->addStretch(1);
        texts->addLayout(titleRow);
        QLabel *description =
            kit_labels::plain(look.text(QString::fromLatin1(module.descriptionKey)),
                              look.font(12, 400), look.muted, row);
        description->setWordWrap(true);
        texts->addWidget(description);
        line->addLayout(texts, 1);
        FeaturesStore *store = &settings.features();
        // The handler keeps copies of the store pointer and the setter pointer. It needs neither
        // the section nor this row's local variables when the switch is used later.
        const auto write = module.write;
        auto *toggle = new UiSwitch(
            on, [store, write](bool value) { (store->*write)(value); }, 1.2, accent, row);
        line->addWidget(toggle);
        card->body()->addWidget(row);
        // Switch and chip are appended in the same pass, so index i in both lists belongs to entry
        // i of the table.
        _switches << toggle;
        _chips << chip;
    }
    _body = card;
    layout()->addWidget(card);
}
