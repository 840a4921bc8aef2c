/*
 * Stores a different theme before signalling, so listeners that call value() get the new one.
 */
#include "theme/theme_notifier.h"

ThemeNotifier::ThemeNotifier(AppTheme value, QObject *parent)
    : QObject(parent)
    , _value(std::move(value))
{}

void ThemeNotifier::setValue(const AppTheme &value)
{
    if (value == _value)
        return;
    _value = value;
    emit valueChanged();
}
