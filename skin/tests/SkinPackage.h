#pragma once

#include "SkinArchiveReader.h"

#include <pugixml.hpp>

#include <string>

// Access to the built skin archive shared by the skin tests. The archive is opened once per
// test program; the helpers record a test failure when a member is missing or damaged.
const SkinArchiveReader& SkinArchive();
std::string ReadSkinMember(const std::string& name);
// Parses an XML member of the archive; an unreadable or malformed member fails the test.
bool LoadSkinXml(const std::string& name, pugi::xml_document& document,
                 unsigned options = pugi::parse_default);
