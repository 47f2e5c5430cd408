// The classes a regenerate replaces (rt_class.h): the class group the session holds for a
// library object, the holds of the painters that show one, the ancestry of the library
// list's objects as their source entries declare it, read from the library files, and the
// menus' items left over when an ancestor menu lost the items they inherit from.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cwchar>
#include <cwctype>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kxruntime/rt_class.h"
#include "kxruntime/rt_model.h"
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

// The ancestor the first "global type NAME from ANCESTOR" line of the text gives the name
// (compared lower-cased), as written; empty when no such line is there.
std::wstring SourceAncestor(std::wstring_view text, const std::wstring& name) {
  const std::wstring lowered = Lower(name);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring_view::npos) end = text.size();
    std::wstring line(text.substr(start, end - start));
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    const std::vector<std::wstring> words = Words(line);
    if (words.size() >= 5 && _wcsicmp(words[0].c_str(), L"global") == 0 && _wcsicmp(words[1].c_str(), L"type") == 0 &&
        _wcsicmp(words[3].c_str(), L"from") == 0 && Lower(words[2]) == lowered)
      return words[4];
    start = end + 1;
  }
  return {};
}

// The ancestor the text declares for the (lower-cased) name, lower-cased.
std::wstring AncestorIn(const std::wstring& text, const std::wstring& name) {
  return Lower(SourceAncestor(text, name));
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

// ---- Menus and their items.
//
// A menu's items are the nested types of its source, "type ITEM from PARENT within OUTER";
// an item the menu inherits names its ancestor menu's item as "ANCESTOR`ITEM". Such an item
// is left over when the ancestor menu's source no longer declares the item.

bool IsWordCharacter(wchar_t c) { return iswalnum(c) || c == L'_' || c == L'$' || c == L'#' || c == L'%'; }

// The source text's lines (CR LF or LF), without their ends.
std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

// The item a line declares ("type ITEM from PARENT within OUTER"): its lower-cased name,
// parent and outer type; false for any other line.
bool ItemLine(const std::wstring& line, std::wstring& item, std::wstring& parent, std::wstring& outer) {
  const std::vector<std::wstring> words = Words(line);
  if (words.size() < 6 || _wcsicmp(words[0].c_str(), L"type") != 0 || _wcsicmp(words[2].c_str(), L"from") != 0 ||
      _wcsicmp(words[4].c_str(), L"within") != 0)
    return false;
  item = Lower(words[1]);
  parent = Lower(words[3]);
  outer = Lower(words[5]);
  return true;
}

struct MenuItem {
  std::wstring parent, outer;
};

// The items of a menu's source by lower-cased name.
std::map<std::wstring, MenuItem> MenuItems(const std::wstring& text) {
  std::map<std::wstring, MenuItem> items;
  for (const std::wstring& line : Lines(text)) {
    std::wstring item, parent, outer;
    if (ItemLine(line, item, parent, outer)) items[item] = {parent, outer};
  }
  return items;
}

// The whole source text of an object of the library list.
bool ObjectSource(RtSession* session, const Declared& object, std::wstring& text) {
  KCLIB lib = KcLibOpen(session->pool, object.library.c_str(), KC_LIB_READ, 0);
  if (!lib) return false;
  bool whole = false;
  const bool read = ReadHead(lib, object.name + L".srm", 0, text, whole);
  KcLibClose(lib);
  while (read && !text.empty() && text.back() == L'\0') text.pop_back();
  return read;
}

// The items of the menu's source whose ancestor item its ancestor menu no longer declares,
// with the items within them (lower-cased).
std::set<std::wstring> LeftOverItems(RtSession* session, const std::vector<Declared>& declared,
                                     const std::map<std::wstring, size_t>& first, const std::wstring& text) {
  const std::map<std::wstring, MenuItem> items = MenuItems(text);
  std::map<std::wstring, std::map<std::wstring, MenuItem>> ancestors;  // read once each
  std::set<std::wstring> left;
  for (const auto& [name, item] : items) {
    const size_t grave = item.parent.find(L'`');
    if (grave == std::wstring::npos || grave == 0) continue;
    const std::wstring menu = item.parent.substr(0, grave), inherited = item.parent.substr(grave + 1);
    const int at = FirstOf(first, menu);
    // An ancestor the library list does not hold is the compiler's to report.
    if (at < 0 || declared[static_cast<size_t>(at)].kind != RT_SYS_MENU) continue;
    auto known = ancestors.find(menu);
    if (known == ancestors.end()) {
      std::wstring source;
      if (!ObjectSource(session, declared[static_cast<size_t>(at)], source)) continue;
      known = ancestors.emplace(menu, MenuItems(source)).first;
    }
    if (!known->second.count(inherited)) left.insert(name);
  }
  // The items within a left-over item go with it.
  for (bool grew = !left.empty(); grew;) {
    grew = false;
    for (const auto& [name, item] : items)
      if (!left.count(name) && left.count(item.outer)) grew = left.insert(name).second || grew;
  }
  return left;
}

// Whether the line names one of the words as a whole word (without case).
bool NamesAny(const std::wstring& line, const std::set<std::wstring>& words) {
  const std::wstring lower = Lower(line);
  for (size_t at = 0; at < lower.size();) {
    if (!IsWordCharacter(lower[at])) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < lower.size() && IsWordCharacter(lower[end])) ++end;
    if (words.count(lower.substr(at, end - at))) return true;
    at = end;
  }
  return false;
}

// Whether the line's first words are these (a closing ";" left out).
bool LineIs(const std::wstring& line, const wchar_t* first, const wchar_t* second = nullptr) {
  std::vector<std::wstring> words = Words(line);
  for (std::wstring& word : words)
    if (!word.empty() && word.back() == L';') word.pop_back();
  if (words.empty() || _wcsicmp(words[0].c_str(), first) != 0) return false;
  return !second || (words.size() > 1 && _wcsicmp(words[1].c_str(), second) == 0);
}

// The type a script header "on TYPE.EVENT" names (lower-cased), empty for another line.
std::wstring ScriptType(const std::wstring& line) {
  const std::vector<std::wstring> words = Words(line);
  if (words.size() < 2 || _wcsicmp(words[0].c_str(), L"on") != 0) return {};
  const size_t dot = words[1].find(L'.');
  return dot == std::wstring::npos ? std::wstring() : Lower(words[1].substr(0, dot));
}

// A line that opens a section of the source outside any type's scripts.
bool SectionLine(const std::wstring& line) {
  return (LineIs(line, L"forward") && Words(line).size() == 1) || LineIs(line, L"type", L"variables") ||
         LineIs(line, L"type", L"prototypes") || LineIs(line, L"forward", L"prototypes") ||
         LineIs(line, L"global", L"variables") || LineIs(line, L"shared", L"variables");
}

// The menu's source without the items: each one's type block (in the forward block and
// below it), below the forward block also the scripts that follow its type block up to
// the next type, and the lines of the other type blocks and of the create and destroy
// scripts that name one of them.
std::wstring WithoutItems(const std::wstring& text, const std::set<std::wstring>& items) {
  std::vector<std::wstring> lines = Lines(text);
  const bool crlf = text.find(L"\r\n") != std::wstring::npos;
  // A text that ends its last line keeps that end.
  const bool ended = !text.empty() && text.back() == L'\n';
  if (ended && !lines.empty() && lines.back().empty()) lines.pop_back();
  std::vector<std::wstring> kept;
  size_t blanks = 0;  // blank lines not yet written
  bool forward = false, inType = false, inScript = false, dropping = false, dropBlock = false, dropScript = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::wstring& line = lines[i];
    std::wstring item, parent, outer;
    const bool itemLine = ItemLine(line, item, parent, outer);
    const bool globalType = LineIs(line, L"global", L"type");
    if (LineIs(line, L"forward") && Words(line).size() == 1) forward = true;
    if (LineIs(line, L"end", L"forward")) forward = false;
    if (itemLine || globalType || SectionLine(line)) {
      dropping = false;
      inScript = false;
      inType = itemLine || globalType;
      dropBlock = itemLine && items.count(item);
    }
    // A create or destroy script of an item goes whole.
    const std::wstring scripted = inType ? std::wstring() : ScriptType(line);
    if (!scripted.empty()) {
      inScript = true;
      dropScript = items.count(scripted) != 0;
    }
    bool keep = !dropping && !dropBlock && !dropScript;
    if (keep && !itemLine && !globalType && scripted.empty() && (inType || inScript) && NamesAny(line, items))
      keep = false;
    if (inScript && LineIs(line, L"end", L"on")) {
      inScript = false;
      dropScript = false;
    }
    if (inType && LineIs(line, L"end", L"type")) {
      inType = false;
      // Below the forward block an item's scripts follow its type block.
      if (dropBlock && !forward) dropping = true;
      if (dropBlock) {
        dropBlock = false;
        keep = false;
      }
    }
    // Blank lines go with what follows them: kept before a kept line, dropped with a dropped one.
    if (Words(line).empty()) {
      ++blanks;
      continue;
    }
    if (!keep) {
      blanks = 0;
      continue;
    }
    kept.insert(kept.end(), blanks, std::wstring());
    blanks = 0;
    kept.push_back(line);
  }
  kept.insert(kept.end(), blanks, std::wstring());
  std::wstring out;
  for (size_t i = 0; i < kept.size(); ++i) {
    out += kept[i];
    if (i + 1 < kept.size() || ended) out += crlf ? L"\r\n" : L"\n";
  }
  return out;
}

// The index of the library list's object of the library and name, -1 when none.
int OwnIndex(const std::vector<Declared>& declared, const wchar_t* library, const std::wstring& name) {
  for (size_t i = 0; i < declared.size(); ++i)
    if (declared[i].name == name && SameLibrary(declared[i].library, library)) return static_cast<int>(i);
  return -1;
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
  if (!session || !RtGetClassGroup(session, classId)) return 0;
  // While objects are open in painters (the session is busy) no class is replaced.
  if (session->busy > 0) return 1;
  const auto held = session->holds.find(classId);
  return held != session->holds.end() && held->second > 0 ? 1 : 0;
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
    const int own = OwnIndex(declared, library, name);
    std::wstring ancestor = own >= 0 ? declared[static_cast<size_t>(own)].ancestor : std::wstring();
    const std::map<std::wstring, size_t> first = FirstIndexes(declared);
    std::vector<size_t> ancestors;
    for (size_t hops = 0; !ancestor.empty() && hops <= declared.size(); ++hops) {
      if (ancestor == name) return RT_INHERITANCE_CIRCULAR;
      const int next = FirstOf(first, ancestor);
      if (next < 0) break;
      ancestors.push_back(static_cast<size_t>(next));
      ancestor = declared[static_cast<size_t>(next)].ancestor;
    }
    if (own < 0 || declared[static_cast<size_t>(own)].kind != RT_SYS_MENU) return 0;
    // A menu: an ancestor menu that still has items its own ancestor lost is repaired first.
    for (size_t index : ancestors) {
      std::wstring text;
      if (declared[index].kind == RT_SYS_MENU && ObjectSource(session, declared[index], text) &&
          !LeftOverItems(session, declared, first, text).empty())
        return RT_INHERITANCE_ANCESTOR_LOST_ITEMS;
    }
    std::wstring text;
    if (ObjectSource(session, declared[static_cast<size_t>(own)], text) &&
        !LeftOverItems(session, declared, first, text).empty())
      return RT_INHERITANCE_ITEMS_LOST;
    return 0;
  } catch (...) {
    return 0;
  }
}

RTAPI int RtRepairMenuInheritance(RtSession* session, const wchar_t* library, const wchar_t* entry) {
  std::wstring name;
  if (!session || !library || !ObjectName(entry, name)) return -1;
  try {
    const std::vector<Declared> declared = Declarations(session);
    const int own = OwnIndex(declared, library, name);
    if (own < 0 || declared[static_cast<size_t>(own)].kind != RT_SYS_MENU) return -1;
    const Declared& menu = declared[static_cast<size_t>(own)];
    std::wstring text;
    if (!ObjectSource(session, menu, text)) return -1;
    const std::set<std::wstring> left = LeftOverItems(session, declared, FirstIndexes(declared), text);
    if (left.empty()) return 0;
    const std::wstring repaired = WithoutItems(text, left);
    // The source entry is written anew with its comment; its compiled entry follows when
    // the menu is compiled again.
    KCLIB lib = KcLibOpen(session->pool, menu.library.c_str(), KC_LIB_READWRITE, 0);
    if (!lib) return -1;
    const std::wstring source = menu.name + L".srm";
    KcLibEntryRecord description{};
    KcLibEntryRecord known{};
    if (KcLibEntryGetComment(lib, source.c_str(), &known) == 0)
      wcsncpy(description.comment, known.comment, sizeof description.comment / sizeof(wchar_t) - 1);
    const uint32_t bytes = static_cast<uint32_t>(repaired.size() * sizeof(wchar_t));
    bool written = KcLibEntryOpen(lib, source.c_str(), KC_LIB_READWRITE, &description) == 0;
    if (written) {
      written = bytes == 0 || KcLibEntryWrite(lib, repaired.data(), bytes) == static_cast<int>(bytes);
      written = KcLibEntryClose(lib) == 0 && written;
    }
    written = KcLibClose(lib) == 0 && written;
    return written ? static_cast<int>(left.size()) : -1;
  } catch (...) {
    return -1;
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

RTAPI int RtSourceAncestor(const wchar_t* text, uint32_t length, const wchar_t* name, wchar_t* ancestor, int room) {
  if (!text || !name || !ancestor || room <= 0) return -1;
  const std::wstring found = SourceAncestor(std::wstring_view(text, length), name);
  if (found.size() >= static_cast<size_t>(room)) return -1;
  wmemcpy(ancestor, found.c_str(), found.size() + 1);
  return static_cast<int>(found.size());
}
