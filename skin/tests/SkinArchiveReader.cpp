/*
 * Opens the ZIP archive carried as a resource of the running program with the framework's ZIP
 * package reader, copies its central directory records into m_entries and unpacks single members
 * on request. OpenEmbedded must succeed first, since Read works on the handle it sets. Every
 * failure goes through Fail, which stores the message for GetError and returns false.
 */
#include "SkinArchiveReader.h"

#include "skinui/utils/TextConvert.h"
#include "skinui/utils/ZipPackageInternal.h"

SkinArchiveReader::~SkinArchiveReader()
{
    // The handle exists only if OpenEmbedded got as far as opening the package.
    if (m_zip)
        SkinUI::CloseZipPackage(m_zip);
}

// Declared const so const Read can report through the mutable m_error.
bool SkinArchiveReader::Fail(const std::string& error) const
{
    m_error = error;
    return false;
}

bool SkinArchiveReader::OpenEmbedded()
{
    // A null name gives the module of the program itself, so the resource has to be linked into
    // the test program.
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC resource = FindResourceW(self, MAKEINTRESOURCEW(130), L"ZIPRES");
    if (!resource)
        return Fail("no resource ZIPRES 130 in the test program");
    HGLOBAL loaded = LoadResource(self, resource);
    // LockResource is called only when the resource loaded.
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    DWORD size = SizeofResource(self, resource);
    if (!bytes || size == 0)
        return Fail("resource ZIPRES 130 cannot be loaded");
    m_zip = SkinUI::OpenZipPackage(bytes, size, nullptr);
    if (!m_zip)
        return Fail("resource ZIPRES 130 is not a ZIP archive");
    // The list keeps the order of the package's own entries, which the tests compare against the
    // packer's order.
    for (const SkinUI::ZipPackage::Entry& stored : m_zip->entries)
        m_entries.push_back({stored.name, stored.flags, stored.method, stored.crc, stored.compressedSize,
                             stored.uncompressedSize});
    return true;
}

bool SkinArchiveReader::Read(const std::string& name, std::string& content) const
{
    SkinUI::ZipEntryInfo info;
    int index = -1;
    if (SkinUI::FindZipEntry(m_zip, SkinUI::FromUtf8(name.c_str()), false, &index, &info) != SkinUI::ZR_OK)
        return Fail(name + ": not in the archive");
    // The buffer is sized from the entry's uncompressed size before unpacking; a zero-size member
    // gives an empty string.
    content.assign(static_cast<size_t>(info.unc_size), '\0');
    // Any result other than ZR_OK is reported together with its code.
    DWORD result = SkinUI::UnzipEntryToMemory(m_zip, index, content.data(), static_cast<DWORD>(content.size()));
    if (result != SkinUI::ZR_OK)
        return Fail(name + ": cannot be unpacked (result " + std::to_string(result) + ")");
    return true;
}
