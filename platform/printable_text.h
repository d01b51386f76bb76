#pragma once
// Text from outside the game (a stored key, a line of a script or a
// recording) as it may be shown on a terminal or in a dump: valid UTF-8
// without control characters (C0, DEL and the C1 range U+0080 to U+009F)
// stays as it is; any other byte is written as \xNN, and a backslash as \\,
// so distinct texts stay distinct and no escape sequence reaches the screen.
#include <string>
#include <string_view>

namespace platform {

std::string PrintableText(std::string_view text);

}  // namespace platform
