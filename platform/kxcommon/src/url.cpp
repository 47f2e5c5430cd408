// URL objects: frozen sets, their editable copies and their text form (kc_url.h).
#include <algorithm>
#include <atomic>
#include <cwchar>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "kxcommon/kc_url.h"

namespace {

// {8E1C5B70-3D2A-4F6B-9C41-7A0E2D5B8F13}: a frozen set answers it with itself (no reference).
constexpr IID kFrozen = {0x8e1c5b70, 0x3d2a, 0x4f6b, {0x9c, 0x41, 0x7a, 0x0e, 0x2d, 0x5b, 0x8f, 0x13}};

// A missing string object, a failed read and a null buffer all give an empty string, so callers
// can't tell these from a value that is empty. The characters are copied, so the result stays
// usable after the object is released.
std::wstring TextOf(IKcString* text) {
  const wchar_t* chars = nullptr;
  if (!text || FAILED(text->GetText(&chars)) || !chars) return {};
  return chars;
}

// The names and values of a set in its order.
HRESULT ReadPairs(IKX_PropertySet* set, std::vector<std::pair<IKcString*, IKcString*>>* pairs) {
  // The pairs come back with a reference on each name and value, which the caller gives back
  // through ReleasePairs. That holds after a failure too, since the pairs read before it stay in
  // the vector.
  IEnumUnknown* names = nullptr;
  HRESULT status = set->Enumerate(&names);
  if (FAILED(status) || !names) return FAILED(status) ? status : E_FAIL;
  IUnknown* member = nullptr;
  status = S_OK;
  while (names->Next(1, &member, nullptr) == S_OK && member) {
    IKcString* name = nullptr;
    if (SUCCEEDED(member->QueryInterface(IID_IKcString, reinterpret_cast<void**>(&name))) && name) {
      IKcString* value = nullptr;
      // A name whose value can't be read as a string is left out and does not fail the whole read.
      if (SUCCEEDED(set->GetPropertyAsString(name, &value)) && value) {
        try {
          pairs->emplace_back(name, value);
        } catch (...) {
          // emplace_back leaves the vector unchanged when it throws, so this pair is not in it and
          // ReleasePairs would miss these two references.
          value->Release();
          name->Release();
          status = E_OUTOFMEMORY;
        }
      } else {
        name->Release();
      }
    }
    member->Release();
    member = nullptr;
    if (FAILED(status)) break;
  }
  names->Release();
  return status;
}

void ReleasePairs(std::vector<std::pair<IKcString*, IKcString*>>& pairs) {
  for (auto& pair : pairs) {
    pair.first->Release();
    pair.second->Release();
  }
  pairs.clear();
}

// Copies the names with their values in string form, in the order the source lists them. All pairs
// are read before the first write, and the first failed write stops further ones while the loop
// runs out. A failure can leave the target partly filled, so callers drop it.
HRESULT CopyInto(IKX_PropertySet* from, IKX_PropertySet* to) {
  std::vector<std::pair<IKcString*, IKcString*>> pairs;
  HRESULT status = ReadPairs(from, &pairs);
  for (auto& pair : pairs)
    if (SUCCEEDED(status)) status = to->SetPropertyAsString(pair.first, pair.second);
  ReleasePairs(pairs);
  return status;
}

// A read-only set over a private writable one.
class FrozenSet final : public IKX_PropertySet {
 public:
  // Takes over the caller's reference to the inner set without adding one; the destructor releases
  // it. Whoever wants to keep a reference must add it, as KcPropBagFreezeOwned does.
  explicit FrozenSet(IKX_PropertySet* inner) : inner_(inner) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    // This answer breaks the usual COM rule on purpose: no reference is added, so the pointer
    // serves only as a yes or no and must not be released. KcPropBagFreeze and
    // KcPropBagFreezeOwned use it to avoid wrapping a set that is frozen already.
    if (IsEqualIID(iid, kFrozen)) {
      *object = this;
      return S_OK;
    }
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_PropertySet)) {
      *object = static_cast<IKX_PropertySet*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is kept in a local because the member is gone once the object has deleted itself.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  STDMETHODIMP GetPropertyAsString(IKcString* name, IKcString** value) override {
    return inner_->GetPropertyAsString(name, value);
  }
  // Each of the writing methods refuses with E_ACCESSDENIED before it looks at its arguments,
  // while the reading ones go straight to the inner set.
  STDMETHODIMP SetPropertyAsString(IKcString*, IKcString*) override { return E_ACCESSDENIED; }
  STDMETHODIMP DeleteProperty(IKcString*) override { return E_ACCESSDENIED; }
  STDMETHODIMP Enumerate(IEnumUnknown** names) override { return inner_->Enumerate(names); }
  STDMETHODIMP GetPropertyAsLong(IKcString* name, int32_t* value) override {
    return inner_->GetPropertyAsLong(name, value);
  }
  STDMETHODIMP SetPropertyAsLong(IKcString*, int32_t) override { return E_ACCESSDENIED; }
  STDMETHODIMP GetPropertyEditFormat(IKcString* name, IKcString** format) override {
    return inner_->GetPropertyEditFormat(name, format);
  }
  STDMETHODIMP SetPropertyEditFormat(IKcString*, IKcString*) override { return E_ACCESSDENIED; }

 private:
  // Private, so that the object can be neither deleted from outside nor put on the stack; Release
  // is the one way to end it.
  ~FrozenSet() { inner_->Release(); }
  IKX_PropertySet* inner_;
  // Starts at one, the reference that the creating function hands to its caller.
  std::atomic<ULONG> references_{1};
};

// These characters have a meaning in the text form or are kept out of it. The percent sign must be
// among them, or a literal "%41" in a value would be read back as "A".
bool Escaped(wchar_t c) { return c == L'%' || c == L'&' || c == L'=' || c == L'?' || c == L'[' || c == L']'; }

// Writes an escaped character as a percent sign and two digits, high half first: "&" is 0x26 and
// becomes "%26". Two digits are enough because the characters Escaped picks are all below 0x80.
void Escape(const std::wstring& text, std::wstring* out) {
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  for (wchar_t c : text) {
    if (Escaped(c)) {
      *out += L'%';
      *out += kDigits[(c >> 4) & 0xF];
      *out += kDigits[c & 0xF];
    } else {
      *out += c;
    }
  }
}

// Gives 0 to 15, or -1 for a character that is no hexadecimal digit; both letter cases are read,
// though Escape writes capitals.
int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// The text with its "%XX" read; false for a "%" without two hexadecimal digits.
bool Unescape(const wchar_t* begin, const wchar_t* end, std::wstring* out) {
  out->clear();
  for (const wchar_t* at = begin; at < end; ++at) {
    if (*at != L'%') {
      *out += *at;
      continue;
    }
    // The percent sign and its two digits need three characters before the end. In "a%4" only two
    // are left at the sign, so the text is refused before at[2] is read.
    if (end - at < 3) return false;
    const int high = HexDigit(at[1]), low = HexDigit(at[2]);
    if (high < 0 || low < 0) return false;
    *out += static_cast<wchar_t>(high * 16 + low);
    // Steps over the two digits, and the loop's own increment passes the sign. For "%3D" the
    // character added is 3 * 16 + 13 = 61, which is "=".
    at += 2;
  }
  return true;
}

// Each step runs only if the one before it succeeded, and the strings made so far are released on
// every outcome.
HRESULT SetText(IKX_PropertySet* set, const std::wstring& key, const std::wstring& value) {
  IKcString* name = nullptr;
  IKcString* text = nullptr;
  HRESULT status = KcStringCreate(key.c_str(), &name);
  if (SUCCEEDED(status)) status = KcStringCreate(value.c_str(), &text);
  if (SUCCEEDED(status)) status = set->SetPropertyAsString(name, text);
  if (text) text->Release();
  if (name) name->Release();
  return status;
}

HRESULT Parse(const wchar_t* text, IKX_PropertySet* set) {
  const wchar_t* mark = wcsstr(text, L"://");
  if (!mark) return E_FAIL;
  std::wstring part;
  if (!Unescape(text, mark, &part)) return E_FAIL;
  HRESULT status = part.empty() ? S_OK : SetText(set, L"service", part);
  const wchar_t* path = mark + 3;
  const wchar_t* query = wcschr(path, L'?');
  const wchar_t* end = path + wcslen(path);
  if (!Unescape(path, query ? query : end, &part)) return E_FAIL;
  if (SUCCEEDED(status) && !part.empty()) status = SetText(set, L"path", part);
  if (!query) return status;
  // The last pair ends at the terminator, so the step past it makes pair equal end + 1, which
  // stops the loop before anything is read there.
  for (const wchar_t* pair = query + 1; SUCCEEDED(status) && pair <= end;) {
    const wchar_t* stop = wcschr(pair, L'&');
    if (!stop) stop = end;
    // Empty pieces are passed over, so "?", "a=1&" and "a=1&&b=2" are all accepted.
    if (stop > pair) {
      const wchar_t* equals = std::find(pair, stop, L'=');
      // A piece needs an equals sign with a name before it: "x" and "=1" fail, while "x=" gives an
      // empty value. Only the first sign splits, so "a=b=c" gives a the value "b=c".
      if (equals == stop || equals == pair) return E_FAIL;
      std::wstring key, value;
      if (!Unescape(pair, equals, &key) || !Unescape(equals + 1, stop, &value) || key.empty()) return E_FAIL;
      status = SetText(set, key, value);
    }
    pair = stop + 1;
  }
  return status;
}

}  // namespace

// Gives a read-only set over a copy of its own, so later changes to the editable set do not show
// in it. A set that is frozen already is returned as itself with one more reference.
KCAPI HRESULT KcPropBagFreeze(IKX_PropertySet* editable, IKX_PropertySet** frozen) {
  if (!frozen) return E_POINTER;
  *frozen = nullptr;
  if (!editable) return E_INVALIDARG;
  void* self = nullptr;
  if (SUCCEEDED(editable->QueryInterface(kFrozen, &self)) && self) {
    editable->AddRef();
    *frozen = editable;
    return S_OK;
  }
  IKX_PropertySet* copy = nullptr;
  HRESULT status = KcPropertyBagCreate(&copy);
  if (FAILED(status)) return status;
  try {
    status = CopyInto(editable, copy);
  } catch (...) {
    status = E_OUTOFMEMORY;
  }
  if (FAILED(status)) {
    copy->Release();
    return status;
  }
  *frozen = new (std::nothrow) FrozenSet(copy);
  // On success the wrapper has taken over the reference to the copy; here there is no wrapper, so
  // it must be released.
  if (!*frozen) {
    copy->Release();
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

// Unlike KcPropBagFreeze, this wraps the given set itself without copying. The caller keeps its
// own reference, and whatever it still writes through that reference shows in the frozen set.
KCAPI HRESULT KcPropBagFreezeOwned(IKX_PropertySet* editable, IKX_PropertySet** frozen) {
  if (!frozen) return E_POINTER;
  *frozen = nullptr;
  if (!editable) return E_INVALIDARG;
  void* self = nullptr;
  if (SUCCEEDED(editable->QueryInterface(kFrozen, &self)) && self) {
    editable->AddRef();
    *frozen = editable;
    return S_OK;
  }
  *frozen = new (std::nothrow) FrozenSet(editable);
  if (!*frozen) return E_OUTOFMEMORY;
  // This is the reference that the wrapper's destructor gives back. It is added only after the
  // allocation succeeded, so the failure path has nothing to undo.
  editable->AddRef();
  return S_OK;
}

// Makes a new writable set even when the given one is writable already, so changes to the result
// never reach the original.
KCAPI HRESULT KcPropBagEdit(IKX_PropertySet* bag, IKX_PropertySet** editable) {
  if (!editable) return E_POINTER;
  *editable = nullptr;
  if (!bag) return E_INVALIDARG;
  IKX_PropertySet* copy = nullptr;
  HRESULT status = KcPropertyBagCreate(&copy);
  if (FAILED(status)) return status;
  try {
    status = CopyInto(bag, copy);
  } catch (...) {
    status = E_OUTOFMEMORY;
  }
  if (FAILED(status)) {
    copy->Release();
    return status;
  }
  *editable = copy;
  return S_OK;
}

KCAPI HRESULT KcUrlParse(const wchar_t* text, IKX_PropertySet** url) {
  if (!url) return E_POINTER;
  *url = nullptr;
  if (!text) return E_FAIL;
  IKX_PropertySet* set = nullptr;
  HRESULT status = KcPropertyBagCreate(&set);
  if (FAILED(status)) return status;
  try {
    status = Parse(text, set);
  } catch (...) {
    status = E_OUTOFMEMORY;
  }
  // Freezing makes its own copy, so the working set is released below on success and failure
  // alike.
  if (SUCCEEDED(status)) status = KcPropBagFreeze(set, url);
  set->Release();
  return status;
}

KCAPI HRESULT KcUrlFormat(IKX_PropertySet* url, IKcString** text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  if (!url) return E_INVALIDARG;
  std::vector<std::pair<IKcString*, IKcString*>> pairs;
  HRESULT status = S_OK;
  try {
    status = ReadPairs(url, &pairs);
    std::wstring service, path, rest;
    for (auto& pair : pairs) {
      const std::wstring key = TextOf(pair.first), value = TextOf(pair.second);
      // The two special names match in any letter case, so "Service" does not end up among the
      // query pairs.
      if (!_wcsicmp(key.c_str(), L"service")) {
        service = value;
      } else if (!_wcsicmp(key.c_str(), L"path")) {
        path = value;
      } else {
        rest += rest.empty() ? L"?" : L"&";
        Escape(key, &rest);
        rest += L'=';
        Escape(value, &rest);
      }
    }
    std::wstring shown;
    Escape(service, &shown);
    shown += L"://";
    Escape(path, &shown);
    shown += rest;
    // After a failed read the text is built from the pairs at hand but not handed out, and the
    // read's status is returned.
    if (SUCCEEDED(status)) status = KcStringCreate(shown.c_str(), text);
  } catch (...) {
    status = E_OUTOFMEMORY;
  }
  // Stands after the try block so that the references are given back after an exception as well.
  ReleasePairs(pairs);
  return status;
}
