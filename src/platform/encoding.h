#pragma once

#include "text.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillet {

/// The UTF-8 form of a text, as the host's file names and Qt take it; empty when the bytes are not
/// valid GB18030. Never a guessed text.
std::optional<std::string> textToUtf8(std::string_view text);
/// textToUtf8 appended to out, for a caller that builds host paths in a buffer of its own; false
/// (and out as it was) when there is none.
bool appendUtf8Of(std::string_view text, std::string& out);

/// The text of a UTF-8 string; empty when the string is not valid UTF-8 or holds a character that
/// GB18030 cannot encode.
std::optional<Text> textFromUtf8(std::string_view utf8);

/// The text of a host name that leads back to exactly the same bytes; empty when there is none (not
/// valid UTF-8, a character that GB18030 cannot encode, or one whose text would read back as another).
/// Gives what textFromUtf8 gives, whenever textToUtf8 of that gives utf8 again.
std::optional<Text> exactTextFromUtf8(std::string_view utf8);

/// The text of a UTF-8 string that is known to be valid, such as the program's own literals:
/// gbk("操作完成！"). Throws std::invalid_argument for anything GB18030 cannot take.
Text gbk(std::string_view utf8);

}  // namespace quillet
