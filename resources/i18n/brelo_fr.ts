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
    <message>
        <source>Unknown</source>
        <translation>Inconnu</translation>
    </message>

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

    <!-- area: diagnostics and self-checks -->

    <!-- area: end -->
</context>
</TS>
