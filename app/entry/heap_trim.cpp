#include "entry/heap_trim.h"

#include "store/state_store.h"

#include <QEvent>

#include <algorithm>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

HeapTrim::HeapTrim(std::chrono::milliseconds quiet, Trim trim, QObject *parent)
    : QObject(parent)
    , _trim(std::move(trim))
{
    if (!_trim)
        _trim = [](bool always) { trimHeap(always); };
    _timer.setSingleShot(true);
    _timer.setInterval(quiet);
    connect(&_timer, &QTimer::timeout, this, [this] { _trim(std::exchange(_always, false)); });
}

void HeapTrim::watchClosing(QObject *window)
{
    window->installEventFilter(this);
}

bool HeapTrim::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildRemoved) {
        _always = true;
        soon();
    }
    return QObject::eventFilter(watched, event);
}

void HeapTrim::soon()
{
    _timer.start();
}

void HeapTrim::watch(const StateStore &store)
{
    StateStore::subscribe(store, this, StateAspect::Nodes, [this] { soon(); });
}

bool HeapTrim::worthTrimming(std::size_t freeNow, std::size_t &baseline)
{
    baseline = std::min(baseline, freeNow);
    return freeNow - baseline >= kWorthTrimming;
}

// A trim hands back every free page, and the next edit faults its pages in again: after an edit
// or an undo that freed little, that costs the next undo more than the pages are worth.
void HeapTrim::trimHeap(bool always)
{
#ifdef __GLIBC__
    static std::size_t freeAfterTrim = 0;
    if (!worthTrimming(mallinfo2().fordblks, freeAfterTrim) && !always)
        return;
    malloc_trim(0);
    freeAfterTrim = mallinfo2().fordblks;
#else
    Q_UNUSED(always);
#endif
}
