#pragma once

#include "settings_window/settings_design_card.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QLabel;
class StateMessages;
class QPushButton;
class SettingsBackgroundStyleCard;
class SettingsFontCard;
class SettingsGlowCard;
class SettingsScaleCard;
class SettingsThemePaletteCard;

// The last card: everything of the look back to the defaults, in one press, then a short note.
class SettingsDesignResetCard : public SettingsDesignCard
{
    Q_OBJECT

public:
    SettingsDesignResetCard(SettingsStore &settings, StateMessages &messages,
                            QWidget *parent = nullptr);

    QPushButton *resetButton() const { return _button; }
    // Resets, and when the card is still there, shows the note for 2 seconds.
    QCoro::Task<> reset();

protected:
    void refreshLook() override;

private:
    QLabel *_tile;
    QLabel *_heading;
    QLabel *_line;
    QPushButton *_button;
    StateMessages &_messages;
};

// The look of the whole program in one column: colours and mode, font, background style, glow,
// scale, and the reset.
class SettingsDesignSection : public QWidget
{
    Q_OBJECT

public:
    SettingsDesignSection(SettingsStore &settings, StateMessages &messages,
                          QWidget *parent = nullptr);

    SettingsThemePaletteCard *paletteCard() const { return _palette; }
    SettingsFontCard *fontCard() const { return _font; }
    SettingsBackgroundStyleCard *backgroundCard() const { return _background; }
    SettingsGlowCard *glowCard() const { return _glow; }
    SettingsScaleCard *scaleCard() const { return _scale; }
    SettingsDesignResetCard *resetCard() const { return _reset; }

private:
    SettingsThemePaletteCard *_palette;
    SettingsFontCard *_font;
    SettingsBackgroundStyleCard *_background;
    SettingsGlowCard *_glow;
    SettingsScaleCard *_scale;
    SettingsDesignResetCard *_reset;
};
