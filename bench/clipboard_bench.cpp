// Copy and Paste of the four columns of a big data set, 1,000,000 and 5,000,000 rows as
// big.txt holds: both blocks, their text rendering and the columns built from a block, with
// a clipboard that only keeps what it is given (the window system's copies are not timed).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/app_state.h"
#include "store/clipboard.h"
#include "store/plot_manager.h"

namespace {

struct KeepingClipboard final : ClipboardPort {
  std::vector<std::byte> block, wideBlock;
  std::size_t textBytes = 0;
  bool Open() override { return true; }
  void Close() override {}
  bool SetBlocks(std::span<const std::byte> bytes, std::span<const std::byte> wide,
                 std::string_view text) override {
    block.assign(bytes.begin(), bytes.end());
    wideBlock.assign(wide.begin(), wide.end());
    textBytes = text.size();
    return true;
  }
  ClipBytes QueryBlock(ClipFormat format) override {
    const std::vector<std::byte>& kept = format == ClipFormat::DoubleX ? wideBlock : block;
    ClipBytes copy{
        {static_cast<std::byte*>(std::malloc(kept.size())), [](void* p) { std::free(p); }},
        kept.size()};
    std::memcpy(copy.data.get(), kept.data(), kept.size());
    return copy;
  }
};

// Four columns as big.txt has them: X = row * 0.001 (a double), sin X, cos X and a slow
// walk.
void Fill(PlotManager& plot, int rows) {
  std::vector<float> values(static_cast<std::size_t>(rows));
  std::vector<double> xs(static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r) xs[r] = r * 0.001;
  CopyInX(plot.store, xs.data(), rows);
  for (int c = 1; c < 4; ++c) {
    for (int r = 0; r < rows; ++r) {
      const double x = r * 0.001;
      values[r] = static_cast<float>(c == 1   ? std::sin(x)
                                     : c == 2 ? std::cos(x)
                                              : std::sin(x * 0.37) * 3.0);
    }
    CopyIn(plot.store, c, values.data(), rows);
  }
  plot.ColumnCount = 4;
  plot.RowCount = rows;
  for (int c = 1; c < 4; ++c) plot.EnableColumn(c);
  plot.EnabledCount = 3;
}

// A filled data set as App.pPlot, with the keeping clipboard bound, while it lives.
struct Session {
  std::unique_ptr<PlotManager> plot = std::make_unique<PlotManager>();
  KeepingClipboard clipboard;

  explicit Session(int rows) {
    Fill(*plot, rows);
    SetClipboardPort(&clipboard);
    App.pPlot = plot.get();
  }
  ~Session() {
    SetClipboardPort(nullptr);
    App.pPlot = nullptr;
  }
};

void BM_Copy(benchmark::State& state) {
  const auto rows = static_cast<int>(state.range(0));
  Session session(rows);
  for (auto _ : state) {
    CopyColumns();
    benchmark::DoNotOptimize(session.clipboard.block.data());
  }
  state.counters["text_MB"] = static_cast<double>(session.clipboard.textBytes) / 1e6;
  state.SetItemsProcessed(state.iterations() * rows * 4);
}

void BM_Paste(benchmark::State& state) {
  const auto rows = static_cast<int>(state.range(0));
  Session session(rows);
  CopyColumns();
  for (auto _ : state) {
    state.PauseTiming();
    auto target = std::make_unique<PlotManager>();
    App.pPlot = target.get();
    state.ResumeTiming();
    PasteColumns();
    RescanRanges();
    benchmark::DoNotOptimize(target->ColumnCount.load());
    state.PauseTiming();
    target.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * rows * 4);
}

BENCHMARK(BM_Copy)->Arg(1000000)->Arg(5000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paste)->Arg(1000000)->Arg(5000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
