// Writes the loaded data to App.DataFile as a text data file that the text reader
// reads back into the same columns: an empty first line, then one line per row,
// each value as a tab and the number, and no line end after the last row.
#pragma once

#include <cstdint>

// 1: the walk ended (all rows written, no data, a column ran out, or the write
// failed, which "Writing Data" reports); 0: it stopped for FS_ABORT or FS_EXIT.
// It does not close the file.
std::int32_t WriteTextFile();
