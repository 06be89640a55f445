// A fresh temporary directory for one test: searches append to "orvast.dbg"
// in the working directory, so tests that search run in one of their own.
// create() makes it, enter() makes it and moves into it; leave() moves back
// and remove() removes it with whatever the test left there (read-only parts
// included). After a failed test it is kept, and its path printed, to look at.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace test_support {

struct ScratchDir {
  std::string path;
  char oldDir[4096];

  void create(const char* prefix) {
    std::string tmpl = std::string("/tmp/") + prefix + "_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    path = tmpl;
  }
  void enter(const char* prefix) {
    ASSERT_NE(getcwd(oldDir, sizeof oldDir), nullptr);
    create(prefix);
    ASSERT_EQ(chdir(path.c_str()), 0);
  }
  void leave() {
    ASSERT_EQ(chdir(oldDir), 0);
    remove();
  }
  void remove() {
    if (path.empty()) return;
    if (testing::Test::HasFailure()) {
      fprintf(stderr, "the failed test's files are kept in %s\n", path.c_str());
      return;
    }
    std::string cmd = "chmod -R u+w '" + path + "' && rm -rf '" + path + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    path.clear();
  }
};

} // namespace test_support
