#include "look/kit_popup.h"

#include <QApplication>
#include <QEvent>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#ifdef WEXO_HAS_XCB
#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

std::optional<bool> popupTranslucencyOverride;

#ifdef WEXO_HAS_XCB
// A compositing manager announces itself by owning the selection _NET_WM_CM_S<screen>.
bool popupX11Composited()
{
    const auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const int screens = xcb_setup_roots_length(xcb_get_setup(connection));
    for (int n = 0; n < screens; ++n) {
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(n);
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, quint16(name.size()), name.constData()),
            nullptr);
        if (!atom)
            continue;
        const xcb_atom_t selection = atom->atom;
        std::free(atom);
        if (selection == XCB_ATOM_NONE)
            continue;
        xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, selection), nullptr);
        const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
        if (owned)
            return true;
    }
    return false;
}
#endif

QString popupCornersName()
{
    return QStringLiteral("kitPopupCorners");
}

QRegion popupRoundedRegion(const QSize &size, qreal radius)
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    return QRegion(shape.toFillPolygon().toPolygon());
}

// Keeps an opaque pop-up cut to its rounded shape; the style may set a mask of its own on a
// resize, so the shape is laid again when the pop-up shows.
class PopupCorners : public QObject
{
public:
    PopupCorners(QWidget *popup, qreal radius)
        : QObject(popup)
        , _radius(radius)
    {
        setObjectName(popupCornersName());
        popup->installEventFilter(this);
        popup->setMask(popupRoundedRegion(popup->size(), _radius));
    }

    void setRadius(qreal radius) { _radius = radius; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            auto *popup = static_cast<QWidget *>(watched);
            _cut(popup);
            // Once more after the pop-up's own handling, which may lay a mask of the style's.
            QMetaObject::invokeMethod(
                this, [this, popup = QPointer<QWidget>(popup)] { _cut(popup); },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    void _cut(QWidget *popup) const
    {
        if (popup)
            popup->setMask(popupRoundedRegion(popup->size(), _radius));
    }

    qreal _radius;
};

// Readies each plain tooltip as it is made: the tooltip polishes itself before its window
// exists.
class TooltipCorners : public QObject
{
public:
    qreal radius = 8;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish && watched->isWidgetType() &&
            watched->inherits("QTipLabel"))
            kit_popup::prepare(static_cast<QWidget *>(watched), radius);
        return false;
    }
};

} // namespace

namespace kit_popup {

bool translucencyAvailable()
{
    if (popupTranslucencyOverride)
        return *popupTranslucencyOverride;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
#ifdef WEXO_HAS_XCB
    return popupX11Composited();
#else
    return false;
#endif
}

void setTranslucencyOverride(std::optional<bool> available)
{
    popupTranslucencyOverride = available;
}

void prepare(QWidget *popup, qreal radius)
{
    if (!popup)
        return;
    // Found by name: the helper has no meta-object of its own for a typed search.
    auto *corners = static_cast<PopupCorners *>(
        popup->findChild<QObject *>(popupCornersName(), Qt::FindDirectChildrenOnly));
    if (translucencyAvailable()) {
        popup->setAttribute(Qt::WA_TranslucentBackground, true);
        delete corners;
        popup->clearMask();
        return;
    }
    popup->setAttribute(Qt::WA_TranslucentBackground, false);
    if (corners)
        corners->setRadius(radius);
    else
        new PopupCorners(popup, radius);
}

void roundTooltips(qreal radius)
{
    static QPointer<TooltipCorners> filter;
    if (!qApp)
        return;
    if (!filter) {
        filter = new TooltipCorners;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
    filter->radius = radius;
}

} // namespace kit_popup
