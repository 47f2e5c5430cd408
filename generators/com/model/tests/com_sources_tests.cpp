// The writers of the generated server's files, per server type, compiler, type library
// setting and LCID, read back from the files they wrote. The classes' own sections come from
// the class model's emitters and are checked with it; here the project holds object records
// but no parsed class.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "model/com_sources.h"

namespace {

// An already existing folder is simply used again. Tests that build several projects under one
// name rely on this, since every pass writes its files over those of the pass before.
std::wstring Folder(const std::wstring& name) {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  std::wstring folder = std::wstring(base) + L"kxcom_src_" + name + L"_" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

// A written file's text (UTF-8); "<missing>" when there is none.
std::wstring Read(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return L"<missing>";
  std::string bytes(GetFileSize(file, nullptr), '\0');
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  std::wstring text(bytes.size(), L'\0');
  // UTF-8 never takes fewer bytes than the UTF-16 text has units, so a buffer of one unit per byte
  // is large enough. The returned count then trims it: a Greek letter takes two bytes but one
  // unit. For an empty file the count is 0 and the text stays empty.
  text.resize(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                                  static_cast<int>(text.size())));
  return text;
}

bool Has(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// A project of two object records and no parsed class, written into a folder of its own.
struct Project {
  KXCOM_GenServerInfo server;
  KXGLinkedList records;
  KXGLinkedList declarations;
  KXIStringList* selected = nullptr;
  KXGOptions options;
  KXCOMSourceContext context;
  std::wstring folder;
  std::vector<std::wstring> statuses;

  // The context receives the addresses of the members and of the project itself, so a Project has
  // to stay where it was constructed.
  explicit Project(const std::wstring& name) : folder(Folder(name)) {
    CreateKXIStringList(&selected);
    server.serverName.Set(L"shopsrv");
    server.outputDirectory.Set(folder.c_str());
    server.idlFile.Set((folder + L"\\shopsrv.idl").c_str());
    // The quotation marks are there on purpose: the IDL test expects them escaped in the
    // helpstring.
    server.comment.Set(L"The \"shop\" server");
    server.typeLibHelpString.Set(L"Shop help");
    CLSIDFromString(L"{11111111-2222-3333-4444-555555555555}", &server.libId);
    CLSIDFromString(L"{66666666-2222-3333-4444-555555555555}", &server.appId);
    // The two records differ in interface type, 1 for a dual interface and 3 for a custom one with
    // user data types. Several expected texts depend on this pair and on its order.
    Record(L"CoOrder", L"IOrder", 1, L"n_order", L"{00000001-0000-0000-0000-0000000000AA}");
    Record(L"CoItem", L"IItem", 3, L"n_item", L"{00000002-0000-0000-0000-0000000000AA}");
    context.server = &server;
    context.objects = &records;
    context.declarations = &declarations;
    context.selectedNames = selected;
    context.options = &options;
    context.statusHost = this;
    // A lambda without captures converts to a plain function pointer, so the project travels
    // through the host argument and is cast back inside.
    context.showStatus = [](void* host, const wchar_t* text) { static_cast<Project*>(host)->statuses.push_back(text); };
  }
  ~Project() {
    // The list does not delete its records by itself here, so they are removed before the members
    // go.
    DeleteObjInfoList(&records);
    selected->Release();
  }
  void Record(const wchar_t* coclass, const wchar_t* iface, int type, const wchar_t* object, const wchar_t* guid) {
    KXCOM_GenObjInfo* record = nullptr;
    // One GUID text serves as both the class id and the interface id, and every record has the
    // same ProgID and version; the tests tell the records apart by their names.
    NewObjInfo(&record, coclass, iface, type, L"Shop.Order", L"2.1", guid, guid, object, L"Supported", L"N", 0, 1, 0,
               0);
    records.Add(record);
  }
  std::wstring File(const wchar_t* name) const { return Read(folder + L"\\" + name); }
};

TEST(ComSources, ServerSourcePerServerTypeAndCompiler) {
  const struct {
    // The rows cover both compiler settings for an in-process server, both local server types, and
    // a separate type library with either kind. The row {1, 0, 2, 0}, for example, expects a local
    // server, the MTA constant and shopsrv.exe as its library file.
    int serverType, microsoft, threading, separate;
  } cases[] = {{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 2, 0}, {2, 1, 0, 1}, {0, 0, 0, 1}};
  for (const auto& c : cases) {
    Project project(L"serv");
    project.server.serverType = c.serverType;
    project.server.threadingModel = c.threading;
    project.context.microsoftCompiler = c.microsoft;
    project.context.separateTypeLib = c.separate;
    ASSERT_EQ(GenerateServerSource(project.context), S_OK);
    const std::wstring text = project.File(KXCOM_FILE_SERVER_CPP);
    SCOPED_TRACE(testing::Message() << c.serverType << c.microsoft << c.threading << c.separate);
    // Type 0 is the in-process server; 1 and 2 are both written as local servers.
    const bool inproc = c.serverType == 0;
    // The exported functions are spelled with STDAPI for the Microsoft compiler and with an
    // explicit dllexport otherwise. A local server must contain neither form.
    EXPECT_EQ(Has(text, L"STDAPI DllRegisterServer(void)\n"), inproc && c.microsoft);
    EXPECT_EQ(Has(text, L"extern \"C\" __declspec(dllexport) HRESULT __stdcall DllCanUnloadNow(void)\n"),
              inproc && !c.microsoft);
    EXPECT_EQ(Has(text, L"DllMain"), inproc);
    EXPECT_TRUE(Has(text, inproc ? L"\nKXCOM_ESERVER_INPROC,\n" : L"\nKXCOM_ESERVER_LOCAL,\n"));
    // Just the value 0 gives the single-threaded constant; 1 and 2 both give the multithreaded
    // one.
    EXPECT_TRUE(Has(text, c.threading == 0 ? L"\nKXCOM_ETHREAD_STA,\n" : L"\nKXCOM_ETHREAD_MTA,\n"));
    // A separate library takes precedence over the server type, so the row {2, 1, 0, 1} expects
    // shopsrv.tlb although its server is local.
    const wchar_t* library = c.separate ? L"KXTEXT(\"shopsrv.tlb\"),"
                             : inproc   ? L"KXTEXT(\"shopsrv.dll\"),"
                                        : L"KXTEXT(\"shopsrv.exe\"),";
    EXPECT_TRUE(Has(text, library));
    // The flag in front of the library name is the reverse of the setting: TRUE means the library
    // sits inside the server file.
    EXPECT_TRUE(Has(text, c.separate ? L"\nFALSE,\nKXTEXT(\"shopsrv" : L"\nTRUE,\nKXTEXT(\"shopsrv"));
    EXPECT_TRUE(
        Has(text, L"KXTEXT(\"Shop help\"),\n1,\n0,\n&LIBID_shopsrvLib,\ng_KXCOMObjectData,\n&KX170COM_AppID\n};"));
    if (inproc) {
      // Registration answers each failure and gives the type library back; a separate type
      // library is registered from its file beside the server.
      const std::wstring from = c.separate ? L"szTypeLibPath" : L"g_szServerFullName";
      // The same variable must appear in the load and in the registration, otherwise the registry
      // would point to a different file than the one that was read.
      EXPECT_TRUE(Has(text, L"if (SUCCEEDED(hr))\n\thr = ::LoadTypeLib(" + from + L", &typelib);\n"));
      EXPECT_TRUE(Has(text, L"\thr = RegisterTypeLib(typelib, " + from + L", NULL);\n\ttypelib->Release();\n"));
      EXPECT_EQ(Has(text, L"lstrcatW(szTypeLibPath, g_KXCOMServerData.szTypeLibName);\n"), c.separate != 0);
    }
  }
}

TEST(ComSources, ObjectDataTableHasOneEntryPerRecord) {
  Project project(L"table");
  ASSERT_EQ(GenerateServerSource(project.context), S_OK);
  const std::wstring text = project.File(KXCOM_FILE_SERVER_CPP);
  // The fourth text of an entry is the ProgID with the record's version appended, Shop.Order and
  // 2.1 giving Shop.Order.2.1. The first flag after it is TRUE for the dual interface and FALSE
  // for the custom one.
  EXPECT_TRUE(Has(text,
                  L"KXCOM_OBJECTDATA g_KXCOMObjectData[] = \n{\n"
                  L"{ &CLSID_CoOrder,\n1,\n{{ &IID_IOrder,KXTEXT(\"IOrder\"),KXCOM_EINTERFACE_DUAL}\n},\n"
                  L"KXTEXT(\"CoOrder\"),\nKXTEXT(\"n_order\"),\nKXTEXT(\"Shop.Order\"),\nKXTEXT(\"Shop.Order.2.1\"),\n"
                  L"TRUE,\nFALSE,\nKXTEXT(\"2.1\"),\nNULL,\nCoOrder::Create\n},\n"
                  L"{ &CLSID_CoItem,\n1,\n{{ &IID_IItem,KXTEXT(\"IItem\"),KXCOM_EINTERFACE_CUSTOM}\n},\n"))
      << text;
  // The last entry closes without a comma, while the first one above ends with one.
  EXPECT_TRUE(Has(text, L"FALSE,\nFALSE,\nKXTEXT(\"2.1\"),\nNULL,\nCoItem::Create\n}\n};\n"));
  // The server data begins with the number of table entries, so it has to follow the number of
  // records.
  EXPECT_TRUE(Has(text, L"KXCOM_SERVERDATA g_KXCOMServerData = \n{\n2,\n"));
  // Comparing the whole list also rules out any further status message from this call.
  EXPECT_EQ(project.statuses, std::vector<std::wstring>{L"Generating Server Data source file..."});
}

TEST(ComSources, IdlLibraryBlockPerLcid) {
  const struct {
    // The LCID is written in hexadecimal: 1033 becomes 0x409 and 0 becomes 0x0.
    int lcid;
    const wchar_t* text;
  } cases[] = {{0, L"\tlcid(0x0), version(1.0),\n"}, {1033, L"\tlcid(0x409), version(1.0),\n"}};
  for (const auto& c : cases) {
    Project project(L"idl");
    project.server.lcid = c.lcid;
    wchar_t message[300] = L"";
    ASSERT_EQ(GenerateIdlFile(project.context, message, 300), S_OK);
    const std::wstring text = Read(project.folder + L"\\shopsrv.idl");
    EXPECT_TRUE(Has(text, L"\nimport \"unknwn.idl\";\nimport \"oaidl.idl\";\n\n// typelibrary and coclass\n\n"));
    EXPECT_TRUE(Has(text, std::wstring(L"[\n\tuuid(11111111-2222-3333-4444-555555555555),\n") + c.text +
                              L"\thelpstring(\"The \\\"shop\\\" server\")\n]\nlibrary shopsrvLib\n{\n"
                              L"\timportlib(\"stdole2.tlb\");\n}\n"))
        << text;
    // The records alone produce no coclass block, because the project has no parsed class and no
    // selected name; the library block ends right after its importlib line.
    EXPECT_FALSE(Has(text, L"\tcoclass "));
    EXPECT_STREQ(message, L"");
  }
  // A file that cannot be made, and a record without its texts.
  Project project(L"idlfail");
  // The file cannot be made because its folder does not exist, and the message must name the full
  // path that was tried.
  project.server.idlFile.Set(L"Q:\\no\\such\\folder\\x.idl");
  wchar_t message[300] = L"";
  EXPECT_EQ(GenerateIdlFile(project.context, message, 300), KXG_FAIL);
  EXPECT_STREQ(message, L"Error creating IDL File: Q:\\no\\such\\folder\\x.idl");
  // The bad file path is still in place, yet the answer is now about the missing text, so the
  // texts are fetched before the file is created.
  project.server.comment.Clear();
  EXPECT_EQ(GenerateIdlFile(project.context, message, 300), KXG_FAIL);
  EXPECT_STREQ(message, L"Internal Error - obtaining string interface");
}

TEST(ComSources, HeadersResourceScriptAndDefinitionFile) {
  // The whole set of files is written for both type library settings, although just the resource
  // script is expected to differ between them.
  for (int separate : {0, 1}) {
    Project project(L"files");
    project.context.separateTypeLib = separate;
    ASSERT_EQ(GenerateGuidSource(project.context), S_OK);
    ASSERT_EQ(GenerateInterfaceHeader(project.context), S_OK);
    ASSERT_EQ(GenerateClassHeader(project.context), S_OK);
    ASSERT_EQ(GenerateServerHeader(project.context), S_OK);
    ASSERT_EQ(GenerateClassSource(project.context), S_OK);
    ASSERT_EQ(GenerateUtilHeader(project.context), S_OK);
    ASSERT_EQ(GenerateResourceFile(project.context), S_OK);
    ASSERT_EQ(GenerateDefFile(project.context), S_OK);

    // The library id is written field by field as a C initializer, with the last eight bytes one
    // by one, from the same GUID that the IDL prints as plain text.
    const std::wstring guid = project.File(KXCOM_FILE_GUID);
    EXPECT_TRUE(Has(guid,
                    L"\nextern \"C\" const IID LIBID_shopsrvLib = "
                    L"{0x11111111,0x2222,0x3333,{0x44,0x44,0x55,0x55,0x55,0x55,0x55,0x55}};"));
    EXPECT_TRUE(Has(guid, L"#if defined(QF_UNICODE) && !defined(UNICODE)\n#define UNICODE\n#endif\n"));
    const std::wstring interfaces = project.File(KXCOM_FILE_INTERFACES);
    EXPECT_TRUE(Has(interfaces, L"\n#ifndef _tmpintf_h\n#define _tmpintf_h\n"));
    EXPECT_TRUE(Has(interfaces, L"#endif  //  _tmpintf_h\n"));
    // The project's n_item has user data types: the run-time's headers come ahead of the C block.
    EXPECT_TRUE(Has(interfaces,
                    L"#define _tmpintf_h\n\n#ifndef KXGTYPIF_H\n#include \"kxgtypif.h\"\n#endif\n"
                    L"#ifndef __KXCOM_RUNTIME_H__\n#include \"_tmputil.h\"\n#endif\n\n\n#ifdef __cplusplus\n"));
    const std::wstring server = project.File(KXCOM_FILE_SERVER_H);
    // The header resource from its start line, not its comment block.
    EXPECT_TRUE(Has(server, L"void __cdecl s_LockServer(BOOL bLock);\n#ifndef KXCOMSRV_H\n"));
    EXPECT_TRUE(Has(server, L"KXCOM_SERVERDATA"));
    // The compared text is 21 characters long, so this checks the very end of the file: no line
    // break follows the closing guard.
    EXPECT_EQ(server.substr(server.size() - 21), L"#endif  // _tmpserv_h");
    const std::wstring util = project.File(KXCOM_FILE_UTIL_H);
    EXPECT_TRUE(Has(util, L"\n\n\n#ifndef __KXCOM_RUNTIME_H__\n"));
    EXPECT_TRUE(Has(project.File(KXCOM_FILE_CLASSES_CPP), L"#ifndef KXCOMERR_H\n#include \"kxcomerr.h\"\n#endif\n"));
    EXPECT_TRUE(Has(project.File(KXCOM_FILE_CLASSES_H), L"#ifndef _tmpserv_h\n#include \"_tmpserv.h\"\n#endif\n"));

    const std::wstring script = project.File(KXCOM_FILE_RC);
    EXPECT_EQ(Has(script, L"\n\n1  TYPELIB MOVEABLE PURE   \"shopsrv.tlb\"\n\n"), separate == 0);
    // With a separate library the script ends in blank lines alone. With an embedded one the
    // closing quotation mark of the .tlb name comes before the last two line ends.
    EXPECT_EQ(script.substr(script.size() - 3), separate ? L"\n\n\n" : L"\"\n\n");
    // The definition file is compared whole, so its spacing, the tab in the last line and the
    // ordinals are all fixed by this text.
    EXPECT_EQ(project.File(KXCOM_FILE_DEF),
              L"LIBRARY shopsrv\nEXPORTS\n   DllRegisterServer   @1 PRIVATE\n   DllUnregisterServer @2 PRIVATE\n"
              L"   DllGetClassObject   @3 PRIVATE\n   DllCanUnloadNow\t   @4 PRIVATE\n");
  }
}

TEST(ComSources, BannerAndFailures) {
  Project project(L"banner");
  std::wostringstream banner;
  ASSERT_EQ(WriteFileBanner(banner, project.context, nullptr), S_OK);
  const std::wstring text = banner.str();
  // The 80 characters are the three of the comment start, 76 asterisks and the line end. The
  // closing rule checked below has 77 asterisks.
  EXPECT_EQ(text.substr(0, 80), L"// " + std::wstring(76, L'*') + L"\n");
  EXPECT_TRUE(Has(text, L"//\t\t **\t   DO NOT MODIFY OR ALTER THIS FILE IN ANY WAY\t\t  **\n"));
  // The check stops at the label, so what the banner writes after it is left open.
  EXPECT_TRUE(Has(text, L"//\t\t Generated : "));
  EXPECT_TRUE(
      Has(text, L"//\n//\t   For use with KX COM Server: shopsrv\n//\n// " + std::wstring(77, L'*') + L"\n\n\n"));

  // An output folder that cannot be written: nothing is made, the failure is answered.
  project.server.outputDirectory.Set(L"Q:\\no\\such\\folder");
  EXPECT_EQ(GenerateServerSource(project.context), KXG_FAIL);
  EXPECT_EQ(GenerateResourceFile(project.context), KXG_FAIL);
  project.server.serverName.Clear();
  // The folder is still one that cannot be written, but a missing server name is answered with its
  // own code, so the names are checked ahead of the file.
  EXPECT_EQ(GenerateInterfaceHeader(project.context), KXCOM_E_NAMES);
  EXPECT_EQ(GenerateClassSource(project.context), KXCOM_E_NAMES);
}

TEST(ComSources, FolderAndNamesOutsideTheAnsiCodePage) {
  // A Greek folder and server name: the files are made where asked and hold the name as written.
  Project project(L"\x03B1\x03B2");
  // The name has three Greek letters, which the files must hold in UTF-8; Read turns them back
  // into the same wide characters for the comparison.
  project.server.serverName.Set(L"\x03C3\x03C1\x03B2");
  ASSERT_EQ(GenerateResourceFile(project.context), S_OK);
  ASSERT_EQ(GenerateDefFile(project.context), S_OK);
  EXPECT_TRUE(Has(project.File(KXCOM_FILE_RC), L"TYPELIB MOVEABLE PURE   \"\x03C3\x03C1\x03B2.tlb\""));
  EXPECT_TRUE(Has(project.File(KXCOM_FILE_DEF), L"LIBRARY \x03C3\x03C1\x03B2\n"));
  // In identifiers the name's letters outside A-Z become "_".
  ASSERT_EQ(GenerateServerSource(project.context), S_OK);
  // Each of the three letters turns into one underscore, and with the one that belongs to LIBID_
  // this makes four in a row.
  EXPECT_TRUE(Has(project.File(KXCOM_FILE_SERVER_CPP), L"&LIBID____Lib,\n"));
}

TEST(ComSources, NamesTextsAndHeaderLines) {
  wchar_t stem[255];
  // The stem is the file name without its folder and without its last extension, so a.b.c keeps
  // a.b.
  ASSERT_EQ(MakeGuardStem(L"C:\\out\\_tmpintf.h", stem), S_OK);
  EXPECT_STREQ(stem, L"_tmpintf");
  ASSERT_EQ(MakeGuardStem(L"a.b.c", stem), S_OK);
  EXPECT_STREQ(stem, L"a.b");
  EXPECT_EQ(MakeGuardStem(nullptr, stem), KXG_FAIL);

  // The hyphen and the blank each become an underscore. A leading digit is kept but gets an
  // underscore in front, since a C identifier cannot start with one.
  EXPECT_EQ(KXCOMServerIdentifier(L"my-server 2"), L"my_server_2");
  EXPECT_EQ(KXCOMServerIdentifier(L"1st"), L"_1st");
  EXPECT_EQ(KXCOMServerIdentifier(L"shop_srv"), L"shop_srv");
  // Quotation marks and backslashes are escaped, while CR and LF each turn into a blank, which
  // gives the two blanks at the end and keeps the text on one line.
  EXPECT_EQ(KXCOMQuotedText(L"a \"b\" \\c\r\n"), L"a \\\"b\\\" \\\\c  ");

  // Lines ended by CR LF, a lone CR, and a last line without a line end.
  EXPECT_EQ(KXCOMHeaderText(L"// notes\r\n#ifndef G\r\nline\rlast", L"#ifndef G"), L"#ifndef G\nline\nlast\n");
  // When the start line is not found, the whole text is copied, still with its line ends
  // normalized.
  EXPECT_EQ(KXCOMHeaderText(L"whole\r\n", L"#ifndef ABSENT"), L"whole\n");
  // A comment naming the start line is not where the copy starts.
  EXPECT_EQ(KXCOMHeaderText(L"// from \"#ifndef G\" on\r\n#ifndef G\r\nx", L"#ifndef G"), L"#ifndef G\nx\n");
}

}  // namespace
