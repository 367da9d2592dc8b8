<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>Brelo</name>
    <!-- area: drive model, ordering and display texts -->
    <message>
        <source>Failed to read the NVMe log page (error 0x%X).</source>
        <translation>Die NVMe-Protokollseite konnte nicht gelesen werden (Fehler 0x%X).</translation>
    </message>
    <message>
        <source>This drive is connected through a USB bridge, which doesn't pass through NVMe health logs.</source>
        <translation>Dieses Laufwerk ist über eine USB-Brücke angeschlossen, die keine NVMe-Zustandsprotokolle durchreicht.</translation>
    </message>
    <message>
        <source>The drive reported no valid temperature.</source>
        <translation>Das Laufwerk hat keine gültige Temperatur gemeldet.</translation>
    </message>
    <message>
        <source>Hottest drive</source>
        <translation>Heißestes Laufwerk</translation>
    </message>
    <message>
        <source>Choose a drive</source>
        <translation>Laufwerk auswählen</translation>
    </message>
    <message>
        <source>Icon + temperature</source>
        <translation>Symbol + Temperatur</translation>
    </message>
    <message>
        <source>Only when abnormal</source>
        <translation>Nur bei Auffälligkeiten</translation>
    </message>
    <message>
        <source>Icon only</source>
        <translation>Nur Symbol</translation>
    </message>
    <message>
        <source>Stable order</source>
        <translation>Feste Reihenfolge</translation>
    </message>
    <message>
        <source>By temperature</source>
        <translation>Nach Temperatur</translation>
    </message>
    <message>
        <source>Built-in</source>
        <translation>Intern</translation>
    </message>
    <message>
        <source>Unreadable</source>
        <translation>Nicht lesbar</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>

    <!-- area: NVMe reader -->

    <!-- area: discovery and volumes -->

    <!-- area: preferences -->

    <!-- area: drive store and alerts -->
    <message>
        <source>%@ is running hot</source>
        <translation>%@ läuft heiß</translation>
    </message>
    <message>
        <source>Currently %@, above the %@ threshold.</source>
        <translation>Aktuell %@, über dem Schwellenwert von %@.</translation>
    </message>
    <message>
        <source>%@ has cooled down</source>
        <translation>%@ hat sich abgekühlt</translation>
    </message>
    <message>
        <source>Currently %@.</source>
        <translation>Aktuell %@.</translation>
    </message>
    <message>
        <source>%@ health warning</source>
        <translation>%@: Warnung zum Zustand</translation>
    </message>
    <message>
        <source>SMART reported a warning bit or a data integrity error.</source>
        <translation>SMART hat ein Warnbit oder einen Datenintegritätsfehler gemeldet.</translation>
    </message>
    <message>
        <source>External drive</source>
        <translation>Externes Laufwerk</translation>
    </message>

    <!-- area: updater -->
    <message>
        <source>Couldn't reach the update server.</source>
        <translation>Der Update-Server ist nicht erreichbar.</translation>
    </message>
    <message>
        <source>The update info is unreadable.</source>
        <translation>Die Update-Informationen sind nicht lesbar.</translation>
    </message>
    <message>
        <source>The download link is invalid.</source>
        <translation>Der Download-Link ist ungültig.</translation>
    </message>
    <message>
        <source>Couldn't download the update. Check your connection and try again.</source>
        <translation>Das Update konnte nicht geladen werden. Prüfe deine Verbindung und versuche es erneut.</translation>
    </message>
    <message>
        <source>The download didn't pass the integrity check. Please try again.</source>
        <translation>Der Download hat die Integritätsprüfung nicht bestanden. Bitte versuche es erneut.</translation>
    </message>
    <message>
        <source>The downloaded file is missing. Please download again.</source>
        <translation>Die geladene Datei fehlt. Bitte lade sie erneut.</translation>
    </message>
    <message>
        <source>Brelo update available</source>
        <translation>Brelo-Update verfügbar</translation>
    </message>
    <message>
        <source>Version %@ is ready. Open Settings to download and install.</source>
        <translation>Version %@ ist bereit. Öffne die Einstellungen, um sie zu laden und zu installieren.</translation>
    </message>

    <!-- area: diagnostics and self-checks -->

    <!-- area: end -->
    <!-- area: shared view texts -->
    <message>
        <source>Critical warning</source>
        <translation>Kritische Warnung</translation>
    </message>
    <message>
        <source>%@ media errors</source>
        <translation>%@ Medienfehler</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Spare %@</source>
        <translation>Reserve %@</translation>
    </message>
    <message>
        <source>%@ h</source>
        <translation>%@ Std.</translation>
    </message>
    <message>
        <source>today</source>
        <translation>heute</translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation>gestern</translation>
    </message>
    <message>
        <source>%lld days ago</source>
        <translation>vor %lld Tagen</translation>
    </message>
    <!-- area: panel views -->
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>Show details</source>
        <translation>Details anzeigen</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Space used</source>
        <translation>Belegter Speicher</translation>
    </message>
    <message>
        <source>Health</source>
        <translation>Zustand</translation>
    </message>
    <message>
        <source>Life used</source>
        <translation>Verbrauchte Lebensdauer</translation>
    </message>
    <message>
        <source>Total written</source>
        <translation>Insgesamt geschrieben</translation>
    </message>
    <message>
        <source>Power-on time</source>
        <translation>Betriebszeit</translation>
    </message>
    <message>
        <source>Single sensor</source>
        <translation>Ein Sensor</translation>
    </message>
    <message>
        <source>Sensors %@</source>
        <translation>Sensoren %@</translation>
    </message>
    <message>
        <source>Temperature unavailable</source>
        <translation>Temperatur nicht verfügbar</translation>
    </message>
    <message>
        <source>This drive doesn't expose SMART data.</source>
        <translation>Dieses Laufwerk stellt keine SMART-Daten bereit.</translation>
    </message>
    <message>
        <source>Disk recognized: %@</source>
        <translation>Laufwerk erkannt: %@</translation>
    </message>
    <message>
        <source>Replug the drive, or try another port</source>
        <translation>Laufwerk neu anschließen oder einen anderen Anschluss versuchen</translation>
    </message>
    <message>
        <source>All drives are hidden</source>
        <translation>Alle Laufwerke sind ausgeblendet</translation>
    </message>
    <message>
        <source>Turn them back on in Settings → Disks.</source>
        <translation>Unter Einstellungen → Laufwerke wieder einschalten.</translation>
    </message>
    <message>
        <source>Scanning for drives…</source>
        <translation>Suche nach Laufwerken…</translation>
    </message>
    <message>
        <source>The first scan is usually quick.</source>
        <translation>Die erste Suche dauert meist nicht lange.</translation>
    </message>
    <message>
        <source>No external drives found</source>
        <translation>Keine externen Laufwerke gefunden</translation>
    </message>
    <message>
        <source>It appears automatically once connected. There's no need to relaunch Brelo.</source>
        <translation>Es erscheint automatisch, sobald es angeschlossen ist. Brelo muss nicht neu gestartet werden.</translation>
    </message>
    <message>
        <source>Refreshing…</source>
        <translation>Wird aktualisiert…</translation>
    </message>
    <message>
        <source>Updated %@</source>
        <translation>Aktualisiert %@</translation>
    </message>
    <message>
        <source>Refresh now</source>
        <translation>Jetzt aktualisieren</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen…</translation>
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
        <translation>Über Brelo</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Nach Updates suchen…</translation>
    </message>
    <message>
        <source>Quit Brelo</source>
        <translation>Brelo beenden</translation>
    </message>
    <message>
        <source>No system tray</source>
        <translation>Keine Systemleiste</translation>
    </message>
    <message>
        <source>Brelo is running, but this desktop has no system tray to show its icon. Install one, such as the AppIndicator extension on GNOME (gnome-shell-extension-appindicator) or a panel with a tray; the icon appears as soon as a tray is there.</source>
        <translation>Brelo läuft, aber dieser Desktop hat keine Systemleiste für sein Symbol. Installiere eine, etwa die AppIndicator-Erweiterung unter GNOME (gnome-shell-extension-appindicator) oder eine Leiste mit Systembereich; das Symbol erscheint, sobald eine Systemleiste da ist.</translation>
    </message>
</context>
</TS>
