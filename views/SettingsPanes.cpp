/*
 * Builds the widget for one Settings tab, passing each kind of pane just the services and
 * callbacks from the context that it needs.
 */
#include "SettingsPanes.h"

#include "DisksPane.h"
#include "FAQPane.h"
#include "GeneralPane.h"
#include "NotifyPane.h"
#include "SupportPane.h"

namespace brelo {

QWidget* makeSettingsPane(SettingsTab tab, const SettingsPaneContext& context, QWidget* parent) {
    QWidget* pane = nullptr;
    switch (tab) {
    case SettingsTab::general:
        pane = new GeneralPane(context.settings, context.store, context.updater,
                               context.onShowAbout, parent);
        break;
    case SettingsTab::disks:
        pane = new DisksPane(context.settings, context.store, context.onOpenFAQ, parent);
        break;
    case SettingsTab::notify:
        pane = new NotifyPane(context.settings, notificationAccess(), parent);
        break;
    case SettingsTab::support:
        pane = new SupportPane(parent);
        break;
    case SettingsTab::faq:
        pane = new FAQPane(parent);
        break;
    }
    // The switch has a case for each enumerator and no default; a new tab needs a case, or pane is
    // still null here. The general tab gives "generalPane".
    pane->setObjectName(rawValue(tab) + QLatin1String("Pane"));
    return pane;
}

} // namespace brelo
