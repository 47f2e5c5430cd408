// The component generator's records: component look-ups, the gathering list's growth, the
// component-name list, the pages' copies with live editing, the strings a record releases,
// and matching a generated method against an existing interface's operations.
#include <gtest/gtest.h>

#include <string>

#include "kxcommon/kc_string.h"
#include "kxframework/kxg_ocg_records.h"
#include "kxruntime/rt_generator.h"

namespace {

KXIString* Str(const wchar_t* text) {
  KXIString* made = nullptr;
  EXPECT_EQ(CreateKXIString(text, &made), 0);
  return made;
}

std::wstring Text(KXIString* text) {
  const wchar_t* value = nullptr;
  return text && text->GetText(&value) == 0 && value ? value : L"(null)";
}

// The references a string has, by adding one and giving it back.
ULONG References(KXIString* text) {
  text->AddRef();
  return text->Release();
}

TEST(OcgRecords, ProjectDefaultsAndComponentLookupIgnoreCase) {
  auto* project = new KXGOCGServerInfo();
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(Text(project->packageName), L"");
  EXPECT_EQ(project->moduleName, nullptr);
  EXPECT_EQ(project->exposeInstanceVariables, 1);
  EXPECT_EQ(project->supportRuntimeErrors, 1);
  EXPECT_EQ(project->debugSymbol, 1);
  EXPECT_EQ(project->FindComponent(nullptr), -1);

  KXGOCGComponentInfo* block = KXGOCGNewComponentBlock(3);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(KXGOCGComponentBlockCount(block), 3);
  EXPECT_EQ(block[0].instancePooling, 1);
  EXPECT_EQ(block[0].adminPort, 8080);
  block[1].objectName = Str(L"n_cst");  // record 0 keeps a null name and is passed over
  block[2].objectName = Str(L"n_other");
  project->SetComponents(block);
  EXPECT_EQ(project->componentCount, 3);

  KXIString* wanted = Str(L"N_CST");
  KXIString* missing = Str(L"n_none");
  EXPECT_EQ(project->FindComponent(wanted), 1);
  EXPECT_EQ(project->FindComponent(missing), -1);
  wanted->Release();
  missing->Release();
  project->Destroy(1);
}

TEST(OcgRecords, GatheringListGrowsByFiveAndKeepsItsRecords) {
  KXGOCGComponentInfoList list;
  EXPECT_EQ(list.capacity, 5);
  EXPECT_EQ(list.GetCount(), 0);
  for (int i = 0; i < 5; ++i) {
    KXGOCGComponentInfo* made = list.Add((L"n_" + std::to_wstring(i)).c_str());
    ASSERT_NE(made, nullptr);
    made->cookie = 10 + i;
    made->componentName = Str((L"c_" + std::to_wstring(i)).c_str());
  }
  EXPECT_NE(list.Add(nullptr), nullptr);
  EXPECT_EQ(list.capacity, 10);
  EXPECT_EQ(list.GetCount(), 6);
  for (int i = 0; i < 5; ++i) {
    KXGOCGComponentInfo* kept = list.GetAt(i);
    EXPECT_EQ(Text(kept->objectName), L"n_" + std::to_wstring(i));
    EXPECT_EQ(Text(kept->componentName), L"c_" + std::to_wstring(i));
    EXPECT_EQ(kept->cookie, 10 + i);
  }
  EXPECT_EQ(Text(list.GetAt(5)->objectName), L"");
  EXPECT_EQ(list.GetAt(6), nullptr);
  EXPECT_EQ(list.Find(L"N_3"), list.GetAt(3));
  EXPECT_EQ(list.Find(nullptr), nullptr);

  // From stored records: the names ("" for null) and the stored numbers, other fields default.
  KXGOCGComponentInfo* stored = KXGOCGNewComponentBlock(1);
  stored[0].objectName = Str(L"n_a");
  stored[0].timeout = -1;
  stored[0].ejbWebService = 1;
  KXGOCGComponentInfoList fromStored(1, stored);
  EXPECT_EQ(Text(fromStored.GetAt(0)->objectName), L"n_a");
  EXPECT_EQ(Text(fromStored.GetAt(0)->componentName), L"");
  EXPECT_EQ(fromStored.GetAt(0)->timeout, -1);
  EXPECT_EQ(fromStored.GetAt(0)->ejbWebService, 0);
  KXGOCGDeleteComponentBlock(stored);
}

TEST(OcgRecords, ComponentNameListAnswersItsCodes) {
  KXGOCGCompNamelist names;
  const wchar_t* text = reinterpret_cast<const wchar_t*>(1);
  EXPECT_EQ(names.GetComponentName(0, &text), -1);  // no names yet
  EXPECT_EQ(names.SetComponentName(0, L"c"), -2);   // no item 0
  ASSERT_EQ(names.Add(L"n_account"), 0);
  ASSERT_EQ(names.Add(L"n_plain"), 1);
  EXPECT_EQ(names.SetComponentName(0, nullptr), -1);
  EXPECT_EQ(names.SetComponentName(0, L"old"), 3);
  EXPECT_EQ(names.SetComponentName(0, L"accounts"), 8);
  EXPECT_EQ(names.componentSlots, 10);
  EXPECT_EQ(names.GetComponentName(0, &text), 8);
  EXPECT_STREQ(text, L"accounts");
  EXPECT_EQ(names.GetComponentName(1, &text), 0);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(names.GetComponentName(10, &text), -2);
  EXPECT_STREQ(names.ComponentNameFor(L"N_ACCOUNT"), L"accounts");
  EXPECT_EQ(names.ComponentNameFor(L"n_plain"), nullptr);

  // Past the base list's first ten slots the name array follows its capacity.
  for (int i = 2; i < 12; ++i) names.Add(L"more");
  EXPECT_EQ(names.SetComponentName(11, L"last"), 4);
  EXPECT_EQ(names.componentSlots, 20);
  EXPECT_EQ(names.GetComponentName(0, &text), 8);
}

TEST(OcgRecords, PagesCopyTheProjectAndLiveEditingEndsPooling) {
  KXGOCGServerInfo project;
  project.packageName->SetText(L"pkg");
  project.password->SetText(L"secret");
  project.moduleName = Str(L"Mod");
  project.allowNullValues = 1;
  project.port = 9000;
  KXGOCGComponentInfo* block = KXGOCGNewComponentBlock(2);
  block[0].objectName = Str(L"n_a");
  block[1].objectName = Str(L"n_b");
  block[1].componentName = Str(L"comp_b");
  project.SetComponents(block);

  KXGOCGGeneralInfo general;
  KXGOCGOclServerInfo server;
  KXGOCGWebServiceInfo web;
  KXGOCGObjectInfo objects;
  KXGOCGAdvancedInfo advanced;
  EXPECT_EQ(web.webServicePort, 8080);
  EXPECT_EQ(advanced.supportRuntimeErrors, 0);
  const KXGOCGPageRecords pages{&general, &server, &web, &objects, &advanced};
  ASSERT_EQ(KXGOCGCopyToPages(project, pages), 0);
  EXPECT_EQ(Text(general.packageName), L"pkg");
  EXPECT_NE(general.packageName, project.packageName);  // a string of the page's own
  EXPECT_EQ(general.moduleName, project.moduleName);    // lent
  EXPECT_EQ(general.allowNullValues, 1);
  EXPECT_EQ(Text(server.password), L"secret");
  EXPECT_EQ(server.port, 9000);
  ASSERT_EQ(KXGOCGComponentBlockCount(objects.components), 2);
  EXPECT_EQ(Text(objects.components[0].componentName), L"");
  EXPECT_EQ(Text(objects.components[1].componentName), L"comp_b");

  general.packageName->SetText(L"renamed");
  general.implementsInterface = 1;
  server.port = 2000;
  advanced.liveEditing = 1;
  ASSERT_EQ(KXGOCGCopyFromPages(pages, project), 0);
  EXPECT_EQ(project.packageName, general.packageName);  // a reference to the page's string
  EXPECT_EQ(Text(project.packageName), L"renamed");
  EXPECT_EQ(project.port, 2000);
  EXPECT_EQ(project.implementsInterface, 0);  // never copied back
  EXPECT_EQ(project.liveEditing, 1);
  ASSERT_EQ(project.componentCount, 2);
  EXPECT_NE(project.components, objects.components);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(project.components[i].instancePooling, 0);
  EXPECT_EQ(objects.components[0].instancePooling, 1);  // the page keeps its own block
  EXPECT_EQ(Text(project.components[1].componentName), L"comp_b");
}

// The default roles, web application and service name of every record are one empty
// string; a record given a text of its own leaves the others' alone, and blocks made and
// destroyed again and again never give the shared string up.
TEST(OcgRecords, DefaultTextsAreOneSharedEmptyString) {
  for (int round = 0; round < 3; ++round) {
    KXGOCGComponentInfo* block = KXGOCGNewComponentBlock(3);
    ASSERT_NE(block, nullptr);
    for (IKcString* text : {block[0].roles, block[0].webApplication, block[0].serviceName, block[2].roles}) {
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text, block[1].roles);
      const wchar_t* value = nullptr;
      ASSERT_EQ(text->GetText(&value), S_OK);
      EXPECT_STREQ(value, L"");
    }
    block[1].roles->Release();
    ASSERT_EQ(KcStringCreate(L"admin", &block[1].roles), S_OK);
    const wchar_t* value = nullptr;
    ASSERT_EQ(block[0].roles->GetText(&value), S_OK);
    EXPECT_STREQ(value, L"");
    KXGOCGDeleteComponentBlock(block);
  }
}

TEST(OcgRecords, DestroyingARecordReleasesEveryString) {
  auto* project = new KXGOCGServerInfo();
  KXIString* profile = project->profileName;
  KXIString* module = Str(L"m");
  project->moduleName = module;
  profile->AddRef();
  module->AddRef();
  EXPECT_EQ(References(profile), 2u);
  KXGOCGComponentInfo* block = KXGOCGNewComponentBlock(1);
  KXIString* objectName = Str(L"n");
  block[0].objectName = objectName;
  objectName->AddRef();
  project->SetComponents(block);
  project->Destroy(1);
  EXPECT_EQ(References(profile), 1u);
  EXPECT_EQ(References(module), 1u);
  EXPECT_EQ(References(objectName), 1u);
  profile->Release();
  module->Release();
  objectName->Release();

  auto* general = new KXGOCGGeneralInfo();
  KXIString* lent = Str(L"lent");
  general->moduleName = lent;  // borrowed: left alone
  general->Destroy(1);
  EXPECT_EQ(References(lent), 1u);
  lent->Release();
}

// A method of the generated interface: name, return type, then (mode, type) arguments.
KXGOCGMethod* Method(const wchar_t* name, const wchar_t* returnType,
                     std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> arguments) {
  auto* method = new KXGOCGMethod(name);
  method->SetReturn(returnType, 0, nullptr, 0);
  for (const auto& [mode, type] : arguments) method->AddArgument(mode, type, L"a", 0, nullptr, 0);
  return method;
}

TEST(OcgRecords, MethodsMatchTheExistingInterfaceByBaseNameAndArguments) {
  KXGOCGInterfaceModel model;
  ASSERT_EQ(model.SetName(L"n_calc"), 6);
  ASSERT_EQ(model.AddMethod(L"of_other"), 1);
  ASSERT_EQ(model.AddMethod(L"of_add__long_long"), 2);
  model.GetMethod(1)->SetReturn(L"long", 0, nullptr, 0);
  model.GetMethod(1)->AddArgument(L"in", L"long", L"a", 0, nullptr, 0);
  model.GetMethod(1)->AddArgument(L"in", L"long", L"b", 0, nullptr, 0);
  EXPECT_EQ(model.AddAttribute(L"long", L"il_count", 1, L"3,4", 0), 1);
  EXPECT_EQ(model.GetAttribute(0)->IsArray(), 1);
  EXPECT_STREQ(model.GetAttribute(0)->GetDimensions(), L"3,4");
  EXPECT_EQ(model.GetAttribute(1), nullptr);
  EXPECT_EQ(model.GetMethod(-1), nullptr);

  int overloaded = -1;
  KXGOCGMethod* same = Method(L"OF_ADD", L"long", {{L"in", L"long"}, {L"in", L"long"}});
  EXPECT_EQ(model.FindMethod(same, &overloaded), 1);
  EXPECT_EQ(overloaded, 1);
  KXGOCGMethod* inout = Method(L"of_add", L"long", {{L"in", L"long"}, {L"inout", L"long"}});
  EXPECT_EQ(model.FindMethod(inout, &overloaded), -1);
  KXGOCGMethod* fewer = Method(L"of_add", L"long", {{L"in", L"long"}});
  EXPECT_EQ(model.FindMethod(fewer, &overloaded), -1);
  for (KXGOCGMethod* m : {same, inout, fewer}) KXGDestroy(m, 1);

  KXGOCGInterfaceModel empty;
  KXGOCGMethod* any = Method(L"of_add", L"long", {});
  EXPECT_EQ(empty.FindMethod(any, &overloaded), -1);
  KXGDestroy(any, 1);

  // Type pairs: two non-basic types are alike, two basic ones when equal ignoring case.
  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    int alike;
  };
  for (const Case& c : {Case{L"n_struct_a", L"n_struct_b", 1}, Case{L"long", L"short", 0}, Case{L"Long", L"long", 1},
                        Case{L"long", L"n_struct_a", 0}}) {
    KXGOCGAttribute a(c.a, L"x", 0, nullptr, 0);
    KXGOCGAttribute b(c.b, L"x", 0, nullptr, 0);
    EXPECT_EQ(a.Matches(&b), c.alike) << static_cast<const void*>(c.a);
  }
  // Shapes: a sequence typedef is no array; array dimensions must be equal.
  KXGOCGAttribute sequence(L"long", L"x", 1, nullptr, 0);
  KXGOCGAttribute array34(L"long", L"x", 1, L"3,4", 0);
  KXGOCGAttribute array43(L"long", L"x", 1, L"4,3", 0);
  EXPECT_EQ(sequence.IsSequence(), 1);
  EXPECT_EQ(sequence.Matches(&array34), 0);
  EXPECT_EQ(array34.Matches(&array43), 0);
  KXGOCGAttribute named(L"long", L"y", 1, L"3,4", 0);
  EXPECT_EQ(array34.Matches(&named), 1);
  EXPECT_EQ(array34.MatchesWithName(&named), 0);

  model.Clear();
  EXPECT_EQ(model.name, nullptr);
  EXPECT_EQ(model.operationCount, 0);
  EXPECT_EQ(model.attributes, nullptr);
}

}  // namespace
