// The conversion functions a server's ConverterHelper reaches by ConvertIndex: per type, COM
// values in and out, by value, by reference and in VARIANTs, and what bad input answers.
#define QF_UNICODE
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kxcomrt.h"
#include "kxgreslt.h"

namespace {

// Clears its VARIANT at the end of the scope, also when an ASSERT leaves the test early. It is
// used in place and not copied, since two copies would free the same contents.
struct Variant {
  VARIANT v;
  Variant() { VariantInit(&v); }
  ~Variant() { VariantClear(&v); }
  // Lets &v go straight to Convert and to the V_ macros, which expect a pointer to a VARIANT.
  VARIANT* operator&() { return &v; }
};

// A VT_I4 owns no memory, so the plain VARIANT needs no VariantClear.
VARIANT Long(LONG n) {
  VARIANT v;
  VariantInit(&v);
  V_VT(&v) = VT_I4, V_I4(&v) = n;
  return v;
}

// Copies the characters, so the result outlives the string's Release. A null or failing string
// gives a marker that no test expects, which makes the comparison fail instead of crashing. The
// copy ends at the first NUL.
std::wstring Text(KXIString* s) {
  const KXCHAR* t = nullptr;
  if (!s || FAILED(s->GetValue(&t))) return L"<none>";
  return t;
}

class Conversions : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no conversion is tried when the
  // function lookup does not work.
  void SetUp() override { ASSERT_NE(KXCOM_InitConvertFnPtr(CONV_VAR_DOUBLE), nullptr); }
  ConverterHelper cnv{nullptr};
};

// Valid indexes run from 0 to CONV_COUNT - 1; the first index past either end has to answer null.
TEST_F(Conversions, TheTableHasOneFunctionPerIndex) {
  for (int i = 0; i < CONV_COUNT; ++i) EXPECT_NE(KXCOM_InitConvertFnPtr(i), nullptr) << i;
  EXPECT_EQ(KXCOM_InitConvertFnPtr(CONV_COUNT), nullptr);
  EXPECT_EQ(KXCOM_InitConvertFnPtr(-1), nullptr);
}

TEST_F(Conversions, NumbersFromVariants) {
  // A row gives its input as number, or as text for VT_BSTR, then the answers expected for a
  // KXLONG, a KXSHORT and a KXBYTE. 2.9 is cut to 2, VARIANT_TRUE, stored as -1, reads as 1, -3
  // fits a short but not a byte, and 4000000000 is above the KXLONG limit of 2147483647. In rows
  // where the long fails, longValue is not compared.
  struct Case {
    VARTYPE vt;
    double number;
    const wchar_t* text;
    KXRESULT longAnswer;
    KXLONG longValue;
    KXRESULT shortAnswer;
    KXRESULT byteAnswer;
  } cases[] = {
      {VT_I4, 5, nullptr, KXRESULT_OK, 5, KXRESULT_OK, KXRESULT_OK},
      {VT_I4, 70000, nullptr, KXRESULT_OK, 70000, KXCOM_ERR_OUT_OF_RANGE, KXCOM_ERR_OUT_OF_RANGE},
      {VT_I2, -3, nullptr, KXRESULT_OK, -3, KXRESULT_OK, KXCOM_ERR_OUT_OF_RANGE},
      {VT_R8, 2.9, nullptr, KXRESULT_OK, 2, KXRESULT_OK, KXRESULT_OK},
      {VT_R8, 1e300, nullptr, KXCOM_ERR_OUT_OF_RANGE, 0, KXCOM_ERR_OUT_OF_RANGE, KXCOM_ERR_OUT_OF_RANGE},
      {VT_BSTR, 0, L" 42 ", KXRESULT_OK, 42, KXRESULT_OK, KXRESULT_OK},
      {VT_BSTR, 0, L"forty", KXCOM_ERR_TYPE_MISMATCH, 0, KXCOM_ERR_TYPE_MISMATCH, KXCOM_ERR_TYPE_MISMATCH},
      {VT_BOOL, VARIANT_TRUE, nullptr, KXRESULT_OK, 1, KXRESULT_OK, KXRESULT_OK},
      {VT_EMPTY, 0, nullptr, KXCOM_ERR_TYPE_MISMATCH, 0, KXCOM_ERR_TYPE_MISMATCH, KXCOM_ERR_TYPE_MISMATCH},
      {VT_UI4, 4000000000.0, nullptr, KXCOM_ERR_OUT_OF_RANGE, 0, KXCOM_ERR_OUT_OF_RANGE, KXCOM_ERR_OUT_OF_RANGE},
  };
  for (const Case& c : cases) {
    Variant v;
    V_VT(&v) = c.vt;
    // The number must go into the union member that matches the kind; VT_EMPTY has none and takes
    // the default.
    switch (c.vt) {
      case VT_I4:
        V_I4(&v) = static_cast<LONG>(c.number);
        break;
      case VT_I2:
        V_I2(&v) = static_cast<SHORT>(c.number);
        break;
      case VT_R8:
        V_R8(&v) = c.number;
        break;
      case VT_BOOL:
        V_BOOL(&v) = static_cast<VARIANT_BOOL>(c.number);
        break;
      case VT_UI4:
        V_UI4(&v) = static_cast<ULONG>(c.number);
        break;
      case VT_BSTR:
        // The VARIANT owns this text, and its destructor frees it at the end of each pass.
        V_BSTR(&v) = SysAllocString(c.text);
        break;
      default:
        break;
    }
    // The start value shows whether a refused conversion wrote to its output: after a failure l
    // must still be -77. For s and b just the answer is checked.
    KXLONG l = -77;
    KXSHORT s = -77;
    KXBYTE b = 77;
    EXPECT_EQ(cnv.Convert(&l, &v), c.longAnswer) << c.vt << " " << c.number;
    EXPECT_EQ(l, FAILED(c.longAnswer) ? -77 : c.longValue);
    EXPECT_EQ(cnv.Convert(&s, &v), c.shortAnswer) << c.vt << " " << c.number;
    EXPECT_EQ(cnv.Convert(&b, &v), c.byteAnswer) << c.vt << " " << c.number;
  }
  // By reference, and into the other widths.
  LONG target = 123;
  Variant ref;
  // VariantClear does not free what a VT_BYREF points at, so target can live on the stack.
  V_VT(&ref) = VT_BYREF | VT_I4, V_I4REF(&ref) = &target;
  KXLONGLONG ll = 0;
  KXDOUBLE d = 0;
  KXFLOAT f = 0;
  KXULONG ul = 0;
  KXUSHORT us = 0;
  EXPECT_EQ(cnv.Convert(&ll, &ref), KXRESULT_OK);
  EXPECT_EQ(ll, 123);
  EXPECT_EQ(cnv.Convert(&d, &ref), KXRESULT_OK);
  EXPECT_EQ(d, 123.0);
  EXPECT_EQ(cnv.Convert(&f, &ref), KXRESULT_OK);
  EXPECT_EQ(cnv.Convert(&ul, &ref), KXRESULT_OK);
  EXPECT_EQ(cnv.Convert(&us, &ref), KXRESULT_OK);
  EXPECT_EQ(us, 123);
  // A reference that points nowhere is a bad argument, not a type mismatch.
  V_I4REF(&ref) = nullptr;
  EXPECT_EQ(cnv.Convert(&ll, &ref), KXCOM_ERR_BAD_ARGUMENT);
  // A VT_EMPTY source alone would answer a type mismatch, as in the table above, so BAD_ARGUMENT
  // here shows that the missing output takes precedence.
  V_VT(&ref) = VT_EMPTY;
  EXPECT_EQ(cnv.Convert(static_cast<KXLONG*>(nullptr), &ref), KXCOM_ERR_BAD_ARGUMENT);
}

// The C++ type of the argument picks the overload and so the kind of the VARIANT, which is why the
// literals carry suffixes and casts: 7L gives VT_I4, 1.5f gives VT_R4 and 2.5 gives VT_R8.
TEST_F(Conversions, NumbersToVariants) {
  Variant v;
  EXPECT_EQ(cnv.Convert(&v, 7L), KXRESULT_OK);
  EXPECT_EQ(V_VT(&v), VT_I4);
  EXPECT_EQ(V_I4(&v), 7);
  EXPECT_EQ(cnv.Convert(&v, 2.5), KXRESULT_OK);  // the old value is cleared first
  EXPECT_EQ(V_VT(&v), VT_R8);
  EXPECT_EQ(cnv.Convert(&v, 1.5f), KXRESULT_OK);
  EXPECT_EQ(V_VT(&v), VT_R4);
  EXPECT_EQ(cnv.Convert(&v, static_cast<unsigned char>(200)), KXRESULT_OK);
  EXPECT_EQ(V_VT(&v), VT_UI1);
  EXPECT_EQ(cnv.Convert(&v, static_cast<short>(-2)), KXRESULT_OK);
  EXPECT_EQ(V_VT(&v), VT_I2);
  EXPECT_EQ(cnv.Convert(&v, static_cast<unsigned short>(65535)), KXRESULT_OK);
  EXPECT_EQ(V_VT(&v), VT_UI2);
  EXPECT_EQ(cnv.Convert(&v, 4000000000UL), KXRESULT_OK);
  EXPECT_EQ(V_VT(&v), VT_UI4);
  // -1LL << 40 is -1099511627776, too large for 32 bits, so a value cut on the way would show in
  // V_I8.
  EXPECT_EQ(cnv.Convert(&v, static_cast<__int64>(-1LL << 40)), KXRESULT_OK);
  EXPECT_EQ(V_VT(&v), VT_I8);
  EXPECT_EQ(V_I8(&v), -1LL << 40);
  // The cast is needed because a bare nullptr does not say which overload is meant.
  EXPECT_EQ(cnv.Convert(static_cast<VARIANTARG*>(nullptr), 7L), KXCOM_ERR_BAD_ARGUMENT);
}

TEST_F(Conversions, Strings) {
  const wchar_t withNul[] = {L'a', 0, L'b'};
  BSTR given = SysAllocStringLen(withNul, 3);
  // SysAllocStringLen takes the length as given; SysAllocString would stop at the NUL and keep
  // only the first character.
  KXIString* s = nullptr;
  ASSERT_EQ(cnv.Convert(&s, given), KXRESULT_OK);
  KXLONG length = 0;
  s->GetLength(&length);
  EXPECT_EQ(length, 3);  // the whole BSTR, its NUL kept
  BSTR back = nullptr;
  // The caller owns the BSTR it gets back and frees it, apart from the one it gave.
  ASSERT_EQ(cnv.Convert(&back, s), KXRESULT_OK);
  EXPECT_EQ(SysStringLen(back), 3u);
  EXPECT_EQ(back[2], L'b');
  SysFreeString(back);
  s->Release();
  SysFreeString(given);

  BSTR none = nullptr;
  ASSERT_EQ(cnv.Convert(&s, none), KXRESULT_OK);  // a null BSTR is the empty text
  EXPECT_EQ(Text(s), L"");
  s->Release();
  BSTR word = SysAllocString(L"Greek \x03b1\x03b2");
  // Passes the BSTR by reference. The word is freed while s is still in use, so the text read
  // through the VARIANT below also shows that s holds its own copy.
  ASSERT_EQ(cnv.Convert(&s, static_cast<const BSTR*>(&word)), KXRESULT_OK);
  EXPECT_EQ(Text(s), L"Greek \x03b1\x03b2");
  SysFreeString(word);
  // The lines below go on using s, so this refused call has to leave the pointer as it was.
  EXPECT_EQ(cnv.Convert(&s, static_cast<const BSTR*>(nullptr)), KXCOM_ERR_BAD_ARGUMENT);

  Variant v;
  ASSERT_EQ(cnv.Convert(&v, s), KXRESULT_OK);
  EXPECT_EQ(V_VT(&v), VT_BSTR);
  EXPECT_STREQ(V_BSTR(&v), L"Greek \x03b1\x03b2");
  s->Release();
  VARIANT n = Long(-5);
  ASSERT_EQ(cnv.Convert(&s, &n), KXRESULT_OK);  // a number reads as its text
  EXPECT_EQ(Text(s), L"-5");
  s->Release();
  // An empty VARIANT reads as the empty text, whereas the number conversions refuse it.
  Variant empty;
  s = nullptr;
  EXPECT_EQ(cnv.Convert(&s, &empty), KXRESULT_OK);
  EXPECT_EQ(Text(s), L"");
  s->Release();
}

TEST_F(Conversions, CharactersAndBooleans) {
  KXCHAR c = 0;
  EXPECT_EQ(cnv.Convert(&c, static_cast<unsigned short>(0x263A)), KXRESULT_OK);
  EXPECT_EQ(c, L'\x263A');
  unsigned short unit = 0;
  EXPECT_EQ(cnv.Convert(&unit, static_cast<KXCHAR>(L'z')), KXRESULT_OK);
  EXPECT_EQ(unit, L'z');
  const unsigned short given = 65;
  EXPECT_EQ(cnv.Convert(&c, &given), KXRESULT_OK);
  EXPECT_EQ(c, L'A');
  EXPECT_EQ(cnv.Convert(&c, static_cast<const unsigned short*>(nullptr)), KXCOM_ERR_BAD_ARGUMENT);
  Variant v;
  // A character goes out as the number VT_UI2, not as a text of length one, and the same kind is
  // read back as a character.
  EXPECT_EQ(cnv.Convert(&v, static_cast<KXCHAR>(L'q')), KXRESULT_OK);
  EXPECT_EQ(V_VT(&v), VT_UI2);
  c = 0;
  EXPECT_EQ(cnv.Convert(&c, &v), KXRESULT_OK);
  EXPECT_EQ(c, L'q');

  // Starts at a value that is neither true nor false, so the conversion must really write it.
  // VARIANT_TRUE is -1 in COM but becomes 1 here, and further down 1 turns back into VARIANT_TRUE.
  int flag = 5;
  EXPECT_EQ(cnv.Convert(&flag, static_cast<short>(VARIANT_TRUE)), KXRESULT_OK);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(cnv.Convert(&flag, static_cast<short>(VARIANT_FALSE)), KXRESULT_OK);
  EXPECT_EQ(flag, 0);
  short vb = 0;
  EXPECT_EQ(cnv.Convert(&vb, 1), KXRESULT_OK);
  EXPECT_EQ(vb, VARIANT_TRUE);
  Variant text;
  V_VT(&text) = VT_BSTR, V_BSTR(&text) = SysAllocString(L"true");
  KXBOOL b = 0;
  EXPECT_EQ(cnv.Convert(&b, &text), KXRESULT_OK);
  EXPECT_EQ(b, 1);
  // The VARIANT still holds the text "true", which the conversion replaces with a VT_BOOL.
  EXPECT_EQ(cnv.Convert(&text, static_cast<KXBOOL>(0)), KXRESULT_OK);
  EXPECT_EQ(V_VT(&text), VT_BOOL);
  EXPECT_EQ(V_BOOL(&text), VARIANT_FALSE);
}

TEST_F(Conversions, Decimals) {
  KXIDecimal* d = nullptr;
  // 12.25 is exact in binary, so the round trip can be compared with EXPECT_EQ.
  ASSERT_EQ(cnv.Convert(&d, 12.25), KXRESULT_OK);
  double back = 0;
  EXPECT_EQ(cnv.Convert(&back, d), KXRESULT_OK);
  EXPECT_EQ(back, 12.25);
  Variant v;
  EXPECT_EQ(cnv.Convert(&v, d), KXRESULT_OK);
  // A decimal leaves as a VT_R8, not as a VT_DECIMAL.
  EXPECT_EQ(V_VT(&v), VT_R8);
  d->Release();
  Variant cy;
  // A CY counts ten-thousandths, so 123456 stands for 12.3456. That value is not exact in binary,
  // hence EXPECT_DOUBLE_EQ below.
  V_VT(&cy) = VT_CY, V_CY(&cy).int64 = 123456;  // 12.3456
  ASSERT_EQ(cnv.Convert(&d, static_cast<const VARIANTARG*>(&cy)), KXRESULT_OK);
  d->GetAsDouble(&back);
  EXPECT_DOUBLE_EQ(back, 12.3456);
  d->Release();
  const double infinite = INFINITY;
  // Before this call d still holds the pointer released above, so the null check after it shows
  // that a refused conversion resets the output.
  EXPECT_EQ(cnv.Convert(&d, &infinite), KXCOM_ERR_OUT_OF_RANGE);
  EXPECT_EQ(d, nullptr);
}

TEST_F(Conversions, DatesTimesAndDateTimes) {
  // The whole part counts days and the fraction is the part of a day, so .5 is 12:00.
  const DATE noon = 36526.5;  // 2000-01-01 12:00
  KXIDate* date = nullptr;
  KXITime* time = nullptr;
  KXIDateTime* both = nullptr;
  ASSERT_EQ(cnv.Convert(&date, noon), KXRESULT_OK);
  ASSERT_EQ(cnv.Convert(&time, noon), KXRESULT_OK);
  ASSERT_EQ(cnv.Convert(&both, noon), KXRESULT_OK);
  KXSHORT y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0;
  KXLONG us = 0;
  date->GetDate(&y, &m, &d);
  // Packs the three parts into one number, so a single check covers them: 2000 * 10000 + 1 * 100 +
  // 1 is 20000101.
  EXPECT_EQ(y * 10000 + m * 100 + d, 20000101);
  time->GetTime(&h, &mi, &s, &us);
  EXPECT_EQ(h * 10000 + mi * 100 + s, 120000);
  DATE back = 0;
  EXPECT_EQ(cnv.Convert(&back, date), KXRESULT_OK);
  EXPECT_EQ(back, 36526.0);  // a date has no time of day
  EXPECT_EQ(cnv.Convert(&back, time), KXRESULT_OK);
  EXPECT_DOUBLE_EQ(back, 0.5);  // a time has no day
  EXPECT_EQ(cnv.Convert(&back, both), KXRESULT_OK);
  EXPECT_DOUBLE_EQ(back, noon);
  // Before the zero day the fraction still counts from midnight: -1.25 is 29 Dec 1899 06:00.
  KXIDateTime* early = nullptr;
  // The whole part -1 is one day before 30 Dec 1899, and the fraction 0.25 * 24 gives 6 hours.
  // Rounding down to -2 instead would give 28 Dec 18:00.
  ASSERT_EQ(cnv.Convert(&early, -1.25), KXRESULT_OK);
  early->GetDate(&y, &m, &d);
  early->GetTime(&h, &mi, &s, &us);
  EXPECT_EQ(y * 10000 + m * 100 + d, 18991229);
  EXPECT_EQ(h, 6);
  EXPECT_EQ(cnv.Convert(&back, early), KXRESULT_OK);
  EXPECT_DOUBLE_EQ(back, -1.25);
  early->Release();
  Variant v;
  EXPECT_EQ(cnv.Convert(&v, both), KXRESULT_OK);
  EXPECT_EQ(V_VT(&v), VT_DATE);
  date->Release();
  ASSERT_EQ(cnv.Convert(&date, static_cast<const VARIANTARG*>(&v)), KXRESULT_OK);
  date->Release();
  time->Release();
  both->Release();
  KXIDate* none = nullptr;
  EXPECT_EQ(cnv.Convert(&none, 1e10), KXCOM_ERR_OUT_OF_RANGE);
  // NaN fails every ordinary comparison with a limit, so it gets a check of its own besides the
  // too large 1e10.
  EXPECT_EQ(cnv.Convert(&none, static_cast<DATE>(NAN)), KXCOM_ERR_OUT_OF_RANGE);
  // The VT_DATE held until now owns no memory, so it can be overwritten without VariantClear.
  V_VT(&v) = VT_BSTR, V_BSTR(&v) = SysAllocString(L"2024-02-29");
  EXPECT_EQ(cnv.Convert(&none, static_cast<const VARIANTARG*>(&v)), KXRESULT_OK);
  none->Release();
  // Frees the first text, whose pointer the next line overwrites. 2023 has no 29 February, and a
  // text that is no date is a type mismatch, not out of range.
  VariantClear(&v);
  V_VT(&v) = VT_BSTR, V_BSTR(&v) = SysAllocString(L"2023-02-29");
  EXPECT_EQ(cnv.Convert(&none, static_cast<const VARIANTARG*>(&v)), KXCOM_ERR_TYPE_MISMATCH);
}

// Takes the lowest and highest index of each dimension, both included: {5, 7} becomes 3 elements
// from 5 on. The elements start at zero, and the caller destroys the array.
SAFEARRAY* Longs(std::vector<std::pair<LONG, LONG>> bounds) {
  std::vector<SAFEARRAYBOUND> b;
  for (auto& p : bounds) b.push_back({static_cast<ULONG>(p.second - p.first + 1), p.first});
  SAFEARRAY* sa = SafeArrayCreate(VT_I4, static_cast<UINT>(b.size()), b.data());
  return sa;
}

TEST_F(Conversions, ArraysRoundTripTheirShape) {
  // An unbounded array takes a one-dimensional SAFEARRAY's items in order.
  SAFEARRAY* sa = Longs({{5, 7}});
  for (LONG i = 5; i <= 7; ++i) {
    LONG value = i * 10;
    SafeArrayPutElement(sa, &i, &value);
  }
  KXIArray* array = nullptr;
  ASSERT_EQ(cnv.Convert(&array, sa, KXValueTypeLong, FALSE, 1, nullptr), KXRESULT_OK);
  KXLONG count = 0;
  array->GetCount(&count);
  EXPECT_EQ(count, 3);
  KXIValue* item = nullptr;
  // GetItem counts from 0 whatever the bounds were, so item 2 is the one stored at index 7, with
  // the value 70.
  ASSERT_EQ(array->GetItem(2, &item), KXRESULT_OK);
  KXLONG n = 0;
  item->GetValueAsLong(&n);
  EXPECT_EQ(n, 70);
  item->Release();
  SAFEARRAY* out = nullptr;
  // The unbounded array did not keep the lower bound 5, so the new SAFEARRAY runs from 1 to 3
  // instead of 5 to 7.
  ASSERT_EQ(cnv.Convert(&out, array, KXValueTypeLong, FALSE), KXRESULT_OK);
  LONG low = 0, high = 0;
  SafeArrayGetLBound(out, 1, &low);
  SafeArrayGetUBound(out, 1, &high);
  EXPECT_EQ(low, 1);  // Korlang's unbounded arrays count from 1
  EXPECT_EQ(high, 3);
  VARTYPE vt = 0;
  SafeArrayGetVartype(out, &vt);
  EXPECT_EQ(vt, VT_I4);
  SafeArrayDestroy(out);
  array->Release();
  SafeArrayDestroy(sa);

  // A bounded two-dimensional array, 1 to 3 by 0 to 4: the declared shape and the same items.
  sa = Longs({{1, 3}, {0, 4}});
  for (LONG i = 1; i <= 3; ++i)
    for (LONG j = 0; j <= 4; ++j) {
      LONG at[2] = {i, j}, value = i * 100 + j;
      SafeArrayPutElement(sa, at, &value);
    }
  KXLONG bounds[4] = {1, 3, 0, 4};
  ASSERT_EQ(cnv.Convert(&array, &sa, KXValueTypeLong, TRUE, 2, bounds), KXRESULT_OK);
  array->GetCount(&count);
  EXPECT_EQ(count, 15);
  // A SAFEARRAY stores its first dimension fastest, so the conversion has to reorder the items:
  // copied straight from memory, index 8 would hold 302 instead of 203.
  ASSERT_EQ(array->GetItem(1 * 5 + 3, &item), KXRESULT_OK);  // row 2, column 3: the last dimension fastest
  item->GetValueAsLong(&n);
  EXPECT_EQ(n, 203);
  item->Release();
  Variant v;
  ASSERT_EQ(cnv.Convert(&v, array, KXValueTypeLong, TRUE), KXRESULT_OK);
  EXPECT_EQ(V_VT(&v), VT_ARRAY | VT_I4);
  // The far corner, row 3 and column 4, can be reached only if both bounds survived the way back;
  // its value is 3 * 100 + 4.
  LONG at[2] = {3, 4}, value = 0;
  SafeArrayGetElement(V_ARRAY(&v), at, &value);
  EXPECT_EQ(value, 304);
  array->Release();
  // Another shape than the declared one is refused; so is a two-dimensional one for an
  // unbounded array.
  KXLONG other[4] = {1, 2, 0, 4};
  // A pointer that is not null and is never followed, so the check below proves that a refused
  // conversion sets the output to null.
  array = reinterpret_cast<KXIArray*>(1);
  EXPECT_EQ(cnv.Convert(&array, &sa, KXValueTypeLong, TRUE, 2, other), KXCOM_ERR_OUT_OF_RANGE);
  EXPECT_EQ(array, nullptr);
  EXPECT_EQ(cnv.Convert(&array, sa, KXValueTypeLong, FALSE, 1, nullptr), KXCOM_ERR_TYPE_MISMATCH);
  SafeArrayDestroy(sa);
  // Items that do not convert.
  BSTR word = SysAllocString(L"x");
  SAFEARRAY* texts = SafeArrayCreateVector(VT_BSTR, 0, 1);
  LONG zero = 0;
  // The array stores its own copy of the word, so both are freed at the end.
  SafeArrayPutElement(texts, &zero, word);
  EXPECT_EQ(cnv.Convert(&array, texts, KXValueTypeLong, FALSE, 1, nullptr), KXCOM_ERR_TYPE_MISMATCH);
  // The same array that failed as numbers succeeds as texts, so the refusal came from the item "x"
  // and not from the array.
  ASSERT_EQ(cnv.Convert(&array, texts, KXValueTypeString, FALSE, 1, nullptr), KXRESULT_OK);
  array->Release();
  SafeArrayDestroy(texts);
  SysFreeString(word);
}

TEST_F(Conversions, Blobs) {
  SAFEARRAY* sa = SafeArrayCreateVector(VT_UI1, 0, 4);
  BYTE* data = nullptr;
  // The data stays locked until SafeArrayUnaccessData, and a locked array cannot be destroyed.
  SafeArrayAccessData(sa, reinterpret_cast<void**>(&data));
  // Begins with a zero byte, so code that treated the data as text would find length 0, and 0xfe
  // checks that bytes stay unsigned.
  memcpy(data, "\x00\x01\xfe\xff", 4);
  SafeArrayUnaccessData(sa);
  KXIBlob* blob = nullptr;
  ASSERT_EQ(cnv.Convert(&blob, &sa), KXRESULT_OK);
  KXLONG length = 0;
  const KXBYTE* bytes = nullptr;
  blob->GetLength(&length);
  blob->GetData(&bytes);
  ASSERT_EQ(length, 4);
  EXPECT_EQ(bytes[2], 0xfe);
  SAFEARRAY* out = nullptr;
  ASSERT_EQ(cnv.Convert(&out, blob), KXRESULT_OK);
  EXPECT_EQ(out->rgsabound[0].cElements, 4u);
  SafeArrayDestroy(out);
  Variant v;
  ASSERT_EQ(cnv.Convert(&v, blob), KXRESULT_OK);
  EXPECT_EQ(V_VT(&v), VT_ARRAY | VT_UI1);
  blob->Release();
  // The first blob is already released, so these bytes come from the VARIANT's own array.
  ASSERT_EQ(cnv.Convert(&blob, static_cast<const VARIANTARG*>(&v)), KXRESULT_OK);
  blob->GetLength(&length);
  EXPECT_EQ(length, 4);
  blob->Release();
  SafeArrayDestroy(sa);
  // Not bytes.
  SAFEARRAY* longs = Longs({{0, 1}});
  // Two VT_I4 elements are refused rather than read as eight raw bytes.
  EXPECT_EQ(cnv.Convert(&blob, &longs), KXCOM_ERR_TYPE_MISMATCH);
  SafeArrayDestroy(longs);
  SAFEARRAY* none = nullptr;
  ASSERT_EQ(cnv.Convert(&blob, &none), KXRESULT_OK);  // no SAFEARRAY is the empty blob
  blob->GetLength(&length);
  EXPECT_EQ(length, 0);
  blob->Release();
}

TEST_F(Conversions, TheRuntimesOwnArraysForUserDataServers) {
  KXArray<KXLONG> given;
  // The count has to be set before the elements are assigned by index.
  ASSERT_TRUE(given.SetCount(3));
  given[0] = 4, given[1] = 5, given[2] = 6;
  KXIArray* array = nullptr;
  ASSERT_EQ(cnv.Convert(&array, given, KXValueTypeLong, FALSE, 1, nullptr), KXRESULT_OK);
  KXArray<KXLONG> back;
  ASSERT_EQ(cnv.Convert(&back, array, KXValueTypeLong, FALSE), KXRESULT_OK);
  // The conversion sizes the empty array itself; the ASSERT stops the test before back[2] if the
  // count is wrong.
  ASSERT_EQ(back.GetCount(), 3);
  EXPECT_EQ(back[2], 6);
  array->Release();
  KXArray<unsigned char> bytes;
  bytes.SetCount(2);
  bytes[0] = 9, bytes[1] = 8;
  KXIBlob* blob = nullptr;
  // A byte array needs no element kind or bounds to become a blob, unlike the KXLONG array above.
  ASSERT_EQ(cnv.Convert(&blob, bytes), KXRESULT_OK);
  KXArray<unsigned char> again;
  ASSERT_EQ(cnv.Convert(&again, blob), KXRESULT_OK);
  EXPECT_EQ(again.GetCount(), 2);
  EXPECT_EQ(again[1], 8);
  blob->Release();
}

}  // namespace
