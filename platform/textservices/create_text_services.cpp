/*
 * Creates windowless text services for a host, and registers that creation function and both
 * interface IDs as built-in exports under both rich-edit module names so lookups by module and
 * export name can find them.
 */
#include <mutex>
#include <new>

#include "platform/kernel/module.h"
#include "platform/textservices/text_services.h"
#include "platform/textservices/text_services_module.h"

// Returned when an outer unknown is supplied, since aggregation is refused.
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)

STDAPI CreateTextServices(IUnknown* punkOuter, ITextHost* pITextHost, IUnknown** ppUnk)
{
  if (ppUnk == nullptr)
    return E_INVALIDARG;
  *ppUnk = nullptr;
  if (punkOuter != nullptr)
    return CLASS_E_NOAGGREGATION;
  if (pITextHost == nullptr)
    return E_INVALIDARG;
  auto* services = new (std::nothrow) w32::TextServices(pITextHost);
  if (services == nullptr)
    return E_OUTOFMEMORY;
  *ppUnk = static_cast<ITextServices*>(services);
  return S_OK;
}

namespace w32 {

void RegisterTextServicesBuiltins()
{
  static std::once_flag once;
  // call_once registers the exports a single time, even when callers race.
  std::call_once(once, [] {
    for (const wchar_t* module : {L"Riched20", L"Msftedit"}) {
      RegisterBuiltinExport(module, "CreateTextServices", reinterpret_cast<void*>(&CreateTextServices));
      RegisterBuiltinExport(module, "IID_ITextServices", const_cast<IID*>(&IID_ITextServices));
      RegisterBuiltinExport(module, "IID_ITextHost", const_cast<IID*>(&IID_ITextHost));
    }
  });
}

}  // namespace w32
