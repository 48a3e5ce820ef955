// Whole-operation benchmarks of the readers and the writer on the bench data (see
// make_bench_data), as the file worker runs them: from the page cache into the
// store, and from the store back to a file.
//   bench_files [--data=DIR] [benchmark options]
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "app/message.h"
#include "bench/bench_data.h"
#include "files/binary_reader.h"
#include "files/parallel_text_read.h"
#include "files/text_reader.h"
#include "files/text_writer.h"
#include "store/plot_manager.h"

namespace {

std::string dataDir = TRACELY_BENCH_OUT;
int messagesShown = 0;
std::FILE* dataFile = nullptr;
const std::atomic<std::uint32_t> neverStopped{FS_IDLE};

FileOp Op(PlotManager& plot) {
  return {dataFile, plot, neverStopped};
}

std::string DataPath(const char* name) {
  return dataDir + "/" + name;
}

long FileSize(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  return size;
}

bool Open(benchmark::State& state, const std::string& path, const char* mode) {
  dataFile = std::fopen(path.c_str(), mode);
  if (!dataFile) state.SkipWithError(("cannot open " + path).c_str());
  return dataFile != nullptr;
}

void Close() {
  std::fclose(dataFile);
  dataFile = nullptr;
}

// CPU time of the whole process (every thread of it) so far, in milliseconds.
double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void LoadText(PlotManager& plot) {
  plot.ClearBuff();
  dataFile = std::fopen(DataPath("big.txt").c_str(), "r");
  if (dataFile) {
    ReadTextFile(Op(plot));
    Close();
  }
}

// One read per iteration, into a store emptied with ClearBuff (a reload, arg 0) or
// into a new store whose memory still has to come from the system (arg 1). Besides
// the speed it reports the store's memory per value: the heap it allocated during
// the read and the slabs it holds, and the CPU time of all its threads per read (which,
// beside the one-thread read's, shows what spreading the work costs in work).
template <class Read>
void ReadIntoStore(benchmark::State& state, const char* name, const char* mode, Read read) {
  const std::string path = DataPath(name);
  const long bytes = FileSize(path);
  const bool freshStore = state.range(0) != 0;
  auto plot = std::make_unique<PlotManager>();
  double heapPerValue = 0.0, slabPerValue = 0.0, cpuMs = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    if (freshStore) {
      plot.reset();
      plot = std::make_unique<PlotManager>();
    } else {
      plot->ClearBuff();
    }
    const std::size_t heapBefore = mallinfo2().uordblks;
    if (!Open(state, path, mode)) return;
    const double cpuBefore = ProcessCpuMs();
    state.ResumeTiming();
    benchmark::DoNotOptimize(read(*plot));
    state.PauseTiming();
    cpuMs += ProcessCpuMs() - cpuBefore;
    Close();
    const double values = static_cast<double>(plot->ColumnCount) * plot->RowCount;
    heapPerValue = static_cast<double>(mallinfo2().uordblks - heapBefore) / values;
    slabPerValue = static_cast<double>(StoreBytes(plot->store)) / values;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["rows"] = plot->RowCount.load();
  state.counters["heap_B_per_value"] = heapPerValue;
  state.counters["store_B_per_value"] = slabPerValue;
  state.counters["cpu_ms_per_read"] =
      cpuMs / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_ReadText(benchmark::State& state) {
  ReadIntoStore(state, "big.txt", "r", [](PlotManager& plot) { return ReadTextFile(Op(plot)); });
}
BENCHMARK(BM_ReadText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The read as the file worker runs it on a regular file: in pieces on the read pool
// (made during the first read: a few thread starts).
void BM_ReadTextOnAllCores(benchmark::State& state) {
  ReadIntoStore(state, "big.txt", "r",
                [](PlotManager& plot) { return ReadTextFileOnAllCores(Op(plot)); });
}
BENCHMARK(BM_ReadTextOnAllCores)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the binary read can gain from more threads: the part that stays on the file worker
// (the append of big.f32's records to the store, from memory, a chunk at a time as the
// reader adds them, X as doubles beside the rows) against the whole read in BM_ReadBinary.
void BM_AppendBinaryRecords(benchmark::State& state) {
  std::FILE* f = std::fopen(DataPath("big.f32").c_str(), "rb");
  if (!f) return state.SkipWithError("cannot open big.f32");
  std::vector<float> records(static_cast<std::size_t>(FileSize(DataPath("big.f32"))) /
                             sizeof(float));
  const std::size_t got = std::fread(records.data(), sizeof(float), records.size(), f);
  std::fclose(f);
  constexpr std::int32_t kWidth = 4, kChunkRows = 4096;  // 64 KiB of records
  const auto rows = static_cast<std::int32_t>(got / kWidth);
  std::vector<double> xs(static_cast<std::size_t>(rows));
  for (std::int32_t r = 0; r < rows; ++r) xs[r] = records[std::size_t(r) * kWidth];
  auto plot = std::make_unique<PlotManager>();
  for (auto _ : state) {
    state.PauseTiming();
    plot->ClearBuff();
    state.ResumeTiming();
    for (std::int32_t row = 0; row < rows; row += kChunkRows) {
      const std::int32_t n = std::min(kChunkRows, rows - row);
      plot->TryAddRows(row, n, 0, kWidth, records.data() + std::size_t(row) * kWidth,
                       PlotManager::ValueLayout::RowAfterRow(kWidth), xs.data() + row);
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long>(got * sizeof(float)));
}
BENCHMARK(BM_AppendBinaryRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

// A field of /proc/self/status in kB ("RssAnon:", "VmHWM:"), 0 when it is missing.
long StatusKb(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, field, std::strlen(field)) == 0)
      kb = std::atol(line + std::strlen(field));
  std::fclose(f);
  return kb;
}

// The memory of one read on all cores into a new store, apart from the timing: the peak of
// anonymous memory (sampled every millisecond) and the process's peak resident memory
// (which includes the file's pages only as far as they were mapped, so the page cache is
// not counted).
void BM_ReadTextOnAllCoresMemory(benchmark::State& state) {
  const std::string path = DataPath("big.txt");
  const long anonBefore = StatusKb("RssAnon:");
  long anonPeak = anonBefore;
  double storeMiB = 0;
  for (auto _ : state) {
    auto plot = std::make_unique<PlotManager>();
    if (!Open(state, path, "r")) return;
    std::atomic<bool> reading{true};
    std::thread sampler([&] {
      while (reading.load()) {
        anonPeak = std::max(anonPeak, StatusKb("RssAnon:"));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    benchmark::DoNotOptimize(ReadTextFileOnAllCores(Op(*plot)));
    reading = false;
    sampler.join();
    Close();
    storeMiB = static_cast<double>(StoreBytes(plot->store)) / (1 << 20);
  }
  state.counters["store_MiB"] = storeMiB;
  state.counters["peak_anon_MiB"] = static_cast<double>(anonPeak) / 1024;
  state.counters["anon_beyond_store_MiB"] =
      static_cast<double>(anonPeak - anonBefore) / 1024 - storeMiB;
  state.counters["peak_rss_MiB"] = static_cast<double>(StatusKb("VmHWM:")) / 1024;
}
BENCHMARK(BM_ReadTextOnAllCoresMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadBinary(benchmark::State& state) {
  ReadIntoStore(state, "big.f32", "rb", [](PlotManager& plot) {
    return ReadBinaryFile(Op(plot), {4, 0, BT_FLOAT});
  });
}
BENCHMARK(BM_ReadBinary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteText(benchmark::State& state) {
  auto plot = std::make_unique<PlotManager>();
  LoadText(*plot);
  const std::string path = DataPath("written.txt");
  for (auto _ : state) {
    state.PauseTiming();
    if (!Open(state, path, "w")) return;
    state.ResumeTiming();
    benchmark::DoNotOptimize(WriteTextFile(Op(*plot)));
    std::fflush(dataFile);
    state.PauseTiming();
    Close();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * FileSize(path));
  state.counters["rows"] = plot->RowCount.load();
}
BENCHMARK(BM_WriteText)->Unit(benchmark::kMillisecond)->UseRealTime();

// Unix time stamps at 1 ms spacing in X (13 significant digits, which X keeps as doubles)
// and a sine beside them: 2 million rows, made here when missing.
void ReadTimeStamps(benchmark::State& state, std::int32_t (*read)(const FileOp&)) {
  const std::string path = DataPath("stamps.txt");
  constexpr int kRows = 2000000;
  if (FileSize(path) <= 0) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return state.SkipWithError(("cannot write " + path).c_str());
    for (int k = 0; k < kRows; ++k)
      std::fprintf(f, "%.3f\t%f\n", 1703400000.0 + k * 0.001, std::sin(k * 0.01));
    std::fclose(f);
  }
  auto plot = std::make_unique<PlotManager>();
  for (auto _ : state) {
    state.PauseTiming();
    plot->ClearBuff();
    if (!Open(state, path, "r")) return;
    state.ResumeTiming();
    benchmark::DoNotOptimize(read(Op(*plot)));
    state.PauseTiming();
    Close();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * FileSize(path));
  state.counters["rows"] = plot->RowCount.load();
}

void BM_ReadTimeStamps(benchmark::State& state) {
  ReadTimeStamps(state, [](const FileOp& op) { return ReadTextFile(op); });
}
BENCHMARK(BM_ReadTimeStamps)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadTimeStampsOnAllCores(benchmark::State& state) {
  ReadTimeStamps(state, &ReadTextFileOnAllCores);
}
BENCHMARK(BM_ReadTimeStampsOnAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();

std::uint32_t CountMessage(const BoxRequest&) {
  ++messagesShown;
  return 1;
}

// A line that is one number of 20 MiB, as a fuzzer makes: the cost must stay linear in
// the token's length. Past the reader's token limit the read ends with "Out of Buffer
// Space", which is counted here instead of shown.
void BM_ReadOneTokenLine(benchmark::State& state) {
  const std::string path = DataPath("one_token.txt");
  if (FileSize(path) != (20 << 20) + 1) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return state.SkipWithError(("cannot write " + path).c_str());
    const std::string digits(1 << 20, '1');
    for (int i = 0; i < 20; ++i) std::fwrite(digits.data(), 1, digits.size(), f);
    std::fputc('\n', f);
    std::fclose(f);
  }
  auto plot = std::make_unique<PlotManager>();
  const MessageHandler previous = SetMessageHandler(&CountMessage);
  messagesShown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    plot->ClearBuff();
    if (!Open(state, path, "r")) break;
    state.ResumeTiming();
    benchmark::DoNotOptimize(ReadTextFile(Op(*plot)));
    state.PauseTiming();
    Close();
    state.ResumeTiming();
  }
  SetMessageHandler(previous);
  state.SetBytesProcessed(state.iterations() * FileSize(path));
  state.counters["messages_per_read"] = static_cast<double>(messagesShown) /
                                        static_cast<double>(std::max<long>(state.iterations(), 1));
}
BENCHMARK(BM_ReadOneTokenLine)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plain peer: whole file in memory, one from_chars per value, no store.
void BM_FromCharsLoop(benchmark::State& state) {
  std::FILE* f = std::fopen(DataPath("big.txt").c_str(), "rb");
  if (!f) return state.SkipWithError("cannot open big.txt");
  std::vector<char> text(static_cast<std::size_t>(FileSize(DataPath("big.txt"))));
  const std::size_t got = std::fread(text.data(), 1, text.size(), f);
  std::fclose(f);
  for (auto _ : state) {
    const char* p = text.data();
    const char* end = p + got;
    double sum = 0.0;
    while (p < end) {
      while (p < end && (*p == '\t' || *p == '\n' || *p == ' ')) ++p;
      float v;
      const auto r = std::from_chars(p, end, v);
      if (r.ec != std::errc()) break;
      sum += v;
      p = r.ptr;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long>(got));
}
BENCHMARK(BM_FromCharsLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksOver(argc, argv, dataDir);
}
