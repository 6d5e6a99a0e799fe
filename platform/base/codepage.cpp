/*
 * Converts between UTF-8 and wide text that holds one code point per wchar_t. MultiByteToWideChar
 * walks the bytes through DecodeUtf8, and WideCharToMultiByte walks the code points through
 * EncodeUtf8. Each runs a single loop that counts output units and stores them only when an output
 * size is given, so a first call with size 0 gives the size for a second call. The ANSI, OEM and
 * thread code pages are all taken as UTF-8.
 */
#include "platform/base/codepage.h"

#include <cstring>
#include <string>

#include "platform/base/error.h"

namespace {

// Written in place of each malformed sequence or unencodable value, unless the caller's flag asks
// for failure instead.
constexpr char32_t kReplacement = 0xFFFD;

bool IsUtf8CodePage(UINT codePage)
{
  return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP || codePage == CP_UTF8;
}

// Decodes one UTF-8 sequence starting at s[i] (i < n). Returns the code point, or kReplacement with
// `valid` false for a malformed, overlong, surrogate or truncated sequence; `i` moves past what was read.
char32_t DecodeUtf8(const unsigned char* s, int n, int& i, bool& valid)
{
  unsigned char c = s[i++];
  valid = true;
  if (c < 0x80)
    return c;
  int extra;
  char32_t cp;
  char32_t minimum;
  // Lead bytes C0, C1 and above F4 fall to the else branch. For C3 A9, cp starts as 0x03, and the
  // continuation byte adds 0x29 after a six-bit shift, giving 0xC0 | 0x29 = 0xE9.
  if (c >= 0xC2 && c <= 0xDF) {
    extra = 1; cp = c & 0x1F; minimum = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    extra = 2; cp = c & 0x0F; minimum = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    extra = 3; cp = c & 0x07; minimum = 0x10000;
  } else {
    valid = false;
    return kReplacement;
  }
  for (int k = 0; k < extra; ++k) {
    // A missing or non-continuation byte is left unread, so the next call starts on it. The lead
    // byte and any continuation bytes already taken yield one U+FFFD.
    if (i >= n || (s[i] & 0xC0) != 0x80) {
      valid = false;
      return kReplacement;
    }
    cp = (cp << 6) | (s[i++] & 0x3F);
  }
  // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values past U+10FFFF that an F4
  // lead can reach, and UTF-16 surrogate halves.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    valid = false;
    return kReplacement;
  }
  return cp;
}

// Expects a code point no higher than U+10FFFF and outside the surrogates, which its caller
// ensures by substituting U+FFFD. Returns the byte count, 1 to 4.
int EncodeUtf8(char32_t cp, char out[4])
{
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    // U+20AC gives E2, 82, AC.
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

}  // namespace

UINT GetACP()
{
  return CP_UTF8;
}

UINT GetOEMCP()
{
  return CP_UTF8;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength, LPWSTR wide,
                        int wideLength)
{
  if (!IsUtf8CodePage(codePage) || multiByte == nullptr || multiByteLength == 0 || multiByteLength < -1 ||
      wideLength < 0 || (wide == nullptr && wideLength != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto* s = reinterpret_cast<const unsigned char*>(multiByte);
  // With -1 the terminator is converted too, so "ab" counts 3 wide units.
  int n = multiByteLength == -1 ? static_cast<int>(std::strlen(multiByte)) + 1 : multiByteLength;
  int written = 0;
  for (int i = 0; i < n;) {
    bool valid;
    char32_t cp = DecodeUtf8(s, n, i, valid);
    if (!valid && (flags & MB_ERR_INVALID_CHARS)) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
    // A wideLength of 0 only counts. The guard above has already rejected a null buffer with a
    // nonzero size.
    if (wideLength != 0) {
      if (written >= wideLength) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
      }
      wide[written] = static_cast<wchar_t>(cp);
    }
    ++written;
  }
  return written;
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR multiByte,
                        int multiByteLength, LPCSTR /*defaultChar*/, LPBOOL usedDefaultChar)
{
  if (!IsUtf8CodePage(codePage) || wide == nullptr || wideLength == 0 || wideLength < -1 ||
      multiByteLength < 0 || (multiByte == nullptr && multiByteLength != 0) || usedDefaultChar != nullptr) {
    // As documented, UTF-8 conversions take no default character.
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int n = wideLength == -1 ? static_cast<int>(std::wcslen(wide)) + 1 : wideLength;
  int written = 0;
  for (int i = 0; i < n; ++i) {
    auto cp = static_cast<char32_t>(wide[i]);
    // Values above U+10FFFF and lone surrogates cannot be encoded as UTF-8.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      if (flags & WC_ERR_INVALID_CHARS) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
      }
      cp = kReplacement;
    }
    char bytes[4];
    int count = EncodeUtf8(cp, bytes);
    if (multiByteLength != 0) {
      // The whole sequence must fit, so a character is never written in part.
      if (written + count > multiByteLength) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
      }
      std::memcpy(multiByte + written, bytes, count);
    }
    written += count;
  }
  return written;
}
