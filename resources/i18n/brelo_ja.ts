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

    <!-- area: settings window, general pane, updates section, about view -->
    <message>
        <source>General</source>
        <translation>一般</translation>
    </message>
    <message>
        <source>Disks</source>
        <translation>ディスク</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>通知</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>サポート</translation>
    </message>
    <message>
        <source>FAQ</source>
        <translation>よくある質問</translation>
    </message>
    <message>
        <source>Refresh interval</source>
        <translation>更新間隔</translation>
    </message>
    <message>
        <source>%lld s</source>
        <translation>%lld 秒</translation>
    </message>
    <message>
        <source>Temperature unit</source>
        <translation>温度の単位</translation>
    </message>
    <message>
        <source>Tray shows</source>
        <translation>トレイの表示</translation>
    </message>
    <message>
        <source>Temperature from</source>
        <translation>温度の取得元</translation>
    </message>
    <message>
        <source>Which drive</source>
        <translation>対象のディスク</translation>
    </message>
    <message>
        <source>List order</source>
        <translation>リストの順序</translation>
    </message>
    <message>
        <source>Open panel on hover</source>
        <translation>ポインタを重ねてパネルを開く</translation>
    </message>
    <message>
        <source>Panel opens only on click</source>
        <translation>パネルはクリックでのみ開きます</translation>
    </message>
    <message>
        <source>Launch at login</source>
        <translation>ログイン時に起動</translation>
    </message>
    <message>
        <source>About Brelo</source>
        <translation>Brelo について</translation>
    </message>
    <message>
        <source>Show version and contact</source>
        <translation>バージョンと連絡先を表示</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>アップデート</translation>
    </message>
    <message>
        <source>Last checked %@</source>
        <translation>最終確認：%@</translation>
    </message>
    <message>
        <source>Check Now</source>
        <translation>今すぐ確認</translation>
    </message>
    <message>
        <source>Checking for updates…</source>
        <translation>アップデートを確認中…</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>再試行</translation>
    </message>
    <message>
        <source>Version %@ available</source>
        <translation>バージョン %@ が利用可能</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>スキップ</translation>
    </message>
    <message>
        <source>Download &amp; Install</source>
        <translation>ダウンロードしてインストール</translation>
    </message>
    <message>
        <source>Downloading update…</source>
        <translation>アップデートをダウンロード中…</translation>
    </message>
    <message>
        <source>%lld%</source>
        <translation>%lld%</translation>
    </message>
    <message>
        <source>Update downloaded</source>
        <translation>アップデートをダウンロードしました</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>インストール</translation>
    </message>
    <message>
        <source>Opening installer…</source>
        <translation>インストーラを開いています…</translation>
    </message>
    <message>
        <source>Brelo</source>
        <translation>Brelo</translation>
    </message>
    <message>
        <source>External drive temperature monitoring</source>
        <translation>外付けドライブの温度モニタ</translation>
    </message>
    <message>
        <source>Reads NVMe health logs natively</source>
        <translation>NVMe ヘルスログを直接読み取ります</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>連絡先</translation>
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
        <source>Temperature</source>
        <translation>温度</translation>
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
        <source>No NVMe drives found</source>
        <translation>NVMe ドライブが見つかりません</translation>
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
        <translation>内蔵ドライブを表示</translation>
    </message>
    <message>
        <source>Renaming only changes the display, to tell apart two drives of the same model. The built-in drive keeps its system name.</source>
        <translation>名前の変更は表示だけを変え、同じモデルの2台を見分けるためのものです。内蔵ドライブはシステム上の名前のままです。</translation>
    </message>
    <message>
        <source>No external drives detected</source>
        <translation>外付けドライブが見つかりません</translation>
    </message>
    <message>
        <source>Why won't my USB drive appear?</source>
        <translation>USBドライブが表示されないのはなぜ？</translation>
    </message>
    <message>
        <source>Click to rename</source>
        <translation>クリックして名前を変更</translation>
    </message>
    <message>
        <source>Drive name</source>
        <translation>ドライブ名</translation>
    </message>
    <message>
        <source>Drive name: %@</source>
        <translation>ドライブ名: %@</translation>
    </message>
    <message>
        <source>Show %@</source>
        <translation>%@ を表示</translation>
    </message>
    <message>
        <source>Notify when the temperature is high</source>
        <translation>温度が高いときに通知</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>しきい値</translation>
    </message>
    <message>
        <source>Notify when drive health is poor</source>
        <translation>ドライブの状態が悪いときに通知</translation>
    </message>
    <message>
        <source>Notify again once the temperature drops back</source>
        <translation>温度が下がったら再度通知</translation>
    </message>
    <message>
        <source>Colors follow the threshold: amber from %@, red from %@.</source>
        <translation>色はしきい値に従います：%@からアンバー、%@から赤。</translation>
    </message>
    <message>
        <source>No notification service is running, so alerts can't be shown.</source>
        <translation>通知サービスが動いていないため、通知を表示できません。</translation>
    </message>
    <message>
        <source>Open Notification Settings</source>
        <translation>通知設定を開く</translation>
    </message>
    <message>
        <source>Why don't my USB drives show a temperature?</source>
        <translation>USBドライブの温度が表示されないのはなぜ？</translation>
    </message>
    <message>
        <source>Temperature is stored in the drive's NVMe health log. A USB enclosure sits behind a bridge chip that doesn't pass that log through, so Linux never sees it. Brelo lists only drives it can actually read, so the panel never shows a row without a number.</source>
        <translation>温度はドライブのNVMeヘルスログに記録されています。USBケースはそのログを通さないブリッジチップの先にあるため、Linuxからは見えません。Breloは実際に読めるドライブだけを表示するので、パネルに数値のない行が出ることはありません。</translation>
    </message>
    <message>
        <source>Which external drives work?</source>
        <translation>使える外付けドライブは？</translation>
    </message>
    <message>
        <source>An NVMe drive in a Thunderbolt or USB4 enclosure — Linux shows it as an NVMe device. The same enclosure drops to USB mode with a USB 3 cable or a plain USB port, and the reading disappears with it. Move it back to the Thunderbolt port and it returns.</source>
        <translation>ThunderboltまたはUSB4ケースに入ったNVMeドライブ — LinuxはNVMeデバイスとして認識します。同じケースでもUSB 3ケーブルや通常のUSBポートではUSBモードになり、読み取り値も消えます。Thunderboltポートに戻せば元に戻ります。</translation>
    </message>
    <message>
        <source>Why does Brelo need a helper program?</source>
        <translation>Breloに補助プログラムが必要なのはなぜ？</translation>
    </message>
    <message>
        <source>Linux lets only the administrator read a drive's health log. Brelo itself runs as you and asks its small helper, brelo-nvme-helper, which holds that one right, reads that one log and does nothing else. Installing Brelo with sudo or from its package gives the helper its right.</source>
        <translation>Linuxではドライブのヘルスログを読めるのは管理者だけです。Brelo本体はあなたの権限で動き、小さな補助プログラムbrelo-nvme-helperに読み取りを頼みます。補助プログラムはその権限だけを持ち、そのログだけを読み、ほかには何もしません。Breloをsudoまたはパッケージでインストールすると、補助プログラムに権限が付与されます。</translation>
    </message>
    <message>
        <source>Why doesn't the built-in drive send heat alerts?</source>
        <translation>内蔵ドライブが高温通知を送らないのはなぜ？</translation>
    </message>
    <message>
        <source>A built-in SSD hits 70°C during exports or builds, and there's nothing you could do about it — it can't be moved somewhere cooler. An alert would only be noise, so notifications cover external drives only.</source>
        <translation>内蔵SSDは書き出しやビルド中に70°Cに達しますが、対処のしようがありません — 涼しい場所に移せないからです。通知はただの雑音になるので、通知は外付けドライブだけが対象です。</translation>
    </message>
    <message>
        <source>What does the warning triangle next to a drive mean?</source>
        <translation>ドライブの横の警告三角形は何？</translation>
    </message>
    <message>
        <source>The disk was detected but this read came back empty — usually a loose cable, or a drive unplugged mid-scan. Replug it, or try another port.</source>
        <translation>ディスクは検出されましたが、今回の読み取りは空でした — たいていはケーブルの緩みか、スキャン中に抜かれたドライブです。挿し直すか、別のポートを試してください。</translation>
    </message>
    <message>
        <source>Brelo is free</source>
        <translation>Breloは無料です</translation>
    </message>
    <message>
        <source>Every feature is included — temperatures, alerts, unlimited drives. No trial, no license code.</source>
        <translation>すべての機能が使えます — 温度、通知、ドライブ数無制限。試用期間もライセンスコードもありません。</translation>
    </message>
    <message>
        <source>Support on Ko-fi</source>
        <translation>Ko-fiで支援する</translation>
    </message>
    <message>
        <source>In China? Scan with Alipay</source>
        <translation>中国にお住まいですか？Alipayでスキャン</translation>
    </message>
    <message>
        <source>Brelo is built and maintained by one person. If it saves a drive for you, a coffee helps keep it going.</source>
        <translation>Breloは一人で開発・保守しています。ドライブを守る役に立ったら、コーヒー一杯が開発の支えになります。</translation>
    </message>

    <!-- area: tray item and its menu -->
    <message>
        <source>Refresh</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>アップデートを確認…</translation>
    </message>
    <message>
        <source>Open Brelo</source>
        <translation>Brelo を開く</translation>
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
