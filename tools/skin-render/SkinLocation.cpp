/*
 * Works out where a skin lives from the host path in a request and converts that into the
 * framework's view of it: a folder of loose files, a ZIP archive plus the member inside it, or a
 * single file beside its folder. LocateSkin first asks the host filesystem what the path is. It
 * then fills a SkinLocation using the "Z:" Windows paths that WindowsPathOf and FolderPathOf
 * build. For archives it opens the package to confirm the skin file is inside.
 */
#include "SkinLocation.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "skinui/utils/TextConvert.h"
#include "skinui/utils/ZipPackage.h"

namespace SkinRender {

namespace fs = std::filesystem;

namespace {

// The string is taken by value and edited in place, so "a/b" with '/' to '\' returns "a\b" and
// leaves the caller's string unchanged.
std::string Slashed(std::string path, char from, char to)
{
  std::replace(path.begin(), path.end(), from, to);
  return path;
}

bool HasZipExtension(const fs::path& path)
{
  std::string extension = path.extension().string();
  // Lowering the extension lets "Skin.ZIP" count as well; tolower gets an unsigned char so bytes
  // above 127 stay defined.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".zip";
}

// The archive must open as a package and hold the skin file (names inside an archive use "/" and
// are matched without regard to case, as the framework looks them up).
RenderStatus CheckArchive(const SkinLocation& location, const std::string& source, const std::string& skinFile,
                          std::string& error)
{
  // The folder already ends in "\", so appending the archive name gives its full Windows path.
  SkinUI::HZIPPACKAGE package = SkinUI::OpenZipPackage(location.folder + location.archive, nullptr);
  if (package == nullptr) {
    error = source + " is not a ZIP archive that can be read";
    return RenderStatus::BrokenSkin;
  }
  SkinUI::CUIString member = location.skinFile;
  member.Replace(L"\\", L"/");
  int index = -1;
  SkinUI::ZipEntryInfo entry;
  const DWORD found = SkinUI::FindZipEntry(package, member, true, &index, &entry);
  // The package is closed before the result is checked, so it is released on both outcomes.
  SkinUI::CloseZipPackage(package);
  if (found != SkinUI::ZR_OK) {
    error = "the archive " + source + " has no skin file " + skinFile;
    return RenderStatus::SkinNotFound;
  }
  return RenderStatus::Ok;
}

}  // namespace

SkinUI::CUIString WindowsPathOf(const std::string& hostPath)
{
  std::error_code failed;
  fs::path absolute = fs::absolute(fs::path(hostPath), failed);
  // If the absolute path cannot be formed, the path is used as given.
  if (failed)
    absolute = fs::path(hostPath);
  std::string path = Slashed(absolute.lexically_normal().string(), '/', '\\');
  // Trailing separators are trimmed but a lone root "\" survives; "/skins/" becomes "\skins\",
  // then "\skins", then "Z:\skins".
  while (path.size() > 1 && path.back() == '\\')
    path.pop_back();
  return SkinUI::FromUtf8(("Z:" + path).c_str());
}

SkinUI::CUIString FolderPathOf(const std::string& hostPath)
{
  SkinUI::CUIString folder = WindowsPathOf(hostPath);
  // Exactly one "\" is put back after WindowsPathOf trimmed them all.
  if (folder.IsEmpty() || folder[folder.GetLength() - 1] != L'\\')
    folder += L"\\";
  return folder;
}

RenderStatus LocateSkin(const RenderRequest& request, SkinLocation& location, std::string& error)
{
  // Reset first, so a failed call leaves empty fields rather than those of an earlier call.
  location = SkinLocation();
  if (request.source.empty()) {
    error = "no skin given: name a skin folder, a ZIP archive or a skin file";
    return RenderStatus::Usage;
  }
  std::error_code failed;
  const fs::path source(request.source);
  const fs::file_status status = fs::status(source, failed);
  if (failed || !fs::exists(status)) {
    error = "no such skin folder, archive or file: " + request.source;
    return RenderStatus::SkinNotFound;
  }

  if (fs::is_directory(status)) {
    if (request.skinFile.empty()) {
      error = "name the skin file inside the folder " + request.source + " (e.g. MainFrame.xml)";
      return RenderStatus::Usage;
    }
    // The host check uses "/" separators, while the framework gets the "\" form.
    const fs::path file = source / Slashed(request.skinFile, '\\', '/');
    if (!fs::is_regular_file(file, failed)) {
      error = "the folder " + request.source + " has no skin file " + request.skinFile;
      return RenderStatus::SkinNotFound;
    }
    location.folder = FolderPathOf(request.source);
    location.skinFile = SkinUI::FromUtf8(Slashed(request.skinFile, '/', '\\').c_str());
    location.display = (source / Slashed(request.skinFile, '\\', '/')).lexically_normal().string();
    return RenderStatus::Ok;
  }

  // A bare name such as "skin.zip" has no parent, and "." lets FolderPathOf make it absolute.
  const fs::path parent = source.has_parent_path() ? source.parent_path() : fs::path(".");
  // With a skin file named, any non-folder source is treated as an archive, whatever its
  // extension, and CheckArchive decides whether it is one.
  if (!request.skinFile.empty()) {
    location.folder = FolderPathOf(parent.string());
    location.archive = SkinUI::FromUtf8(source.filename().string().c_str());
    location.skinFile = SkinUI::FromUtf8(Slashed(request.skinFile, '/', '\\').c_str());
    location.display = request.source + ":" + request.skinFile;
    return CheckArchive(location, request.source, request.skinFile, error);
  }
  // Without a skin file, a .zip is a usage error, while any other file is itself the skin file.
  if (HasZipExtension(source)) {
    error = "name the skin file inside the archive " + request.source + " (e.g. MainFrame.xml)";
    return RenderStatus::Usage;
  }
  location.folder = FolderPathOf(parent.string());
  location.skinFile = SkinUI::FromUtf8(source.filename().string().c_str());
  location.display = request.source;
  return RenderStatus::Ok;
}

}  // namespace SkinRender
