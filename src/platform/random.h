#pragma once

#include <cstdint>
#include <functional>

namespace quillet {

/// The Microsoft run-time generator: srand sets the state, each draw steps
/// state = state * 214013 + 2531011 and gives bits 16 to 30 (0 to 32767).
void setRandomSeed(std::uint32_t seed);
int nextRandom();

/// The reseed: seed = tick count + seedCounter; seedCounter grows by (seed % 256) + 100.
void setRandomSeed();
std::uint32_t seedCounter();
/// The tick count that the last reseed read, so that a caller can follow the clock without reading it.
std::uint32_t lastSeedTick();

/// An integer from lo to hi (negative bounds count as 0, swapped when lo > hi); lo == hi takes no draw.
int randomInRange(int lo, int hi);

/// Milliseconds since boot, 32 bits, wrapping. Tests may put their own clock in its place; an empty
/// function restores the system's.
std::uint32_t tickCount();
void setTickSource(std::function<std::uint32_t()> source);
/// Back to the state at process start (seedCounter 0), for tests.
void resetRandomState();

}  // namespace quillet
