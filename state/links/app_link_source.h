#pragma once

#include "links/deep_link_source.h"

// The program's link source: the launch link from the command line, later links handed in by
// the single-instance server (another start of the program with a link).
class AppLinkSource : public DeepLinkSource
{
    Q_OBJECT

public:
    explicit AppLinkSource(std::optional<QUrl> launchLink, QObject *parent = nullptr);

    QCoro::Task<std::optional<QUrl>> initialLink() override;

    // Passes a later link on; an unreadable one becomes a stream error.
    void deliver(const QString &link);

private:
    std::optional<QUrl> _launchLink;
};
