// A fresh temporary directory for one test: searches append to "orvast.dbg"
// in the working directory, so tests that search run in one of their own.
// create() makes it, enter() makes it and moves into it; leave() moves back
// and remove() removes it with whatever the test left there (read-only parts
// included). After a failed test it is kept, and its path printed, to look at.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace test_support {

struct ScratchDir {
  std::string path;
  std::filesystem::path oldDir;

  void create(const char* prefix) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path tmp = fs::temp_directory_path(ec);
    ASSERT_FALSE(ec) << ec.message();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const fs::path p = tmp / (std::string(prefix) + "_" + std::to_string(random()));
      if (fs::create_directory(p, ec)) {
        path = p.string();
        return;
      }
    }
    FAIL() << "no scratch directory in " << tmp;
  }
  void enter(const char* prefix) {
    oldDir = std::filesystem::current_path();
    create(prefix);
    std::filesystem::current_path(path);
  }
  void leave() {
    std::filesystem::current_path(oldDir);
    remove();
  }
  void remove() {
    namespace fs = std::filesystem;
    if (path.empty()) return;
    if (testing::Test::HasFailure()) {
      fprintf(stderr, "the failed test's files are kept in %s\n", path.c_str());
      return;
    }
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(path, ec))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
    ASSERT_FALSE(ec) << ec.message();
    path.clear();
  }
};

} // namespace test_support
