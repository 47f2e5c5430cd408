// The large-object dialogs of the insert tool: each edit shows the record's value, and OK
// (refused with a beep while the table, the large column or the key clause is empty)
// stores every answer in the record (the table blob's type lowercased): the large column as the record's source (the
// blob column's database name), the others as the kind's own values.
#include "shell/blob_dialogs.h"

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "kxcommon/kc_base.h"
#include "layout/control_kinds.h"
#include "layout/control_record.h"
#include "shell/selection_editing.h"

namespace {

// A dialog edit and the record value it shows; a null field names the record's source.
struct BlobField {
  int control;
  const wchar_t* field;
  bool required;
};

const BlobField kOleBlob[] = {{110, L"table", true},     {111, nullptr, true},      {112, L"keyclause", true},
                              {113, L"template", false}, {114, L"oleclass", false}, {115, L"clientname", false}};
const BlobField kTableBlob[] = {
    {110, L"table", true}, {111, nullptr, true}, {112, L"keyclause", true}, {113, L"filetype", false}};

// The answers the report needs beyond the required ones, by position in the field table:
// the control of the first answer missing or wrong, or 0.
typedef int (*BlobCheck)(const std::vector<std::wstring>& answers);

// An OLE database blob names its client and the client's OLE class or file template.
int CheckOleBlob(const std::vector<std::wstring>& answers) {
  if (answers[5].empty()) return 115;
  return answers[3].empty() && answers[4].empty() ? 114 : 0;
}

// A table blob holds rich text, an image or an XPS document.
int CheckTableBlob(const std::vector<std::wstring>& answers) {
  for (const wchar_t* type : {L"rtf", L"img", L"xps"})
    if (_wcsicmp(answers[3].c_str(), type) == 0) return 0;
  return 113;
}

struct BlobDialog {
  GvPainterContext* context;
  GvControlRecord* record;
  const BlobField* fields;
  int count;
  BlobCheck check;
};

wchar_t** Slot(GvControlRecord* record, const wchar_t* field) {
  if (!field) return &record->source;
  const int at = pgvKindFieldIndex(record->kind, field);
  return at < 0 ? nullptr : &record->kindValues[at];
}

std::wstring Trimmed(const std::wstring& text) {
  size_t start = 0, end = text.size();
  while (start < end && iswspace(text[start])) ++start;
  while (end > start && iswspace(text[end - 1])) --end;
  return text.substr(start, end - start);
}

std::wstring ItemText(HWND dialog, int control) {
  HWND edit = GetDlgItem(dialog, control);
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
  GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
  text.resize(wcslen(text.c_str()));
  return Trimmed(text);
}

// OK: every required answer given, then each stored (an empty optional one clears its value).
bool Accept(HWND dialog, BlobDialog* state) {
  std::vector<std::wstring> answers;
  for (int i = 0; i < state->count; ++i) {
    answers.push_back(ItemText(dialog, state->fields[i].control));
    if (state->fields[i].required && answers.back().empty()) {
      MessageBeep(0);
      SetFocus(GetDlgItem(dialog, state->fields[i].control));
      return false;
    }
  }
  if (const int wrong = state->check(answers)) {
    MessageBeep(0);
    SetFocus(GetDlgItem(dialog, wrong));
    return false;
  }
  GvPainterContext* context = state->context;
  for (int i = 0; i < state->count; ++i) {
    wchar_t** slot = Slot(state->record, state->fields[i].field);
    if (!slot) continue;
    std::wstring& answer = answers[i];
    if (state->fields[i].field && wcscmp(state->fields[i].field, L"filetype") == 0)
      for (wchar_t& c : answer) c = static_cast<wchar_t>(towlower(c));
    if (*slot) KcPoolFree(context->pool, *slot);
    *slot = answer.empty() ? nullptr : KcPoolStrDup(context->pool, answer.c_str(), context->subPool);
  }
  context->modified = 1;
  return true;
}

INT_PTR CALLBACK BlobDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* state = reinterpret_cast<BlobDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      state = reinterpret_cast<BlobDialog*>(lparam);
      for (int i = 0; i < state->count; ++i) {
        wchar_t** slot = Slot(state->record, state->fields[i].field);
        SetDlgItemTextW(dialog, state->fields[i].control, slot && *slot ? *slot : L"");
      }
      return TRUE;
    case WM_COMMAND:
      if (!state) return FALSE;
      if (LOWORD(wparam) == IDOK) {
        if (Accept(dialog, state)) EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR RunBlobDialog(GvPainterContext* context, KXDrawGob* gob, UINT dialog, const BlobField* fields, int count,
                      BlobCheck check) {
  GvControlRecord* record = context ? pgvRecordOf(context, gob) : nullptr;
  if (!record || record->kind != GV_KIND_TABLEBLOB) return 0;
  BlobDialog state{context, record, fields, count, check};
  HWND owner = context->viewWindow ? context->viewWindow : context->frame;
  const INT_PTR answer =
      DialogBoxParamW(kxgvd::Module(), MAKEINTRESOURCEW(dialog), owner, BlobDlgProc, reinterpret_cast<LPARAM>(&state));
  return answer == IDOK ? IDOK : IDCANCEL;
}

}  // namespace

INT_PTR pgvOleBlobDialog(GvPainterContext* context, KXDrawGob* gob) {
  return RunBlobDialog(context, gob, 3430, kOleBlob, static_cast<int>(sizeof(kOleBlob) / sizeof(kOleBlob[0])),
                       CheckOleBlob);
}

INT_PTR pgvTableBlobDialog(GvPainterContext* context, KXDrawGob* gob) {
  return RunBlobDialog(context, gob, 3491, kTableBlob, static_cast<int>(sizeof(kTableBlob) / sizeof(kTableBlob[0])),
                       CheckTableBlob);
}
