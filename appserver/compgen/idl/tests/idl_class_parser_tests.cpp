// The component class parser's classification of classes over reflection doubles: an
// ancestry is walked once per run, failed queries count as no exception, and the
// parser makes no declaration for a simple type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "idl_class_parser.h"
#include "idl_doubles.h"

namespace {

using idl_tests::TypeDouble;

std::vector<std::wstring> Names(const KXGStringList& list) {
  std::vector<std::wstring> names;
  for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.GetAt(i));
  return names;
}

}  // namespace

TEST(IdlClassParser, AnAncestryIsWalkedOncePerRun) {
  TypeDouble throwable(L"Throwable", 2, 1);
  TypeDouble base(L"n_err_base", 2);
  base.ancestor = &throwable;
  TypeDouble first(L"n_err_one", 2);
  first.ancestor = &base;
  KXGStringList others, exceptions;
  EXPECT_EQ(KXOCGClassParser::IsException(&others, &exceptions, &base), 1);
  EXPECT_EQ(Names(exceptions), (std::vector<std::wstring>{L"n_err_base"}));
  EXPECT_EQ(throwable.ancestorQueries, 0);  // its name ends the walk, any case
  const int queries = base.ancestorQueries;
  // Known now: no further query of the ancestry.
  EXPECT_EQ(KXOCGClassParser::IsException(&others, &exceptions, &base), 1);
  EXPECT_EQ(base.ancestorQueries, queries);
  EXPECT_EQ(KXOCGClassParser::IsException(&others, &exceptions, &first), 1);
  EXPECT_EQ(base.ancestorQueries, queries);
  EXPECT_EQ(Names(exceptions), (std::vector<std::wstring>{L"n_err_base", L"n_err_one"}));
  EXPECT_TRUE(others.GetCount() == 0);

  // Another system root, a failed query and a root of its own: no exceptions.
  TypeDouble root(L"korobject", 2, 1);
  TypeDouble nvo(L"nonvisualobject", 2, 1);
  nvo.ancestor = &root;
  TypeDouble plain(L"n_plain", 2);
  plain.ancestor = &nvo;
  TypeDouble broken(L"n_broken", 2);
  broken.ancestorFailure = E_FAIL;
  EXPECT_EQ(KXOCGClassParser::IsException(&others, &exceptions, &plain), 0);
  EXPECT_EQ(KXOCGClassParser::IsException(&others, &exceptions, &broken), 0);
  EXPECT_EQ(Names(others), (std::vector<std::wstring>{L"n_plain", L"nonvisualobject"}));
  EXPECT_EQ(KXOCGClassParser::IsException(nullptr, &exceptions, &plain), 0);
  EXPECT_EQ(KXOCGClassParser::IsException(&others, &exceptions, nullptr), 0);
  EXPECT_EQ(throwable.refs(), 1u);
  EXPECT_EQ(base.refs(), 1u);
}

TEST(IdlClassParser, SimpleTypesGetNoDeclaration) {
  KXOCGClassParser parser;
  TypeDouble simple(L"long", 0);
  EXPECT_EQ(parser.ParseType(1, &simple), 0);
  EXPECT_EQ(parser.GetDeclList()->head, nullptr);
  KXGSimpleTypeDecl* decl = reinterpret_cast<KXGSimpleTypeDecl*>(1);
  EXPECT_EQ(parser.CreateSimpleTypeDecl(&simple, 1, &decl), 0);
  EXPECT_EQ(decl, nullptr);
}
