#include "skinui/core/Delegate.h"

#include <algorithm>

namespace SkinUI {

CEventSource::~CEventSource()
{
  *m_pAlive = false;
}

CEventSource::operator bool() const
{
  return std::any_of(m_aDelegates.begin(), m_aDelegates.end(), [](const auto& d) { return d != nullptr; });
}

void CEventSource::operator+=(const CDelegateBase& d)
{
  m_aDelegates.emplace_back(d.Copy());
}

void CEventSource::operator+=(FnType fn)
{
  (*this) += MakeDelegate(fn);
}

void CEventSource::operator-=(const CDelegateBase& d)
{
  for (auto& existing : m_aDelegates) {
    if (existing && existing->Equals(d)) {
      Retire(existing);
      break;
    }
  }
  Compact();
}

void CEventSource::operator-=(FnType fn)
{
  (*this) -= MakeDelegate(fn);
}

bool CEventSource::operator()(void* param)
{
  // Index-based on purpose: a delegate may append to the list, which can move the vector. A
  // delegate that deleted the list's owner (and the list) ends the call, answering false.
  const std::shared_ptr<bool> alive = m_pAlive;
  ++m_nCalling;
  bool result = true;
  const size_t count = m_aDelegates.size();
  for (size_t i = 0; i < count && i < m_aDelegates.size(); ++i) {
    CDelegateBase* d = m_aDelegates[i].get();
    const bool goOn = d == nullptr || (*d)(param);
    if (!*alive) return false;
    if (!goOn) {
      result = false;
      break;
    }
  }
  --m_nCalling;
  Compact();
  return result;
}

void CEventSource::Clear()
{
  for (auto& d : m_aDelegates) {
    if (d) Retire(d);
  }
  Compact();
}

void CEventSource::Retire(std::unique_ptr<CDelegateBase>& d)
{
  // A delegate removed while the list is being called may be the one running: keep it alive until
  // the call is over.
  if (m_nCalling > 0) m_aRetired.push_back(std::move(d));
  d.reset();
}

void CEventSource::Compact()
{
  if (m_nCalling > 0) return;
  m_aRetired.clear();
  m_aDelegates.erase(std::remove(m_aDelegates.begin(), m_aDelegates.end(), nullptr), m_aDelegates.end());
}

}  // namespace SkinUI
