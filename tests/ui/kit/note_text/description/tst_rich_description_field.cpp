// The description field as a user meets it: click to edit, format with the keyboard, insert a
// link through a prompt that answers in place of the dialog, and edit in the larger view.
#include "fake_prompter.h"
#include "kit_looks.h"
#include "look/kit_look_provider.h"
#include "note_text/description/description_editor_field.h"
#include "note_text/description/description_format_button.h"
#include "note_text/description/description_format_toolbar.h"
#include "note_text/description/description_reading_view.h"
#include "note_text/description/rich_description_field.h"
#include "note_text/description/rich_description_field_state.h"
#include "note_text/reading/ui_formatted_text.h"
#include "urls/url_opener.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>
#include <QTextEdit>
#include <QTextLine>
#include <QToolTip>
#include <QVBoxLayout>

#include <memory>

namespace {

// Collects the URLs a link click produces, so a test can compare them and nothing is opened
// outside the process.
class RecordingOpener : public UrlOpener
{
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return false; // a failure the field must ignore
    }

    QList<QUrl> opened;
};

} // namespace

// Drives the field through real key and mouse events in a shown window. show() builds a fresh
// window with the field and a second focus target, startEditing() opens the editor, and the texts
// the field reports gather in `_changes`. The prompter, the opener and that list are shared
// members, so cleanup() empties them between tests. Most checks on focus need the window to be
// active.
class TestRichDescriptionField : public QObject
{
    Q_OBJECT

private:
    // Owns the field and the line edit through Qt's parent relation. The raw pointers below are
    // valid only until the window is replaced or reset.
    std::unique_ptr<QWidget> _window;
    RichDescriptionField *_field = nullptr;
    QLineEdit *_other = nullptr;
    // Texts in the order they were reported, so its size is also the number of reports. Several
    // tests rely on that count to catch doubled or needless ones.
    QStringList _changes;
    FakePrompter _prompt;
    RecordingOpener _opener;

    // Calling it again within a test destroys the previous window, so a reference returned earlier
    // must not be used afterwards.
    RichDescriptionField &show(const QString &text, bool allowExpand = true)
    {
        _window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(_window.get());
        RichDescriptionField::Inputs inputs;
        inputs.text = text;
        inputs.placeholder = QStringLiteral("Details");
        // These two limits are the numbers behind the heights of 63 and 102 px expected further
        // down.
        inputs.minLines = 2;
        inputs.maxLines = 4;
        inputs.allowExpand = allowExpand;
        inputs.onChanged = [this](const QString &t) { _changes << t; };
        inputs.urlOpener = &_opener;
        _field = new RichDescriptionField(inputs, _window.get());
        // Prompts are answered by the fake from here on, so no modal dialog blocks the test.
        _field->setPrompter(&_prompt);
        _other = new QLineEdit(_window.get());
        column->addWidget(_field);
        column->addWidget(_other);
        column->addStretch();
        _window->resize(480, 400);
        _window->show();
        QApplication::setActiveWindow(_window.get());
        // QVERIFY returns without a value and cannot be used in a function that returns one. A
        // window that fails to become active shows up later, when startEditing() finds no focus.
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(_window.get());
        return *_field;
    }

    // Looked up through `_field` on each call, so after a second show() it means the new editor.
    QTextEdit *editor() const { return _field->editor()->textEdit(); }

    // Clicks the reading view and waits for the editor to take the focus.
    bool startEditing()
    {
        // Returns the outcome instead of checking it, so that callers wrap it in QVERIFY and stop
        // there when the focus does not arrive.
        QTest::mouseClick(_field->readingView(), Qt::LeftButton, {}, QPoint(40, 20));
        return QTest::qWaitFor([this] { return editor()->hasFocus(); });
    }

private slots:
    void cleanup()
    {
        // The window goes first: the field in it holds the addresses of the prompter and the
        // opener, and its callback writes into `_changes`.
        _window.reset();
        _changes.clear();
        _prompt = FakePrompter();
        _opener.opened.clear();
    }

    void clickOpensTheEditorWithTheFocus();
    void boldWithoutSelection();
    void keyboardAndDoneButton();
    void shortcutsNeedExactlyOneModifier();
    void linkThroughThePrompt();
    void cancelledLinkGivesTheFocusBack();
    void ctrlKBelongsToTheEditor();
    void focusElsewhereReturnsToReading();
    void expandedDialogEditsReachTheField_data();
    void expandedDialogEditsReachTheField();
    void unboundedFieldKeepsTheCaretInThePage();
    void pastedPictureIsRefusedAloud();
    void expandButtonLeavesTheTextWhole();
    void blankShowsPlaceholderWithoutExpand();
    void longTextStopsAtTheMaximum();
    void followsTheKitLook();
    void linksOpenThroughTheGivenOpener();
    void longTextIsLaidOutUnshaped();
    void hostileBodiesShowAndEditAtOnce_data();
    void hostileBodiesShowAndEditAtOnce();
};

void TestRichDescriptionField::clickOpensTheEditorWithTheFocus()
{
    RichDescriptionField &field = show(QStringLiteral("Some **notes**"));
    QVERIFY(field.readingView()->isVisible());
    // The reading view is handed the source text with its markers, the same string the editor
    // shows.
    QCOMPARE(field.readingView()->formattedText()->text(), QStringLiteral("Some **notes**"));
    QVERIFY(!field.editor()->isVisible());

    QVERIFY(startEditing());
    QVERIFY(field.isEditing());
    QVERIFY(field.toolbar()->isVisible());
    QVERIFY(!field.readingView()->isVisible());
    QCOMPARE(editor()->toPlainText(), QStringLiteral("Some **notes**"));
    QCOMPARE(editor()->textCursor().position(), 14); // the caret at the end
    // Filling the editor on opening is not an edit and must not be reported.
    QVERIFY(_changes.isEmpty());
}

void TestRichDescriptionField::boldWithoutSelection()
{
    show(QStringLiteral("ab"));
    QVERIFY(startEditing());
    QTextCursor cursor = editor()->textCursor();
    // The caret stands between the two letters, so the markers must appear there and not around a
    // word.
    cursor.setPosition(1);
    editor()->setTextCursor(cursor);

    QTest::keyClick(editor(), Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(editor()->toPlainText(), QStringLiteral("a****b"));
    // Two stars on either side of the caret: from 1 it moves to 3, ready to type bold text.
    QCOMPARE(editor()->textCursor().position(), 3);
    QVERIFY(!editor()->textCursor().hasSelection());
    // Four characters went in, but as one change with one report.
    QCOMPARE(_changes, QStringList{QStringLiteral("a****b")});

    // Italic and underline on a selection, by Meta too.
    cursor = editor()->textCursor();
    cursor.setPosition(0);
    // The anchor at 0 and the position at 1 select the "a".
    cursor.setPosition(1, QTextCursor::KeepAnchor);
    editor()->setTextCursor(cursor);
    QTest::keyClick(editor(), Qt::Key_I, Qt::MetaModifier);
    // One star goes on each side of "a"; the second meets the four already there, which makes the
    // run of five.
    QCOMPARE(editor()->toPlainText(), QStringLiteral("*a*****b"));
    // The selection is still on "a" alone, so the tags land inside the stars and not around them.
    QTest::keyClick(editor(), Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(editor()->toPlainText(), QStringLiteral("*<u>a</u>*****b"));
    QCOMPARE(editor()->textCursor().selectedText(), QStringLiteral("a"));
    QCOMPARE(_changes.size(), 3);

    // A formatting action is one step to undo.
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor()->toPlainText(), QStringLiteral("*a*****b"));
    QCOMPARE(_changes.last(), QStringLiteral("*a*****b"));
    QTest::keyClick(editor(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(editor()->toPlainText(), QStringLiteral("*<u>a</u>*****b"));
    // Undo and redo each report the text they bring back, which adds two to the three formatting
    // actions.
    QCOMPARE(_changes.size(), 5);
    QTextCursor select = editor()->textCursor();
    // In "*<u>a</u>" the letter sits behind one star and three tag characters, hence position 4.
    select.setPosition(4);
    select.setPosition(5, QTextCursor::KeepAnchor);
    editor()->setTextCursor(select);

    // Typing reports every new text.
    QTest::keyClicks(editor(), QStringLiteral("x"));
    QCOMPARE(_changes.last(), QStringLiteral("*<u>x</u>*****b"));
    // Typing over a selection removes and inserts, yet counts as a single change.
    QCOMPARE(_changes.size(), 6);
}

void TestRichDescriptionField::keyboardAndDoneButton()
{
    RichDescriptionField &field = show(QStringLiteral("Notes"));
    // Only the reading view gets the focus here; Return must open the editor without a click.
    field.readingView()->setFocus();
    QTest::keyClick(field.readingView(), Qt::Key_Return);
    QTRY_VERIFY(editor()->hasFocus());

    QTest::mouseClick(field.toolbar()->doneButton(), Qt::LeftButton);
    QVERIFY(!field.isEditing());
    QVERIFY(field.readingView()->isVisible());
    QVERIFY(!editor()->hasFocus());
    // Opening and closing without typing leaves the text untouched, so nothing may be reported.
    QVERIFY(_changes.isEmpty());
}

void TestRichDescriptionField::shortcutsNeedExactlyOneModifier()
{
    show(QStringLiteral("ab"));
    QVERIFY(startEditing());
    QTest::keyClick(editor(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(editor(), Qt::Key_B, Qt::ControlModifier | Qt::MetaModifier);
    QTest::keyClick(editor(), Qt::Key_B, Qt::AltModifier);
    // Checked before the next part, which does insert stars. A combination with Shift, with both
    // modifiers or with Alt must not format.
    QVERIFY(!editor()->toPlainText().contains(QStringLiteral("**")));

    // A held key repeats the action.
    QTest::keyPress(editor(), Qt::Key_B, Qt::ControlModifier);
    // The last argument marks the event as an automatic repeat. The first press leaves the caret
    // between its four stars and the repeat puts four more there, giving the run of eight.
    QTest::simulateEvent(editor(), true, Qt::Key_B, Qt::ControlModifier, {}, true);
    QTest::keyRelease(editor(), Qt::Key_B, Qt::ControlModifier);
    QVERIFY(editor()->toPlainText().contains(QStringLiteral("********")));
}

void TestRichDescriptionField::linkThroughThePrompt()
{
    show(QStringLiteral("see docs here"));
    QVERIFY(startEditing());
    QTextCursor cursor = editor()->textCursor();
    // Positions 4 to 8 of "see docs here" are "docs".
    cursor.setPosition(4);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    editor()->setTextCursor(cursor);
    // The answer is the finished markup, which replaces the selection as it stands.
    _prompt.linkAnswers = {QStringLiteral("[docs](https://x.de)")};

    QTest::keyClick(editor(), Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(_prompt.asked.size(), 1);
    QCOMPARE(_prompt.asked.first().kind, QStringLiteral("link"));
    QCOMPARE(_prompt.asked.first().selectedText, QStringLiteral("docs"));
    // The prompt is asked on behalf of the field, not of the inner text edit.
    QCOMPARE(_prompt.asked.first().from.data(), static_cast<QWidget *>(_field));
    QCOMPARE(editor()->toPlainText(), QStringLiteral("see [docs](https://x.de) here"));
    // The link is 20 characters long and starts at 4, so the caret ends right behind it at 24.
    QCOMPARE(editor()->textCursor().position(), 24);
    QCOMPARE(_changes, QStringList{editor()->toPlainText()});
    QVERIFY(_field->isEditing());
    // The flag covers the time of the prompt and must be cleared afterwards. Were it to stay set,
    // the field would go on as if a dialog were open.
    QVERIFY(!_field->state().dialogOpen());
}

void TestRichDescriptionField::cancelledLinkGivesTheFocusBack()
{
    show(QStringLiteral("text"));
    QVERIFY(startEditing());
    // The toolbar's link button takes no focus; the field asks for the selection ("" here).
    DescriptionFormatButton *link = _field->toolbar()->button(3);
    QCOMPARE(link->focusPolicy(), Qt::NoFocus);
    // The focus is taken away first, so finding it in the editor afterwards proves that the field
    // gave it back. Losing focus does not end editing at once, as focusElsewhereReturnsToReading()
    // shows, so the button is still there to click.
    _other->setFocus();
    // No answer was prepared, which the fake treats as a cancelled prompt.
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(_prompt.asked.size(), 1);
    QCOMPARE(_prompt.asked.first().selectedText, QString());
    QVERIFY(editor()->hasFocus());
    QCOMPARE(editor()->toPlainText(), QStringLiteral("text"));
    QVERIFY(_changes.isEmpty());
}

void TestRichDescriptionField::ctrlKBelongsToTheEditor()
{
    show(QStringLiteral("keep this line"));
    int windowShortcut = 0;
    // Qt gives a window shortcut precedence over ordinary key handling unless the focused widget
    // claims the key first, so without such a claim this counter would rise.
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), _window.get());
    connect(shortcut, &QShortcut::activated, this, [&] { ++windowShortcut; });
    QVERIFY(startEditing());
    QTextCursor cursor = editor()->textCursor();
    // In the middle of the line on purpose of the check: QTextEdit's own Ctrl+K deletes to the end
    // of the line and would leave just "keep".
    cursor.setPosition(4);
    editor()->setTextCursor(cursor);

    QTest::keyClick(editor(), Qt::Key_K, Qt::ControlModifier); // cancelled
    QCOMPARE(windowShortcut, 0);
    QCOMPARE(_prompt.asked.size(), 1);
    QCOMPARE(editor()->toPlainText(), QStringLiteral("keep this line")); // nothing deleted

    _other->setFocus();
    // With the focus outside the editor the field has no claim on the key, and the window's
    // shortcut must work again.
    QTest::keyClick(_other, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(windowShortcut, 1);
}

void TestRichDescriptionField::focusElsewhereReturnsToReading()
{
    // A no-break space stays what it is through the editor.
    const QString start = QStringLiteral("a\u00A0b\n");
    // QTextEdit's plain text turns no-break spaces into ordinary ones, so this text would come
    // back changed if the field merely passed that on. The trailing line break has to survive as
    // well, and the "c" lands behind it.
    RichDescriptionField &field = show(start);
    QVERIFY(startEditing());
    QTest::keyClicks(editor(), QStringLiteral("c"));
    QCOMPARE(_changes, QStringList{start + u'c'});
    _other->setFocus();
    // Still editing right after the focus has moved: the return to reading follows through the
    // event loop, which leaves time for the focus to come back.
    QVERIFY(field.isEditing());
    QTRY_VERIFY(!field.isEditing());
    QVERIFY(field.readingView()->isVisible());
    QCOMPARE(field.readingView()->formattedText()->text(), start + u'c');
}

void TestRichDescriptionField::expandedDialogEditsReachTheField_data()
{
    QTest::addColumn<bool>("fromEditor");
    QTest::addColumn<QString>("typedText");
    // From reading the caret goes to the end; from the editor it stays where it was.
    QTest::newRow("reading") << false << QStringLiteral("Start!");
    QTest::newRow("editing") << true << QStringLiteral("St!art");
}

void TestRichDescriptionField::expandedDialogEditsReachTheField()
{
    QFETCH(bool, fromEditor);
    QFETCH(QString, typedText);
    RichDescriptionField &field = show(QStringLiteral("Start"));
    // The larger view opens from two places: the reading view's own button or the fifth button of
    // the toolbar, which exists for use while editing.
    DescriptionFormatButton *expand = nullptr;
    if (fromEditor) {
        QVERIFY(startEditing());
        QTextCursor cursor = editor()->textCursor();
        // Position 2 lies behind "St", which is why this row expects "St!art" from the larger
        // view.
        cursor.setPosition(2);
        editor()->setTextCursor(cursor);
        expand = field.toolbar()->button(4);
    } else {
        expand = field.readingView()->expandButton();
    }
    QVERIFY(expand->isVisible());
    QTest::mouseClick(expand, Qt::LeftButton);
    QDialog *dialog = field.expandedDialog();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QVERIFY(field.state().dialogOpen());

    // The dialog holds a second field of the same class, which must already be in editing when it
    // opens.
    auto *inner = dialog->findChild<RichDescriptionField *>();
    QVERIFY(inner->isEditing());
    QTextEdit *innerEditor = inner->editor()->textEdit();
    QCOMPARE(innerEditor->toPlainText(), QStringLiteral("Start"));
    // Typed into the window as a keyboard does, without a click first.
    QTest::keyClick(dialog->windowHandle(), '!');
    QCOMPARE(innerEditor->toPlainText(), typedText);
    // The outer field's callback runs once per edit while the dialog is still open; the text does
    // not wait for the dialog to close.
    QCOMPARE(_changes, QStringList{typedText});
    QCOMPARE(field.currentText(), typedText);

    QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!field.expandedDialog());
    QVERIFY(!field.state().dialogOpen());
    if (!fromEditor)
        QCOMPARE(field.readingView()->formattedText()->text(), typedText);
}

void TestRichDescriptionField::unboundedFieldKeepsTheCaretInThePage()
{
    // As in the detail panel: a field without a maximum grows in a scrolled page.
    _window = std::make_unique<QWidget>();
    // show() is not used here because it sets a maximum of four lines and puts the field in no
    // scroll area.
    auto *page = new QScrollArea(_window.get());
    page->setWidgetResizable(true);
    auto *sections = new QWidget;
    auto *column = new QVBoxLayout(sections);
    column->addSpacing(200);
    RichDescriptionField::Inputs inputs;
    inputs.text = QStringLiteral("one\ntwo\nthree\nfour\nfive");
    inputs.minLines = 5;
    inputs.framed = false;
    inputs.onChanged = [this](const QString &t) { _changes << t; };
    // Made without a parent; adding it to the layout of `sections` hands it over to the page.
    _field = new RichDescriptionField(inputs);
    column->addWidget(_field);
    column->addStretch(1);
    page->setWidget(sections);
    auto *outer = new QVBoxLayout(_window.get());
    outer->addWidget(page);
    // At 320 px high, with 200 px of space above the field, the added lines cannot all fit, so the
    // page has to scroll.
    _window->resize(360, 320);
    _window->show();
    QVERIFY(QTest::qWaitForWindowActive(_window.get()));
    QVERIFY(startEditing());

    const auto caretInView = [&] {
        const QRect caret = editor()->cursorRect();
        // The caret is given in the editor's viewport and has to be mapped to the page's viewport
        // before it can be compared. The whole caret must lie inside, not just its top.
        const QRect onPage(editor()->viewport()->mapTo(page->viewport(), caret.topLeft()),
                           caret.size());
        return page->viewport()->rect().contains(onPage);
    };
    QTest::keyClick(editor(), Qt::Key_End, Qt::ControlModifier);
    QTRY_VERIFY(caretInView());
    for (int line = 0; line < 6; ++line) {
        QTest::keyClick(editor(), Qt::Key_Return);
        QTest::keyClicks(editor(), QStringLiteral("new %1").arg(line));
        // The field grows by the line, and the page shows it.
        QTRY_COMPARE(editor()->verticalScrollBar()->maximum(), 0);
        // Checked after each new line, since a page that catches up only at the end would hide the
        // caret while typing.
        QTRY_VERIFY2(caretInView(), qPrintable(QStringLiteral("after line %1").arg(line)));
    }
    // Shows that the page did scroll; otherwise the caret could have been in view without anyone's
    // help.
    QVERIFY(page->verticalScrollBar()->value() > 0);
    // The editor itself never scrolls: the page shows its first lines again when scrolled up.
    QCOMPARE(editor()->verticalScrollBar()->value(), 0);
}

// A description keeps no pictures: a paste of one says so at the caret and changes nothing;
// text still pastes.
void TestRichDescriptionField::pastedPictureIsRefusedAloud()
{
    RichDescriptionField &field = show(QStringLiteral("Start"));
    QVERIFY(startEditing());
    // The clipboard takes ownership of this object, so it is not deleted here.
    auto *picture = new QMimeData;
    QImage image(12, 8, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so it is filled before use.
    image.fill(Qt::red);
    picture->setImageData(image);
    QApplication::clipboard()->setMimeData(picture);
    QTest::keyClick(editor(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field.currentText(), QStringLiteral("Start"));
    QVERIFY(_changes.isEmpty());
    // The refusal comes as a tooltip, which may appear a moment later; the text below is German
    // because that is the initial look's language.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(
        QToolTip::text(),
        QStringLiteral("Bilder gehen hier nicht hinein. Füge sie im Notizfenster ein oder hänge "
                       "sie als Datei an."));

    QApplication::clipboard()->setText(QStringLiteral("!"));
    QTest::keyClick(editor(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field.currentText(), QStringLiteral("Start!"));
    // The clipboard is shared beyond this test, so the pasted text is not left for the next one.
    QApplication::clipboard()->clear();
}

void TestRichDescriptionField::expandButtonLeavesTheTextWhole()
{
    // A first line long enough to reach the right edge.
    RichDescriptionField &field = show(
        QStringLiteral("Belege aus dem Ordner nehmen und die Quittungen der Spenden sortieren"));
    DescriptionReadingView *reading = field.readingView();
    // The text's rectangle is mapped into the reading view. The button's geometry() is relative to
    // its parent, so the two compare directly only while the button is a child of that view.
    const QRect text(reading->formattedText()->mapTo(reading, QPoint()),
                     reading->formattedText()->size());
    QVERIFY(reading->expandButton()->isVisible());
    QVERIFY(!text.intersects(reading->expandButton()->geometry()));
}

void TestRichDescriptionField::blankShowsPlaceholderWithoutExpand()
{
    // Spaces and a line break alone count as blank. Expanding is allowed by default in show(), so
    // the button is hidden here because of the text.
    RichDescriptionField &field = show(QStringLiteral("  \n "));
    QVERIFY(field.readingView()->showsPlaceholder());
    QVERIFY(!field.readingView()->formattedText()->isVisible());
    QVERIFY(!field.readingView()->expandButton()->isVisible());
    // Two lines at 13 px: 2 x 13 x 1.5 + 24.
    QCOMPARE(field.readingView()->height(), 63);
}

void TestRichDescriptionField::longTextStopsAtTheMaximum()
{
    RichDescriptionField &field = show(QStringLiteral("line\n").repeated(12));
    // Four lines at 13 px: 4 x 13 x 1.5 + 24; the rest scrolls.
    QCOMPARE(field.readingView()->height(), 102);
    // The inner text keeps its full height of about 12 x 19.5 px while the view around it stops at
    // 102.
    QVERIFY(field.readingView()->formattedText()->height() > 102);
}

void TestRichDescriptionField::followsTheKitLook()
{
    KitLookProvider provider;
    // The provider ends with this function while the window stays until cleanup(); it uninstalls
    // itself when it goes.
    KitLookProvider::install(&provider);
    RichDescriptionField &field = show(QStringLiteral("Notes"));
    QCOMPARE(field.toolbar()->doneButton()->text(), QStringLiteral("Fertig"));
    // The second argument asks for English. The field is not rebuilt, so the button's text has to
    // follow the announcement.
    provider.setLook(kit_looks::look(true, false));
    QCOMPARE(field.toolbar()->doneButton()->text(), QStringLiteral("Done"));
}

void TestRichDescriptionField::linksOpenThroughTheGivenOpener()
{
    // The target has no scheme, and the expected URL shows that https is put in front of it.
    show(QStringLiteral("[docs](docs/x)"));
    UiFormattedText *text = _field->readingView()->formattedText();
    const QTextLine line = text->entry(0).paragraph->lineAt(0);
    // One character into the shown word and at half the line's height, so the click lies on the
    // link whatever the font's measures are.
    const QPointF onLink(line.cursorToX(1), line.y() + line.height() / 2);
    QTest::mouseClick(text, Qt::LeftButton, {}, onLink.toPoint());
    QCOMPARE(_opener.opened, QList<QUrl>{QUrl(QStringLiteral("https://docs/x"))});
}

// A long paste is laid out without the font's shaping, before it arrives, and the text stays as
// pasted; emptied, the field shapes again. Opened long, it starts unshaped.
void TestRichDescriptionField::longTextIsLaidOutUnshaped()
{
    // Reads the editor anew on each call, so it also answers for the second field created below.
    const auto unshaped = [this] {
        return (editor()->document()->defaultFont().styleStrategy() & QFont::PreferNoShaping) != 0;
    };
    show(QStringLiteral("Notes"));
    QVERIFY(startEditing());
    QVERIFY(!unshaped());
    // 30 characters repeated 1000 times, 30,000 in all.
    const QString pasted = QStringLiteral("The offer goes out on Friday. ").repeated(1000);
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(editor(), Qt::Key_V, Qt::ControlModifier);
    // Holds immediately after the key event, with no waiting: the font is changed together with
    // the paste, not in a later pass.
    QVERIFY(unshaped());
    // The paste went in behind "Notes", hence endsWith() and not an equal text.
    QVERIFY(_field->currentText().endsWith(pasted));
    QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor(), Qt::Key_Delete);
    QCOMPARE(_field->currentText(), QString());
    QVERIFY(!unshaped());

    show(pasted);
    QVERIFY(startEditing());
    QVERIFY(unshaped());
}

void TestRichDescriptionField::hostileBodiesShowAndEditAtOnce_data()
{
    QTest::addColumn<QString>("body");
    // Each body comes to 200,000 characters; the two-character pairs and the two nested halves are
    // therefore repeated half as often.
    const qsizetype length = 200'000;
    QTest::newRow("open brackets") << QStringLiteral("[").repeated(length);
    QTest::newRow("stars") << QStringLiteral("*").repeated(length);
    QTest::newRow("bracket then paren") << QStringLiteral("](").repeated(length / 2);
    QTest::newRow("nested brackets")
        << QStringLiteral("[").repeated(length / 2) + QStringLiteral("]").repeated(length / 2);
}

// Bodies a peer may write to make a pattern backtrack: each shows, and opens for editing, in
// far less than the minutes a quadratic reader takes. The budget is loose for slow machines;
// the frame budget is the benchmark's.
void TestRichDescriptionField::hostileBodiesShowAndEditAtOnce()
{
    QFETCH(QString, body);
    QElapsedTimer timer;
    // Started before show(), so building the reading view counts towards the budget as well as
    // opening the editor.
    timer.start();
    RichDescriptionField &field = show(body);
    QCOMPARE(field.readingView()->formattedText()->text(), body);
    QVERIFY(field.readingView()->isVisible());
    QVERIFY(startEditing());
    QCOMPARE(editor()->toPlainText(), body);
    // Lets work queued by the editor run inside the measured time, so it cannot slip past the
    // limit.
    QApplication::processEvents();
    QVERIFY2(timer.elapsed() < 15'000, qPrintable(QString::number(timer.elapsed())));
}

WEXO_WIDGET_TEST_MAIN(TestRichDescriptionField)
#include "tst_rich_description_field.moc"
