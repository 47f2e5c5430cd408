// The resources of a built file (cg_build.h): a resource script beside it with the
// manifest (embedded or as a file beside the target), the version information, the string
// table and the icon, compiled into the file by the resource compiler module.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "codegen/cg_build.h"
#include "codegen/cg_files.h"
#include "kxcommon/kc_file.h"
#include "kxcommon/kc_trace.h"

namespace {

// Counted in wide characters, before the command is converted for the tool.
constexpr size_t kCommandChars = 1023;
// Caps both the level and the uiAccess value taken from the manifest text.
constexpr size_t kLevelChars = 127;

const wchar_t* const kDefaultCompany = L"Talvern Software";
const wchar_t* const kDefaultDescription = L"Korvexstudio application";
const wchar_t* const kDefaultCopyright = L"Copyright Talvern Software";
const wchar_t* const kDefaultProduct = L"Korvexstudio Enterprise Series";
const wchar_t* const kDefaultNumbers = L"1,0,0,1";

std::string Ansi(const std::wstring& text) {
  std::string out;
  toMultibyteEscaped(text.c_str(), text.size(), out);
  return out;
}

std::wstring WithExtension(const std::wstring& path, const wchar_t* extension) {
  std::vector<wchar_t> buffer(path.begin(), path.end());
  // replaceExtension edits the buffer in place, so the 16 extra zeros give room for a longer
  // extension and the terminator. The result ends at the first zero: app.exe with rc gives app.rc.
  buffer.resize(path.size() + 16, 0);
  replaceExtension(buffer.data(), buffer.size(), extension);
  return buffer.data();
}

// The record's string-table record: two numbers and names of 32 characters.
struct StringTable {
  int32_t a;
  int32_t b;
  // Declared with one row, but used as the start of a table whose row is chosen by b. A name may
  // fill all 32 characters and then has no terminator.
  wchar_t names[1][32];
};

// The closing assembly tag is not among the lines. Both callers write it themselves, since they
// end their lines differently.
std::vector<std::wstring> ManifestLines(bool styles, bool trust, const std::wstring& level, const std::wstring& ui) {
  std::vector<std::wstring> lines = {
      L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>",
      L"<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">",
      L"<assemblyIdentity",
      L"    version=\"1.0.0.0\"",
      L"    processorArchitecture=\"x86\"",
      L"    name=\"Talvern.KX\"",
      L"    type=\"win32\"",
      L"/>",
      L"<description>Korvexstudio</description>",
  };
  if (styles)
    for (const wchar_t* line :
         {L"<dependency>", L"    <dependentAssembly>", L"        <assemblyIdentity", L"            type=\"win32\"",
          L"            name=\"Microsoft.Windows.Common-Controls\"", L"            version=\"6.0.0.0\"",
          L"            processorArchitecture=\"X86\"", L"            publicKeyToken=\"6595b64144ccf1df\"",
          L"            language=\"*\"", L"        />", L"    </dependentAssembly>", L"</dependency>"})
      lines.emplace_back(line);
  if (trust) {
    lines.emplace_back(L"<ms_asmv3:trustInfo xmlns:ms_asmv3=\"urn:schemas-microsoft-com:asm.v3\">");
    lines.emplace_back(L"<ms_asmv3:security xmlns:ms_asmv3=\"urn:schemas-microsoft-com:asm.v3\">");
    lines.emplace_back(L"\t<requestedPrivileges>");
    lines.emplace_back(L"\t\t<requestedExecutionLevel level=\"" + level + L"\" uiAccess=\"" + ui + L"\">");
    lines.emplace_back(L"\t\t</requestedExecutionLevel>");
    lines.emplace_back(L"\t</requestedPrivileges>");
    lines.emplace_back(L"</ms_asmv3:security>");
    lines.emplace_back(L"</ms_asmv3:trustInfo>");
  }
  return lines;
}

// A text of the manifest: the choice, the level and the uiAccess value.
void ParseManifest(const wchar_t* manifest, wchar_t& choice, std::wstring& level, std::wstring& ui) {
  // The first character is the choice, and the rest counts only after a semicolon.
  // "1;requireAdministrator;true" gives choice 1, that level and uiAccess true, while "1;;true"
  // keeps asInvoker. A null or empty text means choice 0.
  choice = manifest && *manifest ? manifest[0] : L'0';
  level = L"asInvoker";
  ui = L"false";
  if (!manifest || !*manifest) return;
  const std::wstring text(manifest + 1);
  if (text.empty() || text[0] != L';') return;
  // The search starts at 1 to pass the leading semicolon. In ";requireAdministrator;true" it finds
  // 21, so the level is the 20 characters from 1 on.
  const size_t second = text.find(L';', 1);
  const std::wstring l = text.substr(1, second == std::wstring::npos ? std::wstring::npos : second - 1);
  if (!l.empty()) level = l.substr(0, kLevelChars);
  if (second != std::wstring::npos && second + 1 < text.size()) ui = text.substr(second + 1, kLevelChars);
}

// An empty word counts as not given, just like a null one.
const wchar_t* Text(const wchar_t* word, const wchar_t* fallback) { return word && *word ? word : fallback; }

int RunResourceCompiler(const std::wstring& script, const std::wstring& file, int win16) {
  const std::wstring command =
      std::wstring(L"/x /bt=") + (win16 ? L"windows" : L"nt") + L" \"" + script + L"\" \"" + file + L"\"";
  // A command that is too long is refused, not cut, because a cut one would name another file.
  if (command.size() > kCommandChars) return 0;
  // Both paths stand in quotes on the command line, so spaces are fine, but a quote inside a path
  // would end its argument early.
  for (wchar_t c : script + file)
    if (c == L'"' || c < 0x20) return 0;
  cmgen_logText(L"CGEN: Resource compiling '%s'\n", script.c_str());
  return cmgen_runToolModule(L"kxnativer.dll", Ansi(command));
}

}  // namespace

// Inside a script literal a backslash is doubled and a quote is written twice, so C:\a"b becomes
// "C:\\a""b". A null text gives an empty literal.
std::wstring cmgen_resourceString(const wchar_t* text) {
  std::wstring out = L"\"";
  for (const wchar_t* p = text ? text : L""; *p; ++p) {
    if (*p == L'\\') out += L"\\\\";
    else if (*p == L'"') out += L"\"\"";
    else out += *p;
  }
  return out + L"\"";
}

int __stdcall cm_addResourcesToExe(KCPOOL, const wchar_t* filePath, const wchar_t* iconPath, int win16,
                                   KX_ExeBuildRecord* record, const wchar_t* manifest) {
  if (!filePath || !*filePath) return 0;
  KcTraceEnter(90, L"cm_addResourcesToExe");
  const std::wstring script = WithExtension(filePath, L"rc");
  // The script takes the target's name with the extension rc, so a file of that name beside the
  // target is replaced here and deleted at the end.
  DeleteFileW(script.c_str());
  int32_t rc = openFileWithRetry(script.c_str(), CG_OPEN_CREATE);
  if (rc == CG_NO_FILE) {
    // The early return has to leave the trace itself to keep enter and leave paired.
    KcTraceLeave(90, L"cm_addResourcesToExe");
    return 0;
  }
  wchar_t choice = L'0';
  std::wstring level, ui;
  ParseManifest(manifest, choice, level, ui);
  const bool styles = record && record->visualStyles;
  // Choice 0 embeds a manifest only when the record asks for visual styles, and choice 1 does so
  // in any case. Choice 2 writes a separate file below, and other characters give no manifest.
  const bool embedded = (choice == L'0' && styles) || choice == L'1';
  bool ok = true;
  if (embedded) {
    writeGenerationText(rc,
                        L"#ifndef RT_MANIFEST\n#define RT_MANIFEST                        24\n#endif\n"
                        L"#ifndef CREATEPROCESS_MANIFEST_RESOURCE_ID\n"
                        L"#define CREATEPROCESS_MANIFEST_RESOURCE_ID 1\n#endif\n"
                        L"CREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST\nBEGIN\n");
    // The trust section is embedded only for choice 1. Choice 0 gets here for the styles alone,
    // and its level and uiAccess values go unused.
    for (const std::wstring& line : ManifestLines(styles, choice == L'1', level, ui)) {
      std::wstring quoted;
      for (wchar_t c : line) quoted += c == L'"' ? std::wstring(L"\"\"") : std::wstring(1, c);
      // The line end goes into the script as the escapes \r\n, for the resource compiler to turn
      // into characters. The separate manifest file gets the real characters instead.
      writeGenerationText(rc, L" \"%s\\r\\n\"\n", quoted.c_str());
    }
    writeGenerationText(rc, L" \"</assembly>\"\nEND\n\n");
  } else if (choice == L'2') {
    const std::wstring path = std::wstring(filePath) + L".manifest";
    int32_t file = path.size() <= 1023 ? openFileWithRetry(path.c_str(), CG_OPEN_CREATE) : CG_NO_FILE;
    if (file == CG_NO_FILE) {
      // The rest of the script is still written, so the clean-up below stays the same. Only the
      // resource compiler is skipped, and the result is 0.
      ok = false;
    } else {
      for (const std::wstring& line : ManifestLines(styles, true, level, ui))
        writeGenerationText(file, L"%s\r\n", line.c_str());
      writeGenerationText(file, L"</assembly>\n");
      closeGenerationFile(&file);
    }
  }
  // Version information: a word not given takes its default, which the record keeps.
  if (record) {
    // A null product version takes the default numbers, an empty one the build version. The other
    // three are replaced only when null. The caller's record is changed and then points at these
    // constants.
    if (!record->productVersion) record->productVersion = kDefaultNumbers;
    else if (!*record->productVersion) record->productVersion = CG_BUILD_VERSION;
    if (!record->productNumbers) record->productNumbers = kDefaultNumbers;
    if (!record->fileVersion) record->fileVersion = kDefaultNumbers;
    if (!record->fileNumbers) record->fileNumbers = kDefaultNumbers;
  }
  // Text is still needed after the defaults above, because a word that is empty but not null was
  // left as it is.
  const wchar_t* fileNumbers = record ? Text(record->fileNumbers, kDefaultNumbers) : kDefaultNumbers;
  const wchar_t* productNumbers = record ? Text(record->productNumbers, kDefaultNumbers) : kDefaultNumbers;
  writeGenerationText(rc,
                      L"1 VERSIONINFO\n  FILEVERSION %s\n  PRODUCTVERSION %s\n  FILEFLAGSMASK 0x3L\n  FILEFLAGS 0x2L\n"
                      L"  FILEOS 0x10001L\n  FILETYPE 0x1L\n  FILESUBTYPE 0x65L\nBEGIN\n    BLOCK \"StringFileInfo\"\n"
                      L"    BEGIN\n      BLOCK \"040904E4\"\n      BEGIN\n",
                      fileNumbers, productNumbers);
  const std::wstring internal = std::wstring(L"KX ") + CG_PRODUCT_VERSION;
  const struct {
    const wchar_t* key;
    std::wstring value;
  } values[] = {
      {L"CompanyName", record ? Text(record->companyName, kDefaultCompany) : kDefaultCompany},
      {L"FileDescription", record ? Text(record->fileDescription, kDefaultDescription) : kDefaultDescription},
      {L"FileVersion", record ? Text(record->fileVersion, kDefaultNumbers) : kDefaultNumbers},
      {L"InternalName", internal},
      {L"LegalCopyright", record ? Text(record->legalCopyright, kDefaultCopyright) : kDefaultCopyright},
      {L"ProductName", record ? Text(record->productName, kDefaultProduct) : kDefaultProduct},
  };
  for (const auto& value : values) {
    // For 1.0 the literal is "1.0\\0" with its quotes. Dropping the last four characters, two
    // backslashes, the 0 and the quote, leaves "1.0, and the new ending makes it "1.0\0".
    const std::wstring quoted = cmgen_resourceString((value.value + L"\\0").c_str());
    // The terminating \0 stays an escape of the script: undo its doubled backslash.
    std::wstring text = quoted.substr(0, quoted.size() - 4) + L"\\0\"";
    writeGenerationText(rc, L"          VALUE \"%s\", %s\n", value.key, text.c_str());
  }
  const std::wstring productVersion =
      cmgen_resourceString(record ? Text(record->productVersion, kDefaultNumbers) : kDefaultNumbers);
  // Here the terminator is a literal of its own after the value, so the escaped text needs no
  // trimming.
  writeGenerationText(rc, L"          VALUE \"ProductVersion\", %s \"\\0\"\n", productVersion.c_str());
  writeGenerationText(rc,
                      L"      END\n    END\n    BLOCK \"VarFileInfo\"\n    BEGIN\n"
                      L"      VALUE \"Translation\", 0x409, 0x1252\n    END\nEND\n");
  if (record && record->stringTable) {
    const auto* table = static_cast<const StringTable*>(record->stringTable);
    wchar_t name[33];
    // Row b starts 32 * b characters in, so row 2 starts at 64, and b must be a row the table
    // holds. All 32 characters are copied and the 33rd is set to zero, which ends a name that
    // fills its row.
    std::wmemcpy(name, table->names[0] + 32 * table->b, 32);
    name[32] = 0;
    // With a = 3, b = 1 and the name main, string 1001 reads 3;1;main.
    const std::wstring text = std::to_wstring(table->a) + L";" + std::to_wstring(table->b) + L";" + name;
    writeGenerationText(rc, L"STRINGTABLE \nBEGIN\n      1001, %s\nEND\n", cmgen_resourceString(text.c_str()).c_str());
  }
  KcOpenFileRecord icon{};
  // An icon that cannot be opened is left out of the script without failing the build.
  if (iconPath && *iconPath && KcOpenFile(iconPath, &icon, KC_OF_EXIST))
    writeGenerationText(rc, L"1000 ICON %s\n", cmgen_resourceString(icon.path).c_str());
  // The script must be closed before the resource compiler reads it and before it is deleted.
  closeGenerationFile(&rc);
  int result = ok && !cmgen_isCancelled() ? RunResourceCompiler(script, filePath, win16) : 0;
  // The script and the res file beside it are removed whether or not the compile succeeded. A
  // manifest file written for choice 2 stays beside the target.
  DeleteFileW(script.c_str());
  DeleteFileW(WithExtension(script, L"res").c_str());
  KcTraceLeave(90, L"cm_addResourcesToExe");
  return result;
}

int compileResourceScript(const wchar_t* script, KCPOOL, const wchar_t* filePath, int win16) {
  if (!script || !filePath) return 0;
  // Opened only to learn that the script can be read, and closed again before the compiler needs
  // it.
  int32_t test = openFileWithRetry(script, CG_OPEN_READ);
  if (test == CG_NO_FILE) return 0;
  closeGenerationFile(&test);
  const int result = RunResourceCompiler(script, filePath, win16);
  // Only the res file is removed, as the script belongs to the caller. cm_addResourcesToExe
  // deletes its script because it wrote that one itself.
  DeleteFileW(WithExtension(script, L"res").c_str());
  return result;
}
