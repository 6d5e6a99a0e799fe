#include "SkinRenderer.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cwchar>
#include <string>

#include "RenderWindow.h"
#include "SkinLocation.h"
#include "WindowPicture.h"
#include "skinui/control/ControlUI.h"
#include "skinui/control/ProgressUI.h"
#include "skinui/core/ShadowUI.h"
#include "skinui/markup/DialogBuilder.h"
#include "skinui/markup/LangManagerUI.h"
#include "skinui/utils/TextConvert.h"

namespace SkinRender {

using namespace SkinUI;

namespace {

const int kMinDpi = 24;
const int kMaxDpi = 960;
const long long kMaxPictureSide = 16384;
const long long kMaxPicturePixels = 64ll << 20;

std::string Utf8(const std::wstring& text)
{
  return ToUtf8(text.c_str());
}

RenderResult Failure(RenderStatus status, std::string error)
{
  RenderResult result;
  result.status = status;
  result.error = std::move(error);
  return result;
}

// Remembers the tags that neither the factory nor a plug-in knows. The builder shows its message
// box for each (headless: a line on standard error) and skips the element with its children.
class UnknownTags : public IDialogBuilderCallback {
public:
  CControlUI* CreateControl(LPCWSTR className) override
  {
    m_tags.emplace_back(className != nullptr ? className : L"");
    return nullptr;
  }
  const std::vector<std::wstring>& Tags() const { return m_tags; }

private:
  std::vector<std::wstring> m_tags;
};

// Step 1: the framework reads every file of the skin from its folder or its archive. A package an
// earlier render opened is closed first, also when the next archive has the same name.
void UseSkinLocation(const SkinLocation& location)
{
  CPaintManagerUI::SetResourceZip(L"", false);
  CPaintManagerUI::SetResourcePath(location.folder);
  if (!location.archive.IsEmpty())
    CPaintManagerUI::SetResourceZip(location.archive, true);
}

// Step 2: the language folder whose packages give the controls their texts, and the string table.
// A folder without a package for this skin is allowed (the skin's own texts show) but worth saying.
void UseLanguage(const RenderRequest& request, const SkinLocation& location, RenderResult& result)
{
  CUIString folder(request.language.c_str());
  folder.Replace(L"/", L"\\");
  while (!folder.IsEmpty() && folder[folder.GetLength() - 1] == L'\\')
    folder = folder.Left(folder.GetLength() - 1);
  const int slash = folder.ReverseFind(L'\\');
  CLangManagerUI::SetLanguage(folder, slash >= 0 ? folder.Mid(slash + 1) : folder);
  if (folder.IsEmpty())
    return;

  CUIString package = location.skinFile;
  const int dot = package.ReverseFind(L'.');
  if (dot >= 0)
    package = package.Left(dot);
  package = folder + L"\\" + package + L".lng";
  CXmlDocumentUI document;
  if (!document.load_file(package))
    result.warnings.push_back("no language package " + ToUtf8(package) + " (" + ToUtf8(document.GetError()) +
                              "); the skin's own texts are shown");
}

void ForgetSharedResources(CPaintManagerUI& manager)
{
  manager.RemoveAllImages(true);
  manager.RemoveAllFonts(true);
  manager.RemoveAllStyle(true);
  manager.RemoveAllDefaultAttributeList(true);
}

// A render starts and ends with empty process-wide tables: the styles, images, fonts and default
// attribute lists a skin shares between its windows, and the language's string table. Renders in
// one process then never see each other's resources, and nothing of them is left at exit.
class ProcessStateScope {
public:
  explicit ProcessStateScope(CPaintManagerUI& manager) : m_manager(manager) { ForgetSharedResources(manager); }
  ~ProcessStateScope()
  {
    ForgetSharedResources(m_manager);
    CLangManagerUI::ReleaseStringTable();
  }
  ProcessStateScope(const ProcessStateScope&) = delete;
  ProcessStateScope& operator=(const ProcessStateScope&) = delete;

private:
  CPaintManagerUI& m_manager;
};

// Step 3: the skin is built into the manager. A skin that does not parse names the parser's error
// and where it stopped.
CControlUI* BuildSkin(const SkinLocation& location, CPaintManagerUI& manager, UnknownTags& unknownTags,
                      RenderResult& result)
{
  CDialogBuilder builder;
  CControlUI* root = builder.Create(STRINGorID(location.skinFile.GetData()), nullptr, &unknownTags, &manager);
  if (root != nullptr)
    return root;
  CXmlDocumentUI* markup = builder.GetMarkup();
  if (markup == nullptr || !*markup) {
    std::string error = location.display + ": " + ToUtf8(builder.GetLastErrorMessage());
    if (markup != nullptr && markup->GetErrorLine() > 0)
      error += " at line " + std::to_string(markup->GetErrorLine()) + ", column " +
               std::to_string(markup->GetErrorColumn());
    result.status = RenderStatus::BrokenSkin;
    result.error = error;
  } else {
    // A skin that parsed but ran out of one of the builder's bounds says which one.
    const CUIString reason = builder.GetLastErrorMessage();
    result.status = RenderStatus::BrokenSkin;
    result.error = location.display + ": " + (reason.IsEmpty() ? std::string("the skin builds no control") : ToUtf8(reason));
  }
  return nullptr;
}

bool ParseWholeNumber(const std::wstring& text, int& value)
{
  if (text.empty())
    return false;
  wchar_t* end = nullptr;
  errno = 0;
  const long number = std::wcstol(text.c_str(), &end, 10);
  if (end == nullptr || *end != L'\0' || errno == ERANGE || number < INT_MIN || number > INT_MAX)
    return false;
  value = static_cast<int>(number);
  return true;
}

// A progress bar takes the number as its value (inside its range); every other control the text,
// which then stands instead of any text its language package has for it.
bool SetValueOrText(CControlUI* control, const ControlChange& change, std::string& error)
{
  if (auto* progress = static_cast<CProgressUI*>(control->GetInterface(L"Progress"))) {
    int value = 0;
    if (!ParseWholeNumber(change.value, value) || value < progress->GetMinValue() || value > progress->GetMaxValue()) {
      error = Utf8(change.control) + " is a progress bar: its value is a whole number from " +
              std::to_string(progress->GetMinValue()) + " to " + std::to_string(progress->GetMaxValue()) + ", not '" +
              Utf8(change.value) + "'";
      return false;
    }
    progress->SetValue(value);
    return true;
  }
  control->SetResourceText(false);
  control->SetResourceID(0);
  control->SetText(change.value.c_str());
  return true;
}

// Step 4: the changes asked for, in their order.
bool ApplyChanges(const RenderRequest& request, const SkinLocation& location, CPaintManagerUI& manager,
                  RenderResult& result)
{
  for (const ControlChange& change : request.changes) {
    CControlUI* control = manager.FindControl(change.control.c_str());
    if (control == nullptr) {
      result.status = RenderStatus::UnknownControl;
      result.error = "no control named " + Utf8(change.control) + " in " + location.display;
      return false;
    }
    switch (change.kind) {
    case ControlChange::Kind::Show:
      control->SetVisible(true);
      break;
    case ControlChange::Kind::Hide:
      control->SetVisible(false);
      break;
    case ControlChange::Kind::Attribute:
      control->SetAttribute(change.attribute.c_str(), change.value.c_str());
      break;
    case ControlChange::Kind::Set:
      if (!SetValueOrText(control, change, result.error)) {
        result.status = RenderStatus::UnknownControl;
        return false;
      }
      break;
    }
  }
  return true;
}

CControlUI* CALLBACK CollectNamed(CControlUI* control, LPVOID data)
{
  const CUIString name = control->GetName();
  if (!name.IsEmpty())
    static_cast<std::vector<ControlRect>*>(data)->push_back(ControlRect{name.GetData(), control->GetPos()});
  return nullptr;  // keeps the search going through the whole tree
}

std::vector<ControlRect> VisibleNamedControls(CPaintManagerUI& manager)
{
  std::vector<ControlRect> rects;
  if (CControlUI* root = manager.GetRoot())
    root->FindControl(&CollectNamed, &rects, FindVisible | FindMeFirst);
  return rects;
}

// Pictures are bounded as decoded images are, so that a huge size or DPI fails instead of filling
// the memory with bitmaps of the window, its offscreen copy and the picture.
bool FitsThePictureLimit(SIZE skinSize, int dpi, std::string& error)
{
  const long long percent = ::MulDiv(dpi, 100, 96);
  const long long width = skinSize.cx * percent / 100;
  const long long height = skinSize.cy * percent / 100;
  if (width <= kMaxPictureSide && height <= kMaxPictureSide && width * height <= kMaxPicturePixels)
    return true;
  error = "the window would be " + std::to_string(width) + "x" + std::to_string(height) + " pixels; skin-render draws at most " +
          std::to_string(kMaxPictureSide) + " on a side and " + std::to_string(kMaxPicturePixels >> 20) + " Mpixel in all";
  return false;
}

}  // namespace

RenderResult RenderSkin(const RenderRequest& request)
{
  const auto started = std::chrono::steady_clock::now();
  if (request.dpi < kMinDpi || request.dpi > kMaxDpi)
    return Failure(RenderStatus::Usage, "the DPI must be a whole number from " + std::to_string(kMinDpi) + " to " +
                                            std::to_string(kMaxDpi));
  SkinLocation location;
  std::string error;
  const RenderStatus located = LocateSkin(request, location, error);
  if (located != RenderStatus::Ok)
    return Failure(located, error);

  // From here on a failure keeps the warnings gathered before it.
  RenderResult result;
  const auto fail = [&result](RenderStatus status, std::string message) {
    result.status = status;
    result.error = std::move(message);
    return result;
  };
  RenderWindow window;
  if (!window.IsValid())
    return fail(RenderStatus::OutputFailed, "the window to render in could not be created");
  CPaintManagerUI& manager = window.Manager();
  const ProcessStateScope processState(manager);
  UseSkinLocation(location);
  UseLanguage(request, location, result);

  UnknownTags unknownTags;
  CControlUI* root = BuildSkin(location, manager, unknownTags, result);
  if (root == nullptr)
    return result;
  for (const std::wstring& tag : unknownTags.Tags())
    result.warnings.push_back(location.display + ": no control for the tag <" + Utf8(tag) +
                              ">; it was skipped with everything inside it");
  if (request.strict && !unknownTags.Tags().empty()) {
    delete root;
    return fail(RenderStatus::BrokenSkin,
                location.display + ": no control for the tag <" + Utf8(unknownTags.Tags().front()) + "> (--strict)");
  }

  // The shadow window is made when the tree is attached, if the shadow is to be shown at all.
  CShadowUI* shadow = manager.GetShadow();
  const bool withShadow = request.shadow == ShadowMode::FromSkin ? shadow->IsShowShadow()
                                                                  : request.shadow == ShadowMode::On;
  shadow->ShowShadow(withShadow);
  manager.AttachDialog(root);

  if (request.width > 0 && request.height > 0)
    window.Resize(request.width, request.height);
  if (window.Size().cx <= 0 || window.Size().cy <= 0)
    return fail(RenderStatus::BrokenSkin,
                location.display + ": the skin gives no window size (no size on its Window element); use --size");
  if (!FitsThePictureLimit(window.Size(), request.dpi, error))
    return fail(RenderStatus::OutputFailed, location.display + ": " + error);
  if (!ApplyChanges(request, location, manager, result))
    return result;
  // As the installer does: the tree is built at 100 % and the window then scaled, which also
  // scales its size (truncating, so 650 x 416 becomes 747 x 478 at 115 %).
  if (request.dpi != 96)
    manager.SetDPI(request.dpi);

  window.PaintFully();
  Picture picture;
  picture.pixels = window.Capture();
  picture.width = window.Size().cx;
  picture.height = window.Size().cy;
  if (picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height)
    return fail(RenderStatus::OutputFailed, "the window's pixels could not be read");
  ShowAsOnScreen(window.Hwnd(), manager, picture);
  result.rects = VisibleNamedControls(manager);
  if (withShadow)
    picture = WithShadow(window.Hwnd(), *shadow, picture, result.window);
  else
    result.window = RECT{0, 0, picture.width, picture.height};

  result.width = picture.width;
  result.height = picture.height;
  result.pixels = std::move(picture.pixels);
  result.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  return result;
}

}  // namespace SkinRender
