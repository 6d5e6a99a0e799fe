// The image and parsed-description caches of the paint manager.
#include <cwctype>

#include "skinui/control/ControlUI.h"
#include "skinui/core/PaintManagerUI.h"

namespace SkinUI {

namespace {

// The cache key: the name, or "name-width-height-FILLCOLOR" when any of the three is set. The mask
// is not part of it: the first load of a name decides the mask.
CUIString ImageKey(LPCWSTR bitmap, int width, int height, DWORD fillColor)
{
  // With all three zero the key is just the name; "a.png" at 16 by 16 with no fill becomes
  // "a.png-16-16-00000000".
  if (width == 0 && height == 0 && fillColor == 0) return CUIString(bitmap);
  CUIString key;
  key.Format(L"%ls-%d-%d-%08X", bitmap, width, height, static_cast<unsigned>(fillColor));
  return key;
}

// Frees each image of the table and empties it.
void FreeImages(CStdStringPtrMap& table)
{
  for (int i = 0; i < table.GetSize(); ++i) {
    auto* image = static_cast<TImageInfo*>(table.Find(table.GetAt(i), false));
    if (image != nullptr) CRenderEngine::FreeImage(image);
  }
  table.Resize();
}

}  // namespace

const TImageInfo* CPaintManagerUI::GetImage(LPCWSTR key)
{
  if (key == nullptr) return nullptr;
  auto* image = static_cast<TImageInfo*>(m_ResInfo.m_ImageHash.Find(key));
  // The manager's own table is searched first, so its image shadows a shared one of the same key.
  if (image == nullptr) image = static_cast<TImageInfo*>(m_SharedResInfo.m_ImageHash.Find(key));
  return image;
}

const TImageInfo* CPaintManagerUI::GetImageEx(LPCWSTR bitmap, LPCWSTR type, DWORD mask, int width, int height,
                                              DWORD fillColor, bool useHSL, HINSTANCE instance)
{
  if (bitmap == nullptr) return nullptr;
  const CUIString key = ImageKey(bitmap, width, height, fillColor);
  const TImageInfo* image = GetImage(key);
  if (image != nullptr) return image;
  // A miss loads into the manager's own table, then reads the image back by the same key.
  if (AddImage(bitmap, type, mask, width, height, fillColor, useHSL, false, instance) == nullptr) return nullptr;
  return static_cast<TImageInfo*>(TargetResInfo(false).m_ImageHash.Find(key));
}

const TImageInfo* CPaintManagerUI::AddImage(LPCWSTR bitmap, LPCWSTR type, DWORD mask, int width, int height,
                                            DWORD fillColor, bool useHSL, bool shared, HINSTANCE instance)
{
  if (bitmap == nullptr || bitmap[0] == L'\0') return nullptr;
  TImageInfo* image = nullptr;
  if (type != nullptr && type[0] != L'\0') {
    // With a resource type the name must start with a digit and is read as a resource id, so "123"
    // loads resource 123.
    if (!iswdigit(bitmap[0])) return nullptr;
    const UINT id = static_cast<UINT>(wcstol(bitmap, nullptr, 10));
    image = CRenderEngine::LoadImage(id, type, mask, width, height, fillColor, this, instance);
  } else {
    image = CRenderEngine::LoadImage(bitmap, nullptr, mask, width, height, fillColor, this, instance);
  }
  if (image == nullptr) return nullptr;
  image->bUseHSL = useHSL;
  if (type != nullptr) image->sResType = type;
  image->dwMask = mask;

  CStdStringPtrMap& table = TargetResInfo(shared).m_ImageHash;
  const CUIString key = ImageKey(bitmap, width, height, fillColor);
  // An image already under the key is replaced and freed.
  auto* old = static_cast<TImageInfo*>(table.Set(key, image));
  if (old != nullptr) CRenderEngine::FreeImage(old);
  // The new image is adjusted whenever the manager uses HSL, whatever useHSL says.
  if (m_bUseHSL) CRenderEngine::AdjustImage(true, image, m_H, m_S, m_L);
  return image;
}

const TImageInfo* CPaintManagerUI::GetImageString(LPCWSTR image, LPCWSTR modify)
{
  TDrawInfo info;
  info.Parse(image, modify, nullptr);
  // Only name, type and mask are used; size and fill colour keep their defaults.
  return GetImageEx(info.sImageName, info.sResType.IsEmpty() ? nullptr : info.sResType.GetData(), info.dwMask);
}

void CPaintManagerUI::RemoveImage(LPCWSTR key, bool shared)
{
  if (key == nullptr) return;
  CStdStringPtrMap& table = TargetResInfo(shared).m_ImageHash;
  auto* image = static_cast<TImageInfo*>(table.Find(key, false));
  if (image == nullptr) return;
  CRenderEngine::FreeImage(image);
  table.Remove(key);
}

void CPaintManagerUI::RemoveAllImages(bool shared)
{
  FreeImages(TargetResInfo(shared).m_ImageHash);
}

void CPaintManagerUI::ReleaseSharedImages()
{
  FreeImages(m_SharedResInfo.m_ImageHash);
}

namespace {

// Loads every image of a table again by its key; those that fail to load are dropped.
void ReloadTable(CStdStringPtrMap& table, CPaintManagerUI* manager)
{
  // Walks backward because a failed image is removed from the table; the key is copied first,
  // since the table's own key string goes with the entry.
  for (int i = table.GetSize() - 1; i >= 0; --i) {
    LPCWSTR key = table.GetAt(i);
    auto* image = static_cast<TImageInfo*>(table.Find(key, false));
    if (image == nullptr) continue;
    CUIString name(key);
    const CUIString type = image->sResType;
    TImageInfo* fresh = nullptr;
    if (!type.IsEmpty()) {
      // A typed image is reloaded with its key read as a resource id.
      fresh = CRenderEngine::LoadImage(static_cast<UINT>(wcstol(name, nullptr, 10)), type, image->dwMask, 0, 0, 0,
                                       manager);
    } else {
      fresh = CRenderEngine::LoadImage(name.GetData(), nullptr, image->dwMask, 0, 0, 0, manager);
    }
    if (fresh == nullptr) {
      CRenderEngine::FreeImage(image);
      table.Remove(name);
      continue;
    }
    fresh->bUseHSL = image->bUseHSL;
    fresh->sResType = type;
    fresh->dwMask = image->dwMask;
    CRenderEngine::FreeImage(image);
    table.Set(name, fresh);
  }
}

}  // namespace

void CPaintManagerUI::ReloadSharedImages()
{
  ReloadTable(m_SharedResInfo.m_ImageHash, nullptr);
}

void CPaintManagerUI::ReloadImages()
{
  // Parsed descriptions are dropped so they are parsed again on next use; the root is repainted
  // with the fresh images.
  RemoveAllDrawInfos();
  ReloadTable(m_ResInfo.m_ImageHash, this);
  if (m_pRoot != nullptr) m_pRoot->Invalidate();
}

void CPaintManagerUI::ReloadSkin()
{
  ReloadSharedImages();
  // Every manager in m_aPreMessages reloads its own images after the shared ones.
  for (int i = 0; i < m_aPreMessages.GetSize(); ++i) static_cast<CPaintManagerUI*>(m_aPreMessages[i])->ReloadImages();
}

void CPaintManagerUI::AdjustImagesHSL()
{
  // Only images loaded with useHSL are adjusted.
  for (int i = 0; i < m_ResInfo.m_ImageHash.GetSize(); ++i) {
    auto* image = static_cast<TImageInfo*>(m_ResInfo.m_ImageHash.Find(m_ResInfo.m_ImageHash.GetAt(i), false));
    if (image != nullptr && image->bUseHSL) CRenderEngine::AdjustImage(m_bUseHSL, image, m_H, m_S, m_L);
  }
}

void CPaintManagerUI::AdjustSharedImagesHSL()
{
  CStdStringPtrMap& table = m_SharedResInfo.m_ImageHash;
  for (int i = 0; i < table.GetSize(); ++i) {
    auto* image = static_cast<TImageInfo*>(table.Find(table.GetAt(i), false));
    if (image != nullptr && image->bUseHSL) CRenderEngine::AdjustImage(m_bUseHSL, image, m_H, m_S, m_L);
  }
}

// --- Parsed image descriptions ---

const TDrawInfo* CPaintManagerUI::GetDrawInfo(LPCWSTR image, LPCWSTR modify)
{
  // The key is the image text followed by the modifier; an empty key finds nothing and creates no
  // entry.
  CUIString key(image);
  key += modify;
  auto* info = static_cast<TDrawInfo*>(m_ResInfo.m_DrawInfoHash.Find(key));
  if (info == nullptr && !key.IsEmpty()) {
    // Each key is parsed once and cached; the table owns the parsed description until it is
    // removed.
    info = new TDrawInfo;
    info->Parse(image, modify, this);
    m_ResInfo.m_DrawInfoHash.Insert(key, info);
  }
  return info;
}

void CPaintManagerUI::RemoveDrawInfo(LPCWSTR image, LPCWSTR modify)
{
  CUIString key(image);
  key += modify;
  auto* info = static_cast<TDrawInfo*>(m_ResInfo.m_DrawInfoHash.Find(key, false));
  if (info == nullptr) return;
  delete info;
  m_ResInfo.m_DrawInfoHash.Remove(key);
}

void CPaintManagerUI::RemoveAllDrawInfos()
{
  CStdStringPtrMap& table = m_ResInfo.m_DrawInfoHash;
  // Every description is deleted before Resize empties the table.
  for (int i = 0; i < table.GetSize(); ++i) delete static_cast<TDrawInfo*>(table.Find(table.GetAt(i), false));
  table.Resize();
}

}  // namespace SkinUI
