// The rows of a data set in a fixed random order, for the benchmarks of data whose X goes
// back and forth: added a column run at a time as a read adds them, with the same columns
// plotted; its ranges are those of the rows it was made from.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "store/column_store.h"
#include "store/plot_manager.h"

inline std::unique_ptr<PlotManager> ShuffledRows(PlotManager& sorted) {
  const int rows = sorted.RowCount;
  const int width = sorted.ColumnCount;
  std::vector<double> xs(static_cast<std::size_t>(rows));
  CopyOutX(xs.data(), sorted.store.xChain.load());
  std::vector<float> columns(static_cast<std::size_t>(rows) * width);
  for (int c = 1; c < width; ++c)
    CopyOut(columns.data() + static_cast<std::size_t>(c) * rows, sorted.store.slots[c]);
  std::vector<int> order(static_cast<std::size_t>(rows));
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), std::mt19937(20240602));
  std::vector<double> shuffledXs(xs.size());
  std::vector<float> shuffled(columns.size());
  for (int r = 0; r < rows; ++r) {
    const auto from = static_cast<std::size_t>(order[static_cast<std::size_t>(r)]);
    shuffledXs[static_cast<std::size_t>(r)] = xs[from];
    for (int c = 1; c < width; ++c)
      shuffled[static_cast<std::size_t>(c) * rows + r] =
          columns[static_cast<std::size_t>(c) * rows + from];
  }
  auto plot = std::make_unique<PlotManager>();
  if (!plot->TryAddRows(0, rows, 0, width, shuffled.data(), {1, rows}, shuffledXs.data()))
    return nullptr;
  for (int column = 1; column < width && column < kPlotColumns; ++column)
    plot->EnableColumn(column);
  return plot;
}
