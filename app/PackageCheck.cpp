/*
 * Checks that text looks like a SHA-256 digest, lowers hex to one letter case, and hashes a file's
 * bytes with OpenSSL's EVP digest into lower-case hex. A caller can then compare the computed
 * digest with an announced one after passing it through LowerHex.
 */
#include "app/PackageCheck.h"

#include <openssl/evp.h>

#include <cctype>
#include <memory>
#include <vector>

namespace Velmora {

bool IsSha256Hex(const std::string& text)
{
  // A SHA-256 digest is 32 bytes of two hex digits each, so 64 characters; any other length fails
  // before the loop.
  if (text.size() != 64)
    return false;
  // Taking each byte as unsigned char keeps bytes above 0x7F from reaching isxdigit as negative
  // values.
  for (unsigned char c : text)
    if (!std::isxdigit(c))
      return false;
  return true;
}

std::string LowerHex(const std::string& text)
{
  std::string lower(text);
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool FileSha256(LPCWSTR path, std::string& hex)
{
  HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // ok carries a failed context creation or init into the loop, which then breaks on its first
  // pass without reading.
  bool ok = context != nullptr && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1;
  std::vector<unsigned char> buffer(1024 * 1024);
  for (;;) {
    DWORD read = 0;
    if (!ok || !::ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
      ok = false;
      break;
    }
    // A successful read of zero bytes marks the end of the file.
    if (read == 0)
      break;
    ok = EVP_DigestUpdate(context.get(), buffer.data(), read) == 1;
  }
  ::CloseHandle(file);
  // EVP_MAX_MD_SIZE bounds any digest; for SHA-256 length comes back as 32, giving 64 hex digits.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!ok || EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
    return false;
  static const char kDigits[] = "0123456789abcdef";
  hex.clear();
  for (unsigned int i = 0; i < length; ++i) {
    // High nibble first: the byte 0xA7 gives 'a' then '7'.
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 0x0F];
  }
  return true;
}

}  // namespace Velmora
