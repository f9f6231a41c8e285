#include "program.h"

namespace quillet {

int runQuillet(int, char**)
{
    return 0;
}

}  // namespace quillet
