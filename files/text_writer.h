// Writes the data of op.plot to op.file as a text data file that the text reader
// reads back into the same columns: an empty first line, then one line per row,
// each value as a tab and the number, and no line end after the last row. A data set
// with names has the line "#", a tab and a name for each column in place of the empty
// first line. In CSV (op.format) the rows are the values separated by commas, each row
// with its line end, after a line of the names when there are any.
#pragma once

#include <cstdint>

#include "files/file_op.h"

// Every row up to RowCount, each with ColumnCount fields: X (column 0) in the forms of
// FormatXValue, the other columns as FormatValue writes their floats; a cell that its
// column does not hold (the column is shorter than the others) is written as "nan", a
// gap (in CSV, every gap as an empty field).
// 1: every row is in the stream, or there is no data; 0: it stopped for FS_ABORT or
// FS_EXIT on op.state, or a write failed, which "Writing Data" reports unless a stop
// was asked for. It does not close the file.
std::int32_t WriteTextFile(const FileOp& op);
