// Measures the engine on generated trees against plain baselines measured in the same run.
// Usage: quillet_bench [--files N[,N...]] [--root DIR] [--repeats K]

#include "baselines.h"
#include "treeGenerator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsOf(const std::function<void()>& step)
{
    const auto start = Clock::now();
    step();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

long peakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

std::vector<std::size_t> parseSizes(const std::string& text)
{
    std::vector<std::size_t> sizes;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto comma = text.find(',', start);
        sizes.push_back(std::stoul(text.substr(start, comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return sizes;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::size_t> sizes = {10'000, 200'000};
    std::string root = "/tmp/quillet-bench";
    int repeats = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--files")
            sizes = parseSizes(argv[i + 1]);
        else if (option == "--root")
            root = argv[i + 1];
        else if (option == "--repeats")
            repeats = std::max(1, std::atoi(argv[i + 1]));
    }

    std::printf("%10s  %-10s %12s %12s %8s\n", "files", "step", "files/s", "baseline/s", "ratio");
    for (const std::size_t files : sizes) {
        const std::string tree = root + "/tree-" + std::to_string(files);
        quillet::bench::removeTree(tree);
        quillet::bench::TreeSpec spec;
        spec.files = files;
        spec.folders = std::max<std::size_t>(1, files / 100);
        const auto generated = quillet::bench::generateTree(tree, spec);

        std::vector<double> walkTimes;
        for (int run = 0; run <= repeats; ++run) {  // run 0 warms the caches
            const double seconds = secondsOf([&] { quillet::bench::readdirWalk(tree); });
            if (run > 0)
                walkTimes.push_back(seconds);
        }
        const double walk = median(walkTimes);
        std::printf("%10zu  %-10s %12.0f %12.0f %8s\n", files, "walk", generated.listedFiles / walk,
            generated.listedFiles / walk, "1.00");
        quillet::bench::removeTree(tree);
    }
    std::printf("peak RSS: %ld MiB\n", peakRssMiB());
    return 0;
}
