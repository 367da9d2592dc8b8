// The updater's plain logic: version order, feed decoding and the digest text.
#include "Appcast.h"
#include "Checks.h"
#include "SelfCheck.h"
#include "Updater.h"

namespace brelo::diagnostics {

// Nothing returns early, so a failure in the version order doesn't hide one in the feed or the
// digest; failures gathers them all for finishSuite.
int checkUpdater() {
    int failures = 0;
    auto check = checker(failures);

    struct Order {
        const char* label;
        const char* candidate;
        const char* reference;
        bool newer;
    };
    // Segments compare as numbers: plain text order would put "2.10" before "2.9", but 10 > 9. A
    // missing segment counts as 0, so "2.2" and "2.2.0" tie, and a tie is not newer.
    const Order orders[] = {
        {"2.10 比 2.9 新", "2.10", "2.9", true},
        {"2.2 不比 2.2 新", "2.2", "2.2", false},
        {"2.1 不比 2.2 新", "2.1", "2.2", false},
        {"缺段按 0 处理：2.2 == 2.2.0", "2.2", "2.2.0", false},
        {"3.0 比 2.99 新", "3.0", "2.99", true},
        {"2.2.1 比 2.2 新", "2.2.1", "2.2", true},
        {"位数不同：2.10.1 比 2.10 新", "2.10.1", "2.10", true},
    };
    for (const Order& o : orders)
        check(o.label, isVersionNewerThan(QString::fromUtf8(o.candidate),
                                          QString::fromUtf8(o.reference)) == o.newer);

    const QString dmgURL = QStringLiteral("https://brelo.korvale.com/download/Brelo-2.2.dmg");
    const QString feed = QStringLiteral("{\"releases\":[{\"version\":\"2.2\",\"build\":\"41\",\n"
                                        "\"dmg_url\":\"") +
                         dmgURL +
                         QStringLiteral("\",\n\"sha256\":\"abc123\",\"size_bytes\":12345,"
                                        "\"notes\":\"修复若干问题\","
                                        "\"publishedAt\":\"2026-01-01T00:00:00Z\"}]}");
    QString error;
    const std::optional<Appcast> appcast = Appcast::decode(feed.toUtf8(), &error);
    // A refused feed counts as one failure with the decoder's reason; there is no release to test
    // further.
    if (!appcast) {
        check("appcast 解析不抛错", false);
        printDetail(error);
    } else {
        // first() must not be called on an empty list, so an empty feed gives null and fails the
        // four checks below through their r guard.
        const AppcastRelease* r =
            appcast->releases.isEmpty() ? nullptr : &appcast->releases.first();
        check("appcast 解析出版本号", r && r->version == QStringLiteral("2.2"));
        check("appcast 解析出 dmg_url（蛇形字段）", r && r->dmgURL == dmgURL);
        check("appcast 解析出 size_bytes（蛇形字段）", r && r->sizeBytes == 12345);
        check("appcast 解析出中文发布说明", r && r->notes == QStringLiteral("修复若干问题"));
    }

    // "abc" and its SHA-256 digest.
    const QString digest = sha256Hex(sha256(QByteArrayLiteral("abc")));
    // SHA-256 gives 32 bytes, two digits each. Either letter case passes here, while the
    // comparison below accepts lowercase alone.
    const bool hex =
        digest.size() == 64 && std::all_of(digest.cbegin(), digest.cend(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        });
    check("sha256 摘要是 64 位十六进制", hex);
    check("sha256 与已知值一致",
          digest ==
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));

    return finishSuite(QStringLiteral("自动更新"), failures);
}

} // namespace brelo::diagnostics
