/*
 * Turns a picked day into a changed copy of the node the host has by then.
 */
#include "detail/detail_editor_host.h"

#include "dates/date_picker.h"

#include <QPointer>
#include <QWidget>

void DetailEditorHost::pickDay(QWidget *asker, const DatePickRequest &request,
                               std::function<Node(const Node &, const QDate &)> copy) const
{
    const QPointer<QWidget> shown(asker);
    // Captured by value, so the callback does not need this object to outlive the picker.
    const DetailEditorHost host = *this;
    picker().pickDate(asker, request, [shown, host, copy](std::optional<QDate> day) {
        if (!shown || !day)
            return;
        if (const NodePtr current = host.node())
            host.onUpdate(copy(*current, *day));
    });
}
