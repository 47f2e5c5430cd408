// The library painter view's target commands: Set as Current Target (20306) makes the
// target of the selection current with the IDE's "AutoSetCurrentTarget" setting on for the
// call, and puts the setting back as it was; Run/Preview (1122) asks the IDE frame to run
// each selected window (request 1050) and preview each selected Gridvale (1060) in the
// target that owns the selection.
#include <windows.h>

#include <string>
#include <vector>

#include "entry_utilities.h"
#include "export_import.h"
#include "view/command_table.h"
#include "view/library_view.h"

namespace {

constexpr wchar_t kSection[] = L"kx";
constexpr wchar_t kAutoSet[] = L"AutoSetCurrentTarget";

void RunSetCurrentTarget(CPL_View& view, UINT) {
  PL_PainterContext* painter = view.Context();
  SyIdeContext* context = painter && painter->context ? painter->context : view.IdeContext();
  wchar_t saved[261] = {};
  SyProfileGetString(context, kSection, kAutoSet, L"1", saved, 260);
  SyProfileWriteString(context, kSection, kAutoSet, L"1");
  view.MakeOwningTargetCurrent(nullptr);
  // Written back also when no target could be made current.
  SyProfileWriteString(context, kSection, kAutoSet, saved);
}

// The request codes of the IDE frame: run a window, preview a Gridvale.
constexpr uint16_t kRunWindow = 1050, kPreviewGridvale = 1060;

void RunRunPreview(CPL_View& view, UINT) {
  PL_PainterContext* painter = view.Context();
  SyIdeContext* context = view.IdeContext();
  if (!painter || !context || !painter->pool) return;
  IKcEnumUnknown* selection = view.GetSelection();
  std::vector<IUnknown*> items;
  IUnknown* member = nullptr;
  ULONG fetched = 0;
  while (selection && selection->Next(1, &member, &fetched) == S_OK && fetched == 1 && member) items.push_back(member);
  if (selection) selection->Release();
  ISyWorkspace* workspace = nullptr;
  const bool hasModel = SUCCEEDED(view.GetWorkspace(&workspace)) && workspace;
  if (workspace) workspace->Release();
  bool go = true;
  if ((context->mode & 0x31) && hasModel && !items.empty()) {
    // The requests go to the IDE in the target that owns the selection.
    int cancelled = 0;
    const std::wstring caption = PL_LoadText(30396, 81);
    ISyTarget* target = view.ResolveItemTarget(items.front(), caption.c_str(), nullptr, &cancelled);
    if (target) {
      target->Release();
    } else {
      if (!cancelled)
        PL_ReportLibraryNotInList(painter->painterWindow, CPL_View::ItemLabel(items.front()).c_str(), context);
      go = false;
    }
  }
  if (go && !PL_CheckCommandContext(context, painter->painterWindow)) go = false;
  for (IUnknown* item : items) {
    const uint16_t code = CPL_View::IsWindowItem(item)     ? kRunWindow
                          : CPL_View::IsGridvaleItem(item) ? kPreviewGridvale
                                                           : 0;
    PL_EntryRecord* record = go && code ? PL_NewEntryRecord(painter->pool) : nullptr;
    if (record && view.RefreshEntryChain(item, record) && record->name) {
      std::wstring name = record->name;
      name = name.substr(0, name.find(L'.'));
      const std::wstring library = PL_RecordLibrary(record);
      wchar_t* url = record->url ? KcPoolStrDup(painter->pool, record->url, nullptr) : nullptr;
      PL_PainterRequest* request =
          PL_NewPainterRequest(painter->pool, painter->painterWindow, name.c_str(), library.c_str(), PL_REQUEST_PROJECT,
                               static_cast<uint32_t>(reinterpret_cast<uintptr_t>(url)), code);
      // The frame reads the request while it handles the notice: both are freed after it.
      if (request) {
        SyNotifyFrame(context, code, 0, request);
        KcPoolFree(painter->pool, request);
      }
      if (url) KcPoolFree(painter->pool, url);
    }
    if (record) PL_FreeEntryRecords(painter->pool, record);
    item->Release();
  }
}

constexpr PL_ViewCommand kCommands[] = {
    {20306, 20306, RunSetCurrentTarget},
    {1122, 1122, RunRunPreview},
};
const PL_ViewCommandTable kTable(kCommands, sizeof kCommands / sizeof kCommands[0]);

}  // namespace
