// The web-service settings record: its defaults, its lists, and the configuration and object
// list texts built from a model of two libraries. KX_WSCFG_DIR, when set, names a folder
// that receives the configuration documents as kxnetwscfg.xml files (UTF-16, no mark), for
// the Linux-side check with xmllint and the WSConfigs schema.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/ws_model.h"
#include "settings/ws_permissions.h"
#include "settings/ws_settings.h"

namespace {

// Checks the settings record and the texts it produces against literal expected values. The small
// builders below make functions, objects and a two-library model; a test hands that model to a
// settings record, which then owns it, and compares the generated text. Text shows a string
// without text as (none), so an unset string and an empty one give different results in a
// comparison. The document writer is a side output: without its environment variable the tests run
// the same and leave no files.
std::wstring Text(const CKX_String& text) { return text.GetText() ? text.GetText() : L"(none)"; }

FuncInfo Function(const wchar_t* name, const wchar_t* signature, const wchar_t* message, uint8_t selected) {
  FuncInfo function;
  function.name = CKX_String(name);
  function.signature = CKX_String(signature);
  function.messageName = CKX_String(message);
  function.selected = selected;
  return function;
}

NVOInfo Object(const wchar_t* name, const wchar_t* service, const wchar_t* space, std::vector<FuncInfo> funcs) {
  NVOInfo nvo;
  nvo.name = CKX_String(name);
  nvo.webServiceName = CKX_String(service);
  nvo.targetNamespace = CKX_String(space);
  nvo.funcs = std::move(funcs);
  // The count is stored beside the vector, so it is taken after the move, from the vector that now
  // holds the functions.
  nvo.funcCount = static_cast<int32_t>(nvo.funcs.size());
  return nvo;
}

// Two libraries: the first holds n_orders (two selected functions, one not) and n_idle
// (nothing selected, but a service name), the second n_stock with one selected function.
NVOsInfo* TwoLibraries() {
  // The caller must pass the model on to SetModel, which takes it over; the settings destructor
  // then frees it.
  auto* model = new NVOsInfo;
  // Both libraries exist before anything is put in them. The objects later store pointers to these
  // elements, and growing the vector afterwards would leave those pointers dangling.
  model->kxls.resize(2);
  model->kxls[0].libraryName = CKX_String(L"c:\\app\\orders.kxl");
  model->kxls[0].nvos.push_back(Object(L"n_orders", L"OrderService", L"http://tempuri.org/",
                                       {Function(L"of_get", L"LS", L"Get", 1), Function(L"of_put", L"QS", L"Put", 0),
                                        Function(L"of_list", L"SS", L"List", 1)}));
  // The service name alone must not bring this object into the output, because its single function
  // is not selected.
  model->kxls[0].nvos.push_back(Object(L"n_idle", L"Idle", L"http://tempuri.org/", {Function(L"of_x", L"Q", L"X", 0)}));
  model->kxls[1].libraryName = CKX_String(L"c:\\app\\stock.kxl");
  // The empty service name covers the case of an object that is written although it has no service
  // name.
  model->kxls[1].nvos.push_back(Object(L"n_stock", L"", L"urn:stock", {Function(L"of_count", L"LL", L"Count", 1)}));
  // Counts and back links are filled in a second pass, when the object lists are complete, so the
  // counts are final: 2 objects in the first library and 1 in the second.
  for (KXLInfo& library : model->kxls) {
    library.nvoCount = static_cast<int32_t>(library.nvos.size());
    for (NVOInfo& nvo : library.nvos) {
      nvo.kxl = &library;
      nvo.libraryName = library.libraryName;
    }
  }
  model->kxlCount = 2;
  return model;
}

void WriteDocument(const wchar_t* name, const CKX_String& text) {
  wchar_t folder[MAX_PATH] = {};
  // The call returns 0 when the variable is not set, and the helper then leaves without writing
  // and without failing the test.
  if (!GetEnvironmentVariableW(L"KX_WSCFG_DIR", folder, MAX_PATH)) return;
  const std::wstring path = std::wstring(folder) + L"\\" + name;
  // Binary mode keeps the bytes as they are; in text mode the line feeds of the permission list
  // would be expanded.
  FILE* file = _wfopen(path.c_str(), L"wb");
  // A fatal assertion in a helper ends only the helper, so the calling test is marked as failed
  // but carries on.
  ASSERT_NE(file, nullptr) << "cannot write " << std::string(path.begin(), path.end());
  const wchar_t* value = text.GetText();
  // Writes the characters without the terminating zero. A wchar_t is two bytes on Windows, which
  // matches the utf-16 named in the document's XML declaration.
  fwrite(value, sizeof(wchar_t), wcslen(value), file);
  fclose(file);
}

const wchar_t kHead[] =
    L"<?xml version=\"1.0\" encoding=\"utf-16\" ?><WSConfigs xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    L"xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">";

TEST(WSSettings, ConstructionDefaultsAndApplicationDefaults) {
  NVOWebSettings settings;
  EXPECT_EQ(Text(settings.logFileName), L"DeployLog.txt");
  EXPECT_EQ(Text(settings.ServerName), L"localhost");
  EXPECT_EQ(Text(settings.productVersionText), L"1.0.0.1");
  EXPECT_EQ(Text(settings.fileVersionText), L"1.0.0.1");
  EXPECT_EQ(settings.assemblyVersion.major, 1);
  EXPECT_EQ(settings.fileVersion.revision, 1);
  EXPECT_EQ(settings.DebugBuild, 1);
  EXPECT_EQ(settings.EnableDebugSymbol, 1);
  EXPECT_EQ(settings.BuildSetupFile, 0);
  EXPECT_EQ(settings.SecurityType, kWSSecurityFullTrust);
  EXPECT_EQ(settings.targetKind, 5);
  EXPECT_EQ(Text(settings.VirtualDirectoryName), L"");

  // These values differ from the defaults, so the expectations after the call prove that it resets
  // them and does not merely leave them alone.
  settings.BuildSetupFile = 1;
  settings.IgnoreUnsupportedFeatures = 1;
  settings.ServerName = CKX_String(L"web1");
  settings.SetApplicationDefaults(L"app1");
  EXPECT_EQ(Text(settings.appName), L"app1");
  EXPECT_EQ(Text(settings.VirtualDirectoryName), L"app1");
  EXPECT_EQ(Text(settings.CodeNamespace), L"cns_app1");
  EXPECT_EQ(Text(settings.ServerName), L"localhost");
  EXPECT_EQ(Text(settings.SetupFileName), L"");
  EXPECT_EQ(settings.BuildSetupFile, 0);
  EXPECT_EQ(settings.IgnoreUnsupportedFeatures, 0);
}

TEST(WSSettings, ClearingTheResourceListDropsItsFoldersAndFlags) {
  NVOWebSettings settings;
  settings.ResourceFiles = {CKX_String(L"a.txt"), CKX_String(L"img\\")};
  settings.resourceFolders = {CKX_String(L"c:\\p"), CKX_String(L"c:\\p\\img")};
  settings.resourceSubfolders = {0, 1};
  settings.ClearResourceFiles();
  EXPECT_TRUE(settings.ResourceFiles.empty());
  EXPECT_TRUE(settings.resourceFolders.empty());
  EXPECT_TRUE(settings.resourceSubfolders.empty());
}

TEST(WSSettings, ConfigurationTextOfTwoLibraries) {
  NVOWebSettings settings;
  settings.SetApplicationDefaults(L"app1");
  // This value must not show up in the document: the expected text has cns_app1, which is built
  // from the application name and not from this field.
  settings.CodeNamespace = CKX_String(L"changed_in_project");
  settings.ServerName = CKX_String(L"web1:8080");
  settings.VirtualDirectoryName = CKX_String(L"svc");
  settings.SetModel(TwoLibraries());
  // The old text shows that the configuration builder replaces what the string held, unlike the
  // object list builder, which appends.
  CKX_String text(L"old text");
  settings.BuildWebServiceConfigText(&text);
  // Of the four functions in the first library only of_get and of_list appear. The object n_idle
  // is missing altogether, since it has no selected function. The referenced assembly,
  // bin/svc.dll, takes its name from the virtual directory and not from the application.
  const std::wstring expected =
      std::wstring(kHead) +
      L"<IISServerAddress>web1:8080</IISServerAddress><AppName>app1</AppName><CodeNamespace>cns_app1</CodeNamespace>"
      L"<IgnoreUnsupportedTypes>true</IgnoreUnsupportedTypes><SupportNillable>false</SupportNillable>"
      L"<RefAssemblies><string>bin/svc.dll</string></RefAssemblies><NVOSettings>"
      L"<NVOSetting><NVOName>n_orders</NVOName><LibraryName>c:\\app\\orders.kxl</LibraryName>"
      L"<WebServiceName>OrderService</WebServiceName><TargetNamespace>http://tempuri.org/</TargetNamespace>"
      L"<IncludeAncestor>true</IncludeAncestor><MethodSettings>"
      L"<MethodSetting><MethodName>of_get</MethodName><Signature>LS</Signature><MessageName>Get</MessageName>"
      L"</MethodSetting>"
      L"<MethodSetting><MethodName>of_list</MethodName><Signature>SS</Signature><MessageName>List</MessageName>"
      L"</MethodSetting></MethodSettings></NVOSetting>"
      L"<NVOSetting><NVOName>n_stock</NVOName><LibraryName>c:\\app\\stock.kxl</LibraryName>"
      L"<WebServiceName></WebServiceName><TargetNamespace>urn:stock</TargetNamespace>"
      L"<IncludeAncestor>true</IncludeAncestor><MethodSettings>"
      L"<MethodSetting><MethodName>of_count</MethodName><Signature>LL</Signature><MessageName>Count</MessageName>"
      L"</MethodSetting></MethodSettings></NVOSetting>"
      L"</NVOSettings></WSConfigs>";
  EXPECT_EQ(Text(text), expected);
  WriteDocument(L"two_libraries.xml", text);

  CKX_String list;
  settings.BuildObjectListText(&list);
  // Each object gives one line, with its service name twice. Each function adds a leading and a
  // trailing bar, so two bars meet between of_get and of_list. For n_stock both service fields are
  // empty, which leaves three bars in a row before Functions.
  EXPECT_EQ(Text(list),
            L"n_orders|OrderService|OrderService|Functions|of_get:LS|Get||of_list:SS|List|\n"
            L"n_stock|||Functions|of_count:LL|Count|\n");
}

TEST(WSSettings, NothingSelectedGivesEmptyObjectsAndNoList) {
  NVOWebSettings settings;
  settings.SetApplicationDefaults(L"app");
  settings.SupportNillable = 1;
  // The document still says true for IgnoreUnsupportedTypes below, because the builder writes that
  // element as a constant and does not read this flag.
  settings.IgnoreUnsupportedFeatures = 0;
  NVOsInfo* model = TwoLibraries();
  for (KXLInfo& library : model->kxls)
    for (NVOInfo& nvo : library.nvos)
      for (FuncInfo& function : nvo.funcs) {
        function.selected = 0;
        // Only the applied flag counts for the texts; if the builders looked at this one, all
        // three objects would appear.
        function.editSelected = 1;  // ticked on the page, not applied
      }
  settings.SetModel(model);
  CKX_String text;
  settings.BuildWebServiceConfigText(&text);
  const std::wstring value = Text(text);
  EXPECT_NE(value.find(L"<SupportNillable>true</SupportNillable>"), std::wstring::npos);
  EXPECT_NE(value.find(L"<IgnoreUnsupportedTypes>true</IgnoreUnsupportedTypes>"), std::wstring::npos);
  // The NVOSettings element is written even when it has no entries, so the document keeps the same
  // outline.
  EXPECT_TRUE(value.ends_with(L"<NVOSettings></NVOSettings></WSConfigs>")) << std::string(value.begin(), value.end());
  // The list starts as an empty string rather than an unset one, because the builder returns
  // without touching it when no object qualifies; an unset string would read back as (none).
  CKX_String list(L"");
  settings.BuildObjectListText(&list);
  EXPECT_EQ(Text(list), L"");

  // Without any model the document is the same.
  NVOWebSettings bare;
  // Same name and same nillable flag as above, so the two documents can differ only through the
  // model.
  bare.SetApplicationDefaults(L"app");
  bare.SupportNillable = 1;
  CKX_String other;
  bare.BuildWebServiceConfigText(&other);
  EXPECT_EQ(Text(other), value);
}

TEST(WSSettings, InsertedValuesAreEscaped) {
  NVOWebSettings settings;
  // The name goes through escaping in two places, as the application name and again behind the
  // cns_ prefix.
  settings.SetApplicationDefaults(L"a&b");
  settings.ServerName = CKX_String(L"<host>");
  settings.VirtualDirectoryName = CKX_String(L"v\"d'");
  NVOsInfo* model = TwoLibraries();
  // Only the library's own name is changed; the objects keep their earlier copy. The expected
  // LibraryName therefore also proves that the document reads the library and not the copy.
  model->kxls[0].libraryName = CKX_String(L"c:\\R&D\\<lib>.kxl");
  model->kxls[0].nvos[0].webServiceName = CKX_String(L"Orders & \"Co\"");
  model->kxls[0].nvos[0].funcs[0].messageName = CKX_String(L"Get<T>");
  settings.SetModel(model);
  CKX_String text;
  settings.BuildWebServiceConfigText(&text);
  const std::wstring value = Text(text);
  const wchar_t* const parts[] = {
      L"<IISServerAddress>&lt;host&gt;</IISServerAddress>",
      L"<AppName>a&amp;b</AppName>",
      L"<CodeNamespace>cns_a&amp;b</CodeNamespace>",
      L"<string>bin/v&quot;d&apos;.dll</string>",
      L"<LibraryName>c:\\R&amp;D\\&lt;lib&gt;.kxl</LibraryName>",
      L"<WebServiceName>Orders &amp; &quot;Co&quot;</WebServiceName>",
      L"<MessageName>Get&lt;T&gt;</MessageName>",
  };
  for (const wchar_t* part : parts) EXPECT_NE(value.find(part), std::wstring::npos) << part;
  WriteDocument(L"escaped.xml", text);
  // The ampersand sits among the other special characters to show that the ampersands of the
  // inserted entities are not escaped a second time.
  EXPECT_EQ(Text(WSXmlEscape(CKX_String(L"<&>\"'x"))), L"&lt;&amp;&gt;&quot;&apos;x");
}

TEST(WSSettings, DefaultPermissionSet) {
  const std::vector<WSDefaultPermission>& table = WSDefaultPermissions();
  ASSERT_EQ(table.size(), 15u);
  std::wstring outside;
  for (const WSDefaultPermission& entry : table) {
    // Three of the fifteen entries are outside the default set; the loop expects 1 for the rest.
    const bool off =
        entry.name == L"EventLogPermission" || entry.name == L"RegistryPermission" || entry.name == L"SocketPermission";
    EXPECT_EQ(entry.isDefault, off ? 0 : 1) << std::string(entry.name.begin(), entry.name.end());
    // Empty elements must close with no space before the slash, so the spelling of the XML is
    // pinned down as well as its meaning.
    EXPECT_EQ(entry.xml.find(L" />"), std::wstring::npos);
    outside += entry.xml + L"\n";
  }
  // The checks by index also fix the order of the table: moving or inserting a row breaks them.
  EXPECT_EQ(table[0].name, L"AspNetHostingPermission");
  EXPECT_EQ(table[0].xml,
            L"<IPermission class=\"System.Web.AspNetHostingPermission, System, Version=4.0.0.0, Culture=neutral, "
            L"PublicKeyToken=b77a5c561934e089\" version=\"1\" Level=\"Medium\"/>");
  EXPECT_EQ(table[7].xml,
            L"<IPermission class=\"System.Drawing.Printing.PrintingPermission, System.Drawing, Version=4.0.0.0, "
            L"Culture=neutral, PublicKeyToken=b03f5f7f11d50a3a\" version=\"1\" Level=\"AllPrinting\"/>");
  EXPECT_EQ(table[14].xml,
            L"<IPermission class=\"System.Net.WebPermission, System, Version=4.0.0.0, Culture=neutral, "
            L"PublicKeyToken=b77a5c561934e089\" version=\"1\"><ConnectAccess><URI uri=\"$OriginHost$\"/>"
            L"</ConnectAccess></IPermission>");
  EXPECT_EQ(table[5].xml.substr(table[5].xml.find(L"version")),
            L"version=\"1\" Append=\"$AppDir$_root;$AppDir$\" Read=\"$AppDir$_root;$AppDir$\" "
            L"Write=\"$AppDir$_root;$AppDir$\" PathDiscovery=\"$AppDir$_root;$AppDir$\"/>");
  WriteDocument(L"permissions.txt", CKX_String(outside.c_str()));
}

}  // namespace
