// The quick-capture shortcut recorder with synthetic key events: what it stores, refuses and
// waits for, how recording ends, and that no other shortcut fires while it records.
#include "app_state/app_state.h"
#include "fed_kit_look.h"
#include "file_drop/file_drop_hub.h"
#include "home/home_modal_stack.h"
#include "home/home_page.h"
#include "preferences/preferences.h"
#include "settings/store/settings_store.h"
#include "settings_window/settings_general_section.h"
#include "settings_window/settings_modal.h"
#include "settings_window/settings_shortcut_card.h"
#include "widget_test_environment.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

// Sends synthetic keys to the recorder and checks the stored preference, the chip, the message and
// the buttons. For each test init builds preferences, state and look; open then shows a window
// with the card and a text field that can take the focus. A click on the change button starts
// recording, press turns a word such as "ctrl+N" into a key event, and settle has to follow each
// action so that the checks see its finished effect. The last test goes without open and takes the
// card from a real settings window on the home page.
class TestSettingsShortcutCard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void recording_data();
    void recording();
    void resetAndLabels();
    void focusMovedAwayEndsRecording();
    void noShortcutFiresWhileRecording();
    void currentShortcutRecordsInsteadOfOpeningQuickCapture();

private:
    SettingsShortcutCard &open();
    void settle();
    void press(const QString &step);
    SettingsShortcutCard *card() const { return _card; }

    // One directory serves all tests of this object, so the preferences file outlives the single
    // test.
    QTemporaryDir _dir;
    // The state keeps a plain pointer to these preferences, which is why they are declared,
    // created and destroyed around it.
    std::unique_ptr<Preferences> _prefs;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<QWidget> _window;
    // Not owned: the card belongs to the window, or to the home page in the last test, and the
    // pointer is good only as long as that exists.
    SettingsShortcutCard *_card = nullptr;
    QLineEdit *_field = nullptr;
};

void TestSettingsShortcutCard::init()
{
    _prefs = std::make_unique<Preferences>(_dir.filePath(QStringLiteral("prefs.ini")));
    // A key stored by the test before would still be in the file; without this the tests would
    // depend on their order.
    _prefs->remove(QStringLiteral("quick_capture_shortcut"));
    _state = std::make_unique<AppState>(AppStateOptions{.preferences = _prefs.get()});
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
}

void TestSettingsShortcutCard::cleanup()
{
    // The reverse of the order of creation: the card uses the settings, the look uses the state,
    // and the state uses the preferences.
    _window.reset();
    _look.reset();
    _state.reset();
    _prefs.reset();
}

SettingsShortcutCard &TestSettingsShortcutCard::open()
{
    _window = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(_window.get());
    _card = new SettingsShortcutCard(_state->settings(), _window.get());
    column->addWidget(_card);
    // A second place for the focus, needed to show what happens when it leaves the card.
    _field = new QLineEdit(_window.get());
    column->addWidget(_field);
    _window->resize(600, 300);
    _window->show();
    // QVERIFY leaves its function with a plain return, which a function returning a reference
    // cannot have, so it sits in a lambda. The window must be active, or no widget in it would
    // have the keyboard focus.
    [&] { QVERIFY(QTest::qWaitForWindowActive(_window.get())); }();
    return *_card;
}

void TestSettingsShortcutCard::settle()
{
    // Changes to the settings are delivered later; this delivers them now. The line after it
    // destroys widgets given to deleteLater, so that buttons and labels the card has replaced are
    // really gone.
    _state->settings().flushChanges();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// "ctrl+N", "shift+Escape", "Shift" ... with the modifiers held as the words say.
void TestSettingsShortcutCard::press(const QString &step)
{
    // The last word is the key and those before it are modifiers: "alt+shift+K" gives K with Alt
    // and Shift held.
    QStringList parts = step.split(u'+');
    const QString keyName = parts.takeLast();
    Qt::KeyboardModifiers held;
    for (const QString &word : parts)
        held |= word == QLatin1String("ctrl")    ? Qt::ControlModifier
                : word == QLatin1String("alt")   ? Qt::AltModifier
                : word == QLatin1String("shift") ? Qt::ShiftModifier
                                                 : Qt::MetaModifier;
    // QKeySequence reads names such as "F5" or "Space" but not a modifier on its own, so those
    // four have a table.
    const QHash<QString, Qt::Key> modifierKeys{{"Shift", Qt::Key_Shift},
                                               {"Control", Qt::Key_Control},
                                               {"Alt", Qt::Key_Alt},
                                               {"Meta", Qt::Key_Meta}};
    const auto key = modifierKeys.value(keyName, Qt::Key(QKeySequence(keyName)[0].key()));
    // The key goes where the real keyboard would send it, which also shows whether the card holds
    // the focus. The card itself is only the stand-by for when nothing has it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : _card, key, held);
    settle();
}

void TestSettingsShortcutCard::recording_data()
{
    QTest::addColumn<QStringList>("steps");
    // The preference afterwards: "none" when removed, "kept" when still Ctrl+Shift+P.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("recording");
    QTest::addColumn<QString>("error"); // "-" for none
    QTest::addColumn<QString>("chip");
    const QString waiting = QStringLiteral("Press a key …");
    const QString kept = QStringLiteral("Ctrl+Shift+P");
    // Choosing the default removes the preference instead of writing it, so the stored value is
    // none while the chip shows N.
    QTest::newRow("N alone is the default") << QStringList{"N"} << "none" << false << "-"
                                            << "N";
    // A refused combination changes nothing that is stored, and the card keeps recording so that
    // another can be tried at once.
    for (const char *step : {"ctrl+N", "ctrl+T", "meta+N", "ctrl+Q"})
        QTest::newRow(step) << QStringList{QString::fromLatin1(step)} << "kept" << true
                            << "shortcut_err_browser" << waiting;
    for (const char *step : {"ctrl+Z", "meta+Z", "ctrl+A", "ctrl+V"})
        QTest::newRow(step) << QStringList{QString::fromLatin1(step)} << "kept" << true
                            << "shortcut_err_app" << waiting;
    // Modifiers do not make these keys acceptable. Escape ends the recording only when pressed
    // alone; with Shift it is refused like the others.
    for (const char *step : {"Space", "Tab", "Return", "Enter", "Up", "Left", "Backspace", "Del",
                             "ctrl+Space", "alt+Down", "shift+Escape"})
        QTest::newRow(step) << QStringList{QString::fromLatin1(step)} << "kept" << true
                            << "shortcut_err_key" << waiting;
    // Letters are stored as the code of the small letter: n is 110, k is 107 and p is 112. The
    // chip shows the capital.
    QTest::newRow("shift+N") << QStringList{"shift+N"} << "shift+110" << false << "-"
                             << "Shift+N";
    QTest::newRow("alt+shift+K") << QStringList{"alt+shift+K"} << "alt+shift+107" << false << "-"
                                 << "Alt+Shift+K";
    QTest::newRow("ctrl+K, the fallback") << QStringList{"ctrl+K"} << "ctrl+107" << false << "-"
                                          << "Ctrl+K";
    // A key without a letter is stored under its Qt key number, and a function key is accepted
    // without a modifier.
    QTest::newRow("F5 alone") << QStringList{"F5"} << QString::number(Qt::Key_F5) << false << "-"
                              << "F5";
    QTest::newRow("Escape ends") << QStringList{"Escape"} << "kept" << false << "-" << kept;
    // Pressing only modifiers is neither stored nor refused: the card waits for the key that
    // completes the combination.
    QTest::newRow("modifiers alone wait")
        << QStringList{"Shift", "Control", "Alt", "Meta"} << "kept" << true << "-" << waiting;
    // An accepted key clears the message left by the refusal before it.
    QTest::newRow("refused then accepted")
        << QStringList{"ctrl+Z", "alt+P"} << "alt+112" << false << "-"
        << "Alt+P";
    // Escape ends the recording but leaves the reason for the refusal on show, next to the old
    // shortcut.
    QTest::newRow("refused then Escape keeps the message")
        << QStringList{"ctrl+Z", "Escape"} << "kept" << false << "shortcut_err_app" << kept;
}

void TestSettingsShortcutCard::recording()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, stored);
    QFETCH(bool, recording);
    QFETCH(QString, error);
    QFETCH(QString, chip);
    // Something other than the default first, so that N shows as stored anew.
    _state->settings().setQuickCaptureShortcut(QStringLiteral("ctrl+shift+112"));
    open();
    QTest::mouseClick(card()->changeButton(), Qt::LeftButton);
    settle();
    QVERIFY(card()->isRecording());
    // The card takes the focus itself; without it the keys would go to another widget.
    QCOMPARE(QApplication::focusWidget(), card());
    QCOMPARE(card()->changeButton()->text(), QStringLiteral("Cancel"));
    QVERIFY(!card()->resetButton());
    QCOMPARE(card()->messageLabel()->text(),
             QStringLiteral("Press the key or combination you want. Esc cancels."));
    for (const QString &step : steps)
        press(step);
    // Turns the table's words into the preference: "none" means no entry, "kept" the value set
    // above, and anything else is the stored text itself.
    const std::optional<QString> expected =
        stored == QLatin1String("none")   ? std::nullopt
        : stored == QLatin1String("kept") ? std::optional<QString>(QStringLiteral("ctrl+shift+112"))
                                          : std::optional<QString>(stored);
    QCOMPARE(_prefs->getString(QStringLiteral("quick_capture_shortcut")), expected);
    QCOMPARE(card()->isRecording(), recording);
    QCOMPARE(card()->error().value_or(QStringLiteral("-")), error);
    QCOMPARE(card()->keyChip()->text(), chip);
    // Reset is offered only when there is something to reset: not while recording, and not when
    // the default is in force.
    QCOMPARE(bool(card()->resetButton()), !recording && stored != QLatin1String("none"));
    // The card's error is a text key, so its message is compared with the translation. With no
    // error and the recording over, there must be no message at all.
    if (error != QLatin1String("-"))
        QCOMPARE(card()->messageLabel()->text(), _state->settings().tr(error));
    else if (!recording)
        QVERIFY(!card()->messageLabel());
}

void TestSettingsShortcutCard::resetAndLabels()
{
    open();
    QCOMPARE(card()->keyChip()->text(), QStringLiteral("N"));
    QVERIFY(!card()->resetButton());
    QCOMPARE(
        card()->descriptionLabel()->text(),
        QStringLiteral("Applies to this device only. Ctrl+K always opens quick capture as well."));
    _state->settings().setLanguage(QStringLiteral("de"));
    settle();
    QVERIFY(card()->descriptionLabel()->text().startsWith(
        QStringLiteral("Gilt nur auf diesem Gerät. Strg+K ")));

    _state->settings().setQuickCaptureShortcut(QStringLiteral("ctrl+shift+112"));
    settle();
    // The chip follows the language as well: the modifier is shown as "Strg", though the stored
    // text still says "ctrl".
    QCOMPARE(card()->keyChip()->text(), QStringLiteral("Strg+Shift+P"));
    // A refusal stays until "Reset"; reset removes the stored key.
    QTest::mouseClick(card()->changeButton(), Qt::LeftButton);
    press(QStringLiteral("ctrl+Z"));
    press(QStringLiteral("Escape"));
    // The refusal has outlived the recording here, which gives the reset below something to clear
    // besides the key.
    QVERIFY(card()->error());
    QVERIFY(card()->resetButton());
    QTest::mouseClick(card()->resetButton(), Qt::LeftButton);
    settle();
    QVERIFY(!card()->error());
    QVERIFY(!card()->messageLabel());
    QVERIFY(!card()->resetButton());
    QCOMPARE(_prefs->getString(QStringLiteral("quick_capture_shortcut")), std::nullopt);
    QCOMPARE(card()->keyChip()->text(), QStringLiteral("N"));
    // "Change" clears an old refusal.
    QTest::mouseClick(card()->changeButton(), Qt::LeftButton);
    press(QStringLiteral("ctrl+Z"));
    QTest::mouseClick(card()->changeButton(), Qt::LeftButton); // Cancel
    settle();
    QVERIFY(!card()->isRecording());
    // Cancelling keeps the message, as Escape does. Only the next start of a recording clears it.
    QVERIFY(card()->error());
    QTest::mouseClick(card()->changeButton(), Qt::LeftButton);
    settle();
    QVERIFY(!card()->error());
}

void TestSettingsShortcutCard::focusMovedAwayEndsRecording()
{
    open();
    QTest::mouseClick(card()->changeButton(), Qt::LeftButton);
    settle();
    QVERIFY(card()->isRecording());
    // A click on the other field takes the focus from the card, and that alone has to end the
    // recording.
    QTest::mouseClick(_field, Qt::LeftButton);
    settle();
    QVERIFY(!card()->isRecording());
    // A key pressed afterwards belongs to the field. The preference must still be missing, so
    // nothing was stored on the way out or by this key.
    QTest::keyClick(_field, Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(_prefs->getString(QStringLiteral("quick_capture_shortcut")), std::nullopt);
    QCOMPARE(card()->keyChip()->text(), QStringLiteral("N"));
}

void TestSettingsShortcutCard::noShortcutFiresWhileRecording()
{
    open();
    int fired = 0;
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_J), _window.get());
    connect(shortcut, &QShortcut::activated, this, [&fired] { ++fired; });
    // Shows first that the shortcut works in this window; otherwise the unchanged count further
    // down would prove nothing.
    QTest::keyClick(_field, Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(fired, 1);
    QTest::mouseClick(card()->changeButton(), Qt::LeftButton);
    settle();
    press(QStringLiteral("ctrl+J"));
    // The count still stands at 1, so the keys went to the recorder and not to the shortcut. They
    // were also stored, j being 106.
    QCOMPARE(fired, 1);
    QCOMPARE(_prefs->getString(QStringLiteral("quick_capture_shortcut")),
             std::optional<QString>(QStringLiteral("ctrl+106")));
}

void TestSettingsShortcutCard::currentShortcutRecordsInsteadOfOpeningQuickCapture()
{
    // The combination recorded below is the one already in force, so the home page would react to
    // it if the card let it through.
    _state->settings().setQuickCaptureShortcut(QStringLiteral("ctrl+shift+112"));
    // Declared before the page, which is given its address, and so destroyed after it.
    FileDropHub hub;
    HomePage page(*_state, HomePage::Inputs{.dropHub = &hub});
    page.resize(1200, 900);
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    page.openSettingsModal(QStringLiteral("general"));
    auto *modal = qobject_cast<SettingsModal *>(page.modals().window());
    QVERIFY(modal);
    auto *general = qobject_cast<SettingsGeneralSection *>(modal->section());
    QVERIFY(general);
    // From here on card() means the one inside the settings window, so press and the checks work
    // on it unchanged.
    _card = general->shortcutCard();
    QTest::mouseClick(card()->changeButton(), Qt::LeftButton);
    settle();
    press(QStringLiteral("ctrl+shift+P"));
    // The same window at depth 1 shows that quick capture was not opened on top of the settings or
    // in their place.
    QCOMPARE(page.modals().window(), modal);
    QCOMPARE(page.modals().depth(), 1);
    QVERIFY(!card()->isRecording());
    // Recording the current shortcut again is accepted and leaves the setting as it was.
    QCOMPARE(_state->settings().quickCaptureShortcut(), QStringLiteral("ctrl+shift+112"));
    // Escape while recording ends the recording, not the window.
    QTest::mouseClick(card()->changeButton(), Qt::LeftButton);
    settle();
    press(QStringLiteral("Escape"));
    QVERIFY(!card()->isRecording());
    QCOMPARE(page.modals().window(), modal);
}

WEXO_WIDGET_TEST_MAIN(TestSettingsShortcutCard)
#include "tst_settings_shortcut_card.moc"
