#pragma once

#include <QApplication>

namespace kit_motion {

// False when the application has animated effects off (tests and screen pictures): views then
// show their settled state at once.
inline bool enabled()
{
    return QApplication::isEffectEnabled(Qt::UI_General);
}

} // namespace kit_motion
