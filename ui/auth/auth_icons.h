#pragma once

#include <QColor>

class QIcon;

// The line icons of the sign-in card that the shared controls do not draw.
enum class AuthIcon { Mail, Eye, EyeOff, ArrowBack };

namespace auth_icons {

// The icon drawn at px × px in one colour.
QIcon icon(AuthIcon kind, int px, const QColor &color);

} // namespace auth_icons
