/*
 * Finds string bodies and number tokens in raw JSON in one forward pass that does not validate the
 * text. Both public functions hand that pass two callbacks: one inspects strings and can stop it
 * early, the other collects numbers and edits the text only after the pass, because offsets refer
 * to the unedited bytes.
 */
#include "JsonText.h"

#include <QList>

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace brelo {

namespace {

// Calls onString(begin, end) for each string's body and onNumber(begin, end) for each number
// token outside strings. Offsets into json.
template <typename OnString, typename OnNumber>
void scan(const QByteArray& json, OnString onString, OnNumber onNumber) {
    const qsizetype n = json.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = json[i];
        if (c == '"') {
            const qsizetype begin = ++i;
            // A backslash skips the next byte too, so \" does not end the string; a trailing
            // backslash can carry i past n, hence the min below.
            while (i < n && json[i] != '"')
                i += json[i] == '\\' ? 2 : 1;
            if (!onString(begin, std::min(i, n)))
                return;
            ++i;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const qsizetype begin = i;
            while (i < n && (json[i] == '-' || json[i] == '+' || json[i] == '.' ||
                             json[i] == 'e' || json[i] == 'E' || (json[i] >= '0' && json[i] <= '9')))
                ++i;
            onNumber(begin, i);
        } else {
            ++i;
        }
    }
}

} // namespace

qsizetype firstRawControlInString(const QByteArray& json) {
    qsizetype found = -1;
    scan(
        json,
        [&](qsizetype begin, qsizetype end) {
            for (qsizetype k = begin; k < end; ++k) {
                // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass as
                // control characters without the cast.
                if (static_cast<unsigned char>(json[k]) < 0x20) {
                    found = k;
                    return false;
                }
            }
            return true;
        },
        [](qsizetype, qsizetype) {});
    return found;
}

int nullOutWideIntegers(QByteArray& json) {
    QList<std::pair<qsizetype, qsizetype>> wide;
    scan(
        json, [](qsizetype, qsizetype) { return true; },
        [&](qsizetype begin, qsizetype end) {
            const char* first = json.constData() + begin;
            const char* last = json.constData() + end;
            for (const char* p = first; p != last; ++p)
                if (*p == '.' || *p == 'e' || *p == 'E')
                    return; // not an integer literal
            std::int64_t value = 0;
            const auto [stop, ec] = std::from_chars(first, last, value);
            // 9223372036854775808 is one too large and is recorded; a malformed run such as 1-2
            // stops before last and stays.
            if (ec == std::errc::result_out_of_range && stop == last)
                wide.append({begin, end});
        });
    // Back to front, since each replacement shortens the text and would shift later offsets.
    for (qsizetype k = wide.size() - 1; k >= 0; --k)
        json.replace(wide[k].first, wide[k].second - wide[k].first, "null");
    return int(wide.size());
}

} // namespace brelo
