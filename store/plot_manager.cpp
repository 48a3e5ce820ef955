#include "store/plot_manager.h"

#include "shell/message.h"

PlotManager::PlotManager() {
  ClearBuff();
  EnableColumn(1);
}

bool PlotManager::GetPoint(std::int32_t& row, std::int32_t& column, float& value) {
  const std::int32_t columns = ColumnCount.load(std::memory_order_acquire);
  if (columns == 0) return false;
  if (column >= columns) {
    ++row;
    column = 0;
  }
  if (row >= RowCount.load(std::memory_order_acquire)) return false;
  if (row == 0) RewindColumn(store, column);
  if (!NextValue(store, column, value)) {
    ShowMessage("Get Point", "Buffer Empty");
    return false;
  }
  return true;
}

bool PlotManager::AddFileEntry() {
  if (fileCount == kFileEntries) return false;
  FileEntry& entry = files[fileCount];
  entry.startRow = fileCount == 0 ? 0 : files[fileCount - 1].startRow + files[fileCount - 1].rows;
  ++fileCount;
  return true;
}

void PlotManager::EnableColumn(int column) {
  if (column >= 0 && column < kPlotColumns) ColumnFlags[column].store(1, std::memory_order_release);
}

void PlotManager::DisableColumn(int column) {
  if (column >= 0 && column < kPlotColumns) ColumnFlags[column].store(0, std::memory_order_release);
}

void PlotManager::SetRange(const AxisLimits& limits) {
  xMin.store(limits.MinX, std::memory_order_relaxed);
  yMin.store(limits.MinY, std::memory_order_relaxed);
  xMax.store(limits.MaxX, std::memory_order_relaxed);
  yMax.store(limits.MaxY, std::memory_order_relaxed);
  xAwaitsValue.store(false, std::memory_order_relaxed);
  yAwaitsValue.store(false, std::memory_order_relaxed);
}

void PlotManager::GetRange(AxisLimits& limits) const {
  limits.MinX = xMin.load(std::memory_order_relaxed);
  limits.MinY = yMin.load(std::memory_order_relaxed);
  limits.MaxX = xMax.load(std::memory_order_relaxed);
  limits.MaxY = yMax.load(std::memory_order_relaxed);
}

void PlotManager::ClearBuff() {
  SetRange(AxisLimits{});
  fileCount = 0;
  for (FileEntry& entry : files) {
    entry.rows = 0;
    entry.colMax.fill(kRangeResetMax);
    entry.colMin.fill(kRangeResetMin);
  }
  DisableColumn(0);
  EnableColumn(1);
  EnabledCount.store(1, std::memory_order_release);
  // Always free: chains can outlive ColumnCount (values of a row longer than the
  // first land in slots beyond it), and skipping the free would lose their blocks.
  if (FreeAll(store) == -1) ShowMessage("Clear Buff", "Memory Leakage");
  ResetStore(store);
  ColumnCount.store(0, std::memory_order_release);
  // A stale row count would make the next Save as stop with "Buffer Empty" after a
  // shorter file, and Copy hand out rows that are not there.
  RowCount.store(0, std::memory_order_release);
}
