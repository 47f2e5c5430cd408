// The library painter view's Inherit From (1116): each selected window, menu or user object
// is handed to the IDE frame, which opens a new object inheriting from it in its painter.
// The entry's record carries its ancestor, read from the "global type NAME from ANCESTOR"
// line of its source entry.
#include <windows.h>

#include <string>
#include <vector>

#include "entry_utilities.h"
#include "export_import.h"
#include "kxcommon/kc_codec.h"
#include "kxcommon/kc_lib.h"
#include "kxruntime/rt_class.h"
#include "kxsystem_workspace.h"
#include "view/command_table.h"
#include "view/library_view.h"

namespace {

// The ancestor of the entry (its compiled name, "w_child.win") of the library, from its
// source entry; empty when the source cannot be read or declares none.
std::wstring EntryAncestor(KCPOOL pool, const std::wstring& library, const std::wstring& entry) {
  const size_t dot = entry.find_last_of(L'.');
  const std::wstring extension = PL_SourceExtensionOf(entry);
  if (!pool || library.empty() || dot == std::wstring::npos || extension.empty()) return {};
  KCLIB open = KcLibOpen(pool, library.c_str(), KC_LIB_READ, 0);
  if (!open) return {};
  const std::wstring source = entry.substr(0, dot + 1) + extension;
  uint32_t length = 0;
  wchar_t* text = KcLibEntryExportText(open, pool, source.c_str(), &length);
  KcLibClose(open);
  if (!text) return {};
  std::wstring ancestor(length + 1, L'\0');
  const int found = RtSourceAncestor(text, length, entry.substr(0, dot).c_str(), ancestor.data(), length + 1);
  KcPoolFree(pool, text);
  ancestor.resize(found > 0 ? static_cast<size_t>(found) : 0);
  return ancestor;
}

// The IDE frame's two codes of the inheritance painter of an entry kind; false for a kind
// that has none.
bool InheritCodes(int32_t type, uint32_t* first, uint32_t* second) {
  switch (type) {
    case PL_ENTRY_WINDOW:
      *first = 1002, *second = 1003;
      return true;
    case PL_ENTRY_MENU:
      *first = 1004, *second = 1014;
      return true;
    case PL_ENTRY_USER_OBJECT:
      *first = 1022, *second = 1023;
      return true;
    default:
      return false;
  }
}

// One selected entry handed to the frame; false when its library is in no target (the
// developer is told, and the command stops).
bool InheritFrom(CPL_View& view, IUnknown* first, IUnknown* item) {
  PL_PainterContext* painter = view.Context();
  const std::wstring caption = PL_LoadText(30519, 81);
  ISyTarget* target = view.ResolveItemTarget(first, caption.c_str(), nullptr, nullptr);
  if (!target) {
    const std::wstring label = CPL_View::ItemLabel(item);
    wchar_t* copy = KcPoolStrDup(painter->pool, label.c_str(), nullptr);
    PL_ReportLibraryNotInList(painter->painterWindow, copy ? copy : label.c_str(), view.IdeContext());
    if (copy) KcPoolFree(painter->pool, copy);
    return false;
  }
  target->Release();
  // The IDE context stands for the target's own: the step works in it.
  PL_ContextSwap swap(painter, view.IdeContext());
  PL_EntryRecord* record = PL_NewEntryRecord(painter->pool);
  if (!record) return true;
  uint32_t code = 0, second = 0;
  if (view.RefreshEntryChain(item, record) && record->name && record->path &&
      InheritCodes(record->type, &code, &second)) {
    const std::wstring ancestor = EntryAncestor(painter->pool, record->path, record->name);
    if (!ancestor.empty() && !record->text2) record->text2 = KcPoolStrDup(painter->pool, ancestor.c_str(), nullptr);
    std::wstring name = record->name, library = record->path;
    name = name.substr(0, name.find(L'.'));
    if (name.size() > PL_REQUEST_TEXT_MAX) name.resize(PL_REQUEST_TEXT_MAX);
    if (library.size() > PL_REQUEST_TEXT_MAX) library.resize(PL_REQUEST_TEXT_MAX);
    // The ancestor's copy and the request stay in the pool: the frame reads them later.
    wchar_t* value = record->text2 ? KcPoolStrDup(painter->pool, record->text2, nullptr) : nullptr;
    PL_PainterRequest* request =
        PL_NewPainterRequest(painter->pool, painter->painterWindow, name.c_str(), library.c_str(), PL_REQUEST_INHERIT,
                             static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value)), 0);
    if (request) SyNotifyFrame(view.IdeContext(), code, second, request);
  }
  PL_FreeEntryRecords(painter->pool, record);
  return true;
}

// 1116: every selected library entry, in selection order.
void RunInheritFrom(CPL_View& view, UINT) {
  PL_PainterContext* painter = view.Context();
  if (!painter || !painter->pool) return;
  IUB_ProviderItem* first = nullptr;
  if (FAILED(view.GetFirstSelectedItem(&first))) first = nullptr;
  IKcEnumUnknown* selection = first ? view.GetSelection() : nullptr;
  IUnknown* member = nullptr;
  bool going = true;
  while (going && selection && selection->Next(1, &member, nullptr) == S_OK && member) {
    if (CPL_View::IsLibraryEntryItem(member)) going = InheritFrom(view, first, member);
    member->Release();
    member = nullptr;
  }
  if (selection) selection->Release();
  if (first) first->Release();
}

constexpr PL_ViewCommand kCommands[] = {{1116, 1116, RunInheritFrom}};
const PL_ViewCommandTable kTable(kCommands, sizeof kCommands / sizeof kCommands[0]);

}  // namespace
