#pragma once
#include <map>
#include <mutex>
#include <string>

#include "skinui/utils/UIString.h"

namespace SkinUI {

class CControlUI;

typedef CControlUI* (*CreateClass)();

// Creates controls by class name ("CButtonUI", in any letter case). A process-wide registry filled
// with the framework's control classes; the first registration of a name wins.
class CControlFactory {
public:
  static CControlFactory* GetInstance();
  // Destroys the instance (at the framework's termination).
  void Release();

  CControlUI* CreateControl(LPCWSTR className);
  void RegistControl(LPCWSTR className, CreateClass createFunction);

private:
  CControlFactory();
  ~CControlFactory() = default;

  static std::wstring Key(LPCWSTR className);

  std::map<std::wstring, CreateClass> m_mapControl;
  static CControlFactory* s_instance;
  static std::mutex s_lock;
};

}  // namespace SkinUI
