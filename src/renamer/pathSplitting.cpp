#include "pathSplitting.h"

namespace quillet {

Text extensionOf(std::string_view name)
{
    if (name.empty())
        return {};
    // The split at "." without its list: every name a scan finds comes through here. Only the last
    // two separators matter, read with two-byte characters whole as the split reads them.
    constexpr std::size_t none = std::string_view::npos;
    std::size_t last = none;
    std::size_t beforeLast = none;
    for (std::size_t at = 0; at < name.size();) {
        const unsigned char byte = static_cast<unsigned char>(name[at]);
        if (byte == '.') {
            beforeLast = last;
            last = at;
        }
        at += byte >= 0x80 ? 2 : 1;
    }
    if (last == none)
        return Text(noExtensionMarker);
    if (last + 1 < name.size())
        return Text(name.substr(last + 1));
    // A "." at the very end gives no part of its own, so "a." has no extension rather than an empty
    // one, and "a.b." has "b".
    if (beforeLast == none)
        return Text(noExtensionMarker);
    return Text(name.substr(beforeLast + 1, last - beforeLast - 1));
}

Text directoryOf(std::string_view path)
{
    Text directory;
    const TextList parts = splitText(path, pathSeparatorText);
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        directory += parts[i];
        directory += pathSeparator;
    }
    return directory;
}

Text fileNameOf(std::string_view path)
{
    const TextList parts = splitText(path, pathSeparatorText);
    return parts.empty() ? Text() : parts.back();
}

}  // namespace quillet
