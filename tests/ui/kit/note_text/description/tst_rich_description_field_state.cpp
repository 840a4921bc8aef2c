// The description field's rules without widgets: a fake editor holds text, selection and focus,
// and a fake timer runs the 250 ms focus-loss check when the test lets the time pass.
#include "note_text/description/rich_description_field_state.h"
#include "test_registry.h"

#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Checks when the description field starts and stops editing, how it takes over text and how it
// reports edits, all without widgets or real time. Each test builds a fresh state through make()
// or editing(), which wire it to the fake editor, the fake timer and two callbacks that record
// rebuilds and changed texts. The fakes announce nothing by themselves: a test moves the focus and
// then calls onFocusChanged(), and delayed work runs only inside pass(). The editor keeps a
// selection as given, so a backwards one stays backwards, and setText() leaves none, marked by -1.
class FakeEditor : public DescriptionEditorHost
{
public:
    QString text() const override { return _text; }
    void setText(const QString &text) override
    {
        _text = text;
        start = end = -1;
    }
    int selectionStart() const override { return start; }
    int selectionEnd() const override { return end; }
    void setSelection(int base, int extent) override
    {
        start = base;
        end = extent;
    }
    bool hasFocus() const override { return focused; }
    void requestFocus() override
    {
        ++focusRequests;
        focused = true;
    }
    void clearFocus() override { focused = false; }

    QString _text;
    int start = -1;
    int end = -1;
    bool focused = false;
    int focusRequests = 0;
};

// Single shots waiting for their time.
class FakeTimer
{
public:
    // The returned function captures this timer's address, so the timer must stay in place for as
    // long as the state may schedule something.
    RichDescriptionFieldState::SingleShot singleShot()
    {
        return [this](std::chrono::milliseconds delay, std::function<void()> run) {
            _pending.append({_now + delay, std::move(run)});
        };
    }

    // Runs, in order, what falls due within the next `span`.
    void pass(std::chrono::milliseconds span)
    {
        // The clock jumps the whole span before anything runs, so a 0 ms shot queued by a callback
        // is already due and runs within the same pass.
        _now += span;
        for (qsizetype i = 0; i < _pending.size();) {
            if (_pending[i].first <= _now) {
                // Moved out and removed before the call, because the callback may append to the
                // list. The next entry then slides into index i, so i advances only past entries
                // that are not due.
                auto run = std::move(_pending[i].second);
                _pending.removeAt(i);
                run();
            } else {
                ++i;
            }
        }
    }

private:
    std::chrono::milliseconds _now{0};
    QList<std::pair<std::chrono::milliseconds, std::function<void()>>> _pending;
};

} // namespace

class TestRichDescriptionFieldState : public QObject
{
    Q_OBJECT

private:
    FakeEditor _editor;
    FakeTimer _timer;
    QStringList _changes;
    int _rebuilds = 0;
    // Declared last, so it is destroyed first, while the editor and timer it works with still
    // exist.
    std::unique_ptr<RichDescriptionFieldState> _state;

    RichDescriptionFieldState &make(const QString &text, RichDescriptionFieldState::Options options)
    {
        // Editor and timer are assigned in place, which keeps the addresses handed to the state
        // valid. Emptying the timer also drops shots of the previous state before that state is
        // destroyed below.
        _editor = FakeEditor();
        _editor._text = text;
        _timer = FakeTimer();
        _changes.clear();
        _rebuilds = 0;
        _state = std::make_unique<RichDescriptionFieldState>(
            _editor, options, _timer.singleShot(), [this] { ++_rebuilds; },
            [this](const QString &t) { _changes << t; });
        return *_state;
    }

    // Clicked into the reading view: editing with the focus.
    RichDescriptionFieldState &editing(const QString &text = QStringLiteral("Notes"))
    {
        // A reference returned by an earlier call dangles from here on, since make() replaces the
        // state.
        RichDescriptionFieldState &state = make(text, {});
        state.startEditing();
        // startEditing() only schedules the focus request. This runs it, and the call below
        // delivers the focus change that the fake editor does not announce.
        _timer.pass(0ms);
        state.onFocusChanged();
        return state;
    }

    void loseFocus()
    {
        _editor.focused = false;
        _state->onFocusChanged();
    }

private slots:
    void startsAsAsked();
    void tapStartsEditingAndTakesTheFocus();
    void focusLossEndsEditingAfter250ms();
    void focusBackWithin250msKeepsEditing();
    void openDialogKeepsEditing();
    void doneEndsEditingAndDropsTheFocus();
    void outsideText();
    void formattingAppliesEditAndReports();
    void boldOnCaretAfterOutsideText();
    void linkDialog();
    void expandedDialogEditsReachTheField();
    void heights_data();
    void heights();
};

void TestRichDescriptionFieldState::startsAsAsked()
{
    QVERIFY(!make({}, {}).editing());
    RichDescriptionFieldState::Options options;
    options.initiallyEditing = true;
    QVERIFY(make({}, options).editing());
    QCOMPARE(_editor.focusRequests, 0); // it does not take the focus by itself
}

void TestRichDescriptionFieldState::tapStartsEditingAndTakesTheFocus()
{
    RichDescriptionFieldState &state = make(QStringLiteral("Notes"), {});
    state.startEditing();
    QVERIFY(state.editing());
    QCOMPARE(_rebuilds, 1);
    // The request waits in the timer even at 0 ms, so the focus is still elsewhere until time
    // passes.
    QVERIFY(!_editor.focused); // once the editor is shown
    _timer.pass(0ms);
    QVERIFY(_editor.focused);
}

void TestRichDescriptionFieldState::focusLossEndsEditingAfter250ms()
{
    RichDescriptionFieldState &state = editing();
    loseFocus();
    // One millisecond short of the limit; the next step lands exactly on 250 ms, which already
    // counts as due.
    _timer.pass(249ms);
    QVERIFY(state.editing());
    _timer.pass(1ms);
    QVERIFY(!state.editing());
    QVERIFY(_changes.isEmpty()); // leaving reports nothing
}

void TestRichDescriptionFieldState::focusBackWithin250msKeepsEditing()
{
    RichDescriptionFieldState &state = editing();
    loseFocus();
    _timer.pass(100ms);
    _editor.focused = true;
    state.onFocusChanged();
    // Goes well past the 250 ms of the first loss, so its check has run and found nothing to end.
    _timer.pass(500ms);
    QVERIFY(state.editing());

    // Out and in again before the first check: the later generation decides.
    loseFocus();
    _timer.pass(100ms);
    _editor.focused = true;
    state.onFocusChanged();
    loseFocus();
    // Counted from the first loss, this is 300 ms: its check was due at 250, while the one from
    // the second loss at 100 is due at 350.
    _timer.pass(200ms); // the first check is stale, the second not yet due
    QVERIFY(state.editing());
    _timer.pass(50ms);
    QVERIFY(!state.editing());
}

void TestRichDescriptionFieldState::openDialogKeepsEditing()
{
    RichDescriptionFieldState &state = editing();
    state.beginLink();
    loseFocus(); // the dialog took it
    _timer.pass(1s);
    QVERIFY(state.editing());

    // A dialog that opens after the focus left also stops the pending check.
    editing();
    loseFocus();
    // Goes through _state because the local reference belongs to the state that the second
    // editing() replaced.
    _state->setDialogOpen(true);
    _timer.pass(1s);
    QVERIFY(_state->editing());
}

void TestRichDescriptionFieldState::doneEndsEditingAndDropsTheFocus()
{
    RichDescriptionFieldState &state = editing();
    // No time passes afterwards, so both effects must be immediate rather than wait for the focus
    // check.
    state.done();
    QVERIFY(!state.editing());
    QVERIFY(!_editor.focused);
    QVERIFY(_changes.isEmpty());
}

void TestRichDescriptionFieldState::outsideText()
{
    RichDescriptionFieldState &state = make(QStringLiteral("old"), {});
    state.setOutsideText(QStringLiteral("from elsewhere"));
    QCOMPARE(_editor.text(), QStringLiteral("from elsewhere"));
    QCOMPARE(_editor.selectionStart(), -1);

    // While focused the typing wins, and the ignored text does not come back by itself.
    _editor.focused = true;
    _editor._text = QStringLiteral("typed");
    state.setOutsideText(QStringLiteral("second"));
    QCOMPARE(_editor.text(), QStringLiteral("typed"));
    _editor.focused = false;
    // The same value again is no news, even though the editor never showed it. Only a different
    // value, as below, replaces the typed text.
    state.setOutsideText(QStringLiteral("second"));
    QCOMPARE(_editor.text(), QStringLiteral("typed"));
    state.setOutsideText(QStringLiteral("third"));
    QCOMPARE(_editor.text(), QStringLiteral("third"));
    // Text set from outside is not reported back as a change.
    QVERIFY(_changes.isEmpty());
}

void TestRichDescriptionFieldState::formattingAppliesEditAndReports()
{
    RichDescriptionFieldState &state = make(QStringLiteral("a word"), {});
    // Base 6 and extent 2 cover "word", at 2 to 6. The two asterisks put before it move the
    // selection to 4 to 8, now in forward order.
    _editor.setSelection(6, 2); // backwards
    state.toggleInline(QStringLiteral("**"));
    QVERIFY(state.editing());
    QCOMPARE(_editor.text(), QStringLiteral("a **word**"));
    QCOMPARE(_editor.selectionStart(), 4);
    QCOMPARE(_editor.selectionEnd(), 8);
    QCOMPARE(_changes, QStringList{QStringLiteral("a **word**")});
    // Unlike a tap, formatting takes the focus at once, without the timer.
    QVERIFY(_editor.focused);

    state.toggleUnderline();
    QCOMPARE(_editor.text(), QStringLiteral("a **<u>word</u>**"));
    // The opening tag adds three characters, so 4 to 8 becomes 7 to 11; the second toggle finds
    // the tags around the selection and removes them.
    QCOMPARE(_editor.selectionStart(), 7);
    QCOMPARE(_editor.selectionEnd(), 11);
    state.toggleUnderline();
    QCOMPARE(_editor.text(), QStringLiteral("a **word**"));
    // Bold, underline on and underline off each report once.
    QCOMPARE(_changes.size(), 3);

    // Offsets beyond the text are clamped.
    state.apply({QStringLiteral("ab"), -3, 9});
    QCOMPARE(_editor.selectionStart(), 0);
    QCOMPARE(_editor.selectionEnd(), 2);
}

void TestRichDescriptionFieldState::boldOnCaretAfterOutsideText()
{
    // No valid selection: the operations work at the end of the text.
    RichDescriptionFieldState &state = make(QStringLiteral("ab"), {});
    state.toggleInline(QStringLiteral("**"));
    QCOMPARE(_editor.text(), QStringLiteral("ab****"));
    // The caret sits between the two pairs of markers, so typing continues in bold.
    QCOMPARE(_editor.selectionStart(), 4);
    QCOMPARE(_editor.selectionEnd(), 4);
}

void TestRichDescriptionFieldState::linkDialog()
{
    RichDescriptionFieldState &state = editing(QStringLiteral("see docs here"));
    _editor.setSelection(4, 8);
    const auto request = state.beginLink();
    QCOMPARE(request.selectedText, QStringLiteral("docs"));
    QVERIFY(state.dialogOpen());

    // Cancelled: the focus comes back, nothing changes.
    loseFocus();
    state.finishLink(request, std::nullopt);
    QVERIFY(!state.dialogOpen());
    QVERIFY(_editor.focused);
    QVERIFY(_changes.isEmpty());

    // The request can be used again because cancelling left the text, and so its range 4 to 8,
    // unchanged.
    state.finishLink(request, QStringLiteral("[docs](https://x.de)"));
    QCOMPARE(_editor.text(), QStringLiteral("see [docs](https://x.de) here"));
    // The caret lands behind the inserted link: it starts at 4 and is 20 characters long.
    QCOMPARE(_editor.selectionStart(), 24);
    QCOMPARE(_editor.selectionEnd(), 24);
    QCOMPARE(_changes, QStringList{_editor.text()});
}

void TestRichDescriptionFieldState::expandedDialogEditsReachTheField()
{
    RichDescriptionFieldState &state = make(QStringLiteral("a"), {});
    state.setDialogOpen(true);
    state.expandedChanged(QStringLiteral("ab"));
    QCOMPARE(_editor.text(), QStringLiteral("ab"));
    QCOMPARE(_changes, QStringList{QStringLiteral("ab")});
    // Taken here so that only the rebuild caused by closing the dialog is counted.
    const int before = _rebuilds;
    state.setDialogOpen(false);
    QVERIFY(!state.dialogOpen());
    QCOMPARE(_rebuilds, before + 1);
}

void TestRichDescriptionFieldState::heights_data()
{
    QTest::addColumn<bool>("framed");
    QTest::addColumn<bool>("expands");
    QTest::addColumn<int>("maxLines"); // 0: none
    QTest::addColumn<qreal>("minimum");
    QTest::addColumn<qreal>("maximum"); // 0: none

    // The heights fit 19.5 per line, 1.5 times the font size of 13, plus a fixed 24: two lines
    // give 63 and four give 102.
    QTest::newRow("framed") << true << false << 4 << 63.0 << 102.0;
    QTest::newRow("unframed has no minimum") << false << false << 4 << 0.0 << 102.0;
    QTest::newRow("unbounded") << true << false << 0 << 63.0 << 0.0;
    // Expanding lifts the maximum although maxLines is set, but keeps the minimum.
    QTest::newRow("expanding") << true << true << 4 << 63.0 << 0.0;
}

void TestRichDescriptionFieldState::heights()
{
    QFETCH(bool, framed);
    QFETCH(bool, expands);
    QFETCH(int, maxLines);
    QFETCH(qreal, minimum);
    QFETCH(qreal, maximum);

    RichDescriptionFieldState::Options options;
    options.fontSize = 13;
    options.minLines = 2;
    // The table's 0 becomes an empty optional here, and an empty maximum is turned back into 0 for
    // the comparison below.
    options.maxLines = maxLines > 0 ? std::optional<int>(maxLines) : std::nullopt;
    options.framed = framed;
    options.expands = expands;
    const RichDescriptionFieldState &state = make({}, options);
    QCOMPARE(state.minimumHeight(), minimum);
    QCOMPARE(state.maximumHeight().value_or(0), maximum);
}

WEXO_TEST_GUILESS_MAIN(TestRichDescriptionFieldState)
#include "tst_rich_description_field_state.moc"
