#pragma once

namespace quillet {

/// Starts the runtime, runs the program and gives its exit code.
int runQuillet(int argc, char** argv);

}  // namespace quillet
