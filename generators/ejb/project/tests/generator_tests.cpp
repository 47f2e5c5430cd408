// The EJB proxy generator object: its slot answers, the status report byte for byte, the
// connection defaults of the registry, the capture file, the build output services and the
// library list, through the object's interfaces.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ejb_generator.h"
#include "ejb_resource.h"
#include "ejb_state.h"
#include "ejb_test_generator.h"
#include "kxsupport/temp.h"

namespace {

using ejbtest::Generator;
using ejbtest::TextOf;

std::wstring Report(KXIEPGGeneratorImpl* generator) {
  KXIString* report = nullptr;
  EXPECT_EQ(generator->GetProjectStatus(reinterpret_cast<int*>(&report)), 0);
  const std::wstring text = TextOf(report);
  if (report) report->Release();
  return text;
}

// The host: its output lines and status calls, with the application's library list.
class Application final : public KXIClassLookup {
 public:
  HRESULT __stdcall QueryInterface(const GUID&, void**) override { return KX_GEN_FAIL; }
  ULONG __stdcall AddRef() override { return ++references; }
  ULONG __stdcall Release() override { return --references; }
  HRESULT __stdcall FindClass(KXIString*, KXIClassDef**) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetClassDefinition(KXIString*, KXIClassDef**) override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved5() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved6() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved7() override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetLibraryList(KXIString** list) override { return CreateKXIString(libraries.c_str(), list); }
  HRESULT __stdcall GetApplicationRecord(RtSession** record) override {
    *record = nullptr;
    return KX_GEN_FAIL;
  }
  std::wstring libraries;
  ULONG references = 1;
};

class Host final : public KXIGeneratorHost {
 public:
  HRESULT __stdcall QueryInterface(const GUID&, void**) override { return KX_GEN_FAIL; }
  ULONG __stdcall AddRef() override { return ++references; }
  ULONG __stdcall Release() override { return --references; }
  HRESULT __stdcall EndBuild() override { return 0; }
  HRESULT __stdcall BeginBuild(KXIUnknown*) override { return 0; }
  HRESULT __stdcall ShowGeneratorStatus(KXIUnknown* generator) override {
    KXIString* title = nullptr;
    static_cast<KXIGenerator*>(generator)->GetStatusText(&title);
    titles.push_back(TextOf(title));
    if (title) title->Release();
    return 0;
  }
  HRESULT __stdcall ShowStatus(KXIString*) override { return 0; }
  HRESULT __stdcall IsCancelled(int* cancelled) override {
    *cancelled = 0;
    return 0;
  }
  HRESULT __stdcall GetClassLookup(KXIClassLookup** lookup) override {
    if (!application) return KX_GEN_FAIL;
    application->AddRef();
    *lookup = application;
    return 0;
  }
  HRESULT __stdcall GetHostName(KXIString** name) override { return CreateKXIString(L"host", name); }
  HRESULT __stdcall WriteOutput(KXIString* text) override {
    lines.push_back(TextOf(text));
    return 0;
  }
  HRESULT __stdcall WriteNavigableOutput(KXIString* text, KXIString* navigation) override {
    lines.push_back(TextOf(text) + L"|" + TextOf(navigation));
    return 0;
  }
  Application* application = nullptr;
  std::vector<std::wstring> lines, titles;
  ULONG references = 1;
};

TEST(EjbGenerator, InterfacePartsShareOneCountAndUnknownIdsAddNoReference) {
  Generator generator;
  KXIGenerator* main = static_cast<KXIGenerator*>(generator.object);
  const GUID runProject = IID_KXIGeneratorRunProject;
  const GUID other = {0x12345678, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
  const struct {
    const GUID* iid;
    void* part;  // null: refused
  } cases[] = {
      {&IID_KXIUnknown, main},
      {&IID_KXIGenerator, main},
      {&IID_KXIGeneratorDef, static_cast<KXIGeneratorDef*>(generator.object)},
      {&IID_KXIGeneratorUI, static_cast<KXIGeneratorUI*>(generator.object)},
      {&runProject, nullptr},
      {&other, nullptr},
  };
  for (const auto& c : cases) {
    void* out = reinterpret_cast<void*>(0x1234);
    const HRESULT answer = main->QueryInterface(*c.iid, &out);
    if (c.part) {
      EXPECT_EQ(answer, 0);
      EXPECT_EQ(out, c.part);
      EXPECT_EQ(generator->references, 2);
      static_cast<KXIUnknown*>(out)->Release();
    } else {
      EXPECT_EQ(answer, KX_GEN_FAIL);
      EXPECT_EQ(out, reinterpret_cast<void*>(0x1234));
    }
    EXPECT_EQ(generator->references, 1);
  }
  // The other parts' first slots are the main part's.
  KXIGeneratorUI* ui = static_cast<KXIGeneratorUI*>(generator.object);
  EXPECT_EQ(ui->AddRef(), 2u);
  EXPECT_EQ(static_cast<KXIGeneratorDef*>(generator.object)->Release(), 1u);
}

TEST(EjbGenerator, SlotsAnswerTheirFixedValues) {
  Generator generator;
  KXIGenerator* g = static_cast<KXIGenerator*>(generator.object);
  KXIGeneratorUI* ui = static_cast<KXIGeneratorUI*>(generator.object);
  const struct {
    const char* slot;
    HRESULT (*call)(KXIGenerator*, KXIGeneratorUI*, int*);
    HRESULT answer;
    int stored;  // -7: nothing stored
  } cases[] = {
      {"11", [](KXIGenerator* o, KXIGeneratorUI*, int*) { return o->Reserved11(); }, KX_GEN_FAIL, -7},
      {"12", [](KXIGenerator* o, KXIGeneratorUI*, int*) { return o->Reserved12(nullptr); }, KX_GEN_FAIL, -7},
      {"13", [](KXIGenerator* o, KXIGeneratorUI*, int* v) { return o->Reserved13(v); }, 0, 0},
      {"14", [](KXIGenerator* o, KXIGeneratorUI*, int* v) { return o->Reserved14(nullptr, v); }, 0, 1},
      {"15", [](KXIGenerator* o, KXIGeneratorUI*, int* v) { return o->Reserved15(v); }, 0, 0},
      {"16", [](KXIGenerator* o, KXIGeneratorUI*, int* v) { return o->Reserved16(v); }, 0, 1},
      {"18", [](KXIGenerator* o, KXIGeneratorUI*, int* v) { return o->Reserved18(v); }, 0, 1},
      {"19", [](KXIGenerator* o, KXIGeneratorUI*, int* v) { return o->Reserved19(v); }, 0, 0},
      {"20", [](KXIGenerator* o, KXIGeneratorUI*, int*) { return o->Reserved20(nullptr); }, KX_GEN_FAIL, -7},
      {"21", [](KXIGenerator* o, KXIGeneratorUI*, int* v) { return o->Reserved21(v); }, 0, 0},
      {"22", [](KXIGenerator* o, KXIGeneratorUI*, int* v) { return o->IsImplementingInterface(v); }, 0, 0},
      {"6", [](KXIGenerator* o, KXIGeneratorUI*, int* v) { return o->IsModified(v); }, 0, 0},
      {"UI 5", [](KXIGenerator*, KXIGeneratorUI* u, int*) { return u->Reserved5(nullptr, nullptr); }, KX_GEN_FAIL, -7},
      {"UI 6", [](KXIGenerator*, KXIGeneratorUI* u, int*) { return u->Reserved6(); }, 0, -7},
      {"UI 8", [](KXIGenerator*, KXIGeneratorUI* u, int* v) { return u->Reserved8(v); }, 0, 0},
      {"UI 9", [](KXIGenerator*, KXIGeneratorUI* u, int*) { return u->Reserved9(); }, 0, -7},
      {"UI 12",
       [](KXIGenerator*, KXIGeneratorUI* u, int* v) {
         return u->Reserved12(nullptr, nullptr, nullptr, nullptr, v, nullptr);
       },
       0, 0},
      {"UI 13", [](KXIGenerator*, KXIGeneratorUI* u, int* v) { return u->IsPagesModified(v); }, 0, 0},
      {"UI 14", [](KXIGenerator*, KXIGeneratorUI* u, int*) { return u->Reserved14(); }, 0, -7},
  };
  for (const auto& c : cases) {
    int value = -7;
    EXPECT_EQ(c.call(g, ui, &value), c.answer) << c.slot;
    EXPECT_EQ(value, c.stored) << c.slot;
  }
  // SetObjects keeps nothing: only a null list is refused.
  KXIClassDef* none[1] = {nullptr};
  EXPECT_EQ(g->SetObjects(nullptr, 0), KX_GEN_FAIL);
  EXPECT_EQ(g->SetObjects(none, 1), 0);
  KXIString* title = reinterpret_cast<KXIString*>(0x1);
  EXPECT_EQ(g->GetStatusText(nullptr), KX_GEN_FAIL);
  EXPECT_EQ(g->GetStatusText(&title), 0);
  EXPECT_EQ(title, nullptr);
  EXPECT_EQ(g->GetProjectStatus(nullptr), KX_GEN_FAIL);
}

TEST(EjbGenerator, DefinitionNamesTheGeneratorAndCachesItsIcon) {
  Generator generator;
  KXIGeneratorDef* def = static_cast<KXIGeneratorDef*>(generator.object);
  GUID id = {};
  ASSERT_EQ(def->GetClassID(&id), 0);
  EXPECT_TRUE(IsEqualGUID(id, kxejb::CLSID_KXEPGGenerator));
  const GUID expected = {0x1B1DCEE3, 0xE514, 0x11D1, {0xB3, 0x0A, 0x00, 0x60, 0x08, 0x92, 0x5B, 0xD4}};
  EXPECT_TRUE(IsEqualGUID(id, expected));
  KXIString* name = nullptr;
  ASSERT_EQ(def->GetShortName(&name), 0);
  EXPECT_EQ(TextOf(name), L"EJB Proxy");
  name->Release();
  ASSERT_EQ(def->GetDescription(&name), 0);
  EXPECT_EQ(TextOf(name), L"Korvexstudio EJB Proxy Generator");
  name->Release();
  EXPECT_EQ(def->GetShortName(nullptr), KX_GEN_FAIL);
  HICON* first = nullptr;
  HICON* second = nullptr;
  ASSERT_EQ(def->GetIcon(&first), 0);
  ASSERT_EQ(def->GetIcon(&second), 0);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, &generator->icon);
  EXPECT_NE(*first, nullptr);
}

TEST(EjbGenerator, FactoryAnswersItsTwoIdsAndKeepsTheLockCountAtOrAboveZero) {
  auto* factory = new KXIEPGGeneratorFactoryImpl;
  factory->AddRef();
  void* out = nullptr;
  EXPECT_EQ(factory->QueryInterface(IID_KXIGenerator, &out), KX_GEN_FAIL);
  EXPECT_EQ(factory->QueryInterface(IID_KXIGeneratorFactory, &out), 0);
  EXPECT_EQ(out, static_cast<KXIGeneratorFactory*>(factory));
  EXPECT_EQ(factory->Release(), 1u);
  EXPECT_EQ(factory->CreateGenerator(nullptr), KX_GEN_FAIL);
  const int32_t before = kxejb::LockCount();
  ASSERT_EQ(before, 0);
  factory->LockServer(0);
  EXPECT_EQ(kxejb::LockCount(), 0);
  factory->LockServer(1);
  factory->LockServer(1);
  EXPECT_EQ(kxejb::LockCount(), 2);
  factory->LockServer(0);
  factory->LockServer(0);
  factory->LockServer(0);
  EXPECT_EQ(kxejb::LockCount(), 0);
  factory->Release();
}

// ---- The status report

const std::wstring kFreshReport =
    L"EJB Proxy Generator Project Status\r\n\r\nDeployment KXL:  "
    L"\r\n\r\nPrefix:  "
    L"\r\n\r\nClear KXL on build:  No"
    L"\r\n\r\nConfirm overwrites:  No"
    L"\r\n\r\nComponents selected :"
    L"\r\n\r\nClasspath :";

TEST(EjbGeneratorReport, FreshProjectGivesTheSixHeadings) {
  Generator generator;
  ASSERT_EQ(generator->NewProject(), 0);
  EXPECT_EQ(Report(generator.object), kFreshReport);
}

TEST(EjbGeneratorReport, SettingsAndRecordTextsAppearAsTheyAre) {
  Generator generator;
  KXGEPGServerInfo& s = *generator->settings;
  KXGEPGServerInfo::SetText(&s.deploymentLibrary, L"C:\\out\\%s%d.kxl");
  KXGEPGServerInfo::SetText(&s.namePrefix, L"p_%s");
  s.clearOnBuild = 1;
  generator->ejbRecord->Add(L"orders.Account%n", 0);
  generator->ejbRecord->Add(L"C:\\lib\\%s.jar", 0);
  generator->ejbRecord->Add(L"orders.AccountHome", 0);
  EXPECT_EQ(Report(generator.object),
            L"EJB Proxy Generator Project Status\r\n\r\nDeployment KXL:  C:\\out\\%s%d.kxl"
            L"\r\n\r\nPrefix:  p_%s"
            L"\r\n\r\nClear KXL on build:  Yes"
            L"\r\n\r\nConfirm overwrites:  No"
            L"\r\n\r\nComponents selected :\r\n\t\torders.Account%n"
            L"\r\n\r\nClasspath :\r\n\t\tC:\\lib\\%s.jar");
}

TEST(EjbGeneratorReport, MessagesAreListedWhileTheyFitAndThenCutWithAnEllipsis) {
  Generator generator;
  const std::wstring heading = L"\r\n\r\nGeneration Errors:";
  // room before a message = 2048 - the text so far (before the heading for the first one);
  // a message is listed while room >= its length + 11.
  const size_t base = kFreshReport.size();
  struct Case {
    std::vector<size_t> lengths;
    size_t listed;
  } cases[] = {
      {{10, 20, 30}, 3},
      {{2048 - base - 11}, 1},    // exactly fits
      {{2048 - base - 10}, 0},    // one too long
      {{600, 600, 600, 600}, 0},  // filled below
  };
  // The fourth case: how many 600-character messages fit after the heading.
  {
    size_t length = base + heading.size(), room = 2048 - base, n = 0;
    while (n < 4 && room >= 611) {
      length += 3 + 600;
      room = 2048 - length;
      ++n;
    }
    cases[3].listed = n;
  }
  for (const Case& c : cases) {
    generator->buildMessages.Clear();
    std::wstring expected = kFreshReport + heading;
    for (size_t i = 0; i < c.lengths.size(); ++i) {
      const std::wstring message(c.lengths[i], static_cast<wchar_t>(L'a' + i));
      generator->buildMessages.Add(message.c_str());
      if (i < c.listed) expected += L"\r\n\t" + message;
    }
    if (c.listed < c.lengths.size()) expected += L"\r\n...";
    const std::wstring report = Report(generator.object);
    EXPECT_EQ(report, expected) << c.lengths.size() << " messages, " << c.listed << " listed";
  }
}

TEST(EjbGeneratorReport, SettingsLongerThanTheRoomStillReportWhole) {
  Generator generator;
  const std::wstring library = L"C:\\" + std::wstring(3000, L'x') + L".kxl";
  KXGEPGServerInfo::SetText(&generator->settings->deploymentLibrary, library);
  generator->buildMessages.Add(L"lost");
  const std::wstring report = Report(generator.object);
  EXPECT_NE(report.find(library), std::wstring::npos);
  const std::wstring end = L"Generation Errors:\r\n...";
  ASSERT_GE(report.size(), end.size());
  EXPECT_EQ(report.substr(report.size() - end.size()), end);
}

// ---- The connection defaults

// HKEY_CURRENT_USER taken to a key of the test's own, removed at the end.
class PrivateUserKey {
 public:
  PrivateUserKey() {
    name_ = L"Software\\KxEjbGeneratorTests\\" + std::to_wstring(GetCurrentProcessId());
    RegCreateKeyExW(HKEY_CURRENT_USER, name_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root_, nullptr);
    EXPECT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, root_), ERROR_SUCCESS);
  }
  ~PrivateUserKey() {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(root_);
    RegDeleteTreeW(HKEY_CURRENT_USER, name_.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\KxEjbGeneratorTests");
  }
  HKEY MakeConnectionKey() {
    HKEY key = nullptr;
    RegCreateKeyExW(root_, kxejb::kConnectionKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    return key;
  }

 private:
  std::wstring name_;
  HKEY root_ = nullptr;
};

std::wstring ComputerName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
  GetComputerNameW(name, &length);
  return name;
}

void SetValue(HKEY key, const wchar_t* name, const std::wstring& value) {
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

TEST(EjbGeneratorDefaults, ResetTakesTheRegistryKeyOrItsDefaults) {
  PrivateUserKey user;
  {
    // No key: nothing changes.
    Generator generator;
    ASSERT_EQ(generator->NewProject(), 0);
    const KXGEPGServerInfo& s = *generator->settings;
    EXPECT_EQ(TextOf(s.hostName), L"");
    EXPECT_EQ(s.portNumber, 0);
    EXPECT_EQ(TextOf(s.loginId), L"");
    EXPECT_EQ(TextOf(s.loginPassword), L"");
  }
  HKEY key = user.MakeConnectionKey();
  ASSERT_NE(key, nullptr);
  {
    // An empty key: this computer, 9000, "ocladmin".
    Generator generator;
    ASSERT_EQ(generator->NewProject(), 0);
    const KXGEPGServerInfo& s = *generator->settings;
    EXPECT_EQ(TextOf(s.hostName), ComputerName());
    EXPECT_FALSE(ComputerName().empty());
    EXPECT_EQ(s.portNumber, 9000);
    EXPECT_EQ(TextOf(s.loginId), L"ocladmin");
    EXPECT_EQ(TextOf(s.loginPassword), L"");
  }
  SetValue(key, L"Server", L"ejbhost");
  SetValue(key, L"Port", L"7001");
  SetValue(key, L"LogID", L"admin");
  SetValue(key, L"LogPass", L"secret");
  {
    Generator generator;
    ASSERT_EQ(generator->NewProject(), 0);
    const KXGEPGServerInfo& s = *generator->settings;
    EXPECT_EQ(TextOf(s.hostName), L"ejbhost");
    EXPECT_EQ(s.portNumber, 7001);
    EXPECT_EQ(TextOf(s.loginId), L"admin");
    EXPECT_EQ(TextOf(s.loginPassword), L"secret");
    // A value of 256 bytes or more counts as missing; others keep.
    SetValue(key, L"Server", std::wstring(128, L'h'));
    SetValue(key, L"LogID", std::wstring(127, L'l'));
    ASSERT_EQ(generator->NewProject(), 0);
    EXPECT_EQ(TextOf(generator->settings->hostName), ComputerName());
    EXPECT_EQ(TextOf(generator->settings->loginId), std::wstring(127, L'l'));
  }
  RegCloseKey(key);
}

// ---- Services, the capture file and the library list

TEST(EjbGeneratorServices, OutputAndErrorsGoToTheHostWithTheirTextKept) {
  Generator generator;
  Host host;
  generator->SetHost(&host);
  EXPECT_EQ(host.references, 2u);
  generator->SetStatusTitle(L"Retrieving");
  ASSERT_EQ(host.titles.size(), 1u);
  EXPECT_EQ(host.titles[0], L"Retrieving");
  generator->OutputMessage(L"one\r\ntwo\tthree\n", nullptr);
  generator->OutputMessage(L"nav", L"second");
  EXPECT_EQ(generator->ShowError(nullptr, L"100% %s %d failed\n", L"caption", MB_OK), 1);
  const std::vector<std::wstring> expected = {L"one  two three ", L"nav|second", L"Error: 100% %s %d failed |"};
  EXPECT_EQ(host.lines, expected);
  generator->SetHost(nullptr);
  EXPECT_EQ(host.references, 1u);
}

TEST(EjbGeneratorServices, LibraryListSplitsTheApplicationsTextAtSemicolons) {
  Generator generator;
  KXGStringList list;
  EXPECT_EQ(generator->GetLibraryList(&list), KX_GEN_FAIL);
  Host host;
  generator->SetHost(&host);
  list.Add(L"stale");
  EXPECT_EQ(generator->GetLibraryList(&list), 0);
  EXPECT_EQ(list.GetCount(), 0);
  Application application;
  host.application = &application;
  const struct {
    const wchar_t* text;
    std::vector<std::wstring> items;
  } cases[] = {
      {L"a.kxl;b.kxl", {L"a.kxl", L"b.kxl"}},
      {L"a.kxl;b.kxl;", {L"a.kxl", L"b.kxl"}},
      {L"a.kxl;;b.kxl", {L"a.kxl", L"", L"b.kxl"}},
      {L"only.kxl", {L"only.kxl"}},
      {L"", {}},
  };
  for (const auto& c : cases) {
    application.libraries = c.text;
    ASSERT_EQ(generator->GetLibraryList(&list), 0);
    std::vector<std::wstring> items;
    for (int i = 0; i < list.GetCount(); ++i) items.push_back(list.GetAt(i));
    EXPECT_EQ(items, c.items) << c.text;
  }
  EXPECT_EQ(application.references, 1u);
  generator->SetHost(nullptr);
}

TEST(EjbGeneratorServices, CaptureFileIsMadeAtCreationOnlyForANamedFile) {
  const std::wstring path = kxsupport::FreshTempPath(L"kxejbgen", L"capture.txt");
  SetEnvironmentVariableW(L"CaptureIDLFile", L"");
  {
    Generator generator;
    EXPECT_EQ(generator->captureOn, 0);
    generator->Capture("ignored\n");
  }
  SetEnvironmentVariableW(L"CaptureIDLFile", path.c_str());
  {
    Generator generator;
    EXPECT_EQ(generator->captureOn, 1);
    EXPECT_TRUE(kxsupport::FileExists(path));
    EXPECT_EQ(kxsupport::ReadFileBytes(path), "");
    generator->Capture("line one\n");
    generator->Capture(std::string("line two\n"));
    // Shared for reading while it is open.
    EXPECT_EQ(kxsupport::ReadFileBytes(path), "line one\r\nline two\r\n");
  }
  // A file that cannot be made leaves capture on, writing nowhere.
  SetEnvironmentVariableW(L"CaptureIDLFile", L"Z:\\no\\such\\folder\\capture.txt");
  {
    Generator generator;
    EXPECT_EQ(generator->captureOn, 1);
    EXPECT_EQ(generator->captureFile, nullptr);
    generator->Capture("nothing\n");
  }
  SetEnvironmentVariableW(L"CaptureIDLFile", nullptr);
  DeleteFileW(path.c_str());
}

TEST(EjbGeneratorStrings, ReportTextsComeFromTheModulesTable) {
  EXPECT_EQ(kxejb::LoadText(KXEJB_IDS_REPORT_TITLE), L"EJB Proxy Generator Project Status\r\n\r\nDeployment KXL:  ");
  EXPECT_EQ(kxejb::LoadText(KXEJB_IDS_ERROR_FORMAT), L"Error: %s");
  EXPECT_EQ(kxejb::LoadText(KXEJB_IDS_YES), L"Yes");
  EXPECT_EQ(kxejb::LoadText(KXEJB_IDS_NO), L"No");
  EXPECT_EQ(kxejb::LoadText(3), L"EJB Proxy Generator");
  EXPECT_NE(LoadMenuW(kxejb::Module(), MAKEINTRESOURCEW(KXEJB_MENU)), nullptr);
}

}  // namespace
