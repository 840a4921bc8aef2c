/*
 * Formats the message once, so what() only hands out stored text.
 */
#include "json_type_error.h"

JsonTypeError::JsonTypeError(const QString &key, const QString &expected)
    : m_key(key)
    , m_expected(expected)
    , m_message(QStringLiteral("JSON key \"%1\": expected %2").arg(key, expected).toStdString())
{}
