// Where a local file's archive copy lives below the storage root, the long-path form and
// the attributes of archive copies, status files and local files.
#include <cstring>
#include <vector>

#include "fileshare_internal.h"

namespace fileshare {

bool g_windows9x = false;

// Copies all of the text or nothing: a text of size characters or more returns false and leaves
// the buffer as it was, since the NUL needs a byte too. Null counts as an empty text.
bool CopyBounded(char* buffer, size_t size, const char* text) {
  const size_t length = text ? strlen(text) : 0;
  if (length >= size) return false;
  memcpy(buffer, text ? text : "", length);
  buffer[length] = '\0';
  return true;
}

// Stores the root without its closing backslash and counts its parts for ArchivePath:
// "s:\arch\proj" has depth 3, "\\srv\share\x" has 5 because the two leading backslashes count. An
// empty or overlong root leaves an empty one, which ArchivePath refuses. root must not point into
// context.storageRoot, which is cleared first.
void SetStorageRoot(ProviderContext& context, const char* root) {
  context.storageRoot[0] = '\0';
  context.storageDepth = 0;
  if (!root || !*root || !CopyBounded(context.storageRoot, sizeof context.storageRoot, root)) return;
  size_t length = strlen(context.storageRoot);
  if (context.storageRoot[length - 1] == '\\') context.storageRoot[--length] = '\0';
  context.storageDepth = 1;
  for (size_t i = 0; i + 1 < length; ++i)
    if (context.storageRoot[i] == '\\') ++context.storageDepth;
}

std::string FullPath(const char* path) {
  if (!path || !*path) return {};
  char* part = nullptr;
  // Asked with no buffer, the call returns the size including the NUL; the second call returns the
  // length without it. A second result of needed or more means the path grew in between, and is
  // treated as a failure.
  const DWORD needed = GetFullPathNameA(path, 0, nullptr, &part);
  if (!needed) return {};
  std::string full(needed, '\0');
  const DWORD length = GetFullPathNameA(path, needed, full.data(), &part);
  if (!length || length >= needed) return {};
  full.resize(length);
  return full;
}

// Expects a full path, as Windows doesn't resolve "." or ".." behind the prefix. "\\srv\share\a"
// becomes "\\?\UNC\srv\share\a".
std::string LongPath(const std::string& path) {
  if (g_windows9x || path.rfind("\\\\?\\", 0) == 0) return path;
  if (path.rfind("\\\\", 0) == 0) return "\\\\?\\UNC\\" + path.substr(2);
  return "\\\\?\\" + path;
}

std::string ShortOfLongPath(const std::string& path) {
  if (path.rfind("\\\\?\\UNC\\", 0) == 0) return "\\\\" + path.substr(8);
  if (path.rfind("\\\\?\\", 0) == 0) return path.substr(4);
  return path;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // The invalid value has all bits set, the folder bit included, so it must be ruled out first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A file whose attributes are already the ones asked for is left alone.
void MakeReadOnly(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  // Only the archive bit survives; other attributes, such as hidden, are dropped.
  const DWORD wanted = FILE_ATTRIBUTE_READONLY | (attributes & FILE_ATTRIBUTE_ARCHIVE);
  if (attributes != wanted) SetFileAttributesA(path.c_str(), wanted);
}

void MakeWritable(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it is used just when no archive bit is
  // kept.
  const DWORD wanted = (attributes & FILE_ATTRIBUTE_ARCHIVE) ? FILE_ATTRIBUTE_ARCHIVE : FILE_ATTRIBUTE_NORMAL;
  if (attributes != wanted) SetFileAttributesA(path.c_str(), wanted);
}

namespace {

std::vector<std::string> Parts(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t slash = path.find('\\', start);
    parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // A closing backslash leaves an empty last part: "c:\" gives just "c:". A share path keeps its
  // two empty leading parts, which RootParts counts in its 4.
  if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
  return parts;
}

// How many leading parts of the storage root name its share (\\server\share) or drive.
long RootParts(const char* root) {
  if (root[0] == '\\' && root[1] == '\\') return 4;
  return 1;
}

// Makes every folder of `path` after its first `from` characters.
void MakeFolders(const std::string& path, size_t from) {
  // The text after the last backslash is the file name, so no folder is made for it. A folder that
  // already exists makes the call fail harmlessly.
  for (size_t slash = path.find('\\', from); slash != std::string::npos; slash = path.find('\\', slash + 1))
    CreateDirectoryA(LongPath(path.substr(0, slash)).c_str(), nullptr);
}

}  // namespace

SCCRTN ArchivePath(ProviderContext& context, const char* localFile, bool create, std::string* archive) {
  // Lowers the caller's own copy of the local root in place.
  CharLowerA(context.localRoot);
  const std::string file = FullPath(localFile);
  const std::string local = FullPath(context.localRoot);
  if (file.empty() || local.empty() || !context.storageRoot[0]) return SCC_E_ACCESSFAILURE;
  const std::string storage = context.storageRoot;
  const bool rootEndsInSlash = local.back() == '\\';
  // The character after the root must be a backslash, or "c:\work2\a" would pass as lying below
  // "c:\work".
  if (file.size() > local.size() && _strnicmp(file.c_str(), local.c_str(), local.size()) == 0 &&
      (rootEndsInSlash || file[local.size()] == '\\')) {
    const std::string relative = file.substr(local.size() + (rootEndsInSlash ? 0 : 1));
    if (relative.empty()) return SCC_E_ACCESSFAILURE;
    *archive = storage + "\\" + relative;
    if (create) MakeFolders(*archive, storage.size() + 1);
    *archive = LongPath(*archive);
    return SCC_OK;
  }
  // Outside the local root: the archive base climbs from the storage root as far as the
  // file's deepest common folder with the local root lies above it.
  const std::vector<std::string> fileParts = Parts(file), localParts = Parts(local);
  size_t common = 0;
  while (common < fileParts.size() && common < localParts.size() &&
         _stricmp(fileParts[common].c_str(), localParts[common].c_str()) == 0)
    ++common;
  if (common == 0 || common >= fileParts.size()) return SCC_E_ACCESSFAILURE;
  // With local root "c:\work\proj\app", storage "s:\arch\proj\app" and file "c:\work\lib\x.srd", 2
  // parts are common, below is 2 and kept is 4 - 2 = 2. The cut falls after the second backslash,
  // "s:\arch\", and the archive is "s:\arch\lib\x.srd".
  const long below = static_cast<long>(localParts.size() - common);
  const long kept = context.storageDepth - below;
  // The climb may not go above the drive or the share itself.
  if (kept < RootParts(context.storageRoot)) return SCC_E_ACCESSFAILURE;
  size_t cut = 0;
  for (long seen = 0; seen < kept; ++cut)
    if (cut >= storage.size()) return SCC_E_ACCESSFAILURE;
    else if (storage[cut] == '\\') ++seen;
  std::string path = storage.substr(0, cut);
  const size_t base = path.size();
  for (size_t i = common; i < fileParts.size(); ++i) path += (i > common ? "\\" : "") + fileParts[i];
  if (create) MakeFolders(path, base);
  *archive = LongPath(path);
  return SCC_OK;
}

}  // namespace fileshare
