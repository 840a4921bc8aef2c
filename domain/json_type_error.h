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
    const QString &key() const { return m_key; }
    const QString &expected() const { return m_expected; }

    const char *what() const noexcept override { return m_message.c_str(); }

private:
    QString m_key;
    QString m_expected;
    std::string m_message;
};
