// Reads a text data file from App.DataFile into the plot model: one row per line
// that begins with a number, the numbers of a row going to consecutive columns from
// the column count at the start of the read (so Import adds columns on the right).
#pragma once

#include <cstdint>

// 1: the read ended (end of the data, a read error, or "Out of Buffer Space" after
// the store refused a value); 0: it stopped for FS_ABORT or FS_EXIT. Neither opens,
// rewinds nor closes the file.
std::int32_t ReadTextFile();
