/*
 * Fixes the surroundings of a widget test in two steps. The constructor sets environment
 * variables, which Qt reads while the application object is built, so it has to run first. The
 * second step sets style, effects and fonts, which need that object. Both set the same default
 * locale.
 */
#include "widget_test_environment.h"

#include <QApplication>
#include <QDirIterator>
#include <QFontDatabase>
#include <QStyleFactory>

namespace test_support {

WidgetTestEnvironment::WidgetTestEnvironment(QLocale locale)
    : _locale(std::move(locale))
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The desktop's scale and text size must not reach the pixels a test measures.
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    const QByteArray home = _home.path().toUtf8();
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/config");
    qputenv("XDG_DATA_HOME", home + "/data");
    qputenv("XDG_CACHE_HOME", home + "/cache");
    qputenv("XDG_RUNTIME_DIR", home + "/runtime");
    qputenv("LANGUAGE", "de");
    QLocale::setDefault(_locale);
}

// The temporary folder goes with its QTemporaryDir member; the environment variables stay set.
WidgetTestEnvironment::~WidgetTestEnvironment() = default;

void WidgetTestEnvironment::apply()
{
    // QApplication takes ownership of the style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setEffectEnabled(Qt::UI_General, false);
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
    QApplication::setEffectEnabled(Qt::UI_AnimateToolBox, false);
    QLocale::setDefault(_locale);
    // Present once the program's font resource is linked into the test.
    QDirIterator fonts(QStringLiteral(":/fonts"), QDir::Files, QDirIterator::Subdirectories);
    while (fonts.hasNext()) {
        const int id = QFontDatabase::addApplicationFont(fonts.next());
        // A font that cannot be loaded gives -1 and is skipped, so the list holds loaded families
        // alone.
        if (id >= 0)
            _families.append(QFontDatabase::applicationFontFamilies(id));
    }
}

} // namespace test_support
