#include "skinui/core/PaintManagerUI.h"

#include "skinui/utils/TextConvert.h"

namespace SkinUI {

namespace {
constexpr const wchar_t* kMemoryZipName = L"membuffer";
}

HINSTANCE CPaintManagerUI::m_hInstance = nullptr;
HINSTANCE CPaintManagerUI::m_hResourceInstance = nullptr;
CUIString CPaintManagerUI::m_pStrResourcePath;
CUIString CPaintManagerUI::m_pStrResourceZip;
CUIString CPaintManagerUI::m_pStrResourceZipPwd;
bool CPaintManagerUI::m_bCachedResourceZip = true;
HZIPPACKAGE CPaintManagerUI::m_hResourceZip = nullptr;
int CPaintManagerUI::m_nResType = UILIB_FILE;

HINSTANCE CPaintManagerUI::GetInstance()
{
  return m_hInstance;
}

void CPaintManagerUI::SetInstance(HINSTANCE instance)
{
  m_hInstance = instance;
}

CUIString CPaintManagerUI::GetInstancePath()
{
  if (m_hInstance == nullptr)
    return CUIString();
  wchar_t path[MAX_PATH + 1] = {0};
  ::GetModuleFileNameW(m_hInstance, path, MAX_PATH);
  CUIString folder(path);
  int separator = folder.ReverseFind(L'\\');
  if (separator < 0)
    return CUIString();
  return folder.Left(separator + 1);
}

HINSTANCE CPaintManagerUI::GetResourceDll()
{
  return m_hResourceInstance ? m_hResourceInstance : m_hInstance;
}

void CPaintManagerUI::SetResourceDll(HINSTANCE instance)
{
  m_hResourceInstance = instance;
}

const CUIString& CPaintManagerUI::GetResourcePath()
{
  return m_pStrResourcePath;
}

void CPaintManagerUI::SetResourcePath(LPCWSTR path)
{
  m_pStrResourcePath = path;
  if (m_pStrResourcePath.IsEmpty())
    return;
  wchar_t last = m_pStrResourcePath[m_pStrResourcePath.GetLength() - 1];
  if (last != L'\\' && last != L'/')
    m_pStrResourcePath += L'\\';
}

const CUIString& CPaintManagerUI::GetResourceZip()
{
  return m_pStrResourceZip;
}

const CUIString& CPaintManagerUI::GetResourceZipPwd()
{
  return m_pStrResourceZipPwd;
}

bool CPaintManagerUI::IsCachedResourceZip()
{
  return m_bCachedResourceZip;
}

HZIPPACKAGE CPaintManagerUI::GetResourceZipHandle()
{
  return m_hResourceZip;
}

void CPaintManagerUI::CloseCachedZip()
{
  if (m_hResourceZip != nullptr) {
    CloseZipPackage(m_hResourceZip);
    m_hResourceZip = nullptr;
  }
}

void CPaintManagerUI::SetResourceZip(LPCWSTR zipName, bool cachedResourceZip, LPCWSTR password)
{
  if (m_pStrResourceZip == zipName && m_bCachedResourceZip == cachedResourceZip)
    return;
  if (m_bCachedResourceZip)
    CloseCachedZip();
  m_pStrResourceZip = zipName;
  m_bCachedResourceZip = cachedResourceZip;
  m_pStrResourceZipPwd = password;
  if (m_bCachedResourceZip) {
    CUIString file = m_pStrResourcePath + m_pStrResourceZip;
    m_hResourceZip = OpenZipPackage(file, ToAnsi(m_pStrResourceZipPwd).c_str());
  }
}

void CPaintManagerUI::SetResourceZip(LPVOID data, unsigned int length, LPCWSTR password)
{
  if (m_pStrResourceZip == kMemoryZipName)
    return;
  if (m_bCachedResourceZip)
    CloseCachedZip();
  m_pStrResourceZip = kMemoryZipName;
  m_bCachedResourceZip = true;
  m_pStrResourceZipPwd = password;
  m_hResourceZip = OpenZipPackage(static_cast<LPCVOID>(data), static_cast<DWORD>(length),
                                  ToAnsi(m_pStrResourceZipPwd).c_str());
}

int CPaintManagerUI::GetResourceType()
{
  return m_nResType;
}

void CPaintManagerUI::SetResourceType(int type)
{
  m_nResType = type;
}

CUIString CPaintManagerUI::GetCurrentPath()
{
  wchar_t path[MAX_PATH] = {0};
  ::GetCurrentDirectoryW(MAX_PATH, path);
  return CUIString(path);
}

void CPaintManagerUI::SetCurrentPath(LPCWSTR path)
{
  ::SetCurrentDirectoryW(path);
}

void CPaintManagerUI::Term()
{
  CloseCachedZip();
  m_pStrResourceZip.Empty();
  m_pStrResourceZipPwd.Empty();
  m_bCachedResourceZip = true;
}

}  // namespace SkinUI
