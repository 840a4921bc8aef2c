#include "look/kit_wheel_guard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>

namespace {

bool holdsFocus(const QWidget *widget)
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus));
}

class WheelGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Wheel && type != QEvent::Polish) || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (!kit_wheel_guard::takesValueSteps(widget))
            return false;
        if (type == QEvent::Polish) {
            // The application hands the focus to a wheel-focus widget before any filter sees
            // the step; without it, the step below finds the control unfocused and passes on.
            if (widget->focusPolicy() == Qt::WheelFocus)
                widget->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (holdsFocus(widget))
            return false;
        // The step goes to the parent instead, and on up until someone takes it (the scroll
        // area's viewport); the control never sees it. Passed on by hand: the application
        // offers a step it made itself to no parent.
        const auto *wheel = static_cast<const QWheelEvent *>(event);
        QPointF at = wheel->position();
        for (QWidget *from = widget; !from->isWindow() && from->parentWidget();) {
            at = from->mapToParent(at);
            from = from->parentWidget();
            QWheelEvent passed(at, wheel->globalPosition(), wheel->pixelDelta(),
                               wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                               wheel->phase(), wheel->inverted(), wheel->source(),
                               wheel->pointingDevice());
            passed.setTimestamp(wheel->timestamp());
            passed.ignore();
            QApplication::sendEvent(from, &passed);
            if (passed.isAccepted() || from->testAttribute(Qt::WA_NoMousePropagation))
                break;
        }
        event->accept();
        return true;
    }
};

} // namespace

bool kit_wheel_guard::takesValueSteps(const QWidget *widget)
{
    if (qobject_cast<const QScrollBar *>(widget))
        return false;
    return qobject_cast<const QAbstractSlider *>(widget) ||
           qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QComboBox *>(widget) || qobject_cast<const QTabBar *>(widget);
}

void kit_wheel_guard::install()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new WheelGuard(qApp));
}
