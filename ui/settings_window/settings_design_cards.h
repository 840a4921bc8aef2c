#pragma once

#include "settings_window/settings_design_card.h"

#include <QList>

class QLabel;
class QSlider;
class SettingsDesignOptionTile;
class UiSwatchRow;
class UiSwitch;
class IconView;

// Light or dark, the seed colour of the theme, or the monochrome preset.
class SettingsThemePaletteCard : public SettingsDesignCard
{
    Q_OBJECT

public:
    explicit SettingsThemePaletteCard(SettingsStore &settings, QWidget *parent = nullptr);

    UiSwatchRow *swatches() const { return _swatches; }
    SettingsDesignOptionTile *grayscaleTile() const { return _grayscale; }
    UiSwitch *modeSwitch() const { return _switch; }

protected:
    void refreshLook() override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *_hint;
    IconView *_modeIcon;
    QLabel *_modeTitle;
    QLabel *_modeLine;
    UiSwitch *_switch;
    QLabel *_seedLabel;
    UiSwatchRow *_swatches;
    SettingsDesignOptionTile *_grayscale;
};

// The font family, from the families that come with the program.
class SettingsFontCard : public SettingsDesignCard
{
    Q_OBJECT

public:
    explicit SettingsFontCard(SettingsStore &settings, QWidget *parent = nullptr);

    const QList<SettingsDesignOptionTile *> &tiles() const { return _tiles; }
    QLabel *badge() const { return _badge; }

protected:
    void refreshLook() override;

private:
    QLabel *_badge;
    QList<SettingsDesignOptionTile *> _tiles;
    IconView *_footerIcon;
    QLabel *_footer;
};

// The contrast tone of backgrounds and panels.
class SettingsBackgroundStyleCard : public SettingsDesignCard
{
    Q_OBJECT

public:
    explicit SettingsBackgroundStyleCard(SettingsStore &settings, QWidget *parent = nullptr);

    const QList<SettingsDesignOptionTile *> &tiles() const { return _tiles; }

protected:
    void refreshLook() override;

private:
    QLabel *_hint;
    QList<SettingsDesignOptionTile *> _tiles;
};

// The scale of text and controls: a slider of stops and four chips.
class SettingsScaleCard : public SettingsDesignCard
{
    Q_OBJECT

public:
    explicit SettingsScaleCard(SettingsStore &settings, QWidget *parent = nullptr);

    QLabel *badge() const { return _badge; }
    QSlider *slider() const { return _slider; }
    const QList<SettingsDesignOptionTile *> &chips() const { return _chips; }

protected:
    void refreshLook() override;

private:
    QLabel *_badge;
    QLabel *_hint;
    QSlider *_slider;
    QList<SettingsDesignOptionTile *> _chips;
};
