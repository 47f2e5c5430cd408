// The COM generator's project lines and its GENBC section: writing them through the
// persist object and reading them back, with the older versions' field layouts. Lines are
// UTF-16, a tag and its first field together, further fields after one TAB (form feed
// below version 1.2), CR LF at the end; paths relative to the current target's folder.
#include <cwchar>
#include <string>
#include <vector>

#include "generator/com_application.h"
#include "generator/com_generator.h"
#include "kxframework/kxg_helpers.h"

namespace {

const wchar_t* TextOf(KXIString* string) {
  const wchar_t* text = nullptr;
  if (!string || string->GetText(&text) < 0 || !text) return L"";
  return text;
}

// A text field: " " for an empty one, so that the reader, which skips runs of delimiters,
// keeps the fields after it in place.
std::wstring Field(const wchar_t* text) {
  if (!text || !*text) return L" ";
  return text;
}

// A field's text as stored: the " " of an empty field back to empty.
std::wstring Stored(const std::wstring& field) { return field == L" " ? std::wstring() : field; }

const wchar_t* Flag(int value, const wchar_t* yes, const wchar_t* no) { return value ? yes : no; }

bool Same(const std::wstring& a, const wchar_t* b) { return _wcsicmp(a.c_str(), b) == 0; }

// The leading decimal digits of a field as a number (0 without digits).
uint32_t LeadingNumber(const std::wstring& field) {
  uint32_t value = 0;
  for (wchar_t c : field) {
    if (c < L'0' || c > L'9') break;
    value = value * 10 + static_cast<uint32_t>(c - L'0');
  }
  return value;
}

int Integer(const std::wstring& field) { return static_cast<int>(wcstol(field.c_str(), nullptr, 10)); }

// The lines of a text split at LF, each without its CR; a last LF starts no empty line.
std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(L'\n', at);
    if (end == std::wstring::npos) end = text.size();
    std::wstring& line = lines.emplace_back(text, at, end - at);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    at = end + 1;
  }
  return lines;
}

// The fields of a line after its tag, splitting at runs of the delimiter (no empty fields).
std::vector<std::wstring> SplitFields(const std::wstring& rest, wchar_t delimiter) {
  std::vector<std::wstring> fields;
  size_t at = 0;
  while (at < rest.size()) {
    while (at < rest.size() && rest[at] == delimiter) ++at;
    if (at >= rest.size()) break;
    size_t end = rest.find(delimiter, at);
    if (end == std::wstring::npos) end = rest.size();
    fields.emplace_back(rest, at, end - at);
    at = end;
  }
  return fields;
}

bool ParseGuidText(const std::wstring& text, GUID* guid) {
  if (text.empty() || text[0] != L'{') return false;
  std::wstring copy = text;
  return CLSIDFromString(copy.data(), guid) == S_OK;
}

// Writes the text as one Write of its byte length; false when fewer bytes went.
bool WriteText(KXIGeneratorPersist* stream, const std::wstring& text) {
  const uint32_t bytes = static_cast<uint32_t>(text.size() * sizeof(wchar_t));
  uint32_t written = 0;
  if (stream->Write(text.data(), bytes, &written) != S_OK) return false;
  return written == bytes;
}

// Reads exactly `characters` characters; false on a failed or short read.
bool ReadText(KXIGeneratorPersist* stream, size_t characters, std::wstring* text) {
  text->assign(characters, L'\0');
  if (characters == 0) return true;
  const uint32_t bytes = static_cast<uint32_t>(characters * sizeof(wchar_t));
  uint32_t read = 0;
  if (stream->Read(text->data(), bytes, &read) != S_OK) return false;
  return read == bytes;
}

}  // namespace

std::wstring KXICOMGeneratorImpl::TargetFolder() const {
  std::wstring folder = targetName;
  const size_t slash = folder.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return std::wstring();
  folder.resize(slash + 1);
  return folder;
}

namespace {

std::wstring Relative(const wchar_t* path, const std::wstring& base) {
  std::wstring copy = path ? path : L"";
  const wchar_t* relative = GENTOR_GetRelativeName(copy.data(), base.c_str());
  return relative ? relative : L"";
}

std::wstring Absolute(const std::wstring& path, const std::wstring& base) {
  std::wstring copy = path;
  const wchar_t* absolute = GENTOR_GetAbsoluteName(copy.data(), base.c_str());
  return absolute ? absolute : L"";
}

// The base name (no folder, no extension) and the drive and folder without the trailing
// backslash of a full path.
void SplitServerPath(const std::wstring& path, std::wstring* name, std::wstring* folder) {
  wchar_t drive[_MAX_DRIVE] = {}, directory[_MAX_DIR] = {}, base[_MAX_FNAME] = {}, extension[_MAX_EXT] = {};
  if (path.size() < _MAX_PATH) {
    _wsplitpath(path.c_str(), drive, directory, base, extension);
    *name = base;
    *folder = std::wstring(drive) + directory;
  } else {
    const size_t slash = path.find_last_of(L"\\/");
    *folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    std::wstring file = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const size_t dot = file.rfind(L'.');
    *name = dot == std::wstring::npos ? file : file.substr(0, dot);
  }
  if (!folder->empty() && (folder->back() == L'\\' || folder->back() == L'/')) folder->pop_back();
}

// The scrambled form of a password ("" when there is none or it cannot be scrambled).
std::wstring Scrambled(const wchar_t* password) {
  if (!password || !*password) return std::wstring();
  KXIString* plain = nullptr;
  KXIString* stored = nullptr;
  std::wstring result;
  if (CreateKXIString(password, &plain) >= 0 && ScramblePassword(plain, &stored) >= 0 && stored) {
    result = TextOf(stored);
  }
  if (stored) stored->Release();
  if (plain) plain->Release();
  return result;
}

std::wstring Unscrambled(const std::wstring& field) {
  if (field.empty()) return std::wstring();
  KXIString* stored = nullptr;
  KXIString* plain = nullptr;
  std::wstring result;
  if (CreateKXIString(field.c_str(), &stored) >= 0 && UnscramblePassword(stored, &plain) >= 0 && plain) {
    result = TextOf(plain);
  }
  if (plain) plain->Release();
  if (stored) stored->Release();
  return result;
}

}  // namespace

std::wstring KXICOMGeneratorImpl::ProjectText() {
  const std::wstring base = TargetFolder();
  const KXCOM_GenServerInfo& s = *server;
  std::wstring text;
  auto line = [&text](const std::wstring& content) { text += content + L"\r\n"; };

  line(L"GENVERSION:1.7");

  static const wchar_t* const kServerTypes[] = {L"inproc", L"local", L"remote"};
  static const wchar_t* const kThreading[] = {L"sta", L"mta", L"rental"};
  std::wstring server = L"KXCOMSERVER:";
  server += kServerTypes[s.serverType >= 0 && s.serverType <= 2 ? s.serverType : 2];
  server += L"\t";
  server += s.interfaceType == KXCOM_INTERFACE_DUAL ? L"dual" : L"custom";
  server += L"\t";
  server += kThreading[s.threadingModel >= 0 && s.threadingModel <= 2 ? s.threadingModel : 0];
  server += L"\t" + Field(Relative(s.serverFile.Text(), base).c_str());
  server += L"\t" + Field(Relative(s.idlFile.Text(), base).c_str());
  server += L"\t" + Field(s.reservedText1.Text());
  server += L"\t" + Field(s.reservedText2.Text());
  server += L"\t";
  server += registerAfterBuild ? L"1" : L"0";
  server += L"\t" + Field(FormatGuidText(s.appId, 0).c_str());
  server += L"\t";
  server += deployment && deployment->deployAfterBuild ? L"Y" : L"N";
  server += L"\t" + Relative(resourceFile ? TextOf(resourceFile) : L"", base);
  line(server);

  std::wstring comment = s.comment.Text();
  for (wchar_t& c : comment) {
    if (c == L'\t') c = 0x0001;
    if (c == L'\n') c = 0x0002;
  }
  line(L"COMMENT:" + Field(comment.c_str()));

  for (auto* record = static_cast<KXCOM_GenObjInfo*>(objects.First()); record;
       record = static_cast<KXCOM_GenObjInfo*>(objects.Next())) {
    const KXCOMInterfaceEntry& entry = record->interfaces[0];
    std::wstring object = L"KXCOMOBJ:" + Field(record->objectName.Text());
    object += L"\t" + Field(record->coclassName.Text());
    object += L"\t" + Field(record->progId.Text());
    object += L"\t" + std::wstring(*record->version.Text() ? record->version.Text() : L"1.0");
    object += L"\t" + Field(FormatGuidText(record->clsid, 0).c_str());
    object += L"\t" + std::wstring(Flag(record->flag, L"TRUE", L"FALSE"));
    object += L"\t" + std::to_wstring(record->interfaceCount);
    object += L"\t" + Field(entry.name.Text());
    object += L"\t" + std::wstring(entry.type == KXCOM_INTERFACE_DUAL ? L"dual" : L"custom");
    object += L"\t" + Field(FormatGuidText(entry.iid, 0).c_str());
    object +=
        L"\t" + std::wstring(*record->transactionSupport.Text() ? record->transactionSupport.Text() : L"Supported");
    object += L"\t" + std::wstring(*record->componentSecurity.Text() ? record->componentSecurity.Text() : L"N");
    object += L"\t" + std::wstring(Flag(record->variableAccessors, L"TRUE", L"FALSE"));
    object += L"\t" + std::wstring(Flag(record->refArgsAsVariants, L"TRUE", L"FALSE"));
    object += L"\t" + std::wstring(Flag(record->omitUnsupported, L"TRUE", L"FALSE"));
    line(object);
  }

  static const wchar_t* const kOptimization[] = {L"none", L"size", L"speed"};
  std::wstring compile = L"COMPILE:";
  compile += Flag(generateForMsvc, L"msvc", L"quor");
  compile += L"\t";
  compile += Flag(s.compileDebug, L"debug", L"nodebug");
  compile += L"\t";
  compile += kOptimization[s.optimization >= 0 && s.optimization <= 2 ? s.optimization : 2];
  compile += L"\t";
  compile += Flag(compileAndLink, L"yes", L"no");
  compile += L"\t";
  compile += Flag(s.keepSources, L"yes", L"no");
  line(compile);

  std::wstring help = s.typeLibHelpString.Text();
  if (help.empty()) {
    help = L"KX170 generated typelib for: " + std::wstring(s.serverName.Text()) +
           (s.serverType != KXCOM_SERVER_INPROC ? L".exe" : L".dll");
  }
  std::wstring typelib = L"TYPELIB:" + Field(FormatGuidText(s.libId, 0).c_str());
  typelib += L"\t" + std::to_wstring(static_cast<uint32_t>(s.lcid)) + L"l";
  typelib += L"\t" + std::to_wstring(s.majorVersion);
  typelib += L"\t" + std::to_wstring(s.minorVersion);
  typelib += L"\t" + help;
  typelib += L"\t" + std::wstring(Flag(s.automaticHelpString, L"TRUE", L"FALSE"));
  typelib += L"\t" + std::wstring(Flag(s.secondTypeLibFlag, L"yes", L"no"));
  typelib += L"\t" + std::to_wstring(static_cast<uint32_t>(s.helpContext)) + L"l";
  typelib += L"\t" + Relative(s.helpFile.Text(), base);
  line(typelib);

  std::wstring libs = L"LIBS:";
  for (int32_t i = 0; i < libraryCount; ++i) libs += libraries[i].value == 4 ? L"1" : L"0";
  for (int32_t i = 0; i < libraryCount; ++i) libs += L"\t" + Field(Relative(libraries[i].path.Text(), base).c_str());
  line(libs);

  if (deployment) {
    const CKX_MTSDeploy& d = *deployment;
    auto text = [](const KXCOMString& setting) { return Field(setting.Text()); };
    auto yes = [](int value) { return std::wstring(value ? L"Y" : L"N"); };
    const wchar_t* computer = d.computerName.Text();
    std::wstring mts = L"MTSDEPLOY:" + std::wstring(computer && *computer ? computer : L"local");
    mts += L"\t" + text(d.packageName);
    mts += L"\t" + text(d.description);
    mts += L"\t" + yes(d.securityEnabled);
    mts += L"\t" + std::to_wstring(d.authenticationLevel);
    mts += L"\t" + text(d.identity);
    mts += L"\t" + Field(Scrambled(d.password.Text()).c_str());
    mts += L"\t" + text(d.activation);
    mts += L"\t" + yes(d.runForever);
    mts += L"\t" + std::to_wstring(d.shutdownAfter);
    mts += L"\t" + yes(d.changeable);
    mts += L"\t" + yes(d.deleteable);
    mts += L"\t" + yes(d.exportMtsPackage);
    mts += L"\t" + text(d.mtsPackageFile);
    mts += L"\t" + yes(d.separateTypeLib);
    mts += L"\t" + yes(d.exportServerApp);
    mts += L"\t" + Field(Relative(d.serverAppFile.Text(), base).c_str());
    mts += L"\t" + yes(d.exportAppProxy);
    mts += L"\t" + Field(Relative(d.appProxyFile.Text(), base).c_str());
    line(mts);
  }

  line(std::wstring(L"DEBUGSYMBOL:") + (s.debugSymbol ? L"1" : L"0"));
  return text;
}

HRESULT KXICOMGeneratorImpl::SaveProjectLines(KXIGeneratorPersist* stream) {
  if (!stream || !server) return KX_GEN_FAIL;
  const std::wstring text = ProjectText();
  HRESULT status = S_OK;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find(L"\r\n", at) + 2;
    if (!WriteText(stream, text.substr(at, end - at))) {
      status = KX_GEN_FAIL;
      break;
    }
    at = end;
  }
  KXIString* project = nullptr;
  stream->GetName(&project);
  if (!targetName[0] || ProjectRunInfoSave(runSettings, targetName, TextOf(project)) != 1) status = KX_GEN_FAIL;
  if (project) project->Release();
  if (status == S_OK) modified = 0;
  return status;
}

HRESULT KXICOMGeneratorImpl::ApplyProjectText(const wchar_t* text, size_t length) {
  std::wstring all(text, length);
  const size_t start = all.find(L"GENVERSION:");
  if (start != std::wstring::npos) all.erase(0, start);
  const std::wstring base = TargetFolder();
  HRESULT status = S_OK;

  for (const std::wstring& line : Lines(all)) {
    const int version = versionMajor * 10 + versionMinor;
    const wchar_t delimiter = version >= 12 ? L'\t' : L'\f';
    auto tagged = [&line](const wchar_t* tag, std::wstring* rest) {
      const size_t size = wcslen(tag);
      if (line.compare(0, size, tag) != 0) return false;
      *rest = line.substr(size);
      return true;
    };
    std::wstring rest;

    if (tagged(L"GENVERSION:", &rest)) {
      const size_t dot = rest.find(L'.');
      const std::wstring major = rest.substr(0, dot);
      const std::wstring minor = dot == std::wstring::npos ? std::wstring() : rest.substr(dot + 1);
      if (!major.empty()) versionMajor = Integer(major);
      if (!minor.empty()) versionMinor = Integer(minor);
      if (versionMajor * 10 + versionMinor < 17) modified = 1;
    } else if (tagged(L"KXCOMSERVER:", &rest)) {
      std::vector<std::wstring> f = SplitFields(rest, delimiter);
      if (version < 12 && f.size() > 3) f.erase(f.begin() + 3);
      KXCOM_GenServerInfo& s = *server;
      if (f.size() > 0) s.serverType = Same(f[0], L"inproc") ? 0 : Same(f[0], L"local") ? 1 : 2;
      if (f.size() > 1) s.interfaceType = Same(f[1], L"dual") ? KXCOM_INTERFACE_DUAL : KXCOM_INTERFACE_CUSTOM;
      if (f.size() > 2)
        s.threadingModel = Same(f[2], L"sta") ? 0 : Same(f[2], L"mta") ? 1 : Same(f[2], L"rental") ? 2 : 0;
      if (f.size() > 3) {
        const std::wstring path = Absolute(Stored(f[3]), base);
        std::wstring name, folder;
        SplitServerPath(path, &name, &folder);
        s.serverFile.Set(path.c_str());
        s.serverName.Set(name.c_str());
        s.outputDirectory.Set(folder.c_str());
      }
      if (f.size() > 4) s.idlFile.Set(Absolute(Stored(f[4]), base).c_str());
      if (f.size() > 5) s.reservedText1.Set(Stored(f[5]).c_str());
      if (f.size() > 6) s.reservedText2.Set(Stored(f[6]).c_str());
      if (f.size() > 7) registerAfterBuild = f[7] != L"0";
      GUID guid;
      if (f.size() > 8 && ParseGuidText(f[8], &guid)) s.appId = guid;
      if (version > 11) {
        if (f.size() > 9 && deployment) deployment->deployAfterBuild = !Same(f[9], L"N");
        if (f.size() > 10) {
          const std::wstring resource = Absolute(Stored(f[10]), base);
          if (resourceFile) resourceFile->Release();
          resourceFile = nullptr;
          if (!resource.empty()) CreateKXIString(resource.c_str(), &resourceFile);
        }
      }
    } else if (tagged(L"COMMENT:", &rest)) {
      for (wchar_t& c : rest) {
        if (c == 0x0001) c = L'\t';
        if (c == 0x0002) c = L'\n';
      }
      server->comment.Set(rest.c_str());
    } else if (tagged(L"KXCOMOBJ:", &rest)) {
      const std::vector<std::wstring> f = SplitFields(rest, delimiter);
      KXCOM_GenObjInfo* record = nullptr;
      if (f.empty() || FindObjInfo(&objects, f[0].c_str(), &record) != S_OK || !record) {
        status = KX_GEN_FAIL;
        break;
      }
      if (record->storedProperties) {
        if (f.size() > 5) record->flag = Same(f[5], L"TRUE");
        continue;
      }
      size_t i = 1;
      auto next = [&f, &i](std::wstring* field) {
        if (i >= f.size()) return false;
        *field = f[i++];
        return true;
      };
      std::wstring field;
      if (next(&field)) record->coclassName.Set(Stored(field).c_str());
      if (next(&field)) record->progId.Set(Stored(field).c_str());
      if (next(&field)) record->SetVersion(field.c_str());
      if (next(&field)) {
        GUID guid;
        if (ParseGuidText(field, &guid)) {
          record->clsid = guid;
        } else {
          status = KX_GEN_FAIL;
        }
      }
      if (next(&field)) record->flag = Same(field, L"TRUE");
      if (next(&field)) record->interfaceCount = Integer(field);
      KXCOMInterfaceEntry& entry = record->interfaces[0];
      if (next(&field)) entry.name.Set(Stored(field).c_str());
      if (next(&field)) entry.type = Same(field, L"dual") ? KXCOM_INTERFACE_DUAL : KXCOM_INTERFACE_CUSTOM;
      if (next(&field)) {
        GUID guid;
        if (ParseGuidText(field, &guid)) entry.iid = guid;
      }
      if (version == 11) {
        if (next(&field)) record->refArgsAsVariants = Same(field, L"TRUE");
      }
      if (version > 11) {
        if (next(&field)) record->transactionSupport.Set(field.c_str());
        if (next(&field)) record->componentSecurity.Set(field.c_str());
      }
      if (version > 13 && next(&field)) record->variableAccessors = Same(field, L"TRUE");
      if (version > 14 && next(&field)) record->refArgsAsVariants = Same(field, L"TRUE");
      if (version > 15 && next(&field)) record->omitUnsupported = Same(field, L"TRUE");
    } else if (tagged(L"COMPILE:", &rest)) {
      const std::vector<std::wstring> f = SplitFields(rest, delimiter);
      if (f.size() > 0) generateForMsvc = Same(f[0], L"msvc");
      if (f.size() > 1) server->compileDebug = Same(f[1], L"debug");
      if (f.size() > 2) server->optimization = f[2] == L"none" ? 0 : f[2] == L"size" ? 1 : 2;
      if (f.size() > 3) compileAndLink = Same(f[3], L"yes");
      if (f.size() > 4) server->keepSources = Same(f[4], L"yes");
    } else if (tagged(L"TYPELIB:", &rest)) {
      const std::vector<std::wstring> f = SplitFields(rest, delimiter);
      KXCOM_GenServerInfo& s = *server;
      GUID guid;
      if (f.size() > 0 && ParseGuidText(f[0], &guid)) s.libId = guid;
      if (f.size() > 1) s.lcid = static_cast<int32_t>(LeadingNumber(f[1]));
      if (f.size() > 2) s.majorVersion = static_cast<uint16_t>(Integer(f[2]));
      if (f.size() > 3) s.minorVersion = static_cast<uint16_t>(Integer(f[3]));
      if (f.size() > 4) s.typeLibHelpString.Set(f[4].c_str());
      if (f.size() > 5) s.automaticHelpString = f[5] == L"TRUE";
      if (f.size() > 6) s.secondTypeLibFlag = Same(f[6], L"yes");
      if (f.size() > 7) s.helpContext = static_cast<int32_t>(LeadingNumber(f[7]));
      if (f.size() > 8) {
        const std::wstring help = Absolute(Stored(f[8]), base);
        s.helpFile.Set(help.empty() ? nullptr : help.c_str());
      }
    } else if (tagged(L"LIBS:", &rest)) {
      if (version < 13) continue;
      const std::vector<std::wstring> f = SplitFields(rest, delimiter);
      // An empty flag string (no libraries) leaves the first field a path.
      const std::wstring flags = !rest.empty() && rest[0] != delimiter && !f.empty() ? f[0] : std::wstring();
      if (static_cast<int32_t>(flags.size()) == libraryCount) {
        for (int32_t i = 0; i < libraryCount; ++i) libraries[i].value = flags[i] == L'1' ? 4 : 1;
      }
    } else if (tagged(L"MTSDEPLOY:", &rest)) {
      if (!deployment) continue;
      const std::vector<std::wstring> f = SplitFields(rest, delimiter);
      CKX_MTSDeploy& d = *deployment;
      auto set = [](KXCOMString& setting, const std::wstring& field) { setting.Set(Stored(field).c_str()); };
      auto yes = [](const std::wstring& field) { return Same(field, L"Y") ? 1 : 0; };
      if (f.size() > 0) set(d.computerName, f[0]);
      if (f.size() > 1 && f[1][0] != L' ') set(d.packageName, f[1]);
      if (f.size() > 2 && f[2][0] != L' ') set(d.description, f[2]);
      if (f.size() > 3) d.securityEnabled = yes(f[3]);
      if (f.size() > 4) d.authenticationLevel = Integer(f[4]);
      if (f.size() > 5) set(d.identity, f[5]);
      if (f.size() > 6) d.password.Set(Unscrambled(Stored(f[6])).c_str());
      if (f.size() > 7) set(d.activation, f[7]);
      if (f.size() > 8) d.runForever = yes(f[8]);
      if (f.size() > 9) d.shutdownAfter = Integer(f[9]);
      if (f.size() > 10) d.changeable = yes(f[10]);
      if (f.size() > 11) d.deleteable = yes(f[11]);
      if (version > 13) {
        if (f.size() > 12) d.exportMtsPackage = yes(f[12]);
        if (f.size() > 13) set(d.mtsPackageFile, f[13]);
        if (f.size() > 14) d.separateTypeLib = yes(f[14]);
      }
      if (version > 16) {
        if (f.size() > 15) d.exportServerApp = yes(f[15]);
        if (f.size() > 16) set(d.serverAppFile, Absolute(Stored(f[16]), base));
        if (f.size() > 17) d.exportAppProxy = yes(f[17]);
        if (f.size() > 18) set(d.appProxyFile, Absolute(Stored(f[18]), base));
      }
    } else if (tagged(L"DEBUGSYMBOL:", &rest)) {
      const std::vector<std::wstring> f = SplitFields(rest, delimiter);
      if (!f.empty()) server->debugSymbol = f[0] != L"0";
    }
  }
  return status;
}

HRESULT KXICOMGeneratorImpl::LoadProjectLines(KXIGeneratorPersist* stream) {
  if (!stream || !server) return KX_GEN_FAIL;
  uint32_t size = 0;
  if (stream->GetSize(&size) != S_OK) return KX_GEN_FAIL;
  std::wstring text;
  if (!ReadText(stream, size / sizeof(wchar_t), &text)) return KX_GEN_FAIL;
  ApplyProjectText(text.data(), text.size());

  KXIString* project = nullptr;
  stream->GetName(&project);
  // Settings never stored leave the record's defaults (the target's folder to start in).
  if (targetName[0]) ProjectRunInfoLoad(runSettings, targetName, TextOf(project));
  if (project) project->Release();
  HRESULT status = S_OK;
  if (pages && sheetWindow) status = BuildSheet();
  return status;
}

HRESULT KXICOMGeneratorImpl::SaveUISection(KXIGeneratorPersist* stream) {
  if (!stream) return KX_GEN_FAIL;
  std::wstring body;
  for (int i = 0; i < restoredLibraries.GetCount(); ++i)
    body += L"L\t" + std::wstring(restoredLibraries.GetAt(i)) + L"\r\n";
  for (int i = 0; i < restoredObjects.GetCount(); ++i)
    body += L"O\t" + std::wstring(restoredObjects.GetAt(i)) + L"\r\n";
  wchar_t header[32];
  swprintf(header, 32, L"GENBC%08d\r\n", static_cast<int>(body.size()));
  if (!WriteText(stream, header)) return KX_GEN_FAIL;
  if (!body.empty() && !WriteText(stream, body)) return KX_GEN_FAIL;
  return S_OK;
}

HRESULT KXICOMGeneratorImpl::LoadUISection(KXIGeneratorPersist* stream) {
  if (!stream) return KX_GEN_FAIL;
  std::wstring kind, count, end, body;
  if (!ReadText(stream, 5, &kind) || (kind != L"GENUI" && kind != L"GENBC")) return KX_GEN_FAIL;
  if (!ReadText(stream, 8, &count)) return KX_GEN_FAIL;
  for (wchar_t c : count) {
    if (c < L'0' || c > L'9') return KX_GEN_FAIL;
  }
  if (!ReadText(stream, kind == L"GENBC" ? 2 : 1, &end)) return KX_GEN_FAIL;
  const size_t length = wcstoul(count.c_str(), nullptr, 10);
  if (length == 0) return S_OK;
  // The body is read in full; a stream shorter than its count is a damaged section.
  uint32_t available = 0;
  if (stream->GetSize(&available) == S_OK && length > available / sizeof(wchar_t)) return KX_GEN_FAIL;
  if (!ReadText(stream, length, &body)) return KX_GEN_FAIL;

  restoredLibraries.Clear();
  restoredObjects.Clear();
  for (const std::wstring& line : Lines(body)) {
    if (line.size() < 2) continue;
    const std::wstring name = line.substr(2);
    if (line[0] == L'L') restoredLibraries.Add(name.c_str());
    if (line[0] == L'O') restoredObjects.Add(name.c_str());
  }
  if (pages) {
    pages->libraryNames.Clear();
    pages->objectNames.Clear();
    for (int i = 0; i < restoredLibraries.GetCount(); ++i) pages->libraryNames.Add(restoredLibraries.GetAt(i));
    for (int i = 0; i < restoredObjects.GetCount(); ++i) pages->objectNames.Add(restoredObjects.GetAt(i));
  }

  // Libraries the application no longer lists.
  const std::wstring base = TargetFolder();
  wchar_t current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  std::wstring missing;
  for (int i = 0; i < restoredLibraries.GetCount(); ++i) {
    const std::wstring name = restoredLibraries.GetAt(i);
    const std::wstring absolute = Absolute(name, base);
    const std::wstring inCurrent = std::wstring(current) + L"\\" + name;
    bool found = false;
    for (int32_t j = 0; j < libraryCount && !found; ++j) {
      const wchar_t* path = libraries[j].path.Text();
      found = _wcsicmp(path, absolute.c_str()) == 0 || _wcsicmp(path, inCurrent.c_str()) == 0;
    }
    if (!found) missing += L"\t" + name + L"\r\n";
  }
  if (!missing.empty()) {
    const std::wstring message = KxComFormatText(LoadText(152), missing);
    ReportError(GetActiveWindow(), message.c_str(), LoadText(3).c_str(), MB_ICONINFORMATION);
  }

  // The selected objects, as the application finds them.
  std::vector<KXIClassDef*> found;
  for (int i = 0; i < restoredObjects.GetCount(); ++i) {
    if (KXIClassDef* definition = KxComFindClass(host, restoredObjects.GetAt(i))) found.push_back(definition);
  }
  if (host) SetObjects(found.empty() ? nullptr : found.data(), static_cast<uint32_t>(found.size()));
  for (KXIClassDef* definition : found) definition->Release();
  return S_OK;
}
