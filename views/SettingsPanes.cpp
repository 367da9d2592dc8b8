#include "SettingsPanes.h"

#include "GeneralPane.h"

namespace brelo {

QWidget* makeSettingsPane(SettingsTab tab, const SettingsPaneContext& context, QWidget* parent) {
    QWidget* pane = nullptr;
    switch (tab) {
    case SettingsTab::general:
        pane = new GeneralPane(context.settings, context.store, context.updater,
                               context.onShowAbout, parent);
        break;
    case SettingsTab::disks:
    case SettingsTab::notify:
    case SettingsTab::support:
    case SettingsTab::faq:
        pane = new QWidget(parent); // these panes come later; an empty pane until then
        break;
    }
    pane->setObjectName(rawValue(tab) + QLatin1String("Pane"));
    return pane;
}

} // namespace brelo
