#pragma once
// A fresh temporary W32_ROOT for each test, removed afterwards, and small helpers to look at the
// host side of drive C:.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// Sets or clears environment variables for one test and puts the old values back afterwards.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment();
  void Set(const char* name, const char* value);

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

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

// The helper program (helpers/kernel_helper.cpp) started directly on the host, independent of the
// layer's own process functions, for tests that need a second process of the same root.
class HelperProcess {
 public:
  explicit HelperProcess(const std::vector<std::string>& args);
  ~HelperProcess();
  HelperProcess(const HelperProcess&) = delete;
  HelperProcess& operator=(const HelperProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // One line of the helper's standard output, without the newline; empty at the end.
  std::string ReadLine();
  // Waits for the helper and returns its exit code (-1 when it was killed).
  int Wait();
  void Kill();

 private:
  int pid_ = -1;
  int out_ = -1;
};

std::string HelperPath();
