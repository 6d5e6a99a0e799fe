// Feeds arbitrary bytes to the XML layer and walks whatever tree comes out, reading every name, value
// and the framework's attribute conversions.
#include <cstddef>
#include <cstdint>

#include "skinui/utils/XmlDocumentUI.h"

using namespace SkinUI;

namespace {

void Walk(const CXmlNodeUI& node, int depth)
{
  if (depth > 64)
    return;
  (void)node.name();
  (void)node.value();
  for (CXmlAttributeUI attr = node.first_attribute(); attr; attr = attr.next_attribute()) {
    (void)attr.name();
    (void)attr.as_uicolor();
    (void)attr.as_rect();
    (void)attr.as_size();
    (void)attr.as_int();
  }
  for (CXmlNodeUI child = node.first_child(); child; child = child.next_sibling())
    Walk(child, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  CXmlDocumentUI document;
  if (document.load_buffer(data, size))
    Walk(document, 0);
  return 0;
}
