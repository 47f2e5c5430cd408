// The IDL run's tables and names: typedef entries with their lines and growth, the overload
// table's look-ups, overload suffixes, identifiers escaped from IDL keywords, and the
// interfaces declared ahead of a text that uses them before their definition.
#include <gtest/gtest.h>

#include <string>

#include "idl_emitter.h"
#include "idl_run.h"
#include "idl_tables.h"

namespace {

TEST(IdlTables, TypedefEntriesAndTheirLines) {
  KXOCGTypedefTable table;
  const int32_t sizes[] = {3, 4};
  EXPECT_EQ(table.AddSequence(L"BCDDECIMALSEQ", L"BCD::Decimal"), 0);
  EXPECT_EQ(table.AddArray(L"LONGARRAY3X4", L"long", 2, sizes), 0);
  EXPECT_EQ(table.AddSequence(nullptr, L"long"), KXG_FAIL);
  EXPECT_EQ(table.GetCount(), 2);
  EXPECT_EQ(table.TypedefLine(0), L"\ttypedef sequence < BCD::Decimal > BCDDECIMALSEQ;");
  EXPECT_EQ(table.TypedefLine(1), L"\ttypedef long LONGARRAY3X4[3][4];");
  EXPECT_EQ(table.TypedefLine(2), L"");

  EXPECT_EQ(table.FindByName(L"LONGARRAY3X4"), 1);
  EXPECT_EQ(table.FindByName(L"longarray3x4"), -1);  // exact
  EXPECT_EQ(table.FindSequence(L"BCD::Decimal"), 0);
  EXPECT_EQ(table.FindSequence(L"long"), -1);  // an array entry is no sequence
  int flag = -1;
  int32_t number = -1;
  EXPECT_EQ(table.IsArray(1, &flag), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(table.DimensionSize(1, 1, &number), 0);
  EXPECT_EQ(number, 4);
  EXPECT_EQ(table.DimensionSize(1, 2, &number), KXG_FAIL);
  EXPECT_EQ(table.DimensionSize(0, 0, &number), KXG_FAIL);  // a sequence has no sizes
  EXPECT_EQ(table.DimensionCount(2, &number), KXG_FAIL);

  // The per-entry arrays grow by ten and keep what they hold.
  for (int i = 0; i < 25; ++i) {
    EXPECT_EQ(table.AddSequence((L"S" + std::to_wstring(i)).c_str(), (L"n_" + std::to_wstring(i)).c_str()), 0);
  }
  EXPECT_EQ(table.GetCount(), 27);
  EXPECT_EQ(table.TypedefLine(1), L"\ttypedef long LONGARRAY3X4[3][4];");
  EXPECT_EQ(table.TypedefLine(26), L"\ttypedef sequence < n_24 > S24;");
  table.Reset();
  EXPECT_EQ(table.GetCount(), 0);
  EXPECT_EQ(table.FindByName(L"S3"), -1);
}

TEST(IdlTables, OverloadsAreTheSameNameOfOneClassWithAnotherSignature) {
  KXOCGOverloadTable table;
  EXPECT_EQ(table.Add(nullptr, L"long", L"n_a"), -1);
  EXPECT_EQ(table.Add(L"of_add", L"long,long", L"n_a"), 1);
  EXPECT_EQ(table.Add(L"of_name", nullptr, L"n_a"), 2);
  EXPECT_EQ(table.Add(L"of_add", L"string", L"n_b"), 3);
  EXPECT_EQ(table.Find(L"of_name", L"", L"n_a"), 1);
  EXPECT_EQ(table.Find(L"of_add", L"string", L"n_a"), -1);
  EXPECT_EQ(table.IsOverloaded(L"of_add", L"long,long", L"n_a"), 0);  // one of_add in n_a
  EXPECT_EQ(table.IsOverloaded(L"of_add", L"string", L"n_a"), 1);     // the ancestor's test
  EXPECT_EQ(table.IsOverloaded(L"of_add", L"long,long", L"N_A"), 0);  // class names exact
  EXPECT_EQ(table.Add(L"of_add", L"string", L"n_a"), 4);
  EXPECT_EQ(table.IsOverloaded(L"of_add", L"long,long", L"n_a"), 1);
}

TEST(IdlTables, SuffixesAndKeywordEscapes) {
  struct Case {
    const wchar_t* signature;
    const wchar_t* suffix;
  };
  for (const Case& c :
       {Case{L"long,string[]", L"__long_string____"}, Case{L"", L"__"}, Case{L"n_pkg.n_item", L"__n_pkg__Cn_item"},
        // Characters an IDL name cannot hold are left out.
        Case{L"n-item$,long#", L"__nitem_long"}}) {
    EXPECT_EQ(KXOCGOverloadSuffix(c.signature), c.suffix) << static_cast<const void*>(c.signature);
  }
  EXPECT_EQ(KXOCGIdlIdentifier(L"module"), L"_module");
  EXPECT_EQ(KXOCGIdlIdentifier(L"Interface"), L"_Interface");
  EXPECT_EQ(KXOCGIdlIdentifier(L"OBJECT"), L"_OBJECT");
  EXPECT_EQ(KXOCGIdlIdentifier(L"modules"), L"modules");
  EXPECT_EQ(KXOCGIdlIdentifier(L"il_count"), L"il_count");
}

TEST(IdlTables, InterfacesUsedBeforeTheirDefinitionAreDeclaredAhead) {
  KXOCGTypedefTable typedefs;
  typedefs.AddSequence(L"N_CSEQ", L"n_c");
  typedefs.AddSequence(L"N_ESEQ", L"n_e");
  std::vector<KXOCGIdlText> texts = {
      {L"n_a", L"\tinterface n_a\n\t{\n\t\t attribute n_b inv_b;\n\t\t attribute n_b inv_again;\n\n\t};"},
      // Through a typedef of its sequences; a scoped name is another module's.
      {L"n_d", L"\tinterface n_d : n_a\n\t{\n\t\t attribute N_CSEQ inv_cs;\n\t\t attribute X::n_b inv_x;\n\n\t};"},
      {L"n_b", L"\tinterface n_b\n\t{\n\t\t attribute n_a inv_a;\n\n\t};"},
      {L"n_c", L"\tinterface n_c\n\t{\n\t\t attribute n_c inv_self;\n\n\t};"},
      // Its own sequence: the typedef goes ahead of the text, the interface ahead of both.
      {L"n_e", L"\tinterface n_e\n\t{\n\t\t attribute n_e inv_self;\n\t\t attribute N_ESEQ inv_all;\n\n\t};"},
      {L"s_x", L"\tstruct s_x\n\t{\n\t\t long n_c;\n\n\t};"},
  };
  KXOCGDeclareAhead(texts, typedefs);
  const std::wstring first = L"\tinterface n_b;\n\tinterface n_a\n\t{\n",
                     second = L"\tinterface n_c;\n\tinterface n_d :";
  EXPECT_EQ(texts[0].text.substr(0, first.size()), first);
  EXPECT_EQ(texts[1].text.substr(0, second.size()), second);
  const std::wstring own = L"\tinterface n_e;\n\tinterface n_e\n";
  EXPECT_EQ(texts[4].text.substr(0, own.size()), own);
  for (size_t i : {2, 3, 5}) EXPECT_EQ(texts[i].text.find(L";\n\tinterface"), std::wstring::npos) << i;
  EXPECT_EQ(texts[0].text.find(L"interface n_b;", 2), std::wstring::npos);  // once
}

}  // namespace
