/*
 * Shows a searchable list of note folders and hands the chosen name to a callback. Each edit of
 * the search field runs _rebuild(), which asks listing() for the matches and for a name that could
 * be created, then makes the rows anew with their note counts. A tap on a folder goes through
 * _pick(), one on the create row through _create(), which waits for the folder to be added before
 * it reports the name. Both then call _finish(), whose onDone closes the window. The free function
 * at the end opens the picker and sizes it.
 */
#include "notes_studio/show_searchable_folder_picker.h"

#include "detail/detail_glyph_button.h"
#include "detail/detail_list_row.h"
#include "framing/kit_window_stack.h"
#include "icons/icon_cache.h"
#include "icons/icon_view.h"
#include "look/kit_look_provider.h"
#include "look/kit_widget.h"
#include "notes/notes_store.h"
#include "notes_studio/note_window_controller.h"
#include "selection/ui_search_list.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int folderPickerRadius = 8;

// A rounded row of the picker; a tap anywhere on it runs its action.
class FolderPickerRow : public KitWidget
{
public:
    // Brings only the frame, the margins and the tap; _rebuild() adds the icon, the name and the
    // rest through line().
    FolderPickerRow(QColor fill, QColor border, std::function<void()> onTap)
        : _fill(fill)
        , _border(border)
        , _onTap(std::move(onTap))
        , _line(new QHBoxLayout(this))
    {
        _line->setContentsMargins(10, 8, 10, 8);
        _line->setSpacing(10);
        setTappable(true);
    }

    QHBoxLayout *line() const { return _line; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintFrame(painter, QRectF(rect()), folderPickerRadius, _fill, _border);
        if (hasFocus())
            paintFocusFrame(painter, QRectF(rect()), folderPickerRadius);
    }

    void tapped(const QPointF &) override
    {
        // The action can close the picker this row sits in, so nothing of the row may be touched
        // after it.
        if (_onTap)
            _onTap();
    }

private:
    QColor _fill;
    QColor _border;
    std::function<void()> _onTap;
    QHBoxLayout *_line;
};

// countText() finds the chip by its object name "count", so the name has to stay. Both colours are
// written with their alpha, which the translucent fill of the current folder needs.
QLabel *folderPickerChip(const QString &text, const QColor &fill, const QColor &ink,
                         const QFont &font)
{
    auto *chip = new QLabel(text);
    chip->setObjectName(QStringLiteral("count"));
    chip->setTextFormat(Qt::PlainText);
    chip->setFont(font);
    chip->setAttribute(Qt::WA_StyledBackground);
    chip->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 6px; "
                                       "padding: 2px 7px;")
                            .arg(fill.name(QColor::HexArgb), ink.name(QColor::HexArgb)));
    return chip;
}

// The folder a note belongs to: its own, or the general one.
QString folderOfNote(const Node &note)
{
    return note.area && !note.area->trimmed().isEmpty() ? *note.area
                                                        : NoteWindowController::generalFolder;
}

} // namespace

// Matches by any part of the name, case ignored, in the given order; an empty or blank query gives
// all folders and nothing to create. With "Work" and "Homework", the query " wor " finds both and
// offers "wor", while "work" finds both and offers nothing, because "Work" already has that name.
SearchableFolderPicker::Listing SearchableFolderPicker::listing(const QStringList &folders,
                                                                const QString &query)
{
    const QString needle = query.trimmed();
    Listing result;
    if (needle.isEmpty()) {
        result.matches = folders;
        return result;
    }
    bool exists = false;
    for (const QString &folder : folders) {
        if (folder.contains(needle, Qt::CaseInsensitive))
            result.matches.append(folder);
        exists = exists || folder.compare(needle, Qt::CaseInsensitive) == 0;
    }
    if (!exists)
        result.creatable = needle;
    return result;
}

// Leaves 24 pixels at each side and takes 60 percent of the height, within fixed bounds: a window
// of 400 by 600 gives 352 by 360, one of 1280 by 800 gives 380 by 420.
QSize SearchableFolderPicker::sizeFor(const QSize &window)
{
    return QSize(std::clamp(window.width() - 48, 280, 380),
                 std::clamp(int(window.height() * 0.6), 300, 420));
}

QString SearchableFolderPicker::createLabel(const QString &name, const Translator &texts)
{
    return texts.isGerman() ? QStringLiteral("Neuen Ordner „%1“ erstellen").arg(name)
                            : QStringLiteral("Create folder \"%1\"").arg(name);
}

SearchableFolderPicker::SearchableFolderPicker(NotesStore &notes, bool isDark,
                                               const Translator &texts,
                                               std::function<void(const QString &)> onPick,
                                               const QString &currentFolder, QWidget *parent)
    : QWidget(parent)
    , _notes(notes)
    , _dark(isDark)
    , _texts(texts)
    , _onPick(std::move(onPick))
    , _current(currentFolder)
    , _search(new QLineEdit)
{
    setObjectName(QStringLiteral("folderPicker"));
    addFolder = [&notes](QString name) { return notes.addNoteFolder(std::move(name)); };
    const KitLook look = kit_look::current();
    const QColor note = kit_look::current().note;
    auto *outer = new QVBoxLayout(this);
    // These margins, the spacing below and the 32 pixels of the title row's icon are added up
    // again in sizeHint(); change them together.
    outer->setContentsMargins(20, 18, 20, 20);
    outer->setSpacing(14);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(ui_search_list::tintedIcon(Icon::Folder, note, 18, 32));
    auto *title = new QLabel(kit_look::current().text(QStringLiteral("notes_folder_picker_title")));
    title->setObjectName(QStringLiteral("title"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(look.font(15, 700));
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, look.onSurface);
    title->setPalette(palette);
    titleRow->addWidget(title, 1);
    auto *close = new DetailGlyphButton(
        Icon::Close, look.muted,
        _texts.isGerman() ? QStringLiteral("Schließen") : QStringLiteral("Close"),
        [this] { _finish(); }, {.size = QSize(28, 28), .iconPx = 20});
    close->setObjectName(QStringLiteral("close"));
    titleRow->addWidget(close);
    outer->addLayout(titleRow);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    ui_search_list::setUpSearch(_search,
                                _texts.isGerman() ? QStringLiteral("Ordner suchen oder erstellen…")
                                                  : QStringLiteral("Search or create folder…"),
                                look.font(14, 400));
    _search->addAction(icon_cache::icon(Icon::Search, 18, look.muted), QLineEdit::LeadingPosition);
    connect(_search, &QLineEdit::textChanged, this, &SearchableFolderPicker::_rebuild);
    // The search field and the gap after it are items 0 and 1 of the column; _rebuild() counts on
    // that when it inserts the create row at 2.
    _column->addWidget(_search);
    _column->addSpacing(12);
    const ui_search_list::Rows rows = ui_search_list::makeRows();
    // The rows lie on the dialog's own fill, not the style's page colour.
    rows.scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                                              "{ background: transparent; }"));
    _list = rows.list;
    _listLayout = rows.layout;
    _column->addWidget(rows.scroll, 1);
    outer->addWidget(content, 1);
    // Comes last because it fills both the column and the list layout; from here on the search
    // field's signal runs it.
    _rebuild();
    setFocusProxy(_search);
}

// Empty when the search has filtered the current folder out, since no row carries the mark then.
QString SearchableFolderPicker::markedFolder() const
{
    return _listing.matches.contains(_current) ? _current : QString();
}

// The rows stand in the order of the matches, so the index of the folder also finds its row. An
// unlisted folder gives an empty string.
QString SearchableFolderPicker::countText(const QString &folder) const
{
    const qsizetype at = _listing.matches.indexOf(folder);
    if (at < 0 || at >= _rows.size())
        return {};
    const auto *chip = _rows.at(at)->findChild<QLabel *>(QStringLiteral("count"));
    return chip ? chip->text() : QString();
}

// Adds to the content's size what surrounds it: 20 + 20 across, and down 18 + 20 of margins, 32
// for the title row and 14 of spacing. Without a surrounding window it reckons with 1280 by 800,
// which gives 420 by 504.
QSize SearchableFolderPicker::sizeHint() const
{
    const QSize window =
        this->window() && this->window() != this ? this->window()->size() : QSize(1280, 800);
    return sizeFor(window) + QSize(40, 38 + 32 + 14);
}

void SearchableFolderPicker::_rebuild()
{
    const KitLook look = kit_look::current();
    const QColor note = kit_look::current().note;
    _listing = listing(_notes.noteFolders(), _search->text());

    // The pointer is to the wrapper and not the row, so the 8 pixels below the row go with it and
    // no gap is left when there is nothing to create. It is set to null because the next rebuild
    // deletes it again.
    delete _createRow;
    _createRow = nullptr;
    if (!_listing.creatable.isEmpty()) {
        auto *row = new FolderPickerRow(kit_look::withAlpha(note, 0.1),
                                        kit_look::withAlpha(note, 0.35), [this] { _create(); });
        row->setObjectName(QStringLiteral("createFolder"));
        row->line()->addWidget(new IconView(Icon::AddBox, 18, note));
        auto *label = new DetailElidedLabel(createLabel(_listing.creatable, _texts), note,
                                            look.font(12, 600));
        label->setObjectName(QStringLiteral("createLabel"));
        row->line()->addWidget(label, 1);
        row->line()->addWidget(new IconView(Icon::ChevronRight, 16, note));
        auto *wrap = new QWidget;
        auto *wrapLayout = new QVBoxLayout(wrap);
        wrapLayout->setContentsMargins(0, 0, 0, 8);
        wrapLayout->addWidget(row);
        _createRow = wrap;
        // Between the search field's gap and the list.
        _column->insertWidget(2, wrap);
    }

    // Deleting a widget also takes its item out of the layout. What the loop below still finds is
    // the stretch of the last pass, which would otherwise pile up with each keystroke.
    qDeleteAll(_list->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    _rows.clear();
    while (QLayoutItem *item = _listLayout->takeAt(0))
        delete item;
    // Counted over all notes, whatever the search says; a folder without notes shows 0.
    QHash<QString, int> counts;
    for (const NodePtr &node : _notes.allNotes())
        ++counts[folderOfNote(*node)];
    const QColor neutral = _dark ? QColor(0x25, 0x27, 0x35) : QColor(0xE2, 0xE8, 0xF0);
    const QString notesWord =
        _texts.isGerman() ? QStringLiteral(" Notizen") : QStringLiteral(" notes");
    for (const QString &folder : std::as_const(_listing.matches)) {
        const bool current = folder == _current;
        // The name is caught by value, because the list it comes from is replaced by the next
        // rebuild.
        auto *row = new FolderPickerRow(
            current ? kit_look::withAlpha(note, _dark ? 0.2 : 0.1) : Qt::transparent,
            current ? note : Qt::transparent, [this, folder] { _pick(folder); });
        row->setObjectName(current ? QStringLiteral("currentFolder") : QStringLiteral("folder"));
        row->line()->addWidget(ui_search_list::tintedIcon(Icon::Folder, note, 16, 28));
        row->line()->addWidget(new DetailElidedLabel(folder, look.onSurface, look.font(13, 600)),
                               1);
        row->line()->addWidget(folderPickerChip(QString::number(counts.value(folder)) + notesWord,
                                                current ? kit_look::withAlpha(note, 0.2) : neutral,
                                                current ? note : look.muted, look.font(10, 700)));
        if (current)
            row->line()->addWidget(new IconView(Icon::Check, 18, note));
        _rows.append(row);
        _listLayout->addWidget(row);
    }
    _listLayout->addStretch(1);
}

// Does nothing while a folder is being created, so one picker cannot report two names. The
// callback is copied and self is tested after it, because the callback may destroy the picker.
void SearchableFolderPicker::_pick(const QString &name)
{
    if (_creating)
        return;
    const std::function<void(const QString &)> onPick = _onPick;
    const QPointer<SearchableFolderPicker> self(this);
    if (onPick)
        onPick(name);
    if (self)
        _finish();
}

QCoro::Task<> SearchableFolderPicker::_create()
{
    if (_creating)
        co_return;
    // Set before the wait, so a second tap on the create row, or one on a folder, finds it and
    // returns.
    _creating = true;
    // Read now, since the field may be edited or gone when the wait ends. Trimmed the same way as
    // in listing(), it is the name the row offers.
    const QString name = _search->text().trimmed();
    // The pick arrives even when the picker has gone meanwhile; the caller checks itself.
    const std::function<void(const QString &)> onPick = _onPick;
    const QPointer<SearchableFolderPicker> self(this);
    co_await addFolder(name);
    if (onPick)
        onPick(name);
    if (self)
        self->_finish();
}

void SearchableFolderPicker::_finish()
{
    if (onDone)
        onDone();
}

void SearchableFolderPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is one pixel wide and centred on its path, so the rectangle is drawn in by half
    // a pixel: at a width of 420 it runs from 0.5 to 419.5 and the line fills whole pixels.
    painter.setPen(QPen(_dark ? QColor(255, 255, 255, 46) : QColor(0, 0, 0, 31), 1));
    painter.setBrush(_dark ? QColor(0x1B, 0x1C, 0x28) : QColor(Qt::white));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

namespace show_searchable_folder_picker {

// Returns null when there is no window stack around the context or the stack does not open the
// picker, so the caller has to test the result.
SearchableFolderPicker *showSearchableFolderPicker(QWidget *context, NotesStore &notes, bool isDark,
                                                   const Translator &texts,
                                                   std::function<void(const QString &)> onPick,
                                                   const QString &currentFolder)
{
    KitWindowStack *windows = KitWindowStack::of(context);
    if (!windows)
        return nullptr;
    auto *picker =
        new SearchableFolderPicker(notes, isDark, texts, std::move(onPick), currentFolder);
    // The stack is held weakly, as it may go first. The picker can be caught as it is, because
    // onDone is its own member and _finish() calls it.
    picker->onDone = [windows = QPointer<KitWindowStack>(windows), picker] {
        if (windows)
            windows->close(picker);
    };
    if (!windows->open(picker, {}))
        return nullptr;
    // The sizes are set after opening, because sizeHint() looks at the window around the picker,
    // and one that is still its own window would get the fallback size. The content is fixed
    // first, then the whole with its margins and title row.
    const QSize content = SearchableFolderPicker::sizeFor(context->window()->size());
    picker->findChild<QWidget *>(QStringLiteral("content"))->setFixedSize(content);
    picker->setFixedSize(picker->sizeHint());
    picker->searchField()->setFocus();
    return picker;
}

} // namespace show_searchable_folder_picker
