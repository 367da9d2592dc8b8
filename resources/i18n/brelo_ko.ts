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

    <!-- area: settings window, general pane, updates section, about view -->
    <message>
        <source>General</source>
        <translation>일반</translation>
    </message>
    <message>
        <source>Disks</source>
        <translation>디스크</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>알림</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>후원</translation>
    </message>
    <message>
        <source>FAQ</source>
        <translation>자주 묻는 질문</translation>
    </message>
    <message>
        <source>Refresh interval</source>
        <translation>새로 고침 간격</translation>
    </message>
    <message>
        <source>%lld s</source>
        <translation>%lld초</translation>
    </message>
    <message>
        <source>Temperature unit</source>
        <translation>온도 단위</translation>
    </message>
    <message>
        <source>Tray shows</source>
        <translation>트레이 표시</translation>
    </message>
    <message>
        <source>Temperature from</source>
        <translation>온도 기준</translation>
    </message>
    <message>
        <source>Which drive</source>
        <translation>대상 디스크</translation>
    </message>
    <message>
        <source>List order</source>
        <translation>목록 순서</translation>
    </message>
    <message>
        <source>Open panel on hover</source>
        <translation>마우스를 올리면 패널 열기</translation>
    </message>
    <message>
        <source>Panel opens only on click</source>
        <translation>패널은 클릭할 때만 열립니다</translation>
    </message>
    <message>
        <source>Launch at login</source>
        <translation>로그인 시 실행</translation>
    </message>
    <message>
        <source>About Brelo</source>
        <translation>Brelo 정보</translation>
    </message>
    <message>
        <source>Show version and contact</source>
        <translation>버전 및 연락처 보기</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>업데이트</translation>
    </message>
    <message>
        <source>Last checked %@</source>
        <translation>마지막 확인: %@</translation>
    </message>
    <message>
        <source>Check Now</source>
        <translation>지금 확인</translation>
    </message>
    <message>
        <source>Checking for updates…</source>
        <translation>업데이트 확인 중…</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>다시 시도</translation>
    </message>
    <message>
        <source>Version %@ available</source>
        <translation>버전 %@ 사용 가능</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>건너뛰기</translation>
    </message>
    <message>
        <source>Download &amp; Install</source>
        <translation>다운로드 및 설치</translation>
    </message>
    <message>
        <source>Downloading update…</source>
        <translation>업데이트 다운로드 중…</translation>
    </message>
    <message>
        <source>%lld%</source>
        <translation>%lld%</translation>
    </message>
    <message>
        <source>Update downloaded</source>
        <translation>업데이트 다운로드됨</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>설치</translation>
    </message>
    <message>
        <source>Opening installer…</source>
        <translation>설치 프로그램 여는 중…</translation>
    </message>
    <message>
        <source>Brelo</source>
        <translation>Brelo</translation>
    </message>
    <message>
        <source>External drive temperature monitoring</source>
        <translation>외장 드라이브 온도 모니터링</translation>
    </message>
    <message>
        <source>Reads NVMe health logs natively</source>
        <translation>NVMe 상태 로그를 직접 읽습니다</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>연락처</translation>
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
        <source>Temperature</source>
        <translation>온도</translation>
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
        <source>No NVMe drives found</source>
        <translation>NVMe 드라이브를 찾을 수 없음</translation>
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
        <source>%lld°</source>
        <translation>%lld°</translation>
    </message>
    <message>
        <source>20:59</source>
        <translation>오후 8:59</translation>
    </message>

    <!-- area: settings panes: disks, notifications, FAQ, support -->
    <message>
        <source>Show built-in drive</source>
        <translation>내장 드라이브 표시</translation>
    </message>
    <message>
        <source>Renaming only changes the display, to tell apart two drives of the same model. The built-in drive keeps its system name.</source>
        <translation>이름 변경은 같은 모델의 두 드라이브를 구별하기 위해 표시만 바꿉니다. 내장 드라이브는 시스템 이름을 유지합니다.</translation>
    </message>
    <message>
        <source>No external drives detected</source>
        <translation>외장 드라이브가 감지되지 않음</translation>
    </message>
    <message>
        <source>Why won't my USB drive appear?</source>
        <translation>USB 드라이브가 왜 나타나지 않나요?</translation>
    </message>
    <message>
        <source>Click to rename</source>
        <translation>클릭하여 이름 변경</translation>
    </message>
    <message>
        <source>Drive name</source>
        <translation>드라이브 이름</translation>
    </message>
    <message>
        <source>Drive name: %@</source>
        <translation>드라이브 이름: %@</translation>
    </message>
    <message>
        <source>Show %@</source>
        <translation>%@ 표시</translation>
    </message>
    <message>
        <source>Notify when the temperature is high</source>
        <translation>온도가 높으면 알림</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>임계값</translation>
    </message>
    <message>
        <source>Notify when drive health is poor</source>
        <translation>드라이브 상태가 나쁘면 알림</translation>
    </message>
    <message>
        <source>Notify again once the temperature drops back</source>
        <translation>온도가 다시 내려가면 다시 알림</translation>
    </message>
    <message>
        <source>Colors follow the threshold: amber from %@, red from %@.</source>
        <translation>색상은 임계값을 따릅니다: %@부터 황색, %@부터 빨간색.</translation>
    </message>
    <message>
        <source>No notification service is running, so alerts can't be shown.</source>
        <translation>실행 중인 알림 서비스가 없어 알림을 표시할 수 없습니다.</translation>
    </message>
    <message>
        <source>Open Notification Settings</source>
        <translation>알림 설정 열기</translation>
    </message>
    <message>
        <source>Why don't my USB drives show a temperature?</source>
        <translation>USB 드라이브에 온도가 표시되지 않는 이유는?</translation>
    </message>
    <message>
        <source>Temperature is stored in the drive's NVMe health log. A USB enclosure sits behind a bridge chip that doesn't pass that log through, so Linux never sees it. Brelo lists only drives it can actually read, so the panel never shows a row without a number.</source>
        <translation>온도는 드라이브의 NVMe 상태 로그에 기록됩니다. USB 케이스는 이 로그를 전달하지 않는 브리지 칩 뒤에 있어 Linux가 볼 수 없습니다. Brelo는 실제로 읽을 수 있는 드라이브만 표시하므로 패널에 숫자 없는 행이 나타나지 않습니다.</translation>
    </message>
    <message>
        <source>Which external drives work?</source>
        <translation>어떤 외장 드라이브가 작동하나요?</translation>
    </message>
    <message>
        <source>An NVMe drive in a Thunderbolt or USB4 enclosure — Linux shows it as an NVMe device. The same enclosure drops to USB mode with a USB 3 cable or a plain USB port, and the reading disappears with it. Move it back to the Thunderbolt port and it returns.</source>
        <translation>Thunderbolt 또는 USB4 케이스에 넣은 NVMe 드라이브 — Linux는 이를 NVMe 장치로 인식합니다. 같은 케이스라도 USB 3 케이블이나 일반 USB 포트에서는 USB 모드로 바뀌고 측정값도 사라집니다. Thunderbolt 포트에 다시 연결하면 돌아옵니다.</translation>
    </message>
    <message>
        <source>Why does Brelo need a helper program?</source>
        <translation>Brelo에 도우미 프로그램이 필요한 이유는?</translation>
    </message>
    <message>
        <source>Linux lets only the administrator read a drive's health log. Brelo itself runs as you and asks its small helper, brelo-nvme-helper, which holds that one right, reads that one log and does nothing else. Installing Brelo with sudo or from its package gives the helper its right.</source>
        <translation>Linux에서는 관리자만 드라이브의 상태 로그를 읽을 수 있습니다. Brelo는 사용자 권한으로 실행되며 작은 도우미 brelo-nvme-helper에게 읽기를 맡깁니다. 도우미는 그 권한 하나만 가지고 그 로그 하나만 읽으며 다른 일은 하지 않습니다. Brelo를 sudo나 패키지로 설치하면 도우미가 권한을 받습니다.</translation>
    </message>
    <message>
        <source>Why doesn't the built-in drive send heat alerts?</source>
        <translation>내장 드라이브는 왜 과열 알림을 보내지 않나요?</translation>
    </message>
    <message>
        <source>A built-in SSD hits 70°C during exports or builds, and there's nothing you could do about it — it can't be moved somewhere cooler. An alert would only be noise, so notifications cover external drives only.</source>
        <translation>내장 SSD는 내보내기나 빌드 중에 70°C에 이르지만 할 수 있는 일이 없습니다 — 더 시원한 곳으로 옮길 수 없기 때문입니다. 알림은 소음일 뿐이므로 알림은 외장 드라이브에만 적용됩니다.</translation>
    </message>
    <message>
        <source>What does the warning triangle next to a drive mean?</source>
        <translation>드라이브 옆의 경고 삼각형은 무슨 뜻인가요?</translation>
    </message>
    <message>
        <source>The disk was detected but this read came back empty — usually a loose cable, or a drive unplugged mid-scan. Replug it, or try another port.</source>
        <translation>디스크는 감지되었지만 이번 읽기가 비어 있었습니다 — 보통 케이블이 헐겁거나 검사 중에 드라이브가 분리된 경우입니다. 다시 연결하거나 다른 포트를 사용해 보세요.</translation>
    </message>
    <message>
        <source>Brelo is free</source>
        <translation>Brelo는 무료입니다</translation>
    </message>
    <message>
        <source>Every feature is included — temperatures, alerts, unlimited drives. No trial, no license code.</source>
        <translation>모든 기능이 포함되어 있습니다 — 온도, 알림, 무제한 드라이브. 체험판도 라이선스 코드도 없습니다.</translation>
    </message>
    <message>
        <source>Support on Ko-fi</source>
        <translation>Ko-fi에서 후원하기</translation>
    </message>
    <message>
        <source>In China? Scan with Alipay</source>
        <translation>중국에 계신가요? Alipay로 스캔하세요</translation>
    </message>
    <message>
        <source>Brelo is built and maintained by one person. If it saves a drive for you, a coffee helps keep it going.</source>
        <translation>Brelo는 한 사람이 만들고 관리합니다. 드라이브를 지키는 데 도움이 되었다면 커피 한 잔이 계속 이어 가는 힘이 됩니다.</translation>
    </message>

    <!-- area: tray item and its menu -->
    <message>
        <source>Refresh</source>
        <translation>새로 고침</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>업데이트 확인…</translation>
    </message>
    <message>
        <source>Open Brelo</source>
        <translation>Brelo 열기</translation>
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
