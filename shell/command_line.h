// What the program is asked to do by its arguments: tracely [OPTIONS] [FILE...]. A pure
// function of the arguments, so that a wrong argument is answered before any window.
//
// Options are read up to "--" (after which every argument is a FILE) and may stand
// anywhere among the files. A new option is one case of ParseCommandLine, one field of
// CommandLine and one row of the usage text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

// --binary TYPE:COLUMNS[:inc|:append]: the files as headerless binary records.
struct BinaryOption {
  std::int32_t elementType = 0;  // BT_UBYTE, BT_FLOAT, BT_DOUBLE or BT_INT
  std::int32_t columnCount = 1;
  bool incrementCol1 = false;
  bool appendToExisting = false;  // never together with incrementCol1
};

// --png FILE or --svg FILE, with --size WxH: the plot written as a picture, then the end.
struct PictureOption {
  std::string path;               // the picture file
  bool svg = false;               // as the option says, whatever the name ends in
  std::optional<pm::SizeL> size;  // of the client; none: as the first window's
};

struct CommandLine {
  enum class Action {
    Run,      // start the program on files
    Help,     // print Usage() on stdout, exit 0
    Version,  // print VersionLine() on stdout, exit 0
    Refused   // print refusal on stderr, exit 2
  };
  Action action = Action::Run;
  std::vector<std::string> files;  // in the order given
  std::optional<BinaryOption> binary;
  bool follow = false;  // --follow: Files > Follow on from the start
  // Lines for stderr that do not stop the program (the count of --binary read as one
  // column, as the Binary Format dialog does with a field that holds no number).
  std::vector<std::string> notes;
  std::string refusal;  // one line, without its end, for Refused
  std::optional<PictureOption> picture;
};

// args without the program's own name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// What a binary read of records of count elements of type cannot hold, as the message the
// Binary Format dialog gives ("Check one Assumed Data Format" for type -1, "Number Columns
// must be 1 to N for TYPE"); empty when the reader can read it.
std::string BinaryFormatProblem(std::int32_t type, std::int32_t count);

// "WxH" with both from 1 to 16384 pels; none for anything else.
std::optional<pm::SizeL> ParsePictureSize(const std::string& text);

// The text of --help, ending with a line end.
std::string Usage();
// "tracely VERSION", without a line end.
std::string VersionLine();
