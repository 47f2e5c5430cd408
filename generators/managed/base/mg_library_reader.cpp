// The managed generators' library reader and run-time library steps (mg_library_reader.h).
#include "mg_library_reader.h"

#include <windows.h>

#include <cwctype>

#include "kxgenshare/kxgenshare.h"
#include "kxgenshare/kxgenshare_names.h"
#include "kxlibformat.h"
#include "kxruntime/rt_session.h"
#include "mg_module.h"

namespace kxmg {
namespace {

using kxlibfile::ReadU16;
using kxlibfile::ReadU32;

constexpr UINT kRuntimeLibraryFailed = 125;
constexpr UINT kWarningCaption = 130;
constexpr UINT kLibraryListDiffers = 135;
constexpr UINT kLibraryListUpdated = 137;

// Fields of the Unicode library form that the reader uses.
constexpr uint32_t kTrailerSize = 512;
constexpr uint32_t kProductAt = 4;
constexpr uint32_t kVersionAt = 32;
constexpr uint32_t kEntryTime = 20;
constexpr uint32_t kEntryNameLength = 26;
constexpr uint32_t kEntryName = 28;

bool ReadAt(HANDLE file, uint64_t offset, void* data, uint32_t size) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  DWORD read = 0;
  return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ReadFile(file, data, size, &read, nullptr) && read == size;
}

std::wstring Extension(const std::wstring& path) {
  const size_t dot = path.rfind(L'.');
  if (dot == std::wstring::npos || path.find(L'\\', dot) != std::wstring::npos) return std::wstring();
  std::wstring extension = path.substr(dot + 1);
  for (wchar_t& c : extension) c = static_cast<wchar_t>(towlower(c));
  return extension;
}

// The terminated UTF-16 text at a byte offset of a buffer, within `limit` bytes.
bool TextIn(const uint8_t* bytes, uint32_t at, uint32_t limit, std::wstring& text) {
  text.clear();
  for (uint32_t i = at; i + 1 < limit; i += 2) {
    const wchar_t c = static_cast<wchar_t>(ReadU16(bytes + i));
    if (c == 0) return true;
    text += c;
  }
  return false;
}

bool EndsWith(const std::wstring& text, const wchar_t* tail) {
  const size_t n = wcslen(tail);
  return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

bool LastWriteTime(const std::wstring& path, FILETIME& time) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool timed = GetFileTime(file, nullptr, nullptr, &time) != FALSE;
  CloseHandle(file);
  return timed;
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

// Deletes a file of that name when it can be opened for reading.
void DeleteReadable(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  CloseHandle(file);
  DeleteFileW(path.c_str());
}

// RtBuildRuntimeLibrary into `path`, the libraries each with the mode; the written paths freed.
bool BuildInto(RtSession* session, const std::wstring& path, const std::vector<std::wstring>& libraries, int mode) {
  std::vector<const wchar_t*> paths;
  for (const std::wstring& library : libraries) paths.push_back(library.c_str());
  const std::vector<int> modes(libraries.size(), mode);
  wchar_t** written = nullptr;
  int writtenCount = 0;
  const wchar_t* message = nullptr;
  const int built = RtBuildRuntimeLibrary(session, path.c_str(), static_cast<int>(paths.size()), paths.data(),
                                          modes.data(), 0, nullptr, nullptr, &written, &writtenCount, &message);
  if (written) RtSessionFree(session, written);
  return built != 0;
}

}  // namespace

// ---- KXLibReader.

KXLibReader::KXLibReader(const std::wstring& path) : path_(path) {
  if (path_.find(L'\\') == std::wstring::npos && !path_.empty()) {
    wchar_t found[MAX_PATH] = L"";
    const DWORD n = SearchPathW(nullptr, path_.c_str(), nullptr, MAX_PATH, found, nullptr);
    if (n > 0 && n < MAX_PATH) path_ = found;
  }
  file_ = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file_ == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER size{};
  GetFileSizeEx(file_, &size);
  size_ = static_cast<uint64_t>(size.QuadPart);
  const std::wstring extension = Extension(path_);
  if ((extension == L"ocx" || extension == L"dll" || extension == L"exe") && size_ >= kTrailerSize) {
    uint8_t trailer[8] = {};
    if (ReadAt(file_, size_ - kTrailerSize, trailer, sizeof trailer) && memcmp(trailer, "TRL*", 4) == 0)
      start_ = ReadU32(trailer + 4);
  }
  header_.assign(kHeaderSize, 0);
  bool library =
      static_cast<uint64_t>(start_) + kHeaderSize <= size_ && ReadAt(file_, start_, header_.data(), kHeaderSize);
  std::wstring product;
  std::wstring version;
  library = library && TextIn(header_.data(), kProductAt, kVersionAt, product) && product == L"Korvexstudio";
  if (library) {
    TextIn(header_.data(), kVersionAt, kRootOffset, version);
    static const wchar_t* const kVersions[] = {L"0200", L"0300", L"0400", L"0500", L"0600", L"0700"};
    bool known = false;
    for (const wchar_t* v : kVersions) known = known || version.compare(0, 4, v) == 0;
    library = known && version.size() >= 4;
  }
  if (!library) {
    CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    header_.clear();
  }
}

KXLibReader::~KXLibReader() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

bool KXLibReader::ReadNode(uint32_t offset) {
  if (!IsOpen() || offset == 0) return false;
  if (offset == RootOffset()) {
    nodeIsRoot_ = true;
    return true;
  }
  // Another node lies behind the header and wholly inside the file.
  if (static_cast<uint64_t>(offset) < static_cast<uint64_t>(start_) + kHeaderSize ||
      static_cast<uint64_t>(offset) + kNodeSize > size_)
    return false;
  nodeIsRoot_ = false;
  if (offset == nodeOffset_ && !node_.empty()) return true;
  node_.assign(kNodeSize, 0);
  if (!ReadAt(file_, offset, node_.data(), kNodeSize)) {
    nodeOffset_ = 0;
    return false;
  }
  nodeOffset_ = offset;
  return true;
}

bool KXLibReader::NameAt(uint32_t at, std::wstring& name) const {
  return at >= kEntryName && at < kNodeSize && TextIn(Node(), at, kNodeSize, name);
}

int KXLibReader::FindLibraryEntry(const std::wstring& name, uint32_t nodeOffset, int* direction) {
  std::set<uint32_t> seen;
  for (uint32_t offset = nodeOffset; offset != 0;) {
    if (!seen.insert(offset).second) return kNotFound;  // a node met again: the tree loops
    if (!ReadNode(offset)) return kReadError;
    const uint8_t* node = Node();
    const uint32_t firstAt = ReadU16(node + 22);
    if (firstAt == 0) return kNotFound;
    const uint32_t lastAt = ReadU16(node + 18);
    std::wstring first;
    std::wstring last;
    if (!NameAt(firstAt, first) || !NameAt(lastAt, last)) return kNotFound;
    // Entries are scanned by the entry layout; every step stays inside the node.
    auto scan = [&](bool& found) {
      const uint32_t count = ReadU16(node + 20);
      uint32_t at = 32;
      for (uint32_t i = 0; i < count && at + kEntryName <= kNodeSize; ++i) {
        const uint32_t nameBytes = ReadU16(node + at + kEntryNameLength);
        std::wstring entry;
        if (nameBytes < 2 || !NameAt(at + kEntryName, entry)) break;
        if (entry == name) {
          foundTime_ = ReadU32(node + at + kEntryTime);
          found = true;
          return;
        }
        at += kEntryName + nameBytes;
      }
    };
    bool found = false;
    if (name < first) {
      if (direction) *direction = -1;
      offset = ReadU32(node + 4);
      continue;
    }
    if (name > last) {
      if (direction) *direction = 1;
      offset = ReadU32(node + 12);
      continue;
    }
    if (direction) *direction = 0;
    scan(found);
    return found ? kFound : kNotFound;
  }
  return kNotFound;
}

void KXLibReader::CollectEntryNames(uint32_t nodeOffset, std::vector<std::wstring>& names) {
  // A node's entries, then its left subtree, then its right one; a node met again (a tree
  // that loops) is not walked again, and the walk keeps its own stack however deep the
  // tree is.
  std::set<uint32_t> seen;
  std::vector<uint32_t> pending{nodeOffset};
  while (!pending.empty()) {
    const uint32_t offset = pending.back();
    pending.pop_back();
    if (offset == 0 || !seen.insert(offset).second || !ReadNode(offset)) continue;
    const uint8_t* node = Node();
    if (ReadU16(node + 22) != 0) {
      const uint32_t count = ReadU16(node + 20);
      uint32_t at = 32;
      for (uint32_t i = 0; i < count && at + kEntryName <= kNodeSize; ++i) {
        const uint32_t nameBytes = ReadU16(node + at + kEntryNameLength);
        std::wstring entry;
        if (nameBytes < 2 || !NameAt(at + kEntryName, entry)) break;
        names.push_back(entry);
        at += kEntryName + nameBytes;
      }
    }
    pending.push_back(ReadU32(node + 12));
    pending.push_back(ReadU32(node + 4));
  }
}

const std::vector<std::wstring>& KXLibReader::ListReportSources() {
  if (sourcesListed_ || !IsOpen()) return sources_;
  sourcesListed_ = true;
  std::vector<std::wstring> names;
  CollectEntryNames(RootOffset(), names);
  for (const std::wstring& name : names) {
    if (name.find(L' ') != std::wstring::npos || name.size() <= 3) continue;
    if (EndsWith(name, L".srd") || EndsWith(name, L".srp") || EndsWith(name, L".srq")) sources_.push_back(name);
  }
  return sources_;
}

bool KXLibReader::HasReportSourceNewerThan(const FILETIME& time) {
  for (const std::wstring& name : ListReportSources()) {
    const uint32_t seconds = FindLibraryEntry(name, RootOffset(), nullptr) == kFound ? foundTime_ : 0;
    // Seconds since 1970 as 100-nanosecond units since 1601.
    const uint64_t units = (static_cast<uint64_t>(seconds) + 11644473600ull) * 10000000ull;
    FILETIME entry;
    entry.dwLowDateTime = static_cast<DWORD>(units);
    entry.dwHighDateTime = static_cast<DWORD>(units >> 32);
    if (CompareFileTime(&entry, &time) > 0) return true;
  }
  return false;
}

// ---- The run-time library steps.

std::wstring RuntimeLibraryName(const std::wstring& library, const std::wstring& outputFolder) {
  std::wstring name;
  if (outputFolder.empty()) {
    name = library;
  } else {
    const size_t slash = library.rfind(L'\\');
    std::wstring file = slash == std::wstring::npos ? library : library.substr(slash + 1);
    if (file.size() > 259) file.resize(259);
    name = outputFolder + L"\\" + file;
  }
  if (!name.empty()) name.back() = L'd';
  return name;
}

int IsRuntimeLibraryOutdated(const std::wstring& library, const std::wstring& outputFolder) {
  if (outputFolder.empty()) return 1;
  FILETIME libraryTime;
  if (!LastWriteTime(library, libraryTime)) return 1;
  FILETIME runtimeTime;
  if (!LastWriteTime(RuntimeLibraryName(library, outputFolder), runtimeTime)) return 1;
  if (CompareFileTime(&libraryTime, &runtimeTime) <= 0) return 0;
  KXLibReader reader(library);
  return reader.HasReportSourceNewerThan(runtimeTime) ? 1 : 0;
}

int RegenerateRuntimeLibraries(RuntimeLibrarySink& sink, const std::vector<std::wstring>& libraries,
                               const std::wstring& outputFolder, bool checkDates) {
  std::vector<std::wstring> chosen;
  for (const std::wstring& library : libraries)
    if (IsKXLFileName(library.c_str()) && DoesFileExist(library.c_str()) &&
        (!checkDates || IsRuntimeLibraryOutdated(library, outputFolder)))
      chosen.push_back(library);
  if (chosen.empty()) return 1;
  bool built = false;
  for (const std::wstring& library : chosen) {
    const std::wstring runtime = RuntimeLibraryName(library, outputFolder);
    DeleteReadable(runtime);
    built = BuildInto(sink.Session(), runtime, {library}, 3);
  }
  if (built) return 1;
  ReportErrorTo(sink, LoadShareText(kRuntimeLibraryFailed), std::wstring());
  return 0;
}

int BuildRuntimeLibraries(RuntimeLibrarySink& sink, const std::vector<std::wstring>& libraries,
                          const std::wstring& runtimeLibrary) {
  std::wstring runtime = runtimeLibrary.substr(0, 259);
  if (!runtime.empty()) runtime.back() = L'd';
  DeleteReadable(runtime);
  if (!runtime.empty() && BuildInto(sink.Session(), runtime, libraries, 2)) return 1;
  ReportErrorTo(sink, LoadShareText(kRuntimeLibraryFailed), std::wstring());
  return 0;
}

int CheckLibraryList(RuntimeLibrarySink& sink, const std::vector<std::wstring>& libraries, bool interactive) {
  if (libraries.empty()) return 1;
  std::vector<std::wstring> current;
  const std::wstring path = sink.LibrarySearchPath();
  for (size_t at = 0; at <= path.size();) {
    size_t end = path.find(L';', at);
    if (end == std::wstring::npos) end = path.size();
    if (end > at) current.push_back(Lower(path.substr(at, end - at)));
    at = end + 1;
  }
  const std::wstring folder = sink.TargetFolder();
  for (const std::wstring& library : libraries) {
    std::wstring text = library;
    const wchar_t* absolute = GENTOR_GetAbsoluteName(text.data(), folder.c_str());
    const std::wstring wanted = Lower(absolute ? absolute : library);
    bool present = false;
    for (const std::wstring& entry : current) present = present || entry == wanted;
    if (present) continue;
    if (interactive) sink.ShowBox(LoadShareText(kLibraryListUpdated), LoadShareText(kWarningCaption), MB_OK);
    else ReportErrorTo(sink, LoadShareText(kLibraryListDiffers), std::wstring());
    return 0;
  }
  return 1;
}

}  // namespace kxmg
