// The control's own "Computed Field" dialog (3060): a name and an expression, checked and
// added through the host's calls, then the field put at the caret as <<name>>.
#include <wchar.h>

#include <string>
#include <vector>

#include "rich_control_internal.h"

namespace kxrtc {

namespace {

// Builds a modal dialog from an in-memory template, has the host check and add a field, and writes
// the field's mark into the editor. FieldDialog fills a Template and runs FieldProc with a
// DialogState, whose address travels as the dialog's creation parameter; FieldProc calls Accept on
// OK. Accept checks the name, then the expression, then adds the field, and stores the name only
// once the host has taken it. Any result but IDOK, or an empty stored name, leaves the text as it
// was.
constexpr WORD kName = 2021, kExpression = 2022;
// Counted in characters without the null. The edit control limits what is entered, and Accept
// tests the length again after trimming.
constexpr size_t kMaxName = 390;

// A dialog template in memory: the dialog, then its items, each on a 32-bit boundary.
class Template {
 public:
  // The system reads exactly `items` entries after this header, so the count must match the Item
  // calls that follow.
  Template(const wchar_t* caption, short width, short height, WORD items) {
    Align();
    Put32(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    Put32(0);
    Put(items);
    Put(0), Put(0), Put(static_cast<WORD>(width)), Put(static_cast<WORD>(height));
    Put(0), Put(0);  // no menu, the standard class
    Text(caption);
    Put(8);
    Text(L"MS Shell Dlg");
  }
  void Item(DWORD style, short x, short y, short width, short height, WORD id, WORD atom, const wchar_t* text) {
    // The text before may end on an odd word; 13 words become 14, so the item starts on a DWORD.
    Align();
    Put32(style | WS_CHILD | WS_VISIBLE);
    Put32(0);
    Put(static_cast<WORD>(x)), Put(static_cast<WORD>(y)), Put(static_cast<WORD>(width)), Put(static_cast<WORD>(height));
    Put(id);
    // 0xFFFF tells the system that the next word is a predefined class atom and not a class name.
    Put(0xFFFF), Put(atom);
    Text(text);
    Put(0);
  }
  // Points into the vector's storage, so any later Put may make it stale; take it after the last
  // Item.
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void Put(WORD w) { words_.push_back(w); }
  void Put32(DWORD d) { Put(LOWORD(d)), Put(HIWORD(d)); }
  void Text(const wchar_t* text) {
    for (const wchar_t* p = text; *p; ++p) Put(static_cast<WORD>(*p));
    Put(0);
  }
  void Align() {
    if (words_.size() % 2) Put(0);
  }
  std::vector<WORD> words_;
};

constexpr WORD kButton = 0x80, kEdit = 0x81, kStatic = 0x82;

struct DialogState {
  const KXRTC_FIELD_HOST* host;
  std::wstring name;
};

std::wstring ItemText(HWND dialog, int id) {
  const int length = GetWindowTextLengthW(GetDlgItem(dialog, id));
  // One character more than the length, for the null: "Total" needs 6. An empty or missing control
  // still gives a buffer of 1, and the resize below cuts the text at its null.
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  GetDlgItemTextW(dialog, id, text.data(), static_cast<int>(text.size()));
  text.resize(wcslen(text.c_str()));
  return text;
}

void Refuse(HWND dialog, int id, const wchar_t* message) {
  wchar_t caption[128] = L"";
  GetWindowTextW(dialog, caption, 128);
  MessageBoxW(dialog, message, caption, MB_OK | MB_ICONSTOP);
  SetFocus(GetDlgItem(dialog, id));
  SendDlgItemMessageW(dialog, id, EM_SETSEL, 0, -1);
}

// OK: the name checked, the expression checked (the host says why it refuses), the field
// added; the dialog stays open after a refusal.
bool Accept(HWND dialog, DialogState* state) {
  std::wstring name = ItemText(dialog, kName);
  const size_t first = name.find_first_not_of(L" \t");
  name = first == std::wstring::npos ? std::wstring() : name.substr(first, name.find_last_not_of(L" \t") - first + 1);
  if (name.empty() || name.size() > kMaxName || !state->host->verifyName(state->host->owner, name.data())) {
    Refuse(dialog, kName, L"The name is not valid, or a field has it already.");
    return false;
  }
  // The host was handed the string's own buffer, so the length is taken again from the null before
  // the name is used further.
  name.resize(wcslen(name.c_str()));
  // The host gets the dialog's handle here, not the text. Zero is a refusal; any other value goes
  // on to addCompute as the field's type.
  const int32_t type = state->host->verifyExpression(state->host->owner, dialog, 0);
  if (!type) {
    SetFocus(GetDlgItem(dialog, kExpression));
    return false;
  }
  const std::wstring expression = ItemText(dialog, kExpression);
  if (!state->host->addCompute(state->host->owner, name.data(), expression.c_str(), 0x20, 0,
                               static_cast<int16_t>(type))) {
    Refuse(dialog, kName, L"The name is not valid, or a field has it already.");
    return false;
  }
  state->name = name.c_str();
  return true;
}

INT_PTR CALLBACK FieldProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the pointer, as earlier messages such as WM_SETFONT come
  // first; the OK branch tests for it.
  auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      SendDlgItemMessageW(dialog, kName, EM_LIMITTEXT, kMaxName, 0);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK && state) {
        if (Accept(dialog, state)) EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

int RichControl::FieldDialog() {
  if (!fieldHost_.verifyName || !fieldHost_.verifyExpression || !fieldHost_.addCompute) return 0;
  Template form(L"Computed Field", 240, 106, 6);
  form.Item(SS_LEFT, 7, 9, 50, 8, 0xFFFF, kStatic, L"&Name:");
  form.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 60, 7, 173, 12, kName, kEdit, L"");
  form.Item(SS_LEFT, 7, 26, 60, 8, 0xFFFF, kStatic, L"&Expression:");
  // ES_WANTRETURN lets Enter start a new line in the expression instead of pressing the default
  // button.
  form.Item(ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 37, 226, 42,
            kExpression, kEdit, L"");
  form.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 129, 86, 50, 14, IDOK, kButton, L"OK");
  form.Item(BS_PUSHBUTTON | WS_TABSTOP, 183, 86, 50, 14, IDCANCEL, kButton, L"Cancel");
  // A copy on the stack, because the control and its fieldHost_ may be destroyed while the modal
  // loop runs.
  const KXRTC_FIELD_HOST host = fieldHost_;
  DialogState state = {&host, {}};
  HWND window = window_;
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
  const INT_PTR result =
      DialogBoxIndirectParamW(instance, form.Get(), window, FieldProc, reinterpret_cast<LPARAM>(&state));
  // The window (and this control with it) may have gone while the dialog ran.
  if (Of(window) != this) return 0;
  if (result != IDOK || state.name.empty()) return 0;
  // A field named Total is put in as <<Total>>, replacing the selection as one step that can be
  // undone.
  const std::wstring field = L"<<" + state.name + L">>";
  SendMessageW(editor_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(field.c_str()));
  return 1;
}

}  // namespace kxrtc
