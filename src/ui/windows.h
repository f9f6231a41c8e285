#pragma once

#include "platform/gui/windowTemplate.h"

namespace quillet {

/// The window templates, built once.
const WindowTemplate& mainWindow();
const WindowTemplate& followUsWindow();

/// The web shop that the main window's link opens.
inline constexpr const char* webShopAddress = "https://shop.example.com/";

}  // namespace quillet
