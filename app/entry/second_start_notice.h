#pragma once

#include <memory>

class QMessageBox;

// What a later start tells the user when the running program did not take its hand-over in
// time: standard error always says it; where there is a screen to show it on, a small window
// says it too, since a start from the desktop has nobody reading standard error.
namespace second_start_notice {

// Whether a window can reach the user: a real window system, not the off-screen or minimal
// platform of tests and scripts.
bool hasDisplay();

// The window, in German or English; the bound is in whole seconds.
std::unique_ptr<QMessageBox> make(bool german, int seconds);

} // namespace second_start_notice
