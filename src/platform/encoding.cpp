#include "encoding.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace quillet {

namespace {

// Opening a conversion looks up and links its tables, which costs far more than converting a name;
// a scan or a rename pass converts every name it meets. So each direction is opened once per thread
// and set back to its initial state before every use.
class Conversion {
public:
    Conversion(const char* to, const char* from) : m_descriptor(iconv_open(to, from)) {}
    ~Conversion()
    {
        if (isOpen())
            iconv_close(m_descriptor);
    }
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    bool isOpen() const { return m_descriptor != reinterpret_cast<iconv_t>(-1); }
    iconv_t descriptor()
    {
        iconv(m_descriptor, nullptr, nullptr, nullptr, nullptr);
        return m_descriptor;
    }

private:
    iconv_t m_descriptor;
};

// Both encodings write the bytes below 0x80 as themselves, so a text made of them alone is its own
// conversion.
bool isAscii(std::string_view input)
{
    for (const char byte : input) {
        if (static_cast<unsigned char>(byte) >= 0x80)
            return false;
    }
    return true;
}

// One conversion, whole or not at all: any byte that iconv cannot read or write fails it.
std::optional<std::string> convert(Conversion& conversion, std::string_view input)
{
    if (isAscii(input))
        return std::string(input);
    if (!conversion.isOpen())
        return std::nullopt;
    iconv_t descriptor = conversion.descriptor();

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
    if (!ok)
        return std::nullopt;
    output.resize(written);
    return output;
}

}  // namespace

std::optional<std::string> textToUtf8(std::string_view text)
{
    thread_local Conversion toUtf8("UTF-8", "GB18030");
    return convert(toUtf8, text);
}

std::optional<Text> textFromUtf8(std::string_view utf8)
{
    thread_local Conversion fromUtf8("GB18030", "UTF-8");
    return convert(fromUtf8, utf8);
}

Text gbk(std::string_view utf8)
{
    auto text = textFromUtf8(utf8);
    if (!text)
        throw std::invalid_argument("not a text GB18030 can hold: " + std::string(utf8));
    return *text;
}

}  // namespace quillet
