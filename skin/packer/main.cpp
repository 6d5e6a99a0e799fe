// Packs the skin folder into the archive the installer embeds.
//
// usage: skin-pack <archive> <source folder> <entry>...
// Each entry is "Dir/" (a directory entry), "store:path", "deflate:path" or a plain path (deflated);
// the archive holds the entries in exactly this order.

#include "ZipWriter.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Reads the whole file in 64 KiB chunks; fread returns 0 both at the end and on an error, so
// ferror tells them apart, and an empty file gives empty content and true.
bool ReadFile(const std::string& path, std::vector<uint8_t>& content)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    content.clear();
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        content.insert(content.end(), buffer, buffer + got);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

bool AddEntry(ZipWriter& zip, const std::string& folder, const std::string& entry)
{
    // Only the first colon separates the kind from the path, so "store:a:b" stores the path "a:b";
    // a name ending in "/" counts as a directory only without a colon.
    const size_t colon = entry.find(':');
    if (colon == std::string::npos && !entry.empty() && entry.back() == '/')
        return zip.AddDirectory(entry);
    // A plain path means deflate; any other prefix than "store" or "deflate" is refused.
    const std::string kind = colon == std::string::npos ? "deflate" : entry.substr(0, colon);
    if (kind != "store" && kind != "deflate") {
        std::fprintf(stderr, "skin-pack: entry must be Dir/, store:path, deflate:path or path: %s\n", entry.c_str());
        return false;
    }
    // The member name is the path relative to the folder, exactly as given on the command line.
    const std::string name = colon == std::string::npos ? entry : entry.substr(colon + 1);
    std::vector<uint8_t> content;
    if (!ReadFile(folder + "/" + name, content)) {
        std::fprintf(stderr, "skin-pack: cannot read %s/%s\n", folder.c_str(), name.c_str());
        return false;
    }
    // A "store:" or "deflate:" path ending in "/" reaches AddFile, which refuses it.
    return zip.AddFile(name, content, kind == "store" ? ZipWriter::Method::Stored : ZipWriter::Method::Deflated);
}

}  // namespace

// argv[1] is the archive, argv[2] the folder and argv[3] onwards the entries in archive order;
// exit code 2 means wrong usage, 1 a failed entry or save.
int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: skin-pack <archive> <source folder> <entry>...\n");
        return 2;
    }
    ZipWriter zip;
    for (int i = 3; i < argc; ++i) {
        if (!AddEntry(zip, argv[2], argv[i])) {
            // Read and parse errors are printed by AddEntry and leave the writer's error empty;
            // only writer errors are printed here.
            if (!zip.GetError().empty())
                std::fprintf(stderr, "skin-pack: %s\n", zip.GetError().c_str());
            return 1;
        }
    }
    // Nothing is written until every entry has been added, so a bad entry leaves no archive
    // behind.
    if (!zip.Save(argv[1])) {
        std::fprintf(stderr, "skin-pack: %s\n", zip.GetError().c_str());
        return 1;
    }
    return 0;
}
