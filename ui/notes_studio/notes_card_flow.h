#pragma once

#include "notes_studio/notes_note_card.h"

#include <QWidget>

#include <functional>

// The note cards of the studio as one painted surface: 260 × 180 cards flowing left to right,
// wrapping at the width, 16 apart. Only the cards in the exposed area are painted. A click on a
// card opens it, on its bin asks to delete it, on its task line opens the task; dragging a card
// carries it to a folder. With the keyboard, the arrows move between cards, Enter opens the
// focused one and Delete asks to delete it.
class NotesCardFlow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int gap = 16;

    struct Inputs
    {
        std::function<void(const NodePtr &note)> onOpen;
        std::function<void(const NodePtr &note)> onDelete;
        std::function<void(const NodePtr &task)> onOpenTask;
    };

    explicit NotesCardFlow(Inputs inputs, QWidget *parent = nullptr);

    // Cards in a row at this width (at least one), and the flow's height for so many cards.
    static int columnsFor(int width);
    static int heightFor(int count, int width);
    // The card's box at this index in a flow of this width.
    static QRect cardRect(int index, int width);

    // Repaints only the cards that differ from the ones shown.
    void setCards(QList<NotesNoteCard> cards);
    void setLook(const NotesCardLook &look);
    // Where a card's texts come from when it is first painted; not owned.
    void setTextCache(NotesCardTextCache *texts) { _texts = texts; }
    const QList<NotesNoteCard> &cards() const { return _cards; }
    // The index of the card at the point, or -1.
    int cardAt(const QPoint &point) const;
    // Cards painted by the last paint (for measurements and tests).
    int paintedCards() const { return _paintedCards; }
    // The card the keyboard is on.
    int focusIndex() const { return _focusIndex; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void _setHover(int index, NotesNoteCard::Part part);
    void _fitHeight();

    Inputs _inputs;
    QList<NotesNoteCard> _cards;
    NotesCardLook _look;
    NotesCardTextCache *_texts = nullptr;
    int _hoverIndex = -1;
    NotesNoteCard::Part _hoverPart = NotesNoteCard::Part::None;
    int _pressIndex = -1;
    NotesNoteCard::Part _pressPart = NotesNoteCard::Part::None;
    QPoint _pressAt;
    QString _draggedId;
    int _focusIndex = 0;
    int _paintedCards = 0;
};
