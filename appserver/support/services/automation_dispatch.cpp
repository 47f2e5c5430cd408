// The dual profile managers' type information and name arrays.
#include "services/automation_dispatch.h"

#include <windows.h>

#include <oleauto.h>

#include "kxcommon/kc_string.h"
#include "kxsrvsupport/kxsrv_automation.h"

namespace {

// {5CEEEEB0-6118-11D1-9E97-0000F8778DC6} the face of a name item that the stores' lists
// may give beside kxcommon's own string id.
constexpr IID kNameItem = {0x5CEEEEB0, 0x6118, 0x11D1, {0x9E, 0x97, 0x00, 0x00, 0xF8, 0x77, 0x8D, 0xC6}};

// The text of a list item (null when it is no string).
IKcString* AsString(IUnknown* item) {
  // Tries the string id first and the name item's id second. A pointer obtained under the second
  // id is used through the IKcString table as well, so that face must lay out its methods the same
  // way. The caller releases the reference it gets.
  IKcString* text = nullptr;
  if (item && SUCCEEDED(item->QueryInterface(IID_IKcString, reinterpret_cast<void**>(&text))) && text) return text;
  if (item && SUCCEEDED(item->QueryInterface(kNameItem, reinterpret_cast<void**>(&text))) && text) return text;
  return nullptr;
}

}  // namespace

namespace kxsrv {

DispatchFace::DispatchFace(REFIID iid) {
  ITypeLib* library = nullptr;
  // The registry lookup happens once, here. If it fails, info_ stays null for the life of the
  // object and the operations below test for that.
  if (SUCCEEDED(LoadRegTypeLib(LIBID_KxSrvSupport, KXSRV_TYPELIB_MAJOR, KXSRV_TYPELIB_MINOR, 0, &library)) && library) {
    if (FAILED(library->GetTypeInfoOfGuid(iid, &info_))) info_ = nullptr;
    library->Release();
  }
}

DispatchFace::~DispatchFace() {
  if (info_) info_->Release();
}

HRESULT DispatchFace::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT DispatchFace::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  if (!info_) return E_FAIL;
  info_->AddRef();
  *info = info_;
  return S_OK;
}

HRESULT DispatchFace::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  if (!info_) return E_FAIL;
  return info_->GetIDsOfNames(names, count, ids);
}

HRESULT DispatchFace::Invoke(void* object, DISPID member, REFIID iid, WORD flags, DISPPARAMS* parameters,
                             VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
  if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  if (!info_) return E_FAIL;
  // Clears the thread's error object, so that one left by an earlier call is not taken for this
  // call's.
  SetErrorInfo(0, nullptr);
  // The type information calls through the table of `object`, which must therefore be a pointer to
  // the very interface whose id the constructor was given.
  return info_->Invoke(object, member, flags, parameters, result, exception, argumentError);
}

HRESULT NamesToBstrArray(IKcEnumUnknown* names, long* count, BSTR** array) {
  long n = 0;
  IUnknown* item = nullptr;
  while (names->Next(1, &item, nullptr) == S_OK && item) {
    ++n;
    item->Release();
    item = nullptr;
  }
  // An empty list still gets one slot, so the caller receives a non-null block to free along with
  // a count of 0.
  BSTR* block = static_cast<BSTR*>(CoTaskMemAlloc(sizeof(BSTR) * static_cast<size_t>(n ? n : 1)));
  if (!block) return E_OUTOFMEMORY;
  names->Reset();
  long filled = 0;
  // The bound on `filled` keeps the second walk inside the block even if the list has grown since
  // the count. Items that are not strings take no slot: three items with one non-string give a
  // count of 2.
  while (filled < n && names->Next(1, &item, nullptr) == S_OK && item) {
    if (IKcString* text = AsString(item)) {
      const wchar_t* chars = nullptr;
      text->GetText(&chars);
      block[filled] = SysAllocString(chars ? chars : L"");
      text->Release();
      if (!block[filled]) {
        // Slots below `filled` hold the strings made so far; they go back before the block does.
        for (long i = 0; i < filled; ++i) SysFreeString(block[i]);
        CoTaskMemFree(block);
        item->Release();
        return E_OUTOFMEMORY;
      }
      ++filled;
    }
    item->Release();
    item = nullptr;
  }
  *count = filled;
  *array = block;
  return S_OK;
}

}  // namespace kxsrv
