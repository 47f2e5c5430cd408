// The consolidated run-time libraries of a deployment (RtBuildRuntimeLibrary): the objects
// of a session's libraries, each its compiled entry with its source entry, put beside their
// library or together into one library, the named classes with the objects their sources
// name.
#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "rt_internal.h"

namespace {

// The extensions of the eleven object kinds; a source entry is ".sr" and a letter.
const wchar_t* const kObjectExtensions[] = {L"apl", L"gvo", L"fun", L"men", L"pip", L"jjj",
                                            L"xxy", L"qry", L"str", L"udo", L"win"};

thread_local std::wstring t_message;

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

// The object an entry belongs to: its name before the extension, empty for an entry that is
// no object's. `source` tells a source entry.
std::wstring ObjectOf(const std::wstring& entry, bool& source) {
  source = false;
  const size_t dot = entry.rfind(L'.');
  if (dot == std::wstring::npos || dot == 0) return std::wstring();
  const std::wstring extension = Lower(entry.substr(dot + 1));
  if (extension.size() == 3 && extension.compare(0, 2, L"sr") == 0 && extension != L"srj") {
    source = true;
    return Lower(entry.substr(0, dot));
  }
  for (const wchar_t* known : kObjectExtensions)
    if (extension == known) return Lower(entry.substr(0, dot));
  return std::wstring();
}

struct Object {
  std::vector<std::wstring> entries;  // as stored
  std::wstring source;                // the source entry, empty when none
};

struct Library {
  std::wstring path;
  int mode = 0;
  std::vector<std::wstring> entries;       // every entry, in directory order
  std::map<std::wstring, Object> objects;  // by lower-cased name
};

int Collect(KcLibEntryRecord* record, void* data) {
  if (record && record->name) static_cast<std::vector<std::wstring>*>(data)->push_back(record->name);
  return 0;
}

bool Fail(const std::wstring& text) {
  t_message = text;
  return false;
}

bool ReadLibrary(KCPOOL pool, Library& library) {
  KCLIB lib = KcLibOpen(pool, library.path.c_str(), KC_LIB_READ, 0);
  if (!lib) return Fail(L"the library " + library.path + L" cannot be opened");
  const int listed = KcLibEnumEntries(lib, L".*", Collect, &library.entries);
  KcLibClose(lib);
  if (listed < 0) return Fail(L"the entries of " + library.path + L" cannot be read");
  for (const std::wstring& entry : library.entries) {
    bool source = false;
    const std::wstring name = ObjectOf(entry, source);
    if (name.empty()) continue;
    Object& object = library.objects[name];
    object.entries.push_back(entry);
    if (source) object.source = entry;
  }
  return true;
}

// The identifiers of an object's source text, lower-cased.
std::set<std::wstring> NamesIn(KCPOOL pool, const Library& library, const Object& object) {
  std::set<std::wstring> names;
  if (object.source.empty()) return names;
  KCLIB lib = KcLibOpen(pool, library.path.c_str(), KC_LIB_READ, 0);
  if (!lib) return names;
  std::wstring text;
  if (KcLibEntryOpen(lib, object.source.c_str(), KC_LIB_READ, nullptr) == 0) {
    wchar_t chunk[1024];
    int n = 0;
    while ((n = KcLibEntryRead(lib, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(n) / 2);
    KcLibEntryClose(lib);
  }
  KcLibClose(lib);
  std::wstring word;
  auto end = [&] {
    if (!word.empty()) names.insert(Lower(word));
    word.clear();
  };
  for (wchar_t c : text) {
    if (iswalnum(c) || c == L'_' || c == L'$' || c == L'#' || c == L'%' || c == L'-') word += c;
    else end();
  }
  end();
  return names;
}

// Copies the entries into the open target; a name the target holds already is kept.
bool CopyEntries(KCLIB target, std::set<std::wstring>& taken, const Library& from,
                 const std::vector<std::wstring>& entries) {
  KCLIB source = KcLibOpen(nullptr, from.path.c_str(), KC_LIB_READ, 0);
  if (!source) return Fail(L"the library " + from.path + L" cannot be opened");
  bool ok = true;
  for (const std::wstring& entry : entries) {
    if (!taken.insert(Lower(entry)).second) continue;
    KcLibEntryRecord description{};
    if (KcLibEntryGetComment(source, entry.c_str(), &description) != 0 ||
        KcLibEntryOpen(source, entry.c_str(), KC_LIB_READ, nullptr) != 0) {
      ok = Fail(L"the entry " + entry + L" of " + from.path + L" cannot be read");
      break;
    }
    std::vector<unsigned char> body;
    unsigned char chunk[4096];
    int n = 0;
    while ((n = KcLibEntryRead(source, chunk, sizeof chunk)) > 0) body.insert(body.end(), chunk, chunk + n);
    KcLibEntryClose(source);
    if (n < 0) {
      ok = Fail(L"the entry " + entry + L" of " + from.path + L" cannot be read");
      break;
    }
    description.name = nullptr;
    if (KcLibEntryOpen(target, entry.c_str(), KC_LIB_READWRITE, &description) != 0 ||
        (!body.empty() &&
         KcLibEntryWrite(target, body.data(), static_cast<uint32_t>(body.size())) != static_cast<int>(body.size())) ||
        KcLibEntryClose(target) != 0) {
      ok = Fail(L"the entry " + entry + L" cannot be written");
      break;
    }
  }
  KcLibClose(source);
  return ok;
}

bool PutFile(KCLIB target, std::set<std::wstring>& taken, const std::wstring& file) {
  std::ifstream in(file.c_str(), std::ios::binary);
  if (!in) return Fail(L"the resource " + file + L" cannot be read");
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t slash = file.find_last_of(L"\\/");
  const std::wstring name = slash == std::wstring::npos ? file : file.substr(slash + 1);
  if (name.empty() || name.size() > KC_LIB_MAX_NAME) return Fail(L"the resource " + file + L" has no entry name");
  taken.insert(Lower(name));
  if (KcLibEntryOpen(target, name.c_str(), KC_LIB_READWRITE, nullptr) != 0 ||
      (!bytes.empty() &&
       KcLibEntryWrite(target, bytes.data(), static_cast<uint32_t>(bytes.size())) != static_cast<int>(bytes.size())) ||
      KcLibEntryClose(target) != 0)
    return Fail(L"the resource " + file + L" cannot be written");
  return true;
}

// The library's resource list: entry "resources.kxr", the entry names of the resource files
// in their order, each followed by a line feed (UTF-16, no byte-order mark). A resource file
// that took that name already fails the build.
bool PutResourceList(KCLIB target, std::set<std::wstring>& taken, const std::vector<std::wstring>& files) {
  static const wchar_t kList[] = L"resources.kxr";
  if (!taken.insert(kList).second) return Fail(L"a resource file is named resources.kxr, the resource list's entry");
  std::wstring text;
  for (const std::wstring& file : files) {
    const size_t slash = file.find_last_of(L"\\/");
    text += (slash == std::wstring::npos ? file : file.substr(slash + 1)) + L"\n";
  }
  const uint32_t bytes = static_cast<uint32_t>(text.size() * sizeof(wchar_t));
  if (KcLibEntryOpen(target, kList, KC_LIB_READWRITE, nullptr) != 0 ||
      KcLibEntryWrite(target, text.data(), bytes) != static_cast<int>(bytes) || KcLibEntryClose(target) != 0)
    return Fail(L"the resource list cannot be written");
  return true;
}

// The files a resource file names, one a line, relative to its folder.
bool ResourceFiles(const std::wstring& resource, std::vector<std::wstring>& files) {
  std::ifstream in(resource.c_str(), std::ios::binary);
  if (!in) return Fail(L"the resource file " + resource + L" cannot be read");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::wstring text;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    text.assign(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  } else {
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    text.resize(static_cast<size_t>(n > 0 ? n : 0));
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
  }
  const size_t slash = resource.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? std::wstring() : resource.substr(0, slash + 1);
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find_first_of(L"\r\n", at);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(at, end - at);
    while (!line.empty() && (line.back() == L' ' || line.back() == L'\t')) line.pop_back();
    while (!line.empty() && (line.front() == L' ' || line.front() == L'\t')) line.erase(0, 1);
    if (!line.empty()) {
      const bool absolute = line.size() > 1 && (line[1] == L':' || (line[0] == L'\\' && line[1] == L'\\'));
      files.push_back(absolute ? line : folder + line);
    }
    at = end + 1;
  }
  return true;
}

// Makes a new library at `path`: one that is there is replaced only when it is a library.
bool NewLibrary(const std::wstring& path) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
    if (KcLibGetForm(nullptr, path.c_str()) == 0) return Fail(L"the file " + path + L" is no library");
    if (KcLibDelete(nullptr, path.c_str()) != 0) return Fail(L"the library " + path + L" cannot be replaced");
  }
  if (KcLibCreate(nullptr, path.c_str(), L"Korvexstudio run-time library") != 0)
    return Fail(L"the library " + path + L" cannot be created");
  return true;
}

struct Target {
  std::wstring path;
  std::vector<std::pair<const Library*, std::vector<std::wstring>>> parts;
  std::vector<std::wstring> resources;
};

bool WriteTarget(const Target& target) {
  if (!NewLibrary(target.path)) return false;
  KCLIB lib = KcLibOpen(nullptr, target.path.c_str(), KC_LIB_READWRITE, 0);
  if (!lib) {
    KcLibDelete(nullptr, target.path.c_str());
    return Fail(L"the library " + target.path + L" cannot be opened");
  }
  std::set<std::wstring> taken;
  bool ok = true;
  for (const auto& [library, entries] : target.parts) {
    ok = CopyEntries(lib, taken, *library, entries);
    if (!ok) break;
  }
  for (size_t i = 0; ok && i < target.resources.size(); ++i) ok = PutFile(lib, taken, target.resources[i]);
  if (ok && !target.resources.empty()) ok = PutResourceList(lib, taken, target.resources);
  if (KcLibClose(lib) != 0 && ok) ok = Fail(L"the library " + target.path + L" cannot be completed");
  if (!ok) KcLibDelete(nullptr, target.path.c_str());
  return ok;
}

bool Build(RtSession* session, const wchar_t* path, int libraryCount, const wchar_t* const* libraryPaths,
           const int* modes, int classCount, const wchar_t* const* classes, const wchar_t* resource,
           std::vector<std::wstring>& written) {
  if (!session) return Fail(L"no session");
  if (libraryCount < 0 || (libraryCount > 0 && (!libraryPaths || !modes)) || classCount < 0 ||
      (classCount > 0 && !classes))
    return Fail(L"the libraries or classes are not given");
  KCPOOL pool = RtSessionPool(session);
  std::vector<Library> libraries(static_cast<size_t>(libraryCount));
  bool together = false;
  for (int i = 0; i < libraryCount; ++i) {
    if (!libraryPaths[i] || !*libraryPaths[i]) return Fail(L"a library has no path");
    if (modes[i] < 0 || modes[i] > 4)
      return Fail(L"the library " + std::wstring(libraryPaths[i]) + L" has mode " + std::to_wstring(modes[i]));
    libraries[static_cast<size_t>(i)].path = libraryPaths[i];
    libraries[static_cast<size_t>(i)].mode = modes[i];
    together = together || modes[i] != 0;
    if (!ReadLibrary(pool, libraries[static_cast<size_t>(i)])) return false;
  }
  if (together && (!path || !*path)) return Fail(L"no path for the consolidated library");

  // The first library of the list that holds an object of a name.
  std::map<std::wstring, size_t> first;
  for (size_t i = 0; i < libraries.size(); ++i)
    for (const auto& [name, object] : libraries[i].objects) first.emplace(name, i);
  auto selective = [&](size_t i) { return libraries[i].mode == 1 || libraries[i].mode == 2; };

  // The classes of the mode 1 and 2 libraries: the named ones (all without names) and the
  // objects of those libraries their sources name, walked to the end.
  std::vector<std::set<std::wstring>> chosen(libraries.size());
  std::vector<std::pair<size_t, std::wstring>> pending;
  auto take = [&](size_t i, const std::wstring& name) {
    if (chosen[i].insert(name).second) pending.emplace_back(i, name);
  };
  for (int c = 0; c < classCount; ++c) {
    if (!classes[c] || !*classes[c]) return Fail(L"a class has no name");
    const auto at = first.find(Lower(classes[c]));
    if (at == first.end()) return Fail(L"the class " + std::wstring(classes[c]) + L" is in no library of the list");
    if (selective(at->second)) take(at->second, at->first);
  }
  if (classCount == 0)
    for (size_t i = 0; i < libraries.size(); ++i)
      if (selective(i))
        for (const auto& [name, object] : libraries[i].objects)
          if (first[name] == i) take(i, name);
  while (!pending.empty()) {
    const auto [i, name] = pending.back();
    pending.pop_back();
    for (const std::wstring& used : NamesIn(pool, libraries[i], libraries[i].objects.at(name))) {
      const auto at = first.find(used);
      if (at != first.end() && selective(at->second)) take(at->second, used);
    }
  }

  Target together_target;
  together_target.path = path ? path : L"";
  std::vector<Target> beside;
  for (size_t i = 0; i < libraries.size(); ++i) {
    const Library& library = libraries[i];
    std::vector<std::wstring> entries;
    if (library.mode == 3) {
      entries = library.entries;
    } else {
      // A library beside itself keeps all its objects; into the consolidated library the
      // first library's object of a name goes (the later ones' entries are taken already).
      for (const auto& [name, object] : library.objects)
        if (!selective(i) || chosen[i].count(name) > 0)
          entries.insert(entries.end(), object.entries.begin(), object.entries.end());
    }
    if (library.mode != 0) {
      together_target.parts.emplace_back(&library, std::move(entries));
      continue;
    }
    const wchar_t last = library.path.back();
    if (last == L'd' || last == L'D') continue;  // a run-time library already
    Target own;
    own.path = library.path.substr(0, library.path.size() - 1) + L"d";
    own.parts.emplace_back(&library, std::move(entries));
    beside.push_back(std::move(own));
  }
  if (together && resource && *resource && !ResourceFiles(resource, together_target.resources)) return false;
  for (const Target& target : beside) {
    if (!WriteTarget(target)) return false;
    written.push_back(target.path);
  }
  if (together) {
    if (!WriteTarget(together_target)) return false;
    written.push_back(together_target.path);
  }
  return true;
}

// The paths in one block of the session's pool: the pointer array (null-terminated), then
// the texts.
wchar_t** PathBlock(RtSession* session, const std::vector<std::wstring>& paths) {
  if (paths.empty()) return nullptr;
  size_t chars = 0;
  for (const std::wstring& p : paths) chars += p.size() + 1;
  const size_t bytes = (paths.size() + 1) * sizeof(wchar_t*) + chars * sizeof(wchar_t);
  auto** list = static_cast<wchar_t**>(KcPoolAlloc(session->pool, bytes, session->sub));
  if (!list) return nullptr;
  auto* text = reinterpret_cast<wchar_t*>(list + paths.size() + 1);
  for (size_t i = 0; i < paths.size(); ++i) {
    list[i] = text;
    wmemcpy(text, paths[i].c_str(), paths[i].size() + 1);
    text += paths[i].size() + 1;
  }
  list[paths.size()] = nullptr;
  return list;
}

}  // namespace

RTAPI int RtBuildRuntimeLibrary(RtSession* session, const wchar_t* path, int libraryCount,
                                const wchar_t* const* libraries, const int* modes, int classCount,
                                const wchar_t* const* classes, const wchar_t* resource, wchar_t*** written,
                                int* writtenCount, const wchar_t** message) {
  if (written) *written = nullptr;
  if (writtenCount) *writtenCount = 0;
  int result = 0;
  try {
    t_message.clear();
    std::vector<std::wstring> paths;
    result = Build(session, path, libraryCount, libraries, modes, classCount, classes, resource, paths) ? 1 : 0;
    if (written && !paths.empty()) {
      *written = PathBlock(session, paths);
      if (!*written) {
        result = 0;
        t_message = L"out of memory";
      }
    }
    if (writtenCount && (!written || *written)) *writtenCount = static_cast<int>(paths.size());
  } catch (...) {
    result = 0;
    try {
      t_message = L"out of memory";
    } catch (...) {
    }
  }
  if (message) *message = t_message.c_str();
  return result;
}
