#pragma once

#include "messages/snack_tone.h"
#include "translator.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// What a connection return screen asks of the state and the router.
struct ConnectionReturnCalls
{
    std::function<QCoro::Task<>()> loadGoogleData;
    // Ids of the held Google connections in load order (the newest last).
    std::function<QStringList()> googleConnectionIds;
    // Syncs one connection and shows its own outcome.
    std::function<QCoro::Task<>(QString connectionId)> requestGoogleSync;
    std::function<QCoro::Task<>()> loadM365Data;
    std::function<QCoro::Task<>()> syncM365Mail;
    std::function<void(const QString &text, SnackTone tone)> showSnack;
    std::function<void()> goHome;
    // The texts of the language at the moment of showing (German when unset).
    std::function<Translator()> texts;
};

// Finishes a Google or Microsoft 365 connection that came back from the browser with a
// "status" and a "reason", then goes on to the board. Belongs to its screen: once that is gone,
// nothing more is shown and nobody navigates.
class ConnectionReturnController : public QObject
{
    Q_OBJECT

public:
    enum class Provider { Google, M365 };

    static constexpr int maxReasonLength = 64;
    // The reason when it is a plain code (letters, digits, "_", "-", "."; at most 64), else empty:
    // any web page can send the user to these routes with a text of its own.
    static QString plainReason(const QString &reason);

    ConnectionReturnController(Provider provider, ConnectionReturnCalls calls,
                               QObject *parent = nullptr);

    // The query's "status" and "reason" decide what is done and shown.
    QCoro::Task<> run(QUrl location);

private:
    QCoro::Task<> _google(QString status, QString reason);
    QCoro::Task<> _m365(QString status, QString reason);
    Translator _texts() const;

    Provider _provider;
    ConnectionReturnCalls _calls;
};
