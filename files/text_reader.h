// Reads a text data file from op.file into op.plot: one row per line that begins with
// a number (in CSV, per line with a field that is a number), the values of a row going
// to consecutive columns from the column count at the start of the read (so Import adds
// columns on the right), and the names of the line before the first row, when it holds
// as many, to the same columns' names (files/text_head.h). In CSV, fields that hold text
// are gaps, and the read ends with one "Reading Data" message naming the first column
// that held text.
#pragma once

#include <cstdint>

#include "files/file_op.h"

// 1: the read ended (end of the data, a read error, or "Out of Buffer Space" after
// the store refused a value or the rows reached kMaxRows); 0: it stopped for FS_ABORT
// or FS_EXIT on op.state. Neither opens, rewinds nor closes the file. Rows are numbered
// from firstRow, which only a test sets, to start near the highest row.
std::int32_t ReadTextFile(const FileOp& op, std::int32_t firstRow = 0);
