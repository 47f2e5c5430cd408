// kxdevhost's --srv host group: the support library's Korlang dialog host.
//   new LIST LIB APP    a session over the library list, the application's library and its
//                       name: its code (the program's session replaces an earlier one)
//   do TEXT V           kxhbx_DoDialog with the text and host value V: "CODE RESULT"
//   child TEXT V        kxhbx_CreateChildWindow: "CODE RESULT"
//   end                 kxhbx_DestroySession of the program's session (a null record when
//                       there is none): its code
// The run-time's lines of the session ("rt event N", "rt invoke NAME TEXT") are written as
// they come.
#include "srv_host_ops.h"

#include <windows.h>

#include <kxruntime/rt_host_session.h>
#include <kxsrvsupport/kxsrvsupport.h>

#include "host_ops.h"
#include "srv_ops.h"

namespace kxdevhost {

namespace {

DialogHostSession* g_session = nullptr;

void __stdcall HearSession(const wchar_t* line) { SrvLine(line ? line : L""); }

void SrvHost(SrvCommand& cmd) {
  RtSetHostSessionListener(&HearSession);
  const std::wstring op = cmd.Take(L"new|do|child|end");
  if (op == L"new") {
    const std::wstring list = cmd.TakePath(L"LIST"), library = cmd.TakePath(L"LIB"), application = cmd.Take(L"APP");
    if (g_session) kxhbx_DestroySession(g_session);
    g_session = nullptr;
    SrvLine(SrvCode(kxhbx_CreateSession(list.c_str(), library.c_str(), application.c_str(), &g_session)));
  } else if (op == L"do" || op == L"child") {
    const std::wstring text = cmd.Take(L"TEXT");
    const uint32_t value = static_cast<uint32_t>(cmd.TakeNumber(L"V"));
    // A result the call leaves untouched shows as this mark.
    int32_t result = 0x5A5A5A5A;
    const HRESULT code = op == L"do" ? kxhbx_DoDialog(g_session, text.c_str(), value, &result)
                                     : kxhbx_CreateChildWindow(g_session, text.c_str(), value, &result);
    SrvLine(SrvCode(code) + L" " + std::to_wstring(result));
  } else if (op == L"end") {
    SrvLine(SrvCode(kxhbx_DestroySession(g_session)));
    g_session = nullptr;
  } else {
    SrvFail(L"srv host: unknown operation " + op);
  }
}

const bool kRegistered = RegisterSrvGroup(L"host", SrvHost);

}  // namespace

void InvokeAnswerOperation(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring routine = TakeArgument(args, next, L"ROUTINE");
  const long value = TakeNumber(args, next, L"VALUE");
  RtSetInvokeAnswer(routine.c_str(), static_cast<int32_t>(value));
}

}  // namespace kxdevhost
