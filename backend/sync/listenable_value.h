#pragma once

#include "sync/listenable.h"

#include <utility>

// A value that tells its listeners when it changes; setting an equal value tells nobody.
template<typename T> class ListenableValue : public Listenable
{
public:
    explicit ListenableValue(T initial = T{}, QObject *parent = nullptr)
        : Listenable(parent)
        , _value(std::move(initial))
    {}

    const T &value() const { return _value; }

    void setValue(T value)
    {
        if (value == _value)
            return;
        _value = std::move(value);
        emit this->changed();
    }

private:
    T _value;
};
