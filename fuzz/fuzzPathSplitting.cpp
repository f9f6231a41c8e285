// Path splitting: folder and name give back every path that does not end in a separator, the folder
// ends in one, a name is its stem, "." and its extension, and the extension is the last part of the
// name's split at "." whenever it has two or more.

#include "fuzzCheck.h"
#include "renamer/pathSplitting.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace quillet;

namespace {

// Whether the text's last character, read from the start, is the one-byte character c.
bool endsInSeparator(std::string_view text, char c)
{
    std::size_t at = 0;
    std::size_t last = 0;
    while (at < text.size()) {
        last = at;
        at += static_cast<unsigned char>(text[at]) >= 0x80 && at + 1 < text.size() ? 2 : 1;
    }
    return !text.empty() && last == text.size() - 1 && text[last] == c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view path(reinterpret_cast<const char*>(data), size);

    const Text directory = directoryOf(path);
    const Text name = fileNameOf(path);
    FUZZ_CHECK(directory.empty() || endsInSeparator(directory, pathSeparator));
    if (!endsInSeparator(path, pathSeparator))
        FUZZ_CHECK(directory + name == path);
    FUZZ_CHECK(!endsInSeparator(name, pathSeparator) || name.empty());

    const Text extension = extensionOf(name);
    for (const std::string_view text : {path, std::string_view(name)}) {
        const TextList parts = splitText(text, ".");
        const Text bySplit = text.empty() ? Text() : parts.size() < 2 ? Text(noExtensionMarker) : parts.back();
        FUZZ_CHECK(extensionOf(text) == bySplit);
    }
    if (name.empty()) {
        FUZZ_CHECK(extension.empty());
    } else if (extension != noExtensionMarker) {
        // The name holds a separator "." that is not its last byte: stem + "." + extension.
        const bool finalDot = endsInSeparator(name, '.');
        const std::string_view rest = finalDot ? std::string_view(name).substr(0, name.size() - 1) : std::string_view(name);
        FUZZ_CHECK(rest.size() > extension.size());
        FUZZ_CHECK(rest.substr(rest.size() - extension.size()) == extension);
        FUZZ_CHECK(rest[rest.size() - extension.size() - 1] == '.');
        FUZZ_CHECK(!endsInSeparator(rest.substr(rest.size() - extension.size()), '.') || extension.empty());
    }
    return 0;
}
