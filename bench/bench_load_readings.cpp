// LoadReadings of a user with 45,000 readings: the file as SaveReadings leaves it
// (newest first, argument 0) and with its records in shuffled order (argument 1).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/globals.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/text_format.h"

namespace {

constexpr int kReadings = 45000;

// A temporary APPDATA with one user's readings file; removed afterwards.
class ReadingsFolder {
public:
    ReadingsFolder(int readings, bool shuffled) {
        // mkdtemp rewrites the trailing XXXXXX in place, so the string's own buffer is passed.
        // That buffer is writable through data() since C++17, and m_root keeps the name that
        // mkdtemp made.
        std::string tmpl = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            throw std::runtime_error("mkdtemp failed");
        m_root = tmpl;
        // APPDATA is set before UserDataFolder is asked, so that the user data folder is looked up
        // under the new temporary root.
        setenv("APPDATA", m_root.c_str(), 1);
        g_strUserDataDir = platform::UserDataFolder();
        platform::EnsureFolder(g_strUserDataDir);
        g_strCurrentUser = "bench";

        std::string text;
        // Each record is 22 characters: "100", one digit, twelve date and time digits, then two
        // three-digit fields.
        text.reserve(static_cast<std::size_t>(readings) * 22);
        // The date grows with i, so counting down writes the newest record first. For example, i =
        // 44999 gives day 5624, year 2006, month 9, day 25 and slot 7 at hour 20.
        for (int i = readings - 1; i >= 0; --i) {
            const int day = i / 8, slot = i % 8; // eight readings a day, 28-day months
            text += platform::Format("100%d%04d%02d%02d%02d%02d%03d%03d", i % 6, 1990 + day / 336,
                                     1 + (day % 336) / 28, 1 + day % 28, 6 + slot * 2, 15, 40 + i % 400,
                                     i % 1000);
        }
        if (shuffled) {
            std::vector<std::string> records;
            // The records have a fixed width, so cutting every 22 characters splits the text back
            // into whole records.
            for (std::size_t i = 0; i < text.size(); i += 22)
                records.push_back(text.substr(i, 22));
            // The fixed seed gives the same shuffled order on every run, so argument 1 measures
            // the same file each time.
            std::shuffle(records.begin(), records.end(), std::mt19937(45000));
            text.clear();
            for (const std::string& r : records)
                text += r;
        }
        if (!platform::WriteFileAtomic(g_strUserDataDir + "/bench.vxr", text))
            throw std::runtime_error("cannot write the readings file");
    }
    ~ReadingsFolder() {
        // The error_code overload of remove_all reports failure through ec instead of throwing
        // from the destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
        unsetenv("APPDATA");
    }

private:
    std::string m_root;
};

void BM_LoadReadings(benchmark::State& state) {
    ReadingsFolder folder(kReadings, state.range(0) != 0);
    CDataManager dm;
    for (auto _ : state) {
        dm.LoadReadings();
        benchmark::DoNotOptimize(dm.Readings().data());
    }
    // The count is checked after the loop, so the check is not part of the timed work.
    if (dm.Readings().size() != static_cast<std::size_t>(kReadings))
        state.SkipWithError("not every reading was loaded");
    // Counting 45,000 items an iteration makes the report show readings loaded per second.
    state.SetItemsProcessed(state.iterations() * kReadings);
}
BENCHMARK(BM_LoadReadings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
