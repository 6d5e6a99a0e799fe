#pragma once
// Shared by the renderer's tests: the installer's skin, its pages as render requests, and the
// comparison with the references in tools/skin-render/golden.
#include <filesystem>
#include <string>
#include <vector>

#include "SkinRenderer.h"
#include "skinui/tests/GoldenImage.h"
#include "skinui/utils/TextConvert.h"

namespace SkinRenderTest {

using namespace SkinRender;

inline std::string SkinDir() { return SKINUI_SKIN_DIR; }

inline ControlChange Change(ControlChange::Kind kind, const std::wstring& control, const std::wstring& attribute = {},
                            const std::wstring& value = {})
{
  ControlChange change;
  change.kind = kind;
  change.control = control;
  change.attribute = attribute;
  change.value = value;
  return change;
}

enum class Page { Home, Install, Finished, Fail, ConfirmationBox };

// One of the installer's pages as the installer shows it: the install page with the bar at 45 %
// drawn as ShowProgress draws it (the fill cut, not stretched) and its percentage label.
inline RenderRequest InstallerPage(Page page, const std::wstring& language, int dpi)
{
  RenderRequest request;
  request.source = SkinDir();
  request.skinFile = page == Page::ConfirmationBox ? "MsgWnd.xml" : "MainFrame.xml";
  request.language = language;
  request.dpi = dpi;
  const auto switchTo = [&request](const wchar_t* shown) {
    request.changes.push_back(Change(ControlChange::Kind::Show, shown));
    request.changes.push_back(Change(ControlChange::Kind::Hide, L"page_home"));
  };
  switch (page) {
  case Page::Install:
    switchTo(L"page_install");
    request.changes.push_back(Change(ControlChange::Kind::Attribute, L"pro_Percent", L"isstretchfore", L"false"));
    request.changes.push_back(Change(ControlChange::Kind::Set, L"pro_Percent", {}, L"45"));
    request.changes.push_back(Change(ControlChange::Kind::Set, L"lb_Percent", {}, L"45%"));
    break;
  case Page::Finished:
    switchTo(L"page_finished");
    break;
  case Page::Fail:
    switchTo(L"page_fail");
    break;
  case Page::Home:
  case Page::ConfirmationBox:
    break;
  }
  return request;
}

// Failures are written to golden-output/, or to a folder of their own below it (`outputFolder`)
// for tests that compare with a reference another test also compares with.
inline std::string CompareWithReference(const RenderResult& result, const std::string& name,
                                        GoldenUpdate update = GoldenUpdate::FromEnvironment,
                                        const std::string& outputFolder = std::string())
{
  std::string output = SKIN_RENDER_GOLDEN_OUTPUT;
  if (!outputFolder.empty()) {
    output += "/" + outputFolder;
    std::filesystem::create_directories(output);
  }
  return CompareWithGoldenIn(SKIN_RENDER_GOLDEN_DIR, output,
                             reinterpret_cast<const BYTE*>(result.pixels.data()), result.width, result.height, name,
                             GoldenTolerance(), update);
}

inline const ControlRect* FindRect(const RenderResult& result, const std::wstring& name)
{
  for (const ControlRect& rect : result.rects)
    if (rect.name == name)
      return &rect;
  return nullptr;
}

}  // namespace SkinRenderTest
