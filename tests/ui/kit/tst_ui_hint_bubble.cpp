// When the hint bubble replays its entry, and what it says.
#include "hints/ui_hint_bubble.h"
#include "kit_looks.h"
#include "look/kit_look_provider.h"
#include "widget_test_environment.h"

#include <QTest>
#include <QToolButton>

// entryCount() is the measure throughout: it goes up when the entry plays again and stays when the
// bubble merely changes its look.
class TestUiHintBubble : public QObject
{
    Q_OBJECT

private slots:
    void onlyANewKeyReplaysTheEntry();
    void fillsTheShortcutAndDismissesTheShownKey();
    void darkModeChangesColoursWithoutReplay();
    void growsWithTheTextScale();
};

void TestUiHintBubble::onlyANewKeyReplaysTheEntry()
{
    UiHintBubble bubble({});
    // Without a hint the bubble takes up no space in a layout.
    QCOMPARE(bubble.sizeHint(), QSize(0, 0));
    bubble.setHint(QStringLiteral("hint_first_task"));
    QCOMPARE(bubble.entryCount(), 1);
    QCOMPARE(bubble.progress(), 1.0);
    // Rebuilds for other reasons keep the hint as it is.
    bubble.setHint(QStringLiteral("hint_first_task"));
    bubble.setShortcutLabel(QStringLiteral("Ctrl+K"));
    // Neither the same key nor a new shortcut label counts as a new hint.
    QCOMPARE(bubble.entryCount(), 1);
    // The queued hint after a dismissal.
    bubble.setHint(QStringLiteral("hint_postpone"));
    QCOMPARE(bubble.entryCount(), 2);
    // Cleared and set again: it plays again.
    bubble.setHint(std::nullopt);
    // Clearing resets the progress and gives the space back, but does not count as an entry.
    QCOMPARE(bubble.progress(), 0.0);
    QCOMPARE(bubble.sizeHint(), QSize(0, 0));
    bubble.setHint(QStringLiteral("hint_postpone"));
    // The key is the same as before the clearing, so it is the empty state in between that makes
    // it play again.
    QCOMPARE(bubble.entryCount(), 3);
}

void TestUiHintBubble::fillsTheShortcutAndDismissesTheShownKey()
{
    QStringList dismissed;
    UiHintBubble bubble([&](const QString &key) { dismissed.append(key); });
    bubble.setHint(QStringLiteral("hint_quick_capture_key"));
    // No shortcut label was set, so the text shows N in its place.
    QCOMPARE(bubble.text(), QStringLiteral("Mit N öffnest du die Schnellerfassung direkt, ohne "
                                           "Klick. Die Taste kannst du in den Einstellungen unter "
                                           "Allgemein ändern."));
    QCOMPARE(bubble.dismissButton()->toolTip(), QStringLiteral("Verstanden"));
    bubble.dismissButton()->click();
    // The callback gets the key and not the text, so the owner knows which hint was dismissed.
    QCOMPARE(dismissed, QStringList{"hint_quick_capture_key"});

    // This hint names no shortcut, and its text appears as it is.
    bubble.setHint(QStringLiteral("hint_hold"));
    QCOMPARE(bubble.text(), QStringLiteral("Pausiert senkt den Score, löscht aber nichts. Der "
                                           "Marker bleibt sichtbar."));
}

void TestUiHintBubble::darkModeChangesColoursWithoutReplay()
{
    KitLookProvider provider;
    // Installed before the bubble is built, so the bubble starts with the provider's look.
    KitLookProvider::install(&provider);
    UiHintBubble bubble({});
    bubble.setHint(QStringLiteral("hint_hold"));
    QCOMPARE(bubble.textColor(), QColor(0xFF1E293B));
    // The look changes while the hint is on show, and the text has to turn light without a new
    // entry.
    provider.setLook(kit_looks::look(true, true));
    QCOMPARE(bubble.textColor(), QColor(0xFFF8FAFC));
    QCOMPARE(bubble.entryCount(), 1);
}

void TestUiHintBubble::growsWithTheTextScale()
{
    KitLookProvider provider;
    KitLookProvider::install(&provider);
    UiHintBubble bubble({});
    bubble.setHint(QStringLiteral("hint_first_task"));
    QCOMPARE(bubble.textFont().pixelSize(), 13);
    QCOMPARE(bubble.maxCardWidth(), 440);
    // Kept for comparison, as the exact size depends on the font.
    const QSize atOne = bubble.sizeHint();

    KitLook larger = kit_looks::look(false, true);
    larger.textScale = 1.35;
    provider.setLook(larger);
    // 13 × 1.35 = 17.55, rounded to 18 whole pixels.
    QCOMPARE(bubble.textFont().pixelSize(), 18);
    // 440 × 1.35 = 594, so the card widens by the same factor as the text.
    QCOMPARE(bubble.maxCardWidth(), 594);
    QVERIFY(bubble.sizeHint().width() > atOne.width());
    QVERIFY(bubble.sizeHint().height() > atOne.height());
    QCOMPARE(bubble.dismissButton()->iconSize(), QSize(22, 22));
    // A new scale lays the bubble out again but does not replay the entry.
    QCOMPARE(bubble.entryCount(), 1);
}

WEXO_WIDGET_TEST_MAIN(TestUiHintBubble)
#include "tst_ui_hint_bubble.moc"
