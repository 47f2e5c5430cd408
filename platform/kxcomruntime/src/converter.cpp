// The type converter: VARIANTs, BSTRs, SAFEARRAYs, DATEs and dispatch pointers to and from the
// run-time's values, and the table of conversion functions the servers' ConverterHelper calls
// by ConvertIndex. The numbering is that of a server compiled with QF_UNICODE (the generator
// always defines it). Bad input (a null pointer, a VARIANT of another kind, a SAFEARRAY of
// another shape, a number beyond the target's range) answers a failure and changes nothing.
#include <cmath>
#include <new>

#include "cr_internal.h"
#include "kxcomrt.h"

// Holds a reference on the session for as long as the converter lives; a null session is accepted.
// The conversion functions below take a converter pointer because of their signature, and do no
// more with it than hand it to one another.
class KXCOMTypeConverter {
 public:
  explicit KXCOMTypeConverter(KXISession* session) : session_(session) {
    if (session_) session_->AddRef();
  }
  ~KXCOMTypeConverter() {
    if (session_) session_->Release();
  }

 private:
  KXISession* session_;
};

namespace kxcr {

namespace {

// Caps one array at 16,777,216 items, so a larger shape is refused before its walk starts.
constexpr long kMaxItems = 1 << 24;

// Gives the element kind for a SAFEARRAY of a run-time type, in step with the kinds DataToVariant
// writes for single values. Decimals travel as VT_R8 and chars as VT_UI2. Types without a case,
// such as any and blob, become VT_VARIANT elements.
VARTYPE VarTypeOf(KXValueType type) {
  switch (type) {
    case KXValueTypeBoolean:
      return VT_BOOL;
    case KXValueTypeChar:
      return VT_UI2;
    case KXValueTypeByte:
      return VT_UI1;
    case KXValueTypeShort:
      return VT_I2;
    case KXValueTypeUShort:
      return VT_UI2;
    case KXValueTypeLong:
      return VT_I4;
    case KXValueTypeULong:
      return VT_UI4;
    case KXValueTypeLonglong:
      return VT_I8;
    case KXValueTypeFloat:
      return VT_R4;
    case KXValueTypeDouble:
    case KXValueTypeDecimal:
      return VT_R8;
    case KXValueTypeString:
      return VT_BSTR;
    case KXValueTypeDate:
    case KXValueTypeTime:
    case KXValueTypeDateTime:
      return VT_DATE;
    case KXValueTypeInstance:
      return VT_DISPATCH;
    default:
      return VT_VARIANT;
  }
}

// The element of a SAFEARRAY at `indices` as a VARIANT of its own kind.
HRESULT GetElement(SAFEARRAY* sa, VARTYPE vt, LONG* indices, VARIANT* out) {
  VariantInit(out);
  if (vt == VT_VARIANT) return SafeArrayGetElement(sa, indices, out);
  if (vt == VT_DECIMAL) {
    DECIMAL d{};
    HRESULT hr = SafeArrayGetElement(sa, indices, &d);
    // A DECIMAL covers the whole VARIANT, with its reserved first word lying over vt. The value is
    // therefore stored first and the kind after it; the other order would lose the kind.
    if (SUCCEEDED(hr)) V_DECIMAL(out) = d, V_VT(out) = VT_DECIMAL;
    return hr;
  }
  // The size of a record depends on its type description, so it might not fit the eight-byte
  // member used below.
  if (vt == VT_RECORD) return DISP_E_TYPEMISMATCH;
  // Every other kind fits the union's first member.
  const HRESULT hr = SafeArrayGetElement(sa, indices, &V_I8(out));
  // The kind is set after success alone, so on failure out stays VT_EMPTY and clearing it frees
  // nothing.
  if (SUCCEEDED(hr)) V_VT(out) = vt;
  return hr;
}

// Converts value in place to the element kind, then stores it. SafeArrayPutElement copies a string
// and adds a reference to an object, so the caller still owns value and has to clear it.
HRESULT PutElement(SAFEARRAY* sa, VARTYPE vt, LONG* indices, VARIANT* value) {
  if (vt == VT_VARIANT) return SafeArrayPutElement(sa, indices, value);
  HRESULT hr = VariantChangeType(value, value, 0, vt);
  if (FAILED(hr)) return hr;
  // SafeArrayPutElement wants the pointer itself for strings and interfaces, but the address of
  // the data for the other kinds.
  if (vt == VT_BSTR) return SafeArrayPutElement(sa, indices, V_BSTR(value));
  if (vt == VT_DISPATCH || vt == VT_UNKNOWN) return SafeArrayPutElement(sa, indices, V_UNKNOWN(value));
  return SafeArrayPutElement(sa, indices, &V_I8(value));
}

// Walks every index of a shape in row order (the last dimension fastest); `visit` gets the
// item's number and the indices (dimension 1 first).
template <class F>
HRESULT WalkShape(const std::vector<std::pair<LONG, LONG>>& bounds, F visit) {
  // For bounds 1 to 2 and 0 to 2, count is 6 and the visits are (1,0), (1,1), (1,2), (2,0), (2,1),
  // (2,2), numbered 0 to 5. The first failure from visit ends the walk and is returned.
  const size_t dims = bounds.size();
  std::vector<LONG> at(dims);
  long count = 1;
  for (size_t d = 0; d < dims; ++d) {
    at[d] = bounds[d].first;
    const long extent = bounds[d].second - bounds[d].first + 1;
    // One dimension without items makes the whole array empty, so the walk succeeds with no visit.
    if (extent <= 0) return KXRESULT_OK;
    // Dividing the limit avoids an overflow in the product. With count 4096 and extent 5000,
    // 16777216 / 5000 is 3355, so the shape is refused before the multiplication.
    if (count > kMaxItems / extent) return KXCOM_ERR_OUT_OF_RANGE;
    count *= extent;
  }
  for (long item = 0; item < count; ++item) {
    HRESULT hr = visit(item, at.data());
    if (FAILED(hr)) return hr;
    // Counts like an odometer: a dimension that passes its upper bound returns to its lower one
    // and carries into the dimension before it.
    for (size_t d = dims; d-- > 0;) {
      if (++at[d] <= bounds[d].second) break;
      at[d] = bounds[d].first;
    }
  }
  return KXRESULT_OK;
}

// Appends one pair of lower and upper bound per dimension, in the order WalkShape expects.
// SAFEARRAY dimensions are numbered from 1, and more than eight are refused, as in
// ArrayToSafeArray.
HRESULT ShapeOf(SAFEARRAY* sa, std::vector<std::pair<LONG, LONG>>* bounds) {
  const UINT dims = SafeArrayGetDim(sa);
  if (dims < 1 || dims > 8) return KXCOM_ERR_TYPE_MISMATCH;
  for (UINT d = 1; d <= dims; ++d) {
    LONG low = 0, high = 0;
    if (FAILED(SafeArrayGetLBound(sa, d, &low)) || FAILED(SafeArrayGetUBound(sa, d, &high)))
      return KXCOM_ERR_TYPE_MISMATCH;
    bounds->emplace_back(low, high);
  }
  return KXRESULT_OK;
}

// A SAFEARRAY as a run-time array of `type`. A bounded target takes the declared shape and
// needs as many items; an unbounded one takes a one-dimensional SAFEARRAY's items from 1.
KXRESULT SafeArrayToArray(SAFEARRAY* sa, KXValueType type, BOOL bounded, KXINDEX dims, const KXLONG* declared,
                          KXIArray** out) {
  // A null sa succeeds with an array in which no item has been set. *out is filled at the very
  // end, so a failed conversion leaves it null and the half-filled array is released.
  if (!out) return KXCOM_ERR_BAD_ARGUMENT;
  *out = nullptr;
  if (bounded && (dims < 1 || dims > 8 || !declared)) return KXCOM_ERR_BAD_ARGUMENT;
  KXIArray* array = nullptr;
  KXRESULT hr = bounded ? MakeArray(type, true, dims, declared, &array) : MakeArray(type, false, 1, nullptr, &array);
  if (FAILED(hr)) return hr;
  if (sa) {
    std::vector<std::pair<LONG, LONG>> bounds;
    VARTYPE vt = VT_EMPTY;
    hr = ShapeOf(sa, &bounds);
    if (SUCCEEDED(hr) && FAILED(SafeArrayGetVartype(sa, &vt))) hr = KXCOM_ERR_TYPE_MISMATCH;
    if (SUCCEEDED(hr) && !bounded && bounds.size() != 1) hr = KXCOM_ERR_TYPE_MISMATCH;
    if (SUCCEEDED(hr) && bounded) {
      KXLONG capacity = 0, given = 1;
      array->GetCount(&capacity);
      // The number of dimensions and the total must match, not the single extents: a declared 2 by
      // 3 array takes a 3 by 2 SAFEARRAY, its six items placed in row order. A dimension whose
      // upper bound lies below its lower one counts as 0.
      for (const auto& b : bounds) given *= b.second >= b.first ? b.second - b.first + 1 : 0;
      if (static_cast<KXINDEX>(bounds.size()) != dims || given != capacity) hr = KXCOM_ERR_OUT_OF_RANGE;
    }
    if (SUCCEEDED(hr))
      hr = WalkShape(bounds, [&](long item, LONG* indices) -> HRESULT {
        VARIANT element;
        HRESULT got = GetElement(sa, vt, indices, &element);
        if (FAILED(got)) return KXCOM_ERR_TYPE_MISMATCH;
        ValueData data;
        got = VariantToData(&element, type, &data);
        // Cleared before the result is tested, so the failing path frees the element as well.
        VariantClear(&element);
        KXIValue* value = nullptr;
        if (SUCCEEDED(got)) got = MakeValue(data, &value);
        if (SUCCEEDED(got)) got = array->SetItem(item, value);
        // Drops the reference MakeValue gave, whether or not SetItem succeeded.
        if (value) value->Release();
        return got;
      });
  }
  if (SUCCEEDED(hr)) *out = array;
  else array->Release();
  return hr;
}

// A run-time array as a new SAFEARRAY of the element type's kind.
KXRESULT ArrayToSafeArray(KXIArray* array, KXValueType type, SAFEARRAY** out) {
  if (!out || !array) return KXCOM_ERR_BAD_ARGUMENT;
  *out = nullptr;
  KXINDEX dims = 1;
  KXValueType own = type;
  array->GetElementType(&own);
  // A caller that names no element type gets the array's own. Where the two differ, PutElement
  // converts each item to the kind asked for.
  if (type == KXValueTypeNone || type == KXValueTypeArray) type = own;
  if (FAILED(array->GetDimensionCount(&dims)) || dims < 1 || dims > 8) return KXCOM_ERR_BAD_ARGUMENT;
  std::vector<SAFEARRAYBOUND> bounds(dims);
  std::vector<std::pair<LONG, LONG>> shape;
  for (KXINDEX d = 0; d < dims; ++d) {
    KXLONG low = 0, high = 0;
    if (FAILED(array->GetBounds(d + 1, &low, &high))) return KXCOM_ERR_BAD_ARGUMENT;
    bounds[d].lLbound = low;
    // An upper bound below the lower one gives a dimension without elements, and WalkShape then
    // visits nothing.
    bounds[d].cElements = high >= low ? static_cast<ULONG>(high - low + 1) : 0;
    shape.emplace_back(low, high);
  }
  const VARTYPE vt = VarTypeOf(type);
  SAFEARRAY* sa = SafeArrayCreate(vt, static_cast<UINT>(dims), bounds.data());
  if (!sa) return KXCOM_ERR_ALLOCATION_FAILED;
  const HRESULT hr = WalkShape(shape, [&](long item, LONG* indices) -> HRESULT {
    KXIValue* value = nullptr;
    HRESULT got = array->GetItem(item, &value);
    if (FAILED(got)) return got;
    // data points into value, so the conversion has to come before value is released.
    const ValueData* data = DataOf(value);
    VARIANT v;
    VariantInit(&v);
    got = data ? DataToVariant(*data, &v) : KXCOM_ERR_BAD_ARGUMENT;
    value->Release();
    // VT_EMPTY here means a null item. A VT_VARIANT array can store that as it is, so the shortcut
    // is taken for typed arrays alone.
    if (SUCCEEDED(got) && V_VT(&v) == VT_EMPTY && vt != VT_VARIANT) {
      VariantClear(&v);
      return KXRESULT_OK;  // an item never set stays the SAFEARRAY's zero
    }
    if (SUCCEEDED(got) && FAILED(PutElement(sa, vt, indices, &v))) got = KXCOM_ERR_TYPE_MISMATCH;
    VariantClear(&v);
    return got;
  });
  if (FAILED(hr)) {
    SafeArrayDestroy(sa);
    return hr;
  }
  *out = sa;
  return KXRESULT_OK;
}

// A null SAFEARRAY and one without items both give an empty list. Otherwise a single dimension of
// one-byte elements is required, because the data are copied as one block.
KXRESULT SafeArrayToBytes(SAFEARRAY* sa, std::vector<BYTE>* bytes) {
  bytes->clear();
  if (!sa) return KXRESULT_OK;
  VARTYPE vt = VT_EMPTY;
  if (SafeArrayGetDim(sa) != 1 || FAILED(SafeArrayGetVartype(sa, &vt)) || (vt != VT_UI1 && vt != VT_I1) ||
      sa->cbElements != 1)
    return KXCOM_ERR_TYPE_MISMATCH;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(sa, 1, &low);
  SafeArrayGetUBound(sa, 1, &high);
  if (high < low) return KXRESULT_OK;
  // Subtracted in 64 bits, because the two bounds may lie at opposite ends of the 32-bit range.
  // The limit comes to 268,435,456 bytes.
  if (static_cast<int64_t>(high) - low + 1 > kMaxItems * 16) return KXCOM_ERR_OUT_OF_RANGE;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(sa, &data))) return KXCOM_ERR_TYPE_MISMATCH;
  // assign may run out of memory while the array is locked. The catch unlocks it, since
  // SafeArrayDestroy refuses an array that is still locked.
  try {
    bytes->assign(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + (high - low + 1));
  } catch (...) {
    SafeArrayUnaccessData(sa);
    return KXCOM_ERR_ALLOCATION_FAILED;
  }
  SafeArrayUnaccessData(sa);
  return KXRESULT_OK;
}

KXRESULT BytesToSafeArray(const std::vector<BYTE>& bytes, SAFEARRAY** out) {
  SAFEARRAY* sa = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  if (!sa) return KXCOM_ERR_ALLOCATION_FAILED;
  // An empty vector may have a null data pointer, so nothing is locked or copied for it and the
  // caller gets a SAFEARRAY without elements.
  if (!bytes.empty()) {
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(sa, &data))) {
      SafeArrayDestroy(sa);
      return KXCOM_ERR_ALLOCATION_FAILED;
    }
    memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(sa);
  }
  *out = sa;
  return KXRESULT_OK;
}

// The kinds the run-time reads, alone, as arrays or by reference; a VT_RECORD, a VT_VECTOR or a
// word with other bits is refused before anything touches the VARIANT's contents.
bool Readable(VARTYPE vt) {
  // For VT_ARRAY | VT_I4 base is VT_I4. VT_VARIANT passes only together with VT_ARRAY or VT_BYREF,
  // as a VARIANT cannot hold another one directly.
  const VARTYPE base = vt & VT_TYPEMASK;
  const bool known = base == VT_EMPTY || base == VT_NULL || base == VT_I1 || base == VT_I2 || base == VT_I4 ||
                     base == VT_INT || base == VT_I8 || base == VT_UI1 || base == VT_UI2 || base == VT_UI4 ||
                     base == VT_UINT || base == VT_UI8 || base == VT_R4 || base == VT_R8 || base == VT_CY ||
                     base == VT_DECIMAL || base == VT_BOOL || base == VT_BSTR || base == VT_DATE ||
                     base == VT_DISPATCH || base == VT_UNKNOWN || (base == VT_VARIANT && (vt & (VT_ARRAY | VT_BYREF)));
  if (!known || (vt & ~(VT_TYPEMASK | VT_BYREF | VT_ARRAY))) return false;
  // VT_EMPTY and VT_NULL carry no data, so an array of them or a reference to them has no meaning.
  return !((vt & VT_ARRAY) && (base == VT_EMPTY || base == VT_NULL)) &&
         !((vt & VT_BYREF) && (base == VT_EMPTY || base == VT_NULL));
}

}  // namespace

KXRESULT VariantToDataUnguarded(const VARIANT* variant, KXValueType type, ValueData* out);

// Turns an exception, such as a failed allocation in a string or vector, into a result code.
// Referenced VARIANTs and the elements of a SAFEARRAY come back through here, so nested reads are
// covered too.
KXRESULT VariantToData(const VARIANT* variant, KXValueType type, ValueData* out) {
  try {
    return VariantToDataUnguarded(variant, type, out);
  } catch (...) {
    return KXCOM_ERR_ALLOCATION_FAILED;
  }
}

// Works in two steps: the VARIANT's own kind decides how it is read into from, then Coerce brings
// that to the type asked for. The reading is done on v, so the caller's VARIANT is not changed.
KXRESULT VariantToDataUnguarded(const VARIANT* variant, KXValueType type, ValueData* out) {
  if (!variant || !out) return KXCOM_ERR_BAD_ARGUMENT;
  VARTYPE vt = V_VT(variant);
  if (vt == (VT_BYREF | VT_VARIANT)) {
    if (!V_VARIANTREF(variant)) return KXCOM_ERR_BAD_ARGUMENT;
    // One level of reference is followed. Refusing a second also keeps a VARIANT that refers to
    // itself from recursing without end.
    if (V_VT(V_VARIANTREF(variant)) == (VT_BYREF | VT_VARIANT)) return KXCOM_ERR_TYPE_MISMATCH;
    return VariantToData(V_VARIANTREF(variant), type, out);
  }
  if (!Readable(vt)) return KXCOM_ERR_TYPE_MISMATCH;
  VARIANT v;
  VariantInit(&v);
  if (vt & VT_BYREF) {
    if (!V_BYREF(variant)) return KXCOM_ERR_BAD_ARGUMENT;
    // VariantCopyInd follows the reference and gives v its own copy without the VT_BYREF bit,
    // which is why the switch below needs no by-reference cases.
    if (FAILED(VariantCopyInd(&v, const_cast<VARIANT*>(variant)))) return KXCOM_ERR_TYPE_MISMATCH;
  } else if (vt & VT_ARRAY) {
    v = *variant;  // read only; not cleared
  } else if (FAILED(VariantCopy(&v, const_cast<VARIANT*>(variant)))) {
    return KXCOM_ERR_TYPE_MISMATCH;
  }
  // Worked out from the original vt, before the next line replaces it. A plain array was copied as
  // a bare struct and still belongs to the caller, so clearing v would destroy the caller's
  // SAFEARRAY.
  const bool owned = !(vt & VT_ARRAY) || (vt & VT_BYREF);
  vt = V_VT(&v);
  ValueData from;
  from.null = false;
  KXRESULT hr = KXRESULT_OK;
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
      // A missing value takes the target's type, so Coerce sees a null of the type asked for.
      from.null = true, from.type = type;
      break;
    case VT_I1:
      // Read as a short because KXValueTypeByte stands for the unsigned VT_UI1 and could not hold
      // -1.
      from.type = KXValueTypeShort, from.integer = V_I1(&v);
      break;
    case VT_I2:
      from.type = KXValueTypeShort, from.integer = V_I2(&v);
      break;
    case VT_I4:
      from.type = KXValueTypeLong, from.integer = V_I4(&v);
      break;
    case VT_INT:
      from.type = KXValueTypeLong, from.integer = V_INT(&v);
      break;
    case VT_I8:
      from.type = KXValueTypeLonglong, from.integer = V_I8(&v);
      break;
    case VT_UI1:
      from.type = KXValueTypeByte, from.integer = V_UI1(&v);
      break;
    case VT_UI2:
      from.type = KXValueTypeUShort, from.integer = V_UI2(&v);
      break;
    case VT_UI4:
      from.type = KXValueTypeULong, from.integer = V_UI4(&v);
      break;
    case VT_UINT:
      from.type = KXValueTypeULong, from.integer = V_UINT(&v);
      break;
    case VT_UI8:
      // from.integer is a signed 64-bit number, so values above 9223372036854775807 are refused.
      // The cast below still runs, but its result is not used then.
      if (V_UI8(&v) > static_cast<ULONGLONG>(INT64_MAX)) hr = KXCOM_ERR_OUT_OF_RANGE;
      from.type = KXValueTypeLonglong, from.integer = static_cast<int64_t>(V_UI8(&v));
      break;
    case VT_R4:
      from.type = KXValueTypeFloat, from.real = V_R4(&v);
      break;
    case VT_R8:
      from.type = KXValueTypeDouble, from.real = V_R8(&v);
      break;
    case VT_CY:
      // A currency value is a 64-bit integer scaled by 10,000: 125000 stands for 12.5.
      from.type = KXValueTypeDecimal, from.real = static_cast<double>(V_CY(&v).int64) / 10000.0;
      break;
    case VT_DECIMAL: {
      double d = 0;
      // Decimals are held as doubles in real, so a DECIMAL with more digits than a double can
      // carry is rounded here.
      if (FAILED(VarR8FromDec(&V_DECIMAL(&v), &d))) hr = KXCOM_ERR_TYPE_MISMATCH;
      from.type = KXValueTypeDecimal, from.real = d;
      break;
    }
    case VT_BOOL:
      // VARIANT_TRUE is -1; the comparison stores 1 for it and for other nonzero values.
      from.type = KXValueTypeBoolean, from.integer = V_BOOL(&v) != VARIANT_FALSE;
      break;
    case VT_BSTR:
      from.type = KXValueTypeString;
      // The length comes from the BSTR, so zero characters inside the text are kept. A null BSTR
      // is the usual form of an empty string and leaves text empty.
      if (V_BSTR(&v)) from.text.assign(V_BSTR(&v), SysStringLen(V_BSTR(&v)));
      break;
    case VT_DATE:
      from.type = KXValueTypeDateTime;
      if (!DateToMoment(V_DATE(&v), &from.moment)) hr = KXCOM_ERR_OUT_OF_RANGE;
      // A time gets one fixed date, so that equal times taken from different days have equal
      // moments.
      if (type == KXValueTypeTime) from.moment.year = 1900, from.moment.month = 1, from.moment.day = 1;
      break;
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      from.type = KXValueTypeInstance;
      IDispatch* dispatch = nullptr;
      // V_UNKNOWN also reads a VT_DISPATCH pointer, since both share one slot and IDispatch
      // derives from IUnknown. An object without IDispatch is a type mismatch, while a null
      // pointer becomes a null instance.
      if (V_UNKNOWN(&v) && FAILED(V_UNKNOWN(&v)->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
        hr = KXCOM_ERR_TYPE_MISMATCH;
      if (dispatch) {
        KXIInstance* instance = nullptr;
        hr = DispatchToInstance(dispatch, &instance);
        dispatch->Release();
        from.object = instance;
      } else if (SUCCEEDED(hr)) {
        from.null = true;
      }
      break;
    }
    default:
      if ((vt & VT_ARRAY) && type == KXValueTypeBlob) {
        from.type = KXValueTypeBlob;
        hr = SafeArrayToBytes(V_ARRAY(&v), &from.bytes);
      } else if (vt & VT_ARRAY) {
        KXIArray* array = nullptr;
        // No declared shape is known here, so the items are read as any into an unbounded array,
        // and a SAFEARRAY of several dimensions is refused. VarToArray is the route that takes a
        // shape.
        hr = SafeArrayToArray(V_ARRAY(&v), KXValueTypeAny, FALSE, 1, nullptr, &array);
        from.type = KXValueTypeArray, from.object = array;
      } else {
        hr = KXCOM_ERR_TYPE_MISMATCH;
      }
  }
  // from has what it needs by now, so v is freed before the result is tested, on success and
  // failure alike.
  if (owned) VariantClear(&v);
  if (FAILED(hr)) return hr;
  return Coerce(from, type, out);
}

KXRESULT DataToVariantUnguarded(const ValueData& data, VARIANT* out);

// Arrays recurse: ArrayToSafeArray calls back here for its items, so an array within an array
// takes the same path.
KXRESULT DataToVariant(const ValueData& data, VARIANT* out) {
  try {
    return DataToVariantUnguarded(data, out);
  } catch (...) {
    return KXCOM_ERR_ALLOCATION_FAILED;
  }
}

KXRESULT DataToVariantUnguarded(const ValueData& data, VARIANT* out) {
  if (!out) return KXCOM_ERR_BAD_ARGUMENT;
  // Sets out to VT_EMPTY without freeing what it held; a caller with a live VARIANT goes through
  // PutVariant. The cases below set the kind only once their resource exists, so a failure leaves
  // an empty VARIANT.
  VariantInit(out);
  if (data.null) {
    // A null instance stays recognisable as an object, with VT_DISPATCH and a null pointer; a null
    // of another type is left as VT_EMPTY.
    if (data.type == KXValueTypeInstance) V_VT(out) = VT_DISPATCH, V_DISPATCH(out) = nullptr;
    return KXRESULT_OK;
  }
  switch (data.type) {
    case KXValueTypeBoolean:
      V_VT(out) = VT_BOOL, V_BOOL(out) = data.integer ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case KXValueTypeChar:
    case KXValueTypeUShort:
      V_VT(out) = VT_UI2, V_UI2(out) = static_cast<USHORT>(data.integer);
      break;
    case KXValueTypeByte:
      V_VT(out) = VT_UI1, V_UI1(out) = static_cast<BYTE>(data.integer);
      break;
    case KXValueTypeShort:
      V_VT(out) = VT_I2, V_I2(out) = static_cast<SHORT>(data.integer);
      break;
    case KXValueTypeLong:
      V_VT(out) = VT_I4, V_I4(out) = static_cast<LONG>(data.integer);
      break;
    case KXValueTypeULong:
      V_VT(out) = VT_UI4, V_UI4(out) = static_cast<ULONG>(data.integer);
      break;
    case KXValueTypeLonglong:
      V_VT(out) = VT_I8, V_I8(out) = data.integer;
      break;
    case KXValueTypeFloat:
      V_VT(out) = VT_R4, V_R4(out) = static_cast<float>(data.real);
      break;
    case KXValueTypeDouble:
    case KXValueTypeDecimal:
      V_VT(out) = VT_R8, V_R8(out) = data.real;
      break;
    case KXValueTypeString: {
      // The explicit length keeps zero characters inside the text, which a search for the end
      // would cut off.
      BSTR text = SysAllocStringLen(data.text.c_str(), static_cast<UINT>(data.text.size()));
      if (!text) return KXCOM_ERR_ALLOCATION_FAILED;
      V_VT(out) = VT_BSTR, V_BSTR(out) = text;
      break;
    }
    case KXValueTypeDate:
    case KXValueTypeTime:
    case KXValueTypeDateTime: {
      Moment m = data.moment;
      // 30 December 1899 is day 0 of a DATE, so a time goes out as a bare fraction of a day: 18:00
      // is 0.75.
      if (data.type == KXValueTypeTime) m.year = 1899, m.month = 12, m.day = 30;
      DATE date = 0;
      if (!MomentToDate(m, &date)) return KXCOM_ERR_OUT_OF_RANGE;
      V_VT(out) = VT_DATE, V_DATE(out) = date;
      break;
    }
    case KXValueTypeBlob: {
      SAFEARRAY* sa = nullptr;
      const KXRESULT hr = BytesToSafeArray(data.bytes, &sa);
      if (FAILED(hr)) return hr;
      V_VT(out) = VT_ARRAY | VT_UI1, V_ARRAY(out) = sa;
      break;
    }
    case KXValueTypeInstance: {
      IDispatch* dispatch = nullptr;
      const KXRESULT hr = InstanceToDispatch(static_cast<KXIInstance*>(data.object), &dispatch);
      if (FAILED(hr)) return hr;
      V_VT(out) = VT_DISPATCH, V_DISPATCH(out) = dispatch;
      break;
    }
    case KXValueTypeArray: {
      KXIArray* array = static_cast<KXIArray*>(data.object);
      KXValueType type = KXValueTypeAny;
      if (!array || FAILED(array->GetElementType(&type))) return KXCOM_ERR_BAD_ARGUMENT;
      SAFEARRAY* sa = nullptr;
      const KXRESULT hr = ArrayToSafeArray(array, type, &sa);
      if (FAILED(hr)) return hr;
      // The kind has to name the same element type that ArrayToSafeArray created the array with;
      // both come from VarTypeOf.
      V_VT(out) = VT_ARRAY | VarTypeOf(type), V_ARRAY(out) = sa;
      break;
    }
    default:
      return KXCOM_ERR_TYPE_MISMATCH;
  }
  return KXRESULT_OK;
}

}  // namespace kxcr

using namespace kxcr;

namespace {

// ---- The conversion functions, in ConvertIndex order.

// A VARIANT read as a plain value of `type`.
template <class T, KXValueType type>
KXRESULT __cdecl VarToNumber(KXCOMTypeConverter*, T* dst, const VARIANTARG* src) {
  if (!dst || !src) return KXCOM_ERR_BAD_ARGUMENT;
  ValueData d;
  const KXRESULT hr = VariantToData(src, type, &d);
  if (FAILED(hr)) return hr;
  // A plain number cannot say null, so an empty VARIANT is refused rather than read as 0, and *dst
  // keeps its old value.
  if (d.null) return KXCOM_ERR_TYPE_MISMATCH;
  *dst = (type == KXValueTypeFloat || type == KXValueTypeDouble || type == KXValueTypeDecimal)
             ? static_cast<T>(d.real)
             : static_cast<T>(d.integer);
  return KXRESULT_OK;
}

// dst must be an initialised VARIANT, because VariantClear reads its kind. The new value is built
// in v first, so a failed conversion leaves dst as it was. The assignment hands v's contents over,
// so v must not be cleared afterwards.
KXRESULT PutVariant(const ValueData& d, VARIANTARG* dst) {
  if (!dst) return KXCOM_ERR_BAD_ARGUMENT;
  VARIANT v;
  const KXRESULT hr = DataToVariant(d, &v);
  if (FAILED(hr)) return hr;
  VariantClear(dst);
  *dst = v;
  return KXRESULT_OK;
}

template <class T, KXValueType type>
KXRESULT __cdecl NumberToVar(KXCOMTypeConverter*, VARIANTARG* dst, const T src) {
  ValueData d;
  d.type = type, d.null = false;
  // Fills the field that DataToVariant reads for this type: real for float and double, integer for
  // the others in the table, booleans included.
  if (type == KXValueTypeFloat || type == KXValueTypeDouble) d.real = static_cast<double>(src);
  else d.integer = static_cast<int64_t>(src);
  return PutVariant(d, dst);
}

KXRESULT TextToString(const std::wstring& text, KXIString** dst) {
  if (!dst) return KXCOM_ERR_BAD_ARGUMENT;
  return MakeString(text, dst);
}

KXRESULT __cdecl BstrToString(KXCOMTypeConverter*, KXIString** dst, BSTR src) {
  // A null BSTR counts as an empty string, and SysStringLen keeps zero characters inside the text.
  return TextToString(src ? std::wstring(src, SysStringLen(src)) : std::wstring(), dst);
}
KXRESULT __cdecl PBstrToString(KXCOMTypeConverter* c, KXIString** dst, const BSTR* src) {
  if (!src) return KXCOM_ERR_BAD_ARGUMENT;
  return BstrToString(c, dst, *src);
}
KXRESULT __cdecl StringToPBstr(KXCOMTypeConverter*, BSTR* dst, KXIString* src) {
  if (!dst || !src) return KXCOM_ERR_BAD_ARGUMENT;
  const std::wstring text = TextOf(src);
  // The new BSTR belongs to the caller, who frees it with SysFreeString. A BSTR already in *dst is
  // overwritten, not freed.
  BSTR copy = SysAllocStringLen(text.c_str(), static_cast<UINT>(text.size()));
  if (!copy) return KXCOM_ERR_ALLOCATION_FAILED;
  *dst = copy;
  return KXRESULT_OK;
}
KXRESULT __cdecl VarToString(KXCOMTypeConverter*, KXIString** dst, const VARIANTARG* src) {
  if (!dst || !src) return KXCOM_ERR_BAD_ARGUMENT;
  ValueData d;
  const KXRESULT hr = VariantToData(src, KXValueTypeString, &d);
  // Unlike VarToNumber, this does not test d.null: d.text is passed on as Coerce left it.
  return FAILED(hr) ? hr : MakeString(d.text, dst);
}
KXRESULT __cdecl StringToVar(KXCOMTypeConverter*, VARIANTARG* dst, KXIString* src) {
  if (!src) return KXCOM_ERR_BAD_ARGUMENT;
  ValueData d;
  d.type = KXValueTypeString, d.null = false, d.text = TextOf(src);
  return PutVariant(d, dst);
}

// One 16-bit unit is copied without a look at its meaning, so half of a surrogate pair passes like
// any other value.
KXRESULT __cdecl UnitToChar(KXCOMTypeConverter*, KXCHAR* dst, unsigned short src) {
  if (!dst) return KXCOM_ERR_BAD_ARGUMENT;
  *dst = static_cast<KXCHAR>(src);
  return KXRESULT_OK;
}
KXRESULT __cdecl PUnitToChar(KXCOMTypeConverter* c, KXCHAR* dst, const unsigned short* src) {
  if (!src) return KXCOM_ERR_BAD_ARGUMENT;
  return UnitToChar(c, dst, *src);
}
KXRESULT __cdecl CharToUnit(KXCOMTypeConverter*, unsigned short* dst, KXCHAR src) {
  if (!dst) return KXCOM_ERR_BAD_ARGUMENT;
  *dst = static_cast<unsigned short>(src);
  return KXRESULT_OK;
}
KXRESULT __cdecl PCharToUnit(KXCOMTypeConverter* c, unsigned short* dst, const KXCHAR* src) {
  if (!src) return KXCOM_ERR_BAD_ARGUMENT;
  return CharToUnit(c, dst, *src);
}

KXRESULT __cdecl DoubleToDecimal(KXCOMTypeConverter*, KXIDecimal** dst, double src) {
  return CreateKXIDecimal(src, dst);
}
KXRESULT __cdecl PDoubleToDecimal(KXCOMTypeConverter* c, KXIDecimal** dst, const double* src) {
  if (!src) return KXCOM_ERR_BAD_ARGUMENT;
  return DoubleToDecimal(c, dst, *src);
}
KXRESULT __cdecl VarToDecimal(KXCOMTypeConverter*, KXIDecimal** dst, const VARIANTARG* src) {
  if (!dst || !src) return KXCOM_ERR_BAD_ARGUMENT;
  ValueData d;
  KXRESULT hr = VariantToData(src, KXValueTypeDecimal, &d);
  // Null is refused as in VarToNumber, although a decimal is an object here; no empty decimal is
  // made up for it.
  if (SUCCEEDED(hr) && d.null) hr = KXCOM_ERR_TYPE_MISMATCH;
  return FAILED(hr) ? hr : CreateKXIDecimal(d.real, dst);
}
KXRESULT __cdecl DecimalToDouble(KXCOMTypeConverter*, double* dst, KXIDecimal* src) {
  if (!dst || !src) return KXCOM_ERR_BAD_ARGUMENT;
  return src->GetAsDouble(dst);
}
KXRESULT __cdecl DecimalToVar(KXCOMTypeConverter*, VARIANTARG* dst, KXIDecimal* src) {
  if (!src) return KXCOM_ERR_BAD_ARGUMENT;
  ValueData d;
  d.type = KXValueTypeDecimal, d.null = false;
  // The value passes through a double, and PutVariant then writes VT_R8, not VT_DECIMAL.
  const KXRESULT hr = src->GetAsDouble(&d.real);
  return FAILED(hr) ? hr : PutVariant(d, dst);
}

// src is a COM boolean, in which true is -1. The comparison gives 1 for it and for other nonzero
// values.
KXRESULT __cdecl ShortToInt(KXCOMTypeConverter*, int* dst, short src) {
  if (!dst) return KXCOM_ERR_BAD_ARGUMENT;
  *dst = src != VARIANT_FALSE;
  return KXRESULT_OK;
}
KXRESULT __cdecl PShortToInt(KXCOMTypeConverter* c, int* dst, const short* src) {
  if (!src) return KXCOM_ERR_BAD_ARGUMENT;
  return ShortToInt(c, dst, *src);
}
// A src of 1 goes out as VARIANT_TRUE, which is -1 with all bits set, and not as 1.
KXRESULT __cdecl BoolToShort(KXCOMTypeConverter*, short* dst, int src) {
  if (!dst) return KXCOM_ERR_BAD_ARGUMENT;
  *dst = src ? VARIANT_TRUE : VARIANT_FALSE;
  return KXRESULT_OK;
}

// Dates, date-times and times: DATE in, the run-time's object out, and back.
template <KXValueType type>
KXRESULT MakeMoment(const Moment& m, void** dst) {
  // The void** lets one signature serve three object types; dst must really point to the pointer
  // type that belongs to the template argument. Parts the type does not have are dropped, such as
  // the hour for a date.
  switch (type) {
    case KXValueTypeDate:
      return CreateKXIDate(m.year, m.month, m.day, reinterpret_cast<KXIDate**>(dst));
    case KXValueTypeTime:
      return CreateKXITime(m.hour, m.minute, m.second, m.microsecond, reinterpret_cast<KXITime**>(dst));
    default:
      return CreateKXIDateTime(m.year, m.month, m.day, m.hour, m.minute, m.second, m.microsecond,
                               reinterpret_cast<KXIDateTime**>(dst));
  }
}
template <KXValueType type, class O>
KXRESULT __cdecl DateToMomentObject(KXCOMTypeConverter*, O** dst, DATE src) {
  if (!dst) return KXCOM_ERR_BAD_ARGUMENT;
  Moment m;
  // The DATE 1.75 is 31 December 1899, 18:00. The date function makes 31 December 1899 of it, the
  // time function 18:00, and the date-time function keeps both.
  if (!DateToMoment(src, &m)) return KXCOM_ERR_OUT_OF_RANGE;
  return MakeMoment<type>(m, reinterpret_cast<void**>(dst));
}
template <KXValueType type, class O>
KXRESULT __cdecl PDateToMomentObject(KXCOMTypeConverter* c, O** dst, const DATE* src) {
  if (!src) return KXCOM_ERR_BAD_ARGUMENT;
  return DateToMomentObject<type, O>(c, dst, *src);
}
template <KXValueType type, class O>
KXRESULT __cdecl VarToMomentObject(KXCOMTypeConverter*, O** dst, const VARIANTARG* src) {
  if (!dst || !src) return KXCOM_ERR_BAD_ARGUMENT;
  ValueData d;
  KXRESULT hr = VariantToData(src, type, &d);
  if (SUCCEEDED(hr) && d.null) hr = KXCOM_ERR_TYPE_MISMATCH;
  return FAILED(hr) ? hr : MakeMoment<type>(d.moment, reinterpret_cast<void**>(dst));
}
template <KXValueType type, class O>
KXRESULT MomentData(O* src, ValueData* d) {
  if (!src) return KXCOM_ERR_BAD_ARGUMENT;
  // The object's parts are read by way of a temporary KXIValue, whose data already have the form
  // DataToVariant takes.
  KXIValue* holder = nullptr;
  KXRESULT hr = CreateKXIValue(type, nullptr, &holder);
  if (SUCCEEDED(hr)) {
    // if constexpr drops the two setters that do not belong to the type. With a plain if they
    // would have to compile for O as well, though they take other object types.
    if constexpr (type == KXValueTypeDate) hr = holder->SetValueFromDate(src);
    if constexpr (type == KXValueTypeTime) hr = holder->SetValueFromTime(src);
    if constexpr (type == KXValueTypeDateTime) hr = holder->SetValueFromDateTime(src);
  }
  // Copied before the release, because DataOf points into holder.
  if (SUCCEEDED(hr)) *d = *DataOf(holder);
  if (holder) holder->Release();
  return hr;
}
template <KXValueType type, class O>
KXRESULT __cdecl MomentObjectToDate(KXCOMTypeConverter*, DATE* dst, O* src) {
  if (!dst) return KXCOM_ERR_BAD_ARGUMENT;
  ValueData d;
  KXRESULT hr = MomentData<type, O>(src, &d);
  if (FAILED(hr)) return hr;
  VARIANT v;
  hr = DataToVariant(d, &v);
  // A VT_DATE owns no memory, so v needs no clearing.
  if (SUCCEEDED(hr)) *dst = V_DATE(&v);
  return hr;
}
template <KXValueType type, class O>
KXRESULT __cdecl MomentObjectToVar(KXCOMTypeConverter*, VARIANTARG* dst, O* src) {
  ValueData d;
  const KXRESULT hr = MomentData<type, O>(src, &d);
  return FAILED(hr) ? hr : PutVariant(d, dst);
}

KXRESULT __cdecl SaToArray(KXCOMTypeConverter*, KXIArray** dst, SAFEARRAY* src, KXValueType type, BOOL bounded,
                           KXINDEX dims, KXLONG* bounds) {
  return SafeArrayToArray(src, type, bounded, dims, bounds, dst);
}
KXRESULT __cdecl PSaToArray(KXCOMTypeConverter*, KXIArray** dst, SAFEARRAY** src, KXValueType type, BOOL bounded,
                            KXINDEX dims, KXLONG* bounds) {
  // A null SAFEARRAY** is a bad argument, but a null SAFEARRAY behind it is accepted and gives an
  // array with no items set.
  if (!src) return KXCOM_ERR_BAD_ARGUMENT;
  return SafeArrayToArray(*src, type, bounded, dims, bounds, dst);
}
// The unnamed last parameter is not read; the array states its own bounds.
KXRESULT __cdecl ArrayToSa(KXCOMTypeConverter*, SAFEARRAY** dst, KXIArray* src, KXValueType type, BOOL) {
  return ArrayToSafeArray(src, type, dst);
}
KXRESULT __cdecl VarToArray(KXCOMTypeConverter*, KXIArray** dst, VARIANTARG* src, KXValueType type, BOOL bounded,
                            KXINDEX dims, KXLONG* bounds) {
  if (!dst || !src) return KXCOM_ERR_BAD_ARGUMENT;
  const VARIANT* v = src;
  // Looks through one reference and then reads the SAFEARRAY in place. VariantToData would not do,
  // as it reads an array as unbounded any and so loses the element type and shape asked for.
  if (V_VT(v) == (VT_BYREF | VT_VARIANT)) v = V_VARIANTREF(v);
  if (!v) return KXCOM_ERR_BAD_ARGUMENT;
  // An empty or null VARIANT is treated like a null SAFEARRAY: the result has the declared shape
  // but no item set.
  if (V_VT(v) == VT_EMPTY || V_VT(v) == VT_NULL) return SafeArrayToArray(nullptr, type, bounded, dims, bounds, dst);
  if (!(V_VT(v) & VT_ARRAY) || !Readable(V_VT(v))) return KXCOM_ERR_TYPE_MISMATCH;
  SAFEARRAY* sa = (V_VT(v) & VT_BYREF) ? (V_ARRAYREF(v) ? *V_ARRAYREF(v) : nullptr) : V_ARRAY(v);
  return SafeArrayToArray(sa, type, bounded, dims, bounds, dst);
}
KXRESULT __cdecl ArrayToVar(KXCOMTypeConverter*, VARIANTARG* dst, KXIArray* src, KXValueType type, BOOL) {
  if (!dst) return KXCOM_ERR_BAD_ARGUMENT;
  SAFEARRAY* sa = nullptr;
  const KXRESULT hr = ArrayToSafeArray(src, type, &sa);
  if (FAILED(hr)) return hr;
  KXValueType own = type;
  // src cannot be null here, because ArrayToSafeArray has refused that already.
  src->GetElementType(&own);
  // Cleared once the new array exists, so a failed conversion leaves dst untouched.
  VariantClear(dst);
  V_VT(dst) = VT_ARRAY | VarTypeOf(type == KXValueTypeNone ? own : type);
  V_ARRAY(dst) = sa;
  return KXRESULT_OK;
}

KXRESULT BytesToBlob(const std::vector<BYTE>& bytes, KXIBlob** dst) {
  return CreateKXIBlob(bytes.data(), static_cast<KXLONG>(bytes.size()), dst);
}
KXRESULT BlobBytes(KXIBlob* src, std::vector<BYTE>* bytes) {
  KXLONG length = 0;
  const KXBYTE* data = nullptr;
  // A negative length, or a null pointer with a length above zero, would give assign an invalid
  // range. An empty blob may have null data.
  if (!src || FAILED(src->GetLength(&length)) || FAILED(src->GetData(&data)) || length < 0 || (length && !data))
    return KXCOM_ERR_BAD_ARGUMENT;
  bytes->assign(data, data + length);
  return KXRESULT_OK;
}
KXRESULT __cdecl SaToBlob(KXCOMTypeConverter*, KXIBlob** dst, SAFEARRAY** src) {
  if (!dst || !src) return KXCOM_ERR_BAD_ARGUMENT;
  std::vector<BYTE> bytes;
  const KXRESULT hr = SafeArrayToBytes(*src, &bytes);
  return FAILED(hr) ? hr : BytesToBlob(bytes, dst);
}
KXRESULT __cdecl BlobToSa(KXCOMTypeConverter*, SAFEARRAY** dst, KXIBlob* src) {
  if (!dst) return KXCOM_ERR_BAD_ARGUMENT;
  std::vector<BYTE> bytes;
  const KXRESULT hr = BlobBytes(src, &bytes);
  return FAILED(hr) ? hr : BytesToSafeArray(bytes, dst);
}
KXRESULT __cdecl VarToBlob(KXCOMTypeConverter*, KXIBlob** dst, const VARIANTARG* src) {
  if (!dst || !src) return KXCOM_ERR_BAD_ARGUMENT;
  ValueData d;
  const KXRESULT hr = VariantToData(src, KXValueTypeBlob, &d);
  return FAILED(hr) ? hr : BytesToBlob(d.bytes, dst);
}
// dst is not tested here because PutVariant does it, after the bytes have been read.
KXRESULT __cdecl BlobToVar(KXCOMTypeConverter*, VARIANTARG* dst, KXIBlob* src) {
  ValueData d;
  d.type = KXValueTypeBlob, d.null = false;
  const KXRESULT hr = BlobBytes(src, &d.bytes);
  return FAILED(hr) ? hr : PutVariant(d, dst);
}

KXRESULT __cdecl DispatchToInst(KXCOMTypeConverter*, KXIInstance** dst, LPDISPATCH src) {
  // A null dispatch pointer is a null instance and not an error, in the same way as a null
  // instance in InstToDispatch.
  if (!dst) return KXCOM_ERR_BAD_ARGUMENT;
  *dst = nullptr;
  return src ? DispatchToInstance(src, dst) : KXRESULT_OK;
}
KXRESULT __cdecl PDispatchToInst(KXCOMTypeConverter* c, KXIInstance** dst, const LPDISPATCH* src) {
  if (!src) return KXCOM_ERR_BAD_ARGUMENT;
  return DispatchToInst(c, dst, *src);
}
KXRESULT __cdecl VarToInst(KXCOMTypeConverter*, KXIInstance** dst, const VARIANTARG* src) {
  if (!dst || !src) return KXCOM_ERR_BAD_ARGUMENT;
  ValueData d;
  const KXRESULT hr = VariantToData(src, KXValueTypeInstance, &d);
  if (FAILED(hr)) return hr;
  *dst = static_cast<KXIInstance*>(d.object);
  // The caller gets a reference of its own, apart from the one d holds.
  if (*dst) (*dst)->AddRef();
  return KXRESULT_OK;
}
KXRESULT __cdecl InstToDispatch(KXCOMTypeConverter*, LPDISPATCH* dst, KXIInstance* src) {
  if (!dst) return KXCOM_ERR_BAD_ARGUMENT;
  *dst = nullptr;
  return src ? InstanceToDispatch(src, dst) : KXRESULT_OK;
}
KXRESULT __cdecl InstToVar(KXCOMTypeConverter*, VARIANTARG* dst, KXIInstance* src) {
  ValueData d;
  d.type = KXValueTypeInstance;
  // d is given its own reference, so the caller's reference on src is left as it was.
  if (src) d.null = false, d.object = src, src->AddRef();
  return PutVariant(d, dst);
}

// Every conversion function answers KXCOM_ERR_ALLOCATION_FAILED where memory runs out: no
// exception reaches the server that called it.
template <auto F, class = decltype(F)>
struct Guard;
// The specialisation takes the pointer type of F apart, so Call has exactly F's parameters and
// result. The server calls through an untyped pointer and relies on that signature.
template <auto F, class... A>
struct Guard<F, KXRESULT (*)(A...)> {
  static KXRESULT __cdecl Call(A... a) {
    try {
      return F(a...);
    } catch (...) {
      return KXCOM_ERR_ALLOCATION_FAILED;
    }
  }
};
// Variadic because VarToNumber<KXDOUBLE, KXValueTypeDouble> contains a comma, which the
// preprocessor reads as a break between two macro arguments.
#define KXCOM_GUARDED(...) reinterpret_cast<void*>(&Guard<&__VA_ARGS__>::Call)

// The position is the ConvertIndex: entry 0 reads a double from a VARIANT and entry 1 writes one.
// The entries are untyped and the assertion below checks just their number, so two swapped lines
// would compile and give a server a function with other parameters.
void* const kConverters[] = {
    KXCOM_GUARDED(VarToNumber<KXDOUBLE, KXValueTypeDouble>),
    KXCOM_GUARDED(NumberToVar<double, KXValueTypeDouble>),
    KXCOM_GUARDED(VarToNumber<KXFLOAT, KXValueTypeFloat>),
    KXCOM_GUARDED(NumberToVar<float, KXValueTypeFloat>),
    KXCOM_GUARDED(VarToNumber<KXBYTE, KXValueTypeByte>),
    KXCOM_GUARDED(NumberToVar<unsigned char, KXValueTypeByte>),
    KXCOM_GUARDED(VarToNumber<KXSHORT, KXValueTypeShort>),
    KXCOM_GUARDED(NumberToVar<short, KXValueTypeShort>),
    KXCOM_GUARDED(VarToNumber<KXUSHORT, KXValueTypeUShort>),
    KXCOM_GUARDED(NumberToVar<unsigned short, KXValueTypeUShort>),
    KXCOM_GUARDED(VarToNumber<KXLONG, KXValueTypeLong>),
    KXCOM_GUARDED(NumberToVar<long, KXValueTypeLong>),
    KXCOM_GUARDED(VarToNumber<KXULONG, KXValueTypeULong>),
    KXCOM_GUARDED(NumberToVar<unsigned long, KXValueTypeULong>),
    KXCOM_GUARDED(VarToNumber<KXLONGLONG, KXValueTypeLonglong>),
    KXCOM_GUARDED(NumberToVar<__int64, KXValueTypeLonglong>),
    KXCOM_GUARDED(BstrToString),
    KXCOM_GUARDED(PBstrToString),
    KXCOM_GUARDED(StringToPBstr),
    KXCOM_GUARDED(VarToString),
    KXCOM_GUARDED(StringToVar),
    KXCOM_GUARDED(UnitToChar),
    KXCOM_GUARDED(PUnitToChar),
    KXCOM_GUARDED(CharToUnit),
    KXCOM_GUARDED(PCharToUnit),
    KXCOM_GUARDED(DoubleToDecimal),
    KXCOM_GUARDED(PDoubleToDecimal),
    KXCOM_GUARDED(VarToDecimal),
    KXCOM_GUARDED(DecimalToDouble),
    KXCOM_GUARDED(DecimalToVar),
    KXCOM_GUARDED(ShortToInt),
    KXCOM_GUARDED(PShortToInt),
    KXCOM_GUARDED(BoolToShort),
    KXCOM_GUARDED(VarToNumber<KXBOOL, KXValueTypeBoolean>),
    KXCOM_GUARDED(NumberToVar<KXBOOL, KXValueTypeBoolean>),
    KXCOM_GUARDED(DateToMomentObject<KXValueTypeDate, KXIDate>),
    KXCOM_GUARDED(PDateToMomentObject<KXValueTypeDate, KXIDate>),
    KXCOM_GUARDED(VarToMomentObject<KXValueTypeDate, KXIDate>),
    KXCOM_GUARDED(MomentObjectToDate<KXValueTypeDate, KXIDate>),
    KXCOM_GUARDED(MomentObjectToVar<KXValueTypeDate, KXIDate>),
    KXCOM_GUARDED(DateToMomentObject<KXValueTypeDateTime, KXIDateTime>),
    KXCOM_GUARDED(PDateToMomentObject<KXValueTypeDateTime, KXIDateTime>),
    KXCOM_GUARDED(VarToMomentObject<KXValueTypeDateTime, KXIDateTime>),
    KXCOM_GUARDED(MomentObjectToDate<KXValueTypeDateTime, KXIDateTime>),
    KXCOM_GUARDED(MomentObjectToVar<KXValueTypeDateTime, KXIDateTime>),
    KXCOM_GUARDED(DateToMomentObject<KXValueTypeTime, KXITime>),
    KXCOM_GUARDED(PDateToMomentObject<KXValueTypeTime, KXITime>),
    KXCOM_GUARDED(VarToMomentObject<KXValueTypeTime, KXITime>),
    KXCOM_GUARDED(MomentObjectToDate<KXValueTypeTime, KXITime>),
    KXCOM_GUARDED(MomentObjectToVar<KXValueTypeTime, KXITime>),
    KXCOM_GUARDED(SaToArray),
    KXCOM_GUARDED(PSaToArray),
    KXCOM_GUARDED(ArrayToSa),
    KXCOM_GUARDED(VarToArray),
    KXCOM_GUARDED(ArrayToVar),
    KXCOM_GUARDED(SaToBlob),
    KXCOM_GUARDED(BlobToSa),
    KXCOM_GUARDED(VarToBlob),
    KXCOM_GUARDED(BlobToVar),
    KXCOM_GUARDED(DispatchToInst),
    KXCOM_GUARDED(PDispatchToInst),
    KXCOM_GUARDED(VarToInst),
    KXCOM_GUARDED(InstToDispatch),
    KXCOM_GUARDED(InstToVar),
};
static_assert(sizeof(kConverters) / sizeof(kConverters[0]) == CONV_COUNT, "one conversion function per ConvertIndex");

}  // namespace

extern "C" {

// Answers null when memory runs out. The converter belongs to the caller until
// KXCOM_ReleaseTypeConverter, which also drops the reference on the session.
KXWINAPI(KXCOMTypeConverter*, KXCOM_GetTypeConverter)(KXISession* pSession) {
  return new (std::nothrow) KXCOMTypeConverter(pSession);
}

// Deleting a null pointer does nothing, so the result of a failed KXCOM_GetTypeConverter may be
// passed here.
KXWINAPI(void, KXCOM_ReleaseTypeConverter)(KXCOMTypeConverter* pConverter) { delete pConverter; }

// An index outside the table gives null, so the result has to be tested before it is called.
KXWINAPI(void*, KXCOM_InitConvertFnPtr)(int nIndex) {
  return nIndex >= 0 && nIndex < CONV_COUNT ? kConverters[nIndex] : nullptr;
}

}  // extern "C"
