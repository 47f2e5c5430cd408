// The proxy generator object: its tables on one count, its identity in both variants, its
// overrides, its selection list, its project lines (written, read back, older and damaged
// forms) and the build-list section it keeps empty.
#include <gtest/gtest.h>

#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "../../../framework/tests/reflection_doubles.h"
#include "base/ocg_class_ids.h"
#include "base/tests/generator_host.h"
#include "base/tests/generator_parts.h"
#include "base/tests/memory_stream.h"
#include "definition/pg_project.h"
#include "definition/pg_settings.h"
#include "object/pg_generator.h"
#include "kxsystem.h"

namespace {

using ocgtest::CountOf;
using ocgtest::GetOverride;
using ocgtest::SetOverride;

class ProxyGenerator : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = ocgtest::OpenTestContext(L"pg_generator", 0x2000);  // no profile-missing box
  }
  static void TearDownTestSuite() { ocgtest::CloseTestContext(root_); }
  void SetUp() override {
    HRESULT status = S_OK;
    generator = new KXIOPGGeneratorImpl(&status);
    ASSERT_EQ(status, S_OK);
    generator->AddRef();
    ASSERT_EQ(generator->NewProject(), S_OK);
  }
  void TearDown() override { EXPECT_EQ(generator->Release(), 0u); }

  std::wstring Saved() {
    ocgtest::MemoryStream stream;
    EXPECT_EQ(generator->SaveProject(&stream), S_OK);
    return stream.text;
  }
  HRESULT Load(const std::wstring& text) {
    ocgtest::MemoryStream stream;
    stream.text = text;
    return generator->LoadProject(&stream);
  }
  std::wstring Text(KXIString* text) { return kxocg::TextOf(text); }

  KXIOPGGeneratorImpl* generator = nullptr;
  static std::wstring root_;
};

std::wstring ProxyGenerator::root_;

TEST_F(ProxyGenerator, TablesOnOneCountAndIdentity) {
  const ocgtest::Part cases[] = {{&IID_KXIUnknown, generator},
                                 {&IID_KXIGenerator, generator},
                                 {&IID_KXIGenerator2, generator},
                                 {&IID_KXIGeneratorDef, &generator->defPart},
                                 {&IID_KXIGenerator3, &generator->gen3Part},
                                 {&IID_KXIGeneratorUI, &generator->uiPart},
                                 {&IID_KXIGenerator4, &generator->gen4Part}};
  ocgtest::ExpectPartsOnOneCount(generator, {std::begin(cases), std::end(cases)});
  void* untouched = reinterpret_cast<void*>(7);
  EXPECT_EQ(generator->defPart.QueryInterface(IID_KXIGeneratorRunProject, &untouched), KX_GEN_FAIL);
  EXPECT_EQ(untouched, reinterpret_cast<void*>(7));
  EXPECT_EQ(CountOf(generator), 1u);

  // The class id stays the registered one in the application-server variant.
  generator->gen3Part.SetClassID(kxocg::kProxyGeneratorEdition);
  GUID id{};
  EXPECT_EQ(generator->defPart.GetClassID(&id), S_OK);
  EXPECT_TRUE(IsEqualGUID(id, kxocg::kProxyGenerator));
  EXPECT_TRUE(generator->RecomputeVariant());
  KXIString* name = nullptr;
  generator->defPart.GetShortName(&name);
  EXPECT_EQ(Text(name), L"Ocelin Proxy");
  name->Release();
  HICON* icon = nullptr;
  generator->defPart.GetIcon(&icon);
  ASSERT_TRUE(icon && *icon);
}

TEST_F(ProxyGenerator, Overrides) {
  const struct {
    const wchar_t* name;
    const wchar_t* value;
    HRESULT set;
    const wchar_t* read;
  } cases[] = {{L"port", L"7000", S_OK, L"7000"},           {L"Port", L"80x", S_OK, L"80"},
               {L"SERVERNAME", L"h", S_OK, L"h"},           {L"LoginUser", L"u", S_OK, L"u"},
               {L"LoginPassword", L"p", S_OK, L"p"},        {L"ServerProfile", L"prof", S_OK, L"prof"},
               {L"Host", L"h", KX_GEN_FAIL, nullptr},       {L"Password", L"p", KX_GEN_FAIL, nullptr},
               {L"LiveEdit", L"TRUE", KX_GEN_FAIL, nullptr}};
  for (const auto& c : cases) {
    EXPECT_EQ(SetOverride(generator, c.name, c.value), c.set);
    HRESULT got = S_OK;
    const std::wstring read = GetOverride(generator, c.name, &got);
    EXPECT_EQ(got, c.read ? S_OK : KX_GEN_FAIL);
    EXPECT_EQ(read, c.read ? c.read : L"null");
  }
}

TEST_F(ProxyGenerator, SelectionList) {
  KXGOPGCompSelection list;
  EXPECT_EQ(list.GetCapacity(), 20);
  EXPECT_EQ(list.AddPackage(L"pkg", false), 0);
  EXPECT_EQ(list.Add(L"pkg", L"comp", false), 1);
  EXPECT_EQ(list.Add(L"pkg", L"comp", true), 1);   // already there: its index, nothing added
  EXPECT_EQ(list.Add(L"PKG", L"comp", false), 2);  // texts compare exactly
  EXPECT_EQ(list.FindPackage(L"pkg"), 0);
  EXPECT_EQ(list.FindPackage(L"PKG"), -1);  // a component entry's package is no package entry
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.CountPackages(), 1);
  for (int i = 0; i < 30; ++i) list.Add(L"many", std::to_wstring(i).c_str(), false);
  EXPECT_EQ(list.Count(), 33);
  EXPECT_EQ(list.GetCapacity(), 40);
  EXPECT_STREQ(list.ComponentAt(32), L"29");

  const wchar_t* package = nullptr;
  const wchar_t* component = nullptr;
  list.Reset();
  EXPECT_EQ(list.First(&package, &component), 0);
  EXPECT_STREQ(package, L"pkg");
  int steps = 0;
  while (list.Next(&package, &component) >= 0) ++steps;
  EXPECT_EQ(steps, 32);
  EXPECT_EQ(package, nullptr);
  EXPECT_EQ(list.First(&package, &component), 32);  // the cursor rests on the last entry
}

TEST_F(ProxyGenerator, ProjectLinesRoundTrip) {
  KXGOPGServerInfo& s = *generator->settings;
  kxocg::ReplaceString(&s.host, L"ocelin.example");
  s.port = 9100;
  kxocg::ReplaceString(&s.user, L"jim");
  kxocg::ReplaceString(&s.password, L"a password of 20 ch");
  kxocg::ReplaceString(&s.comments, L"line\tone");
  kxocg::ReplaceString(&s.library, L"c:\\deploy\\proxies.kxl");
  s.clearLibrary = 1;
  s.excludeExceptions = 1;
  generator->selection.AddPackage(L"bank", true);
  generator->selection.Add(L"bank", L"teller", true);
  generator->selection.Add(L"shop", L"cart", true);

  // Save login off: four SERVERINFO fields, and the password comes back empty.
  std::wstring text = Saved();
  EXPECT_NE(text.find(L"\r\nSERVERINFO:ocelin.example\t9100\tjim\t0\r\n"), std::wstring::npos);
  EXPECT_NE(text.find(L"COMPONENT:2\tbank::teller\tshop::cart\r\n"), std::wstring::npos);
  EXPECT_NE(text.find(L"PACKAGE:1\tbank\r\n"), std::wstring::npos);
  EXPECT_NE(text.find(L"COMMENT:line one\r\n"), std::wstring::npos);
  EXPECT_NE(text.find(L"DEPLOYMENT:c:\\deploy\\proxies.kxl\t1\t0\t0\t1\r\n"), std::wstring::npos);
  EXPECT_NE(text.find(L"SERVERPROFILE: \r\n"), std::wstring::npos);
  ASSERT_EQ(Load(text), S_OK);
  EXPECT_EQ(Text(s.password), L"");
  EXPECT_EQ(generator->selection.Count(), 3);  // nothing added twice

  // Save login on: the password is stored scrambled and reads back whole.
  kxocg::ReplaceString(&s.password, L"a password of 20 ch");
  s.saveLogin = 1;
  text = Saved();
  EXPECT_EQ(text.find(L"a password"), std::wstring::npos);
  kxocg::ReplaceString(&s.password, L"");
  ASSERT_EQ(Load(text), S_OK);
  EXPECT_EQ(Text(s.password), L"a password of 20 ch");
  EXPECT_EQ(s.saveLogin, 1);

  // Empty texts are written as a blank and read back empty, the fields after them in place.
  kxocg::ReplaceString(&s.host, L"");
  kxocg::ReplaceString(&s.comments, L"");
  text = Saved();
  kxocg::ReplaceString(&s.host, L"stale");
  s.port = 1;
  ASSERT_EQ(Load(text), S_OK);
  EXPECT_EQ(Text(s.host), L"");
  EXPECT_EQ(s.port, 9100);
  EXPECT_EQ(Text(s.user), L"jim");
}

TEST_F(ProxyGenerator, ReadingOlderAndDamagedLines) {
  KXGOPGServerInfo& s = *generator->settings;
  const struct {
    const wchar_t* text;
    const wchar_t* host;
    int32_t port;
    const wchar_t* user;
    int components;
  } cases[] = {
      // Form feeds separate like tabs.
      {L"SERVERINFO:h\f8080\fu\f0\r\nCOMPONENT:1\fp::c\r\n", L"h", 8080, L"u", 1},
      // A count above the entries present reads what is there.
      {L"SERVERINFO:h\t1\tu\t0\r\nCOMPONENT:3\tp::a\tp::b\r\n", L"h", 1, L"u", 2},
      // A port of digits then a letter, and one without digits.
      {L"SERVERINFO:h\t12ab\tu\t0\r\n", L"h", 12, L"u", 0},
      {L"SERVERINFO:h\tab\tu\t0\r\n", L"h", 0, L"u", 0},
      // Two tabs in a row make no empty field: the user moves up.
      {L"SERVERINFO:h\t\t7\tu\r\n", L"h", 7, L"u", 0},
      // A tag counts only at the start of a line.
      {L"SERVERINFO:h\t2\tu\t0\r\nNOTE: COMPONENT:1\tx::y\r\n", L"h", 2, L"u", 0},
      // Lines before the first SERVERINFO: line are not read.
      {L"COMPONENT:1\tearly::one\r\nSERVERINFO:h\t3\tu\t0\r\n", L"h", 3, L"u", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<const void*>(c.text));
    generator->selection.Clear();
    kxocg::ReplaceString(&s.host, L"before");
    ASSERT_EQ(Load(c.text), S_OK);
    EXPECT_EQ(Text(s.host), c.host);
    EXPECT_EQ(s.port, c.port);
    EXPECT_EQ(Text(s.user), c.user);
    EXPECT_EQ(generator->selection.Count(), c.components);
  }
  // A profile that does not exist is cleared and marks the project.
  ASSERT_EQ(Load(L"SERVERINFO:h\t2\tu\t0\r\nSERVERPROFILE:gone\r\n"), S_OK);
  EXPECT_EQ(Text(s.profile), L"");
  int modified = 0;
  generator->IsModified(&modified);
  EXPECT_EQ(modified, 1);
  Saved();
  generator->IsModified(&modified);
  EXPECT_EQ(modified, 0);
  ocgtest::MemoryStream broken;
  broken.failSize = true;
  EXPECT_EQ(generator->LoadProject(&broken), KX_GEN_FAIL);
  EXPECT_EQ(generator->LoadProject(nullptr), KX_GEN_FAIL);
  EXPECT_EQ(generator->SaveProject(nullptr), KX_GEN_FAIL);
  ocgtest::MemoryStream shortStream;
  shortStream.shortWrite = 1;
  EXPECT_EQ(generator->SaveProject(&shortStream), KX_GEN_FAIL);
}

TEST_F(ProxyGenerator, ReaderSurvivesDamagedDefinitions) {
  // Random texts built from the definition's own pieces: nothing crashes, every load answers.
  const std::vector<std::wstring> pieces = {
      L"SERVERINFO:", L"COMPONENT:", L"PACKAGE:", L"COMMENT:", L"DEPLOYMENT:", L"SERVERPROFILE:", L"\t",
      L"\f",          L"\r",         L"\n",       L"::",       L":",           L"99999999999",    L"-5",
      L"1",           L"0",          L" ",        L"x",        L"\x2028",      L"\\..\\"};
  std::mt19937 random(96);
  for (int round = 0; round < 400; ++round) {
    std::wstring text;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
    if (random() % 3 == 0 && !text.empty()) text[random() % text.size()] = static_cast<wchar_t>(random() % 0x3000);
    generator->selection.Clear();
    const HRESULT hr = Load(text);
    EXPECT_TRUE(hr == S_OK || hr == KX_GEN_FAIL) << round;
    Saved();
  }
}

TEST_F(ProxyGenerator, BuildListSectionStaysEmpty) {
  ocgtest::MemoryStream written;
  ASSERT_EQ(generator->uiPart.SaveUI(&written), S_OK);
  EXPECT_EQ(written.text, L"GENBC00000000\r\n");

  const struct {
    const wchar_t* text;
    HRESULT result;
    size_t readTo;  // characters read
  } cases[] = {{L"GENBC00000012\r\nL\tlib.kxl\r\n", S_OK, 15},
               {L"GENUI00000000\rrest", S_OK, 14},
               {L"GENXX00000000\r\n", KX_GEN_FAIL, 5}};
  for (const auto& c : cases) {
    ocgtest::MemoryStream stream;
    stream.text = c.text;
    EXPECT_EQ(generator->uiPart.LoadUI(&stream), c.result);
    EXPECT_EQ(stream.readAt, c.readTo);
  }
}

TEST_F(ProxyGenerator, RecheckOfAVanishedProfile) {
  ocgtest::Boxes boxes;
  // Without a profile name nothing counts as changed.
  EXPECT_EQ(generator->gen4Part.RefreshServerSettings(), S_OK);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(generator->profileMissing, 0);
  // A named profile that is gone: cleared, warned about (whatever the IDE's mode), marked.
  kxocg::ReplaceString(&generator->settings->profile, L"gone");
  kxocg::ReplaceString(&generator->settings->host, L"kept");
  EXPECT_EQ(generator->gen4Part.RefreshServerSettings(), S_OK);
  EXPECT_EQ(
      boxes.shown,
      (std::vector<std::wstring>{L"Warning|The application server profile used by this project does not exist."}));
  EXPECT_EQ(Text(generator->settings->profile), L"");
  EXPECT_EQ(Text(generator->settings->host), L"kept");
  EXPECT_EQ(generator->profileMissing, 1);
}

}  // namespace
