/*
 * Wraps pugixml nodes and attributes in handles that hand out wide text, converting the parser's
 * UTF-8 names and values on demand through a text cache. Each handle carries a pointer to the
 * cache of the document it came from, and every navigation or insertion passes that pointer on, so
 * all texts reached from one document live in that document's cache; handles built without one
 * fall back to a process-wide cache. The document owns both the parser tree and its cache. It
 * parses from a byte buffer, a wide string or a resource file or ZIP member, and records an error
 * text with a line and column on failure. Reset clears the root, the tree and the cache together
 * before each parse, which drops every wide text handed out earlier.
 */
#include "skinui/utils/XmlDocumentUI.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "skinui/core/PaintManagerUI.h"
#include "skinui/utils/ResourceFile.h"
#include "skinui/utils/TextConvert.h"
#include "skinui/utils/UINumber.h"
#include "skinui/utils/ZipPackage.h"

namespace SkinUI {

namespace detail {

// Wide forms of a document's UTF-8 texts, keyed by the parser's text pointer. An entry is reused
// only while the parser's text at that pointer is unchanged (edits and removals may reuse memory),
// so every text handed out stays valid as long as the document holds that text.
class XmlTextCache {
public:
  // Null or empty input gives a static empty literal without touching the map. Otherwise the entry
  // for this pointer is converted again whenever its stored copy no longer matches the bytes now
  // at that address. The returned pointer stays valid across later inserts, because unordered_map
  // elements keep their addresses when the table rehashes.
  LPCWSTR Widen(const char* utf8)
  {
    if (utf8 == nullptr || utf8[0] == '\0')
      return L"";
    // The shared cache serves every handle that has no document cache, so lookup and conversion
    // both run under the lock.
    std::lock_guard<std::mutex> lock(m_mutex);
    // First sight of a pointer creates an entry with an empty source, which forces the conversion
    // below.
    Entry& entry = m_entries[utf8];
    // Compares by content, not by address: the parser may free a text and place a different one at
    // the same address, and a failed conversion leaves the wide form empty, so it is tried again
    // on the next call.
    if (entry.source != utf8 || entry.wide.empty()) {
      entry.source = utf8;
      // The first call only measures, and the length counts the terminator. For "ab" it returns 3,
      // so the wide string is sized 2 and the second call writes both characters plus the
      // terminator into the string's own terminator slot.
      int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
      entry.wide.assign(static_cast<size_t>(length > 0 ? length - 1 : 0), L'\0');
      if (length > 1)
        ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, entry.wide.data(), length);
    }
    return entry.wide.c_str();
  }

  // Every pointer handed out by Widen becomes invalid; Reset calls this after discarding the tree
  // the texts came from.
  void Clear()
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
  }

private:
  // `source` is a copy of the UTF-8 text last converted, kept only to detect that the memory at
  // the key now holds something else.
  struct Entry {
    std::string source;
    std::wstring wide;
  };
  std::mutex m_mutex;
  // Keyed by address, so equal texts at different addresses get separate entries. Entries are
  // dropped only all at once, by Clear.
  std::unordered_map<const char*, Entry> m_entries;
};

}  // namespace detail

namespace {

// Applied by load_file to loose files and ZIP members alike.
constexpr size_t kMaxMarkupSize = 4 * 1024 * 1024;

// Handles made from raw parser pointers have no document cache; their texts live here.
detail::XmlTextCache& SharedCache()
{
  // A function-local static, built on the first call.
  static detail::XmlTextCache cache;
  return cache;
}

LPCWSTR Widen(detail::XmlTextCache* cache, const char* utf8)
{
  return (cache ? *cache : SharedCache()).Widen(utf8);
}

// Goes through CUIString's 8-bit assignment, so the text is read in the ANSI code page; used for
// the parser's error descriptions.
CUIString FromAnsi(const char* text)
{
  CUIString out;
  out = text;
  return out;
}

}  // namespace

// ---- CXmlAttributeUI ------------------------------------------------------------------------------

LPCWSTR CXmlAttributeUI::name() const
{
  return Widen(_cache, pugi::xml_attribute(_attr).name());
}

LPCWSTR CXmlAttributeUI::value() const
{
  return Widen(_cache, pugi::xml_attribute(_attr).value());
}

CXmlAttributeUI CXmlAttributeUI::next_attribute() const
{
  // The neighbour inherits this handle's cache, so its texts live as long as this one's.
  return CXmlAttributeUI(pugi::xml_attribute(_attr).next_attribute().internal_object(), _cache);
}

CXmlAttributeUI CXmlAttributeUI::previous_attribute() const
{
  return CXmlAttributeUI(pugi::xml_attribute(_attr).previous_attribute().internal_object(), _cache);
}

// Only a null handle yields `def`; an attribute that exists with an empty value yields an empty
// string.
LPCWSTR CXmlAttributeUI::as_string(LPCWSTR def) const
{
  pugi::xml_attribute attr(_attr);
  if (!attr)
    return def;
  return Widen(_cache, attr.value());
}

int CXmlAttributeUI::as_int(int def) const { return pugi::xml_attribute(_attr).as_int(def); }
unsigned int CXmlAttributeUI::as_uint(unsigned int def) const { return pugi::xml_attribute(_attr).as_uint(def); }
double CXmlAttributeUI::as_double(double def) const { return pugi::xml_attribute(_attr).as_double(def); }
float CXmlAttributeUI::as_float(float def) const { return pugi::xml_attribute(_attr).as_float(def); }
bool CXmlAttributeUI::as_bool(bool def) const { return pugi::xml_attribute(_attr).as_bool(def); }

// Any run of leading characters at or below a space is skipped, tabs and line breaks included,
// then a single '#'. The remaining text goes to UIStrToUL in base 16, so "  #FF00FF00" reaches it
// as "FF00FF00".
DWORD CXmlAttributeUI::as_uicolor(DWORD /*def*/) const
{
  LPCWSTR text = value();
  while (*text != L'\0' && *text <= L' ')
    ++text;
  if (*text == L'#')
    ++text;
  return UIStrToUL(text, nullptr, 16);
}

// A missing attribute and one with an empty value both give the defaults; any other text is handed
// to CUIPoint's text constructor.
CUIPoint CXmlAttributeUI::as_point(int x, int y) const
{
  LPCWSTR text = value();
  if (text[0] == L'\0')
    return CUIPoint(x, y);
  return CUIPoint(text);
}

CUISize CXmlAttributeUI::as_size(int cx, int cy) const
{
  LPCWSTR text = value();
  if (text[0] == L'\0')
    return CUISize(cx, cy);
  return CUISize(text);
}

CUIRect CXmlAttributeUI::as_rect(int l, int t, int r, int b) const
{
  LPCWSTR text = value();
  if (text[0] == L'\0')
    return CUIRect(l, t, r, b);
  return CUIRect(text);
}

bool CXmlAttributeUI::set_name(LPCWSTR name)
{
  return pugi::xml_attribute(_attr).set_name(ToUtf8(name).c_str());
}

// Once the parser holds the new text, the next value() call converts it again, because the cached
// copy no longer matches even if the parser kept the same address.
bool CXmlAttributeUI::set_value(LPCWSTR value)
{
  return pugi::xml_attribute(_attr).set_value(ToUtf8(value).c_str());
}

bool CXmlAttributeUI::set_value(int value) { return pugi::xml_attribute(_attr).set_value(value); }
bool CXmlAttributeUI::set_value(long value) { return pugi::xml_attribute(_attr).set_value(value); }
bool CXmlAttributeUI::set_value(unsigned int value) { return pugi::xml_attribute(_attr).set_value(value); }
bool CXmlAttributeUI::set_value(unsigned long value) { return pugi::xml_attribute(_attr).set_value(value); }
bool CXmlAttributeUI::set_value(float value) { return pugi::xml_attribute(_attr).set_value(value); }
bool CXmlAttributeUI::set_value(float value, int) { return pugi::xml_attribute(_attr).set_value(value); }
bool CXmlAttributeUI::set_value(double value) { return pugi::xml_attribute(_attr).set_value(value); }
bool CXmlAttributeUI::set_value(double value, int) { return pugi::xml_attribute(_attr).set_value(value); }
bool CXmlAttributeUI::set_value(bool value) { return pugi::xml_attribute(_attr).set_value(value); }

// Writes "0x" and eight uppercase hex digits, for example 0xFF00FF00 becomes "0xFF00FF00": ten
// characters, well within the buffer.
bool CXmlAttributeUI::set_uicolor(DWORD value)
{
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
  return pugi::xml_attribute(_attr).set_value(text);
}

// Written as "x,y" in decimal. Each coordinate is a 32-bit LONG, so at most 11 characters each,
// and the worst case "-2147483648,-2147483648" plus its terminator fits in 32 bytes.
bool CXmlAttributeUI::set_value(POINT value)
{
  char text[32];
  std::snprintf(text, sizeof text, "%ld,%ld", static_cast<long>(value.x), static_cast<long>(value.y));
  return pugi::xml_attribute(_attr).set_value(text);
}

bool CXmlAttributeUI::set_value(SIZE value)
{
  char text[32];
  std::snprintf(text, sizeof text, "%ld,%ld", static_cast<long>(value.cx), static_cast<long>(value.cy));
  return pugi::xml_attribute(_attr).set_value(text);
}

// Four 32-bit values of at most 11 characters each plus three commas come to at most 47
// characters, inside the 64-byte buffer.
bool CXmlAttributeUI::set_value(RECT value)
{
  char text[64];
  std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", static_cast<long>(value.left), static_cast<long>(value.top),
                static_cast<long>(value.right), static_cast<long>(value.bottom));
  return pugi::xml_attribute(_attr).set_value(text);
}

// ---- CXmlNodeUI -----------------------------------------------------------------------------------

XmlNodeTypeUI CXmlNodeUI::type() const
{
  // The cast relies on XmlNodeTypeUI listing its members in the same order as pugi::xml_node_type,
  // from node_null to node_doctype.
  return static_cast<XmlNodeTypeUI>(pugi::xml_node(_root).type());
}

LPCWSTR CXmlNodeUI::name() const { return Widen(_cache, pugi::xml_node(_root).name()); }
LPCWSTR CXmlNodeUI::value() const { return Widen(_cache, pugi::xml_node(_root).value()); }

CXmlNodeUI CXmlNodeUI::parent() const { return Wrap(pugi::xml_node(_root).parent()); }
CXmlNodeUI CXmlNodeUI::root() const { return Wrap(pugi::xml_node(_root).root()); }
CXmlNodeUI CXmlNodeUI::first_child() const { return Wrap(pugi::xml_node(_root).first_child()); }
CXmlNodeUI CXmlNodeUI::last_child() const { return Wrap(pugi::xml_node(_root).last_child()); }
CXmlNodeUI CXmlNodeUI::next_sibling() const { return Wrap(pugi::xml_node(_root).next_sibling()); }
CXmlNodeUI CXmlNodeUI::previous_sibling() const { return Wrap(pugi::xml_node(_root).previous_sibling()); }

// The wide name is converted to UTF-8 first, since the parser compares names as UTF-8 bytes.
CXmlNodeUI CXmlNodeUI::next_sibling(LPCWSTR name) const
{
  return Wrap(pugi::xml_node(_root).next_sibling(ToUtf8(name).c_str()));
}

CXmlNodeUI CXmlNodeUI::previous_sibling(LPCWSTR name) const
{
  return Wrap(pugi::xml_node(_root).previous_sibling(ToUtf8(name).c_str()));
}

CXmlNodeUI CXmlNodeUI::child(LPCWSTR name) const
{
  return Wrap(pugi::xml_node(_root).child(ToUtf8(name).c_str()));
}

CXmlAttributeUI CXmlNodeUI::first_attribute() const { return Wrap(pugi::xml_node(_root).first_attribute()); }
CXmlAttributeUI CXmlNodeUI::last_attribute() const { return Wrap(pugi::xml_node(_root).last_attribute()); }

CXmlAttributeUI CXmlNodeUI::attribute(LPCWSTR name) const
{
  return Wrap(pugi::xml_node(_root).attribute(ToUtf8(name).c_str()));
}

// The key is converted once and used both for the lookup and, when there is no such child, for the
// new element appended at the end.
CXmlNodeUI CXmlNodeUI::child_auto(LPCWSTR name)
{
  pugi::xml_node node(_root);
  std::string key = ToUtf8(name);
  pugi::xml_node found = node.child(key.c_str());
  return Wrap(found ? found : node.append_child(key.c_str()));
}

CXmlAttributeUI CXmlNodeUI::attribute_auto(LPCWSTR name)
{
  pugi::xml_node node(_root);
  std::string key = ToUtf8(name);
  pugi::xml_attribute found = node.attribute(key.c_str());
  return Wrap(found ? found : node.append_attribute(key.c_str()));
}

bool CXmlNodeUI::set_name(LPCWSTR name) { return pugi::xml_node(_root).set_name(ToUtf8(name).c_str()); }
bool CXmlNodeUI::set_value(LPCWSTR value) { return pugi::xml_node(_root).set_value(ToUtf8(value).c_str()); }

namespace {
// These helpers rebuild pugi handles from the raw pointers the wrapper classes hold; T depends on
// the same enum order as type().
pugi::xml_attribute A(const CXmlAttributeUI& a) { return pugi::xml_attribute(a.internal_object()); }
pugi::xml_node N(const CXmlNodeUI& n) { return pugi::xml_node(n.internal_object()); }
pugi::xml_node_type T(XmlNodeTypeUI type) { return static_cast<pugi::xml_node_type>(type); }
}  // namespace

// When pugixml refuses an insertion it returns a null handle, and Wrap turns that into an empty
// wrapper that tests false.
CXmlAttributeUI CXmlNodeUI::append_attribute(LPCWSTR name) { return Wrap(N(*this).append_attribute(ToUtf8(name).c_str())); }
CXmlAttributeUI CXmlNodeUI::prepend_attribute(LPCWSTR name) { return Wrap(N(*this).prepend_attribute(ToUtf8(name).c_str())); }
CXmlAttributeUI CXmlNodeUI::insert_attribute_after(LPCWSTR name, const CXmlAttributeUI& attr) { return Wrap(N(*this).insert_attribute_after(ToUtf8(name).c_str(), A(attr))); }
CXmlAttributeUI CXmlNodeUI::insert_attribute_before(LPCWSTR name, const CXmlAttributeUI& attr) { return Wrap(N(*this).insert_attribute_before(ToUtf8(name).c_str(), A(attr))); }
CXmlAttributeUI CXmlNodeUI::append_copy(const CXmlAttributeUI& proto) { return Wrap(N(*this).append_copy(A(proto))); }
CXmlAttributeUI CXmlNodeUI::prepend_copy(const CXmlAttributeUI& proto) { return Wrap(N(*this).prepend_copy(A(proto))); }
CXmlAttributeUI CXmlNodeUI::insert_copy_after(const CXmlAttributeUI& proto, const CXmlAttributeUI& attr) { return Wrap(N(*this).insert_copy_after(A(proto), A(attr))); }
CXmlAttributeUI CXmlNodeUI::insert_copy_before(const CXmlAttributeUI& proto, const CXmlAttributeUI& attr) { return Wrap(N(*this).insert_copy_before(A(proto), A(attr))); }

CXmlNodeUI CXmlNodeUI::append_child(XmlNodeTypeUI type) { return Wrap(N(*this).append_child(T(type))); }
CXmlNodeUI CXmlNodeUI::prepend_child(XmlNodeTypeUI type) { return Wrap(N(*this).prepend_child(T(type))); }
CXmlNodeUI CXmlNodeUI::insert_child_after(XmlNodeTypeUI type, const CXmlNodeUI& node) { return Wrap(N(*this).insert_child_after(T(type), N(node))); }
CXmlNodeUI CXmlNodeUI::insert_child_before(XmlNodeTypeUI type, const CXmlNodeUI& node) { return Wrap(N(*this).insert_child_before(T(type), N(node))); }
CXmlNodeUI CXmlNodeUI::append_child(LPCWSTR name) { return Wrap(N(*this).append_child(ToUtf8(name).c_str())); }
CXmlNodeUI CXmlNodeUI::prepend_child(LPCWSTR name) { return Wrap(N(*this).prepend_child(ToUtf8(name).c_str())); }
CXmlNodeUI CXmlNodeUI::insert_child_after(LPCWSTR name, const CXmlNodeUI& node) { return Wrap(N(*this).insert_child_after(ToUtf8(name).c_str(), N(node))); }
CXmlNodeUI CXmlNodeUI::insert_child_before(LPCWSTR name, const CXmlNodeUI& node) { return Wrap(N(*this).insert_child_before(ToUtf8(name).c_str(), N(node))); }
CXmlNodeUI CXmlNodeUI::append_copy(const CXmlNodeUI& proto) { return Wrap(N(*this).append_copy(N(proto))); }
CXmlNodeUI CXmlNodeUI::prepend_copy(const CXmlNodeUI& proto) { return Wrap(N(*this).prepend_copy(N(proto))); }
CXmlNodeUI CXmlNodeUI::insert_copy_after(const CXmlNodeUI& proto, const CXmlNodeUI& node) { return Wrap(N(*this).insert_copy_after(N(proto), N(node))); }
CXmlNodeUI CXmlNodeUI::insert_copy_before(const CXmlNodeUI& proto, const CXmlNodeUI& node) { return Wrap(N(*this).insert_copy_before(N(proto), N(node))); }
CXmlNodeUI CXmlNodeUI::append_move(const CXmlNodeUI& moved) { return Wrap(N(*this).append_move(N(moved))); }
CXmlNodeUI CXmlNodeUI::prepend_move(const CXmlNodeUI& moved) { return Wrap(N(*this).prepend_move(N(moved))); }
CXmlNodeUI CXmlNodeUI::insert_move_after(const CXmlNodeUI& moved, const CXmlNodeUI& node) { return Wrap(N(*this).insert_move_after(N(moved), N(node))); }
CXmlNodeUI CXmlNodeUI::insert_move_before(const CXmlNodeUI& moved, const CXmlNodeUI& node) { return Wrap(N(*this).insert_move_before(N(moved), N(node))); }

// Removal frees parser memory, but the cache keeps the wide forms of the removed texts until
// Clear. A later text placed at the same address is caught by the content check in Widen.
bool CXmlNodeUI::remove_attribute(const CXmlAttributeUI& attr) { return N(*this).remove_attribute(A(attr)); }
bool CXmlNodeUI::remove_attribute(LPCWSTR name) { return N(*this).remove_attribute(ToUtf8(name).c_str()); }
bool CXmlNodeUI::remove_attributes() { return N(*this).remove_attributes(); }
bool CXmlNodeUI::remove_child(const CXmlNodeUI& node) { return N(*this).remove_child(N(node)); }
bool CXmlNodeUI::remove_child(LPCWSTR name) { return N(*this).remove_child(ToUtf8(name).c_str()); }
bool CXmlNodeUI::remove_children() { return N(*this).remove_children(); }

// ---- CXmlDocumentUI -------------------------------------------------------------------------------

CXmlDocumentUI::CXmlDocumentUI()
    : m_doc(std::make_unique<pugi::xml_document>()), m_texts(std::make_unique<detail::XmlTextCache>())
{
  // Every handle the document wraps shares this cache. `_root` stays null until a parse succeeds,
  // so an unloaded document tests as an empty node.
  _cache = m_texts.get();
}

CXmlDocumentUI::~CXmlDocumentUI() = default;

// The root is cleared before the tree is reset so the handle never points at freed nodes. The
// cache goes last, since its keys are addresses in that tree.
void CXmlDocumentUI::Reset()
{
  _root = nullptr;
  m_doc->reset();
  m_texts->Clear();
}

// For failures that are not parse errors, so no place is recorded.
bool CXmlDocumentUI::Fail(LPCWSTR error)
{
  Reset();
  m_strError = error;
  m_nErrorLine = 0;
  m_nErrorColumn = 0;
  return false;
}

namespace {

// Line and column (from 1, the column in characters) of a byte offset into UTF-8 text. The parser
// counts a byte-order mark in its offset; the mark itself takes no column.
void PlaceOfOffset(const char* text, size_t size, ptrdiff_t offset, int& line, int& column)
{
  // Only a UTF-8 byte-order mark is skipped, since the parser counts it in its offset.
  const size_t start = size >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
  // Clamps the offset into [0, size], so a negative or oversized offset cannot run past the text.
  const size_t end = std::min(size, static_cast<size_t>(std::max<ptrdiff_t>(offset, 0)));
  line = 1;
  column = 1;
  for (size_t i = start; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++column;
    }
  }
}

}  // namespace

// Resets first, so a failure never leaves an older tree behind. With parse_full, comments,
// processing instructions, declarations and the doctype are kept as nodes.
bool CXmlDocumentUI::Parse(const void* bytes, size_t size, pugi::xml_encoding encoding, const std::string* utf8)
{
  Reset();
  pugi::xml_parse_result result = m_doc->load_buffer(bytes, size, pugi::parse_full, encoding);
  if (!result) {
    // Drops whatever partial tree the failed parse built.
    m_doc->reset();
    m_strError = FromAnsi(result.description());
    m_nErrorLine = 0;
    m_nErrorColumn = 0;
    // The place comes from the caller's UTF-8 copy when there is one, otherwise from the raw bytes
    // only if the parser found them to be UTF-8; any other encoding leaves line and column at 0.
    if (utf8 != nullptr)
      PlaceOfOffset(utf8->data(), utf8->size(), result.offset, m_nErrorLine, m_nErrorColumn);
    else if (result.encoding == pugi::encoding_utf8)
      PlaceOfOffset(static_cast<const char*>(bytes), size, result.offset, m_nErrorLine, m_nErrorColumn);
    return false;
  }
  // `_root` is set only here, on success.
  _root = m_doc->internal_object();
  return true;
}

bool CXmlDocumentUI::load_buffer(const void* bytes, size_t size)
{
  return Parse(bytes, size, pugi::encoding_auto);
}

bool CXmlDocumentUI::load_string(LPCWSTR text)
{
  // A null pointer is parsed as empty text.
  if (text == nullptr)
    text = L"";
  // The parser reads wide text as UTF-8, and counts its error offset in that form.
  const std::string utf8 = ToUtf8(text);
  // The size is in bytes, not characters. The UTF-8 copy is used only to place an error.
  return Parse(text, wcslen(text) * sizeof(wchar_t), pugi::encoding_wchar, &utf8);
}

bool CXmlDocumentUI::load_file(LPCWSTR name)
{
  // Stored before any reading, so save_to_default_file uses this name even when the load fails.
  m_strFileName = name;
  CUIString path = CPaintManagerUI::GetResourcePath();
  std::vector<BYTE> bytes;

  if (CPaintManagerUI::GetResourceZip().IsEmpty()) {
    path += name;
    switch (ReadWholeFile(path, kMaxMarkupSize, bytes)) {
    case FileReadResult::Ok:
      // The read buffer holds one byte past the file's content, and that byte is left out of the
      // parse.
      return load_buffer(bytes.data(), bytes.size() - 1);
    case FileReadResult::OpenFailed:
      return Fail(L"Error opening file");
    case FileReadResult::Empty:
      return Fail(L"File is empty");
    case FileReadResult::TooLarge:
      return Fail(L"File too large");
    case FileReadResult::ShortRead:
      return Fail(L"Could not read file");
    }
    // Reached only for a result value the switch does not list.
    return Fail(L"Could not read file");
  }

  // The markup lives in the resource ZIP package.
  HZIPPACKAGE zip = CPaintManagerUI::IsCachedResourceZip() ? CPaintManagerUI::GetResourceZipHandle() : nullptr;
  const bool ownPackage = zip == nullptr && !CPaintManagerUI::IsCachedResourceZip();
  if (ownPackage) {
    zip = OpenZipPackage(CPaintManagerUI::GetResourceZipPath(), ToAnsi(CPaintManagerUI::GetResourceZipPwd()).c_str());
  }
  if (zip == nullptr)
    return Fail(L"Error opening zip file");

  CUIString member(name);
  // Backslashes become forward slashes before the lookup, so a path like "dlg\main.xml" is looked
  // up as "dlg/main.xml".
  member.Replace(L"\\", L"/");
  ZipEntryInfo entry;
  int index = -1;
  DWORD found = FindZipEntry(zip, member, true, &index, &entry);
  const wchar_t* error = nullptr;
  if (found == ZR_NOTFOUND)
    error = L"Could not find ziped file";
  else if (found != ZR_OK)
    error = L"Could not unzip file";
  else if (entry.unc_size == 0)
    error = L"File is empty";
  else if (static_cast<size_t>(entry.unc_size) > kMaxMarkupSize)
    error = L"File too large";
  if (error == nullptr) {
    // One zeroed byte beyond the content, as in the loose-file branch; only unc_size bytes are
    // parsed.
    bytes.assign(static_cast<size_t>(entry.unc_size) + 1, 0);
    DWORD unzipped = UnzipEntryToMemory(zip, index, bytes.data(), static_cast<DWORD>(entry.unc_size));
    if (unzipped != ZR_OK && unzipped != ZR_MORE)
      error = L"Could not unzip file";
  }
  // The package is closed before either failing or parsing, so a package this call opened is
  // closed on every path after opening.
  if (ownPackage)
    CloseZipPackage(zip);
  if (error != nullptr)
    return Fail(error);
  return load_buffer(bytes.data(), static_cast<size_t>(entry.unc_size));
}

// The whole tree is serialized to memory as UTF-8 and written in one call; the result is whatever
// WriteWholeFile reports.
bool CXmlDocumentUI::save_file(LPCWSTR path) const
{
  std::ostringstream out;
  m_doc->save(out, "", pugi::format_indent, pugi::encoding_utf8);
  const std::string text = out.str();
  return WriteWholeFile(path, text.data(), text.size());
}

// Passes the name given to the last load_file unchanged, without the resource path that load_file
// put in front of it.
bool CXmlDocumentUI::save_to_default_file() const
{
  return save_file(m_strFileName);
}

CUIString CXmlDocumentUI::GetError() const
{
  return m_strError;
}

}  // namespace SkinUI
