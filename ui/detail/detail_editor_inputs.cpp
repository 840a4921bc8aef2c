/*
 * Runs a day pick that fetches the node only once the answer is there.
 */
#include "detail/detail_editor_inputs.h"

#include "dates/date_picker.h"

#include <QPointer>
#include <QWidget>

void DetailEditorInputs::pickDay(QWidget *asker, const DatePickRequest &request,
                                 std::function<Node(const Node &, const QDate &)> copy) const
{
    const QPointer<QWidget> shown(asker);
    // The callback owns this copy, so its functions stay callable after the editor holding the
    // original is destroyed.
    const DetailEditorInputs inputs = *this;
    picker().pickDate(asker, request, [shown, inputs, copy](std::optional<QDate> day) {
        if (!shown || !day)
            return;
        if (const NodePtr current = inputs.node())
            inputs.onUpdate(copy(*current, *day));
    });
}
