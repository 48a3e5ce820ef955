// Reads a text data file on all cores: the same rows, values, counts, ranges, messages
// and stops as ReadTextFile, with the parsing spread over the read pool. The file is
// cut into pieces at line ends, the pool parses the pieces into rows of their own, and
// the calling thread alone adds them to the store, in file order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "files/file_op.h"

inline constexpr std::size_t kTextPieceSize = 1024 * 1024;

// What the file worker calls for a text read: in pieces for a regular file large enough
// to gain from it, else through ReadTextFile (pipes, devices, small files, one core).
std::int32_t ReadTextFileOnAllCores(const FileOp& op);

// How many reads through ReadTextFileOnAllCores went each way since the process started,
// so that a test can see which way a read went without timing it.
struct TextReadWays {
  std::uint64_t inPieces = 0;
  std::uint64_t oneThread = 0;
};
TextReadWays TextReadWaysTaken();

// The read in pieces of about pieceSize bytes, whatever the file's size; op.file must be
// a regular file. Reads from the file's position up to the size it has at the start, and
// leaves the position alone. Results as ReadTextFile's, whose firstRow it takes too.
std::int32_t ReadTextFileInPieces(const FileOp& op, std::size_t pieceSize,
                                  std::int32_t firstRow = 0);

// The first read of a file that is to be followed: its complete lines only, in pieces,
// from the file's position to just after the last line end within the size it has at
// the start, where the position is left for the follow to go on from (a last line still
// being written is the follow's). Results as ReadTextFile's; none, with nothing read,
// for a file that is not a regular one. format is set to the one the file's head
// decided (semicolons for a CSV file that uses them), for its later lines.
std::optional<std::int32_t> ReadCompleteLinesInPieces(const FileOp& op, TextFormat& format);
