<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en_US">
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
</context>
</TS>
