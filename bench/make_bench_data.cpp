// Makes the bench data: big.txt, 5,000,000 rows of four tab-separated columns
// written with "\t%.6f" (X = row * 0.001, sin X, cos X, a random walk), and big.f32,
// the same values as the text reader stores them, as raw float32 records.
//   make_bench_data DIR [ROWS]
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DIR [ROWS]\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const long rows = argc > 2 ? std::atol(argv[2]) : 5000000;
  std::FILE* text = std::fopen((dir + "/big.txt").c_str(), "w");
  std::FILE* binary = std::fopen((dir + "/big.f32").c_str(), "wb");
  if (!text || !binary) {
    std::perror("make_bench_data");
    return 1;
  }
  std::mt19937_64 random(20240601);
  std::normal_distribution<double> step(0.0, 0.01);
  double walk = 0.0;
  std::vector<float> record(4);
  for (long row = 0; row < rows; ++row) {
    const double x = static_cast<double>(row) * 0.001;
    const double values[4] = {x, std::sin(x), std::cos(x), walk};
    walk += step(random);
    for (int c = 0; c < 4; ++c) {
      char field[64];
      const int n = std::snprintf(field, sizeof field, "\t%.6f", values[c]);
      std::fwrite(field, 1, static_cast<std::size_t>(n), text);
      std::from_chars(field + 1, field + n, record[c]);
    }
    std::fputc('\n', text);
    std::fwrite(record.data(), sizeof(float), record.size(), binary);
  }
  const bool ok = std::fclose(text) == 0 && std::fclose(binary) == 0;
  return ok ? 0 : 1;
}
