/*
 * Turns a plain window into a skinned one. It removes the system caption, attaches the paint
 * manager and its message filter, and points the manager at its resource folder. It then builds
 * the control tree from a skin given either as a numeric resource id or by name, for a zip source
 * read from an archive embedded in the module. Each failure returns its own SkinBuildResult before
 * the dialog is attached, so the caller can tell a missing resource from a layout that did not
 * build.
 */
#include "app/SkinnedWindowCreate.h"

#include <cstring>

#include "app/InstallerIdentity.h"

namespace Velmora {

using namespace SkinUI;

SkinBuildResult BuildSkinnedWindow(HWND hWnd, CPaintManagerUI& manager, IMessageFilterUI* filter,
                                   IDialogBuilderCallback* callback, const SkinnedWindowSource& source,
                                   LPBYTE& archiveCopy)
{
  // A skinned window has no caption of the system's; the frame change takes effect at once.
  const LONG style = ::GetWindowLongW(hWnd, GWL_STYLE);
  ::SetWindowLongW(hWnd, GWL_STYLE,
                   static_cast<LONG>((static_cast<DWORD>(style) & ~static_cast<DWORD>(WS_CAPTION)) | WS_CLIPSIBLINGS |
                                     WS_CLIPCHILDREN));
  // The client rectangle's size, now without a caption, becomes the window's size.
  RECT client = {0, 0, 0, 0};
  ::GetClientRect(hWnd, &client);
  ::SetWindowPos(hWnd, nullptr, client.left, client.top, client.right - client.left, client.bottom - client.top,
                 SWP_FRAMECHANGED);

  manager.Init(hWnd);
  manager.AddPreMessageFilter(filter);
  // A resource path that is already set is kept; only an empty one becomes the instance folder
  // plus the source's subfolder.
  if (CPaintManagerUI::GetResourcePath().IsEmpty())
    CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath() + source.subfolder);

  if (source.resourceType == UILIB_ZIPRESOURCE) {
    HINSTANCE module = CPaintManagerUI::GetResourceDll();
    HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(source.resourceId), kSkinResourceType);
    if (resource == nullptr) return SkinBuildResult::NoResource;
    HGLOBAL loaded = ::LoadResource(module, resource);
    if (loaded == nullptr) return SkinBuildResult::NoResource;
    const DWORD size = ::SizeofResource(module, resource);
    // A zero-size resource is refused before any allocation, and the loaded resource is released
    // on this path too.
    if (size == 0) {
      ::FreeResource(loaded);
      return SkinBuildResult::NoResource;
    }
    // archiveCopy belongs to the caller across calls: an earlier copy is deleted before the new
    // one takes its place, and the new copy outlives the loaded resource freed just below.
    delete[] archiveCopy;
    archiveCopy = new BYTE[size];
    std::memcpy(archiveCopy, ::LockResource(loaded), size);
    ::FreeResource(loaded);
    // The manager keeps the archive the application gave it first; this one only stands in when a
    // window is created without an application.
    CPaintManagerUI::SetResourceZip(archiveCopy, size);
  }

  CDialogBuilder builder;
  CControlUI* root = nullptr;
  // For UILIB_RESOURCE the skin file holds a decimal id, read with wcstol and looked up as an
  // "xml" resource; text that is not a number gives 0.
  if (source.resourceType == UILIB_RESOURCE)
    root = builder.Create(STRINGorID(static_cast<UINT>(wcstol(source.skinFile, nullptr, 10))), L"xml", callback,
                          &manager);
  else
    root = builder.Create(STRINGorID(source.skinFile.GetData()), nullptr, callback, &manager);
  // Nothing is attached when the builder returns no root.
  if (root == nullptr) return SkinBuildResult::BuildFailed;
  manager.AttachDialog(root);
  return SkinBuildResult::Built;
}

}  // namespace Velmora
