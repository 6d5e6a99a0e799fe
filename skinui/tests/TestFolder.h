#pragma once
// A temporary host folder for tests, seen by the framework through the platform's "Z:" drive.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "skinui/utils/TextConvert.h"

class TestFolder {
public:
  TestFolder()
  {
    char pattern[] = "/tmp/skinui-test-XXXXXX";
    m_host = mkdtemp(pattern);
  }
  ~TestFolder() { std::filesystem::remove_all(m_host); }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  // Writes a file below the folder; `relative` uses "/" and may name sub-folders.
  void Write(const std::string& relative, const std::string& content) const
  {
    std::filesystem::path path = std::filesystem::path(m_host) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }

  const std::string& Host() const { return m_host; }
  // The folder as a Windows path with a trailing backslash, e.g. "Z:\tmp\skinui-test-ab12cd\".
  SkinUI::CUIString Windows() const
  {
    std::string path = "Z:" + m_host + "/";
    for (char& c : path)
      if (c == '/')
        c = '\\';
    return SkinUI::FromUtf8(path.c_str());
  }

private:
  std::string m_host;
};
