<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="en_US">
<context>
    <name>Brelo</name>
    <!-- area: drive model, ordering and display texts -->
    <message>
        <source>Failed to read the NVMe log page (error 0x%X).</source>
        <translation>無法讀取 NVMe 日誌頁（錯誤 0x%X）。</translation>
    </message>
    <message>
        <source>This drive is connected through a USB bridge, which doesn't pass through NVMe health logs.</source>
        <translation>此磁碟透過 USB 橋接器連接，無法傳遞 NVMe 健康日誌。</translation>
    </message>
    <message>
        <source>The drive reported no valid temperature.</source>
        <translation>磁碟未回報有效溫度。</translation>
    </message>
    <message>
        <source>Hottest drive</source>
        <translation>溫度最高的磁碟</translation>
    </message>
    <message>
        <source>Choose a drive</source>
        <translation>選擇磁碟</translation>
    </message>
    <message>
        <source>Icon + temperature</source>
        <translation>圖示 + 溫度</translation>
    </message>
    <message>
        <source>Only when abnormal</source>
        <translation>僅在異常時</translation>
    </message>
    <message>
        <source>Icon only</source>
        <translation>僅圖示</translation>
    </message>
    <message>
        <source>Stable order</source>
        <translation>固定順序</translation>
    </message>
    <message>
        <source>By temperature</source>
        <translation>依溫度</translation>
    </message>
    <message>
        <source>Built-in</source>
        <translation>內建</translation>
    </message>
    <message>
        <source>Unreadable</source>
        <translation>無法讀取</translation>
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
        <translation>%@ 溫度過高</translation>
    </message>
    <message>
        <source>Currently %@, above the %@ threshold.</source>
        <translation>目前 %@，已超過 %@ 臨界值。</translation>
    </message>
    <message>
        <source>%@ has cooled down</source>
        <translation>%@ 已降溫</translation>
    </message>
    <message>
        <source>Currently %@.</source>
        <translation>目前 %@。</translation>
    </message>
    <message>
        <source>%@ health warning</source>
        <translation>%@ 健康警告</translation>
    </message>
    <message>
        <source>SMART reported a warning bit or a data integrity error.</source>
        <translation>SMART 回報了警告位元或資料完整性錯誤。</translation>
    </message>
    <message>
        <source>External drive</source>
        <translation>外接硬碟</translation>
    </message>

    <!-- area: updater -->
    <message>
        <source>Couldn't reach the update server.</source>
        <translation>無法連線到更新伺服器。</translation>
    </message>
    <message>
        <source>The update info is unreadable.</source>
        <translation>無法讀取更新資訊。</translation>
    </message>
    <message>
        <source>The download link is invalid.</source>
        <translation>下載連結無效。</translation>
    </message>
    <message>
        <source>Couldn't download the update. Check your connection and try again.</source>
        <translation>無法下載更新。請檢查網路連線後再試一次。</translation>
    </message>
    <message>
        <source>The download didn't pass the integrity check. Please try again.</source>
        <translation>下載的檔案未通過完整性檢查，請再試一次。</translation>
    </message>
    <message>
        <source>The downloaded file is missing. Please download again.</source>
        <translation>找不到已下載的檔案，請重新下載。</translation>
    </message>
    <message>
        <source>Brelo update available</source>
        <translation>Brelo 有可用的更新</translation>
    </message>
    <message>
        <source>Version %@ is ready. Open Settings to download and install.</source>
        <translation>版本 %@ 已準備就緒。打開設定即可下載並安裝。</translation>
    </message>

    <!-- area: diagnostics and self-checks -->

    <!-- area: end -->
    <!-- area: shared view texts -->
    <message>
        <source>Critical warning</source>
        <translation>嚴重警告</translation>
    </message>
    <message>
        <source>%@ media errors</source>
        <translation>%@ 個媒體錯誤</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Spare %@</source>
        <translation>備用空間 %@</translation>
    </message>
    <message>
        <source>%@ h</source>
        <translation>%@ 小時</translation>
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
        <translation>顯示詳細資訊</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Space used</source>
        <translation>已用空間</translation>
    </message>
    <message>
        <source>Health</source>
        <translation>健康狀況</translation>
    </message>
    <message>
        <source>Life used</source>
        <translation>已用壽命</translation>
    </message>
    <message>
        <source>Total written</source>
        <translation>總寫入量</translation>
    </message>
    <message>
        <source>Power-on time</source>
        <translation>通電時間</translation>
    </message>
    <message>
        <source>Single sensor</source>
        <translation>單一感測器</translation>
    </message>
    <message>
        <source>Sensors %@</source>
        <translation>感測器 %@</translation>
    </message>
    <message>
        <source>Temperature unavailable</source>
        <translation>無法取得溫度</translation>
    </message>
    <message>
        <source>This drive doesn't expose SMART data.</source>
        <translation>此硬碟不提供 SMART 資料。</translation>
    </message>
    <message>
        <source>Disk recognized: %@</source>
        <translation>已識別磁碟：%@</translation>
    </message>
    <message>
        <source>Replug the drive, or try another port</source>
        <translation>請重新插拔硬碟，或換一個連接埠</translation>
    </message>
    <message>
        <source>All drives are hidden</source>
        <translation>所有硬碟都已隱藏</translation>
    </message>
    <message>
        <source>Turn them back on in Settings → Disks.</source>
        <translation>可在「設定 → 磁碟」中重新開啟。</translation>
    </message>
    <message>
        <source>Scanning for drives…</source>
        <translation>正在尋找硬碟…</translation>
    </message>
    <message>
        <source>The first scan is usually quick.</source>
        <translation>首次尋找通常很快。</translation>
    </message>
    <message>
        <source>No external drives found</source>
        <translation>找不到外接硬碟</translation>
    </message>
    <message>
        <source>It appears automatically once connected. There's no need to relaunch Brelo.</source>
        <translation>連接後會自動出現，無需重新啟動 Brelo。</translation>
    </message>
    <message>
        <source>Refreshing…</source>
        <translation>正在重新整理…</translation>
    </message>
    <message>
        <source>Updated %@</source>
        <translation>更新於 %@</translation>
    </message>
    <message>
        <source>Refresh now</source>
        <translation>立即重新整理</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>設定…</translation>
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
        <translation>下午8:59</translation>
    </message>
    <!-- area: tray item and its menu -->
    <message>
        <source>About Brelo</source>
        <translation>關於 Brelo</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>重新整理</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>檢查更新…</translation>
    </message>
    <message>
        <source>Quit Brelo</source>
        <translation>結束 Brelo</translation>
    </message>
    <message>
        <source>No system tray</source>
        <translation>沒有系統匣</translation>
    </message>
    <message>
        <source>Brelo is running, but this desktop has no system tray to show its icon. Install one, such as the AppIndicator extension on GNOME (gnome-shell-extension-appindicator) or a panel with a tray; the icon appears as soon as a tray is there.</source>
        <translation>Brelo 正在執行，但這個桌面沒有可顯示圖示的系統匣。請安裝一個，例如 GNOME 上的 AppIndicator 擴充功能（gnome-shell-extension-appindicator），或附系統匣的面板；系統匣一出現，圖示就會顯示。</translation>
    </message>
</context>
</TS>
