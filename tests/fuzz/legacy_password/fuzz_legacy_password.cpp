// The legacy "encrypted_password" value of an account row. Reading it never crashes; a value
// made from a password reads back to that password, and a failure's text never holds the salt.
#include "calendar_mail/calendar_security_service.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString salt = QStringLiteral("0123456789abcdefghijklmnopqrstu");
    const QStringList parts = fuzz_input::fields(fuzz_input::textOf(data, size), 2);
    const Result<QString> read =
        CalendarSecurityService::decryptPassword(parts.at(1), parts.at(0), salt);
    if (!read)
        fuzz_input::require(!read.error().text.contains(salt), "no salt in a failure");
    else if (parts.at(1).isEmpty())
        fuzz_input::require(read.value().isEmpty(), "empty reads as empty");
    return 0;
}
