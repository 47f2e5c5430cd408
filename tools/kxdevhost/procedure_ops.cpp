// --pick-proc MODE: gvdesign's stored-procedure picker (pgvPickProc) on the IDE's current
// connection, as another painter calls it: the result, then `text TEXT` (the execute text)
// and `argument NAME TYPE` for each retrieval argument it made (TYPE the argument type
// code). --dlg procedure-source: "Modify Stored Procedure Data Source" over the open
// painter's report: the result ("no painter" without one). --dlg procedure-methods: the
// painter's command 3070, the "Stored Procedure Update" sheet, shown: the frame's answer.
#include "procedure_ops.h"

#include <windows.h>

#include "gvdesign/gvdesign_dialogs.h"
#include "host_ops.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "painter_ops.h"

#pragma pack(push, 1)
// The argument list as the picker hands it back (460-byte entries).
struct GvRetrieveArgumentList {
  int16_t count;
  int16_t countCopy;
  struct {
    wchar_t name[128];
    uint8_t type;
    uint8_t padding[3];
    wchar_t value[100];
  } entries[1];
};
#pragma pack(pop)
static_assert(sizeof(GvRetrieveArgumentList::entries[0]) == 460, "an argument entry is 460 bytes");

namespace kxdevhost {

namespace {

void PickProcedure(int mode) {
  auto pick = reinterpret_cast<pgvPickProcFn>(reinterpret_cast<void*>(PainterExport("pgvPickProc")));
  SyIdeContext* ide = SyGetIdeContext();
  wchar_t* text = nullptr;
  GvRetrieveArgumentList* arguments = nullptr;
  const int result = pick(ide, ide, ide ? ide->mainWindow : nullptr, L"Pick", &text, &arguments, mode);
  HostLine(std::to_wstring(result));
  if (text) HostLine(L"text " + EscapedText(text));
  for (int i = 0; arguments && i < arguments->count; ++i)
    HostLine(L"argument " + std::wstring(arguments->entries[i].name) + L" " +
             std::to_wstring(arguments->entries[i].type));
  if (text) KcPoolFree(ide->pool, text);
  if (arguments) KcPoolFree(ide->pool, arguments);
}

}  // namespace

bool IsProcedureOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next) {
  return name == L"--pick-proc" || (name == L"--dlg" && next < args.size() &&
                                    (args[next] == L"procedure-source" || args[next] == L"procedure-methods"));
}

void ProcedureOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next) {
  if (name == L"--pick-proc") {
    PickProcedure(_wtoi(TakeArgument(args, next, L"MODE").c_str()));
    return;
  }
  const std::wstring kind = args[next++];
  HWND frame = PainterFrame();
  if (!frame) {
    HostLine(L"no painter");
    return;
  }
  if (kind == L"procedure-methods") {
    // The sheet shows, as a sheet of the user's (a quiet host shows none).
    const int quiet = KcIsQuiet();
    KcSetQuiet(0);
    const LRESULT answer = SendMessageW(frame, WM_COMMAND, MAKEWPARAM(3070, 0), 0);
    KcSetQuiet(quiet);
    HostLine(std::to_wstring(static_cast<long>(answer)));
    return;
  }
  auto dialog = reinterpret_cast<pgvModifyProcedureSourceDialogFn>(
      reinterpret_cast<void*>(PainterExport("pgvModifyProcedureSourceDialog")));
  HostLine(std::to_wstring(dialog(frame)));
}

}  // namespace kxdevhost
