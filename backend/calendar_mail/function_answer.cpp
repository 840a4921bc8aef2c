/*
 * Reads the JSON answers of server functions and converts a failure between its parts and the
 * single text stored on an account. The first half picks success, message, detail and cause out of
 * an answer; the second half writes the stored text with join(), takes it apart with read() and
 * puts it into the user's language with words(). join() and read() must agree on the marks "(",
 * ")" and "|" and on what counts as a key or a cause, or stored texts would come back differently.
 */
#include "calendar_mail/function_answer.h"

#include "json/json_read.h"

#include <app_translations.h>

#include <QJsonValue>

namespace function_answer {

std::optional<QJsonObject> objectOf(const FunctionResponse &response)
{
    // The second test admits only a variant that holds a QJsonValue itself, not one that could
    // merely be converted to it.
    if (!response.data.canConvert<QJsonValue>() ||
        response.data.metaType() != QMetaType::fromType<QJsonValue>())
        return std::nullopt;
    const QJsonValue value = response.data.value<QJsonValue>();
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

bool succeeded(const QJsonObject &answer)
{
    // A missing key gives an undefined value, which is no boolean and so counts as not succeeded.
    const QJsonValue success = answer.value(QLatin1String("success"));
    return success.isBool() && success.toBool();
}

QString messageOr(const QJsonObject &answer, const QString &fallback)
{
    const QJsonValue message = answer.value(QLatin1String("message"));
    return message.isString() ? message.toString() : fallback;
}

std::optional<QString> causeOf(const QJsonObject &answer)
{
    const QJsonValue cause = answer.value(QLatin1String("cause"));
    if (!cause.isString() || !connection_cause::isCause(cause.toString()))
        return std::nullopt;
    return cause.toString();
}

QString failureText(const QJsonObject &answer, const QString &fallback)
{
    const QJsonValue detail = answer.value(QLatin1String("detail"));
    return connection_cause::join(messageOr(answer, fallback),
                                  detail.isString() ? std::optional<QString>(detail.toString())
                                                    : std::nullopt,
                                  causeOf(answer));
}

QString storedFailure(const BackendFailure &failure)
{
    if (failure.noResponse)
        return QStringLiteral("conn_service_unavailable");
    // The function itself failed: what it said, never the error's debug form.
    if (failure.status > 0 || failure.details.isValid() || failure.relayError) {
        const QString readable = failure.readable();
        // A text that is itself a catalogue key is stored alone, so it can be translated later;
        // other words become the detail of the general key.
        if (AppTranslations::contains(readable))
            return readable;
        return connection_cause::join(QStringLiteral("conn_edge_function_error"), readable,
                                      std::nullopt);
    }
    // What is left has no status, details or relay error, so its text is all there is to find a
    // key by.
    return AppTranslations::errorKey(failure.text);
}

ConnectionTestResult testResult(const QJsonObject &answer)
{
    ConnectionTestResult result;
    result.success = succeeded(answer);
    // The default applies only when there is no message; a message of another type throws instead.
    result.message =
        json_read::text(answer, QLatin1String("message"))
            .value_or(result.success ? QStringLiteral("conn_ok") : QStringLiteral("conn_error"));
    result.detail = json_read::text(answer, QLatin1String("detail"));
    // A cause sent along with a success is ignored.
    if (!result.success)
        result.cause = causeOf(answer);
    return result;
}

} // namespace function_answer

namespace connection_cause {

bool isCause(const QString &text)
{
    // "tls_untrusted" (13 characters) passes; "TLS", "error 5" and "http2" do not, because
    // capitals, spaces and digits are refused. read() depends on this to tell a cause from
    // ordinary words after a "|".
    if (text.isEmpty() || text.size() > 32)
        return false;
    for (const QChar c : text)
        if (!(c.isLower() && c.unicode() < 128) && c != u'_')
            return false;
    return true;
}

namespace {

// A message the catalogue could hold: a detail goes only with such a key.
bool isKey(const QString &text)
{
    // Unlike isCause(), digits are allowed: "m365_mail_failed" is a key but could not be a cause.
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!((c.isLower() || c.isDigit()) && c.unicode() < 128) && c != u'_')
            return false;
    return true;
}

// Only a text that shows the detail keeps it: a connection's own words stay out of the row.
bool takesDetail(const QString &message)
{
    // The English text decides for every language, so what is stored does not depend on the user's
    // setting.
    return isKey(message) &&
           AppTranslations::get(message, QStringLiteral("en")).contains(QLatin1String("{detail}"));
}

} // namespace

QString join(const QString &message, const std::optional<QString> &cause)
{
    return join(message, std::nullopt, cause);
}

QString join(const QString &message, const std::optional<QString> &detail,
             const std::optional<QString> &cause)
{
    QString stored = message;
    // If the English text has the placeholder, "conn_http_status" with detail "503" and cause
    // "refused" becomes "conn_http_status(503)|refused"; otherwise the detail is dropped.
    if (detail && !detail->isEmpty() && takesDetail(message)) {
        stored += u'(';
        stored += *detail;
        stored += u')';
    }
    if (cause && isCause(*cause)) {
        stored += u'|';
        stored += *cause;
    }
    return stored;
}

Stored read(const QString &stored)
{
    Stored parts{stored, QString(), QString()};
    // The last mark counts, since message or detail may hold one: "a|b|refused" gives message
    // "a|b". With nothing before the mark the text stays whole.
    const qsizetype mark = stored.lastIndexOf(u'|');
    if (mark > 0 && isCause(stored.mid(mark + 1))) {
        parts.message = stored.left(mark);
        parts.cause = stored.mid(mark + 1);
    }
    // Done after the cause is cut off, because the bracket must close the text. In
    // "conn_http_status(503)" open is 16 and the size 21, so 21 - 16 - 2 = 3 characters are taken:
    // "503". The first "(" is used, so a detail may hold brackets of its own.
    const qsizetype open = parts.message.indexOf(u'(');
    if (open > 0 && parts.message.endsWith(u')') && isKey(parts.message.left(open))) {
        parts.detail = parts.message.mid(open + 1, parts.message.size() - open - 2);
        parts.message = parts.message.left(open);
    }
    return parts;
}

QString causeWords(const QString &cause, const Translator &texts)
{
    if (cause.isEmpty())
        return {};
    const QString key = QStringLiteral("conn_cause_") + cause;
    return AppTranslations::contains(key) ? texts(key) : QString();
}

QString withCause(const QString &text, const QString &cause, const Translator &texts)
{
    const QString said = causeWords(cause, texts);
    if (said.isEmpty())
        return text;
    return text.isEmpty() ? said : text + u' ' + said;
}

QString words(const QString &stored, const Translator &texts)
{
    const Stored parts = read(stored);
    // A text that is no key comes back as it is; its braces are the sender's, not ours.
    if (!AppTranslations::contains(parts.message))
        return withCause(parts.message, parts.cause, texts);
    return withCause(texts(parts.message, {{QStringLiteral("detail"), parts.detail}}), parts.cause,
                     texts);
}

} // namespace connection_cause
