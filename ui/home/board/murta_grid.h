#pragma once

#include "attachments/node_file_actions.h"
#include "board/nodes/node_list.h"
#include "home/board/board_facts.h"
#include "home/board/board_layout.h"
#include "home/board/node_tile_model.h"
#include "urgency/container_score_refs.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class FileDropZone;
class MurtaGridCard;
class NodeTile;
class QScrollBar;
class QStackedLayout;
class QTimer;
class QVariantAnimation;
class TodayCapacityHull;

// The card board of the home page: the ranked root nodes as tiles in a band of five rows that
// grows to the right, panned by dragging, with the today-capacity outline over the tiles. It
// lays out again on every change of the state and repaints only the tiles whose model changed.
// Only the tiles in and around the view have widgets: a board of thousands costs the widgets
// of a few screens, and a scroll gives the widgets that leave the view to the tiles that come in.
class MurtaGrid : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        // The nodes in display order; the state's ranked root nodes when not given.
        std::function<QList<NodePtr>()> nodes;
        // The selected node's id; the state's selection when not given.
        std::function<std::optional<QString>()> selectedNodeId;
        std::function<void(const NodePtr &node)> onSelect;
        std::function<QCoro::Task<>(NodePtr node)> onToggleDone;
        std::function<void(const NodePtr &node)> onZoom;
        std::function<void()> onCreate;
        // Where dropped files go; without it the tiles take no files.
        std::optional<NodeFileCalls> files;
    };

    enum class View { Loading, Empty, Board };

    MurtaGrid(BoardStores stores, Inputs inputs, BoardFacts facts = {}, QWidget *parent = nullptr);
    ~MurtaGrid() override;

    void setInputs(Inputs inputs);
    // Lays out and updates the tiles now (the state's changes call it).
    void build();
    // How often the grid was built; for tests and measurements.
    int buildCount() const { return _buildCount; }
    // How often the tiles were placed anew; a change of the selection alone places none.
    int layoutCount() const { return _layoutCount; }
    // How often a tile's facts were read; a change reads those of the tiles with widgets only.
    int factsReadCount() const { return _factsReadCount; }

    View view() const { return _view; }
    const BoardLayout &boardLayout() const { return _layout; }
    // Null while the tile lies too far out of view to have a widget.
    NodeTile *tileOf(const QString &id) const;
    FileDropZone *dropZoneOf(const QString &id) const;
    // The tile widgets that exist now, for counting what a build or a scroll made.
    int tileCount() const { return int(_live.size()); }
    // The tiles on the board, with a widget or not.
    int placedCount() const { return int(_entries.size()); }
    TodayCapacityHull *hull() const { return _hull; }
    MurtaGridCard *card() const { return _card; }
    QScrollBar *horizontalBar() const;
    QScrollBar *verticalBar() const;
    QWidget *viewport() const;
    QWidget *canvas() const { return _canvas; }
    // The scroll thumb along (horizontal) or across (vertical) the board; hidden when that
    // direction does not scroll.
    QWidget *scrollThumb(Qt::Orientation orientation) const
    {
        return _thumbs[orientation == Qt::Horizontal ? 1 : 0];
    }
    bool isPanning() const { return _isPanning; }
    const std::optional<QString> &lastRevealedId() const { return _lastRevealedId; }

    // Moves the view so that the board rectangle shows with room around it.
    void revealRect(const QRectF &rect);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Entry
    {
        NodePtr node;
        NodeTileFacts facts;
        qreal focusOpacity = 1;
        bool fitting = false;
        // Only the selection and spotlight in facts are current; the rest is read when the
        // tile gets its widgets.
        bool factsDue = false;
        QRectF rect;
        // Set while the tile is near the view.
        FileDropZone *zone = nullptr;
        NodeTile *tile = nullptr;
        QVariantAnimation *move = nullptr;
    };

    void _buildBoard(const QList<NodePtr> &nodes);
    // What a build reads once for all the tiles it shows: the time, the comment counts, and
    // each project as a tile first names it.
    struct FactSources
    {
        QDateTime now;
        QHash<QString, int> comments;
        QHash<QString, std::pair<std::optional<QString>, QColor>> projects;
    };
    // The entry's shown facts besides the selection and spotlight.
    void _fillFacts(Entry &entry, const ContainerScoreRefs &info);
    // The state's selection and spotlight to the tiles, which keep their places.
    void _applySelection();
    std::optional<QString> _selectedId() const;
    // Gives widgets to the tiles near the view and takes them from tiles far from it.
    void _syncTiles();
    // Once the board is still, the cards of the tiles one wheel notch out of view, so the step
    // that brings them in copies their pixels instead of laying out and painting them.
    void _prepareCardsSoon();
    void _prepareCards();
    void _makeWidgets(Entry &entry);
    void _dropWidgets(Entry &entry, bool leftBoard = false);
    void _indexByLeft();
    // The entry's model, drop target and focus opacity to its widgets.
    void _show(Entry &entry);
    void _place(Entry &entry, const QRectF &rect, bool animate);
    void _dropEntry(const QString &id);
    void _watch(QWidget *widget);
    void _setPanning(bool panning);
    // A pan step: dragging by (dx, dy) moves the view the other way.
    void _panBy(const QPointF &delta);
    // Arrow keys from a tile: the focus goes to its neighbour, which scrolls into view.
    bool _moveFocus(QObject *from, int key);
    NodeTileLook _tileLook() const;
    QSize _available() const;
    // The scroll thumbs to the view's place on the canvas.
    void _placeThumbs();
    // The capacity outline, then the thumbs, stay the canvas's topmost children.
    void _keepAboveTiles();

    BoardStores _stores;
    Inputs _inputs;
    BoardFacts _facts;
    View _view = View::Loading;
    BoardLayout _layout;
    QHash<QString, Entry> _entries;
    // The ids of the entries with widgets: a scroll step and a paint visit these alone.
    QSet<QString> _live;
    // The layout's tiles (left edge, index) by their left edge, so that the tiles near the view
    // are found without a walk of the whole board; the widest tile bounds the search.
    QList<std::pair<qreal, qsizetype>> _byLeft;
    qreal _widestTile = 0;
    // Widgets of tiles that left the view, hidden, for the tiles that come into it.
    struct Spare
    {
        FileDropZone *zone;
        NodeTile *tile;
        QVariantAnimation *move;
        // A tile whose node left the board, kept for that node's return alone.
        bool awaitsReturn = false;
    };
    QList<Spare> _spares;
    // Dropped at every build; taken on the first tile that reads them.
    std::optional<FactSources> _factSources;
    NodeTileLook _look;
    QString _dropLabel;

    QStackedLayout *_stack;
    MurtaGridCard *_card;
    QScrollArea *_scroll;
    QWidget *_canvas;
    TodayCapacityHull *_hull;
    QWidget *_thumbs[2]; // across (vertical), along (horizontal)

    int _buildCount = 0;
    int _layoutCount = 0;
    int _factsReadCount = 0;
    quint64 _builtGeneration = 0;
    QString _builtQuery;
    bool _isPanning = false;
    bool _pressed = false;
    QPointF _lastGlobal;
    QPointF _pressGlobal;
    std::optional<QString> _lastRevealedId;
    QVariantAnimation *_revealX;
    QVariantAnimation *_revealY;
    QTimer *_cardsTimer;
};

// The loading card or the empty board's card: a centred panel with a badge, a title, a hint and,
// on an empty board without filters, the create button.
class MurtaGridCard : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { Loading, NoMatches, Empty };

    explicit MurtaGridCard(QWidget *parent = nullptr);

    void show(Kind kind, const QString &title, const QString &hint, const QString &buttonText,
              const NodeTileLook &look);
    Kind kind() const { return _kind; }
    QString title() const { return _title; }
    QString hint() const { return _hint; }
    // Null unless the card offers it.
    QWidget *createButton() const;

    std::function<void()> onCreate;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF _panel() const;
    qreal _textHeight(const QFont &font, const QString &text, qreal width) const;
    void _placeButton();

    Kind _kind = Kind::Loading;
    QString _title;
    QString _hint;
    NodeTileLook _look;
    class QPushButton *_button;
    QVariantAnimation *_spin;
};
