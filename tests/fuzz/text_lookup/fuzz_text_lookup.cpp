// A line whose "!" asks for German, a key (an unknown key is its own text) and up to four
// "name=value" lines: filling never makes more text than the catalogue text with as many
// placeholders as fit in it, each replaced by the longest value.
#include "app_translations.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = fuzz_input::fields(fuzz_input::textOf(data, size), 6);
    const bool german = lines.first().startsWith(u'!');
    const QString key = lines.at(1);
    AppTranslations::Args args;
    qsizetype longest = 4; // "null"
    for (const QString &line : lines.sliced(2)) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString value = line.mid(equals + 1);
        args.append({line.left(equals), value == QLatin1String("null") ? QVariant() : value});
        longest = std::max(longest, value.size());
    }
    const QString text = AppTranslations::get(key, german ? "de" : "en");
    const QString filled = AppTranslations::t(key, german, args);
    // Every placeholder takes at least "{}" of the text.
    fuzz_input::require(filled.size() <= text.size() + text.size() / 2 * longest,
                        "filled text stays bounded");
    return 0;
}
