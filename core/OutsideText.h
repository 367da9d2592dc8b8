// Text that comes from outside the program (a drive's firmware, a file system's label, a name
// the user pasted), made fit to be shown beside the program's own text.
#pragma once

#include <QList>
#include <QString>

namespace brelo {

// The longest drive name the tray's tooltip and the notifications show, in characters.
inline constexpr qsizetype shownNameLimit = 64;

// The text without bidirectional controls, which would reorder what is shown around them
// ("\u202Egnp.exe" reads "exe.png"), and without other control characters; line and
// paragraph breaks and tabs become spaces.
QString shownText(const QString& text);

// At most limit user-perceived characters of text: a longer text is cut between two
// characters and ends in "…" (which counts as one of them).
QString boundedText(const QString& text, qsizetype limit);

// Offsets (in UTF-16 units) at which user-perceived characters start, with the end appended
// and the start left out.
QList<qsizetype> graphemeBoundaries(const QString& text);

} // namespace brelo
