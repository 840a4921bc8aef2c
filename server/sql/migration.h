#pragma once

#include <QString>
#include <QStringList>

namespace wexo::server {

// One versioned step of the schema. Statements are plain, portable SQL; a step runs once, in
// one transaction, in version order.
struct Migration
{
    int version = 0;
    QString name;
    QStringList statements;
};

} // namespace wexo::server
