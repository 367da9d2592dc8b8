// What QJsonDocument lets through that JSON does not allow, checked on the raw text.
#pragma once

#include <QByteArray>
#include <QString>

namespace brelo {

// Raw control characters (U+0000 to U+001F) inside a string are not JSON, yet the parser takes
// them. Returns the offset of the first one, or -1.
qsizetype firstRawControlInString(const QByteArray& json);

// Integer literals (no fraction, no exponent) outside the signed 64-bit range: the parser
// rounds "-9223372036854775809" to the smallest 64-bit integer. Each such literal is replaced
// by null, so that it reads as no value; returns how many were replaced.
int nullOutWideIntegers(QByteArray& json);

} // namespace brelo
