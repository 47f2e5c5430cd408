// The user-interface utilities the IDE's Korlang wizards call: hyperlinks, to-do items and
// context help through the IDE shell, 3-D colours of a control, URL query texts, tooltips
// and the computer's drives.
#include <windows.h>

#include <commctrl.h>
#include <oleauto.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <kxcommon/kc_controls.h>
#include <kxcommon/kc_propset.h>
#include <kxcommon/kc_string.h>
#include <kxcommon/kc_url.h>
#include <kxhostservices.h>
#include <kxruntime/rt_call.h>

#include <string>
#include <vector>

#include "base/module_state.h"
#include "kxsrvsupport/kxsrvsupport.h"
#include "services/script_args.h"

namespace {

void SetNullInt(RtCallContext* call, int value = 0) {
  RtValue result{};
  result.value.number = static_cast<int16_t>(value);
  result.info = RT_INFO_NUMBER | RT_VALUE_NULL;
  result.type = 1;
  RtSetReturnValue(call, &result);
}

void SetLongResult(RtCallContext* call, int32_t value, bool null = false) {
  RtValue result{};
  result.value.number = value;
  result.info = static_cast<uint16_t>(RT_INFO_LONG | (null ? RT_VALUE_NULL : 0));
  result.type = 2;
  RtSetReturnValue(call, &result);
}

void SetTextResult(RtCallContext* call, const std::wstring& text) {
  RtValue result{};
  result.value.text = RtCallStrDup(call, text.c_str());
  result.info = RT_INFO_STRING;
  result.type = 6;
  RtSetReturnValue(call, &result);
}

// The IDE shell's services with one reference, or null.
IKX_ShellServices* ShellServices() {
  IKX_ShellServices* shell = nullptr;
  if (FAILED(kxsrv::GetHostInterface(IID_IKX_ShellServices, reinterpret_cast<void**>(&shell)))) return nullptr;
  return shell;
}

// A BSTR copy of a text (empty for null), freed with the holder.
class Bstr {
 public:
  explicit Bstr(const wchar_t* text) : text_(SysAllocString(text ? text : L"")) {}
  ~Bstr() { SysFreeString(text_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return text_; }

 private:
  BSTR text_;
};

// The text of an element of a string array (from 1; empty for a null one).
const wchar_t* ElementText(const RtArray* array, int index) {
  const RtValue* element = RtArrayElementAt(array, index);
  return element && !(element->info & RT_VALUE_NULL) && element->value.text ? element->value.text : L"";
}

HWND WindowOf(int32_t value) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(value))); }

// A name the shell gives (the shell's buffer freed): the text, empty when it gave none.
std::wstring ShellName(IShellFolder* folder, PCUITEMID_CHILD item, SHGDNF kind) {
  STRRET name = {};
  if (FAILED(folder->GetDisplayNameOf(item, kind, &name))) return std::wstring();
  wchar_t* text = nullptr;
  // StrRetToStrW copies a wide or a single-byte name alike and frees the shell's buffer:
  // names of any length are kept whole.
  if (FAILED(StrRetToStrW(&name, item, &text)) || !text) return std::wstring();
  std::wstring result = text;
  CoTaskMemFree(text);
  return result;
}

wchar_t DriveKind(const std::wstring& root) {
  switch (GetDriveTypeW(root.c_str())) {
    case DRIVE_REMOVABLE:
      return L'2';
    case DRIVE_REMOTE:
      return L'3';
    case DRIVE_CDROM:
      return L'1';
    default:
      return L'0';
  }
}

// The drive lines of the shell's folder of the computer's drives; empty without the shell.
std::wstring DriveLines() {
  std::wstring lines;
  IMalloc* allocator = nullptr;
  if (FAILED(SHGetMalloc(&allocator)) || !allocator) return lines;
  LPITEMIDLIST drives = nullptr;
  IShellFolder* desktop = nullptr;
  IShellFolder* folder = nullptr;
  IEnumIDList* items = nullptr;
  if (SUCCEEDED(SHGetSpecialFolderLocation(GetDesktopWindow(), CSIDL_DRIVES, &drives)) && drives &&
      SUCCEEDED(SHGetDesktopFolder(&desktop)) && desktop &&
      SUCCEEDED(desktop->BindToObject(drives, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder))) &&
      folder && folder->EnumObjects(nullptr, SHCONTF_FOLDERS, &items) == S_OK && items) {
    LPITEMIDLIST item = nullptr;
    while (items->Next(1, &item, nullptr) == S_OK && item) {
      const std::wstring root = ShellName(folder, item, SHGDN_FORPARSING);
      // Only the drives' roots count.
      if (!root.empty() && root.back() == L'\\') {
        lines += root;
        lines += L'\t';
        lines += DriveKind(root);
        lines += L'\t';
        lines += ShellName(folder, item, SHGDN_INFOLDER);
        lines += L'\n';
      }
      allocator->Free(item);
      item = nullptr;
    }
  }
  if (items) items->Release();
  if (folder) folder->Release();
  if (desktop) desktop->Release();
  if (drives) allocator->Free(drives);
  allocator->Release();
  return lines;
}

// A check box, radio button or group box: the controls whose background takes the 3-D
// colours.
bool TakesThreeDColors(HWND window) {
  wchar_t kind[16] = {};
  if (!IsWindow(window) || !GetClassNameW(window, kind, 16) || _wcsicmp(kind, L"Button") != 0) return false;
  switch (GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_GROUPBOX:
      return true;
    default:
      return false;
  }
}

}  // namespace

KXSRV_API int WINAPI kxhbx_hyperlink(RtCallContext* call, int) {
  int isNull = 0;
  const wchar_t* url = RtArgString(call, &isNull);
  if (isNull || !url) {
    SetNullInt(call);
    return 1;
  }
  int result = -1;
  if (IKX_ShellServices* shell = ShellServices()) {
    Bstr copy(url);
    if (copy.get() && SUCCEEDED(shell->OpenHyperlink(copy.get()))) result = 1;
    shell->Release();
  }
  kxsrv::SetIntResult(call, result);
  return 1;
}

KXSRV_API int WINAPI kxhbx_todo_add_items(RtCallContext* call, int) {
  int firstNull = 0, secondNull = 0;
  RtArray* first = RtArgArray(call, &firstNull);
  RtArray* second = RtArgArray(call, &secondNull);
  int result = 1;
  const int count = first && !firstNull ? RtArrayElements(first) : 0;
  if (count > 0 && second && !secondNull && RtArrayElements(second) == count) {
    if (IKX_ShellServices* shell = ShellServices()) {
      result = 0;
      for (int i = 1; i <= count; ++i) {
        Bstr text(ElementText(first, i)), more(ElementText(second, i));
        if (!text.get() || !more.get() || FAILED(shell->AddToDoItem(text.get(), more.get()))) {
          result = 1;
          break;
        }
      }
      shell->Release();
    }
  }
  kxsrv::SetIntResult(call, result);
  return 1;
}

KXSRV_API int WINAPI kxhbx_contexthelp(RtCallContext* call, int) {
  int commandNull = 0, dataNull = 0;
  const uint32_t command = RtArgULong(call, &commandNull);
  const uint32_t data = RtArgULong(call, &dataNull);
  if (commandNull || dataNull) {
    SetNullInt(call, -1);
    return 1;
  }
  if (IKX_ShellServices* shell = ShellServices()) {
    shell->ContextHelp(command, data);
    shell->Release();
  }
  kxsrv::SetIntResult(call, 1);
  return 1;
}

KXSRV_API int WINAPI kxhbx_map_3d_colors(RtCallContext* call, int count) {
  if (count != 1) {
    kxsrv::SetIntResult(call, -1);
    return 1;
  }
  int isNull = 0;
  const int32_t control = RtArgLong(call, &isNull);
  if (isNull) {
    SetNullInt(call);
    return 1;
  }
  HWND window = WindowOf(control);
  int result = -1;
  if (control != 0 && TakesThreeDColors(window)) {
    // The control draws again with the system's colours of the moment.
    InvalidateRect(window, nullptr, TRUE);
    result = 0;
  }
  kxsrv::SetIntResult(call, result);
  return 1;
}

KXSRV_API int WINAPI kxhbx_namevalue_to_url(RtCallContext* call, int) {
  int namesNull = 0, valuesNull = 0;
  RtArray* names = RtArgArray(call, &namesNull);
  RtArray* values = RtArgArray(call, &valuesNull);
  RtValue* variable = kxsrv::ArgVariable(call);
  if (!variable) {
    SetNullInt(call);
    return 1;
  }
  const int count = names && !namesNull ? RtArrayElements(names) : 0;
  if (count == 0 || !values || valuesNull || RtArrayElements(values) != count) {
    kxsrv::SetIntResult(call, 1);
    return 1;
  }
  int result = 1;
  IKX_PropertySet* bag = nullptr;
  if (SUCCEEDED(KcPropertyBagCreate(&bag)) && bag) {
    bool set = true;
    for (int i = 1; set && i <= count; ++i) {
      IKcString* name = nullptr;
      IKcString* value = nullptr;
      set = SUCCEEDED(KcStringCreate(ElementText(names, i), &name)) &&
            SUCCEEDED(KcStringCreate(ElementText(values, i), &value)) &&
            SUCCEEDED(bag->SetPropertyAsString(name, value));
      if (name) name->Release();
      if (value) value->Release();
    }
    IKX_PropertySet* frozen = nullptr;
    IKcString* text = nullptr;
    if (set && SUCCEEDED(KcPropBagFreeze(bag, &frozen)) && frozen && SUCCEEDED(KcUrlFormat(frozen, &text)) && text) {
      const wchar_t* chars = nullptr;
      text->GetText(&chars);
      if (RtSetRefString(call, variable, chars ? chars : L"", 0)) result = 0;
    }
    if (text) text->Release();
    if (frozen) frozen->Release();
    bag->Release();
  }
  kxsrv::SetIntResult(call, result);
  return 1;
}

KXSRV_API int WINAPI kxhbx_tooltip_create_window(RtCallContext* call, int) {
  int parentNull = 0, styleNull = 0;
  const int32_t parent = RtArgLong(call, &parentNull);
  const uint32_t style = RtArgULong(call, &styleNull);
  if (parentNull || styleNull) {
    SetLongResult(call, 0, true);
    return 1;
  }
  HWND window = nullptr;
  if (IsWindow(WindowOf(parent)) && KcControlsRegisterClasses())
    window = CreateWindowExW(WS_EX_TOOLWINDOW, KC_TOOLTIPS_CLASS, L"", style | WS_POPUP, 0, 0, 0, 0, WindowOf(parent),
                             nullptr, kxsrv::ThisModule(), nullptr);
  SetLongResult(call, static_cast<int32_t>(reinterpret_cast<uintptr_t>(window)));
  return 1;
}

KXSRV_API int WINAPI kxhbx_tooltip_add_control(RtCallContext* call, int) {
  int tipNull = 0, controlNull = 0, textNull = 0;
  const int32_t tip = RtArgLong(call, &tipNull);
  const int32_t control = RtArgLong(call, &controlNull);
  const wchar_t* text = RtArgString(call, &textNull);
  if (tipNull || controlNull || textNull || !text) {
    SetNullInt(call);
    return 1;
  }
  TOOLINFOW tool = {};
  tool.cbSize = TTTOOLINFOW_V1_SIZE;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = WindowOf(control);
  tool.uId = static_cast<UINT_PTR>(static_cast<uint32_t>(control));
  tool.lpszText = const_cast<wchar_t*>(text);
  const bool added = IsWindow(WindowOf(tip)) && IsWindow(WindowOf(control)) &&
                     SendMessageW(WindowOf(tip), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) != 0;
  kxsrv::SetIntResult(call, added ? 1 : -1);
  return 1;
}

KXSRV_API int WINAPI kxhbx_tooltip_destroy_window(RtCallContext* call, int) {
  int isNull = 0;
  const int32_t window = RtArgLong(call, &isNull);
  if (isNull) {
    SetNullInt(call);
    return 1;
  }
  kxsrv::SetIntResult(call, window != 0 && DestroyWindow(WindowOf(window)) ? 1 : -1);
  return 1;
}

KXSRV_API int WINAPI kxhbx_get_drive_strings(RtCallContext* call, int) {
  // The shell's objects need COM on this thread; a thread that has it keeps it as it is.
  const HRESULT com = CoInitialize(nullptr);
  const std::wstring lines = DriveLines();
  if (SUCCEEDED(com)) CoUninitialize();
  SetTextResult(call, lines);
  return 1;
}
