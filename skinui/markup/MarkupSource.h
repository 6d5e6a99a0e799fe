#pragma once
#include "skinui/utils/STRINGorID.h"
#include "skinui/utils/XmlDocumentUI.h"

namespace SkinUI {

// Loads markup given in one of the three ways the framework accepts: a resource identifier (read
// from the program's resources of the given type), a markup text starting with "<", or a name read
// through the resource locations.
// The root element of a parsed document: its first element child (empty when there is none).
CXmlNodeUI RootElement(const CXmlNodeUI& document);

bool LoadMarkup(CXmlDocumentUI& document, const STRINGorID& xml, LPCWSTR type, HINSTANCE instance = nullptr);

}  // namespace SkinUI
