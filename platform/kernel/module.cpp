/*
 * Issues Windows-style module handles for three kinds of module: the running program, built-in
 * modules and host shared libraries opened with dlopen. The program is a fixed object whose handle
 * is also given by null, built-ins are export tables filled by RegisterBuiltinExport, and dlopen'd
 * libraries are reference-counted. All state is in one leaked Modules object, and the functions
 * that read or change its maps take its mutex. A handle is an object's address, and each function
 * checks it against the main object, the built-in map or the loaded set before using it. Built-ins
 * are never freed.
 */
#include "platform/kernel/module.h"
#include "platform/user/builtins.h"

#include <dlfcn.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>
#include <string>

#include "platform/kernel/errors.h"
#include "platform/kernel/path_map.h"
#include "platform/kernel/system_info.h"
#include "platform/kernel/text.h"
#include "platform/textservices/text_services_module.h"

using namespace w32;

// The module objects behind HMODULE values. The handle is the object's address; every use checks
// it against the set of live modules first, so a stale or made-up handle is refused.
struct HINSTANCE__ {
  // For built-ins this is also the map key, e.g. L"SHCORE".
  std::wstring name;                    // built-in: folded name without ".dll"
  std::map<std::string, void*> exports; // built-in only
  void* library = nullptr;              // dlopen handle
  std::string hostPath;                 // dlopen path
  // Counts the LoadLibraryW calls that returned this dlopen'd module; FreeLibrary closes and
  // deletes it at zero. Built-ins stay at 0.
  int references = 0;
};

namespace {

struct Modules {
  std::mutex lock;
  HINSTANCE__ main;
  std::map<std::wstring, std::unique_ptr<HINSTANCE__>> builtins;
  // Membership here is what makes a handle a live library module; entries are raw pointers that
  // FreeLibrary deletes.
  std::set<HINSTANCE__*> loaded;  // dlopen'd modules
};

Modules& GetModules()
{
  // Never destroyed, so module calls made while the process exits still find the table.
  static Modules* modules = new Modules;
  return *modules;
}

// The layer's own built-in modules are registered on first use of the module functions, so that
// they exist without relying on static initialisers being linked in.
Modules& GetModulesWithBuiltins()
{
  RegisterKernelBuiltins();
  RegisterUserBuiltins();
  RegisterTextServicesBuiltins();
  return GetModules();
}

// "C:\x\Shcore.dll" and "shcore" both become "SHCORE".
std::wstring ModuleKey(const std::wstring& name)
{
  std::wstring base = name;
  size_t slash = base.find_last_of(L"\\/");
  if (slash != std::wstring::npos)
    base = base.substr(slash + 1);
  std::wstring key = FoldCase(base);
  // Only a final ".DLL" is removed, and only when something remains before it.
  if (key.size() > 4 && key.compare(key.size() - 4, 4, L".DLL") == 0)
    key.resize(key.size() - 4);
  return key;
}

HINSTANCE__* FindBuiltin(Modules& modules, const std::wstring& name)
{
  auto it = modules.builtins.find(ModuleKey(name));
  // A name counts as a built-in module only once it has at least one export.
  return it == modules.builtins.end() || it->second->exports.empty() ? nullptr : it->second.get();
}

bool IsBuiltin(Modules& modules, HINSTANCE__* module)
{
  for (auto& entry : modules.builtins)
    if (entry.second.get() == module)
      return true;
  return false;
}

std::string ExecutablePath()
{
  char buffer[4096];
  // readlink does not add a terminator, so its returned length builds the string; failure gives an
  // empty path.
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

}  // namespace

namespace w32 {

void RegisterBuiltinExport(const wchar_t* moduleName, const char* procName, void* address)
{
  if (!moduleName || !procName)
    return;
  Modules& modules = GetModules();
  std::lock_guard<std::mutex> guard(modules.lock);
  // operator[] creates the module on the first export registered under its name; registering the
  // same name again replaces the address.
  auto& slot = modules.builtins[ModuleKey(moduleName)];
  if (!slot) {
    slot = std::make_unique<HINSTANCE__>();
    slot->name = ModuleKey(moduleName);
  }
  slot->exports[procName] = address;
}

bool IsMainModule(HMODULE module)
{
  // Needs no lock: the main object's address never changes.
  return module == nullptr || module == &GetModules().main;
}

}  // namespace w32

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size)
{
  Modules& modules = GetModules();
  std::wstring path;
  {
    std::lock_guard<std::mutex> guard(modules.lock);
    if (module == nullptr || module == &modules.main) {
      path = FromHostPath(ExecutablePath());
    } else if (modules.loaded.count(module)) {
      path = FromHostPath(module->hostPath);
    } else if (IsBuiltin(modules, module)) {
      // Built-ins report a made-up system path from their folded name, e.g.
      // "C:\windows\system32\SHCORE.dll".
      path = L"C:\\windows\\system32\\" + module->name + L".dll";
    } else {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
  }
  // The lookup comes first, so an unknown module reports ERROR_MOD_NOT_FOUND even when no buffer
  // is given.
  if (!fileName || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  CopyToBuffer(path, fileName, size);
  // A path of 10 characters with size 8 returns 8 and ERROR_INSUFFICIENT_BUFFER; a path that fits
  // returns its length without the terminator.
  if (path.size() >= size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(path.size());
}

HMODULE GetModuleHandleW(LPCWSTR moduleName)
{
  Modules& modules = GetModulesWithBuiltins();
  std::lock_guard<std::mutex> guard(modules.lock);
  if (!moduleName)
    return &modules.main;
  if (HINSTANCE__* builtin = FindBuiltin(modules, moduleName))
    return builtin;
  std::wstring key = ModuleKey(moduleName);
  // A loaded library is matched by the folded file name of its host path, so a library found as
  // "zlib.so" is not found under the name "zlib.dll".
  for (HINSTANCE__* module : modules.loaded)
    if (ModuleKey(FromUtf8(module->hostPath)) == key)
      return module;
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

HMODULE LoadLibraryW(LPCWSTR fileName)
{
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Modules& modules = GetModulesWithBuiltins();
  {
    std::lock_guard<std::mutex> guard(modules.lock);
    // A built-in wins over a host library of the same name and is returned without counting a
    // reference.
    if (HINSTANCE__* builtin = FindBuiltin(modules, fileName))
      return builtin;
  }

  // A name with a folder or drive is a Windows path; a bare name goes to the host's library search.
  // A library built for this host carries ".so" where the Windows name says ".dll".
  std::wstring name(fileName);
  std::vector<std::string> candidates;
  std::string host;
  bool isPath = name.find_first_of(L"\\/:") != std::wstring::npos;
  if (isPath) {
    if (!ToHostPath(name, &host)) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
  } else {
    host = ToUtf8(name);
  }
  candidates.push_back(host);
  // "zlib.dll" tries "zlib.dll" and then "zlib.so"; the first name that dlopen accepts wins.
  if (host.size() > 4 && FoldCase(FromUtf8(host.substr(host.size() - 4))) == L".DLL")
    candidates.push_back(host.substr(0, host.size() - 4) + ".so");

  for (const std::string& candidate : candidates) {
    void* library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
      continue;
    std::lock_guard<std::mutex> guard(modules.lock);
    // Two names that reach the same library share one module object, whose count goes up instead.
    for (HINSTANCE__* module : modules.loaded) {
      if (module->library == library) {
        dlclose(library);  // dlopen counted it once more; our own count keeps the library
        ++module->references;
        return module;
      }
    }
    auto* module = new HINSTANCE__;
    module->library = library;
    module->references = 1;
    module->hostPath = candidate;
    // A bare name was found by the host's search, so the path of the file that defines _init is
    // recorded instead, when dladdr can give it.
    if (!isPath) {
      Dl_info info;
      void* any = dlsym(library, "_init");
      if (any && dladdr(any, &info) && info.dli_fname)
        module->hostPath = info.dli_fname;
    }
    modules.loaded.insert(module);
    return module;
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
  // Ordinal requests, passed as small integers in place of a name, always fail.
  if (!procName || IS_INTRESOURCE(procName)) {
    SetLastError(ERROR_PROC_NOT_FOUND);  // exports by ordinal do not exist here
    return nullptr;
  }
  Modules& modules = GetModules();
  std::lock_guard<std::mutex> guard(modules.lock);
  void* address = nullptr;
  if (modules.loaded.count(module)) {
    address = dlsym(module->library, procName);
  } else if (IsBuiltin(modules, module)) {
    auto it = module->exports.find(procName);
    address = it == module->exports.end() ? nullptr : it->second;
  } else if (module == nullptr || module == &modules.main) {
    // For the program itself, any symbol in the process's global scope can be found.
    address = dlsym(RTLD_DEFAULT, procName);
  } else {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!address) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(address);
}

BOOL FreeLibrary(HMODULE module)
{
  Modules& modules = GetModules();
  std::lock_guard<std::mutex> guard(modules.lock);
  // Built-ins and the main module are never unloaded, so freeing them always succeeds.
  if (IsBuiltin(modules, module) || module == &modules.main)
    return TRUE;
  if (!modules.loaded.count(module)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (--module->references == 0) {
    dlclose(module->library);
    modules.loaded.erase(module);
    delete module;
  }
  return TRUE;
}
