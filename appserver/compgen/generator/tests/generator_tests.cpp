// The component generator object through its interfaces: the tables it answers on one
// count, its build overrides, the connection defaults it reads from the registry, the host's
// library list, the message routing by mode and host, and the build list's reading.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "../../../framework/tests/reflection_doubles.h"
#include "base/ocg_class_ids.h"
#include "base/ocg_generator_base.h"
#include "base/tests/generator_host.h"
#include "base/tests/generator_parts.h"
#include "base/tests/memory_stream.h"
#include "generator/ocg_generator.h"
#include "kxsystem.h"
#include "pages/ocg_sheet.h"

namespace {

using ocgtest::Boxes;
using ocgtest::CountOf;
using ocgtest::GetOverride;
using ocgtest::SetOverride;

// The host, whose application hands out the IDE context's session.
struct Host : ocgtest::Host {
  Host() { application.session = SyGetIdeContext() ? SyGetIdeContext()->session : nullptr; }
};

// The IDE context and a registry root of the test program's own.
class Generator : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { root_ = ocgtest::OpenTestContext(L"ocg_generator", 0); }
  static void TearDownTestSuite() { ocgtest::CloseTestContext(root_); }
  void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, (root_ + L"\\Connection").c_str()); }

  static KXIOCGGeneratorImpl* Make() {
    HRESULT status = S_OK;
    auto* generator = new KXIOCGGeneratorImpl(&status);
    EXPECT_EQ(status, S_OK);
    generator->AddRef();
    return generator;
  }
  static void WriteValue(const wchar_t* name, const wchar_t* value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (root_ + L"\\Connection\\Ocelin").c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (name)
      RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                     static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }
  static std::wstring root_;
};

std::wstring Generator::root_;

TEST_F(Generator, EveryTableAnswersOnOneCount) {
  KXIOCGGeneratorImpl* generator = Make();
  const ocgtest::Part cases[] = {{&IID_KXIUnknown, generator},
                                 {&IID_KXIGenerator, generator},
                                 {&IID_KXIGenerator2, generator},
                                 {&IID_KXIGeneratorDef, &generator->defPart},
                                 {&IID_KXIGenerator3, &generator->gen3Part},
                                 {&IID_KXIGeneratorUI, &generator->uiPart},
                                 {&IID_KXIGeneratorRunProject, &generator->runPart},
                                 {&IID_KXIGenerator4, &generator->gen4Part}};
  ocgtest::ExpectPartsOnOneCount(generator, {std::begin(cases), std::end(cases)});
  // Ids it does not answer leave the out value alone and take no reference.
  for (const GUID* iid : {&IID_KXIGeneratorHost2, &IID_KXIGeneratorFactory, &IID_KXIGeneratorMessage}) {
    void* untouched = reinterpret_cast<void*>(7);
    EXPECT_EQ(generator->uiPart.QueryInterface(*iid, &untouched), KX_GEN_FAIL);
    EXPECT_EQ(untouched, reinterpret_cast<void*>(7));
  }
  EXPECT_EQ(CountOf(generator), 1u);
  EXPECT_EQ(generator->Release(), 0u);
}

TEST_F(Generator, FactoryAndIdentity) {
  KXIGeneratorFactory* factory = nullptr;
  ASSERT_EQ(KxOcgCreateFactory(&factory), S_OK);
  EXPECT_EQ(CountOf(factory), 1u);
  EXPECT_EQ(factory->CreateGenerator(nullptr), KX_GEN_FAIL);
  factory->LockServer(1);
  EXPECT_EQ(kxocg::LockCount(), 1);
  factory->LockServer(0);
  factory->LockServer(0);
  EXPECT_EQ(kxocg::LockCount(), 0);
  KXIUnknown* made = nullptr;
  ASSERT_EQ(factory->CreateGenerator(&made), S_OK);
  EXPECT_EQ(factory->Release(), 0u);
  EXPECT_EQ(CountOf(made), 1u);

  KXIGeneratorDef* def = nullptr;
  ASSERT_EQ(made->QueryInterface(IID_KXIGeneratorDef, reinterpret_cast<void**>(&def)), S_OK);
  GUID id{};
  EXPECT_EQ(def->GetClassID(&id), S_OK);
  EXPECT_TRUE(IsEqualGUID(id, kxocg::kComponentGenerator));
  KXIString* text = nullptr;
  def->GetShortName(&text);
  EXPECT_EQ(doubles::TextOf(text), L"Ocl Component");
  text->Release();
  def->GetDescription(&text);
  EXPECT_EQ(doubles::TextOf(text), L"Korvexstudio Ocelin Component Generator");
  text->Release();
  HICON* first = nullptr;
  HICON* second = nullptr;
  def->GetIcon(&first);
  def->GetIcon(&second);
  ASSERT_TRUE(first && *first);
  EXPECT_EQ(first, second);
  def->Release();
  made->Release();
}

TEST_F(Generator, BuildOverrides) {
  KXIOCGGeneratorImpl* generator = Make();
  ASSERT_EQ(generator->NewProject(), S_OK);
  const struct {
    const wchar_t* name;
    const wchar_t* value;
    HRESULT set;
    const wchar_t* read;  // GetBuildOverride of `name` afterwards; null: it fails
  } cases[] = {
      {L"port", L"7000", S_OK, L"7000"},
      {L"Port", L"80x", S_OK, L"80"},
      {L"PORT", L"x80", S_OK, L"0"},
      {L"ServerName", L"srv", S_OK, L"srv"},
      {L"serverprofile", L"prof", S_OK, L"prof"},
      {L"LoginUser", L"jim", S_OK, L"jim"},
      {L"LoginPassword", L"secret", S_OK, L"secret"},
      {L"Password", L"secret", KX_GEN_FAIL, nullptr},
      {L"Host", L"srv", KX_GEN_FAIL, nullptr},
      {L"LiveEdit", L"TRUE", S_OK, L"TRUE"},
      {L"LiveEdit", L"FALSE", S_OK, L"FALSE"},
      {L"liveedit", L"true", S_OK, L"TRUE"},
      {L"LiveEdit", L"yes", KX_GEN_FAIL, L"TRUE"},
      {L"LiveEdit", L"", KX_GEN_FAIL, L"TRUE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<const void*>(c.name));
    EXPECT_EQ(SetOverride(generator, c.name, c.value), c.set);
    HRESULT got = S_OK;
    const std::wstring read = GetOverride(generator, c.name, &got);
    if (c.read) {
      EXPECT_EQ(got, S_OK);
      EXPECT_EQ(read, c.read);
    } else {
      EXPECT_EQ(got, KX_GEN_FAIL);
      EXPECT_EQ(read, L"null");
    }
  }
  EXPECT_EQ(generator->info->liveEditing, 1);
  generator->Release();
}

TEST_F(Generator, ConnectionDefaults) {
  // No key: nothing read, the record keeps its own defaults.
  KXIOCGGeneratorImpl* generator = Make();
  const int32_t ownPort = generator->info->port;
  ASSERT_EQ(generator->NewProject(), S_OK);
  EXPECT_EQ(GetOverride(generator, L"Port"), std::to_wstring(ownPort));
  EXPECT_EQ(GetOverride(generator, L"LoginUser"), L"");

  // A key without values: every value at its default.
  WriteValue(nullptr, nullptr);
  ASSERT_EQ(generator->NewProject(), S_OK);
  EXPECT_EQ(GetOverride(generator, L"Port"), L"9000");
  EXPECT_EQ(GetOverride(generator, L"ServerName"), L"localhost");
  EXPECT_EQ(GetOverride(generator, L"LoginUser"), L"vdghmbvy");
  EXPECT_EQ(GetOverride(generator, L"LoginPassword"), L"");

  // The values as written; a LogPass that is not a protected text is taken as it is.
  WriteValue(L"Server", L"ocelin.example");
  WriteValue(L"LogID", L"jim");
  WriteValue(L"LogPass", L"plain");
  ASSERT_EQ(generator->NewProject(), S_OK);
  EXPECT_EQ(GetOverride(generator, L"Port"), L"9000");
  EXPECT_EQ(GetOverride(generator, L"ServerName"), L"ocelin.example");
  EXPECT_EQ(GetOverride(generator, L"LoginUser"), L"jim");
  EXPECT_EQ(GetOverride(generator, L"LoginPassword"), L"plain");

  // Written by the generators, LogPass is never stored in the clear and reads back.
  kxocg::ConnectionDefaults values;
  values.server = L"h";
  values.port = 9100;
  values.loginId = L"ann";
  values.password = L"s3cr\u00e9t with spaces";
  ASSERT_TRUE(kxocg::WriteConnectionDefaults(values));
  wchar_t stored[1024] = {};
  DWORD bytes = sizeof stored;
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, (root_ + L"\\Connection\\Ocelin").c_str(), L"LogPass", RRF_RT_REG_SZ,
                         nullptr, stored, &bytes),
            ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(stored).find(L"s3cr"), std::wstring::npos);
  ASSERT_EQ(generator->NewProject(), S_OK);
  EXPECT_EQ(GetOverride(generator, L"LoginPassword"), values.password);
  EXPECT_EQ(GetOverride(generator, L"Port"), L"9100");

  // A value longer than 255 characters counts as missing.
  WriteValue(L"LogID", std::wstring(300, L'x').c_str());
  ASSERT_EQ(generator->NewProject(), S_OK);
  EXPECT_EQ(GetOverride(generator, L"LoginUser"), L"vdghmbvy");
  generator->Release();
}

TEST_F(Generator, HostLibraryList) {
  const struct {
    const wchar_t* list;
    std::vector<std::wstring> libraries;
  } cases[] = {{L"a;b;", {L"a", L"b", L""}}, {L"c:\\one.kxl", {L"c:\\one.kxl"}}, {L"", {L""}}};
  for (const auto& c : cases) {
    Host host;
    host.application.libraryList = c.list;
    KXIOCGGeneratorImpl* generator = Make();
    ASSERT_EQ(generator->SetHost(&host), S_OK);
    EXPECT_EQ(generator->secondGenerationHost, 0);
    ASSERT_EQ(generator->libraries.GetCount(), static_cast<int>(c.libraries.size()));
    for (size_t i = 0; i < c.libraries.size(); ++i) EXPECT_EQ(generator->libraries.GetAt(int(i)), c.libraries[i]);
    ASSERT_EQ(generator->libraryFlagCount, static_cast<int32_t>(c.libraries.size()));
    for (int32_t i = 0; i < generator->libraryFlagCount; ++i) EXPECT_EQ(generator->libraryFlags[i], 0);
    EXPECT_EQ(kxocg::TextOf(generator->liveEditLibraryList), c.list);
    EXPECT_EQ(host.references, 2);
    generator->Release();
    EXPECT_EQ(host.references, 1);
  }
}

TEST_F(Generator, MessagesGoWhereTheModeAndHostSay) {
  enum HostKind { kNone, kFirst, kSecond };
  const struct {
    HostKind host;
    int mode;
    bool box;
    bool hostLine;
    bool collected;
  } cases[] = {
      {kFirst, 0, false, true, true},  {kFirst, 1, true, false, false},  {kFirst, 2, false, false, true},
      {kSecond, 0, false, true, true}, {kSecond, 2, true, false, false}, {kNone, 0, false, false, true},
      {kNone, 1, true, false, false},  {kNone, 2, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "host " << c.host << " mode " << c.mode);
    Boxes boxes;
    Host host;
    host.second = c.host == kSecond;
    KXIOCGGeneratorImpl* generator = Make();
    if (c.host != kNone) generator->SetHost(&host);
    host.lines.clear();
    generator->ShowMessage(nullptr, L"went\twrong", L"Caption", MB_OK, c.mode);
    EXPECT_EQ(boxes.shown, c.box ? std::vector<std::wstring>{L"Caption|went\twrong"} : std::vector<std::wstring>{});
    EXPECT_EQ(host.lines,
              c.hostLine ? std::vector<std::wstring>{L"error Error: went wrong|"} : std::vector<std::wstring>{});
    KXIStringList* messages = nullptr;
    EXPECT_EQ(generator->GetMessages(&messages), c.collected ? S_OK : static_cast<HRESULT>(0x80004005L));
    if (messages) {
      uint32_t count = 0;
      messages->GetCount(&count);
      EXPECT_EQ(count, 1u);
      messages->Release();
    }
    generator->Release();
  }
}

TEST_F(Generator, StatusAndGenerationMessages) {
  Host host;
  host.second = true;
  KXIOCGGeneratorImpl* generator = Make();
  generator->SetHost(&host);
  EXPECT_EQ(generator->secondGenerationHost, 1);
  host.lines.clear();
  generator->SetStatus(L"Deploying");
  EXPECT_EQ(host.lines, (std::vector<std::wstring>{L"title", L"status Ocelin: Deploying"}));
  KXIString* status = nullptr;
  ASSERT_EQ(generator->GetStatusText(&status), S_OK);
  EXPECT_EQ(doubles::TextOf(status), L"Deploying");
  status->Release();
  EXPECT_EQ(generator->GetStatusText(nullptr), KX_GEN_FAIL);

  generator->AddGenerationMessage(1167, L"one", nullptr);
  generator->AddGenerationMessage3(1167, nullptr, L"two", L"three");
  ASSERT_EQ(generator->generationMessages.GetCount(), 2);
  EXPECT_STREQ(generator->generationMessages.GetAt(0), L"Error: one");
  EXPECT_STREQ(generator->generationMessages.GetAt(1), L"Error: ");

  wchar_t line[] = L"a\tb\r\nc";
  generator->PostHostMessage(line, nullptr);
  EXPECT_STREQ(line, L"a b  c");
  EXPECT_EQ(host.lines.back(), L"output a b  c");
  generator->Release();
}

TEST_F(Generator, BuildListHeaderAndReconcile) {
  // Anything but a GENUI or GENBC header is refused.
  KXIOCGGeneratorImpl* generator = Make();
  for (const wchar_t* text : {L"GENXX00000000\r\n", L"GENB", L""}) {
    ocgtest::MemoryStream stream;
    stream.text = text;
    EXPECT_EQ(generator->uiPart.LoadUI(&stream), KX_GEN_FAIL) << static_cast<const void*>(text);
  }
  generator->Release();

  // A library not in the session's list shows 1201 naming it; the objects still go on.
  Boxes boxes;
  Host host;
  host.application.libraryList = L"";
  doubles::Type first(L"n_first", KXI_CATEGORY_CLASS), second(L"n_second", KXI_CATEGORY_CLASS);
  host.application.classes[L"n_first"] = &first;
  host.application.classes[L"n_second"] = &second;
  generator = Make();
  generator->SetHost(&host);
  const std::wstring body = L"L\tc:\\nowhere\\missing.kxl\r\nO\tn_first\r\nO\tn_second\r\n";
  wchar_t count[16] = {};
  swprintf(count, 16, L"%08d", static_cast<int>(body.size()));
  ocgtest::MemoryStream stream;
  stream.text = std::wstring(L"GENBC") + count + L"\r\n" + body;
  host.application.lookedUp.clear();
  generator->uiPart.LoadUI(&stream);
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_NE(boxes.shown[0].find(L"not in the application library list"), std::wstring::npos);
  EXPECT_NE(boxes.shown[0].find(L"\tc:\\nowhere\\missing.kxl\r\n"), std::wstring::npos);
  EXPECT_EQ(boxes.shown[0].rfind(L"Harbex Component Generator|", 0), 0u);
  EXPECT_EQ(host.application.lookedUp, (std::vector<std::wstring>{L"n_first", L"n_second"}));
  EXPECT_EQ(generator->buildList.objects, (std::vector<std::wstring>{L"n_first", L"n_second"}));
  generator->Release();
}

TEST_F(Generator, RefreshWithAVanishedProfile) {
  Boxes boxes;
  KXIOCGGeneratorImpl* generator = Make();
  ASSERT_EQ(generator->NewProject(), S_OK);
  // No profile named: nothing to look up, nothing changes.
  EXPECT_EQ(generator->gen4Part.RefreshServerSettings(), S_OK);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(generator->modified, 0);
  // A profile that no longer exists is cleared, warned about once, and marks the project.
  ASSERT_EQ(SetOverride(generator, L"ServerProfile", L"gone away"), S_OK);
  EXPECT_EQ(generator->gen4Part.RefreshServerSettings(), S_OK);
  EXPECT_EQ(
      boxes.shown,
      (std::vector<std::wstring>{L"Warning|The application server profile used by this project does not exist."}));
  EXPECT_EQ(GetOverride(generator, L"ServerProfile"), L"");
  int modified = 0;
  generator->IsModified(&modified);
  EXPECT_EQ(modified, 1);
  generator->Release();
}

TEST_F(Generator, OptionsForTheParserAndEmitters) {
  KXIOCGGeneratorImpl* generator = Make();
  KXGOCGServerInfo& info = *generator->info;
  info.errorOnUnsupportedTypes = 1;
  info.allowNullValues = 0;
  info.exposeInstanceVariables = 1;
  info.exposeUserEvents = 0;
  info.supportRuntimeErrors = 1;
  info.collapseClassHierarchy = 7;
  const struct {
    int32_t implements;
    const wchar_t* interfaceName;
    const wchar_t* implemented;
  } cases[] = {{0, L"ignored", L""}, {1, nullptr, L""}, {1, L"Teller", L"Teller"}};
  for (const auto& c : cases) {
    info.implementsInterface = c.implements;
    if (info.interfaceName) info.interfaceName->Release();
    info.interfaceName = nullptr;
    if (c.interfaceName) kxocg::ReplaceString(&info.interfaceName, c.interfaceName);
    KXGOptions options;
    ASSERT_EQ(generator->BuildOptions(SyGetIdeContext()->session, &options), S_OK);
    EXPECT_EQ(options.GetLong(L"IssueErrorForUnsupportedTypes", -1), 1);
    EXPECT_EQ(options.GetLong(L"SupportNullValues", -1), 0);
    EXPECT_EQ(options.GetLong(L"DeployVariables", -1), 1);
    EXPECT_EQ(options.GetLong(L"DeployEvents", -1), 0);
    EXPECT_EQ(options.GetLong(L"RaiseKXUserException", -1), 1);
    EXPECT_EQ(options.GetLong(L"CollapseClassHierarchy", -1), 1);
    for (const wchar_t* zero : {L"FunctionIsOverloaded", L"IsWithinStructure", L"IsWithinException"})
      EXPECT_EQ(options.GetLong(zero, -1), 0);
    KXIValue* value = nullptr;
    ASSERT_EQ(options.FindByName(L"ImplementedInterfaceName", &value), S_OK);
    KXIString* text = nullptr;
    value->GetValueAsString(&text);
    EXPECT_EQ(doubles::TextOf(text), c.implemented);
    if (text) text->Release();
    value->Release();
  }
  generator->Release();
}

TEST_F(Generator, AHiddenSheetReportsToTheSinkHandedLater) {
  struct Sink : kxocg::KXOCGChangeSink {
    HRESULT __stdcall QueryInterface(const GUID&, void** object) override {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    ULONG __stdcall AddRef() override { return static_cast<ULONG>(++references); }
    ULONG __stdcall Release() override { return static_cast<ULONG>(--references); }
    HRESULT __stdcall Changed(int) override { return S_OK; }
    long references = 1;
  } sink;
  KXIOCGGeneratorImpl* generator = Make();
  ASSERT_EQ(generator->NewProject(), S_OK);
  // Any flag but 0 makes the sheet object without a window.
  ASSERT_EQ(generator->uiPart.CreatePages(1, nullptr), S_OK);
  ASSERT_NE(generator->sheet, nullptr);
  EXPECT_EQ(generator->sheetWindow, nullptr);
  EXPECT_EQ(generator->uiPart.SetChangeSink(&sink), S_OK);
  EXPECT_EQ(static_cast<void*>(generator->sheet->changeHost), static_cast<void*>(&sink));
  EXPECT_EQ(sink.references, 2);
  // Applying needs an open sheet.
  EXPECT_EQ(generator->uiPart.Apply(), KX_GEN_FAIL);
  generator->Release();
  EXPECT_EQ(sink.references, 1);
}

}  // namespace
