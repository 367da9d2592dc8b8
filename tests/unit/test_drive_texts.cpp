// Drive keys, twin labels, list order and the display texts of drives.
#include "Drive.h"
#include "Ordering.h"
#include "OutsideText.h"
#include "Texts.h"

#include <gtest/gtest.h>

using namespace brelo;

namespace {

// The drive has no reading until withTemp adds one, so used alone it stands for an unreadable
// drive. A missing serial and an empty one are different inputs here.
Drive drive(const QString& id, const QString& model, uint64_t capacity,
            std::optional<QString> serial = std::nullopt) {
    Drive d;
    d.id = id;
    d.model = model;
    d.capacityBytes = capacity;
    d.serial = serial;
    d.protocolName = QStringLiteral("PCI-Express");
    return d;
}

// Works on its own copy, so the drive passed in stays without a reading. The sensors are values
// beside the main temperature and may be higher than it.
Drive withTemp(Drive d, int64_t tempC, QList<int64_t> sensors = {}) {
    DriveReading r;
    r.model = d.model;
    r.tempC = tempC;
    r.sensors = sensors;
    d.reading = r;
    return d;
}

// Reduces a list to its ids, so that a failed order check prints something short.
QStringList ids(const QList<Drive>& drives) {
    QStringList out;
    for (const Drive& d : drives)
        out << d.id;
    return out;
}

} // namespace

TEST(DriveModel, SettingsKey) {
    struct Case {
        Drive drive;
        bool internal;
        bool secondary; // another built-in drive than the system's
        const char* want;
    };
    // The system's built-in drive has the fixed key "internal", whatever its serial. Others use
    // the serial, or the model and capacity when it is missing or empty, and a second built-in
    // drive puts "internal:" in front. The id plays no part: disk4 and disk9 with the same model
    // and size share one key, so settings survive a change of disk name.
    const Case cases[] = {
        {drive("disk0", "APPLE SSD", 500, QStringLiteral("S1")), true, false, "internal"},
        {drive("disk4", "X", 1, QStringLiteral("S3EWNX0N")), false, false, "sn:S3EWNX0N"},
        {drive("disk4", "Samsung SSD 980 PRO 1TB", 1000204886016, QString()), false, false,
         "md:Samsung SSD 980 PRO 1TB#1000204886016"},
        {drive("disk9", "Samsung SSD 980 PRO 1TB", 1000204886016), false, false,
         "md:Samsung SSD 980 PRO 1TB#1000204886016"},
        {drive("nvme1n1", "X", 1, QStringLiteral("S3EWNX0N")), true, true,
         "internal:sn:S3EWNX0N"},
        {drive("nvme2n1", "Samsung SSD 980 PRO 1TB", 1000204886016, QString()), true, true,
         "internal:md:Samsung SSD 980 PRO 1TB#1000204886016"},
    };
    // Taken by value because the flags are set on the drive before its key is read.
    for (Case c : cases) {
        c.drive.isInternal = c.internal;
        c.drive.isSecondaryInternal = c.secondary;
        EXPECT_EQ(c.drive.settingsKey(), QString::fromUtf8(c.want));
    }
}

TEST(DriveModel, RawValuesAndMessages) {
    // Stored names must match exactly: another case, a trailing space or an empty string gives no
    // value instead of a near match.
    EXPECT_EQ(fromRaw<TempUnit>(QStringLiteral("celsius")), TempUnit::celsius);
    EXPECT_EQ(fromRaw<TempUnit>(QStringLiteral("Celsius")), std::nullopt);
    EXPECT_EQ(fromRaw<TempUnit>(QString()), std::nullopt);
    EXPECT_EQ(fromRaw<MenubarStyle>(QStringLiteral("onlyWhenAbnormal")),
              MenubarStyle::onlyWhenAbnormal);
    EXPECT_EQ(fromRaw<ListSort>(QStringLiteral("byTemperature ")), std::nullopt);

    // A negative code is shown as its 32-bit two's complement, so -4 reads FFFFFFFC. Small codes
    // are not padded with zeros.
    EXPECT_EQ(ReadFailure::ioError(-4).message(),
              QStringLiteral("Failed to read the NVMe log page (error 0xFFFFFFFC)."));
    EXPECT_EQ(ReadFailure::ioError(-3).message(),
              QStringLiteral("Failed to read the NVMe log page (error 0xFFFFFFFD)."));
    EXPECT_EQ(ReadFailure::ioError(0x1a).message(),
              QStringLiteral("Failed to read the NVMe log page (error 0x1A)."));
}

TEST(Ordering, TwinLabels) {
    const uint64_t tb2 = 2000398934016;
    struct Case {
        const char* name;
        QList<Drive> drives;
        QList<std::optional<QString>> want;
    };
    // A named empty optional, so that the lists below can mix it with strings.
    const std::optional<QString> none;
    // Twins share model and capacity, and each is labelled with the last four characters of its
    // own serial: 12345 gives 2345. A serial that is missing or shorter than four gives no label,
    // without affecting the other twin. Characters are counted as a reader sees them, so an e with
    // its combining accent is one, and an emoji is one. Control characters are removed before
    // counting: xx12 and 34 around one give 1234.
    const Case cases[] = {
        {"twins and a third model",
         {drive("a", "Lexar SSD ARES 2TB", tb2, QStringLiteral("NLX0001A1B2")),
          drive("b", "Lexar SSD ARES 2TB", tb2, QStringLiteral("NLX0002C3D4")),
          drive("c", "Other", tb2, QStringLiteral("ZZZZ9999"))},
         {QStringLiteral("SN A1B2"), QStringLiteral("SN C3D4"), none}},
        {"only one twin has a serial",
         {drive("a", "M", 1, QStringLiteral("12345")), drive("b", "M", 1)},
         {QStringLiteral("SN 2345"), none}},
        {"three and four characters",
         {drive("a", "M", 1, QStringLiteral("ABC")), drive("b", "M", 1, QStringLiteral("WXYZ"))},
         {none, QStringLiteral("SN WXYZ")}},
        {"same model, other size",
         {drive("a", "M", 1, QStringLiteral("11111")), drive("b", "M", 2, QStringLiteral("22222"))},
         {none, none}},
        {"user-perceived characters",
         {drive("a", "M", 1, QStringLiteral("x12e\u0301\U0001F600ab")),
          drive("b", "M", 1, QStringLiteral("y34567"))},
         {QStringLiteral("SN e\u0301\U0001F600ab"), QStringLiteral("SN 4567")}},
        {"canonically equal models are twins",
         {drive("a", QStringLiteral("Caf\u00e9"), 1, QStringLiteral("AAAA")),
          drive("b", QStringLiteral("Cafe\u0301"), 1, QStringLiteral("BBBB"))},
         {QStringLiteral("SN AAAA"), QStringLiteral("SN BBBB")}},
        {"control characters in a serial are not shown",
         {drive("a", "M", 1, QStringLiteral("xx12\u202E34\u001b")),
          drive("b", "M", 1, QStringLiteral("yy5678"))},
         {QStringLiteral("SN 1234"), QStringLiteral("SN 5678")}},
    };
    // Copied because assignDisambiguation writes the labels into the list it is given.
    for (Case c : cases) {
        assignDisambiguation(c.drives);
        // Guards the loop, which indexes both lists by the expected length.
        ASSERT_EQ(c.drives.size(), c.want.size());
        for (qsizetype i = 0; i < c.want.size(); ++i)
            EXPECT_EQ(c.drives[i].disambiguation, c.want[i]) << c.name << " #" << i;
    }

    // A twin that loses its partner loses its label on the next list.
    QList<Drive> list = {drive("a", "M", 1, QStringLiteral("AAAA1111")),
                         drive("b", "M", 1, QStringLiteral("BBBB2222"))};
    assignDisambiguation(list);
    ASSERT_EQ(list[0].disambiguation, QStringLiteral("SN 1111"));
    list.removeLast();
    // The label from the first call is still stored in the drive, so this call has to clear it and
    // not just skip a drive without a twin.
    assignDisambiguation(list);
    EXPECT_EQ(list[0].disambiguation, std::nullopt);
}

TEST(Ordering, SortedDrives) {
    // The serial ZZZ would sort last if it counted, but the system drive's key is plain
    // "internal".
    Drive internal = withTemp(drive("int", "APPLE", 5, QStringLiteral("ZZZ")), 30);
    internal.isInternal = true;
    // Another built-in drive: after the system's in stable order, by its own key.
    Drive second = withTemp(drive("int2", "APPLE", 5, QStringLiteral("AAAA")), 60);
    // Both flags are needed for the key internal:sn:AAAA, which sorts directly after "internal".
    second.isInternal = second.isSecondaryInternal = true;
    const QList<Drive> input = {
        second,
        withTemp(drive("sn-b", "M", 1, QStringLiteral("BBBB")), 52),
        drive("md-z", "Zeta", 1),
        withTemp(drive("sn-a", "M", 1, QStringLiteral("AAAA")), 52),
        withTemp(drive("md-a", "Alpha", 1), 38),
        withTemp(drive("sn-c", "M", 1, QStringLiteral("CCCC")), 48, {51}),
        internal,
        withTemp(drive("sn-d", "M", 1, QStringLiteral("DDDD")), 67),
        drive("sn-0", "M", 1, QStringLiteral("0000")),
    };
    // This is the order of the keys: internal, then md: with Alpha before Zeta, then sn: by
    // serial. Temperatures and missing readings have no influence, so md-z and sn-0 stay among the
    // others.
    EXPECT_EQ(ids(sortedDrives(input, ListSort::stable)),
              QStringList({"int", "int2", "md-a", "md-z", "sn-0", "sn-a", "sn-b", "sn-c", "sn-d"}));
    // Built-in drives stay in front even though sn-d is hotter at 67, and among themselves the
    // hotter comes first, 60 before 30. The others go from hot to cool; sn-a and sn-b, both at 52,
    // fall back to their keys. Drives without a reading come last, again by key.
    EXPECT_EQ(ids(sortedDrives(input, ListSort::byTemperature)),
              QStringList({"int2", "int", "sn-d", "sn-a", "sn-b", "sn-c", "md-a", "md-z", "sn-0"}));

    // Equal keys keep their input order (twins without serial share one key).
    const QList<Drive> same = {drive("x", "M", 1), drive("y", "M", 1), drive("w", "M", 1)};
    // The ids are chosen so that sorting by id would show: w would move ahead of x.
    EXPECT_EQ(ids(sortedDrives(same, ListSort::stable)), QStringList({"x", "y", "w"}));
    EXPECT_EQ(ids(sortedDrives(same, ListSort::byTemperature)), QStringList({"x", "y", "w"}));

    // Keys compare by code point after canonical normalisation, not by UTF-16 unit.
    const QList<Drive> wide = {drive("astral", "M", 1, QStringLiteral("\U00010000")),
                               drive("bmp", "M", 1, QStringLiteral("\uFF21")),
                               drive("composed", "M", 1, QStringLiteral("\u00e9z")),
                               drive("decomposed", "M", 1, QStringLiteral("e\u0301a"))};
    // After normalisation the first two keys share the same accented letter, so a before z
    // decides. U+FF21 is below U+10000 by code point, but in UTF-16 the latter starts with a
    // surrogate, which is the smaller unit and would put it first.
    EXPECT_EQ(ids(sortedDrives(wide, ListSort::stable)),
              QStringList({"decomposed", "composed", "bmp", "astral"}));

    EXPECT_TRUE(sortedDrives({}, ListSort::byTemperature).isEmpty());
    // Compares the whole drive, not only its id, so sorting must hand it back unchanged.
    const QList<Drive> one = {drive("solo", "M", 1)};
    EXPECT_EQ(sortedDrives(one, ListSort::stable), one);
}

TEST(Texts, Temperatures) {
    struct Case {
        int64_t celsius;
        bool missing;
        bool fahrenheit;
        const char* value;
        const char* text;
    };
    // Fahrenheit is rounded to the nearest degree: 37 gives 98.6 and shows 99, while -18 gives
    // -0.4 and shows 0 without a minus sign. A missing value shows a dash whatever the number is,
    // and keeps the unit. The largest int64_t must print every digit, which a detour through
    // double would not preserve.
    const Case cases[] = {
        {45, false, false, "45", "45°C"},
        {45, false, true, "113", "113°F"},
        {0, false, true, "32", "32°F"},
        {-40, false, true, "-40", "-40°F"},
        {37, false, true, "99", "99°F"},
        {21, false, true, "70", "70°F"},
        {-18, false, true, "0", "0°F"},
        {-5, false, false, "-5", "-5°C"},
        {45, true, false, "—", "—°C"},
        {45, true, true, "—", "—°F"},
        {INT64_MAX, false, false, "9223372036854775807", "9223372036854775807°C"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(temperatureValueText(c.celsius, c.missing, c.fahrenheit),
                  QString::fromUtf8(c.value))
            << c.celsius;
        EXPECT_EQ(temperatureText(c.celsius, c.missing, c.fahrenheit), QString::fromUtf8(c.text))
            << c.celsius;
    }
    // Far outside any reading the conversion still gives digits, not garbage.
    EXPECT_EQ(temperatureValueText(INT64_MIN, false, true).left(6), QStringLiteral("-16602"));
}

TEST(Texts, Sizes) {
    // The locales are passed explicitly, so the expected decimal point or comma does not depend on
    // the machine's settings.
    const QLocale c = QLocale::c();
    const QLocale de(QLocale::German, QLocale::Germany);
    struct Case {
        QString text;
        const char* want;
    };
    // The unit is chosen before rounding, so 999.6 billion bytes show as 1000 GB and not 1.0 TB. A
    // capacity of 0 is written out, while formatBytes shows 0 as a dash. In a usage text, 1 GB of
    // 2 TB is 0.05 % but shows 1%, so that only an empty drive reads 0%. A total of 0 drops the
    // percentage, which also avoids dividing by it, and more used than total is not capped.
    const Case cases[] = {
        {formatCapacity(2000398934016, c), "2.0 TB"},
        {formatCapacity(2000398934016, de), "2,0 TB"},
        {formatCapacity(500107862016, c), "500 GB"},
        {formatCapacity(999600000000, c), "1000 GB"},
        {formatCapacity(999600000000, de), "1000 GB"},
        {formatCapacity(1000000000000, c), "1.0 TB"},
        {formatCapacity(0, c), "0 GB"},
        {formatCapacity(2500000000, c), "2 GB"}, // an exact half rounds as printf does
        {formatBytes(0, c), "—"},
        {formatBytes(1, c), "0 MB"},
        {formatBytes(999999999, c), "1000 MB"},
        {formatBytes(1500000000, c), "1.5 GB"},
        {formatBytes(1500000000, de), "1,5 GB"},
        {formatBytes(12345678900000, c), "12.35 TB"},
        {formatBytes(12345678900000, de), "12,35 TB"},
        {formatUsage(42100000000, 2048000000000, c), "42 GB · 2%"},
        {formatUsage(500000000000, 500000000000, c), "500 GB · 100%"},
        {formatUsage(1000000000, 2000000000000, c), "1 GB · 1%"},
        {formatUsage(0, 2000000000000, c), "0 GB · 0%"},
        {formatUsage(10000000000, 0, c), "10 GB"},
        {formatUsage(3000000000000, 2000000000000, de), "3,0 TB · 150%"},
        {formatUsage(5, 8, c), "0 GB · 63%"}, // 62.5 % rounds away from zero
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.text, QString::fromUtf8(k.want));
}

TEST(Texts, Subtitle) {
    const QLocale c = QLocale::c();
    Drive work = withTemp(drive("disk4", "Lexar", 1000000000000), 40);
    work.volume = QStringLiteral("Work");
    Drive builtIn = withTemp(drive("disk0", "APPLE SSD AP0512Z", 494300000000), 35);
    builtIn.isInternal = true;
    builtIn.volume = QStringLiteral("Macintosh HD");
    // No volume, no size and no reading: the name falls back to a dash and the size is left out.
    Drive bare = drive("disk5", "X", 0);
    Drive twin = drive("disk6", "M", 2000000000000);
    // Present but empty, which has to count as no volume, or the line would begin with a bare
    // separator.
    twin.volume = QString();
    twin.disambiguation = QStringLiteral("SN A1B2");
    Drive noModel = withTemp(drive("disk0", QString(), 256000000000), 30);
    noModel.isInternal = true;

    struct Case {
        // Refers to the drives above instead of copying them, so they must outlive the table.
        const Drive& drive;
        const char* want;
    };
    // An external drive is named by its volume and a built-in one by its model, so "Macintosh HD"
    // does not appear. Parts without a value are left out along with their separator: the built-in
    // drive without a model starts with its size.
    const Case cases[] = {
        {work, "Work · 1.0 TB"},        {builtIn, "APPLE SSD AP0512Z · 494 GB · Built-in"},
        {bare, "— · Unreadable"},       {twin, "2.0 TB · SN A1B2 · Unreadable"},
        {noModel, "256 GB · Built-in"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.drive.subtitle(c), QString::fromUtf8(k.want)) << k.drive.id.toStdString();
    EXPECT_EQ(work.subtitle(QLocale(QLocale::German)), QStringLiteral("Work · 1,0 TB"));

    // A label that would turn the line around shows as the plain characters.
    Drive turned = work;
    turned.volume = QStringLiteral("\u202Egnp.exe\u202C");
    EXPECT_EQ(turned.subtitle(c), QStringLiteral("gnp.exe · 1.0 TB"));
}

TEST(OutsideText, ControlsAreDroppedAndBreaksBecomeSpaces) {
    static constexpr char16_t raw[] = u"A\u0000B\u001b[31mC\u007fD\u009bE";
    // The length is given because the text holds a zero character, at which a terminated string
    // would end. One is taken off for the literal's own terminator.
    const QString withControls = QString::fromUtf16(raw, std::size(raw) - 1);
    // Each break becomes one space and neighbours are not merged, so the carriage return and
    // U+2028 leave two. Only the escape character itself goes; the "[31m" after it stays as
    // ordinary text. The joiner U+200D is invisible too but must stay, or the emoji would fall
    // apart into two. Markup passes through unchanged.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("\u202Egnp.exe\u202C"), QStringLiteral("gnp.exe")},
        {QStringLiteral("\u2066a\u2069\u2067b\u2068c\u202Ad\u202Be\u202Df\u200E\u200F\u061C"),
         QStringLiteral("abcdef")},
        {QStringLiteral("Lexar\nSSD\tNM790\r\u2028x\u2029y\u0085z"),
         QStringLiteral("Lexar SSD NM790  x y z")},
        {withControls, QStringLiteral("AB[31mCDE")},
        // Text of any script, emoji sequences and combining marks stay.
        {QStringLiteral("Samsung 990 PRO · 日本語 e\u0301 \U0001F469\u200D\U0001F4BB"),
         QStringLiteral("Samsung 990 PRO · 日本語 e\u0301 \U0001F469\u200D\U0001F4BB")},
        {QStringLiteral("<b>X</b>"), QStringLiteral("<b>X</b>")},
        {QString(), QString()},
    };
    for (const auto& [in, want] : cases)
        EXPECT_EQ(shownText(in), want) << in.toStdString();
}

TEST(OutsideText, BoundedAtCharacters) {
    struct Case {
        QString text;
        qsizetype limit;
        QString want;
    };
    const QString family = QStringLiteral("\U0001F469\u200D\U0001F4BB");
    // The limit includes the ellipsis: abcd at 3 keeps two letters, at 1 only the ellipsis, and at
    // 0 nothing. Two emoji tied by a joiner count as one character, so three such groups fit a
    // limit of 3 and are never cut inside.
    const Case cases[] = {
        {"abc", 3, "abc"},
        {"abcd", 3, "ab…"},
        {"abcd", 1, "…"},
        {"abcd", 0, ""},
        {family + family + family, 3, family + family + family},
        {family + family + family, 2, family + "…"},
        {"e\u0301e\u0301e\u0301e\u0301", 3, "e\u0301e\u0301…"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boundedText(c.text, c.limit), c.want) << c.text.toStdString() << " " << c.limit;
    // Far longer than the limit. The expected 63 letters plus the ellipsis hold shownNameLimit at
    // 64, so changing that constant means changing this check.
    const QString longModel(3000, QLatin1Char('M'));
    EXPECT_EQ(boundedText(longModel, shownNameLimit), QString(63, QLatin1Char('M')) + "…");
}
