/*
 * Decodes raw fuzzer bytes into text and cuts such text into fields. A target with several inputs
 * passes the result of textOf to fields, so line feeds in the bytes separate them.
 */
#include "fuzz_input.h"

namespace fuzz_input {

QString textOf(const uint8_t *data, size_t size)
{
    QString text;
    text.reserve(qsizetype(size));
    size_t at = 0;
    while (at < size) {
        const uint8_t lead = data[at];
        int length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            length = 4;
            code = lead & 0x07;
        }
        // The length check comes first, so a sequence cut off by the end of the input is never
        // read past it.
        bool wellFormed = length > 0 && at + size_t(length) <= size;
        for (int i = 1; wellFormed && i < length; ++i) {
            wellFormed = (data[at + i] & 0xC0) == 0x80;
            code = (code << 6) | (data[at + i] & 0x3F);
        }
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Overlong forms fail here: E0 80 80 decodes to 0, below the 0x800 a three-byte form
        // needs.
        if (!wellFormed || code < smallest[length] || code > 0x10FFFF) {
            text += QChar(QChar::ReplacementCharacter);
            // Skips one byte only, so E2 82 41 gives two replacement characters and then "A".
            ++at;
            continue;
        }
        if (QChar::requiresSurrogates(code)) {
            text += QChar(QChar::highSurrogate(code));
            text += QChar(QChar::lowSurrogate(code));
        } else {
            text += QChar(char16_t(code));
        }
        at += size_t(length);
    }
    return text;
}

QStringList fields(const QString &text, int parts)
{
    QStringList out;
    qsizetype from = 0;
    // With two parts, "a\nb\nc" gives "a" and "b\nc".
    for (int i = 0; i + 1 < parts; ++i) {
        const qsizetype end = text.indexOf(u'\n', from);
        if (end < 0)
            break;
        out.append(text.mid(from, end - from));
        from = end + 1;
    }
    out.append(text.mid(from));
    while (out.size() < parts)
        out.append(QString());
    return out;
}

} // namespace fuzz_input
