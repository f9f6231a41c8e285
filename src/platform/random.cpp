#include "random.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace quillet {

namespace {

// The run-time library keeps the state per thread; only the window thread draws, so one thread-local
// state behaves the same.
thread_local std::uint32_t generatorState = 1;
std::uint32_t counter = 0;
std::uint32_t seedTick = 0;
std::function<std::uint32_t()> tickSource;

std::uint32_t systemTickCount()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const auto milliseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(milliseconds);
}

}  // namespace

void setRandomSeed(std::uint32_t seed) { generatorState = seed; }

int nextRandom()
{
    generatorState = generatorState * 214013u + 2531011u;
    return static_cast<int>((generatorState >> 16) & 0x7FFFu);
}

void setRandomSeed()
{
    seedTick = tickCount();
    const std::uint32_t seed = seedTick + counter;
    counter += (seed % 256u) + 100u;
    setRandomSeed(seed);
}

std::uint32_t seedCounter() { return counter; }

std::uint32_t lastSeedTick() { return seedTick; }

int randomInRange(int lo, int hi)
{
    lo = std::max(lo, 0);
    hi = std::max(hi, 0);
    if (lo > hi)
        std::swap(lo, hi);
    if (lo == hi)
        return lo;
    // The cap keeps the + 1 from overflowing for 0 to INT_MAX. For 3 to 7 the span is 5, so a draw
    // of 41 gives 3 + 1 = 4.
    const int span = std::min(hi - lo, 2147483646) + 1;
    return lo + nextRandom() % span;
}

std::uint32_t tickCount() { return tickSource ? tickSource() : systemTickCount(); }

void setTickSource(std::function<std::uint32_t()> source) { tickSource = std::move(source); }

void resetRandomState()
{
    counter = 0;
    seedTick = 0;
    generatorState = 1;
}

}  // namespace quillet
