<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name>Brelo</name>
    <!-- area: drive model, ordering and display texts -->

    <!-- area: NVMe reader -->

    <!-- area: discovery and volumes -->

    <!-- area: preferences -->

    <!-- area: drive store and alerts -->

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
</context>
</TS>
