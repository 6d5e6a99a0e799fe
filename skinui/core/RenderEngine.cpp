#include "skinui/core/RenderEngine.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "skinui/core/PaintManagerUI.h"
#include "skinui/utils/ResourceFile.h"
#include "skinui/utils/TextConvert.h"
#include "skinui/utils/ZipPackage.h"

namespace SkinUI {

namespace {

// Images, fonts and other files a skin names are read whole, from the resource folder or the
// package; larger ones are refused.
constexpr size_t kMaxResourceFileSize = 256u * 1024 * 1024;

LPBYTE CopyToBuffer(const void* bytes, DWORD size)
{
  auto* buffer = static_cast<LPBYTE>(std::malloc(static_cast<size_t>(size) + 1));
  if (buffer == nullptr)
    return nullptr;
  std::memcpy(buffer, bytes, size);
  buffer[size] = 0;
  return buffer;
}

DWORD FromModuleResource(const STRINGorID& name, LPCWSTR type, HINSTANCE instance, LPBYTE& data)
{
  HINSTANCE module = instance ? instance : CPaintManagerUI::GetResourceDll();
  HRSRC resource = ::FindResourceW(module, name.m_lpstr, type);
  if (resource == nullptr)
    return 0;
  HGLOBAL loaded = ::LoadResource(module, resource);
  if (loaded == nullptr)
    return 0;
  DWORD size = ::SizeofResource(module, resource);
  const void* bytes = ::LockResource(loaded);
  if (bytes != nullptr && size > 0)
    data = CopyToBuffer(bytes, size);
  ::FreeResource(loaded);
  return data ? size : 0;
}

DWORD FromFile(LPCWSTR path, LPBYTE& data)
{
  std::vector<BYTE> bytes;
  if (ReadWholeFile(path, kMaxResourceFileSize, bytes) != FileReadResult::Ok)
    return 0;
  auto size = static_cast<DWORD>(bytes.size() - 1);
  data = CopyToBuffer(bytes.data(), size);
  return data ? size : 0;
}

DWORD FromPackage(LPCWSTR name, LPBYTE& data)
{
  HZIPPACKAGE zip = nullptr;
  bool ownPackage = false;
  if (CPaintManagerUI::IsCachedResourceZip()) {
    zip = CPaintManagerUI::GetResourceZipHandle();
  } else {
    zip = OpenZipPackage(CPaintManagerUI::GetResourceZipPath(), ToAnsi(CPaintManagerUI::GetResourceZipPwd()).c_str());
    ownPackage = true;
  }
  if (zip == nullptr)
    return 0;
  CUIString member(name);
  member.Replace(L"\\", L"/");
  ZipEntryInfo entry;
  int index = -1;
  DWORD size = 0;
  // A member may declare far more than it holds (deflate expands up to 1032 times); members are
  // held to the cap of loose files before anything is allocated for them.
  if (FindZipEntry(zip, member, true, &index, &entry) == ZR_OK && entry.unc_size > 0 &&
      static_cast<size_t>(entry.unc_size) <= kMaxResourceFileSize) {
    size = static_cast<DWORD>(entry.unc_size);
    data = static_cast<LPBYTE>(std::malloc(static_cast<size_t>(size) + 1));
    DWORD result = data ? UnzipEntryToMemory(zip, index, data, size) : ZR_ARGS;
    if (result != ZR_OK && result != ZR_MORE) {
      std::free(data);
      data = nullptr;
      size = 0;
    } else {
      data[size] = 0;
    }
  }
  if (ownPackage)
    CloseZipPackage(zip);
  return size;
}

}  // namespace

DWORD CRenderEngine::LoadImage2Memory(const STRINGorID& bitmap, LPCWSTR type, LPBYTE& data, HINSTANCE instance)
{
  data = nullptr;
  DWORD size = 0;
  if (type != nullptr)
    size = FromModuleResource(bitmap, type, instance, data);
  else if (bitmap.IsId())
    return 0;
  else if (CPaintManagerUI::GetResourceZip().IsEmpty())
    size = FromFile(CPaintManagerUI::GetResourcePath() + bitmap.m_lpstr, data);
  else
    size = FromPackage(bitmap.m_lpstr, data);
  // Last resort: the name itself as a path, absolute or relative to the current folder.
  if (size == 0 && !bitmap.IsId())
    size = FromFile(bitmap.m_lpstr, data);
  return size;
}

void CRenderEngine::FreeMemory(LPBYTE data)
{
  std::free(data);
}

}  // namespace SkinUI
