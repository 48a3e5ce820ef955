// Unix time stamps at millisecond spacing in X, through the one-thread read and the
// read in pieces, the writer, and the same read again: a float's steps at 1.7e9 are
// 128 s wide, so only a double X keeps them apart.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "files/parallel_text_read.h"
#include "files/text_reader.h"
#include "files/text_writer.h"
#include "tests/files/file_test.h"

namespace {

constexpr int kRows = 20001;

struct TimeStampFile {
  std::string text;
  std::vector<double> xs;  // as from_chars reads each X's text
  std::vector<float> ys;
};

TimeStampFile MakeFile() {
  TimeStampFile f;
  for (int k = 0; k < kRows; ++k) {
    char x[32], y[32];
    const int xn = std::snprintf(x, sizeof x, "%.3f", 1703400000.000 + k * 0.001);
    const int yn = std::snprintf(y, sizeof y, "%f", std::sin(k * 0.01));
    f.text += std::string(x, xn) + "\t" + std::string(y, yn) + "\n";
    double xv = 0.0;
    float yv = 0.0f;
    std::from_chars(x, x + xn, xv);
    std::from_chars(y, y + yn, yv);
    f.xs.push_back(xv);
    f.ys.push_back(yv);
  }
  return f;
}

struct TimeStampTest : FileTest {
  // The open file read into a fresh data set; every X as expected, bit for bit.
  void ReadAndCheck(const std::function<std::int32_t(const FileOp&)>& read,
                    const TimeStampFile& expected) {
    plot = std::make_unique<PlotManager>();
    std::rewind(file);
    ASSERT_EQ(read(Op()), 1);
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(plot->ColumnCount, 2);
    ASSERT_EQ(plot->RowCount, kRows);
    const std::vector<double> xs = Column(0);
    const std::vector<double> ys = Column(1);
    ASSERT_EQ(xs.size(), expected.xs.size());
    ASSERT_EQ(ys.size(), expected.ys.size());
    for (std::size_t k = 0; k < xs.size(); ++k) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(xs[k]), std::bit_cast<std::uint64_t>(expected.xs[k]))
          << "row " << k;
      ASSERT_EQ(ys[k], expected.ys[k]) << "row " << k;
    }
    AxisLimits range;
    plot->GetRange(range);
    EXPECT_EQ(range.MinX, 1703400000.0);
    EXPECT_EQ(range.MaxX, 1703400020.0);
  }
};

TEST_F(TimeStampTest, EveryXStaysExactThroughBothReadsAndTheWriter) {
  const TimeStampFile stamps = MakeFile();
  struct Read {
    const char* name;
    std::function<std::int32_t(const FileOp&)> read;
  };
  const Read reads[] = {
      {"one thread", [](const FileOp& op) { return ReadTextFile(op); }},
      {"in pieces", [](const FileOp& op) { return ReadTextFileInPieces(op, 997); }},
  };
  for (const Read& r : reads) {
    SCOPED_TRACE(r.name);
    OpenWith(stamps.text);
    ReadAndCheck(r.read, stamps);
    if (HasFailure()) return;
    CloseFile();
    file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(WriteTextFile(Op()), 1);
    ReadAndCheck(r.read, stamps);
    if (HasFailure()) return;
  }
}

}  // namespace
