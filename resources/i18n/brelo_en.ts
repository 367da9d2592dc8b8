<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name>Brelo</name>
    <!-- area: drive model, ordering and display texts -->
    <message>
        <source>Failed to read the NVMe log page (error 0x%X).</source>
        <translation>Failed to read the NVMe log page (error 0x%X).</translation>
    </message>
    <message>
        <source>This drive is connected through a USB bridge, which doesn't pass through NVMe health logs.</source>
        <translation>This drive is connected through a USB bridge, which doesn't pass through NVMe health logs.</translation>
    </message>
    <message>
        <source>The drive reported no valid temperature.</source>
        <translation>The drive reported no valid temperature.</translation>
    </message>
    <message>
        <source>Hottest drive</source>
        <translation>Hottest drive</translation>
    </message>
    <message>
        <source>Choose a drive</source>
        <translation>Choose a drive</translation>
    </message>
    <message>
        <source>Icon + temperature</source>
        <translation>Icon + temperature</translation>
    </message>
    <message>
        <source>Only when abnormal</source>
        <translation>Only when abnormal</translation>
    </message>
    <message>
        <source>Icon only</source>
        <translation>Icon only</translation>
    </message>
    <message>
        <source>Stable order</source>
        <translation>Stable order</translation>
    </message>
    <message>
        <source>By temperature</source>
        <translation>By temperature</translation>
    </message>
    <message>
        <source>Built-in</source>
        <translation>Built-in</translation>
    </message>
    <message>
        <source>Unreadable</source>
        <translation>Unreadable</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unknown</translation>
    </message>

    <!-- area: NVMe reader -->

    <!-- area: discovery and volumes -->

    <!-- area: preferences -->

    <!-- area: drive store and alerts -->
    <message>
        <source>%@ is running hot</source>
        <translation>%@ is running hot</translation>
    </message>
    <message>
        <source>Currently %@, above the %@ threshold.</source>
        <translation>Currently %@, above the %@ threshold.</translation>
    </message>
    <message>
        <source>%@ has cooled down</source>
        <translation>%@ has cooled down</translation>
    </message>
    <message>
        <source>Currently %@.</source>
        <translation>Currently %@.</translation>
    </message>
    <message>
        <source>%@ health warning</source>
        <translation>%@ health warning</translation>
    </message>
    <message>
        <source>SMART reported a warning bit or a data integrity error.</source>
        <translation>SMART reported a warning bit or a data integrity error.</translation>
    </message>
    <message>
        <source>External drive</source>
        <translation>External drive</translation>
    </message>

    <!-- area: updater -->
    <message>
        <source>Couldn't reach the update server.</source>
        <translation>Couldn't reach the update server.</translation>
    </message>
    <message>
        <source>The update info is unreadable.</source>
        <translation>The update info is unreadable.</translation>
    </message>
    <message>
        <source>The download link is invalid.</source>
        <translation>The download link is invalid.</translation>
    </message>
    <message>
        <source>Couldn't download the update. Check your connection and try again.</source>
        <translation>Couldn't download the update. Check your connection and try again.</translation>
    </message>
    <message>
        <source>The download didn't pass the integrity check. Please try again.</source>
        <translation>The download didn't pass the integrity check. Please try again.</translation>
    </message>
    <message>
        <source>The downloaded file is missing. Please download again.</source>
        <translation>The downloaded file is missing. Please download again.</translation>
    </message>
    <message>
        <source>Brelo update available</source>
        <translation>Brelo update available</translation>
    </message>
    <message>
        <source>Version %@ is ready. Open Settings to download and install.</source>
        <translation>Version %@ is ready. Open Settings to download and install.</translation>
    </message>

    <!-- area: diagnostics and self-checks -->

    <!-- area: end -->
    <!-- area: shared view texts -->
    <message>
        <source>Critical warning</source>
        <translation>Critical warning</translation>
    </message>
    <message>
        <source>%@ media errors</source>
        <translation>%@ media errors</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Spare %@</source>
        <translation>Spare %@</translation>
    </message>
    <message>
        <source>%@ h</source>
        <translation>%@ h</translation>
    </message>
    <message>
        <source>today</source>
        <translation>today</translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation>yesterday</translation>
    </message>
    <message>
        <source>%lld days ago</source>
        <translation>%lld days ago</translation>
    </message>
    <!-- area: panel views -->
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>Show details</source>
        <translation>Show details</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Space used</source>
        <translation>Space used</translation>
    </message>
    <message>
        <source>Health</source>
        <translation>Health</translation>
    </message>
    <message>
        <source>Life used</source>
        <translation>Life used</translation>
    </message>
    <message>
        <source>Total written</source>
        <translation>Total written</translation>
    </message>
    <message>
        <source>Power-on time</source>
        <translation>Power-on time</translation>
    </message>
    <message>
        <source>Single sensor</source>
        <translation>Single sensor</translation>
    </message>
    <message>
        <source>Sensors %@</source>
        <translation>Sensors %@</translation>
    </message>
    <message>
        <source>Temperature unavailable</source>
        <translation>Temperature unavailable</translation>
    </message>
    <message>
        <source>This drive doesn't expose SMART data.</source>
        <translation>This drive doesn't expose SMART data.</translation>
    </message>
    <message>
        <source>Disk recognized: %@</source>
        <translation>Disk recognized: %@</translation>
    </message>
    <message>
        <source>Replug the drive, or try another port</source>
        <translation>Replug the drive, or try another port</translation>
    </message>
    <message>
        <source>All drives are hidden</source>
        <translation>All drives are hidden</translation>
    </message>
    <message>
        <source>Turn them back on in Settings → Disks.</source>
        <translation>Turn them back on in Settings → Disks.</translation>
    </message>
    <message>
        <source>Scanning for drives…</source>
        <translation>Scanning for drives…</translation>
    </message>
    <message>
        <source>The first scan is usually quick.</source>
        <translation>The first scan is usually quick.</translation>
    </message>
    <message>
        <source>No external drives found</source>
        <translation>No external drives found</translation>
    </message>
    <message>
        <source>It appears automatically once connected. There's no need to relaunch Brelo.</source>
        <translation>It appears automatically once connected. There's no need to relaunch Brelo.</translation>
    </message>
    <message>
        <source>Refreshing…</source>
        <translation>Refreshing…</translation>
    </message>
    <message>
        <source>Updated %@</source>
        <translation>Updated %@</translation>
    </message>
    <message>
        <source>Refresh now</source>
        <translation>Refresh now</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Settings…</translation>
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
        <translation>About Brelo</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Check for Updates…</translation>
    </message>
    <message>
        <source>Quit Brelo</source>
        <translation>Quit Brelo</translation>
    </message>
    <message>
        <source>No system tray</source>
        <translation>No system tray</translation>
    </message>
    <message>
        <source>Brelo is running, but this desktop has no system tray to show its icon. Install one, such as the AppIndicator extension on GNOME (gnome-shell-extension-appindicator) or a panel with a tray; the icon appears as soon as a tray is there.</source>
        <translation>Brelo is running, but this desktop has no system tray to show its icon. Install one, such as the AppIndicator extension on GNOME (gnome-shell-extension-appindicator) or a panel with a tray; the icon appears as soon as a tray is there.</translation>
    </message>
</context>
</TS>
