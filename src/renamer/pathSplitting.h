#pragma once

#include "platform/text.h"

#include <string_view>

namespace quillet {

/// The host's path separator. It stands wherever a path is cut or joined.
inline constexpr char pathSeparator = '/';
inline constexpr std::string_view pathSeparatorText = "/";

/// The marker extension of a name that has none.
inline constexpr std::string_view noExtensionMarker = "*";

/// The text after the last "." of a name (a "." at the very end disregarded); "*" when no "." is
/// left; "" for "".
Text extensionOf(std::string_view name);
/// The folder part of a path, ending in the separator; "" when it has none.
Text directoryOf(std::string_view path);
/// The last separated part of a path.
Text fileNameOf(std::string_view path);

}  // namespace quillet
