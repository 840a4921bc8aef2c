/*
 * Builds the floating window for editing one note and keeps its widgets in step with a
 * NoteWindowController, which holds the title, body, folder and parent being edited. Typing and
 * picks go into the controller, the controller's change callback runs _refresh, and _refresh
 * writes the state back to the icons, labels and boxes. Node changes on the board arrive through
 * _followBoard, which gives the controller the newer copy before repainting. The save button, the
 * close button, the veil and Escape share _closeWindow, where the last save comes before the
 * close. _finalSaved marks that point, and picker answers arriving after it are dropped.
 */
#include "notes_studio/formatted_note_modal.h"

#include "app_translations.h"
#include "board/store/board_store.h"
#include "detail/detail_glyph_button.h"
#include "detail/show_searchable_node_picker.h"
#include "framing/kit_window_stack.h"
#include "icons/icon_painter.h"
#include "icons/icon_view.h"
#include "icons/kind_icon.h"
#include "look/kit_look_provider.h"
#include "notes_studio/formatted_note_editor.h"
#include "notes_studio/show_searchable_folder_picker.h"
#include "rules/facet_utils.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int noteWindowInset = 24;
constexpr int noteWindowGap = 16;
constexpr int noteFieldGap = 12;
constexpr int noteFieldHeight = 52;
constexpr qreal noteFieldRadius = 12;

// A box of the fields row: an icon, a caption over one line of text cut with an ellipsis, and an
// up-down chevron; a tap opens its picker. Room is left before the chevron for a button.
class NoteFieldBox : public KitWidget
{
public:
    explicit NoteFieldBox(std::function<void()> onTap)
        : _onTap(std::move(onTap))
    {
        setFixedHeight(noteFieldHeight);
        setMinimumWidth(120);
        setTappable(true);
    }

    struct Face
    {
        Icon icon = Icon::Folder;
        QColor iconColour;
        QString caption;
        QColor captionColour;
        QString text;
        QColor textColour;
        QColor border;
    };

    // Caption and text are painted, not held in child labels, so the accessible name is the one
    // place where assistive tools can read them.
    void setFace(Face face)
    {
        _face = std::move(face);
        setAccessibleName(_face.caption + QLatin1Char(' ') + _face.text);
        update();
    }
    const Face &face() const { return _face; }
    // A button of the box, placed before the chevron while it shows.
    void setButton(QWidget *button)
    {
        // setParent hands the button to the box, which deletes it with its other children. The
        // QPointer turns null if the button goes earlier, and the methods below check for that.
        _button = button;
        button->setParent(this);
        _placeButton();
    }
    // The repaint matters as much as the visibility: paintEvent cuts the text shorter while the
    // button shows, so the old text would otherwise stay at the wrong width.
    void setButtonShown(bool shown)
    {
        if (!_button)
            return;
        _button->setVisible(shown);
        _placeButton();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        const QColor fill = kit_look::withAlpha(look().onSurface, isHovered() ? 0.06 : 0.035);
        paintFrame(painter, box, noteFieldRadius, fill, _face.border);
        if (hasFocus())
            paintFocusFrame(painter, box, noteFieldRadius);
        icon_painter::paint(painter, _face.icon, QRectF(12, (height() - 20) / 2.0, 20, 20),
                            _face.iconColour);
        const qreal left = 42;
        // The last 34 px belong to the chevron, and a showing button takes its own width plus a 6
        // px gap. In a box 200 px wide with a 24 px button, the text ends at 200 - 34 - 30 = 136;
        // without the button it ends at 166. isHidden asks about the button alone, so the answer
        // also holds before the window is on screen, when isVisible would be false.
        const qreal right =
            width() - 34 - (_button && !_button->isHidden() ? _button->width() + 6 : 0);
        QFont caption = look().font(10, 700);
        caption.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
        painter.setFont(caption);
        painter.setPen(_face.captionColour);
        // In a very narrow box right can fall below left, and the max keeps the width from going
        // negative.
        painter.drawText(QRectF(left, 8, std::max(0.0, right - left), 14),
                         Qt::AlignLeft | Qt::AlignVCenter, _face.caption);
        const QFont text = look().font(13, 600);
        painter.setFont(text);
        painter.setPen(_face.textColour);
        // The text is measured with the font it is drawn in and cut to the width of the rectangle
        // below; a different font or width here would cut too early or too late.
        const QString shown = QFontMetrics(text).elidedText(_face.text, Qt::ElideRight,
                                                            int(std::max(0.0, right - left)));
        painter.drawText(QRectF(left, 24, std::max(0.0, right - left), 20),
                         Qt::AlignLeft | Qt::AlignVCenter, shown);
        icon_painter::paint(painter, Icon::UnfoldMore,
                            QRectF(width() - 28, (height() - 16) / 2.0, 16, 16), look().muted);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        KitWidget::resizeEvent(event);
        _placeButton();
    }

    void tapped(const QPointF &) override
    {
        if (_onTap)
            _onTap();
    }

private:
    // Must agree with the text limit in paintEvent. In a box 200 px wide and 52 high, a 24 px
    // button lands at x = 142 and y = 14, 6 px after the text's end at 136. The position depends
    // on the box's size, so resizeEvent calls this again.
    void _placeButton()
    {
        if (_button)
            _button->move(width() - 34 - _button->width(), (height() - _button->height()) / 2);
    }

    std::function<void()> _onTap;
    Face _face;
    QPointer<QWidget> _button;
};

// "Save & close": a filled pill in the note colour with a tick.
class NoteSaveButton : public KitWidget
{
public:
    NoteSaveButton(std::function<void()> onTap)
        : _onTap(std::move(onTap))
    {
        setTappable(true);
        setFixedHeight(36);
    }

    // The label decides the preferred width, so updateGeometry has the layout ask sizeHint again;
    // without it a longer label after a language change would be squeezed into the old width.
    void setFace(const QString &label, const QColor &colour)
    {
        _label = label;
        _colour = colour;
        setAccessibleName(label);
        updateGeometry();
        update();
    }
    const QString &label() const { return _label; }

    QSize sizeHint() const override
    {
        // Left padding 16, tick 18, gap 8 and right padding 16 make 58 px around the label, so a
        // label 80 px wide asks for 138. paintEvent uses the same numbers and starts the text at
        // 42; change both together.
        return QSize(
            QFontMetrics(look().font(13, 600)).horizontalAdvance(_label) + 16 + 18 + 8 + 16, 36);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        paintFrame(painter, box, 10, isHovered() ? _colour.lighter(110) : _colour, Qt::transparent);
        if (hasFocus())
            paintFocusFrame(painter, box, 10);
        icon_painter::paint(painter, Icon::Check, QRectF(16, (height() - 18) / 2.0, 18, 18),
                            Qt::white);
        painter.setFont(look().font(13, 600));
        painter.setPen(Qt::white);
        painter.drawText(box.adjusted(16 + 18 + 8, 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         _label);
    }

    void tapped(const QPointF &) override
    {
        if (_onTap)
            _onTap();
    }

private:
    std::function<void()> _onTap;
    QString _label;
    QColor _colour;
};

// Plain text stops QLabel from reading markup in its text. The label has no parent yet; the layout
// it is added to gives it one.
QLabel *noteWindowLabel(const QFont &font)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// Changes one role in a copy of the widget's own palette, so its other colours stay as they were.
void noteWindowInk(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace

FloatingWindowFrame::Options FormattedNoteModal::frameOptions()
{
    Options options;
    options.width = {1040, 480, 500, 1040};
    options.height = {760, 400, 420, 760};
    options.grips = RightGrip | BottomGrip | CornerGrip;
    return options;
}

// The controller is made before the widgets because the title field, the editor and the first
// _refresh read from it. The labels and boxes are created without text, and the _refresh near the
// end fills them, so it has to come after the last widget is built.
FormattedNoteModal::FormattedNoteModal(BoardStore &board, NotesStore &notes, Node note,
                                       std::function<void(const Node &)> onSave,
                                       std::function<void()> onClose,
                                       NoteWindowController::SingleShot singleShot, QWidget *parent)
    : FloatingWindowFrame(frameOptions(), parent)
    , _board(board)
    , _notes(notes)
    , _onClose(std::move(onClose))
{
    setObjectName(QStringLiteral("formattedNoteModal"));
    if (!singleShot)
        singleShot = [this](std::chrono::milliseconds delay, std::function<void()> run) {
            // With the window as context object, Qt drops the timer when the window is destroyed,
            // so a delayed save cannot run into a deleted controller.
            QTimer::singleShot(delay, this, std::move(run));
        };
    _controller = std::make_unique<NoteWindowController>(
        std::move(note), std::move(onSave), std::move(singleShot), [this] { _refresh(); });
    const KitLook look = kit_look::current();

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("noteWindowContent"));
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(noteWindowInset, noteWindowInset, noteWindowInset, noteWindowInset);
    _column->setSpacing(0);

    _header = new QWidget;
    _header->setObjectName(QStringLiteral("noteWindowHeader"));
    auto *headerRow = new QHBoxLayout(_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(10);
    _noteIcon = new IconView(Icon::Note, 22);
    headerRow->addWidget(_noteIcon);
    _heading = noteWindowLabel(look.font(17, 700));
    headerRow->addWidget(_heading);
    headerRow->addSpacing(6);
    _statusIcon = new IconView(Icon::CheckCircleOutline, 15);
    headerRow->addWidget(_statusIcon);
    _status = noteWindowLabel(look.font(12, 500));
    _status->setObjectName(QStringLiteral("noteSaveStatus"));
    headerRow->addWidget(_status);
    headerRow->addStretch(1);
    auto *save = new NoteSaveButton([this] { _closeWindow(); });
    save->setObjectName(QStringLiteral("noteSaveClose"));
    _saveClose = save;
    headerRow->addWidget(_saveClose);
    auto *close =
        new DetailGlyphButton(Icon::Close, look.muted, QString(), [this] { _closeWindow(); },
                              {.size = QSize(36, 36), .iconPx = 20});
    close->setObjectName(QStringLiteral("noteClose"));
    _close = close;
    headerRow->addWidget(_close);
    _column->addWidget(_header);
    _column->addSpacing(noteWindowGap);

    auto *fields = new QHBoxLayout;
    fields->setSpacing(noteFieldGap);
    _title = new QLineEdit;
    _title->setObjectName(QStringLiteral("noteTitle"));
    _title->setFixedHeight(noteFieldHeight);
    _title->setFont(look.font(16, 600));
    _title->setTextMargins(10, 0, 10, 0);
    _title->setText(_controller->title());
    // textEdited fires for the user's typing but not for setText, so loading a title in setNote
    // does not come back to the controller as an edit.
    connect(_title, &QLineEdit::textEdited, this,
            [this](const QString &text) { _controller->setTitle(text); });
    _selectDefaultTitle();
    // The stretches 5, 2 and 3 share the row's width: of 968 px left after the gaps, the title
    // gets about 484, the folder box 194 and the parent box 290.
    fields->addWidget(_title, 5);
    _folderBox = new NoteFieldBox([this] { _openFolderPicker(); });
    _folderBox->setObjectName(QStringLiteral("noteFolderBox"));
    fields->addWidget(_folderBox, 2);
    _parentBox = new NoteFieldBox([this] { _openParentPicker(); });
    _parentBox->setObjectName(QStringLiteral("noteParentBox"));
    auto *detach = new DetailGlyphButton(Icon::Close, look.muted, QString(),
                                         [this] { _controller->setParentId(std::nullopt); },
                                         {.size = QSize(24, 24), .iconPx = 14});
    detach->setObjectName(QStringLiteral("noteDetachParent"));
    detach->setFixedSize(24, 24);
    // NoteFieldBox is local to this source, so the members are plain QWidget pointers. The casts
    // here and below are valid because this constructor makes both boxes and nothing replaces
    // them.
    static_cast<NoteFieldBox *>(_parentBox)->setButton(detach);
    fields->addWidget(_parentBox, 3);
    _column->addLayout(fields);
    _column->addSpacing(noteWindowGap);
    // The editor goes in after the header and the fields, as the column's last item. That lets
    // _buildEditor simply append a replacement later and have it land in the same place.
    _buildEditor();

    setContent(content);
    setDragHandle(_header);
    onVeilTapped = [this] { _closeWindow(); };
    // A change to another node matters too: the parent box shows that node's title and kind.
    StateStore::subscribe(_board, this, StateAspect::Nodes, [this] { _followBoard(); });
    connect(&KitLookProvider::current(), &KitLookProvider::lookChanged, this,
            &FormattedNoteModal::_refresh);
    _refresh();
    // Giving focus to the window puts the caret in the title.
    setFocusProxy(_title);
}

// unique_ptr::reset stores null before it deletes the old controller. A change callback during the
// last save therefore meets the null check in _refresh and returns. Doing this in the destructor's
// body also means it happens while the child widgets still exist, as QWidget deletes those later.
FormattedNoteModal::~FormattedNoteModal()
{
    // The controller writes a pending save as it goes; the views it would repaint go first.
    _controller.reset();
}

// The wrapper saves before it tells the owner, so the owner's callback already sees the latest
// text stored. The QPointer covers a window that is deleted before the stack reports the close;
// then only the owner's callback runs.
bool FormattedNoteModal::open(QWidget *anchor, FormattedNoteModal *modal,
                              std::function<void()> onClosed)
{
    const QPointer<FormattedNoteModal> window(modal);
    return FloatingWindowFrame::open(anchor, modal, [window, onClosed = std::move(onClosed)] {
        if (window)
            window->_saveOnce();
        if (onClosed)
            onClosed();
    });
}

// When the controller returns false, the title field and the editor are left alone, and so are
// caret and undo history. On true, the order counts: the controller already holds the new note,
// the title is set before it can be selected, and the new editor reads its body and note id from
// the controller.
void FormattedNoteModal::setNote(const Node &note)
{
    if (!_controller->setNote(note))
        return;
    _title->setText(_controller->title());
    _selectDefaultTitle();
    _buildEditor();
    _refresh();
}

// A new note's title is the placeholder name it was made with: typing replaces it.
void FormattedNoteModal::_selectDefaultTitle()
{
    const QString key = QStringLiteral("notes_studio_new_note");
    const QString title = _controller->title();
    // Both languages are compared because the note may have been made while the other one was in
    // use. A note with the default title but some body text is left unselected, so a stray key
    // does not wipe its title.
    if (_controller->body().isEmpty() &&
        (title == AppTranslations::get(key, QStringLiteral("de")) ||
         title == AppTranslations::get(key, QStringLiteral("en"))))
        _title->selectAll();
}

QWidget *FormattedNoteModal::detachButton() const
{
    auto *button = _parentBox->findChild<QWidget *>(QStringLiteral("noteDetachParent"));
    // isHidden reports the button's own state, so the result is right even before the window is
    // shown.
    return button && !button->isHidden() ? button : nullptr;
}

QString FormattedNoteModal::statusText() const
{
    return _status->text();
}

QString FormattedNoteModal::folderText() const
{
    return static_cast<NoteFieldBox *>(_folderBox)->face().text;
}

QString FormattedNoteModal::parentCaption() const
{
    return static_cast<NoteFieldBox *>(_parentBox)->face().caption;
}

QString FormattedNoteModal::parentText() const
{
    return static_cast<NoteFieldBox *>(_parentBox)->face().text;
}

// The save comes first because either way of closing may end the window; nothing of it is touched
// afterwards. If closing also triggers the callback set in open, the second _saveOnce there does
// nothing.
void FormattedNoteModal::_closeWindow()
{
    _saveOnce();
    if (_onClose)
        _onClose();
    else
        closeWindow();
}

void FormattedNoteModal::_saveOnce()
{
    if (_finalSaved)
        return;
    // Set before saving, so a call that comes back here during saveNow returns at once instead of
    // saving twice. The picker callbacks read the same flag to ignore late answers.
    _finalSaved = true;
    _controller->saveNow();
}

void FormattedNoteModal::_openFolderPicker()
{
    const QPointer<FormattedNoteModal> self(this);
    show_searchable_folder_picker::showSearchableFolderPicker(
        this, _notes, kit_look::current().dark, kit_look::current().translator(),
        [self](const QString &name) {
            // The window may have gone while the folder was being stored.
            if (!self || self->_finalSaved)
                return;
            // The board's copy is taken over first, so the folder is applied to the newest version
            // of the note and not to the one from when the picker opened. The parent picker keeps
            // the same order.
            self->_followBoard();
            self->_controller->pickFolder(name);
        },
        _controller->folder());
}

void FormattedNoteModal::_openParentPicker()
{
    const bool de = _german();
    const QPointer<FormattedNoteModal> self(this);
    // Shared by picking a node and by clearing the choice, so both drop answers for a window that
    // is gone or has done its final save. It holds a QPointer instead of this because the picker
    // keeps the callback and may outlive the window.
    const auto applyParent = [self](const std::optional<QString> &id) {
        if (!self || self->_finalSaved)
            return;
        self->_followBoard();
        self->_controller->setParentId(id);
    };
    NodePickerInputs options;
    options.allowNone = true;
    options.noneLabel = de ? QStringLiteral("Keine übergeordnete Aufgabe (Freie Notiz)")
                           : QStringLiteral("No parent task (Standalone note)");
    options.onClear = [applyParent] { applyParent(std::nullopt); };
    options.selectedId = _controller->parentId().value_or(QString());
    show_searchable_node_picker::showSearchableNodePicker(
        this, NoteWindowController::parentCandidates(_board.nodes(), _controller->note().id),
        kit_look::current().dark, kit_look::current().translator(),
        [applyParent](const QString &id) { applyParent(id); },
        de ? QStringLiteral("Übergeordnete Aufgabe auswählen")
           : QStringLiteral("Select Parent Task"),
        std::move(options));
}

void FormattedNoteModal::keyPressEvent(QKeyEvent *event)
{
    // Escape with a modifier held goes on to the frame. The event is accepted before closing, so
    // it is not touched once the window may be on its way out.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        _closeWindow();
        return;
    }
    FloatingWindowFrame::keyPressEvent(event);
}

// Called once while building the window and again when setNote loads another note. A fresh editor
// starts with its own undo history, so undo cannot bring back text of the previous note.
void FormattedNoteModal::_buildEditor()
{
    if (_editor) {
        // Taken out of the layout and hidden at once so that the two editors never show together.
        // deleteLater waits for the event loop, so code of the old editor that is still running
        // can finish.
        _column->removeWidget(_editor);
        _editor->hide();
        _editor->deleteLater();
    }
    FormattedNoteEditor::Inputs inputs;
    inputs.markdown = _controller->body();
    inputs.placeholder =
        kit_look::current().text(QStringLiteral("formatted_note_write_document_here"));
    inputs.noteId = _controller->note().id;
    inputs.onChanged = [this](const QString &markdown) {
        // The destructor drops the controller while the editor still exists, hence the check.
        if (_controller)
            _controller->setBody(markdown);
    };
    _editor = new FormattedNoteEditor(std::move(inputs));
    // The only stretch in the column, so the editor takes the height left over when the window is
    // resized.
    _column->addWidget(_editor, 1);
    // The title is followed by what it names: Tab writes on in the note, not in the folder box.
    QWidget::setTabOrder(_title, _editor->focusProxy() ? _editor->focusProxy() : _editor);
}

// Goes to the controller directly and not through this window's setNote, which could replace the
// title text and the editor under the user's hands.
void FormattedNoteModal::_followBoard()
{
    // The board's copy is the newer base; the fields stay as typed.
    if (const NodePtr fresh = _board.findNodeById(_controller->note().id))
        _controller->setNote(*fresh);
    // Runs even when the note is no longer found on the board, since the parent's title or kind
    // may have changed.
    _refresh();
}

// Copies the controller's state and the current look into the widgets and can be called as often
// as needed. It leaves the title's text and the editor's content alone, so a save or a board
// change while the user types does not move the caret.
void FormattedNoteModal::_refresh()
{
    if (!_controller)
        return;
    const KitLook &look = kit_look::current();
    const bool de = look.german;
    const QColor note = look.note;

    _noteIcon->setColor(note);
    _heading->setText(look.text(QStringLiteral("formatted_note_notes_studio_editor")));
    noteWindowInk(_heading, look.onSurface);
    const bool saving = _controller->saving();
    _statusIcon->setIcon(saving ? Icon::Sync : Icon::CheckCircleOutline);
    _statusIcon->setColor(saving ? look.muted : look.success);
    _status->setText(
        look.text(saving ? QStringLiteral("note_saving") : QStringLiteral("note_saved")));
    noteWindowInk(_status, look.muted);
    static_cast<NoteSaveButton *>(_saveClose)
        ->setFace(look.text(QStringLiteral("formatted_note_save_close")), note);
    _close->setToolTip(de ? QStringLiteral("Schließen") : QStringLiteral("Close"));
    _title->setPlaceholderText(look.text(QStringLiteral("formatted_note_note_title")));
    _title->setToolTip(look.text(QStringLiteral("formatted_note_note_title")));

    static_cast<NoteFieldBox *>(_folderBox)
        ->setFace({Icon::Folder, note, de ? QStringLiteral("ORDNER") : QStringLiteral("FOLDER"),
                   look.muted, _controller->folder(), look.onSurface, look.border()});

    auto *parentBox = static_cast<NoteFieldBox *>(_parentBox);
    auto *detach = _parentBox->findChild<DetailGlyphButton *>(QStringLiteral("noteDetachParent"));
    // The node found here, not the stored id, decides the face: when there is none to show, the
    // box takes its muted unassigned look and hides the detach button, which gives the text 30 px
    // more room.
    const NodePtr parent =
        NoteWindowController::shownParent(_board.nodes(), _controller->parentId());
    if (!parent) {
        parentBox->setFace({Icon::AccountTree, look.muted,
                            de ? QStringLiteral("HAUPTAUFGABE") : QStringLiteral("PARENT TASK"),
                            look.muted, look.text(QStringLiteral("formatted_note_parent_node")),
                            look.muted, look.border()});
        parentBox->setButtonShown(false);
    } else {
        const QString kind = parent->effectiveKind();
        const QColor colour = look.facetColor(kind);
        parentBox->setFace({kind_icon::forKind(kind), colour, facet_utils::facetLabel(kind, de),
                            colour, parent->title, look.onSurface,
                            kit_look::withAlpha(colour, 0.5)});
        detach->setToolTip(de ? QStringLiteral("Zuordnung entfernen")
                              : QStringLiteral("Detach parent"));
        parentBox->setButtonShown(true);
    }
}

bool FormattedNoteModal::_german() const
{
    return kit_look::current().german;
}
