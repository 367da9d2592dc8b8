<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR" sourcelanguage="en_US">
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
        <translation>업데이트 서버에 연결할 수 없습니다.</translation>
    </message>
    <message>
        <source>The update info is unreadable.</source>
        <translation>업데이트 정보를 읽을 수 없습니다.</translation>
    </message>
    <message>
        <source>The download link is invalid.</source>
        <translation>다운로드 링크가 올바르지 않습니다.</translation>
    </message>
    <message>
        <source>Couldn't download the update. Check your connection and try again.</source>
        <translation>업데이트를 다운로드할 수 없습니다. 연결을 확인한 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>The download didn't pass the integrity check. Please try again.</source>
        <translation>다운로드한 파일이 무결성 검사를 통과하지 못했습니다. 다시 시도하세요.</translation>
    </message>
    <message>
        <source>The downloaded file is missing. Please download again.</source>
        <translation>다운로드한 파일이 없습니다. 다시 다운로드하세요.</translation>
    </message>
    <message>
        <source>Brelo update available</source>
        <translation>Brelo 업데이트 사용 가능</translation>
    </message>
    <message>
        <source>Version %@ is ready. Open Settings to download and install.</source>
        <translation>버전 %@ 준비가 완료되었습니다. 설정을 열어 다운로드하고 설치하세요.</translation>
    </message>

    <!-- area: diagnostics and self-checks -->

    <!-- area: end -->
</context>
</TS>
