#pragma once

#include <QString>
#include <QStringView>

// Text from outside (a mail's subject, a calendar, a peer's row) may carry control characters:
// raw escape sequences that a terminal or a spreadsheet would act on, and marks no font draws.
// These take them out: C0 controls, DEL and the C1 range.
namespace control_characters {

enum class Breaks {
    Blank, // one line (a title): tab, CR and LF each become a blank
    Keep,  // text with lines: tab, CR and LF stay
};

bool isControl(char16_t c);

// `text` without control characters; unchanged (shared) when it holds none.
QString cleaned(const QString &text, Breaks breaks);

} // namespace control_characters
