// Whole-operation benchmarks of the readers and the writer on the bench data (see
// make_bench_data), as the file worker runs them: from the page cache into the
// store, and from the store back to a file.
//   bench_files [--data=DIR] [benchmark options]
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/binary_reader.h"
#include "files/text_reader.h"
#include "files/text_writer.h"
#include "shell/app_state.h"
#include "store/plot_manager.h"

namespace {

std::string dataDir = TRACELY_BENCH_OUT;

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
  App.DataFile = std::fopen(path.c_str(), mode);
  if (!App.DataFile) state.SkipWithError(("cannot open " + path).c_str());
  return App.DataFile != nullptr;
}

void Close() {
  std::fclose(App.DataFile);
  App.DataFile = nullptr;
}

void LoadText(PlotManager& plot) {
  App.pPlot = &plot;
  plot.ClearBuff();
  App.DataFile = std::fopen(DataPath("big.txt").c_str(), "r");
  if (App.DataFile) {
    ReadTextFile();
    Close();
  }
}

// One read per iteration, into a store emptied with ClearBuff (a reload, arg 0) or
// into a new store whose memory still has to come from the system (arg 1). Besides
// the speed it reports the store's memory per value: the heap it allocated during
// the read and the slabs it holds.
template <class Read>
void ReadIntoStore(benchmark::State& state, const char* name, const char* mode, Read read) {
  const std::string path = DataPath(name);
  const long bytes = FileSize(path);
  const bool freshStore = state.range(0) != 0;
  auto plot = std::make_unique<PlotManager>();
  App.pPlot = plot.get();
  double heapPerValue = 0.0, slabPerValue = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    if (freshStore) {
      plot.reset();
      plot = std::make_unique<PlotManager>();
      App.pPlot = plot.get();
    } else {
      plot->ClearBuff();
    }
    const std::size_t heapBefore = mallinfo2().uordblks;
    if (!Open(state, path, mode)) return;
    state.ResumeTiming();
    benchmark::DoNotOptimize(read());
    state.PauseTiming();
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
}

void BM_ReadText(benchmark::State& state) {
  ReadIntoStore(state, "big.txt", "r", [] { return ReadTextFile(); });
}
BENCHMARK(BM_ReadText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadBinary(benchmark::State& state) {
  ReadIntoStore(state, "big.f32", "rb", [] { return ReadBinaryFile(4, 0, BT_FLOAT); });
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
    benchmark::DoNotOptimize(WriteTextFile());
    std::fflush(App.DataFile);
    state.PauseTiming();
    Close();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * FileSize(path));
  state.counters["rows"] = plot->RowCount.load();
}
BENCHMARK(BM_WriteText)->Unit(benchmark::kMillisecond)->UseRealTime();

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
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--data=", 7) == 0) dataDir = argv[i] + 7;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
