#pragma once

#include "messages/snack_tone.h"
#include "store/state_store.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

class QLoggingCategory;

// The state's one place for failures and notices: the error log, the last error key and the
// snack bars the window shows. Every store reports through it, so a failure is shown or logged
// in one visible place. Notes the Messages aspect when the last error changes.
class StateMessages : public StateStore
{
    Q_OBJECT

public:
    static constexpr int errorLogLimit = 50;
    // The text of a message key in the language of the moment.
    using Translate = std::function<QString(const QString &key)>;

    explicit StateMessages(Translate translate, QObject *parent = nullptr);

    // Logs the failure in the category and the error log and, with a message key, shows it as
    // an error.
    void reportError(const QLoggingCategory &category, const QString &context, const QString &error,
                     const std::optional<QString> &userKey = std::nullopt);
    void reportError(const QLoggingCategory &category, const QString &context,
                     const std::exception &error,
                     const std::optional<QString> &userKey = std::nullopt);
    // The last error lines, oldest first, at most errorLogLimit.
    const QStringList &errorLog() const { return _errorLog; }

    // Stores the message key (or ready text) and shows it on the danger colour unless it is
    // nothing or blank. The same key twice is shown twice.
    void setLastError(const std::optional<QString> &value);
    const std::optional<QString> &lastError() const { return _lastError; }
    // An already translated text on the success colour.
    void showInfo(const QString &text);
    // durationMs 0: the window's usual time.
    void show(const QString &text, SnackTone tone, SnackIcon icon = SnackIcon::None,
              int durationMs = 0);

    // Nothing is shown or noted afterwards (the state is going away).
    void stop();

signals:
    void snackBar(const QString &text, SnackTone tone, SnackIcon icon, int durationMs);

private:
    Translate _translate;
    QStringList _errorLog;
    std::optional<QString> _lastError;
};
