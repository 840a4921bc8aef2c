#pragma once

#include "settings_window/settings_design_card.h"

#include <QList>

class QLabel;
class SettingsDesignOptionTile;
class SettingsGlowPreview;
class UiSwatchRow;

// The background glow: how many tones (none to three), the tone being edited, its colour from
// the seed palette, or a preset that sets them all. The edited tone is the card's only state; it
// starts at 1 and always names a tone that is shown.
class SettingsGlowCard : public SettingsDesignCard
{
    Q_OBJECT

public:
    explicit SettingsGlowCard(SettingsStore &settings, QWidget *parent = nullptr);

    int selectedStop() const { return _selectedStop; }
    QLabel *badge() const { return _badge; }
    const QList<SettingsDesignOptionTile *> &countOptions() const { return _counts; }
    SettingsGlowPreview *preview() const { return _preview; }
    const QList<SettingsDesignOptionTile *> &toneTiles() const { return _tones; }
    UiSwatchRow *swatches() const { return _swatches; }
    const QList<SettingsDesignOptionTile *> &presetChips() const { return _presets; }

protected:
    void refreshLook() override;

private:
    void _setSelectedStop(int stop);

    int _selectedStop = 1;
    QLabel *_badge;
    QLabel *_hint;
    QList<SettingsDesignOptionTile *> _counts;
    QWidget *_details;
    SettingsGlowPreview *_preview;
    QLabel *_toneLabel;
    QList<SettingsDesignOptionTile *> _tones;
    UiSwatchRow *_swatches;
    QLabel *_presetLabel;
    QList<SettingsDesignOptionTile *> _presets;
};

// The gradient of the shown tones, 40 high, with its caption in the middle.
class SettingsGlowPreview : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsGlowPreview(QWidget *parent = nullptr);

    void setGradient(const QGradientStops &stops, const QString &caption, const QColor &border);
    const QGradientStops &stops() const { return _stops; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QGradientStops _stops;
    QString _caption;
    QColor _border;
};
