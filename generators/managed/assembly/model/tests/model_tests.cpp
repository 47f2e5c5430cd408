// The assembly generator's information model without a session: the class references of a
// signature, pruning, the in-use rules over the inheritance tree, the used-type computation,
// the look-ups and the merge of saved settings, over models made as a build makes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/as_model.h"

namespace {

std::wstring Text(const CKX_String& s) { return s.GetText() ? s.GetText() : L""; }

FuncInfo Function(const wchar_t* name, const wchar_t* signature, uint8_t selected = 0) {
  FuncInfo f;
  f.name = CKX_String(name);
  f.signature = CKX_String(signature);
  f.messageName = f.name;
  f.selected = selected;
  return f;
}

struct ObjectEntry {
  const wchar_t* name;
  std::vector<FuncInfo> funcs;
};

// Library 0 c:\l\app.kxl: the objects given and the structures s_point and s_line; library 1
// c:\l\types.kxl: only the structure s_size; library 2 c:\l\empty.kxl: by name only, at the end.
NVOsInfo* Model(std::vector<ObjectEntry> objects) {
  auto* model = new NVOsInfo;
  model->kxls.resize(3);
  KXLInfo& app = model->kxls[0];
  app.libraryName = CKX_String(L"c:\\l\\app.kxl");
  app.structureNames = {L"s_point", L"s_line"};
  for (ObjectEntry& entry : objects) {
    NVOInfo o;
    o.name = CKX_String(entry.name);
    o.className = o.name;
    o.funcs = std::move(entry.funcs);
    o.funcCount = static_cast<int32_t>(o.funcs.size());
    app.nvos.push_back(std::move(o));
  }
  app.nvoCount = static_cast<int32_t>(app.nvos.size());
  model->kxls[1].libraryName = CKX_String(L"c:\\l\\types.kxl");
  model->kxls[1].structureNames = {L"s_size"};
  model->kxls[2].libraryName = CKX_String(L"c:\\l\\empty.kxl");
  model->kxlCount = 2;
  for (NVOInfo& o : app.nvos) {
    o.kxl = &app;
    for (FuncInfo& f : o.funcs) f.nvo = &o;
  }
  return model;
}

void Link(NVOsInfo* model, const wchar_t* child, const wchar_t* parent) {
  NVOInfo* c = FindNVOByName(model, child);
  NVOInfo* p = FindNVOByName(model, parent);
  c->parent = p;
  p->children.push_back(c);
}

TEST(ASSignature, ClassReferencesAreTheSectionsFromCToTheNextDot) {
  const struct {
    const wchar_t* signature;
    std::vector<std::wstring> names;
  } cases[] = {
      {L"()", {}},
      {L"(#6#7)#2", {}},
      {L"(Cn_customer.R#6)Cs_point.", {L"n_customer", L"s_point"}},
      {L"(RCn_a.OCs_b.[])", {L"n_a", L"s_b"}},
      {L"(Cn_Car.)", {L"n_Car"}},  // a "C" inside the name is part of it
      {L"(Cn_open", {}},           // no dot: no reference
      {L"C.", {L""}},
  };
  for (const auto& c : cases) EXPECT_EQ(SignatureClassReferences(c.signature), c.names) << c.signature;
  EXPECT_TRUE(SignatureClassReferences(nullptr).empty());
}

TEST(ASModel, PruningRemovesFunctionsNamingUnknownClasses) {
  NVOsInfo* model =
      Model({{L"n_a",
              {Function(L"of_keep", L"(#6)#2"), Function(L"of_ds", L"(Cdatastore.)"), Function(L"of_ds2", L"(Cn_x.)"),
               Function(L"of_two", L"(Cn_b.Cs_size.)Cs_point."), Function(L"of_mixed", L"(Cn_b.Cn_unknown.)")}},
             {L"n_b", {}}});
  PruneNVOsInfo(model);
  const NVOInfo* a = FindNVOByName(model, L"n_a");
  ASSERT_EQ(a->funcCount, 2);
  ASSERT_EQ(a->funcs.size(), 2u);
  EXPECT_EQ(Text(a->funcs[0].name), L"of_keep");
  EXPECT_EQ(Text(a->funcs[1].name), L"of_two");
  for (const FuncInfo& f : a->funcs) EXPECT_EQ(f.nvo, a);
  EXPECT_EQ(FindNVOByName(model, L"n_b")->funcCount, 0);
  FreeNVOsInfo(model);
}

TEST(ASModel, LookUpsOverKeptLibrariesAndStructures) {
  NVOsInfo* model = Model({{L"n_a", {}}, {L"n_b", {}}});
  EXPECT_EQ(CountNVOs(model), 2);
  EXPECT_EQ(Text(FindNVOByName(model, L"n_b")->name), L"n_b");
  EXPECT_EQ(FindNVOByName(model, L"N_B"), nullptr);  // names compare exactly
  EXPECT_EQ(FindNVOByName(model, L"s_point"), nullptr);
  EXPECT_TRUE(IsStructureName(model, L"s_size"));
  EXPECT_FALSE(IsStructureName(model, L"S_SIZE"));
  EXPECT_EQ(Text(LibraryOfStructure(model, L"s_size")->libraryName), L"c:\\l\\types.kxl");
  EXPECT_EQ(Text(LibraryOfStructure(model, L"s_line")->libraryName), L"c:\\l\\app.kxl");
  EXPECT_EQ(LibraryOfStructure(model, L"n_a"), nullptr);
  EXPECT_EQ(CountNVOs(nullptr), 0);
  EXPECT_EQ(FindNVOByName(nullptr, L"n_a"), nullptr);
  FreeNVOsInfo(model);
}

// n_base <- n_mid <- n_leaf: a function selected in a descendant puts the same function of
// its ancestors in use, and makes them in use.
TEST(ASModel, InUseFollowsTheTreeDownwards) {
  NVOsInfo* model = Model({{L"n_base", {Function(L"of_run", L"()"), Function(L"of_other", L"()")}},
                           {L"n_mid", {Function(L"of_run", L"()")}},
                           {L"n_leaf", {Function(L"of_run", L"()"), Function(L"of_run", L"(#6)")}},
                           {L"n_alone", {Function(L"of_run", L"()")}}});
  Link(model, L"n_mid", L"n_base");
  Link(model, L"n_leaf", L"n_mid");
  NVOInfo* base = FindNVOByName(model, L"n_base");
  NVOInfo* leaf = FindNVOByName(model, L"n_leaf");
  for (const wchar_t* name : {L"n_base", L"n_mid", L"n_leaf", L"n_alone"})
    EXPECT_FALSE(IsNVOInUse(*FindNVOByName(model, name))) << name;
  leaf->funcs[1].selected = 1;  // of_run(#6): the ancestors have no such overload
  EXPECT_TRUE(IsNVOInUse(*base));
  EXPECT_FALSE(IsFuncInUse(base->funcs[0]));
  leaf->funcs[1].selected = 0;
  leaf->funcs[0].selected = 1;
  EXPECT_TRUE(IsFuncInUse(base->funcs[0]));
  EXPECT_FALSE(IsFuncInUse(base->funcs[1]));
  EXPECT_TRUE(IsFuncInUse(FindNVOByName(model, L"n_mid")->funcs[0]));
  EXPECT_FALSE(IsNVOInUse(*FindNVOByName(model, L"n_alone")));
  // The used flag alone makes an object in use.
  FindNVOByName(model, L"n_alone")->used = 1;
  EXPECT_TRUE(IsNVOInUse(*FindNVOByName(model, L"n_alone")));
  FreeNVOsInfo(model);
}

TEST(ASModel, UsedTypesComeFromSelectedFunctions) {
  NVOsInfo* model = Model({{L"n_svc",
                            {Function(L"of_pt", L"(Cs_point.)Cn_item.", 1), Function(L"of_sz", L"(Cs_size.)", 0),
                             Function(L"of_bad", L"(Cs_line.Cn_gone.)Cn_other.", 1)}},
                           {L"n_item", {}},
                           {L"n_other", {}},
                           {L"n_unused", {}}});
  FindNVOByName(model, L"n_unused")->used = 1;  // emptied first
  model->usedStructures.insert(L"s_stale");
  ComputeUsedTypes(model);
  EXPECT_EQ(model->usedStructures, (ASNameSet{L"s_line", L"s_point"}));
  EXPECT_EQ(FindNVOByName(model, L"n_item")->used, 1);
  // The references after the unknown one are still examined.
  EXPECT_EQ(FindNVOByName(model, L"n_other")->used, 1);
  EXPECT_EQ(FindNVOByName(model, L"n_unused")->used, 0);
  const NVOInfo* svc = FindNVOByName(model, L"n_svc");
  EXPECT_EQ(svc->funcs[0].selected, 1);
  EXPECT_EQ(svc->funcs[2].selected, 0);  // names n_gone, which the libraries do not know
  EXPECT_EQ(svc->used, 0);
  EXPECT_TRUE(IsNVOInUse(*svc));
  FreeNVOsInfo(model);
}

NVOInfo Saved(const wchar_t* name, const wchar_t* library, std::vector<FuncInfo> funcs) {
  NVOInfo s;
  s.name = CKX_String(name);
  s.libraryName = CKX_String(library);
  s.className = CKX_String(L"Orders");
  s.description = CKX_String(L"the \\1 orders");
  for (FuncInfo& f : funcs) {
    f.selected = 1;
    f.messageName = CKX_String((Text(f.name) + L"M").c_str());
    f.description = CKX_String(L"d");
  }
  s.funcs = std::move(funcs);
  return s;
}

TEST(ASModel, SavedObjectsMergeByNameLibraryAndSignature) {
  const struct {
    const char* what;
    NVOInfo saved;
    bool merged;         // ApplySavedNVO's answer
    bool classApplied;   // n_a's class name and description taken
    uint8_t firstTaken;  // of_f's selected flag afterwards
  } cases[] = {
      {"every function matched",
       Saved(L"n_a", L"c:\\l\\app.kxl", {Function(L"of_f", L"()"), Function(L"of_g", L"(#6)")}), true, true, 1},
      {"one function without a match", Saved(L"n_a", L"c:\\l\\app.kxl", {Function(L"of_f", L"()")}), false, true, 1},
      {"another signature", Saved(L"n_a", L"c:\\l\\app.kxl", {Function(L"of_f", L"(#7)"), Function(L"of_g", L"(#6)")}),
       false, true, 0},
      {"the library in another case",
       Saved(L"n_a", L"C:\\L\\APP.KXL", {Function(L"of_f", L"()"), Function(L"of_g", L"(#6)")}), true, true, 1},
      {"another library", Saved(L"n_a", L"c:\\l\\types.kxl", {Function(L"of_f", L"()")}), false, false, 0},
      {"another name", Saved(L"n_b", L"c:\\l\\app.kxl", {Function(L"of_f", L"()")}), false, false, 0},
  };
  for (const auto& c : cases) {
    NVOsInfo* model = Model({{L"n_a", {Function(L"of_f", L"()"), Function(L"of_g", L"(#6)")}}});
    EXPECT_EQ(ApplySavedNVO(model, c.saved), c.merged) << c.what;
    const NVOInfo* a = FindNVOByName(model, L"n_a");
    EXPECT_EQ(Text(a->className), c.classApplied ? L"Orders" : L"n_a") << c.what;
    EXPECT_EQ(Text(a->description), c.classApplied ? L"the \\1 orders" : L"") << c.what;
    EXPECT_EQ(a->funcs[0].selected, c.firstTaken) << c.what;
    if (c.firstTaken) {
      EXPECT_EQ(Text(a->funcs[0].messageName), L"of_fM") << c.what;
      EXPECT_EQ(Text(a->funcs[0].description), L"d") << c.what;
    }
    FreeNVOsInfo(model);
  }
  EXPECT_FALSE(ApplySavedNVO(nullptr, Saved(L"n_a", L"", {})));
}

}  // namespace
