// The data folder of a benchmark program: bench/out of the source tree unless --data=DIR
// names another (Google Benchmark passes over arguments it does not know).
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

inline void TakeDataDir(int argc, char** argv, std::string& dataDir) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--data=", 7) == 0) dataDir = argv[i] + 7;
}

// The whole main of a benchmark program over a data folder.
inline int RunBenchmarksOver(int argc, char** argv, std::string& dataDir) {
  TakeDataDir(argc, argv, dataDir);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
