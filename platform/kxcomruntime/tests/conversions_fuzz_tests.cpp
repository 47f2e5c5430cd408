// Random VARIANTs through every conversion function that takes one: plain values of every kind,
// by-reference ones (some pointing nowhere), nested ones, SAFEARRAYs of random kinds and shapes,
// texts with any characters, dates out of range, kinds the run-time does not read. Every call
// answers success or one of the run-time's clear failures, never crashes, and what it makes
// goes back out to a VARIANT again.
#define QF_UNICODE
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kxcomrt.h"
#include "kxgreslt.h"

namespace {

struct Fuzzer {
  // The fixed seed gives the same raw numbers on each run, so a failing round comes up again.
  std::mt19937 random{20270103};
  std::vector<BSTR> texts;
  std::vector<SAFEARRAY*> arrays;
  std::vector<LONG> longs;
  std::vector<VARIANT> inner;  // their texts and arrays are held by the lists above

  // VARIANTs point straight at elements of longs and inner, so neither vector may reallocate while
  // such a VARIANT is in use. Between two Clear calls the test makes 200 VARIANTs, each adding at
  // most one long and two inner ones, far below the reserve.
  Fuzzer() {
    longs.reserve(100000);
    inner.reserve(100000);
  }
  ~Fuzzer() { Clear(); }
  // Frees all that Array, Text and Variant handed out, so nothing they returned may be used
  // afterwards. The inner VARIANTs are only dropped: VariantClear on them would free their texts
  // and arrays a second time.
  void Clear() {
    for (BSTR b : texts) SysFreeString(b);
    for (SAFEARRAY* a : arrays) SafeArrayDestroy(a);
    // clear() keeps a vector's capacity, so the constructor's reserve still holds for the next
    // rounds.
    texts.clear(), arrays.clear(), longs.clear(), inner.clear();
  }
  // Answers 0 to n - 1, so n has to be at least 1; as a condition, Pick(n) is false once in n
  // calls.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
  // One call in three takes an edge value, since a uniform draw would never give NaN or an
  // infinity.
  double Real() {
    static const double kEdges[] = {0, -0.0, 1e308, -1e308, NAN, INFINITY, -INFINITY, 2958465.99, -657435, 0.5};
    return Pick(3) ? std::uniform_real_distribution<double>(-1e7, 1e7)(random) : kEdges[Pick(10)];
  }
  BSTR Text() {
    const int n = Pick(6);
    std::wstring s;
    static const wchar_t* kWords[] = {L"12", L"-7", L"true", L"2024-02-29", L"1e999", L"00FF", L"x", L" 3 "};
    if (Pick(2)) {
      s = kWords[Pick(8)];
    } else {
      // Two characters in three are digits, the rest any UTF-16 unit, lone surrogates and NUL
      // included; n may be 0, which leaves the text empty.
      for (int i = 0; i < n; ++i) s += static_cast<wchar_t>(Pick(3) ? L'0' + Pick(10) : Pick(0x10000));
    }
    // The explicit length keeps NULs inside the text. One call in eight answers a null BSTR, which
    // is not listed for freeing.
    BSTR b = Pick(8) ? SysAllocStringLen(s.c_str(), static_cast<UINT>(s.size())) : nullptr;
    if (b) texts.push_back(b);
    return b;
  }
  // The fuzzer keeps ownership of the array, so callers must not destroy it. Only a
  // one-dimensional, non-empty array of VT_I4 or VT_BSTR gets a value, in its first element; other
  // elements stay zero, which means null for a BSTR.
  SAFEARRAY* Array() {
    static const VARTYPE kKinds[] = {VT_I4, VT_UI1, VT_BSTR, VT_VARIANT, VT_R8, VT_BOOL, VT_I2, VT_DATE};
    const VARTYPE vt = kKinds[Pick(8)];
    const UINT dims = 1 + Pick(3);
    SAFEARRAYBOUND bounds[3];
    // Lower bounds run from -2 to 2 and sizes from 0 to 3; a single size of 0 makes the whole
    // array empty.
    for (UINT d = 0; d < dims; ++d) bounds[d].lLbound = Pick(5) - 2, bounds[d].cElements = Pick(4);
    SAFEARRAY* sa = SafeArrayCreate(vt, dims, bounds);
    if (!sa) return nullptr;
    arrays.push_back(sa);
    if (vt == VT_I4 && dims == 1 && bounds[0].cElements) {
      LONG at = bounds[0].lLbound, value = Pick(1000);
      SafeArrayPutElement(sa, &at, &value);
    }
    if (vt == VT_BSTR && dims == 1 && bounds[0].cElements) {
      LONG at = bounds[0].lLbound;
      // SafeArrayPutElement stores a copy of the text, so the array and the texts list each free
      // their own.
      SafeArrayPutElement(sa, &at, Text());
    }
    return sa;
  }
  // The result borrows its text, array or target from the fuzzer, so it must not go to
  // VariantClear. At depth 2 shape 1 falls through to a plain value, which ends the recursion
  // after two references.
  VARIANT Variant(int depth = 0) {
    VARIANT v;
    VariantInit(&v);
    static const VARTYPE kKinds[] = {
        VT_EMPTY, VT_NULL,    VT_I1,     VT_I2,      VT_I4,       VT_I8,      VT_UI1,  VT_UI2,           VT_UI4,
        VT_UI8,   VT_INT,     VT_UINT,   VT_R4,      VT_R8,       VT_CY,      VT_DATE, VT_BSTR,          VT_BOOL,
        VT_ERROR, VT_DECIMAL, VT_RECORD, VT_UNKNOWN, VT_DISPATCH, VT_VARIANT, 0x7FFF,  VT_VECTOR | VT_I4};
    const VARTYPE vt = kKinds[Pick(sizeof kKinds / sizeof kKinds[0])];
    const int shape = Pick(6);
    if (shape == 0) {  // an array
      V_VT(&v) = VT_ARRAY | VT_I4;
      SAFEARRAY* sa = Array();
      VARTYPE own = VT_I4;
      // The kind in the VARIANT has to match the array's real element kind, so it is read back
      // from the array.
      if (sa) SafeArrayGetVartype(sa, &own);
      V_VT(&v) = VT_ARRAY | own;
      V_ARRAY(&v) = Pick(10) ? sa : nullptr;
      return v;
    }
    if (shape == 1 && depth < 2) {  // a reference to another VARIANT
      // The nested call finishes its own pushes first, so inner.back() is the VARIANT just built:
      // with two levels the innermost is at index 0 and the one referred to here at index 1.
      inner.push_back(Variant(depth + 1));
      V_VT(&v) = VT_BYREF | VT_VARIANT;
      V_VARIANTREF(&v) = Pick(10) ? &inner.back() : nullptr;
      return v;
    }
    if (shape == 2) {  // a reference to a number
      longs.push_back(static_cast<LONG>(random()));
      // The same four random bytes are read as a LONG or as a float.
      V_VT(&v) = VT_BYREF | (Pick(2) ? VT_I4 : VT_R4);
      V_BYREF(&v) = Pick(6) ? &longs.back() : nullptr;
      return v;
    }
    V_VT(&v) = vt;
    switch (vt) {
      case VT_BSTR:
        V_BSTR(&v) = Text();
        break;
      case VT_R8:
      case VT_DATE:
        V_R8(&v) = Real();
        break;
      case VT_R4:
        V_R4(&v) = static_cast<float>(Real());
        break;
      case VT_DECIMAL: {
        DECIMAL d{};
        // Scales reach 39 while a DECIMAL allows at most 28, so some of these values are invalid
        // on purpose.
        d.scale = static_cast<BYTE>(Pick(40));
        d.sign = Pick(2) ? DECIMAL_NEG : 0;
        d.Lo64 = random();
        V_DECIMAL(&v) = d;
        // A DECIMAL overlays the whole VARIANT, its kind included, so the assignment above wiped
        // the kind and it must be set again.
        V_VT(&v) = VT_DECIMAL;
        break;
      }
      case VT_UNKNOWN:
      case VT_DISPATCH:
      case VT_RECORD:
        V_UNKNOWN(&v) = nullptr;
        break;  // no object: a pointer that points nowhere would be no test
      default:
        // The shift binds tighter than the xor. All eight bytes are filled, and a narrower kind
        // reads just its own part, so a VT_BOOL may hold neither VARIANT_TRUE nor VARIANT_FALSE.
        V_I8(&v) = static_cast<LONGLONG>(random()) << Pick(40) ^ static_cast<LONGLONG>(random());
        break;
    }
    return v;
  }
};

bool Clear(KXRESULT hr) {
  return hr == KXRESULT_OK || hr == KXCOM_ERR_TYPE_MISMATCH || hr == KXCOM_ERR_OUT_OF_RANGE ||
         hr == KXCOM_ERR_BAD_ARGUMENT;
}

template <class T>
void Drop(T* object) {
  if (object) object->Release();
}

TEST(ConversionsFuzz, RandomVariantsNeverCrashAndFailClearly) {
  Fuzzer f;
  ConverterHelper cnv(nullptr);
  int succeeded = 0;
  for (int round = 0; round < 4000; ++round) {
    VARIANT v = f.Variant();
    const VARIANTARG* in = &v;
    KXDOUBLE d;
    KXFLOAT r;
    KXBYTE b;
    KXSHORT s;
    KXUSHORT us;
    KXLONG l;
    KXULONG ul;
    KXLONGLONG ll;
    KXBOOL flag;
    KXCHAR c;
    // The outputs start uninitialised and are not read afterwards; this part checks the answers
    // alone.
    KXRESULT answers[] = {cnv.Convert(&d, in),    cnv.Convert(&r, in), cnv.Convert(&b, in),  cnv.Convert(&s, in),
                          cnv.Convert(&us, in),   cnv.Convert(&l, in), cnv.Convert(&ul, in), cnv.Convert(&ll, in),
                          cnv.Convert(&flag, in), cnv.Convert(&c, in)};
    for (KXRESULT hr : answers) {
      EXPECT_TRUE(Clear(hr)) << std::hex << hr << " vt " << V_VT(&v);
      succeeded += hr == KXRESULT_OK;
    }
    // The kinds that come back as objects, and out again.
    KXIString* text = nullptr;
    KXIDecimal* dec = nullptr;
    KXIDate* date = nullptr;
    KXITime* time = nullptr;
    KXIDateTime* both = nullptr;
    KXIBlob* blob = nullptr;
    KXIInstance* instance = nullptr;
    KXIArray* array = nullptr;
    // Pairs of lowest and highest index, one pair per dimension; a call with two dimensions uses
    // the first four numbers.
    KXLONG bounds[6] = {1, 1 + f.Pick(3), 0, f.Pick(3), -1, 1};
    static const KXValueType kElements[] = {KXValueTypeLong,   KXValueTypeString, KXValueTypeAny,
                                            KXValueTypeDouble, KXValueTypeBlob,   KXValueTypeDate};
    const bool bounded = f.Pick(2);
    KXRESULT objects[] = {cnv.Convert(&text, in),
                          cnv.Convert(&dec, in),
                          cnv.Convert(&date, in),
                          cnv.Convert(&time, in),
                          cnv.Convert(&both, in),
                          cnv.Convert(&blob, in),
                          cnv.Convert(&instance, in),
                          cnv.Convert(&array, &v, kElements[f.Pick(6)], bounded, bounded ? 1 + f.Pick(3) : 1,
                                      bounded ? bounds : nullptr)};
    for (KXRESULT hr : objects) EXPECT_TRUE(Clear(hr)) << std::hex << hr << " vt " << V_VT(&v);
    // One VARIANT takes every result in turn, so each conversion has to drop the value before it;
    // the VariantClear below frees just the last one.
    VARIANT out;
    VariantInit(&out);
    if (text) {
      EXPECT_EQ(cnv.Convert(&out, text), KXRESULT_OK);
    }
    if (dec) {
      EXPECT_EQ(cnv.Convert(&out, dec), KXRESULT_OK);
    }
    if (date) {
      // Dates, date-times and arrays may be refused on the way out, while texts, decimals and
      // blobs must succeed.
      EXPECT_TRUE(Clear(cnv.Convert(&out, date)));
    }
    if (both) {
      EXPECT_TRUE(Clear(cnv.Convert(&out, both)));
    }
    if (blob) {
      EXPECT_EQ(cnv.Convert(&out, blob), KXRESULT_OK);
    }
    if (array) {
      EXPECT_TRUE(Clear(cnv.Convert(&out, array, KXValueTypeNone, FALSE)));
    }
    VariantClear(&out);
    Drop(text), Drop(dec), Drop(date), Drop(time), Drop(both), Drop(blob), Drop(instance), Drop(array);
    // A random SAFEARRAY straight in.
    SAFEARRAY* sa = f.Array();
    KXIArray* direct = nullptr;
    EXPECT_TRUE(Clear(cnv.Convert(&direct, sa, KXValueTypeAny, FALSE, 1, nullptr)));
    Drop(direct);
    KXIBlob* bytes = nullptr;
    EXPECT_TRUE(Clear(cnv.Convert(&bytes, &sa)));
    Drop(bytes);
    // Runs after the round's last use of v and sa, both of which point into the fuzzer's lists.
    if (round % 200 == 199) f.Clear();
  }
  // The ten number conversions of 4000 rounds give 40000 answers, so this asks for more than 2.5
  // percent successes.
  EXPECT_GT(succeeded, 1000);  // the random values are not all refused
}

}  // namespace
