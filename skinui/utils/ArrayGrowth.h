#pragma once
#include <climits>

namespace SkinUI::detail {

// The allocation that follows `allocated` slots in the framework's arrays: 11 at first, then twice
// as many; 0 when doubling would overflow.
inline int NextAllocation(int allocated)
{
  if (allocated == 0)
    return 11;
  return allocated > INT_MAX / 2 ? 0 : allocated * 2;
}

}  // namespace SkinUI::detail
