// The .NET tools' files through kxgenshare's exports: the translators' response file for each
// request kind, the assembly information source with its literals escaped, the copy flags,
// the SDK folder from the registry, and the two clean-ups over real files and folders.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "kxgenshare/kxgenshare_dotnet.h"
#include "kxsupport/temp.h"

namespace {

// The UTF-16 text of a file written with the mark FF FE; "<no mark>" without it.
std::wstring ReadMarkedUtf16(const std::wstring& path) {
  const std::string bytes = kxsupport::ReadFileBytes(path);
  if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0) return L"<no mark>";
  return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
}

KXGTranslatorRequest WebServiceRequest() {
  KXGTranslatorRequest request;
  request.kind = 2;
  request.libraryList = CKX_String(L"c:\\app\\a.kxl;c:\\app\\b.kxl");
  request.application = CKX_String(L"shop");
  request.debug = 1;
  request.debugSymbols = 0;
  request.dashes = 1;
  request.outputFolder = CKX_String(L"c:\\tmp\\out\\shop");
  request.references = CKX_String(L"");
  request.webApplication = CKX_String(L"shop");
  request.fullRebuild = 1;
  request.keyFile = CKX_String(L"");
  request.keyContainer = CKX_String(L"");
  return request;
}

TEST(DotNetFiles, ResponseFileOfEachKind) {
  const std::wstring path = kxsupport::FreshTempPath(L"resp", L"projectinfo.txt");
  const std::wstring common =
      L"/debug:+\r\n/debugsymbol:-\r\n/dash:+\r\n/trace:57\r\n/kxd:+\r\n/o:\"c:\\tmp\\out\\shop\"\r\n";
  struct Case {
    const char* what;
    void (*change)(KXGTranslatorRequest*);
    const wchar_t* expected;
  };
  const Case cases[] = {
      {"web service without references or keys", [](KXGTranslatorRequest*) {},
       L"/l:\"c:\\app\\a.kxl;c:\\app\\b.kxl\"\r\n/a:\"shop\"\r\n{C}/rebuild:full\r\n/manifest:(null)\r\n"
       L"/t:webservice\r\n/w:shop\r\n"},
      {"references, key file with delay signing, permissions, incremental",
       [](KXGTranslatorRequest* r) {
         r->references = CKX_String(L"c:\\r\\x.dll;c:\\r\\y.dll;c:\\r\\z.dll");
         r->keyFile = CKX_String(L"c:\\keys\\k.snk");
         r->delaySign = 1;
         r->permissionFile = CKX_String(L"c:\\tmp\\out\\shop\\securityperms.txt");
         r->fullRebuild = 0;
       },
       L"/l:\"c:\\app\\a.kxl;c:\\app\\b.kxl\"\r\n/a:\"shop\"\r\n{C}/r:\"c:\\r\\x.dll;c:\\r\\y.dll;c:\\r\\z.dll\"\r\n"
       L"/rebuild:incremental\r\n/manifest:(null)\r\n/keyfile:\"c:\\keys\\k.snk\"\r\n/delaysign:+\r\n"
       L"/permsfile:\"c:\\tmp\\out\\shop\\securityperms.txt\"\r\n/t:webservice\r\n/w:shop\r\n"},
      {"a key container wins over the key file",
       [](KXGTranslatorRequest* r) {
         r->keyFile = CKX_String(L"c:\\keys\\k.snk");
         r->keyContainer = CKX_String(L"MyContainer");
         r->manifest = CKX_String(L"app.manifest");
       },
       L"/l:\"c:\\app\\a.kxl;c:\\app\\b.kxl\"\r\n/a:\"shop\"\r\n{C}/rebuild:full\r\n/manifest:app.manifest\r\n"
       L"/keycontainer:\"MyContainer\"\r\n/t:webservice\r\n/w:shop\r\n"},
      {"web application", [](KXGTranslatorRequest* r) { r->kind = 0; },
       L"/l:\"c:\\app\\a.kxl;c:\\app\\b.kxl\"\r\n/a:\"shop\"\r\n{C}/rebuild:full\r\n/manifest:(null)\r\n"
       L"/t:web\r\n/w:shop\r\n"},
      {"windows target", [](KXGTranslatorRequest* r) { r->kind = 1; },
       L"/l:\"c:\\app\\a.kxl;c:\\app\\b.kxl\"\r\n/a:\"shop\"\r\n{C}/rebuild:full\r\n/manifest:(null)\r\n/t:win\r\n"},
      {"object list of a target file with resources",
       [](KXGTranslatorRequest* r) {
         r->kind = 3;
         r->targetMode = 1;
         r->targetFile = CKX_String(L"c:\\app\\shop.kxt");
         r->objectList = CKX_String(L"nvo.txt");
         r->objectNamespace = CKX_String(L"");
         r->objectAssembly = CKX_String(L"");
         r->resources = CKX_String(L"\"c:\\r\\a.png\",\"a.png\"");
       },
       L"/kxt:\"c:\\app\\shop.kxt\"\r\n{C}/rebuild:full\r\n/manifest:(null)\r\n/nvo:nvo.txt /nvons: /nvodll:\r\n"
       L"/null:-\r\n/resource:\"c:\\r\\a.png\",\"a.png\"\r\n"},
      {"object list keeping nulls, no resources",
       [](KXGTranslatorRequest* r) {
         r->kind = 3;
         r->nullHandling = 1;
         r->objectList = CKX_String(L"nvo.txt");
       },
       L"/l:\"c:\\app\\a.kxl;c:\\app\\b.kxl\"\r\n/a:\"shop\"\r\n{C}/rebuild:full\r\n/manifest:(null)\r\n"
       L"/nvo:nvo.txt /nvons: /nvodll:\r\n"},
  };
  for (const Case& c : cases) {
    KXGTranslatorRequest request = WebServiceRequest();
    c.change(&request);
    ASSERT_EQ(GenResponseFileForKxcstrans(&request, path.c_str()), 1) << c.what;
    std::wstring expected = c.expected;
    expected.replace(expected.find(L"{C}"), 3, common);
    EXPECT_EQ(ReadMarkedUtf16(path), expected) << c.what;
  }
}

TEST(DotNetFiles, ResponseFileRefusesUnknownKindsAndUnwritableNames) {
  const std::wstring path = kxsupport::FreshTempPath(L"resp", L"stale.txt");
  FILE* stale = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(stale, nullptr);
  fputs("old", stale);
  fclose(stale);
  KXGTranslatorRequest request = WebServiceRequest();
  request.kind = 7;
  EXPECT_EQ(GenResponseFileForKxcstrans(&request, path.c_str()), 0);
  EXPECT_FALSE(kxsupport::FileExists(path));
  request.kind = 2;
  EXPECT_EQ(GenResponseFileForKxcstrans(&request, L"c:\\no\\such\\folder\\projectinfo.txt"), 0);
}

TEST(DotNetFiles, AssemblyInfoEscapesEveryLiteral) {
  const std::wstring folder = kxsupport::FreshTempPath(L"asm", L"info");
  CreateDirectoryW(folder.c_str(), nullptr);
  GenAssemblyInfoFile(folder.c_str(), L"AssemblyInfo.bak", L"Shop \"Pro\"", L"C:\\Company\\", L"line1\r\nline2\tend",
                      nullptr, L"1.2.3.4", L"5.6.7.8", L"9.0.0.1", 0);
  EXPECT_EQ(ReadMarkedUtf16(folder + L"\\AssemblyInfo.bak"),
            L"using System.Reflection;\r\nusing System.Runtime.InteropServices;\r\n\r\n"
            L"[assembly: AssemblyDescription(\"line1\\r\\nline2\\tend\")]\r\n"
            L"[assembly: AssemblyCompany(\"C:\\\\Company\\\\\")]\r\n"
            L"[assembly: AssemblyProduct(\"Shop \\\"Pro\\\"\")]\r\n"
            L"[assembly: AssemblyCopyright(\"\")]\r\n"
            L"[assembly: ComVisible(false)]\r\n"
            L"[assembly: AssemblyVersion(\"1.2.3.4\")]\r\n"
            L"[assembly: AssemblyFileVersion(\"5.6.7.8\")]\r\n"
            L"[assembly: AssemblyInformationalVersion(\"9.0.0.1\")]\r\n");

  GenAssemblyInfoFile(folder.c_str(), L"Trusted.cs", L"\u00e9t\u00e9\u2028\x01", L"", L"", L"(c) 2027", L"1.0.0.1",
                      L"1.0.0.1", L"1.0.0.1", 1);
  const std::wstring trusted = ReadMarkedUtf16(folder + L"\\Trusted.cs");
  EXPECT_NE(trusted.find(L"using System.Security;\r\n\r\n"), std::wstring::npos) << trusted;
  EXPECT_NE(trusted.find(L"AssemblyProduct(\"\u00e9t\u00e9\\u2028\\u0001\")"), std::wstring::npos) << trusted;
  EXPECT_NE(trusted.find(L"[assembly: AllowPartiallyTrustedCallers]\r\n"
                         L"[assembly: SecurityRules(SecurityRuleSet.Level1)]\r\n"),
            std::wstring::npos)
      << trusted;
}

TEST(DotNetFiles, CopyFlagsAndSdkFolder) {
  CKX_String flags;
  GetCopySystemDllFlags(&flags);
  EXPECT_STREQ(flags.GetText(), L"c-");

  // Only v7.1 is set, without a final backslash: the answer gains one.
  const wchar_t* const keys[] = {L"SOFTWARE\\Microsoft\\Microsoft SDKs\\Windows\\v8.0A",
                                 L"SOFTWARE\\Microsoft\\Microsoft SDKs\\Windows\\v7.1",
                                 L"SOFTWARE\\Microsoft\\Microsoft SDKs\\Windows\\v7.0A"};
  for (const wchar_t* key : keys) RegDeleteKeyW(HKEY_LOCAL_MACHINE, key);
  CKX_String folder(L"unchanged");
  EXPECT_EQ(GetNETSDKInstallPath(&folder), 0);
  EXPECT_STREQ(folder.GetText(), L"unchanged");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, keys[1], 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const wchar_t value[] = L"C:\\Program Files\\SDKs\\v7.1";
  RegSetValueExW(key, L"InstallationFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof(value));
  RegCloseKey(key);
  EXPECT_EQ(GetNETSDKInstallPath(&folder), 1);
  EXPECT_STREQ(folder.GetText(), L"C:\\Program Files\\SDKs\\v7.1\\");
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, keys[1]);
}

TEST(DotNetFiles, FirstFourLinesAndFolderRemoval) {
  const std::wstring path = kxsupport::FreshTempPath(L"lines", L"out.txt");
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"a\r\nb\r\nc\r\nd\r\nkept 1\r\nkept 2\r\n", "kept 1\r\nkept 2\r\n"},
      {"a\nb\nc\nd\ne", "e"},
      {"only\r\ntwo\r\n", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    FILE* file = _wfopen(path.c_str(), L"wb");
    ASSERT_NE(file, nullptr);
    fputs(c.before, file);
    fclose(file);
    EXPECT_EQ(RemoveFirst4LinesOfFile(path.c_str()), 1) << c.before;
    EXPECT_EQ(kxsupport::ReadFileBytes(path), c.after) << c.before;
  }
  EXPECT_EQ(RemoveFirst4LinesOfFile(L"c:\\no\\such\\file.txt"), 0);

  const std::wstring folder = kxsupport::FreshTempPath(L"tree", L"root");
  CreateDirectoryW(folder.c_str(), nullptr);
  CreateDirectoryW((folder + L"\\sub").c_str(), nullptr);
  for (const std::wstring& name : {folder + L"\\a.txt", folder + L"\\sub\\b.txt"}) {
    FILE* file = _wfopen(name.c_str(), L"wb");
    ASSERT_NE(file, nullptr);
    fclose(file);
  }
  RemoveDirectoryAndItsFiles((folder + L"\\").c_str());
  EXPECT_FALSE(kxsupport::FileExists(folder));
}

}  // namespace
