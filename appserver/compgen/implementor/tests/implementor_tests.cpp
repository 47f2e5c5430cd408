// The interface implementor through its export, over the scripted ORB and a real library:
// the checks before anything is defined, the temporary component's name and its removal,
// the skeletons' import (user objects before their "x" twins, case duplicates, empty
// bodies), their compile and the files a failed compile leaves, and the names refused.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "deploy/tests/source_import_support.h"
#include "implementor/ocg_implementor.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "kxruntime/rt_call.h"
#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/temp.h"

namespace {

using importtest::Files;
using importtest::kHeader;

// A skeleton object's whole returned text.
std::string Skeleton(const std::string& name, const std::string& extension = "sru") {
  return importtest::ReturnedSource(name, extension);
}

// A scripted Ocelin_Properties of one pair (an entity that exists) or none (one that does not).
std::string Found(bool exists) { return exists ? "lookup=ulong:1 string:k string:v\n" : "lookup=ulong:0\n"; }

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) out += c == ' ' ? std::string("\\s") : std::string(1, c);
  return out;
}

class Implementor : public importtest::LibraryOverOrb {
 protected:
  Implementor() : LibraryOverOrb(L"skeletons.kxl") {}
  void SetUp() override {
    ASSERT_EQ(KcLibCreate(nullptr, library_.c_str(), L""), 0);
    call_ = RtCallCreate(nullptr);
    session_ = RtSessionCreate(nullptr, nullptr, nullptr);
    RtSetCurrentSession(session_);
  }
  void TearDown() override {
    RtCallDestroy(call_);
    RtSessionDestroy(session_);
    SetEnvironmentVariableW(L"CaptureSkeletonInfo", nullptr);
    DeleteFileW((folder_ + L"\\capture.txt").c_str());
  }
  // The export with module m, interface I, package p on host h; the message in *message.
  int Run(std::wstring* message, const wchar_t* moduleName = L"m", const wchar_t* interfaceName = L"I",
          const wchar_t* library = nullptr) {
    wchar_t* text = nullptr;
    const int result = CreateHarbexInterfaceImplementation(call_, GetModuleHandleW(nullptr), moduleName, interfaceName,
                                                           L"p", L"unused", library ? library : library_.c_str(), L"h",
                                                           L"admin", L"secret", 9000, &text);
    if (message) *message = text ? text : L"";
    if (text) KcDelete(text);
    return result;
  }
  // The body of a library entry as text ("<missing>" when there is none).
  std::wstring Entry(const wchar_t* name) const {
    KCLIB lib = KcLibOpen(nullptr, library_.c_str(), KC_LIB_READ, 0);
    if (!lib) return L"<no library>";
    std::wstring text = L"<missing>";
    if (KcLibEntryOpen(lib, name, KC_LIB_READ, nullptr) == 0) {
      std::string bytes;
      char chunk[512];
      for (int n; (n = KcLibEntryRead(lib, chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<size_t>(n));
      text.assign(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
      KcLibEntryClose(lib);
    }
    KcLibClose(lib);
    return text;
  }

  RtCallContext* call_ = nullptr;
  RtSession* session_ = nullptr;
};

// Checks that end the export before anything is defined on the server.
TEST_F(Implementor, TheInterfaceIsCheckedBeforeAnythingIsDefined) {
  struct Case {
    const char* script;
    const wchar_t* moduleName;
    const wchar_t* interfaceName;
    const wchar_t* message;
  } cases[] = {
      {"", L"", L"I", L"Please specify both module name and interface name for entity."},
      {"", L"m", L"", L"Please specify both module name and interface name for entity."},
      {"lookup=ulong:0\n", L"m", L"I", L"Module m does not exist on host h."},
      {"lookup=ulong:1 string:k string:v\nlookup=ulong:0\n", L"m", L"I",
       L"Interface I does not exist within module m on host h."},
      {"createSession=status=7\n", L"m", L"I", L"Login to Harbex failed. Check login information."},
  };
  for (const Case& c : cases) {
    Script(c.script);
    std::wstring message;
    EXPECT_EQ(Run(&message, c.moduleName, c.interfaceName), -5) << c.script;
    EXPECT_EQ(message, c.message);
    EXPECT_TRUE(Requests("define").empty());
    EXPECT_TRUE(Requests("files").empty());
  }
}

// The temporary component takes the first free name after the interface's, in its own
// package when the package does not exist; that entity alone is removed again.
TEST_F(Implementor, TheTemporaryComponentIsNamedFreeAndRemovedAgain) {
  const std::string properties =
      "ulong:5 string:com.talvern.ocelin.component.type string:kx string:com.talvern.ocelin.component.name "
      "string:p/NAME string:com.talvern.ocelin.component.interfaces string:m::I "
      "string:com.talvern.ocelin.component.ids string:IDL:m/I:1.0 string:com.talvern.ocelin.component.kx.class "
      "string:I";
  struct Case {
    std::string lookups;  // module, interface, package, then the candidates
    std::string component;
    std::string defines;  // every define request in order
    std::string removal;
  } cases[] = {
      {Found(true) + Found(true) + Found(true) + Found(true) + Found(true) + Found(false), "Ixx",
       "define string:Component string:p/Ixx " + properties, "remove string:Component string:p::Ixx"},
      {Found(true) + Found(true) + Found(true) + Found(false), "I", "define string:Component string:p/I " + properties,
       "remove string:Component string:p::I"},
      {Found(true) + Found(true) + Found(false), "I",
       "define string:Package string:p ulong:1 string:com.talvern.ocelin.description "
       "string:Temporary\\scomponent\\sto\\sgenerate\\sskeletons|define string:Component string:p/I " +
           properties,
       "remove string:Package string:p"},
  };
  for (Case& c : cases) {
    Script(c.lookups + Files({Skeleton("u_acct")}));
    std::wstring message;
    EXPECT_EQ(Run(&message), 0) << c.component << ": " << std::string(message.begin(), message.end());
    std::string defines;
    for (const std::string& line : Requests("define")) defines += (defines.empty() ? "" : "|") + line;
    size_t at;
    while ((at = c.defines.find("NAME")) != std::string::npos) c.defines.replace(at, 4, c.component);
    EXPECT_EQ(defines, c.defines);
    EXPECT_EQ(Requests("files"), std::vector<std::string>{"files string:Component string:p::" + c.component +
                                                          " ulong:3 string:-np string:-kx string:-skeleton"});
    EXPECT_EQ(Requests("remove"), std::vector<std::string>{c.removal});
    // The server is refreshed after the definition and again after the removal.
    EXPECT_EQ(Requests("refresh"), std::vector<std::string>(2, "refresh string:Server string:h"));
  }
}

TEST_F(Implementor, ATemporaryPackageIsRemovedWhenItsComponentCannotBeDefined) {
  Script(Found(true) + Found(true) + Found(false) + "define=\n" +
         "define=status=1 string:IDL:Ocelin/UpdateError:1.0 string:refused\n");
  std::wstring message;
  EXPECT_EQ(Run(&message), -5);
  EXPECT_NE(message.find(L"refused"), std::wstring::npos);
  EXPECT_EQ(Requests("remove"), std::vector<std::string>{"remove string:Package string:p"});
  EXPECT_TRUE(Requests("files").empty());
  // In an existing package nothing was made, so nothing is removed.
  Script(Found(true) + Found(true) + Found(true) + Found(false) +
         "define=status=1 string:IDL:Ocelin/UpdateError:1.0 string:refused\n");
  EXPECT_EQ(Run(&message), -5);
  EXPECT_TRUE(Requests("remove").empty());
}

TEST_F(Implementor, NoReturnedFileOrNoLibraryFailsAfterTheRemoval) {
  Script(Found(true) + Found(true) + Found(true) + Found(false) + "files=ulong:0 ulong:0\n");
  EXPECT_EQ(Run(nullptr), -5);
  EXPECT_EQ(Requests("remove").size(), 1u);
  Script(Found(true) + Found(true) + Found(true) + Found(false) + Files({Skeleton("u_acct")}));
  const std::wstring missing = folder_ + L"\\missing.kxl";
  EXPECT_EQ(Run(nullptr, L"m", L"I", missing.c_str()), -6);
  EXPECT_EQ(Requests("remove").size(), 1u);
  EXPECT_FALSE(kxsupport::FileExists(missing));
}

// What the import makes of the returned files.
TEST_F(Implementor, SkeletonsAreImportedOnceAndCompiled) {
  const std::string empty = std::string(kHeader) + "u_empty.sru";
  Script(Found(true) + Found(true) + Found(true) + Found(false) +
         Files({Skeleton("u_acct"), Skeleton("u_acct", "srx"), Skeleton("n_only", "srx"), Skeleton("U_ACCT"),
                "/* Ordered list of files generated for module: m */"}));
  SetEnvironmentVariableW(L"CaptureSkeletonInfo", (folder_ + L"\\capture.txt").c_str());
  std::wstring message;
  EXPECT_EQ(Run(&message), 0) << std::string(message.begin(), message.end());
  EXPECT_EQ(message, L"");
  // The caller's session is current again once the compile session is gone.
  EXPECT_EQ(RtGetCurrentSession(), session_);
  // The body after the header line, up to and including its terminator.
  const std::string expected = Skeleton("u_acct").substr(Skeleton("u_acct").find('\n') + 1);
  EXPECT_EQ(Entry(L"u_acct.sru"), std::wstring(expected.begin(), expected.end()) + L'\0');
  EXPECT_TRUE(Present(L"u_acct.udo"));
  // The "x" twin of a user object is left out; an "x" object of its own is not.
  EXPECT_FALSE(Present(L"u_acct.srx"));
  EXPECT_TRUE(Present(L"n_only.srx"));
  EXPECT_TRUE(Present(L"n_only.xxy"));
  // The capture file is made and stays empty.
  EXPECT_EQ(kxsupport::ReadFileBytes(folder_ + L"\\capture.txt"), "");
  // A returned file without a line feed gives an empty source entry.
  Script(Found(true) + Found(true) + Found(true) + Found(false) + Files({Skeleton("u_acct"), empty}));
  Run(&message);
  EXPECT_EQ(Entry(L"u_empty.sru"), L"");
}

// Every skeleton that does not compile fails the result, the last or an earlier one, and
// a compiled entry already there leaves the source and the errors in the temporary folder.
TEST_F(Implementor, AnySkeletonThatDoesNotCompileFailsTheResult) {
  const std::string broken =
      std::string(kHeader) + "u_bad.sru\r\nglobal type u_bad from nosuchancestor\r\nend type\r\n";
  // u_bad's compiled entry exists from an earlier compile.
  KCLIB lib = KcLibOpen(nullptr, library_.c_str(), KC_LIB_READWRITE, 0);
  ASSERT_NE(lib, nullptr);
  ASSERT_EQ(KcLibEntryOpen(lib, L"u_bad.udo", KC_LIB_READWRITE, nullptr), 0);
  KcLibEntryWrite(lib, "old", 3);
  KcLibEntryClose(lib);
  KcLibClose(lib);
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  const std::wstring source = std::wstring(temp) + L"u_bad.sru", log = std::wstring(temp) + L"u_bad_sru.log";
  DeleteFileW(source.c_str());
  DeleteFileW(log.c_str());
  for (bool last : {true, false}) {
    Script(Found(true) + Found(true) + Found(true) + Found(false) +
           Files(last ? std::vector<std::string>{Skeleton("u_good"), broken}
                      : std::vector<std::string>{broken, Skeleton("u_good")}));
    std::wstring message;
    EXPECT_EQ(Run(&message), 1) << last;
    EXPECT_EQ(message, L"Fatal Compile Error: The compile error(s) have been saved in file " + std::wstring(temp) +
                           L"u_bad_sru.log");
    EXPECT_TRUE(Present(L"u_good.udo"));
    EXPECT_EQ(kxsupport::ReadFileBytes(source), broken);
    const std::string errors = kxsupport::ReadFileBytes(log);
    EXPECT_NE(errors, "<missing>");
    EXPECT_FALSE(errors.empty());
    EXPECT_EQ(errors.substr(errors.size() - 2), "\r\n");
  }
  DeleteFileW(source.c_str());
  DeleteFileW(log.c_str());
}

// A server's source name is a file name in the temporary folder: one that could leave it,
// or run over a line, is refused and fails the result.
TEST_F(Implementor, SourceNamesThatAreNoPlainObjectNamesAreRefused) {
  for (const char* name : {"..\\u_up", "sub/u_in", "c:u_drive", "u..x", "u_a\r\nu_b"}) {
    Script(Found(true) + Found(true) + Found(true) + Found(false) +
           Files({Skeleton("u_good"), kHeader + std::string(name) +
                                          ".sru\r\nglobal type u_up from nonvisualobject\r\n"
                                          "end type\r\n"}));
    std::wstring message;
    EXPECT_EQ(Run(&message), 1) << Escaped(name);
    EXPECT_NE(message.find(L"is not a plain object name"), std::wstring::npos) << Escaped(name);
    EXPECT_TRUE(Present(L"u_good.udo"));
    EXPECT_FALSE(Present(L"u_up.sru"));
  }
}

// Random returned files: a name given is a plain object name ending in a source extension's
// kind letter, and whatever the import makes of them stays inside the library and the
// temporary folder.
TEST_F(Implementor, ReturnedFilesFuzzed) {
  importtest::RandomTexts texts(20270103, {L"$KXExportHeader$",
                                           L"u_a",
                                           L".sr",
                                           L"u",
                                           L"x",
                                           L"w",
                                           L".",
                                           L"..",
                                           L"\\",
                                           L"/",
                                           L":",
                                           L"\r\n",
                                           L"\n",
                                           L" ",
                                           L"\t",
                                           L"global type u_a from nonvisualobject\r\nend type\r\n",
                                           L"SEQ",
                                           L"$",
                                           L"\x00e9",
                                           L"end"});
  const importtest::TempFolderAs temp(folder_);
  KXGOCGInterfaceImplementor implementor;
  implementor.Init(call_, GetModuleHandleW(nullptr), L"m", L"I", L"p", nullptr, library_.c_str(), L"h", L"u", L"pw",
                   9000);
  implementor.files.emplace();
  for (int round = 0; round < 400; ++round) {
    const std::wstring text = texts.Next();
    wchar_t* name = nullptr;
    const HRESULT r = implementor.GetReturnedFileName(text.c_str(), &name);
    if (name) {
      const std::wstring source = name;
      KcDelete(name);
      EXPECT_EQ(r, 0);
      EXPECT_EQ(text.compare(16, source.size(), source), 0) << round;
      ASSERT_GE(source.size(), 4u);
      EXPECT_EQ(source.compare(source.size() - 4, 3, L".sr"), 0) << round;
      EXPECT_EQ(source.find_first_of(L"\\/:\r\n\t"), std::wstring::npos) << round;
      EXPECT_EQ(source.find(L".."), std::wstring::npos) << round;
    } else {
      EXPECT_EQ(r, KX_GEN_FAIL) << round;
    }
    implementor.files->Add(text.c_str());
  }
  const HRESULT r = implementor.ImportAndCompile();
  EXPECT_TRUE(r == 0 || r == kOcgObjectNotCompiled || r == KX_GEN_FAIL) << r;
  const std::wstring entries = kctest::Entries(library_);
  EXPECT_NE(entries, L"<none>");
  EXPECT_NE(entries, L"");
  EXPECT_EQ(entries.find_first_of(L"\\/:"), std::wstring::npos);
  // Only plain files were left in the temporary folder; they go with it.
  importtest::ExpectOnlyPlainFiles(folder_, {L"orb.script", L"orb.log", L"skeletons.kxl"});
}

}  // namespace
