// Database profiles: secrets, alias look-ups, shared profiles and profile files.
#include "profiles/db_profile.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "base/module_state.h"
#include "base/secret_codec.h"
#include "profiles/db_profile_manager.h"
#include "profiles/db_secrets.h"
#include "profiles/profile_file.h"

namespace kxsrv {

namespace {

constexpr wchar_t kShared[] = L" (Shared)";
constexpr wchar_t kMarker[] = L"NewLogic";
constexpr size_t kSectionLimit = 511;

// The keys a profile section is read with, in order, and whether each may hold a secret.
struct FileKey {
  const wchar_t* name;
  bool secret;
};
constexpr FileKey kFileKeys[] = {
    {L"DBMS", false},  {L"Database", false},   {L"UserId", false},     {L"DatabasePassword", true},
    {L"LogId", false}, {L"LogPassword", true}, {L"ServerName", false}, {L"DBParm", true},
    {L"Lock", false},  {L"Prompt", false},     {L"AutoCommit", false},
};

std::wstring AutoCommitValue(const std::wstring& text) {
  return _wcsicmp(text.c_str(), L"true") == 0 || _wcsicmp(text.c_str(), L"yes") == 0 || text == L"1" ? L"1" : L"0";
}

// A text a line "KEY=VALUE" or a section header holds unchanged.
bool FitsALine(const std::wstring& text) { return text.find_first_of(L"\r\n") == std::wstring::npos; }

}  // namespace

CDBProfile::CDBProfile(const wchar_t* name, IKcRegKey* store) : CProfile(name, store) {}

std::optional<std::wstring> CDBProfile::Code(const std::wstring& text, int mode, bool encrypt) {
  // An empty secret stays empty in every coding.
  if (text.empty()) return std::wstring();
  if (mode != 0 && mode != 1) mode = cryptor_ ? 2 : 1;
  if (mode == 0 || mode == 1) {
    if (encrypt) return mode == 0 ? EncodeSecret0(text) : EncodeSecret1(text);
    return mode == 0 ? DecodeSecret0(text) : DecodeSecret1(text);
  }
  IKcString* coded = encrypt ? EncryptText(text.c_str(), 2) : DecryptText(text.c_str(), 2);
  if (!coded) return std::nullopt;
  std::wstring result = TextOf(coded);
  coded->Release();
  return result;
}

IKcString* CDBProfile::CodeProperty(IKcString* name, IKcString* value, int mode, bool encrypt) {
  if (!name || !value) {
    if (value) value->AddRef();
    return value;
  }
  std::optional<std::wstring> coded;
  bool applies = false;
  try {
    coded = CodeSecret(TextOf(name), TextOf(value), [&](const std::wstring& secret) {
      applies = true;
      return Code(secret, mode, encrypt);
    });
  } catch (...) {
    return nullptr;
  }
  if (!applies) {
    value->AddRef();
    return value;
  }
  // A secret that does not code gives nothing: the base then refuses to store it.
  return coded ? MakeString(coded->c_str()) : nullptr;
}

STDMETHODIMP_(int) CDBProfile::IsSecretProperty(IKcString* name, IKcString* value) {
  if (!name) return 0;
  return HoldsSecret(TextOf(name), TextOf(value)) ? 1 : 0;
}

STDMETHODIMP_(IKcString*) CDBProfile::EncryptProperty(IKcString* name, IKcString* value, int mode) {
  return CodeProperty(name, value, mode, true);
}

STDMETHODIMP_(IKcString*) CDBProfile::DecryptProperty(IKcString* name, IKcString* value, int mode) {
  return CodeProperty(name, value, mode, false);
}

IKcString* CDBProfile::EncryptValue(const wchar_t* name, const wchar_t* value) {
  IKcString* nameObject = MakeString(name);
  IKcString* valueObject = MakeString(value);
  IKcString* coded = nameObject && valueObject ? EncryptProperty(nameObject, valueObject, 2) : nullptr;
  ReleaseObject(nameObject);
  ReleaseObject(valueObject);
  return coded;
}

IKcString* CDBProfile::DecryptValue(const wchar_t* name, const wchar_t* value) {
  IKcString* nameObject = MakeString(name);
  IKcString* valueObject = MakeString(value);
  IKcString* coded = nameObject && valueObject ? DecryptProperty(nameObject, valueObject, 2) : nullptr;
  ReleaseObject(nameObject);
  ReleaseObject(valueObject);
  return coded;
}

int CDBProfile::IsShared() const {
  // The name first: asking the loader for a module that is not there is slow.
  return name_ && wcsstr(TextOf(name_), kShared) && IsKxHost() ? 1 : 0;
}

STDMETHODIMP CDBProfile::GetProperty(int kind, const wchar_t* name, IKcString** value) {
  if (Empty(name) || !value) return E_INVALIDARG;
  if (kind != KX_PROFILE_KIND_ALIAS || IsQendraHost()) return CProfile::GetProperty(kind, name, value);
  *value = nullptr;
  try {
    auto read = [this](const wchar_t* property) -> std::optional<std::wstring> {
      auto it = Find(property);
      if (it == properties_.end()) return std::nullopt;
      return it->value;
    };
    const std::optional<std::wstring> dbms = read(kDbms);
    const AliasAnswer answer = ResolveAlias(dbms ? *dbms : std::wstring(), name, read);
    if (!answer.answered) return CProfile::GetProperty(0, name, value);
    if (!answer.text) return CProfile::GetProperty(0, answer.property.c_str(), value);
    return KcStringCreate(answer.text->c_str(), value);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

STDMETHODIMP CDBProfile::Load() {
  if (!IsShared()) return CProfile::Load();
  ClearProperties();
  IDBProfileManager* store = nullptr;
  HRESULT status = KxsCreateDBProfileManager(&store);
  if (FAILED(status)) return status;
  IKcString* path = nullptr;
  status = store->GetSetting(L"SharedIni", &path);
  store->Release();
  if (FAILED(status) || !path) {
    ReleaseObject(path);
    return FAILED(status) ? status : E_FAIL;
  }
  status = ReadFromFile(TextOf(path), 1, 1);
  path->Release();
  return status;
}

STDMETHODIMP CDBProfile::Save(int replace) {
  if (IsShared()) return E_FAIL;
  return CProfile::Save(replace);
}

STDMETHODIMP CDBProfile::Delete() {
  if (IsShared()) return E_FAIL;
  return CProfile::Delete();
}

HRESULT CDBProfile::ReadFromFile(const wchar_t* file, int usePrefix, int readMarker) {
  ClearProperties();
  if (!IsKxHost()) return E_FAIL;
  if (Empty(file)) return E_INVALIDARG;
  if (!name_) return E_FAIL;
  try {
    std::wstring profile = NameText();
    const size_t shared = profile.find(kShared);
    if (shared != std::wstring::npos) profile.resize(shared);
    std::wstring section = (usePrefix == 1 ? L"Profile " : L"") + profile;
    if (section.size() > kSectionLimit) section.resize(kSectionLimit);

    int mode = 0;
    if (transferMode_ || readMarker) {
      const std::wstring marker = ReadProfileKey(file, section.c_str(), kMarker);
      if (_wcsicmp(marker.c_str(), L"HBX") == 0) mode = 2;
    }
    HRESULT result = E_FAIL;
    for (const FileKey& key : kFileKeys) {
      std::wstring value = ReadProfileKey(file, section.c_str(), key.name);
      if (value.empty()) continue;
      if (wcscmp(key.name, kDbms) == 0) result = S_OK;
      if (wcscmp(key.name, L"AutoCommit") == 0) value = AutoCommitValue(value);
      if (!key.secret) {
        SetPropertyWithFlag(key.name, value.c_str(), 0);
        continue;
      }
      IKcString* coded = nullptr;
      int flag = 0;
      if (transferMode_ && mode != 2) {
        coded = EncryptValue(key.name, value.c_str());
      } else if (readMarker && mode == 2) {
        coded = DecryptValue(key.name, value.c_str());
        flag = 1;
      }
      if (coded && *TextOf(coded)) {
        SetPropertyWithFlag(key.name, TextOf(coded), flag);
      } else {
        SetPropertyWithFlag(key.name, value.c_str(), 0);
      }
      ReleaseObject(coded);
    }
    return result;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT CDBProfile::WriteToFile(const wchar_t* file, int replace, int usePrefix, int useOwnWriter) {
  if (!IsKxHost()) return E_FAIL;
  if (Empty(file)) return E_INVALIDARG;
  if (!name_) return E_FAIL;
  try {
    const std::wstring name = NameText();
    // A line break or bracket in the name, or a line break in a value, would end its
    // line and start another that reads back as something else.
    if (!FitsALine(name) || name.find_first_of(L"[]") != std::wstring::npos) return E_INVALIDARG;
    for (const Entry& entry : properties_) {
      if (entry.name.empty() || !FitsALine(entry.name) || !FitsALine(entry.value) ||
          entry.name.find(L'=') != std::wstring::npos || entry.name.front() == L'[' || entry.name.front() == L';')
        return E_INVALIDARG;
    }
    const int kind = ProfileFileKind(file);
    const bool own = kind == 2 || (kind == 0 && useOwnWriter);

    std::wstring list = ReadProfileKey(file, kProfileListSection, kProfileListKey);
    if (list.empty()) {
      list = name;
    } else if (!ProfileListHolds(list, name)) {
      list += L", " + name;
    } else if (replace == 0) {
      return KX_PROFILE_E_EXISTS;
    }
    const std::wstring section = (usePrefix == 1 ? L"Profile " : L"") + name;

    std::vector<std::pair<std::wstring, std::wstring>> lines;
    for (const Entry& entry : properties_) {
      std::wstring value = entry.value;
      if (entry.flag && !value.empty()) {
        IKcString* coded = EncryptValue(entry.name.c_str(), value.c_str());
        if (!coded) return E_FAIL;
        value = TextOf(coded);
        coded->Release();
      }
      lines.emplace_back(entry.name, std::move(value));
    }

    if (own) {
      HRESULT status =
          WriteUtf16Section(file, kProfileListSection, std::wstring(kProfileListKey) + L"=" + list + L"\r\n");
      if (FAILED(status)) return status;
      std::wstring text;
      text.reserve(20480);
      for (const auto& line : lines) text += line.first + L"=" + line.second + L"\r\n";
      return WriteUtf16Section(file, section.c_str(), text);
    }
    if (!WritePrivateProfileStringW(kProfileListSection, kProfileListKey, list.c_str(), file))
      return HRESULT_FROM_WIN32(GetLastError());
    for (const auto& line : lines) {
      if (!WritePrivateProfileStringW(section.c_str(), line.first.c_str(), line.second.c_str(), file))
        return HRESULT_FROM_WIN32(GetLastError());
    }
    // The Windows functions keep the file in a cache: written through now.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, file);
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace kxsrv
