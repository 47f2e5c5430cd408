// kxdebugclient's exports driven by kxdevhost. The front end's window is a hidden window
// of this program; `pump MS` prints the notifications it receives.
#include "debug_remote.h"
#include "host_ops.h"

#include <kxcommon/kc_pool.h>
#include <kxdebugclient/kxdebugclient.h>
#include <kxruntime/rt_call.h>
#include <kxruntime/rt_debug.h>
#include <kxruntime/rt_session.h>
#include <kxscript/sc_debug.h>
#include <kxsystem.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Loaded by the first Entry call and kept for every later operation, so session state inside the
// library carries over from one --pdbg operation to the next.
HMODULE g_client = nullptr;
HWND g_window = nullptr;
// Set again from the host at the start of each operation. WindowProc has no other way to reach the
// host's output, and the window is made only inside an operation, so this is filled before a
// notification can arrive.
std::function<void(const std::wstring&)> g_line;

std::wstring Hex(uint32_t value) {
  wchar_t text[16];
  swprintf(text, 16, L"0x%08x", value);
  return text;
}

// Writes to stderr, apart from the result lines, and ends the whole process with code 2. Callers
// rely on it not returning: Entry and Number use their values right after the check.
[[noreturn]] void Fail(const std::wstring& message) {
  fwprintf(stderr, L"kxdevhost: %ls\n", message.c_str());
  exit(2);
}

// Resolves an export by name and casts it to T without any check, so T must match the export's
// signature and calling convention. A missing library or export ends the program, so callers never
// test the result for null.
template <typename T>
T Entry(const char* name) {
  if (!g_client) {
    g_client = kxdevhost::LoadBeside(L"kxdebugclient.dll");
    if (!g_client) Fail(L"kxdebugclient.dll does not load");
  }
  FARPROC entry = GetProcAddress(g_client, name);
  if (!entry) Fail(L"kxdebugclient.dll does not export " + std::wstring(name, name + strlen(name)));
  // The step through void (*)() is the usual way to change a FARPROC's type without a compiler
  // warning about mismatched function types.
  return reinterpret_cast<T>(reinterpret_cast<void (*)()>(entry));
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only WM_COMMAND with 5609 in the low word of wParam counts as a notification; its code travels
  // in lParam. Everything else gets default handling, which window creation itself depends on.
  if (message == WM_COMMAND && LOWORD(wParam) == 5609) {
    const uint32_t code = static_cast<uint32_t>(lParam);
    // Codes up to 0xffff print in decimal and larger ones as eight hex digits: 65535 gives "notify
    // 65535", 65536 gives "notify 0x00010000".
    g_line(L"notify " + (code > 0xffff ? Hex(code) : std::to_wstring(code)));
    // Flushed at once so that a program reading the output through a pipe sees the notification
    // when it happens, not when the buffer fills.
    fflush(stdout);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Made on first use and then shared. The window belongs to the thread that creates it, so its
// posted messages wait until that thread runs a message loop such as Pump.
HWND Window() {
  if (!g_window) {
    WNDCLASSW type{};
    type.lpfnWndProc = WindowProc;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"kxdevhost-debug-front-end";
    // The result is ignored: after RemoteDebugClose a second call finds the class already
    // registered, and creating the window still works.
    RegisterClassW(&type);
    // HWND_MESSAGE makes a message-only window: it is never shown, and it gets no broadcasts, only
    // messages addressed to it.
    g_window = CreateWindowW(type.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, type.hInstance, nullptr);
  }
  return g_window;
}

// Dispatches messages for at least the given time. The queue is emptied before the clock is
// checked, so `pump 0` still delivers what is already waiting.
void Pump(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // Unsigned subtraction stays right when the tick count wraps: from 0xfffffff0 to 0x00000010
    // gives 0x20, 32 ms.
    const DWORD passed = GetTickCount() - start;
    if (passed >= milliseconds) break;
    // Sleeps until new input arrives or the remaining time is over, so the loop neither spins nor
    // delays a notification. The check above keeps the remainder above zero.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - passed, QS_ALLINPUT);
  }
}

// Base 0 lets the prefix choose: "16", "0x10" and "020" all give 16. A minus sign is accepted and
// wraps, so "-1" gives 0xffffffff, which callers casting to a signed type read as -1.
uint32_t Number(const std::wstring& text) {
  wchar_t* end = nullptr;
  const unsigned long value = wcstoul(text.c_str(), &end, 0);
  // Empty text needs its own test, because wcstoul then stops at the terminator and *end looks
  // like a complete parse.
  if (text.empty() || *end) Fail(L"not a number: " + text);
  return static_cast<uint32_t>(value);
}

// Null becomes "~" so that the field keeps its place in the output line; an empty string stays
// empty.
std::wstring Text(const wchar_t* text) { return text ? std::wstring(text) : std::wstring(L"~"); }

#pragma pack(push, 1)
// The run-time's 74-byte variable record, as far as this program reads it.
struct VariableRecord {
  uint16_t id;
  const wchar_t* name;
  uint32_t classHandle;
  uint32_t value;
  uint16_t info;
  uint16_t type;
  const wchar_t* message;
  uint32_t memberKind;
  uint32_t storage;
  uint32_t declaredType;
  uint8_t flags;
  uint8_t rest[39];
};
#pragma pack(pop)
// Packed, the fields add up to 74 only with 4-byte pointers, so this also stops a 64-bit build,
// where the three-column layout of addresses held in `value` would not fit either.
static_assert(sizeof(VariableRecord) == 74, "the run-time's variable record");

// `var NAME TYPE INFO VALUE TEXT`: arrays show their bounds block, strings, doubles and
// 64-bit values what they point at.
std::wstring VariableLine(const VariableRecord& r) {
  std::wstring value;
  // `value` is either the number itself or an address in this process; info and type decide which,
  // so the pointer is followed only in the branches below.
  const void* data = reinterpret_cast<const void*>(static_cast<uintptr_t>(r.value));
  if (r.info == 0x2d00 && data) {
    const auto* bounds = static_cast<const int32_t*>(data);
    value = L"ref=" + std::to_wstring(bounds[0]) + L"[";
    // The block holds the reference, the number of dimensions, then an upper and a lower bound for
    // each. {1, 2, 10, 1, 5, 0} prints as ref=1[1..10,0..5].
    for (int32_t d = 0; d < bounds[1]; ++d) {
      value += (d ? L"," : L"") + std::to_wstring(bounds[3 + 2 * d]) + L".." + std::to_wstring(bounds[2 + 2 * d]);
    }
    value += L"]";
  } else if ((r.info & 0xfffe) == 0x0d00 && data && r.type == 6) {
    value = L"\"" + std::wstring(static_cast<const wchar_t*>(data)) + L"\"";
  } else if ((r.info & 0xfffe) == 0x0d00 && data && r.type == 4) {
    wchar_t text[64];
    swprintf(text, 64, L"%.15g", *static_cast<const double*>(data));
    value = text;
  } else if ((r.info & 0xfffe) == 0x0d00 && data && r.type == 20) {
    value = std::to_wstring(*static_cast<const long long*>(data));
  } else {
    value = std::to_wstring(static_cast<int32_t>(r.value));
  }
  // Hex gives ten characters, and dropping the first six leaves the 16-bit info: 0x00002d00 prints
  // as 2d00.
  return L"var " + Text(r.name) + L" " + std::to_wstring(r.type) + L" " + Hex(r.info).substr(6) + L" " + value + L" " +
         Text(r.message);
}

// Takes ownership of the array with its names, messages and value blocks. The records must not be
// used afterwards.
void FreeVariables(VariableRecord* records, int count) {
  for (int i = 0; i < count && records; ++i) {
    KcDelete(const_cast<wchar_t*>(records[i].name));
    KcDelete(const_cast<wchar_t*>(records[i].message));
    // Must name the same cases that VariableLine follows as pointers. In any other record `value`
    // is a plain number, and freeing it would hand a number such as 42 to KcDelete as an address.
    const bool block =
        records[i].info == 0x2d00 || ((records[i].info & 0xfffe) == 0x0d00 &&
                                      (records[i].type == 4 || records[i].type == 6 || records[i].type == 20));
    if (block) KcDelete(reinterpret_cast<void*>(static_cast<uintptr_t>(records[i].value)));
  }
  KcDelete(records);
}

// The host's run-time session: the owner of the front end's breakpoints and frames.
RtSession* HostSession() { return SyGetIdeContext()->session; }

// "OBJECT SCRIPT LINE" of a place (~ for a name the run-time does not know).
std::wstring Place(uint32_t classHandle, uint32_t scriptId, int32_t line) {
  RtSession* rt = HostSession();
  wchar_t* object = nullptr;
  wchar_t* script = nullptr;
  ScFrameObjectName(classHandle, scriptId, line, &object, rt);
  ScFrameScriptName(classHandle, scriptId, &script, rt);
  const std::wstring text = Text(object) + L" " + Text(script) + L" " + std::to_wstring(line);
  // The names were allocated through this session and go back to it, after `text` has taken its
  // copies.
  RtSessionFree(rt, object);
  RtSessionFree(rt, script);
  return text;
}

// Prints the result and count even when the call failed, then one line per record, and frees the
// records, so callers must not touch `block` again.
void PrintVariables(RemoteDebugHost& host, const std::wstring& operation, HRESULT result, void* block, int count) {
  auto* records = static_cast<VariableRecord*>(block);
  host.line(operation + L" " + Hex(static_cast<uint32_t>(result)) + L" " + std::to_wstring(count));
  for (int i = 0; i < count && records; ++i) host.line(VariableLine(records[i]));
  FreeVariables(records, count);
}

}  // namespace

void RemoteDebugOperation(RemoteDebugHost& host) {
  g_line = host.line;
  const std::wstring operation = host.take(L"OPERATION");
  if (operation == L"init") {
    const std::wstring server = host.take(L"HOST");
    const uint32_t port = Number(host.take(L"PORT"));
    const std::wstring user = host.take(L"USER");
    const std::wstring password = host.take(L"PASS");
    auto init = Entry<pdbg_InitOcelinDebug_fn>("pdbg_InitOcelinDebug");
    host.line(L"init " + std::to_wstring(init(nullptr, server.c_str(), port, user.c_str(), password.c_str(), L"9000")));
  } else if (operation == L"components") {
    // PKG::COMP;PKG::COMP;... or - for none.
    const std::wstring list = host.take(L"PKG::COMP;...");
    std::vector<std::wstring> packages, components;
    size_t at = 0;
    // "A::B;C" gives packages A and C with components B and an empty string. A final semicolon
    // adds nothing, but an empty entry in the middle adds an empty pair, keeping both lists the
    // same length.
    while (list != L"-" && at < list.size()) {
      size_t end = list.find(L';', at);
      if (end == std::wstring::npos) end = list.size();
      const std::wstring entry = list.substr(at, end - at);
      const size_t colons = entry.find(L"::");
      packages.push_back(entry.substr(0, colons));
      components.push_back(colons == std::wstring::npos ? std::wstring() : entry.substr(colons + 2));
      at = end + 1;
    }
    // The pointers are collected only once both lists are complete: a growing vector moves its
    // strings, which can leave earlier c_str() pointers dangling.
    std::vector<const wchar_t*> p, c;
    for (size_t i = 0; i < packages.size(); ++i) {
      p.push_back(packages[i].c_str());
      c.push_back(components[i].c_str());
    }
    RtCallContext* call = RtCallCreate(nullptr);
    wchar_t* message = nullptr;
    auto set = Entry<pdbg_SetComponents_fn>("pdbg_SetComponents");
    const HRESULT result = set(call, p.data(), c.data(), static_cast<int>(p.size()), &message);
    // A negative result is a failure and prints in hex; zero and above print in decimal.
    host.line(L"components " + (result < 0 ? Hex(static_cast<uint32_t>(result)) : std::to_wstring(result)) +
              (message ? L" " + std::wstring(message) : std::wstring()));
    RtCallDestroy(call);
  } else if (operation == L"start") {
    auto start = Entry<pdbg_StartOcelinDebug_fn>("pdbg_StartOcelinDebug");
    // The window passed here receives the session's notifications, and they show up only when a
    // later `pump` dispatches them.
    host.line(L"start " + Hex(static_cast<uint32_t>(start(HostSession(), Window()))));
  } else if (operation == L"breakpoint") {
    // Armed in the host's run-time, then sent: "breakpoint RESULT CODE LINE", or null when
    // the place takes no breakpoint.
    const std::wstring location = host.take(L"LOC");
    const int32_t line = static_cast<int32_t>(Number(host.take(L"LINE")));
    uint32_t handle = 0, script = 0;
    // Starts as an error, so arming goes ahead only if the parse sets it to 0.
    int error = 1;
    ScParseLocation(location.c_str(), &handle, &script, &error, HostSession());
    RtStopRecord* record = error ? nullptr : RtArmLineBreakpoint(HostSession(), 1, handle, script, line, 0, nullptr, 1);
    // Covers both a location that does not parse and a place that cannot be armed. Nothing is sent
    // to the remote side in either case.
    if (!record) {
      host.line(L"breakpoint null");
      return;
    }
    auto set = Entry<pdbg_SetRemoteBreakpoint_fn>("pdbg_SetRemoteBreakpoint");
    host.line(L"breakpoint " + Hex(static_cast<uint32_t>(set(HostSession(), record))) + L" " +
              std::to_wstring(record->code) + L" " + std::to_wstring(record->line));
  } else if (operation == L"callstack") {
    RtSession* rt = HostSession();
    KCLIST list = KcListCreate(RtSessionPool(rt), RtSessionSubPool(rt));
    auto get = Entry<pdbg_GetOcelinCallStack_fn>("pdbg_GetOcelinCallStack");
    const HRESULT result = get(rt, list);
    host.line(L"callstack " + Hex(static_cast<uint32_t>(result)) + L" " + std::to_wstring(KcListCount(list)));
    for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
      const auto* frame = static_cast<const RtFrameRecord*>(item);
      host.line(L"frame " + Place(frame->classHandle, frame->scriptId, frame->line));
    }
    // Frees the frame records with the list, so it has to follow the loop that reads them.
    KcListDestroyWithItems(list);
  } else if (operation == L"stacklocation") {
    RtSession* rt = HostSession();
    RtStopRecord* record = nullptr;
    auto get = Entry<pdbg_GetOcelinCurrentStack_fn>("pdbg_GetOcelinCurrentStack");
    const HRESULT result = get(rt, reinterpret_cast<void**>(&record));
    host.line(L"stacklocation " + Hex(static_cast<uint32_t>(result)) +
              (record ? L" " + Place(record->classHandle, record->scriptId, record->line) : std::wstring()));
    RtSessionFree(rt, record);
  } else if (operation == L"pump") {
    Pump(Number(host.take(L"MS")));
  } else if (operation == L"instances") {
    KxDebugInstanceInfo* records = nullptr;
    // -2 is only a starting value: if it appears in the `current` line, the export did not set an
    // index.
    int count = 0, current = -2;
    auto get = Entry<pdbg_GetInstanceInfo_fn>("pdbg_GetInstanceInfo");
    const HRESULT result = get(&records, &count, &current);
    // Any code but S_OK, success codes included, prints alone without instance lines.
    if (result != S_OK) {
      host.line(L"instances " + Hex(static_cast<uint32_t>(result)));
      return;
    }
    for (int i = 0; i < count; ++i) {
      host.line(L"inst " + std::to_wstring(records[i].id) + L" " + std::to_wstring(records[i].sequence) + L" " +
                Text(records[i].package) + L" " + Text(records[i].component) + L" " +
                std::to_wstring(records[i].state));
      // The strings come from the C heap and the array from KcDelete's allocator. The strings go
      // first, since their pointers live in the array.
      free(records[i].package);
      free(records[i].component);
    }
    KcDelete(records);
    host.line(L"current " + std::to_wstring(current));
  } else if (operation == L"state") {
    uint32_t instance = 0, state = 0;
    auto get = Entry<pdbg_GetCurrInstState_fn>("pdbg_GetCurrInstState");
    const HRESULT result = get(&instance, &state);
    host.line(L"state " + Hex(static_cast<uint32_t>(result)) + L" " + std::to_wstring(instance) + L" " +
              std::to_wstring(state));
  } else if (operation == L"context") {
    uint32_t instance = 0;
    const uint8_t* context = nullptr;
    auto get = Entry<pdbg_GetCurrentContext_fn>("pdbg_GetCurrentContext");
    const HRESULT result = get(nullptr, &instance, &context);
    // The record is only read here and not freed, unlike the one `stacklocation` receives.
    const auto* record = reinterpret_cast<const RtStopRecord*>(context);
    host.line(L"context " + Hex(static_cast<uint32_t>(result)) + L" " + std::to_wstring(instance) +
              (record
                   ? L" record " + Place(record->classHandle, record->scriptId, record->line) + L" " + Hex(record->code)
                   : L" none"));
  } else if (operation == L"current") {
    auto set = Entry<pdbg_Number_fn>("pdbg_SetCurrentInstance");
    host.line(L"current " + Hex(static_cast<uint32_t>(set(Number(host.take(L"ID"))))));
  } else if (operation == L"step" || operation == L"stepline" || operation == L"nextline") {
    const char* name = operation == L"step"       ? "pdbg_Step"
                       : operation == L"stepline" ? "pdbg_SetStepLine"
                                                  : "pdbg_SetNextExecutableLine";
    auto call = Entry<pdbg_Number_fn>(name);
    host.line(operation + L" " + Hex(static_cast<uint32_t>(call(Number(host.take(L"N"))))));
  } else if (operation == L"adjust") {
    // Only the low 16 bits count: both 65535 and -1 arrive as frame -1.
    const int16_t frame = static_cast<int16_t>(Number(host.take(L"FRAME")));
    int16_t current = static_cast<int16_t>(Number(host.take(L"CURRENT")));
    auto adjust = Entry<pdbg_AdjustOcelinCallStack_fn>("pdbg_AdjustOcelinCallStack");
    // `current` goes in as the caller's frame and is printed as the call leaves it.
    const HRESULT result = adjust(frame, &current);
    host.line(L"adjust " + Hex(static_cast<uint32_t>(result)) + L" " + std::to_wstring(current));
  } else if (operation == L"vars") {
    void* records = nullptr;
    int count = 0;
    auto get = Entry<pdbg_GetOcelinVars_fn>("pdbg_GetOcelinVars");
    const HRESULT result = get(Number(host.take(L"SCOPE")), &records, &count);
    PrintVariables(host, operation, result, records, count);
  } else if (operation == L"members" || operation == L"elements") {
    const uint32_t reference = Number(host.take(L"REF"));
    void* records = nullptr;
    int count = 0;
    HRESULT result;
    if (operation == L"members") {
      result = Entry<pdbg_GetOcelinObjVar_fn>("pdbg_GetOcelinObjVar")(reference, &records, &count);
    } else {
      result = Entry<pdbg_GetOcelinArrayInfo_fn>("pdbg_GetOcelinArrayInfo")(reference, &records);
      count = records ? 1 : 0;  // the server's element count is not returned
    }
    PrintVariables(host, operation, result, records, count);
  } else if (operation == L"lookup") {
    const std::wstring name = host.take(L"NAME");
    const uint32_t scope = Number(host.take(L"SCOPE"));
    uint32_t found = 0;
    void* records = nullptr;
    auto lookup = Entry<pdbg_LookupOcelinVar_fn>("pdbg_LookupOcelinVar");
    const HRESULT result = lookup(name.c_str(), scope, &found, &records);
    // Printed before the variable, and also when nothing was found; it is 0 if the lookup set no
    // scope.
    host.line(L"scope " + std::to_wstring(found));
    PrintVariables(host, operation, result, records, records ? 1 : 0);
  } else if (operation == L"process" || operation == L"continue") {
    auto call = Entry<pdbg_NoArgument_fn>(operation == L"process" ? "pdbg_ProcessBreakpoint" : "pdbg_Continue");
    host.line(operation + L" " + Hex(static_cast<uint32_t>(call())));
  } else if (operation == L"stop" || operation == L"release") {
    auto call = Entry<pdbg_Reserved_fn>(operation == L"stop" ? "pdbg_StopOcelinDebug" : "pdbg_ReleaseOcelinDebug");
    host.line(operation + L" " + Hex(static_cast<uint32_t>(call(nullptr))));
  } else {
    Fail(L"unknown --pdbg operation " + operation);
  }
}

void RemoteInstanceLines(void* library, const std::function<void(const std::wstring& line)>& line) {
  // Unlike pdbg_GetInstanceInfo, this export returns the count itself. The declared __stdcall must
  // match the library, or a 32-bit call would leave the stack unbalanced.
  typedef int(__stdcall * GetInstanceInfo_fn)(void*, KxDebugInstanceInfo**, int*);
  auto get = library ? reinterpret_cast<GetInstanceInfo_fn>(reinterpret_cast<void (*)()>(
                           GetProcAddress(static_cast<HMODULE>(library), "KXDBG_GetInstanceInfo")))
                     : nullptr;
  if (!get) {
    line(L"null");
    return;
  }
  KxDebugInstanceInfo* records = nullptr;
  int current = -1;
  const int count = get(nullptr, &records, &current);
  // A negative count or a null array prints no instances, and the `current` line still follows.
  for (int i = 0; i < count && records; ++i) {
    line(L"inst " + std::to_wstring(records[i].id) + L" " + std::to_wstring(records[i].sequence) + L" " +
         Text(records[i].package) + L" " + Text(records[i].component) + L" " + std::to_wstring(records[i].state));
    free(records[i].package);
    free(records[i].component);
  }
  KcDelete(records);
  line(L"current " + std::to_wstring(current));
}

void RemoteDebugClose() {
  // DestroyWindow works only on the thread that created the window, so this must run on the thread
  // that ran `start`. Clearing the handle lets Window make a new one later.
  if (g_window) DestroyWindow(g_window);
  g_window = nullptr;
  // The library stays loaded: a session the script did not release keeps its thread.
}
