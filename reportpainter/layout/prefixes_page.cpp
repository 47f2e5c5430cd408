// The "Prefixes" options page: sixteen edit fields, one per control kind that the painter
// names from a prefix, each limited to 17 characters; applying writes only the prefixes
// that changed.
#include "layout/prefixes_page.h"

#include <commctrl.h>

#include <string>

#include "canvas/canvas_module.h"

namespace {

// The keys without a field (Column, Count, Sum, Average) are never written by the page; the
// InkPicture field is stored under "InkPic", the key the default naming reads.
const GvPrefixEntry kPrefixes[] = {
    {3210, L"Compute", 3210}, {0, L"Column", 3228},     {3211, L"Graph", 3211},     {3212, L"Gridvale", 3212},
    {3213, L"Ole", 3213},     {3214, L"Blob", 3214},    {3215, L"GroupBox", 3215},  {3216, L"Button", 3216},
    {3219, L"Line", 3219},    {3220, L"Oval", 3220},    {3221, L"Rectangle", 3221}, {3222, L"RoundRectangle", 3222},
    {3217, L"Text", 3217},    {3218, L"Picture", 3218}, {0, L"Count", 3223},        {0, L"Sum", 3224},
    {0, L"Average", 3225},    {3226, L"Page", 3226},    {3227, L"Date", 3227},      {3333, L"InkPic", 3333},
};

constexpr int kStoredMax = 25;
constexpr int kFieldLimit = 17;
const wchar_t kRecordProperty[] = L"PGVPREFIXREC";
const wchar_t kDirtyProperty[] = L"PGVPREFIXDIRTY";

GvOptionsRecord* RecordOf(HWND dialog) { return static_cast<GvOptionsRecord*>(GetPropW(dialog, kRecordProperty)); }

// The stored prefix, or the module's default when none is stored (at most 25 characters).
std::wstring StoredPrefix(SyIdeContext* ide, const GvPrefixEntry& entry) {
  wchar_t text[kStoredMax + 1] = L"";
  SyProfileGetString(ide, L"gridvale", entry.key, L"", text, kStoredMax + 1);
  if (!text[0]) LoadStringW(kxgvd::Module(), entry.defaultString, text, kStoredMax + 1);
  return text;
}

void Init(HWND dialog, const PROPSHEETPAGEW* page) {
  auto* record = page ? reinterpret_cast<GvOptionsRecord*>(page->lParam) : nullptr;
  SetPropW(dialog, kRecordProperty, record);
  RemovePropW(dialog, kDirtyProperty);
  SyIdeContext* ide = record ? record->ide : nullptr;
  for (const GvPrefixEntry& entry : kPrefixes) {
    if (!entry.field) continue;
    SendDlgItemMessageW(dialog, entry.field, EM_LIMITTEXT, kFieldLimit, 0);
    SetDlgItemTextW(dialog, entry.field, StoredPrefix(ide, entry).c_str());
  }
  // Filling the fields is no change of the page.
  RemovePropW(dialog, kDirtyProperty);
  if (ide && (ide->mode & 0x8000))
    for (int field : {3213, 3214, 3333}) EnableWindow(GetDlgItem(dialog, field), FALSE);
}

void Apply(HWND dialog, GvOptionsRecord* record) {
  SyIdeContext* ide = record ? record->ide : nullptr;
  for (const GvPrefixEntry& entry : kPrefixes) {
    if (!entry.field) continue;
    wchar_t text[kStoredMax + 1] = L"";
    GetDlgItemTextW(dialog, entry.field, text, kStoredMax + 1);
    if (StoredPrefix(ide, entry) != text) SyProfileWriteString(ide, L"gridvale", entry.key, text);
  }
  RemovePropW(dialog, kDirtyProperty);
}

}  // namespace

const GvPrefixEntry* pgvPrefixTable(int* count) {
  if (count) *count = static_cast<int>(sizeof kPrefixes / sizeof kPrefixes[0]);
  return kPrefixes;
}

extern "C" INT_PTR CALLBACK pgvPrefixesPageProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      Init(dialog, reinterpret_cast<const PROPSHEETPAGEW*>(lparam));
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wparam) == EN_CHANGE && GetPropW(dialog, kRecordProperty) != nullptr) {
        SetPropW(dialog, kDirtyProperty, reinterpret_cast<HANDLE>(1));
        PropSheet_Changed(GetParent(dialog), dialog);
      }
      return FALSE;
    case WM_DESTROY:
      RemovePropW(dialog, kRecordProperty);
      RemovePropW(dialog, kDirtyProperty);
      return FALSE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (!header) return FALSE;
      if (header->code == PSN_HELP) {
        SyShowHelp(RecordOf(dialog) ? RecordOf(dialog)->ide : nullptr, 348);
        return TRUE;
      }
      if (header->code != PSN_APPLY && header->code != PSN_KILLACTIVE) return FALSE;
      if (!IsWindowVisible(GetParent(dialog))) return FALSE;
      GvOptionsRecord* record = RecordOf(dialog);
      const uint8_t flags = record ? record->flags : 0;
      const bool dirty = GetPropW(dialog, kDirtyProperty) != nullptr;
      const bool allowed = !(flags & 0x20) && !((flags & 0x80) && !dirty);
      if (allowed && header->code == PSN_APPLY && dirty) {
        Apply(dialog, record);
        PropSheet_UnChanged(GetParent(dialog), dialog);
      }
      if (allowed) SetWindowLongPtrW(dialog, DWLP_MSGRESULT, PSNRET_NOERROR);
      return TRUE;
    }
    default:
      return FALSE;
  }
}
