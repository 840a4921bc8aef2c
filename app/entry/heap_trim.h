#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

// Hands the heap the program freed back to the system once things have been quiet a while: a
// board load or reload frees a large read (the reply, its parsed rows, the old list) that glibc
// would otherwise keep mapped for good.
class HeapTrim : public QObject
{
    Q_OBJECT

public:
    using Trim = std::function<void()>;

    // trim defaults to glibc's malloc_trim; tests give their own.
    explicit HeapTrim(std::chrono::milliseconds quiet, Trim trim = {}, QObject *parent = nullptr);

    // Something large was let go: trims once nothing else has come for the quiet interval.
    void soon();

private:
    QTimer _timer;
    Trim _trim;
};
