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
        <translation>Alerte d’état : %@</translation>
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

    <!-- area: settings window, general pane, updates section, about view -->
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Disks</source>
        <translation>Disques</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Soutenir</translation>
    </message>
    <message>
        <source>FAQ</source>
        <translation>FAQ</translation>
    </message>
    <message>
        <source>Refresh interval</source>
        <translation>Intervalle d'actualisation</translation>
    </message>
    <message>
        <source>%lld s</source>
        <translation>%lld s</translation>
    </message>
    <message>
        <source>Temperature unit</source>
        <translation>Unité de température</translation>
    </message>
    <message>
        <source>Tray shows</source>
        <translation>La zone de notification affiche</translation>
    </message>
    <message>
        <source>Temperature from</source>
        <translation>Température de</translation>
    </message>
    <message>
        <source>Which drive</source>
        <translation>Quel disque</translation>
    </message>
    <message>
        <source>List order</source>
        <translation>Ordre de la liste</translation>
    </message>
    <message>
        <source>Open panel on hover</source>
        <translation>Ouvrir le panneau au survol</translation>
    </message>
    <message>
        <source>Panel opens only on click</source>
        <translation>Le panneau s'ouvre uniquement au clic</translation>
    </message>
    <message>
        <source>Launch at login</source>
        <translation>Ouvrir à la connexion</translation>
    </message>
    <message>
        <source>About Brelo</source>
        <translation>À propos de Brelo</translation>
    </message>
    <message>
        <source>Show version and contact</source>
        <translation>Afficher la version et le contact</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Mises à jour</translation>
    </message>
    <message>
        <source>Last checked %@</source>
        <translation>Dernière vérification : %@</translation>
    </message>
    <message>
        <source>Check Now</source>
        <translation>Vérifier</translation>
    </message>
    <message>
        <source>Checking for updates…</source>
        <translation>Recherche de mises à jour…</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>Version %@ available</source>
        <translation>Version %@ disponible</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Ignorer</translation>
    </message>
    <message>
        <source>Download &amp; Install</source>
        <translation>Télécharger et installer</translation>
    </message>
    <message>
        <source>Downloading update…</source>
        <translation>Téléchargement de la mise à jour…</translation>
    </message>
    <message>
        <source>%lld%</source>
        <translation>%lld %</translation>
    </message>
    <message>
        <source>Update downloaded</source>
        <translation>Mise à jour téléchargée</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Installer</translation>
    </message>
    <message>
        <source>Opening installer…</source>
        <translation>Ouverture du programme d'installation…</translation>
    </message>
    <message>
        <source>Brelo</source>
        <translation>Brelo</translation>
    </message>
    <message>
        <source>External drive temperature monitoring</source>
        <translation>Surveillance de la température des disques externes</translation>
    </message>
    <message>
        <source>Reads NVMe health logs natively</source>
        <translation>Lit nativement les journaux de santé NVMe</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Contact</translation>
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
        <source>Temperature</source>
        <translation>Température</translation>
    </message>
    <message>
        <source>This drive doesn't expose SMART data.</source>
        <translation>Ce disque ne fournit pas de données SMART.</translation>
    </message>
    <message>
        <source>Disk recognized: %@</source>
        <translation>Disque reconnu : %@</translation>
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
        <source>No NVMe drives found</source>
        <translation>Aucun disque NVMe trouvé</translation>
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
        <source>%lld°</source>
        <translation>%lld°</translation>
    </message>
    <message>
        <source>20:59</source>
        <translation>20:59</translation>
    </message>

    <!-- area: settings panes: disks, notifications, FAQ, support -->
    <message>
        <source>Show built-in drive</source>
        <translation>Afficher le disque interne</translation>
    </message>
    <message>
        <source>Renaming only changes the display, to tell apart two drives of the same model. The built-in drive keeps its system name.</source>
        <translation>Renommer ne change que l’affichage, pour distinguer deux disques du même modèle. Le disque interne garde son nom système.</translation>
    </message>
    <message>
        <source>No external drives detected</source>
        <translation>Aucun disque externe détecté</translation>
    </message>
    <message>
        <source>Why won't my USB drive appear?</source>
        <translation>Pourquoi mon disque USB n’apparaît-il pas ?</translation>
    </message>
    <message>
        <source>Click to rename</source>
        <translation>Cliquer pour renommer</translation>
    </message>
    <message>
        <source>Drive name</source>
        <translation>Nom du disque</translation>
    </message>
    <message>
        <source>Drive name: %@</source>
        <translation>Nom du disque : %@</translation>
    </message>
    <message>
        <source>Show %@</source>
        <translation>Afficher %@</translation>
    </message>
    <message>
        <source>Notify when the temperature is high</source>
        <translation>Avertir quand la température est élevée</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Seuil</translation>
    </message>
    <message>
        <source>Notify when drive health is poor</source>
        <translation>Avertir quand l’état du disque est mauvais</translation>
    </message>
    <message>
        <source>Notify again once the temperature drops back</source>
        <translation>Avertir à nouveau quand la température redescend</translation>
    </message>
    <message>
        <source>Colors follow the threshold: amber from %@, red from %@.</source>
        <translation>Les couleurs suivent le seuil : ambre dès %@, rouge dès %@.</translation>
    </message>
    <message>
        <source>No notification service is running, so alerts can't be shown.</source>
        <translation>Aucun service de notifications n’est actif : les alertes ne peuvent pas s’afficher.</translation>
    </message>
    <message>
        <source>Open Notification Settings</source>
        <translation>Ouvrir les réglages des notifications</translation>
    </message>
    <message>
        <source>Why don't my USB drives show a temperature?</source>
        <translation>Pourquoi mes disques USB n’affichent-ils pas de température ?</translation>
    </message>
    <message>
        <source>Temperature is stored in the drive's NVMe health log. A USB enclosure sits behind a bridge chip that doesn't pass that log through, so Linux never sees it. Brelo lists only drives it can actually read, so the panel never shows a row without a number.</source>
        <translation>La température est inscrite dans le journal de santé NVMe du disque. Un boîtier USB se trouve derrière une puce de pont qui ne transmet pas ce journal, donc Linux ne le voit jamais. Brelo ne liste que les disques qu’il peut vraiment lire, pour que le panneau n’affiche jamais de ligne sans chiffre.</translation>
    </message>
    <message>
        <source>Which external drives work?</source>
        <translation>Quels disques externes fonctionnent ?</translation>
    </message>
    <message>
        <source>An NVMe drive in a Thunderbolt or USB4 enclosure — Linux shows it as an NVMe device. The same enclosure drops to USB mode with a USB 3 cable or a plain USB port, and the reading disappears with it. Move it back to the Thunderbolt port and it returns.</source>
        <translation>Un disque NVMe dans un boîtier Thunderbolt ou USB4 — Linux le voit comme un périphérique NVMe. Le même boîtier passe en mode USB avec un câble USB 3 ou un port USB ordinaire, et la mesure disparaît avec lui. Rebranchez-le sur le port Thunderbolt et elle revient.</translation>
    </message>
    <message>
        <source>Why does Brelo need a helper program?</source>
        <translation>Pourquoi Brelo a-t-il besoin d’un programme d’aide ?</translation>
    </message>
    <message>
        <source>Linux lets only the administrator read a drive's health log. Brelo itself runs as you and asks its small helper, brelo-nvme-helper, which holds that one right, reads that one log and does nothing else. Installing Brelo with sudo or from its package gives the helper its right.</source>
        <translation>Sous Linux, seul l’administrateur peut lire le journal de santé d’un disque. Brelo tourne sous votre compte et le demande à son petit programme d’aide, brelo-nvme-helper, qui détient ce seul droit, lit ce seul journal et ne fait rien d’autre. Installer Brelo avec sudo ou depuis son paquet donne ce droit au programme d’aide.</translation>
    </message>
    <message>
        <source>Why doesn't the built-in drive send heat alerts?</source>
        <translation>Pourquoi le disque interne n’envoie-t-il pas d’alertes de chaleur ?</translation>
    </message>
    <message>
        <source>A built-in SSD hits 70°C during exports or builds, and there's nothing you could do about it — it can't be moved somewhere cooler. An alert would only be noise, so notifications cover external drives only.</source>
        <translation>Un SSD interne atteint 70°C pendant les exports ou les compilations, et vous n’y pourriez rien — impossible de le déplacer au frais. Une alerte ne serait que du bruit, donc les notifications ne concernent que les disques externes.</translation>
    </message>
    <message>
        <source>What does the warning triangle next to a drive mean?</source>
        <translation>Que signifie le triangle d’avertissement à côté d’un disque ?</translation>
    </message>
    <message>
        <source>The disk was detected but this read came back empty — usually a loose cable, or a drive unplugged mid-scan. Replug it, or try another port.</source>
        <translation>Le disque a été détecté mais cette lecture est revenue vide — souvent un câble mal branché, ou un disque débranché pendant l’analyse. Rebranchez-le, ou essayez un autre port.</translation>
    </message>
    <message>
        <source>Brelo is free</source>
        <translation>Brelo est gratuit</translation>
    </message>
    <message>
        <source>Every feature is included — temperatures, alerts, unlimited drives. No trial, no license code.</source>
        <translation>Toutes les fonctions sont incluses — températures, alertes, disques illimités. Pas d’essai, pas de code de licence.</translation>
    </message>
    <message>
        <source>Support on Ko-fi</source>
        <translation>Soutenir sur Ko-fi</translation>
    </message>
    <message>
        <source>In China? Scan with Alipay</source>
        <translation>En Chine ? Scannez avec Alipay</translation>
    </message>
    <message>
        <source>Brelo is built and maintained by one person. If it saves a drive for you, a coffee helps keep it going.</source>
        <translation>Brelo est conçu et maintenu par une seule personne. S’il vous sauve un disque, un café l’aide à continuer.</translation>
    </message>

    <!-- area: tray item and its menu -->
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Rechercher des mises à jour…</translation>
    </message>
    <message>
        <source>Open Brelo</source>
        <translation>Ouvrir Brelo</translation>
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
        <translation>Brelo fonctionne, mais ce bureau n’a pas de zone de notification pour afficher son icône. Installez-en une, par exemple l’extension AppIndicator sous GNOME (gnome-shell-extension-appindicator) ou un panneau avec zone de notification ; l’icône apparaît dès qu’une zone est disponible.</translation>
    </message>
</context>
</TS>
