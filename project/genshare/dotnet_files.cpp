// The .NET tools' files the managed generators' builds share: the translators' response file,
// the assembly information source, the copy flags, the SDK folder and two clean-ups.
#include "kxgenshare/kxgenshare_dotnet.h"

#include <shellapi.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "kxcommon/kc_profile.h"

namespace {

// A null text and an empty one both count as not given, so their switch is left out.
bool Given(const CKX_String& value) { return value.GetText() != nullptr && value.GetText()[0] != L'\0'; }

std::wstring Quoted(const CKX_String& value) { return L"\"" + TextOf(value) + L"\""; }

const wchar_t* Sign(uint8_t on) { return on ? L"+" : L"-"; }

// Writes the text as UTF-16 with the mark FF FE; false when the file cannot be created or
// the text not written whole.
bool WriteUtf16WithMark(const std::wstring& path, const std::wstring& text) {
  // Binary mode matters: text mode would translate line ends inside the UTF-16 bytes. Callers put
  // "\r\n" into the text themselves.
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (!file) return false;
  bool ok = fwrite("\xFF\xFE", 1, 2, file) == 2;
  if (ok && !text.empty()) ok = fwrite(text.data(), sizeof(wchar_t), text.size(), file) == text.size();
  // fclose stands first so that the file is closed even after a failed write; its own result
  // counts because buffered data may only reach the disk here.
  ok = fclose(file) == 0 && ok;
  return ok;
}

// The text as the body of a C# regular string literal.
std::wstring CSharpLiteral(const wchar_t* text) {
  std::wstring out;
  if (!text) return out;
  for (const wchar_t* p = text; *p; ++p) {
    const wchar_t c = *p;
    switch (c) {
      case L'\\':
        out += L"\\\\";
        break;
      case L'"':
        out += L"\\\"";
        break;
      case L'\r':
        out += L"\\r";
        break;
      case L'\n':
        out += L"\\n";
        break;
      case L'\t':
        out += L"\\t";
        break;
      default:
        // Other control characters and the line separators C# ends a line at.
        if (c < 0x20 || c == 0x7f || c == 0x85 || c == 0x2028 || c == 0x2029) {
          wchar_t escaped[8];
          swprintf(escaped, 8, L"\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out;
}

}  // namespace

// Collects all switches in memory and writes the file only at the end, so a kind that is not known
// never leaves a half-written one. Returns 1 when the file was written whole, 0 otherwise.
KXGSAPI int GenResponseFileForKxcstrans(const KXGTranslatorRequest* request, const wchar_t* fileName) {
  if (!request || !fileName || !*fileName) return 0;
  std::wstring text;
  auto line = [&text](const std::wstring& switchText) { text += switchText + L"\r\n"; };
  // Mode 1 names one target file; any other mode names the library list and the application
  // instead.
  if (request->targetMode == 1) {
    line(L"/kxt:" + Quoted(request->targetFile));
  } else {
    line(L"/l:" + Quoted(request->libraryList));
    line(L"/a:" + Quoted(request->application));
  }
  line(std::wstring(L"/debug:") + Sign(request->debug));
  line(std::wstring(L"/debugsymbol:") + Sign(request->debugSymbols));
  line(std::wstring(L"/dash:") + Sign(request->dashes));
  line(L"/trace:" + std::to_wstring(KcProfileGetInt(L"kx", L"DotNETCompilerTraceFlag", 57)));
  line(L"/kxd:+");
  line(L"/o:" + Quoted(request->outputFolder));
  if (Given(request->references)) line(L"/r:" + Quoted(request->references));
  line(request->fullRebuild ? L"/rebuild:full" : L"/rebuild:incremental");
  // A null manifest is written as the literal word (null), while an empty one leaves nothing after
  // the colon.
  line(L"/manifest:" + (request->manifest.GetText() ? TextOf(request->manifest) : std::wstring(L"(null)")));
  // A key container takes precedence over a key file, and delayed signing is written only together
  // with one of them.
  if (Given(request->keyContainer)) {
    line(L"/keycontainer:" + Quoted(request->keyContainer));
    if (request->delaySign) line(L"/delaysign:+");
  } else if (Given(request->keyFile)) {
    line(L"/keyfile:" + Quoted(request->keyFile));
    if (request->delaySign) line(L"/delaysign:+");
  }
  if (Given(request->permissionFile)) line(L"/permsfile:" + Quoted(request->permissionFile));
  switch (request->kind) {
    case 0:
    case 2:
      line(request->kind == 0 ? L"/t:web" : L"/t:webservice");
      line(L"/w:" + TextOf(request->webApplication));
      break;
    case 1:
      line(L"/t:win");
      break;
    case 3:
      // The three object switches share one line, separated by spaces.
      line(L"/nvo:" + TextOf(request->objectList) + L" /nvons:" + TextOf(request->objectNamespace) + L" /nvodll:" +
           TextOf(request->objectAssembly));
      // Only the value 0 is written out; for other values the switch is absent.
      if (request->nullHandling == 0) line(L"/null:-");
      if (Given(request->resources)) line(L"/resource:" + TextOf(request->resources));
      break;
    default:
      // Removes a response file left from an earlier run, so that the 0 returned does not leave an
      // old one behind under this name.
      DeleteFileW(fileName);
      return 0;
  }
  return WriteUtf16WithMark(fileName, text) ? 1 : 0;
}

// Builds the C# source in memory and writes it in one go. Only the file name is required: a
// missing folder leaves the name as it is, and a null value becomes an empty literal. A failed
// write is not reported to the caller.
KXGSAPI void GenAssemblyInfoFile(const wchar_t* folder, const wchar_t* fileName, const wchar_t* product,
                                 const wchar_t* company, const wchar_t* description, const wchar_t* copyright,
                                 const wchar_t* assemblyVersion, const wchar_t* fileVersion,
                                 const wchar_t* informationalVersion, int partiallyTrusted) {
  if (!fileName) return;
  std::wstring path = folder ? folder : L"";
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  path += fileName;
  std::wstring text = L"using System.Reflection;\r\nusing System.Runtime.InteropServices;\r\n";
  // Both attributes added at the end for partial trust live in this namespace, so the same flag
  // controls the using line and the attributes.
  if (partiallyTrusted) text += L"using System.Security;\r\n";
  text += L"\r\n";
  auto attribute = [&text](const wchar_t* name, const wchar_t* value) {
    // The value goes through CSharpLiteral, so a company such as A "B" is written as A \"B\" and
    // does not end the literal early.
    text += std::wstring(L"[assembly: ") + name + L"(\"" + CSharpLiteral(value) + L"\")]\r\n";
  };
  attribute(L"AssemblyDescription", description);
  attribute(L"AssemblyCompany", company);
  attribute(L"AssemblyProduct", product);
  attribute(L"AssemblyCopyright", copyright);
  text += L"[assembly: ComVisible(false)]\r\n";
  attribute(L"AssemblyVersion", assemblyVersion);
  attribute(L"AssemblyFileVersion", fileVersion);
  attribute(L"AssemblyInformationalVersion", informationalVersion);
  if (partiallyTrusted) {
    text += L"[assembly: AllowPartiallyTrustedCallers]\r\n";
    text += L"[assembly: SecurityRules(SecurityRuleSet.Level1)]\r\n";
  }
  WriteUtf16WithMark(path, text);
}

KXGSAPI void GetCopySystemDllFlags(CKX_String* flags) {
  if (flags) flags->AssignText(nullptr, L"c-");
}

KXGSAPI int GetNETSDKInstallPath(CKX_String* folder) {
  // Tried in this order; the first version with a folder that is not empty wins.
  static const wchar_t* const kVersions[] = {L"v8.0A", L"v7.1", L"v7.0A"};
  for (const wchar_t* version : kVersions) {
    const std::wstring key = std::wstring(L"SOFTWARE\\Microsoft\\Microsoft SDKs\\Windows\\") + version;
    wchar_t buffer[MAX_PATH + 2] = {};
    // The size is in bytes: 262 characters are 524 bytes, less 4 leaves 520 for the value.
    DWORD size = sizeof(buffer) - 2 * sizeof(wchar_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), L"InstallationFolder", RRF_RT_REG_SZ, nullptr, buffer, &size) !=
            ERROR_SUCCESS ||
        !buffer[0]) {
      continue;
    }
    std::wstring found = buffer;
    // back() is allowed because an empty value was passed over above. Callers get the folder with
    // its closing backslash.
    if (found.back() != L'\\') found += L'\\';
    // The folder is optional, so a caller can ask merely whether an SDK is installed.
    if (folder) folder->AssignText(nullptr, found.c_str());
    return 1;
  }
  return 0;
}

// Reads the whole file, then writes it back under the same name without its first four lines.
// Bytes are kept as they are, including "\r\n" line ends.
KXGSAPI int RemoveFirst4LinesOfFile(const wchar_t* fileName) {
  if (!fileName) return 0;
  FILE* in = _wfopen(fileName, L"rb");
  if (!in) return 0;
  std::vector<char> bytes;
  char block[4096];
  size_t got = 0;
  while ((got = fread(block, 1, sizeof(block), in)) > 0) bytes.insert(bytes.end(), block, block + got);
  const bool readOk = !ferror(in);
  fclose(in);
  // Returns before the file is opened for writing, which would empty it, so a failed read leaves
  // the contents alone.
  if (!readOk) return 0;
  size_t start = 0;
  // For "a\nb\nc\nd\ne" start moves through 2, 4 and 6 to 8 and "e" remains. With fewer than four
  // lines it stops at the end and the file becomes empty.
  for (int line = 0; line < 4 && start < bytes.size(); ++line) {
    while (start < bytes.size() && bytes[start] != '\n') ++start;
    if (start < bytes.size()) ++start;
  }
  FILE* out = _wfopen(fileName, L"wb");
  if (!out) return 0;
  const size_t rest = bytes.size() - start;
  bool ok = rest == 0 || fwrite(bytes.data() + start, 1, rest, out) == rest;
  ok = fclose(out) == 0 && ok;
  return ok ? 1 : 0;
}

KXGSAPI void RemoveDirectoryAndItsFiles(const wchar_t* folder) {
  if (!folder || !*folder) return;
  // Closing backslashes are removed below, "C:\out\\" becoming "C:\out", but a path of three
  // characters such as "C:\" keeps its own.
  std::wstring from = folder;
  while (from.size() > 3 && from.back() == L'\\') from.pop_back();
  from.push_back(L'\0');  // the list's second terminator
  SHFILEOPSTRUCTW operation = {};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  // No progress window, question or error box appears, so a build is not held up. The result is
  // not passed on either.
  operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
  SHFileOperationW(&operation);
}
