#pragma once
#include <cstring>
#include <memory>
#include <vector>

#include "platform/win32.h"

namespace SkinUI {

// One callable of an event source: an object and a function that takes one pointer and answers
// whether the event may go on.
class CDelegateBase {
public:
  CDelegateBase(void* object, void* function) : m_pObject(object), m_pFn(function) {}
  virtual ~CDelegateBase() = default;

  bool Equals(const CDelegateBase& rhs) const { return m_pObject == rhs.m_pObject && m_pFn == rhs.m_pFn; }
  bool operator()(void* param) { return Invoke(param); }
  virtual CDelegateBase* Copy() const = 0;

protected:
  void* GetFn() const { return m_pFn; }
  void* GetObject() const { return m_pObject; }
  virtual bool Invoke(void* param) = 0;

private:
  void* m_pObject;
  void* m_pFn;
};

// A plain function as a delegate.
class CDelegateStatic : public CDelegateBase {
  typedef bool (*Fn)(void*);

public:
  explicit CDelegateStatic(Fn fn) : CDelegateBase(nullptr, reinterpret_cast<void*>(fn)) {}
  CDelegateBase* Copy() const override { return new CDelegateStatic(*this); }

protected:
  bool Invoke(void* param) override { return reinterpret_cast<Fn>(GetFn())(param); }
};

// A member function of an object as a delegate. Two delegates of the same object and function
// compare equal, so one can be removed with a fresh copy of it.
template <class O, class T>
class CDelegate : public CDelegateBase {
  typedef bool (T::*Fn)(void*);

public:
  CDelegate(O* object, Fn fn) : CDelegateBase(object, FnKey(fn)), m_pFn(fn) {}
  CDelegateBase* Copy() const override { return new CDelegate(*this); }

protected:
  bool Invoke(void* param) override { return (static_cast<O*>(GetObject())->*m_pFn)(param); }

private:
  // Member-function pointers do not convert to data pointers; the first word identifies the
  // function well enough for equality among delegates of one object.
  static void* FnKey(Fn fn)
  {
    void* key = nullptr;
    memcpy(&key, &fn, sizeof(key));
    return key;
  }
  Fn m_pFn;
};

template <class O, class T>
CDelegate<O, T> MakeDelegate(O* object, bool (T::*fn)(void*))
{
  return CDelegate<O, T>(object, fn);
}

inline CDelegateStatic MakeDelegate(bool (*fn)(void*))
{
  return CDelegateStatic(fn);
}

// An ordered list of delegates. Calling it calls them in order and stops at the first that answers
// false. A delegate may add or remove delegates (itself included) while the list is being called:
// removed ones are skipped at once, added ones take part from the next call.
class CEventSource {
  typedef bool (*FnType)(void*);

public:
  CEventSource() = default;
  CEventSource(const CEventSource&) = delete;
  CEventSource& operator=(const CEventSource&) = delete;
  ~CEventSource();

  operator bool() const;
  void operator+=(const CDelegateBase& d);
  void operator+=(FnType fn);
  void operator-=(const CDelegateBase& d);
  void operator-=(FnType fn);
  bool operator()(void* param);
  void Clear();

private:
  void Retire(std::unique_ptr<CDelegateBase>& d);
  void Compact();

  std::vector<std::unique_ptr<CDelegateBase>> m_aDelegates;
  std::vector<std::unique_ptr<CDelegateBase>> m_aRetired;
  int m_nCalling = 0;
  // False once the list is destroyed: a delegate may delete the object that owns the list.
  std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};

}  // namespace SkinUI
