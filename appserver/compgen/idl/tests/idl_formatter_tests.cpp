// IDL type naming: the type table and the result-set names, scoped names of nested types,
// type support classes, void and user types, type-code letters, array dimensions, the
// length cut of variable type names, failing queries and the basic type names.
#include <gtest/gtest.h>

#include <string>

#include "idl_doubles.h"
#include "idl_formatter.h"

namespace {

using idl_tests::ArrayDouble;
using idl_tests::Take;
using idl_tests::TypeDouble;
using idl_tests::VariableDouble;

// Names the type with a new formatter and checks the status. The pointer starts as the invalid
// value 1, so a failing call has to null it itself: only then does Take give "<null>" instead of
// following a bad pointer.
std::wstring TypeName(TypeDouble& type, HRESULT expected = S_OK) {
  KXOCGFormatter formatter;
  KXIString* name = reinterpret_cast<KXIString*>(1);
  EXPECT_EQ(formatter.GetTypeName(&type, &name), expected) << testing::PrintToString(type.name());
  return Take(name);
}

}  // namespace

// Simple types are looked up by exact name and fail when unknown. Enumerations and classes keep
// their own names, except for the result-set names, which count only for classes.
TEST(IdlFormatter, TypeNames) {
  const struct {
    const wchar_t* name;
    int category;
    // Null here means that the call must fail with KXG_FAIL and hand out no string.
    const wchar_t* idl;
  } cases[] = {
      {L"boolean", 0, L"boolean"},
      {L"character", 0, L"char"},
      {L"integer", 0, L"short"},
      {L"unsignedinteger", 0, L"unsigned short"},
      {L"long", 0, L"long"},
      {L"unsignedlong", 0, L"unsigned long"},
      {L"real", 0, L"float"},
      {L"double", 0, L"double"},
      {L"decimal", 0, L"BCD::Decimal"},
      {L"string", 0, L"string"},
      {L"date", 0, L"MJD::Date"},
      {L"time", 0, L"MJD::Time"},
      {L"datetime", 0, L"MJD::Timestamp"},
      {L"blob", 0, L"BCD::Binary"},
      {L"void", 0, L"void"},
      {L"", 0, L"void"},
      {L"longlong", 0, L"long long"},
      {L"byte", 0, L"octet"},
      {L"\x0001"
       L"datetime",
       0, L"MJD::Timestamp"},  // the mark is no part of the name
      {L"Long", 0, nullptr},   // exact names only
      {L"cursor", 0, nullptr},
      {L"\x0001", 0, L"void"},
      {L"alignment", 1, L"alignment"},  // an enumeration's own name
      {L"n_order", 2, L"n_order"},
      {L"resultset", 2, L"TabularResults::ResultSet"},
      {L"_typedef`resultset", 2, L"TabularResults::ResultSet"},
      {L"resultsets", 2, L"TabularResults::ResultSets"},
      {L"_typedef`resultsets", 2, L"TabularResults::ResultSets"},
      {L"ResultSet", 2, L"ResultSet"},
      {L"resultset", 0, nullptr},  // a simple type of that name is none of the table's
      {L"any", 0, nullptr},
      {L"boolean", 7, L"boolean"},  // other categories are simple types
  };
  for (const auto& c : cases) {
    TypeDouble type(c.name, c.category);
    EXPECT_EQ(TypeName(type, c.idl ? S_OK : KXG_FAIL), c.idl ? c.idl : L"<null>")
        << testing::PrintToString(std::wstring(c.name));
  }
  // The type's own name keeps its mark.
  TypeDouble marked(
      L"\x0001"
      L"long",
      0);
  EXPECT_EQ(TypeName(marked), L"long");
  EXPECT_EQ(marked.name(),
            L"\x0001"
            L"long");
}

// Builds z inside y inside x. The scoped name runs from the outermost type inwards, joined by
// underscores, and for a nested class GetTypeName gives that same form.
TEST(IdlFormatter, ScopedNamesJoinTheEnclosingTypes) {
  TypeDouble x(L"w_x", 2);
  TypeDouble y(L"uo_y", 2, 0, &x);
  TypeDouble z(L"cb_z", 2, 0, &y);
  KXOCGFormatter formatter;
  KXIString* name = nullptr;
  ASSERT_EQ(formatter.GetScopedName(&z, &name), S_OK);
  EXPECT_EQ(Take(name), L"w_x_uo_y_cb_z");
  EXPECT_EQ(TypeName(y), L"w_x_uo_y");
  // A nested result-set name keeps its scope: it is no result-set name then.
  TypeDouble nested(L"resultset", 2, 0, &x);
  EXPECT_EQ(TypeName(nested), L"w_x_resultset");
  // The walk outwards receives a reference to each enclosing type; both counts back at 1 show that
  // it released them.
  EXPECT_EQ(x.refs(), 1u);
  EXPECT_EQ(y.refs(), 1u);
}

// By these rows, support is 1 for the name "any" whatever its category, 2 for other system types
// that are not simple, and 0 for the rest, result sets included. Only a simple type named "" or
// "void" is void, so a class called void is a user type.
TEST(IdlFormatter, SupportVoidAndUserTypes) {
  KXOCGFormatter formatter;
  const struct {
    const wchar_t* name;
    int category, system;
    int support, isVoid, user;
  } cases[] = {
      {L"any", 0, 0, 1, 0, 0},       {L"long", 0, 0, 0, 0, 0},      {L"", 0, 0, 0, 1, 0},
      {L"void", 0, 0, 0, 1, 0},      {L"void", 2, 0, 0, 0, 1},      {L"n_order", 2, 0, 0, 0, 1},
      {L"window", 2, 1, 2, 0, 1},    {L"resultset", 2, 1, 0, 0, 1}, {L"_typedef`resultsets", 2, 1, 0, 0, 1},
      {L"alignment", 1, 1, 2, 0, 1}, {L"any", 2, 1, 1, 0, 1},       {L"odd", 5, 0, 0, 0, -7},
  };
  for (const auto& c : cases) {
    TypeDouble type(c.name, c.category, c.system);
    // -7 is an answer none of the calls gives, so it shows an out value left alone. The "odd" row
    // expects exactly that: for category 5 IsUserType succeeds without writing its flag.
    int support = -7, isVoid = -7, user = -7;
    EXPECT_EQ(formatter.GetTypeSupport(&type, &support), S_OK);
    EXPECT_EQ(formatter.IsVoidType(&type, &isVoid), S_OK);
    EXPECT_EQ(formatter.IsUserType(&type, &user), S_OK);
    EXPECT_EQ(support, c.support) << testing::PrintToString(std::wstring(c.name));
    EXPECT_EQ(isVoid, c.isVoid) << testing::PrintToString(std::wstring(c.name));
    EXPECT_EQ(user, c.user) << testing::PrintToString(std::wstring(c.name));
    // The variable forms answer for the variable's type.
    VariableDouble variable(&type);
    // Set back to -7 so that the variable forms cannot pass on values left over from the type
    // forms.
    support = isVoid = user = -7;
    EXPECT_EQ(formatter.GetVariableTypeSupport(&variable, &support), S_OK);
    EXPECT_EQ(formatter.IsVoidVariable(&variable, &isVoid), S_OK);
    EXPECT_EQ(formatter.IsUserTypeVariable(&variable, &user), S_OK);
    EXPECT_EQ(support, c.support);
    EXPECT_EQ(isVoid, c.isVoid);
    EXPECT_EQ(user, c.user);
  }
}

// Names are matched exactly, and here "" has a letter while "void" has none.
TEST(IdlFormatter, TypeCodeLetters) {
  KXOCGFormatter formatter;
  const struct {
    const wchar_t* name;
    wchar_t letter;
  } cases[] = {{L"boolean", L'B'},  {L"character", L'H'},    {L"integer", L'I'}, {L"unsignedinteger", L'N'},
               {L"long", L'L'},     {L"unsignedlong", L'U'}, {L"real", L'F'},    {L"double", L'D'},
               {L"decimal", L'M'},  {L"string", L'S'},       {L"date", L'Y'},    {L"time", L'T'},
               {L"datetime", L'W'}, {L"blob", L'O'},         {L"", L'Q'},        {L"longlong", L'K'},
               {L"byte", L'E'},     {L"Boolean", L'?'},      {L"any", L'?'},     {L"void", L'?'}};
  for (const auto& c : cases) {
    // An unknown name succeeds and leaves the letter as it was, so the rows with '?' pass only
    // because each round starts from '?' again.
    wchar_t letter = L'?';
    EXPECT_EQ(formatter.GetTypeCodeLetter(c.name, &letter), S_OK);
    EXPECT_EQ(letter, c.letter) << testing::PrintToString(std::wstring(c.name));
  }
  wchar_t letter = L'?';
  EXPECT_EQ(formatter.GetTypeCodeLetter(nullptr, &letter), KXG_FAIL);
}

// The cases share one bounds table and the same out values, and each checks against what the case
// before it left, so their order matters.
TEST(IdlFormatter, ArrayBounds) {
  KXOCGFormatter formatter;
  TypeDouble type(L"long", 0);
  // An unbounded array: one dimension, the table as it was.
  VariableDouble open(&type, KXI_ARRAY_UNBOUNDED);
  KXGArrayBounds bounds;
  // Three entries and a lower bound of 9 serve as marks: an unbounded array reports one dimension
  // but must change neither.
  ASSERT_EQ(bounds.Resize(3), 0);
  bounds.SetLower(0, 9);
  int isArray = -1, isBounded = -1;
  int16_t dims = -1;
  EXPECT_EQ(formatter.ReadArrayBounds(&open, &isArray, &isBounded, &dims, &bounds), S_OK);
  EXPECT_EQ(isArray, 1);
  EXPECT_EQ(isBounded, 0);
  EXPECT_EQ(dims, 1);
  EXPECT_EQ(bounds.GetCount(), 3);
  EXPECT_EQ(bounds.GetLower(0), 9);
  // A bounded one fills the table per dimension.
  ArrayDouble info({{1, 3}, {0, 4}});
  VariableDouble boxed(&type, KXI_ARRAY_BOUNDED, &info);
  EXPECT_EQ(formatter.ReadArrayBounds(&boxed, &isArray, &isBounded, &dims, &bounds), S_OK);
  EXPECT_EQ(isArray, 1);
  EXPECT_EQ(isBounded, 1);
  EXPECT_EQ(dims, 2);
  ASSERT_EQ(bounds.GetCount(), 2);
  EXPECT_EQ(bounds.GetLower(0), 1);
  EXPECT_EQ(bounds.GetUpper(0), 3);
  EXPECT_EQ(bounds.GetLower(1), 0);
  EXPECT_EQ(bounds.GetUpper(1), 4);
  // The array information was handed out with a reference, which must be released once the bounds
  // are read.
  EXPECT_EQ(info.refs(), 1u);
  // No array: only the flags change.
  VariableDouble plain(&type);
  // Set to 5 because the bounded case left 2. The value must survive the call, as must the two
  // table entries of that case.
  dims = 5;
  EXPECT_EQ(formatter.ReadArrayBounds(&plain, &isArray, &isBounded, &dims, &bounds), S_OK);
  EXPECT_EQ(isArray, 0);
  EXPECT_EQ(isBounded, 0);
  EXPECT_EQ(dims, 5);
  EXPECT_EQ(bounds.GetCount(), 2);
  // A bounded array whose bounds cannot be read fails.
  VariableDouble broken(&type, KXI_ARRAY_BOUNDED);
  EXPECT_EQ(formatter.ReadArrayBounds(&broken, &isArray, &isBounded, &dims, &bounds), KX_GEN_FAIL);
}

// A class name of 600 characters comes back as its first 511, and the cut still counts as success.
TEST(IdlFormatter, VariableTypeNamesAreCutAt511) {
  KXOCGFormatter formatter;
  const std::wstring longName(600, L'n');
  TypeDouble type(longName, 2);
  VariableDouble variable(&type);
  KXIString* name = nullptr;
  ASSERT_EQ(formatter.GetVariableTypeName(&variable, &name), S_OK);
  EXPECT_EQ(Take(name), longName.substr(0, 511));
  TypeDouble unknown(L"cursor", 0);
  VariableDouble none(&unknown);
  // Starts as an invalid pointer, so the null checked below must have been written by the failing
  // call.
  name = reinterpret_cast<KXIString*>(1);
  EXPECT_EQ(formatter.GetVariableTypeName(&none, &name), KXG_FAIL);
  EXPECT_EQ(name, nullptr);
  // The type was handed out by the variable with a reference; the count of 1 shows that it was
  // released.
  EXPECT_EQ(type.refs(), 1u);
}

TEST(IdlFormatter, FailuresAndNullArguments) {
  KXOCGFormatter formatter;
  TypeDouble type(L"long", 0);
  // Makes both GetCategory and GetName fail. The formatter must pass this status on unchanged,
  // which tells a failed query from its own KXG_FAIL.
  type.failure = E_ACCESSDENIED;
  KXIString* name = reinterpret_cast<KXIString*>(1);
  EXPECT_EQ(formatter.GetTypeName(&type, &name), E_ACCESSDENIED);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(formatter.GetScopedName(&type, &name), E_ACCESSDENIED);
  EXPECT_EQ(name, nullptr);
  int flag = 0;
  EXPECT_EQ(formatter.GetTypeSupport(&type, &flag), E_ACCESSDENIED);
  EXPECT_EQ(formatter.IsVoidType(&type, &flag), E_ACCESSDENIED);
  EXPECT_EQ(formatter.IsUserType(&type, &flag), E_ACCESSDENIED);
  EXPECT_EQ(formatter.GetTypeName(nullptr, &name), KXG_FAIL);
  // The type still fails its queries with E_ACCESSDENIED here, so KXG_FAIL shows that the out
  // pointer is tested before the type is asked.
  EXPECT_EQ(formatter.GetTypeName(&type, nullptr), KXG_FAIL);
  EXPECT_EQ(formatter.GetScopedName(nullptr, &name), KXG_FAIL);
  EXPECT_EQ(formatter.GetVariableTypeName(nullptr, &name), KXG_FAIL);
  EXPECT_EQ(formatter.IsUserType(nullptr, &flag), KXG_FAIL);
  EXPECT_EQ(formatter.IsUserTypeVariable(nullptr, &flag), KXG_FAIL);
  // The variable is null along with two of the out pointers; the call has to answer KXG_FAIL
  // without writing through them.
  EXPECT_EQ(formatter.ReadArrayBounds(nullptr, &flag, &flag, nullptr, nullptr), KXG_FAIL);
}

// The list is narrower than the names GetTypeName can give: "octet" and "long long" are valid
// answers there but are not contained here.
TEST(IdlFormatter, BasicTypes) {
  KXGOCGBasicTypes basic;
  // An ASSERT, so that the loop below does not read names beyond the end of a shorter list.
  ASSERT_EQ(basic.count, 15);
  const wchar_t* const names[] = {L"boolean",       L"char",      L"short",          L"unsigned short", L"long",
                                  L"unsigned long", L"float",     L"double",         L"BCD::Decimal",   L"string",
                                  L"MJD::Date",     L"MJD::Time", L"MJD::Timestamp", L"BCD::Binary",    L"void"};
  for (int i = 0; i < 15; ++i) {
    EXPECT_STREQ(basic.names[i], names[i]);
    EXPECT_EQ(basic.Contains(names[i]), 1);
  }
  // Matching is exact: another case, the empty text or a trailing space is enough to miss.
  for (const wchar_t* other : {L"Long", L"octet", L"long long", L"", L"string "}) EXPECT_EQ(basic.Contains(other), 0);
  EXPECT_EQ(basic.Contains(nullptr), 0);
}
