// What a reader or the writer works on: its stream, the data set it fills or saves,
// and the state word that asks it to stop. The file worker hands in the shared ones;
// a test or a benchmark hands in its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>

struct PlotManager;

struct FileOp {
  std::FILE* file;
  PlotManager& plot;
  const std::atomic<std::uint32_t>& state;
};
