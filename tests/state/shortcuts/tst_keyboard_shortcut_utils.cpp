// Shortcut specs: writing, reading back, validation and labels on this platform.
#include "shortcuts/keyboard_shortcut_utils.h"
#include "test_registry.h"

#include <QTest>

using namespace keyboard_shortcut_utils;

using OptionalText = std::optional<QString>;

// A spec is modifier words and one key number joined by plus signs, such as "ctrl+107". The tests
// turn keys into specs and back, then check what is derived from a spec: its modifiers, its
// problem, its label and its key combination. The slots ending in _data fill the tables for the
// tests of the same name.
class TestKeyboardShortcutUtils : public QObject
{
    Q_OBJECT

private slots:
    void specsRoundTrip_data();
    void specsRoundTrip();
    void modifiersKeepTheSpecsOrder();
    void unreadableSpecsHaveNoKey_data();
    void unreadableSpecsHaveNoKey();
    void problems_data();
    void problems();
    void labels_data();
    void labels();
    void activatorNeedsExactlyTheSpecsModifiers();
};

// A character key is written as the code point of its lower-case character: Qt::Key_N is 78, but
// the spec says 110 for "n". Digits and space have no case and keep their number, and a key
// without a character, such as F5, is written with its Qt key value.
void TestKeyboardShortcutUtils::specsRoundTrip_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("meta");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("spec");

    QTest::newRow("N alone is the default")
        << int(Qt::Key_N) << false << false << false << false << "110";
    QTest::newRow("all modifiers in the fixed order")
        << int(Qt::Key_K) << true << true << true << true << "ctrl+alt+shift+meta+107";
    QTest::newRow("digit") << int(Qt::Key_7) << false << false << true << false << "alt+55";
    QTest::newRow("space is its code point")
        << int(Qt::Key_Space) << true << false << false << false << "ctrl+32";
    QTest::newRow("a key without a character keeps its key value")
        << int(Qt::Key_F5) << false << false << false << true
        << "shift+" + QString::number(int(Qt::Key_F5));
}

void TestKeyboardShortcutUtils::specsRoundTrip()
{
    QFETCH(int, key);
    QFETCH(bool, ctrl);
    QFETCH(bool, meta);
    QFETCH(bool, alt);
    QFETCH(bool, shift);
    QFETCH(QString, spec);
    // Designated initialisers must follow the order in which the struct declares its members, so
    // meta stands second here although it comes last in the written spec.
    QCOMPARE(shortcutSpec(Qt::Key(key), {.ctrl = ctrl, .meta = meta, .alt = alt, .shift = shift}),
             spec);
    QCOMPARE(shortcutKey(spec), std::optional<Qt::Key>(Qt::Key(key)));
    // Ctrl or Meta lets a shortcut fire while text is being typed; Alt or Shift alone does not, as
    // the "alt+55" and Shift+F5 rows show.
    QCOMPARE(shortcutFiresWhileTyping(spec), ctrl || meta);
}

// Reading keeps the order in which the spec lists its modifiers, unlike writing and labels, which
// use a fixed one. The key is found whatever that order is.
void TestKeyboardShortcutUtils::modifiersKeepTheSpecsOrder()
{
    QCOMPARE(shortcutModifiers("shift+ctrl+110"), (QStringList{"shift", "ctrl"}));
    // Unknown words are ignored, the key is never a modifier.
    QCOMPARE(shortcutModifiers("hyper+alt+110"), QStringList{"alt"});
    QCOMPARE(shortcutModifiers("110"), QStringList{});
    QCOMPARE(shortcutKey("shift+ctrl+110"), std::optional<Qt::Key>(Qt::Key_N));
}

// Specs from which no key can be read. The number 7 is a control character and not the digit,
// whose code is 55; 0x01FFFFFF is the value of Qt::Key_unknown.
void TestKeyboardShortcutUtils::unreadableSpecsHaveNoKey_data()
{
    QTest::addColumn<QString>("spec");
    QTest::newRow("empty") << "";
    QTest::newRow("words") << "abc";
    QTest::newRow("trailing plus") << "ctrl+";
    QTest::newRow("negative") << "-110";
    QTest::newRow("control character") << "7";
    QTest::newRow("no such key") << QString::number(0x01FFFFFF);
}

// One unreadable spec has to give a consistent answer everywhere: no key, an empty label, no key
// combination and the key problem. A caller may therefore test any one of them.
void TestKeyboardShortcutUtils::unreadableSpecsHaveNoKey()
{
    QFETCH(QString, spec);
    QCOMPARE(shortcutKey(spec), std::nullopt);
    QCOMPARE(shortcutLabel(spec, false, "Ctrl+"), QString());
    QCOMPARE(shortcutActivator(spec), std::nullopt);
    QCOMPARE(shortcutProblem(spec), OptionalText("shortcut_err_key"));
}

// Validation is stricter than reading: Space has a key that reads back, yet it is refused as a
// shortcut. Letters taken by the app or the browser are refused with Ctrl or Meta, while "alt+116"
// and "shift+122" pass with the same letters.
void TestKeyboardShortcutUtils::problems_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<OptionalText>("problem");
    // The optional called none is left empty and stands for a spec without a problem.
    const OptionalText key("shortcut_err_key"), app("shortcut_err_app"),
        browser("shortcut_err_browser"), none;
    // Writes the Qt key value as it is, which suits the keys without a character that it is used
    // for here.
    const auto code = [](Qt::Key k) { return QString::number(int(k)); };

    QTest::newRow("N alone") << "110" << none;
    QTest::newRow("Ctrl+Z") << "ctrl+122" << app;
    QTest::newRow("Meta+C") << "meta+99" << app;
    QTest::newRow("Meta+T") << "meta+116" << browser;
    QTest::newRow("Ctrl+Q") << "ctrl+113" << browser;
    QTest::newRow("Alt+T") << "alt+116" << none;
    QTest::newRow("Shift+Z") << "shift+122" << none;
    QTest::newRow("Ctrl+K") << "ctrl+107" << none;
    QTest::newRow("Ctrl alone") << "ctrl+" + code(Qt::Key_Control) << key;
    QTest::newRow("Caps Lock") << code(Qt::Key_CapsLock) << key;
    QTest::newRow("Escape") << code(Qt::Key_Escape) << key;
    QTest::newRow("Ctrl+Enter") << "ctrl+" + code(Qt::Key_Return) << key;
    QTest::newRow("numpad Enter") << code(Qt::Key_Enter) << key;
    QTest::newRow("Space") << "32" << key;
    QTest::newRow("arrow") << "alt+" + code(Qt::Key_Left) << key;
    QTest::newRow("F5") << code(Qt::Key_F5) << none;
}

void TestKeyboardShortcutUtils::problems()
{
    QFETCH(QString, spec);
    QFETCH(OptionalText, problem);
    QCOMPARE(shortcutProblem(spec), problem);
}

// With glyphs off the modifiers are words, with glyphs on they are symbols without plus signs.
// Either way they come in a fixed order, so "shift+ctrl+107" is shown with Control first.
void TestKeyboardShortcutUtils::labels_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<bool>("glyphs");
    QTest::addColumn<QString>("label");

    QTest::newRow("N") << "110" << false << "N";
    QTest::newRow("N with glyphs") << "110" << true << "N";
    QTest::newRow("Strg+K") << "ctrl+107" << false << "Strg+K";
    QTest::newRow("Win+K") << quickCaptureFallbackSpec(true) << false << "Win+K";
    QTest::newRow("all, fixed order")
        << "meta+shift+alt+ctrl+107" << false << "Strg+Alt+Shift+Win+K";
    QTest::newRow("Command+K") << "meta+107" << true << "⌘K";
    QTest::newRow("Control+Shift+K") << "shift+ctrl+107" << true << "⌃⇧K";
    QTest::newRow("digit") << "alt+55" << false << "Alt+7";
}

void TestKeyboardShortcutUtils::labels()
{
    QFETCH(QString, spec);
    QFETCH(bool, glyphs);
    QFETCH(QString, label);
    // The text for Ctrl is handed in by the caller, plus sign included. The German form makes it
    // visible that the label uses this argument and no built-in word.
    QCOMPARE(shortcutLabel(spec, glyphs, "Strg+"), label);
}

// QKeyCombination compares key and modifiers together, so a modifier too many or too few fails.
// Modifiers are flags, which is why the order in "shift+ctrl+110" has no effect here.
void TestKeyboardShortcutUtils::activatorNeedsExactlyTheSpecsModifiers()
{
    QCOMPARE(shortcutActivator("110"), QKeyCombination(Qt::Key_N));
    QCOMPARE(shortcutActivator("shift+ctrl+110"),
             QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_N));
    // The fallback is K with Ctrl for false and K with Meta for true.
    QCOMPARE(shortcutActivator(quickCaptureFallbackSpec(false)),
             QKeyCombination(Qt::ControlModifier, Qt::Key_K));
    QCOMPARE(shortcutActivator(quickCaptureFallbackSpec(true)),
             QKeyCombination(Qt::MetaModifier, Qt::Key_K));
}

WEXO_TEST_GUILESS_MAIN(TestKeyboardShortcutUtils)
#include "tst_keyboard_shortcut_utils.moc"
