// kxdevhost --gen OP: a generator plug-in driven as the IDE's project painter drives it, over
// a host object and persist objects of kxdevhost's. The operations and what they print are
// listed in gen_ops.h.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "kxdevcore/kxgenerator.h"

namespace kxdevhost {

// The generator operations (load ... cancel) and the page operations (sheet ... apply).
void GenDriverOperation(const std::wstring& operation, const std::vector<std::wstring>& args, size_t& next);
void GenPagesOperation(const std::wstring& operation, const std::vector<std::wstring>& args, size_t& next);
bool IsGenPagesOperation(const std::wstring& operation);
// The web-service generator's information model (ws_model_ops.cpp).
void WsModelOperation(const std::wstring& operation, const std::vector<std::wstring>& args, size_t& next);
bool IsWsModelOperation(const std::wstring& operation);
// "show": the build messages into the output tabs (gen_messages_ops.cpp).
void GenShowMessages();
// Releases the generator, destroys the sheet's host window.
void GenShutdown();

// The generator made by `create` (no reference for the caller); ends the program when there
// is none.
KXIGenerator* DrivenGenerator();
// The interface of the generator for that id, one reference; null when it answers none.
template <typename I>
I* DrivenPart(const GUID& iid) {
  void* part = nullptr;
  if (DrivenGenerator()->QueryInterface(iid, &part) != S_OK) return nullptr;
  return static_cast<I*>(part);
}
// The change sink handed to SetChangeSink: slot 3 prints "host changed N".
KXIUnknown* DriverChangeSink();
// The managed generators' main-table operations (managed_gen_ops.cpp): `validate`, `macros`
// and `runproject`; false for another operation.
bool ManagedGenOperation(const std::wstring& operation, const std::vector<std::wstring>& args, size_t& next);
// The managed generators' sheet operations (managed_sheet_ops.cpp): `sheet modal` and
// `check`; false for another operation. SheetSink takes `sheet`'s optional "modified" and
// gives the sink to hand SetChangeSink.
bool ManagedSheetOperation(const std::wstring& operation, const std::vector<std::wstring>& args, size_t& next);
KXIUnknown* SheetSink(const std::vector<std::wstring>& args, size_t& next);
// `leave ID` (sheet_focus_ops.cpp): a page control gets the focus and loses it; false for
// another operation.
bool SheetFocusOperation(const std::wstring& operation, const std::vector<std::wstring>& args, size_t& next);
// The managed generators' section lists and collected messages (managed_lists_ops.cpp):
// `lists` and `messages`; false for another operation or an older generator's messages.
bool ManagedListsOperation(const std::wstring& operation, const std::vector<std::wstring>& args, size_t& next);
// Dispatches the pending messages (posted ones included).
void PumpGenMessages();
void GenPagesShutdown();

}  // namespace kxdevhost
