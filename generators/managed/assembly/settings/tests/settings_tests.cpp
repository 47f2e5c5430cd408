// The assembly settings record: its defaults, the object list text over a model of the
// test's own (objects and functions in use, used structures, descriptions in their stored
// form), the selection test, and the escaping of descriptions (a table and a fuzz of the
// round trip).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/as_model.h"
#include "settings/as_settings.h"

namespace {

std::wstring Text(const CKX_String& s) { return s.GetText() ? s.GetText() : L""; }

TEST(ASSettings, DefaultsOfANewRecord) {
  NVOAssSettings s;
  s.Initialize(nullptr);  // no session: an empty model, no library
  s.SetApplicationDefaults(L"orders");
  EXPECT_EQ(Text(s.appName), L"orders");
  EXPECT_EQ(Text(s.Namespace), L"orders");
  EXPECT_EQ(Text(s.AssemblyFileName), L"orders.dll");
  EXPECT_EQ(Text(s.SetupFileName), L"");
  EXPECT_EQ(Text(s.logFileName), L"DeployLog.txt");
  EXPECT_EQ(s.supportedTypesOnly, 0);
  EXPECT_EQ(s.useNullableTypes, 1);
  EXPECT_EQ(s.DebugBuild, 1);
  EXPECT_EQ(s.EnableDebugSymbol, 1);
  EXPECT_EQ(Text(s.productVersionText), L"1.0.0.1");
  EXPECT_EQ(Text(s.fileVersionText), L"1.0.0.1");
  for (const KXGVersionNumbers* v : {&s.assemblyVersion, &s.productVersion, &s.fileVersion}) {
    EXPECT_EQ(v->major, 1);
    EXPECT_EQ(v->minor, 0);
    EXPECT_EQ(v->build, 0);
    EXPECT_EQ(v->revision, 1);
  }
  EXPECT_EQ(s.SignAssembly, 0);
  EXPECT_EQ(s.DelaySignOnly, 0);
  EXPECT_EQ(s.AllowPartiallyTrustedCallers, 0);
  EXPECT_EQ(Text(s.StrongnameKeyfile), L"");
  EXPECT_EQ(Text(s.KeyContainerName), L"");
  ASSERT_NE(s.nvoInfo, nullptr);
  EXPECT_EQ(s.nvoInfo->kxlCount, 0);
  EXPECT_TRUE(s.KXLibraryFiles.empty());
  EXPECT_FALSE(s.HasAnySelection());
}

FuncInfo Function(const wchar_t* name, const wchar_t* signature, uint8_t selected, const wchar_t* description = L"") {
  FuncInfo f;
  f.name = CKX_String(name);
  f.signature = CKX_String(signature);
  f.messageName = CKX_String((std::wstring(name) + L"_m").c_str());
  f.description = CKX_String(description);
  f.selected = selected;
  return f;
}

// c:\l\app.kxl with n_base (of_run, of_idle), n_svc from n_base (of_run selected, of_pt
// taking s_point, of_none), n_item and n_idle; structures s_point and s_zone.
NVOsInfo* Model() {
  auto* model = new NVOsInfo;
  model->kxls.resize(1);
  KXLInfo& l = model->kxls[0];
  l.libraryName = CKX_String(L"c:\\l\\app.kxl");
  l.structureNames = {L"s_zone", L"s_point"};
  auto add = [&](const wchar_t* name, std::vector<FuncInfo> funcs, const wchar_t* description) {
    NVOInfo o;
    o.name = CKX_String(name);
    o.className = CKX_String((std::wstring(L"C") + name).c_str());
    o.description = CKX_String(description);
    o.funcs = std::move(funcs);
    o.funcCount = static_cast<int32_t>(o.funcs.size());
    l.nvos.push_back(std::move(o));
  };
  add(L"n_base", {Function(L"of_run", L"()", 0), Function(L"of_idle", L"()", 0)}, L"");
  add(L"n_svc",
      {Function(L"of_run", L"()", 1, L"runs\\2it"), Function(L"of_pt", L"(Cs_point.)Cn_item.", 1),
       Function(L"of_none", L"()", 0)},
      L"a\\1b");
  add(L"n_item", {}, L"");
  add(L"n_idle", {Function(L"of_x", L"()", 0)}, L"");
  l.nvoCount = static_cast<int32_t>(l.nvos.size());
  model->kxlCount = 1;
  for (NVOInfo& o : l.nvos) {
    o.kxl = &l;
    for (FuncInfo& f : o.funcs) f.nvo = &o;
  }
  l.nvos[1].parent = &l.nvos[0];
  l.nvos[0].children.push_back(&l.nvos[1]);
  return model;
}

TEST(ASSettings, ObjectListTextOfObjectsAndStructuresInUse) {
  NVOAssSettings s;
  s.SetModel(Model());
  ASSERT_TRUE(s.HasAnySelection());
  CKX_String text(L"");
  s.BuildObjectListText(&text);
  EXPECT_EQ(Text(text),
            L"n_base|Cn_base||Functions|of_run:()|of_run_m|\n"
            L"n_svc|Cn_svc|a\\1b|Functions|of_run:()|of_run_m|runs\\2it|of_pt:(Cs_point.)Cn_item.|of_pt_m|\n"
            L"n_item|Cn_item||Functions\n"
            L"s_point|s_point\n");
  // Appended to what the text held.
  CKX_String more(L"x\n");
  s.BuildObjectListText(&more);
  EXPECT_EQ(Text(more).substr(0, 9), L"x\nn_base|");
}

TEST(ASSettings, NothingSelectedGivesNoSelectionAndNoText) {
  NVOAssSettings s;
  NVOsInfo* model = Model();
  for (NVOInfo& o : model->kxls[0].nvos)
    for (FuncInfo& f : o.funcs) f.selected = 0;
  s.SetModel(model);
  EXPECT_FALSE(s.HasAnySelection());
  CKX_String text(L"");
  s.BuildObjectListText(&text);
  EXPECT_EQ(Text(text), L"");
  // A selected function naming a class nobody knows is unselected by the computation.
  model->kxls[0].nvos[3].funcs[0].signature = CKX_String(L"(Cn_gone.)");
  model->kxls[0].nvos[3].funcs[0].selected = 1;
  EXPECT_FALSE(s.HasAnySelection());
  EXPECT_EQ(model->kxls[0].nvos[3].funcs[0].selected, 0);
}

TEST(ASSettings, ListsClearWithTheirCompanions) {
  NVOAssSettings s;
  s.ResourceFiles = {CKX_String(L"a"), CKX_String(L"b\\")};
  s.resourceFolders = {CKX_String(L"x"), CKX_String(L"b")};
  s.resourceSubfolders = {1, 0};
  s.ClearResourceFiles();
  EXPECT_TRUE(s.ResourceFiles.empty());
  EXPECT_TRUE(s.resourceFolders.empty());
  EXPECT_TRUE(s.resourceSubfolders.empty());
  ASStringList* lists[] = {&s.AssemblyFiles, &s.KXLibraryFiles, &s.Win32DllFiles, &s.PostBuildCmdLines,
                           &s.PostBuildRCmdLines};
  for (ASStringList* list : lists) *list = {CKX_String(L"one")};
  s.ClearAssemblyFiles();
  s.ClearKXLibraryFiles();
  s.ClearWin32DllFiles();
  s.ClearPostBuildCmdLines();
  s.ClearPostBuildRCmdLines();
  for (ASStringList* list : lists) EXPECT_TRUE(list->empty());
}

TEST(ASDescription, EscapedFormsAndBack) {
  const struct {
    std::wstring typed;
    std::wstring stored;
  } cases[] = {
      {L"", L""},
      {L"plain text", L"plain text"},
      {L"a|b\r\n", L"a\\1b\\2"},
      {L"c:\\dir", L"c:\\0dir"},
      {L"\\1", L"\\01"},
      {L"one\ntwo", L"one\\3two"},
      {L"one\rtwo", L"one\\4two"},
      {L"\n\r", L"\\3\\4"},
      {L"\r\r\n\n", L"\\4\\2\\3"},
      {L"\\\r\n|", L"\\0\\2\\1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AsEscapeDescription(c.typed), c.stored);
    EXPECT_EQ(AsUnescapeDescription(c.stored), c.typed);
    const std::wstring stored = AsEscapeDescription(c.typed);
    EXPECT_EQ(stored.find_first_of(L"|\r\n"), std::wstring::npos);
  }
  // Texts no escape writes: a backslash that begins no pair stays as it is.
  EXPECT_EQ(AsUnescapeDescription(L"a\\9b\\"), L"a\\9b\\");
  EXPECT_EQ(AsUnescapeDescription(L"\\\\1"), L"\\|");
}

// Random texts over the characters that matter read back unchanged, and hold neither a bar
// nor a line break in their stored form; random stored texts unescape without fault.
TEST(ASDescription, FuzzRoundTrip) {
  std::mt19937 random(98);
  const wchar_t alphabet[] = {L'\\', L'|', L'\r', L'\n', L'0', L'1', L'2', L'3', L'4', L'a', L'\x00e9'};
  for (int round = 0; round < 20000; ++round) {
    std::wstring typed;
    const int length = static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) typed += alphabet[random() % (sizeof(alphabet) / sizeof(alphabet[0]))];
    const std::wstring stored = AsEscapeDescription(typed);
    ASSERT_EQ(stored.find_first_of(L"|\r\n"), std::wstring::npos) << round;
    ASSERT_EQ(AsUnescapeDescription(stored), typed) << round;
    const std::wstring shown = AsUnescapeDescription(typed);
    ASSERT_LE(shown.size(), typed.size() + 1) << round;
  }
}

}  // namespace
