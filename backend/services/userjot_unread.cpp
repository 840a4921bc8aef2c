#include "services/userjot_unread.h"

namespace userjot_unread {

ListenableValue<bool> &userjotUnreadUpdates()
{
    static ListenableValue<bool> flag(false);
    return flag;
}

} // namespace userjot_unread
