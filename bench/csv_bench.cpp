// The CSV read against the whitespace read of the same numbers: big.txt of the bench
// data (see make_bench_data) and big.csv, the same rows with their values between
// commas, which this makes from big.txt when it is missing. Each read goes from the page
// cache into a store emptied with ClearBuff, on one thread and in pieces on all cores.
//   bench_csv [--data=DIR] [benchmark options]
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "bench/bench_data.h"
#include "files/parallel_text_read.h"
#include "files/text_reader.h"
#include "store/plot_manager.h"

namespace {

std::string dataDir = TRACELY_BENCH_OUT;
const std::atomic<std::uint32_t> neverStopped{FS_IDLE};

std::string DataPath(const char* name) {
  return dataDir + "/" + name;
}

// big.csv from big.txt: each row's values, without the leading tab, between commas.
bool MakeCsv() {
  const std::string csv = DataPath("big.csv");
  if (std::FILE* f = std::fopen(csv.c_str(), "r")) {
    std::fclose(f);
    return true;
  }
  std::FILE* in = std::fopen(DataPath("big.txt").c_str(), "r");
  if (!in) return false;
  const std::string part = csv + ".part";
  std::FILE* out = std::fopen(part.c_str(), "w");
  if (!out) {
    std::fclose(in);
    return false;
  }
  char line[512];
  while (std::fgets(line, sizeof line, in)) {
    char* p = line;
    while (*p == '\t' || *p == ' ') ++p;
    for (char* c = p; *c; ++c)
      if (*c == '\t' || *c == ' ') *c = ',';
    std::fputs(p, out);
  }
  std::fclose(in);
  const bool written = std::fclose(out) == 0;
  return written && std::rename(part.c_str(), csv.c_str()) == 0;
}

template <class Read>
void ReadFile(benchmark::State& state, const char* name, TextFormat format, Read read) {
  if (format == TextFormat::Csv && !MakeCsv()) return state.SkipWithError("no big.csv");
  const std::string path = DataPath(name);
  auto plot = std::make_unique<PlotManager>();
  long bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    plot->ClearBuff();
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return state.SkipWithError(("cannot open " + path).c_str());
    std::fseek(file, 0, SEEK_END);
    bytes = std::ftell(file);
    std::rewind(file);
    state.ResumeTiming();
    const FileOp op{file, *plot, neverStopped, format};
    benchmark::DoNotOptimize(read(op));
    state.PauseTiming();
    std::fclose(file);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetItemsProcessed(state.iterations() * plot->RowCount.load());  // rows
  state.counters["rows"] = plot->RowCount.load();
  state.counters["columns"] = plot->ColumnCount.load();
}

std::int32_t OneThread(const FileOp& op) {
  return ReadTextFile(op);
}
std::int32_t AllCores(const FileOp& op) {
  return ReadTextFileOnAllCores(op);
}

void BM_ReadWhitespace(benchmark::State& state) {
  ReadFile(state, "big.txt", TextFormat::Whitespace, OneThread);
}
void BM_ReadCsv(benchmark::State& state) {
  ReadFile(state, "big.csv", TextFormat::Csv, OneThread);
}
void BM_ReadWhitespaceOnAllCores(benchmark::State& state) {
  ReadFile(state, "big.txt", TextFormat::Whitespace, AllCores);
}
void BM_ReadCsvOnAllCores(benchmark::State& state) {
  ReadFile(state, "big.csv", TextFormat::Csv, AllCores);
}
BENCHMARK(BM_ReadWhitespace)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadCsv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadWhitespaceOnAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadCsvOnAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksOver(argc, argv, dataDir);
}
