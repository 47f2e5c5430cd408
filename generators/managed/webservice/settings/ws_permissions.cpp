// The default custom permission set: the .NET Framework 4 permissions a custom-security web
// service starts from, each written as its IPermission element.
#include "settings/ws_permissions.h"

namespace {

// The public key tokens of the .NET Framework 4 assemblies: the ECMA key's (System,
// mscorlib, System.Data) and the framework's own signing key's (System.Configuration,
// System.Drawing).
const wchar_t kEcmaToken[] = L"b77a5c561934e089";
const wchar_t kFrameworkToken[] = L"b03f5f7f11d50a3a";

// One table entry as plain pointers to literals, which BuildTable turns into finished XML. Keeping
// class, assembly and token apart lets the version and culture be written in one place.
struct Row {
  const wchar_t* name;
  int32_t isDefault;
  const wchar_t* className;
  const wchar_t* assembly;
  const wchar_t* token;
  // Goes straight after the version attribute, so without the leading space the two would run
  // together. An entry with no attributes uses an empty string; null is not allowed here, since
  // the text is appended unchecked.
  const wchar_t* attributes;  // the entry's own attributes, each after a space
  const wchar_t* content;     // null for an empty element
};

// The row order is the order of the public table, and the settings tests address entries by index,
// so a new row in the middle shifts those after it. Attributes and content are copied into the XML
// as they stand and must already be valid, escaped markup.
const Row kRows[] = {
    {L"AspNetHostingPermission", 1, L"System.Web.AspNetHostingPermission", L"System", kEcmaToken, L" Level=\"Medium\"",
     nullptr},
    {L"ConfigurationPermission", 1, L"System.Configuration.ConfigurationPermission", L"System.Configuration",
     kFrameworkToken, L" Unrestricted=\"true\"", nullptr},
    {L"DnsPermission", 1, L"System.Net.DnsPermission", L"System", kEcmaToken, L" Unrestricted=\"true\"", nullptr},
    {L"EnvironmentPermission", 1, L"System.Security.Permissions.EnvironmentPermission", L"mscorlib", kEcmaToken,
     L" Read=\"TEMP;TMP;USERNAME;OS;COMPUTERNAME\"", nullptr},
    {L"EventLogPermission", 0, L"System.Diagnostics.EventLogPermission", L"System", kEcmaToken,
     L" Unrestricted=\"true\"", nullptr},
    {L"FileIOPermission", 1, L"System.Security.Permissions.FileIOPermission", L"mscorlib", kEcmaToken,
     L" Append=\"$AppDir$_root;$AppDir$\" Read=\"$AppDir$_root;$AppDir$\" Write=\"$AppDir$_root;$AppDir$\""
     L" PathDiscovery=\"$AppDir$_root;$AppDir$\"",
     nullptr},
    {L"IsolatedStorageFilePermission", 1, L"System.Security.Permissions.IsolatedStorageFilePermission", L"mscorlib",
     kEcmaToken, L" Allowed=\"AssemblyIsolationByUser\" UserQuota=\"9223372036854775807\"", nullptr},
    {L"PrintingPermission", 1, L"System.Drawing.Printing.PrintingPermission", L"System.Drawing", kFrameworkToken,
     L" Level=\"AllPrinting\"", nullptr},
    {L"ReflectionPermission", 1, L"System.Security.Permissions.ReflectionPermission", L"mscorlib", kEcmaToken,
     L" Unrestricted=\"true\"", nullptr},
    {L"RegistryPermission", 0, L"System.Security.Permissions.RegistryPermission", L"mscorlib", kEcmaToken,
     L" Unrestricted=\"true\"", nullptr},
    {L"SecurityPermission", 1, L"System.Security.Permissions.SecurityPermission", L"mscorlib", kEcmaToken,
     L" Flags=\"Assertion, Execution, ControlThread, ControlPrincipal, RemotingConfiguration\"", nullptr},
    {L"SmtpPermission", 1, L"System.Net.Mail.SmtpPermission", L"System", kEcmaToken, L" Access=\"Connect\"", nullptr},
    {L"SocketPermission", 0, L"System.Net.SocketPermission", L"System", kEcmaToken, L" Unrestricted=\"true\"", nullptr},
    {L"SqlClientPermission", 1, L"System.Data.SqlClient.SqlClientPermission", L"System.Data", kEcmaToken,
     L" Unrestricted=\"true\"", nullptr},
    {L"WebPermission", 1, L"System.Net.WebPermission", L"System", kEcmaToken, L"",
     L"<ConnectAccess><URI uri=\"$OriginHost$\"/></ConnectAccess>"},
};

std::vector<WSDefaultPermission> BuildTable() {
  std::vector<WSDefaultPermission> table;
  for (const Row& row : kRows) {
    // The first literal is made a std::wstring because two plain character pointers cannot be
    // added.
    std::wstring xml = std::wstring(L"<IPermission class=\"") + row.className + L", " + row.assembly +
                       L", Version=4.0.0.0, Culture=neutral, PublicKeyToken=" + row.token + L"\" version=\"1\"" +
                       row.attributes;
    // Null content closes the element at once; WebPermission, the one row with content, gets a
    // separate closing tag around its ConnectAccess part.
    xml += row.content ? std::wstring(L">") + row.content + L"</IPermission>" : std::wstring(L"/>");
    table.push_back({row.name, xml, row.isDefault});
  }
  return table;
}

// Built as the module loads.
const std::vector<WSDefaultPermission> kTable = BuildTable();

}  // namespace

// Hands out the shared table itself, not a copy. Initializers of globals in other source files
// must not call this, as the table may not be built yet at that point.
const std::vector<WSDefaultPermission>& WSDefaultPermissions() { return kTable; }
