// Where the user's Git identity lives: credential.helper and the other configuration
// values, the Windows Credential Manager, the credentials file, and the credential step
// that answers libgit2 while it talks to a server.
#include <cstdio>
#include <cstring>

#include "git_internal.h"

namespace kxgit {

namespace {

// Reads key from one configuration file; "" when absent.
std::string ReadFileKey(int (*find)(git_buf*), const char* key) {
  git_buf path = GIT_BUF_INIT;
  std::string value;
  if (!find || !F().config_open_ondisk) return value;
  if (find(&path) == 0 && path.ptr && *path.ptr) {
    git_config* config = nullptr;
    if (F().config_open_ondisk(&config, path.ptr) == 0) {
      git_buf found = GIT_BUF_INIT;
      if (F().config_get_string_buf(&found, config, key) == 0 && found.ptr) value = found.ptr;
      F().buf_dispose(&found);
      F().config_free(config);
    }
  }
  F().buf_dispose(&path);
  return value;
}

// The credentials file's parts: git's store writes user, password and host percent-coded.
bool Unreserved(unsigned char c) { return isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~'; }

std::string Encode(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (Unreserved(c)) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      snprintf(hex, sizeof hex, "%%%02x", c);
      out += hex;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Decode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    int high, low;
    if (text[i] == '%' && i + 2 < text.size() + 0 && (high = HexDigit(text[i + 1])) >= 0 &&
        (low = HexDigit(text[i + 2])) >= 0) {
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

struct CredentialUrl {
  std::string scheme, user, password, host;
};

// scheme "://" [[user ":"] password "@"] host [/ path]; the parts percent-decoded.
int ParseCredentialUrl(const std::string& text, CredentialUrl& out) {
  out = CredentialUrl{};
  size_t sep = text.find("://");
  if (sep == std::string::npos) return -1;
  out.scheme = text.substr(0, sep);
  std::string rest = text.substr(sep + 3);
  rest = rest.substr(0, rest.find('/'));
  size_t at = rest.rfind('@');
  if (at != std::string::npos) {
    std::string credentials = rest.substr(0, at);
    size_t colon = credentials.find(':');
    if (colon != std::string::npos) {
      out.user = Decode(credentials.substr(0, colon));
      out.password = Decode(credentials.substr(colon + 1));
    } else {
      out.password = Decode(credentials);
    }
    rest = rest.substr(at + 1);
  }
  out.host = Decode(rest);
  return 0;
}

int BuildCredentialLine(const char* url, const char* user, const char* password, std::string& line) {
  CredentialUrl parts;
  if (ParseCredentialUrl(url, parts) != 0) return -1;
  const std::string u = !IsEmpty(user) ? user : parts.user;
  const std::string p = !IsEmpty(password) ? password : parts.password;
  line = parts.scheme + "://";
  if (!u.empty()) line += Encode(u) + ":";
  if (!p.empty()) line += Encode(p) + "@";
  line += Encode(parts.host);
  return 0;
}

int CredentialsFile(std::string& path) {
  std::string profile;
  if (UserProfile(profile) != 0) return -3;
  path = profile + "\\.git-credentials";
  return 0;
}

// The entries of the credentials file: white-space separated tokens. One longer than
// kLongest characters is kept as it is when the file is written back, and never matched.
std::vector<std::string> ReadEntries(const std::string& path) {
  std::vector<std::string> entries;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return entries;
  std::string token;
  for (int c; (c = fgetc(f)) != EOF;) {
    if (isspace(c)) {
      if (!token.empty()) entries.push_back(token);
      token.clear();
    } else {
      token += static_cast<char>(c);
    }
  }
  if (!token.empty()) entries.push_back(token);
  fclose(f);
  return entries;
}

int WriteEntries(const std::string& path, const std::vector<std::string>& entries) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return static_cast<int>(GetLastError());
  for (const std::string& entry : entries) {
    fwrite(entry.data(), 1, entry.size(), f);
    fputc('\n', f);
  }
  fclose(f);
  return 0;
}

bool SplitTarget(const std::wstring& name, std::wstring& scheme, std::wstring& user, std::wstring& host) {
  if (name.compare(0, 4, L"git:") != 0) return false;
  std::wstring rest = name.substr(4);
  size_t sep = rest.find(L"://");
  if (sep == std::wstring::npos) return false;
  scheme = rest.substr(0, sep);
  rest = rest.substr(sep + 3);
  size_t at = rest.rfind(L'@');
  user = at == std::wstring::npos ? L"" : rest.substr(0, at);
  host = at == std::wstring::npos ? rest : rest.substr(at + 1);
  return true;
}

bool MatchCredentialTarget(const std::wstring& target, const std::wstring& wanted) {
  std::wstring scheme, user, host;
  if (!SplitTarget(wanted, scheme, user, host)) return false;
  std::wstring rest = target;
  size_t colon = rest.find(L':');
  if (rest.substr(0, colon) != L"git") return false;
  if (colon == std::wstring::npos) return false;
  rest = rest.substr(colon + 1);
  size_t sep = rest.find(L"://");
  if (rest.substr(0, sep) != scheme) return false;
  if (sep == std::wstring::npos) return false;
  rest = rest.substr(sep + 3);
  size_t at = rest.rfind(L'@');
  if (at != std::wstring::npos) {
    if (rest.substr(0, at) != user) return false;
    rest = rest.substr(at + 1);
  }
  return rest.substr(0, rest.find(L'/')) == host;
}

void TakeCredential(const CREDENTIALW* credential, std::string& user, std::string& password) {
  if (credential->UserName) user = Utf16ToUtf8(credential->UserName, wcslen(credential->UserName));
  if (credential->CredentialBlob)
    password =
        Utf16ToUtf8(reinterpret_cast<const wchar_t*>(credential->CredentialBlob), credential->CredentialBlobSize / 2);
}

}  // namespace

int OpenConfig(git_repository* repository, git_config** out) {
  if (!F().config_open_ondisk) return -1;  // libgit2 not bound
  if (repository) return F().repository_config(out, repository);
  git_buf path = GIT_BUF_INIT;
  int result = F().config_find_global(&path);
  if (result == 0) result = F().config_open_ondisk(out, path.ptr);
  F().buf_dispose(&path);
  return result;
}

int SetConfig(git_repository* repository, const char* key, const char* value) {
  git_config* config = nullptr;
  int result = OpenConfig(repository, &config);
  if (result < 0) return result;
  result = F().config_set_string(config, key, value);
  F().config_free(config);
  return result;
}

static int DeleteConfig(git_repository* repository, const char* key) {
  git_config* config = nullptr;
  int result = OpenConfig(repository, &config);
  if (result < 0) return result;
  result = F().config_delete_entry(config, key);
  F().config_free(config);
  return result;
}

static int GetConfig(git_repository* repository, const char* key, std::string& value) {
  git_config* config = nullptr;
  int result = OpenConfig(repository, &config);
  if (result < 0) return result;
  git_buf found = GIT_BUF_INIT;
  result = F().config_get_string_buf(&found, config, key);
  if (result == 0) value = found.ptr ? found.ptr : "";
  F().buf_dispose(&found);
  F().config_free(config);
  return result;
}

int ReadCredentialHelper(git_repository* repository, std::string& value) {
  value = ReadFileKey(F().config_find_programdata, "credential.helper");
  if (value.empty()) value = ReadFileKey(F().config_find_global, "credential.helper");
  if (value.empty() && repository && F().repository_config) {
    git_config* config = nullptr;
    int result = F().repository_config(&config, repository);
    if (result < 0) return result;
    git_buf found = GIT_BUF_INIT;
    if (F().config_get_string_buf(&found, config, "credential.helper") == 0 && found.ptr) value = found.ptr;
    F().buf_dispose(&found);
    F().config_free(config);
  }
  return value.empty() ? -3 : 0;
}

void SetHelperFlags(const std::string& value) {
  S().wincred = value == "wincred";
  S().store = value == "store";
  S().manager = value == "manager";
}

int GlobalHelperIsEmpty() {
  std::string value;
  int result = GetConfig(nullptr, "credential.helper", value);
  if (result == GIT_ENOTFOUND) return 1;
  if (result < 0) return result;
  return value.empty() ? 1 : 0;
}

int ReadOriginUrl(git_repository* repository, std::string& url) {
  if (!repository) return -3;
  if (!F().repository_config) return -1;
  git_config* config = nullptr;
  int result = F().repository_config(&config, repository);
  if (result < 0) return result;
  git_buf found = GIT_BUF_INIT;
  result = F().config_get_string_buf(&found, config, "remote.origin.url") == 0 && found.ptr && *found.ptr ? 0 : -3;
  if (result == 0) url = found.ptr;
  F().buf_dispose(&found);
  F().config_free(config);
  return result;
}

std::wstring CredentialTargetName(const char* user, const char* url, bool includeUser) {
  if (IsEmpty(url)) return {};
  std::string text(url);
  size_t sep = text.find("://");
  if (sep == std::string::npos) return {};
  std::string name = "git:" + text.substr(0, sep) + "://";
  std::string rest = text.substr(sep + 3);
  std::string authority = rest.substr(0, rest.find('/'));
  size_t at = authority.find('@');
  if (at != std::string::npos) {
    std::string own = authority.substr(0, at);
    name += own.substr(0, own.find(':')) + "@";
    authority = authority.substr(at + 1);
  } else if (includeUser && !IsEmpty(user)) {
    name += std::string(user) + "@";
  }
  name += authority;
  std::wstring wide = Utf8ToUtf16(name);
  return wide.size() > kLongest ? std::wstring() : wide;
}

int WriteWindowsCredential(const char* url, const char* user, const char* password, bool includeUser) {
  if (!S().credWrite || IsEmpty(url)) return -1;
  std::wstring target = CredentialTargetName(user, url, includeUser);
  if (target.empty()) return -1;
  std::wstring wuser = Utf8ToUtf16(user ? user : "");
  std::wstring wpassword = Utf8ToUtf16(password ? password : "");
  wchar_t comment[] = L"saved by git-credential-wincred";
  CREDENTIALW record{};
  record.Type = CRED_TYPE_GENERIC;
  record.TargetName = target.data();
  record.Comment = comment;
  record.CredentialBlobSize = static_cast<DWORD>(wpassword.size() * 2);
  record.CredentialBlob = reinterpret_cast<LPBYTE>(wpassword.data());
  record.Persist = CRED_PERSIST_LOCAL_MACHINE;
  record.UserName = wuser.data();
  BOOL ok = S().credWrite(&record, 0);
  SecureZeroMemory(wpassword.data(), wpassword.size() * 2);
  return ok ? 0 : -1;
}

int ReadWindowsCredential(const char* url, std::string& user, std::string& password) {
  if (!S().credEnumerate || !S().credFree || IsEmpty(url)) return -1;
  DWORD count = 0;
  PCREDENTIALW* list = nullptr;
  if (!S().credEnumerate(L"git:*", 0, &count, &list) || !list) return -1;
  const std::wstring wanted = CredentialTargetName(nullptr, url, false);
  for (DWORD i = 0; i < count; ++i) {
    if (list[i]->TargetName && wanted == list[i]->TargetName) {
      TakeCredential(list[i], user, password);
      break;
    }
  }
  if (user.empty() || password.empty()) {
    for (DWORD i = 0; i < count; ++i) {
      if (list[i]->TargetName && MatchCredentialTarget(list[i]->TargetName, wanted)) {
        TakeCredential(list[i], user, password);
        break;
      }
    }
  }
  S().credFree(list);
  return 0;
}

int DeleteWindowsCredential(const char* url) {
  if (!S().credEnumerate || !S().credDelete || !S().credFree || IsEmpty(url)) return -1;
  DWORD count = 0;
  PCREDENTIALW* list = nullptr;
  if (!S().credEnumerate(L"git:*", 0, &count, &list) || !list) return -1;
  const std::wstring wanted = CredentialTargetName(nullptr, url, false);
  for (DWORD i = 0; i < count; ++i)
    if (list[i]->TargetName && wanted == list[i]->TargetName) S().credDelete(list[i]->TargetName, list[i]->Type, 0);
  S().credFree(list);
  return 0;
}

int LookupFileCredential(const char* url, std::string& user, std::string& password) {
  if (IsEmpty(url)) return -1;
  std::string path;
  if (CredentialsFile(path) != 0) return -3;
  CredentialUrl wanted;
  ParseCredentialUrl(url, wanted);
  for (const std::string& entry : ReadEntries(path)) {
    CredentialUrl parts;
    if (entry.size() <= kLongest && ParseCredentialUrl(entry, parts) == 0 && parts.scheme == wanted.scheme &&
        parts.host == wanted.host) {
      user = parts.user;
      password = parts.password;
      break;
    }
  }
  return 0;
}

int StoreFileCredential(const char* url, const char* user, const char* password) {
  if (IsEmpty(url) || (IsEmpty(user) && IsEmpty(password))) return -1;
  std::string path, line;
  if (CredentialsFile(path) != 0) return -3;
  if (BuildCredentialLine(url, user, password, line) != 0 || line.size() > kLongest) return -1;
  std::vector<std::string> entries = ReadEntries(path);
  for (const std::string& entry : entries)
    if (entry == line) return WriteEntries(path, entries);
  entries.insert(entries.begin(), line);
  return WriteEntries(path, entries);
}

int EraseFileCredential(const char* url, const char* user, const char* password) {
  if (IsEmpty(url) || (IsEmpty(user) && IsEmpty(password))) return -1;
  std::string path, line;
  if (CredentialsFile(path) != 0) return -3;
  if (BuildCredentialLine(url, user, password, line) != 0) return -1;
  std::vector<std::string> entries = ReadEntries(path);
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (*it == line) {
      entries.erase(it);
      break;
    }
  }
  return WriteEntries(path, entries);
}

int SupplyCredentials(git_credential** out, const char* url, const char*, unsigned, void*) {
  State& s = S();
  if (!s.table.cred_userpass_plaintext_new) return -1;
  // A second request in one operation: the pair offered was rejected; offer none again.
  if (++s.requests > 1) {
    s.rejected = true;
    return -1;
  }
  if (!*s.user && !*s.password) {
    std::string user, password;
    if (s.wincred || s.manager) ReadWindowsCredential(url, user, password);
    if (user.empty() && password.empty() && s.store) LookupFileCredential(url, user, password);
    if (user.empty() && password.empty()) return -1;
    Remember(s.user, user.c_str());
    Remember(s.password, password.c_str());
    SecureZeroMemory(password.data(), password.size());
  }
  return s.table.cred_userpass_plaintext_new(out, s.user, s.password);
}

int ClassifyRemoteError(int result, bool& authentication) {
  authentication = false;
  if (S().rejected) {
    authentication = true;
    return -301;
  }
  const git_error* error = T().err_last ? T().err_last() : nullptr;
  if (!error || !error->message) return -1;
  if (strstr(error->message, "redirects")) {
    authentication = true;
    return -301;
  }
  if (strstr(error->message, "404")) return -302;
  return result;
}

void EraseRemembered(const char* url) {
  if (S().wincred || S().manager) DeleteWindowsCredential(url);
  if (S().store) EraseFileCredential(url, S().user, S().password);
}

}  // namespace kxgit

using namespace kxgit;

extern "C" {

int savecredconfig(git_repository* repository, const char* helper) {
  if (IsEmpty(helper)) return -1;
  return SetConfig(repository, "credential.helper", helper);
}

int deletecredentry(git_repository* repository) { return DeleteConfig(repository, "credential.helper"); }

int setproxy(git_repository* repository, const char* host, const char* port, const char* user, const char* password) {
  if (IsEmpty(host)) return -1;
  std::string value = "http://";
  if (!IsEmpty(user)) value += std::string(user) + "@";
  value += host;
  if (!IsEmpty(port)) value += std::string(":") + port;
  // The password goes to the Credential Manager, never into the configuration file.
  const std::string proxyUrl = std::string("http://") + host + (IsEmpty(port) ? "" : std::string(":") + port);
  if (!IsEmpty(password)) {
    if (WriteWindowsCredential(proxyUrl.c_str(), user ? user : "", password, false) != 0) return -1;
  } else {
    DeleteWindowsCredential(proxyUrl.c_str());
  }
  return SetConfig(repository, "http.proxy", value.c_str());
}

int getproxy(git_repository* repository, char* host, int hostSize, char* port, int portSize, char* user, int userSize,
             char* password) {
  std::string value;
  if (GetConfig(repository, "http.proxy", value) != 0 || value.empty()) return -3;
  size_t sep = value.find("://");
  std::string text = sep == std::string::npos ? value : value.substr(sep + 3);
  size_t at = text.find('@'), c = text.find(':'), last = text.rfind(':');
  std::string hostPart = text;
  std::string foundUser, foundPassword;
  if (at != std::string::npos) {
    // "user@host": the user alone (the password is in the Credential Manager); a value with
    // "user:password@" written elsewhere still gives both.
    hostPart = text.substr(at + 1);
    if (c != std::string::npos && c < at) {
      foundUser = text.substr(0, c);
      foundPassword = text.substr(c + 1, at - c - 1);
    } else {
      foundUser = text.substr(0, at);
    }
  } else if (c != std::string::npos && c != last) {
    foundUser = text.substr(0, c);
    hostPart = text.substr(c + 1);
  }
  size_t colon = hostPart.find(':');
  const std::string foundHost = hostPart.substr(0, colon);
  const std::string foundPort = colon == std::string::npos ? "" : hostPart.substr(colon + 1);
  if (foundPassword.empty()) {
    // The password kept for this proxy in the Credential Manager.
    std::string keptUser;
    const std::string proxyUrl = "http://" + hostPart;
    ReadWindowsCredential(proxyUrl.c_str(), keptUser, foundPassword);
  }
  CopyOut(host, hostSize, foundHost);
  CopyOut(port, portSize, foundPort);
  CopyOut(user, userSize, foundUser);
  CopyOut(password, static_cast<int>(kBuffer), foundPassword);
  SecureZeroMemory(foundPassword.data(), foundPassword.size());
  return 0;
}

int deleteporxyconfig(git_repository* repository) { return DeleteConfig(repository, "http.proxy"); }

int savesignatureconfig(git_repository* repository, const char* name, const char* email) {
  if (IsEmpty(name) || IsEmpty(email)) return -1;
  int result = SetConfig(repository, "user.name", name);
  if (result < 0) return result;
  return SetConfig(repository, "user.email", email);
}

int getsignatureconfig(git_repository* repository, char* name, int nameSize, char* email) {
  std::string n, e;
  if (GetConfig(repository, "user.name", n) != 0 || n.empty()) return -3;
  if (GetConfig(repository, "user.email", e) != 0 || e.empty()) return -3;
  CopyOut(name, nameSize, n);
  CopyOut(email, static_cast<int>(kBuffer), e);
  return 0;
}

int deletesignatureconfig(git_repository* repository) {
  int result = DeleteConfig(repository, "user.name");
  if (result < 0) return result;
  return DeleteConfig(repository, "user.email");
}

int setserverinfo(git_repository* repository, const char* url, const char* user, const char* password) {
  if (!repository || IsEmpty(url) || (IsEmpty(user) && IsEmpty(password))) return 0;
  int result = SetConfig(repository, "remote.origin.url", url);
  if (result < 0) return result;
  result = WriteWindowsCredential(url, user, password, false);
  if (result < 0) return result;
  // The user's own helper stays; without one the Credential Manager becomes the helper.
  int empty = GlobalHelperIsEmpty();
  if (empty < 0) return empty;
  return SetConfig(empty ? nullptr : repository, "credential.helper", "manager");
}

int getserverinfo(git_repository* repository, char* url, int urlSize, char* user, int userSize, char* password) {
  if (!repository) return -1;
  std::string origin;
  int result = ReadOriginUrl(repository, origin);
  std::string text;
  if (result == 0) {
    CopyOut(url, urlSize, origin);
    text = origin;
  } else if (url && urlSize > 0) {
    text.assign(url, strnlen(url, static_cast<size_t>(urlSize)));
  }
  std::string helper;
  ReadCredentialHelper(repository, helper);
  SetHelperFlags(helper);
  std::string foundUser, foundPassword;
  if (S().wincred || S().manager || !text.empty())
    result = ReadWindowsCredential(text.c_str(), foundUser, foundPassword);
  if (S().store || !text.empty()) {
    std::string fileUser, filePassword;
    result = LookupFileCredential(text.c_str(), fileUser, filePassword);
    if (!fileUser.empty() || !filePassword.empty()) {
      foundUser = fileUser;
      foundPassword = filePassword;
    }
  }
  if (!foundUser.empty()) CopyOut(user, userSize, foundUser);
  if (!foundPassword.empty()) CopyOut(password, static_cast<int>(kBuffer), foundPassword);
  SecureZeroMemory(foundPassword.data(), foundPassword.size());
  return result;
}

}  // extern "C"
