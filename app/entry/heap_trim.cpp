#include "entry/heap_trim.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

HeapTrim::HeapTrim(std::chrono::milliseconds quiet, Trim trim, QObject *parent)
    : QObject(parent)
    , _trim(std::move(trim))
{
    if (!_trim) {
#ifdef __GLIBC__
        _trim = [] { malloc_trim(0); };
#else
        _trim = [] {};
#endif
    }
    _timer.setSingleShot(true);
    _timer.setInterval(quiet);
    connect(&_timer, &QTimer::timeout, this, [this] { _trim(); });
}

void HeapTrim::soon()
{
    _timer.start();
}
