// The EJB proxy project definition: the four tagged lines the generator writes into its
// part of the project entry (SaveProject) and reads back when the project opens
// (LoadProject).
#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "ejb_generator.h"
#include "kxframework/kxg_helpers.h"
#include "kxgenshare/kxgenshare.h"
#include "kxsystem.h"

namespace kxejb {

namespace {

constexpr const wchar_t* kServerTag = L"SERVERINFO:";
constexpr const wchar_t* kEjbTag = L"EJB:";
constexpr const wchar_t* kCommentTag = L"COMMENT:";
constexpr const wchar_t* kDeploymentTag = L"DEPLOYMENT:";

std::wstring Text(KXIString* text) { return KXGEPGServerInfo::Text(text); }

// "NULL" for an empty text field: the reader takes runs of tabs as one separator.
std::wstring Field(const std::wstring& text) { return text.empty() ? std::wstring(L"NULL") : text; }

// The relative (or absolute) form of one path against the folder; without a folder the
// path stays as it is.
std::wstring Relative(const std::wstring& path, const std::wstring& folder) {
  if (folder.empty() || path.empty()) return path;
  std::wstring copy = path;
  const wchar_t* made = GENTOR_GetRelativeName(copy.data(), folder.c_str());
  return made ? std::wstring(made) : path;
}
std::wstring Absolute(const std::wstring& path, const std::wstring& folder) {
  if (folder.empty() || path.empty()) return path;
  std::wstring copy = path;
  const wchar_t* made = GENTOR_GetAbsoluteName(copy.data(), folder.c_str());
  return made ? std::wstring(made) : path;
}

// A class path is a ";" list of folders and archives: each entry is made relative or
// absolute on its own, so that a path of several entries keeps all of them.
template <typename Convert>
std::wstring EachEntry(const std::wstring& list, const std::wstring& folder, Convert convert) {
  std::wstring result;
  size_t at = 0;
  while (true) {
    const size_t end = list.find(L';', at);
    result += convert(list.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at), folder);
    if (end == std::wstring::npos) break;
    result += L';';
    at = end + 1;
  }
  return result;
}

std::wstring ScrambledPassword(KXIString* password) {
  KXIString* stored = nullptr;
  if (ScramblePassword(password, &stored) < 0 || !stored) return std::wstring();
  std::wstring text = Text(stored);
  stored->Release();
  return text;
}

// The fields of a line from `from` on: runs of tabs separate them (leading ones skipped).
std::vector<std::wstring> Fields(const std::wstring& line, size_t from) {
  std::vector<std::wstring> fields;
  size_t at = from;
  while (at < line.size()) {
    while (at < line.size() && line[at] == L'\t') ++at;
    if (at >= line.size()) break;
    size_t end = line.find(L'\t', at);
    if (end == std::wstring::npos) end = line.size();
    fields.push_back(line.substr(at, end - at));
    at = end;
  }
  return fields;
}

int32_t LeadingNumber(const std::wstring& field) {
  long long value = 0;
  for (wchar_t c : field) {
    if (c < L'0' || c > L'9') break;
    value = value * 10 + (c - L'0');
    if (value > 0x7FFFFFFF) return 0x7FFFFFFF;
  }
  return static_cast<int32_t>(value);
}

std::wstring NullOrText(const std::wstring& field) { return field == L"NULL" ? std::wstring() : field; }

}  // namespace

std::vector<std::wstring> ProjectLines(const KXGEPGServerInfo& settings, KXGEPGTextSet* record,
                                       const std::wstring& targetFolder) {
  std::vector<std::wstring> lines;
  std::wstring line = std::wstring(kServerTag) + Field(Text(settings.hostName)) + L"\t" +
                      std::to_wstring(settings.portNumber) + L"\t" + Field(Text(settings.loginId)) + L"\t" +
                      (settings.saveLogin ? L"1" : L"0");
  // The password is kept only when asked for, and then only in its scrambled form.
  if (settings.saveLogin) line += L"\t" + ScrambledPassword(settings.loginPassword);
  lines.push_back(line + L"\r\n");

  line = std::wstring(kEjbTag) + std::to_wstring(record ? record->Count() : 0);
  if (record) {
    int32_t index = 0;
    record->Rewind();
    for (const wchar_t* text = record->Current(&index); text; text = record->Next(&index)) {
      // The class names are written as they are; the class path relative, entry by entry.
      const std::wstring value = index == 1 ? EachEntry(text, targetFolder, Relative) : std::wstring(text);
      line += L"\t" + Field(value);
    }
  }
  lines.push_back(line + L"\r\n");

  lines.push_back(std::wstring(kCommentTag) + Text(settings.libraryComments) + L"\r\n");

  lines.push_back(std::wstring(kDeploymentTag) + Field(Relative(Text(settings.deploymentLibrary), targetFolder)) +
                  L"\t" + Field(Text(settings.namePrefix)) + L"\t" + (settings.clearOnBuild ? L"1" : L"0") + L"\t" +
                  (settings.confirm ? L"1" : L"0") + L"\r\n");
  return lines;
}

HRESULT ReadProjectText(const std::wstring& stored, KXGEPGServerInfo* settings, KXGEPGTextSet* record,
                        const std::wstring& targetFolder) {
  if (!settings) return KX_GEN_FAIL;
  HRESULT status = 0;
  const size_t start = stored.find(kServerTag);
  std::wstring text = stored.substr(start == std::wstring::npos ? 0 : start);
  for (wchar_t& c : text)
    if (c == L'\f') c = L'\t';
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(L'\n', at);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    // A tag counts only where it begins its line: a comment that mentions another line's
    // tag must not overwrite that line's settings.
    const auto tagged = [&](const wchar_t* tag) { return line.compare(0, wcslen(tag), tag) == 0; };
    if (tagged(kServerTag)) {
      const std::vector<std::wstring> f = Fields(line, wcslen(kServerTag));
      if (f.size() > 0) status = KXGEPGServerInfo::SetText(&settings->hostName, NullOrText(f[0]));
      if (f.size() > 1) settings->portNumber = LeadingNumber(f[1]);
      if (f.size() > 2) status = KXGEPGServerInfo::SetText(&settings->loginId, NullOrText(f[2]));
      if (f.size() > 3) settings->saveLogin = f[3].compare(0, 1, L"1") == 0 ? 1 : 0;
      std::wstring password;
      if (f.size() > 4) {
        KXIString* scrambled = nullptr;
        KXIString* plain = nullptr;
        if (CreateKXIString(f[4].c_str(), &scrambled) >= 0 && scrambled && UnscramblePassword(scrambled, &plain) >= 0 &&
            plain)
          password = Text(plain);
        if (plain) plain->Release();
        if (scrambled) scrambled->Release();
      }
      status = KXGEPGServerInfo::SetText(&settings->loginPassword, password);
    }
    if (tagged(kEjbTag) && record) {
      const std::vector<std::wstring> f = Fields(line, wcslen(kEjbTag));
      const int32_t n = f.empty() ? 0 : LeadingNumber(f[0]);
      for (int32_t i = 0; i < n && static_cast<size_t>(i) + 1 < f.size(); ++i) {
        const std::wstring& field = f[static_cast<size_t>(i) + 1];
        if (field == L"NULL") record->Add(L"", 0);
        else if (i == 0 || i == 2) record->Add(field.c_str(), 0);
        else if (i == 1) record->Add(EachEntry(field, targetFolder, Absolute).c_str(), 0);
      }
    }
    if (tagged(kCommentTag)) {
      const std::vector<std::wstring> f = Fields(line, wcslen(kCommentTag));
      if (!f.empty()) status = KXGEPGServerInfo::SetText(&settings->libraryComments, f[0]);
    }
    if (tagged(kDeploymentTag)) {
      const std::vector<std::wstring> f = Fields(line, wcslen(kDeploymentTag));
      if (f.size() > 0) {
        const std::wstring library = NullOrText(f[0]);
        status = KXGEPGServerInfo::SetText(&settings->deploymentLibrary, Absolute(library, targetFolder));
      }
      if (f.size() > 1) status = KXGEPGServerInfo::SetText(&settings->namePrefix, NullOrText(f[1]));
      if (f.size() > 2) settings->clearOnBuild = f[2].compare(0, 1, L"1") == 0 ? 1 : 0;
      if (f.size() > 3) settings->confirm = f[3].compare(0, 1, L"1") == 0 ? 1 : 0;
    }
  }
  return status;
}

std::wstring TargetFolder() {
  wchar_t path[MAX_PATH] = {};
  SyIdeContext* context = SyGetIdeContext();
  if (!context || !GetTargetFullName(context, path, MAX_PATH)) return std::wstring();
  std::wstring folder = path;
  const size_t slash = folder.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return std::wstring();
  folder.resize(slash);
  return folder;
}

}  // namespace kxejb

namespace {

// One write of the text; fewer bytes written than asked answer failure.
HRESULT WriteText(KXIGeneratorPersist* persist, const std::wstring& text) {
  const uint32_t bytes = static_cast<uint32_t>(text.size() * sizeof(wchar_t));
  uint32_t written = 0;
  const HRESULT status = persist->Write(text.data(), bytes, &written);
  if (status >= 0 && written < bytes) return KX_GEN_FAIL;
  return status;
}

}  // namespace

HRESULT __stdcall KXIEPGGeneratorImpl::SaveProject(KXIGeneratorPersist* persist) {
  return kxejb::Guarded([&]() -> HRESULT {
    if (!persist) return KX_GEN_FAIL;
    HRESULT result = WriteText(persist, L"\r\n");
    if (result >= 0 && settings) {
      // Lines of any length: nothing is cut at a fixed buffer.
      for (const std::wstring& line : kxejb::ProjectLines(*settings, ejbRecord, kxejb::TargetFolder())) {
        result = WriteText(persist, line);
        if (result < 0) break;
      }
    }
    modified = 0;
    return result;
  });
}

HRESULT __stdcall KXIEPGGeneratorImpl::LoadProject(KXIGeneratorPersist* persist) {
  return kxejb::Guarded([&]() -> HRESULT {
    if (!persist || !settings) return KX_GEN_FAIL;
    uint32_t size = 0;
    if (persist->GetSize(&size) < 0) return KX_GEN_FAIL;
    std::wstring text(size / sizeof(wchar_t), L'\0');
    std::vector<char> bytes(size);
    uint32_t read = 0;
    if (size && persist->Read(bytes.data(), size, &read) < 0) return KX_GEN_FAIL;
    if (read > size) read = size;
    text.resize(read / sizeof(wchar_t));
    if (!text.empty()) memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    // A zero in the entry ends the text.
    text.resize(wcsnlen(text.c_str(), text.size()));
    const HRESULT status = kxejb::ReadProjectText(text, settings, ejbRecord, kxejb::TargetFolder());
    if (sheet) return BuildSheet();
    return status;
  });
}
