// Conversions: UTF-8 that converts comes back unchanged, and the exact text of a host name is just
// that conversion; a text converts to UTF-8 as iconv does over the whole of it, and reaches a fixed
// point after one more round; nothing is ever guessed.

#include "fuzzCheck.h"
#include "platform/encoding.h"

#include <cstddef>
#include <cstdint>
#include <iconv.h>
#include <optional>
#include <string>
#include <string_view>

using namespace quillet;

namespace {

// iconv over the whole input at once, apart from the program's own conversion.
std::optional<std::string> plainUtf8Of(std::string_view text)
{
    static const iconv_t descriptor = iconv_open("UTF-8", "GB18030");
    if (descriptor == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    std::string output(text.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    if (iconv(descriptor, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    output.resize(output.size() - outLeft);
    return output;
}

}  // namespace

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

    FUZZ_CHECK(textToUtf8(bytes) == plainUtf8Of(bytes));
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
