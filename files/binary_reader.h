// Reads a headerless binary file of fixed-size records from op.file into op.plot:
// each record a row, each element a column, optionally after a generated column that
// numbers the records.
#pragma once

#include <cstdint>

#include "app/app_state.h"
#include "files/file_op.h"

inline constexpr int kMaxRecordBytes = 160;

// Bytes per element of an element type; 0 for an unknown type.
int ElementSize(std::int32_t elementType);

// A 32-bit integer as the largest float not greater than it.
float IntToFloatDown(std::int32_t value);

// 1: the read ended (end of the file, a read error, or "Out of Buffer Space", also
// for a record past kMaxRows); 0: it stopped for FS_ABORT or FS_EXIT on op.state, or
// nothing was read because the format in params is not one the reader can hold (a
// column count below 1, a record over 160 bytes, an unknown element type). It does not
// close the file.
// Records are numbered from firstRecord, which only a test sets.
std::int32_t ReadBinaryFile(const FileOp& op, const BinaryReadParams& params,
                            std::int32_t firstRecord = 0);

// The records of op.file added from slot base on, numbered from firstRecord, with no file
// entry: more records of a file read before, as a followed file grows. Results as
// ReadBinaryFile's; refused, when given, tells whether the store refused a value.
std::int32_t ReadBinaryRecords(const FileOp& op, const BinaryReadParams& params, std::int32_t base,
                               std::int32_t firstRecord, bool* refused = nullptr);
