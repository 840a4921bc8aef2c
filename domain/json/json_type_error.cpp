/*
 * Builds the message up front, since what() is noexcept and returns a pointer into it.
 */
#include "json/json_type_error.h"

JsonTypeError::JsonTypeError(const QString &key, const QString &expected)
    : _key(key)
    , _expected(expected)
    , _message(QStringLiteral("JSON key \"%1\": expected %2").arg(key, expected).toStdString())
{}
