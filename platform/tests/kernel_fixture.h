#pragma once
// A fresh temporary W32_ROOT for each test, removed afterwards, and small helpers to look at the
// host side of drive C:.
#include <gtest/gtest.h>

#include <string>

class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The host path of a path below the root ("windows/system32").
  std::string Host(const std::string& relative) const { return root_ + "/" + relative; }
  const std::string& root() const { return root_; }

  static bool HostExists(const std::string& host);
  static bool HostIsDirectory(const std::string& host);
  static std::string ReadHostFile(const std::string& host);
  static void WriteHostFile(const std::string& host, const std::string& bytes);

 private:
  std::string root_;
  std::string savedCwd_;
  std::string savedRoot_;
  bool hadRoot_ = false;
};

// The folder of the running test program, where the helper programs are built.
std::string TestProgramFolder();
