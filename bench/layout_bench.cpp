// Laying out the installer's main window tree (its four pages, about 60 controls) at 115 %, beside
// a baseline pass over the same controls that only copies each control's rectangle: the figure
// reads as a ratio of a plain walk over the tree.
#include <benchmark/benchmark.h>

#include <vector>

#include "skinui/control/HorizontalLayoutUI.h"
#include "skinui/control/VerticalLayoutUI.h"
#include "skinui/core/PaintManagerUI.h"

using namespace SkinUI;

namespace {

// Each control is allocated with new and handed to a container, which holds it from then on.
CControlUI* Leaf(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> attributes)
{
  auto* control = new CControlUI;
  for (const auto& a : attributes) control->SetAttribute(a.first, a.second);
  return control;
}

// A null height leaves the row's height unset.
CHorizontalLayoutUI* Row(const wchar_t* height, std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> attributes = {},
                         std::initializer_list<CControlUI*> children = {})
{
  auto* row = new CHorizontalLayoutUI;
  if (height != nullptr) row->SetAttribute(L"height", height);
  for (const auto& a : attributes) row->SetAttribute(a.first, a.second);
  for (CControlUI* child : children) row->Add(child);
  return row;
}

// The shape of MainFrame.xml: a root with four pages of rows; auto-width labels as fixed widths.
CVerticalLayoutUI* MainWindowTree()
{
  auto* root = new CVerticalLayoutUI;
  root->SetAttribute(L"childalign", L"center");
  for (int pageIndex = 0; pageIndex < 4; ++pageIndex) {
    auto* page = new CVerticalLayoutUI;
    page->SetAttribute(L"childalign", L"center");
    // Only the first page is visible, as the installer shows one page at a time.
    if (pageIndex > 0) page->SetVisible(false);
    page->Add(Row(L"20"));
    page->Add(Row(L"14", {{L"inset", L"0,0,20,0"}}, {Leaf({}), Leaf({{L"width", L"14"}, {L"height", L"14"}})}));
    page->Add(Row(L"106"));
    page->Add(Row(L"37", {{L"childalign", L"center"}}, {Leaf({{L"width", L"92"}})}));
    page->Add(Row(L"34"));
    page->Add(Row(L"40", {{L"childalign", L"center"}}, {Leaf({{L"width", L"160"}, {L"pos", L"0,0,160,0"}})}));
    page->Add(Row(L"51"));
    page->Add(Row(L"14", {{L"inset", L"20,0,20,0"}, {L"childvalign", L"center"}},
                  {Leaf({{L"height", L"14"}, {L"width", L"104"}}), Leaf({{L"height", L"14"}, {L"width", L"130"}})}));
    page->Add(Row(L"44"));
    page->Add(Row(L"32", {{L"inset", L"20,0,20,0"}, {L"childvalign", L"vcenter"}},
                  {Leaf({{L"width", L"64"}}), Leaf({{L"width", L"414"}, {L"height", L"60"}}),
                   Leaf({{L"pos", L"0,0,20,0"}}), Leaf({})}));
    // The last row has no height set.
    page->Add(Row(nullptr));
    root->Add(page);
  }
  // Each page holds itself, 11 rows and 10 leaves, 22 controls, so with the root the tree has 89
  // controls, the figure the controls counter reports.
  return root;
}

// Depth-first, parents before children; a control whose GetInterface returns null for Container
// adds only itself.
void CollectControls(CControlUI* control, std::vector<CControlUI*>& out)
{
  out.push_back(control);
  auto* container = static_cast<CContainerUI*>(control->GetInterface(L"Container"));
  for (int i = 0; container != nullptr && i < container->GetCount(); ++i) CollectControls(container->GetItemAt(i), out);
}

void BM_LayoutMainWindow(benchmark::State& state)
{
  CPaintManagerUI manager;
  // The DPI is set before the tree is attached, so the layout runs at 110 DPI.
  manager.SetDPI(110);
  CVerticalLayoutUI* root = MainWindowTree();
  manager.AttachDialog(root);
  for (auto _ : state) {
    // Each iteration lays out the whole tree again into the same 747 x 478 rectangle.
    root->SetPos(RECT{0, 0, 747, 478}, false);
    benchmark::ClobberMemory();
  }
  std::vector<CControlUI*> controls;
  CollectControls(root, controls);
  // Counted after the timed loop so the walk does not enter the measured time.
  state.counters["controls"] = static_cast<double>(controls.size());
}
BENCHMARK(BM_LayoutMainWindow);

void BM_BaselineCopyRectangles(benchmark::State& state)
{
  CPaintManagerUI manager;
  manager.SetDPI(110);
  CVerticalLayoutUI* root = MainWindowTree();
  manager.AttachDialog(root);
  // Laid out once before timing so the copied rectangles are real positions.
  root->SetPos(RECT{0, 0, 747, 478}, false);
  std::vector<CControlUI*> controls;
  CollectControls(root, controls);
  std::vector<RECT> copies(controls.size());
  for (auto _ : state) {
    for (size_t i = 0; i < controls.size(); ++i) copies[i] = controls[i]->GetPos();
    // Keeps the copies from being optimised away, so the loop measures a real walk over the
    // controls.
    benchmark::DoNotOptimize(copies.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BaselineCopyRectangles);

}  // namespace

BENCHMARK_MAIN();
