#pragma once

#include "look/kit_colors.h"
#include "translator.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class IconView;
class KitWindowStack;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVariantAnimation;

// The onboarding hint: a card with a light-bulb badge, the translated hint and a dismiss button.
// The state owns the queue; the bubble is told the current hint (none hides it) and calls
// onDismiss with the key it shows. Only a new key replays the entry (420 ms slide and fade). It
// follows the kit look's text scale, and lies under every window the kit opens over it.
class UiHintBubble : public QWidget
{
    Q_OBJECT

public:
    using OnDismiss = std::function<void(const QString &key)>;
    // From the bubble's top to its card's: the rest is room for the shadow.
    static constexpr int cardInset = 14;

    explicit UiHintBubble(OnDismiss onDismiss, QWidget *parent = nullptr);

    // The current hint, given again on every change of the state.
    void setHint(const std::optional<QString> &key);
    // The quick-capture shortcut's label that fills {key}; "N" by default.
    void setShortcutLabel(const QString &label);

    std::optional<QString> hint() const { return _key; }
    QString text() const;
    // How often the entry started; the progress of the running one (0..1).
    int entryCount() const { return _entryCount; }
    qreal progress() const { return _progress; }
    QToolButton *dismissButton() const { return _dismiss; }
    QColor textColor() const;
    QFont textFont() const { return _font; }
    // 440 px at the text scale 1, growing with it.
    int maxCardWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // A window of the kit's window stack lies over the bubble: it shows nothing until that one
    // closes.
    bool isCovered() const { return _covered; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void _render();
    void _place();
    int _cardHeight(int width) const;
    void _applyScale();
    int _scaled(qreal size) const;
    void _watchWindows();
    void _coverChanged();

    OnDismiss _onDismiss;
    std::optional<QString> _key;
    std::optional<QString> _lastKey;
    QString _shortcutLabel = QStringLiteral("N");
    Translator _texts;
    KitColors _colors;
    double _scale = 1.0;
    QFont _font;
    QPointer<KitWindowStack> _windows;
    bool _covered = false;
    int _entryCount = 0;
    qreal _progress = 0;
    QVariantAnimation *_entry;
    QWidget *_card;
    QWidget *_badge = nullptr;
    QHBoxLayout *_row = nullptr;
    IconView *_bulb;
    QLabel *_label;
    QToolButton *_dismiss;
};
