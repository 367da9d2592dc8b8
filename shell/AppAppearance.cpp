#include "AppAppearance.h"

#include "Accessibility.h"
#include "ControlStyle.h"
#include "DesktopColorScheme.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace brelo {

AppAppearance::AppAppearance(QObject* parent)
    : QObject(parent), m_portal(new DesktopColorScheme(this)) {
    installControlStyle();
    // Before any window: what screen readers are told of the program's own controls.
    installAccessibility();
    // Before the program sets a palette of its own, the application's palette is the
    // platform's: its theme's (kdeglobals, GTK) over the style's standard one.
    m_platform = QGuiApplication::palette();
    apply();
    connect(m_portal, &DesktopColorScheme::changed, this, [this](uint value) {
        m_scheme = Theme::colorSchemeFromPortal(value);
        apply();
    });
    m_portal->ask();
    qApp->installEventFilter(this);
}

void AppAppearance::apply() {
    const QPalette wanted = Theme::paletteForDesktop(m_platform, m_scheme);
    if (QGuiApplication::palette() != wanted || QGuiApplication::palette().resolveMask() == 0)
        QApplication::setPalette(wanted);
}

bool AppAppearance::eventFilter(QObject*, QEvent* event) {
    // A new desktop theme: its palette is read once all windows have heard of it.
    if (event->type() == QEvent::ThemeChange && !m_reloadQueued) {
        m_reloadQueued = true;
        QTimer::singleShot(0, this, &AppAppearance::reloadPlatformPalette);
    }
    return false;
}

void AppAppearance::reloadPlatformPalette() {
    m_reloadQueued = false;
    // An empty palette lets the platform's show through again for a moment.
    QApplication::setPalette(QPalette());
    m_platform = QGuiApplication::palette();
    apply();
}

} // namespace brelo
