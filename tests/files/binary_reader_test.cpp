/*
 * Checks the reading of binary records into the plot's store. The tests hand raw bytes to
 * OpenWith, run ReadBinaryFile with a column count, a switch for a leading column of record
 * numbers and an element type, and then compare what the store and the message capture hold. File,
 * plot and read state belong to the fixture, so a test that reads several inputs in a loop has to
 * clear the store itself where earlier values would count. A result of 1 also covers reads cut
 * short by a full store; 0 stands for refused formats and stopped reads.
 */
#include "files/binary_reader.h"

#include <climits>
#include <cstring>

#include "tests/files/file_test.h"

namespace {

using Columns = std::vector<std::vector<double>>;

// Copies the values as they lie in memory, so the bytes have this machine's order and T must be
// trivially copyable. Two floats give 8 bytes.
template <class T>
std::string Bytes(const std::vector<T>& values) {
  std::string bytes(values.size() * sizeof(T), '\0');
  std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

// The expected columns are listed column by column, not record by record: bytes 1 to 6 in three
// columns are {1, 4}, {2, 5}, {3, 6}.
struct BinaryCase {
  const char* name;
  std::string bytes;
  std::int32_t columnCount, incrementCol1, elementType;
  Columns columns;
};

struct BinaryReaderTest : FileTest {};

TEST_F(BinaryReaderTest, ReadsRecordsOfEveryElementType) {
  // Built from a C string, which ends at the first zero byte, so the data starts at 1 and holds no
  // zero.
  const std::string twelve = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C";
  // Incomplete data at the end is dropped: five floats in three columns give one record, and 4 and
  // 5 vanish. Outside X, the integer -16777217 goes down to -16777218, not towards zero, and the
  // double -1e300 overflows to minus infinity.
  const BinaryCase cases[] = {
      {"bytes", twelve, 3, 0, BT_UBYTE, {{1, 4, 7, 10}, {2, 5, 8, 11}, {3, 6, 9, 12}}},
      {"record numbers first",
       twelve,
       3,
       1,
       BT_UBYTE,
       {{0, 1, 2, 3}, {1, 4, 7, 10}, {2, 5, 8, 11}, {3, 6, 9, 12}}},
      {"a part element at the end",
       Bytes<float>({1.5f, -2.0f}) + "\x01\x02",
       1,
       0,
       BT_FLOAT,
       {{1.5f, -2.0f}}},
      {"a part record at the end", Bytes<float>({1, 2, 3, 4, 5}), 3, 0, BT_FLOAT, {{1}, {2}, {3}}},
      {"line ends and Ctrl-Z are data", "\x0D\x0A\x1A\x05", 1, 0, BT_UBYTE, {{13, 10, 26, 5}}},
      {"integers round down beyond 2^24, in X they are exact",
       Bytes<std::int32_t>({16777217, 16777217, -16777217, -16777217, 7, 7}),
       2,
       0,
       BT_INT,
       {{16777217, -16777217, 7}, {16777216.0f, -16777218.0f, 7.0f}}},
      {"doubles round to nearest, in X they are exact",
       Bytes<double>({0.1, -1e300, 1703400000.125, 0.1}),
       2,
       0,
       BT_DOUBLE,
       {{0.1, 1703400000.125}, {-std::numeric_limits<float>::infinity(), 0.1f}}},
      {"floats and bytes in X",
       Bytes<float>({0.1f, 2, 1e-45f, 4}),
       2,
       0,
       BT_FLOAT,
       {{0.1f, 1e-45f}, {2, 4}}},
      {"empty file", "", 2, 1, BT_FLOAT, {}},
  };
  for (const BinaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every pass expects a fileCount of 1, so the count must start afresh along with the columns.
    plot->ClearBuff();
    OpenWith(c.bytes);
    EXPECT_EQ(ReadBinaryFile(Op(), {c.columnCount, c.incrementCol1, c.elementType}), 1);
    EXPECT_TRUE(SameValues(StoredColumns(), c.columns)) << Show(StoredColumns());
    // The record numbers count as a column. An empty file makes no columns, whatever count was
    // asked for, yet still counts as a file read.
    EXPECT_EQ(plot->ColumnCount, static_cast<int>(c.columns.size()));
    EXPECT_EQ(plot->fileCount, 1);
    EXPECT_TRUE(Messages().empty());
  }
}

// From 2^24 on floats lie 2 apart, so 16777219 falls between two of them; the usual rounding would
// take 16777220, but 16777218 is wanted. INT_MAX would likewise round up to 2^31, while the float
// below is 2147483520.
TEST_F(BinaryReaderTest, IntegersBecomeTheLargestFloatNotAbove) {
  struct Case {
    std::int32_t in;
    float out;
  };
  for (const Case& c :
       {Case{16777216, 16777216.0f}, Case{16777217, 16777216.0f}, Case{16777219, 16777218.0f},
        Case{-16777217, -16777218.0f}, Case{INT_MAX, 2147483520.0f}, Case{INT_MIN, -2147483648.0f},
        Case{-3, -3.0f}}) {
    EXPECT_EQ(IntToFloatDown(c.in), c.out) << c.in;
  }
}

TEST_F(BinaryReaderTest, ManyRecordsAcrossChunks) {
  std::vector<float> records;
  // Halves and whole numbers of this size are exact in a float, so the comparisons below need no
  // tolerance.
  for (int i = 0; i < 100000; ++i) records.insert(records.end(), {i * 0.5f, -i * 1.0f, 3.0f});
  OpenWith(Bytes(records));
  EXPECT_EQ(ReadBinaryFile(Op(), {3, 1, BT_FLOAT}), 1);
  const Columns columns = StoredColumns();
  ASSERT_EQ(columns.size(), 4u);
  for (int i = 0; i < 100000; ++i) {
    ASSERT_EQ(columns[0][i], static_cast<float>(i));
    ASSERT_EQ(columns[1][i], i * 0.5f);
    ASSERT_EQ(columns[2][i], -i * 1.0f);
  }
  EXPECT_EQ(plot->RowCount, 100000);
  // X spans the record numbers; Y spans the other columns together, its minimum coming from column
  // 2 and its maximum from column 1.
  AxisLimits range;
  plot->GetRange(range);
  EXPECT_EQ(range.MinX, 0.0f);
  EXPECT_EQ(range.MaxX, 99999.0f);
  EXPECT_EQ(range.MinY, -99999.0f);
  EXPECT_EQ(range.MaxY, 49999.5f);
}

TEST_F(BinaryReaderTest, TheHundredthSlotIsTheLast) {
  // Slots 0 to 97 are taken, so the file's three columns would need 98, 99 and 100. Values 1 and 2
  // find a slot, 3 does not, and the read ends before the second record.
  for (int c = 0; c < 98; ++c) plot->AddValue(0, c, 1.0f);  // 98 columns loaded
  OpenWith(Bytes<float>({1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(ReadBinaryFile(Op(), {3, 0, BT_FLOAT}), 1);
  EXPECT_EQ(Column(98), std::vector<double>{1});
  EXPECT_EQ(Column(99), std::vector<double>{2});
  EXPECT_EQ(Messages(), (std::vector<ShownMessage>{{"Reading Data", "Out of Buffer Space"}}));
}

TEST_F(BinaryReaderTest, OutOfBufferSpaceKeepsWhatWasRead) {
  // Room for one block in each of the three columns. The file has 5000 records, but the 1001st
  // needs new blocks, so all columns stop at the same length.
  SetStoreBudget(plot->store, kXBlockCost + 2 * kBlockCost);
  OpenWith(Bytes(std::vector<float>(10000, 2.0f)));
  EXPECT_EQ(ReadBinaryFile(Op(), {2, 1, BT_FLOAT}), 1);
  EXPECT_EQ(Messages(), (std::vector<ShownMessage>{{"Reading Data", "Out of Buffer Space"}}));
  EXPECT_EQ(Column(0).size(), 1000u);
  EXPECT_EQ(Column(1).size(), 1000u);
  EXPECT_EQ(Column(2).size(), 1000u);
}

// Record numbers start two below the highest row: two records are stored, the third
// would pass RowCount's range and ends the read as a full store does.
TEST_F(BinaryReaderTest, ARecordPastTheHighestRowEndsTheReadAndKeepsTheRest) {
  constexpr std::int32_t kFirst = kMaxRows - 2;
  OpenWith("\x01\x02\x03\x04\x05\x06\x07\x08");
  EXPECT_EQ(ReadBinaryFile(Op(), {2, 1, BT_UBYTE}, kFirst), 1);
  EXPECT_EQ(Messages(), (std::vector<ShownMessage>{{"Reading Data", "Out of Buffer Space"}}));
  EXPECT_EQ(Column(0), (std::vector<double>{kFirst, kFirst + 1}));
  EXPECT_EQ(Column(1), (std::vector<double>{1, 3}));
  EXPECT_EQ(Column(2), (std::vector<double>{2, 4}));
  // RowCount follows the last record number, kMaxRows - 1, plus one; it is not the two values held
  // per column.
  EXPECT_EQ(plot->RowCount, kMaxRows);
}

// A float holds every record number only up to 2^24; X is a double and holds them all.
TEST_F(BinaryReaderTest, RecordNumbersStayExactBeyondTwoToThe24th) {
  // The numbers run from 16777215 to 16777218; 16777217 is the one a float would lose.
  constexpr std::int32_t kFirst = (1 << 24) - 1;
  OpenWith("\x05\x06\x07\x08");
  EXPECT_EQ(ReadBinaryFile(Op(), {1, 1, BT_UBYTE}, kFirst), 1);
  EXPECT_EQ(Column(0), (std::vector<double>{kFirst, kFirst + 1, kFirst + 2, kFirst + 3}));
  EXPECT_EQ(Column(1), (std::vector<double>{5, 6, 7, 8}));
  AxisLimits range;
  plot->GetRange(range);
  EXPECT_EQ(range.MaxX, kFirst + 3);
}

TEST_F(BinaryReaderTest, RefusesFormatsItCannotHoldWithoutReading) {
  struct Case {
    std::int32_t columnCount, elementType;
  };
  // The limit is 160 bytes a record, not a number of columns: 41 floats take 164 and 21 doubles
  // 168. The last two cases have element types that do not exist.
  for (const Case& c : {Case{0, BT_FLOAT}, Case{-1, BT_UBYTE}, Case{41, BT_FLOAT},
                        Case{21, BT_DOUBLE}, Case{161, BT_UBYTE}, Case{1, 4}, Case{1, -1}}) {
    OpenWith("0123456789");
    EXPECT_EQ(ReadBinaryFile(Op(), {c.columnCount, 0, c.elementType}), 0);
    // The position still at 0 shows that the format is checked before any byte is taken.
    EXPECT_EQ(std::ftell(file), 0);
    EXPECT_EQ(plot->ColumnCount, 0);
    EXPECT_EQ(plot->fileCount, 0);
  }
  OpenWith(std::string(160, '\x01'));
  EXPECT_EQ(ReadBinaryFile(Op(), {160, 0, BT_UBYTE}), 1);  // exactly 160 bytes is fine
  EXPECT_EQ(plot->ColumnCount, kColumnSlots);              // the store holds 100 of them
}

TEST_F(BinaryReaderTest, AnAbortOrAnExitStopsBeforeTheNextRecord) {
  for (std::uint32_t state : {FS_ABORT, FS_EXIT}) {
    plot->ClearBuff();
    OpenWith(Bytes<float>({1, 2, 3, 4}));
    // The state is set before the read starts, so not even the first record may be stored.
    fileState = state;
    EXPECT_EQ(ReadBinaryFile(Op(), {2, 0, BT_FLOAT}), 0);
    EXPECT_EQ(plot->ColumnCount, 0);
  }
}

}  // namespace
