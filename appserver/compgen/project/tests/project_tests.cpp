// The component generator's project definition: every tag's rows, older definitions, the
// password, the libraries, the profile, the run information, failed saves, the object
// selection, and damaged definitions read without harm.
#include <gtest/gtest.h>

#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "base/tests/memory_stream.h"
#include "kxcommon/kc_string.h"
#include "kxruntime/rt_generator.h"
#include "project/ocg_project.h"

namespace {

// Registry subtree under HKEY_CURRENT_USER that the fixture hands to the runtime and deletes
// before and after a test, so it must name a key that nothing else uses.
const wchar_t* const kRoot = L"Software\\KxTests\\ocg_project_tests";

// A null pointer, a failing GetText and a null value come back as the empty string. A test that
// must tell a null slot from an empty text has to compare the pointer itself, as the INTERFACE row
// in TagRows does.
std::wstring Text(KXIString* text) {
  const wchar_t* value = nullptr;
  return text && text->GetText(&value) >= 0 && value ? value : L"";
}

std::wstring Text(IKcString* text) {
  const wchar_t* value = nullptr;
  return text && SUCCEEDED(text->GetText(&value)) && value ? value : L"";
}

// The slot must be null or hold a reference of its own, because the old string is released before
// the new one is created. For the same reason the new text must not point into the string the slot
// still holds.
void Set(KXIString*& slot, const wchar_t* text) {
  if (slot) slot->Release();
  CreateKXIString(text, &slot);
}

void Set(IKcString*& slot, const wchar_t* text) {
  if (slot) slot->Release();
  KcStringCreate(text, &slot);
}

// Stands in for the host: it counts or stores what the project code reports and answers its
// questions from fields that a test sets beforehand.
struct Site : kxocg::ProjectSite {
  int toldModified = 0;
  std::vector<UINT> warnings;
  // The answer PagesOpen gives; set it before a load to see RefillPages called.
  bool open = false;
  int refills = 0;
  kxocg::BuildSelection read;
  kxocg::BuildSelection toWrite;
  void TellHostModified() override { ++toldModified; }
  void ShowWarning(UINT textId, UINT) override { warnings.push_back(textId); }
  bool PagesOpen() override { return open; }
  HRESULT RefillPages() override {
    ++refills;
    return 0;
  }
  HRESULT SelectionRead(const kxocg::BuildSelection& selection) override {
    read = selection;
    return 0;
  }
  kxocg::BuildSelection SelectionToWrite() override { return toWrite; }
};

// A project with its target at C:\work\app\app.kxt and the named objects selected.
struct Project {
  kxocg::ProjectData data;
  Site site;
  // Component names start equal to the object names. A row that expects "n_first" as the component
  // name relies on this default pair, and Fill needs at least two objects.
  explicit Project(std::vector<const wchar_t*> objects = {L"n_first", L"n_second"}) {
    data.info = new KXGOCGServerInfo();
    data.targetPath = L"C:\\work\\app\\app.kxt";
    // Seen from the target's folder C:\work\app, these three lie in the folder itself, one level
    // up and two levels up. libraryFlags runs parallel to the list and must keep the same length.
    data.libraries = {L"C:\\work\\app\\app.kxl", L"C:\\work\\lib\\shared.kxl", L"C:\\other\\x.kxl"};
    data.libraryFlags = {0, 0, 0};
    KXGOCGComponentInfo* block = KXGOCGNewComponentBlock(static_cast<int32_t>(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i) {
      Set(block[i].objectName, objects[i]);
      Set(block[i].componentName, objects[i]);
    }
    data.info->SetComponents(objects.empty() ? nullptr : block);
  }
  // The project owns info through a raw pointer, so a Project must not be copied: two copies would
  // destroy the same object.
  ~Project() { data.info->Destroy(1); }
  KXGOCGComponentInfo& Component(int i) { return data.info->components[i]; }
  HRESULT Load(const std::wstring& text) { return kxocg::LoadProjectText(data, site, text); }
  std::wstring Saved() const { return kxocg::ProjectText(data); }
};

class ProjectDefinition : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears what an interrupted earlier run may have left. The result is not checked because the
    // key normally does not exist.
    RegDeleteTreeW(HKEY_CURRENT_USER, kRoot);
    RtSetRegistryRoot(kRoot);
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kRoot);
    RtSetRegistryRoot(nullptr);
  }
};

// A project with every value away from its default.
void Fill(Project& p) {
  KXGOCGServerInfo& info = *p.data.info;
  Set(info.packageName, L"orders");
  // The breaks, including the empty line between two of them, must survive inside a one-line
  // PACKAGE: entry. Loading turns U+2028 back into CR LF, as the first row of TagRows shows.
  Set(info.packageComment, L"The order\r\ncomponents\r\n\r\nand more");
  // The profile stays empty on purpose: a name without a stored profile is cleared on load and
  // marks the project modified, so the text saved again would differ.
  Set(info.profileName, L"");
  Set(info.hostName, L"server.example");
  Set(info.loginId, L"admin");
  Set(info.password, L"abcdefghijklmnopq");  // more than 15 characters
  info.port = 9123;
  info.saveLogin = 1;
  info.errorOnUnsupportedTypes = 1;
  info.allowNullValues = 1;
  info.exposeInstanceVariables = 0;
  info.exposeUserEvents = 1;
  info.collapseClassHierarchy = 1;
  info.fullRebuild = 1;
  info.deployIdl = 0;
  info.bindThread = 1;
  info.supportRuntimeErrors = 0;
  info.debugSymbol = 0;
  info.webServiceExposed = 1;
  info.webServicePort = 8181;
  Set(info.webApplication, L"wsapp");
  Set(info.serviceName, L"svc");
  // The literal is split because a hex escape takes in as many hex digits as follow it: joined,
  // \x000b and the digit 1 would become the single unit \x000b1. Where a letter such as v follows,
  // no split is needed.
  Set(info.packageProperties,
      L"a\x000b"
      L"1\x000b");
  Set(info.javaPackageName, L"com.example.orders");
  info.implementsInterface = 1;
  Set(info.moduleName, L"Orders");
  Set(info.interfaceName, L"n_second");
  KXGOCGComponentInfo& c = p.Component(0);
  Set(c.componentName, L"First");
  c.transactionType = 2;
  c.componentType = 1;
  c.timeout = -1;
  c.cookie = 7;
  c.remoteDebugging = 1;
  c.voteDemarcation = 1;
  c.instancePooling = 0;
  c.threadSafe = 0;
  c.ejbWebService = 1;
  c.serverWebService = 1;
  Set(c.roles, L"admin,user");
  c.adminPort = 8088;
  Set(c.webApplication, L"app1");
  Set(c.serviceName, L"service1");
  Set(c.additionalProperties, L"p\x000bv\x000b");
  KXGOCGComponentInfo& s = p.Component(1);
  s.componentType = 2;
  // A service line without a count loads as 1 instance, so 4 shows that the stored count is used
  // and not that default.
  s.serviceInstances = 4;
  s.implementsInterface = 1;  // the object the interface names
  p.data.consolidateNewLibraries = 0;
  p.data.includeUnreferencedObjects = 0;
  // The pattern 1, 0, 1 differs between neighbours, so flags shifted by one library would show.
  p.data.libraryFlags = {1, 0, 1};
  p.data.consolidatedLibrary = L"C:\\work\\app\\out\\all.kxd";
  p.data.resourceFile = L"C:\\work\\res\\app.kxr";
  p.data.liveEditLibraryList = L"C:\\work\\app\\app.kxl;C:\\work\\lib\\shared.kxl";
}

TEST_F(ProjectDefinition, LoadThenSaveGivesTheSameBytes) {
  Project saved;
  Fill(saved);
  const std::wstring text = saved.Saved();
  EXPECT_EQ(text.find(L"abcdefghijklmnopq"), std::wstring::npos);  // never in the clear
  Project loaded;
  ASSERT_EQ(loaded.Load(text), 0);
  // Equal bytes alone would not reveal a value that the save leaves out, since it would be missing
  // from both texts. The checks that follow therefore compare the loaded values with what Fill
  // set.
  EXPECT_EQ(loaded.Saved(), text);

  const KXGOCGServerInfo& info = *loaded.data.info;
  EXPECT_EQ(Text(info.packageName), L"orders");
  EXPECT_EQ(Text(info.packageComment), L"The order\r\ncomponents\r\n\r\nand more");
  EXPECT_EQ(Text(info.password), L"abcdefghijklmnopq");
  EXPECT_EQ(Text(info.hostName), L"server.example");
  EXPECT_EQ(info.port, 9123);
  EXPECT_EQ(info.deployIdl, 0);
  EXPECT_EQ(info.bindThread, 1);
  EXPECT_EQ(info.supportRuntimeErrors, 0);
  EXPECT_EQ(info.debugSymbol, 0);
  EXPECT_EQ(info.implementsInterface, 1);
  EXPECT_EQ(Text(info.moduleName), L"Orders");
  EXPECT_EQ(Text(info.javaPackageName), L"com.example.orders");
  EXPECT_EQ(Text(info.packageProperties),
            L"a\x000b"
            L"1\x000b");
  EXPECT_EQ(loaded.data.libraryFlags, (std::vector<int32_t>{1, 0, 1}));
  EXPECT_EQ(loaded.data.consolidatedLibrary, L"C:\\work\\app\\out\\all.kxd");
  EXPECT_EQ(loaded.data.resourceFile, L"C:\\work\\res\\app.kxr");
  EXPECT_EQ(loaded.data.liveEditLibraryList, L"C:\\work\\app\\app.kxl;C:\\work\\lib\\shared.kxl");
  EXPECT_EQ(loaded.data.consolidateNewLibraries, 0);
  EXPECT_EQ(loaded.data.includeUnreferencedObjects, 0);
  const KXGOCGComponentInfo& c = loaded.data.info->components[0];
  EXPECT_EQ(Text(c.componentName), L"First");
  EXPECT_EQ(c.timeout, -1);
  EXPECT_EQ(c.cookie, 7);
  EXPECT_EQ(c.transactionType, 2);
  EXPECT_EQ(c.instancePooling, 0);
  EXPECT_EQ(c.threadSafe, 0);
  EXPECT_EQ(Text(c.roles), L"admin,user");
  EXPECT_EQ(Text(c.serviceName), L"service1");
  EXPECT_EQ(Text(c.additionalProperties), L"p\x000bv\x000b");
  const KXGOCGComponentInfo& s = loaded.data.info->components[1];
  EXPECT_EQ(s.serviceInstances, 4);
  EXPECT_EQ(s.implementsInterface, 1);  // the object the interface names
  EXPECT_EQ(s.implementsInterfaceStored, 1);
  // The stored paths are relative to the target's folder.
  EXPECT_NE(text.find(L"LIBS:3\tapp.kxl\t1\t..\\lib\\shared.kxl\t0\t"), std::wstring::npos);
  EXPECT_NE(text.find(L"CONSOLIDATEDKXD:0\tout\\all.kxd\r\n"), std::wstring::npos);
  EXPECT_NE(text.find(L"APPLIBLIST:app.kxl;..\\lib\\shared.kxl\r\n"), std::wstring::npos);
}

// Components with equal texts read them back; each record keeps its text whatever the
// others' strings go through afterwards (given up, read again with other texts).
TEST_F(ProjectDefinition, EqualTextsOfSeveralComponentsStayEachRecordsOwn) {
  const std::vector<const wchar_t*> names = {L"n_a", L"n_b", L"n_c", L"n_d"};
  Project saved(names);
  // Records 0, 1 and 3 share one text while record 2 between them has another, so equal texts are
  // tried both on neighbouring records and across a different one.
  const wchar_t* roles[] = {L"admin", L"admin", L"user", L"admin"};
  const wchar_t* applications[] = {L"web", L"web", L"web", L"other"};
  for (int i = 0; i < 4; ++i) {
    Set(saved.Component(i).roles, roles[i]);
    Set(saved.Component(i).webApplication, applications[i]);
    Set(saved.Component(i).serviceName, L"svc");
  }
  const std::wstring text = saved.Saved();
  Project loaded(names);
  ASSERT_EQ(loaded.Load(text), 0);
  EXPECT_EQ(loaded.Saved(), text);
  // One record's strings given up and the next load's other texts: the rest keep theirs.
  Set(loaded.Component(0).roles, L"");
  // Giving up record 0's strings must not touch the equal texts of the others. If records shared a
  // string without holding a reference each, this release would leave the rest pointing at freed
  // memory.
  Set(loaded.Component(0).serviceName, L"");
  Project other(names);
  for (int i = 0; i < 4; ++i) Set(other.Component(i).roles, L"guest");
  const std::wstring changed = other.Saved();
  Project reloaded(names);
  ASSERT_EQ(reloaded.Load(text), 0);
  // A second load into the same project must replace the texts of the first; roles go from admin
  // or user to guest while the separate project "loaded" keeps its own.
  ASSERT_EQ(reloaded.Load(changed), 0);
  // Starts at 1 because record 0 of "loaded" was blanked above.
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(Text(loaded.Component(i).roles), roles[i]) << i;
    EXPECT_EQ(Text(loaded.Component(i).webApplication), applications[i]) << i;
    EXPECT_EQ(Text(loaded.Component(i).serviceName), L"svc") << i;
    EXPECT_EQ(Text(reloaded.Component(i).roles), L"guest") << i;
  }
  // An older definition gives every component the project's web service.
  const std::wstring older =
      L"PROJVERS:2\r\nPROPERTY:n_a\tA\t0\t1\t0\t0\t0\t0\t0\t1\r\nPROPERTY:n_b\tB\t0\t1\t0\t0\t0\t0\t0\t1\r\n"
      L"WEBSERVICE:1\t8080\tshared\tservice\t\r\n";
  // The older text has PROPERTY: lines for n_a and n_b alone, yet records 2 and 3 are expected to
  // get the web-service values too: they come from the WEBSERVICE: line, not from a component's
  // own line.
  Project old(names);
  ASSERT_EQ(old.Load(older), 0);
  Set(old.Component(0).webApplication, L"changed");
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(Text(old.Component(i).webApplication), L"shared") << i;
    EXPECT_EQ(Text(old.Component(i).serviceName), L"service") << i;
  }
}

// A PROPERTY: line reaches the record of its object name ignoring case, in whatever order the
// lines come; a name two records share reaches the first of them, and a line of a name no
// record has changes none. Each row: the lines' names in order, then the transaction type
// each record ends with (a line of index i sets i + 1; a later line of the same record wins).
TEST_F(ProjectDefinition, PropertyLinesFindTheirRecordsInAnyOrder) {
  const std::vector<const wchar_t*> names = {L"n_a", L"n_b", L"N_A", L"n_c", L"n_d"};
  struct Row {
    std::vector<const wchar_t*> lines;
    std::vector<int32_t> types;
  } rows[] = {
      {{L"n_a", L"n_b", L"N_A", L"n_c", L"n_d"}, {3, 2, 0, 4, 5}},
      {{L"n_d", L"n_c", L"n_b", L"n_a"}, {4, 3, 0, 2, 1}},
      {{L"n_b", L"n_c", L"n_gone", L"n_d", L"n_a"}, {5, 1, 0, 2, 4}},
      {{L"N_B", L"n_B", L"N_C"}, {0, 2, 0, 3, 0}},
      {{L"n_c", L"n_d", L"n_d", L"n_a", L"n_gone"}, {4, 0, 0, 1, 3}},
  };
  for (const Row& row : rows) {
    std::wstring text = L"PROJVERS:3\r\n";
    // From version 1 on, the second field is the component name, here a dummy x. Component type 0
    // and pooling 1 follow, which puts the transaction type fifth.
    for (size_t i = 0; i < row.lines.size(); ++i)
      text += std::wstring(L"PROPERTY:") + row.lines[i] + L"\tx\t0\t1\t" + std::to_wstring(i + 1) + L"\r\n";
    Project p(names);
    ASSERT_EQ(p.Load(text), 0) << text;
    for (size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(p.Component(static_cast<int>(i)).transactionType, row.types[i]) << text << " record " << i;
  }
}

// Lines in the reverse of the records' order (so that each is looked up by its name) find
// their records for names of every length from one to six units, in another case, and with
// units beyond ASCII.
TEST_F(ProjectDefinition, PropertyLinesFindRecordsByNamesOfAnyLength) {
  const std::vector<const wchar_t*> names = {L"a",     L"ab",     L"abc",     L"abcd",
                                             L"abcde", L"abcdef", L"\x00C4x", L"n_\x4E2D"};
  // Case changes just in the names made of ASCII letters; the two names with other units are
  // repeated exactly, so the test says nothing about folding case beyond ASCII.
  const std::vector<const wchar_t*> lines = {L"n_\x4E2D", L"\x00C4x", L"ABCDEF", L"abcdE",
                                             L"aBcD",     L"ABC",     L"aB",     L"A"};
  std::wstring text = L"PROJVERS:3\r\n";
  for (size_t i = 0; i < lines.size(); ++i)
    text += std::wstring(L"PROPERTY:") + lines[i] + L"\tx\t0\t1\t" + std::to_wstring(i + 1) + L"\r\n";
  Project p(names);
  ASSERT_EQ(p.Load(text), 0) << text;
  // Line i carries the value i + 1 and names record 7 - i, so record i ends with 8 - i: "a" is
  // matched by the last line, "A", and gets 8.
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(p.Component(static_cast<int>(i)).transactionType, static_cast<int32_t>(names.size() - i)) << i;
}

TEST_F(ProjectDefinition, NewProjectWritesEveryEmptyTextAsABlank) {
  Project p({L"n_one"});
  const std::wstring text = p.Saved();
  // An empty text is written as one space because neighbouring separators count as one when read:
  // a truly empty field would vanish and shift the later ones to the left. Empty roles are written
  // as a lone comma instead.
  const wchar_t* expected =
      L"PROJVERS:3\r\n"
      L"PACKAGE: \t \r\n"
      L"PROPERTY:n_one\tn_one\t0\t1\t0\t0\t0\t0\t0\t1\t\t,\t0\t0\t8080\t \t \t0\t1\t \r\n"
      L"SERVERINFO: \t0\t \t0\t\r\n"
      L"CONSOLIDATEDKXD:1\t \r\n"
      L"LIBS:3\tapp.kxl\t0\t..\\lib\\shared.kxl\t0\t..\\..\\other\\x.kxl\t0\r\n"
      L"KXR: \r\n"
      L"MISC:0\t0\t1\t1\t0\t0\t0\t1\r\n"
      L"APPLIBLIST: \r\n"
      L"ADVANCED:1\t1\t0\t0\t1\t \t\r\n"
      L"WEBSERVICE:0\t0\t \t \t\r\n"
      L"JAVA_PACKAGE_NAME: \r\n"
      L"SERVERPROFILE: \r\n"
      L"DEBUGSYMBOL:1\r\n";
  EXPECT_EQ(text, expected);
  Project again({L"n_one"});
  ASSERT_EQ(again.Load(text), 0);
  EXPECT_EQ(again.Saved(), text);
  EXPECT_EQ(Text(again.Component(0).roles), L"");  // "," reads as no roles
  EXPECT_EQ(Text(again.data.info->packageName), L"");
}

// One definition line (after PROJVERS:3 unless the row says otherwise) and what it does.
TEST_F(ProjectDefinition, TagRows) {
  // check is a plain function pointer, so the lambdas below can't capture anything and have to
  // look at the Project they are given.
  struct Row {
    const char* name;
    const wchar_t* text;
    void (*check)(Project&);
  } rows[] = {
      {"package name and comment", L"PROJVERS:3\r\nPACKAGE:pkg\tline one\x2028line two\tafter tab\r\n",
       [](Project& p) {
         // The first TAB ends the package name. The second one belongs to the comment and stays in
         // it, while U+2028 becomes CR LF.
         EXPECT_EQ(Text(p.data.info->packageName), L"pkg");
         EXPECT_EQ(Text(p.data.info->packageComment), L"line one\r\nline two\tafter tab");
       }},
      {"empty package name of an older writer", L"PACKAGE:\tcomment only\r\n",
       [](Project& p) { EXPECT_EQ(Text(p.data.info->packageName), L"comment only"); }},
      {"version 0 property: no component name, no web-service group",
       L"PROPERTY:N_FIRST\t1\t0\t3\t30\t5\t1\t1\t0\t1\t6\t\r\nWEBSERVICE:1\t9090\tweb\tsvc\t\r\n",
       [](Project& p) {
         // The fields after the object name are, in order, type 1, pooling 0, transaction 3,
         // timeout 30, cookie 5, remote debugging 1, vote 1, thread-safe 0, interface 1 and
         // instances 6. With a component name expected in second place, they would be read one
         // field off.
         const KXGOCGComponentInfo& c = p.Component(0);
         EXPECT_EQ(Text(c.componentName), L"n_first");
         EXPECT_EQ(c.componentType, 1);
         EXPECT_EQ(c.instancePooling, 0);
         EXPECT_EQ(c.transactionType, 3);
         EXPECT_EQ(c.timeout, 30);
         EXPECT_EQ(c.cookie, 5);
         EXPECT_EQ(c.remoteDebugging, 1);
         EXPECT_EQ(c.voteDemarcation, 1);
         EXPECT_EQ(c.threadSafe, 0);
         EXPECT_EQ(c.implementsInterfaceStored, 1);
         EXPECT_EQ(c.serviceInstances, 6);
         // Older than version 3: every component takes the project's web-service values.
         EXPECT_EQ(c.serverWebService, 1);
         EXPECT_EQ(c.adminPort, 9090);
         EXPECT_EQ(Text(c.webApplication), L"web");
         // Component 1 has no PROPERTY: line here and still takes the service name.
         EXPECT_EQ(Text(p.Component(1).serviceName), L"svc");
       }},
      {"version 1 property carries the component name",
       L"PROJVERS:1\r\nPROPERTY:n_first\tFirstComp\t0\t1\t0\t0\t0\t0\t0\t1\t0\t1\r\n",
       [](Project& p) { EXPECT_EQ(Text(p.Component(0).componentName), L"FirstComp"); }},
      {"a service component", L"PROJVERS:3\r\nPROPERTY:n_first\tx\t2\r\n",
       [](Project& p) {
         // The line ends after component type 2, so these values are the ones a service component
         // gets by default; the thread-safe flag turns to 0, where a new project's component has
         // 1.
         EXPECT_EQ(p.Component(0).voteDemarcation, 1);
         EXPECT_EQ(p.Component(0).threadSafe, 0);
         EXPECT_EQ(p.Component(0).serviceInstances, 1);
       }},
      {"blank roles, web application and service name read empty",
       L"PROJVERS:3\r\nPROPERTY:n_first\tx\t0\t1\t0\t0\t0\t0\t0\t1\t\t,\t0\t0\t8080\t \t \t0\t1\r\n",
       [](Project& p) {
         EXPECT_EQ(Text(p.Component(0).roles), L"");
         EXPECT_EQ(Text(p.Component(0).webApplication), L"");
         EXPECT_EQ(Text(p.Component(0).serviceName), L"");
       }},
      {"a property for an object the project does not list", L"PROJVERS:3\r\nPROPERTY:n_gone\tgone\t1\t0\t4\r\n",
       [](Project& p) {
         // An unknown object name must neither add a component nor spill its transaction type 4
         // into an existing one.
         EXPECT_EQ(p.data.info->componentCount, 2);
         EXPECT_EQ(p.Component(0).transactionType, 0);
         EXPECT_EQ(p.Component(1).transactionType, 0);
       }},
      {"the older component list", L"PROJVERS:1\r\nCOMPONENT:2\tn_second\tSecond\tskip\t1\t0\t4\t60\t9\t1\tn_first\r\n",
       [](Project& p) {
         // The count says 2, but the second entry breaks off after the name n_first. The complete
         // first entry must be applied all the same, with its third field, "skip", passed over.
         const KXGOCGComponentInfo& c = p.Component(1);
         EXPECT_EQ(Text(c.componentName), L"Second");
         EXPECT_EQ(c.componentType, 1);
         EXPECT_EQ(c.transactionType, 4);
         EXPECT_EQ(c.timeout, 60);
         EXPECT_EQ(c.cookie, 9);
         EXPECT_EQ(c.remoteDebugging, 1);
       }},
      {"server info without a saved login", L"SERVERINFO:host1\t9001\tuser1\t0\t\r\n",
       [](Project& p) {
         EXPECT_EQ(Text(p.data.info->hostName), L"host1");
         EXPECT_EQ(p.data.info->port, 9001);
         EXPECT_EQ(Text(p.data.info->loginId), L"user1");
         EXPECT_EQ(p.data.info->saveLogin, 0);
         EXPECT_EQ(Text(p.data.info->password), L"");
       }},
      {"server info saveLogin other than 0 counts as set", L"SERVERINFO:h\t1\tu\tyes\r\n",
       [](Project& p) { EXPECT_EQ(p.data.info->saveLogin, 1); }},
      {"server info of only 0 restores the connection defaults", L"SERVERINFO:0\t1234\tx\r\n",
       [](Project& p) {
         // A host of 0 discards the rest of the line: port 1234 and login x are ignored. The login
         // is compared just with x, so the test does not fix what its default is.
         EXPECT_EQ(Text(p.data.info->hostName), L"localhost");
         EXPECT_EQ(p.data.info->port, 9000);
         EXPECT_NE(Text(p.data.info->loginId), L"x");
       }},
      {"two TABs make no empty field", L"PROJVERS:3\r\nMISC:1\t\t0\r\n",
       [](Project& p) {
         // The two TABs count as one separator, so 0 is the second value and lands in
         // allowNullValues; had they made an empty field, it would have been the third,
         // exposeInstanceVariables.
         EXPECT_EQ(p.data.info->errorOnUnsupportedTypes, 1);
         EXPECT_EQ(p.data.info->allowNullValues, 0);
         EXPECT_EQ(p.data.info->exposeInstanceVariables, 1);  // unchanged
       }},
      {"version 0 misc reads fields 5-6 as 7-8", L"MISC:0\t0\t0\t0\t1\t0\r\n",
       [](Project& p) {
         // The fifth value, 1, must not reach collapseClassHierarchy. The sixth, 0, takes the
         // place of the eighth and clears includeUnreferencedObjects, which a new project has at
         // 1.
         EXPECT_EQ(p.data.info->collapseClassHierarchy, 0);
         EXPECT_EQ(p.data.includeUnreferencedObjects, 0);
       }},
      {"live editing never survives", L"PROJVERS:3\r\nMISC:0\t0\t0\t0\t0\t0\t1\r\n",
       [](Project& p) { EXPECT_EQ(p.data.info->liveEditing, 0); }},
      {"interface only with O", L"INTERFACE:X\tMod\tIntf\r\n",
       [](Project& p) {
         EXPECT_EQ(p.data.info->implementsInterface, 0);
         // Compared as a pointer because Text would give the same result for null and empty; the
         // rejected line must leave the slot untouched.
         EXPECT_EQ(p.data.info->moduleName, nullptr);
       }},
      {"java package name only from version 3", L"PROJVERS:2\r\nJAVA_PACKAGE_NAME:com.x\r\n",
       [](Project& p) { EXPECT_EQ(Text(p.data.info->javaPackageName), L""); }},
      {"the first PROJVERS: counts", L"PROJVERS:3\r\nPROJVERS:0\r\nJAVA_PACKAGE_NAME:com.x\r\n",
       [](Project& p) { EXPECT_EQ(Text(p.data.info->javaPackageName), L"com.x"); }},
      {"a tag inside a line does not count", L"PROJVERS:3\r\nX DEBUGSYMBOL:0\r\nPACKAGE:p DEBUGSYMBOL:0\r\n",
       [](Project& p) {
         // A tag counts at the start of a line alone. The first DEBUGSYMBOL: follows other text
         // and is ignored, so the default 1 stays; the second is simply part of the package name.
         EXPECT_EQ(p.data.info->debugSymbol, 1);
         EXPECT_EQ(Text(p.data.info->packageName), L"p DEBUGSYMBOL:0");
       }},
      {"form feeds separate like TABs", L"PROJVERS:3\r\nADVANCED:0\f1\f1\f0\f0\fprops\f\r\n",
       [](Project& p) {
         EXPECT_EQ(p.data.info->deployIdl, 0);
         EXPECT_EQ(p.data.info->bindThread, 1);
         EXPECT_EQ(p.data.info->supportRuntimeErrors, 0);
         // The form feed after the last field ends it and must not become part of the value.
         EXPECT_EQ(Text(p.data.info->packageProperties), L"props");
       }},
      {"a missing resource field means none", L"KXR:\r\nCONSOLIDATEDKXD:1\r\n",
       [](Project& p) {
         EXPECT_EQ(p.data.resourceFile, L"");
         EXPECT_EQ(p.data.consolidatedLibrary, L"");
         EXPECT_EQ(p.data.consolidateNewLibraries, 1);
       }},
      {"unmatched and damaged libraries change no flag", L"LIBS:3\tnone.kxl\t1\tapp.kxl\r\n",
       [](Project& p) {
         // none.kxl matches no library, so its flag 1 goes nowhere, and app.kxl matches but the
         // line ends before its flag. The count of 3 must not make the reader run past the end of
         // the line.
         EXPECT_EQ(p.data.libraryFlags, (std::vector<int32_t>{0, 0, 0}));
       }},
      {"an empty profile looks none up", L"SERVERPROFILE: \r\n",
       [](Project& p) {
         // A single space is the written form of an empty name, so no lookup fails and the project
         // stays unmodified.
         EXPECT_EQ(p.data.modified, 0);
         EXPECT_EQ(Text(p.data.info->profileName), L"");
       }},
      {"a missing profile clears the name and marks the project", L"SERVERPROFILE:nosuchprofile\r\n",
       [](Project& p) {
         // The fixture's registry root was just emptied, so no profile of this name can be found
         // there.
         EXPECT_EQ(p.data.modified, 1);
         EXPECT_EQ(Text(p.data.info->profileName), L"");
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh project for each row, so that no value carries over from the row before.
    Project p;
    ASSERT_EQ(p.Load(row.text), 0);
    row.check(p);
  }
}

TEST_F(ProjectDefinition, LibrariesWithoutATargetMatchWholeTrailingParts) {
  struct Case {
    const wchar_t* stored;
    int index;
  } cases[] = {
      {L"shared.kxl", 1},       {L"lib\\shared.kxl", 1},
      {L"LIB\\SHARED.KXL", 1},  {L"hared.kxl", -1},  // part of a name is no match
      {L"ib\\shared.kxl", -1},  {L"x.kxl", 2},
      {L"C:\\other\\x.kxl", 2}, {L"", -1},
  };
  Project p;
  // Without a target there is no folder to resolve a relative path against, so a library matches
  // when the stored text equals its last path parts. "hared.kxl" is the end of shared.kxl but does
  // not begin at a backslash, hence -1.
  p.data.targetPath.clear();
  for (const Case& c : cases) EXPECT_EQ(kxocg::MatchLibrary(p.data, c.stored), c.index) << c.stored;
  p.data.targetPath = L"C:\\work\\app\\app.kxt";
  EXPECT_EQ(kxocg::MatchLibrary(p.data, L"..\\lib\\shared.kxl"), 1);
  // With the target back, the bare name means C:\work\app\shared.kxl, which is not in the list,
  // although the same text matched index 1 without a target.
  EXPECT_EQ(kxocg::MatchLibrary(p.data, L"shared.kxl"), -1);
}

TEST_F(ProjectDefinition, PasswordsOfEveryLengthComeBackAndNeverInTheClear) {
  // The lengths sit on both sides of the 15-character mark: 0, 1, 15, 16 and more than twenty. The
  // last one also uses units from the upper half of the 0 to 0xFF range.
  const wchar_t* passwords[] = {L"", L"a", L"fifteen chars!!", L"sixteen chars!!!",
                                L"\x00ff\x00e9 and more than twenty"};
  for (const wchar_t* password : passwords) {
    Project p;
    Set(p.data.info->password, password);
    p.data.info->saveLogin = 1;
    const std::wstring text = p.Saved();
    // A one-letter password such as "a" occurs in the definition anyway, for instance in app.kxl,
    // and an empty text is found everywhere, so searching makes sense from two characters on.
    if (wcslen(password) > 1) {
      EXPECT_EQ(text.find(password), std::wstring::npos) << password;
    }
    Project q;
    ASSERT_EQ(q.Load(text), 0);
    EXPECT_EQ(Text(q.data.info->password), password);
    // This also requires the same password to give the same stored text each time; a random part
    // in the scrambling would break it.
    EXPECT_EQ(q.Saved(), text);
  }
  // A password the scrambler cannot hold is left out rather than stored in the clear.
  Project wide;
  Set(wide.data.info->password, L"\x4e2d\x6587");
  wide.data.info->saveLogin = 1;
  EXPECT_EQ(wide.Saved().find(L"\x4e2d"), std::wstring::npos);
}

TEST_F(ProjectDefinition, SaveStoresTheRunInformationAndLoadReadsIt) {
  Project p;
  p.data.runApplication = L"C:\\work\\app\\bin\\client.exe";
  p.data.runArguments = L"-x 1";
  p.data.runStartIn = L"C:\\work\\app\\bin";
  ocgtest::MemoryStream stream;
  stream.projectName = L"orders_project";
  ASSERT_EQ(kxocg::SaveProject(p.data, p.site, &stream), 0);
  // The run information goes to the registry and not into the definition, under a key named after
  // the stream's project name. Loading needs the same name to find it again.
  const std::wstring key = std::wstring(kRoot) + L"\\ProjectRunInfo\\orders_project";
  HKEY stored = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &stored), ERROR_SUCCESS);
  wchar_t value[260] = L"";
  // Registry strings need not end in a null. Holding back one unit of the zero-filled buffer keeps
  // the value terminated whatever the query returns.
  DWORD bytes = sizeof value - sizeof(wchar_t);
  EXPECT_EQ(RegQueryValueExW(stored, L"Application", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &bytes),
            ERROR_SUCCESS);
  RegCloseKey(stored);
  // Stored relative to the target's folder, like the library paths; the load below must give back
  // the absolute path.
  EXPECT_STREQ(value, L"bin\\client.exe");
  Project q;
  stream.readAt = 0;
  ASSERT_EQ(kxocg::LoadProject(q.data, q.site, &stream), 0);
  EXPECT_EQ(q.data.runApplication, p.data.runApplication);
  EXPECT_EQ(q.data.runArguments, L"-x 1");
  EXPECT_EQ(q.data.runStartIn, p.data.runStartIn);
  // Without stored information the start folder is the target's folder.
  Project r;
  stream.readAt = 0;
  // The definition text is the same as before; the changed project name alone makes the lookup
  // miss.
  stream.projectName = L"never_saved";
  ASSERT_EQ(kxocg::LoadProject(r.data, r.site, &stream), 0);
  EXPECT_EQ(r.data.runStartIn, L"C:\\work\\app");
}

TEST_F(ProjectDefinition, AFailedSaveKeepsTheProjectModified) {
  struct Case {
    const char* name;
    // Both positions count writes from 0, and -1 means no failure. The failing write is recorded
    // too and nothing may follow it, so failure at position 3 leaves 4 lines.
    int failWrite;
    int shortWrite;
    bool target;
    HRESULT status;
    size_t lines;  // lines written
  } cases[] = {
      {"saved", -1, -1, true, 0, 15},
      {"a line fails", 3, -1, true, KX_GEN_FAIL, 4},
      {"the first property line fails", 2, -1, true, KX_GEN_FAIL, 3},
      {"a line is written short", -1, 5, true, KX_GEN_FAIL, 6},
      {"no target for the run information", -1, -1, false, KX_GEN_FAIL, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Project p;
    if (!c.target) p.data.targetPath.clear();
    // Set beforehand so that clearing it can be told from leaving it alone: a successful save
    // resets it, a failed one must not, or the unsaved changes would look saved.
    p.data.modified = 1;
    ocgtest::MemoryStream stream;
    stream.failWrite = c.failWrite;
    stream.shortWrite = c.shortWrite;
    EXPECT_EQ(kxocg::SaveProject(p.data, p.site, &stream), c.status);
    EXPECT_EQ(p.data.modified, c.status == 0 ? 0 : 1);
    EXPECT_EQ(stream.writes.size(), c.lines);
  }
  Project p;
  EXPECT_EQ(kxocg::SaveProject(p.data, p.site, nullptr), KX_GEN_FAIL);
}

TEST_F(ProjectDefinition, LoadTellsOfAMissingProfileAndRefillsOpenPages) {
  Project p;
  p.site.open = true;
  ocgtest::MemoryStream stream;
  // No profile "gone" exists under the emptied root. That one miss must tell the host once, show
  // one warning and still let the load succeed and refill the open pages.
  stream.text = L"PROJVERS:3\r\nSERVERPROFILE:gone\r\n";
  ASSERT_EQ(kxocg::LoadProject(p.data, p.site, &stream), 0);
  EXPECT_EQ(p.site.toldModified, 1);
  EXPECT_EQ(p.site.warnings, std::vector<UINT>{10037});
  EXPECT_EQ(p.site.refills, 1);
  // An unreadable stream changes nothing.
  Project q;
  // Loading must not reset or partly overwrite the project before the stream has been read; this
  // name would be lost if it did.
  Set(q.data.info->packageName, L"kept");
  ocgtest::MemoryStream broken;
  broken.text = L"PACKAGE:other\r\n";
  broken.failRead = true;
  EXPECT_EQ(kxocg::LoadProject(q.data, q.site, &broken), KX_GEN_FAIL);
  EXPECT_EQ(Text(q.data.info->packageName), L"kept");
  // Nobody attached a server info block to this one, unlike a Project; the load has to report
  // failure rather than work on it.
  kxocg::ProjectData empty;
  EXPECT_EQ(kxocg::LoadProject(empty, q.site, &stream), KX_GEN_FAIL);
}

TEST_F(ProjectDefinition, SelectionIsStoredRelativeAndReadBackAbsolute) {
  Project p;
  p.site.toWrite = {{L"C:\\work\\app\\app.kxl", L"C:\\work\\lib\\shared.kxl"}, {L"n_first"}};
  ocgtest::MemoryStream stream;
  ASSERT_EQ(kxocg::SaveSelection(p.data, p.site, &stream), 0);
  // The digits in the header equal the length of what follows its line break, in units: 11 for the
  // first library line, 21 for the second and 11 for the object line, 43 together.
  EXPECT_EQ(stream.text, L"GENBC00000043\r\nL\tapp.kxl\r\nL\t..\\lib\\shared.kxl\r\nO\tn_first\r\n");
  ASSERT_EQ(kxocg::LoadSelection(p.data, p.site, &stream), 0);
  EXPECT_EQ(p.site.read.libraries, p.site.toWrite.libraries);
  EXPECT_EQ(p.site.read.objects, p.site.toWrite.objects);
  stream.text = L"GENXX";
  // The load above moved the read position, so it goes back to the start before the damaged header
  // is read.
  stream.readAt = 0;
  EXPECT_EQ(kxocg::LoadSelection(p.data, p.site, &stream), KX_GEN_FAIL);
}

// Damaged definitions: every one reads without harm, and what it read writes out again
// and reads back to the same text.
TEST_F(ProjectDefinition, DamagedDefinitionsReadWithoutHarm) {
  Project seed;
  Fill(seed);
  const std::wstring good = seed.Saved();
  // The fixed seed gives the same damage on each run of a build, so the round number printed with
  // a failure is enough to repeat it.
  std::mt19937 random(96);
  const wchar_t alphabet[] = L"\t\f\r\n\x2028\x000b 0123456789-,:.\\ABCDEOLPRSVX";
  for (int round = 0; round < 300; ++round) {
    std::wstring text = good;
    for (int i = 1 + static_cast<int>(random() % 10); i > 0; --i) {
      // The position may equal the length, which lets insertions append at the end; adding 1 also
      // keeps the divisor above zero if the erasures empty the text.
      const size_t at = random() % (text.size() + 1);
      switch (random() % 4) {
        case 0:
          // The count is reduced by one to leave out the literal's terminating null, so this case
          // inserts no null units.
          text.insert(at, 1, alphabet[random() % (sizeof alphabet / sizeof alphabet[0] - 1)]);
          break;
        case 1:
          if (at < text.size()) text.erase(at, 1 + random() % 30);
          break;
        case 2:
          // A tag dropped at a random place may start a line or sit inside one. The table must
          // have at least 16 entries.
          text.insert(at, kxocg::kProjectTags[random() % 16]);
          break;
        default:
          // Long runs, up to 1999 units, of one of the first ten characters of the alphabet: the
          // separators, the space or the digits 0 to 2. They try very long fields and numbers as
          // well as long rows of separators.
          text.insert(at, std::wstring(random() % 2000, alphabet[random() % 10]));
          break;
      }
    }
    Project p;
    const HRESULT status = p.Load(text);
    ASSERT_TRUE(status == 0 || status == KX_GEN_FAIL) << round;
    // Saving is tried even when the load reported failure, since whatever was taken over by then
    // must still form a project that can be written.
    const std::wstring written = p.Saved();
    // The current version is written whatever version the damaged text claimed.
    ASSERT_EQ(written.rfind(L"PROJVERS:3\r\n", 0), 0u);
    Project q;
    ASSERT_EQ(q.Load(written), 0);
    // Compared with the written text and not with the damaged one: the first load may drop or
    // normalise things, but from then on saving and loading must change nothing.
    EXPECT_EQ(q.Saved(), written) << round;
  }
}

}  // namespace
