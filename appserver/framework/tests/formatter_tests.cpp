// The formatter base's native type names, value accessor names and interface flags.
#include <gtest/gtest.h>

#include "kxframework/kxg_formatter.h"
#include "reflection_doubles.h"

namespace {

using doubles::TextOf;
using doubles::Type;
using doubles::Variable;

// The name a slot answers: the text, "(none)" for success without a string, "(fail)".
template <class Call>
std::wstring NameOf(Call call) {
  KXIString* name = nullptr;
  const HRESULT result = call(&name);
  if (FAILED(result)) return L"(fail)";
  if (!name) return L"(none)";
  std::wstring text = TextOf(name);
  name->Release();
  return text;
}

TEST(Formatter, TypesMapToTheRunTimesNativeNames) {
  struct Case {
    const wchar_t* name;
    int category;
    const wchar_t* native;
    const wchar_t* accessor;
    int isInterface;
  };
  const Case cases[] = {
      {L"boolean", 0, L"KXBOOL", L"Boolean", 0},
      {L"character", 0, L"KXCHAR", L"Char", 0},
      {L"byte", 0, L"KXBYTE", L"Byte", 0},
      {L"integer", 0, L"KXSHORT", L"Short", 0},
      {L"unsignedinteger", 0, L"KXUSHORT", L"UShort", 0},
      {L"long", 0, L"KXLONG", L"Long", 0},
      {L"unsignedlong", 0, L"KXULONG", L"ULong", 0},
      {L"longlong", 0, L"KXLONGLONG", L"Longlong", 0},
      {L"real", 0, L"KXFLOAT", L"Float", 0},
      {L"double", 0, L"KXDOUBLE", L"Double", 0},
      {L"decimal", 0, L"KXIDecimal", L"Decimal", 1},
      {L"string", 0, L"KXIString", L"String", 1},
      {L"date", 0, L"KXIDate", L"Date", 1},
      {L"time", 0, L"KXITime", L"Time", 1},
      {L"datetime", 0, L"KXIDateTime", L"DateTime", 1},
      {L"blob", 0, L"KXIBlob", L"Blob", 1},
      {L"", 0, L"KXVOID", L"(none)", 0},
      {L"any", 0, L"", L"(none)", 1},
      {L"String", 0, L"", L"(none)", 1},  // names compare exactly
      {L"colour", 1, L"KXIInstance", L"ULong", 0},
      {L"n_order", 2, L"KXIInstance", L"Instance", 1},
      {L"long", 7, L"KXLONG", L"Long", -1},  // another category: simple, but no interface answer
  };
  KXGFormatter formatter;
  for (const Case& c : cases) {
    Type type{c.name, c.category};
    EXPECT_EQ(NameOf([&](KXIString** n) { return formatter.GetNativeTypeName(&type, n); }), c.native) << c.name;
    EXPECT_EQ(NameOf([&](KXIString** n) { return formatter.GetValueAccessorName(&type, n); }), c.accessor) << c.name;
    int flag = -1;
    EXPECT_EQ(formatter.IsInterfaceType(&type, &flag), 0);
    EXPECT_EQ(flag, c.isInterface) << c.name;
    // A variable of the type answers the same unless it is an array.
    Variable variable;
    variable.type = &type;
    EXPECT_EQ(NameOf([&](KXIString** n) { return formatter.GetNativeVariableTypeName(&variable, n); }), c.native);
    for (int kind : {KXI_ARRAY_UNBOUNDED, KXI_ARRAY_BOUNDED}) {
      variable.arrayKind = kind;
      EXPECT_EQ(NameOf([&](KXIString** n) { return formatter.GetNativeVariableTypeName(&variable, n); }), L"KXIArray");
      EXPECT_EQ(NameOf([&](KXIString** n) { return formatter.GetVariableValueAccessorName(&variable, n); }), L"Array");
      flag = 0;
      EXPECT_EQ(formatter.IsInterfaceVariable(&variable, &flag), 0);
      EXPECT_EQ(flag, 1);
    }
    EXPECT_EQ(type.refs, 0);
  }
}

TEST(Formatter, NullArgumentsAndTheTargetNamesFail) {
  KXGFormatter formatter;
  Type type{L"long", 0};
  Variable variable;
  variable.type = &type;
  KXIString* name = nullptr;
  int flag = 0;
  EXPECT_EQ(formatter.GetNativeTypeName(nullptr, &name), KXG_FAIL);
  EXPECT_EQ(formatter.GetNativeTypeName(&type, nullptr), KXG_FAIL);
  EXPECT_EQ(formatter.GetValueAccessorName(nullptr, &name), KXG_FAIL);
  EXPECT_EQ(formatter.GetNativeVariableTypeName(nullptr, &name), KXG_FAIL);
  EXPECT_EQ(formatter.IsInterfaceType(nullptr, &flag), KXG_FAIL);
  EXPECT_EQ(formatter.IsInterfaceVariable(&variable, nullptr), KXG_FAIL);
  EXPECT_EQ(formatter.GetScopedName(&type, &name), KXG_FAIL);
  EXPECT_EQ(formatter.GetTypeName(&type, &name), KXG_FAIL);
  EXPECT_EQ(formatter.GetVariableTypeName(&variable, &name), KXG_FAIL);
  // A variable whose type cannot be had.
  variable.failTypeInfo = true;
  EXPECT_EQ(formatter.GetNativeVariableTypeName(&variable, &name), KXG_FAIL);
  EXPECT_EQ(name, nullptr);
}

}  // namespace
