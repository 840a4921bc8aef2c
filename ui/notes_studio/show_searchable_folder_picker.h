#pragma once

#include "translator.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QWidget>

#include <functional>

class NotesStore;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// Picks the folder of a note from the state's note folders, narrowed by typing, or creates the
// typed folder. Its texts are inline German and English pairs, except the title.
class SearchableFolderPicker : public QWidget
{
    Q_OBJECT

public:
    // What the picker shows for a query.
    struct Listing
    {
        QStringList matches;
        // The trimmed query, offered as a new folder; empty when nothing is offered.
        QString creatable;
    };
    // All folders for a blank query; else those whose name holds the trimmed query in any
    // case, in list order. A new folder is offered unless one has its name in any case.
    static Listing listing(const QStringList &folders, const QString &query);
    // The window's width less 48 in 280..380, 0.6 of its height in 300..420.
    static QSize sizeFor(const QSize &window);
    static QString createLabel(const QString &name, const Translator &texts);

    SearchableFolderPicker(NotesStore &notes, bool isDark, const Translator &texts,
                           std::function<void(const QString &name)> onPick,
                           const QString &currentFolder, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return _search; }
    // The create row while a folder is offered, else null.
    QWidget *createRow() const { return _createRow; }
    // The folder rows shown, in order.
    const QList<QWidget *> &rowWidgets() const { return _rows; }
    const QStringList &shownFolders() const { return _listing.matches; }
    // The folder whose row is marked, empty when none is.
    QString markedFolder() const;
    // The count chip's text of a shown folder's row.
    QString countText(const QString &folder) const;
    QSize sizeHint() const override;

    // Stores the new folder; the state's by default (tests hold it open).
    std::function<QCoro::Task<>(QString name)> addFolder;
    // Runs after a pick or a close: the window goes.
    std::function<void()> onDone;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _pick(const QString &name);
    QCoro::Task<> _create();

    void _rebuild();
    void _finish();

    NotesStore &_notes;
    bool _dark;
    Translator _texts;
    std::function<void(const QString &)> _onPick;
    QString _current;
    QLineEdit *_search;
    QVBoxLayout *_column;
    QWidget *_createRow = nullptr;
    QWidget *_list;
    QVBoxLayout *_listLayout;
    QList<QWidget *> _rows;
    Listing _listing;
    bool _creating = false;
};

namespace show_searchable_folder_picker {

// Opens the picker over the context's window and returns at once; the choice comes only through
// onPick. Closing without a choice calls nothing.
SearchableFolderPicker *showSearchableFolderPicker(QWidget *context, NotesStore &notes, bool isDark,
                                                   const Translator &texts,
                                                   std::function<void(const QString &name)> onPick,
                                                   const QString &currentFolder);

} // namespace show_searchable_folder_picker
