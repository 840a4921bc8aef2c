/*
 * Puts a NodeFileService behind the FileAddresses interface by passing both calls straight on. The
 * adapter holds only a reference, so the service must outlive it. ofService() shares a single
 * adapter for the whole run, while over() gives the caller one to own.
 */
#include "attachments/file_addresses.h"

#include "files/node_file_service.h"

namespace {

class ServiceAddresses : public FileAddresses
{
public:
    explicit ServiceAddresses(NodeFileService &service)
        : _service(service)
    {}

    std::optional<QString> cachedSignedUrl(const QString &path) const override
    {
        return _service.cachedSignedUrl(path);
    }
    QCoro::Task<std::optional<QString>> signedUrl(QString path) override
    {
        return _service.signedUrl(std::move(path));
    }

private:
    NodeFileService &_service;
};

} // namespace

FileAddresses &FileAddresses::ofService()
{
    static ServiceAddresses addresses(NodeFileService::instance());
    return addresses;
}

std::unique_ptr<FileAddresses> FileAddresses::over(NodeFileService &service)
{
    return std::make_unique<ServiceAddresses>(service);
}
