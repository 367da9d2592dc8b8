// "--updatetest": the real update service against release feeds and a fake package in a
// temporary folder, reached through "file" addresses: check, offer, download, digest
// verification, saving, and the refusal of a package whose digest does not match.
#include "Checks.h"
#include "Modes.h"
#include "PreferenceStore.h"
#include "SelfCheck.h"
#include "SharedFile.h"
#include "Updater.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <cstdio>

namespace brelo::diagnostics {

namespace {

// The fake release: the smallest file that begins as a Debian package does, the archive's
// magic and its "debian-binary" member.
const QByteArray fakeImage =
    QByteArrayLiteral("!<arch>\n"
                      "debian-binary   0           0     0     100644  4         `\n"
                      "2.0\n");

void writeFile(const QString& path, const QByteArray& bytes) {
    writeSharedFile(path, bytes); // an error shows as a failed check
}

// A JSON string literal for a text.
QString jsonString(const QString& text) {
    // The text is wrapped in an array of one element, and the brackets are then cut off. The
    // quotes and escapes remain: a"b becomes ["a\"b"] and then "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// Runs an operation that reports its end through a callback, on a nested event loop.
template <typename Start> void await(Start start) {
    // The callback may come before start returns. Calling quit on a loop that is not running has
    // no effect, so finished records that case and the loop is not entered at all.
    QEventLoop loop;
    bool finished = false;
    start([&] {
        finished = true;
        loop.quit();
    });
    if (!finished) {
        // The timer is bound to the loop and lapses with it. After 180 seconds await returns just
        // as it does on success, so callers have to judge by the updater's state.
        QTimer::singleShot(180'000, &loop, &QEventLoop::quit); // never wait forever
        loop.exec();
    }
}

// Removes the whole folder with its contents, and only when it was confirmed as this user's own.
void removeFile(const QString& folder, bool owned) {
    if (owned)
        QDir(folder).removeRecursively(); // best effort
}

} // namespace

// Returns 1 at once when a check offers no release, since the download steps need one. Otherwise
// the result comes from finishSuite. Each way out removes the folder first.
int runUpdateSelfCheck() {
    int failures = 0;
    const QString folder = QDir::tempPath() + QStringLiteral("/brelo-updatetest");
    const QString image = folder + QStringLiteral("/Brelo-99.0.deb");
    const QString goodFeed = folder + QStringLiteral("/appcast.json");
    const QString badFeed = folder + QStringLiteral("/appcast-bad.json");

    // Decides whether the folder is used at all. When it is false no file is written, the feed
    // addresses are empty and nothing is deleted.
    const bool owned = ensurePrivateFolder(folder);
    if (!owned)
        std::fprintf(stderr, "brelo: %s is not a folder of this user; not using it\n",
                     QFile::encodeName(folder).constData());
    // Nothing is read from a folder that is not this user's: its feeds count as unreachable.
    auto feedURL = [owned](const QString& feed) {
        return owned ? QUrl::fromLocalFile(feed) : QUrl();
    };
    // Taken from the same bytes that are written as the package, so the good feed matches its
    // download.
    const QString digest = sha256Hex(sha256(fakeImage));
    // Already carries its own quotes, so the feed text puts none around it, unlike around the
    // digest.
    const QString imageURL = jsonString(QUrl::fromLocalFile(image).toString());
    const QString size = QString::number(fakeImage.size());
    if (owned) {
        writeFile(image, fakeImage);
        writeFile(goodFeed,
                  (QStringLiteral("{\"releases\":[{\"version\":\"99.0\",\"build\":\"9999\",\n"
                                  "\"dmg_url\":") +
                   imageURL + QStringLiteral(",\n\"sha256\":\"") + digest +
                   QStringLiteral("\",\"size_bytes\":") + size +
                   QStringLiteral(",\n\"notes\":\"测试版本\","
                                  "\"publishedAt\":\"2026-01-01T00:00:00Z\"}]}"))
                      .toUtf8());
    }

    PreferenceStore suite(QStringLiteral("brelo.updatetest"));
    PreferenceStore standard(QString::fromUtf8(PreferenceStore::applicationDomain));
    PreferenceStore& prefs = suite.isValid() ? suite : standard;
    prefs.removePersistentDomain();

    auto describe = [](const UpdateState& s) {
        printDetail(QStringLiteral("state=") + s.description());
    };
    using Kind = UpdateState::Kind;

    Updater first(prefs, feedURL(goodFeed));
    await([&](auto done) { first.check(false, done); });
    if (first.state().kind == Kind::available) {
        const AppcastRelease& r = first.state().release;
        printCheck(QStringLiteral("检查发现新版本 99.0"), r.version == QStringLiteral("99.0"),
                   failures);
        printCheck(QStringLiteral("发布说明带入"), r.notes == QStringLiteral("测试版本"), failures);
    } else {
        printCheck(QStringLiteral("检查发现新版本 99.0"), false, failures);
        describe(first.state());
    }
    // Without an offer there is nothing to download. This counts as a further failed check and
    // ends the run.
    if (first.state().kind != Kind::available) {
        printCheck(QStringLiteral("下载前置：有可用版本"), false, failures);
        removeFile(folder, owned);
        return 1;
    }
    // A copy, because the download changes the updater's state, and the release inside that state
    // may not last through it.
    const AppcastRelease offered = first.state().release;
    await([&](auto done) { first.download(offered, done); });
    if (first.state().kind == Kind::downloaded && first.state().file.isLocalFile()) {
        const QString saved = first.state().file.toLocalFile();
        printCheck(QStringLiteral("下载完成并落到缓存"), QFile::exists(saved), failures);
        QFile f(saved);
        // A file that cannot be opened counts as a mismatch. The comparison covers the whole
        // content, not just the size.
        const bool same = f.open(QIODevice::ReadOnly) && f.readAll() == fakeImage;
        printCheck(QStringLiteral("下载内容与原文件一致"), same, failures);
    } else {
        printCheck(QStringLiteral("下载完成并落到缓存"), false, failures);
        describe(first.state());
    }

    // Points to the same package with its true size, so the digest is what is wrong. Version and
    // build are higher than in the first feed, and the notes and date are null, which the check
    // has to accept for an offer to appear.
    if (owned)
        writeFile(badFeed,
                  (QStringLiteral("{\"releases\":[{\"version\":\"99.1\",\"build\":\"10000\",\n"
                                  "\"dmg_url\":") +
                   imageURL + QStringLiteral(",\n\"sha256\":\"") + QString(64, u'0') +
                   QStringLiteral("\",\n\"size_bytes\":") + size +
                   QStringLiteral(",\n\"notes\":null,\"publishedAt\":null}]}"))
                      .toUtf8());
    // A new updater, so the refusal is not judged on a state left over from the successful
    // download.
    Updater second(prefs, feedURL(badFeed));
    await([&](auto done) { second.check(false, done); });
    if (second.state().kind != Kind::available) {
        printCheck(QStringLiteral("校验失败前置：有可用版本"), false, failures);
        removeFile(folder, owned);
        return 1;
    }
    const AppcastRelease mismatching = second.state().release;
    await([&](auto done) { second.download(mismatching, done); });
    // Only the failed state counts as a refusal. A run that timed out in any other state fails the
    // check, and its state is printed.
    const bool refused = second.state().kind == Kind::downloadFailed;
    printCheck(QStringLiteral("sha256 不符时拒绝安装"), refused, failures);
    if (!refused)
        describe(second.state());

    // The result is fixed before the clean-up, so a folder that cannot be removed does not change
    // it.
    const int result = finishSuite(QStringLiteral("更新闭环"), failures);
    removeFile(folder, owned);
    return result;
}

// QCoreApplication::exit takes effect only while the application's event loop is running, so this
// has to be called from inside that loop. The waits in the check run nested loops of their own.
void runUpdateSelfTestAndExit() {
    QCoreApplication::exit(runUpdateSelfCheck());
}

} // namespace brelo::diagnostics
