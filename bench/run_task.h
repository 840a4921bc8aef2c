#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <optional>

// Runs the task in a nested loop; false when it threw or did not end in time.
template<typename T> bool runTask(QCoro::Task<T> task, std::optional<T> &result)
{
    QEventLoop loop;
    bool done = false;
    auto runner = [](QCoro::Task<T> inner, std::optional<T> *out, bool *finished,
                     QEventLoop *waiting) -> QCoro::Task<> {
        try {
            out->emplace(co_await std::move(inner));
        } catch (const std::exception &error) {
            std::fprintf(stderr, "failed: %s\n", error.what());
        }
        *finished = true;
        waiting->quit();
    }(std::move(task), &result, &done, &loop);
    QTimer::singleShot(600'000, &loop, &QEventLoop::quit);
    if (!done)
        loop.exec();
    return done && result;
}
