#pragma once

class QWidget;

// A wheel turned over a page must scroll the page, not change the setting that passes under the
// pointer. From install() on, a value control (slider, spin box, date and time field, combo box,
// tab bar) takes wheel steps only while it has the keyboard focus; otherwise the step goes on to
// what holds it (the scrolling page). Such a control also no longer takes the focus from the
// wheel, or the first step would give it the focus and change the value all the same.
namespace kit_wheel_guard {

// Once for the application; later calls do nothing.
void install();
// Whether the widget is a control whose value a wheel step changes (scroll bars are not).
bool takesValueSteps(const QWidget *widget);

} // namespace kit_wheel_guard
