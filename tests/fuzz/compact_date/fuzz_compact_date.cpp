// The German date input field's text: a date is read only from text without a NUL (which once
// ended a number early), and is written and read back unchanged.
#include "fuzz_input.h"
#include "german_material_localizations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const GermanMaterialLocalizations german;
    const QString text = fuzz_input::textOf(data, size);
    const std::optional<QDate> date = german.parseCompactDate(text);
    if (date) {
        fuzz_input::require(!text.contains(QChar(0)), "no NUL in a date read");
        fuzz_input::require(date->isValid(), "valid date");
        fuzz_input::require(german.parseCompactDate(german.formatCompactDate(*date)) == date,
                            "date reads back");
    }
    return 0;
}
