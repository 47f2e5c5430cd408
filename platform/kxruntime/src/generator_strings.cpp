// The string objects and string lists of the generator family.
#include <windows.h>

#include <new>
#include <string>
#include <vector>

#include "kxruntime/rt_genobject.h"
#include "kxruntime/rt_generator.h"

namespace {

class StringObject final : public KxGenObject<KXIString> {
 public:
  explicit StringObject(const wchar_t* text) : KxGenObject(IID_KXIString), text_(text ? text : L"") {}
  HRESULT __stdcall GetText(const wchar_t** text) override {
    if (!text) return KX_GEN_FAIL;
    *text = text_.c_str();
    return S_OK;
  }
  HRESULT __stdcall GetLength(uint32_t* length) override {
    if (!length) return KX_GEN_FAIL;
    *length = static_cast<uint32_t>(text_.size());
    return S_OK;
  }
  HRESULT __stdcall SetText(const wchar_t* text) override {
    return Guard([&] { text_ = text ? text : L""; });
  }
  HRESULT __stdcall Append(const wchar_t* text) override {
    return Guard([&] { text_ += text ? text : L""; });
  }
  HRESULT __stdcall Clone(KXIString** copy) override { return CreateKXIString(text_.c_str(), copy); }
  HRESULT __stdcall Find(const wchar_t* part, int* index) override {
    if (!part || !index) return KX_GEN_FAIL;
    const size_t at = text_.find(part);
    *index = at == std::wstring::npos ? -1 : static_cast<int>(at);
    return S_OK;
  }
  HRESULT __stdcall IsEmpty(int* empty) override {
    if (!empty) return KX_GEN_FAIL;
    *empty = text_.empty() ? 1 : 0;
    return S_OK;
  }
  HRESULT __stdcall CompareNoCase(KXIString* other, int* result) override {
    const wchar_t* text = nullptr;
    if (!other || !result || other->GetText(&text) != S_OK) return KX_GEN_FAIL;
    *result = _wcsicmp(text_.c_str(), text);
    return S_OK;
  }
  HRESULT __stdcall Compare(KXIString* other, int* result) override {
    const wchar_t* text = nullptr;
    if (!other || !result || other->GetText(&text) != S_OK) return KX_GEN_FAIL;
    *result = wcscmp(text_.c_str(), text);
    return S_OK;
  }

 private:
  template <typename F>
  static HRESULT Guard(F&& change) {
    try {
      change();
      return S_OK;
    } catch (...) {
      return KX_GEN_FAIL;
    }
  }
  std::wstring text_;
};

class StringList final : public KxGenObject<KXIStringList> {
 public:
  StringList() : KxGenObject(IID_KXIStringList) {}
  ~StringList() {
    for (KXIString* s : items_) s->Release();
  }
  HRESULT __stdcall Add(KXIString* text) override {
    if (!text) return KX_GEN_FAIL;
    try {
      items_.push_back(text);
    } catch (...) {
      return KX_GEN_FAIL;
    }
    text->AddRef();
    return S_OK;
  }
  HRESULT __stdcall GetCount(uint32_t* count) override {
    if (!count) return KX_GEN_FAIL;
    *count = static_cast<uint32_t>(items_.size());
    return S_OK;
  }
  HRESULT __stdcall GetAt(uint32_t index, KXIString** text) override {
    if (!text) return KX_GEN_FAIL;
    *text = nullptr;
    if (index >= items_.size()) return KX_GEN_FAIL;
    items_[index]->AddRef();
    *text = items_[index];
    return S_OK;
  }

 private:
  std::vector<KXIString*> items_;
};

}  // namespace

RTAPI HRESULT CreateKXIString(const wchar_t* text, KXIString** out) {
  if (!out) return KX_GEN_FAIL;
  try {
    *out = new StringObject(text);
    return S_OK;
  } catch (...) {
    *out = nullptr;
    return KX_GEN_FAIL;
  }
}

RTAPI HRESULT CreateKXIStringList(KXIStringList** out) {
  if (!out) return KX_GEN_FAIL;
  *out = new (std::nothrow) StringList();
  return *out ? S_OK : KX_GEN_FAIL;
}
