// The KXObject row: the name of a library object of one object type, typed or chosen in
// the library's open-object dialog. A chosen name is trimmed; a change the owner refuses
// puts the value before it back.
#include <windows.h>

#include <cwchar>

#include "kxdevcore/kxdevcore_library.h"
#include "kxsystem_solution.h"
#include "props/row_styles.h"

namespace kxdv::props {

namespace {

struct ObjectType {
  const wchar_t* name;
  int code;
};
const ObjectType kTypes[] = {{L"application", 0}, {L"gridvale", 1},    {L"function", 2},  {L"menu", 7},
                             {L"structure", 9},   {L"userobject", 15}, {L"window", 16},   {L"form", 23},
                             {L"report", 25},     {L"query", 26},      {L"pipeline", 34}, {L"project", 35},
                             {L"proxy", 36}};

static_assert(sizeof(KxOpenObjectResult) == 1048, "the open-object result is a 1048-byte record");

}  // namespace

HRESULT OpenObjectDialog(SyIdeContext* context, int kind, HWND owner, const std::wstring& initial,
                         std::wstring* chosen) {
  const KxLibraryPainter* painter = KX_GetLibraryPainter();
  auto open = painter ? painter->openObjectDialog : nullptr;
  if (!open) return E_FAIL;
  KxOpenObjectResult result{};
  result.status = 1;
  open(&result, context, kind, owner, initial.empty() ? nullptr : initial.c_str(), 0, 1);
  if (result.status != 0) return E_FAIL;
  result.name[259] = L'\0';
  *chosen = result.name;
  return S_OK;
}

STDMETHODIMP CKX_KXObjectProperty::ApplyDescription(IKcPropBag* bag) {
  const HRESULT hr = CKX_BrowseAndEditProperty::ApplyDescription(bag);
  if (FAILED(hr)) return hr;
  const wchar_t* type = BagText(bag, L"systemtype");
  if (!type || !*type) return E_INVALIDARG;
  code_ = -1;
  for (const ObjectType& t : kTypes)
    if (EqualsNoCase(type, t.name)) code_ = t.code;
  if (code_ < 0) return E_INVALIDARG;
  typeName_ = type;
  if (FAILED(ReadBool(bag, L"currenttarget", &currentTarget_))) return E_FAIL;
  return S_OK;
}

void CKX_KXObjectProperty::Tell(UINT id) {
  const std::wstring text = String(id);
  SyMessageBoxText(context_, editor_, L"", text.c_str(), MB_ICONINFORMATION);
}

HRESULT CKX_KXObjectProperty::TakeChosen(const std::wstring& chosen) {
  std::wstring name = chosen;
  const size_t first = name.find_first_not_of(L" \t");
  name = first == std::wstring::npos ? std::wstring() : name.substr(first, name.find_last_not_of(L" \t") - first + 1);
  IKcString* before = nullptr;
  GetValueAsString(&before);
  StringHandle value(name);
  SetValueAsString(value.get());
  if (editor_) SendMessageW(editor_, EM_SETMODIFY, FALSE, 0);
  const HRESULT answer = callback_ ? callback_->OnPropertyChanged(this) : S_OK;
  // Refused: the value before it comes back.
  if (FAILED(answer) && before) SetValueAsString(before);
  if (before) before->Release();
  return answer;
}

ISyServiceProvider* CKX_KXObjectProperty::Host() const {
  ISyServiceProvider* host = nullptr;
  if (list_) list_->GetHost(&host);
  return host ? host : SyGetWorkspace();
}

// In the solution mode the object comes from the host's object picker, in the current
// target of the open solution.
HRESULT CKX_KXObjectProperty::BrowseSolution() {
  ISyServiceProvider* host = Host();
  ISySolutionService* solution = nullptr;
  if (host) host->QueryService(IID_ISySolutionService, reinterpret_cast<void**>(&solution));
  HRESULT hr = E_FAIL;
  IUnknown* target = nullptr;
  if (solution) solution->GetCurrentTarget(&target);
  if (target) {
    ISyObjectPicker* picker = nullptr;
    host->QueryService(IID_ISyObjectPicker, reinterpret_cast<void**>(&picker));
    if (picker) {
      BSTR type = SysAllocString(typeName_.c_str());
      BSTR library = nullptr, name = nullptr;
      hr = type ? picker->PickObject(type, target, 0, 0, &library, &name) : E_OUTOFMEMORY;
      if (SUCCEEDED(hr)) hr = name ? TakeChosen(std::wstring(name, SysStringLen(name))) : E_FAIL;
      SysFreeString(library);
      SysFreeString(name);
      SysFreeString(type);
      picker->Release();
    }
    target->Release();
  } else if (solution) {
    BSTR open = nullptr;
    solution->GetOpenSolution(&open);
    Tell(open ? 50134 : 50135);
    SysFreeString(open);
  }
  if (solution) solution->Release();
  if (host) host->Release();
  return hr;
}

HRESULT CKX_KXObjectProperty::Browse() {
  if (context_ && (context_->mode & kSySolutionMode)) return BrowseSolution();
  // The initial name: the current value up to its first blank.
  std::wstring initial = editor_ ? WindowText(editor_) : PendingText();
  const size_t start = initial.find_first_not_of(L' ');
  initial = start == std::wstring::npos ? std::wstring() : initial.substr(start);
  initial = initial.substr(0, initial.find(L' '));
  SyIdeContext* context = context_;
  if (currentTarget_) {
    ISyServiceProvider* host = Host();
    ISyWorkspace* workspace = nullptr;
    if (host) host->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace));
    if (host) host->Release();
    if (!workspace) {
      if (context && (context->mode & 0x31) && !(context->mode & 0x8000)) {
        Tell(50133);
        return E_FAIL;
      }
    } else {
      ISyTarget* target = nullptr;
      workspace->GetCurrentTarget(&target);
      workspace->Release();
      if (!target) {
        Tell(50134);
        return E_FAIL;
      }
      IUnknown* libraries = nullptr;
      target->QueryInterface(IID_ISyTargetProperties, reinterpret_cast<void**>(&libraries));
      if (!libraries) {
        target->Release();
        Tell(50132);
        return E_FAIL;
      }
      libraries->Release();
      SyIdeContext* own = nullptr;
      if (SUCCEEDED(target->QueryInterface(IID_ISyIdeContext, reinterpret_cast<void**>(&own))) && own) context = own;
      target->Release();
    }
  }
  std::wstring chosen;
  if (FAILED(OpenObjectDialog(context, code_, parent_, initial, &chosen))) return E_FAIL;
  return TakeChosen(chosen);
}

}  // namespace kxdv::props
