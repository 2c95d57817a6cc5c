// Merging a meter download of 999 readings into a user with 45,000 readings.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/data_manager.h"
#include "core/globals.h"
#include "core/meter_record.h"
#include "core/reading_file_format.h"
#include "platform/text_format.h"

namespace {

std::string record(int i, const char* code) {
    // Readings three hours apart from 1 January 2000 on.
    int day = i / 8, hour = (i % 8) * 3;
    // A year here is twelve 28-day months, or 336 days. For example, i = 44000 gives day 5500,
    // which is 13 May 2016 at hour 0.
    int year = 2000 + day / 336, month = 1 + (day / 28) % 12, dom = 1 + day % 28;
    return platform::Format("%s1%04d%02d%02d%02d%02d%03d%03d", code, year, month, dom, hour, 15, 60 + i % 400,
                            i % 1000);
}

void BM_MergeDownloadedReadings(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "qv-bench-merge").string();
    std::filesystem::create_directories(dir);
    g_strUserDataDir = dir;
    g_strCurrentUser = "bench";
    std::string existing;
    for (int i = 0; i < 45000; ++i)
        existing += record(i, "001");
    // Half the download is already known, half is new.
    std::string download;
    for (int i = 0; i < 999; ++i)
        download += record(i % 2 ? 44000 + i : 45000 + i, "001");
    // The merge takes the download as the received-data check left it.
    g_strPayload.clear();
    for (std::size_t i = 0; i + 22 <= download.size(); i += 22) {
        const std::string r = download.substr(i, 22);
        // The 20-character body keeps the code and the "1" flag, drops the first two digits of the
        // year, and keeps the rest from the last two year digits onward.
        std::string body = r.substr(0, 4) + r.substr(6, 6) + r.substr(12, 10);
        unsigned char sum = 0;
        for (char c : body)
            sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(c - 48));
        // Two check bytes follow each body: the sum of its digits modulo 256, then twice that sum
        // cut to a byte.
        g_strPayload += body + static_cast<char>(sum) + static_cast<char>(2 * sum);
    }
    g_nRecordCount = 999;
    // Any result other than 1 ends the benchmark before timing, because the merge would have no
    // checked download to work on.
    if (g_dataManager.CheckReceivedData() != 1) {
        state.SkipWithError("the download did not pass the check");
        return;
    }
    std::vector<ReadingRecord> base;
    ParseReadingRecords(existing, base);
    // The base list is parsed and sorted once, outside the loop.
    std::sort(base.begin(), base.end(), ReadingGreater);
    for (auto _ : state) {
        state.PauseTiming();
        // Restoring the same 45,000 readings with the clock paused means every iteration merges
        // into the same list, and only MergeDownloadedReadings is timed.
        g_dataManager.ReplaceReadings(base);
        state.ResumeTiming();
        benchmark::DoNotOptimize(g_dataManager.MergeDownloadedReadings());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MergeDownloadedReadings)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The same merge without the file: duplicate search and merge into the sorted list.
void BM_DropKnownAndMerge(benchmark::State& state) {
    std::string existing, download;
    for (int i = 0; i < 45000; ++i)
        existing += record(i, "001");
    for (int i = 0; i < 999; ++i)
        download += record(i % 2 ? 44000 + i : 45000 + i, "001");
    std::vector<ReadingRecord> base, fresh;
    ParseReadingRecords(existing, base);
    ParseReadingRecords(download, fresh);
    std::sort(base.begin(), base.end(), ReadingGreater);
    std::vector<ReadingRecord> readings, downloaded;
    readings.reserve(base.size() + fresh.size());
    for (auto _ : state) {
        state.PauseTiming();
        // The copies are made with the clock paused, because DropKnownReadings and the merge
        // change both vectors.
        readings = base;
        downloaded = fresh;
        state.ResumeTiming();
        DropKnownReadings(readings, downloaded);
        // The remaining downloads are sorted by the same ReadingGreater order as the base list
        // before the two sorted lists are merged.
        std::sort(downloaded.begin(), downloaded.end(), ReadingGreater);
        MergeSortedReadings(readings, downloaded);
        benchmark::DoNotOptimize(readings.data());
    }
}
BENCHMARK(BM_DropKnownAndMerge)->Unit(benchmark::kMillisecond);

} // namespace
