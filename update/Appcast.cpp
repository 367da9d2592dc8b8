/*
 * Turns the JSON text of an update feed into an Appcast, and compares dotted version strings to
 * tell whether one is newer than another. Decoding is all or nothing: the text is checked and
 * adjusted before Qt parses it, then each element of "releases" is read in turn, and the first
 * failure ends the whole decode with a message. The version half never fails: a part that can't be
 * read as a number counts as 0, so any two strings can be compared.
 */
#include "Appcast.h"

#include "BuildInfo.h"
#include "JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QVariant>

namespace brelo {

namespace {

// Reads one release; members in the order version, build, sha256, notes, publishedAt, dmg_url,
// size_bytes, stopping at the first failure.
class ReleaseReader {
public:
    explicit ReleaseReader(const QJsonObject& object) : m_object(object) {}

    // Takes the text as it stands, an empty string included; out is left untouched on failure.
    bool requiredText(const char* key, QString& out) {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return fail(key, "is missing");
        if (!v.isString())
            return fail(key, "is not a string");
        out = v.toString();
        return true;
    }

    // An absent member and an explicit null both give an empty optional, while any other type than
    // a string is still an error.
    bool optionalText(const char* key, std::optional<QString>& out) {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) {
            out.reset();
            return true;
        }
        if (!v.isString())
            return fail(key, "is not a string");
        out = v.toString();
        return true;
    }

    // An integral number token within the signed 64-bit range; the parser keeps such tokens as
    // integers and anything written with a fraction, an exponent or out of range as a double.
    bool requiredInteger(const char* key, qint64& out) {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return fail(key, "is missing");
        if (v.isNull()) // also a literal outside the 64-bit range, see decode
            return fail(key, "is not a 64-bit integer");
        if (!v.isDouble())
            return fail(key, "is not a number");
        // QJsonValue has one type for all numbers, so the variant's type is what tells an integer
        // token from a double: 1024 passes, 10.5 is refused rather than rounded.
        const QVariant number = v.toVariant();
        if (number.typeId() != QMetaType::LongLong && number.typeId() != QMetaType::Int)
            return fail(key, "is not a 64-bit integer");
        out = number.toLongLong();
        return true;
    }

    const QString& error() const { return m_error; }

private:
    // Returns false so that a reader can record the reason and stop in one statement.
    bool fail(const char* key, const char* what) {
        m_error = QStringLiteral("\"%1\" %2").arg(QLatin1String(key), QLatin1String(what));
        return false;
    }

    // Held by value, since the reader is built from a temporary object.
    QJsonObject m_object;
    QString m_error;
};

// The && chain stops at the first bad member, so error names that one; out may then be partly
// filled, and decode drops it.
bool readRelease(const QJsonValue& value, AppcastRelease& out, QString& error) {
    if (!value.isObject()) {
        error = QStringLiteral("not an object");
        return false;
    }
    ReleaseReader r(value.toObject());
    const bool ok = r.requiredText("version", out.version) && r.requiredText("build", out.build) &&
                    r.requiredText("sha256", out.sha256) && r.optionalText("notes", out.notes) &&
                    r.optionalText("publishedAt", out.publishedAt) &&
                    r.requiredText("dmg_url", out.dmgURL) &&
                    r.requiredInteger("size_bytes", out.sizeBytes);
    if (!ok)
        error = r.error();
    return ok;
}

// Spaces of the Unicode category Zs and the horizontal tab; line breaks are kept.
bool isStrippedSpace(QChar c) {
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// An optional single sign followed by one or more ASCII digits, within 64 bits; else 0.
qint64 decimalOrZero(QStringView piece) {
    qsizetype i = 0;
    if (!piece.isEmpty() && (piece[0] == QLatin1Char('+') || piece[0] == QLatin1Char('-')))
        i = 1;
    if (i == piece.size())
        return 0;
    // Checked by hand because toLongLong skips surrounding whitespace: a piece "2" with a line
    // break after it counts as 0, not 2.
    for (qsizetype k = i; k < piece.size(); ++k) {
        if (piece[k] < QLatin1Char('0') || piece[k] > QLatin1Char('9'))
            return 0;
    }
    bool ok = false;
    const qint64 n = piece.toLongLong(&ok, 10);
    return ok ? n : 0;
}

} // namespace

// error may be null and is written only on failure. An empty "releases" array is a success with no
// releases.
std::optional<Appcast> Appcast::decode(const QByteArray& json, QString* error) {
    auto failed = [error](const QString& why) -> std::optional<Appcast> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (const qsizetype at = firstRawControlInString(json); at >= 0)
        return failed(QStringLiteral("not JSON: a control character inside a string at offset %1")
                          .arg(at));
    QByteArray text = json;
    // Has to run before the parser, which would turn such a number into a double; as null, it is
    // refused by requiredInteger.
    nullOutWideIntegers(text);
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return failed(QStringLiteral("not JSON: %1 at offset %2")
                          .arg(parseError.errorString())
                          .arg(parseError.offset));
    if (!doc.isObject())
        return failed(QStringLiteral("the document is not an object"));
    const QJsonValue releases = doc.object().value(QLatin1String("releases"));
    if (releases.isUndefined())
        return failed(QStringLiteral("\"releases\" is missing"));
    if (!releases.isArray())
        return failed(QStringLiteral("\"releases\" is not an array"));

    Appcast cast;
    const QJsonArray list = releases.toArray();
    cast.releases.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        AppcastRelease release;
        QString why;
        // The index in the message counts from 0.
        if (!readRelease(list.at(i), release, why))
            return failed(QStringLiteral("release %1: %2").arg(i).arg(why));
        cast.releases.append(std::move(release));
    }
    return cast;
}

// Empty pieces vanish but blank ones count as 0: "1..2" gives 1, 2 and "1. .2" gives 1, 0, 2.
// "1.2-beta" gives 1, 0.
QList<qint64> versionParts(const QString& version) {
    QList<qint64> parts;
    for (QStringView piece : QStringView(version).split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        qsizetype begin = 0;
        qsizetype end = piece.size();
        while (begin < end && isStrippedSpace(piece[begin]))
            ++begin;
        while (end > begin && isStrippedSpace(piece[end - 1]))
            --end;
        parts.append(decimalOrZero(piece.sliced(begin, end - begin)));
    }
    return parts;
}

// Parts compare as numbers, so "1.10" is newer than "1.9". The shorter list is padded with zeros,
// so "1.2" and "1.2.0" are equal and neither is newer.
bool isVersionNewerThan(const QString& candidate, const QString& reference) {
    const QList<qint64> a = versionParts(candidate);
    const QList<qint64> b = versionParts(reference);
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 x = i < a.size() ? a[i] : 0;
        const qint64 y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

// An empty build version becomes "0", which compares the same as an empty string but gives callers
// some text.
QString currentAppVersion() {
    const QString v = QString::fromUtf8(build::version);
    return v.isEmpty() ? QStringLiteral("0") : v;
}

} // namespace brelo
