// A fresh temporary working directory for one test: searches append to
// "orvast.dbg" in the working directory, so tests that search run in one of
// their own. enter() moves into it; leave() moves back and removes it with
// whatever the test left there (read-only parts included).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace test_support {

struct ScratchDir {
  std::string path;
  char oldDir[4096];

  void enter(const char* prefix) {
    ASSERT_NE(getcwd(oldDir, sizeof oldDir), nullptr);
    std::string tmpl = std::string("/tmp/") + prefix + "_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    path = tmpl;
    ASSERT_EQ(chdir(path.c_str()), 0);
  }
  void leave() {
    ASSERT_EQ(chdir(oldDir), 0);
    std::string cmd = "chmod -R u+w '" + path + "' && rm -rf '" + path + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
};

} // namespace test_support
