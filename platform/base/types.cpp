#include "platform/base/types.h"

#include <climits>

// Works on magnitudes in 64 bits, rounds by adding half the divisor, then restores the sign.
// MulDiv(7, 1, 2) gives (7 + 1) / 2 = 4, and MulDiv(-7, 1, 2) gives -4.
int MulDiv(int number, int numerator, int denominator)
{
  if (denominator == 0)
    return -1;
  long long product = static_cast<long long>(number) * numerator;
  bool negative = (product < 0) != (denominator < 0);
  unsigned long long magnitude = product < 0 ? 0ull - static_cast<unsigned long long>(product)
                                             : static_cast<unsigned long long>(product);
  unsigned long long divisor = denominator < 0 ? 0ull - static_cast<unsigned long long>(static_cast<long long>(denominator))
                                               : static_cast<unsigned long long>(denominator);
  unsigned long long quotient = (magnitude + divisor / 2) / divisor;
  // A negative result may reach INT_MAX + 1, so INT_MIN still fits.
  if (quotient > static_cast<unsigned long long>(INT_MAX) + (negative ? 1u : 0u))
    return -1;
  return negative ? static_cast<int>(0ll - static_cast<long long>(quotient)) : static_cast<int>(quotient);
}
