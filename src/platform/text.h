#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

/// A text: GBK bytes (GB18030 for characters outside GBK). Lengths and positions count bytes;
/// an empty text stands for an absent one.
using Text = std::string;
using TextList = std::vector<Text>;

/// Splits a text at a delimiter, reading two-byte characters whole (a byte >= 0x80 starts one; a lone
/// last byte is a character by itself), so a delimiter byte that is the second byte of a character
/// never cuts; a delimiter of several bytes matches only as whole characters. A separator at the very
/// end adds no empty part after it; an empty text gives no parts, an empty delimiter the whole text as
/// one part. With maxParts, the list is cut after that many parts (none for maxParts <= 0).
TextList splitText(std::string_view text, std::string_view delimiter, std::optional<int> maxParts = std::nullopt);

/// The first / last count bytes of a text (all of it when it is shorter; "" for count <= 0).
Text leftText(std::string_view text, int count);
Text rightText(std::string_view text, int count);
/// count bytes from the 1-based byte position start; what lies outside the text is left out.
Text midText(std::string_view text, int start, int count);

/// A number as "%.13g" writes it.
Text toText(double value);
/// The leading decimal integer of a text: leading white space skipped, an optional sign, digits up to
/// the first other byte (full-width digits and signs read as ASCII); 0 when there are none. A value
/// beyond the range of int gives INT_MAX or INT_MIN.
int toInteger(std::string_view text);

}  // namespace quillet
