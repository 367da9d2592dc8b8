<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en_US">
<context>
    <name>Brelo</name>
    <!-- area: drive model, ordering and display texts -->
    <message>
        <source>Failed to read the NVMe log page (error 0x%X).</source>
        <translation>NVMe ログページを読み取れませんでした（エラー 0x%X）。</translation>
    </message>
    <message>
        <source>This drive is connected through a USB bridge, which doesn't pass through NVMe health logs.</source>
        <translation>このドライブは USB ブリッジ経由で接続されているため、NVMe のヘルスログを取得できません。</translation>
    </message>
    <message>
        <source>The drive reported no valid temperature.</source>
        <translation>ドライブから有効な温度が報告されませんでした。</translation>
    </message>
    <message>
        <source>Hottest drive</source>
        <translation>最も高温のドライブ</translation>
    </message>
    <message>
        <source>Choose a drive</source>
        <translation>ドライブを選択</translation>
    </message>
    <message>
        <source>Icon + temperature</source>
        <translation>アイコン + 温度</translation>
    </message>
    <message>
        <source>Only when abnormal</source>
        <translation>異常時のみ</translation>
    </message>
    <message>
        <source>Icon only</source>
        <translation>アイコンのみ</translation>
    </message>
    <message>
        <source>Stable order</source>
        <translation>固定順</translation>
    </message>
    <message>
        <source>By temperature</source>
        <translation>温度順</translation>
    </message>
    <message>
        <source>Built-in</source>
        <translation>内蔵</translation>
    </message>
    <message>
        <source>Unreadable</source>
        <translation>読み取り不可</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>不明</translation>
    </message>

    <!-- area: NVMe reader -->

    <!-- area: discovery and volumes -->

    <!-- area: preferences -->

    <!-- area: drive store and alerts -->
    <message>
        <source>%@ is running hot</source>
        <translation>%@ の温度が高くなっています</translation>
    </message>
    <message>
        <source>Currently %@, above the %@ threshold.</source>
        <translation>現在 %@、しきい値 %@ を超えています。</translation>
    </message>
    <message>
        <source>%@ has cooled down</source>
        <translation>%@ の温度が下がりました</translation>
    </message>
    <message>
        <source>Currently %@.</source>
        <translation>現在 %@。</translation>
    </message>
    <message>
        <source>%@ health warning</source>
        <translation>%@ の状態に関する警告</translation>
    </message>
    <message>
        <source>SMART reported a warning bit or a data integrity error.</source>
        <translation>SMART が警告ビットまたはデータ整合性エラーを報告しました。</translation>
    </message>
    <message>
        <source>External drive</source>
        <translation>外付けドライブ</translation>
    </message>

    <!-- area: updater -->
    <message>
        <source>Couldn't reach the update server.</source>
        <translation>アップデートサーバに接続できませんでした。</translation>
    </message>
    <message>
        <source>The update info is unreadable.</source>
        <translation>アップデート情報を読み取れません。</translation>
    </message>
    <message>
        <source>The download link is invalid.</source>
        <translation>ダウンロードリンクが無効です。</translation>
    </message>
    <message>
        <source>Couldn't download the update. Check your connection and try again.</source>
        <translation>アップデートをダウンロードできませんでした。接続を確認してもう一度お試しください。</translation>
    </message>
    <message>
        <source>The download didn't pass the integrity check. Please try again.</source>
        <translation>ダウンロードしたファイルが整合性チェックに合格しませんでした。もう一度お試しください。</translation>
    </message>
    <message>
        <source>The downloaded file is missing. Please download again.</source>
        <translation>ダウンロードしたファイルが見つかりません。もう一度ダウンロードしてください。</translation>
    </message>
    <message>
        <source>Brelo update available</source>
        <translation>Brelo のアップデートがあります</translation>
    </message>
    <message>
        <source>Version %@ is ready. Open Settings to download and install.</source>
        <translation>バージョン %@ の準備ができました。設定を開いてダウンロードとインストールを行ってください。</translation>
    </message>

    <!-- area: diagnostics and self-checks -->

    <!-- area: end -->
    <!-- area: shared view texts -->
    <message>
        <source>Critical warning</source>
        <translation>重大な警告</translation>
    </message>
    <message>
        <source>%@ media errors</source>
        <translation>メディアエラー %@ 件</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Spare %@</source>
        <translation>予備領域 %@</translation>
    </message>
    <message>
        <source>%@ h</source>
        <translation>%@ 時間</translation>
    </message>
    <message>
        <source>today</source>
        <translation>今日</translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation>昨日</translation>
    </message>
    <message>
        <source>%lld days ago</source>
        <translation>%lld 日前</translation>
    </message>
    <!-- area: panel views -->
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>Show details</source>
        <translation>詳細を表示</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>Space used</source>
        <translation>使用済み容量</translation>
    </message>
    <message>
        <source>Health</source>
        <translation>状態</translation>
    </message>
    <message>
        <source>Life used</source>
        <translation>寿命消費</translation>
    </message>
    <message>
        <source>Total written</source>
        <translation>総書き込み量</translation>
    </message>
    <message>
        <source>Power-on time</source>
        <translation>通電時間</translation>
    </message>
    <message>
        <source>Single sensor</source>
        <translation>センサー 1 個</translation>
    </message>
    <message>
        <source>Sensors %@</source>
        <translation>センサー %@</translation>
    </message>
    <message>
        <source>Temperature unavailable</source>
        <translation>温度を取得できません</translation>
    </message>
    <message>
        <source>This drive doesn't expose SMART data.</source>
        <translation>このドライブは SMART データを提供していません。</translation>
    </message>
    <message>
        <source>Disk recognized: %@</source>
        <translation>ディスクを認識: %@</translation>
    </message>
    <message>
        <source>Replug the drive, or try another port</source>
        <translation>ドライブを接続し直すか、別のポートを試してください</translation>
    </message>
    <message>
        <source>All drives are hidden</source>
        <translation>すべてのドライブが非表示です</translation>
    </message>
    <message>
        <source>Turn them back on in Settings → Disks.</source>
        <translation>設定 → ディスク で再びオンにできます。</translation>
    </message>
    <message>
        <source>Scanning for drives…</source>
        <translation>ドライブを検索中…</translation>
    </message>
    <message>
        <source>The first scan is usually quick.</source>
        <translation>最初の検索は通常すぐに終わります。</translation>
    </message>
    <message>
        <source>No external drives found</source>
        <translation>外付けドライブが見つかりません</translation>
    </message>
    <message>
        <source>It appears automatically once connected. There's no need to relaunch Brelo.</source>
        <translation>接続すると自動的に表示されます。Brelo を再起動する必要はありません。</translation>
    </message>
    <message>
        <source>Refreshing…</source>
        <translation>更新中…</translation>
    </message>
    <message>
        <source>Updated %@</source>
        <translation>更新 %@</translation>
    </message>
    <message>
        <source>Refresh now</source>
        <translation>今すぐ更新</translation>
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
        <translation>20:59</translation>
    </message>
    <!-- area: tray item and its menu -->
    <message>
        <source>About Brelo</source>
        <translation>Brelo について</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>アップデートを確認…</translation>
    </message>
    <message>
        <source>Quit Brelo</source>
        <translation>Brelo を終了</translation>
    </message>
    <message>
        <source>No system tray</source>
        <translation>システムトレイがありません</translation>
    </message>
    <message>
        <source>Brelo is running, but this desktop has no system tray to show its icon. Install one, such as the AppIndicator extension on GNOME (gnome-shell-extension-appindicator) or a panel with a tray; the icon appears as soon as a tray is there.</source>
        <translation>Brelo は動作していますが、このデスクトップにはアイコンを表示するシステムトレイがありません。GNOME の AppIndicator 拡張機能（gnome-shell-extension-appindicator）やトレイ付きのパネルなどをインストールしてください。トレイが用意されるとすぐにアイコンが表示されます。</translation>
    </message>
</context>
</TS>
