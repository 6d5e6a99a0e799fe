/*
 * Implements the Win32 file calls on host descriptors. Each Windows path is mapped to a host path
 * by ToHostPath, and an opened descriptor is wrapped in a FileObject and registered as a handle.
 * The handle-based calls look the object up with FindFile and hold the returned shared_ptr for the
 * whole call. Host errno values are turned into Win32 codes with SetLastError, and some cases are
 * mapped directly to the code Windows gives.
 */
#include "platform/kernel/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/kernel/file_object.h"
#include "platform/kernel/path_map.h"
#include "platform/kernel/text.h"

using namespace w32;

namespace w32 {

// A negative descriptor is never closed, and each FileObject closes only its own descriptor.
FileObject::~FileObject()
{
  if (fd_ >= 0)
    close(fd_);
}

}  // namespace w32

namespace {

bool Exists(const std::string& host)
{
  struct stat st;
  return stat(host.c_str(), &st) == 0;
}

// Callers return failure on a null result without setting an error code themselves.
std::shared_ptr<FileObject> FindFile(HANDLE file)
{
  return FindHandleOf<FileObject>(file);
}

}  // namespace

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE)
{
  std::string host;
  if (!ToHostPath(fileName, &host))
    return INVALID_HANDLE_VALUE;

  // GENERIC_ALL counts as both read and write. For example, GENERIC_READ|GENERIC_WRITE gives
  // O_RDWR, and an access of 0 falls through to O_RDONLY.
  bool read = desiredAccess & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA);
  bool write = desiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA);
  int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
  // Existence is tested before open, because CREATE_ALWAYS and OPEN_ALWAYS would create the file
  // and hide whether it was there.
  bool existed = Exists(host);
  switch (creationDisposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
      // Truncation needs write access. Without this check, O_TRUNC would be combined with
      // O_RDONLY.
      if (!write) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      flags |= O_TRUNC;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }

  struct stat st;
  if (stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    // Folders open only for their attributes, and only when the caller asks for it.
    if (!(flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) || write || creationDisposition != OPEN_EXISTING) {
      SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    // The flags are replaced, not added to, so no O_CREAT or O_TRUNC reaches a folder. Only
    // OPEN_EXISTING without write access gets here.
    flags = O_RDONLY | O_CLOEXEC | O_DIRECTORY;
  }

  // The permission mode only matters when open creates the file. FILE_ATTRIBUTE_READONLY makes the
  // new file read-only for everyone.
  int fd = open(host.c_str(), flags, (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666);
  if (fd < 0) {
    // EEXIST only comes from CREATE_NEW's O_EXCL, and Windows reports it as ERROR_FILE_EXISTS.
    SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(errno, host));
    return INVALID_HANDLE_VALUE;
  }
  HANDLE handle = AddHandle(std::make_shared<FileObject>(fd, false));
  bool reportsExisting = creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS;
  // Success sets the last error explicitly, to ERROR_ALREADY_EXISTS or ERROR_SUCCESS, so callers
  // may read it after a valid handle.
  SetLastError(reportsExisting && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped)
{
  // The count is zeroed first so that every failure path reports 0 bytes.
  if (bytesRead)
    *bytesRead = 0;
  auto object = FindFile(file);
  if (!object)
    return FALSE;
  // Overlapped I/O is refused, and a null buffer is allowed only for a zero-byte read.
  if (overlapped || (!buffer && bytesToRead)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ssize_t n;
  do {
    n = read(object->fd(), buffer, bytesToRead);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  // Zero bytes from a pipe means every writer has closed. A zero-byte request is exempt, so it
  // still succeeds on a pipe.
  if (n == 0 && bytesToRead > 0 && object->isPipe()) {
    SetLastError(ERROR_BROKEN_PIPE);
    return FALSE;
  }
  if (bytesRead)
    *bytesRead = static_cast<DWORD>(n);
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped)
{
  if (bytesWritten)
    *bytesWritten = 0;
  auto object = FindFile(file);
  if (!object)
    return FALSE;
  if (overlapped || (!buffer && bytesToWrite)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Like the real call on a blocking handle, all bytes are written unless an error stops it.
  const char* data = static_cast<const char*>(buffer);
  DWORD done = 0;
  // write may take fewer bytes than asked, so the loop continues from the offset written so far.
  // On error, the partial count is still reported, and EPIPE becomes ERROR_NO_DATA.
  while (done < bytesToWrite) {
    ssize_t n = write(object->fd(), data + done, bytesToWrite - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      SetLastError(errno == EPIPE ? ERROR_NO_DATA : ErrorFromErrno(errno));
      if (bytesWritten)
        *bytesWritten = done;
      return FALSE;
    }
    done += static_cast<DWORD>(n);
  }
  if (bytesWritten)
    *bytesWritten = done;
  return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER fileSize)
{
  auto object = FindFile(file);
  if (!object)
    return FALSE;
  struct stat st;
  if (!fileSize || fstat(object->fd(), &st) != 0) {
    // A non-null fileSize means fstat ran and failed, so only then is errno meaningful.
    SetLastError(fileSize ? ErrorFromErrno(errno) : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  fileSize->QuadPart = st.st_size;
  return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh)
{
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size))
    return INVALID_FILE_SIZE;
  if (fileSizeHigh)
    *fileSizeHigh = static_cast<DWORD>(size.QuadPart >> 32);
  SetLastError(ERROR_SUCCESS);  // lets callers tell a real size of 0xFFFFFFFF from a failure
  return static_cast<DWORD>(size.QuadPart & 0xFFFFFFFF);
}

DWORD SetFilePointer(HANDLE file, LONG distanceToMove, PLONG distanceToMoveHigh, DWORD moveMethod)
{
  auto object = FindFile(file);
  if (!object)
    return INVALID_SET_FILE_POINTER;
  // With a high part, the two halves form one signed 64-bit distance. For example, high -1 and low
  // 0xFFFFFFF6 give -10. Without one, the LONG is sign-extended.
  int64_t distance = distanceToMoveHigh
                         ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceToMoveHigh)) << 32) |
                                                static_cast<uint32_t>(distanceToMove))
                         : distanceToMove;
  int whence = moveMethod == FILE_BEGIN ? SEEK_SET : moveMethod == FILE_CURRENT ? SEEK_CUR
               : moveMethod == FILE_END ? SEEK_END : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // The base is computed by hand and the move is done with SEEK_SET, so a negative target is
  // caught as ERROR_NEGATIVE_SEEK before lseek. FILE_END takes the size from fstat.
  int64_t base = 0;
  struct stat st;
  if (whence == SEEK_CUR)
    base = lseek(object->fd(), 0, SEEK_CUR);
  else if (whence == SEEK_END)
    base = fstat(object->fd(), &st) == 0 ? st.st_size : -1;
  if (base < 0) {
    SetLastError(ErrorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  int64_t target = base + distance;
  if (target < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  off_t result = lseek(object->fd(), static_cast<off_t>(target), SEEK_SET);
  if (result < 0) {
    SetLastError(ErrorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceToMoveHigh)
    *distanceToMoveHigh = static_cast<LONG>(static_cast<uint64_t>(result) >> 32);
  // Clearing the error lets a position whose low half is 0xFFFFFFFF be told from a failure.
  // SetFilePointerEx depends on this.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(static_cast<uint64_t>(result) & 0xFFFFFFFF);
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distanceToMove, PLARGE_INTEGER newFilePointer, DWORD moveMethod)
{
  LONG high = distanceToMove.u.HighPart;
  // Passing the high part makes SetFilePointer take the 64-bit path and write back the new high
  // half of the position.
  DWORD low = SetFilePointer(file, static_cast<LONG>(distanceToMove.u.LowPart), &high, moveMethod);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS)
    return FALSE;
  if (newFilePointer != nullptr) {
    newFilePointer->u.LowPart = low;
    newFilePointer->u.HighPart = high;
  }
  return TRUE;
}

BOOL SetEndOfFile(HANDLE file)
{
  auto object = FindFile(file);
  if (!object)
    return FALSE;
  off_t position = lseek(object->fd(), 0, SEEK_CUR);
  // ftruncate at the current position both cuts the file and extends it when the pointer is past
  // the end.
  if (position < 0 || ftruncate(object->fd(), position) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file)
{
  auto object = FindFile(file);
  if (!object)
    return FALSE;
  // Pipes skip fsync and always succeed here.
  if (!object->isPipe() && fsync(object->fd()) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR fileName)
{
  std::string host;
  if (!ToHostPath(fileName, &host))
    return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    SetLastError(ErrorFromErrno(errno, host));
    return INVALID_FILE_ATTRIBUTES;
  }
  // Only the directory, archive and read-only bits are produced. Read-only comes from the owner's
  // write permission alone.
  DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (!(st.st_mode & S_IWUSR))
    attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes;
}

BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES)
{
  std::string host;
  if (!ToHostPath(pathName, &host))
    return FALSE;
  if (mkdir(host.c_str(), 0777) != 0) {
    // ENOENT from mkdir means a parent folder is missing, which Windows reports as
    // ERROR_PATH_NOT_FOUND.
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno, host));
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR pathName)
{
  std::string host;
  if (!ToHostPath(pathName, &host))
    return FALSE;
  if (rmdir(host.c_str()) != 0) {
    SetLastError(errno == ENOTDIR ? ERROR_DIRECTORY : ErrorFromErrno(errno, host));
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR fileName)
{
  std::string host;
  if (!ToHostPath(fileName, &host))
    return FALSE;
  struct stat st;
  // A folder is refused with ERROR_ACCESS_DENIED before unlink is tried.
  if (stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (unlink(host.c_str()) != 0) {
    SetLastError(ErrorFromErrno(errno, host));
    return FALSE;
  }
  return TRUE;
}

BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags)
{
  std::string from, to;
  if (!ToHostPath(existingFileName, &from) || !ToHostPath(newFileName, &to))
    return FALSE;
  // Without MOVEFILE_REPLACE_EXISTING, an existing target is refused here, because rename would
  // silently replace it.
  if (!(flags & MOVEFILE_REPLACE_EXISTING) && Exists(to)) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (rename(from.c_str(), to.c_str()) != 0) {
    SetLastError(ErrorFromErrno(errno, from));
    return FALSE;
  }
  return TRUE;
}

BOOL MakeSureDirectoryPathExists(LPCSTR dirPath)
{
  if (!dirPath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::wstring path = FromUtf8(dirPath);
  // Only the text up to and including the last separator is made a folder. For example, "C:\a\b"
  // becomes "C:\a\".
  size_t last = path.find_last_of(L"\\/");
  if (last == std::wstring::npos)
    return TRUE;  // a bare file name: no folder to make
  std::string host;
  if (!ToHostPath(path.substr(0, last + 1), &host))
    return FALSE;
  if (!MakeHostDirectories(host)) {
    SetLastError(ErrorFromErrno(errno, host));
    return FALSE;
  }
  return TRUE;
}

namespace w32 {

FILE* OpenFileStream(const char* utf8WindowsPath, const char* mode)
{
  std::string host;
  if (!utf8WindowsPath || !mode) {
    errno = EINVAL;
    return nullptr;
  }
  if (!ToHostPath(FromUtf8(utf8WindowsPath), &host)) {
    errno = ENOENT;
    return nullptr;
  }
  // The run-time library's text/binary letters mean nothing on the host; "e" keeps the stream out
  // of child processes.
  std::string hostMode;
  // For example, "rb" becomes "re" and "w+t" becomes "w+e".
  for (const char* m = mode; *m; ++m)
    if (*m != 't' && *m != 'b')
      hostMode += *m;
  hostMode += "e";
  FILE* stream = fopen(host.c_str(), hostMode.c_str());
  if (!stream)
    SetLastError(ErrorFromErrno(errno, host));
  return stream;
}

}  // namespace w32

FILE* _wfopen(const wchar_t* fileName, const wchar_t* mode)
{
  if (!fileName || !mode) {
    errno = EINVAL;
    return nullptr;
  }
  // Both converted strings live until the end of the full expression, so their c_str pointers stay
  // valid during the call.
  return OpenFileStream(ToUtf8(fileName).c_str(), ToUtf8(mode).c_str());
}

int _wremove(const wchar_t* fileName)
{
  if (DeleteFileW(fileName))
    return 0;
  // Only ERROR_ACCESS_DENIED maps to EACCES. Every other failure reports ENOENT.
  errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : ENOENT;
  return -1;
}
