<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en_US">
<context>
    <name>Brelo</name>
    <!-- area: drive model, ordering and display texts -->
    <message>
        <source>Failed to read the NVMe log page (error 0x%X).</source>
        <translation>Impossible de lire la page de journal NVMe (erreur 0x%X).</translation>
    </message>
    <message>
        <source>This drive is connected through a USB bridge, which doesn't pass through NVMe health logs.</source>
        <translation>Ce disque est connecté via un pont USB, qui ne transmet pas les journaux de santé NVMe.</translation>
    </message>
    <message>
        <source>The drive reported no valid temperature.</source>
        <translation>Le disque n'a signalé aucune température valide.</translation>
    </message>
    <message>
        <source>Hottest drive</source>
        <translation>Disque le plus chaud</translation>
    </message>
    <message>
        <source>Choose a drive</source>
        <translation>Choisir un disque</translation>
    </message>
    <message>
        <source>Icon + temperature</source>
        <translation>Icône + température</translation>
    </message>
    <message>
        <source>Only when abnormal</source>
        <translation>Seulement si anormale</translation>
    </message>
    <message>
        <source>Icon only</source>
        <translation>Icône seule</translation>
    </message>
    <message>
        <source>Stable order</source>
        <translation>Ordre fixe</translation>
    </message>
    <message>
        <source>By temperature</source>
        <translation>Par température</translation>
    </message>
    <message>
        <source>Built-in</source>
        <translation>Interne</translation>
    </message>
    <message>
        <source>Unreadable</source>
        <translation>Illisible</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Inconnu</translation>
    </message>

    <!-- area: NVMe reader -->

    <!-- area: discovery and volumes -->

    <!-- area: preferences -->

    <!-- area: drive store and alerts -->
    <message>
        <source>%@ is running hot</source>
        <translation>%@ chauffe</translation>
    </message>
    <message>
        <source>Currently %@, above the %@ threshold.</source>
        <translation>Actuellement %@, au-dessus du seuil de %@.</translation>
    </message>
    <message>
        <source>%@ has cooled down</source>
        <translation>%@ a refroidi</translation>
    </message>
    <message>
        <source>Currently %@.</source>
        <translation>Actuellement %@.</translation>
    </message>
    <message>
        <source>%@ health warning</source>
        <translation>Alerte d’état : %@</translation>
    </message>
    <message>
        <source>SMART reported a warning bit or a data integrity error.</source>
        <translation>SMART a signalé un bit d’avertissement ou une erreur d’intégrité des données.</translation>
    </message>
    <message>
        <source>External drive</source>
        <translation>Disque externe</translation>
    </message>

    <!-- area: updater -->
    <message>
        <source>Couldn't reach the update server.</source>
        <translation>Impossible de joindre le serveur de mises à jour.</translation>
    </message>
    <message>
        <source>The update info is unreadable.</source>
        <translation>Les informations de mise à jour sont illisibles.</translation>
    </message>
    <message>
        <source>The download link is invalid.</source>
        <translation>Le lien de téléchargement n’est pas valide.</translation>
    </message>
    <message>
        <source>Couldn't download the update. Check your connection and try again.</source>
        <translation>Impossible de télécharger la mise à jour. Vérifiez votre connexion et réessayez.</translation>
    </message>
    <message>
        <source>The download didn't pass the integrity check. Please try again.</source>
        <translation>Le téléchargement n’a pas passé le contrôle d’intégrité. Veuillez réessayer.</translation>
    </message>
    <message>
        <source>The downloaded file is missing. Please download again.</source>
        <translation>Le fichier téléchargé est introuvable. Veuillez le télécharger à nouveau.</translation>
    </message>
    <message>
        <source>Brelo update available</source>
        <translation>Mise à jour de Brelo disponible</translation>
    </message>
    <message>
        <source>Version %@ is ready. Open Settings to download and install.</source>
        <translation>La version %@ est prête. Ouvrez les Réglages pour la télécharger et l’installer.</translation>
    </message>

    <!-- area: diagnostics and self-checks -->

    <!-- area: end -->
    <!-- area: shared view texts -->
    <message>
        <source>Critical warning</source>
        <translation>Avertissement critique</translation>
    </message>
    <message>
        <source>%@ media errors</source>
        <translation>%@ erreurs de support</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Spare %@</source>
        <translation>Réserve %@</translation>
    </message>
    <message>
        <source>%@ h</source>
        <translation>%@ h</translation>
    </message>
    <message>
        <source>today</source>
        <translation>aujourd’hui</translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation>hier</translation>
    </message>
    <message>
        <source>%lld days ago</source>
        <translation>il y a %lld jours</translation>
    </message>
    <!-- area: panel views -->
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>Show details</source>
        <translation>Afficher les détails</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Space used</source>
        <translation>Espace utilisé</translation>
    </message>
    <message>
        <source>Health</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Life used</source>
        <translation>Durée de vie utilisée</translation>
    </message>
    <message>
        <source>Total written</source>
        <translation>Total écrit</translation>
    </message>
    <message>
        <source>Power-on time</source>
        <translation>Durée de fonctionnement</translation>
    </message>
    <message>
        <source>Single sensor</source>
        <translation>Capteur unique</translation>
    </message>
    <message>
        <source>Sensors %@</source>
        <translation>Capteurs %@</translation>
    </message>
    <message>
        <source>Temperature unavailable</source>
        <translation>Température indisponible</translation>
    </message>
    <message>
        <source>This drive doesn't expose SMART data.</source>
        <translation>Ce disque ne fournit pas de données SMART.</translation>
    </message>
    <message>
        <source>Disk recognized: %@</source>
        <translation>Disque reconnu : %@</translation>
    </message>
    <message>
        <source>Replug the drive, or try another port</source>
        <translation>Rebranchez le disque ou essayez un autre port</translation>
    </message>
    <message>
        <source>All drives are hidden</source>
        <translation>Tous les disques sont masqués</translation>
    </message>
    <message>
        <source>Turn them back on in Settings → Disks.</source>
        <translation>Réactivez-les dans Réglages → Disques.</translation>
    </message>
    <message>
        <source>Scanning for drives…</source>
        <translation>Recherche de disques…</translation>
    </message>
    <message>
        <source>The first scan is usually quick.</source>
        <translation>La première recherche est généralement rapide.</translation>
    </message>
    <message>
        <source>No external drives found</source>
        <translation>Aucun disque externe trouvé</translation>
    </message>
    <message>
        <source>It appears automatically once connected. There's no need to relaunch Brelo.</source>
        <translation>Il apparaît automatiquement une fois branché. Inutile de relancer Brelo.</translation>
    </message>
    <message>
        <source>Refreshing…</source>
        <translation>Actualisation…</translation>
    </message>
    <message>
        <source>Updated %@</source>
        <translation>Mis à jour %@</translation>
    </message>
    <message>
        <source>Refresh now</source>
        <translation>Actualiser maintenant</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Réglages…</translation>
    </message>
    <!-- area: screenshot scenes -->
    <message>
        <source>Brelo</source>
        <translation>Brelo</translation>
    </message>
    <message>
        <source>%lld°</source>
        <translation>%lld°</translation>
    </message>
    <message>
        <source>20:59</source>
        <translation>20:59</translation>
    </message>
    <!-- area: tray item and its menu -->
    <message>
        <source>About Brelo</source>
        <translation>À propos de Brelo</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Rechercher des mises à jour…</translation>
    </message>
    <message>
        <source>Quit Brelo</source>
        <translation>Quitter Brelo</translation>
    </message>
    <message>
        <source>No system tray</source>
        <translation>Aucune zone de notification</translation>
    </message>
    <message>
        <source>Brelo is running, but this desktop has no system tray to show its icon. Install one, such as the AppIndicator extension on GNOME (gnome-shell-extension-appindicator) or a panel with a tray; the icon appears as soon as a tray is there.</source>
        <translation>Brelo fonctionne, mais ce bureau n’a pas de zone de notification pour afficher son icône. Installez-en une, par exemple l’extension AppIndicator sous GNOME (gnome-shell-extension-appindicator) ou un panneau avec zone de notification ; l’icône apparaît dès qu’une zone est disponible.</translation>
    </message>
</context>
</TS>
