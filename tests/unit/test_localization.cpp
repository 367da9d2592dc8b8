// The shipped string tables: complete, translated, placeholders kept; and installing one.
#include "Drive.h"
#include "Localization.h"
#include "Texts.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QFile>
#include <QSet>
#include <QTime>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace brelo;

namespace {

// The placeholders our formatter fills ("%@", "%lld") and the error code's "%X", in order.
QStringList placeholders(const QString& text) {
    // The escaped "%%" is a token of its own so that it is consumed whole: in "%%@" the scan takes
    // "%%" and leaves a bare "@", where otherwise the second percent sign would start a false
    // "%@".
    static const QRegularExpression token(QStringLiteral("%%|%@|%lld|%X"));
    QStringList out;
    for (const auto& m : token.globalMatch(text)) {
        if (m.captured() != QLatin1String("%%"))
            out << m.captured();
    }
    return out;
}

bool hasLetters(QString text) {
    // The letters inside placeholders ("lld", "X") must go first, or "%lld" alone would count as a
    // text to translate. The parameter is a copy, so the caller's string stays whole.
    text.remove(QRegularExpression(QStringLiteral("%@|%lld|%X")));
    return std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.isLetter(); });
}

// Translations that are rightly the English text itself.
bool sameAsEnglish(const QString& language, const QString& source) {
    // The program's name is the same in every language.
    if (source == QLatin1String("Brelo"))
        return true;
    // Exceptions hold per language: "Normal" may stay in German but still fails in Japanese. "%@
    // h" needs an entry because its "h" counts as a letter.
    static const QSet<QPair<QString, QString>> pairs{
        {"de", "Normal"}, {"es", "Normal"}, {"fr", "Normal"}, {"pt-BR", "Normal"},
        {"es", "%@ h"},   {"fr", "%@ h"},   {"pt-BR", "%@ h"},
        // Settings window and About view
        {"de", "%lld s"}, {"es", "%lld s"}, {"fr", "%lld s"}, {"pt-BR", "%lld s"},
        {"es", "General"}, {"fr", "Notifications"}, {"fr", "FAQ"}, {"fr", "Contact"},
        {"de", "Updates"},
    };
    return pairs.contains({language, source});
}

// Built on the first call and then shared, since a process may hold only one application object.
// argc and argv are static because Qt refers to them as long as that object lives.
QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "test_localization";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

} // namespace

TEST(Localization, PlaceholderScan) {
    EXPECT_EQ(placeholders(QStringLiteral("%@ is %lld%% of %@ (0x%X)")),
              QStringList({"%@", "%lld", "%@", "%X"}));
    EXPECT_EQ(placeholders(QStringLiteral("%1$@ and %d")), QStringList());
    EXPECT_FALSE(hasLetters(QStringLiteral("%@ · %lld")));
    EXPECT_TRUE(hasLetters(QStringLiteral("SN %@")));
}

TEST(Localization, TablesAreCompleteAndTranslated) {
    const QStringList languages = tableLanguages();
    // value(0) gives an empty string for an empty list, so this fails instead of reading out of
    // bounds. English must come first because the loop below skips the first entry with mid(1).
    ASSERT_EQ(languages.value(0), QStringLiteral("en"));

    const auto english = stringTable(QStringLiteral("en"));
    ASSERT_TRUE(english.has_value());
    // With no English entries, the loop below and the search for missing keys would pass without
    // checking anything.
    ASSERT_FALSE(english->isEmpty());
    for (auto it = english->cbegin(); it != english->cend(); ++it)
        EXPECT_EQ(it.value(), it.key()) << "en: " << it.key().toStdString();

    for (const QString& language : languages.mid(1)) {
        const std::string lang = language.toStdString();
        const auto table = stringTable(language);
        ASSERT_TRUE(table.has_value()) << lang;
        // This loop finds keys the translation lacks, the next one keys that English does not
        // have; together they demand equal key sets.
        for (auto it = english->cbegin(); it != english->cend(); ++it)
            EXPECT_TRUE(table->contains(it.key())) << lang << " lacks: " << it.key().toStdString();
        for (auto it = table->cbegin(); it != table->cend(); ++it) {
            const QString& source = it.key();
            const QString& text = it.value();
            const std::string key = source.toStdString();
            EXPECT_TRUE(english->contains(source)) << lang << " has extra: " << key;
            EXPECT_FALSE(text.trimmed().isEmpty()) << lang << " empty: " << key;
            if (hasLetters(source) && !sameAsEnglish(language, source)) {
                EXPECT_NE(text, source) << lang << " untranslated: " << key;
            }
            // The lists are compared in order, so a translation that puts "%lld" before "%@" fails
            // when the source has them the other way round, even with nothing missing.
            EXPECT_EQ(placeholders(text), placeholders(source))
                << lang << " placeholders differ: " << key << " -> " << text.toStdString();
        }
    }
    EXPECT_EQ(stringTable(QStringLiteral("xx")), std::nullopt);
    EXPECT_EQ(stringTable(QStringLiteral("../brelo_en")), std::nullopt);
}

// Entries added under different areas of a table must not repeat a key: the second would
// silently decide the translation.
TEST(Localization, NoKeyTwiceInATable) {
    for (const QString& language : tableLanguages()) {
        QFile file(QStringLiteral(":/i18n/ts/brelo_%1.ts").arg(language));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << language.toStdString();
        // The raw XML is read because a lookup by key cannot show that a source text came twice.
        // Enclosing elements are ignored, so the same source in two contexts also counts as a
        // repeat.
        QXmlStreamReader xml(&file);
        QSet<QString> seen;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"source") {
                const QString key = xml.readElementText();
                EXPECT_FALSE(seen.contains(key))
                    << language.toStdString() << " repeats: " << key.toStdString();
                seen.insert(key);
            }
        }
        // atEnd() also turns true on a parse error, so without this check a damaged file would end
        // the scan early and pass on the part already read.
        EXPECT_FALSE(xml.hasError()) << language.toStdString();
    }
}

TEST(Localization, TableChoice) {
    struct Case {
        const char* locale;
        const char* want;
    };
    // Dutch falls back to English, and both Portuguese locales share one table. Chinese goes by
    // script: zh_HK resolves to Traditional, while zh_Hans_HK names Simplified and keeps it
    // despite the region.
    const Case cases[] = {
        {"C", "en"},
        {"en_GB", "en"},
        {"nl_NL", "en"},
        {"de_AT", "de"},
        {"es_MX", "es"},
        {"fr_CA", "fr"},
        {"ja_JP", "ja"},
        {"ko_KR", "ko"},
        {"pt_PT", "pt-BR"},
        {"pt_BR", "pt-BR"},
        {"zh_CN", "zh-Hans"},
        {"zh_SG", "zh-Hans"},
        {"zh_TW", "zh-Hant"},
        {"zh_HK", "zh-Hant"},
        {"zh_MO", "zh-Hant"},
        {"zh_Hant", "zh-Hant"},
        {"zh_Hans_HK", "zh-Hans"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tableLanguage(QLocale(QString::fromLatin1(c.locale))),
                  QString::fromLatin1(c.want))
            << c.locale;
}

TEST(Localization, InstallingGermanTranslatesMessages) {
    app();
    ASSERT_EQ(installTranslations(QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("de"));
    // The code is shown as 32-bit two's complement: -4 is 0x100000000 - 4 = 0xFFFFFFFC.
    EXPECT_EQ(ReadFailure::ioError(-4).message(),
              QStringLiteral("Die NVMe-Protokollseite konnte nicht gelesen werden "
                             "(Fehler 0xFFFFFFFC)."));
    EXPECT_EQ(ReadFailure::noTemperature().message(),
              QStringLiteral("Das Laufwerk hat keine gültige Temperatur gemeldet."));
    EXPECT_EQ(label(ListSort::byTemperature), QStringLiteral("Nach Temperatur"));

    ASSERT_EQ(installTranslations(QLocale(QLocale::Japanese)), QStringLiteral("ja"));
    EXPECT_EQ(label(MenubarStyle::iconOnly), QStringLiteral("アイコンのみ"));

    // The installed language is process-wide, so the test leaves English behind for those that
    // follow.
    ASSERT_EQ(installTranslations(QLocale::c()), QStringLiteral("en"));
    EXPECT_EQ(ReadFailure::noTemperature().message(),
              QStringLiteral("The drive reported no valid temperature."));
}

// Numbers, dates and times are written as the language the texts are shown in writes them: a
// locale without a table of its own gets English texts and English numbers, never its own
// digits or separators around English words; a locale with a table keeps its region's habits.
TEST(Localization, NumbersAndTimesFollowTheShownLanguage) {
    app();
    struct Case {
        const char* locale;
        const char* table;
        const char* capacity; // 2 TB
        const char* grouped;  // 4210
        const char* time;     // 15:06 in the short format
    };
    // Region matters even under a shared table: pt_BR writes "4.210" and pt_PT "4210", and en_GB
    // keeps the 24-hour clock where nl_NL gets "3:06 PM". A null time is not compared, but its
    // digits are still checked.
    const Case cases[] = {
        {"ar_EG", "en", "2.0 TB", "4,210", "3:06 PM"},
        {"fa_IR", "en", "2.0 TB", "4,210", "3:06 PM"},
        {"nl_NL", "en", "2.0 TB", "4,210", "3:06 PM"},
        {"en_GB", "en", "2.0 TB", "4,210", "15:06"},
        {"de_AT", "de", "2,0 TB", "4\u00a0210", "15:06"},
        {"fr_CA", "fr", "2,0 TB", "4\u00a0210", "15 h 06"},
        {"pt_BR", "pt-BR", "2,0 TB", "4.210", "15:06"},
        {"pt_PT", "pt-BR", "2,0 TB", "4210", "15:06"},
        {"es_MX", "es", "2.0 TB", "4,210", "15:06"},
        {"ja_JP", "ja", "2.0 TB", "4,210", "15:06"},
        {"zh_TW", "zh-Hant", "2.0 TB", "4,210", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        ASSERT_EQ(installTranslations(QLocale(QString::fromLatin1(c.locale))),
                  QString::fromLatin1(c.table));
        // A default-constructed QLocale copies the default locale, so it must be made after the
        // install to see what that set.
        const QLocale shown;
        // 2000398934016 / 10^12 is 2.0004, shown with one decimal; units of 2^40 would give 1.8.
        const QString capacity = formatCapacity(2000398934016);
        const QString grouped = shown.toString(qulonglong(4210));
        const QString time = shown.toString(QTime(15, 6), QLocale::ShortFormat);
        EXPECT_EQ(capacity.toStdString(), c.capacity);
        EXPECT_EQ(grouped.toStdString(), c.grouped);
        if (c.time) {
            EXPECT_EQ(time.toStdString(), c.time);
        }
        for (const QString& text : {capacity, grouped, time}) {
            // isDigit() accepts decimal digits of any script, while toLatin1() gives 0 for
            // characters outside Latin-1. So "4" passes and an Arabic-Indic four fails.
            for (const QChar ch : text)
                EXPECT_TRUE(!ch.isDigit() || ch.toLatin1() != 0) << text.toStdString();
        }
    }
    ASSERT_EQ(installTranslations(QLocale::c()), QStringLiteral("en"));
    EXPECT_EQ(formatCapacity(2000398934016), QStringLiteral("2.0 TB"));
}
