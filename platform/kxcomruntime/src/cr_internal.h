// kxcomruntime's own declarations shared by its sources: the reference-counted object base,
// the value data every value object holds and the conversions between values, their display
// texts and VARIANTs.
#pragma once

#include <windows.h>

#include <oaidl.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kxgrunif.h"
#include "kxgreslt.h"
#include "kxgtypif.h"

namespace kxcr {

// {6B2E51C0-0C3F-4F0B-9A57-31D2C5A7E901}: answered by the run-time's own objects with the
// object itself (no reference added), so that the run-time tells its objects from others'.
inline constexpr GUID IID_Self = {0x6b2e51c0, 0x0c3f, 0x4f0b, {0x9a, 0x57, 0x31, 0xd2, 0xc5, 0xa7, 0xe9, 0x01}};

class ObjectBase {
 public:
  virtual ~ObjectBase() = default;
};

// IUnknown over one interface I: a count from 1, IID_IUnknown and IID_Self answered.
template <class I>
class Object : public I, public ObjectBase {
 public:
  HRESULT __stdcall QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_Self) {
      *ppv = static_cast<ObjectBase*>(this);
      return S_OK;
    }
    if (riid == IID_IUnknown) {
      *ppv = static_cast<I*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG __stdcall AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  ULONG __stdcall Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

 private:
  LONG refs_ = 1;
};

// The run-time's own object behind an interface pointer, null for another's.
template <class T>
T* Own(IUnknown* unknown) {
  if (!unknown) return nullptr;
  void* self = nullptr;
  if (unknown->QueryInterface(IID_Self, &self) != S_OK || !self) return nullptr;
  return dynamic_cast<T*>(static_cast<ObjectBase*>(self));
}

// Calendar parts of a date, a time or both.
struct Moment {
  int year = 1900, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  long microsecond = 0;
};
bool ValidDate(int year, int month, int day);
bool ValidTime(int hour, int minute, int second, long microsecond);
// OLE Automation dates: days since 30 December 1899 with the time as the fraction.
bool MomentToDate(const Moment& moment, DATE* date);
bool DateToMoment(DATE date, Moment* moment);

// What a value holds.
struct ValueData {
  KXValueType type = KXValueTypeAny;
  bool null = true;
  int64_t integer = 0;         // boolean, character, byte to longlong
  double real = 0;             // float, double, decimal
  std::wstring text;           // string
  Moment moment;               // date, time, datetime
  std::vector<BYTE> bytes;     // blob
  IUnknown* object = nullptr;  // instance or array, one reference

  ValueData() = default;
  ValueData(const ValueData& other);
  ValueData& operator=(const ValueData& other);
  // Moving takes the other's contents without allocating.
  ValueData(ValueData&& other) noexcept { *this = std::move(other); }
  ValueData& operator=(ValueData&& other) noexcept;
  ~ValueData();
  void Clear();
};

// The value `from` as a value of type `to` (Any: as it is): KXRESULT_OK,
// KXCOM_ERR_TYPE_MISMATCH or KXCOM_ERR_OUT_OF_RANGE.
KXRESULT Coerce(const ValueData& from, KXValueType to, ValueData* out);
// The display text of a value (kxgtypif.h) and a value of `type` from such a text.
std::wstring DisplayText(const ValueData& value);
KXRESULT ParseDisplayText(const wchar_t* text, KXValueType type, ValueData* out);
// The name of a value type ("Long", "String", ...).
const wchar_t* ValueTypeName(KXValueType type);

// The data of a value object (null for another's object) and a new value object holding data.
const ValueData* DataOf(KXIValue* value);
KXRESULT MakeValue(const ValueData& data, KXIValue** out);
// As MakeValue, for a value made for `declared` (Any: a value that takes every kind).
KXRESULT MakeValue(const ValueData& data, KXValueType declared, KXIValue** out);
KXRESULT MakeString(const std::wstring& text, KXIString** out);
std::wstring TextOf(KXIString* text);

// VARIANTs and values: a VARIANT (by reference or not) as a value of `type` (Any: the
// VARIANT's own kind), and a value as a new VARIANT (the caller clears it).
KXRESULT VariantToData(const VARIANT* variant, KXValueType type, ValueData* out);
KXRESULT DataToVariant(const ValueData& data, VARIANT* out);

// Arrays: a new array, and its items.
KXRESULT MakeArray(KXValueType type, bool bounded, KXINDEX dimensions, const KXLONG* bounds, KXIArray** out);

// The COM face of a Korlang instance (late-bound IDispatch by name), and the instance behind
// a dispatch pointer (one of the run-time's faces, or a wrapper that keeps the pointer).
KXRESULT InstanceToDispatch(KXIInstance* instance, IDispatch** out);
KXRESULT DispatchToInstance(IDispatch* dispatch, KXIInstance** out);

}  // namespace kxcr

namespace kxcr {

// What the run-time knows of a Korlang object: read from the object's source entry in the
// session's libraries (the run-time compiles nothing).
struct VariableDecl {
  std::wstring name;
  std::wstring typeName;
  KXValueType type = KXValueTypeAny;
  bool array = false;
  bool bounded = false;
  std::vector<KXLONG> bounds;  // lower, upper per dimension of a bounded array
  bool hasInitial = false;
  std::wstring initial;  // the initial value's display text
  bool isPublic = true;
};

struct ArgumentDecl {
  std::wstring name;
  KXValueType type = KXValueTypeAny;
  bool array = false;
  KXArgCallConvention convention = KXArgCallConventionByValue;
};

struct RoutineDecl {
  std::wstring name;
  KXValueType returnType = KXValueTypeNone;  // None for a subroutine or an event without result
  bool event = false;
  bool isPublic = true;
  std::vector<ArgumentDecl> arguments;
};

struct ClassDecl {
  std::wstring name;      // as the source spells it
  std::wstring ancestor;  // "" for none
  std::wstring library;
  std::vector<VariableDecl> variables;  // the ancestors' first
  std::vector<RoutineDecl> routines;    // the class's own first, then its ancestors'
};

// The value type of a Korlang type name (a class's name gives Instance).
KXValueType ValueTypeOfName(const std::wstring& name);
// Reads the declaration of the object `name` (any case) from the first of the libraries that
// holds its source entry, with its ancestors' that the libraries hold. False when none does.
bool ReadClassDecl(const std::vector<std::wstring>& libraries, const std::wstring& name, ClassDecl* out);
// The declaration parsed from an object source text (no ancestors followed).
bool ParseClassSource(const std::wstring& text, ClassDecl* out);

// The class declaration of one of the run-time's instances, null for another's.
const ClassDecl* ClassOf(KXIInstance* instance);

}  // namespace kxcr
