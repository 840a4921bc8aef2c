#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running program per user: the first start listens on a local socket in the user's
// runtime folder (owner-only); a later start hands its link (or nothing) to it and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // A message longer than this is cut off: it can only be one link.
    static constexpr int maxMessageBytes = 8192;

    explicit SingleInstance(QString socketPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // "<runtime folder>/wexo.sock".
    static QString defaultSocketPath();

    // True when a running program took the message; false when none answers.
    static bool sendToRunning(const QString &socketPath, const QString &link, int timeoutMs = 3000);

    // Starts listening; a socket file left by a program that is gone is replaced.
    bool listen(QString *error = nullptr);

signals:
    // Another start asked to be this one; the link is empty when it named none.
    void activated(const QString &link);

private:
    void _accept();

    QString _socketPath;
    QLocalServer *_server = nullptr;
};
