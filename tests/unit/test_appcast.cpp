/*
 * Checks two things an update check rests on: ordering version strings, and decoding a JSON feed
 * of releases into an Appcast. The version tests call versionParts and isVersionNewerThan on
 * tables of literal cases. The decoding tests build their input as text: release() writes one
 * release object with chosen members altered, feed() wraps such objects in a releases array, and
 * Appcast::decode reads the result. Because the text is assembled by hand and not by a JSON
 * writer, a case can hold input that is malformed on purpose.
 */
#include "Appcast.h"
#include "BuildInfo.h"

#include <gtest/gtest.h>

using namespace brelo;

TEST(VersionOrder, Parts) {
    struct Case {
        QString text;
        QList<qint64> want;
    };
    // Empty pieces are dropped before stripping, so "1..5" gives two parts while "1. .2" keeps a 0
    // in the middle. A piece must be a number as a whole: "3b" becomes 0, not 3, and keeps its
    // place so that later parts do not shift.
    const Case cases[] = {
        {"1.4.2", {1, 4, 2}},
        {" 2 . 10 ", {2, 10}},
        {"\t3\u00a0.\u30004\t", {3, 4}}, // tab, no-break space and ideographic space are stripped
        {"2.0-beta", {2, 0}},
        {"1.2.3b", {1, 2, 0}},
        {"1..5", {1, 5}},
        {".1.", {1}},
        {"+1.-2", {1, -2}},
        {"", {}},
        {".", {}},
        {"1. .2", {1, 0, 2}},   // a piece with nothing left after stripping is 0
        {"1\n.2", {0, 2}},      // line breaks are not stripped
        {"1 2.3", {0, 3}},      // an inner space
        {"+.-.++1", {0, 0, 0}}, // a lone sign, a doubled sign
        {"9223372036854775807.-9223372036854775808", {INT64_MAX, INT64_MIN}},
        {"9223372036854775808", {0}}, // out of range
        {"\u0661.2", {0, 2}},         // only ASCII digits count
    };
    for (const Case& c : cases)
        EXPECT_EQ(versionParts(c.text), c.want) << c.text.toStdString();
}

TEST(VersionOrder, NewerThan) {
    struct Case {
        QString candidate;
        QString reference;
        bool newer;
    };
    // Parts compare as numbers from the left, so 10 beats 9, and a missing part counts as 0. That
    // makes "1.0" and "1" equal, neither newer than the other, and puts "1.-1" below "1" because
    // -1 is less than 0. "abc" reads as a single 0 and so ties with "0".
    const Case cases[] = {
        {"1.10", "1.9", true}, {"1.9", "1.10", false},   {"1.0", "1", false},
        {"1", "1.0", false},   {"1.0.1", "1", true},     {"2.0-beta", "2.0", false},
        {"0.1", "", true},     {"abc", "0", false},      {"2.2", "2.2", false},
        {"3.0", "2.99", true}, {"2.10.1", "2.10", true}, {"1.-1", "1", false},
        {"1", "0", true},      {"", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isVersionNewerThan(c.candidate, c.reference), c.newer)
            << c.candidate.toStdString() << " vs " << c.reference.toStdString();
}

TEST(VersionOrder, RunningVersionIsTheBuilds) {
    // Equality alone would also hold for two empty strings, hence the separate check that the
    // version has text.
    EXPECT_EQ(currentAppVersion(), QString::fromUtf8(build::version));
    EXPECT_FALSE(currentAppVersion().isEmpty());
}

namespace {
// A release object with the given members replaced (or removed when the value is empty).
QByteArray release(const QList<std::pair<const char*, QByteArray>>& changes = {}) {
    // Values are raw JSON tokens, so a string carries its own quotes and a number or null has
    // none.
    QList<std::pair<QByteArray, QByteArray>> members = {
        {"version", R"("2.2")"},
        {"build", R"("41")"},
        {"dmg_url", R"("https://example.invalid/download/Brelo-2.2.dmg")"},
        {"sha256", R"("abc123")"},
        {"size_bytes", "12345"},
        {"notes", R"("修复若干问题")"},
        {"publishedAt", R"("2026-01-01T00:00:00Z")"},
    };
    // Changes apply in order. A rename takes two of them: an empty value drops dmg_url, then
    // dmgUrl, not found among the members, is appended.
    for (const auto& change : changes) {
        const QByteArray key = change.first;
        const QByteArray value = change.second;
        auto it = std::find_if(members.begin(), members.end(),
                               [&key](const auto& m) { return m.first == key; });
        // An empty value is meant only for a member that is present; for an unknown key it would
        // be appended with nothing after the colon, which is not JSON.
        if (it == members.end())
            members.append({key, value});
        else if (value.isEmpty())
            members.erase(it);
        else
            it->second = value;
    }
    QByteArrayList texts;
    for (const auto& m : members)
        texts.append('"' + m.first + "\":" + m.second);
    return "{" + texts.join(",\n") + "}";
}

// The pieces are joined as they come, which lets a case put a bare null among the releases.
QByteArray feed(const QList<QByteArray>& releases) {
    return R"({"releases":[)" + releases.join(',') + "]}";
}
} // namespace

TEST(AppcastDecoding, FullRelease) {
    const std::optional<Appcast> cast = Appcast::decode(feed({release()}));
    ASSERT_TRUE(cast);
    ASSERT_EQ(cast->releases.size(), 1);
    // The initialiser is positional, so its values must stay in the order in which AppcastRelease
    // declares its fields.
    const AppcastRelease want{"2.2",
                              "41",
                              "https://example.invalid/download/Brelo-2.2.dmg",
                              "abc123",
                              12345,
                              QStringLiteral("修复若干问题"),
                              QStringLiteral("2026-01-01T00:00:00Z")};
    EXPECT_EQ(cast->releases.first(), want);
}

TEST(AppcastDecoding, Table) {
    struct Case {
        const char* name;
        QByteArray json;
        bool decodes;
    };
    // One bad release fails the whole feed, even after a good one. The size cases sit on both
    // sides of each 64-bit limit because a double cannot tell -9223372036854775809 from
    // -9223372036854775808; a decoder that went through double would miss the overflow. The raw
    // NUL case passes the length 5 (quote, a, NUL, b, quote), since without it the byte array
    // would end at the NUL.
    const Case cases[] = {
        {"extra members at both levels are ignored",
         R"({"extra":1,"releases":[)" + release({{"channel", R"("beta")"}}) + "]}", true},
        {"empty release list decodes", feed({}), true},
        {"notes null", feed({release({{"notes", "null"}})}), true},
        {"notes missing", feed({release({{"notes", ""}, {"publishedAt", ""}})}), true},
        {"size at the 64-bit maximum", feed({release({{"size_bytes", "9223372036854775807"}})}),
         true},
        {"negative size", feed({release({{"size_bytes", "-1"}})}), true},
        {"notes as a number", feed({release({{"notes", "7"}})}), false},
        {"size as a string", feed({release({{"size_bytes", R"("12345")"}})}), false},
        {"size with a fraction", feed({release({{"size_bytes", "12.5"}})}), false},
        {"size beyond 64 bits", feed({release({{"size_bytes", "9223372036854775808"}})}), false},
        {"size at the 64-bit minimum", feed({release({{"size_bytes", "-9223372036854775808"}})}),
         true},
        {"size below 64 bits", feed({release({{"size_bytes", "-9223372036854775809"}})}), false},
        {"size far below 64 bits", feed({release({{"size_bytes", "-9223372036854775810"}})}),
         false},
        {"unknown member beyond 64 bits", feed({release({{"x", "-99999999999999999999"}})}), true},
        {"raw line feed in a string", feed({release({{"notes", "\"a\nb\""}})}), false},
        {"raw tab in a string", feed({release({{"notes", "\"a\tb\""}})}), false},
        {"raw NUL in a string", feed({release({{"notes", QByteArray("\"a\0b\"", 5)}})}), false},
        {"escaped controls in a string", feed({release({{"notes", R"("a\n\t\u0000\"b\\")"}})}),
         true},
        {"line feeds between members", feed({release()}).replace(",", ",\n\t"), true},
        {"version as a number", feed({release({{"version", "2.2"}})}), false},
        {"version null", feed({release({{"version", "null"}})}), false},
        {"build missing", feed({release({{"build", ""}})}), false},
        {"second release lacks sha256", feed({release(), release({{"sha256", ""}})}), false},
        {"null release", feed({release(), "null"}), false},
        {"camel-case dmgUrl instead of dmg_url",
         feed({release({{"dmg_url", ""}, {"dmgUrl", R"("https://x/y.dmg")"}})}), false},
        {"key letter case matters", feed({release({{"sha256", ""}, {"SHA256", R"("ab")"}})}),
         false},
        {"releases missing", R"({"items":[]})", false},
        {"releases not an array", R"({"releases":{}})", false},
        {"top level array", "[" + release() + "]", false},
        {"empty body", "", false},
        {"not JSON", "<html></html>", false},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message from an earlier case cannot satisfy the check
        // for a later one.
        QString error;
        const std::optional<Appcast> cast = Appcast::decode(c.json, &error);
        EXPECT_EQ(cast.has_value(), c.decodes) << c.name << ": " << error.toStdString();
        if (!c.decodes) {
            EXPECT_FALSE(error.isEmpty()) << c.name;
        }
    }
}

TEST(AppcastDecoding, OptionalMembersAbsentWhenNullOrMissing) {
    // The first release has null notes but keeps its date, the second lacks notes and has a null
    // date, so both forms of absence are covered and one member's absence is shown not to clear
    // the other.
    const auto cast = Appcast::decode(
        feed({release({{"notes", "null"}}), release({{"notes", ""}, {"publishedAt", "null"}})}));
    ASSERT_TRUE(cast);
    ASSERT_EQ(cast->releases.size(), 2);
    EXPECT_FALSE(cast->releases[0].notes);
    EXPECT_TRUE(cast->releases[0].publishedAt);
    EXPECT_FALSE(cast->releases[1].notes);
    EXPECT_FALSE(cast->releases[1].publishedAt);
    EXPECT_EQ(cast->releases[0].sizeBytes, 12345);
}
