/*
 * Turns the three accepted forms of markup into a parsed document and finds its root element, for
 * the resource index, language files and skins.
 */
#include "skinui/markup/MarkupSource.h"

#include "skinui/core/RenderEngine.h"

namespace SkinUI {

CXmlNodeUI RootElement(const CXmlNodeUI& document)
{
  CXmlNodeUI node = document.first_child();
  while (node && node.type() != node_element_ui)
    node = node.next_sibling();
  return node;
}

bool LoadMarkup(CXmlDocumentUI& document, const STRINGorID& xml, LPCWSTR type, HINSTANCE instance)
{
  if (xml.IsId()) {
    LPBYTE bytes = nullptr;
    DWORD size = CRenderEngine::LoadImage2Memory(xml, type, bytes, instance);
    bool loaded = size > 0 && document.load_buffer(bytes, size);
    CRenderEngine::FreeMemory(bytes);
    return loaded;
  }
  if (xml.m_lpstr == nullptr)
    return false;
  // A leading "<" marks inline markup, as in L"<Res/>"; anything else, such as L"skin.xml", is
  // handed to load_file as a file name.
  if (xml.m_lpstr[0] == L'<')
    return document.load_string(xml.m_lpstr);
  return document.load_file(xml.m_lpstr);
}

}  // namespace SkinUI
