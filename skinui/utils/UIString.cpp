#include "skinui/utils/UIString.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace SkinUI {

namespace {

wchar_t ToUpperAscii(wchar_t c)
{
  return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

wchar_t ToLowerAscii(wchar_t c)
{
  return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// Formats into a heap buffer that doubles until the text fits: the standard wide formatting
// functions cannot measure a result without producing it, and they answer -1 both for "too small"
// and for a real error. A real error sets errno (EILSEQ for an argument that cannot be converted),
// which ends the loop, and so does a result of more than INT_MAX characters. Returns a malloc'ed
// text (the caller frees it) and its length, or null on a format error.
wchar_t* FormatToHeap(LPCWSTR format, va_list args, int& length)
{
  if (format == nullptr)
    return nullptr;
  constexpr size_t kFirstCapacity = 256;
  constexpr size_t kMaxCapacity = static_cast<size_t>(INT_MAX) + 1;
  wchar_t* text = nullptr;
  for (size_t capacity = kFirstCapacity; capacity <= kMaxCapacity; capacity *= 2) {
    auto* grown = static_cast<wchar_t*>(std::realloc(text, capacity * sizeof(wchar_t)));
    if (grown == nullptr)
      break;
    text = grown;
    va_list attempt;
    va_copy(attempt, args);
    errno = 0;
    int produced = vswprintf(text, capacity, format, attempt);
    va_end(attempt);
    if (produced >= 0) {
      length = produced;
      return text;
    }
    if (errno != 0)
      break;
  }
  std::free(text);
  return nullptr;
}

}  // namespace

CUIString::CUIString() : m_pstr(m_szBuffer)
{
  m_szBuffer[0] = L'\0';
}

CUIString::CUIString(wchar_t ch) : m_pstr(m_szBuffer)
{
  m_szBuffer[0] = ch;
  m_szBuffer[1] = L'\0';
}

CUIString::CUIString(LPCWSTR text, int length) : m_pstr(m_szBuffer)
{
  m_szBuffer[0] = L'\0';
  Assign(text, length);
}

CUIString::CUIString(const CUIString& src) : m_pstr(m_szBuffer)
{
  m_szBuffer[0] = L'\0';
  Assign(src.m_pstr);
}

CUIString::~CUIString()
{
  if (!IsInline())
    std::free(m_pstr);
}

// Rebuilds the storage as head followed by tail, choosing inline or heap by the new length. Both
// pieces may point into the current storage: they are copied before any old block is released.
void CUIString::ReplaceStorage(LPCWSTR head, int headLength, LPCWSTR tail, int tailLength)
{
  int length = headLength + tailLength;
  if (length < MAX_LOCAL_STRING_LEN) {
    wchar_t staging[MAX_LOCAL_STRING_LEN + 1];
    wmemcpy(staging, head, headLength);
    wmemcpy(staging + headLength, tail, tailLength);
    if (!IsInline())
      std::free(m_pstr);
    wmemcpy(m_szBuffer, staging, length);
    m_szBuffer[length] = L'\0';
    m_pstr = m_szBuffer;
    return;
  }
  auto* block = static_cast<wchar_t*>(std::malloc((static_cast<size_t>(length) + 1) * sizeof(wchar_t)));
  if (!block)
    return;  // out of memory: the string keeps its old text
  wmemcpy(block, head, headLength);
  wmemcpy(block + headLength, tail, tailLength);
  block[length] = L'\0';
  if (!IsInline())
    std::free(m_pstr);
  m_pstr = block;
}

void CUIString::Assign(LPCWSTR text, int length)
{
  if (text == nullptr)
    text = L"";
  if (length < 0)
    length = static_cast<int>(wcslen(text));
  if (length >= MAX_LOCAL_STRING_LEN && !IsInline() && GetLength() >= length) {
    // The heap block is large enough: reuse it.
    wmemmove(m_pstr, text, length);
    m_pstr[length] = L'\0';
    return;
  }
  ReplaceStorage(text, length, L"", 0);
}

void CUIString::Append(LPCWSTR text)
{
  if (text == nullptr)
    return;
  ReplaceStorage(m_pstr, GetLength(), text, static_cast<int>(wcslen(text)));
}

void CUIString::Empty()
{
  if (!IsInline())
    std::free(m_pstr);
  m_pstr = m_szBuffer;
  m_szBuffer[0] = L'\0';
}

int CUIString::GetLength() const
{
  return static_cast<int>(wcslen(m_pstr));
}

bool CUIString::IsEmpty() const
{
  return m_pstr[0] == L'\0';
}

wchar_t CUIString::GetAt(int index) const
{
  return m_pstr[index];
}

void CUIString::SetAt(int index, wchar_t ch)
{
  m_pstr[index] = ch;
}

LPCWSTR CUIString::GetData() const
{
  return m_pstr;
}

CUIString::operator LPCWSTR() const
{
  return m_pstr;
}

wchar_t CUIString::operator[](int index) const
{
  return m_pstr[index];
}

const CUIString& CUIString::operator=(const CUIString& src)
{
  if (this != &src)
    Assign(src.m_pstr);
  return *this;
}

const CUIString& CUIString::operator=(wchar_t ch)
{
  Empty();
  m_szBuffer[0] = ch;
  m_szBuffer[1] = L'\0';
  return *this;
}

const CUIString& CUIString::operator=(LPCWSTR text)
{
  if (text == nullptr)
    Empty();
  else
    Assign(text);
  return *this;
}

const CUIString& CUIString::operator=(LPCSTR text)
{
  if (text == nullptr) {
    Empty();
    return *this;
  }
  int length = ::MultiByteToWideChar(::GetACP(), 0, text, -1, nullptr, 0);
  if (length <= 0) {
    Empty();
    return *this;
  }
  auto* wide = static_cast<wchar_t*>(std::malloc(static_cast<size_t>(length) * sizeof(wchar_t)));
  if (wide) {
    ::MultiByteToWideChar(::GetACP(), 0, text, -1, wide, length);
    Assign(wide);
    std::free(wide);
  }
  return *this;
}

CUIString CUIString::operator+(const CUIString& src) const
{
  CUIString result(*this);
  result.Append(src.m_pstr);
  return result;
}

CUIString CUIString::operator+(LPCWSTR text) const
{
  CUIString result(*this);
  result.Append(text);
  return result;
}

const CUIString& CUIString::operator+=(const CUIString& src)
{
  Append(src.m_pstr);
  return *this;
}

const CUIString& CUIString::operator+=(LPCWSTR text)
{
  Append(text);
  return *this;
}

const CUIString& CUIString::operator+=(LPCSTR text)
{
  if (text != nullptr) {
    CUIString converted;
    converted = text;
    Append(converted.m_pstr);
  }
  return *this;
}

const CUIString& CUIString::operator+=(wchar_t ch)
{
  wchar_t text[2] = {ch, L'\0'};
  Append(text);
  return *this;
}

bool CUIString::operator==(LPCWSTR text) const { return Compare(text) == 0; }
bool CUIString::operator!=(LPCWSTR text) const { return Compare(text) != 0; }
bool CUIString::operator<=(LPCWSTR text) const { return Compare(text) <= 0; }
bool CUIString::operator<(LPCWSTR text) const { return Compare(text) < 0; }
bool CUIString::operator>=(LPCWSTR text) const { return Compare(text) >= 0; }
bool CUIString::operator>(LPCWSTR text) const { return Compare(text) > 0; }

int CUIString::Compare(LPCWSTR text) const
{
  return wcscmp(m_pstr, text ? text : L"");
}

int CUIString::CompareNoCase(LPCWSTR text) const
{
  return _wcsicmp(m_pstr, text ? text : L"");
}

void CUIString::MakeUpper()
{
  for (wchar_t* p = m_pstr; *p; ++p)
    *p = ToUpperAscii(*p);
}

void CUIString::MakeLower()
{
  for (wchar_t* p = m_pstr; *p; ++p)
    *p = ToLowerAscii(*p);
}

CUIString CUIString::Left(int length) const
{
  int total = GetLength();
  if (length < 0)
    length = 0;
  if (length > total)
    length = total;
  return CUIString(m_pstr, length);
}

CUIString CUIString::Mid(int pos, int length) const
{
  int total = GetLength();
  if (pos < 0)
    pos = 0;
  if (length < 0)
    length = total - pos;
  if (pos + length > total)
    length = total - pos;
  if (length <= 0)
    return CUIString();
  return CUIString(m_pstr + pos, length);
}

CUIString CUIString::Right(int length) const
{
  int total = GetLength();
  if (length < 0)
    length = 0;
  if (length > total)
    length = total;
  return CUIString(m_pstr + total - length, length);
}

int CUIString::Find(wchar_t ch, int pos) const
{
  int total = GetLength();
  if (pos != 0 && (pos < 0 || pos >= total))
    return -1;
  const wchar_t* hit = wcschr(m_pstr + pos, ch);
  // wcschr also finds the terminator; a search for L'\0' finds nothing.
  if (hit == nullptr || ch == L'\0')
    return -1;
  return static_cast<int>(hit - m_pstr);
}

int CUIString::Find(LPCWSTR text, int pos) const
{
  int total = GetLength();
  if (pos != 0 && (pos < 0 || pos > total))
    return -1;
  const wchar_t* hit = wcsstr(m_pstr + pos, text ? text : L"");
  return hit ? static_cast<int>(hit - m_pstr) : -1;
}

int CUIString::ReverseFind(wchar_t ch) const
{
  const wchar_t* hit = wcsrchr(m_pstr, ch);
  if (hit == nullptr || ch == L'\0')
    return -1;
  return static_cast<int>(hit - m_pstr);
}

int CUIString::Replace(LPCWSTR from, LPCWSTR to)
{
  if (from == nullptr || from[0] == L'\0')
    return 0;
  if (to == nullptr)
    to = L"";
  const size_t fromLength = wcslen(from);
  const size_t toLength = wcslen(to);

  // Pass 1: count the occurrences; each search starts behind the previous hit.
  int count = 0;
  for (const wchar_t* hit = wcsstr(m_pstr, from); hit; hit = wcsstr(hit + fromLength, from))
    ++count;
  if (count == 0)
    return 0;

  // Pass 2: build the result in a block of its exact size. `from` and `to` may point into this
  // string, which stays untouched until the result is assigned.
  const size_t length = wcslen(m_pstr) - count * fromLength + count * toLength;
  auto* block = static_cast<wchar_t*>(std::malloc((length + 1) * sizeof(wchar_t)));
  if (!block)
    return 0;
  wchar_t* out = block;
  const wchar_t* rest = m_pstr;
  for (const wchar_t* hit = wcsstr(rest, from); hit; hit = wcsstr(rest, from)) {
    out = wmemcpy(out, rest, hit - rest) + (hit - rest);
    out = wmemcpy(out, to, toLength) + toLength;
    rest = hit + fromLength;
  }
  wcscpy(out, rest);
  Assign(block, static_cast<int>(length));
  std::free(block);
  return count;
}

int CUIString::Format(LPCWSTR format, ...)
{
  va_list args;
  va_start(args, format);
  int length = 0;
  wchar_t* text = FormatToHeap(format, args, length);
  va_end(args);
  if (!text) {
    Empty();
    return -1;
  }
  Assign(text, length);
  std::free(text);
  return length;
}

int CUIString::SmallFormat(LPCWSTR format, ...)
{
  va_list args;
  va_start(args, format);
  int length = 0;
  wchar_t* text = FormatToHeap(format, args, length);
  va_end(args);
  if (!text) {
    Empty();
    return -1;
  }
  bool cut = length > MAX_LOCAL_STRING_LEN;
  Assign(text, cut ? MAX_LOCAL_STRING_LEN : length);
  std::free(text);
  return cut ? -1 : length;
}

}  // namespace SkinUI
