/*
 * Decides when the description field is reading or editing and carries out its text changes,
 * touching the widgets only through DescriptionEditorHost and three callbacks. Formatting commands
 * compute a MarkdownEdit from the current text and selection and go through apply, which updates
 * the editor, rebuilds and reports the text. Losing the focus ends editing after a delay, unless
 * the focus moves again or _dialogOpen is set. beginLink and finishLink belong together, as the
 * first sets that flag and the second clears it.
 */
#include "note_text/description/rich_description_field_state.h"

#include "markdown/markdown_editing.h"

#include <algorithm>

namespace {

constexpr qreal kStateLineHeight = 1.5;
constexpr qreal kInsets = 24;

} // namespace

// Starting _outsideText from the editor's text makes a later repeat of the initial text count as
// no change. None of the callbacks runs here, since the owner does not hold the finished object
// yet.
RichDescriptionFieldState::RichDescriptionFieldState(DescriptionEditorHost &editor, Options options,
                                                     SingleShot singleShot,
                                                     std::function<void()> rebuild,
                                                     std::function<void(const QString &)> onChanged)
    : _editor(editor)
    , _options(options)
    , _singleShot(std::move(singleShot))
    , _rebuild(std::move(rebuild))
    , _onChanged(std::move(onChanged))
    , _outsideText(editor.text())
    , _editing(options.initiallyEditing)
{}

qreal RichDescriptionFieldState::minimumHeight() const
{
    // One line at font size 13 gives 1 * 13 * 1.5 + 24 = 43.5.
    return _options.framed ? _options.minLines * _options.fontSize * kStateLineHeight + kInsets : 0;
}

std::optional<qreal> RichDescriptionFieldState::maximumHeight() const
{
    if (_options.expands || !_options.maxLines)
        return std::nullopt;
    return *_options.maxLines * _options.fontSize * kStateLineHeight + kInsets;
}

int RichDescriptionFieldState::selStart() const
{
    const int start = _editor.selectionStart();
    return start < 0 ? int(_editor.text().size()) : start;
}

int RichDescriptionFieldState::selEnd() const
{
    const int end = _editor.selectionEnd();
    // Falls back to selStart, so without a selection both ends meet at the end of the text: 4 and
    // 4 for "abcd".
    return end < 0 ? selStart() : end;
}

void RichDescriptionFieldState::startEditing()
{
    _editing = true;
    _rebuild();
    std::weak_ptr<bool> alive = _alive;
    // Once the editor is shown.
    _singleShot(std::chrono::milliseconds(0), [this, alive] {
        if (alive.lock())
            _editor.requestFocus();
    });
}

void RichDescriptionFieldState::done()
{
    // Cleared before the editor is hidden and loses the focus, so onFocusChanged returns early and
    // starts no timer.
    _editing = false;
    _rebuild();
    _editor.clearFocus();
}

void RichDescriptionFieldState::onFocusChanged()
{
    // Counts gains and losses alike, which makes older timers stale: a loss at 1 starts a timer,
    // the return makes it 2, and the timer finds 1 != 2 and does nothing.
    const int generation = ++_focusGeneration;
    if (_editor.hasFocus() || !_editing || _dialogOpen)
        return;
    std::weak_ptr<bool> alive = _alive;
    _singleShot(focusLossDelay, [this, alive, generation] {
        // The conditions are checked again because a dialog may have opened during the delay.
        if (!alive.lock() || generation != _focusGeneration || _editor.hasFocus() || _dialogOpen)
            return;
        _editing = false;
        _rebuild();
    });
}

void RichDescriptionFieldState::setOutsideText(const QString &text)
{
    // Compared with the last outside text, not the editor's: after "a" was typed on to "ab",
    // another "a" from the screen does not undo the typing.
    if (text == _outsideText)
        return;
    _outsideText = text;
    // The user's typing wins; only a later change while unfocused replaces it.
    if (_editor.hasFocus() || _editor.text() == text)
        return;
    // Not reached for an equal text, as replacing it would drop the selection for nothing.
    // _onChanged stays silent because the text came from outside.
    _editor.setText(text);
}

void RichDescriptionFieldState::typed()
{
    _rebuild();
    _onChanged(_editor.text());
}

void RichDescriptionFieldState::apply(const MarkdownEdit &edit)
{
    _editing = true;
    _editor.setText(edit.text);
    const int length = int(edit.text.size());
    // Has to follow setText, which leaves no valid selection. Offsets past the end are pulled
    // back: 7 in a text of length 5 becomes 5.
    _editor.setSelection(std::clamp(edit.selectionStart, 0, length),
                         std::clamp(edit.selectionEnd, 0, length));
    _rebuild();
    _onChanged(edit.text);
    if (!_editor.hasFocus())
        _editor.requestFocus();
}

void RichDescriptionFieldState::toggleInline(const QString &marker)
{
    apply(markdown_editing::toggleInlineFormat(_editor.text(), selStart(), selEnd(), marker));
}

void RichDescriptionFieldState::toggleUnderline()
{
    apply(markdown_editing::toggleUnderline(_editor.text(), selStart(), selEnd()));
}

RichDescriptionFieldState::LinkRequest RichDescriptionFieldState::beginLink()
{
    // The selection can run backwards: from 7 to 3 gives lo 3, hi 7 and the four characters
    // between.
    const int lo = std::min(selStart(), selEnd());
    const int hi = std::max(selStart(), selEnd());
    _dialogOpen = true;
    return {lo, hi, _editor.text().mid(lo, hi - lo)};
}

void RichDescriptionFieldState::finishLink(const LinkRequest &request,
                                           const std::optional<QString> &link)
{
    // Cleared on both paths, so a later focus loss can end editing again.
    _dialogOpen = false;
    if (!link) {
        _editor.requestFocus();
        return;
    }
    // Uses the range noted by beginLink, whatever the editor's selection has become during the
    // prompt.
    apply(markdown_editing::insertSnippet(_editor.text(), request.lo, request.hi, *link));
}

void RichDescriptionFieldState::setDialogOpen(bool open)
{
    _dialogOpen = open;
    if (!open)
        _rebuild();
}

void RichDescriptionFieldState::expandedChanged(const QString &text)
{
    // Drops this editor's selection, so selStart then gives the end of the text. No rebuild is
    // needed until setDialogOpen(false) runs one.
    _editor.setText(text);
    _onChanged(text);
}
