#pragma once

#include "board/nodes/node_list.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QWidget>

#include <functional>

class BoardStore;
class CompletedTaskRow;
class DetailGlyphButton;
class Prompter;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SettingsStore;
class StateStore;
class UiBackdropBlur;

// The right-hand panel of finished work: a header with the count, a search over title, body and
// folder, the rows, and a footer that reopens or clears everything after asking. It changes no
// data itself: every action goes out through a callback.
class CompletedTasksSidebar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 420;

    struct Inputs
    {
        // The nodes to show, newest completion first; read again at every change of the board.
        std::function<QList<NodePtr>()> completedTasks;
        std::function<QCoro::Task<>(NodePtr node)> onToggleDone;
        std::function<void(const NodePtr &node)> onSelect;
        std::function<void(const QString &id)> onDelete;
        std::function<void()> onClose;
        std::function<void()> onReopenAll;
        std::function<void()> onClearAll;
    };

    // `under` tells of the changes that repaint what lies under the panel, which it blurs.
    CompletedTasksSidebar(BoardStore &board, SettingsStore &settings, const StateStore &under,
                          Inputs inputs, QWidget *parent = nullptr);

    // Asks the two questions; not owned. The shared prompter otherwise.
    void setPrompter(Prompter *prompter);

    QLineEdit *searchField() const { return _search; }
    QString countText() const;
    // The rows shown, top to bottom.
    QList<CompletedTaskRow *> rows() const;
    // The empty state's title, or empty while rows show.
    QString emptyTitle() const;
    QString emptyText() const;
    QPushButton *reopenAllButton() const { return _reopenAll; }
    QPushButton *clearAllButton() const { return _clearAll; }
    QPushButton *closeButton() const { return _close; }
    DetailGlyphButton *headerCloseButton() const { return _headerClose; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<> _showReopenAllConfirmDialog();
    QCoro::Task<> _showClearAllConfirmDialog();
    void _build();
    void _restyle();
    Prompter &_prompter() const;

    BoardStore &_board;
    SettingsStore &_settings;
    Inputs _inputs;
    Prompter *_prompterOverride = nullptr;
    QString _searchQuery;

    QWidget *_badge;
    QLabel *_title;
    QLabel *_count;
    DetailGlyphButton *_headerClose;
    QLineEdit *_search;
    QAction *_clearSearch;
    QScrollArea *_scroll;
    QWidget *_list;
    QVBoxLayout *_listColumn;
    QWidget *_empty;
    QLabel *_emptyIcon;
    QLabel *_emptyTitle;
    QLabel *_emptyText;
    QPushButton *_reopenAll;
    QPushButton *_clearAll;
    QPushButton *_close;
    UiBackdropBlur *_backdrop;
    QHash<QString, CompletedTaskRow *> _rows;
    QHash<QString, NodePtr> _nodesById;
};
