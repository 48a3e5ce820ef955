// A directory of its own for a test that saves files, removed with what it holds.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

// The constructor makes the directory on disk and the destructor deletes it, so paths built with
// operator/ are good only while the object lives. Write and Read are static, take a full path and
// open in binary mode, so bytes pass unchanged.
struct SaveDir {
  std::filesystem::path path;

  SaveDir() {
    std::string name = (std::filesystem::temp_directory_path() / "tracely-save-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) ADD_FAILURE() << "no temporary directory";
    path = name;
  }
  ~SaveDir() {
    std::error_code ignored;
    // A test may have taken the owner's rights away, and without them remove_all could not empty
    // the directory. The error_code overloads report failure without throwing.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
  }
  std::string operator/(const std::string& name) const { return (path / name).string(); }

  static void Write(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The names in the directory, hidden ones too.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path))
      names.insert(entry.path().filename().string());
    return names;
  }
};
