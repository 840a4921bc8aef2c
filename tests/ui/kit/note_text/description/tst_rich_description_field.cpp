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
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <QTextEdit>
#include <QTextLine>
#include <QVBoxLayout>

#include <memory>

namespace {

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

class TestRichDescriptionField : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> _window;
    RichDescriptionField *_field = nullptr;
    QLineEdit *_other = nullptr;
    QStringList _changes;
    FakePrompter _prompt;
    RecordingOpener _opener;

    RichDescriptionField &show(const QString &text, bool allowExpand = true)
    {
        _window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(_window.get());
        RichDescriptionField::Inputs inputs;
        inputs.text = text;
        inputs.placeholder = QStringLiteral("Details");
        inputs.minLines = 2;
        inputs.maxLines = 4;
        inputs.allowExpand = allowExpand;
        inputs.onChanged = [this](const QString &t) { _changes << t; };
        inputs.urlOpener = &_opener;
        _field = new RichDescriptionField(inputs, _window.get());
        _field->setPrompter(&_prompt);
        _other = new QLineEdit(_window.get());
        column->addWidget(_field);
        column->addWidget(_other);
        column->addStretch();
        _window->resize(480, 400);
        _window->show();
        QApplication::setActiveWindow(_window.get());
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(_window.get());
        return *_field;
    }

    QTextEdit *editor() const { return _field->editor()->textEdit(); }

    // Clicks the reading view and waits for the editor to take the focus.
    bool startEditing()
    {
        QTest::mouseClick(_field->readingView(), Qt::LeftButton, {}, QPoint(40, 20));
        return QTest::qWaitFor([this] { return editor()->hasFocus(); });
    }

private slots:
    void cleanup()
    {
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
    void expandedDialogEditsReachTheField();
    void expandButtonLeavesTheTextWhole();
    void blankShowsPlaceholderWithoutExpand();
    void longTextStopsAtTheMaximum();
    void followsTheKitLook();
    void linksOpenThroughTheGivenOpener();
    void hostileBodiesShowAndEditAtOnce_data();
    void hostileBodiesShowAndEditAtOnce();
};

void TestRichDescriptionField::clickOpensTheEditorWithTheFocus()
{
    RichDescriptionField &field = show(QStringLiteral("Some **notes**"));
    QVERIFY(field.readingView()->isVisible());
    QCOMPARE(field.readingView()->formattedText()->text(), QStringLiteral("Some **notes**"));
    QVERIFY(!field.editor()->isVisible());

    QVERIFY(startEditing());
    QVERIFY(field.isEditing());
    QVERIFY(field.toolbar()->isVisible());
    QVERIFY(!field.readingView()->isVisible());
    QCOMPARE(editor()->toPlainText(), QStringLiteral("Some **notes**"));
    QCOMPARE(editor()->textCursor().position(), 14); // the caret at the end
    QVERIFY(_changes.isEmpty());
}

void TestRichDescriptionField::boldWithoutSelection()
{
    show(QStringLiteral("ab"));
    QVERIFY(startEditing());
    QTextCursor cursor = editor()->textCursor();
    cursor.setPosition(1);
    editor()->setTextCursor(cursor);

    QTest::keyClick(editor(), Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(editor()->toPlainText(), QStringLiteral("a****b"));
    QCOMPARE(editor()->textCursor().position(), 3);
    QVERIFY(!editor()->textCursor().hasSelection());
    QCOMPARE(_changes, QStringList{QStringLiteral("a****b")});

    // Italic and underline on a selection, by Meta too.
    cursor = editor()->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(1, QTextCursor::KeepAnchor);
    editor()->setTextCursor(cursor);
    QTest::keyClick(editor(), Qt::Key_I, Qt::MetaModifier);
    QCOMPARE(editor()->toPlainText(), QStringLiteral("*a*****b"));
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
    QCOMPARE(_changes.size(), 5);
    QTextCursor select = editor()->textCursor();
    select.setPosition(4);
    select.setPosition(5, QTextCursor::KeepAnchor);
    editor()->setTextCursor(select);

    // Typing reports every new text.
    QTest::keyClicks(editor(), QStringLiteral("x"));
    QCOMPARE(_changes.last(), QStringLiteral("*<u>x</u>*****b"));
    QCOMPARE(_changes.size(), 6);
}

void TestRichDescriptionField::keyboardAndDoneButton()
{
    RichDescriptionField &field = show(QStringLiteral("Notes"));
    field.readingView()->setFocus();
    QTest::keyClick(field.readingView(), Qt::Key_Return);
    QTRY_VERIFY(editor()->hasFocus());

    QTest::mouseClick(field.toolbar()->doneButton(), Qt::LeftButton);
    QVERIFY(!field.isEditing());
    QVERIFY(field.readingView()->isVisible());
    QVERIFY(!editor()->hasFocus());
    QVERIFY(_changes.isEmpty());
}

void TestRichDescriptionField::shortcutsNeedExactlyOneModifier()
{
    show(QStringLiteral("ab"));
    QVERIFY(startEditing());
    QTest::keyClick(editor(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(editor(), Qt::Key_B, Qt::ControlModifier | Qt::MetaModifier);
    QTest::keyClick(editor(), Qt::Key_B, Qt::AltModifier);
    QVERIFY(!editor()->toPlainText().contains(QStringLiteral("**")));

    // A held key repeats the action.
    QTest::keyPress(editor(), Qt::Key_B, Qt::ControlModifier);
    QTest::simulateEvent(editor(), true, Qt::Key_B, Qt::ControlModifier, {}, true);
    QTest::keyRelease(editor(), Qt::Key_B, Qt::ControlModifier);
    QVERIFY(editor()->toPlainText().contains(QStringLiteral("********")));
}

void TestRichDescriptionField::linkThroughThePrompt()
{
    show(QStringLiteral("see docs here"));
    QVERIFY(startEditing());
    QTextCursor cursor = editor()->textCursor();
    cursor.setPosition(4);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    editor()->setTextCursor(cursor);
    _prompt.linkAnswers = {QStringLiteral("[docs](https://x.de)")};

    QTest::keyClick(editor(), Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(_prompt.asked.size(), 1);
    QCOMPARE(_prompt.asked.first().kind, QStringLiteral("link"));
    QCOMPARE(_prompt.asked.first().selectedText, QStringLiteral("docs"));
    QCOMPARE(_prompt.asked.first().from.data(), static_cast<QWidget *>(_field));
    QCOMPARE(editor()->toPlainText(), QStringLiteral("see [docs](https://x.de) here"));
    QCOMPARE(editor()->textCursor().position(), 24);
    QCOMPARE(_changes, QStringList{editor()->toPlainText()});
    QVERIFY(_field->isEditing());
    QVERIFY(!_field->state().dialogOpen());
}

void TestRichDescriptionField::cancelledLinkGivesTheFocusBack()
{
    show(QStringLiteral("text"));
    QVERIFY(startEditing());
    // The toolbar's link button takes no focus; the field asks for the selection ("" here).
    DescriptionFormatButton *link = _field->toolbar()->button(3);
    QCOMPARE(link->focusPolicy(), Qt::NoFocus);
    _other->setFocus();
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
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), _window.get());
    connect(shortcut, &QShortcut::activated, this, [&] { ++windowShortcut; });
    QVERIFY(startEditing());
    QTextCursor cursor = editor()->textCursor();
    cursor.setPosition(4);
    editor()->setTextCursor(cursor);

    QTest::keyClick(editor(), Qt::Key_K, Qt::ControlModifier); // cancelled
    QCOMPARE(windowShortcut, 0);
    QCOMPARE(_prompt.asked.size(), 1);
    QCOMPARE(editor()->toPlainText(), QStringLiteral("keep this line")); // nothing deleted

    _other->setFocus();
    QTest::keyClick(_other, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(windowShortcut, 1);
}

void TestRichDescriptionField::focusElsewhereReturnsToReading()
{
    // A no-break space stays what it is through the editor.
    const QString start = QStringLiteral("a\u00A0b\n");
    RichDescriptionField &field = show(start);
    QVERIFY(startEditing());
    QTest::keyClicks(editor(), QStringLiteral("c"));
    QCOMPARE(_changes, QStringList{start + u'c'});
    _other->setFocus();
    QVERIFY(field.isEditing());
    QTRY_VERIFY(!field.isEditing());
    QVERIFY(field.readingView()->isVisible());
    QCOMPARE(field.readingView()->formattedText()->text(), start + u'c');
}

void TestRichDescriptionField::expandedDialogEditsReachTheField()
{
    RichDescriptionField &field = show(QStringLiteral("Start"));
    DescriptionFormatButton *expand = field.readingView()->expandButton();
    QVERIFY(expand->isVisible());
    QTest::mouseClick(expand, Qt::LeftButton);
    QDialog *dialog = field.expandedDialog();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(field.state().dialogOpen());

    auto *inner = dialog->findChild<RichDescriptionField *>();
    QVERIFY(inner->isEditing());
    QTextEdit *innerEditor = inner->editor()->textEdit();
    QVERIFY(!innerEditor->hasFocus());
    QCOMPARE(innerEditor->toPlainText(), QStringLiteral("Start"));
    innerEditor->setFocus();
    innerEditor->moveCursor(QTextCursor::End);
    QTest::keyClicks(innerEditor, QStringLiteral("!"));
    QCOMPARE(_changes, QStringList{QStringLiteral("Start!")});
    QCOMPARE(field.currentText(), QStringLiteral("Start!"));

    QTest::keyClick(innerEditor, Qt::Key_Escape);
    QTRY_VERIFY(!field.expandedDialog());
    QVERIFY(!field.state().dialogOpen());
    QCOMPARE(field.readingView()->formattedText()->text(), QStringLiteral("Start!"));
}

void TestRichDescriptionField::expandButtonLeavesTheTextWhole()
{
    // A first line long enough to reach the right edge.
    RichDescriptionField &field = show(
        QStringLiteral("Belege aus dem Ordner nehmen und die Quittungen der Spenden sortieren"));
    DescriptionReadingView *reading = field.readingView();
    const QRect text(reading->formattedText()->mapTo(reading, QPoint()),
                     reading->formattedText()->size());
    QVERIFY(reading->expandButton()->isVisible());
    QVERIFY(!text.intersects(reading->expandButton()->geometry()));
}

void TestRichDescriptionField::blankShowsPlaceholderWithoutExpand()
{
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
    QVERIFY(field.readingView()->formattedText()->height() > 102);
}

void TestRichDescriptionField::followsTheKitLook()
{
    KitLookProvider provider;
    KitLookProvider::install(&provider);
    RichDescriptionField &field = show(QStringLiteral("Notes"));
    QCOMPARE(field.toolbar()->doneButton()->text(), QStringLiteral("Fertig"));
    provider.setLook(kit_looks::look(true, false));
    QCOMPARE(field.toolbar()->doneButton()->text(), QStringLiteral("Done"));
}

void TestRichDescriptionField::linksOpenThroughTheGivenOpener()
{
    show(QStringLiteral("[docs](docs/x)"));
    UiFormattedText *text = _field->readingView()->formattedText();
    const QTextLine line = text->entry(0).paragraph->lineAt(0);
    const QPointF onLink(line.cursorToX(1), line.y() + line.height() / 2);
    QTest::mouseClick(text, Qt::LeftButton, {}, onLink.toPoint());
    QCOMPARE(_opener.opened, QList<QUrl>{QUrl(QStringLiteral("https://docs/x"))});
}

void TestRichDescriptionField::hostileBodiesShowAndEditAtOnce_data()
{
    QTest::addColumn<QString>("body");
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
    timer.start();
    RichDescriptionField &field = show(body);
    QCOMPARE(field.readingView()->formattedText()->text(), body);
    QVERIFY(field.readingView()->isVisible());
    QVERIFY(startEditing());
    QCOMPARE(editor()->toPlainText(), body);
    QApplication::processEvents();
    QVERIFY2(timer.elapsed() < 15'000, qPrintable(QString::number(timer.elapsed())));
}

WEXO_WIDGET_TEST_MAIN(TestRichDescriptionField)
#include "tst_rich_description_field.moc"
