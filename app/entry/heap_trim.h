#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstddef>
#include <functional>

class StateStore;

// Hands the heap the program freed back to the system once things have been quiet a while: a
// board load or reload frees a large read (the reply, its parsed rows, the old list) that glibc
// would otherwise keep mapped for good.
class HeapTrim : public QObject
{
    Q_OBJECT

public:
    // Told whether to trim however little was freed (a child of the window has gone).
    using Trim = std::function<void(bool always)>;

    // trim defaults to trimHeap(always); tests give their own.
    explicit HeapTrim(std::chrono::milliseconds quiet, Trim trim = {}, QObject *parent = nullptr);

    // Something large was let go: trims once nothing else has come for the quiet interval.
    void soon();
    // Trims after every change of the store's nodes. The first load and later reloads are told
    // by different stores, so the program watches each of them.
    void watch(const StateStore &store);
    // Also trims, however little that hands back, once a child of the window has gone: a
    // window shown inside it (help, a web page, a form) leaves its widgets', pictures' and
    // style's heap free but mapped.
    void watchClosing(QObject *window);

    // glibc's malloc_trim over every arena, when enough was freed since the last trim (or
    // always); nothing elsewhere.
    static void trimHeap(bool always = false);

    // Whether the free heap grew by a trim's worth since the baseline, the free heap after the
    // last trim; a baseline above what is free now follows it down, as that memory was reused.
    static bool worthTrimming(std::size_t freeNow, std::size_t &baseline);
    static constexpr std::size_t kWorthTrimming = 4 * 1024 * 1024;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTimer _timer;
    Trim _trim;
    bool _always = false;
};
