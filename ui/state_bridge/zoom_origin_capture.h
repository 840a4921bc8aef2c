#pragma once

class QWidget;

// Captures the widget's global rectangle as the zoom origin (ZoomOrigin::capture); a missing
// widget or one that has no size yet leaves no origin, so the zoom opens without growing.
void captureZoomOrigin(const QWidget *widget);
