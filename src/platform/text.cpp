#include "text.h"

#include <cstdio>

namespace quillet {

Text toText(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.13g", value);
    return buffer;
}

}  // namespace quillet
