#pragma once

#include "dates/date_pick_request.h"
#include "detail/detail_editor_inputs.h"
#include "translator.h"

#include <QWidget>

class QVBoxLayout;

// The frame every property editor under its row shares: a column for its lines, the host it
// hands each copy to, and a redraw from scratch after another look or language.
class DetailEditorFrame : public QWidget
{
    Q_OBJECT

public:
    // Shows the host's node as it is now.
    virtual void refresh() = 0;

protected:
    // A spacing below zero keeps the style's.
    DetailEditorFrame(DetailEditorInputs inputs, int spacing, QWidget *parent);

    QVBoxLayout *column() const { return _column; }
    // Another look or language, or the first show: everything is drawn anew.
    void redrawOnLookChange();
    // The host's node, or null while it has none.
    NodePtr hostNode() const { return _inputs.node ? _inputs.node() : nullptr; }
    // The copy made from the node as it is now; nothing when the node is gone.
    void hand(const std::function<Node(const Node &node)> &copy) const;
    // Asks the picker for a day from the node as it is now and hands on the copy.
    void pickDay(const std::function<DatePickRequest(const Node &node, const QDate &today,
                                                     const Translator &texts)> &request,
                 std::function<Node(const Node &node, const QDate &day)> copy);

    DetailEditorInputs _inputs;
    bool _shown = false;

private:
    QVBoxLayout *_column;
};
