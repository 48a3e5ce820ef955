/*
 * Turns the argument list into a CommandLine without opening a file or a window. ParseCommandLine
 * walks the arguments from left to right and hands the text of --binary to ParseBinary and that of
 * --size to ParsePictureSize. The first wrong argument ends the walk through Refuse, and help or
 * version ends it at once, so what follows them is not looked at. BinaryFormatProblem judges a
 * record's layout for the option and for the Binary command alike, so both accept the same
 * records.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <string_view>

#include "app/app_state.h"
#include "files/binary_reader.h"

namespace {

struct TypeName {
  std::string_view option;  // as --binary takes it
  std::string_view box;     // as the Binary Format dialog labels it
  std::int32_t type;
};
// A row here serves both the option and the messages of BinaryFormatProblem. The refusal in
// ParseBinary and the usage text spell the option names out by hand, so a new type must be added
// there too.
constexpr TypeName kTypes[] = {{"ubyte", "unsigned byte", BT_UBYTE},
                               {"float", "float", BT_FLOAT},
                               {"double", "double", BT_DOUBLE},
                               {"int32", "Integer", BT_INT}};

// Empty parts are kept: "float:" gives "float" and "", and an empty text gives one empty part, so
// the first part can be read without a check. The parts are views into text, which must outlive
// them.
std::vector<std::string_view> Split(std::string_view text, char at) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t end = text.find(at, from);
    parts.push_back(text.substr(from, end == std::string_view::npos ? end : end - from));
    if (end == std::string_view::npos) return parts;
    from = end + 1;
  }
}

// The count as the dialog's "%d" reads its field: blanks, a sign and digits, the rest
// ignored; a number beyond 32 bits is held at its end. False when no digit comes.
bool ScanCount(std::string_view text, std::int32_t& value) {
  std::size_t at = text.find_first_not_of(" \t\n\v\f\r");
  if (at == std::string_view::npos) return false;
  const bool negative = text[at] == '-';
  // A sign with nothing after it leaves an empty range, which the test on after turns into false.
  // The number is read as unsigned, for which from_chars takes no minus, so "+-5" fails as well.
  if (text[at] == '-' || text[at] == '+') ++at;
  std::uint64_t magnitude = 0;
  const char* first = text.data() + at;
  const auto [after, ec] = std::from_chars(first, text.data() + text.size(), magnitude);
  if (after == first) return false;
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 31;
  // Beyond 64 bits from_chars leaves magnitude at 0, so the limit is put in by hand before the
  // clamp. The negative side reaches one further: "3000000000" becomes 2147483647 and
  // "-3000000000" becomes -2147483648.
  if (ec != std::errc()) magnitude = kLimit;
  magnitude = std::min(magnitude, negative ? kLimit : kLimit - 1);
  value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                             : static_cast<std::int64_t>(magnitude));
  return true;
}

// Reads the value of --binary into line; false (with the refusal) when it is refused.
bool ParseBinary(std::string_view layout, CommandLine& line) {
  const std::vector<std::string_view> parts = Split(layout, ':');
  BinaryOption binary;
  binary.elementType = -1;
  for (const TypeName& t : kTypes)
    if (parts[0] == t.option) binary.elementType = t.type;
  const std::string prefix = "--binary " + std::string(layout) + ": ";
  // An empty type, as in ":4", passes here with type -1, so that BinaryFormatProblem answers it as
  // the dialog answers when no format is checked.
  if (binary.elementType < 0 && !parts[0].empty()) {
    line.refusal =
        prefix + "unknown type " + std::string(parts[0]) + " (ubyte, float, double or int32)";
    return false;
  }
  // A missing or unreadable count is only noted, not refused: "float" and "float:x" both read one
  // column. A count that is read but out of range, such as 0, is refused further down.
  if (parts.size() < 2 || !ScanCount(parts[1], binary.columnCount)) {
    line.notes.push_back(prefix + "Reading one column only");
    binary.columnCount = 1;
  }
  // A colon at the end makes an empty part, so "float:3:" is refused as an unknown choice.
  for (std::size_t i = 2; i < parts.size(); ++i) {
    if (parts[i] == "inc") {
      binary.incrementCol1 = true;
    } else if (parts[i] == "append") {
      binary.appendToExisting = true;
    } else {
      line.refusal = prefix + "unknown choice " + std::string(parts[i]) + " (inc or append)";
      return false;
    }
  }
  if (binary.incrementCol1 && binary.appendToExisting) {
    line.refusal = prefix +
                   "inc and append do not go together: Increment Col 1 reads in place "
                   "of the loaded data";
    return false;
  }
  if (const std::string problem = BinaryFormatProblem(binary.elementType, binary.columnCount);
      !problem.empty()) {
    line.refusal = prefix + problem;
    return false;
  }
  // Stored only after the checks have passed; a second --binary replaces the first, while notes
  // from both remain.
  line.binary = binary;
  return true;
}

// The refusal in ParseCommandLine names this limit as plain text, so the two must change together.
constexpr std::int32_t kLargestSide = 16384;

// An option's value: after "=" in the same argument, or the next argument. False when
// there is none.
bool OptionValue(const std::vector<std::string>& args, std::size_t& i, std::string_view name,
                 std::string& value) {
  const std::string& arg = args[i];
  // Relies on IsOption having matched: a longer argument then has "=" right after the name, and
  // the value starts one further. "--size=" therefore yields an empty value and still returns
  // true; the caller judges it.
  if (arg.size() > name.size()) {
    value = arg.substr(name.size() + 1);
    return true;
  }
  if (i + 1 == args.size()) return false;
  // Moves the caller's index too, so that the loop does not take the value for a file. The
  // argument is taken as it stands, even when it begins with a dash.
  value = args[++i];
  return true;
}

// Whether arg is the option name, alone or as name=value.
bool IsOption(const std::string& arg, std::string_view name) {
  // The character after the name decides, so "--pngs" is not --png and ends as an unknown option.
  return arg.starts_with(name) && (arg.size() == name.size() || arg[name.size()] == '=');
}

// Starts from a fresh CommandLine, so files, options and notes gathered before the refusal are
// dropped.
CommandLine Refuse(std::string why) {
  CommandLine line;
  line.action = CommandLine::Action::Refused;
  line.refusal = std::move(why);
  return line;
}

}  // namespace

std::string BinaryFormatProblem(std::int32_t type, std::int32_t count) {
  const auto named = std::find_if(std::begin(kTypes), std::end(kTypes),
                                  [type](const TypeName& t) { return t.type == type; });
  // Tested first so that ElementSize is asked only about a type from the table. The division then
  // rounds down to whole elements: a record of 160 bytes holds at most 20 doubles of 8 bytes.
  if (named == std::end(kTypes)) return "Check one Assumed Data Format";
  const std::int32_t most = kMaxRecordBytes / ElementSize(type);
  if (count >= 1 && count <= most) return {};
  char text[80];
  // The label is copied into a std::string because "%s" needs an ending zero, which a string_view
  // does not promise.
  std::snprintf(text, sizeof text, "Number Columns must be 1 to %d for %s", static_cast<int>(most),
                std::string(named->box).c_str());
  return text;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool options = true;
  std::optional<std::string> sizeText;  // decided once the picture is known
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options || arg.size() < 2 || arg[0] != '-') {
      line.files.push_back(arg);  // "-" too: a file of that name
      continue;
    }
    if (arg == "--") {
      options = false;
    } else if (arg == "--help" || arg == "-h") {
      line.action = CommandLine::Action::Help;
      return line;
    } else if (arg == "--version") {
      line.action = CommandLine::Action::Version;
      return line;
    } else if (IsOption(arg, "--binary")) {
      std::string layout;
      if (!OptionValue(args, i, "--binary", layout)) return Refuse("--binary needs TYPE:COLUMNS");
      if (!ParseBinary(layout, line)) return Refuse(line.refusal);
    } else if (IsOption(arg, "--png") || IsOption(arg, "--svg")) {
      // Both names have five characters, so this cuts "--png=a.png" down to "--png" for the
      // messages and for the choice of format.
      const std::string name = arg.substr(0, 5);
      PictureOption picture;
      if (!OptionValue(args, i, name, picture.path) || picture.path.empty())
        return Refuse(name + " needs a value");
      if (line.picture) return Refuse("only one of --png and --svg, once");
      picture.svg = name == "--svg";
      line.picture = picture;
    } else if (IsOption(arg, "--size")) {
      // A repeated --size starts again from an empty text, so the last one counts.
      sizeText.emplace();
      if (!OptionValue(args, i, "--size", *sizeText)) return Refuse("--size needs a value");
    } else if (arg == "--follow") {
      line.follow = true;
    } else {  // a new option is one more case above this one
      return Refuse("unknown option " + arg + " (tracely --help lists the options)");
    }
  }
  // Waiting until the walk is over lets --size stand before or after the picture option.
  if (sizeText) {
    if (!line.picture) return Refuse("--size needs --png or --svg");
    line.picture->size = ParsePictureSize(*sizeText);
    if (!line.picture->size)
      return Refuse("--size takes WxH, each from 1 to 16384, not " + *sizeText);
  }
  return line;
}

std::optional<pm::SizeL> ParsePictureSize(const std::string& text) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  const auto number = [](const char* first, const char* last) -> std::optional<std::int32_t> {
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    // The whole range must be digits that fit: "800x600x2" splits at the first x and leaves
    // "600x2", where the number stops before the end. A minus sign does parse, but the value is
    // then below 1.
    if (ec != std::errc{} || end != last || first == last || value < 1 || value > kLargestSide)
      return std::nullopt;
    return value;
  };
  const char* begin = text.data();
  const auto cx = number(begin, begin + x);
  const auto cy = number(begin + x + 1, begin + text.size());
  if (!cx || !cy) return std::nullopt;  // from_chars takes no sign of +
  return pm::SizeL{*cx, *cy};
}

std::string Usage() {
  return "Usage: tracely [OPTIONS] [FILE...]\n"
         "Plots columns of numbers: column 1 is X, the next twelve are drawn against it.\n"
         "\n"
         "The first FILE is opened as Files > Open opens it (Files > Read reads it again);\n"
         "each further FILE is imported once the one before it is read, its columns after\n"
         "those already loaded.\n"
         "\n"
         "Options:\n"
         "  --binary TYPE:COLUMNS[:inc|:append]\n"
         "                 read the files as headerless binary records of COLUMNS numbers\n"
         "                 of TYPE (ubyte, float, double or int32); inc puts the record\n"
         "                 number in front as X, append keeps the data already loaded\n"
         "  --follow       follow the file read: rows written to it later are added\n"
         "  --png FILE.png, --svg FILE.svg\n"
         "                 read the files, write the plot as a picture and exit, with no\n"
         "                 display needed\n"
         "  --size WxH     the picture's size in pels (default: the first window's plot)\n"
         "  -h, --help     print this text and exit\n"
         "  --version      print the version and exit\n";
}

std::string VersionLine() {
  // Adjacent literals are joined by the compiler, so TRACELY_VERSION must be a macro that gives a
  // quoted string.
  return "tracely " TRACELY_VERSION;
}
