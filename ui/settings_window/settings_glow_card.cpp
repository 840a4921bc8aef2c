/*
 * Lets the user choose how many tones the background glow has, pick a tone and give it a colour,
 * or take a ready preset. The constructor makes empty tiles and wires their taps; refreshLook
 * fills them from the store, so text, dots and selection come from one place. Count and colours
 * live in the store, while the tone being edited, _selectedStop, is kept only in the card. It
 * counts from 1 and is fitted to the count whenever that changes. SettingsGlowPreview paints the
 * gradient strip it is handed.
 */
#include "settings_window/settings_glow_card.h"

#include "framing/ui_wrap_layout.h"
#include "selection/ui_swatch_row.h"
#include "settings/store/settings_store.h"
#include "settings_window/settings_design_option_tile.h"
#include "settings_window/settings_glow_model.h"
#include "settings_window/settings_swatch_row_palettes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Gathers count and tones into the value the model functions work on. It takes the effective
// colours, and the preview, dots and selections are all derived from this one result.
settings_glow_model::Glow glowOf(const SettingsStore &settings)
{
    return {.count = settings.glowStopsCount(),
            .tones = {settings.effectiveGlowColor1(), settings.effectiveGlowColor2(),
                      settings.effectiveGlowColor3()}};
}

// Keeps the order of the palette, because the swatch row reports a choice as an index and onChosen
// looks it up in the same palette.
QList<QColor> glowSwatchColours()
{
    QList<QColor> colours;
    for (const QRgb seed : settings_palettes::seedColorPalette())
        colours.append(QColor::fromRgba(seed));
    return colours;
}

} // namespace

SettingsGlowCard::SettingsGlowCard(SettingsStore &settings, QWidget *parent)
    : SettingsDesignCard(settings, Icon::Blur, parent)
    , _badge(new QLabel(this))
    , _hint(new QLabel(this))
    , _details(new QWidget(this))
    , _preview(new SettingsGlowPreview(_details))
    , _toneLabel(new QLabel(_details))
    , _swatches(
          new UiSwatchRow(glowSwatchColours(), {.diameter = 28, .gap = 8, .ring = 2.2}, _details))
    , _presetLabel(new QLabel(_details))
{
    setObjectName(QStringLiteral("settingsGlowCard"));
    _badge->setObjectName(QStringLiteral("glowBadge"));
    header()->addWidget(_badge);
    _hint->setWordWrap(true);
    body()->addWidget(_hint);
    auto *counts = new QHBoxLayout;
    counts->setSpacing(8);
    for (const settings_glow_model::CountOption &option : settings_glow_model::countOptions()) {
        // Made without content; refreshLook sets title and selection, and finds the tile by its
        // position in the list.
        auto *tile = new SettingsDesignOptionTile({}, this);
        tile->setFixedTileHeight(36);
        // Copied so that the handler owns its value; the option is a reference that ends with the
        // loop.
        const int val = option.val;
        // The new count is stored first, because _setSelectedStop may run refreshLook, which reads
        // the count back from the store.
        tile->onTapped = [this, val] {
            _settings.setGlowStopsCount(val);
            _setSelectedStop(settings_glow_model::selectedStopFor(_selectedStop, val));
        };
        counts->addWidget(tile, 1);
        _counts.append(tile);
    }
    body()->addLayout(counts);

    // Preview, tones, swatches and presets all sit in _details, so hiding that one widget hides
    // them together.
    auto *details = new QVBoxLayout(_details);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(10);
    details->addWidget(_preview);
    details->addWidget(_toneLabel);
    auto *tones = new QHBoxLayout;
    tones->setSpacing(8);
    for (int tone = 1; tone <= 3; ++tone) {
        auto *tile = new SettingsDesignOptionTile({}, _details);
        tile->setFixedTileHeight(40);
        tile->onTapped = [this, tone] { _setSelectedStop(tone); };
        tones->addWidget(tile, 1);
        _tones.append(tile);
    }
    details->addLayout(tones);
    details->addWidget(_swatches);
    // Colours the tone selected at the moment of the click, as _selectedStop is read then and not
    // when the handler is made. Tone 3 falls to the last branch.
    _swatches->onChosen = [this](int index) {
        const QRgb colour = settings_palettes::seedColorPalette().at(index);
        SettingsStore &settings = _settings;
        if (_selectedStop == 1)
            settings.setGlowColor1(colour);
        else if (_selectedStop == 2)
            settings.setGlowColor2(colour);
        else
            settings.setGlowColor3(colour);
    };
    details->addWidget(_presetLabel);
    // Each chip as wide as its name, wrapping onto further rows when the card runs out of width.
    auto *presets = new UiWrapLayout(8, 8);
    const QList<settings_glow_model::Preset> all = settings_glow_model::presets();
    for (int i = 0; i < all.size(); ++i) {
        auto *chip = new SettingsDesignOptionTile({}, _details);
        chip->setFixedTileHeight(34);
        // The handler takes its own copy, since the local list is gone when the constructor
        // returns.
        const settings_glow_model::Preset preset = all.at(i);
        chip->onTapped = [this, preset] {
            // Colours and count go to the store in one call, before the edited tone is fitted to
            // the new count.
            _settings.setGlowPreset(preset.c1, preset.c2, preset.c3, preset.count);
            _setSelectedStop(settings_glow_model::selectedStopFor(_selectedStop, preset.count));
        };
        presets->addWidget(chip);
        _presets.append(chip);
    }
    details->addLayout(presets);
    body()->addWidget(_details);
    // Comes last, once the tiles exist that refreshLook reaches by index.
    refreshCard();
}

// The edited tone is not in the store, so no change of the settings announces it; the card has to
// refresh itself here. Choosing the same tone again does nothing.
void SettingsGlowCard::_setSelectedStop(int stop)
{
    if (_selectedStop == stop)
        return;
    _selectedStop = stop;
    refreshLook();
}

// Brings the whole card in line with the store and the look. It assigns _selectedStop directly,
// because going through _setSelectedStop would call this method again from within.
void SettingsGlowCard::refreshLook()
{
    const SettingsStore &settings = _settings;
    const KitLook kit = look();
    const settings_glow_model::Glow glow = glowOf(settings);
    // A count lowered elsewhere (a preset, the reset, a reload) moves the edited tone too.
    _selectedStop = settings_glow_model::selectedStopFor(_selectedStop, glow.count);
    const QColor accent = this->accent();

    setTitle(text("settings_glow_background_colors"));
    _badge->setVisible(glow.count > 0);
    _badge->setText(text("settings_glow_tone_count")
                        .replace(QStringLiteral("{count}"), QString::number(glow.count)));
    styleBadge(_badge, accent, kit.font(11, 600));
    _hint->setText(text("settings_glow_choose_whether_ambient_gradient"));
    styleLabel(_hint, 12, 400, kit.muted);

    const QList<settings_glow_model::CountOption> options = settings_glow_model::countOptions();
    // Option i belongs to tile i: the constructor made one tile per entry of the same list. The
    // loop over the presets below relies on the same pairing.
    for (int i = 0; i < options.size(); ++i) {
        _counts[i]->setContent(
            {.title = text(options.at(i).labelKey), .titlePx = 11, .centred = true});
        _counts[i]->setSelected(options.at(i).val == glow.count, accent);
    }

    // With no tones there is nothing to preview or colour, so the count tiles remain and the rest
    // goes.
    _details->setVisible(glow.count > 0);
    _preview->setGradient(settings_glow_model::previewStops(glow),
                          text("settings_glow_gradient_preview"), kit.border());
    _toneLabel->setText(text("settings_glow_select_tone_configure"));
    styleLabel(_toneLabel, 12, 600, kit.onSurface);
    for (int tone = 1; tone <= 3; ++tone) {
        SettingsDesignOptionTile *tile = _tones[tone - 1];
        // All three tiles are kept and filled, but only the first ones show: with a count of 2,
        // tones 1 and 2 are visible and 3 is hidden.
        tile->setVisible(tone <= glow.count);
        tile->setContent({.title = text(settings_glow_model::toneLabelKey(tone, glow.count)),
                          .dots = {QColor::fromRgba(glow.tones.at(size_t(tone - 1)))},
                          .titlePx = 11});
        tile->setSelected(tone == _selectedStop, accent);
    }
    _swatches->setSelected(
        settings_glow_model::selectedSwatch(glow, _selectedStop, settings.isGrayscale()));
    _presetLabel->setText(text("settings_glow_curated_color_combinations"));
    styleLabel(_presetLabel, 12, 600, kit.onSurface);
    const QList<settings_glow_model::Preset> all = settings_glow_model::presets();
    for (int i = 0; i < all.size(); ++i) {
        const settings_glow_model::Preset &preset = all.at(i);
        // One to three dots: the first colour is required, the other two are optional and add a
        // dot only when set.
        QList<QColor> dots{QColor::fromRgba(preset.c1)};
        if (preset.c2)
            dots.append(QColor::fromRgba(*preset.c2));
        if (preset.c3)
            dots.append(QColor::fromRgba(*preset.c3));
        _presets[i]->setContent({.title = text(preset.nameKey), .dots = dots, .titlePx = 11});
        // In grayscale no preset is marked, even when its colours match the glow.
        _presets[i]->setSelected(
            !settings.isGrayscale() && settings_glow_model::presetSelected(preset, glow), accent);
    }
}

SettingsGlowPreview::SettingsGlowPreview(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("glowPreview"));
    setFixedHeight(40);
}

void SettingsGlowPreview::setGradient(const QGradientStops &stops, const QString &caption,
                                      const QColor &border)
{
    _stops = stops;
    _caption = caption;
    _border = border;
    // Schedules the repaint; the new values are otherwise only stored.
    update();
}

void SettingsGlowPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so the 1 px border, centred on its path, lies wholly inside
    // the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Both ends lie on the top edge, so the colours run purely from left to right.
    QLinearGradient gradient(box.topLeft(), box.topRight());
    gradient.setStops(_stops);
    painter.setPen(QPen(_border, 1));
    painter.setBrush(gradient);
    painter.drawRoundedRect(box, 10, 10);
    QFont font = this->font();
    font.setBold(true);
    painter.setFont(font);
    // The caption is drawn twice, first in translucent black one pixel lower and then in white, so
    // that it stands out on pale tones as well as on dark ones.
    painter.setPen(QColor(0, 0, 0, 140));
    painter.drawText(rect().translated(0, 1), Qt::AlignCenter, _caption);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, _caption);
}
