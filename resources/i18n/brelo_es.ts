<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="en_US">
<context>
    <name>Brelo</name>
    <!-- area: drive model, ordering and display texts -->
    <message>
        <source>Failed to read the NVMe log page (error 0x%X).</source>
        <translation>No se pudo leer la página de registro NVMe (error 0x%X).</translation>
    </message>
    <message>
        <source>This drive is connected through a USB bridge, which doesn't pass through NVMe health logs.</source>
        <translation>Esta unidad está conectada mediante un puente USB, que no transmite los registros de estado NVMe.</translation>
    </message>
    <message>
        <source>The drive reported no valid temperature.</source>
        <translation>La unidad no informó ninguna temperatura válida.</translation>
    </message>
    <message>
        <source>Hottest drive</source>
        <translation>Unidad más caliente</translation>
    </message>
    <message>
        <source>Choose a drive</source>
        <translation>Elegir una unidad</translation>
    </message>
    <message>
        <source>Icon + temperature</source>
        <translation>Icono + temperatura</translation>
    </message>
    <message>
        <source>Only when abnormal</source>
        <translation>Solo si es anómala</translation>
    </message>
    <message>
        <source>Icon only</source>
        <translation>Solo icono</translation>
    </message>
    <message>
        <source>Stable order</source>
        <translation>Orden fijo</translation>
    </message>
    <message>
        <source>By temperature</source>
        <translation>Por temperatura</translation>
    </message>
    <message>
        <source>Built-in</source>
        <translation>Integrada</translation>
    </message>
    <message>
        <source>Unreadable</source>
        <translation>Ilegible</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Desconocido</translation>
    </message>

    <!-- area: NVMe reader -->

    <!-- area: discovery and volumes -->

    <!-- area: preferences -->

    <!-- area: drive store and alerts -->
    <message>
        <source>%@ is running hot</source>
        <translation>%@ se está calentando</translation>
    </message>
    <message>
        <source>Currently %@, above the %@ threshold.</source>
        <translation>Actualmente %@, por encima del umbral de %@.</translation>
    </message>
    <message>
        <source>%@ has cooled down</source>
        <translation>%@ se ha enfriado</translation>
    </message>
    <message>
        <source>Currently %@.</source>
        <translation>Actualmente %@.</translation>
    </message>
    <message>
        <source>%@ health warning</source>
        <translation>Aviso de estado de %@</translation>
    </message>
    <message>
        <source>SMART reported a warning bit or a data integrity error.</source>
        <translation>SMART ha informado de un bit de advertencia o de un error de integridad de datos.</translation>
    </message>
    <message>
        <source>External drive</source>
        <translation>Unidad externa</translation>
    </message>

    <!-- area: updater -->
    <message>
        <source>Couldn't reach the update server.</source>
        <translation>No se pudo conectar con el servidor de actualizaciones.</translation>
    </message>
    <message>
        <source>The update info is unreadable.</source>
        <translation>La información de actualización no se puede leer.</translation>
    </message>
    <message>
        <source>The download link is invalid.</source>
        <translation>El enlace de descarga no es válido.</translation>
    </message>
    <message>
        <source>Couldn't download the update. Check your connection and try again.</source>
        <translation>No se pudo descargar la actualización. Comprueba tu conexión e inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>The download didn't pass the integrity check. Please try again.</source>
        <translation>La descarga no superó la comprobación de integridad. Inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>The downloaded file is missing. Please download again.</source>
        <translation>Falta el archivo descargado. Vuelve a descargarlo.</translation>
    </message>
    <message>
        <source>Brelo update available</source>
        <translation>Actualización de Brelo disponible</translation>
    </message>
    <message>
        <source>Version %@ is ready. Open Settings to download and install.</source>
        <translation>La versión %@ está lista. Abre Ajustes para descargarla e instalarla.</translation>
    </message>

    <!-- area: diagnostics and self-checks -->

    <!-- area: end -->
    <!-- area: shared view texts -->
    <message>
        <source>Critical warning</source>
        <translation>Advertencia crítica</translation>
    </message>
    <message>
        <source>%@ media errors</source>
        <translation>%@ errores de medios</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Spare %@</source>
        <translation>Reserva %@</translation>
    </message>
    <message>
        <source>%@ h</source>
        <translation>%@ h</translation>
    </message>
    <message>
        <source>today</source>
        <translation>hoy</translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation>ayer</translation>
    </message>
    <message>
        <source>%lld days ago</source>
        <translation>hace %lld días</translation>
    </message>
    <!-- area: panel views -->
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>Show details</source>
        <translation>Mostrar detalles</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Space used</source>
        <translation>Espacio usado</translation>
    </message>
    <message>
        <source>Health</source>
        <translation>Salud</translation>
    </message>
    <message>
        <source>Life used</source>
        <translation>Vida útil consumida</translation>
    </message>
    <message>
        <source>Total written</source>
        <translation>Total escrito</translation>
    </message>
    <message>
        <source>Power-on time</source>
        <translation>Tiempo encendido</translation>
    </message>
    <message>
        <source>Single sensor</source>
        <translation>Un solo sensor</translation>
    </message>
    <message>
        <source>Sensors %@</source>
        <translation>Sensores %@</translation>
    </message>
    <message>
        <source>Temperature unavailable</source>
        <translation>Temperatura no disponible</translation>
    </message>
    <message>
        <source>This drive doesn't expose SMART data.</source>
        <translation>Esta unidad no ofrece datos SMART.</translation>
    </message>
    <message>
        <source>Disk recognized: %@</source>
        <translation>Disco reconocido: %@</translation>
    </message>
    <message>
        <source>Replug the drive, or try another port</source>
        <translation>Vuelve a conectar la unidad o prueba otro puerto</translation>
    </message>
    <message>
        <source>All drives are hidden</source>
        <translation>Todas las unidades están ocultas</translation>
    </message>
    <message>
        <source>Turn them back on in Settings → Disks.</source>
        <translation>Vuelve a activarlas en Ajustes → Discos.</translation>
    </message>
    <message>
        <source>Scanning for drives…</source>
        <translation>Buscando unidades…</translation>
    </message>
    <message>
        <source>The first scan is usually quick.</source>
        <translation>La primera búsqueda suele ser rápida.</translation>
    </message>
    <message>
        <source>No external drives found</source>
        <translation>No se encontraron unidades externas</translation>
    </message>
    <message>
        <source>It appears automatically once connected. There's no need to relaunch Brelo.</source>
        <translation>Aparecerá automáticamente al conectarla. No hace falta volver a abrir Brelo.</translation>
    </message>
    <message>
        <source>Refreshing…</source>
        <translation>Actualizando…</translation>
    </message>
    <message>
        <source>Updated %@</source>
        <translation>Actualizado %@</translation>
    </message>
    <message>
        <source>Refresh now</source>
        <translation>Actualizar ahora</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Ajustes…</translation>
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
        <translation>Acerca de Brelo</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Buscar actualizaciones…</translation>
    </message>
    <message>
        <source>Quit Brelo</source>
        <translation>Salir de Brelo</translation>
    </message>
    <message>
        <source>No system tray</source>
        <translation>No hay bandeja del sistema</translation>
    </message>
    <message>
        <source>Brelo is running, but this desktop has no system tray to show its icon. Install one, such as the AppIndicator extension on GNOME (gnome-shell-extension-appindicator) or a panel with a tray; the icon appears as soon as a tray is there.</source>
        <translation>Brelo se está ejecutando, pero este escritorio no tiene una bandeja del sistema donde mostrar su icono. Instala una, como la extensión AppIndicator en GNOME (gnome-shell-extension-appindicator) o un panel con bandeja; el icono aparecerá en cuanto haya una bandeja.</translation>
    </message>
</context>
</TS>
