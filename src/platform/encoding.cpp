#include "encoding.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace quillet {

namespace {

// One conversion, whole or not at all: any byte that iconv cannot read or write fails it.
std::optional<std::string> convert(const char* to, const char* from, std::string_view input)
{
    iconv_t descriptor = iconv_open(to, from);
    if (descriptor == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;

    std::string output;
    output.resize(input.size() * 2 + 8);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    std::size_t written = 0;
    bool ok = true;
    while (inLeft > 0) {
        char* out = output.data() + written;
        std::size_t outLeft = output.size() - written;
        const std::size_t result = iconv(descriptor, &in, &inLeft, &out, &outLeft);
        written = output.size() - outLeft;
        if (result != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG) {
            output.resize(output.size() * 2);
            continue;
        }
        ok = false;  // EILSEQ or EINVAL: not a text of the source encoding
        break;
    }
    iconv_close(descriptor);
    if (!ok)
        return std::nullopt;
    output.resize(written);
    return output;
}

}  // namespace

std::optional<std::string> textToUtf8(std::string_view text)
{
    return convert("UTF-8", "GB18030", text);
}

std::optional<Text> textFromUtf8(std::string_view utf8)
{
    return convert("GB18030", "UTF-8", utf8);
}

Text gbk(std::string_view utf8)
{
    auto text = textFromUtf8(utf8);
    if (!text)
        throw std::invalid_argument("not a text GB18030 can hold: " + std::string(utf8));
    return *text;
}

}  // namespace quillet
