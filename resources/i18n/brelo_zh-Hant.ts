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

    <!-- area: settings window, general pane, updates section, about view -->
    <message>
        <source>General</source>
        <translation>一般</translation>
    </message>
    <message>
        <source>Disks</source>
        <translation>磁碟</translation>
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
        <translation>常見問題</translation>
    </message>
    <message>
        <source>Refresh interval</source>
        <translation>重新整理間隔</translation>
    </message>
    <message>
        <source>%lld s</source>
        <translation>%lld 秒</translation>
    </message>
    <message>
        <source>Temperature unit</source>
        <translation>溫度單位</translation>
    </message>
    <message>
        <source>Tray shows</source>
        <translation>系統匣顯示</translation>
    </message>
    <message>
        <source>Temperature from</source>
        <translation>溫度來源</translation>
    </message>
    <message>
        <source>Which drive</source>
        <translation>哪個磁碟</translation>
    </message>
    <message>
        <source>List order</source>
        <translation>列表順序</translation>
    </message>
    <message>
        <source>Open panel on hover</source>
        <translation>滑過時開啟面板</translation>
    </message>
    <message>
        <source>Panel opens only on click</source>
        <translation>面板僅在點按時開啟</translation>
    </message>
    <message>
        <source>Launch at login</source>
        <translation>登入時啟動</translation>
    </message>
    <message>
        <source>About Brelo</source>
        <translation>關於 Brelo</translation>
    </message>
    <message>
        <source>Show version and contact</source>
        <translation>顯示版本與聯絡方式</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Last checked %@</source>
        <translation>上次檢查：%@</translation>
    </message>
    <message>
        <source>Check Now</source>
        <translation>立即檢查</translation>
    </message>
    <message>
        <source>Checking for updates…</source>
        <translation>正在檢查更新…</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>再試一次</translation>
    </message>
    <message>
        <source>Version %@ available</source>
        <translation>版本 %@ 可供使用</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>略過</translation>
    </message>
    <message>
        <source>Download &amp; Install</source>
        <translation>下載並安裝</translation>
    </message>
    <message>
        <source>Downloading update…</source>
        <translation>正在下載更新…</translation>
    </message>
    <message>
        <source>%lld%</source>
        <translation>%lld%</translation>
    </message>
    <message>
        <source>Update downloaded</source>
        <translation>更新已下載</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>安裝</translation>
    </message>
    <message>
        <source>Opening installer…</source>
        <translation>正在開啟安裝程式…</translation>
    </message>
    <message>
        <source>Brelo</source>
        <translation>Brelo</translation>
    </message>
    <message>
        <source>External drive temperature monitoring</source>
        <translation>外接磁碟溫度監控</translation>
    </message>
    <message>
        <source>Reads NVMe health logs natively</source>
        <translation>原生讀取 NVMe 健康記錄</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>聯絡</translation>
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
        <source>Temperature</source>
        <translation>溫度</translation>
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
        <source>No NVMe drives found</source>
        <translation>找不到 NVMe 硬碟</translation>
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
        <source>%lld°</source>
        <translation>%lld°</translation>
    </message>
    <message>
        <source>20:59</source>
        <translation>下午8:59</translation>
    </message>

    <!-- area: settings panes: disks, notifications, FAQ, support -->
    <message>
        <source>Show built-in drive</source>
        <translation>顯示內建磁碟</translation>
    </message>
    <message>
        <source>Renaming only changes the display, to tell apart two drives of the same model. The built-in drive keeps its system name.</source>
        <translation>重新命名只會改變顯示，用來分辨同一型號的兩顆磁碟。內建磁碟保留其系統名稱。</translation>
    </message>
    <message>
        <source>No external drives detected</source>
        <translation>未偵測到外接磁碟</translation>
    </message>
    <message>
        <source>Why won't my USB drive appear?</source>
        <translation>為什麼我的 USB 磁碟沒有出現？</translation>
    </message>
    <message>
        <source>Click to rename</source>
        <translation>按一下以重新命名</translation>
    </message>
    <message>
        <source>Drive name</source>
        <translation>磁碟名稱</translation>
    </message>
    <message>
        <source>Drive name: %@</source>
        <translation>磁碟名稱：%@</translation>
    </message>
    <message>
        <source>Show %@</source>
        <translation>顯示 %@</translation>
    </message>
    <message>
        <source>Notify when the temperature is high</source>
        <translation>溫度過高時通知</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>閾值</translation>
    </message>
    <message>
        <source>Notify when drive health is poor</source>
        <translation>磁碟健康狀況不佳時通知</translation>
    </message>
    <message>
        <source>Notify again once the temperature drops back</source>
        <translation>溫度回落後再次通知</translation>
    </message>
    <message>
        <source>Colors follow the threshold: amber from %@, red from %@.</source>
        <translation>顏色隨閾值變化：%@起為琥珀色，%@起為紅色。</translation>
    </message>
    <message>
        <source>No notification service is running, so alerts can't be shown.</source>
        <translation>沒有正在執行的通知服務，因此無法顯示提醒。</translation>
    </message>
    <message>
        <source>Open Notification Settings</source>
        <translation>打開通知設定</translation>
    </message>
    <message>
        <source>Why don't my USB drives show a temperature?</source>
        <translation>為什麼我的 USB 磁碟不顯示溫度？</translation>
    </message>
    <message>
        <source>Temperature is stored in the drive's NVMe health log. A USB enclosure sits behind a bridge chip that doesn't pass that log through, so Linux never sees it. Brelo lists only drives it can actually read, so the panel never shows a row without a number.</source>
        <translation>溫度記錄在磁碟的 NVMe 健康日誌中。USB 外接盒位於不轉送該日誌的橋接晶片之後，因此 Linux 根本看不到它。Brelo 只列出真正能讀取的磁碟，所以面板中不會出現沒有數字的列。</translation>
    </message>
    <message>
        <source>Which external drives work?</source>
        <translation>哪些外接磁碟可用？</translation>
    </message>
    <message>
        <source>An NVMe drive in a Thunderbolt or USB4 enclosure — Linux shows it as an NVMe device. The same enclosure drops to USB mode with a USB 3 cable or a plain USB port, and the reading disappears with it. Move it back to the Thunderbolt port and it returns.</source>
        <translation>裝在 Thunderbolt 或 USB4 外接盒中的 NVMe 磁碟 — Linux 會把它辨識為 NVMe 裝置。同一個外接盒若用 USB 3 線或一般 USB 埠，就會降為 USB 模式，讀數也隨之消失。插回 Thunderbolt 埠即可恢復。</translation>
    </message>
    <message>
        <source>Why does Brelo need a helper program?</source>
        <translation>為什麼 Brelo 需要輔助程式？</translation>
    </message>
    <message>
        <source>Linux lets only the administrator read a drive's health log. Brelo itself runs as you and asks its small helper, brelo-nvme-helper, which holds that one right, reads that one log and does nothing else. Installing Brelo with sudo or from its package gives the helper its right.</source>
        <translation>在 Linux 上，只有管理員能讀取磁碟的健康日誌。Brelo 本身以你的身分執行，並請它的小輔助程式 brelo-nvme-helper 來讀取；該程式只擁有這一項權限，只讀這一份日誌，其他什麼也不做。用 sudo 或套件安裝 Brelo，輔助程式就會取得這項權限。</translation>
    </message>
    <message>
        <source>Why doesn't the built-in drive send heat alerts?</source>
        <translation>為什麼內建磁碟不發送高溫提醒？</translation>
    </message>
    <message>
        <source>A built-in SSD hits 70°C during exports or builds, and there's nothing you could do about it — it can't be moved somewhere cooler. An alert would only be noise, so notifications cover external drives only.</source>
        <translation>內建 SSD 在匯出或編譯時會達到 70°C，而你對此無能為力 — 它沒辦法移到更涼快的地方。提醒只會成為干擾，所以通知只針對外接磁碟。</translation>
    </message>
    <message>
        <source>What does the warning triangle next to a drive mean?</source>
        <translation>磁碟旁邊的警告三角形是什麼意思？</translation>
    </message>
    <message>
        <source>The disk was detected but this read came back empty — usually a loose cable, or a drive unplugged mid-scan. Replug it, or try another port.</source>
        <translation>已偵測到磁碟，但這次讀取結果為空 — 通常是線材鬆脫，或掃描途中拔除了磁碟。請重新插入，或換一個連接埠試試。</translation>
    </message>
    <message>
        <source>Brelo is free</source>
        <translation>Brelo 免費</translation>
    </message>
    <message>
        <source>Every feature is included — temperatures, alerts, unlimited drives. No trial, no license code.</source>
        <translation>包含全部功能 — 溫度、提醒、不限磁碟數量。沒有試用期，也沒有授權碼。</translation>
    </message>
    <message>
        <source>Support on Ko-fi</source>
        <translation>在 Ko-fi 上支持</translation>
    </message>
    <message>
        <source>In China? Scan with Alipay</source>
        <translation>在中國？用支付寶掃碼</translation>
    </message>
    <message>
        <source>Brelo is built and maintained by one person. If it saves a drive for you, a coffee helps keep it going.</source>
        <translation>Brelo 由一個人開發和維護。如果它幫你保住了一顆磁碟，請杯咖啡就能幫它繼續下去。</translation>
    </message>

    <!-- area: tray item and its menu -->
    <message>
        <source>Refresh</source>
        <translation>重新整理</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>檢查更新…</translation>
    </message>
    <message>
        <source>Open Brelo</source>
        <translation>打開 Brelo</translation>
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
