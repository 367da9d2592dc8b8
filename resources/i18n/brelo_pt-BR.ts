<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en_US">
<context>
    <name>Brelo</name>
    <!-- area: drive model, ordering and display texts -->
    <message>
        <source>Failed to read the NVMe log page (error 0x%X).</source>
        <translation>Não foi possível ler a página de log NVMe (erro 0x%X).</translation>
    </message>
    <message>
        <source>This drive is connected through a USB bridge, which doesn't pass through NVMe health logs.</source>
        <translation>Esta unidade está conectada por uma ponte USB, que não repassa os logs de integridade NVMe.</translation>
    </message>
    <message>
        <source>The drive reported no valid temperature.</source>
        <translation>A unidade não informou nenhuma temperatura válida.</translation>
    </message>
    <message>
        <source>Hottest drive</source>
        <translation>Unidade mais quente</translation>
    </message>
    <message>
        <source>Choose a drive</source>
        <translation>Escolher uma unidade</translation>
    </message>
    <message>
        <source>Icon + temperature</source>
        <translation>Ícone + temperatura</translation>
    </message>
    <message>
        <source>Only when abnormal</source>
        <translation>Somente quando anormal</translation>
    </message>
    <message>
        <source>Icon only</source>
        <translation>Somente ícone</translation>
    </message>
    <message>
        <source>Stable order</source>
        <translation>Ordem fixa</translation>
    </message>
    <message>
        <source>By temperature</source>
        <translation>Por temperatura</translation>
    </message>
    <message>
        <source>Built-in</source>
        <translation>Interna</translation>
    </message>
    <message>
        <source>Unreadable</source>
        <translation>Ilegível</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Desconhecido</translation>
    </message>

    <!-- area: NVMe reader -->

    <!-- area: discovery and volumes -->

    <!-- area: preferences -->

    <!-- area: drive store and alerts -->
    <message>
        <source>%@ is running hot</source>
        <translation>%@ está esquentando</translation>
    </message>
    <message>
        <source>Currently %@, above the %@ threshold.</source>
        <translation>Atualmente %@, acima do limite de %@.</translation>
    </message>
    <message>
        <source>%@ has cooled down</source>
        <translation>%@ esfriou</translation>
    </message>
    <message>
        <source>Currently %@.</source>
        <translation>Atualmente %@.</translation>
    </message>
    <message>
        <source>%@ health warning</source>
        <translation>Alerta de saúde de %@</translation>
    </message>
    <message>
        <source>SMART reported a warning bit or a data integrity error.</source>
        <translation>O SMART relatou um bit de aviso ou um erro de integridade de dados.</translation>
    </message>
    <message>
        <source>External drive</source>
        <translation>Unidade externa</translation>
    </message>

    <!-- area: updater -->
    <message>
        <source>Couldn't reach the update server.</source>
        <translation>Não foi possível acessar o servidor de atualizações.</translation>
    </message>
    <message>
        <source>The update info is unreadable.</source>
        <translation>As informações de atualização estão ilegíveis.</translation>
    </message>
    <message>
        <source>The download link is invalid.</source>
        <translation>O link de download é inválido.</translation>
    </message>
    <message>
        <source>Couldn't download the update. Check your connection and try again.</source>
        <translation>Não foi possível baixar a atualização. Verifique sua conexão e tente novamente.</translation>
    </message>
    <message>
        <source>The download didn't pass the integrity check. Please try again.</source>
        <translation>O download não passou na verificação de integridade. Tente novamente.</translation>
    </message>
    <message>
        <source>The downloaded file is missing. Please download again.</source>
        <translation>O arquivo baixado não foi encontrado. Baixe-o novamente.</translation>
    </message>
    <message>
        <source>Brelo update available</source>
        <translation>Atualização do Brelo disponível</translation>
    </message>
    <message>
        <source>Version %@ is ready. Open Settings to download and install.</source>
        <translation>A versão %@ está pronta. Abra os Ajustes para baixar e instalar.</translation>
    </message>

    <!-- area: diagnostics and self-checks -->

    <!-- area: end -->
    <!-- area: shared view texts -->
    <message>
        <source>Critical warning</source>
        <translation>Aviso crítico</translation>
    </message>
    <message>
        <source>%@ media errors</source>
        <translation>%@ erros de mídia</translation>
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
        <translation>hoje</translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation>ontem</translation>
    </message>
    <message>
        <source>%lld days ago</source>
        <translation>há %lld dias</translation>
    </message>
    <!-- area: panel views -->
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>Show details</source>
        <translation>Mostrar detalhes</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Voltar</translation>
    </message>
    <message>
        <source>Space used</source>
        <translation>Espaço usado</translation>
    </message>
    <message>
        <source>Health</source>
        <translation>Saúde</translation>
    </message>
    <message>
        <source>Life used</source>
        <translation>Vida útil consumida</translation>
    </message>
    <message>
        <source>Total written</source>
        <translation>Total gravado</translation>
    </message>
    <message>
        <source>Power-on time</source>
        <translation>Tempo ligado</translation>
    </message>
    <message>
        <source>Single sensor</source>
        <translation>Sensor único</translation>
    </message>
    <message>
        <source>Sensors %@</source>
        <translation>Sensores %@</translation>
    </message>
    <message>
        <source>Temperature unavailable</source>
        <translation>Temperatura indisponível</translation>
    </message>
    <message>
        <source>This drive doesn't expose SMART data.</source>
        <translation>Esta unidade não fornece dados SMART.</translation>
    </message>
    <message>
        <source>Disk recognized: %@</source>
        <translation>Disco reconhecido: %@</translation>
    </message>
    <message>
        <source>Replug the drive, or try another port</source>
        <translation>Reconecte a unidade ou tente outra porta</translation>
    </message>
    <message>
        <source>All drives are hidden</source>
        <translation>Todas as unidades estão ocultas</translation>
    </message>
    <message>
        <source>Turn them back on in Settings → Disks.</source>
        <translation>Ative-as novamente em Ajustes → Discos.</translation>
    </message>
    <message>
        <source>Scanning for drives…</source>
        <translation>Procurando unidades…</translation>
    </message>
    <message>
        <source>The first scan is usually quick.</source>
        <translation>A primeira busca costuma ser rápida.</translation>
    </message>
    <message>
        <source>No external drives found</source>
        <translation>Nenhuma unidade externa encontrada</translation>
    </message>
    <message>
        <source>It appears automatically once connected. There's no need to relaunch Brelo.</source>
        <translation>Ela aparece automaticamente quando conectada. Não é preciso reabrir o Brelo.</translation>
    </message>
    <message>
        <source>Refreshing…</source>
        <translation>Atualizando…</translation>
    </message>
    <message>
        <source>Updated %@</source>
        <translation>Atualizado %@</translation>
    </message>
    <message>
        <source>Refresh now</source>
        <translation>Atualizar agora</translation>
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
        <translation>Sobre o Brelo</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Verificar atualizações…</translation>
    </message>
    <message>
        <source>Quit Brelo</source>
        <translation>Encerrar o Brelo</translation>
    </message>
    <message>
        <source>No system tray</source>
        <translation>Nenhuma bandeja do sistema</translation>
    </message>
    <message>
        <source>Brelo is running, but this desktop has no system tray to show its icon. Install one, such as the AppIndicator extension on GNOME (gnome-shell-extension-appindicator) or a panel with a tray; the icon appears as soon as a tray is there.</source>
        <translation>O Brelo está em execução, mas esta área de trabalho não tem uma bandeja do sistema para mostrar o ícone. Instale uma, como a extensão AppIndicator no GNOME (gnome-shell-extension-appindicator) ou um painel com bandeja; o ícone aparece assim que houver uma bandeja.</translation>
    </message>
</context>
</TS>
