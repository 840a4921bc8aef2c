#include "entry/heap_trim.h"

#include "store/state_store.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

HeapTrim::HeapTrim(std::chrono::milliseconds quiet, Trim trim, QObject *parent)
    : QObject(parent)
    , _trim(std::move(trim))
{
    if (!_trim)
        _trim = &HeapTrim::trimHeap;
    _timer.setSingleShot(true);
    _timer.setInterval(quiet);
    connect(&_timer, &QTimer::timeout, this, [this] { _trim(); });
}

void HeapTrim::soon()
{
    _timer.start();
}

void HeapTrim::watch(const StateStore &store)
{
    StateStore::subscribe(store, this, StateAspect::Nodes, [this] { soon(); });
}

void HeapTrim::trimHeap()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
