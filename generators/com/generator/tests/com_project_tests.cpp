// The COM generator's project lines and GENBC section: what SaveProject and SaveUI write,
// what the older versions' lines read as, and that damaged input reads without harm.
#include <gtest/gtest.h>

#include <windows.h>

#include <random>
#include <string>

#include "generator/com_generator.h"
#include "generator/tests/com_test_host.h"

namespace {

// The run settings the project writes go below a registry root of the test's own.
class RegistryRoot : public testing::Environment {
 public:
  void SetUp() override {
    root_ = L"Software\\KxTests\\comproject_" + std::to_wstring(GetCurrentProcessId());
    RtSetRegistryRoot(root_.c_str());
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
    RtSetRegistryRoot(nullptr);
  }

 private:
  std::wstring root_;
};
const testing::Environment* const kRegistryRoot = testing::AddGlobalTestEnvironment(new RegistryRoot);

using comtest::MemoryPersist;
using comtest::NewGenerator;
using comtest::NewRecord;

const wchar_t kAppId[] = L"{11111111-2222-3333-4444-555555555555}";
const wchar_t kClsid[] = L"{6A6B6C6D-1234-5678-9ABC-DEF012345678}";
const wchar_t kIid[] = L"{0F0E0D0C-0B0A-0908-0706-050403020100}";
const wchar_t kLibId[] = L"{ABCDEF01-2345-6789-ABCD-EF0123456789}";

// A generator whose target is C:\proj\app.kxt, with two application libraries and the
// record of n_order.
struct Project {
  KXICOMGeneratorImpl* generator = NewGenerator();

  Project() {
    wcscpy(generator->targetName, L"C:\\proj\\app.kxt");
    generator->libraries = new KXCOMPathRecord[2];
    generator->libraries[0].SetPath(L"C:\\proj\\lib\\a.kxl");
    generator->libraries[1].SetPath(L"C:\\shared\\b.kxl");
    generator->libraryCount = 2;
    generator->objects.Add(NewRecord(L"n_order"));
  }
  ~Project() { generator->Release(); }
  KXCOM_GenObjInfo* Record(const wchar_t* name = L"n_order") {
    KXCOM_GenObjInfo* record = nullptr;
    FindObjInfo(&generator->objects, name, &record);
    return record;
  }
  HRESULT Apply(const std::wstring& text) { return generator->ApplyProjectText(text.data(), text.size()); }
};

std::wstring Guid(const GUID& guid) { return FormatGuidText(guid, 0); }

// Version 1.7 as SaveProject writes it: paths relative to the target's folder, a
// description with a tab and a line break, an empty help file and an empty password.
const std::wstring kVersion17 =
    std::wstring(L"GENVERSION:1.7\r\n") +
    L"KXCOMSERVER:inproc\tdual\tsta\tout\\server1.dll\tout\\server1.idl\tKX170\t1\t1\t" + kAppId +
    L"\tY\tres\\app.kxr\r\n"
    L"COMMENT:first\x01tabbed\r\x02second line\r\n"
    L"KXCOMOBJ:n_order\tCoClass_order\tKX170.order\t2.5\t" +
    kClsid + L"\tTRUE\t1\tIorder\tdual\t" + kIid +
    L"\tRequires new\tY\tTRUE\tFALSE\tTRUE\r\n"
    L"COMPILE:quor\tdebug\tsize\tyes\tno\r\n"
    L"TYPELIB:" +
    kLibId +
    L"\t1033l\t2\t3\tKX170 generated typelib for: server1.dll\tTRUE\tno\t17l\t\r\n"
    L"LIBS:10\tlib\\a.kxl\t..\\shared\\b.kxl\r\n"
    L"MTSDEPLOY:local\tpkg\tthe package\tY\t4\tInteractive User\t \tLocal\tN\t7\tY\tN\tY\tC:\\exp\\p.pak\tN\tY\t"
    L"exp\\server.msi\tN\t \r\n"
    L"DEBUGSYMBOL:0\r\n";

TEST(ComProjectLines, Version17ReadsEveryFieldAndWritesBackByteForByte) {
  Project project;
  ASSERT_EQ(project.Apply(kVersion17), S_OK);
  KXICOMGeneratorImpl& g = *project.generator;
  const KXCOM_GenServerInfo& s = *g.server;
  EXPECT_STREQ(s.serverFile.Text(), L"C:\\proj\\out\\server1.dll");
  EXPECT_STREQ(s.serverName.Text(), L"server1");
  EXPECT_STREQ(s.outputDirectory.Text(), L"C:\\proj\\out");
  EXPECT_STREQ(s.idlFile.Text(), L"C:\\proj\\out\\server1.idl");
  EXPECT_EQ(g.registerAfterBuild, 1);
  EXPECT_EQ(Guid(s.appId), kAppId);
  EXPECT_EQ(g.deployment->deployAfterBuild, 1);
  EXPECT_STREQ(doubles::TextOf(g.resourceFile).c_str(), L"C:\\proj\\res\\app.kxr");
  EXPECT_STREQ(s.comment.Text(), L"first\ttabbed\r\nsecond line");
  KXCOM_GenObjInfo* record = project.Record();
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->coclassName.Text(), L"CoClass_order");
  EXPECT_EQ(record->versionMajor, 2);
  EXPECT_EQ(record->versionMinor, 5);
  EXPECT_EQ(Guid(record->clsid), kClsid);
  EXPECT_EQ(Guid(record->interfaces[0].iid), kIid);
  EXPECT_STREQ(record->transactionSupport.Text(), L"Requires new");
  EXPECT_EQ(record->refArgsAsVariants, 0);
  EXPECT_EQ(record->omitUnsupported, 1);
  EXPECT_EQ(s.compileDebug, 1);
  EXPECT_EQ(s.optimization, 1);
  EXPECT_EQ(s.lcid, 1033);
  EXPECT_EQ(s.majorVersion, 2);
  EXPECT_EQ(s.minorVersion, 3);
  EXPECT_EQ(s.helpContext, 17);
  EXPECT_EQ(g.libraries[0].value, 4);
  EXPECT_EQ(g.libraries[1].value, 1);
  EXPECT_STREQ(g.deployment->packageName.Text(), L"pkg");
  EXPECT_EQ(g.deployment->authenticationLevel, 4);
  EXPECT_EQ(g.deployment->exportMtsPackage, 1);
  EXPECT_EQ(g.deployment->exportServerApp, 1);
  EXPECT_STREQ(g.deployment->serverAppFile.Text(), L"C:\\proj\\exp\\server.msi");
  EXPECT_EQ(s.debugSymbol, 0);
  EXPECT_EQ(g.modified, 0);

  EXPECT_EQ(g.ProjectText(), kVersion17);
}

TEST(ComProjectLines, SaveProjectWritesEachLineOnceAndAFailedWriteFails) {
  Project project;
  ASSERT_EQ(project.Apply(kVersion17), S_OK);
  MemoryPersist stream;
  // The run settings go to the settings store below the test's own root.
  project.generator->SaveProject(&stream);
  EXPECT_EQ(stream.text, kVersion17);
  EXPECT_EQ(stream.writes.size(), 9u);

  MemoryPersist failing;
  failing.failWrite = 3;
  EXPECT_EQ(project.generator->SaveProject(&failing), KX_GEN_FAIL);
  EXPECT_EQ(project.generator->SaveProject(nullptr), KX_GEN_FAIL);
}

TEST(ComProjectLines, OlderVersionsReadTheirOwnLayouts) {
  struct Case {
    const wchar_t* name;
    std::wstring text;
  };
  const std::wstring ff = L"\f";
  // 1.1: form feeds, an extra server field after the threading model, no fields 10 and 11,
  // the reference-arguments flag right after the IID.
  const std::wstring v11 = L"GENVERSION:1.1\r\nKXCOMSERVER:local" + ff + L"custom" + ff + L"mta" + ff + L"extra" + ff +
                           L"out\\s.dll" + ff + L"out\\s.idl" + ff + L"KX170" + ff + L"1" + ff + L"0" + ff + kAppId +
                           L"\r\nKXCOMOBJ:n_order" + ff + L"Co" + ff + L"P.order" + ff + L"3.1" + ff + kClsid + ff +
                           L"FALSE" + ff + L"1" + ff + L"Io" + ff + L"custom" + ff + kIid + ff + L"TRUE\r\n" +
                           L"LIBS:11\r\nDEBUGSYMBOL:0\r\n";
  // 1.2: tabs, the eleven server fields, transaction and security but no later flags.
  const std::wstring v12 =
      std::wstring(L"GENVERSION:1.2\r\n") + L"KXCOMSERVER:remote\tdual\trental\tout\\s.dll\tout\\s.idl\tKX170\t1\t0\t" +
      kAppId + L"\tY\t \r\nKXCOMOBJ:n_order\tCo\tP.order\t1.0\t" + kClsid + L"\tTRUE\t1\tIo\tdual\t" + kIid +
      L"\tRequired\tY\tFALSE\tTRUE\tTRUE\r\nLIBS:11\r\n" +
      L"MTSDEPLOY:srv\tpkg\tdesc\tY\t2\tbob\t \tInProc\tY\t9\tN\tN\tY\tf.pak\tY\tY\ts.msi\tY\tp.msi\r\n";
  for (const Case& c : {Case{L"1.1", v11}, Case{L"1.2", v12}}) {
    SCOPED_TRACE(c.name);
    Project project;
    ASSERT_EQ(project.Apply(c.text), S_OK);
    KXICOMGeneratorImpl& g = *project.generator;
    KXCOM_GenObjInfo* record = project.Record();
    EXPECT_EQ(g.modified, 1);
    EXPECT_STREQ(g.server->serverFile.Text(), L"C:\\proj\\out\\s.dll");
    EXPECT_STREQ(g.server->idlFile.Text(), L"C:\\proj\\out\\s.idl");
    EXPECT_EQ(Guid(g.server->appId), kAppId);
    EXPECT_EQ(Guid(record->clsid), kClsid);
    EXPECT_EQ(Guid(record->interfaces[0].iid), kIid);
    EXPECT_EQ(g.libraries[0].value, 1);  // LIBS: only from 1.3 on
    EXPECT_EQ(record->variableAccessors, 1);
    if (std::wstring(c.name) == L"1.1") {
      EXPECT_EQ(g.server->serverType, 1);
      EXPECT_EQ(g.server->interfaceType, KXCOM_INTERFACE_CUSTOM);
      EXPECT_EQ(g.server->threadingModel, 1);
      EXPECT_EQ(g.deployment->deployAfterBuild, 0);
      EXPECT_EQ(record->refArgsAsVariants, 1);
      EXPECT_EQ(record->flag, 0);
      EXPECT_STREQ(record->transactionSupport.Text(), L"Supported");
      EXPECT_EQ(record->versionMajor, 3);
      EXPECT_EQ(g.server->debugSymbol, 0);
    } else {
      EXPECT_EQ(g.server->serverType, 2);
      EXPECT_EQ(g.server->threadingModel, 2);
      EXPECT_EQ(g.deployment->deployAfterBuild, 1);
      EXPECT_EQ(g.resourceFile, nullptr);
      EXPECT_STREQ(record->transactionSupport.Text(), L"Required");
      EXPECT_STREQ(record->componentSecurity.Text(), L"Y");
      EXPECT_EQ(record->refArgsAsVariants, 0);
      EXPECT_EQ(record->omitUnsupported, 0);
      const CKX_MTSDeploy& d = *g.deployment;
      EXPECT_STREQ(d.computerName.Text(), L"srv");
      EXPECT_STREQ(d.identity.Text(), L"bob");
      EXPECT_STREQ(d.activation.Text(), L"InProc");
      EXPECT_EQ(d.shutdownAfter, 9);
      EXPECT_EQ(d.deleteable, 0);
      // The export fields came later.
      EXPECT_EQ(d.exportMtsPackage, 0);
      EXPECT_EQ(d.exportServerApp, 0);
    }
  }
}

TEST(ComProjectLines, LinesThatDoNotApplyLeaveTheSettings) {
  // A LIBS: line of another length than the library list, and a KXCOMOBJ: line of an object
  // no longer selected, which ends the reading of the lines after it.
  const std::wstring text = L"GENVERSION:1.7\r\nLIBS:111\ta\tb\tc\r\nKXCOMOBJ:n_gone\tCo\tP\t1.0\t" +
                            std::wstring(kClsid) + L"\tTRUE\t1\tI\tdual\t" + kIid +
                            L"\tSupported\tN\tTRUE\tTRUE\tTRUE\r\nCOMPILE:msvc\tdebug\tspeed\tno\tyes\r\n"
                            L"DEBUGSYMBOL:0\r\n";
  Project project;
  EXPECT_EQ(project.Apply(text), KX_GEN_FAIL);
  KXICOMGeneratorImpl& g = *project.generator;
  EXPECT_EQ(g.libraries[0].value, 1);
  EXPECT_EQ(g.libraries[1].value, 1);
  EXPECT_EQ(g.generateForMsvc, 0);
  EXPECT_EQ(g.compileAndLink, 1);
  EXPECT_EQ(g.server->debugSymbol, 1);
  // An unparsable CLSID fails the reading but the later fields still apply.
  Project second;
  const std::wstring badClsid =
      std::wstring(L"GENVERSION:1.7\r\nKXCOMOBJ:N_ORDER\tCo\tP\t1.0\tnot-a-guid\tTRUE\t1\tI\t") + L"custom\t" + kIid +
      L"\tSupported\tN\tFALSE\tTRUE\tTRUE\r\nDEBUGSYMBOL:0\r\n";
  EXPECT_EQ(second.Apply(badClsid), KX_GEN_FAIL);
  EXPECT_EQ(second.Record()->interfaces[0].type, KXCOM_INTERFACE_CUSTOM);
  EXPECT_EQ(second.Record()->variableAccessors, 0);
  EXPECT_EQ(second.generator->server->debugSymbol, 0);
}

TEST(ComProjectLines, LongTextsAndEmptyFieldsComeBackWhole) {
  Project project;
  KXICOMGeneratorImpl& g = *project.generator;
  std::wstring comment(5000, L'c');
  comment += L"\tend\nnext";
  g.server->comment.Set(comment.c_str());
  std::wstring path = L"C:\\proj\\" + std::wstring(3000, L'p') + L"\\server.dll";
  g.server->serverFile.Set(path.c_str());
  g.server->typeLibHelpString.Set(std::wstring(4000, L'h').c_str());
  const std::wstring written = g.ProjectText();

  Project reread;
  ASSERT_EQ(reread.Apply(written), S_OK);
  EXPECT_EQ(std::wstring(reread.generator->server->comment.Text()), comment);
  EXPECT_EQ(std::wstring(reread.generator->server->serverFile.Text()), path);
  EXPECT_EQ(std::wstring(reread.generator->server->typeLibHelpString.Text()), std::wstring(4000, L'h'));
  // The empty IDL file and description keep the later fields in place.
  EXPECT_STREQ(reread.generator->server->idlFile.Text(), L"");
  EXPECT_STREQ(reread.generator->server->reservedText1.Text(), L"KX170");
  EXPECT_EQ(reread.generator->ProjectText(), written);

  Project empty;
  empty.generator->server->comment.Set(L"");
  Project emptyRead;
  emptyRead.Apply(empty.generator->ProjectText());
  EXPECT_STREQ(emptyRead.generator->server->comment.Text(), L" ");
}

TEST(ComProjectLines, ThePasswordIsStoredScrambledAndReadBack) {
  Project project;
  project.generator->deployment->password.Set(L"s3cret\tpass");
  const std::wstring written = project.generator->ProjectText();
  EXPECT_EQ(written.find(L"s3cret"), std::wstring::npos);
  Project reread;
  reread.Apply(written);
  EXPECT_STREQ(reread.generator->deployment->password.Text(), L"s3cret\tpass");
  // A damaged stored form gives no password.
  std::wstring damaged = written;
  const size_t at = damaged.find(L"MTSDEPLOY:");
  size_t field = at;
  for (int i = 0; i < 6; ++i) field = damaged.find(L'\t', field + 1);
  damaged[field + 1] = L'#';
  Project third;
  third.Apply(damaged);
  EXPECT_STREQ(third.generator->deployment->password.Text(), L"");
}

TEST(ComGenbcSection, WritesHeaderAndBodyAndReadsThemBack) {
  Project project;
  project.generator->restoredLibraries.Add(L"C:\\a.kxl");
  project.generator->restoredObjects.Add(L"n_order");
  MemoryPersist stream;
  ASSERT_EQ(project.generator->uiPart.SaveUI(&stream), S_OK);
  EXPECT_EQ(stream.text, L"GENBC00000023\r\nL\tC:\\a.kxl\r\nO\tn_order\r\n");
  ASSERT_EQ(stream.writes.size(), 2u);

  KXICOMGeneratorImpl* reader = NewGenerator();
  ASSERT_EQ(reader->uiPart.LoadUI(&stream), S_OK);
  ASSERT_EQ(reader->restoredLibraries.GetCount(), 1);
  EXPECT_STREQ(reader->restoredLibraries.GetAt(0), L"C:\\a.kxl");
  EXPECT_STREQ(reader->restoredObjects.GetAt(0), L"n_order");
  reader->Release();

  MemoryPersist none;
  KXICOMGeneratorImpl* empty = NewGenerator();
  ASSERT_EQ(empty->uiPart.SaveUI(&none), S_OK);
  EXPECT_EQ(none.text, L"GENBC00000000\r\n");
  EXPECT_EQ(none.writes.size(), 1u);
  none.readAt = 0;
  EXPECT_EQ(empty->uiPart.LoadUI(&none), S_OK);
  // The older header ends in one character.
  MemoryPersist old;
  old.text = L"GENUI00000010\nO\tn_order\n";
  EXPECT_EQ(empty->uiPart.LoadUI(&old), S_OK);
  EXPECT_STREQ(empty->restoredObjects.GetAt(0), L"n_order");
  MemoryPersist wrong;
  wrong.text = L"GENXX00000000\r\n";
  EXPECT_EQ(empty->uiPart.LoadUI(&wrong), KX_GEN_FAIL);
  empty->Release();
}

TEST(ComGenbcSection, LibrariesNotInTheApplicationAreNamedOnce) {
  comtest::Host host;
  host.application.libraryList = L"C:\\proj\\lib\\a.kxl";
  KXICOMGeneratorImpl* generator = NewGenerator();
  wcscpy(generator->targetName, L"C:\\proj\\app.kxt");
  ASSERT_EQ(generator->SetHost(&host), S_OK);
  MemoryPersist stream;
  const std::wstring body = L"L\tlib\\a.kxl\r\nL\tC:\\x.kxl\r\nL\tC:\\y.kxl\r\n";
  wchar_t header[32];
  swprintf(header, 32, L"GENBC%08d\r\n", static_cast<int>(body.size()));
  stream.text = header + body;
  ASSERT_EQ(generator->uiPart.LoadUI(&stream), S_OK);
  int named = 0;
  for (const std::wstring& line : host.lines) {
    if (line.find(L"not in the application library list") == std::wstring::npos) continue;
    ++named;
    EXPECT_NE(line.find(L"C:\\x.kxl"), std::wstring::npos);
    EXPECT_NE(line.find(L"C:\\y.kxl"), std::wstring::npos);
    EXPECT_EQ(line.find(L"lib\\a.kxl"), std::wstring::npos);
  }
  EXPECT_EQ(named, 1);
  generator->SetHost(nullptr);
  generator->Release();
}

// Damaged project texts and sections: every one reads without harm, and a text read is one
// that writes out again.
TEST(ComProjectFuzz, DamagedLinesAndSectionsReadWithoutHarm) {
  std::mt19937 random(95);
  const wchar_t alphabet[] = L"\t\f\r\n\x01\x02 .:{}-0123456789ABCDEFYNTRUEFALSEyesno\\";
  const std::wstring tags[] = {L"GENVERSION:", L"KXCOMSERVER:", L"COMMENT:",   L"KXCOMOBJ:",   L"COMPILE:",
                               L"TYPELIB:",    L"LIBS:",        L"MTSDEPLOY:", L"DEBUGSYMBOL:"};
  for (int round = 0; round < 400; ++round) {
    std::wstring text = kVersion17;
    const int edits = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < edits; ++i) {
      const size_t at = random() % (text.size() + 1);
      switch (random() % 4) {
        case 0:
          text.insert(at, 1, alphabet[random() % (sizeof alphabet / sizeof alphabet[0] - 1)]);
          break;
        case 1:
          if (at < text.size()) text.erase(at, 1 + random() % 40);
          break;
        case 2:
          text.insert(at, tags[random() % 9]);
          break;
        default:
          text.insert(at, std::wstring(random() % 3000, alphabet[random() % 10]));
          break;
      }
    }
    Project project;
    project.Apply(text);
    const std::wstring written = project.generator->ProjectText();
    ASSERT_EQ(written.rfind(L"GENVERSION:1.7\r\n", 0), 0u);

    MemoryPersist section;
    const size_t cut = random() % 60;
    std::wstring body = L"GENBC" + std::to_wstring(random() % 100000000) + L"\r\nL\tC:\\a.kxl\r\nO\tn_order\r\n";
    section.text = body.substr(0, cut < body.size() ? cut : body.size());
    KXICOMGeneratorImpl* reader = NewGenerator();
    const HRESULT read = reader->uiPart.LoadUI(&section);
    EXPECT_TRUE(read == S_OK || read == KX_GEN_FAIL);
    // A whole header over a body of random characters, of its length or another.
    std::wstring noise;
    for (size_t i = random() % 200; i > 0; --i) noise += alphabet[random() % 48];
    wchar_t header[32];
    swprintf(header, 32, L"GENBC%08d\r\n", static_cast<int>(random() % 2 ? noise.size() : random() % 400));
    section.text = header + noise;
    section.readAt = 0;
    const HRESULT noisy = reader->uiPart.LoadUI(&section);
    EXPECT_TRUE(noisy == S_OK || noisy == KX_GEN_FAIL);
    for (int j = 0; j < reader->restoredObjects.GetCount(); ++j) {
      EXPECT_EQ(noise.find(reader->restoredObjects.GetAt(j)) != std::wstring::npos, true);
    }
    reader->Release();
  }
}

}  // namespace
