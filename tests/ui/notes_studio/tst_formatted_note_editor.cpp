// The note editor as a user meets it: format with the toolbar and the keys, type the shortcuts,
// insert links through a prompt that answers in place of the dialog, paste from elsewhere, and
// the stored text it reports (or does not) on the way.
#include "attachments/file_drop_zone.h"
#include "device_state.h"
#include "fake_prompter.h"
#include "fed_kit_look.h"
#include "markdown/note_markdown_codec.h"
#include "note_text/note_body/note_rich_text_controller.h"
#include "note_text/note_body/note_text_document.h"
#include "notes_studio/formatted_note_editor.h"
#include "notes_studio/note_editor_toolbar.h"
#include "notes_studio/note_rich_text_view.h"
#include "notes_studio/note_status_line.h"
#include "notes_studio/note_toolbar_button.h"
#include "settings/store/settings_store.h"
#include "urls/url_opener.h"
#include "widget_test_environment.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QShortcut>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QVBoxLayout>

#include <memory>

namespace {

// Runs the note editor in a real, focused window and compares the markdown it stores with what the
// user did. Every test starts with open(), which builds a new window and editor, clears the
// recorded reports and resets the prompter. Helpers then select text, press keys or click toolbar
// buttons, and the results are read from lastMarkdown(), from the onChanged reports or from the
// document itself. The look and the device state are built once and shared by the tests, while the
// window is destroyed after each one. This recorder notes the addresses the editor wants opened
// and opens none of them.
class NoteLinkRecorder : public UrlOpener
{
public:
    bool open(const QUrl &url) override
    {
        opened.append(url.toString());
        return true;
    }

    QStringList opened;
};

} // namespace

class TestFormattedNoteEditor : public QObject
{
    Q_OBJECT

private:
    // Declared before the look and the window, so it is destroyed after them. The look is built on
    // this device's settings.
    std::unique_ptr<test_support::DeviceState> _device;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<QWidget> _window;
    // Owned by _window, so it is valid only from open() until the window is reset or replaced.
    FormattedNoteEditor *_editor = nullptr;
    // What onChanged delivered since the last open(), oldest first. Its size tells how often the
    // editor reported, its last entry what was stored last.
    QStringList _reports;
    FakePrompter _prompter;
    NoteLinkRecorder _opener;

    // Replaces the previous window and editor, so pointers taken from an earlier open() must not
    // be used afterwards. A test may call it twice to compare two editors.
    FormattedNoteEditor &open(const QString &markdown,
                              const QString &noteId = QStringLiteral("note-1"))
    {
        _reports.clear();
        // Forgets answers and questions of the previous note. A test therefore has to set its
        // answers after open(), never before.
        _prompter = FakePrompter();
        _window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(_window.get());
        FormattedNoteEditor::Inputs inputs;
        inputs.markdown = markdown;
        inputs.onChanged = [this](const QString &written) { _reports.append(written); };
        inputs.placeholder = QStringLiteral("Write your document here…");
        inputs.noteId = noteId;
        _editor = new FormattedNoteEditor(inputs, _window.get());
        _editor->setPrompter(&_prompter);
        _editor->setUrlOpener(&_opener);
        column->addWidget(_editor);
        _window->resize(720, 520);
        _window->show();
        QApplication::setActiveWindow(_window.get());
        // The result is ignored on purpose: a platform that does not activate the window should
        // not fail here, but in a test that depends on the focus.
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(_window.get());
        // Keys are sent to the view and several tests check its focus, so it starts out with the
        // focus.
        view()->setFocus();
        return *_editor;
    }

    NoteRichTextView *view() const { return _editor->view(); }
    // Asked from the editor each time, because setMarkdown() with a different text replaces the
    // controller.
    NoteRichTextController *controller() const { return _editor->controller(); }

    // Positions count the characters shown, not those of the markdown: in "**bold** text" the
    // range 0 to 4 is the word "bold". The caret ends up at end, and equal values only place it.
    void select(int start, int end)
    {
        QTextCursor cursor = view()->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        view()->setTextCursor(cursor);
    }

    // One action of the editing table: a toolbar button by its tooltip key, a heading level
    // ("h1".."h3") or a key ("ctrl+b", "ctrl+i", "ctrl+shift+e", "meta+b").
    void act(const QString &action)
    {
        // Matches exactly two characters, such as "h2", which becomes level 2. The toolbar keys
        // start with "note_", so they cannot be taken for a heading.
        if (action.startsWith(u'h') && action.size() == 2) {
            _editor->setHeading(action.sliced(1).toInt());
        } else if (action == QLatin1String("ctrl+b")) {
            QTest::keyClick(view(), Qt::Key_B, Qt::ControlModifier);
        } else if (action == QLatin1String("meta+b")) {
            QTest::keyClick(view(), Qt::Key_B, Qt::MetaModifier);
        } else if (action == QLatin1String("ctrl+i")) {
            QTest::keyClick(view(), Qt::Key_I, Qt::ControlModifier);
        } else if (action == QLatin1String("ctrl+shift+e")) {
            QTest::keyClick(view(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        } else {
            NoteToolbarButton *button = _editor->toolbar()->button(action);
            // A failed check returns from this helper only. The test function goes on, but QTest
            // has already marked it as failed.
            QVERIFY2(button, qPrintable(action));
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }

    // What the editor shows, a line each: its shape, number, spacing and height, then its runs
    // (text with its styles, a picture by its source).
    QStringList onScreen() const
    {
        using namespace note_text_document;
        QStringList lines;
        const QTextDocument *document = view()->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const LineShape shape = shapeOfBlock(block);
            const QTextBlockFormat format = block.blockFormat();
            QString line =
                QStringLiteral("%1%2 h%3 >%4 %5 [%6/%7 %8:%9]")
                    .arg(shape.kind, shape.ticked ? QStringLiteral("+") : QString())
                    .arg(shape.heading)
                    .arg(shape.indent)
                    .arg(block.textList() ? block.textList()->itemText(block) : QString())
                    .arg(format.topMargin())
                    .arg(format.bottomMargin())
                    .arg(format.lineHeightType())
                    .arg(format.lineHeight());
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QTextCharFormat chars = fragment.charFormat();
                if (chars.objectType() == kImageObject) {
                    // Qt joins neighbours of equal format into one fragment, so the same picture
                    // twice in a row is one fragment of length 2. Repeating by the length lists
                    // both.
                    line += QString(" <" + chars.stringProperty(kImageSourceProperty) + u'>')
                                .repeated(fragment.length());
                    continue;
                }
                QStringList styles;
                for (const NoteAttribute &attribute : inlineAttributesOf(chars))
                    styles.append(attribute.key + u'=' + attribute.value.toString());
                line += " \"" + fragment.text() + u'"' + styles.join(u',');
            }
            lines.append(line);
        }
        return lines;
    }

    // One step of a round-trip row: a key by its name, "Picture" (an uploaded picture at the
    // caret), "Tick" (the caret's box), "Html:" and what is pasted, or text to type.
    void press(const QString &step)
    {
        // Qt delivers Shift+Tab as Key_Backtab with the shift modifier, which is why that entry
        // carries both.
        static const QHash<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> keys{
            {QStringLiteral("Return"), {Qt::Key_Return, Qt::NoModifier}},
            {QStringLiteral("Shift+Return"), {Qt::Key_Return, Qt::ShiftModifier}},
            {QStringLiteral("Tab"), {Qt::Key_Tab, Qt::NoModifier}},
            {QStringLiteral("Backtab"), {Qt::Key_Backtab, Qt::ShiftModifier}},
            {QStringLiteral("Backspace"), {Qt::Key_Backspace, Qt::NoModifier}},
            {QStringLiteral("Home"), {Qt::Key_Home, Qt::NoModifier}},
            {QStringLiteral("End"), {Qt::Key_End, Qt::NoModifier}},
            {QStringLiteral("Ctrl+End"), {Qt::Key_End, Qt::ControlModifier}},
        };
        // The names are looked up before the step is taken as text, so a word such as "Home" or
        // "Tab" cannot be typed as a step of its own.
        if (const auto key = keys.constFind(step); key != keys.cend()) {
            QTest::keyClick(view(), key->first, key->second);
        } else if (step == QLatin1String("Picture")) {
            // Numbers the pictures in the order of insertion, p1.png, p2.png and so on. The
            // expected texts of the rows are written for these names and for the folder of note-1.
            const QString name = QStringLiteral("p%1.png").arg(++_pictures);
            _editor->insertUploadedImage(view()->textCursor().position(), "ws/note-1/" + name,
                                         name);
        } else if (step == QLatin1String("Tick")) {
            controller()->toggleTicked(view()->textCursor().block());
        } else if (step.startsWith(QLatin1String("Html:"))) {
            auto *mime = new QMimeData;
            mime->setHtml(step.sliced(5));
            // The clipboard takes ownership of the mime data, so it is not deleted here.
            QApplication::clipboard()->setMimeData(mime);
            view()->paste();
        } else {
            // Sends one key event per character, so a shortcut such as "# " takes effect while the
            // rest is still being typed.
            QTest::keyClicks(view(), step);
        }
    }
    // Not reset by open(), so the test that counts pictures sets it back itself.
    int _pictures = 0;

private slots:
    // Runs once for the whole class. English is set because tooltips, word counts and hints are
    // compared literally.
    void initTestCase()
    {
        _device = std::make_unique<test_support::DeviceState>();
        _device->state->settings().setLanguage(QStringLiteral("en"));
        _look = std::make_unique<test_support::FedKitLook>(*_device->state);
    }
    // Destroys the editor after every test, while the prompter and the opener that it points to
    // still exist.
    void cleanup() { _window.reset(); }

    // Each row: the stored text, the selection, the actions in order and the stored text after.
    // The picker took the keys away (a title field stands for wherever they went): the picture
    // goes in and writing goes on in the body, below it.
    void insertedPictureLeavesTheKeysInTheBody()
    {
        open(QStringLiteral("Packing list"));
        auto *title = new QLineEdit(_window.get());
        _window->layout()->addWidget(title);
        title->setFocus();
        // The test proves something only if the focus has really left the note first, so it waits
        // for that.
        QTRY_VERIFY(title->hasFocus());
        // The position is the end of the text, 12 characters in, as an upload would pass it while
        // the caret is elsewhere.
        _editor->insertUploadedImage(int(QStringLiteral("Packing list").size()),
                                     QStringLiteral("ws/note-1/plan.png"),
                                     QStringLiteral("plan.png"));
        QTRY_VERIFY(view()->hasFocus());
        // Goes to whichever widget has the focus, not to the view directly. Keys still held by the
        // title field would show up in the title.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
        QVERIFY(title->text().isEmpty());
        QVERIFY(_reports.last().contains(QStringLiteral("plan.png")));
    }

    void editing_data()
    {
        QTest::addColumn<QString>("markdown");
        // start and end are positions in the shown text, as select() takes them. Equal values mean
        // a caret without a selection, which is enough for actions on whole lines.
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("written");
        const QStringList bold{QStringLiteral("note_tool_bold")};
        QTest::newRow("bold on bold removes it")
            << "**bold** text" << 0 << 4 << bold << "bold text";
        QTest::newRow("bold on plain sets it") << "plain" << 0 << 5 << bold << "**plain**";
        // The text shown is "a b", of which only "a" is bold. A mixed selection is made bold
        // throughout, and only a fully bold one loses the style.
        QTest::newRow("bold on part bold sets it throughout")
            << "**a** b" << 0 << 3 << bold << "**a b**";
        QTest::newRow("ctrl+b") << "word" << 0 << 4 << QStringList{"ctrl+b"} << "**word**";
        QTest::newRow("meta+b") << "word" << 0 << 4 << QStringList{"meta+b"} << "**word**";
        QTest::newRow("ctrl+i twice")
            << "word" << 0 << 4 << QStringList{"ctrl+i", "ctrl+i"} << "word";
        QTest::newRow("italic") << "x" << 0 << 1 << QStringList{"note_tool_italic"} << "_x_";
        QTest::newRow("strikethrough")
            << "x" << 0 << 1 << QStringList{"note_tool_strike"} << "~~x~~";
        QTest::newRow("code") << "a x b" << 2 << 3 << QStringList{"note_tool_code"} << "a `x` b";
        QTest::newRow("heading 2") << "Title" << 2 << 2 << QStringList{"h2"} << "## Title";
        QTest::newRow("heading 2 on heading 2 is plain")
            << "## Title" << 2 << 2 << QStringList{"h2"} << "Title";
        // The first action turns the heading off and the second sets level 1, so the result must
        // carry no trace of level 2.
        QTest::newRow("then heading 1")
            << "## Title" << 2 << 2 << QStringList{"h2", "h1"} << "# Title";
        QTest::newRow("ctrl+shift+e on a checklist line")
            << "- [ ] task" << 1 << 1 << QStringList{"ctrl+shift+e"} << "task";
        // The two paragraphs show as a, a paragraph break and b, so 0 to 3 covers both lines. The
        // blank line between them disappears because items of one list are stored without it.
        QTest::newRow("ctrl+shift+e on lines")
            << "a\n\nb" << 0 << 3 << QStringList{"ctrl+shift+e"} << "- [ ] a\n- [ ] b";
        QTest::newRow("bullets on two lines")
            << "a\n\nb" << 0 << 3 << QStringList{"note_tool_bullets"} << "* a\n* b";
        // The caret stands in the first item only, so only that one is renumbered. What was one
        // list is now two of different kinds, and a blank line separates them in the stored text.
        QTest::newRow("bullets to numbers")
            << "* a\n* b" << 0 << 0 << QStringList{"note_tool_numbered"} << "1. a\n\n* b";
        QTest::newRow("quote on and off")
            << "q" << 0 << 0 << QStringList{"note_tool_callout", "note_tool_callout"} << "q";
        // The quote is added around the heading's own level instead of replacing it.
        QTest::newRow("quote keeps a heading")
            << "## Said" << 0 << 0 << QStringList{"note_tool_callout"} << "> ## Said";
        QTest::newRow("checklist from the toolbar")
            << "* a" << 0 << 0 << QStringList{"note_tool_checklist"} << "- [ ] a";
    }
    void editing()
    {
        QFETCH(QString, markdown);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QStringList, inputs);
        QFETCH(QString, written);
        open(markdown);
        select(start, end);
        for (const QString &action : inputs)
            act(action);
        QCOMPARE(_editor->lastMarkdown(), written);
        // A click on a toolbar button must not keep the focus, or the user's next keys would miss
        // the note.
        QVERIFY(view()->hasFocus());
    }

    // The editor's own constructions, typed: the stored text is as given, reopening it shows
    // exactly what was on screen, and writing the reopened note gives the same text.
    void reopenedNoteIsTheNoteWritten_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("stored");
        // The address is made of the folder passed by press() and the default note id of open(). A
        // change in either place has to be made here as well.
        const QString p1 = QStringLiteral("![p1.png](wexo-file://ws/note-1/p1.png)");
        const QString p2 = QStringLiteral("![p2.png](wexo-file://ws/note-1/p2.png)");
        QTest::newRow("text typed beside a new picture")
            << QStringList{"Picture", "Seen here"} << p1 + "Seen here";
        QTest::newRow("text before a picture")
            << QStringList{"Picture", "Home", "Seen here: "} << "Seen here: " + p1;
        QTest::newRow("text after a picture")
            << QStringList{"Picture", "End", " **big** caption"} << p1 + " **big** caption";
        // Ctrl+End, Home and Backspace join the last line to the one above. That brings the second
        // picture's line and its surroundings together, so the text around both pictures is stored
        // as one paragraph.
        QTest::newRow("text between pictures")
            << QStringList{"Picture", "End",       " and ", "Picture", "Ctrl+End",
                           "Home",    "Backspace", "End",   " too"}
            << p1 + " and " + p2 + " too";
        // The same joining keys, this time into a list item: the picture has to become part of
        // "second" and keep the bullet.
        QTest::newRow("a picture joined into a list item")
            << QStringList{"- first",  "Return", "second ",  "Picture",
                           "Ctrl+End", "Home",   "Backspace"}
            << "* first\n* second " + p1;
        QTest::newRow("a picture between paragraphs")
            << QStringList{"Before", "Picture", "Ctrl+End", "Return", "After"}
            << "Before\n\n" + p1 + "\n\nAfter";
        // Shift+Return and Return give the same stored text here, a new paragraph, so the
        // difference between the two keys is not kept.
        QTest::newRow("line breaks") << QStringList{"one", "Shift+Return", "two", "Return", "three"}
                                     << "one\n\ntwo\n\nthree";
        // A pasted break stays inside its paragraph as the character U+2028. The styles are closed
        // before it and opened again after it, so bold and link are each written twice.
        QTest::newRow("a pasted line break in styled text")
            << QStringList{"Html:<p><b>a<br>b</b> <a href=\"https://x.org\">c<br>d</a></p>"}
            << u"**a**\u2028**b** [c](https://x.org)\u2028[d](https://x.org)"_qs;
        QTest::newRow("headings") << QStringList{"# Title", "Return", "## Part", "Return", "text"}
                                  << "# Title\n\n## Part\n\ntext";
        // Tab makes b the first item of an inner list, c follows it as 2, and Backtab returns d to
        // the outer list. There the count goes on after a, so d is stored as 2 and not as 1.
        QTest::newRow("nested numbered list")
            << QStringList{"1. a", "Return", "b", "Tab", "Return", "c", "Return", "Backtab", "d"}
            << "1. a\n  1. b\n  2. c\n2. d";
        // The second Return meets an empty item, which ends the list, so Outro becomes a paragraph
        // of its own.
        QTest::newRow("bullets after a paragraph")
            << QStringList{"Intro", "Return", "* x", "Return", "y", "Return", "Return", "Outro"}
            << "Intro\n\n* x\n* y\n\nOutro";
        QTest::newRow("callout") << QStringList{"> said", "Return", "more",
                                                "Return", "Return", "after"}
                                 << "> said\n> more\n\nafter";
        // Return after a ticked item must give an open box: "next" is stored with [ ] although
        // "done" above it has [X].
        QTest::newRow("checklist")
            << QStringList{"[] open", "Return", "done", "Tick", "Return", "next", "Tab"}
            << "- [ ] open\n- [X] done\n  - [ ] next";
        // The three backticks open the block without a Return. Inside it "# y" stays text and does
        // not become a heading.
        QTest::newRow("code block")
            << QStringList{"```", "x = 1", "Return", "# y"} << "```\nx = 1\n# y\n```";
    }
    void reopenedNoteIsTheNoteWritten()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, stored);
        open(QString());
        // Must be zero before the steps run, so that the first picture of each row is p1.png.
        _pictures = 0;
        for (const QString &step : steps)
            press(step);
        QCOMPARE(_editor->lastMarkdown(), stored);
        // Taken before the second open(), which destroys the editor whose lines are listed here.
        const QStringList shown = onScreen();
        open(stored);
        // Compares shape, spacing and styles line by line, so a format that only looks right while
        // typing and is lost on reopening fails here.
        QCOMPARE(onScreen(), shown);
        // Writes the reopened document directly through the codec, without the editor's last text
        // in between. Opening and saving a note must not alter it.
        QCOMPARE(note_markdown_codec::noteMarkdownFromDocument(controller()->noteDocument()),
                 stored);
    }

    // Each row: keys typed into an empty note (with Tab, Backtab and Return spelled out), the
    // plain text and the stored text after.
    void typingShortcuts_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("written");
        QTest::newRow("#") << QStringList{"# Title"} << "Title"
                           << "# Title";
        QTest::newRow("##") << QStringList{"## Part"} << "Part"
                            << "## Part";
        QTest::newRow("###") << QStringList{"### Bit"} << "Bit"
                             << "### Bit";
        // Both "-" and "*" start a bullet list, and both are stored with "*".
        QTest::newRow("-") << QStringList{"- item"} << "item"
                           << "* item";
        QTest::newRow("*") << QStringList{"* item"} << "item"
                           << "* item";
        QTest::newRow("1.") << QStringList{"1. first"} << "first"
                            << "1. first";
        QTest::newRow("[]") << QStringList{"[] task"} << "task"
                            << "- [ ] task";
        QTest::newRow(">") << QStringList{"> said"} << "said"
                           << "> said";
        QTest::newRow("```") << QStringList{"```", "x = 1"} << "x = 1"
                             << "```\nx = 1\n```";
        QTest::newRow("**x**") << QStringList{"a **b** c"} << "a b c"
                               << "a **b** c";
        // Typed with stars but stored with underscores, the one written form for italic.
        QTest::newRow("*x*") << QStringList{"a *b* c"} << "a b c"
                             << "a _b_ c";
        QTest::newRow("`x`") << QStringList{"a `b` c"} << "a b c"
                             << "a `b` c";
        QTest::newRow("~~x~~") << QStringList{"a ~~b~~ c"} << "a b c"
                               << "a ~~b~~ c";
        // A star next to a blank opens no style, so a multiplication stays as typed.
        QTest::newRow("no style around blanks") << QStringList{"2 * 3 * 4"} << "2 * 3 * 4"
                                                << "2 * 3 * 4";
        // The full stop belongs to the sentence: the link ends at "/a" and the stop is stored
        // behind it.
        QTest::newRow("typed address")
            << QStringList{"see https://x.org/a. now"} << "see https://x.org/a. now"
            << "see [https://x.org/a](https://x.org/a). now";
        QTest::newRow("www address at the line end")
            << QStringList{"www.x.de", "Return", "b"} << "www.x.de\nb"
            << "[www.x.de](https://www.x.de)\n\nb";
        // A new item starts on the level of the one above. So c begins on level 1 beside b, and
        // its Tab takes it to level 2, stored with four blanks.
        QTest::newRow("Tab in a list: two blanks a level")
            << QStringList{"- a", "Return", "b", "Tab", "Return", "c", "Tab"} << "a\nb\nc"
            << "* a\n  * b\n    * c";
        QTest::newRow("Shift+Tab goes back a level")
            << QStringList{"- a", "Return", "b", "Tab", "Backtab"} << "a\nb"
            << "* a\n* b";
        QTest::newRow("Return on an empty item leaves the list")
            << QStringList{"- a", "Return", "Return", "b"} << "a\nb"
            << "* a\n\nb";
        QTest::newRow("Return after a heading: a paragraph")
            << QStringList{"# T", "Return", "b"} << "T\nb"
            << "# T\n\nb";
        QTest::newRow("Return in a checklist: an open box")
            << QStringList{"[] a", "Return", "b"} << "a\nb"
            << "- [ ] a\n- [ ] b";
        // Neither the stars nor the "#" may act inside a code block, where they are part of the
        // code.
        QTest::newRow("no shortcut inside code") << QStringList{"```", "**x** # y"} << "**x** # y"
                                                 << "```\n**x** # y\n```";
    }
    void typingShortcuts()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, plain);
        QFETCH(QString, written);
        open(QString());
        for (const QString &key : keys) {
            if (key == QLatin1String("Tab"))
                QTest::keyClick(view(), Qt::Key_Tab);
            else if (key == QLatin1String("Backtab"))
                QTest::keyClick(view(), Qt::Key_Backtab, Qt::ShiftModifier);
            else if (key == QLatin1String("Return"))
                QTest::keyClick(view(), Qt::Key_Return);
            else
                QTest::keyClicks(view(), key);
        }
        // Checks both sides of a shortcut: its marks are gone from the text shown but present in
        // the stored text.
        QCOMPARE(controller()->plainText(), plain);
        QCOMPARE(_editor->lastMarkdown(), written);
        QVERIFY(view()->hasFocus());
    }

    // Tab indents only within lists. In a plain paragraph it must leave the note unchanged and
    // move on, so that the keyboard user is not caught in the editor.
    void tabOutsideListsMovesTheFocus()
    {
        open(QStringLiteral("plain"));
        auto *next = new QLabel(_window.get());
        // A label takes no focus by default. With this policy it is the widget that Tab can reach
        // after the editor.
        next->setFocusPolicy(Qt::StrongFocus);
        _window->layout()->addWidget(next);
        next->show();
        QTest::keyClick(view(), Qt::Key_Tab);
        QCOMPARE(_editor->lastMarkdown(), QStringLiteral("plain"));
        QVERIFY(!view()->hasFocus());
    }

    void checklistBoxTicksByClick()
    {
        open(QStringLiteral("- [ ] a\n- [ ] b"));
        QAbstractTextDocumentLayout *layout = view()->document()->documentLayout();
        const QRectF second = layout->blockBoundingRect(view()->document()->lastBlock());
        // The box lies left of the text, within the list's indent.
        QPoint box;
        // Looks for the box from the left edge to 40 pixels past the start of the line, at half
        // its height, and stops at the first point the layout counts as a marker. This keeps the
        // test independent of the box's exact place and size.
        for (int x = 0; x < int(second.left()) + 40 && box.isNull(); ++x) {
            const QPointF at(x, second.center().y());
            if (layout->blockWithMarkerAt(at).isValid())
                box = at.toPoint();
        }
        QVERIFY(!box.isNull());
        // The note is far too short to scroll, so a position in the document also serves as one in
        // the viewport.
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, box);
        // Only the second line changes, which shows that the box clicked decides and not the
        // caret, which is still in the first line.
        QCOMPARE(_editor->lastMarkdown(), QStringLiteral("- [ ] a\n- [X] b"));
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(_editor->lastMarkdown(), QStringLiteral("- [ ] a\n- [ ] b"));
    }

    // A note in a stored form other than the written one reports nothing until it changes, and
    // then the whole note in the written form.
    void reportsFollowChangesOnly()
    {
        open(QStringLiteral("- one\n- two"));
        // Gives a report that is merely delayed the chance to arrive before the list is checked.
        QCoreApplication::processEvents();
        QVERIFY(_reports.isEmpty());
        // The editor knows the written form with "*" at once, but does not report it, so merely
        // opening a note does not change it.
        QCOMPARE(_editor->lastMarkdown(), QStringLiteral("* one\n* two"));
        QTest::keyClick(view(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(view(), Qt::Key_Left);
        QTest::keyClick(view(), Qt::Key_Home);
        QTest::keyClick(view(), Qt::Key_Right, Qt::ShiftModifier);
        select(0, 3);
        // Moving the caret and selecting with keys or by cursor are no changes to the note.
        QVERIFY(_reports.isEmpty());
        QTest::keyClick(view(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(view(), QStringLiteral("s"));
        // One letter brings one report, and it holds the whole note with both bullets rewritten,
        // not only the line that was edited.
        QCOMPARE(_reports, QStringList{"* one\n* twos"});
        // A style for the next typing only changes nothing stored.
        QTest::keyClick(view(), Qt::Key_B, Qt::ControlModifier);
        // Without a selection Ctrl+B affects only letters yet to be typed, so the count of reports
        // stays at 1.
        QCOMPARE(_reports.size(), 1);
    }

    // An owner that stores a report may pass the same text straight back. The editor must
    // recognise it, or each key press would cost the user the caret and the undo history.
    void passingBackTheReportKeepsTheController()
    {
        FormattedNoteEditor &editor = open(QStringLiteral("Start"));
        QTest::keyClick(view(), Qt::Key_End);
        QTest::keyClicks(view(), QStringLiteral("ed"));
        QCOMPARE(_reports.last(), QStringLiteral("Started"));
        NoteRichTextController *kept = controller();
        const int caret = view()->textCursor().position();
        editor.setMarkdown(_reports.last());
        // The same controller means that the document was not rebuilt, which is what preserves the
        // caret and the undo steps checked next.
        QCOMPARE(controller(), kept);
        QCOMPARE(view()->textCursor().position(), caret);
        QVERIFY(view()->document()->isUndoAvailable());
        QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
        // Undo is a change like any other and is reported. The two letters typed in a row go in a
        // single step.
        QCOMPARE(_reports.last(), QStringLiteral("Start"));

        // Another text starts afresh: caret at the start, nothing to undo, nothing reported.
        const qsizetype reported = _reports.size();
        editor.setMarkdown(QStringLiteral("Other"));
        QVERIFY(controller() != kept);
        QCOMPARE(view()->textCursor().position(), 0);
        QVERIFY(!view()->document()->isUndoAvailable());
        // A text set from outside is already known to whoever set it, so it is not reported back.
        QCOMPARE(_reports.size(), reported);
        // The same text again changes nothing.
        NoteRichTextController *other = controller();
        editor.setMarkdown(QStringLiteral("Other"));
        QCOMPARE(controller(), other);
    }

    void linkDialog_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<std::optional<NoteLinkAnswer>>("answer");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("written");
        // Builds the answer of a confirmed dialog. An empty optional, as in the "cancelled" row,
        // stands for a dialog closed without one.
        const auto typed = [](const char *text, const char *address) {
            return std::optional<NoteLinkAnswer>(
                NoteLinkAnswer{QString::fromUtf8(text), QString::fromUtf8(address)});
        };
        QTest::newRow("empty address") << "ab" << 2 << 2 << typed("x", "  ") << ""
                                       << "ab";
        // What remains after trimming is only the scheme, which counts as no address, so the note
        // stays as it was.
        QTest::newRow("https:// alone") << "ab" << 2 << 2 << typed("x", " https:// ") << ""
                                        << "ab";
        QTest::newRow("cancelled") << "ab" << 0 << 2 << std::optional<NoteLinkAnswer>() << "ab"
                                   << "ab";
        // Both fields are trimmed. That leaves no text, so the address serves as the text of the
        // link too.
        QTest::newRow("blank text takes the address")
            << "see " << 4 << 4 << typed("  ", " https://x.org ") << ""
            << "see [https://x.org](https://x.org)";
        // Positions 4 to 8 hold "docs". It is offered to the dialog as the selected text and then
        // replaced by the trimmed answer.
        QTest::newRow("selection replaced")
            << "see docs here" << 4 << 8 << typed(" the docs ", "https://d.org") << "docs"
            << "see [the docs](https://d.org) here";
        QTest::newRow("address not completed") << "a" << 1 << 1 << typed("x", "example.com") << ""
                                               << "a[x](example.com)";
    }
    void linkDialog()
    {
        QFETCH(QString, markdown);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(std::optional<NoteLinkAnswer>, answer);
        QFETCH(QString, asked);
        QFETCH(QString, written);
        open(markdown);
        // Set after open(), which would otherwise have replaced the prompter and lost the answer.
        _prompter.noteLinkAnswers = {answer};
        select(start, end);
        QTest::mouseClick(_editor->toolbar()->button(QStringLiteral("note_link_insert_title")),
                          Qt::LeftButton);
        QTRY_COMPARE(_prompter.asked.size(), 1);
        QCOMPARE(_prompter.asked.first().kind, QStringLiteral("note-link"));
        QCOMPARE(_prompter.asked.first().selectedText, asked);
        // The answer may arrive after the click has returned, so the stored text is waited for.
        QTRY_COMPARE(_editor->lastMarkdown(), written);
    }

    // The key is the editor's while it has the focus: a window shortcut on it stays quiet.
    void ctrlKOpensTheDialogNotTheWindowShortcut()
    {
        open(QStringLiteral("text"));
        int captured = 0;
        // Qt asks the focused widget first whether it wants a key that is also a shortcut. The
        // view has to claim Ctrl+K there, or this shortcut would take it.
        auto *capture = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), _window.get());
        capture->setContext(Qt::WindowShortcut);
        connect(capture, &QShortcut::activated, this, [&captured] { ++captured; });
        QTest::keyClick(view(), Qt::Key_K, Qt::ControlModifier);
        QTRY_COMPARE(_prompter.asked.size(), 1);
        QCOMPARE(captured, 0);
    }

    // The window is closed while the link question is still open, and the answer comes only
    // afterwards.
    void linkDialogOutlivedByTheEditor()
    {
        open(QStringLiteral("a"));
        _prompter.hold = true;
        _prompter.noteLinkAnswers = {
            NoteLinkAnswer{QStringLiteral("x"), QStringLiteral("https://x")}};
        QTest::keyClick(view(), Qt::Key_K, Qt::ControlModifier);
        // Makes sure that the question is really pending, since otherwise the late answer would
        // not be tested at all.
        QCOMPARE(_prompter.waiting(), 1);
        _window.reset();
        // The editor and its view no longer exist at this point. The answer must be dropped
        // without touching them, and nothing may be reported.
        _prompter.release();
        QVERIFY(_reports.isEmpty());
    }

    void pasteKeepsOnlyWhatTheNoteStores()
    {
        open(QString());
        auto *mime = new QMimeData;
        // Mixes formats that a note can store with some that it cannot. Underline, colour and font
        // go and leave their text, the table cell becomes a paragraph, and the picture from
        // another site is left out.
        mime->setHtml(QStringLiteral(
            "<p><u>under</u> <span style=\"color:#ff0000;font-family:Georgia\">red</span> "
            "<b>bold</b> <i>it</i> <s>gone</s> <code>cd</code> <a href=\"https://x.org\">ln</a></p>"
            "<table><tr><td>cell</td></tr></table><img src=\"https://e.org/x.png\">"
            "<h2>Head</h2><ul><li>item</li></ul><pre>code line</pre>"));
        // Offered beside the HTML to show that the formatted version is preferred: this text must
        // not appear in the note.
        mime->setText(QStringLiteral("plain fallback"));
        QApplication::clipboard()->setMimeData(mime);
        view()->paste();
        const QString pasted = _editor->lastMarkdown();
        QCOMPARE(pasted, QStringLiteral("under red **bold** _it_ ~~gone~~ `cd` [ln](https://x.org)"
                                        "\n\ncell\n\n## Head\n\n* item\n\n```\ncode line\n```"));
        // However many paragraphs it brings, a paste is one change and gives one report.
        QCOMPARE(_reports.size(), 1);
        QTest::keyClicks(view(), QStringLiteral("!"));
        QCOMPARE(_reports.size(), 2);
        // The caret stands after the pasted text, which is inside the code block, so the "!" lands
        // before the closing backticks.
        QVERIFY(_reports.last().endsWith(QStringLiteral("code line!\n```")));
    }

    // Files from the desktop go to the drop zone, not into the text as their paths.
    void pastedFilesAreNoText()
    {
        open(QStringLiteral("a"));
        auto *mime = new QMimeData;
        // The clipboard holds nothing but the file's address, so there is no text that could
        // rightly be pasted.
        mime->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/photo.png"))});
        QApplication::clipboard()->setMimeData(mime);
        view()->paste();
        QCOMPARE(_editor->lastMarkdown(), QStringLiteral("a"));
        QVERIFY(_reports.isEmpty());
    }

    // Copying within notes keeps the formats; other programs get plain text.
    void copyAndPasteBetweenNotes()
    {
        open(QStringLiteral("**bold** and `code`"));
        // Positions 0 to 8 cover "bold and", a bold word and a plain one, so the copy has to carry
        // both kinds.
        select(0, 8);
        view()->copy();
        const QMimeData *copied = QApplication::clipboard()->mimeData();
        QCOMPARE(copied->text(), QStringLiteral("bold and"));
        // The clipboard offers no HTML, yet the paste below brings the bold back, so the formats
        // travel by another way than HTML.
        QVERIFY(!copied->hasHtml());
        QTest::keyClick(view(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(view(), QStringLiteral(" "));
        view()->paste();
        // The blank was typed right after the code but is stored outside its backticks, and the
        // pasted words bring their own style with them.
        QCOMPARE(_editor->lastMarkdown(), QStringLiteral("**bold** and `code` **bold** and"));
    }

    // Web and mail addresses are opened. Script, local file and the program's own scheme are not,
    // because a note's text may come from elsewhere.
    void links_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://x" << true;
        QTest::newRow("mail") << "mailto:a@b.org" << true;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("own scheme") << "wexo://m365" << false;
        QTest::newRow("not an address") << "http://exa mple.org" << false;
    }
    void links()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        open(QStringLiteral("[go](%1)").arg(address));
        // open() does not clear the opener, so addresses of the previous row would still be
        // listed.
        _opener.opened.clear();
        // The rectangle of the caret at the start of the text. Its centre moved 4 pixels to the
        // right lies on the first letter of "go", and so on the link.
        const QRect first = view()->cursorRect(QTextCursor(view()->document()));
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          first.center() + QPoint(4, 0));
        QCOMPARE(_opener.opened, opened ? QStringList{address} : QStringList{});
        // Following a link, or refusing to, must not count as editing the note.
        QVERIFY(_reports.isEmpty());
    }

    void placeholderOnlyWhileEmpty()
    {
        open(QString());
        QVERIFY(_editor->placeholderLabel()->isVisible());
        QTest::keyClicks(view(), QStringLiteral("a"));
        QVERIFY(!_editor->placeholderLabel()->isVisible());
        // Emptying the note by hand has to bring the placeholder back, just as a note opened empty
        // shows it.
        QTest::keyClick(view(), Qt::Key_Backspace);
        QVERIFY(_editor->placeholderLabel()->isVisible());
        QCOMPARE(_editor->statusLine()->wordCountText(), QStringLiteral("0 words"));
    }

    void imagesOnlyWithANoteId()
    {
        // Pictures are stored under the note's id. Without one there is no place for them, so the
        // button is missing entirely and the drop zone has no target.
        open(QStringLiteral("a b"), QString());
        QVERIFY(!_editor->toolbar()->button(QStringLiteral("note_image_upload")));
        QVERIFY(!_editor->dropZone()->target());
        QCOMPARE(_editor->statusLine()->wordCountText(), QStringLiteral("2 words"));

        open(QStringLiteral("a"), QStringLiteral("note-7"));
        int asked = 0;
        _editor->onUploadImage = [&asked] { ++asked; };
        NoteToolbarButton *image = _editor->toolbar()->button(QStringLiteral("note_image_upload"));
        // button() gives null for a missing button, so the pointer is checked before it is used.
        QVERIFY(image && image->isVisible());
        QVERIFY(_editor->dropZone()->target());
        QTest::mouseClick(image, Qt::LeftButton);
        QCOMPARE(asked, 1);
        _editor->setUploading(true);
        // The button is hidden during an upload, so a second one cannot be started from the
        // toolbar.
        QVERIFY(!image->isVisible());
    }

    void toolbarTextsFollowTheLanguage()
    {
        open(QString());
        NoteToolbarButton *bold = _editor->toolbar()->button(QStringLiteral("note_tool_bold"));
        QCOMPARE(bold->toolTip(), QStringLiteral("Bold (**text**)"));
        _device->state->settings().setLanguage(QStringLiteral("de"));
        // Delivers the change at once, so the tooltip can be read on the next line without waiting
        // for the event loop.
        _device->state->settings().flushChanges();
        // The button fetched before the switch now shows the German text, so the toolbar was
        // updated in place and not rebuilt.
        QCOMPARE(bold->toolTip(), QStringLiteral("Fett (**Text**)"));
        QCOMPARE(_editor->statusLine()->hintText(),
                 QStringLiteral("# Überschrift · - Liste · [] Checkliste · Strg/Cmd+B, I, K"));
        // The device is shared by the whole class, so the language is set back for whatever test
        // runs next.
        _device->state->settings().setLanguage(QStringLiteral("en"));
        _device->state->settings().flushChanges();
    }
};

WEXO_WIDGET_TEST_MAIN(TestFormattedNoteEditor)

#include "tst_formatted_note_editor.moc"
