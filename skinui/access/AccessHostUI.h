#pragma once
// The meeting point of the framework and the screen reader bridge, a module loaded at run time
// (skinui-atk beside the program or in the framework's installed library folder). The framework
// hands the module a host; the module answers with the listener of the framework's events.
#include <string>

#include "skinui/access/AccessibleUI.h"

namespace SkinUI {

class IAccessHostUI {
public:
  virtual ~IAccessHostUI() = default;
  // New nodes, released by the caller.
  virtual CAccessibleUI* NodeOf(CControlUI* control) = 0;
  virtual CAccessibleUI* NodeOfWindow(CPaintManagerUI* manager) = 0;
  // The program's top-level windows that have a control tree.
  virtual int GetWindowCount() = 0;
  virtual CPaintManagerUI* GetWindowAt(int index) = 0;
  virtual std::wstring GetApplicationName() = 0;
  // An entry of the platform layer that a module cannot link to (the message wait's hooks).
  virtual void* GetLayerProc(const char* name) = 0;
};

// The module's exports.
constexpr int kAccessModuleVersion = 1;
typedef IAccessObserverUI* (*AccessStartProc)(IAccessHostUI* host, int version);
typedef void (*AccessStopProc)();

}  // namespace SkinUI
