<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR" sourcelanguage="en_US">
<context>
    <name>Brelo</name>
    <!-- area: drive model, ordering and display texts -->
    <message>
        <source>Failed to read the NVMe log page (error 0x%X).</source>
        <translation>NVMe 로그 페이지를 읽지 못했습니다(오류 0x%X).</translation>
    </message>
    <message>
        <source>This drive is connected through a USB bridge, which doesn't pass through NVMe health logs.</source>
        <translation>이 드라이브는 USB 브리지를 통해 연결되어 있어 NVMe 상태 로그를 전달받을 수 없습니다.</translation>
    </message>
    <message>
        <source>The drive reported no valid temperature.</source>
        <translation>드라이브가 유효한 온도를 보고하지 않았습니다.</translation>
    </message>
    <message>
        <source>Hottest drive</source>
        <translation>가장 뜨거운 드라이브</translation>
    </message>
    <message>
        <source>Choose a drive</source>
        <translation>드라이브 선택</translation>
    </message>
    <message>
        <source>Icon + temperature</source>
        <translation>아이콘 + 온도</translation>
    </message>
    <message>
        <source>Only when abnormal</source>
        <translation>이상 시에만</translation>
    </message>
    <message>
        <source>Icon only</source>
        <translation>아이콘만</translation>
    </message>
    <message>
        <source>Stable order</source>
        <translation>고정 순서</translation>
    </message>
    <message>
        <source>By temperature</source>
        <translation>온도순</translation>
    </message>
    <message>
        <source>Built-in</source>
        <translation>내장</translation>
    </message>
    <message>
        <source>Unreadable</source>
        <translation>읽을 수 없음</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>알 수 없음</translation>
    </message>

    <!-- area: NVMe reader -->

    <!-- area: discovery and volumes -->

    <!-- area: preferences -->

    <!-- area: drive store and alerts -->
    <message>
        <source>%@ is running hot</source>
        <translation>%@ 온도가 높습니다</translation>
    </message>
    <message>
        <source>Currently %@, above the %@ threshold.</source>
        <translation>현재 %@, 임계값 %@을(를) 넘었습니다.</translation>
    </message>
    <message>
        <source>%@ has cooled down</source>
        <translation>%@ 온도가 내려갔습니다</translation>
    </message>
    <message>
        <source>Currently %@.</source>
        <translation>현재 %@.</translation>
    </message>
    <message>
        <source>%@ health warning</source>
        <translation>%@ 상태 경고</translation>
    </message>
    <message>
        <source>SMART reported a warning bit or a data integrity error.</source>
        <translation>SMART가 경고 비트 또는 데이터 무결성 오류를 보고했습니다.</translation>
    </message>
    <message>
        <source>External drive</source>
        <translation>외장 드라이브</translation>
    </message>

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
    <!-- area: shared view texts -->
    <message>
        <source>Critical warning</source>
        <translation>심각한 경고</translation>
    </message>
    <message>
        <source>%@ media errors</source>
        <translation>미디어 오류 %@개</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>정상</translation>
    </message>
    <message>
        <source>Spare %@</source>
        <translation>예비 공간 %@</translation>
    </message>
    <message>
        <source>%@ h</source>
        <translation>%@시간</translation>
    </message>
    <message>
        <source>today</source>
        <translation>오늘</translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation>어제</translation>
    </message>
    <message>
        <source>%lld days ago</source>
        <translation>%lld일 전</translation>
    </message>
    <!-- area: panel views -->
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>Show details</source>
        <translation>세부 정보 보기</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>뒤로</translation>
    </message>
    <message>
        <source>Space used</source>
        <translation>사용 공간</translation>
    </message>
    <message>
        <source>Health</source>
        <translation>상태</translation>
    </message>
    <message>
        <source>Life used</source>
        <translation>수명 사용량</translation>
    </message>
    <message>
        <source>Total written</source>
        <translation>총 기록량</translation>
    </message>
    <message>
        <source>Power-on time</source>
        <translation>전원 켜짐 시간</translation>
    </message>
    <message>
        <source>Single sensor</source>
        <translation>단일 센서</translation>
    </message>
    <message>
        <source>Sensors %@</source>
        <translation>센서 %@</translation>
    </message>
    <message>
        <source>Temperature unavailable</source>
        <translation>온도를 읽을 수 없음</translation>
    </message>
    <message>
        <source>This drive doesn't expose SMART data.</source>
        <translation>이 드라이브는 SMART 데이터를 제공하지 않습니다.</translation>
    </message>
    <message>
        <source>Disk recognized: %@</source>
        <translation>디스크 인식됨: %@</translation>
    </message>
    <message>
        <source>Replug the drive, or try another port</source>
        <translation>드라이브를 다시 연결하거나 다른 포트를 사용해 보세요</translation>
    </message>
    <message>
        <source>All drives are hidden</source>
        <translation>모든 드라이브가 숨겨져 있습니다</translation>
    </message>
    <message>
        <source>Turn them back on in Settings → Disks.</source>
        <translation>설정 → 디스크에서 다시 켤 수 있습니다.</translation>
    </message>
    <message>
        <source>Scanning for drives…</source>
        <translation>드라이브 검색 중…</translation>
    </message>
    <message>
        <source>The first scan is usually quick.</source>
        <translation>첫 검색은 보통 금방 끝납니다.</translation>
    </message>
    <message>
        <source>No external drives found</source>
        <translation>외장 드라이브를 찾을 수 없음</translation>
    </message>
    <message>
        <source>It appears automatically once connected. There's no need to relaunch Brelo.</source>
        <translation>연결하면 자동으로 나타납니다. Brelo를 다시 실행할 필요가 없습니다.</translation>
    </message>
    <message>
        <source>Refreshing…</source>
        <translation>새로 고치는 중…</translation>
    </message>
    <message>
        <source>Updated %@</source>
        <translation>업데이트 %@</translation>
    </message>
    <message>
        <source>Refresh now</source>
        <translation>지금 새로 고침</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>설정…</translation>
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
        <translation>오후 8:59</translation>
    </message>
    <!-- area: tray item and its menu -->
    <message>
        <source>About Brelo</source>
        <translation>Brelo에 관하여</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>새로 고침</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>업데이트 확인…</translation>
    </message>
    <message>
        <source>Quit Brelo</source>
        <translation>Brelo 종료</translation>
    </message>
    <message>
        <source>No system tray</source>
        <translation>시스템 트레이 없음</translation>
    </message>
    <message>
        <source>Brelo is running, but this desktop has no system tray to show its icon. Install one, such as the AppIndicator extension on GNOME (gnome-shell-extension-appindicator) or a panel with a tray; the icon appears as soon as a tray is there.</source>
        <translation>Brelo가 실행 중이지만 이 데스크톱에는 아이콘을 표시할 시스템 트레이가 없습니다. GNOME의 AppIndicator 확장(gnome-shell-extension-appindicator)이나 트레이가 있는 패널 등을 설치하세요. 트레이가 생기면 바로 아이콘이 나타납니다.</translation>
    </message>
</context>
</TS>
