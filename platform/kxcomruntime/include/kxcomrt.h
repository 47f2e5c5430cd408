// kxcomruntime: the type conversions of a component server's method bodies: the session's type
// converter, the conversion functions numbered by ConvertIndex and ConverterHelper, whose
// Convert overloads call them. The COM generator copies this text from its guard line on into
// every server's "_tmputil.h".
#ifndef __KXCOM_RUNTIME_H__
#define __KXCOM_RUNTIME_H__

#ifndef KXGTYPES_H
#include "kxgtypes.h"
#endif
#ifndef KXGTYPIF_H
#include "kxgtypif.h"
#endif
#ifndef KXGRESLT_H
#include "kxgreslt.h"
#endif
#ifndef KXGRUNIF_H
#include "kxgrunif.h"
#endif
#ifndef KXGCLSIF_H
#include "kxgclsif.h"
#endif

#include <oaidl.h>

// The session's type converter: turns COM values (VARIANTs, BSTRs, SAFEARRAYs, DATEs,
// dispatch pointers) into run-time values and back.
class KXCOMTypeConverter;

extern "C" {
// Each converter obtained here is handed back through KXCOM_ReleaseTypeConverter; ConverterHelper
// does both in its constructor and destructor.
KXWINAPI(KXCOMTypeConverter*, KXCOM_GetTypeConverter)(KXISession* pSession);
KXWINAPI(void, KXCOM_ReleaseTypeConverter)(KXCOMTypeConverter* pConverter);
// The conversion function of a ConvertIndex, null for another number. Each is called __cdecl
// with (converter, destination, source[, ...]) and answers a KXRESULT; a destination object it
// makes comes with a reference of the caller's own, a BSTR or SAFEARRAY it makes is the
// caller's to free.
KXWINAPI(void*, KXCOM_InitConvertFnPtr)(int nIndex);
}

// The conversion functions, numbered from 0. "VAR" is an incoming or outgoing VARIANT.
enum ConvertIndex {
  // The numbers follow from position alone and are the contract with KXCOM_InitConvertFnPtr. An
  // entry inserted or moved here renumbers the ones after it, so servers that already carry a copy
  // of this text would ask for the wrong function.
  CONV_VAR_DOUBLE,
  CONV_DOUBLE_VAR,
  CONV_VAR_FLOAT,
  CONV_FLOAT_VAR,
  CONV_VAR_BYTE,
  CONV_BYTE_VAR,
  CONV_VAR_SHORT,
  CONV_SHORT_VAR,
  CONV_VAR_USHORT,
  CONV_USHORT_VAR,
  CONV_VAR_LONG,
  CONV_LONG_VAR,
  CONV_VAR_ULONG,
  CONV_ULONG_VAR,
  CONV_VAR_LONGLONG,
  CONV_LONGLONG_VAR,
  CONV_BSTR_KXISTRING,
  CONV_PBSTR_KXISTRING,
  CONV_KXISTRING_PBSTR,
  CONV_VAR_KXISTRING,
  CONV_KXISTRING_VAR,
#ifndef QF_UNICODE
  // This branch has five entries (21 to 25) and the Unicode one four (21 to 24), so
  // CONV_DOUBLE_DECIMAL is 26 here and 25 there, and the later numbers shift with it. A server and
  // the run-time it calls must therefore agree on QF_UNICODE.
  CONV_CHAR_KXCHAR,
  CONV_PCHAR_KXCHAR,
  CONV_KXCHAR_CHAR,
  CONV_VAR_KXCHAR,
  CONV_CHAR_VAR,
#else
  // There is no VARIANT entry in this branch: ConverterHelper sends those two cases through
  // CONV_VAR_USHORT and CONV_USHORT_VAR.
  CONV_WCHAR_KXCHAR,
  CONV_PWCHAR_KXCHAR,
  CONV_KXCHAR_WCHAR,
  CONV_PKXCHAR_WCHAR,
#endif
  CONV_DOUBLE_DECIMAL,
  CONV_PDOUBLE_DECIMAL,
  CONV_VAR_DECIMAL,
  CONV_DECIMAL_DOUBLE,
  CONV_DECIMAL_VAR,
  CONV_SHORT_INT,
  CONV_PSHORT_INT,
  CONV_BOOL_SHORT,
  CONV_VAR_BOOL,
  CONV_BOOL_VAR,
  CONV_DATE_KXIDATE,
  CONV_PDATE_KXIDATE,
  CONV_VAR_KXIDATE,
  CONV_KXIDATE_DATE,
  CONV_KXIDATE_VAR,
  CONV_DATE_KXIDATETIME,
  CONV_PDATE_KXIDATETIME,
  CONV_VAR_KXIDATETIME,
  CONV_KXIDATETIME_DATE,
  CONV_KXIDATETIME_VAR,
  CONV_DATE_KXITIME,
  CONV_PDATE_KXITIME,
  CONV_VAR_KXITIME,
  CONV_KXITIME_DATE,
  CONV_KXITIME_VAR,
  CONV_SA_KXIARRAY,
  CONV_PSA_KXIARRAY,
  CONV_KXIARRAY_SA,
  CONV_VAR_KXIARRAY,
  CONV_KXIARRAY_VAR,
  CONV_SA_KXIBLOB,
  CONV_KXIBLOB_SA,
  CONV_VAR_KXIBLOB,
  CONV_KXIBLOB_VAR,
  CONV_DSP_KXIINSTANCE,
  CONV_PDSP_KXIINSTANCE,
  CONV_VAR_KXIINSTANCE,
  CONV_KXIINSTANCE_DSP,
  CONV_KXIINSTANCE_VAR,
  // One past the last valid number: 65 without QF_UNICODE, 64 with it.
  CONV_COUNT
};

// The plain form: (destination, source).
#define KXCOM_CONVERTER(IDX, DST, SRC)                                \
  KXRESULT Convert(DST dst, SRC src) {                                \
    typedef KXRESULT(__cdecl* PFN)(KXCOMTypeConverter*, DST, SRC);    \
    PFN pfn = (PFN)KXCOM_InitConvertFnPtr(IDX);                       \
    return pfn ? pfn(d_converter, dst, src) : KXCOM_ERR_BAD_ARGUMENT; \
  }
// The array forms: the element type and whether the array is bounded; an incoming array also
// its dimension count and bounds (2 per dimension, null for an unbounded array).
#define KXCOM_ARRAY_CONVERTER(IDX, DST, SRC)                                          \
  KXRESULT Convert(DST dst, SRC src, KXValueType type, BOOL bBounded) {               \
    typedef KXRESULT(__cdecl* PFN)(KXCOMTypeConverter*, DST, SRC, KXValueType, BOOL); \
    PFN pfn = (PFN)KXCOM_InitConvertFnPtr(IDX);                                       \
    return pfn ? pfn(d_converter, dst, src, type, bBounded) : KXCOM_ERR_BAD_ARGUMENT; \
  }
// DST and SRC serve both as the overload's parameters and as the function pointer's type, so they
// must match the function numbered IDX. A number without a function yields KXCOM_ERR_BAD_ARGUMENT,
// and dst is then left untouched.
#define KXCOM_INARRAY_CONVERTER(IDX, DST, SRC)                                                          \
  KXRESULT Convert(DST dst, SRC src, KXValueType type, BOOL bBounded, KXINDEX nDims, KXLONG* pBounds) { \
    typedef KXRESULT(__cdecl* PFN)(KXCOMTypeConverter*, DST, SRC, KXValueType, BOOL, KXINDEX, KXLONG*); \
    PFN pfn = (PFN)KXCOM_InitConvertFnPtr(IDX);                                                         \
    return pfn ? pfn(d_converter, dst, src, type, bBounded, nDims, pBounds) : KXCOM_ERR_BAD_ARGUMENT;   \
  }

// The session's converter for the generated methods' bodies: one Convert overload per
// conversion function. Lives on the stack only.
class ConverterHelper {
 public:
  // The converter is held for the helper's whole lifetime, so a method body can make many
  // conversions on one helper and still give the converter back on every return path.
  ConverterHelper(KXISession* pSession) : d_converter(KXCOM_GetTypeConverter(pSession)) {}
  ~ConverterHelper() { KXCOM_ReleaseTypeConverter(d_converter); }
  // Gives direct access to the converter's own members. The class is only declared in this header,
  // so using the arrow needs its full definition.
  KXCOMTypeConverter* operator->() { return d_converter; }

  // The pair of argument types alone picks the conversion: a KXDOUBLE* with a const VARIANTARG*
  // resolves to CONV_VAR_DOUBLE, number 0. Two entries with the same pair would not compile, and
  // an argument of a slightly different type may select another overload or become ambiguous.
  KXCOM_CONVERTER(CONV_VAR_DOUBLE, KXDOUBLE*, const VARIANTARG*)
  KXCOM_CONVERTER(CONV_DOUBLE_VAR, VARIANTARG*, const double)
  KXCOM_CONVERTER(CONV_VAR_FLOAT, KXFLOAT*, const VARIANTARG*)
  KXCOM_CONVERTER(CONV_FLOAT_VAR, VARIANTARG*, const float)
  KXCOM_CONVERTER(CONV_VAR_BYTE, KXBYTE*, const VARIANTARG*)
  KXCOM_CONVERTER(CONV_BYTE_VAR, VARIANTARG*, const unsigned char)
  KXCOM_CONVERTER(CONV_VAR_SHORT, KXSHORT*, const VARIANTARG*)
  KXCOM_CONVERTER(CONV_SHORT_VAR, VARIANTARG*, const short)
  KXCOM_CONVERTER(CONV_VAR_USHORT, KXUSHORT*, const VARIANTARG*)
  KXCOM_CONVERTER(CONV_USHORT_VAR, VARIANTARG*, const unsigned short)
  KXCOM_CONVERTER(CONV_VAR_LONG, KXLONG*, const VARIANTARG*)
  KXCOM_CONVERTER(CONV_LONG_VAR, VARIANTARG*, const long)
  KXCOM_CONVERTER(CONV_VAR_ULONG, KXULONG*, const VARIANTARG*)
  KXCOM_CONVERTER(CONV_ULONG_VAR, VARIANTARG*, const unsigned long)
  KXCOM_CONVERTER(CONV_VAR_LONGLONG, KXLONGLONG*, const VARIANTARG*)
  KXCOM_CONVERTER(CONV_LONGLONG_VAR, VARIANTARG*, const __int64)

  KXCOM_CONVERTER(CONV_BSTR_KXISTRING, KXIString**, BSTR)
  KXCOM_CONVERTER(CONV_PBSTR_KXISTRING, KXIString**, const BSTR*)
  KXCOM_CONVERTER(CONV_KXISTRING_PBSTR, BSTR*, KXIString*)
  KXCOM_CONVERTER(CONV_VAR_KXISTRING, KXIString**, const VARIANTARG*)
  KXCOM_CONVERTER(CONV_KXISTRING_VAR, VARIANTARG*, KXIString*)

#ifndef QF_UNICODE
  KXCOM_CONVERTER(CONV_CHAR_KXCHAR, char*, unsigned char)
  KXCOM_CONVERTER(CONV_PCHAR_KXCHAR, char*, const unsigned char*)
  KXCOM_CONVERTER(CONV_KXCHAR_CHAR, unsigned char*, char)
  KXCOM_CONVERTER(CONV_VAR_KXCHAR, char*, const VARIANTARG*)
  KXCOM_CONVERTER(CONV_CHAR_VAR, VARIANTARG*, char)
#else
  // A character travels in COM as its UTF-16 code unit (unsigned short, VT_UI2).
  KXCOM_CONVERTER(CONV_WCHAR_KXCHAR, KXCHAR*, unsigned short)
  KXCOM_CONVERTER(CONV_PWCHAR_KXCHAR, KXCHAR*, const unsigned short*)
  KXCOM_CONVERTER(CONV_KXCHAR_WCHAR, unsigned short*, KXCHAR)
  KXCOM_CONVERTER(CONV_PKXCHAR_WCHAR, unsigned short*, const KXCHAR*)
  // A character in a VARIANT: its code unit as an unsigned short.
  KXRESULT Convert(KXCHAR* dst, const VARIANTARG* src) {
    // The unit is read into a local of type KXUSHORT so that the call below resolves to the
    // CONV_VAR_USHORT overload; passing dst itself would call this method again without end.
    KXUSHORT unit = 0;
    KXRESULT hr = Convert(&unit, src);
    // dst is written only on success, so a failed conversion leaves the caller's character as it
    // was.
    if (SUCCEEDED(hr) && dst) *dst = (KXCHAR)unit;
    return hr;
  }
  // The cast is essential: it selects the CONV_USHORT_VAR overload, while an uncast KXCHAR would
  // match this very method and recurse.
  KXRESULT Convert(VARIANTARG* dst, KXCHAR src) { return Convert(dst, static_cast<unsigned short>(src)); }
#endif

  // Several types have two incoming forms, one taking the source by value and one through a
  // pointer. They differ only in the source type, so whether the caller passes d or &d decides
  // which function runs.
  KXCOM_CONVERTER(CONV_DOUBLE_DECIMAL, KXIDecimal**, double)
  KXCOM_CONVERTER(CONV_PDOUBLE_DECIMAL, KXIDecimal**, const double*)
  KXCOM_CONVERTER(CONV_VAR_DECIMAL, KXIDecimal**, const VARIANTARG*)
  KXCOM_CONVERTER(CONV_DECIMAL_DOUBLE, double*, KXIDecimal*)
  KXCOM_CONVERTER(CONV_DECIMAL_VAR, VARIANTARG*, KXIDecimal*)

  KXCOM_CONVERTER(CONV_SHORT_INT, int*, short)
  KXCOM_CONVERTER(CONV_PSHORT_INT, int*, const short*)
  KXCOM_CONVERTER(CONV_BOOL_SHORT, short*, int)
  KXCOM_CONVERTER(CONV_VAR_BOOL, KXBOOL*, const VARIANTARG*)
  KXCOM_CONVERTER(CONV_BOOL_VAR, VARIANTARG*, KXBOOL)

  KXCOM_CONVERTER(CONV_DATE_KXIDATE, KXIDate**, DATE)
  KXCOM_CONVERTER(CONV_PDATE_KXIDATE, KXIDate**, const DATE*)
  KXCOM_CONVERTER(CONV_VAR_KXIDATE, KXIDate**, const VARIANTARG*)
  KXCOM_CONVERTER(CONV_KXIDATE_DATE, DATE*, KXIDate*)
  KXCOM_CONVERTER(CONV_KXIDATE_VAR, VARIANTARG*, KXIDate*)
  KXCOM_CONVERTER(CONV_DATE_KXIDATETIME, KXIDateTime**, DATE)
  KXCOM_CONVERTER(CONV_PDATE_KXIDATETIME, KXIDateTime**, const DATE*)
  KXCOM_CONVERTER(CONV_VAR_KXIDATETIME, KXIDateTime**, const VARIANTARG*)
  KXCOM_CONVERTER(CONV_KXIDATETIME_DATE, DATE*, KXIDateTime*)
  KXCOM_CONVERTER(CONV_KXIDATETIME_VAR, VARIANTARG*, KXIDateTime*)
  KXCOM_CONVERTER(CONV_DATE_KXITIME, KXITime**, DATE)
  KXCOM_CONVERTER(CONV_PDATE_KXITIME, KXITime**, const DATE*)
  KXCOM_CONVERTER(CONV_VAR_KXITIME, KXITime**, const VARIANTARG*)
  KXCOM_CONVERTER(CONV_KXITIME_DATE, DATE*, KXITime*)
  KXCOM_CONVERTER(CONV_KXITIME_VAR, VARIANTARG*, KXITime*)

  KXCOM_INARRAY_CONVERTER(CONV_SA_KXIARRAY, KXIArray**, SAFEARRAY*)
  KXCOM_INARRAY_CONVERTER(CONV_PSA_KXIARRAY, KXIArray**, SAFEARRAY**)
  KXCOM_ARRAY_CONVERTER(CONV_KXIARRAY_SA, SAFEARRAY**, KXIArray*)
  KXCOM_INARRAY_CONVERTER(CONV_VAR_KXIARRAY, KXIArray**, VARIANTARG*)
  KXCOM_ARRAY_CONVERTER(CONV_KXIARRAY_VAR, VARIANTARG*, KXIArray*)

  KXCOM_CONVERTER(CONV_SA_KXIBLOB, KXIBlob**, SAFEARRAY**)
  KXCOM_CONVERTER(CONV_KXIBLOB_SA, SAFEARRAY**, KXIBlob*)
  KXCOM_CONVERTER(CONV_VAR_KXIBLOB, KXIBlob**, const VARIANTARG*)
  KXCOM_CONVERTER(CONV_KXIBLOB_VAR, VARIANTARG*, KXIBlob*)

  KXCOM_CONVERTER(CONV_DSP_KXIINSTANCE, KXIInstance**, LPDISPATCH)
  KXCOM_CONVERTER(CONV_PDSP_KXIINSTANCE, KXIInstance**, const LPDISPATCH*)
  KXCOM_CONVERTER(CONV_VAR_KXIINSTANCE, KXIInstance**, const VARIANTARG*)
  KXCOM_CONVERTER(CONV_KXIINSTANCE_DSP, LPDISPATCH*, KXIInstance*)
  KXCOM_CONVERTER(CONV_KXIINSTANCE_VAR, VARIANTARG*, KXIInstance*)

  // The run-time's own arrays (servers with user-defined data types): KXArray<T> to and from
  // a run-time array, item by item.
  template <class T>
  KXRESULT Convert(KXIArray** dst, const KXArray<T>& src, KXValueType type, BOOL bBounded, KXINDEX nDims,
                   KXLONG* pBounds) {
    // A null destination is refused first. After that *dst is cleared, so the caller finds NULL
    // there on every failure and never a half-filled array.
    if (!dst) return KXCOM_ERR_BAD_ARGUMENT;
    *dst = NULL;
    KXIArray* array = NULL;
    // The caller's shape wins when bBounded is set; otherwise the source's own shape is kept. For
    // example, a source bounded in 2 dimensions and passed with bBounded FALSE still gives a
    // bounded array of 2 dimensions, and nDims and pBounds are ignored. Only when neither is
    // bounded is an unbounded array of 1 dimension made.
    KXRESULT hr = bBounded
                      ? CreateKXIArray(type, TRUE, nDims, pBounds, &array)
                      : (src.IsBounded() ? CreateKXIArray(type, TRUE, src.GetDimensionCount(), src.GetBounds(), &array)
                                         : CreateKXIArray(type, FALSE, 1, NULL, &array));
    // Items are addressed by one flat index from 0, whatever the number of dimensions.
    // SUCCEEDED(hr) in the condition stops the loop at the first failure and skips it when the
    // array could not be created.
    for (KXLONG i = 0; SUCCEEDED(hr) && i < src.GetCount(); ++i) {
      KXIValue* item = NULL;
      hr = CreateKXIValue(type, NULL, &item);
      // The overload of PutItem is chosen by T, while type set the kind of value just created, so
      // the two have to describe the same element type.
      if (SUCCEEDED(hr)) hr = PutItem(item, src[i]);
      if (SUCCEEDED(hr)) hr = array->SetItem(i, item);
      // Runs on each pass, also after a failed PutItem or SetItem, so the reference made in this
      // pass is given up either way.
      if (item) item->Release();
    }
    // On success the array's reference passes to the caller, who must release it; on failure it is
    // released here.
    if (SUCCEEDED(hr)) *dst = array;
    else if (array) array->Release();
    return hr;
  }
  template <class T>
  KXRESULT Convert(KXArray<T>* dst, KXIArray* src, KXValueType, BOOL) {
    // The element type and the bounded flag are left unnamed because they are not used: the shape
    // is read from src and the element type is T.
    if (!dst || !src) return KXCOM_ERR_BAD_ARGUMENT;
    KXLONG count = 0;
    KXINDEX dims = 1;
    KXBOOL bounded = FALSE;
    // Two slots per dimension. The zeros remain in place for an unbounded source, where the loop
    // that fills them does not run.
    KXLONG bounds[2 * KXARRAY_MAXDIMENSIONS] = {0};
    KXRESULT hr = src->GetCount(&count);
    if (SUCCEEDED(hr)) hr = src->IsBounded(&bounded);
    if (SUCCEEDED(hr)) hr = src->GetDimensionCount(&dims);
    // GetBounds counts dimensions from 1 while the local array counts from 0: d = 1 asks for
    // dimension 2 and fills bounds[2] and bounds[3]. The test against KXARRAY_MAXDIMENSIONS keeps
    // the writes inside bounds.
    for (KXINDEX d = 0; SUCCEEDED(hr) && bounded && d < dims && d < KXARRAY_MAXDIMENSIONS; ++d)
      hr = src->GetBounds(d + 1, &bounds[2 * d], &bounds[2 * d + 1]);
    // The items are gathered in a local array and assigned to *dst only at the end, so a failure
    // part way leaves the caller's array unchanged.
    KXArray<T> copy;
    // The size has to be set before the loop, which writes through copy[i]. The || skips SetShape
    // when SetCount has already failed.
    if (SUCCEEDED(hr) && (!copy.SetCount(count) || !copy.SetShape(bounded, dims, bounds)))
      hr = KXCOM_ERR_ALLOCATION_FAILED;
    for (KXLONG i = 0; SUCCEEDED(hr) && i < count; ++i) {
      KXIValue* item = NULL;
      hr = src->GetItem(i, &item);
      if (SUCCEEDED(hr)) hr = TakeItem(item, copy[i]);
      if (item) item->Release();
    }
    if (SUCCEEDED(hr)) *dst = copy;
    return hr;
  }
  // A blob of the run-time's own form.
  KXRESULT Convert(KXIBlob** dst, const KXArray<unsigned char>& src) {
    // An element is one byte, so the item count serves directly as the blob's length.
    return CreateKXIBlob(src.GetData(), src.GetCount(), dst);
  }
  KXRESULT Convert(KXArray<unsigned char>* dst, KXIBlob* src) {
    if (!dst || !src) return KXCOM_ERR_BAD_ARGUMENT;
    KXLONG length = 0;
    const KXBYTE* data = NULL;
    KXRESULT hr = src->GetLength(&length);
    if (SUCCEEDED(hr)) hr = src->GetData(&data);
    // dst is resized only once both the length and the data pointer have been obtained, so a
    // failure of either call leaves it as it was.
    if (SUCCEEDED(hr) && !dst->SetCount(length)) hr = KXCOM_ERR_ALLOCATION_FAILED;
    // The bytes are copied one by one, so dst does not depend on src staying alive. A blob of
    // length 0 never reads data.
    for (KXLONG i = 0; SUCCEEDED(hr) && i < length; ++i) (*dst)[i] = data[i];
    return hr;
  }

 private:
  // Private to keep callers from using them. A copied helper would hold the same converter
  // pointer, and both destructors would release it.
  ConverterHelper();
  ConverterHelper(const ConverterHelper&);
  ConverterHelper& operator=(const ConverterHelper&);
  // With operator new private, a new ConverterHelper outside the class does not compile, which
  // ties the release to the end of a scope.
  static void* operator new(size_t);
  static void operator delete(void*);

// Defines one PutItem and TakeItem pair per element type, pasting WORD onto the accessor names:
// KXLONG with Long calls SetValueFromLong and GetValueAsLong. The array templates above can use
// them because member bodies are compiled against the complete class. TakeItem binds a non-const
// reference, so T must be exactly one of the listed types; a new element type needs its own line
// here.
#define KXCOM_ITEM_ACCESS(TYPE, WORD)                                                                    \
  static KXRESULT PutItem(KXIValue* item, TYPE const& value) { return item->SetValueFrom##WORD(value); } \
  static KXRESULT TakeItem(KXIValue* item, TYPE& value) { return item->GetValueAs##WORD(&value); }
  KXCOM_ITEM_ACCESS(KXBOOL, Boolean)
  KXCOM_ITEM_ACCESS(KXCHAR, Char)
  KXCOM_ITEM_ACCESS(KXBYTE, Byte)
  KXCOM_ITEM_ACCESS(KXSHORT, Short)
  KXCOM_ITEM_ACCESS(KXUSHORT, UShort)
  KXCOM_ITEM_ACCESS(KXLONG, Long)
  KXCOM_ITEM_ACCESS(KXULONG, ULong)
  KXCOM_ITEM_ACCESS(KXLONGLONG, Longlong)
  KXCOM_ITEM_ACCESS(KXFLOAT, Float)
  KXCOM_ITEM_ACCESS(KXDOUBLE, Double)
  KXCOM_ITEM_ACCESS(KXIString*, String)
  KXCOM_ITEM_ACCESS(KXIDecimal*, Decimal)
  KXCOM_ITEM_ACCESS(KXIDate*, Date)
  KXCOM_ITEM_ACCESS(KXITime*, Time)
  KXCOM_ITEM_ACCESS(KXIDateTime*, DateTime)
  KXCOM_ITEM_ACCESS(KXIBlob*, Blob)
  KXCOM_ITEM_ACCESS(KXIInstance*, Instance)
#undef KXCOM_ITEM_ACCESS

  KXCOMTypeConverter* d_converter;
};

#endif
