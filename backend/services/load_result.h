#pragma once

#include <QString>

#include <utility>

// The answer of a read whose result replaces local data: either the loaded value (possibly
// empty) or the failure's text, so that a caller never mistakes a failed load for an empty one.
template<typename T> class LoadResult
{
public:
    static LoadResult loaded(T value) { return LoadResult(std::move(value), {}, true); }
    static LoadResult failed(QString error) { return LoadResult(T{}, std::move(error), false); }

    bool isLoaded() const { return _loaded; }
    bool isFailed() const { return !_loaded; }
    // The loaded value; an empty value after a failure.
    const T &value() const { return _value; }
    T takeValue() { return std::move(_value); }
    // The failure's text; empty after a successful load.
    const QString &error() const { return _error; }

private:
    LoadResult(T value, QString error, bool loaded)
        : _value(std::move(value))
        , _error(std::move(error))
        , _loaded(loaded)
    {}

    T _value;
    QString _error;
    bool _loaded;
};
