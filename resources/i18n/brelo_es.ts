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

    <!-- area: settings window, general pane, updates section, about view -->
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Disks</source>
        <translation>Discos</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Notificaciones</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Apoyar</translation>
    </message>
    <message>
        <source>FAQ</source>
        <translation>Preguntas</translation>
    </message>
    <message>
        <source>Refresh interval</source>
        <translation>Intervalo de actualización</translation>
    </message>
    <message>
        <source>%lld s</source>
        <translation>%lld s</translation>
    </message>
    <message>
        <source>Temperature unit</source>
        <translation>Unidad de temperatura</translation>
    </message>
    <message>
        <source>Tray shows</source>
        <translation>La bandeja muestra</translation>
    </message>
    <message>
        <source>Temperature from</source>
        <translation>Temperatura de</translation>
    </message>
    <message>
        <source>Which drive</source>
        <translation>Qué disco</translation>
    </message>
    <message>
        <source>List order</source>
        <translation>Orden de la lista</translation>
    </message>
    <message>
        <source>Open panel on hover</source>
        <translation>Abrir el panel al pasar el puntero</translation>
    </message>
    <message>
        <source>Panel opens only on click</source>
        <translation>El panel solo se abre con un clic</translation>
    </message>
    <message>
        <source>Launch at login</source>
        <translation>Abrir al iniciar sesión</translation>
    </message>
    <message>
        <source>About Brelo</source>
        <translation>Acerca de Brelo</translation>
    </message>
    <message>
        <source>Show version and contact</source>
        <translation>Mostrar versión y contacto</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Actualizaciones</translation>
    </message>
    <message>
        <source>Last checked %@</source>
        <translation>Última comprobación: %@</translation>
    </message>
    <message>
        <source>Check Now</source>
        <translation>Comprobar ahora</translation>
    </message>
    <message>
        <source>Checking for updates…</source>
        <translation>Buscando actualizaciones…</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>Version %@ available</source>
        <translation>Versión %@ disponible</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Omitir</translation>
    </message>
    <message>
        <source>Download &amp; Install</source>
        <translation>Descargar e instalar</translation>
    </message>
    <message>
        <source>Downloading update…</source>
        <translation>Descargando actualización…</translation>
    </message>
    <message>
        <source>%lld%</source>
        <translation>%lld%</translation>
    </message>
    <message>
        <source>Update downloaded</source>
        <translation>Actualización descargada</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Instalar</translation>
    </message>
    <message>
        <source>Opening installer…</source>
        <translation>Abriendo el instalador…</translation>
    </message>
    <message>
        <source>Brelo</source>
        <translation>Brelo</translation>
    </message>
    <message>
        <source>External drive temperature monitoring</source>
        <translation>Monitorización de la temperatura de discos externos</translation>
    </message>
    <message>
        <source>Reads NVMe health logs natively</source>
        <translation>Lee los registros de salud NVMe de forma nativa</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Contacto</translation>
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
        <source>Temperature</source>
        <translation>Temperatura</translation>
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
        <source>No NVMe drives found</source>
        <translation>No se encontraron unidades NVMe</translation>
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
        <translation>Mostrar el disco integrado</translation>
    </message>
    <message>
        <source>Renaming only changes the display, to tell apart two drives of the same model. The built-in drive keeps its system name.</source>
        <translation>Cambiar el nombre solo afecta a lo que se muestra, para distinguir dos discos del mismo modelo. El disco integrado conserva su nombre del sistema.</translation>
    </message>
    <message>
        <source>No external drives detected</source>
        <translation>No se detectaron discos externos</translation>
    </message>
    <message>
        <source>Why won't my USB drive appear?</source>
        <translation>¿Por qué no aparece mi disco USB?</translation>
    </message>
    <message>
        <source>Click to rename</source>
        <translation>Haz clic para cambiar el nombre</translation>
    </message>
    <message>
        <source>Drive name</source>
        <translation>Nombre del disco</translation>
    </message>
    <message>
        <source>Drive name: %@</source>
        <translation>Nombre del disco: %@</translation>
    </message>
    <message>
        <source>Show %@</source>
        <translation>Mostrar %@</translation>
    </message>
    <message>
        <source>Notify when the temperature is high</source>
        <translation>Avisar cuando la temperatura sea alta</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Umbral</translation>
    </message>
    <message>
        <source>Notify when drive health is poor</source>
        <translation>Avisar cuando la salud del disco sea mala</translation>
    </message>
    <message>
        <source>Notify again once the temperature drops back</source>
        <translation>Avisar de nuevo cuando la temperatura vuelva a bajar</translation>
    </message>
    <message>
        <source>Colors follow the threshold: amber from %@, red from %@.</source>
        <translation>Los colores siguen el umbral: ámbar desde %@, rojo desde %@.</translation>
    </message>
    <message>
        <source>No notification service is running, so alerts can't be shown.</source>
        <translation>No hay ningún servicio de notificaciones en marcha, así que no se pueden mostrar avisos.</translation>
    </message>
    <message>
        <source>Open Notification Settings</source>
        <translation>Abrir ajustes de notificaciones</translation>
    </message>
    <message>
        <source>Why don't my USB drives show a temperature?</source>
        <translation>¿Por qué mis discos USB no muestran la temperatura?</translation>
    </message>
    <message>
        <source>Temperature is stored in the drive's NVMe health log. A USB enclosure sits behind a bridge chip that doesn't pass that log through, so Linux never sees it. Brelo lists only drives it can actually read, so the panel never shows a row without a number.</source>
        <translation>La temperatura se guarda en el registro de salud NVMe del disco. Una caja USB está detrás de un chip puente que no deja pasar ese registro, así que Linux nunca lo ve. Brelo solo muestra los discos que puede leer de verdad, para que el panel nunca tenga una fila sin número.</translation>
    </message>
    <message>
        <source>Which external drives work?</source>
        <translation>¿Qué discos externos funcionan?</translation>
    </message>
    <message>
        <source>An NVMe drive in a Thunderbolt or USB4 enclosure — Linux shows it as an NVMe device. The same enclosure drops to USB mode with a USB 3 cable or a plain USB port, and the reading disappears with it. Move it back to the Thunderbolt port and it returns.</source>
        <translation>Un disco NVMe en una caja Thunderbolt o USB4 — Linux lo muestra como un dispositivo NVMe. La misma caja pasa a modo USB con un cable USB 3 o un puerto USB normal, y la lectura desaparece con ello. Vuelve a conectarla al puerto Thunderbolt y regresa.</translation>
    </message>
    <message>
        <source>Why does Brelo need a helper program?</source>
        <translation>¿Por qué Brelo necesita un programa auxiliar?</translation>
    </message>
    <message>
        <source>Linux lets only the administrator read a drive's health log. Brelo itself runs as you and asks its small helper, brelo-nvme-helper, which holds that one right, reads that one log and does nothing else. Installing Brelo with sudo or from its package gives the helper its right.</source>
        <translation>En Linux solo el administrador puede leer el registro de salud de un disco. Brelo se ejecuta como tú y se lo pide a su pequeño auxiliar, brelo-nvme-helper, que tiene ese único permiso, lee ese único registro y no hace nada más. Al instalar Brelo con sudo o desde su paquete, el auxiliar recibe su permiso.</translation>
    </message>
    <message>
        <source>Why doesn't the built-in drive send heat alerts?</source>
        <translation>¿Por qué el disco integrado no envía avisos de calor?</translation>
    </message>
    <message>
        <source>A built-in SSD hits 70°C during exports or builds, and there's nothing you could do about it — it can't be moved somewhere cooler. An alert would only be noise, so notifications cover external drives only.</source>
        <translation>Un SSD integrado llega a 70°C durante exportaciones o compilaciones, y no podrías hacer nada — no se puede llevar a un sitio más fresco. Un aviso solo sería ruido, así que las notificaciones cubren solo los discos externos.</translation>
    </message>
    <message>
        <source>What does the warning triangle next to a drive mean?</source>
        <translation>¿Qué significa el triángulo de aviso junto a un disco?</translation>
    </message>
    <message>
        <source>The disk was detected but this read came back empty — usually a loose cable, or a drive unplugged mid-scan. Replug it, or try another port.</source>
        <translation>El disco se detectó, pero esta lectura volvió vacía — suele ser un cable flojo o un disco desconectado durante el escaneo. Vuelve a conectarlo o prueba otro puerto.</translation>
    </message>
    <message>
        <source>Brelo is free</source>
        <translation>Brelo es gratis</translation>
    </message>
    <message>
        <source>Every feature is included — temperatures, alerts, unlimited drives. No trial, no license code.</source>
        <translation>Incluye todas las funciones — temperaturas, avisos, discos ilimitados. Sin prueba y sin código de licencia.</translation>
    </message>
    <message>
        <source>Support on Ko-fi</source>
        <translation>Apoyar en Ko-fi</translation>
    </message>
    <message>
        <source>In China? Scan with Alipay</source>
        <translation>¿En China? Escanea con Alipay</translation>
    </message>
    <message>
        <source>Brelo is built and maintained by one person. If it saves a drive for you, a coffee helps keep it going.</source>
        <translation>Brelo lo crea y mantiene una sola persona. Si te salva un disco, un café ayuda a que siga adelante.</translation>
    </message>

    <!-- area: tray item and its menu -->
    <message>
        <source>Refresh</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Buscar actualizaciones…</translation>
    </message>
    <message>
        <source>Open Brelo</source>
        <translation>Abrir Brelo</translation>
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
