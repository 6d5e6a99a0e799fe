// A helper program for the single-instance tests: one application object per process.
//   single_instance_child hold <milliseconds>   exit 0 after holding the instance, 3 when another runs
//   single_instance_child frame                 a minimised frame window; prints "restored" and exits 0
//                                               once the activation of a second start restored it
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "skinui/core/UIApplication.h"
#include "skinui/core/UIFrameWnd.h"

using namespace SkinUI;

namespace {

class ProbeFrame : public CUIFrameWnd {
protected:
  LPCWSTR GetWindowClassName() const override { return L"SingleInstanceProbe"; }
  CUIString GetSkinFile() override { return L"<Window><VerticalLayout/></Window>"; }
};

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 2) return 2;
  CUIApplication app;
  app.SetSingleApplication(true, L"SkinUI single instance test");
  if (!app.InitInstance(::GetModuleHandleW(nullptr))) return 3;

  if (std::strcmp(argv[1], "hold") == 0) {
    ::Sleep(argc > 2 ? static_cast<DWORD>(std::atoi(argv[2])) : 1000);
    app.ExitInstance();
    return 0;
  }

  auto* frame = new ProbeFrame;
  frame->Create(nullptr, L"probe", WS_POPUP | WS_VISIBLE, 0, 10, 10, 200, 100);
  ::ShowWindow(frame->GetHWND(), SW_MINIMIZE);
  app.SetMainWnd(frame);
  frame->SetApplication(&app);
  std::printf("ready\n");
  std::fflush(stdout);
  for (int i = 0; i < 1000 && ::IsIconic(frame->GetHWND()); ++i) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    ::Sleep(10);
  }
  const bool restored = !::IsIconic(frame->GetHWND()) && ::IsWindowVisible(frame->GetHWND());
  std::printf(restored ? "restored\n" : "still minimised\n");
  std::fflush(stdout);
  app.ExitInstance();
  return restored ? 0 : 1;
}
