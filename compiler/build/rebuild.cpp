// The application build driver: every object of the session's libraries compiled in
// stages over a compile list (types, bodies, a second body pass, the still inconsistent
// objects, then regeneration), or, for a full rebuild chosen by KX_NEW_BUILD_IMP, in
// rounds that repeat compiles until no more objects succeed and remember the order that
// worked in the build-order file.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "build/cm_convert.h"
#include "context/cm_context.h"
#include "kxcommon/kc_codec.h"
#include "kxcommon/kc_file.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_trace.h"
#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_rebuild.h"
#include "kxruntime/rt_session.h"
#include "messages/cm_errors.h"

namespace {

constexpr int kTraceBuild = 55;
constexpr int kMsgLibraryWrite = 798;
constexpr size_t kEntryBuffer = 260;
// The compiler's migration fix-up switches.
constexpr uint32_t kFlagMigrateFixA = 0x20000;
constexpr uint32_t kFlagMigrateFixB = 0x40000;

struct Build {
  RtSession* session;
  cm_context* context;
  cm_rebuild_request* request;
  int* status;
};

// The callback's answer (1 without a callback); the request's entry and text are set
// for the call only.
int Call(const Build& b, int32_t code, const wchar_t* entry, const wchar_t* text) {
  if (!b.request || !b.request->callback) return 1;
  b.request->code = code;
  b.request->entry = entry;
  b.request->text = text;
  const int answer = b.request->callback(b.request);
  b.request->entry = nullptr;
  b.request->text = nullptr;
  return answer;
}

// The object entry of a source entry: the letter after the last "." plus 2 picks it.
std::wstring ObjectEntry(const std::wstring& name, size_t dot) {
  if (dot == std::wstring::npos || name.size() < dot + 4 || name.compare(dot + 1, 2, L"sr") != 0) return name;
  const wchar_t* object = RtObjectExtensionOfLetter(name[dot + 3]);
  return object ? name.substr(0, dot + 1) + object : name;
}

// The entry name cut to the driver's 260-character buffer.
std::wstring EntryBuffer(const wchar_t* entry) {
  std::wstring name = entry ? entry : L"";
  if (name.size() >= kEntryBuffer) name.resize(kEntryBuffer - 1);
  return name;
}

bool IsReport(const std::wstring& object) {
  const size_t dot = object.rfind(L'.');
  return dot != std::wstring::npos && dot + 1 < object.size() && (object[dot + 1] == L'g' || object[dot + 1] == L'G');
}

uint32_t ErrorCount(const cm_context* context) { return context->error_list ? KcListCount(context->error_list) : 0; }

// The status after one item: a failure is 2 (with message 764 when the item left no
// message of its own); a success is 1 when a non-error message was listed, never
// lowering 2.
void Account(const Build& b, bool ok, uint32_t before, const wchar_t* library, const wchar_t* entry) {
  if (!ok) {
    *b.status = 2;
    if (ErrorCount(b.context) == before) _cm_compiler_error(b.context, CM_MSG_CONVERSION_FAILED, library, entry);
  } else if (*b.status != 2 && (b.context->flags & CM_FLAG_NON_ERROR_LISTED)) {
    *b.status = 1;
  }
}

// Compiles an object entry afresh: its old compiled entry goes first, and the compile
// writes the new one.
bool CompileObject(const Build& b, const wchar_t* library, const std::wstring& object) {
  int present = 0;
  if (RtLibraryEntryExists(b.session, library, object.c_str(), &present) >= 0 && present)
    RtResetCompiledEntry(b.session, library, object.c_str());
  return RtCompileEntry(b.session, library, object.c_str(), 1) == 1;
}

// The start of a pass's item: the entry traced and handed to the callback (false when it
// stops the pass), its object entry and the error list's size before the item.
bool Announce(const Build& b, const cm_compile_list_item& item, int32_t code, const wchar_t* trace,
              std::wstring& object, uint32_t& before) {
  const std::wstring entry = EntryBuffer(item.entry);
  KcTracePrint(kTraceBuild, trace, entry.c_str());
  if (!Call(b, code, entry.c_str(), item.library)) return false;
  object = ObjectEntry(entry, entry.rfind(L'.'));
  before = ErrorCount(b.context);
  return true;
}

int StagePass(const Build& b, const cm_compile_list_item* list, int count, int32_t code) {
  for (int i = 0; i < count; ++i) {
    std::wstring object;
    uint32_t before = 0;
    if (!Announce(b, list[i], code, L"Compiling Typedefs for %ls\n", object, before)) return 0;
    const bool ok = IsReport(object) || CompileObject(b, list[i].library, object);
    Account(b, ok, before, list[i].library, object.c_str());
  }
  return 1;
}

// The library list's index of a path (case-insensitive), -1 when absent.
int LibraryIndex(RtSession* session, const wchar_t* library) {
  int count = 0;
  wchar_t** paths = RtGetLibraryList(session, &count);
  int found = -1;
  for (int i = 0; i < count && found < 0; ++i)
    if (library && _wcsicmp(paths[i], library) == 0) found = i;
  RtSessionFree(session, paths);
  return found;
}

int RegeneratePass(const Build& b, const cm_compile_list_item* list, int count, int32_t code, bool migrate) {
  for (int i = 0; i < count; ++i) {
    if (migrate) {
      if (RtGetLibraryMark(b.session, LibraryIndex(b.session, list[i].library))) b.context->flags |= kFlagMigrateFixB;
      else b.context->flags &= ~kFlagMigrateFixB;
    }
    const uint32_t kept = b.context->flags & kFlagMigrateFixA;
    for (bool repeat = false;; repeat = true) {
      std::wstring object;
      uint32_t before = 0;
      if (!Announce(b, list[i], code, L"Regenerating %ls\n", object, before)) return 0;
      int result;
      if (IsReport(object)) {
        KcTracePrint(kTraceBuild, L"\t as gridvale\n");
        result = cm_regen_gridvale(b.session, list[i].library, object.c_str());
      } else {
        result = RtLoadClass(b.session, list[i].library, object.c_str(), migrate ? 1 : 0);
      }
      if (repeat) b.context->flags |= kept;
      if (result == -1 && !repeat) {
        // Once more without the migration fix-ups; the repeat then counts like a success.
        b.context->flags &= ~(kFlagMigrateFixA | kFlagMigrateFixB);
        continue;
      }
      Account(b, result != 0, before, list[i].library, object.c_str());
      break;
    }
  }
  return 1;
}

// Marks the libraries of the older single-byte form; true when any is marked.
bool MarkLibraries(RtSession* session) {
  int count = 0;
  wchar_t** paths = RtGetLibraryList(session, &count);
  bool any = false;
  for (int i = 0; i < count; ++i) {
    const bool older = KcLibCheckFile(RtSessionPool(session), paths[i]) == 1;
    RtSetLibraryMark(session, i, older ? 1 : 0);
    any = any || older;
  }
  RtSessionFree(session, paths);
  return any;
}

// Opens every library for writing (a compiled dynamic library, ".kxd", for reading):
// false at the first that does not open, with message 798.
bool LibrariesWritable(const Build& b) {
  int count = 0;
  wchar_t** paths = RtGetLibraryList(b.session, &count);
  bool ok = true;
  for (int i = 0; i < count && ok; ++i) {
    const size_t length = wcslen(paths[i]);
    const bool compiled = length >= 4 && _wcsicmp(paths[i] + length - 4, L".kxd") == 0;
    const HANDLE file = CreateFileW(paths[i], GENERIC_READ | (compiled ? 0 : GENERIC_WRITE), FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ok = file != INVALID_HANDLE_VALUE;
    if (ok) CloseHandle(file);
  }
  RtSessionFree(b.session, paths);
  if (!ok) {
    _cm_compiler_error(b.context, kMsgLibraryWrite);
    *b.status = 2;
  }
  return ok;
}

// The start shared by both builds: messages cleared, libraries marked, status 0 and the
// code-0 callback, then the marked libraries converted. The callback's answer; the
// messages so far are detached into *kept.
int Start(const Build& b, KCLIST* kept) {
  b.context->routine_kind.header_library = nullptr;
  cm_free_error_list(b.context);
  const bool convert = MarkLibraries(b.session);
  *b.status = 0;
  const int answer = Call(b, 0, nullptr, nullptr);
  if (convert) {
    int count = 0;
    RtFreeGroupMemory(b.session, cm_convert_library_list(b.session, &count), count);
  }
  *kept = cm_keep_error_list(b.context);
  return answer;
}

// ---- The build-order file ----------------------------------------------------------

// The application library's path with its last "l" made "s"; empty when it has none or
// the application is not one of the library list's (the built-in one lives in a module).
std::wstring BuildOrderPath(RtSession* session) {
  const wchar_t* library = RtGetDefaultLibrary(session);
  std::wstring path = library && LibraryIndex(session, library) >= 0 ? library : L"";
  const size_t at = path.rfind(L'l');
  if (at == std::wstring::npos) return L"";
  path[at] = L's';
  return path;
}

struct Pair {
  std::wstring library, entry;
};

std::vector<Pair> ReadBuildOrder(const std::wstring& path) {
  std::vector<Pair> pairs;
  FILE* file = path.empty() ? nullptr : _wfopen(path.c_str(), L"rt");
  if (!file) return pairs;
  std::string line;
  char piece[1024];
  while (std::fgets(piece, sizeof piece, file)) {
    line += piece;
    if (line.back() != '\n' && !std::feof(file)) continue;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    const int n = MultiByteToWideChar(CP_ACP, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, line.data(), static_cast<int>(line.size()), wide.data(), n);
    line.clear();
    if (!wide.empty() && wide[0] == L';') continue;
    const size_t comma = wide.find(L',');
    if (comma == std::wstring::npos) break;
    pairs.push_back({wide.substr(0, comma), wide.substr(comma + 1)});
  }
  std::fclose(file);
  return pairs;
}

// The items the file names first, in its order, then the others in theirs.
std::vector<cm_compile_list_item> Reorder(const cm_compile_list_item* list, int count, const std::vector<Pair>& pairs) {
  std::vector<cm_compile_list_item> ordered;
  std::vector<bool> taken(static_cast<size_t>(count), false);
  for (const Pair& p : pairs)
    for (int i = 0; i < count; ++i)
      if (!taken[static_cast<size_t>(i)] && p.library == list[i].library && p.entry == list[i].entry) {
        ordered.push_back(list[i]);
        taken[static_cast<size_t>(i)] = true;
        break;
      }
  for (int i = 0; i < count; ++i)
    if (!taken[static_cast<size_t>(i)]) ordered.push_back(list[i]);
  return ordered;
}

void WriteBuildOrder(RtSession* session, const std::wstring& path, const std::vector<Pair>& done) {
  if (path.empty()) return;
  std::wstring text;
  for (const Pair& p : done) text += p.library + L"," + p.entry + L"\n";
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (!file) return;
  int length = 0;
  char* bytes = text.empty() ? nullptr
                             : KcPoolWideToMultiByte(RtSessionPool(session), text.c_str(),
                                                     static_cast<int>(text.size()), &length, nullptr);
  if (bytes) std::fwrite(bytes, 1, static_cast<size_t>(length), file);
  KcPoolFree(RtSessionPool(session), bytes);
  std::fclose(file);
}

// ---- The round-based build ---------------------------------------------------------

std::wstring Format(const wchar_t* format, const wchar_t* library, int a, int b2, int c = -1) {
  wchar_t text[600];
  if (c < 0) std::swprintf(text, 600, format, library, a, b2);
  else std::swprintf(text, 600, format, library, a, b2, c);
  return text;
}

int Rounds(const Build& b) {
  KCLIST kept = nullptr;
  int result = Start(b, &kept);
  if (!LibrariesWritable(b)) result = 0;
  KcTraceEnter(kTraceBuild, L"endof build typedef");
  RtSetRebuildFlags(b.session, RT_REBUILD_IN_PROGRESS);
  b.context->flags &= ~kFlagMigrateFixB;

  int count = 0;
  cm_compile_list_item* all = RtListBuildObjects(b.session, &count);
  const std::wstring orderPath = BuildOrderPath(b.session);
  const std::vector<cm_compile_list_item> list = Reorder(all, count, ReadBuildOrder(orderPath));
  std::vector<Pair> done;
  std::vector<bool> finished(list.size(), false);
  RtSetRebuildFlags(b.session, RT_REBUILD_IN_PROGRESS | RT_REBUILD_ROUNDS);
  b.context->types_only = 1;

  bool going = true;
  std::wstring message;
  for (int round = 0, progress = 0; going && round <= progress + 2 && done.size() < list.size(); ++round) {
    for (size_t i = 0; going && i < list.size(); ++i) {
      if (finished[i]) continue;
      const std::wstring entry = EntryBuffer(list[i].entry);
      const int index = static_cast<int>(i), total = static_cast<int>(list.size());
      const bool ok = IsReport(entry) || CompileObject(b, list[i].library, entry);
      if (ok || round == progress + 2) {
        done.push_back({list[i].library, list[i].entry});
        finished[i] = true;
        if (ok) progress = round;
        message = Format(ok ? L"successful compiled %ls round:%d/%d/%d" : L"failed to compile %ls round:%d/%d/%d",
                         list[i].library, round + 1, index, total);
      } else {
        message = Format(L"retry %ls round:%d/%d/%d", list[i].library, round + 1, index, total);
      }
      going = Call(b, 1, entry.c_str(), message.c_str()) != 0;
    }
  }
  RtFreeGroupMemory(b.session, all, count);
  if (going) WriteBuildOrder(b.session, orderPath, done);
  b.context->types_only = 0;
  RtSetRebuildFlags(b.session, RT_REBUILD_ROUNDS);
  cm_free_error_list(b.context);

  std::vector<cm_compile_list_item> items;
  for (const Pair& p : done) items.push_back({p.library.c_str(), p.entry.c_str()});
  for (size_t i = 0; going && i < items.size(); ++i) {
    const std::wstring entry = EntryBuffer(items[i].entry);
    const bool ok = IsReport(entry) || CompileObject(b, items[i].library, entry);
    message = Format(ok ? L"successful compiled %ls %d/%d" : L"fail to compile %ls %d/%d", items[i].library,
                     static_cast<int>(i), static_cast<int>(items.size()));
    going = Call(b, 2, entry.c_str(), message.c_str()) != 0;
  }
  if (going) {
    KcTraceLeave(kTraceBuild, L"endof build typedef");
    KcTraceEnter(kTraceBuild, L"Rebuild (Regenerate) Stage");
    result = RegeneratePass(b, items.data(), static_cast<int>(items.size()), 4, false);
    KcTraceLeave(kTraceBuild, L"Rebuild (Regenerate) Stage");
  }
  RtSetRebuildFlags(b.session, 0);
  cm_combine_error_list(b.context, kept, 1);
  b.context->flags &= ~kFlagMigrateFixB;
  return going ? result : 0;
}

bool RoundsChosen(int type) {
  const char* value = std::getenv("KX_NEW_BUILD_IMP");
  return type == CM_REBUILD_FULL && value && (value[0] == 't' || value[0] == 'T');
}

int RebuildFromList(RtSession* session, int type, cm_rebuild_request* request, int* status,
                    const cm_compile_list_item* list, int count, int stageFlags) {
  auto* context = static_cast<cm_context*>(RtGetSessionCompiler(session));
  if (!context) return 0;
  const Build b{session, context, request, status};
  const int mode = RtSetSessionMode(session, RT_MODE_COMPILE);
  RtSetRebuildFlags(session, RtGetRebuildFlags(session) | RT_REBUILD_IN_PROGRESS);

  context->types_only = 1;
  KcTraceEnter(kTraceBuild, L"Rebuild (Create Types) Stage");
  int result = StagePass(b, list, count, 1);
  KcTraceLeave(kTraceBuild, L"Rebuild (Create Types) Stage");
  context->types_only = 0;
  if (result) {
    context->first_pass = 1;
    KcTraceEnter(kTraceBuild, L"Rebuild (Stage 1) Stage");
    result = StagePass(b, list, count, 2);
    KcTraceLeave(kTraceBuild, L"Rebuild (Stage 1) Stage");
    context->first_pass = 0;
  }
  int32_t last = 2;
  if (result && (type == CM_REBUILD_MIGRATE || (stageFlags & 1))) {
    KcTraceEnter(kTraceBuild, L"Rebuild (Stage 2) Stage");
    result = StagePass(b, list, count, 3);
    KcTraceLeave(kTraceBuild, L"Rebuild (Stage 2) Stage");
    last = 3;
  }
  cm_compile_list_item* fresh = nullptr;
  int freshCount = 0;
  if (result && (stageFlags & 2)) {
    Call(b, 0, nullptr, nullptr);
    int flags = 0;
    fresh = RtAllocGroupMemory(session, type, &freshCount, &flags);
    list = fresh;
    count = freshCount;
    KcTraceEnter(kTraceBuild, L"Rebuild (Inconsistent) Stage");
    result = StagePass(b, list, count, last);
    KcTraceLeave(kTraceBuild, L"Rebuild (Inconsistent) Stage");
  }
  context->routine_kind.header_library = nullptr;
  RtSetRebuildFlags(session, RtGetRebuildFlags(session) & ~RT_REBUILD_IN_PROGRESS);
  cm_free_error_list(context);
  *status = 0;
  if (result) {
    KcTraceEnter(kTraceBuild, L"Rebuild (Regenerate) Stage");
    result = RegeneratePass(b, list, count, 4, type == CM_REBUILD_MIGRATE);
    KcTraceLeave(kTraceBuild, L"Rebuild (Regenerate) Stage");
    if (result) result = Call(b, 5, nullptr, nullptr);
  }
  RtSetSessionMode(session, mode);
  RtFreeGroupMemory(session, fresh, freshCount);
  return result ? 1 : 0;
}

int RebuildApplication(RtSession* session, int type, cm_rebuild_request* request, int* status) {
  auto* context = static_cast<cm_context*>(RtGetSessionCompiler(session));
  if (!context) return 0;
  if (RoundsChosen(type)) return Rounds({session, context, request, status});
  const Build b{session, context, request, status};
  KCLIST kept = nullptr;
  const int answer = Start(b, &kept);
  int count = 0, flags = 0;
  cm_compile_list_item* list = RtAllocGroupMemory(session, type, &count, &flags);
  int going = answer;
  if (list && !LibrariesWritable(b)) going = 0;
  context->flags &= ~kFlagMigrateFixB;
  int result = 0;
  if (going) result = RebuildFromList(session, type, request, status, list, count, 3);
  cm_combine_error_list(context, kept, 1);
  context->flags &= ~kFlagMigrateFixB;
  RtFreeGroupMemory(session, list, count);
  return result;
}

}  // namespace

KXCOMPILER_API int __stdcall cm_rebuild_application(RtSession* session, int type, cm_rebuild_request* request,
                                                    int* status) {
  if (!session || !status) return 0;
  try {
    return RebuildApplication(session, type, request, status);
  } catch (...) {
    *status = 2;
    return 0;
  }
}

KXCOMPILER_API int __stdcall cm_rebuild_from_compile_list(RtSession* session, int type, cm_rebuild_request* request,
                                                          int* status, const cm_compile_list_item* list, int count,
                                                          int stageFlags) {
  if (!session || !status || count < 0 || (count > 0 && !list)) return 0;
  try {
    return RebuildFromList(session, type, request, status, list, count, stageFlags);
  } catch (...) {
    *status = 2;
    return 0;
  }
}
