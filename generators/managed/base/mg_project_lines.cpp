// The managed generators' project text lines (NAME ":" VALUE CR LF, UTF-16) and version
// block, and the project section of the property sheet's library and object lists ("GENBC"
// written, "GENUI" or "GENBC" read) with the library check and the object choice it leads to.
#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "generator_base.h"
#include "kxgenshare/kxgenshare_build.h"
#include "kxruntime/rt_reflection.h"
#include "mg_module.h"

namespace {

const wchar_t kLineEnd[] = L"\r\n";

// The text of a holder, "" for an empty one.
const wchar_t* HeldText(const CKX_String& text) {
  const wchar_t* value = text.GetText();
  return value ? value : L"";
}

// `count` UTF-16 units from the stream into `out`: the Read answer; `got` units read.
HRESULT ReadUnits(KXIGeneratorPersist* persist, wchar_t* out, uint32_t count, uint32_t* got) {
  uint32_t bytes = 0;
  const HRESULT result = persist->Read(out, count * sizeof(wchar_t), &bytes);
  *got = bytes / sizeof(wchar_t);
  return result;
}

// Writes the units and checks that the stream took them all.
bool WriteUnits(KXIGeneratorPersist* persist, const wchar_t* text, size_t count) {
  if (count == 0) return true;
  uint32_t written = 0;
  const uint32_t bytes = static_cast<uint32_t>(count * sizeof(wchar_t));
  return persist->Write(text, bytes, &written) == 0 && written == bytes;
}

// The line at `text` for `name`: the value's start and length and the characters through
// its CR LF; false on a name mismatch or a missing CR LF.
bool FindValue(const wchar_t* text, const wchar_t* name, const wchar_t** value, size_t* length, int* consumed) {
  if (!text || !name) return false;
  const size_t nameLength = wcslen(name);
  if (wcsncmp(text, name, nameLength) != 0 || text[nameLength] == L'\0') return false;
  const wchar_t* start = text + nameLength + 1;  // the separator is not checked
  const wchar_t* end = wcsstr(start, kLineEnd);
  if (!end) return false;
  *value = start;
  *length = static_cast<size_t>(end - start);
  *consumed = static_cast<int>(end + 2 - text);
  return true;
}

}  // namespace

// ---- Property lines.

int KXIGeneratorBaseImpl::WriteText(KXIGeneratorPersist* persist, const wchar_t* text) {
  if (!text || !*text) return 1;
  if (!persist) return 0;
  return WriteUnits(persist, text, wcslen(text)) ? 1 : 0;
}

int KXIGeneratorBaseImpl::WriteStringProperty(KXIGeneratorPersist* persist, const wchar_t* name, const wchar_t* value) {
  return WriteText(persist, name) && WriteText(persist, L":") && WriteText(persist, value) &&
                 WriteText(persist, kLineEnd)
             ? 1
             : 0;
}

int KXIGeneratorBaseImpl::WriteFlagProperty(KXIGeneratorPersist* persist, const wchar_t* name, int flag) {
  return WriteStringProperty(persist, name, flag == 1 ? L"1" : L"0");
}

int KXIGeneratorBaseImpl::WriteIntProperty(KXIGeneratorPersist* persist, const wchar_t* name, int value) {
  wchar_t number[16] = {};
  swprintf(number, 16, L"%d", value);
  return WriteStringProperty(persist, name, number);
}

int KXIGeneratorBaseImpl::WriteStringListProperty(KXIGeneratorPersist* persist, const wchar_t* name, int count,
                                                  const CKX_String* texts) {
  if (!WriteIntProperty(persist, name, count)) return 0;
  for (int i = 0; i < count; ++i) {
    if (!WriteText(persist, texts ? HeldText(texts[i]) : L"") || !WriteText(persist, kLineEnd)) return 0;
  }
  return 1;
}

int KXIGeneratorBaseImpl::ReadStringProperty(const wchar_t* text, const wchar_t* name, CKX_String* value,
                                             int* consumed) {
  const wchar_t* start = nullptr;
  size_t length = 0;
  int used = 0;
  if (!FindValue(text, name, &start, &length, &used)) return 0;
  if (value) value->AssignText(nullptr, std::wstring(start, length).c_str());
  if (consumed) *consumed = used;
  return 1;
}

int KXIGeneratorBaseImpl::ReadFlagProperty(const wchar_t* text, const wchar_t* name, int* flag, int* consumed) {
  const wchar_t* start = nullptr;
  size_t length = 0;
  int used = 0;
  if (!FindValue(text, name, &start, &length, &used)) return 0;
  if (flag) *flag = length > 0 && start[0] == L'1' ? 1 : 0;
  if (consumed) *consumed = used;
  return 1;
}

int KXIGeneratorBaseImpl::ReadIntProperty(const wchar_t* text, const wchar_t* name, int* value, int* consumed) {
  const wchar_t* start = nullptr;
  size_t length = 0;
  int used = 0;
  if (!FindValue(text, name, &start, &length, &used)) return 0;
  int number = 0;
  if (swscanf(std::wstring(start, length).c_str(), L"%d", &number) != 1) return 0;
  if (value) *value = number;
  if (consumed) *consumed = used;
  return 1;
}

int KXIGeneratorBaseImpl::ReadStringListProperty(const wchar_t* text, const wchar_t* name, int* count,
                                                 std::vector<CKX_String>* texts, int* consumed) {
  int declared = 0;
  int used = 0;
  if (!ReadIntProperty(text, name, &declared, &used) || declared < 0) return 0;
  std::vector<CKX_String> read;
  for (int i = 0; i < declared; ++i) {
    const wchar_t* line = text + used;
    const wchar_t* end = wcsstr(line, kLineEnd);
    if (!end) return 0;  // what was read so far goes with `read`
    used = static_cast<int>(end + 2 - text);
    if (end == line) break;  // an empty line ends the list early
    read.emplace_back(std::wstring(line, end - line).c_str());
  }
  if (count) *count = declared;
  if (texts) *texts = std::move(read);
  if (consumed) *consumed = used;
  return 1;
}

// ---- Version lines.

namespace {

const wchar_t* const kVersionTextNames[] = {L"ProductName", L"CompanyName",          L"Description",
                                            L"Copyright",   L"ProductVersionString", L"FileVersionString"};
const wchar_t* const kVersionNumberNames[] = {
    L"AssemblyVersionMajor", L"AssemblyVersionMinor", L"AssemblyVersionBuild", L"AssemblyVersionRevision",
    L"ProductVersionMajor",  L"ProductVersionMinor",  L"ProductVersionBuild",  L"ProductVersionRevision",
    L"FileVersionMajor",     L"FileVersionMinor",     L"FileVersionBuild",     L"FileVersionRevision"};

void VersionTexts(const KXMGVersionRefs& version, CKX_String* (&texts)[6]) {
  texts[0] = version.productName;
  texts[1] = version.companyName;
  texts[2] = version.description;
  texts[3] = version.copyright;
  texts[4] = version.productVersionText;
  texts[5] = version.fileVersionText;
}

void VersionNumbers(const KXMGVersionRefs& version, int32_t* (&numbers)[12]) {
  KXGVersionNumbers* blocks[3] = {version.assemblyVersion, version.productVersion, version.fileVersion};
  for (int i = 0; i < 3; ++i) {
    numbers[i * 4 + 0] = &blocks[i]->major;
    numbers[i * 4 + 1] = &blocks[i]->minor;
    numbers[i * 4 + 2] = &blocks[i]->build;
    numbers[i * 4 + 3] = &blocks[i]->revision;
  }
}

}  // namespace

HRESULT KXIGeneratorBaseImpl::WriteVersionProperties(KXIGeneratorPersist* persist, const KXMGVersionRefs& version) {
  CKX_String* texts[6];
  int32_t* numbers[12];
  VersionTexts(version, texts);
  VersionNumbers(version, numbers);
  for (int i = 0; i < 6; ++i) {
    if (!WriteStringProperty(persist, kVersionTextNames[i], HeldText(*texts[i]))) return KX_GEN_FAIL;
  }
  for (int i = 0; i < 12; ++i) {
    if (!WriteIntProperty(persist, kVersionNumberNames[i], *numbers[i])) return KX_GEN_FAIL;
  }
  return 0;
}

HRESULT KXIGeneratorBaseImpl::ReadVersionProperties(const wchar_t* text, int* consumed,
                                                    const KXMGVersionRefs& version) {
  if (!text || !consumed) return KX_GEN_FAIL;
  CKX_String* texts[6];
  int32_t* numbers[12];
  VersionTexts(version, texts);
  VersionNumbers(version, numbers);
  int offset = *consumed;
  for (int i = 0; i < 6; ++i) {
    int used = 0;
    if (!ReadStringProperty(text + offset, kVersionTextNames[i], texts[i], &used)) return KX_GEN_FAIL;
    offset += used;
  }
  for (int i = 0; i < 12; ++i) {
    int used = 0;
    if (!ReadIntProperty(text + offset, kVersionNumberNames[i], numbers[i], &used)) return KX_GEN_FAIL;
    offset += used;
  }
  *consumed = offset;
  return 0;
}

// ---- The project section.

HRESULT __stdcall KXIGeneratorBaseImpl::SaveUI(KXIGeneratorPersist* stream) {
  if (!stream) return KX_GEN_FAIL;
  std::wstring body;
  if (m_propertySheet) {
    for (const std::wstring& library : m_propertySheet->m_libraryPaths) body += L"L\t" + library + kLineEnd;
    for (const std::wstring& object : m_propertySheet->m_objectTexts) body += L"O\t" + object + kLineEnd;
  }
  wchar_t header[32] = {};
  swprintf(header, 32, L"GENBC%08d\r\n", static_cast<int>(body.size()));
  // A stream that takes fewer bytes than given fails the section: it would not read back.
  if (!WriteUnits(stream, header, 15)) return KX_GEN_FAIL;
  if (!WriteUnits(stream, body.data(), body.size())) return KX_GEN_FAIL;
  return 0;
}

HRESULT __stdcall KXIGeneratorBaseImpl::LoadUI(KXIGeneratorPersist* stream) {
  if (!stream) return KX_GEN_FAIL;
  wchar_t tag[6] = {};
  uint32_t got = 0;
  if (ReadUnits(stream, tag, 5, &got) == KX_GEN_FAIL || got != 5) return KX_GEN_FAIL;
  const bool ui = wcscmp(tag, L"GENUI") == 0;
  if (!ui && wcscmp(tag, L"GENBC") != 0) return KX_GEN_FAIL;
  wchar_t digits[9] = {};
  if (ReadUnits(stream, digits, 8, &got) == KX_GEN_FAIL || got != 8) return KX_GEN_FAIL;
  uint32_t length = 0;
  for (int i = 0; i < 8; ++i) {
    if (digits[i] < L'0' || digits[i] > L'9') return KX_GEN_FAIL;
    length = length * 10 + static_cast<uint32_t>(digits[i] - L'0');
  }
  wchar_t separator[2] = {};
  const uint32_t separatorLength = ui ? 1 : 2;
  const HRESULT separatorResult = ReadUnits(stream, separator, separatorLength, &got);
  if (separatorResult == KX_GEN_FAIL) return KX_GEN_FAIL;
  const bool separatorRead = separatorResult == 0 && got == separatorLength;
  if (length == 0) return 0;

  // The body in blocks, so a length the stream does not hold costs no more than it holds.
  std::wstring body;
  HRESULT bodyResult = 0;
  while (body.size() < length) {
    wchar_t block[4096];
    const uint32_t want = static_cast<uint32_t>(std::min<size_t>(4096, length - body.size()));
    bodyResult = ReadUnits(stream, block, want, &got);
    body.append(block, got);
    if (bodyResult != 0 || got < want) break;
  }
  if (separatorRead && bodyResult == 0 && body.size() == length) {
    if (!m_propertySheet) CreatePropertySheet();
    if (m_propertySheet) {
      std::vector<std::wstring> libraries;
      std::vector<std::wstring> objects;
      size_t start = 0;
      while (start < body.size()) {
        size_t end = body.find(L'\n', start);
        if (end == std::wstring::npos) end = body.size();
        std::wstring line = body.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        if (!line.empty() && (line[0] == L'L' || line[0] == L'O'))
          (line[0] == L'L' ? libraries : objects).push_back(line.size() > 2 ? line.substr(2) : std::wstring());
        start = end + 1;
      }
      m_propertySheet->ReplaceLists(libraries, objects);
    }
  }
  if (CheckProjectLibraries() != KX_GEN_FAIL) ApplyObjectList();
  return 0;
}

namespace {

std::wstring Lower(std::wstring text) {
  for (wchar_t& unit : text) unit = static_cast<wchar_t>(towlower(unit));
  return text;
}

// The target's library list (slot 8's ";"-joined text) as its entries.
std::vector<std::wstring> TargetLibraries(KXIClassLookup* target) {
  std::vector<std::wstring> libraries;
  KXIString* list = nullptr;
  if (FAILED(target->GetLibraryList(&list)) || !list) return libraries;
  const wchar_t* text = nullptr;
  list->GetText(&text);
  std::wstring all = text ? text : L"";
  list->Release();
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(L';', start);
    if (end == std::wstring::npos) end = all.size();
    if (end > start) libraries.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return libraries;
}

}  // namespace

HRESULT KXIGeneratorBaseImpl::CheckProjectLibraries() {
  if (!m_propertySheet || !m_propertySheet->m_listsLoaded || !m_host) return KX_GEN_FAIL;
  KXIClassLookup* target = nullptr;
  if (FAILED(m_host->GetClassLookup(&target)) || !target) return KX_GEN_FAIL;
  const std::vector<std::wstring> listed = TargetLibraries(target);
  target->Release();
  wchar_t current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  const std::wstring prefix = Lower(std::wstring(current) + L"\\");
  std::wstring missing;
  for (const std::wstring& library : m_propertySheet->m_libraryPaths) {
    const std::wstring wanted = Lower(library);
    bool present = false;
    for (const std::wstring& entry : listed) {
      const std::wstring have = Lower(entry);
      if (have == wanted || have == prefix + wanted) present = true;
    }
    if (!present) missing += L"\t" + library + kLineEnd;
  }
  if (!missing.empty()) {
    std::wstring caption = kxmg::LoadShareText(KXGS_IDS_PROPERTIES);
    if (caption.size() > 79) caption.resize(79);
    SyMessageBox(m_context, m_parentWindow, caption.c_str(), MB_ICONINFORMATION, h_KXBaseGenInstance,
                 KXGS_IDS_LIBRARIES_NOT_IN_LIST, missing.c_str());
  }
  return 0;
}

HRESULT KXIGeneratorBaseImpl::ApplyObjectList() {
  const std::vector<std::wstring> none;
  const std::vector<std::wstring>& objects = m_propertySheet ? m_propertySheet->m_objectTexts : none;
  if (objects.empty()) {
    SetObjects(nullptr, 0);
    return 0;
  }
  std::vector<KXIClassDef*> found;
  HRESULT result = KX_GEN_FAIL;
  KXIClassLookup* target = nullptr;
  if (m_host) result = m_host->GetClassLookup(&target);
  if (SUCCEEDED(result) && target) {
    for (const std::wstring& object : objects) {
      KXIString* name = nullptr;
      if (CreateKXIString(object.c_str(), &name) < 0 || !name) continue;
      KXIClassDef* definition = nullptr;
      if (SUCCEEDED(target->FindClass(name, &definition)) && definition) found.push_back(definition);
      name->Release();
    }
    target->Release();
  } else if (SUCCEEDED(result)) {
    result = KX_GEN_FAIL;
  }
  SetObjects(found.empty() ? nullptr : found.data(), static_cast<uint32_t>(found.size()));
  for (KXIClassDef* definition : found) definition->Release();
  return result;
}
