#include "store/clipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "store/plot_manager.h"
#include "tests/app/message_capture.h"

namespace {

using Bytes = std::vector<std::byte>;

// A clipboard that keeps what it was given and answers with a copy, as the window
// system's does.
struct FakeClipboard final : ClipboardPort {
  std::optional<Bytes> block;      // Floats
  std::optional<Bytes> wideBlock;  // DoubleX
  std::string text;
  std::optional<std::string> names;  // beside the blocks, when they have names
  int opened = 0;
  bool isOpen = false;

  bool Open() override {
    EXPECT_FALSE(isOpen);
    isOpen = true;
    ++opened;
    return true;
  }
  void Close() override {
    EXPECT_TRUE(isOpen);
    isOpen = false;
  }
  bool SetBlocks(std::span<const std::byte> bytes, std::span<const std::byte> wide,
                 std::string_view rendering) override {
    EXPECT_TRUE(isOpen);
    block = Bytes(bytes.begin(), bytes.end());
    wideBlock = Bytes(wide.begin(), wide.end());
    text = rendering;
    names.reset();  // the new blocks take the place of everything
    return true;
  }
  bool SetNames(std::string_view given) override {
    EXPECT_TRUE(isOpen);
    EXPECT_TRUE(block) << "names travel beside blocks only";
    names = std::string(given);
    return true;
  }
  std::optional<std::string> QueryNames() override {
    EXPECT_TRUE(isOpen);
    return names;
  }
  ClipBytes QueryBlock(ClipFormat format) override {
    EXPECT_TRUE(isOpen);
    const std::optional<Bytes>& held = format == ClipFormat::DoubleX ? wideBlock : block;
    if (!held) return {};
    ClipBytes copy{
        {static_cast<std::byte*>(std::malloc(held->size() + 1)), [](void* p) { std::free(p); }},
        held->size()};
    std::memcpy(copy.data.get(), held->data(), held->size());
    return copy;
  }
};

// The value at row r of the column that a test put into slot s: never 0, so that the
// zeros of a block's padding stand out.
float SourceValue(int s, int r) {
  return static_cast<float>(s * 100 + r + 1);
}
// The value at row r of block column i of a test's own blocks.
float BlockValue(int i, int r) {
  return static_cast<float>(1000 * (i + 1) + r);
}

std::uint32_t WordAt(const Bytes& b, std::size_t at) {
  return std::to_integer<std::uint32_t>(b[at]) | std::to_integer<std::uint32_t>(b[at + 1]) << 8 |
         std::to_integer<std::uint32_t>(b[at + 2]) << 16 |
         std::to_integer<std::uint32_t>(b[at + 3]) << 24;
}
float FloatAt(const Bytes& b, std::size_t at) {
  return std::bit_cast<float>(WordAt(b, at));
}
double DoubleAt(const Bytes& b, std::size_t at) {
  return std::bit_cast<double>(std::uint64_t{WordAt(b, at)} | std::uint64_t{WordAt(b, at + 4)}
                                                                  << 32);
}
void PutWordAt(Bytes& b, std::size_t at, std::uint32_t w) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::byte>(w >> (8 * k));
}

// A block written field by field: columns, rows, the given slots, then the areas
// one after the other, and as many bytes as size says (the areas' end by default).
Bytes MakeBlock(std::int32_t columns, std::int32_t rows, const std::vector<std::uint32_t>& slots,
                const std::vector<std::vector<float>>& areas,
                std::optional<std::size_t> size = {}) {
  std::size_t end = 60;
  for (const auto& area : areas) end += 4 * area.size();
  Bytes b(size.value_or(end));
  Bytes full(std::max(end, b.size()));
  PutWordAt(full, 0, static_cast<std::uint32_t>(columns));
  PutWordAt(full, 4, static_cast<std::uint32_t>(rows));
  for (std::size_t i = 0; i < slots.size(); ++i) PutWordAt(full, 8 + 4 * i, slots[i]);
  std::size_t at = 60;
  for (const auto& area : areas)
    for (float v : area)
      PutWordAt(full, std::exchange(at, at + 4), std::bit_cast<std::uint32_t>(v));
  std::copy_n(full.begin(), b.size(), b.begin());
  return b;
}
// A block with X as doubles: the header as MakeBlock's, then xs as doubles, then the
// float areas, and as many bytes as size says.
Bytes MakeWideBlock(std::int32_t columns, std::int32_t rows,
                    const std::vector<std::uint32_t>& slots, const std::vector<double>& xs,
                    const std::vector<std::vector<float>>& areas,
                    std::optional<std::size_t> size = {}) {
  Bytes b = MakeBlock(columns, rows, slots, {});
  for (const double x : xs) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    b.resize(b.size() + 8);
    PutWordAt(b, b.size() - 8, static_cast<std::uint32_t>(bits));
    PutWordAt(b, b.size() - 4, static_cast<std::uint32_t>(bits >> 32));
  }
  for (const auto& area : areas)
    for (const float v : area) {
      b.resize(b.size() + 4);
      PutWordAt(b, b.size() - 4, std::bit_cast<std::uint32_t>(v));
    }
  if (size) b.resize(*size);
  return b;
}
// A well-formed block of `columns` columns of `rows` BlockValues each.
Bytes GoodBlock(int columns, int rows) {
  std::vector<std::uint32_t> slots;
  std::vector<std::vector<float>> areas(columns);
  for (int i = 0; i < columns; ++i) {
    slots.push_back(static_cast<std::uint32_t>(60 + 4 * rows * i));
    for (int r = 0; r < rows; ++r) areas[i].push_back(BlockValue(i, r));
  }
  return MakeBlock(columns, rows, slots, areas);
}

// The same with X as doubles, X being BlockValue(0, r) + 0.25 (no float).
Bytes GoodWideBlock(int columns, int rows) {
  std::vector<std::uint32_t> slots;
  std::vector<double> xs;
  std::vector<std::vector<float>> areas(columns - 1);
  for (int i = 0; i < columns; ++i)
    slots.push_back(static_cast<std::uint32_t>(i == 0 ? 60 : 60 + 4 * rows * (i + 1)));
  for (int r = 0; r < rows; ++r) xs.push_back(BlockValue(0, r) + 0.25);
  for (int i = 1; i < columns; ++i)
    for (int r = 0; r < rows; ++r) areas[i - 1].push_back(BlockValue(i, r));
  return MakeWideBlock(columns, rows, slots, xs, areas);
}

Bytes WithWord(Bytes b, std::size_t at, std::uint32_t w) {
  PutWordAt(b, at, w);
  return b;
}
Bytes Trimmed(Bytes b, std::size_t by) {
  b.resize(b.size() - by);
  return b;
}
Bytes Padded(Bytes b, std::size_t by) {
  b.resize(b.size() + by);
  return b;
}

struct ClipboardTest : testing::Test {
  std::unique_ptr<PlotManager> plot = std::make_unique<PlotManager>();
  MessageCapture capture;
  FakeClipboard clipboard;
  ClipboardPort* previous = SetClipboardPort(&clipboard);

  ClipboardTest() { App.pPlot = plot.get(); }
  ~ClipboardTest() override {
    SetClipboardPort(previous);
    App.pPlot = nullptr;
  }

  // Slot s gets lengths[s] SourceValues (none for 0), without AddValue, so that a test
  // can give a column more values than RowCount or leave a stray chain beyond ColumnCount.
  void Load(const std::vector<int>& lengths, int columnCount, int rowCount) {
    for (std::size_t s = 0; s < lengths.size(); ++s) {
      if (lengths[s] == 0) continue;
      const std::vector<float> values = Source(static_cast<int>(s), lengths[s]);
      CopyIn(plot->store, static_cast<int>(s), values.data(), lengths[s]);
    }
    plot->ColumnCount = columnCount;
    plot->RowCount = rowCount;
  }
  void SetFlags(const std::vector<int>& on, int enabled) {
    for (auto& flag : plot->ColumnFlags) flag = 0;
    for (int c : on) plot->ColumnFlags[c] = 1;
    plot->EnabledCount = enabled;
  }
  std::vector<int> FlagsOn() const {
    std::vector<int> on;
    for (int c = 0; c < kPlotColumns; ++c)
      if (plot->ColumnFlags[c]) on.push_back(c);
    return on;
  }
  // Column 0's doubles are held as they came; most tests give it floats.
  std::vector<float> Column(int s) const {
    if (s == 0) {
      const std::vector<double> xs = XColumn(*plot);
      return std::vector<float>(xs.begin(), xs.end());
    }
    std::vector<float> values(100000);
    values.resize(static_cast<std::size_t>(CopyOut(values.data(), plot->store.slots[s])));
    return values;
  }
  static std::vector<double> XColumn(const PlotManager& p) {
    std::vector<double> values(100000);
    values.resize(static_cast<std::size_t>(CopyOutX(values.data(), p.store.xChain)));
    return values;
  }
  std::vector<std::vector<float>> AllSlots() const {
    std::vector<std::vector<float>> all;
    for (int s = 0; s < kColumnSlots; ++s) all.push_back(Column(s));
    return all;
  }
  // The column a test put into slot s, as Load made it.
  static std::vector<float> Source(int s, int length) {
    std::vector<float> values;
    for (int r = 0; r < length; ++r) values.push_back(SourceValue(s, r));
    return values;
  }
  Bytes Held(ClipFormat format = ClipFormat::Floats) const {
    const ClipBytes* held = HeldClipBlock(format);
    if (!held) return {};
    return Bytes(held->Bytes().begin(), held->Bytes().end());
  }
};

// Copy and Cut: which columns go into the block and what stays in the data set.
struct CopyCase {
  const char* name;
  bool cut;
  std::vector<int> lengths;  // values per slot at the start
  int columnCount;
  int rowCount;
  std::vector<int> flags;
  int enabled;
  std::vector<int> stored;  // the slots whose columns the block holds, in order
  std::size_t blockSize;
  std::vector<int> keptSlots;  // cut: the slot each slot's column came from, -1 empty
  std::vector<int> flagsAfter;
};

class CopyCut : public ClipboardTest, public testing::WithParamInterface<CopyCase> {};

TEST_P(CopyCut, BlockAndDataSet) {
  const CopyCase& c = GetParam();
  Load(c.lengths, c.columnCount, c.rowCount);
  SetFlags(c.flags, c.enabled);
  const auto before = AllSlots();
  c.cut ? CutColumns() : CopyColumns();

  const Bytes block = Held();
  ASSERT_EQ(block.size(), c.blockSize);
  ASSERT_TRUE(clipboard.block.has_value());
  EXPECT_EQ(*clipboard.block, block);
  const auto rows = static_cast<std::size_t>(c.rowCount);
  EXPECT_EQ(WordAt(block, 0), c.stored.size());
  EXPECT_EQ(WordAt(block, 4), rows);
  std::string text;
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t i = 0; i < c.stored.size(); ++i) {
      char number[32];
      const float v = FloatAt(block, 60 + 4 * rows * i + 4 * r);
      text.append(number, std::to_chars(number, number + 32, v).ptr);
      text += i + 1 < c.stored.size() ? '\t' : '\n';
    }
  EXPECT_EQ(clipboard.text, text);
  for (std::size_t i = 0; i < c.stored.size(); ++i) {
    EXPECT_EQ(WordAt(block, 8 + 4 * i), 60 + 4 * rows * i) << "slot " << i;
    std::vector<float> expected = Source(c.stored[i], std::min(c.lengths[c.stored[i]], c.rowCount));
    // The rows a shorter column lacks are gaps, exactly the quiet NaN.
    expected.resize(rows, std::numeric_limits<float>::quiet_NaN());
    std::vector<std::uint32_t> area, expectedBits;
    for (std::size_t r = 0; r < rows; ++r) {
      area.push_back(std::bit_cast<std::uint32_t>(FloatAt(block, 60 + 4 * rows * i + 4 * r)));
      expectedBits.push_back(std::bit_cast<std::uint32_t>(expected[r]));
    }
    EXPECT_EQ(area, expectedBits) << "area " << i;
  }

  for (std::size_t at = 60 + 4 * rows * c.stored.size(); at < block.size(); ++at)
    ASSERT_EQ(block[at], std::byte{0}) << "a spare area stays zero, at " << at;

  // The block with X as doubles: the same columns, area 0 twice as wide.
  const Bytes wide = Held(ClipFormat::DoubleX);
  ASSERT_TRUE(clipboard.wideBlock.has_value());
  EXPECT_EQ(*clipboard.wideBlock, wide);
  ASSERT_EQ(wide.size(), c.blockSize + 4 * rows);
  EXPECT_EQ(WordAt(wide, 0), c.stored.size());
  EXPECT_EQ(WordAt(wide, 4), rows);
  for (std::size_t i = 0; i < c.stored.size(); ++i) {
    const std::size_t at = i == 0 ? 60 : 60 + 4 * rows * (i + 1);
    EXPECT_EQ(WordAt(wide, 8 + 4 * i), at) << "slot " << i;
    for (std::size_t r = 0; r < rows; ++r) {
      const float single = FloatAt(block, 60 + 4 * rows * i + 4 * r);
      if (i == 0) {
        const double x = DoubleAt(wide, at + 8 * r);
        ASSERT_TRUE(x == double{single} || (std::isnan(x) && std::isnan(single))) << "row " << r;
      } else {
        ASSERT_EQ(WordAt(wide, at + 4 * r), WordAt(block, 60 + 4 * rows * i + 4 * r)) << r;
      }
    }
  }
  for (std::size_t at = 60 + 4 * rows * (c.stored.size() + 1); at < wide.size(); ++at)
    ASSERT_EQ(wide[at], std::byte{0}) << "a spare area stays zero, at " << at;

  if (!c.cut) {
    EXPECT_EQ(AllSlots(), before);
    EXPECT_EQ(plot->ColumnCount, c.columnCount);
    return;
  }
  int blocks = 0;
  for (int s = 0; s < kColumnSlots; ++s) {
    const int from = s < static_cast<int>(c.keptSlots.size()) ? c.keptSlots[s] : -1;
    EXPECT_EQ(Column(s), from < 0 ? std::vector<float>{} : before[from]) << "slot " << s;
    if (from >= 0) blocks += (c.lengths[from] + kBlockValues - 1) / kBlockValues;
  }
  EXPECT_EQ(plot->store.LiveBlocks, blocks) << "every removed block freed once";
  EXPECT_EQ(FlagsOn(), c.flagsAfter);
  EXPECT_EQ(plot->EnabledCount, c.enabled) << "Cut leaves EnabledCount";
  int columnCount = 0;
  for (int from : c.keptSlots) columnCount += from >= 0 && from < c.columnCount;
  EXPECT_EQ(plot->ColumnCount, columnCount);
}

std::vector<int> Same(int n, int length) {
  return std::vector<int>(static_cast<std::size_t>(n), length);
}
std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i < to; ++i) v.push_back(i);
  return v;
}
std::vector<int> Joined(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

CopyCase Copy(const char* name, std::vector<int> lengths, int columnCount, int rowCount,
              std::vector<int> flags, int enabled, std::vector<int> stored, std::size_t size) {
  return {name, false, lengths, columnCount, rowCount, flags, enabled, stored, size, {}, {}};
}
CopyCase Cut(const char* name, std::vector<int> lengths, int columnCount, int rowCount,
             std::vector<int> flags, int enabled, std::vector<int> stored, std::size_t size,
             std::vector<int> keptSlots, std::vector<int> flagsAfter) {
  return {name,    true,   lengths, columnCount, rowCount,  flags,
          enabled, stored, size,    keptSlots,   flagsAfter};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyCut,
    testing::Values(
        Copy("ThreeColumnsOfFiveRowsMakeA120ByteBlock", {5, 5, 5}, 3, 5, {1, 2}, 2, {0, 1, 2}, 120),
        // The walk ends at EnabledCount, whatever further flags are set.
        Copy("MoreFlagsThanEnabledCountStoreColumnZeroAndOne", Same(13, 4), 13, 4, Range(1, 13), 1,
             {0, 1}, 60 + 4 * 4 * 2),
        // A flagged column without values takes no area; the block keeps its room.
        Copy("ShortColumnPadsWithGapsAndAnEmptyOneTakesNoArea", {3, 2}, 2, 3, {1, 5}, 2, {0, 1},
             60 + 4 * 3 * 3),
        // A column wider than RowCount (a row longer than row 0) fills only its area.
        Copy("ColumnLongerThanRowCountFillsOnlyItsArea", {3, 2503}, 2, 3, {1, 2}, 2, {0, 1},
             60 + 4 * 3 * 3),
        Cut("CutMovesLaterColumnsDown", Same(5, 5), 5, 5, {1, 3}, 2, {0, 1, 3}, 120, {0, 2, 4}, {}),
        // The third stored column ends the walk: column 5 stays, its flag moved with it.
        Cut("CutStopsAtEnabledCountAndFlagsMoveWithTheirColumns", Same(6, 2), 6, 2, {1, 3, 5}, 2,
            {0, 1, 3}, 60 + 4 * 2 * 3, {0, 2, 4, 5}, {3}),
        Cut("CutOfColumnTwelveOfThirteen", Same(13, 3), 13, 3, {12}, 1, {0, 12}, 60 + 4 * 3 * 2,
            Range(0, 12), {}),
        // A data set wider than 13 columns keeps no hole where the column was.
        Cut("CutOfAFifteenColumnDataSetLeavesNoHole", Same(15, 2), 15, 2, {5}, 1, {0, 5},
            60 + 4 * 2 * 2, Joined(Range(0, 5), Range(6, 15)), {}),
        // Slot 2 holds values beyond ColumnCount: stored, never removed, and it stays
        // just beyond the data set when column 1 goes.
        Cut("CutStoresAFlaggedColumnBeyondColumnCountButKeepsIt", {3, 3, 3}, 2, 3, {1, 2}, 2,
            {0, 1, 2}, 60 + 4 * 3 * 3, {0, 2}, {1}),
        Cut("CutOfLongColumnsFreesEveryBlock", {2500, 2500, 1200}, 3, 2500, {1}, 1, {0, 1},
            60 + 4 * 2500 * 2, {0, 2}, {})),
    [](const testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

// Traces chosen before a new read stay drawn after it, and Copy takes every one of them.
TEST_F(ClipboardTest, CopyAfterANewReadTakesEveryTraceStillDrawn) {
  SetFlags({1, 2, 3}, 3);
  plot->ClearBuff();
  Load(Same(4, 5), 4, 5);
  CopyColumns();
  const Bytes block = Held();
  EXPECT_EQ(WordAt(block, 0), 4u);
  EXPECT_EQ(block.size(), 60u + 4 * 5 * 4);
}

// Column 0 in the shortest form that reads back as the same double, the other columns
// in the shortest form that reads back as the same float.
TEST_F(ClipboardTest, TextIsTheShortestFormThatReadsBackAsTheSameValue) {
  const std::vector<double> xs = {1703400000.125,
                                  1703400000.126,
                                  0.1,
                                  0.1f,
                                  16777217,
                                  1e-300,
                                  -0.0,
                                  std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
  const std::vector<float> ys = {0.1f,
                                 1e-40f,
                                 std::numeric_limits<float>::max(),
                                 -0.0f,
                                 16777216.0f,
                                 1.0f / 3.0f,
                                 -2.5e-7f,
                                 std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN()};
  CopyInX(plot->store, xs.data(), static_cast<int>(xs.size()));
  CopyIn(plot->store, 1, ys.data(), static_cast<int>(ys.size()));
  plot->ColumnCount = 2;
  plot->RowCount = static_cast<int>(ys.size());
  SetFlags({1}, 1);
  CopyColumns();
  EXPECT_EQ(clipboard.text,
            "1703400000.125\t0.1\n"
            "1703400000.126\t1e-40\n"
            "0.1\t3.4028235e+38\n"
            "0.10000000149011612\t-0\n"
            "16777217\t16777216\n"
            "1e-300\t0.33333334\n"
            "-0\t-2.5e-07\n"
            "inf\tinf\n"
            "nan\tnan\n");
}

// Copy or Cut, then Paste into an empty data set: X arrives whole, and so do its
// ranges; the block for older copies holds X rounded to float.
TEST_F(ClipboardTest, CopyOrCutThenPasteKeepsXWhole) {
  const std::vector<double> xs = {1703400000.125, 1703400000.126, 1703400000.127};
  const std::vector<float> ys = {1, 2, 3};
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "Cut" : "Copy");
    plot = std::make_unique<PlotManager>();
    App.pPlot = plot.get();
    CopyInX(plot->store, xs.data(), 3);
    CopyIn(plot->store, 1, ys.data(), 3);
    plot->ColumnCount = 2;
    plot->RowCount = 3;
    SetFlags({1}, 1);
    cut ? CutColumns() : CopyColumns();
    EXPECT_EQ(XColumn(*plot), xs) << "column 0 stays, whole";
    EXPECT_EQ(plot->ColumnCount, cut ? 1 : 2);
    const Bytes old = Held();
    for (std::size_t r = 0; r < 3; ++r)
      EXPECT_EQ(FloatAt(old, 60 + 4 * r), static_cast<float>(xs[r]));

    PlotManager other;
    App.pPlot = &other;
    PasteColumns();
    EXPECT_EQ(HeldClipBlock(ClipFormat::Floats), nullptr) << "the block with X whole sufficed";
    EXPECT_EQ(XColumn(other), xs);
    EXPECT_EQ(std::vector<float>(other.store.slots[1].load()->values,
                                 other.store.slots[1].load()->values + 3),
              ys);
    RescanRanges();
    AxisLimits r;
    other.GetRange(r);
    EXPECT_EQ(r.MinX, xs[0]);
    EXPECT_EQ(r.MaxX, xs[2]);
    App.pPlot = plot.get();
  }
}

// Paste takes the block with X whole wherever it is sound, and the other one else.
TEST_F(ClipboardTest, PastePrefersTheBlockWithXWholeAndFallsBackToTheOther) {
  struct Case {
    const char* name;
    std::optional<Bytes> wide, old;
    std::vector<double> x;  // column 0 afterwards
  };
  const Bytes wide = GoodWideBlock(2, 3), old = GoodBlock(2, 3);
  const Case cases[] = {
      {"both", wide, old, {1000.25, 1001.25, 1002.25}},
      {"only the old one, as an older copy gives", {}, old, {1000, 1001, 1002}},
      {"a broken new one beside a sound old one", Trimmed(wide, 1), old, {1000, 1001, 1002}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plot = std::make_unique<PlotManager>();
    App.pPlot = plot.get();
    clipboard.wideBlock = c.wide;
    clipboard.block = c.old;
    PasteColumns();
    EXPECT_EQ(XColumn(*plot), c.x);
    EXPECT_EQ(Column(1), (std::vector<float>{2000, 2001, 2002}));
    EXPECT_EQ(plot->ColumnCount, 2);
  }
}

TEST_F(ClipboardTest, NothingToStoreLeavesTheClipboardAsItWas) {
  clipboard.block = GoodBlock(2, 3);
  const Bytes before = *clipboard.block;
  CopyColumns();  // an empty data set
  EXPECT_EQ(clipboard.opened, 0);
  EXPECT_EQ(*clipboard.block, before);
  const Bytes held = Held();
  ASSERT_EQ(held.size(), 60u);  // RowCount 0: the two areas are empty
  EXPECT_EQ(WordAt(held, 0), 0u) << "the block stays held, with no columns";
}

TEST_F(ClipboardTest, BlockTooLargeForItsOffsetsIsNotMade) {
  Load({3, 3}, 2, 3);
  SetFlags({1}, 1);
  CopyColumns();
  ASSERT_NE(HeldClipBlock(), nullptr);
  const Bytes given = *clipboard.block;
  // 60 + 4 * RowCount * 2 bytes do not fit the 32-bit size the block travels with; at
  // 400,000,000 rows only the 60 + 4 * RowCount * 3 bytes of the block with X as doubles
  // do not, and neither block is made.
  for (const std::int32_t rows : {std::numeric_limits<std::int32_t>::max(), 400'000'000}) {
    SCOPED_TRACE(rows);
    plot->RowCount = rows;
    CutColumns();
    EXPECT_EQ(HeldClipBlock(ClipFormat::Floats), nullptr);
    EXPECT_EQ(HeldClipBlock(ClipFormat::DoubleX), nullptr);
    EXPECT_EQ(*clipboard.block, given);
    EXPECT_EQ(plot->ColumnCount, 2) << "Cut removes nothing when no block was made";
    EXPECT_EQ(Column(1), Source(1, 3));
  }
}

// Paste of a well-formed block.
struct PasteCase {
  const char* name;
  std::vector<int> lengths;
  int columnCount;
  int rowCount;
  int blockColumns;
  int blockRows;
  bool overflow;
  std::vector<int> taken;  // the block columns that land in slots columnCount, +1, ...
  int rowCountAfter;
};

class Paste : public ClipboardTest, public testing::WithParamInterface<PasteCase> {};

TEST_P(Paste, AppendsTheColumnsThatFit) {
  const PasteCase& c = GetParam();
  Load(c.lengths, c.columnCount, c.rowCount);
  const auto flags = FlagsOn();
  const auto before = AllSlots();
  clipboard.block = GoodBlock(c.blockColumns, c.blockRows);
  PasteColumns();

  EXPECT_EQ(Held(), *clipboard.block);
  const std::vector<ShownMessage> overflow = {{"Column Overflow", "Some Paste Data Ignored"}};
  EXPECT_EQ(capture.Messages(), c.overflow ? overflow : std::vector<ShownMessage>{});
  EXPECT_EQ(plot->ColumnCount, c.columnCount + static_cast<int>(c.taken.size()));
  EXPECT_EQ(plot->RowCount, c.rowCountAfter);
  EXPECT_EQ(FlagsOn(), flags) << "Paste leaves the flags";
  for (int s = 0; s < kColumnSlots; ++s) {
    const int k = s - c.columnCount;
    if (k < 0 || k >= static_cast<int>(c.taken.size()) || !before[s].empty()) {
      EXPECT_EQ(Column(s), before[s]) << "slot " << s;
      continue;
    }
    std::vector<float> expected;
    for (int r = 0; r < c.blockRows; ++r) expected.push_back(BlockValue(c.taken[k], r));
    EXPECT_EQ(Column(s), expected) << "slot " << s;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Paste,
    testing::Values(
        PasteCase{"IntoAnEmptyDataSetTakesColumnZeroAsX", {}, 0, 0, 3, 4, false, {0, 1, 2}, 4},
        PasteCase{"FourColumnsIntoThree", Same(3, 4), 3, 4, 4, 4, false, {1, 2, 3}, 4},
        PasteCase{"ThirteenColumnsIntoFiveOverflow", Same(5, 2), 5, 2, 13, 2, true, Range(1, 9), 2},
        PasteCase{"TwoColumnsAtThirteenTakeNothing", Same(13, 2), 13, 2, 2, 2, true, {}, 2},
        PasteCase{"OneColumnAtThirteenTakesNothingQuietly", Same(13, 2), 13, 2, 1, 2, false, {}, 2},
        // The pasted column has exactly the block's rows; RowCount follows it up.
        PasteCase{"LongerBlockRaisesRowCount", Same(2, 3), 2, 3, 2, 2600, false, {1}, 2600},
        PasteCase{"ShorterBlockLeavesRowCount", Same(2, 9), 2, 9, 3, 4, false, {1, 2}, 9},
        // Values beyond ColumnCount already hold slot 2: that chain counts as pasted.
        PasteCase{"IntoASlotThatHoldsAChain", {3, 3, 4}, 2, 3, 2, 3, false, {1}, 3}),
    [](const testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

TEST_F(ClipboardTest, PasteTakesTheZerosOfAShortColumnAndASpareArea) {
  // What Copy makes of a column of 2 values among 3 rows, with an area to spare.
  clipboard.block =
      MakeBlock(2, 3, {60, 72}, {{1, 2, 3}, {7, 8, 0}, {0, 0, 0}}, std::size_t{60 + 4 * 3 * 3});
  PasteColumns();
  EXPECT_EQ(plot->ColumnCount, 2);
  EXPECT_EQ(Column(0), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(Column(1), (std::vector<float>{7, 8, 0}));
  EXPECT_EQ(plot->RowCount, 3);
}

// Blocks that fail a check, and what the clipboard holds from other programs.
struct BadBlock {
  const char* name;
  Bytes block;
};

class Malformed : public ClipboardTest, public testing::WithParamInterface<BadBlock> {};

// Into an empty data set, which would take every column of a block that passed.
TEST_P(Malformed, ChangesNothingAndShowsNothing) {
  clipboard.block = GetParam().block;
  PasteColumns();
  EXPECT_EQ(plot->ColumnCount, 0);
  EXPECT_EQ(plot->RowCount, 0);
  EXPECT_EQ(plot->store.LiveBlocks, 0);
  EXPECT_TRUE(capture.Messages().empty());
  EXPECT_EQ(Held(), GetParam().block) << "what the clipboard holds is held all the same";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Malformed,
    testing::Values(BadBlock{"ShorterThanTheHeader", Trimmed(GoodBlock(1, 0), 1)},
                    BadBlock{"AreasCutShort", Trimmed(GoodBlock(3, 4), 1)},
                    BadBlock{"NoColumns", WithWord(GoodBlock(3, 4), 0, 0)},
                    // Room enough for 14 areas of one row: only the count fails.
                    BadBlock{"FourteenColumns", WithWord(Padded(GoodBlock(13, 1), 4), 0, 14)},
                    BadBlock{"NegativeColumns", WithWord(GoodBlock(3, 4), 0, 0xFFFFFFFF)},
                    BadBlock{"NegativeRows", WithWord(GoodBlock(3, 4), 4, 0xFFFFFFFF)},
                    // 60 + 4 * 2^30 is 60 in 32 bits: a header alone would pass a 32-bit check.
                    BadBlock{"RowsWrappingTheSizeInThirtyTwoBits", MakeBlock(1, 1 << 30, {60}, {})},
                    BadBlock{"RowsWrappingTheSlotsInThirtyTwoBits",
                             MakeBlock(2, 1 << 30, {60, 60}, {})},
                    BadBlock{"HugeRows", WithWord(GoodBlock(2, 4), 4, 0x7FFFFFFF)},
                    BadBlock{"SlotOffByFour", WithWord(GoodBlock(3, 4), 12, 60 + 16 + 4)},
                    BadBlock{"SlotsHoldingAddresses",
                             MakeBlock(2, 1, {0x20000000 + 60, 0x20000000 + 64}, {{1}, {2}})}),
    [](const testing::TestParamInfo<BadBlock>& info) { return std::string(info.param.name); });

// The same checks for the block with X as doubles, with its own sizes and offsets, and
// no other block to fall back on.
class MalformedWide : public ClipboardTest, public testing::WithParamInterface<BadBlock> {};

TEST_P(MalformedWide, ChangesNothingAndShowsNothing) {
  clipboard.wideBlock = GetParam().block;
  PasteColumns();
  EXPECT_EQ(plot->ColumnCount, 0);
  EXPECT_EQ(plot->RowCount, 0);
  EXPECT_EQ(plot->store.LiveBlocks, 0);
  EXPECT_TRUE(capture.Messages().empty());
  EXPECT_EQ(Held(ClipFormat::DoubleX), GetParam().block);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedWide,
    testing::Values(
        BadBlock{"AreasCutShort", Trimmed(GoodWideBlock(3, 4), 1)},
        BadBlock{"NoColumns", WithWord(GoodWideBlock(3, 4), 0, 0)},
        // Sound in the other format: its offsets and size are those of float areas only.
        BadBlock{"TheOtherFormatsLayout", Padded(GoodBlock(3, 4), 16)},
        BadBlock{"SlotOffByFour", WithWord(GoodWideBlock(3, 4), 12, 60 + 32 + 4)},
        // 60 + 8 * 2^29 is 60 in 32 bits: a header alone would pass a 32-bit check.
        BadBlock{"RowsWrappingTheSizeInThirtyTwoBits", MakeWideBlock(1, 1 << 29, {60}, {}, {})},
        BadBlock{"HugeRows", WithWord(GoodWideBlock(2, 4), 4, 0x7FFFFFFF)}),
    [](const testing::TestParamInfo<BadBlock>& info) { return std::string(info.param.name); });

TEST_F(ClipboardTest, PlainTextOfAnotherProgramIsNoBlock) {
  Load({3, 3}, 2, 3);
  clipboard.text = "1\t2\n3\t4\n";  // the fake answers no block for text alone
  PasteColumns();
  EXPECT_EQ(clipboard.opened, 1);
  EXPECT_FALSE(clipboard.isOpen);
  EXPECT_EQ(plot->ColumnCount, 2);
  EXPECT_EQ(HeldClipBlock(), nullptr);
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(ClipboardTest, PasteThatTheStoreCannotHoldTakesNoColumn) {
  Load({3, 3}, 2, 3);
  clipboard.block = GoodBlock(3, 2500);  // two columns of three blocks each
  SetStoreBudget(plot->store, (2 + 5) * kBlockCost);
  PasteColumns();
  EXPECT_EQ(capture.Messages(), (std::vector<ShownMessage>{{"Paste", "Out of Buffer Space"}}));
  EXPECT_EQ(plot->ColumnCount, 2);
  EXPECT_EQ(plot->RowCount, 3);
  EXPECT_EQ(plot->store.LiveBlocks, 2);
}

TEST_F(ClipboardTest, CopyThenPasteCarriesColumnsToAnotherDataSet) {
  Load({4, 4, 4, 4}, 4, 4);
  SetFlags({1, 3}, 2);
  CopyColumns();
  PlotManager other;
  App.pPlot = &other;
  PasteColumns();
  App.pPlot = plot.get();
  EXPECT_EQ(other.ColumnCount, 3);
  for (int s : {0, 1, 3}) {
    std::vector<float> values(16);
    if (s == 0) {
      const std::vector<double> xs = XColumn(other);
      values.assign(xs.begin(), xs.end());
    } else {
      values.resize(
          static_cast<std::size_t>(CopyOut(values.data(), other.store.slots[s == 3 ? 2 : s])));
    }
    EXPECT_EQ(values, Source(s, 4)) << "column " << s;
  }
}

// Names travel with the columns: Copy puts those of the stored columns beside the blocks
// and at the head of the text, Cut takes them out of the data set with their columns.
TEST_F(ClipboardTest, CopyAndCutCarryTheStoredColumnsNames) {
  Load({3, 3, 3, 3, 3}, 5, 3);
  SetFlags({1, 3}, 2);
  plot->names.SetFrom(0, {"time", "", "x2", "p\tq", "x4"});
  CopyColumns();
  EXPECT_EQ(clipboard.names, "time\n\np\tq\n");
  const std::string head = "time\t\tp q\n";  // a tab in a name would split its field
  EXPECT_EQ(clipboard.text.substr(0, head.size()), head);
  EXPECT_EQ(clipboard.text.substr(head.size(), 6), "1\t101\t");  // then the values

  CutColumns();
  EXPECT_EQ(clipboard.names, "time\n\np\tq\n");
  EXPECT_EQ(plot->ColumnCount, 3);
  const std::vector<std::string> left = {plot->names.Name(0), plot->names.Name(1),
                                         plot->names.Name(2), plot->names.Name(3)};
  EXPECT_EQ(left, (std::vector<std::string>{"time", "x2", "x4", ""}));

  // Without a name among the stored columns, none travel and the text is the values'.
  plot->names.Clear();
  SetFlags({1}, 1);
  CopyColumns();
  EXPECT_EQ(clipboard.names, std::nullopt);
  EXPECT_EQ(clipboard.text.substr(0, 6), "1\t201\n");
}

// Paste names the slots its columns land in from the names beside the block.
struct NamedPasteCase {
  const char* name;
  int columnCount;                   // of the data set, its X named "t" when not 0
  std::optional<std::string> names;  // beside a block of 3 columns
  std::string x;                     // slot 0's name after
  std::vector<std::string> landed;   // slots columnCount to columnCount + 2 after
};

class NamedPaste : public ClipboardTest, public testing::WithParamInterface<NamedPasteCase> {};

TEST_P(NamedPaste, NamesTheSlotsTheColumnsLandIn) {
  const NamedPasteCase& c = GetParam();
  Load(std::vector<int>(static_cast<std::size_t>(c.columnCount), 2), c.columnCount, 2);
  if (c.columnCount != 0) plot->names.Set(0, "t");
  plot->names.Set(c.columnCount + 1, "stale");  // beyond the data set: the paste's to name
  clipboard.block = GoodBlock(3, 2);
  clipboard.names = c.names;
  PasteColumns();
  EXPECT_EQ(plot->names.Name(0), c.x);
  const std::vector<std::string> landed = {plot->names.Name(c.columnCount),
                                           plot->names.Name(c.columnCount + 1),
                                           plot->names.Name(c.columnCount + 2)};
  EXPECT_EQ(landed, c.landed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NamedPaste,
    testing::Values(
        NamedPasteCase{"IntoAnEmptyDataSetXTakesItsName", 0, "x\na\n\n", "x", {"x", "a", ""}},
        NamedPasteCase{"AfterTheDataSetsColumnsWithoutBlockX", 2, "x\na\nb\n", "t", {"a", "b", ""}},
        NamedPasteCase{"FromACopyWithoutNames", 2, std::nullopt, "t", {"", "", ""}},
        NamedPasteCase{"NamesThatDoNotMatchTheBlock", 2, "x\na\n", "t", {"", "", ""}},
        NamedPasteCase{"ALastNameWithoutItsLineEnd", 2, "x\na\nb", "t", {"", "", ""}},
        // Only the column that fits is taken, and named; the slots after keep theirs.
        NamedPasteCase{"Overflow", 12, "x\na\nb\n", "t", {"a", "stale", ""}}),
    [](const testing::TestParamInfo<NamedPasteCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(ClipboardTest, CopyThenPasteCarriesNamesToAnotherDataSet) {
  Load({4, 4, 4}, 3, 4);
  SetFlags({2}, 1);
  plot->names.SetFrom(0, {"time", "skipped", "pressure"});
  CopyColumns();
  PlotManager other;
  App.pPlot = &other;
  PasteColumns();
  App.pPlot = plot.get();
  EXPECT_EQ(other.names.Name(0), "time");
  EXPECT_EQ(other.names.Name(1), "pressure");
  EXPECT_EQ(other.names.Name(2), "");
}

// The ranges of the Paste command's view.
struct RangeCase {
  const char* name;
  std::vector<std::vector<float>> columns;
  int columnCount;
  AxisLimits expected;
};

class Rescan : public ClipboardTest, public testing::WithParamInterface<RangeCase> {};

TEST_P(Rescan, TakesTheTrueExtent) {
  const RangeCase& c = GetParam();
  for (std::size_t s = 0; s < c.columns.size(); ++s)
    CopyIn(plot->store, static_cast<int>(s), c.columns[s].data(),
           static_cast<int>(c.columns[s].size()));
  plot->ColumnCount = c.columnCount;
  RescanRanges();
  AxisLimits r;
  plot->GetRange(r);
  EXPECT_EQ(r.MinX, c.expected.MinX);
  EXPECT_EQ(r.MaxX, c.expected.MaxX);
  EXPECT_EQ(r.MinY, c.expected.MinY);
  EXPECT_EQ(r.MaxY, c.expected.MaxY);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, Rescan,
    testing::Values(
        // All below -1000000.0: a scan seeded with -1000000.0 would keep that as maximum.
        RangeCase{"FarBelowTheOldSeeds",
                  {{-3e6f, -2e6f}, {-5e6f, -4e6f}},
                  2,
                  {-3e6f, -5e6f, -2e6f, -4e6f}},
        RangeCase{"OneColumnLeavesYAtTheResetValues", {{1, 2}}, 1, {1, 1e6f, 2, -1e6f}},
        RangeCase{"EmptyDataSet", {}, 0, {1e6f, 1e6f, -1e6f, -1e6f}},
        RangeCase{"NonFiniteValuesAreGaps", {{kNaN, 3}, {kInf, 5, -kInf}, {kNaN}}, 3, {3, 5, 3, 5}},
        // Columns beyond 12 belong to the data set; a chain beyond ColumnCount does not.
        RangeCase{
            "EveryColumnOfTheDataSetAndNoOther",
            {{0}, {1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}, {50}, {99}},
            15,
            {0, 1, 0, 50}}),
    [](const testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

}  // namespace
