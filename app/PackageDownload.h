#pragma once
// The package download: streams the setup package to its file with progress, continues a download
// that broke off where the server allows it, and verifies what arrived before anybody runs it.
#include <atomic>
#include <functional>
#include <string>

#include "platform/win32.h"

namespace Velmora {

class CPackageDownload {
public:
  using ProgressSink = std::function<void(int percent)>;

  CPackageDownload() = default;
  CPackageDownload(const CPackageDownload&) = delete;
  CPackageDownload& operator=(const CPackageDownload&) = delete;

  // True when the whole package is in the file: the transfer completed with a success status, the
  // file has the size the server announced, and its SHA-256 equals `sha256` when one is given (64
  // lower-case hex digits; empty: not checked). A file that fails the hash is deleted. An error
  // status never touches the file.
  //
  // A download that breaks off keeps its bytes and leaves a resume record beside the file
  // (<file>.resume). The next Run for the same address continues from the bytes on disk when the
  // server answers the range for the same package (If-Range with its strong ETag or its
  // Last-Modified); a server that sends the whole package instead starts it over, and an answer
  // whose range does not fit is never spliced in: the download starts over.
  bool Run(LPCWSTR url, LPCWSTR filePath, const ProgressSink& progress, const std::string& sha256 = std::string());
  // From any thread: the running transfer stops at its next progress callback; the bytes so far
  // stay for the next run to continue.
  void Abort() { m_abort.store(true); }
  bool IsAborted() const { return m_abort.load(); }

private:
  struct Attempt;
  enum class Outcome { Complete, Failed, RangeRefused };
  Outcome Transfer(LPCWSTR url, LPCWSTR filePath, bool mayResume);
  static size_t OnWrite(char* data, size_t size, size_t count, void* attempt);
  static int OnProgress(void* attempt, double dltotal, double dlnow, double ultotal, double ulnow);

  std::atomic<bool> m_abort{false};
  ProgressSink m_progress;
};

}  // namespace Velmora
