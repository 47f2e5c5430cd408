// Compiling a library object from its source entry (rt_class.h): the entry text is cut
// into blocks by the compiler's outline scanner and compiled with the session's compiler
// context through its block compile, the path every object compile takes; the compiler is
// the table it installed (rt_compiler.h).
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "kxruntime/rt_class.h"
#include "kxruntime/rt_compiler.h"
#include "kxruntime/rt_group.h"
#include "rt_internal.h"

namespace {

using kxrt::ObjectKind;

// The compiler's messages for a source entry that cannot be read or split into blocks.
constexpr int kMsgReadSource = 718;
constexpr int kMsgScanSource = 719;

// The text the outline scanner reads, one character a call.
thread_local const std::wstring* t_scanText = nullptr;
thread_local size_t t_scanAt = 0;
wchar_t __stdcall ScanCharacter() { return t_scanAt < t_scanText->size() ? (*t_scanText)[t_scanAt++] : 0; }

// The block kind the compiler takes for an outline item's kind; -1 for a namespace.
int32_t BlockKind(int32_t item, int32_t previous) {
  switch (item) {
    case 2:  // a variable declaration continues a type definition, else it is a global
      return previous == RT_COMPILER_BLOCK_CLASS || previous == RT_COMPILER_BLOCK_OBJECT_VARIABLES
                 ? RT_COMPILER_BLOCK_OBJECT_VARIABLES
                 : RT_COMPILER_BLOCK_VARIABLES;
    case 10:
      return -1;
    default:
      return item;  // forward, variables, type, event, function, subroutine, external, instance, prototypes
  }
}

struct Block {
  int32_t kind;
  std::wstring text;
};

// The outline's items as blocks. Each text starts with as many line ends as there are
// lines before the item, so that the compiler's lines count from line 1 of the entry.
bool Outline(const RtCompiler& compiler, RtSession* session, const std::wstring& text, std::vector<Block>& blocks,
             std::wstring& space) {
  RtOutlineItem* items = nullptr;
  int32_t count = 0;
  t_scanText = &text;
  t_scanAt = 0;
  const int scanned = compiler.outline(session->pool, ScanCharacter, &items, &count);
  t_scanText = nullptr;
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == L'\n') starts.push_back(i + 1);
  const int32_t lines = static_cast<int32_t>(starts.size());
  bool ok = scanned == 1;
  int32_t previous = -1;
  for (int32_t i = 0; ok && items && i < count; ++i) {
    const RtOutlineItem& item = items[i];
    if (item.beginLine < 1 || item.endLine < item.beginLine || item.endLine > lines) {
      ok = false;
      break;
    }
    const size_t from = starts[static_cast<size_t>(item.beginLine - 1)];
    const size_t to = item.endLine < lines ? starts[static_cast<size_t>(item.endLine)] : text.size();
    const int32_t kind = BlockKind(item.kind, previous);
    if (kind < 0) {
      space.append(text, from, to - from);
      continue;
    }
    std::wstring body(static_cast<size_t>(item.beginLine - 1), L'\n');
    body.append(text, from, to - from);
    blocks.push_back({kind, std::move(body)});
    previous = kind;
  }
  if (items) KcPoolFree(session->pool, items);
  return ok;
}

// The source entry's text (UTF-16, a trailing terminator dropped); false when unread.
bool ReadSource(RtSession* session, const wchar_t* library, const std::wstring& name, std::wstring& text) {
  KCLIB lib = KcLibOpen(session->pool, library, KC_LIB_READ, 0);
  if (!lib) return false;
  KcLibEntryInfoRecord info{};
  bool ok = KcLibEntryInfo(lib, name.c_str(), &info) == 0 && info.size % 2 == 0 &&
            KcLibEntryOpen(lib, name.c_str(), KC_LIB_READ, nullptr) == 0;
  if (ok) {
    text.assign(info.size / 2, L'\0');
    ok = info.size == 0 || KcLibEntryRead(lib, text.data(), info.size) == static_cast<int>(info.size);
    KcLibEntryClose(lib);
  }
  KcLibClose(lib);
  while (ok && !text.empty() && text.back() == L'\0') text.pop_back();
  return ok;
}

// Compiles the blocks into a group installed in place of `old` (or as a new one); the
// old group goes once the compile succeeded and is reinstated otherwise.
int CompileGroup(const RtCompiler& compiler, RtSession* session, void* context, RtClassGroup* old,
                 const std::wstring& name, const wchar_t* library, std::vector<Block>& blocks,
                 const std::wstring& space) {
  uint32_t id = RT_NO_GROUP;
  RtClassGroup* fresh = nullptr;
  if (old) {
    fresh = kxrt::MakeGroup(session, name.c_str(), library);
    if (!fresh) return 0;
    RtCopyGroupIdentity(fresh, old);
    id = old->id;
    RtSetClassGroup(session, id, fresh);
  } else {
    id = RtCreateClassGroup(session, name.c_str(), library);
    if (id == RT_NO_GROUP) return 0;
    fresh = RtGetClassGroup(session, id);
  }
  if (!space.empty()) RtSetNamespaceSource(session, id, space.c_str());
  std::vector<wchar_t*> texts;
  std::vector<int32_t> kinds;
  for (const Block& block : blocks) {
    wchar_t* text = kxrt::PoolCopy(session, block.text.c_str(), block.text.size());
    if (!text) break;
    texts.push_back(text);
    kinds.push_back(block.kind);
  }
  int result = 0;
  if (texts.size() == blocks.size() && !texts.empty())
    result = compiler.compileBlocks(context, id, texts.data(), kinds.data(), static_cast<int>(texts.size()));
  for (wchar_t* text : texts) KcPoolFree(session->pool, text);  // null once a class entry took it
  if (result == 1) {
    if (old) RtReleaseClassGroup(session, old);
  } else if (old) {
    RtSetClassGroup(session, id, old);
    if (RtGetCurrentGroup(session) == fresh) RtSetCurrentGroup(session, old);
    RtReleaseClassGroup(session, fresh);
  } else {
    session->groups[id] = nullptr;
    if (RtGetCurrentGroup(session) == fresh) RtSetCurrentGroup(session, nullptr);
    RtReleaseClassGroup(session, fresh);
  }
  return result == 1 ? 1 : 0;
}

// A file's size and last write, to see whether it was written.
struct FileStamp {
  DWORD sizeHigh = 0, sizeLow = 0;
  FILETIME written{};
  bool operator!=(const FileStamp& other) const {
    return sizeHigh != other.sizeHigh || sizeLow != other.sizeLow || CompareFileTime(&written, &other.written) != 0;
  }
};
FileStamp Stamp(const wchar_t* path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  FileStamp stamp;
  if (GetFileAttributesExW(path, GetFileExInfoStandard, &data)) {
    stamp.sizeHigh = data.nFileSizeHigh;
    stamp.sizeLow = data.nFileSizeLow;
    stamp.written = data.ftLastWriteTime;
  }
  return stamp;
}

// Compiles `entry` from its source: the text given, or (null) the source entry read back.
int CompileEntry(RtSession* session, const wchar_t* library, const wchar_t* entry, int flags, const wchar_t* given,
                 uint32_t length, KCLIB open) {
  if (!session || !library || !entry) return 0;
  void* context = RtGetSessionCompiler(session);
  const RtCompiler* bound = RtGetCompiler();
  std::wstring stem;
  const ObjectKind* kind = kxrt::ObjectKindOf(entry, stem);
  if (!context || !bound || !kind) return 0;
  const RtCompiler& compiler = *bound;
  const std::wstring source = stem + L".sr" + kind->letter;
  std::wstring text;
  std::vector<Block> blocks;
  std::wstring space;
  const FileStamp before = open ? Stamp(library) : FileStamp{};
  bool read = true;
  if (given) {
    text.assign(given, length);
    while (!text.empty() && text.back() == L'\0') text.pop_back();
  } else {
    read = ReadSource(session, library, source, text);
  }
  if (!read || !Outline(compiler, session, text, blocks, space)) {
    session->reason = read ? RT_REASON_SCAN : RT_REASON_READ;
    compiler.sourceMessage(context, read ? kMsgScanSource : kMsgReadSource, source.c_str());
    return 0;
  }
  if (!CompileGroup(compiler, session, context, kxrt::FindGroup(session, stem, library), stem, library, blocks, space))
    return 0;
  if (!(flags & 1)) return 1;
  const std::vector<unsigned char> compiled = kxrt::CompiledEntry(kind->kind, stem);
  // The caller's open library serves only when nothing else wrote the file meanwhile.
  if (open && Stamp(library) != before) open = nullptr;
  if (open) return kxrt::WriteEntry(open, entry, compiled.data(), static_cast<uint32_t>(compiled.size())) ? 1 : 0;
  KCLIB lib = KcLibOpen(session->pool, library, KC_LIB_READWRITE, 0);
  if (!lib) return 0;
  const bool written = kxrt::WriteEntry(lib, entry, compiled.data(), static_cast<uint32_t>(compiled.size()));
  return KcLibClose(lib) == 0 && written ? 1 : 0;
}

}  // namespace

namespace kxrt {

bool ReadSourceEntry(RtSession* session, const wchar_t* library, const std::wstring& name, std::wstring& text) {
  return ReadSource(session, library, name, text);
}

}  // namespace kxrt

const kxrt::ObjectKind kxrt::kObjectKinds[] = {
    {L"apl", L'a', RT_SYS_APPLICATION},
    {L"fun", L'f', RT_SYS_FUNCTION_OBJECT},
    {L"men", L'm', RT_SYS_MENU},
    {L"str", L's', RT_SYS_STRUCTURE},
    {L"udo", L'u', RT_SYS_USEROBJECT},
    {L"win", L'w', RT_SYS_WINDOW},
    {L"xxy", L'x', RT_SYS_NONVISUALOBJECT},
    {nullptr, 0, 0},
};

const kxrt::ObjectKind* kxrt::ObjectKindOf(const std::wstring& entry, std::wstring& stem) {
  const size_t dot = entry.rfind(L'.');
  if (dot == std::wstring::npos || dot == 0) return nullptr;
  stem = entry.substr(0, dot);
  for (const ObjectKind* k = kObjectKinds; k->object; ++k)
    if (_wcsicmp(entry.c_str() + dot + 1, k->object) == 0) return k;
  return nullptr;
}

RtClassGroup* kxrt::FindGroup(RtSession* session, const std::wstring& name, const wchar_t* library) {
  for (RtClassGroup* group : session->groups)
    if (group && SameName(group->name.c_str(), name.c_str()) && SameName(group->library.c_str(), library)) return group;
  return nullptr;
}

RTAPI int __stdcall RtCompileEntry(RtSession* session, const wchar_t* library, const wchar_t* entry, int flags) {
  try {
    return CompileEntry(session, library, entry, flags, nullptr, 0, nullptr);
  } catch (...) {
    return 0;
  }
}

RTAPI int __stdcall RtCompileEntrySource(RtSession* session, const wchar_t* library, const wchar_t* entry,
                                         const wchar_t* text, uint32_t length, int flags, KCLIB open) {
  if (!text && length) return 0;
  try {
    return CompileEntry(session, library, entry, flags, text ? text : L"", length, open);
  } catch (...) {
    return 0;
  }
}

RTAPI int __stdcall RtCheckEntry(RtSession* session, const wchar_t* library, const wchar_t* entry) {
  return RtCompileEntry(session, library, entry, 1);
}

RTAPI int RtLoadClass(RtSession* session, const wchar_t* library, const wchar_t* entry, int) {
  return RtCompileEntry(session, library, entry, 0) ? 1 : 0;
}
