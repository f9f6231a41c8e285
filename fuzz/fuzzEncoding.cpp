// Conversions: UTF-8 that converts comes back unchanged, and the exact text of a host name is just
// that conversion; a text that converts to UTF-8 reaches a fixed point after one more round; nothing
// is ever guessed.

#include "fuzzCheck.h"
#include "platform/encoding.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const auto exact = exactTextFromUtf8(bytes);
    if (const auto text = textFromUtf8(bytes)) {
        const auto back = textToUtf8(*text);
        FUZZ_CHECK(back && *back == bytes);
        FUZZ_CHECK(exact == text);
    } else {
        FUZZ_CHECK(!exact);
    }

    if (const auto utf8 = textToUtf8(bytes)) {
        // A few four-byte codes read as characters that GBK writes in two bytes, so the text itself
        // may come back shorter; what it names may not change.
        const auto text = textFromUtf8(*utf8);
        FUZZ_CHECK(text.has_value());
        const auto again = textToUtf8(*text);
        FUZZ_CHECK(again && *again == *utf8);
    }
    return 0;
}
