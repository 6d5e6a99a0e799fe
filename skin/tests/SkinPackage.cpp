/*
 * Gives all skin tests one shared SkinArchiveReader and helpers that turn a missing or broken
 * member into a non-fatal gtest failure, so the calling test goes on with an empty string or
 * false.
 */
#include "SkinPackage.h"

#include <gtest/gtest.h>

const SkinArchiveReader& SkinArchive()
{
    // Function-local statics open the archive once, on the first call; a failed open is reported
    // again at every call.
    static SkinArchiveReader archive;
    static const bool opened = archive.OpenEmbedded();
    if (!opened)
        ADD_FAILURE() << archive.GetError();
    return archive;
}

std::string ReadSkinMember(const std::string& name)
{
    std::string content;
    if (!SkinArchive().Read(name, content))
        ADD_FAILURE() << SkinArchive().GetError();
    // Empty when the member could not be read.
    return content;
}

// The XML is parsed from the unpacked bytes with the given pugixml options; the failure message
// names the member and the byte offset.
bool LoadSkinXml(const std::string& name, pugi::xml_document& document, unsigned options)
{
    const std::string content = ReadSkinMember(name);
    const pugi::xml_parse_result result = document.load_buffer(content.data(), content.size(), options);
    if (!result) {
        ADD_FAILURE() << name << ": " << result.description() << " at offset " << result.offset;
        return false;
    }
    return true;
}
