// kxdevhost's --debug operations: a debug session of kxdebugger.dll (or kxremotedebug.dll)
// over the IDE context's run-time session, driven as the IDE's debugger window drives it.
// The host's debug target record holds that one session as both run-time handles.
//
//   compile FILE            an object's source in blocks (as kxc --blocks): "result: R" and
//                           the error list; the run plays over its class group
//   remote HOST PORT USER PASS [PROFILE] [APP] [PKG::COMP;...]
//                           the remote fields of the next session's creation record (- none)
//   session local|remote    0x00000000, or null when no session is made
//   break LOC LINE          "bp N LINE" or null (N counts every breakpoint made, from 1)
//   enable N 0|1            the enabled state (a variable breakpoint adds its valid flag)
//   pass N C / cond N TEXT  the stored count / text (null for none)
//   remove N                0 or -1 (a removed breakpoint answers null to the others)
//   watchbp NAME HINT       "vbp N VALID" or null
//   exception PATH MODE     0 or -1
//   executable LOC LINE     1 or 0
//   on-stop ACTION;...      one list per stop (see OnBreak)
//   run SCRIPT [WAIT]       (after WAIT ms without dispatching messages: a server's events
//                           queue up) plays the run script file: "break KIND LINE[ CLASS]" per stop,
//                           the actions' lines, then "end CODE" (the last resume code),
//                           "end error LINE" for a line that is not executable, "end bad
//                           LINE" for a run-script line that is no statement; after a
//                           release it plays with no debugger attached
//   signal, stop, release, pump MS (also runs the IDE's idle requests)
//   stepmode                the step mode a remote session left in the run-time
//   instances               a remote session's "inst ID SEQ PKG COMP STATE" lines, "current I"
//
// Actions: frames, frame I, locals, shared, globals, this, find NAME (this object's
// FindMember), thrown (an exception stop's object), parent, instances, watch TEXT
// [HINT], set NAME TEXT, null NAME, enable N 0|1, remove N, then continue, step1|2|3,
// runto L, next L or stop; a stop with no list left resumes nothing.
// Variables print "NAME<TAB>TYPE<TAB>TEXT<TAB>K S O" (~ for none), their children one level
// below with two blanks in front.
#include "debug_ops.h"
#include "debug_remote.h"
#include "host_ops.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <deque>
#include <fstream>
#include <iterator>
#include <list>
#include <string>
#include <vector>

#include "kxcommon/kc_pool.h"
#include "kxcompiler/kxcompiler.h"
#include "kxdebugger/kxdebug.h"
#include "kxdevcore/kxdevcore.h"
#include "kxruntime/rt_debug.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_session.h"
#include "kxsystem.h"

namespace {

struct Breakpoint {
  IKXX_Breakpoint* object = nullptr;
  bool variable = false;
  bool removed = false;  // the session destroys it: only its address is used again
};

// RemoveBreakpoint, marking the host's entry removed when the session took it.
int Remove(IKXX_DebugSession* s, Breakpoint& b) {
  const int result = s->RemoveBreakpoint(b.object);
  if (result == 0) b.removed = true;
  return result;
}

struct State {
  HMODULE library = nullptr;
  IKXX_DebugSession* session = nullptr;
  KXX_DebugTarget target{};
  KXX_RemoteCreationRecord record{};  // the local record is its first two words
  RtAppContext context{RT_NO_GROUP};
  uint32_t group = RT_NO_GROUP;
  std::vector<Breakpoint> breakpoints;  // index N - 1
  std::list<std::wstring> conditions;   // condition texts live as long as the host
  std::deque<std::wstring> onStop;
  IKXX_BreakBase* reason = nullptr;                // the stop being reported
  std::vector<std::wstring> packages, components;  // the remote record's component list
  std::vector<const wchar_t*> packageTexts, componentTexts;
  IKX_IdleManager* idle = nullptr;  // the IDE's idle service, run by `pump`
};

State g;
DebugOpsHost* g_io = nullptr;

void Line(const std::wstring& text) { g_io->line(text); }

std::wstring Shown(const wchar_t* text) { return text ? std::wstring(text) : std::wstring(L"~"); }

std::wstring Trim(const std::wstring& text) {
  size_t first = 0, last = text.size();
  while (first < last && std::iswspace(text[first])) ++first;
  while (last > first && std::iswspace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

bool Number(const std::wstring& text, long& value) {
  wchar_t* end = nullptr;
  value = std::wcstol(text.c_str(), &end, 10);
  return !text.empty() && end && !*end;
}

void Fail(const std::wstring& text) {
  fwprintf(stderr, L"kxdevhost: %ls\n", text.c_str());
  exit(2);
}

IKXX_DebugSession* Session() {
  if (!g.session) Fail(L"no debug session (--debug session local first)");
  return g.session;
}

// ---- Printing variables.

void PrintVariable(IKXX_Variable* v, const std::wstring& indent, bool children);

void PrintChildren(IKXX_Variable* v, const std::wstring& indent) {
  switch (v->GetVariableKind()) {
    case KXX_VAR_ARRAY: {
      auto* a = static_cast<IKXX_ArrayVariable*>(v);
      for (int32_t i = 0, n = a->GetElementCount(); i < n; ++i) PrintVariable(a->GetElement(i), indent, false);
      break;
    }
    case KXX_VAR_OBJECT: {
      auto* o = static_cast<IKXX_ObjectVariable*>(v);
      for (int32_t i = 0, n = o->GetMemberCount(); i < n; ++i) PrintVariable(o->GetMember(i), indent, false);
      break;
    }
    case KXX_VAR_SHARED_HEADER: {
      auto* h = static_cast<IKXX_SharedHeader*>(v);
      for (int32_t i = 0, n = h->GetMemberCount(); i < n; ++i) PrintVariable(h->GetMember(i), indent, false);
      break;
    }
    case KXX_VAR_INSTANTIATED_TYPE: {
      auto* t = static_cast<IKXX_InstantiatedType*>(v);
      for (int32_t i = 0, n = t->GetInstanceCount(); i < n; ++i) PrintVariable(t->GetInstance(i), indent, false);
      break;
    }
    default:
      break;
  }
}

void PrintVariable(IKXX_Variable* v, const std::wstring& indent, bool children) {
  if (!v) {
    Line(indent + L"null");
    return;
  }
  IKXX_Type* type = v->GetType();
  Line(indent + Shown(v->GetName()) + L"\t" + Shown(type ? type->GetName() : nullptr) + L"\t" +
       Shown(v->GetValueText()) + L"\t" + std::to_wstring(v->GetVariableKind()) + L" " +
       std::to_wstring(v->GetScope()) + L" " + std::to_wstring(v->GetOrigin()));
  if (children) PrintChildren(v, indent + L"  ");
}

void PrintFrame(int32_t index, IKXX_StackFrame* frame) {
  if (!frame) {
    Line(L"null");
    return;
  }
  Line(L"frame " + std::to_wstring(index) + L" " + Shown(frame->GetObjectName()) + L" " +
       Shown(frame->GetScriptName()) + L" " + std::to_wstring(frame->GetLine()));
}

Breakpoint* Numbered(const std::wstring& text) {
  long n = 0;
  if (!Number(text, n) || n < 1 || static_cast<size_t>(n) > g.breakpoints.size()) return nullptr;
  return &g.breakpoints[static_cast<size_t>(n) - 1];
}

// The enabled state after SetEnabled, and a variable breakpoint's valid flag after it.
std::wstring EnableText(Breakpoint& b, bool on) {
  const int enabled = b.object->SetEnabled(on ? 1 : 0) ? 1 : 0;
  if (!b.variable) return std::to_wstring(enabled);
  const int valid = static_cast<IKXX_VariableBreakpoint*>(b.object)->IsValid() ? 1 : 0;
  return std::to_wstring(enabled) + L" " + std::to_wstring(valid);
}

// ---- The host object.

// One action of an on-stop list; true when it resumed (the list ends there).
bool Act(IKXX_DebugSession* s, const std::wstring& action) {
  const std::wstring text = Trim(action);
  const size_t blank = text.find(L' ');
  const std::wstring word = text.substr(0, blank);
  const std::wstring rest = blank == std::wstring::npos ? L"" : text.substr(blank + 1);
  long n = 0;
  if (word == L"frames") {
    for (int32_t i = 0, count = s->GetFrameCount(); i < count; ++i) PrintFrame(i, s->GetFrame(i));
  } else if (word == L"frame") {
    PrintFrame(Number(Trim(rest), n) ? n : -1, Number(Trim(rest), n) ? s->SetCurrentFrame(n) : nullptr);
  } else if (word == L"locals") {
    for (int32_t i = 0, count = s->RefreshLocals(); i < count; ++i) PrintVariable(s->GetLocal(i), L"", true);
  } else if (word == L"shared") {
    for (int32_t i = 0, count = s->RefreshShared(); i < count; ++i) PrintVariable(s->GetShared(i), L"", true);
  } else if (word == L"globals") {
    for (int32_t i = 0, count = s->RefreshGlobals(); i < count; ++i) PrintVariable(s->GetGlobal(i), L"", true);
  } else if (word == L"this") {
    PrintVariable(s->GetThisObject(), L"", true);
  } else if (word == L"find") {
    IKXX_ObjectVariable* object = s->GetThisObject();
    PrintVariable(object ? object->FindMember(Trim(rest).c_str()) : nullptr, L"", false);
  } else if (word == L"thrown") {
    IKXX_BreakBase* reason = g.reason;
    PrintVariable(reason && reason->GetBreakKind() == KXX_BREAK_EXCEPTION
                      ? static_cast<IKXX_ExceptionBreak*>(reason)->GetExceptionObject()
                      : nullptr,
                  L"", true);
  } else if (word == L"parent") {
    PrintVariable(s->GetParentObject(), L"", true);
  } else if (word == L"instances") {
    for (int32_t i = 0, count = s->RefreshInstances(); i < count; ++i) PrintVariable(s->GetInstances(i), L"", true);
  } else if (word == L"watch") {
    // The last word is the scope hint when it is a number after a blank and the word
    // before does not end with an operator.
    std::wstring watch = rest;
    int32_t hint = 0;
    const std::wstring trimmed = Trim(rest);
    const size_t last = trimmed.find_last_of(L' ');
    if (last != std::wstring::npos && Number(trimmed.substr(last + 1), n)) {
      const std::wstring before = Trim(trimmed.substr(0, last));
      if (!before.empty() && !std::wcschr(L"+-*/^`=<>:(,", before.back())) {
        watch = before;
        hint = n;
      }
    }
    IKXX_Variable* v = s->CreateWatch(watch.c_str(), hint);
    PrintVariable(v, L"", true);
    if (v) v->Destroy(1);
  } else if (word == L"set" || word == L"null") {
    const std::wstring args = Trim(rest);
    const size_t split = args.find(L' ');
    const std::wstring name = word == L"set" ? args.substr(0, split) : args;
    const std::wstring value = word == L"set" && split != std::wstring::npos ? args.substr(split + 1) : L"";
    IKXX_Variable* v = s->CreateWatch(name.c_str(), 0);
    int result = -1;
    if (v && v->GetVariableKind() == KXX_VAR_SIMPLE) {
      auto* simple = static_cast<IKXX_SimpleVariable*>(v);
      result = word == L"set" ? simple->SetValue(value.c_str()) : simple->SetNull();
    }
    if (v) v->Destroy(1);
    Line(std::to_wstring(result));
  } else if (word == L"enable") {
    // A variable breakpoint on a local resolves its name in the stopped context.
    const std::wstring args = Trim(rest);
    Breakpoint* b = Numbered(args.substr(0, args.find(L' ')));
    const bool on = args.size() > 1 && args.back() == L'1';
    if (!b || b->removed) Line(L"null");
    else Line(EnableText(*b, on));
  } else if (word == L"remove") {
    Breakpoint* b = Numbered(Trim(rest));
    Line(std::to_wstring(b ? Remove(s, *b) : -1));
  } else if (word == L"continue") {
    s->Continue();
    return true;
  } else if (word == L"step1") {
    s->StepKind1();
    return true;
  } else if (word == L"step2") {
    s->StepKind2();
    return true;
  } else if (word == L"step3") {
    s->StepKind3();
    return true;
  } else if (word == L"runto" && Number(Trim(rest), n)) {
    s->RunToLine(n);
    return true;
  } else if (word == L"next" && Number(Trim(rest), n)) {
    Line(std::to_wstring(s->SetNextLine(n)));
    return true;
  } else if (word == L"stop") {
    s->Stop();
    return true;
  } else if (!word.empty()) {
    Line(L"unknown action " + word);
  }
  return false;
}

struct DebugHost final : IKXX_DebugHost {
  int OnBreak(IKXX_BreakBase* reason) override {
    std::wstring line = L"break " + std::to_wstring(reason->GetBreakKind()) + L" " + std::to_wstring(reason->GetLine());
    if (reason->GetBreakKind() == KXX_BREAK_EXCEPTION) {
      IKXX_ObjectVariable* thrown = static_cast<IKXX_ExceptionBreak*>(reason)->GetExceptionObject();
      IKXX_Type* type = thrown ? thrown->GetType() : nullptr;
      line += L" " + Shown(type ? type->GetName() : nullptr);
    }
    Line(line);
    if (g.onStop.empty()) return 0;
    const std::wstring list = g.onStop.front();
    g.onStop.pop_front();
    g.reason = reason;
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find(L';', start);
      if (end == std::wstring::npos) end = list.size();
      if (Act(reason->GetSession(), list.substr(start, end - start))) break;
      start = end + 1;
    }
    g.reason = nullptr;
    return 0;
  }
  void OnState(int code) override { Line(L"state " + std::to_wstring(code)); }
};

DebugHost g_hostObject;

// ---- Operations.

// An object's source as kxc --blocks reads it: blocks opened by "//$block KIND" lines (a
// kind's name or number), a block's line 1 the line after its marker.
struct SourceBlock {
  int32_t kind;
  std::wstring text;
};

int32_t BlockKind(const std::wstring& word) {
  static const wchar_t* const kNames[] = {L"forward",  L"variables",  L"objectvars", L"class",
                                          L"event",    L"function",   L"subroutine", L"external",
                                          L"instance", L"prototypes", L"more"};
  for (int32_t k = 0; k <= CM_BLOCK_MORE_DECLARATIONS; ++k)
    if (_wcsicmp(word.c_str(), kNames[k]) == 0 || word == std::to_wstring(k)) return k;
  return -1;
}

bool SplitSourceBlocks(const std::wstring& source, std::vector<SourceBlock>& blocks, std::wstring& problem) {
  static const std::wstring kMarker = L"//$block";
  size_t at = 0;
  for (int line = 1; at < source.size(); ++line) {
    const size_t end = source.find(L'\n', at);
    const size_t next = end == std::wstring::npos ? source.size() : end + 1;
    std::wstring body = source.substr(at, next - at);
    while (!body.empty() && (body.back() == L'\n' || body.back() == L'\r')) body.pop_back();
    if (body.compare(0, kMarker.size(), kMarker) == 0) {
      const std::wstring word = Trim(body.substr(kMarker.size()));
      const int32_t kind = BlockKind(word);
      if (kind < 0 || (body.size() > kMarker.size() && !std::iswspace(body[kMarker.size()]))) {
        problem = L"line " + std::to_wstring(line) + L": no block kind \"" + word + L"\"";
        return false;
      }
      blocks.push_back({kind, std::wstring()});
    } else if (blocks.empty()) {
      if (!Trim(body).empty()) {
        problem = L"line " + std::to_wstring(line) + L": text before the first //$block line";
        return false;
      }
    } else {
      blocks.back().text.append(source, at, next - at);
    }
    at = next;
  }
  return true;
}

void Compile(const std::wstring& file) {
  std::ifstream in(file.c_str(), std::ios::binary);
  if (!in) {
    Line(L"kxdevhost: " + file + L" cannot be read");
    return;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
  std::vector<SourceBlock> blocks;
  std::wstring problem;
  if (!SplitSourceBlocks(text, blocks, problem)) {
    Line(L"kxdevhost: " + problem);
    return;
  }
  SyIdeContext* ide = SyGetIdeContext();
  RtSession* rt = ide->session;
  auto* compiler = static_cast<cm_context*>(ide->compiler);
  std::wstring name = file.substr(file.find_last_of(L"\\/") + 1);
  name = name.substr(0, name.find(L'.'));
  const uint32_t group = RtCreateClassGroup(rt, name.c_str(), file.c_str());
  if (group == RT_NO_GROUP || !compiler) {
    Line(L"result: 0");
    return;
  }
  std::vector<wchar_t*> texts;
  std::vector<int32_t> kinds;
  for (const SourceBlock& block : blocks) {
    texts.push_back(KcPoolStrDup(RtSessionPool(rt), block.text.c_str(), RtSessionSubPool(rt)));
    kinds.push_back(block.kind);
  }
  const int result =
      cm_src_block_compile(compiler, group, texts.data(), kinds.data(), static_cast<int>(texts.size()), 2);
  for (wchar_t* t : texts) KcPoolFree(RtSessionPool(rt), t);
  Line(L"result: " + std::to_wstring(result));
  if (KCLIST list = cm_get_error_list(compiler))
    for (void* item = KcListFirst(list); item; item = KcListNext(list))
      Line(static_cast<const cm_error_entry*>(item)->text ? static_cast<const cm_error_entry*>(item)->text : L"");
  cm_free_error_list(compiler);
  g.group = group;
  g.context.groupId = group;
}

void OpenSession(const std::wstring& kind) {
  if (g.session) Fail(L"a debug session is open (--debug release first)");
  const bool remote = kind == L"remote";
  if (!remote && kind != L"local") Fail(L"session takes local or remote");
  if (g.library) FreeLibrary(g.library);
  g.library = kxdevhost::LoadBeside(remote ? L"kxremotedebug.dll" : L"kxdebugger.dll");
  auto create = g.library ? reinterpret_cast<KXX_CreateDebugSessionFn>(
                                reinterpret_cast<void*>(GetProcAddress(g.library, "KX_CreateDebugSession")))
                          : nullptr;
  SyIdeContext* ide = SyGetIdeContext();
  g.target.session = ide->session;
  g.target.run = ide->session;
  g.target.appContext = &g.context;
  g.target.serviceProvider = ide->services;
  g.target.caption = L"kxdevhost";
  if (!g.idle) {
    using CreateIdle = HRESULT(__cdecl*)(IKX_IdleManager**);
    HMODULE devcore = GetModuleHandleW(L"kxdevcore.dll");
    auto createIdle =
        devcore ? reinterpret_cast<CreateIdle>(reinterpret_cast<void*>(GetProcAddress(devcore, "KX_CreateIdleManager")))
                : nullptr;
    if (createIdle && SUCCEEDED(createIdle(&g.idle)) && g.idle)
      ide->services->RegisterService(IID_IKX_IdleManager, g.idle);
  }
  g.record.target = &g.target;
  if (!remote) g.record.mode = 0;
  g.session = create ? create(reinterpret_cast<KXX_CreationRecord*>(&g.record)) : nullptr;
  if (!g.session) {
    Line(L"null");
    return;
  }
  g.session->SetHost(&g_hostObject);
  Line(L"0x00000000");
}

void CopyText(wchar_t* field, size_t capacity, const std::wstring& text) {
  const std::wstring shown = text == L"-" ? L"" : text;
  wcsncpy(field, shown.c_str(), capacity - 1);
  field[capacity - 1] = 0;
}

// The remote fields of the creation record for the next remote session.
void Remote(DebugOpsHost& host) {
  KXX_RemoteCreationRecord& r = g.record;
  CopyText(r.hostName, 128, host.take(L"HOST"));
  long port = 0;
  if (!Number(host.take(L"PORT"), port) || port < 0 || port > 65535) Fail(L"remote takes a port from 0 to 65535");
  r.port = static_cast<uint32_t>(port);
  CopyText(r.userName, 128, host.take(L"USER"));
  CopyText(r.password, 128, host.take(L"PASS"));
  r.mode = 1;
  r.profileName[0] = r.applicationPath[0] = 0;
  if (host.moreArguments()) CopyText(r.profileName, 128, host.take(L"PROFILE"));
  if (host.moreArguments()) CopyText(r.applicationPath, 256, host.takePath(L"APP"));
  g.packages.clear();
  g.components.clear();
  if (host.moreArguments()) {
    const std::wstring list = host.take(L"PKG::COMP;...");
    size_t start = 0;
    while (list != L"-" && start < list.size()) {
      size_t end = list.find(L';', start);
      if (end == std::wstring::npos) end = list.size();
      const std::wstring item = list.substr(start, end - start);
      const size_t split = item.find(L"::");
      if (split != std::wstring::npos) {
        g.packages.push_back(item.substr(0, split));
        g.components.push_back(item.substr(split + 2));
      }
      start = end + 1;
    }
  }
  g.packageTexts.clear();
  g.componentTexts.clear();
  for (size_t i = 0; i < g.packages.size(); ++i) {
    g.packageTexts.push_back(g.packages[i].c_str());
    g.componentTexts.push_back(g.components[i].c_str());
  }
  r.packageNames = g.packageTexts.empty() ? nullptr : g.packageTexts.data();
  r.componentNames = g.componentTexts.empty() ? nullptr : g.componentTexts.data();
  r.componentCount = static_cast<uint32_t>(g.packageTexts.size());
  Line(L"");
}

void Run(const std::wstring& file) {
  if (!g.target.session) Session();
  std::ifstream in(file.c_str(), std::ios::binary);
  if (!in) {
    Line(L"kxdevhost: " + file + L" cannot be read");
    return;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
  RtDebugRunResult result{};
  const int ran = RtDebugRun(g.target.session, g.group, text.c_str(), &result);
  if (ran) Line(L"end " + std::to_wstring(result.lastResume));
  else if (result.errorLine) Line(L"end error " + std::to_wstring(result.errorLine));
  else Line(L"end bad " + std::to_wstring(result.scriptLine));
}

}  // namespace

void DebugOperation(DebugOpsHost& host) {
  // The session's callbacks also print when the host's message loop runs between
  // operations: the output outlives this operation's host record.
  static DebugOpsHost io;
  io = host;
  g_io = &io;
  const std::wstring op = host.take(L"OPERATION");
  long n = 0;
  if (op == L"compile") {
    Compile(host.takePath(L"FILE"));
  } else if (op == L"remote") {
    Remote(host);
  } else if (op == L"session") {
    OpenSession(host.take(L"local|remote"));
  } else if (op == L"break") {
    const std::wstring location = host.take(L"LOC");
    if (!Number(host.take(L"LINE"), n)) Fail(L"break takes a line number");
    IKXX_RoutineBreakpoint* b = Session()->AddRoutineBreakpoint(location.c_str(), n);
    if (!b) {
      Line(L"null");
      return;
    }
    g.breakpoints.push_back({b, false});
    Line(L"bp " + std::to_wstring(g.breakpoints.size()) + L" " + std::to_wstring(b->GetLine()));
  } else if (op == L"watchbp") {
    const std::wstring name = host.take(L"NAME");
    if (!Number(host.take(L"HINT"), n)) Fail(L"watchbp takes a scope hint");
    IKXX_VariableBreakpoint* b = Session()->AddVariableBreakpoint(name.c_str(), n);
    if (!b) {
      Line(L"null");
      return;
    }
    g.breakpoints.push_back({b, true});
    Line(L"vbp " + std::to_wstring(g.breakpoints.size()) + L" " + std::to_wstring(b->IsValid() ? 1 : 0));
  } else if (op == L"enable" || op == L"pass" || op == L"cond" || op == L"remove") {
    Breakpoint* b = Numbered(host.take(L"N"));
    const std::wstring argument = op == L"remove" ? L"" : host.take(L"VALUE");
    if (!b) Fail(L"no breakpoint " + argument);
    if (op == L"remove") {
      Line(std::to_wstring(Remove(Session(), *b)));
    } else if (b->removed) {
      Line(L"null");
    } else if (op == L"enable") {
      Line(EnableText(*b, argument == L"1"));
    } else if (b->variable) {
      Line(L"null");
    } else if (op == L"pass") {
      if (!Number(argument, n)) Fail(L"pass takes a count");
      Line(std::to_wstring(static_cast<IKXX_RoutineBreakpoint*>(b->object)->SetPassCount(n)));
    } else {
      g.conditions.push_back(argument == L"-" ? L"" : argument);
      const wchar_t* stored =
          static_cast<IKXX_RoutineBreakpoint*>(b->object)->SetCondition(g.conditions.back().c_str());
      Line(stored ? stored : L"null");
    }
  } else if (op == L"exception") {
    const std::wstring path = host.take(L"PATH");
    if (!Number(host.take(L"MODE"), n)) Fail(L"exception takes a mode");
    Line(std::to_wstring(Session()->SetExceptionBreak(path.c_str(), n)));
  } else if (op == L"executable") {
    const std::wstring location = host.take(L"LOC");
    if (!Number(host.take(L"LINE"), n)) Fail(L"executable takes a line number");
    Line(Session()->IsExecutableLine(location.c_str(), n) ? L"1" : L"0");
  } else if (op == L"on-stop") {
    g.onStop.push_back(host.take(L"ACTIONS"));
  } else if (op == L"run") {
    const std::wstring script = host.takePath(L"SCRIPT");
    if (host.moreArguments()) {
      if (!Number(host.take(L"WAIT"), n) || n < 0) Fail(L"run waits a number of milliseconds");
      Sleep(static_cast<DWORD>(n));
    }
    Run(script);
  } else if (op == L"instances") {
    // A remote session's debugged instances.
    RemoteInstanceLines(g.library, [](const std::wstring& text) { Line(text); });
  } else if (op == L"stepmode") {
    // The step mode a remote session left in the run-time.
    Line(std::to_wstring(RtStepMode(g.target.session)));
  } else if (op == L"signal") {
    Line(std::to_wstring(Session()->SignalHost()));
  } else if (op == L"stop") {
    Line(std::to_wstring(Session()->Stop()));
  } else if (op == L"release") {
    Session()->Release();
    g.session = nullptr;
    g.breakpoints.clear();
    Line(L"");
  } else if (op == L"pump") {
    if (!Number(host.take(L"MS"), n)) Fail(L"pump takes milliseconds");
    const DWORD until = GetTickCount() + static_cast<DWORD>(n);
    do {
      host.pump();
      // One idle period: every recurring request once.
      if (g.idle)
        for (uint32_t turn = 0; g.idle->DoIdle(turn) == S_OK && turn < 64; ++turn) {
        }
      Sleep(5);
    } while (static_cast<int32_t>(until - GetTickCount()) > 0);
    Line(L"");
  } else {
    Fail(L"unknown --debug operation " + op);
  }
}

void DebugClose() {
  if (g.session) g.session->Release();
  g.session = nullptr;
  g.breakpoints.clear();
  if (g.idle) {
    SyGetIdeContext()->services->RevokeService(IID_IKX_IdleManager);
    g.idle->Release();
    g.idle = nullptr;
  }
}
