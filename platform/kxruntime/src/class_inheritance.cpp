// The classes a regenerate replaces (rt_class.h): the class group the session holds for a
// library object, the holds of the painters that show one, and the ancestry of the library
// list's objects as their source entries declare it, read from the library files.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cwchar>
#include <cwctype>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kxruntime/rt_class.h"
#include "rt_internal.h"

namespace {

// One object of the library list as its source entry declares it.
struct Declared {
  std::wstring library;
  std::wstring entry;     // the compiled entry's name ("u_mid.udo")
  std::wstring name;      // lower-cased
  std::wstring ancestor;  // lower-cased, empty when the source declares none
  uint32_t kind = 0;
};

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

// The words of a line (blanks and tabs separate them).
std::vector<std::wstring> Words(const std::wstring& line) {
  std::vector<std::wstring> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == L' ' || line[at] == L'\t')) ++at;
    const size_t start = at;
    while (at < line.size() && line[at] != L' ' && line[at] != L'\t') ++at;
    if (at > start) words.push_back(line.substr(start, at - start));
  }
  return words;
}

// The ancestor the first "global type NAME from ANCESTOR" line of the text names for the
// name (lower-cased), empty when no such line is there.
std::wstring AncestorIn(const std::wstring& text, const std::wstring& name) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    const std::vector<std::wstring> words = Words(line);
    if (words.size() >= 5 && _wcsicmp(words[0].c_str(), L"global") == 0 && _wcsicmp(words[1].c_str(), L"type") == 0 &&
        _wcsicmp(words[3].c_str(), L"from") == 0 && Lower(words[2]) == name)
      return Lower(words[4]);
    start = end + 1;
  }
  return {};
}

// The first `bytes` bytes of an entry of the open library (all of it for 0) as UTF-16
// text; false when it cannot be read.
bool ReadHead(KCLIB lib, const std::wstring& name, uint32_t bytes, std::wstring& text, bool& whole) {
  KcLibEntryInfoRecord info{};
  if (KcLibEntryInfo(lib, name.c_str(), &info) != 0 || KcLibEntryOpen(lib, name.c_str(), KC_LIB_READ, nullptr) != 0)
    return false;
  const uint32_t count = (bytes && bytes < info.size ? bytes : info.size) & ~1u;
  whole = count == info.size;
  text.assign(count / 2, L'\0');
  const bool ok = count == 0 || KcLibEntryRead(lib, text.data(), count) == static_cast<int>(count);
  KcLibEntryClose(lib);
  return ok;
}

// The ancestor the source entry declares for the name: its type line is looked for in the
// entry's beginning first (where the forward block stands), then in the whole text.
std::wstring DeclaredAncestor(KCLIB lib, const std::wstring& source, const std::wstring& name) {
  constexpr uint32_t kHead = 8192;
  std::wstring text;
  bool whole = false;
  if (!ReadHead(lib, source, kHead, text, whole)) return {};
  const size_t end = whole ? text.size() : text.rfind(L'\n');
  std::wstring ancestor = AncestorIn(end == std::wstring::npos ? std::wstring() : text.substr(0, end), name);
  if (ancestor.empty() && !whole && ReadHead(lib, source, 0, text, whole)) ancestor = AncestorIn(text, name);
  return ancestor;
}

// A source entry of a library walk: its name, time stamp and size.
struct Listed {
  std::wstring name;
  uint32_t time;
  uint32_t size;
};

int __cdecl CollectName(KcLibEntryRecord* record, void* data) {
  if (record && record->name)
    static_cast<std::vector<Listed>*>(data)->push_back({Lower(record->name), record->time, record->size});
  return 0;
}

// The objects of the library list's source entries, in library-list order and, within a
// library, by entry name.
std::vector<Declared> Declarations(RtSession* session) {
  std::vector<Declared> declared;
  for (const std::wstring& library : session->libraries) {
    std::vector<Listed> names;
    KCLIB lib = KcLibOpen(session->pool, library.c_str(), KC_LIB_READ, 0);
    if (!lib) continue;
    struct Closer {
      KCLIB lib;
      ~Closer() { KcLibClose(lib); }
    } closer{lib};
    KcLibEnumEntriesMatching(lib, L"\\.sr[afmsuwx]$", CollectName, &names);
    std::sort(names.begin(), names.end(), [](const Listed& a, const Listed& b) { return a.name < b.name; });
    for (const Listed& listed : names) {
      const std::wstring& source = listed.name;
      const size_t dot = source.rfind(L'.');
      if (dot == std::wstring::npos || dot == 0) continue;
      const kxrt::ObjectKind* kind = nullptr;
      for (const kxrt::ObjectKind* k = kxrt::kObjectKinds; k->object && !kind; ++k)
        if (k->letter == source.back()) kind = k;
      if (!kind) continue;
      Declared object;
      object.library = library;
      object.name = source.substr(0, dot);
      object.entry = object.name + L"." + kind->object;
      // An entry read before and not written since keeps the ancestor read then.
      kxrt::DeclaredAncestry& known = session->ancestry[Lower(library) + L"|" + source];
      if (known.ancestor.empty() || known.time != listed.time || known.size != listed.size) {
        known.ancestor = L"|" + DeclaredAncestor(lib, source, object.name);
        known.time = listed.time;
        known.size = listed.size;
      }
      object.ancestor = known.ancestor.substr(1);
      object.kind = kind->kind;
      declared.push_back(std::move(object));
    }
  }
  return declared;
}

// The index of the library list's first object of each (lower-cased) name.
std::map<std::wstring, size_t> FirstIndexes(const std::vector<Declared>& declared) {
  std::map<std::wstring, size_t> first;
  for (size_t i = 0; i < declared.size(); ++i) first.emplace(declared[i].name, i);
  return first;
}

// The index of the library list's first object of the name, -1 when none.
int FirstOf(const std::map<std::wstring, size_t>& first, const std::wstring& name) {
  const auto found = first.find(name);
  return found == first.end() ? -1 : static_cast<int>(found->second);
}

// Whether two library paths name one file: compared as full paths, without case.
bool SameLibrary(const std::wstring& a, const wchar_t* b) {
  auto full = [](const wchar_t* path) {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetFullPathNameW(path, MAX_PATH + 1, buffer, nullptr);
    return length && length <= MAX_PATH ? std::wstring(buffer, length) : std::wstring(path);
  };
  return kxrt::SameName(a.c_str(), b) || kxrt::SameName(full(a.c_str()).c_str(), full(b).c_str());
}

// The compiled entry's lower-cased object name; false for no object kind.
bool ObjectName(const wchar_t* entry, std::wstring& name) {
  std::wstring stem;
  if (!entry || !kxrt::ObjectKindOf(entry, stem)) return false;
  name = Lower(stem);
  return true;
}

struct Descendants {
  RtGroupList head{};
  std::vector<Declared> objects;
  std::vector<RtReferenceEntry> entries;
};
static_assert(offsetof(Descendants, head) == 0, "the holder begins with its public record");

}  // namespace

RTAPI uint32_t RtFindClassInLibrary(RtSession* session, const wchar_t* library, const wchar_t* entry) {
  if (!session || !library || !entry) return RT_NO_CLASS_ID;
  try {
    std::wstring stem;
    if (!kxrt::ObjectKindOf(entry, stem)) return RT_NO_CLASS_ID;
    RtClassGroup* group = kxrt::FindGroup(session, stem, library);
    return group ? group->id : RT_NO_CLASS_ID;
  } catch (...) {
    return RT_NO_CLASS_ID;
  }
}

RTAPI int RtHoldClass(RtSession* session, uint32_t classId, int hold) {
  if (!session || !RtGetClassGroup(session, classId)) return -1;
  try {
    int& count = session->holds[classId];
    if (hold) ++count;
    else if (count > 0) --count;
    const int left = count;
    if (!left) session->holds.erase(classId);
    return left;
  } catch (...) {
    return -1;
  }
}

RTAPI int RtCheckClassRemovable(RtSession* session, uint32_t classId) {
  if (!session) return 0;
  const auto held = session->holds.find(classId);
  return held != session->holds.end() && held->second > 0 && RtGetClassGroup(session, classId) ? 1 : 0;
}

RTAPI int RtRefreshClasses(RtSession* session) {
  if (!session) return -1;
  try {
    // The source entries of each library of the list, read once: lower-cased name -> time.
    std::map<std::wstring, std::map<std::wstring, uint32_t>> sources;
    for (const std::wstring& library : session->libraries) {
      std::vector<Listed> names;
      if (KCLIB lib = KcLibOpen(session->pool, library.c_str(), KC_LIB_READ, 0)) {
        KcLibEnumEntriesMatching(lib, L"\\.sr[afmsuwx]$", CollectName, &names);
        KcLibClose(lib);
      }
      auto& listed = sources[Lower(library)];
      for (const Listed& entry : names) listed[entry.name] = entry.time;
    }
    int refreshed = 0;
    const RtClassGroup* current = RtGetCurrentGroup(session);
    for (uint32_t id = 0; id < session->groups.size(); ++id) {
      RtClassGroup* group = session->groups[id];
      if (!group || group == current || group->library.empty() || group == session->systemGroup) continue;
      const auto held = session->holds.find(id);
      if (held != session->holds.end() && held->second > 0) continue;
      const std::wstring library = group->library, name = group->name;
      const std::map<std::wstring, uint32_t>* listed = nullptr;
      for (const auto& known : sources)
        if (SameLibrary(known.first, library.c_str())) listed = &known.second;
      const kxrt::ObjectKind* kind = nullptr;
      uint32_t written = 0;
      for (const kxrt::ObjectKind* k = kxrt::kObjectKinds; listed && k->object && !kind; ++k) {
        const auto found = listed->find(Lower(name) + L".sr" + k->letter);
        if (found != listed->end()) {
          kind = k;
          written = found->second;
        }
      }
      if (!kind) {
        // Its library left the list, or no longer holds the object.
        session->classes.erase(id);
        session->sources.erase(id);
        session->namespaces.erase(id);
        RtReleaseClassGroup(session, group);
        ++refreshed;
      } else if (group->compileTime > 0 && static_cast<int64_t>(written) > group->compileTime) {
        const std::wstring entry = name + L"." + kind->object;
        if (RtCompileEntry(session, library.c_str(), entry.c_str(), 0)) ++refreshed;
      }
    }
    return refreshed;
  } catch (...) {
    return -1;
  }
}

RTAPI int RtCheckInheritance(RtSession* session, const wchar_t* library, const wchar_t* entry, int) {
  std::wstring name;
  if (!session || !library || !ObjectName(entry, name)) return 0;
  try {
    const std::vector<Declared> declared = Declarations(session);
    // The entry's own source names its ancestor; the ancestors after it are the library
    // list's first objects of their names.
    std::wstring ancestor;
    for (const Declared& object : declared)
      if (object.name == name && SameLibrary(object.library, library)) ancestor = object.ancestor;
    const std::map<std::wstring, size_t> first = FirstIndexes(declared);
    for (size_t hops = 0; !ancestor.empty() && hops <= declared.size(); ++hops) {
      if (ancestor == name) return RT_INHERITANCE_CIRCULAR;
      const int next = FirstOf(first, ancestor);
      if (next < 0) break;
      ancestor = declared[static_cast<size_t>(next)].ancestor;
    }
    return 0;
  } catch (...) {
    return 0;
  }
}

RTAPI RtGroupList* RtGetDescendants(RtSession* session, const wchar_t* library, const wchar_t* entry) {
  std::wstring name;
  if (!session || !library || !ObjectName(entry, name)) return nullptr;
  try {
    auto holder = std::make_unique<Descendants>();
    const std::vector<Declared> declared = Declarations(session);
    const std::map<std::wstring, size_t> first = FirstIndexes(declared);
    const int own = FirstOf(first, name);
    // The descendants of the name inherit from the library list's first object of it.
    if (own < 0 || SameLibrary(declared[static_cast<size_t>(own)].library, library)) {
      std::set<std::wstring> seen{name};
      std::set<std::wstring> generation{name};
      while (!generation.empty()) {
        std::set<std::wstring> next;
        for (size_t i = 0; i < declared.size(); ++i) {
          const Declared& object = declared[i];
          if (FirstOf(first, object.name) != static_cast<int>(i) || seen.count(object.name) ||
              !generation.count(object.ancestor))
            continue;
          seen.insert(object.name);
          next.insert(object.name);
          holder->objects.push_back(object);
        }
        generation = std::move(next);
      }
    }
    for (const Declared& object : holder->objects) {
      RtReferenceEntry element{};
      element.library = object.library.c_str();
      element.entry = object.entry.c_str();
      element.kind = object.kind;
      holder->entries.push_back(element);
    }
    static const RtReferenceEntry kNoEntries{};
    holder->head.count = static_cast<uint32_t>(holder->entries.size());
    holder->head.list = holder->entries.empty() ? &kNoEntries : holder->entries.data();
    return &holder.release()->head;
  } catch (...) {
    return nullptr;
  }
}

RTAPI void RtFreeDescendants(RtSession*, RtGroupList* list) { delete reinterpret_cast<Descendants*>(list); }
