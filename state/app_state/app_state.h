#pragma once

#include "app_state/app_state_seams.h"
#include "app_state/snack_tone.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <exception>
#include <optional>

class ThemeNotifier;

// The one object that holds what the screens show and every action they can take. This file is
// its frame: construction, the coalesced change signal, error and success reports, texts and the
// keys of local preferences. Each area of the state lives in its own app_state_*.cpp.
//
// Everything runs on the UI thread. Screens connect to changed() and rebuild from the state;
// messages reach the window through snackBar(), which the window's snack-bar host shows.
class AppState : public QObject
{
    Q_OBJECT

public:
    static constexpr int errorLogLimit = 50;

    explicit AppState(AppStateSeams seams, QObject *parent = nullptr);
    ~AppState() override;

    // The state the program made (the first one alive), or nullptr.
    static AppState *instance();

    // One queued changed() for every burst of calls in one event-loop turn; none after dispose().
    void _notify();
    bool notifyScheduled() const { return _notifyScheduled; }
    bool isDisposed() const { return _isDisposed; }

    // Logs the failure (errorLog, debug log) and, with a message key, shows it as an error.
    void _reportError(const QString &context, const QString &error,
                      const std::optional<QString> &userKey = std::nullopt);
    void _reportError(const QString &context, const std::exception &error,
                      const std::optional<QString> &userKey = std::nullopt);
    // The last error lines, oldest first, at most errorLogLimit.
    const QStringList &errorLog() const { return _errorLog; }

    // Stores the message key (or ready text) and shows it on the danger colour unless it is
    // nothing or blank. The same key twice is shown twice.
    void _lastError(const std::optional<QString> &value);
    const std::optional<QString> &lastError() const { return _lastErrorValue; }
    // Shows an already translated text on the success colour.
    void _showInfo(const QString &text);

    // The key's text in the current language; with a fallback and a key the catalogue lacks,
    // the key itself in German and the fallback in English.
    QString tr(const QString &key, const std::optional<QString> &fallback = std::nullopt) const;
    const QString &language() const { return _language; }
    bool isGerman() const { return _language == QLatin1String("de"); }
    // "de" or "en"; any other code is ignored.
    void setLanguage(const QString &language);
    // Text scale of every text, 0.8 to 1.4.
    double uiScale() const { return _uiScale; }
    const QString &fontFamily() const { return _fontFamily; }
    const QString &workspaceId() const { return _workspaceId; }

    Preferences *_prefsOrNull() const;
    QString _userPrefix() const;
    QString _userKey(const QString &suffix) const { return _userPrefix() + suffix; }
    QString _wsPrefix() const;

    ThemeNotifier &themeNotifier() const { return *_themeNotifier; }
    const AppStateSeams &seams() const { return _seams; }

    // Connection return links ("wexo://google?..." and "wexo://m365?...").
    QCoro::Task<> _readInitialDeepLink();
    QCoro::Task<> _handleIncomingUri(QUrl link);

    // Ends the state's work: no notification, link or timer reaches it afterwards.
    void dispose();

signals:
    void changed();
    void snackBar(const QString &text, SnackTone tone);

protected:
    // The loads a returning connection link awaits; the calendar and mail area fills them.
    virtual QCoro::Task<> loadGoogleData();
    virtual QCoro::Task<> requestGoogleSync(QString connectionId);
    virtual QCoro::Task<> loadM365Data();
    virtual QCoro::Task<> syncM365Mail();
    // Ids of the user's Google connections, in backend order.
    virtual QStringList googleConnectionIds() const;

private:
    // Start-up steps of the areas, in the order the constructor runs them.
    void _initOfflineSync() {}
    void _loadCustomFolders() {}
    void _loadProjects() {}
    void _loadGroupTitles() {}
    void _loadThemePreferences() {}
    void _initSupabaseAuth() {}
    void _initDeepLinks();

    void _deliverNotification();
    void _show(const QString &text, SnackTone tone);

    AppStateSeams _seams;
    bool _notifyScheduled = false;
    bool _isDisposed = false;
    QStringList _errorLog;
    std::optional<QString> _lastErrorValue;
    QString _language = QStringLiteral("de");
    double _uiScale = 1.0;
    QString _fontFamily = QStringLiteral("Inter");
    QString _workspaceId;
    ThemeNotifier *_themeNotifier = nullptr;
    QMetaObject::Connection _deepLinkSubscription;
    QMetaObject::Connection _deepLinkErrors;
};
