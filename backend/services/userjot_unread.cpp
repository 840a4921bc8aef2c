/*
 * Stores the flag and emits changed only when the value differs.
 */
#include "services/userjot_unread.h"

void UserjotUnread::setValue(bool value)
{
    if (value == _value)
        return;
    _value = value;
    emit changed(value);
}
