// The string objects and string lists of the generator family.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "kxcommon/kc_block_cache.h"
#include "kxcommon/kc_units.h"
#include "kxruntime/rt_genobject.h"
#include "kxruntime/rt_generator.h"

namespace {

// The string objects' blocks, kept for the next strings of their size when dropped: a
// project loaded after another makes its thousands of strings in blocks the heap gave out
// already. Blocks up to 256 bytes, 2 MB of them at most; each a block of the C runtime's
// heap, taken without a zero fill, as the object sets every field and every unit.
constinit KcBlockCache<8, 32> blocks(size_t{2} << 20);

// A string object whose first text is kept in the same block, right after the object, so
// that making one costs a single allocation; a text set or appended later moves into a
// string of its own.
class StringObject final : public KxGenObject<KXIString> {
 public:
  // A new object of the first `length` units of `text` (which holds no zero among them);
  // null when memory runs out.
  static StringObject* Make(const wchar_t* text, size_t length) {
    if (length > (SIZE_MAX - sizeof(StringObject)) / sizeof(wchar_t) - 1) return nullptr;
    void* block = blocks.Take(BytesFor(length));
    return block ? new (block) StringObject(text, length) : nullptr;
  }
  // The last reference's delete: the object goes, then its block, of the size Make took.
  static void operator delete(StringObject* object, std::destroying_delete_t) {
    const size_t bytes = BytesFor(object->length_);
    object->~StringObject();
    blocks.Give(object, bytes);
  }

  HRESULT __stdcall GetText(const wchar_t** text) override {
    if (!text) return KX_GEN_FAIL;
    *text = Text();
    return S_OK;
  }
  HRESULT __stdcall GetLength(uint32_t* length) override {
    if (!length) return KX_GEN_FAIL;
    *length = static_cast<uint32_t>(Length());
    return S_OK;
  }
  HRESULT __stdcall SetText(const wchar_t* text) override {
    return Guard([&] {
      text_ = text ? text : L"";
      moved_ = true;
    });
  }
  HRESULT __stdcall Append(const wchar_t* text) override {
    return Guard([&] {
      if (moved_) {
        text_ += text ? text : L"";
        return;
      }
      std::wstring grown(Kept(), length_);
      grown += text ? text : L"";
      text_ = std::move(grown);
      moved_ = true;
    });
  }
  HRESULT __stdcall Clone(KXIString** copy) override { return CreateKXIStringN(Text(), Length(), copy); }
  HRESULT __stdcall Find(const wchar_t* part, int* index) override {
    if (!part || !index) return KX_GEN_FAIL;
    const size_t at = std::wstring_view(Text(), Length()).find(part);
    *index = at == std::wstring_view::npos ? -1 : static_cast<int>(at);
    return S_OK;
  }
  HRESULT __stdcall IsEmpty(int* empty) override {
    if (!empty) return KX_GEN_FAIL;
    *empty = Length() == 0 ? 1 : 0;
    return S_OK;
  }
  HRESULT __stdcall CompareNoCase(KXIString* other, int* result) override {
    const wchar_t* text = nullptr;
    if (!other || !result || other->GetText(&text) != S_OK) return KX_GEN_FAIL;
    *result = _wcsicmp(Text(), text);
    return S_OK;
  }
  HRESULT __stdcall Compare(KXIString* other, int* result) override {
    const wchar_t* text = nullptr;
    if (!other || !result || other->GetText(&text) != S_OK) return KX_GEN_FAIL;
    *result = wcscmp(Text(), text);
    return S_OK;
  }

 private:
  StringObject(const wchar_t* text, size_t length) : KxGenObject(IID_KXIString), length_(length) {
    wchar_t* kept = Kept();
    KcCopyUnits(kept, text, length);
    kept[length] = L'\0';
  }
  static size_t BytesFor(size_t length) { return sizeof(StringObject) + (length + 1) * sizeof(wchar_t); }
  wchar_t* Kept() { return reinterpret_cast<wchar_t*>(this + 1); }
  const wchar_t* Text() { return moved_ ? text_.c_str() : Kept(); }
  size_t Length() const { return moved_ ? text_.size() : length_; }

  template <typename F>
  static HRESULT Guard(F&& change) {
    try {
      change();
      return S_OK;
    } catch (...) {
      return KX_GEN_FAIL;
    }
  }
  size_t length_;       // the kept text's
  bool moved_ = false;  // the text is in text_, no longer the kept one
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
  return CreateKXIStringN(text, text ? static_cast<uint32_t>(wcslen(text)) : 0, out);
}

RTAPI HRESULT CreateKXIStringN(const wchar_t* text, uint32_t length, KXIString** out) {
  if (!out) return KX_GEN_FAIL;
  size_t units = 0;
  if (text)
    while (units < length && text[units]) ++units;
  *out = StringObject::Make(text, units);
  return *out ? S_OK : KX_GEN_FAIL;
}

RTAPI HRESULT CreateKXIStringList(KXIStringList** out) {
  if (!out) return KX_GEN_FAIL;
  *out = new (std::nothrow) StringList();
  return *out ? S_OK : KX_GEN_FAIL;
}
