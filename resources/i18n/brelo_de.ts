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

    <!-- area: settings window, general pane, updates section, about view -->
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Disks</source>
        <translation>Laufwerke</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Mitteilungen</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Unterstützen</translation>
    </message>
    <message>
        <source>FAQ</source>
        <translation>Häufige Fragen</translation>
    </message>
    <message>
        <source>Refresh interval</source>
        <translation>Aktualisierungsintervall</translation>
    </message>
    <message>
        <source>%lld s</source>
        <translation>%lld s</translation>
    </message>
    <message>
        <source>Temperature unit</source>
        <translation>Temperatureinheit</translation>
    </message>
    <message>
        <source>Tray shows</source>
        <translation>Infobereich zeigt</translation>
    </message>
    <message>
        <source>Temperature from</source>
        <translation>Temperatur von</translation>
    </message>
    <message>
        <source>Which drive</source>
        <translation>Welches Laufwerk</translation>
    </message>
    <message>
        <source>List order</source>
        <translation>Listenreihenfolge</translation>
    </message>
    <message>
        <source>Open panel on hover</source>
        <translation>Panel beim Darüberfahren öffnen</translation>
    </message>
    <message>
        <source>Panel opens only on click</source>
        <translation>Panel öffnet sich nur per Klick</translation>
    </message>
    <message>
        <source>Launch at login</source>
        <translation>Beim Anmelden starten</translation>
    </message>
    <message>
        <source>About Brelo</source>
        <translation>Über Brelo</translation>
    </message>
    <message>
        <source>Show version and contact</source>
        <translation>Version und Kontakt anzeigen</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Updates</translation>
    </message>
    <message>
        <source>Last checked %@</source>
        <translation>Zuletzt geprüft: %@</translation>
    </message>
    <message>
        <source>Check Now</source>
        <translation>Jetzt prüfen</translation>
    </message>
    <message>
        <source>Checking for updates…</source>
        <translation>Suche nach Updates …</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Version %@ available</source>
        <translation>Version %@ verfügbar</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Überspringen</translation>
    </message>
    <message>
        <source>Download &amp; Install</source>
        <translation>Laden &amp; installieren</translation>
    </message>
    <message>
        <source>Downloading update…</source>
        <translation>Update wird geladen …</translation>
    </message>
    <message>
        <source>%lld%</source>
        <translation>%lld%</translation>
    </message>
    <message>
        <source>Update downloaded</source>
        <translation>Update geladen</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Installieren</translation>
    </message>
    <message>
        <source>Opening installer…</source>
        <translation>Installationsprogramm wird geöffnet …</translation>
    </message>
    <message>
        <source>Brelo</source>
        <translation>Brelo</translation>
    </message>
    <message>
        <source>External drive temperature monitoring</source>
        <translation>Temperaturüberwachung für externe Laufwerke</translation>
    </message>
    <message>
        <source>Reads NVMe health logs natively</source>
        <translation>Liest NVMe-Zustandsprotokolle direkt</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Kontakt</translation>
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
        <source>Temperature</source>
        <translation>Temperatur</translation>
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
        <source>No NVMe drives found</source>
        <translation>Keine NVMe-Laufwerke gefunden</translation>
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
        <translation>Eingebautes Laufwerk anzeigen</translation>
    </message>
    <message>
        <source>Renaming only changes the display, to tell apart two drives of the same model. The built-in drive keeps its system name.</source>
        <translation>Umbenennen ändert nur die Anzeige, damit sich zwei Laufwerke desselben Modells unterscheiden lassen. Das eingebaute Laufwerk behält seinen Systemnamen.</translation>
    </message>
    <message>
        <source>No external drives detected</source>
        <translation>Keine externen Laufwerke erkannt</translation>
    </message>
    <message>
        <source>Why won't my USB drive appear?</source>
        <translation>Warum erscheint mein USB-Laufwerk nicht?</translation>
    </message>
    <message>
        <source>Click to rename</source>
        <translation>Zum Umbenennen klicken</translation>
    </message>
    <message>
        <source>Drive name</source>
        <translation>Laufwerksname</translation>
    </message>
    <message>
        <source>Drive name: %@</source>
        <translation>Laufwerksname: %@</translation>
    </message>
    <message>
        <source>Show %@</source>
        <translation>%@ anzeigen</translation>
    </message>
    <message>
        <source>Notify when the temperature is high</source>
        <translation>Bei hoher Temperatur benachrichtigen</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Schwelle</translation>
    </message>
    <message>
        <source>Notify when drive health is poor</source>
        <translation>Bei schlechtem Laufwerkszustand benachrichtigen</translation>
    </message>
    <message>
        <source>Notify again once the temperature drops back</source>
        <translation>Erneut benachrichtigen, wenn die Temperatur wieder sinkt</translation>
    </message>
    <message>
        <source>Colors follow the threshold: amber from %@, red from %@.</source>
        <translation>Die Farben folgen der Schwelle: Orange ab %@, Rot ab %@.</translation>
    </message>
    <message>
        <source>No notification service is running, so alerts can't be shown.</source>
        <translation>Es läuft kein Benachrichtigungsdienst, daher können keine Hinweise erscheinen.</translation>
    </message>
    <message>
        <source>Open Notification Settings</source>
        <translation>Mitteilungseinstellungen öffnen</translation>
    </message>
    <message>
        <source>Why don't my USB drives show a temperature?</source>
        <translation>Warum zeigen meine USB-Laufwerke keine Temperatur?</translation>
    </message>
    <message>
        <source>Temperature is stored in the drive's NVMe health log. A USB enclosure sits behind a bridge chip that doesn't pass that log through, so Linux never sees it. Brelo lists only drives it can actually read, so the panel never shows a row without a number.</source>
        <translation>Die Temperatur steht im NVMe-Zustandsprotokoll des Laufwerks. Ein USB-Gehäuse hängt hinter einem Brückenchip, der dieses Protokoll nicht durchreicht, daher sieht Linux es nie. Brelo listet nur Laufwerke, die es wirklich lesen kann, damit das Panel nie eine Zeile ohne Zahl zeigt.</translation>
    </message>
    <message>
        <source>Which external drives work?</source>
        <translation>Welche externen Laufwerke funktionieren?</translation>
    </message>
    <message>
        <source>An NVMe drive in a Thunderbolt or USB4 enclosure — Linux shows it as an NVMe device. The same enclosure drops to USB mode with a USB 3 cable or a plain USB port, and the reading disappears with it. Move it back to the Thunderbolt port and it returns.</source>
        <translation>Ein NVMe-Laufwerk in einem Thunderbolt- oder USB4-Gehäuse — Linux zeigt es als NVMe-Gerät. Mit einem USB-3-Kabel oder an einem einfachen USB-Anschluss fällt dasselbe Gehäuse in den USB-Modus, und der Messwert verschwindet. Zurück am Thunderbolt-Anschluss ist er wieder da.</translation>
    </message>
    <message>
        <source>Why does Brelo need a helper program?</source>
        <translation>Warum braucht Brelo ein Hilfsprogramm?</translation>
    </message>
    <message>
        <source>Linux lets only the administrator read a drive's health log. Brelo itself runs as you and asks its small helper, brelo-nvme-helper, which holds that one right, reads that one log and does nothing else. Installing Brelo with sudo or from its package gives the helper its right.</source>
        <translation>Unter Linux darf nur der Administrator das Zustandsprotokoll eines Laufwerks lesen. Brelo selbst läuft als du und fragt sein kleines Hilfsprogramm brelo-nvme-helper, das genau dieses eine Recht hat, genau dieses eine Protokoll liest und sonst nichts tut. Wird Brelo mit sudo oder aus seinem Paket installiert, erhält das Hilfsprogramm sein Recht.</translation>
    </message>
    <message>
        <source>Why doesn't the built-in drive send heat alerts?</source>
        <translation>Warum sendet das eingebaute Laufwerk keine Hitzewarnungen?</translation>
    </message>
    <message>
        <source>A built-in SSD hits 70°C during exports or builds, and there's nothing you could do about it — it can't be moved somewhere cooler. An alert would only be noise, so notifications cover external drives only.</source>
        <translation>Eine eingebaute SSD erreicht bei Exporten oder Builds 70°C, und du könntest nichts dagegen tun — sie lässt sich nicht an einen kühleren Ort bringen. Ein Hinweis wäre nur Lärm, deshalb gelten Benachrichtigungen nur für externe Laufwerke.</translation>
    </message>
    <message>
        <source>What does the warning triangle next to a drive mean?</source>
        <translation>Was bedeutet das Warndreieck neben einem Laufwerk?</translation>
    </message>
    <message>
        <source>The disk was detected but this read came back empty — usually a loose cable, or a drive unplugged mid-scan. Replug it, or try another port.</source>
        <translation>Das Laufwerk wurde erkannt, aber dieser Lesevorgang blieb leer — meist ein lockeres Kabel oder ein während des Scans getrenntes Laufwerk. Steck es neu ein oder versuche einen anderen Anschluss.</translation>
    </message>
    <message>
        <source>Brelo is free</source>
        <translation>Brelo ist kostenlos</translation>
    </message>
    <message>
        <source>Every feature is included — temperatures, alerts, unlimited drives. No trial, no license code.</source>
        <translation>Alle Funktionen sind enthalten — Temperaturen, Hinweise, beliebig viele Laufwerke. Keine Testphase, kein Lizenzschlüssel.</translation>
    </message>
    <message>
        <source>Support on Ko-fi</source>
        <translation>Auf Ko-fi unterstützen</translation>
    </message>
    <message>
        <source>In China? Scan with Alipay</source>
        <translation>In China? Mit Alipay scannen</translation>
    </message>
    <message>
        <source>Brelo is built and maintained by one person. If it saves a drive for you, a coffee helps keep it going.</source>
        <translation>Brelo wird von einer einzigen Person gebaut und gepflegt. Wenn es dir ein Laufwerk rettet, hilft ein Kaffee, dass es weitergeht.</translation>
    </message>

    <!-- area: tray item and its menu -->
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Nach Updates suchen…</translation>
    </message>
    <message>
        <source>Open Brelo</source>
        <translation>Brelo öffnen</translation>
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
