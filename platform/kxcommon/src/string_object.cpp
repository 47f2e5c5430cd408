// String objects: one block holds the object and its text, so a string costs a single
// allocation; the block goes back through the object's own Release (kxcommon's code),
// whichever module drops the last reference.
#include "kxcommon/kc_string.h"
#include "kxcommon/kc_block_cache.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_units.h"

#include <windows.h>

#include <climits>
#include <cstring>
#include <new>
#include <string_view>

namespace {

int sign(int value) { return (value > 0) - (value < 0); }

std::wstring_view textOf(IKcString* string) {
  const wchar_t* text = nullptr;
  if (FAILED(string->GetText(&text)) || !text) return {};
  return std::wstring_view(text);
}

// The blocks of dropped string objects, kept for the next strings of their size: a
// project or report loaded after another makes its thousands of strings in blocks the
// heap gave out already. Blocks up to 256 bytes, 2 MB of them at most; each a heap block
// of the C runtime (free() would take any of them).
constinit KcBlockCache<8, 32> blocks(size_t{2} << 20);

class StringObject final : public IKcString {
 public:
  // The object with room for `length` units and the terminator; null without memory.
  static StringObject* allocate(size_t length) {
    if (length > static_cast<size_t>(INT_MAX - 1)) return nullptr;
    // The text follows the object in the same block, taken without a zero fill, as the
    // object sets every field and every unit.
    void* block = blocks.Take(bytesFor(length));
    if (!block) return nullptr;
    auto* object = new (block) StringObject(length);
    object->text()[length] = L'\0';
    return object;
  }

  static HRESULT make(std::wstring_view a, std::wstring_view b, IKcString** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    StringObject* object = allocate(a.size() + b.size());
    if (!object) return E_OUTOFMEMORY;
    wchar_t* text = object->text();
    KcCopyUnits(text, a.data(), a.size());
    KcCopyUnits(text + a.size(), b.data(), b.size());
    *out = object;
    return S_OK;
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKcString)) {
      *object = static_cast<IKcString*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
      const size_t bytes = bytesFor(length_);
      this->~StringObject();
      blocks.Give(this, bytes);
    }
    return static_cast<ULONG>(left);
  }

  STDMETHODIMP Compare(IKcString* other, int* result) override {
    if (!result) return E_POINTER;
    if (!other) {
      *result = 1;
      return E_INVALIDARG;
    }
    // wstring_view compares by unsigned 16-bit units, the order of the code units.
    *result = sign(view().compare(textOf(other)));
    return S_OK;
  }

  STDMETHODIMP GetLength(int* length) override {
    if (!length) return E_POINTER;
    *length = static_cast<int>(length_) + 1;
    return S_OK;
  }

  STDMETHODIMP GetText(const wchar_t** out) override {
    if (!out) return E_POINTER;
    *out = text();
    return S_OK;
  }

  STDMETHODIMP CompareNoCase(IKcString* other, int* result) override {
    if (!result) return E_POINTER;
    if (!other) {
      *result = 1;
      return E_INVALIDARG;
    }
    std::wstring_view b = textOf(other);
    int order = CompareStringOrdinal(text(), static_cast<int>(length_), b.data(), static_cast<int>(b.size()), TRUE);
    if (order == 0) return HRESULT_FROM_WIN32(GetLastError());
    *result = order - CSTR_EQUAL;
    return S_OK;
  }

  STDMETHODIMP Mid(int start, int count, IKcString** out) override {
    if (!out) return E_POINTER;
    size_t from = start < 0 ? 0 : static_cast<size_t>(start);
    if (from > length_) from = length_;
    size_t n = length_ - from;
    if (count >= 0 && static_cast<size_t>(count) < n) n = static_cast<size_t>(count);
    return make(view().substr(from, n), {}, out);
  }

  STDMETHODIMP Find(const wchar_t* what, int start, int* position) override {
    if (!position) return E_POINTER;
    *position = -1;
    if (!what) return E_POINTER;
    size_t from = start < 0 ? 0 : static_cast<size_t>(start);
    if (from > length_) return KC_E_NOTFOUND;
    size_t at = view().find(std::wstring_view(what), from);
    if (at == std::wstring_view::npos) return KC_E_NOTFOUND;
    *position = static_cast<int>(at);
    return S_OK;
  }

  STDMETHODIMP Concat(IKcString* other, IKcString** out) override {
    if (!out) return E_POINTER;
    if (!other) {
      *out = nullptr;
      return E_POINTER;
    }
    return make(view(), textOf(other), out);
  }

  STDMETHODIMP GetAt(int position, wchar_t* unit) override {
    if (!unit) return E_POINTER;
    if (position < 0 || static_cast<size_t>(position) >= length_) {
      *unit = L'\0';
      return E_INVALIDARG;
    }
    *unit = text()[position];
    return S_OK;
  }

  STDMETHODIMP Trim(wchar_t unit, IKcString** out) override {
    if (!out) return E_POINTER;
    std::wstring_view text = view();
    size_t first = text.find_first_not_of(unit);
    if (first == std::wstring_view::npos) return make({}, {}, out);
    size_t last = text.find_last_not_of(unit);
    return make(text.substr(first, last - first + 1), {}, out);
  }

  STDMETHODIMP ToLower(IKcString** out) override {
    HRESULT status = make(view(), {}, out);
    if (FAILED(status)) return status;
    auto* copy = static_cast<StringObject*>(*out);
    if (copy->length_) CharLowerBuffW(copy->text(), static_cast<DWORD>(copy->length_));
    return S_OK;
  }

 private:
  explicit StringObject(size_t length) : length_(length) {}
  ~StringObject() = default;

  static size_t bytesFor(size_t length) { return sizeof(StringObject) + (length + 1) * sizeof(wchar_t); }

  wchar_t* text() { return reinterpret_cast<wchar_t*>(this + 1); }
  const wchar_t* text() const { return reinterpret_cast<const wchar_t*>(this + 1); }
  std::wstring_view view() const { return std::wstring_view(text(), length_); }

  LONG references_ = 1;
  size_t length_;
};

}  // namespace

KCAPI HRESULT KcStringCreate(const wchar_t* text, IKcString** out) {
  if (!out) return E_POINTER;
  try {
    return StringObject::make(text ? std::wstring_view(text) : std::wstring_view(), {}, out);
  } catch (...) {
    *out = nullptr;
    return E_FAIL;
  }
}

KCAPI HRESULT KcStringCreateN(const wchar_t* text, int length, IKcString** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (length < 0) return E_INVALIDARG;
  size_t n = 0;
  if (text) {
    // Never read past a terminator that comes before `length`.
    while (n < static_cast<size_t>(length) && text[n]) ++n;
  }
  try {
    return StringObject::make(std::wstring_view(text ? text : L"", n), {}, out);
  } catch (...) {
    return E_FAIL;
  }
}

KCAPI wchar_t* KcStringObjectCopy(IKcString* object) {
  if (!object) return nullptr;
  const wchar_t* text = nullptr;
  if (FAILED(object->GetText(&text)) || !text) return nullptr;
  const size_t units = wcslen(text) + 1;
  auto* copy = static_cast<wchar_t*>(KcNew(units * sizeof(wchar_t)));
  if (copy) memcpy(copy, text, units * sizeof(wchar_t));
  return copy;
}
