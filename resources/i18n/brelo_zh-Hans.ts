<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en_US">
<context>
    <name>Brelo</name>
    <!-- area: drive model, ordering and display texts -->

    <!-- area: NVMe reader -->

    <!-- area: discovery and volumes -->
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>

    <!-- area: preferences -->

    <!-- area: drive store and alerts -->

    <!-- area: updater -->

    <!-- area: diagnostics and self-checks -->

    <!-- area: end -->
</context>
</TS>
