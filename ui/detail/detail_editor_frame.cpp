/*
 * Gives a property editor its column, its redraw and its ways of handing on a changed node. The
 * redraw clears _shown and then calls the subclass's refresh(); the edits fetch the node at the
 * moment of use and do nothing when it is null.
 */
#include "detail/detail_editor_frame.h"

#include "look/kit_look_provider.h"
#include "time/local_calendar.h"

#include <QVBoxLayout>

DetailEditorFrame::DetailEditorFrame(DetailEditorInputs inputs, int spacing, QWidget *parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _column(new QVBoxLayout(this))
{
    _column->setContentsMargins(0, 4, 0, 4);
    if (spacing >= 0)
        _column->setSpacing(spacing);
}

void DetailEditorFrame::redrawOnLookChange()
{
    connect(&KitLookProvider::current(), &KitLookProvider::lookChanged, this, [this] {
        _shown = false;
        refresh();
    });
    kit_look::againWhenShown(this, [this] {
        _shown = false;
        refresh();
    });
}

void DetailEditorFrame::hand(const std::function<Node(const Node &node)> &copy) const
{
    // Both node and onUpdate have to be set by now, since calling an empty std::function throws.
    if (const NodePtr node = _inputs.node())
        _inputs.onUpdate(copy(*node));
}

void DetailEditorFrame::pickDay(
    const std::function<DatePickRequest(const Node &node, const QDate &today,
                                        const Translator &texts)> &request,
    std::function<Node(const Node &node, const QDate &day)> copy)
{
    const NodePtr node = _inputs.node();
    if (!node)
        return;
    _inputs.pickDay(this, request(*node, local_calendar::today(), kit_look::current().translator()),
                    std::move(copy));
}
