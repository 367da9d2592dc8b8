// Font setup for pictures and tests: one known family (DejaVu Sans) with a CJK fallback
// (WenQuanYi Micro Hei, then Noto Sans CJK), so sizes and glyphs do not depend on the desktop.
// The tray application keeps the desktop's font and only gains the CJK fallback.
#pragma once

class QFont;
class QString;

namespace brelo {

// Adds the CJK fallback families to the application font's family (call once, after the
// QGuiApplication exists).
void addCjkFallback();

// Makes DejaVu Sans (13 px) the application font when installed, with the CJK fallback.
// For the renderer and the widget tests.
void useFixedFonts();

// True when every character of text has a glyph in the font (after fallback), so it would not
// show as empty boxes.
bool fontCovers(const QFont& font, const QString& text);

} // namespace brelo
