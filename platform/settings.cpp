/*
 * Reads and writes a small INI file through QSettings; in between, the values live as strings in
 * one map. Load fills the map and Save writes it out whole. The typed setters turn their value
 * into text at once, while Int and Bool judge the text only when asked. A change reaches the disk
 * only when Save is called.
 */
#include "platform/settings.h"

#include <unistd.h>

#include <QSettings>
#include <QString>
#include <QVariant>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace pm {

namespace {

QString ToQt(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A folder the environment names, if it is an absolute path.
std::optional<std::filesystem::path> AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

// Only a regular file of a profile's size is worth reading.
bool Readable(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  // On failure file_size sets error and answers the largest value, so the file is refused either
  // way.
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return !error && size <= kMaxSettingsFileBytes;
}

}  // namespace

std::string SettingsFilePath(std::string_view program) {
  std::optional<std::filesystem::path> folder = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
  if (!folder) {
    const std::optional<std::filesystem::path> home = AbsoluteFromEnvironment("HOME");
    if (!home) return {};
    folder = *home / ".config";
  }
  const std::string name(program);
  // For a program named demo and only HOME=/home/user set, this gives
  // /home/user/.config/demo/demo.conf.
  return (*folder / name / (name + ".conf")).string();
}

Settings Settings::Load(const std::string& path) {
  Settings settings;
  if (path.empty() || !Readable(path)) return settings;
  const QSettings file(ToQt(path), QSettings::IniFormat);
  if (file.status() != QSettings::NoError) return settings;
  for (const QString& key : file.allKeys()) {
    // Values of other kinds (lists, the format's serialised variants) are not ours.
    const QVariant value = file.value(key);
    if (value.typeId() != QMetaType::QString) continue;
    settings.values_[key.toStdString()] = value.toString().toStdString();
  }
  return settings;
}

std::optional<std::string> Settings::String(std::string_view key) const {
  // The map's std::less<> lets find take the string_view as it is, without building a std::string.
  const auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::int32_t> Settings::Int(std::string_view key) const {
  const std::optional<std::string> text = String(key);
  if (!text || text->empty()) return std::nullopt;
  std::int32_t value = 0;
  const char* end = text->data() + text->size();
  const auto [stop, error] = std::from_chars(text->data(), end, value);
  // The whole text must be used up: "12px" stops early, "+5" does not parse and "3000000000" is
  // out of range, so each of them gives nothing.
  if (error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

std::optional<bool> Settings::Bool(std::string_view key) const {
  const std::optional<std::string> text = String(key);
  // A missing key compares unequal to both words and so ends at nullopt.
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

void Settings::SetString(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
}

void Settings::SetInt(std::string_view key, std::int32_t value) {
  SetString(key, std::to_string(value));
}

void Settings::SetBool(std::string_view key, bool value) {
  SetString(key, value ? "true" : "false");
}

void Settings::Remove(std::string_view key) {
  if (const auto found = values_.find(key); found != values_.end()) values_.erase(found);
}

bool Settings::Save(const std::string& path) const {
  if (path.empty()) return false;
  const std::filesystem::path target(path);
  std::error_code error;
  // error is not looked at here: without the folder the write below fails, and Save answers false
  // there.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
  // A name of this process's own, so that two copies saving at once do not mix files.
  const std::filesystem::path fresh = path + "." + std::to_string(::getpid()) + ".new";
  // QSettings would take in the keys of a file left under this name and write them back with ours,
  // so such a file goes first.
  std::filesystem::remove(fresh, error);
  bool written = false;
  {
    // The inner block ends this QSettings before the file it wrote is renamed.
    QSettings file(ToQt(fresh.string()), QSettings::IniFormat);
    for (const auto& [key, value] : values_) file.setValue(ToQt(key), ToQt(value));
    file.sync();
    written = file.status() == QSettings::NoError;
  }
  // With no values there is nothing to write, and no file is made for them.
  if (written && values_.empty()) written = std::ofstream(fresh).good();
  if (written && std::filesystem::is_regular_file(fresh, error)) {
    // Both names lie in one folder, so the rename replaces the target in one step. A failure here
    // or earlier falls through to removing the new file, and the target is left as it was.
    std::filesystem::rename(fresh, target, error);
    if (!error) return true;
  }
  std::filesystem::remove(fresh, error);
  return false;
}

}  // namespace pm
