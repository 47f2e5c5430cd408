// kxdebugger.dll's export: a local debug session over the host's debug target record.
#include "core.h"

extern "C" __declspec(dllexport) IKXX_DebugSession* __cdecl KX_CreateDebugSession(KXX_CreationRecord* record) {
  if (!record || !record->target || !record->target->session || !record->target->run) return nullptr;
  try {
    kxdbg::CKXX_DebugSession* session = kxdbg::Make<kxdbg::CKXX_DebugSession>(*record);
    if (!session) return nullptr;
    session->Register();
    return session;
  } catch (...) {
    return nullptr;
  }
}
