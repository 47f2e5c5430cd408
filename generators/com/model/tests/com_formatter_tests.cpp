// The COM type formatter per Korlang type and mode: the C++, IDL and return texts, the
// conversion and delete answers, and the VARTYPE of each type.
#include <gtest/gtest.h>

#include <string>

#include "../../../../appserver/framework/tests/reflection_doubles.h"
#include "model/com_formatter.h"

namespace {

// It has the category of a class and differs from a plain doubles::Type only in this answer. That
// one answer decides between VT_DISPATCH, as for n_order in kRows, and no VARTYPE at all.
struct Structure : doubles::Type {
  Structure() : Type(L"s_point", KXI_CATEGORY_CLASS) {}
  HRESULT __stdcall GetIsStructure(int* out) override { return doubles::Answer(out, 1); }
};

// Turns a call that hands out a string into a plain value: a failed call becomes "<fail>", so
// success and text are checked in one comparison. The string is released here, also when the call
// failed but still set it.
template <class Call>
std::wstring TextOf(Call call) {
  KXIString* text = nullptr;
  HRESULT result = call(&text);
  std::wstring value = SUCCEEDED(result) ? doubles::TextOf(text) : L"<fail>";
  if (text) text->Release();
  return value;
}

// The expected answers for one type. The need for a delete is checked in automation mode only, and
// a vt of 0xFFFF means that the mapping has to fail.
struct Row {
  const wchar_t* type;
  int category;
  const wchar_t* automation;  // GetTypeName, automation mode
  const wchar_t* runtime;     // GetTypeName, run-time mode
  const wchar_t* idl;         // GetIdlVariableTypeName of a scalar, automation mode
  int convertAuto, convertRuntime, needsDelete;
  VARTYPE vt;
};

// character and unsignedinteger share their automation text and VT_UI2, yet only character needs
// conversion, so the text alone doesn't settle that answer. The date types and decimal are
// converted to plain values and need no delete, while string, blob and n_order do. Only blob and
// n_order need conversion in run-time mode too.
const Row kRows[] = {
    {L"boolean", 0, L"VARIANT_BOOL", L"KXBOOL", L"VARIANT_BOOL", 1, 0, 0, VT_BOOL},
    {L"character", 0, L"unsigned short", L"KXCHAR", L"unsigned short", 1, 0, 0, VT_UI2},
    {L"byte", 0, L"unsigned char", L"KXBYTE", L"unsigned char", 0, 0, 0, VT_UI1},
    {L"integer", 0, L"short", L"KXSHORT", L"short", 0, 0, 0, VT_I2},
    {L"unsignedinteger", 0, L"unsigned short", L"KXUSHORT", L"unsigned short", 0, 0, 0, VT_UI2},
    {L"long", 0, L"long", L"KXLONG", L"long", 0, 0, 0, VT_I4},
    {L"unsignedlong", 0, L"unsigned long", L"KXULONG", L"unsigned long", 0, 0, 0, VT_UI4},
    {L"longlong", 0, L"__int64", L"KXLONGLONG", L"__int64", 0, 0, 0, VT_I8},
    {L"real", 0, L"float", L"KXFLOAT", L"float", 0, 0, 0, VT_R4},
    {L"double", 0, L"double", L"KXDOUBLE", L"double", 0, 0, 0, VT_R8},
    {L"decimal", 0, L"double", L"KXIDecimal*", L"double", 1, 0, 0, VT_R8},
    {L"string", 0, L"BSTR", L"KXIString*", L"BSTR", 1, 0, 1, VT_BSTR},
    {L"date", 0, L"DATE", L"KXIDate*", L"DATE", 1, 0, 0, VT_DATE},
    {L"time", 0, L"DATE", L"KXITime*", L"DATE", 1, 0, 0, VT_DATE},
    {L"datetime", 0, L"DATE", L"KXIDateTime*", L"DATE", 1, 0, 0, VT_DATE},
    {L"blob", 0, L"SAFEARRAY **", L"KXArray<unsigned char>", L"SAFEARRAY(unsigned char) *", 1, 1, 1, VT_ARRAY | VT_UI1},
    {L"e_color", 1, L"e_color", L"e_color", L"e_color", 0, 0, 0, 0xFFFF},
    {L"n_order", 2, L"LPDISPATCH", L"KXIInstance*", L"IDispatch *", 1, 1, 1, VT_DISPATCH},
};

TEST(ComFormatter, TypeTextsPerTypeAndMode) {
  KXCOMFormatter automation(1);
  KXCOMFormatter runtime(0);
  for (const Row& row : kRows) {
    doubles::Type type(row.type, row.category);
    doubles::Variable scalar;
    scalar.name = L"v";
    scalar.type = &type;
    EXPECT_EQ(TextOf([&](KXIString** t) { return automation.GetTypeName(&type, t); }), row.automation) << row.type;
    EXPECT_EQ(TextOf([&](KXIString** t) { return runtime.GetTypeName(&type, t); }), row.runtime) << row.type;
    EXPECT_EQ(TextOf([&](KXIString** t) { return automation.GetVariableTypeName(&scalar, t); }), row.automation)
        << row.type;
    EXPECT_EQ(TextOf([&](KXIString** t) { return automation.GetIdlVariableTypeName(&scalar, t); }), row.idl)
        << row.type;
    // In run-time mode the IDL text is the same as the C++ one, which is why Row has no column of
    // its own for it.
    EXPECT_EQ(TextOf([&](KXIString** t) { return runtime.GetIdlVariableTypeName(&scalar, t); }), row.runtime)
        << row.type;
    // The return text follows the idl column even though the formatter is asked for no IDL:
    // n_order returns "IDispatch *", not the "LPDISPATCH" of GetTypeName, and blob returns
    // "SAFEARRAY(unsigned char) *", not "SAFEARRAY **".
    const std::wstring returned =
        row.category == 0 && std::wstring(row.type) == L"blob" ? L"SAFEARRAY(unsigned char) *" : std::wstring(row.idl);
    EXPECT_EQ(TextOf([&](KXIString** t) { return automation.GetReturnTypeName(&type, t); }), returned) << row.type;

    // An array of the type.
    doubles::Variable array;
    array.name = L"a";
    array.type = &type;
    array.arrayKind = KXI_ARRAY_UNBOUNDED;
    EXPECT_EQ(TextOf([&](KXIString** t) { return automation.GetVariableTypeName(&array, t); }), L"SAFEARRAY **");
    // An array's IDL text wraps the element's. A long gives "SAFEARRAY(long) *"; a blob is itself
    // a SAFEARRAY and loses its own " *" inside, giving "SAFEARRAY(SAFEARRAY(unsigned char)) *".
    // Only the blob row has this vt, so it serves to pick that row.
    const std::wstring element = row.vt == (VT_ARRAY | VT_UI1) ? L"SAFEARRAY(unsigned char)" : row.idl;
    EXPECT_EQ(TextOf([&](KXIString** t) { return automation.GetIdlVariableTypeName(&array, t); }),
              L"SAFEARRAY(" + element + L") *");
    // The run-time text nests in the same way, but without a special case: KXArray<KXLONG> for a
    // long, KXArray<KXArray<unsigned char>> for a blob.
    EXPECT_EQ(TextOf([&](KXIString** t) { return runtime.GetVariableTypeName(&array, t); }),
              std::wstring(L"KXArray<") + row.runtime + L">");

    // Neither 0 nor 1 is expected to be left over from -1, so a first call that reports S_OK
    // without writing its answer fails the check.
    int32_t needs = -1;
    ASSERT_EQ(automation.NeedsConversion(&type, &needs), S_OK) << row.type;
    EXPECT_EQ(needs, row.convertAuto) << row.type;
    ASSERT_EQ(runtime.NeedsConversion(&type, &needs), S_OK) << row.type;
    EXPECT_EQ(needs, row.convertRuntime) << row.type;
    ASSERT_EQ(automation.NeedsDelete(&type, &needs), S_OK);
    EXPECT_EQ(needs, row.needsDelete) << row.type;
    // An array needs conversion and delete whatever its element is: a long alone needs no
    // conversion in run-time mode, an array of long does.
    ASSERT_EQ(runtime.VariableNeedsConversion(&array, &needs), S_OK);
    EXPECT_EQ(needs, 1);
    ASSERT_EQ(runtime.VariableNeedsDelete(&array, &needs), S_OK);
    EXPECT_EQ(needs, 1);

    // vt starts at 0, so the e_color row also proves that a failing call writes 0xFFFF instead of
    // leaving the caller's value alone. That is why the result is tested after the value and not
    // asserted first.
    VARTYPE vt = 0;
    HRESULT mapped = KXCOMMapTypeToVarType(&type, &vt);
    EXPECT_EQ(vt, row.vt) << row.type;
    EXPECT_EQ(SUCCEEDED(mapped), row.vt != 0xFFFF) << row.type;
  }
}

TEST(ComFormatter, VoidBlobAndElementTypes) {
  KXCOMFormatter automation(1);
  KXCOMFormatter runtime(0);
  doubles::Type none(L"", KXI_CATEGORY_SIMPLE);
  EXPECT_EQ(TextOf([&](KXIString** t) { return automation.GetReturnTypeName(&none, t); }), L"void");
  EXPECT_EQ(TextOf([&](KXIString** t) { return runtime.GetReturnTypeName(&none, t); }), L"void");
  VARTYPE vt = 0;
  // A type that stands for no return value still maps with success, to VT_VOID, so callers can't
  // take success to mean that there is a value to pass.
  EXPECT_EQ(KXCOMMapTypeToVarType(&none, &vt), S_OK);
  EXPECT_EQ(vt, VT_VOID);

  doubles::Type blob(L"blob", KXI_CATEGORY_SIMPLE);
  // In run-time mode a blob has one text everywhere, as return type, variable and IDL variable.
  // Automation mode gives it different texts by place, as the table test shows.
  EXPECT_EQ(TextOf([&](KXIString** t) { return runtime.GetReturnTypeName(&blob, t); }), L"KXArray<unsigned char>");
  doubles::Variable bytes;
  bytes.name = L"b";
  bytes.type = &blob;
  EXPECT_EQ(TextOf([&](KXIString** t) { return runtime.GetVariableTypeName(&bytes, t); }), L"KXArray<unsigned char>");
  EXPECT_EQ(TextOf([&](KXIString** t) { return runtime.GetIdlVariableTypeName(&bytes, t); }),
            L"KXArray<unsigned char>");

  // The element accessor of an array is its type's, the variable's own "Array".
  doubles::Type number(L"long", KXI_CATEGORY_SIMPLE);
  doubles::Variable numbers;
  numbers.name = L"n";
  numbers.type = &number;
  numbers.arrayKind = KXI_ARRAY_BOUNDED;
  // The two names answer different questions about the same variable: "Long" is for reading one
  // element, "Array" for reading the variable as a whole. The native type is the interface
  // KXIArray, not the KXArray<...> template of the run-time texts.
  EXPECT_EQ(TextOf([&](KXIString** t) { return automation.GetElementValueTypeName(&numbers, t); }), L"Long");
  EXPECT_EQ(TextOf([&](KXIString** t) { return automation.GetVariableValueAccessorName(&numbers, t); }), L"Array");
  EXPECT_EQ(TextOf([&](KXIString** t) { return automation.GetNativeVariableTypeName(&numbers, t); }), L"KXIArray");

  // A structure has no COM type; neither has a type the run-time does not know.
  Structure point;
  // vt still holds VT_VOID from above, so 0xFFFF here was written by this failing call.
  EXPECT_EQ(KXCOMMapTypeToVarType(&point, &vt), KXG_FAIL);
  EXPECT_EQ(vt, 0xFFFF);
  // The category is a valid one and only the name is unknown, so the failure comes from the lookup
  // of the name, for the text as well as for the VARTYPE.
  doubles::Type unknown(L"nosuchtype", KXI_CATEGORY_SIMPLE);
  EXPECT_EQ(TextOf([&](KXIString** t) { return automation.GetTypeName(&unknown, t); }), L"<fail>");
  EXPECT_TRUE(FAILED(KXCOMMapTypeToVarType(&unknown, &vt)));
  // A null type gives E_INVALIDARG from this free function, whereas the formatter's methods answer
  // null with KXG_FAIL.
  EXPECT_EQ(KXCOMMapTypeToVarType(nullptr, &vt), E_INVALIDARG);
}

TEST(ComFormatter, ScopedNameAndFailures) {
  // A type with a settable enclosing type. As with a COM out parameter, the caller gets a
  // reference it must release; null with a result of 0 means that the type is outermost, which
  // ends the walk outwards.
  struct Nested : doubles::Type {
    doubles::Type* outer = nullptr;
    using Type::Type;
    HRESULT __stdcall GetEnclosingType(KXITypeDef** out) override {
      *out = outer;
      if (outer) outer->AddRef();
      return 0;
    }
  };
  Nested outer(L"n_outer", KXI_CATEGORY_CLASS);
  Nested inner(L"e_state", KXI_CATEGORY_ENUMERATION);
  inner.outer = &outer;
  KXCOMFormatter formatter(1);
  // The name is built from the outside in and joined with "_": e_state inside n_outer gives
  // n_outer_e_state.
  EXPECT_EQ(TextOf([&](KXIString** t) { return formatter.GetScopedName(&inner, t); }), L"n_outer_e_state");
  // Counts back at 0 show that the formatter released each reference it took while walking
  // outwards, on the enclosing type as well as on the one passed in.
  EXPECT_EQ(inner.refs, 0);
  EXPECT_EQ(outer.refs, 0);

  doubles::Type broken(L"long", KXI_CATEGORY_SIMPLE);
  // The name "long" is known, so it is the failing category query alone that makes GetTypeName
  // fail. text must stay null then, because a caller that sees a failure has no string to release.
  broken.failCategory = true;
  KXIString* text = nullptr;
  EXPECT_TRUE(FAILED(formatter.GetTypeName(&broken, &text)));
  EXPECT_EQ(text, nullptr);
  // A null type and a null out pointer are both answered with KXG_FAIL and not dereferenced.
  EXPECT_EQ(formatter.GetTypeName(nullptr, &text), KXG_FAIL);
  EXPECT_EQ(formatter.GetTypeName(&broken, nullptr), KXG_FAIL);
  int32_t needs = 0;
  EXPECT_EQ(formatter.NeedsConversion(nullptr, &needs), KXG_FAIL);
}

}  // namespace
