#pragma once

#include "sync/listenable_value.h"

// Whether the feedback service has updates the user has not read; the feedback dot shows while
// it is true. Nothing sets it yet, so it stays false.
namespace userjot_unread {

ListenableValue<bool> &userjotUnreadUpdates();

} // namespace userjot_unread
