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

    <!-- area: settings window, general pane, updates section, about view -->
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Disks</source>
        <translation>Disks</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>FAQ</source>
        <translation>FAQ</translation>
    </message>
    <message>
        <source>Refresh interval</source>
        <translation>Refresh interval</translation>
    </message>
    <message>
        <source>%lld s</source>
        <translation>%lld s</translation>
    </message>
    <message>
        <source>Temperature unit</source>
        <translation>Temperature unit</translation>
    </message>
    <message>
        <source>Tray shows</source>
        <translation>Tray shows</translation>
    </message>
    <message>
        <source>Temperature from</source>
        <translation>Temperature from</translation>
    </message>
    <message>
        <source>Which drive</source>
        <translation>Which drive</translation>
    </message>
    <message>
        <source>List order</source>
        <translation>List order</translation>
    </message>
    <message>
        <source>Open panel on hover</source>
        <translation>Open panel on hover</translation>
    </message>
    <message>
        <source>Panel opens only on click</source>
        <translation>Panel opens only on click</translation>
    </message>
    <message>
        <source>Launch at login</source>
        <translation>Launch at login</translation>
    </message>
    <message>
        <source>About Brelo</source>
        <translation>About Brelo</translation>
    </message>
    <message>
        <source>Show version and contact</source>
        <translation>Show version and contact</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Updates</translation>
    </message>
    <message>
        <source>Last checked %@</source>
        <translation>Last checked %@</translation>
    </message>
    <message>
        <source>Check Now</source>
        <translation>Check Now</translation>
    </message>
    <message>
        <source>Checking for updates…</source>
        <translation>Checking for updates…</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Try Again</translation>
    </message>
    <message>
        <source>Version %@ available</source>
        <translation>Version %@ available</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>Download &amp; Install</source>
        <translation>Download &amp; Install</translation>
    </message>
    <message>
        <source>Downloading update…</source>
        <translation>Downloading update…</translation>
    </message>
    <message>
        <source>%lld%</source>
        <translation>%lld%</translation>
    </message>
    <message>
        <source>Update downloaded</source>
        <translation>Update downloaded</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Install</translation>
    </message>
    <message>
        <source>Opening installer…</source>
        <translation>Opening installer…</translation>
    </message>
    <message>
        <source>Brelo</source>
        <translation>Brelo</translation>
    </message>
    <message>
        <source>External drive temperature monitoring</source>
        <translation>External drive temperature monitoring</translation>
    </message>
    <message>
        <source>Reads NVMe health logs natively</source>
        <translation>Reads NVMe health logs natively</translation>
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
        <source>Temperature</source>
        <translation>Temperature</translation>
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
        <source>No NVMe drives found</source>
        <translation>No NVMe drives found</translation>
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
        <translation>Show built-in drive</translation>
    </message>
    <message>
        <source>Renaming only changes the display, to tell apart two drives of the same model. The built-in drive keeps its system name.</source>
        <translation>Renaming only changes the display, to tell apart two drives of the same model. The built-in drive keeps its system name.</translation>
    </message>
    <message>
        <source>No external drives detected</source>
        <translation>No external drives detected</translation>
    </message>
    <message>
        <source>Why won't my USB drive appear?</source>
        <translation>Why won't my USB drive appear?</translation>
    </message>
    <message>
        <source>Click to rename</source>
        <translation>Click to rename</translation>
    </message>
    <message>
        <source>Drive name</source>
        <translation>Drive name</translation>
    </message>
    <message>
        <source>Drive name: %@</source>
        <translation>Drive name: %@</translation>
    </message>
    <message>
        <source>Show %@</source>
        <translation>Show %@</translation>
    </message>
    <message>
        <source>Notify when the temperature is high</source>
        <translation>Notify when the temperature is high</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>Notify when drive health is poor</source>
        <translation>Notify when drive health is poor</translation>
    </message>
    <message>
        <source>Notify again once the temperature drops back</source>
        <translation>Notify again once the temperature drops back</translation>
    </message>
    <message>
        <source>Colors follow the threshold: amber from %@, red from %@.</source>
        <translation>Colors follow the threshold: amber from %@, red from %@.</translation>
    </message>
    <message>
        <source>No notification service is running, so alerts can't be shown.</source>
        <translation>No notification service is running, so alerts can't be shown.</translation>
    </message>
    <message>
        <source>Open Notification Settings</source>
        <translation>Open Notification Settings</translation>
    </message>
    <message>
        <source>Why don't my USB drives show a temperature?</source>
        <translation>Why don't my USB drives show a temperature?</translation>
    </message>
    <message>
        <source>Temperature is stored in the drive's NVMe health log. A USB enclosure sits behind a bridge chip that doesn't pass that log through, so Linux never sees it. Brelo lists only drives it can actually read, so the panel never shows a row without a number.</source>
        <translation>Temperature is stored in the drive's NVMe health log. A USB enclosure sits behind a bridge chip that doesn't pass that log through, so Linux never sees it. Brelo lists only drives it can actually read, so the panel never shows a row without a number.</translation>
    </message>
    <message>
        <source>Which external drives work?</source>
        <translation>Which external drives work?</translation>
    </message>
    <message>
        <source>An NVMe drive in a Thunderbolt or USB4 enclosure — Linux shows it as an NVMe device. The same enclosure drops to USB mode with a USB 3 cable or a plain USB port, and the reading disappears with it. Move it back to the Thunderbolt port and it returns.</source>
        <translation>An NVMe drive in a Thunderbolt or USB4 enclosure — Linux shows it as an NVMe device. The same enclosure drops to USB mode with a USB 3 cable or a plain USB port, and the reading disappears with it. Move it back to the Thunderbolt port and it returns.</translation>
    </message>
    <message>
        <source>Why does Brelo need a helper program?</source>
        <translation>Why does Brelo need a helper program?</translation>
    </message>
    <message>
        <source>Linux lets only the administrator read a drive's health log. Brelo itself runs as you and asks its small helper, brelo-nvme-helper, which holds that one right, reads that one log and does nothing else. Installing Brelo with sudo or from its package gives the helper its right.</source>
        <translation>Linux lets only the administrator read a drive's health log. Brelo itself runs as you and asks its small helper, brelo-nvme-helper, which holds that one right, reads that one log and does nothing else. Installing Brelo with sudo or from its package gives the helper its right.</translation>
    </message>
    <message>
        <source>Why doesn't the built-in drive send heat alerts?</source>
        <translation>Why doesn't the built-in drive send heat alerts?</translation>
    </message>
    <message>
        <source>A built-in SSD hits 70°C during exports or builds, and there's nothing you could do about it — it can't be moved somewhere cooler. An alert would only be noise, so notifications cover external drives only.</source>
        <translation>A built-in SSD hits 70°C during exports or builds, and there's nothing you could do about it — it can't be moved somewhere cooler. An alert would only be noise, so notifications cover external drives only.</translation>
    </message>
    <message>
        <source>What does the warning triangle next to a drive mean?</source>
        <translation>What does the warning triangle next to a drive mean?</translation>
    </message>
    <message>
        <source>The disk was detected but this read came back empty — usually a loose cable, or a drive unplugged mid-scan. Replug it, or try another port.</source>
        <translation>The disk was detected but this read came back empty — usually a loose cable, or a drive unplugged mid-scan. Replug it, or try another port.</translation>
    </message>
    <message>
        <source>Brelo is free</source>
        <translation>Brelo is free</translation>
    </message>
    <message>
        <source>Every feature is included — temperatures, alerts, unlimited drives. No trial, no license code.</source>
        <translation>Every feature is included — temperatures, alerts, unlimited drives. No trial, no license code.</translation>
    </message>
    <message>
        <source>Support on Ko-fi</source>
        <translation>Support on Ko-fi</translation>
    </message>
    <message>
        <source>In China? Scan with Alipay</source>
        <translation>In China? Scan with Alipay</translation>
    </message>
    <message>
        <source>Brelo is built and maintained by one person. If it saves a drive for you, a coffee helps keep it going.</source>
        <translation>Brelo is built and maintained by one person. If it saves a drive for you, a coffee helps keep it going.</translation>
    </message>

    <!-- area: tray item and its menu -->
    <message>
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Check for Updates…</translation>
    </message>
    <message>
        <source>Open Brelo</source>
        <translation>Open Brelo</translation>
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
