#include "pathSplitting.h"

namespace quillet {

Text extensionOf(std::string_view name)
{
    if (name.empty())
        return {};
    const TextList parts = splitText(name, ".");
    // A "." at the very end gives no part of its own, so "a." has no extension rather than an empty one.
    if (parts.size() < 2)
        return Text(noExtensionMarker);
    return parts.back();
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
