<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en_US">
<context>
    <name>Brelo</name>
    <!-- area: drive model, ordering and display texts -->
    <message>
        <source>Failed to read the NVMe log page (error 0x%X).</source>
        <translation>无法读取 NVMe 日志页（错误 0x%X）。</translation>
    </message>
    <message>
        <source>This drive is connected through a USB bridge, which doesn't pass through NVMe health logs.</source>
        <translation>此硬盘通过 USB 桥接器连接，无法透传 NVMe 健康日志。</translation>
    </message>
    <message>
        <source>The drive reported no valid temperature.</source>
        <translation>硬盘未报告有效温度。</translation>
    </message>
    <message>
        <source>Hottest drive</source>
        <translation>温度最高的硬盘</translation>
    </message>
    <message>
        <source>Choose a drive</source>
        <translation>选择硬盘</translation>
    </message>
    <message>
        <source>Icon + temperature</source>
        <translation>图标 + 温度</translation>
    </message>
    <message>
        <source>Only when abnormal</source>
        <translation>仅在异常时</translation>
    </message>
    <message>
        <source>Icon only</source>
        <translation>仅图标</translation>
    </message>
    <message>
        <source>Stable order</source>
        <translation>固定顺序</translation>
    </message>
    <message>
        <source>By temperature</source>
        <translation>按温度</translation>
    </message>
    <message>
        <source>Built-in</source>
        <translation>内置</translation>
    </message>
    <message>
        <source>Unreadable</source>
        <translation>无法读取</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>

    <!-- area: NVMe reader -->

    <!-- area: discovery and volumes -->

    <!-- area: preferences -->

    <!-- area: drive store and alerts -->
    <message>
        <source>%@ is running hot</source>
        <translation>%@ 温度过高</translation>
    </message>
    <message>
        <source>Currently %@, above the %@ threshold.</source>
        <translation>当前 %@，已超过 %@ 阈值。</translation>
    </message>
    <message>
        <source>%@ has cooled down</source>
        <translation>%@ 已降温</translation>
    </message>
    <message>
        <source>Currently %@.</source>
        <translation>当前 %@。</translation>
    </message>
    <message>
        <source>%@ health warning</source>
        <translation>%@ 健康警告</translation>
    </message>
    <message>
        <source>SMART reported a warning bit or a data integrity error.</source>
        <translation>SMART 报告了警告位或数据完整性错误。</translation>
    </message>
    <message>
        <source>External drive</source>
        <translation>外置硬盘</translation>
    </message>

    <!-- area: updater -->
    <message>
        <source>Couldn't reach the update server.</source>
        <translation>无法连接更新服务器。</translation>
    </message>
    <message>
        <source>The update info is unreadable.</source>
        <translation>无法读取更新信息。</translation>
    </message>
    <message>
        <source>The download link is invalid.</source>
        <translation>下载链接无效。</translation>
    </message>
    <message>
        <source>Couldn't download the update. Check your connection and try again.</source>
        <translation>无法下载更新。请检查网络连接后重试。</translation>
    </message>
    <message>
        <source>The download didn't pass the integrity check. Please try again.</source>
        <translation>下载的文件未通过完整性校验，请重试。</translation>
    </message>
    <message>
        <source>The downloaded file is missing. Please download again.</source>
        <translation>找不到已下载的文件，请重新下载。</translation>
    </message>
    <message>
        <source>Brelo update available</source>
        <translation>Brelo 有可用更新</translation>
    </message>
    <message>
        <source>Version %@ is ready. Open Settings to download and install.</source>
        <translation>版本 %@ 已就绪。打开设置即可下载并安装。</translation>
    </message>

    <!-- area: diagnostics and self-checks -->

    <!-- area: end -->
    <!-- area: shared view texts -->
    <message>
        <source>Critical warning</source>
        <translation>严重警告</translation>
    </message>
    <message>
        <source>%@ media errors</source>
        <translation>%@ 个介质错误</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Spare %@</source>
        <translation>备用空间 %@</translation>
    </message>
    <message>
        <source>%@ h</source>
        <translation>%@ 小时</translation>
    </message>
    <message>
        <source>today</source>
        <translation>今天</translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation>昨天</translation>
    </message>
    <message>
        <source>%lld days ago</source>
        <translation>%lld 天前</translation>
    </message>

    <!-- area: settings window, general pane, updates section, about view -->
    <message>
        <source>General</source>
        <translation>通用</translation>
    </message>
    <message>
        <source>Disks</source>
        <translation>磁盘</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>通知</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>支持</translation>
    </message>
    <message>
        <source>FAQ</source>
        <translation>常见问题</translation>
    </message>
    <message>
        <source>Refresh interval</source>
        <translation>刷新间隔</translation>
    </message>
    <message>
        <source>%lld s</source>
        <translation>%lld 秒</translation>
    </message>
    <message>
        <source>Temperature unit</source>
        <translation>温度单位</translation>
    </message>
    <message>
        <source>Tray shows</source>
        <translation>托盘显示</translation>
    </message>
    <message>
        <source>Temperature from</source>
        <translation>温度来源</translation>
    </message>
    <message>
        <source>Which drive</source>
        <translation>哪个磁盘</translation>
    </message>
    <message>
        <source>List order</source>
        <translation>列表顺序</translation>
    </message>
    <message>
        <source>Open panel on hover</source>
        <translation>悬停时打开面板</translation>
    </message>
    <message>
        <source>Panel opens only on click</source>
        <translation>面板仅在点击时打开</translation>
    </message>
    <message>
        <source>Launch at login</source>
        <translation>登录时启动</translation>
    </message>
    <message>
        <source>About Brelo</source>
        <translation>关于 Brelo</translation>
    </message>
    <message>
        <source>Show version and contact</source>
        <translation>显示版本和联系方式</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Last checked %@</source>
        <translation>上次检查：%@</translation>
    </message>
    <message>
        <source>Check Now</source>
        <translation>立即检查</translation>
    </message>
    <message>
        <source>Checking for updates…</source>
        <translation>正在检查更新…</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Version %@ available</source>
        <translation>版本 %@ 可用</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>跳过</translation>
    </message>
    <message>
        <source>Download &amp; Install</source>
        <translation>下载并安装</translation>
    </message>
    <message>
        <source>Downloading update…</source>
        <translation>正在下载更新…</translation>
    </message>
    <message>
        <source>%lld%</source>
        <translation>%lld%</translation>
    </message>
    <message>
        <source>Update downloaded</source>
        <translation>更新已下载</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>安装</translation>
    </message>
    <message>
        <source>Opening installer…</source>
        <translation>正在打开安装程序…</translation>
    </message>
    <message>
        <source>Brelo</source>
        <translation>Brelo</translation>
    </message>
    <message>
        <source>External drive temperature monitoring</source>
        <translation>外置硬盘温度监控</translation>
    </message>
    <message>
        <source>Reads NVMe health logs natively</source>
        <translation>原生读取 NVMe 健康日志</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>联系</translation>
    </message>

    <!-- area: panel views -->
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>Show details</source>
        <translation>显示详细信息</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Space used</source>
        <translation>已用空间</translation>
    </message>
    <message>
        <source>Health</source>
        <translation>健康状况</translation>
    </message>
    <message>
        <source>Life used</source>
        <translation>已用寿命</translation>
    </message>
    <message>
        <source>Total written</source>
        <translation>总写入量</translation>
    </message>
    <message>
        <source>Power-on time</source>
        <translation>通电时间</translation>
    </message>
    <message>
        <source>Single sensor</source>
        <translation>单个传感器</translation>
    </message>
    <message>
        <source>Sensors %@</source>
        <translation>传感器 %@</translation>
    </message>
    <message>
        <source>Temperature unavailable</source>
        <translation>无法获取温度</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>温度</translation>
    </message>
    <message>
        <source>This drive doesn't expose SMART data.</source>
        <translation>此硬盘不提供 SMART 数据。</translation>
    </message>
    <message>
        <source>Disk recognized: %@</source>
        <translation>已识别磁盘：%@</translation>
    </message>
    <message>
        <source>Replug the drive, or try another port</source>
        <translation>请重新插拔硬盘，或换一个接口</translation>
    </message>
    <message>
        <source>All drives are hidden</source>
        <translation>所有硬盘都已隐藏</translation>
    </message>
    <message>
        <source>Turn them back on in Settings → Disks.</source>
        <translation>可在“设置 → 磁盘”中重新打开。</translation>
    </message>
    <message>
        <source>Scanning for drives…</source>
        <translation>正在查找硬盘…</translation>
    </message>
    <message>
        <source>The first scan is usually quick.</source>
        <translation>首次查找通常很快。</translation>
    </message>
    <message>
        <source>No NVMe drives found</source>
        <translation>未找到 NVMe 硬盘</translation>
    </message>
    <message>
        <source>It appears automatically once connected. There's no need to relaunch Brelo.</source>
        <translation>连接后会自动出现，无需重新启动 Brelo。</translation>
    </message>
    <message>
        <source>Refreshing…</source>
        <translation>正在刷新…</translation>
    </message>
    <message>
        <source>Updated %@</source>
        <translation>更新于 %@</translation>
    </message>
    <message>
        <source>Refresh now</source>
        <translation>立即刷新</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>设置…</translation>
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
        <translation>显示内置磁盘</translation>
    </message>
    <message>
        <source>Renaming only changes the display, to tell apart two drives of the same model. The built-in drive keeps its system name.</source>
        <translation>重命名只改变显示，用于区分同一型号的两块磁盘。内置磁盘保留其系统名称。</translation>
    </message>
    <message>
        <source>No external drives detected</source>
        <translation>未检测到外置磁盘</translation>
    </message>
    <message>
        <source>Why won't my USB drive appear?</source>
        <translation>为什么我的 USB 磁盘没有出现？</translation>
    </message>
    <message>
        <source>Click to rename</source>
        <translation>点按以重命名</translation>
    </message>
    <message>
        <source>Drive name</source>
        <translation>磁盘名称</translation>
    </message>
    <message>
        <source>Drive name: %@</source>
        <translation>磁盘名称：%@</translation>
    </message>
    <message>
        <source>Show %@</source>
        <translation>显示 %@</translation>
    </message>
    <message>
        <source>Notify when the temperature is high</source>
        <translation>温度过高时通知</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>阈值</translation>
    </message>
    <message>
        <source>Notify when drive health is poor</source>
        <translation>磁盘健康状况不佳时通知</translation>
    </message>
    <message>
        <source>Notify again once the temperature drops back</source>
        <translation>温度回落后再次通知</translation>
    </message>
    <message>
        <source>Colors follow the threshold: amber from %@, red from %@.</source>
        <translation>颜色随阈值变化：%@起为琥珀色，%@起为红色。</translation>
    </message>
    <message>
        <source>No notification service is running, so alerts can't be shown.</source>
        <translation>没有正在运行的通知服务，因此无法显示提醒。</translation>
    </message>
    <message>
        <source>Open Notification Settings</source>
        <translation>打开通知设置</translation>
    </message>
    <message>
        <source>Why don't my USB drives show a temperature?</source>
        <translation>为什么我的 USB 磁盘不显示温度？</translation>
    </message>
    <message>
        <source>Temperature is stored in the drive's NVMe health log. A USB enclosure sits behind a bridge chip that doesn't pass that log through, so Linux never sees it. Brelo lists only drives it can actually read, so the panel never shows a row without a number.</source>
        <translation>温度记录在磁盘的 NVMe 健康日志中。USB 硬盘盒位于不转发该日志的桥接芯片之后，因此 Linux 根本看不到它。Brelo 只列出真正能读取的磁盘，所以面板中不会出现没有数字的行。</translation>
    </message>
    <message>
        <source>Which external drives work?</source>
        <translation>哪些外置磁盘可用？</translation>
    </message>
    <message>
        <source>An NVMe drive in a Thunderbolt or USB4 enclosure — Linux shows it as an NVMe device. The same enclosure drops to USB mode with a USB 3 cable or a plain USB port, and the reading disappears with it. Move it back to the Thunderbolt port and it returns.</source>
        <translation>装在雷雳或 USB4 硬盘盒中的 NVMe 磁盘 — Linux 会把它识别为 NVMe 设备。同一个硬盘盒若用 USB 3 线或普通 USB 端口，就会降为 USB 模式，读数也随之消失。插回雷雳端口即可恢复。</translation>
    </message>
    <message>
        <source>Why does Brelo need a helper program?</source>
        <translation>为什么 Brelo 需要辅助程序？</translation>
    </message>
    <message>
        <source>Linux lets only the administrator read a drive's health log. Brelo itself runs as you and asks its small helper, brelo-nvme-helper, which holds that one right, reads that one log and does nothing else. Installing Brelo with sudo or from its package gives the helper its right.</source>
        <translation>在 Linux 上，只有管理员能读取磁盘的健康日志。Brelo 本身以你的身份运行，并请它的小辅助程序 brelo-nvme-helper 来读取；该程序只拥有这一项权限，只读这一份日志，别的什么也不做。用 sudo 或软件包安装 Brelo，辅助程序就会获得这项权限。</translation>
    </message>
    <message>
        <source>Why doesn't the built-in drive send heat alerts?</source>
        <translation>为什么内置磁盘不发送高温提醒？</translation>
    </message>
    <message>
        <source>A built-in SSD hits 70°C during exports or builds, and there's nothing you could do about it — it can't be moved somewhere cooler. An alert would only be noise, so notifications cover external drives only.</source>
        <translation>内置 SSD 在导出或编译时会达到 70°C，而你对此无能为力 — 它没法挪到更凉快的地方。提醒只会成为干扰，所以通知只针对外置磁盘。</translation>
    </message>
    <message>
        <source>What does the warning triangle next to a drive mean?</source>
        <translation>磁盘旁边的警告三角形是什么意思？</translation>
    </message>
    <message>
        <source>The disk was detected but this read came back empty — usually a loose cable, or a drive unplugged mid-scan. Replug it, or try another port.</source>
        <translation>已检测到磁盘，但这次读取结果为空 — 通常是线缆松动，或扫描中途拔出了磁盘。请重新插入，或换一个端口试试。</translation>
    </message>
    <message>
        <source>Brelo is free</source>
        <translation>Brelo 免费</translation>
    </message>
    <message>
        <source>Every feature is included — temperatures, alerts, unlimited drives. No trial, no license code.</source>
        <translation>包含全部功能 — 温度、提醒、不限磁盘数量。没有试用期，也没有许可证代码。</translation>
    </message>
    <message>
        <source>Support on Ko-fi</source>
        <translation>在 Ko-fi 上支持</translation>
    </message>
    <message>
        <source>In China? Scan with Alipay</source>
        <translation>在中国？用支付宝扫码</translation>
    </message>
    <message>
        <source>Brelo is built and maintained by one person. If it saves a drive for you, a coffee helps keep it going.</source>
        <translation>Brelo 由一个人开发和维护。如果它帮你保住了一块磁盘，请杯咖啡就能帮它继续下去。</translation>
    </message>

    <!-- area: tray item and its menu -->
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>检查更新…</translation>
    </message>
    <message>
        <source>Open Brelo</source>
        <translation>打开 Brelo</translation>
    </message>
    <message>
        <source>Quit Brelo</source>
        <translation>退出 Brelo</translation>
    </message>
    <message>
        <source>No system tray</source>
        <translation>没有系统托盘</translation>
    </message>
    <message>
        <source>Brelo is running, but this desktop has no system tray to show its icon. Install one, such as the AppIndicator extension on GNOME (gnome-shell-extension-appindicator) or a panel with a tray; the icon appears as soon as a tray is there.</source>
        <translation>Brelo 正在运行，但这个桌面没有可显示图标的系统托盘。请安装一个，例如 GNOME 上的 AppIndicator 扩展（gnome-shell-extension-appindicator），或带托盘的面板；托盘一出现，图标就会显示。</translation>
    </message>
</context>
</TS>
