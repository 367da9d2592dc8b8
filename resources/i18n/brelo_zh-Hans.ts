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
        <source>No external drives found</source>
        <translation>未找到外置硬盘</translation>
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
        <translation>关于 Brelo</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>检查更新…</translation>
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
