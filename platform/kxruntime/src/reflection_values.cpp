// The run-time value objects of the generator family: a null, a number or a text, read
// back as any plain kind.
#include <windows.h>

#include <cmath>
#include <cwchar>
#include <cwctype>
#include <new>
#include <string>

#include "kxruntime/rt_genobject.h"
#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_reflection.h"

namespace {

class Value final : public KxGenObject<KXIValue> {
 public:
  Value(uint32_t type, RtSession* session) : KxGenObject(IID_KXIValue), type_(type), session_(session) {}

  HRESULT __stdcall GetValueType(uint32_t* type) override { return Out(type_, type); }
  HRESULT __stdcall IsNull(int* null) override { return Out(kind_ == Kind::Null ? 1 : 0, null); }
  HRESULT __stdcall SetNull() override {
    kind_ = Kind::Null;
    text_.clear();
    return S_OK;
  }
  HRESULT __stdcall Clone(KXIValue** copy) override {
    if (!copy) return KX_GEN_FAIL;
    *copy = nullptr;
    Value* made = new (std::nothrow) Value(type_, session_);
    if (!made) return KX_GEN_FAIL;
    if (made->Assign(this) != S_OK) {
      made->Release();
      return KX_GEN_FAIL;
    }
    *copy = made;
    return S_OK;
  }
  HRESULT __stdcall Assign(KXIValue* other) override {
    if (!other) return KX_GEN_FAIL;
    int null = 0;
    if (other->IsNull(&null) != S_OK) return KX_GEN_FAIL;
    if (null) return SetNull();
    // A number stays a number, a text a text: a text that spells no number reads as one.
    double number = 0;
    KXIString* text = nullptr;
    if (other->GetValueAsDouble(&number) == S_OK) {
      int64_t whole = 0;
      if (other->GetValueAsLonglong(&whole) == S_OK && static_cast<double>(whole) == number)
        return SetValueFromLonglong(whole);
      return SetValueFromDouble(number);
    }
    if (other->GetValueAsString(&text) != S_OK) return KX_GEN_FAIL;
    const HRESULT hr = SetValueFromString(text);
    text->Release();
    return hr;
  }
  HRESULT __stdcall Reserved8() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved9() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved10() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved11() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved12() override { return KX_GEN_FAIL; }

  HRESULT __stdcall GetValueAsBoolean(int* value) override { return Whole(value); }
  HRESULT __stdcall GetValueAsChar(wchar_t* value) override { return Whole(value); }
  HRESULT __stdcall GetValueAsByte(uint8_t* value) override { return Whole(value); }
  HRESULT __stdcall GetValueAsShort(int16_t* value) override { return Whole(value); }
  HRESULT __stdcall GetValueAsUShort(uint16_t* value) override { return Whole(value); }
  HRESULT __stdcall GetValueAsLong(int32_t* value) override { return Whole(value); }
  HRESULT __stdcall GetValueAsULong(uint32_t* value) override { return Whole(value); }
  HRESULT __stdcall GetValueAsFloat(float* value) override {
    double d = 0;
    if (!value || !Real(d)) return KX_GEN_FAIL;
    *value = static_cast<float>(d);
    return S_OK;
  }
  HRESULT __stdcall GetValueAsDouble(double* value) override {
    double d = 0;
    if (!value || !Real(d)) return KX_GEN_FAIL;
    *value = d;
    return S_OK;
  }
  HRESULT __stdcall GetValueAsString(KXIString** value) override {
    if (!value) return KX_GEN_FAIL;
    if (kind_ == Kind::Null) return KX_GEN_FAIL;
    try {
      std::wstring text = text_;
      if (kind_ == Kind::Whole) text = std::to_wstring(whole_);
      if (kind_ == Kind::Real) {
        wchar_t buffer[64];
        swprintf(buffer, 64, L"%.17g", real_);
        text = buffer;
      }
      return CreateKXIString(text.c_str(), value);
    } catch (...) {
      return KX_GEN_FAIL;
    }
  }
  HRESULT __stdcall GetValueAsDecimal(void**) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetValueAsDate(void**) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetValueAsTime(void**) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetValueAsDateTime(void**) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetValueAsBlob(void**) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetValueAsInstance(void**) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetValueAsArray(void**) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetValueAsLonglong(int64_t* value) override { return Whole(value); }
  HRESULT __stdcall Reserved31() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved32() override { return KX_GEN_FAIL; }

  HRESULT __stdcall SetValueFromBoolean(int value) override { return SetValueFromLonglong(value ? 1 : 0); }
  HRESULT __stdcall SetValueFromChar(wchar_t value) override { return SetValueFromLonglong(value); }
  HRESULT __stdcall SetValueFromByte(uint8_t value) override { return SetValueFromLonglong(value); }
  HRESULT __stdcall SetValueFromShort(int16_t value) override { return SetValueFromLonglong(value); }
  HRESULT __stdcall SetValueFromUShort(uint16_t value) override { return SetValueFromLonglong(value); }
  HRESULT __stdcall SetValueFromLong(int32_t value) override { return SetValueFromLonglong(value); }
  HRESULT __stdcall SetValueFromULong(uint32_t value) override { return SetValueFromLonglong(value); }
  HRESULT __stdcall SetValueFromFloat(float value) override { return SetValueFromDouble(value); }
  HRESULT __stdcall SetValueFromDouble(double value) override {
    kind_ = Kind::Real;
    real_ = value;
    text_.clear();
    return S_OK;
  }
  HRESULT __stdcall SetValueFromString(KXIString* value) override {
    const wchar_t* text = nullptr;
    if (!value || value->GetText(&text) != S_OK) return KX_GEN_FAIL;
    try {
      text_ = text ? text : L"";
    } catch (...) {
      return KX_GEN_FAIL;
    }
    kind_ = Kind::Text;
    return S_OK;
  }
  HRESULT __stdcall SetValueFromDecimal(void*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall SetValueFromDate(void*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall SetValueFromTime(void*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall SetValueFromDateTime(void*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall SetValueFromBlob(void*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall SetValueFromInstance(void*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall SetValueFromArray(void*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall SetValueFromLonglong(int64_t value) override {
    kind_ = Kind::Whole;
    whole_ = value;
    text_.clear();
    return S_OK;
  }

 private:
  enum class Kind { Null, Whole, Real, Text };

  template <typename T>
  static HRESULT Out(T value, T* out) {
    if (!out) return KX_GEN_FAIL;
    *out = value;
    return S_OK;
  }
  // The value as a whole number: a real one cut toward zero, a text that spells a number.
  bool Integral(int64_t& out) const {
    if (kind_ == Kind::Whole) return out = whole_, true;
    double d = 0;
    if (!Real(d) || !std::isfinite(d) || d >= 9.2233720368547758e18 || d < -9.2233720368547758e18) return false;
    out = static_cast<int64_t>(d);
    return true;
  }
  bool Real(double& out) const {
    switch (kind_) {
      case Kind::Whole:
        return out = static_cast<double>(whole_), true;
      case Kind::Real:
        return out = real_, true;
      case Kind::Text: {
        const wchar_t* start = text_.c_str();
        while (iswspace(*start)) ++start;
        if (!*start) return false;
        wchar_t* end = nullptr;
        const double d = wcstod(start, &end);
        while (end && iswspace(*end)) ++end;
        if (!end || *end) return false;
        return out = d, true;
      }
      default:
        return false;
    }
  }
  template <typename T>
  HRESULT Whole(T* out) const {
    int64_t v = 0;
    if (!out || !Integral(v)) return KX_GEN_FAIL;
    *out = static_cast<T>(v);
    return S_OK;
  }

  uint32_t type_;
  RtSession* session_;
  Kind kind_ = Kind::Null;
  int64_t whole_ = 0;
  double real_ = 0;
  std::wstring text_;
};

}  // namespace

RTAPI HRESULT CreateKXIValue(uint32_t valueType, RtSession* session, KXIValue** out) {
  if (!out) return KX_GEN_FAIL;
  *out = new (std::nothrow) Value(valueType, session);
  return *out ? S_OK : KX_GEN_FAIL;
}
