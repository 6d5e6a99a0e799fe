#pragma once
// The framework's XML layer over pugixml. The parser works on UTF-8; every name and value handed out
// here is wide text converted at the edge and kept alive by the document for as long as the text it
// came from is unchanged.
#include <pugixml.hpp>

#include <memory>
#include <string>

#include "skinui/utils/UIGeometry.h"
#include "skinui/utils/UIString.h"

namespace SkinUI {

namespace detail {
class XmlTextCache;
}

enum XmlNodeTypeUI {
  node_null_ui,
  node_document_ui,
  node_element_ui,
  node_pcdata_ui,
  node_cdata_ui,
  node_comment_ui,
  node_pi_ui,
  node_declaration_ui,
  node_doctype_ui,
};

class CXmlAttributeUI {
public:
  CXmlAttributeUI() = default;
  explicit CXmlAttributeUI(pugi::xml_attribute_struct* attribute, detail::XmlTextCache* cache = nullptr)
      : _attr(attribute), _cache(cache) {}

  explicit operator bool() const { return _attr != nullptr; }
  bool operator!() const { return _attr == nullptr; }
  bool operator==(const CXmlAttributeUI& other) const { return _attr == other._attr; }
  bool operator!=(const CXmlAttributeUI& other) const { return _attr != other._attr; }
  bool empty() const { return _attr == nullptr; }
  pugi::xml_attribute_struct* internal_object() const { return _attr; }

  LPCWSTR name() const;
  LPCWSTR value() const;
  CXmlAttributeUI next_attribute() const;
  CXmlAttributeUI previous_attribute() const;

  LPCWSTR as_string(LPCWSTR def = L"") const;
  int as_int(int def = 0) const;
  unsigned int as_uint(unsigned int def = 0) const;
  double as_double(double def = 0) const;
  float as_float(float def = 0) const;
  bool as_bool(bool def = false) const;
  // "#AARRGGBB", "0xRRGGBB" or plain hexadecimal, after leading blanks; no implied alpha.
  DWORD as_uicolor(DWORD def = 0) const;
  CUIPoint as_point(int x = 0, int y = 0) const;
  CUISize as_size(int cx = 0, int cy = 0) const;
  CUIRect as_rect(int l = 0, int t = 0, int r = 0, int b = 0) const;

  bool set_name(LPCWSTR name);
  bool set_value(LPCWSTR value);
  bool set_value(int value);
  bool set_value(long value);
  bool set_value(unsigned int value);
  bool set_value(unsigned long value);
  bool set_value(float value);
  bool set_value(float value, int precision);
  bool set_value(double value);
  bool set_value(double value, int precision);
  bool set_value(bool value);
  bool set_uicolor(DWORD value);
  bool set_value(POINT value);
  bool set_value(SIZE value);
  bool set_value(RECT value);

private:
  pugi::xml_attribute_struct* _attr = nullptr;
  // Where the wide forms of this document's texts live (null: a process-wide cache).
  detail::XmlTextCache* _cache = nullptr;
};

class CXmlNodeUI {
public:
  CXmlNodeUI() = default;
  explicit CXmlNodeUI(pugi::xml_node_struct* node, detail::XmlTextCache* cache = nullptr)
      : _root(node), _cache(cache) {}

  explicit operator bool() const { return _root != nullptr; }
  bool operator!() const { return _root == nullptr; }
  bool operator==(const CXmlNodeUI& other) const { return _root == other._root; }
  bool operator!=(const CXmlNodeUI& other) const { return _root != other._root; }
  bool empty() const { return _root == nullptr; }
  pugi::xml_node_struct* internal_object() const { return _root; }

  XmlNodeTypeUI type() const;
  LPCWSTR name() const;
  LPCWSTR value() const;

  CXmlNodeUI parent() const;
  CXmlNodeUI root() const;
  CXmlNodeUI first_child() const;
  CXmlNodeUI last_child() const;
  CXmlNodeUI next_sibling() const;
  CXmlNodeUI previous_sibling() const;
  CXmlNodeUI next_sibling(LPCWSTR name) const;
  CXmlNodeUI previous_sibling(LPCWSTR name) const;
  CXmlNodeUI child(LPCWSTR name) const;
  CXmlAttributeUI first_attribute() const;
  CXmlAttributeUI last_attribute() const;
  CXmlAttributeUI attribute(LPCWSTR name) const;
  // The named child or attribute, appended when there is none.
  CXmlNodeUI child_auto(LPCWSTR name);
  CXmlAttributeUI attribute_auto(LPCWSTR name);

  bool set_name(LPCWSTR name);
  bool set_value(LPCWSTR value);

  CXmlAttributeUI append_attribute(LPCWSTR name);
  CXmlAttributeUI prepend_attribute(LPCWSTR name);
  CXmlAttributeUI insert_attribute_after(LPCWSTR name, const CXmlAttributeUI& attr);
  CXmlAttributeUI insert_attribute_before(LPCWSTR name, const CXmlAttributeUI& attr);
  CXmlAttributeUI append_copy(const CXmlAttributeUI& proto);
  CXmlAttributeUI prepend_copy(const CXmlAttributeUI& proto);
  CXmlAttributeUI insert_copy_after(const CXmlAttributeUI& proto, const CXmlAttributeUI& attr);
  CXmlAttributeUI insert_copy_before(const CXmlAttributeUI& proto, const CXmlAttributeUI& attr);

  CXmlNodeUI append_child(XmlNodeTypeUI type = node_element_ui);
  CXmlNodeUI prepend_child(XmlNodeTypeUI type = node_element_ui);
  CXmlNodeUI insert_child_after(XmlNodeTypeUI type, const CXmlNodeUI& node);
  CXmlNodeUI insert_child_before(XmlNodeTypeUI type, const CXmlNodeUI& node);
  CXmlNodeUI append_child(LPCWSTR name);
  CXmlNodeUI prepend_child(LPCWSTR name);
  CXmlNodeUI insert_child_after(LPCWSTR name, const CXmlNodeUI& node);
  CXmlNodeUI insert_child_before(LPCWSTR name, const CXmlNodeUI& node);
  CXmlNodeUI append_copy(const CXmlNodeUI& proto);
  CXmlNodeUI prepend_copy(const CXmlNodeUI& proto);
  CXmlNodeUI insert_copy_after(const CXmlNodeUI& proto, const CXmlNodeUI& node);
  CXmlNodeUI insert_copy_before(const CXmlNodeUI& proto, const CXmlNodeUI& node);
  CXmlNodeUI append_move(const CXmlNodeUI& moved);
  CXmlNodeUI prepend_move(const CXmlNodeUI& moved);
  CXmlNodeUI insert_move_after(const CXmlNodeUI& moved, const CXmlNodeUI& node);
  CXmlNodeUI insert_move_before(const CXmlNodeUI& moved, const CXmlNodeUI& node);

  bool remove_attribute(const CXmlAttributeUI& attr);
  bool remove_attribute(LPCWSTR name);
  bool remove_attributes();
  bool remove_child(const CXmlNodeUI& node);
  bool remove_child(LPCWSTR name);
  bool remove_children();

protected:
  CXmlNodeUI Wrap(pugi::xml_node node) const { return CXmlNodeUI(node.internal_object(), _cache); }
  CXmlAttributeUI Wrap(pugi::xml_attribute attr) const { return CXmlAttributeUI(attr.internal_object(), _cache); }

  pugi::xml_node_struct* _root = nullptr;
  detail::XmlTextCache* _cache = nullptr;
};

class CXmlDocumentUI : public CXmlNodeUI {
public:
  CXmlDocumentUI();
  ~CXmlDocumentUI();
  CXmlDocumentUI(const CXmlDocumentUI&) = delete;
  CXmlDocumentUI& operator=(const CXmlDocumentUI&) = delete;

  // Reads the named markup through the framework's resource locations: a loose file below the
  // resource path, or a member of the resource ZIP package. Files above 4 MiB are refused.
  bool load_file(LPCWSTR name);
  // Parses bytes in any encoding the parser detects; the bytes are copied.
  bool load_buffer(const void* bytes, size_t size);
  // Parses wide text in memory.
  bool load_string(LPCWSTR text);

  bool save_file(LPCWSTR path) const;
  bool save_to_default_file() const;

  // The error text of the last failed load; a successful load keeps it.
  CUIString GetError() const;
  // Where the parser stopped in the last failed parse: line and column (in characters), both
  // counted from 1. Both are 0 when the last failure was not a parse error (a missing file, say) or
  // its text was neither UTF-8 nor wide text. A successful load keeps them, as it keeps the text.
  int GetErrorLine() const { return m_nErrorLine; }
  int GetErrorColumn() const { return m_nErrorColumn; }

private:
  // `utf8` is the text as the parser sees it, used to turn the parser's offset into a place; null
  // when the text is in another encoding.
  bool Parse(const void* bytes, size_t size, pugi::xml_encoding encoding, const std::string* utf8 = nullptr);
  bool Fail(LPCWSTR error);
  void Reset();

  std::unique_ptr<pugi::xml_document> m_doc;
  std::unique_ptr<detail::XmlTextCache> m_texts;
  CUIString m_strFileName;
  CUIString m_strError;
  int m_nErrorLine = 0;
  int m_nErrorColumn = 0;
};

}  // namespace SkinUI
