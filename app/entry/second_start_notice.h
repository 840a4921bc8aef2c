#pragma once

#include <QString>

#include <memory>

class QMessageBox;

// What a later start tells the user when the running program did not take its hand-over in
// time: standard error always says it; where there is a screen to show it on, a small window
// says it too, since a start from the desktop has nobody reading standard error.
namespace second_start_notice {

// Whether a window can reach the user: a real window system, not the off-screen or minimal
// platform of tests and scripts.
bool hasDisplay();

// Whether the program speaks German: the language it stored in the preferences file, German
// (its default) when none is stored or the file is missing.
bool programIsGerman(const QString &preferencesFile);

// The window, in German or English; the bound is in whole seconds.
std::unique_ptr<QMessageBox> make(bool german, int seconds);

} // namespace second_start_notice
