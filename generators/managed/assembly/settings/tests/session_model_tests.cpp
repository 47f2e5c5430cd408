// The assembly generator's information model built over a session of the test's own: three
// libraries compiled by the script compiler (objects in an inheritance tree, an object whose
// functions are all private, an auto-instantiated object, structures, a library of structures
// only and an empty one), then pruned, with the used-type computation following the structures' fields.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/temp.h"
#include "model/as_model.h"
#include "settings/as_settings.h"

namespace {

// Writes three small libraries into a temporary folder, opens a session over them and checks the
// information model built from it. ObjectSource and StructureSource make the script text, Library
// stores it as library entries, and SetUp passes the session, its pool and the compiler on through
// context_. The first test calls the model functions directly and frees the model itself. The
// other two go through NVOAssSettings, which owns its model, and call HasAnySelection after each
// change of selection, because that call recomputes what is in use.
std::wstring Text(const CKX_String& s) { return s.GetText() ? s.GetText() : L""; }

// Each pair in functions is a prototype and a body. The prototype is written twice, once in the
// prototypes block and once before the body, so both always agree. The head text follows the
// parent's name directly and must start with its own space, as " autoinstantiate" does.
std::wstring ObjectSource(const std::wstring& name, const std::wstring& parent,
                          const std::vector<std::pair<std::wstring, std::wstring>>& functions,
                          const std::wstring& head = L"") {
  std::wstring text = L"forward\r\nglobal type " + name + L" from " + parent + head +
                      L"\r\nend type\r\nend forward\r\n\r\n" + L"global type " + name + L" from " + parent + head +
                      L"\r\nend type\r\nglobal " + name + L" " + name + L"\r\n\r\nforward prototypes\r\n";
  for (const auto& f : functions) text += f.first + L"\r\n";
  text += L"end prototypes\r\n\r\n";
  for (const auto& f : functions) {
    // The closing line depends on the word "subroutine" with a space on both sides, so a
    // subroutine's prototype has to begin with an access word, as in "public subroutine of_x ()".
    const bool sub = f.first.find(L" subroutine ") != std::wstring::npos;
    text += f.first + L";" + f.second + L"\r\n" + (sub ? L"end subroutine" : L"end function") + L"\r\n\r\n";
  }
  return text;
}

// The closing "end type" is appended directly, so the last field in fields must bring its own CR
// LF.
std::wstring StructureSource(const std::wstring& name, const std::wstring& fields) {
  return L"global type " + name + L" from structure\r\n" + fields + L"end type\r\n";
}

class SessionModel : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = RtSessionCreate(nullptr, nullptr, nullptr);
    ASSERT_NE(session_, nullptr);
    RtSetSessionMode(session_, RT_MODE_DEVELOP);
    RtSetCurrentSession(session_);
    cm_db_sign_on_fn signOn = nullptr;
    cm_db_sign_off_fn signOff = nullptr;
    compiler_ = cm_init_script_compiler(session_, RtSessionPool(session_), nullptr, &signOn, &signOff, 0);
    folder_ = kxsupport::FreshTempPath(L"kxasmodel", L"dir");
    CreateDirectoryW(folder_.c_str(), nullptr);
    app_ = folder_ + L"\\app.kxl";
    types_ = folder_ + L"\\types.kxl";
    empty_ = folder_ + L"\\empty.kxl";
    Library(empty_, {}, {});
    Library(types_, {}, {{L"s_size", L"\tlong cx\r\n\tlong cy\r\n"}});
    // Each member has a part in the tests: of_secret must not reach the model, of_ds is there to
    // be pruned, of_use brings in a structure and of_size an object. The chain from s_wrap over
    // s_point to n_item is for the closure test.
    Library(app_,
            {{L"n_base", ObjectSource(L"n_base", L"nonvisualobject",
                                      {{L"public function long of_run ()", L"return 1"},
                                       {L"private function long of_secret ()", L"return 2"}})},
             {L"n_svc", ObjectSource(L"n_svc", L"n_base",
                                     {{L"public function long of_run ()", L"return 3"},
                                      {L"public function long of_use (s_flat astr_f)", L"return 4"},
                                      {L"public function long of_ds (datastore ads_x)", L"return 5"},
                                      {L"public function long of_size (n_item ao_i)", L"return 6"}})},
             {L"n_item", ObjectSource(L"n_item", L"nonvisualobject", {})},
             {L"n_private",
              ObjectSource(L"n_private", L"nonvisualobject", {{L"private function long of_p ()", L"return 1"}})},
             {L"n_auto", ObjectSource(L"n_auto", L"nonvisualobject", {{L"public function long of_a ()", L"return 1"}},
                                      L" autoinstantiate")}},
            {{L"s_flat", L"\tlong x\r\n\tlong y\r\n"},
             {L"s_point", L"\tlong x\r\n\tn_item o_item\r\n"},
             {L"s_wrap", L"\ts_point str_p\r\n\tlong l_n\r\n"}});
    // The empty library is listed first on purpose: the model is expected to move it behind the
    // other two, which keep their order.
    const wchar_t* list[] = {empty_.c_str(), app_.c_str(), types_.c_str()};
    RtSetLibraryList(session_, list, 3);
    context_.session = session_;
    context_.pool = RtSessionPool(session_);
    context_.compiler = compiler_;
  }
  void TearDown() override {
    // The files go first because RemoveDirectoryW removes only an empty directory.
    for (const std::wstring& file : {app_, types_, empty_}) DeleteFileW(file.c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  void Library(const std::wstring& path, const std::vector<std::pair<std::wstring, std::wstring>>& objects,
               const std::vector<std::pair<std::wstring, std::wstring>>& structures) {
    ASSERT_EQ(KcLibCreate(nullptr, path.c_str(), nullptr), 0);
    KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READWRITE, 0);
    ASSERT_NE(lib, nullptr);
    auto put = [&](const std::wstring& entry, const std::wstring& text) {
      ASSERT_EQ(KcLibEntryOpen(lib, entry.c_str(), KC_LIB_READWRITE, nullptr), 0);
      // The length is in bytes and includes the terminator: three characters give (3 + 1) * 2 = 8.
      // An empty text is written with length 0, not as a lone terminator.
      KcLibEntryWrite(lib, text.c_str(), static_cast<uint32_t>(text.empty() ? 0 : (text.size() + 1) * sizeof(wchar_t)));
      KcLibEntryClose(lib);
    };
    for (const auto& o : objects) {
      // An object is stored as a pair of entries, its source and an empty .udo; structures below
      // get the same treatment with .srs and .str.
      put(o.first + L".sru", o.second);
      put(o.first + L".udo", L"");
    }
    for (const auto& s : structures) {
      put(s.first + L".srs", StructureSource(s.first, s.second));
      put(s.first + L".str", L"");
    }
    KcLibClose(lib);
  }
  std::vector<std::wstring> Names(const NVOInfo& o) {
    std::vector<std::wstring> names;
    for (const FuncInfo& f : o.funcs) names.push_back(Text(f.name));
    return names;
  }
  RtSession* session_ = nullptr;
  cm_context* compiler_ = nullptr;
  // Has to outlive the settings objects, which keep the pointer given to Initialize; as a fixture
  // member it outlasts the locals of a test body.
  SyIdeContext context_{};
  std::wstring folder_, app_, types_, empty_;
};

TEST_F(SessionModel, LibrariesObjectsTreeAndStructures) {
  NVOsInfo* model = BuildNVOsInfo(&context_);
  ASSERT_NE(model, nullptr);
  // The two libraries with objects or structures first, in list order; the empty one by name
  // at the end.
  ASSERT_EQ(model->kxls.size(), 3u);
  EXPECT_EQ(model->kxlCount, 2);
  EXPECT_EQ(Text(model->kxls[0].libraryName), app_);
  EXPECT_EQ(Text(model->kxls[1].libraryName), types_);
  // This library counts towards kxlCount although it has no object, since its structure is enough.
  EXPECT_EQ(model->kxls[1].nvoCount, 0);
  EXPECT_EQ(model->kxls[1].structureNames, (ASNameSet{L"s_size"}));
  EXPECT_EQ(Text(model->kxls[2].libraryName), empty_);
  EXPECT_TRUE(model->kxls[2].nvos.empty());
  EXPECT_EQ(model->kxls[0].structureNames, (ASNameSet{L"s_flat", L"s_point", L"s_wrap"}));
  // The five are n_base, n_svc, n_item, n_private and n_auto, all from the application library.
  EXPECT_EQ(CountNVOs(model), 5);
  NVOInfo* base = FindNVOByName(model, L"n_base");
  NVOInfo* svc = FindNVOByName(model, L"n_svc");
  ASSERT_TRUE(base && svc);
  EXPECT_EQ(svc->parent, base);
  EXPECT_EQ(base->children, (std::vector<NVOInfo*>{svc}));
  // The parent nonvisualobject is not among the model's objects, so n_base is a root of the tree.
  EXPECT_EQ(base->parent, nullptr);
  EXPECT_EQ(Names(*base), (std::vector<std::wstring>{L"of_run"}));
  // An object whose functions are all private stays, without functions; so does an
  // auto-instantiated one.
  ASSERT_NE(FindNVOByName(model, L"n_private"), nullptr);
  EXPECT_EQ(FindNVOByName(model, L"n_private")->funcCount, 0);
  ASSERT_NE(FindNVOByName(model, L"n_auto"), nullptr);
  EXPECT_EQ(FindNVOByName(model, L"n_auto")->funcCount, 1);
  for (NVOInfo& o : model->kxls[0].nvos) {
    // Comparing addresses instead of names shows that the links lead to the model's own records
    // and not to copies.
    EXPECT_EQ(o.kxl, &model->kxls[0]);
    EXPECT_EQ(Text(o.className), Text(o.name));
    for (const FuncInfo& f : o.funcs) {
      EXPECT_EQ(f.nvo, &o);
      EXPECT_EQ(Text(f.messageName), Text(f.name));
      EXPECT_NE(Text(f.prototype).find(L"returns"), std::wstring::npos) << Text(f.prototype);
    }
  }
  // Before pruning the function taking a datastore is there; pruning removes it.
  const std::vector<std::wstring> all = Names(*svc);
  EXPECT_NE(std::find(all.begin(), all.end(), L"of_ds"), all.end());
  PruneNVOsInfo(model);
  // Names copies the texts, so the list taken before pruning is unaffected and the two can be
  // compared.
  std::vector<std::wstring> kept = Names(*svc);
  EXPECT_EQ(std::find(kept.begin(), kept.end(), L"of_ds"), kept.end());
  EXPECT_NE(std::find(kept.begin(), kept.end(), L"of_use"), kept.end());
  EXPECT_NE(std::find(kept.begin(), kept.end(), L"of_size"), kept.end());
  // No settings object owns this model, so the test frees it; base and svc point into it and end
  // with it.
  FreeNVOsInfo(model);
}

TEST_F(SessionModel, UsedTypesFollowTheStructuresFields) {
  NVOAssSettings settings;
  settings.Initialize(&context_);
  ASSERT_EQ(settings.KXLibraryFiles.size(), 3u);
  // KXLibraryFiles follows the order of the model's records, not that of the session's list, which
  // puts the empty library last.
  EXPECT_EQ(Text(settings.KXLibraryFiles[2]), empty_);
  NVOInfo* svc = FindNVOByName(settings.nvoInfo, L"n_svc");
  ASSERT_NE(svc, nullptr);
  EXPECT_FALSE(settings.HasAnySelection());
  // The selection is set directly in the model; it has no effect on the used types until
  // HasAnySelection runs again.
  for (FuncInfo& f : svc->funcs)
    if (Text(f.name) == L"of_use") f.selected = 1;
  ASSERT_TRUE(settings.HasAnySelection());
  // of_use takes s_flat (its fields walked, long ones); the other structures are not used.
  EXPECT_EQ(settings.nvoInfo->usedStructures, (ASNameSet{L"s_flat"}));
  // Only of_size takes an n_item, and it is not selected yet. The n_item field of s_point does not
  // count either, as that structure is unused.
  EXPECT_EQ(FindNVOByName(settings.nvoInfo, L"n_item")->used, 0);
  for (FuncInfo& f : svc->funcs)
    if (Text(f.name) == L"of_size") f.selected = 1;
  ASSERT_TRUE(settings.HasAnySelection());
  EXPECT_EQ(FindNVOByName(settings.nvoInfo, L"n_item")->used, 1);
  // n_svc is in use, and so is its ancestor.
  EXPECT_TRUE(IsNVOInUse(*FindNVOByName(settings.nvoInfo, L"n_base")));
  // Starts out empty because the list text is appended to what is already there.
  CKX_String text(L"");
  settings.BuildObjectListText(&text);
  const std::wstring list = Text(text);
  // The description is empty, hence the two bars together, and the line ends after "Functions"
  // because no function of n_base is selected.
  EXPECT_NE(list.find(L"n_base|n_base||Functions\n"), std::wstring::npos) << list;
  EXPECT_NE(list.find(L"n_svc|n_svc||Functions|of_use:"), std::wstring::npos) << list;
  EXPECT_NE(list.find(L"n_item|n_item||Functions\n"), std::wstring::npos) << list;
  // The end of the n_svc line is the message name of of_size and an empty description. This holds
  // only while n_svc is the last object in use and of_size its last function in use; the
  // structures follow all objects.
  EXPECT_TRUE(list.ends_with(L"|of_size|\ns_flat|s_flat\n")) << list;
  // Unselecting leaves no used structure behind.
  for (FuncInfo& f : svc->funcs) f.selected = 0;
  EXPECT_FALSE(settings.HasAnySelection());
  EXPECT_TRUE(settings.nvoInfo->usedStructures.empty());
  // The mark set by the earlier computation is taken back, so a type does not stay in use once
  // nothing selected needs it.
  EXPECT_EQ(FindNVOByName(settings.nvoInfo, L"n_item")->used, 0);
}

// The closure over the session's classes: a selected function naming s_wrap (its field an
// s_point, whose field is an n_item) puts both structures in use and the object with them.
// The function is set into the model by hand: the script compiler does not compile an object
// whose function takes a structure with such fields.
TEST_F(SessionModel, ClosureWalksTheFieldsOfNestedStructures) {
  NVOAssSettings settings;
  settings.Initialize(&context_);
  NVOInfo* base = FindNVOByName(settings.nvoInfo, L"n_base");
  ASSERT_NE(base, nullptr);
  // Added after Initialize, so pruning has already run and does not judge this function.
  FuncInfo wrap;
  wrap.name = CKX_String(L"of_wrap");
  // Of the fields filled in here only the signature names s_wrap, so the closure has to start from
  // it.
  wrap.signature = CKX_String(L"(Cs_wrap.)#2");
  wrap.messageName = wrap.name;
  wrap.selected = 1;
  wrap.nvo = base;
  base->funcs.push_back(wrap);
  // The count is stored apart from the vector, and push_back alone would leave the two different.
  base->funcCount = static_cast<int32_t>(base->funcs.size());
  ASSERT_TRUE(settings.HasAnySelection());
  // s_flat is missing because of_use, the function that takes it, is not selected in this test.
  EXPECT_EQ(settings.nvoInfo->usedStructures, (ASNameSet{L"s_point", L"s_wrap"}));
  EXPECT_EQ(FindNVOByName(settings.nvoInfo, L"n_item")->used, 1);
  // Use passes from an object to its ancestor, as the test before shows for n_base, but not down
  // to a descendant such as n_svc.
  EXPECT_EQ(FindNVOByName(settings.nvoInfo, L"n_svc")->used, 0);
}

}  // namespace
