/*
 * Shows the quick capture shortcut and records a new one from the keyboard. The card is in one of
 * two states, held in _recording, and _rebuild() makes its whole content anew from that flag, the
 * last error and the stored shortcut. While recording, event() passes key presses and releases to
 * onKey(), which cancels, waits, refuses or stores. A change of state must set the fields first
 * and rebuild afterwards, since the built widgets do not follow them. Losing the focus to another
 * control also ends the recording.
 */
#include "settings_window/settings_shortcut_card.h"

#include "editing/kit_labels.h"
#include "look/kit_look_provider.h"
#include "settings/store/settings_store.h"
#include "settings_window/settings_card.h"
#include "shortcuts/keyboard_shortcut_utils.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Glyphs only where the keyboard has them; elsewhere the "Ctrl+" form of the other labels.
#ifdef Q_OS_MACOS
constexpr bool shortcutGlyphs = true;
#else
constexpr bool shortcutGlyphs = false;
#endif

QPushButton *shortcutTextButton(const QString &text, const QColor &colour, const KitLook &look,
                                QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // A click leaves the focus where it is: the recording row must keep it.
    button->setFocusPolicy(Qt::TabFocus);
    button->setFont(look.font(13, 600));
    // The colour is written with its alpha, so a translucent one stays so in the style sheet.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 4px 8px; "
                                         "background: transparent; }")
                              .arg(colour.name(QColor::HexArgb)));
    return button;
}

keyboard_shortcut_utils::ShortcutModifierKeys heldShortcutModifiers()
{
    // The live keyboard, not the event: a modifier pressed alone has already been consumed.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    return {.ctrl = held.testFlag(Qt::ControlModifier),
            .meta = held.testFlag(Qt::MetaModifier),
            .alt = held.testFlag(Qt::AltModifier),
            .shift = held.testFlag(Qt::ShiftModifier)};
}

} // namespace

SettingsShortcutCard::SettingsShortcutCard(SettingsStore &settings, QWidget *parent)
    : QWidget(parent)
    , _settings(settings)
{
    setObjectName(QStringLiteral("settingsShortcutCard"));
    setFocusPolicy(Qt::ClickFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    StateStore::subscribe(settings, this, StateAspect::Shortcut, [this] { _rebuild(); });
    kit_look::follow(this, [this](const KitLook &) { _rebuild(); });
}

// Clears an old error first, so that the rebuilt card shows the recording hint. The focus is taken
// last, because rebuilding hides the old body and with it a button that may hold the focus.
void SettingsShortcutCard::startRecording()
{
    _recording = true;
    _error.reset();
    _rebuild();
    setFocus(Qt::OtherFocusReason);
}

// The flag drops before the focus does: clearFocus() leads to focusOutEvent(), which would
// otherwise find a recording to end and rebuild a second time.
void SettingsShortcutCard::stopRecording()
{
    _recording = false;
    _rebuild();
    if (hasFocus())
        clearFocus();
}

bool SettingsShortcutCard::event(QEvent *event)
{
    if (_recording) {
        // Accepted, the override keeps every page and window shortcut from firing.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        // Before the focus chain reads Tab.
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            onKey(static_cast<QKeyEvent &>(*event)))
            return true;
    }
    return QWidget::event(event);
}

// Returns true for each key event during a recording, even one it does nothing with, so that
// event() stops there and the key has no other effect. The recording ends on a plain Escape or an
// accepted combination; a refused one leaves it running for another try.
bool SettingsShortcutCard::onKey(QKeyEvent &event)
{
    if (!_recording)
        return false;
    event.accept();
    // Releases and the repeats of a held key are swallowed without being judged, so one long press
    // is tried once.
    if (event.type() != QEvent::KeyPress || event.isAutoRepeat())
        return true;
    const keyboard_shortcut_utils::ShortcutModifierKeys held = heldShortcutModifiers();
    const auto key = Qt::Key(event.key());
    // Only Escape by itself cancels. Ctrl+Escape goes on and is checked like other combinations.
    if (key == Qt::Key_Escape && !held.ctrl && !held.meta && !held.alt && !held.shift) {
        stopRecording();
        return true;
    }
    // A modifier pressed first is not an attempt yet; the recording waits for the key that
    // completes it.
    if (keyboard_shortcut_utils::isModifierKey(key))
        return true;
    const QString spec = keyboard_shortcut_utils::shortcutSpec(key, held);
    if (const std::optional<QString> problem = keyboard_shortcut_utils::shortcutProblem(spec)) {
        _error = problem;
        _rebuild();
        return true;
    }
    // The default combination is stored as no value, the same as after a reset, so choosing it by
    // hand and resetting leave the same setting.
    _settings.setQuickCaptureShortcut(
        spec == QLatin1String(keyboard_shortcut_utils::defaultQuickCaptureSpec)
            ? std::nullopt
            : std::optional<QString>(spec));
    // An error from an earlier refused try is dropped before stopRecording() rebuilds, or the card
    // would show it beside the accepted shortcut.
    _error.reset();
    stopRecording();
    return true;
}

// Moving to another field ends the recording and stores nothing. Switching to another window and
// back leaves it running, as does opening a menu.
void SettingsShortcutCard::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // Another control took the keys; a window switch or a menu only borrows them.
    if (_recording && event->reason() != Qt::ActiveWindowFocusReason &&
        event->reason() != Qt::PopupFocusReason) {
        _recording = false;
        _rebuild();
    }
}

void SettingsShortcutCard::_rebuild()
{
    if (_body) {
        // Hidden at once so that the old and new content never show together, but deleted later: a
        // click on one of its own buttons can lead here, and that button must survive until its
        // signal has returned.
        _body->hide();
        _body->deleteLater();
    }
    // These two exist only in some states, so they are cleared; the other widget pointers are
    // overwritten on each run.
    _reset = nullptr;
    _message = nullptr;
    const KitLook look = kit_look::current();
    const SettingsStore &settings = _settings;
    const QColor accent = SettingsCard::accentOf(look);
    const QString control = look.text(QStringLiteral("quick_capture_mod_ctrl"));
    const QString spec = settings.quickCaptureShortcut();

    auto *card = new SettingsCard(look, accent, Icon::Keyboard,
                                  look.text(QStringLiteral("settings_shortcut_title")), this);
    card->body()->setSpacing(0);
    _description = kit_labels::plain(
        look.text(QStringLiteral("settings_shortcut_desc"),
                  {{QStringLiteral("fallback"),
                    keyboard_shortcut_utils::shortcutLabel(
                        keyboard_shortcut_utils::quickCaptureFallbackSpec(shortcutGlyphs),
                        shortcutGlyphs, control)}}),
        look.font(12, 400), look.muted, card);
    _description->setWordWrap(true);
    card->body()->addWidget(_description);
    card->body()->addSpacing(14);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    QLabel *title = kit_labels::plain(look.text(QStringLiteral("settings_shortcut_quick_capture")),
                                      look.font(13, 600), look.onSurface, card);
    row->addWidget(title, 1);
    _chip = kit_labels::plain(
        _recording ? look.text(QStringLiteral("settings_shortcut_recording"))
                   : keyboard_shortcut_utils::shortcutLabel(spec, shortcutGlyphs, control),
        look.font(13, _recording ? 600 : 700), _recording ? accent : look.onSurface, card);
    _chip->setObjectName(QStringLiteral("settingsShortcutChip"));
    _chip->setAlignment(Qt::AlignCenter);
    _chip->setMinimumWidth(64);
    _chip->setContentsMargins(10, 5, 10, 5);
    // The chip's fill is the accent at 10 % while recording, otherwise the muted colour at 12 % in
    // the dark look and 7 % in the light one.
    const QColor chipFill = _recording ? kit_look::withAlpha(accent, 0.10)
                                       : kit_look::withAlpha(look.muted, look.dark ? 0.12 : 0.07);
    const QString chipBorder = _recording ? QStringLiteral("1.4px solid ") + accent.name()
                                          : QStringLiteral("1px solid ") + look.divider.name();
    _chip->setStyleSheet(
        QStringLiteral("QLabel { background: %1; border: %2; border-radius: 8px; }")
            .arg(chipFill.name(QColor::HexArgb), chipBorder));
    row->addWidget(_chip);
    _change = shortcutTextButton(look.text(_recording ? QStringLiteral("cancel")
                                                      : QStringLiteral("settings_shortcut_change")),
                                 accent, look, card);
    _change->setObjectName(QStringLiteral("settingsShortcutChange"));
    // One button starts and cancels. It takes no focus on a click, so _recording is still set when
    // the click arrives; were the focus lost first, the recording would already have ended and
    // Cancel would start a new one.
    connect(_change, &QPushButton::clicked, this, [this] {
        if (_recording)
            stopRecording();
        else
            startRecording();
    });
    row->addWidget(_change);
    // Offered only when there is something to reset: not during a recording, nor while the default
    // is in force.
    if (!_recording && spec != QLatin1String(keyboard_shortcut_utils::defaultQuickCaptureSpec)) {
        _reset = shortcutTextButton(look.text(QStringLiteral("settings_shortcut_reset")),
                                    look.muted, look, card);
        _reset->setObjectName(QStringLiteral("settingsShortcutReset"));
        connect(_reset, &QPushButton::clicked, this, [this] {
            // The error belongs to the card and not to the store, so the card clears it and
            // rebuilds itself.
            _error.reset();
            _settings.setQuickCaptureShortcut(std::nullopt);
            _rebuild();
        });
        row->addWidget(_reset);
    }
    card->body()->addLayout(row);

    // An error takes the place of the hint, also while the recording goes on after a refused
    // combination. When idle without an error there is no message, and _message stays null.
    if (_error || _recording) {
        card->body()->addSpacing(6);
        _message =
            _error
                ? kit_labels::plain(look.text(*_error), look.font(12, 500), look.danger, card)
                : kit_labels::plain(look.text(QStringLiteral("settings_shortcut_recording_hint")),
                                    look.font(12, 400), look.muted, card);
        _message->setObjectName(QStringLiteral("settingsShortcutMessage"));
        _message->setWordWrap(true);
        card->body()->addWidget(_message);
    }
    // Kept so that the next rebuild can remove this content.
    _body = card;
    layout()->addWidget(card);
}
