// Measures the engine on generated trees, step by step as the toolbar runs it, against plain baselines
// measured in the same run over the same files.
// Usage: quillet_bench [--files N[,N...]] [--root DIR] [--repeats K] [--keep-trees]
// The root defaults to /tmp/quillet-bench (ext4 here); give --root /dev/shm/quillet-bench for tmpfs.
// First come the previews of lists that hold a share of the parts a short range of lengths allows, up
// to every part, each previewed twice, with the duplicate parts each preview leaves; they need no tree,
// and --files "" runs only those.

#include "baselines.h"
#include "treeGenerator.h"

#include "platform/encoding.h"
#include "platform/gui/listViewComponent.h"
#include "renamer/collecting.h"
#include "ui/commands.h"
#include "ui/windows.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace quillet;
using Clock = std::chrono::steady_clock;

// The desktop of a user who answers every box at once and picks the tree in the folder browser.
class BenchDesktop : public Desktop {
public:
    int showMessageBox(const Text&, unsigned, const Text&) override { return 0; }
    Text browseForFolder(const Text&) override { return folder; }
    bool openFileDialog(CommonDialog&) override { return false; }
    void processPendingEvents() override { QCoreApplication::processEvents(); }
    bool isEnding() const override { return false; }

    Text folder;
};

// The two boxes; both at "10" as the window starts.
class RangeLengthBoxes : public LengthBoxes {
public:
    RangeLengthBoxes(Text minimum = "10", Text maximum = "10") : m_minimum(std::move(minimum)), m_maximum(std::move(maximum)) {}
    Text minimumLengthText() const override { return m_minimum; }
    Text maximumLengthText() const override { return m_maximum; }

private:
    Text m_minimum;
    Text m_maximum;
};

class BenchToolBar : public ToolBar {
public:
    void addButtonState(int, int) override {}
    void removeButtonState(int, int) override {}
    int buttonState(int) const override { return 0; }
};

// The toolbar's items.
constexpr int previewItem = 3;
constexpr int renameItem = 4;
constexpr int undoItem = 6;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

long statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::atol(line.c_str() + prefix.size());
    }
    return 0;
}

// The peak is taken per engine step: the high-water mark is set back to what the process holds now
// before each step, so the baselines' own buffers (released before) never count as the engine's.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Gives the baselines' released buffers back to the system. Only then: memory the engine releases
// stays with the process, as it would in the program, and the next step reuses it without faults.
void releaseBaseline()
{
    malloc_trim(0);
}

double peakMiB() { return statusKiB("VmHWM") / 1024.0; }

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

const ListViewProperties& listViewProperties()
{
    for (const ComponentTemplate& component : mainWindow().components) {
        if (const auto* properties = std::get_if<ListViewProperties>(&component.properties))
            return *properties;
    }
    throw std::runtime_error("the main window has no list view");
}

struct Timing {
    double seconds = 0;
    double peak = 0;
};

// One step, then the events it queued for the view (the rows' announcement), as the window would
// take them right after the command.
Timing timeStep(const std::function<void()>& step)
{
    resetPeak();
    const auto start = Clock::now();
    step();
    QCoreApplication::processEvents();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return {seconds, peakMiB()};
}

double timeBaseline(const std::function<void()>& step)
{
    const auto start = Clock::now();
    step();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Row {
    std::string step;
    std::vector<double> engine;
    std::vector<double> baseline;
    double peak = 0;
};

void printRow(std::size_t files, const Row& row)
{
    const double engine = median(row.engine);
    if (row.baseline.empty()) {
        std::printf("%9zu  %-8s %8.3f s %12.0f %12s %7s %9.0f MiB\n", files, row.step.c_str(), engine,
            files / engine, "", "", row.peak);
        return;
    }
    const double baseline = median(row.baseline);
    std::printf("%9zu  %-8s %8.3f s %12.0f %12.0f %7.2f %9.0f MiB\n", files, row.step.c_str(), engine,
        files / engine, files / baseline, engine / baseline, row.peak);
}

// The tree stays between runs with --keep-trees; a marker tells that it was written whole.
std::size_t prepareTree(const std::string& tree, std::size_t files, bool keep)
{
    const std::string marker = tree + ".complete";
    if (keep && std::filesystem::exists(marker)) {
        std::ifstream in(marker);
        std::size_t listed = 0;
        in >> listed;
        return listed;
    }
    std::filesystem::remove(marker);
    bench::removeTree(tree);
    bench::TreeShape shape;
    shape.files = files;
    shape.folders = std::max<std::size_t>(1, files / 100);
    const auto generated = bench::generateTree(tree, shape);
    std::ofstream(marker) << generated.listedFiles;
    return generated.listedFiles;
}

int runSize(const std::string& tree, std::size_t expected, int repeats, ListViewComponent& view)
{
    FileList list;
    BenchDesktop desktop;
    desktop.folder = tree;
    RangeLengthBoxes boxes;
    CommonDialog dialog;
    CommandContext command{list, view, desktop, boxes, dialog};
    BenchToolBar toolBar;
    MainWindowContext window{command, toolBar, {}, [] { return true; }};

    Row scan{"scan", {}, {}, 0};
    Row refresh{"refresh", {}, {}, 0};
    Row preview{"preview", {}, {}, 0};
    Row rename{"rename", {}, {}, 0};
    Row undo{"undo", {}, {}, 0};

    // Run 0 warms the caches and is not counted.
    for (int run = 0; run <= repeats; ++run) {
        std::size_t walked = 0;
        const double walk = timeBaseline([&] { walked = bench::readdirWalk(tree).size(); });
        releaseBaseline();
        clearFileList(list);
        listViewDeleteAllRows(view);
        const Timing scanned = timeStep([&] { addFolderFiles(command, tree); });
        if (walked != expected || static_cast<std::size_t>(list.count()) != expected) {
            std::fprintf(stderr, "%s: the walk found %zu files, the scan %d, the tree has %zu\n", tree.c_str(),
                walked, list.count(), expected);
            return 1;
        }
        const Timing rebuilt = timeStep([&] { refreshFileList(list, view); });
        if (run == 0)
            continue;
        scan.engine.push_back(scanned.seconds);
        scan.baseline.push_back(walk);
        scan.peak = std::max(scan.peak, scanned.peak);
        refresh.engine.push_back(rebuilt.seconds);
        refresh.peak = std::max(refresh.peak, rebuilt.peak);
    }

    for (int run = 0; run <= repeats; ++run) {
        const Timing previewed = timeStep([&] { onToolbarButtonClicked(window, previewItem); });

        // The renames the engine makes, as plain host paths. A planned name that ends in ".*" (a file
        // without extension) is refused before the file system is asked, so the loop leaves it out.
        std::size_t attempted = 0;
        double forward = 0;
        double back = 0;
        {
            bench::PathBuffer sources;
            bench::PathBuffer targets;
            for (int position = 1; position <= list.count(); ++position) {
                const FileRecord& record = list.at(position);
                if (record.newName.find('*') != Text::npos)
                    continue;
                sources.add(*textToUtf8(record.directory + record.oldName));
                targets.add(*textToUtf8(record.directory + record.newName));
            }
            attempted = sources.size();
            std::size_t there = 0;
            std::size_t again = 0;
            forward = timeBaseline([&] { there = bench::renameLoop(sources, targets); });
            back = timeBaseline([&] { again = bench::renameLoop(targets, sources); });
            if (there != attempted || again != attempted) {
                std::fprintf(stderr, "the rename loop moved %zu and %zu of %zu files\n", there, again, attempted);
                return 1;
            }
        }
        releaseBaseline();

        const Timing renamed = timeStep([&] { onToolbarButtonClicked(window, renameItem); });
        std::size_t succeeded = 0;
        for (int position = 1; position <= list.count(); ++position)
            succeeded += list.at(position).status == RenameStatus::Succeeded;
        const Timing undone = timeStep([&] { onToolbarButtonClicked(window, undoItem); });
        std::size_t restored = 0;
        for (int position = 1; position <= list.count(); ++position)
            restored += list.at(position).status == RenameStatus::Succeeded;
        if (succeeded != attempted || restored != attempted) {
            std::fprintf(stderr, "the engine renamed %zu and restored %zu of %zu files\n", succeeded, restored,
                attempted);
            return 1;
        }
        if (run == 0)
            continue;
        preview.engine.push_back(previewed.seconds);
        preview.peak = std::max(preview.peak, previewed.peak);
        rename.engine.push_back(renamed.seconds);
        rename.baseline.push_back(forward);
        rename.peak = std::max(rename.peak, renamed.peak);
        undo.engine.push_back(undone.seconds);
        undo.baseline.push_back(back);
        undo.peak = std::max(undo.peak, undone.peak);
    }

    for (const Row* row : {&scan, &refresh, &preview, &rename, &undo})
        printRow(expected, *row);
    std::fflush(stdout);
    clearFileList(list);
    listViewDeleteAllRows(view);
    return 0;
}

struct PreviewCase {
    int shortest;
    int longest;
    std::size_t records;
};

// How many records hold a random part that an earlier record holds as well.
std::size_t duplicateParts(const FileList& list, int shortest, int longest)
{
    std::size_t distinct = 0;
    for (int length = shortest; length <= longest; ++length)
        distinct += static_cast<std::size_t>(list.distinctPoolParts(length));
    return static_cast<std::size_t>(list.count()) - distinct;
}

// A first and a second preview of a list of records that name no file, since the preview touches none:
// the time of each and the duplicate parts it leaves, the median and the range over the runs.
void runPreviews(const PreviewCase& preview, int repeats, ListViewComponent& view)
{
    FileList list;
    BenchDesktop desktop;
    RangeLengthBoxes boxes(std::to_string(preview.shortest), std::to_string(preview.longest));
    CommonDialog dialog;
    CommandContext command{list, view, desktop, boxes, dialog};
    BenchToolBar toolBar;
    MainWindowContext window{command, toolBar, {}, [] { return true; }};

    std::size_t possible = 0;
    std::size_t power = 1;
    for (int length = 1; length <= preview.longest; ++length) {
        power *= 351;
        if (length >= preview.shortest)
            possible += power;
    }
    std::vector<double> seconds[2];
    std::vector<double> duplicates[2];
    double peak = 0;
    for (int run = 0; run <= repeats; ++run) {
        clearFileList(list);
        listViewDeleteAllRows(view);
        for (std::size_t i = 0; i < preview.records; ++i) {
            FileRecord record;
            record.oldName = "file" + std::to_string(i) + ".txt";
            record.extension = "txt";
            record.directory = "/previews/";
            record.fullPath = "/previews/" + record.oldName;
            appendFileRecord(list, std::move(record));
        }
        for (int pass = 0; pass < 2; ++pass) {
            const Timing previewed = timeStep([&] { onToolbarButtonClicked(window, previewItem); });
            if (run == 0)
                continue;
            seconds[pass].push_back(previewed.seconds);
            duplicates[pass].push_back(static_cast<double>(duplicateParts(list, preview.shortest, preview.longest)));
            peak = std::max(peak, previewed.peak);
        }
    }
    const std::string range = std::to_string(preview.shortest) + ".." + std::to_string(preview.longest);
    for (int pass = 0; pass < 2; ++pass) {
        std::printf("%9zu  %-5s %5.1f%%  %-6s %8.3f s %8.0f %8.0f %8.0f %9.0f MiB\n", preview.records, range.c_str(),
            100.0 * static_cast<double>(preview.records) / static_cast<double>(possible), pass == 0 ? "first" : "second",
            median(seconds[pass]), median(duplicates[pass]),
            *std::min_element(duplicates[pass].begin(), duplicates[pass].end()),
            *std::max_element(duplicates[pass].begin(), duplicates[pass].end()), peak);
    }
    std::fflush(stdout);
    clearFileList(list);
    listViewDeleteAllRows(view);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::size_t> sizes = {10'000, 200'000, 1'000'000};
    std::string root = "/tmp/quillet-bench";
    int repeats = 3;
    bool keepTrees = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--keep-trees")
            keepTrees = true;
        else if (i + 1 >= argc)
            break;
        else if (option == "--files")
            sizes = parseSizes(argv[++i]);
        else if (option == "--root")
            root = argv[++i];
        else if (option == "--repeats")
            repeats = std::max(1, std::atoi(argv[++i]));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    ListViewComponent view(listViewProperties());
    view.resize(752, 400);
    view.show();
    QCoreApplication::processEvents();

    std::printf("median of %d runs after one warm-up\n", repeats);
    std::printf("previews: the share of the range's parts that the records take, the time, and the records whose\n"
                "part an earlier record holds as well (median, least, most)\n");
    std::printf("%9s  %-5s %6s  %-6s %10s %8s %8s %8s %13s\n", "records", "range", "held", "pass", "time", "dups",
        "least", "most", "peak RSS");
    // Shares of the 123,201 parts of two characters, half of the 123,552 of one or two, then every part
    // of 1..1, 2..2 and 1..2.
    const PreviewCase previews[] = {{2, 2, 43'120}, {2, 2, 61'601}, {2, 2, 86'241}, {2, 2, 98'561}, {2, 2, 104'721},
        {2, 2, 110'881}, {1, 2, 61'776}, {1, 1, 351}, {2, 2, 123'201}, {1, 2, 123'552}};
    for (const PreviewCase& preview : previews)
        runPreviews(preview, repeats, view);

    std::printf("\nroot %s, files/s and ratio against the baseline\n", root.c_str());
    std::printf("%9s  %-8s %10s %12s %12s %7s %13s\n", "files", "step", "time", "files/s", "baseline/s", "ratio",
        "peak RSS");
    std::filesystem::create_directories(root);
    for (const std::size_t files : sizes) {
        const std::string tree = root + "/tree-" + std::to_string(files);
        const std::size_t listed = prepareTree(tree, files, keepTrees);
        const int result = runSize(tree, listed, repeats, view);
        if (!keepTrees) {
            std::filesystem::remove(tree + ".complete");
            bench::removeTree(tree);
        }
        if (result != 0)
            return result;
    }
    return 0;
}
