#pragma once

#include <QString>
#include <QStringView>

// Text from outside (a mail's subject, a calendar, a peer's row) may carry control characters:
// raw escape sequences that a terminal or a spreadsheet would act on, marks no font draws, line
// and paragraph separators that split a one-line row, and direction controls that reverse the
// text after them ("txet" shown as "text"). These take them out: C0 controls, DEL, the C1 range,
// U+2028 and U+2029, the embeddings and overrides U+202A to U+202E and the isolates U+2066 to
// U+2069. The marks U+200E, U+200F and U+061C stay: they change no order beyond their own
// neighbours, and right-to-left text needs them.
namespace control_characters {

enum class Breaks {
    Blank, // one line (a title): tab, CR, LF and the separators each become a blank
    Keep,  // text with lines: tab, CR and LF stay, a line or paragraph separator becomes LF
};

bool isControl(char16_t c);

// What the control character `c` becomes: a blank, a tab, CR or LF, or 0 when it is left out.
char16_t replacement(char16_t c, Breaks breaks);

// `text` without control characters; unchanged (shared) when it holds none.
QString cleaned(const QString &text, Breaks breaks);

} // namespace control_characters
