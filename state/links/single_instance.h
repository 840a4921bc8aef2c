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

    // How long a later start waits, all steps together, for the running program to take its
    // link; a program that is busy for longer is not waited for.
    static constexpr int handOffBoundMs = 5000;

    enum class HandOff {
        Taken,       // the running program read the link and answered
        NoneRunning, // nobody listens on the socket (no file, or one left by a program gone)
        NoAnswer,    // somebody listens but did not answer within the bound
    };
    // Hands the link (empty: none) to the running program, waiting at most boundMs in all.
    static HandOff handToRunning(const QString &socketPath, const QString &link,
                                 int boundMs = handOffBoundMs);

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
