#pragma once

// The file calls of the state, the snack-bar overlay, the URL opener and the signed addresses
// as the file views' tests need them: answers set up front, calls counted.

#include "attachments/file_addresses.h"
#include "attachments/node_file_actions.h"
#include "urls/url_opener.h"

#include <QCoro/QCoroSignal>
#include <QHash>
#include <QList>
#include <QUrl>

class FakeFileHost : public NodeFileHost
{
public:
    bool german = false;
    // Answers of attachPickedFileToNode by file name; "file_attached" when not listed.
    QHash<QString, std::optional<QString>> answers;
    std::optional<QString> pickAnswer;
    QStringList attachedNames;
    QList<std::optional<QString>> groupIds;
    int urlCalls = 0;

    Translator texts() const override { return Translator(german); }
    QCoro::Task<std::optional<QString>>
    attachPickedFileToNode(QString, PickedAttachment file, std::optional<QString> groupId) override
    {
        attachedNames.append(file.name);
        groupIds.append(groupId);
        co_return answers.value(file.name, QStringLiteral("file_attached"));
    }
    QCoro::Task<std::optional<QString>> attachFileToNode(QString) override { co_return pickAnswer; }
    QCoro::Task<std::optional<QString>> fileUrlForNode(Node node) override
    {
        ++urlCalls;
        if (!node.filePath || node.filePath->trimmed().isEmpty())
            co_return std::nullopt;
        co_return QStringLiteral("http://127.0.0.1:9/storage/v1/object/sign/node-files/") +
            *node.filePath + QStringLiteral("?token=t");
    }
};

class FakeMessages : public FileMessageHost
{
public:
    QList<FileMessage> shown;
    void showFileMessage(const FileMessage &message) override { shown.append(message); }
};

class FakeOpener : public UrlOpener
{
public:
    QList<QUrl> opened;
    bool answer = true;
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return answer;
    }
};

// Signed addresses by path; with hold set, requests wait until release() answers them in turn.
class FakeAddresses : public QObject, public FileAddresses
{
    Q_OBJECT

public:
    QHash<QString, QString> signedByPath;
    QHash<QString, QString> cached;
    QStringList asked;
    bool hold = false;

    std::optional<QString> cachedSignedUrl(const QString &path) const override
    {
        if (cached.contains(path))
            return cached.value(path);
        return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> signedUrl(QString path) override
    {
        asked.append(path);
        if (hold)
            co_await qCoro(this, &FakeAddresses::released);
        if (!signedByPath.contains(path))
            co_return std::nullopt;
        co_return signedByPath.value(path);
    }

signals:
    void released();
};
