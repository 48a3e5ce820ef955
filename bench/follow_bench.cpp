// The read of big.txt (see make_bench_data) with Files > Follow on, where the follow itself
// reads the file up to its end, against the read without it, in pieces on all cores.
//   bench_follow [--data=DIR] [benchmark options]
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "bench/bench_data.h"
#include "files/follow.h"
#include "files/parallel_text_read.h"
#include "store/plot_manager.h"

namespace {

std::string dataDir = TRACELY_BENCH_OUT;
const std::atomic<std::uint32_t> following{FS_FOLLOW};

template <class Read>
void ReadBigText(benchmark::State& state, Read read) {
  const std::string path = dataDir + "/big.txt";
  auto plot = std::make_unique<PlotManager>();
  for (auto _ : state) {
    state.PauseTiming();
    plot->ClearBuff();
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) {
      state.SkipWithError(("cannot open " + path).c_str());
      return;
    }
    state.ResumeTiming();
    read(file, path, *plot);
  }
  state.counters["rows"] = plot->RowCount.load();
}

void BM_ReadFollowed(benchmark::State& state) {
  ReadBigText(state, [](std::FILE* file, const std::string& path, PlotManager& plot) {
    Follower follower(file, path, plot, {}, 0, 0);  // closes the file
    benchmark::DoNotOptimize(follower.ReadNew(following));
  });
}
BENCHMARK(BM_ReadFollowed)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadOnAllCores(benchmark::State& state) {
  ReadBigText(state, [](std::FILE* file, const std::string&, PlotManager& plot) {
    benchmark::DoNotOptimize(ReadTextFileOnAllCores({file, plot, following}));
    std::fclose(file);
  });
}
BENCHMARK(BM_ReadOnAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksOver(argc, argv, dataDir);
}
