// The Updates section of the General pane in every state of a real update service, which
// checks and downloads from a local HTTPS server.
#include "DebianPackage.h"
#include "HttpsFeedServer.h"
#include "PlainTextButton.h"
#include "TextLabel.h"
#include "Theme.h"
#include "UpdatesSection.h"
#include "ViewTestApp.h"

#include "BuildInfo.h"
#include "PreferenceStore.h"
#include "Updater.h"

#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// Readable test output.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

using namespace brelo;
using Kind = UpdateState::Kind;

namespace {

// A release package of about n bytes.
QByteArray imageBytes(qsizetype n) {
    QByteArray b(n, Qt::Uninitialized);
    // The bytes depend only on their index and wrap at 256 (3, 10, 17 and so on), so equal sizes
    // give equal packages and a digest can be compared across calls, while another size gives
    // other content.
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char(i * 7 + 3);
    return test::debianPackage(b);
}

} // namespace

// The server is shared by the suite, so what one test serves stays served for the next. Folder,
// preferences, updater and section are made anew for each test.
class UpdatesSectionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test::viewApp();
        server = new test::HttpsFeedServer;
        QString error;
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // Kept in the test's own temporary folder, so a recorded check or skipped version never
        // reaches another test.
        prefs = std::make_unique<PreferenceStore>(QStringLiteral("brelo.updates"), folder.path());
    }

    // An updater on a feed of the server, and the section showing it.
    void make(const QString& feed) {
        UpdaterServices services;
        services.tls = server->tls();
        // Stands in for opening the installer. The texts are captured inside the call because the
        // updater is idle again by the time the click returns.
        services.openFile = [this](const QUrl& file) {
            opened.append(file);
            shownWhileOpening = shown();
        };
        updater = std::make_unique<Updater>(*prefs, server->https(feed), services);
        section = std::make_unique<UpdatesSection>(*updater);
        section->resize(476, 120);
        section->show();
    }

    // The texts of the shown block, labels and buttons, in order.
    QStringList shown() const {
        QStringList texts;
        // findChildren walks the object tree, so the order is that of the children in their
        // parents, not their place on screen.
        for (QWidget* w : section->findChildren<QWidget*>()) {
            // Visibility is judged relative to the section: a widget counts as hidden if it or a
            // parent below the section is hidden, whatever the state of the section's own window.
            if (!w->isVisibleTo(section.get()))
                continue;
            // Other widgets, such as the progress bar and the warning mark, add nothing to the
            // list.
            if (auto* label = qobject_cast<TextLabel*>(w))
                texts << label->text();
            else if (auto* button = qobject_cast<PlainTextButton*>(w))
                texts << "[" + button->label() + "]";
        }
        return texts;
    }

    void click(const char* name) {
        QList<PlainTextButton*> buttons = section->findChildren<PlainTextButton*>(name);
        // Hidden buttons are dropped before counting, so a name must match exactly one button the
        // user could press.
        buttons.removeIf([this](QWidget* w) { return !w->isVisibleTo(section.get()); });
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(buttons.size(), 1) << name;
        QTest::mouseClick(buttons.first(), Qt::LeftButton);
    }

    void waitFor(Kind kind) {
        // Runs the event loop until the state arrives or 20 seconds pass. It returns at once if
        // the state already holds, so a caller waiting for the same kind twice must first see it
        // change.
        EXPECT_TRUE(QTest::qWaitFor([&] { return updater->state().kind == kind; }, 20000))
            << "still " << updater->state().description().toStdString();
        QCoreApplication::processEvents();
    }

    static QByteArray feed(const QString& version, const QString& url, const QString& digest,
                           const QString& notesJson, qint64 size = 1) {
        // notesJson goes in raw right after the size, so it is either empty or starts with its own
        // comma. Nothing is escaped: the callers pass text that is already valid inside JSON.
        return QStringLiteral(R"({"releases":[{"version":"%1","build":"1","dmg_url":"%2",)"
                              R"("sha256":"%3","size_bytes":%5%4}]})")
            .arg(version, url, digest, notesJson, QString::number(size))
            .toUtf8();
    }

    static inline test::HttpsFeedServer* server = nullptr;
    QTemporaryDir folder;
    // Members are destroyed in reverse order, so at the end of a test the section goes before the
    // updater it shows, and the updater before its preferences.
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<Updater> updater;
    std::unique_ptr<UpdatesSection> section;
    QList<QUrl> opened;
    QStringList shownWhileOpening;
};

TEST(UpdatesSectionPercent, WholePercentOfTheProgress) {
    // Percentages are cut, not rounded: 0.999 gives 99, so 100 appears only at the end. 0.29, 0.57
    // and 0.58 times 100 fall just below the whole number in binary (28.999…), where a bare cast
    // would give 28, 56 and 57. Values outside 0 to 1 are clamped.
    const std::pair<double, int> cases[] = {{0, 0},     {0.005, 0},   {0.29, 29},  {0.5, 50},
                                            {0.57, 57}, {0.58, 58},   {0.999, 99}, {1.0, 100},
                                            {-1, 0},    {1.5, 100}};
    for (const auto& [progress, want] : cases)
        EXPECT_EQ(wholePercent(progress), want) << progress;
}

// Idle, a check that finds nothing newer, a check that fails and its retry.
TEST_F(UpdatesSectionTest, HeaderCheckingAndFailure) {
    // The feed offers the running build's own version, so the check succeeds with nothing newer.
    make(server->serve("current.json", feed(QString::fromUtf8(build::version),
                                            "https://x/a.dmg", QString(64, '0'), "")));
    EXPECT_EQ(shown(), QStringList({"Updates", "[Check Now]"})); // no check recorded yet

    click("checkNowButton");
    EXPECT_EQ(updater->state().kind, Kind::checking);
    EXPECT_EQ(shown(), QStringList({"Checking for updates…"}));
    waitFor(Kind::upToDate);
    EXPECT_EQ(shown(), QStringList({"Updates", "Last checked today", "[Check Now]"}));

    updater = nullptr;
    section = nullptr;
    // Nothing is served under this name. The preferences still hold the check recorded above, yet
    // the failure block shows no date.
    make("missing.json");
    click("checkNowButton");
    waitFor(Kind::checkFailed);
    EXPECT_EQ(shown(), QStringList({"Couldn't reach the update server.", "[Try Again]"}));
    // The failure's triangle reads on the window in either palette: its strongest pixel at
    // 3 : 1 or more, as a mark must.
    auto* mark = section->findChild<QWidget*>(QStringLiteral("updateWarningMark"));
    ASSERT_NE(mark, nullptr);
    for (const QPalette& palette : {Theme::lightPalette(), Theme::darkPalette()}) {
        section->setPalette(palette);
        QCoreApplication::processEvents();
        const QImage picture = mark->grab().toImage();
        const QColor window = palette.color(QPalette::Window);
        // 1 is the lowest contrast ratio, that of two equal colours. The maximum is taken because
        // smoothed edge pixels blend into the window and would fail on their own.
        double strongest = 1;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                strongest = std::max(strongest, contrastOn(picture.pixelColor(x, y), window));
        // Recorded before the expectation, under a key for each palette, so the report has both
        // figures even when one fails.
        RecordProperty(Theme::isDark(palette) ? "triangleDark" : "triangleLight",
                       std::to_string(strongest));
        EXPECT_GE(strongest, Theme::markContrast) << (Theme::isDark(palette) ? "dark" : "light");
    }
    section->setPalette(QPalette());
    click("tryAgainButton");
    // Proves that the state left checkFailed; otherwise the wait below would be met by the old
    // failure.
    EXPECT_EQ(updater->state().kind, Kind::checking);
    waitFor(Kind::checkFailed);
}

// An offered release: notes as plain text, skip, then download with progress, install, and a
// failed download with its retry.
TEST_F(UpdatesSectionTest, OfferDownloadAndInstall) {
    // Large enough to arrive in many pieces, as more than ten progress reports are required below.
    const QByteArray image = imageBytes(300 * 1024);
    server->serve("Brelo-9.0.deb", image);
    const QString goodDigest = sha256Hex(sha256(image));
    make(server->serve(
        "offer.json", feed("9.0", server->https("Brelo-9.0.deb").toString(), goodDigest,
                           R"(,"notes":"<b>Faster</b> & <a href=\"x\">safer</a>")", image.size())));
    updater->check(false);
    waitFor(Kind::available);
    EXPECT_EQ(shown(), QStringList({"Version 9.0 available", "[Skip]",
                                    "<b>Faster</b> & <a href=\"x\">safer</a>",
                                    "[Download & Install]"}));
    auto* notes = section->findChild<TextLabel*>("releaseNotes");
    ASSERT_NE(notes, nullptr);
    // The text alone can't show this: text() returns the same string, tags included, in either
    // format.
    EXPECT_EQ(notes->textFormat(), Qt::PlainText);

    // Skipping also ends in upToDate but is no check, so the recorded time must not move.
    const std::optional<QDateTime> checked = updater->lastCheck();
    click("skipButton");
    EXPECT_EQ(updater->state().kind, Kind::upToDate);
    EXPECT_EQ(prefs->value(Updater::skippedVersionKey), "9.0");
    EXPECT_EQ(updater->lastCheck(), checked);
    EXPECT_EQ(shown(), QStringList({"Updates", "Last checked today", "[Check Now]"}));

    // This check offers 9.0 again although it is stored as skipped.
    updater->check(false);
    waitFor(Kind::available);
    struct Seen {
        double progress;
        QString percent;
        int bar;
    };
    QList<Seen> seen;
    // Slots run in the order they were connected, so this one, added after the section was built,
    // reads the label and bar already updated for the same state.
    QObject::connect(updater.get(), &Updater::stateChanged, section.get(),
                     [&](const UpdateState& s) {
                         if (s.kind != Kind::downloading)
                             return;
                         auto* percent = section->findChild<TextLabel*>("downloadPercent");
                         auto* bar = section->findChild<QProgressBar*>("downloadProgress");
                         ASSERT_TRUE(percent && bar);
                         seen.append({s.progress, percent->text(), bar->value()});
                     });
    click("downloadButton");
    EXPECT_EQ(shown().value(0), "Downloading update…");
    waitFor(Kind::downloaded);
    // Must stop the test here, since last() below needs a list that isn't empty.
    ASSERT_GT(seen.size(), 10);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.percent, QStringLiteral("%1%").arg(wholePercent(s.progress))) << s.progress;
        // The bar counts in thousandths; the tolerance of 1 allows cutting or rounding, so 0.4567
        // may show as 456 or 457.
        EXPECT_NEAR(s.bar, s.progress * 1000, 1);
    }
    EXPECT_EQ(seen.last().percent, "100%");
    EXPECT_EQ(shown(), QStringList({"Update downloaded", "[Install]"}));

    click("installButton");
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(shownWhileOpening, QStringList({"Opening installer…"}));
    EXPECT_EQ(updater->state().kind, Kind::idle);
    EXPECT_EQ(shown(), QStringList({"Updates", "Last checked today", "[Check Now]"}));

    // The served image changes under the published digest: the check fails, Try Again
    // downloads the offered release anew.
    server->serve("Brelo-9.0.deb", imageBytes(1000));
    // The offered release outlives the install and still carries the old digest and size.
    updater->download(*updater->offeredRelease());
    waitFor(Kind::downloadFailed);
    EXPECT_EQ(shown(), QStringList({"The download didn't pass the integrity check. Please try again.",
                                    "[Try Again]"}));
    // The original bytes match the published digest again, so the retry succeeds without a new
    // check.
    server->serve("Brelo-9.0.deb", image);
    click("tryAgainButton");
    waitFor(Kind::downloaded);
}
