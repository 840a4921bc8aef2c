#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class NodeFileService;

// Signed addresses of stored files as the file views ask for them: the cache first, then the
// service. The program's is the backend's NodeFileService; tests pass their own.
class FileAddresses
{
public:
    virtual ~FileAddresses() = default;

    virtual std::optional<QString> cachedSignedUrl(const QString &path) const = 0;
    // None for a blank path or a failed signing; never throws.
    virtual QCoro::Task<std::optional<QString>> signedUrl(QString path) = 0;

    // The program's service (NodeFileService::instance()) behind this interface.
    static FileAddresses &ofService();
    static std::unique_ptr<FileAddresses> over(NodeFileService &service);
};
