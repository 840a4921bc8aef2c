#pragma once

#include <QString>

#include <exception>
#include <string>

// A record reader met a JSON value of the wrong type, or a required key is missing. The row is
// rejected whole. Callers that load many rows catch it per row (skip the row, write a debug
// line); it must never propagate into the event loop.
class JsonTypeError : public std::exception
{
public:
    JsonTypeError(const QString &key, const QString &expected);

    // The JSON key that held the value, and what it should have held ("text", "whole number").
    const QString &key() const { return _key; }
    const QString &expected() const { return _expected; }

    const char *what() const noexcept override { return _message.c_str(); }

private:
    QString _key;
    QString _expected;
    std::string _message;
};
