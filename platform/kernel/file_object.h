#pragma once
// Internal: the kernel object behind a file or pipe handle: an open host descriptor.
#include "platform/kernel/handle_table.h"

namespace w32 {

class FileObject : public KernelObject {
 public:
  FileObject(int fd, bool isPipe) : fd_(fd), isPipe_(isPipe) {}
  ~FileObject() override;
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

  int fd() const { return fd_; }
  bool isPipe() const { return isPipe_; }

 private:
  int fd_;
  bool isPipe_;
};

}  // namespace w32
