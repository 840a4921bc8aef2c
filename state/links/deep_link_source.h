#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>

#include <optional>

// The links of the program's own scheme ("wexo") that the desktop hands over: the one that
// started the program, and every later one as it arrives.
class DeepLinkSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The link the program was started with, if any.
    virtual QCoro::Task<std::optional<QUrl>> initialLink() = 0;

signals:
    void linkReceived(const QUrl &link);
    // A link that could not be read; the stream goes on.
    void streamError(const QString &error);
};
