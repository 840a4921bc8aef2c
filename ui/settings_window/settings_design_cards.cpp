/*
 * Four cards that tie parts of the stored appearance to controls. The handlers of the controls
 * write to the settings store and leave the widgets alone. When the store or the look provider
 * reports a change, the base class runs refreshLook(), which reads the store afresh and sets
 * texts, colours and selection. The constructors create and wire the widgets and end with
 * refreshCard() for the first fill. Tiles are matched to their options by index, so the lists of
 * settings_design_model must keep the same length and order between calls. The handlers refer to
 * the store, which has to outlive the cards.
 */
#include "settings_window/settings_design_cards.h"

#include "framing/ui_wrap_layout.h"
#include "icons/icon_view.h"
#include "selection/ui_swatch_row.h"
#include "selection/ui_switch.h"
#include "settings/store/settings_store.h"
#include "settings_window/settings_design_model.h"
#include "settings_window/settings_design_option_tile.h"
#include "settings_window/settings_swatch_row_palettes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Keeps the order of the palette, because a swatch is later known by its index alone. fromRgba()
// also keeps the alpha byte, which the plain QColor constructor would ignore.
QList<QColor> seedColours()
{
    QList<QColor> colours;
    for (const QRgb seed : settings_palettes::seedColorPalette())
        colours.append(QColor::fromRgba(seed));
    return colours;
}

// Created empty: text, font and colour come from refreshLook(), so they follow the language and
// the look. Plain text keeps a translation with markup characters from being read as rich text.
QLabel *designHint(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A pill with a text on a tint of its colour, at the heading's right.
QLabel *designBadge(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // The font badge shows a stored family name, which must appear as written and not be read as
    // markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// --- Theme palette ---------------------------------------------------------------------------

SettingsThemePaletteCard::SettingsThemePaletteCard(SettingsStore &settings, QWidget *parent)
    : SettingsDesignCard(settings, Icon::Sparkle, parent)
    , _hint(designHint(this))
    , _modeIcon(new IconView(Icon::LightMode, 20, Qt::black, this))
    , _modeTitle(new QLabel(this))
    , _modeLine(new QLabel(this))
    , _switch(new UiSwitch(
          settings.isDark(), [&settings](bool on) { settings.setDarkMode(on); }, 1.2, {}, this))
    , _seedLabel(new QLabel(this))
    , _swatches(new UiSwatchRow(seedColours(), {.diameter = 32, .gap = 10, .ring = 2.5}, this))
    , _grayscale(new SettingsDesignOptionTile({.radio = true, .titlePx = 13, .linePx = 11}, this))
{
    setObjectName(QStringLiteral("settingsThemePaletteCard"));
    header()->addSpacing(18); // room for the accent dot painted at the right
    body()->addWidget(_hint);
    auto *mode = new QHBoxLayout;
    mode->setSpacing(10);
    mode->addWidget(_modeIcon);
    auto *modeText = new QVBoxLayout;
    modeText->setSpacing(2);
    modeText->addWidget(_modeTitle);
    modeText->addWidget(_modeLine);
    mode->addLayout(modeText, 1);
    mode->addWidget(_switch);
    body()->addLayout(mode);
    body()->addWidget(_seedLabel);
    body()->addWidget(_swatches);
    _grayscale->setFixedTileHeight(60);
    _grayscale->setObjectName(QStringLiteral("grayscaleTile"));
    body()->addWidget(_grayscale);
    // The index is looked up in the same palette that seedColours() built the row from, so both
    // have to agree in length and order. Capturing the reference parameter by reference binds the
    // lambda to the store itself, so it stays valid after the constructor returns.
    _swatches->onChosen = [&settings](int index) {
        settings.setPrimaryColor(settings_palettes::seedColorPalette().at(index));
    };
    _grayscale->onTapped = [&settings] { settings.setThemePreset(); };
    // Comes last because refreshLook() uses the widgets created above, and from this constructor
    // the virtual call reaches this class's override.
    refreshCard();
}

void SettingsThemePaletteCard::refreshLook()
{
    const SettingsStore &settings = _settings;
    const KitLook kit = look();
    setTitle(text("settings_theme_palette_color_settings"));
    _hint->setText(text("settings_palette_hint"));
    styleLabel(_hint, 12, 400, kit.muted);
    // Shows the mode that is on now, not the one a tap would switch to.
    _modeIcon->setIcon(settings.isDark() ? Icon::DarkMode : Icon::LightMode);
    _modeIcon->setColor(accent());
    _modeTitle->setText(text("settings_theme_palette_mode_light_dark"));
    styleLabel(_modeTitle, 13, 600, kit.onSurface);
    _modeLine->setText(text("settings_theme_palette_switch_between_light_dark"));
    styleLabel(_modeLine, 11, 400, kit.muted);
    // Set from the store at every refresh, so the switch also follows a mode that was changed
    // elsewhere.
    _switch->setOn(settings.isDark());
    _switch->setColour(accent());
    _seedLabel->setText(text("settings_theme_palette_select_seed_color"));
    styleLabel(_seedLabel, 12, 600, kit.onSurface);
    // In the monochrome preset this passes -1, so no seed looks chosen while the grey tile below
    // is selected, even though the store still returns a primary colour.
    _swatches->setSelected(
        settings_design_model::selectedSeed(settings.primaryColor(), settings.isGrayscale()));
    // setContent() replaces the whole content, so the radio mark and the text sizes given at
    // construction are repeated here; left out, they would fall back to their defaults.
    _grayscale->setContent(
        {.title = text("settings_theme_palette_minimalist_monochrome_greyscale") +
                  QStringLiteral("  ·  ") + text("settings_theme_palette_focus_mode"),
         .line = text("settings_theme_palette_zero_color_distraction_grayscale"),
         .radio = true,
         .dots = {QColor(Qt::black), QColor(0xA1, 0xA1, 0xAA), QColor(Qt::white)},
         .titlePx = 13,
         .linePx = 11});
    _grayscale->setSelected(settings.isGrayscale(), accent());
}

void SettingsThemePaletteCard::paintEvent(QPaintEvent *event)
{
    // The base paints the card's fill over the whole area and would cover the dot if it ran later.
    SettingsDesignCard::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent());
    // The centre lies 16 px of card margin and 5 px of radius from the right edge: in a card 400
    // px wide it is at 379 and the dot spans 374 to 384. Of the 18 px kept free in the heading,
    // that leaves 8 px between title and dot. The added 0.5 moves from the index of the middle
    // pixel row to its centre.
    painter.drawEllipse(QPointF(width() - 16 - 5, titleLabel()->geometry().center().y() + 0.5), 5,
                        5);
}

// --- Font --------------------------------------------------------------------------------------

SettingsFontCard::SettingsFontCard(SettingsStore &settings, QWidget *parent)
    : SettingsDesignCard(settings, Icon::TextFields, parent)
    , _badge(designBadge(this, "fontBadge"))
    , _footerIcon(new IconView(Icon::Bolt, 14, Qt::black, this))
    , _footer(new QLabel(this))
{
    setObjectName(QStringLiteral("settingsFontCard"));
    header()->addWidget(_badge);
    auto *grid = new QGridLayout;
    grid->setSpacing(10);
    const QList<settings_design_model::FontOption> options = settings_design_model::fontOptions();
    for (int i = 0; i < options.size(); ++i) {
        auto *tile = new SettingsDesignOptionTile({}, this);
        tile->setFixedTileHeight(74);
        // Copied into the handler, since the list of options is gone when the constructor returns.
        const QString id = options.at(i).id;
        tile->onTapped = [&settings, id] { settings.setFontFamily(id); };
        // Fills two columns row by row. With seven fonts the last one, index 6, stands alone in
        // row 3, column 0.
        grid->addWidget(tile, i / 2, i % 2);
        _tiles.append(tile);
    }
    body()->addLayout(grid);
    auto *footer = new QHBoxLayout;
    footer->setSpacing(6);
    footer->addWidget(_footerIcon);
    footer->addWidget(_footer, 1);
    body()->addLayout(footer);
    _footer->setWordWrap(true);
    refreshCard();
}

void SettingsFontCard::refreshLook()
{
    const KitLook kit = look();
    const QString family = _settings.fontFamily();
    setTitle(text("settings_font_typography_font"));
    // Shows the stored name even if it matches none of the options; in that case no tile is
    // selected.
    _badge->setText(family);
    QFont badgeFont = kit.font(11, 600);
    // Size and weight stay those of the look and just the family is replaced, so the badge is a
    // sample of the chosen font.
    badgeFont.setFamily(family);
    styleBadge(_badge, accent(), badgeFont);
    const QList<settings_design_model::FontOption> options = settings_design_model::fontOptions();
    for (int i = 0; i < options.size(); ++i) {
        const settings_design_model::FontOption &option = options.at(i);
        // The option's id serves as title and as family, so a tile shows its name and sample
        // phrase in the font it offers.
        _tiles[i]->setContent(
            {.title = option.id,
             .line = text(option.categoryKey) + QStringLiteral(" · ") + option.sample,
             .radio = true,
             .family = option.id,
             .titlePx = 13,
             .linePx = 10});
        _tiles[i]->setSelected(option.id == family, accent());
    }
    _footerIcon->setColor(accent());
    _footer->setText(text("settings_font_100_locally_bundled_google"));
    styleLabel(_footer, 11, 400, kit.muted);
}

// --- Background style ------------------------------------------------------------------------

SettingsBackgroundStyleCard::SettingsBackgroundStyleCard(SettingsStore &settings, QWidget *parent)
    : SettingsDesignCard(settings, Icon::Layers, parent)
    , _hint(designHint(this))
{
    setObjectName(QStringLiteral("settingsBackgroundStyleCard"));
    body()->addWidget(_hint);
    auto *grid = new QGridLayout;
    grid->setSpacing(10);
    const QList<settings_design_model::BackgroundOption> options =
        settings_design_model::backgroundOptions();
    for (int i = 0; i < options.size(); ++i) {
        auto *tile = new SettingsDesignOptionTile({}, this);
        tile->setFixedTileHeight(64);
        // A copy of the id for the handler; this is the value that is stored and later compared,
        // while the visible title is translated.
        const QString id = options.at(i).id;
        tile->onTapped = [&settings, id] { settings.setBgStyle(id); };
        // Two columns again: the four styles fill a square of two rows.
        grid->addWidget(tile, i / 2, i % 2);
        _tiles.append(tile);
    }
    body()->addLayout(grid);
    refreshCard();
}

void SettingsBackgroundStyleCard::refreshLook()
{
    setTitle(text("settings_background_style_background_style"));
    _hint->setText(text("settings_background_style_choose_contrast_tone_backgrounds"));
    styleLabel(_hint, 12, 400, look().muted);
    const QList<settings_design_model::BackgroundOption> options =
        settings_design_model::backgroundOptions();
    for (int i = 0; i < options.size(); ++i) {
        // The tiles were built with empty content, so the radio mark is switched on here together
        // with the texts.
        _tiles[i]->setContent({.title = text(options.at(i).titleKey),
                               .line = text(options.at(i).descKey),
                               .radio = true});
        // Compared by id, so a stored style that is not in the list leaves all tiles unselected.
        _tiles[i]->setSelected(options.at(i).id == _settings.bgStyle(), accent());
    }
}

// --- Scale ---------------------------------------------------------------------------------------

SettingsScaleCard::SettingsScaleCard(SettingsStore &settings, QWidget *parent)
    : SettingsDesignCard(settings, Icon::ZoomIn, parent)
    , _badge(designBadge(this, "scaleBadge"))
    , _hint(designHint(this))
    , _slider(new QSlider(Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("settingsScaleCard"));
    header()->addWidget(_badge);
    body()->addWidget(_hint);
    _slider->setObjectName(QStringLiteral("scaleSlider"));
    // The slider counts stops, not per cent: positions 0 to 11 stand for scales 0.8 to 1.35, and
    // the model converts both ways.
    _slider->setRange(0, settings_design_model::sliderStops - 1);
    // Qt's default page step of 10 would cross nearly the whole range with one click beside the
    // handle.
    _slider->setPageStep(1);
    _slider->setTickPosition(QSlider::TicksBelow);
    body()->addWidget(_slider);
    // Only the user's moves reach the setter; the refresh sets the slider with signals blocked.
    connect(_slider, &QSlider::valueChanged, this, [&settings](int position) {
        // Position 7, for example, stores 0.8 + 7 * 0.05 = 1.15, the same value as the third chip.
        settings.setUiScale(settings_design_model::scaleAt(position));
    });
    // Each chip as wide as its label at the current scale, wrapping when the card is too narrow
    // for all four.
    auto *row = new UiWrapLayout(8, 8);
    for (const settings_design_model::ScaleChip &chip : settings_design_model::scaleChips()) {
        auto *tile = new SettingsDesignOptionTile({}, this);
        tile->setFixedTileHeight(36);
        // Copied because the list that the loop runs over is a temporary and ends with the loop.
        const double scale = chip.scale;
        tile->onTapped = [&settings, scale] { settings.setUiScale(scale); };
        row->addWidget(tile);
        _chips.append(tile);
    }
    body()->addLayout(row);
    refreshCard();
}

void SettingsScaleCard::refreshLook()
{
    const double scale = _settings.uiScale();
    setTitle(text("settings_scale_title"));
    _badge->setText(settings_design_model::percentText(scale));
    styleBadge(_badge, accent(), look().font(11, 700));
    _hint->setText(text("settings_scale_scale_text_ui_element"));
    styleLabel(_hint, 12, 400, look().muted);
    {
        // Without the blocker a refresh could change the setting it shows: a stored 0.87 goes to
        // stop 1, and valueChanged would write that stop back as 0.85. The handle still moves, as
        // QSlider repaints without needing the signal.
        const QSignalBlocker quiet(_slider);
        _slider->setValue(settings_design_model::sliderPosition(scale));
    }
    // Gives the scale as stored, so at 0.87 it says 87% although the handle stands at the stop for
    // 85%.
    _slider->setToolTip(settings_design_model::percentText(scale));
    const QList<settings_design_model::ScaleChip> chips = settings_design_model::scaleChips();
    // May be -1 for a scale between the chips; no index equals it, so the loop deselects all of
    // them.
    const int selected = settings_design_model::selectedScaleChip(scale);
    for (int i = 0; i < chips.size(); ++i) {
        _chips[i]->setContent(
            {.title = text(chips.at(i).labelKey), .titlePx = 11, .centred = true});
        _chips[i]->setSelected(i == selected, accent());
    }
}
