<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en_US">
<context>
    <name>Brelo</name>
    <!-- area: drive model, ordering and display texts -->

    <!-- area: NVMe reader -->

    <!-- area: discovery and volumes -->

    <!-- area: preferences -->

    <!-- area: drive store and alerts -->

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
</context>
</TS>
