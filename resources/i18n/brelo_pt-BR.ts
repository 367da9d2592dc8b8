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

    <!-- area: settings window, general pane, updates section, about view -->
    <message>
        <source>General</source>
        <translation>Geral</translation>
    </message>
    <message>
        <source>Disks</source>
        <translation>Discos</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Notificações</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Apoiar</translation>
    </message>
    <message>
        <source>FAQ</source>
        <translation>Perguntas</translation>
    </message>
    <message>
        <source>Refresh interval</source>
        <translation>Intervalo de atualização</translation>
    </message>
    <message>
        <source>%lld s</source>
        <translation>%lld s</translation>
    </message>
    <message>
        <source>Temperature unit</source>
        <translation>Unidade de temperatura</translation>
    </message>
    <message>
        <source>Tray shows</source>
        <translation>A bandeja mostra</translation>
    </message>
    <message>
        <source>Temperature from</source>
        <translation>Temperatura de</translation>
    </message>
    <message>
        <source>Which drive</source>
        <translation>Qual disco</translation>
    </message>
    <message>
        <source>List order</source>
        <translation>Ordem da lista</translation>
    </message>
    <message>
        <source>Open panel on hover</source>
        <translation>Abrir o painel ao passar o ponteiro</translation>
    </message>
    <message>
        <source>Panel opens only on click</source>
        <translation>O painel abre só com um clique</translation>
    </message>
    <message>
        <source>Launch at login</source>
        <translation>Abrir ao iniciar sessão</translation>
    </message>
    <message>
        <source>About Brelo</source>
        <translation>Sobre o Brelo</translation>
    </message>
    <message>
        <source>Show version and contact</source>
        <translation>Mostrar versão e contato</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Atualizações</translation>
    </message>
    <message>
        <source>Last checked %@</source>
        <translation>Última verificação: %@</translation>
    </message>
    <message>
        <source>Check Now</source>
        <translation>Verificar agora</translation>
    </message>
    <message>
        <source>Checking for updates…</source>
        <translation>Procurando atualizações…</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Tentar de novo</translation>
    </message>
    <message>
        <source>Version %@ available</source>
        <translation>Versão %@ disponível</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Pular</translation>
    </message>
    <message>
        <source>Download &amp; Install</source>
        <translation>Baixar e instalar</translation>
    </message>
    <message>
        <source>Downloading update…</source>
        <translation>Baixando atualização…</translation>
    </message>
    <message>
        <source>%lld%</source>
        <translation>%lld%</translation>
    </message>
    <message>
        <source>Update downloaded</source>
        <translation>Atualização baixada</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Instalar</translation>
    </message>
    <message>
        <source>Opening installer…</source>
        <translation>Abrindo o instalador…</translation>
    </message>
    <message>
        <source>Brelo</source>
        <translation>Brelo</translation>
    </message>
    <message>
        <source>External drive temperature monitoring</source>
        <translation>Monitoramento da temperatura de discos externos</translation>
    </message>
    <message>
        <source>Reads NVMe health logs natively</source>
        <translation>Lê os registros de saúde NVMe de forma nativa</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Contato</translation>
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
        <source>Temperature</source>
        <translation>Temperatura</translation>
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
        <source>No NVMe drives found</source>
        <translation>Nenhuma unidade NVMe encontrada</translation>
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
        <translation>Mostrar o disco interno</translation>
    </message>
    <message>
        <source>Renaming only changes the display, to tell apart two drives of the same model. The built-in drive keeps its system name.</source>
        <translation>Renomear muda apenas a exibição, para distinguir dois discos do mesmo modelo. O disco interno mantém o nome do sistema.</translation>
    </message>
    <message>
        <source>No external drives detected</source>
        <translation>Nenhum disco externo detectado</translation>
    </message>
    <message>
        <source>Why won't my USB drive appear?</source>
        <translation>Por que meu disco USB não aparece?</translation>
    </message>
    <message>
        <source>Click to rename</source>
        <translation>Clique para renomear</translation>
    </message>
    <message>
        <source>Drive name</source>
        <translation>Nome do disco</translation>
    </message>
    <message>
        <source>Drive name: %@</source>
        <translation>Nome do disco: %@</translation>
    </message>
    <message>
        <source>Show %@</source>
        <translation>Mostrar %@</translation>
    </message>
    <message>
        <source>Notify when the temperature is high</source>
        <translation>Avisar quando a temperatura estiver alta</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Limite</translation>
    </message>
    <message>
        <source>Notify when drive health is poor</source>
        <translation>Avisar quando a saúde do disco estiver ruim</translation>
    </message>
    <message>
        <source>Notify again once the temperature drops back</source>
        <translation>Avisar de novo quando a temperatura voltar a cair</translation>
    </message>
    <message>
        <source>Colors follow the threshold: amber from %@, red from %@.</source>
        <translation>As cores seguem o limite: âmbar a partir de %@, vermelho a partir de %@.</translation>
    </message>
    <message>
        <source>No notification service is running, so alerts can't be shown.</source>
        <translation>Nenhum serviço de notificações está em execução, então os alertas não podem aparecer.</translation>
    </message>
    <message>
        <source>Open Notification Settings</source>
        <translation>Abrir ajustes de notificações</translation>
    </message>
    <message>
        <source>Why don't my USB drives show a temperature?</source>
        <translation>Por que meus discos USB não mostram a temperatura?</translation>
    </message>
    <message>
        <source>Temperature is stored in the drive's NVMe health log. A USB enclosure sits behind a bridge chip that doesn't pass that log through, so Linux never sees it. Brelo lists only drives it can actually read, so the panel never shows a row without a number.</source>
        <translation>A temperatura fica no registro de saúde NVMe do disco. Um gabinete USB fica atrás de um chip ponte que não repassa esse registro, então o Linux nunca o vê. O Brelo lista só os discos que consegue ler de fato, para que o painel nunca mostre uma linha sem número.</translation>
    </message>
    <message>
        <source>Which external drives work?</source>
        <translation>Quais discos externos funcionam?</translation>
    </message>
    <message>
        <source>An NVMe drive in a Thunderbolt or USB4 enclosure — Linux shows it as an NVMe device. The same enclosure drops to USB mode with a USB 3 cable or a plain USB port, and the reading disappears with it. Move it back to the Thunderbolt port and it returns.</source>
        <translation>Um disco NVMe num gabinete Thunderbolt ou USB4 — o Linux o mostra como um dispositivo NVMe. O mesmo gabinete cai para o modo USB com um cabo USB 3 ou uma porta USB comum, e a leitura some junto. Volte para a porta Thunderbolt e ela reaparece.</translation>
    </message>
    <message>
        <source>Why does Brelo need a helper program?</source>
        <translation>Por que o Brelo precisa de um programa auxiliar?</translation>
    </message>
    <message>
        <source>Linux lets only the administrator read a drive's health log. Brelo itself runs as you and asks its small helper, brelo-nvme-helper, which holds that one right, reads that one log and does nothing else. Installing Brelo with sudo or from its package gives the helper its right.</source>
        <translation>No Linux, só o administrador pode ler o registro de saúde de um disco. O Brelo roda como você e pede ao seu pequeno auxiliar, brelo-nvme-helper, que tem só essa permissão, lê só esse registro e não faz mais nada. Instalar o Brelo com sudo ou pelo pacote dá ao auxiliar a sua permissão.</translation>
    </message>
    <message>
        <source>Why doesn't the built-in drive send heat alerts?</source>
        <translation>Por que o disco interno não envia alertas de calor?</translation>
    </message>
    <message>
        <source>A built-in SSD hits 70°C during exports or builds, and there's nothing you could do about it — it can't be moved somewhere cooler. An alert would only be noise, so notifications cover external drives only.</source>
        <translation>Um SSD interno chega a 70°C durante exportações ou compilações, e não haveria nada a fazer — ele não pode ir para um lugar mais fresco. Um alerta seria só ruído, então as notificações valem apenas para discos externos.</translation>
    </message>
    <message>
        <source>What does the warning triangle next to a drive mean?</source>
        <translation>O que significa o triângulo de aviso ao lado de um disco?</translation>
    </message>
    <message>
        <source>The disk was detected but this read came back empty — usually a loose cable, or a drive unplugged mid-scan. Replug it, or try another port.</source>
        <translation>O disco foi detectado, mas esta leitura voltou vazia — geralmente um cabo frouxo, ou um disco desconectado no meio da varredura. Reconecte-o ou tente outra porta.</translation>
    </message>
    <message>
        <source>Brelo is free</source>
        <translation>O Brelo é gratuito</translation>
    </message>
    <message>
        <source>Every feature is included — temperatures, alerts, unlimited drives. No trial, no license code.</source>
        <translation>Todos os recursos estão incluídos — temperaturas, alertas, discos ilimitados. Sem teste, sem código de licença.</translation>
    </message>
    <message>
        <source>Support on Ko-fi</source>
        <translation>Apoiar no Ko-fi</translation>
    </message>
    <message>
        <source>In China? Scan with Alipay</source>
        <translation>Na China? Escaneie com o Alipay</translation>
    </message>
    <message>
        <source>Brelo is built and maintained by one person. If it saves a drive for you, a coffee helps keep it going.</source>
        <translation>O Brelo é feito e mantido por uma só pessoa. Se ele salvar um disco seu, um café ajuda a mantê-lo.</translation>
    </message>

    <!-- area: tray item and its menu -->
    <message>
        <source>Refresh</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Verificar atualizações…</translation>
    </message>
    <message>
        <source>Open Brelo</source>
        <translation>Abrir Brelo</translation>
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
