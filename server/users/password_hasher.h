#pragma once

#include <QString>

namespace wexo::server {

// Argon2id password hashes in libsodium's self-describing string form.
class PasswordHasher
{
public:
    // 0 for either limit means libsodium's interactive cost.
    PasswordHasher(unsigned long long opsLimit, size_t memLimit);

    QString hash(const QString &password) const;
    bool verify(const QString &password, const QString &stored) const;

private:
    unsigned long long _opsLimit;
    size_t _memLimit;
};

} // namespace wexo::server
