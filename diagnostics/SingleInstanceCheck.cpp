// Which of several running copies the single-instance guard keeps.
#include "Checks.h"
#include "SelfCheck.h"
#include "SingleInstance.h"

namespace brelo::diagnostics {

int checkSingleInstance() {
    using SingleInstance::Candidate;
    int failures = 0;
    auto check = checker(failures);

    // The applications folder is passed in as a value, so the outcome does not depend on where the
    // running copy lies.
    const QString installed = QStringLiteral("/Applications/Brelo.app");
    const QString buildCopy = QStringLiteral("/home/dev/Workspace/Brelo/build/Brelo.app");
    const QString binCopy = QStringLiteral("/home/dev/.Trash/Brelo.app");
    // The path begins with the applications folder, but its direct parent is the older bundle
    // inside it. A mere prefix comparison would wrongly count it as installed.
    const QString nested = QStringLiteral("/Applications/Brelo 旧版.app/Brelo.app");
    const QString folder = QStringLiteral("/Applications");

    // The installed-copy rule: the parent folder is exactly the applications folder.
    check("应用文件夹里的算已安装", SingleInstance::isInstalled(installed, folder));
    check("build 副本不算已安装", !SingleInstance::isInstalled(buildCopy, folder));
    check("废纸篓里的不算已安装", !SingleInstance::isInstalled(binCopy, folder));
    check("应用文件夹的子目录不算已安装", !SingleInstance::isInstalled(nested, folder));

    // One row of the table: the running copies as number and path, and the expected winner, where
    // no value means that nobody wins.
    struct Election {
        const char* label;
        QList<Candidate> candidates;
        std::optional<Candidate> want;
    };
    // An installed copy beats a lower number: 300 wins over 200. Among equals the lower number
    // wins wherever it stands in the list, so 300 beats 310 although it comes second.
    const Election elections[] = {
        {"没有实例 → 没有赢家", {}, std::nullopt},
        {"只有一个实例 → 就是它", {{101, buildCopy}}, Candidate{101, buildCopy}},
        {"装了的那份优先，哪怕启动更晚",
         {{200, buildCopy}, {300, installed}},
         Candidate{300, installed}},
        {"装了的那份优先，启动更早时同样成立",
         {{200, installed}, {300, buildCopy}},
         Candidate{200, installed}},
        {"两份都不是安装位置 → 先启动的赢",
         {{310, buildCopy}, {300, binCopy}},
         Candidate{300, binCopy}},
        {"两份都在应用文件夹（旧版副本）→ 先启动的赢",
         {{420, installed}, {410, installed}},
         Candidate{410, installed}},
        {"三个实例混在一起 → 仍是装了的那份",
         {{100, binCopy}, {200, buildCopy}, {900, installed}},
         Candidate{900, installed}},
    };
    // Both sides are optionals, so an empty result matches only a row that expects none.
    for (const Election& e : elections)
        check(e.label, SingleInstance::winner(e.candidates, folder) == e.want);

    return finishSuite(QStringLiteral("多实例守卫"), failures);
}

} // namespace brelo::diagnostics
