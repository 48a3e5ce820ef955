// Writes the loaded data to App.DataFile as a text data file that the text reader
// reads back into the same columns: an empty first line, then one line per row,
// each value as a tab and the number, and no line end after the last row.
#pragma once

#include <cstdint>

// 1: the walk ended and what it gave is in the stream (all rows, no data, or the rows
// before a column ran out); 0: it stopped for FS_ABORT or FS_EXIT, or a write failed,
// which "Writing Data" reports. It does not close the file.
std::int32_t WriteTextFile();
