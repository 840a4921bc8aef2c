#pragma once

#include "calendar_mail/connection_test_result.h"
#include "client/backend_failure.h"
#include "client/function_response.h"

#include <QJsonObject>

#include <optional>

// Reading the answers of the calendar and mail server functions.
namespace function_answer {

// The decoded answer when it is a JSON object.
std::optional<QJsonObject> objectOf(const FunctionResponse &response);

// Whether "success" is exactly the JSON value true (the text "true" is not).
bool succeeded(const QJsonObject &answer);

// The answer's "message" when it is a text, else the fallback.
QString messageOr(const QJsonObject &answer, const QString &fallback);

// The answer's "cause" when it is one (a short word); anything else is no cause.
std::optional<QString> causeOf(const QJsonObject &answer);

// A failed answer's message, with its cause joined on (connection_cause::join).
QString failureText(const QJsonObject &answer, const QString &fallback);

// What a failed fetch leaves on its account: the stored form a function's answer gave (with its
// detail and cause), "conn_service_unavailable" when no answer came, else the function's error in
// words; never the debug form of an error.
QString storedFailure(const BackendFailure &failure);

// A test answer read into its result: "message" or "conn_ok"/"conn_error" by "success",
// "detail" or none. Throws JsonTypeError when "message" or "detail" is present but no text.
ConnectionTestResult testResult(const QJsonObject &answer);

} // namespace function_answer
