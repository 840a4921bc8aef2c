#pragma once

#include <QString>
#include <QVariantList>

namespace wexo::server {

// A piece of SQL with its positional bound values, kept together so they cannot drift apart.
struct SqlFragment
{
    QString sql;
    QVariantList binds;

    void append(const SqlFragment &other, const QString &separator = QStringLiteral(" AND "))
    {
        if (other.sql.isEmpty())
            return;
        sql = sql.isEmpty() ? other.sql : sql + separator + other.sql;
        binds += other.binds;
    }
};

} // namespace wexo::server
