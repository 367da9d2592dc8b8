/*
 * Keeps the one table of menu keys and turns its entries into shortcuts on a given window.
 */
#include "AppShortcuts.h"

#include "AppDelegate.h"

#include <QShortcut>
#include <QWidget>

namespace brelo {

// The order matters: installAppShortcuts takes the entries by index, 0 for Settings, 1 for Refresh
// and 2 for Quit.
const QList<AppShortcut>& appShortcuts() {
    static const QList<AppShortcut> list = {
        {QKeySequence(QStringLiteral("Ctrl+,")), "Settings…"},
        {QKeySequence(QStringLiteral("Ctrl+R")), "Refresh"},
        {QKeySequence(QStringLiteral("Ctrl+Q")), "Quit Brelo"},
    };
    return list;
}

void installAppShortcuts(QWidget* window, AppDelegate& delegate,
                         std::function<void()> openSettings) {
    const QList<AppShortcut>& keys = appShortcuts();
    auto add = [window](const QKeySequence& sequence, std::function<void()> action) {
        // The window owns the shortcut and is the connection's context, so both end with it; the
        // delegate is held by reference and must outlive the window.
        auto* shortcut = new QShortcut(sequence, window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, std::move(action));
    };
    if (openSettings)
        add(keys[0].keys, std::move(openSettings));
    else
        add(keys[0].keys, [&delegate] { delegate.openSettings(); });
    add(keys[1].keys, [&delegate] { delegate.refreshNow(); });
    add(keys[2].keys, [&delegate] { delegate.quit(); });
}

} // namespace brelo
