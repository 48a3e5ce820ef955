// Settings kept between runs: a small profile of values by key, as the system's profile
// functions keep them (PrfQueryProfileString, PrfWriteProfileString), in a text file of
// the user's configuration folder. Keys are plain names, a "/" making a group
// ("window/width"). Values are strings: a whole number is read back only from decimal
// digits with an optional minus that fit 32 bits, a truth value only from "true" or
// "false", so a value changed by hand into something else counts as missing.
//
// A file that is missing, unreadable or larger than kMaxSettingsFileBytes gives no values;
// a damaged one only those of its lines that still read as a key and a text, and never a
// value of another kind (a list, a serialised object). Saving writes a new file beside the old one
// and renames it over the old, so a reader never sees half a file. Any thread, one object
// per thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pm {

inline constexpr std::uintmax_t kMaxSettingsFileBytes = 64 * 1024;

// The file of program's settings: $XDG_CONFIG_HOME/<program>/<program>.conf, or
// $HOME/.config/<program>/<program>.conf when XDG_CONFIG_HOME is unset, empty or not an
// absolute path; empty when neither names a place.
std::string SettingsFilePath(std::string_view program);

class Settings {
 public:
  // PrfOpenProfile: the values of the file at path, none when it cannot be taken.
  static Settings Load(const std::string& path);

  // PrfQueryProfileString and PrfQueryProfileInt: the value of key, if there is one of
  // that type.
  std::optional<std::string> String(std::string_view key) const;
  std::optional<std::int32_t> Int(std::string_view key) const;
  std::optional<bool> Bool(std::string_view key) const;

  // PrfWriteProfileString: key takes the value, replacing any it had.
  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, std::int32_t value);
  void SetBool(std::string_view key, bool value);
  void Remove(std::string_view key);

  bool Empty() const { return values_.empty(); }

  // Writes every value to path, making its folder when missing, in place of the file that
  // was there. false when the file could not be written whole; the old file then stays.
  bool Save(const std::string& path) const;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace pm
