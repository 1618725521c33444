#pragma once

#include <string>
#include <string_view>

// Texts live in the program as UTF-8; the database, settings.ini, the older
// tables and the export files hold Windows-1252 bytes. These two functions are
// the only crossing between the two.
namespace Windows1252 {

// UTF-8 to Windows-1252. A character the code page cannot hold, and every byte
// of malformed UTF-8, becomes '?' so that the text keeps its length in
// characters and nothing disappears without a trace; only the figure and the
// narrow no-break space become the no-break space.
std::string FromUtf8(std::string_view utf8);

// Windows-1252 to UTF-8. The five bytes the code page leaves unassigned (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same number,
// so that every byte string survives a round trip unchanged.
std::string ToUtf8(std::string_view bytes);

// True when every character of the UTF-8 text has a place in the code page,
// so that storing it loses nothing.
bool CanHold(std::string_view utf8);

} // namespace Windows1252
