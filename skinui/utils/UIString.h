#pragma once
#include "platform/win32.h"

namespace SkinUI {

// A zero-terminated wide string with a 64-character inline buffer. Texts shorter than 63 characters
// live inline; longer ones live in a heap block of (length + 1) characters owned by the string.
class CUIString {
public:
  enum { MAX_LOCAL_STRING_LEN = 63 };

  CUIString();
  CUIString(wchar_t ch);
  CUIString(LPCWSTR text, int length = -1);
  CUIString(const CUIString& src);
  ~CUIString();

  void Empty();
  int GetLength() const;
  bool IsEmpty() const;
  wchar_t GetAt(int index) const;
  void SetAt(int index, wchar_t ch);
  void Append(LPCWSTR text);
  void Assign(LPCWSTR text, int length = -1);
  LPCWSTR GetData() const;
  operator LPCWSTR() const;
  wchar_t operator[](int index) const;

  const CUIString& operator=(const CUIString& src);
  const CUIString& operator=(wchar_t ch);
  const CUIString& operator=(LPCWSTR text);
  // 8-bit text is taken in the system's ANSI code page.
  const CUIString& operator=(LPCSTR text);

  CUIString operator+(const CUIString& src) const;
  CUIString operator+(LPCWSTR text) const;
  const CUIString& operator+=(const CUIString& src);
  const CUIString& operator+=(LPCWSTR text);
  const CUIString& operator+=(LPCSTR text);
  const CUIString& operator+=(wchar_t ch);

  bool operator==(LPCWSTR text) const;
  bool operator!=(LPCWSTR text) const;
  bool operator<=(LPCWSTR text) const;
  bool operator<(LPCWSTR text) const;
  bool operator>=(LPCWSTR text) const;
  bool operator>(LPCWSTR text) const;

  int Compare(LPCWSTR text) const;
  int CompareNoCase(LPCWSTR text) const;

  void MakeUpper();
  void MakeLower();

  CUIString Left(int length) const;
  CUIString Mid(int pos, int length = -1) const;
  CUIString Right(int length) const;

  int Find(wchar_t ch, int pos = 0) const;
  int Find(LPCWSTR text, int pos = 0) const;
  int ReverseFind(wchar_t ch) const;
  // Replaces every occurrence of `from`, left to right, never searching inserted text again.
  // An empty `from` replaces nothing.
  int Replace(LPCWSTR from, LPCWSTR to);

  // printf-style formatting with the C library's wide conventions on every platform: a wide string
  // argument is written "%ls" (plain "%s" takes an 8-bit string) and a wide character "%lc".
  // Format has no length limit and returns the number of characters produced (-1 on a format error,
  // which leaves the string empty). SmallFormat keeps at most 63 characters and returns -1 when it
  // had to cut the text.
  int Format(LPCWSTR format, ...);
  int SmallFormat(LPCWSTR format, ...);

private:
  void ReplaceStorage(LPCWSTR head, int headLength, LPCWSTR tail, int tailLength);
  bool IsInline() const { return m_pstr == m_szBuffer; }

  LPWSTR m_pstr;
  wchar_t m_szBuffer[MAX_LOCAL_STRING_LEN + 1];
};

}  // namespace SkinUI
