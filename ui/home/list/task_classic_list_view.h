#pragma once

#include "attachments/node_file_actions.h"
#include "board/nodes/node_list.h"
#include "home/list/classic_list_model.h"
#include "look/kit_look.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class BoardStore;
class FileDropZone;
class QScrollArea;
class QScrollBar;
class SettingsStore;
class TaskAgingReviewBanner;
class TaskClassicEmptyState;
class TaskClassicGroupHeader;
class TaskClassicRow;

// The board as a list: the root tasks and goals that pass the board's filters and the list's
// status filter, sorted as chosen, for open work in date groups whose headers stay pinned while
// their group scrolls past and collapse on a tap; the review banner on top in review mode, the
// aging hint below, and 80 px of room at the end. Rows are kept by node id and repaint only when
// their model changed.
class TaskClassicListView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int tailSpace = 80;
    static constexpr int cardInset = 20;

    struct Inputs
    {
        std::function<void(const NodePtr &node)> onSelect;
        std::function<QCoro::Task<>(NodePtr node)> onToggle;
        std::function<void(const NodePtr &node)> onZoom;
        std::function<void()> onCreate;
        // Where dropped files go; without it the rows take no files.
        std::optional<NodeFileCalls> files;
    };

    TaskClassicListView(BoardStore &board, SettingsStore &settings, Inputs inputs,
                        QWidget *parent = nullptr);
    ~TaskClassicListView() override;

    // Recomputes the list from the state now (the state's changes call it).
    void build();
    int buildCount() const { return _buildCount; }
    const ClassicListModel &model() const { return _model; }

    TaskClassicRow *rowOf(const QString &id) const;
    FileDropZone *dropZoneOf(const QString &id) const;
    // The rows shown, top to bottom.
    QList<TaskClassicRow *> rows() const;
    TaskClassicGroupHeader *headerOf(const QString &key) const;
    TaskAgingReviewBanner *reviewBanner() const { return _reviewBanner; }
    TaskAgingReviewBanner *hintBanner() const { return _hintBanner; }
    TaskClassicEmptyState *emptyState() const { return _empty; }
    QScrollArea *scrollArea() const { return _scroll; }
    QScrollBar *verticalBar() const;
    QWidget *content() const { return _content; }
    const QSet<QString> &collapsed() const { return _collapsed; }
    bool hintDismissed() const { return _hintDismissed; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct RowEntry
    {
        FileDropZone *zone = nullptr;
        TaskClassicRow *row = nullptr;
    };
    struct Section
    {
        QString key;
        int top = 0;
        int bottom = 0;
    };

    RowEntry &_entryFor(const NodePtr &node);
    void _dropRow(const QString &id);
    TaskClassicGroupHeader *_headerFor(const QString &key);
    // Lays the rows of a card out from y; answers the card's height.
    int _placeCard(const QList<NodePtr> &nodes, int y, int width);
    void _pinHeaders();
    void _toggleGroup(const QString &key);
    void _showScoreWhy(const QString &id);

    BoardStore &_board;
    SettingsStore &_settings;
    Inputs _inputs;
    ClassicListModel _model;
    KitLook _look;
    QSet<QString> _collapsed;
    bool _hintDismissed = false;
    int _buildCount = 0;
    // A change came while hidden: the list builds when it shows.
    bool _stale = false;

    QScrollArea *_scroll;
    QWidget *_content;
    TaskAgingReviewBanner *_reviewBanner;
    TaskAgingReviewBanner *_hintBanner;
    TaskClassicEmptyState *_empty;
    QHash<QString, RowEntry> _rows;
    QHash<QString, NodePtr> _nodesById;
    QHash<QString, TaskClassicGroupHeader *> _headers;
    QList<Section> _sections;
    QList<QRect> _cards;
    // The rows' models need the tree's reads: one pass per build.
    QHash<QString, int> _commentCounts;
};
