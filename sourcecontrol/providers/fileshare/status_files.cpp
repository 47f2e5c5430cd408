// The ".prp" status file beside each archive copy: its bytes, its transitions and the
// statuses read from it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fileshare_internal.h"

namespace fileshare {

namespace {

constexpr DWORD kStatusBytes = 300;

bool ReadAtMost(HANDLE file, DWORD limit, std::string* bytes) {
  bytes->assign(limit, '\0');
  DWORD read = 0;
  if (!ReadFile(file, bytes->data(), limit, &read, nullptr)) return false;
  bytes->resize(read);
  return true;
}

bool WriteAll(HANDLE file, const std::string& bytes) {
  DWORD written = 0;
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
}

void TrimTrailingBlanks(std::string* text) {
  while (!text->empty() && text->back() == ' ') text->pop_back();
}

// The status file opened for reading and writing, with no sharing, after it was made
// writable (twice when the first try fails).
HANDLE OpenForUpdate(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  for (int attempt = 0; attempt < 2 && attributes != INVALID_FILE_ATTRIBUTES; ++attempt) {
    MakeWritable(path);
    attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY)) break;
  }
  return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// The open file made read-only (keeping ARCHIVE) through its handle, which saves opening it
// once more by name; false when that could not be done.
bool MakeReadOnlyThrough(HANDLE file) {
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) return false;
  const DWORD wanted = FILE_ATTRIBUTE_READONLY | (basic.FileAttributes & FILE_ATTRIBUTE_ARCHIVE);
  if (basic.FileAttributes == wanted) return true;
  FILE_BASIC_INFO change{};
  change.FileAttributes = wanted;
  return SetFileInformationByHandle(file, FileBasicInfo, &change, sizeof change) != FALSE;
}

bool CopyOverArchive(const std::string& localFile, const std::string& archive) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    MakeWritable(archive);
    if (CopyFileA(localFile.c_str(), archive.c_str(), FALSE)) return true;
  }
  return false;
}

}  // namespace

StatusContent ParseStatus(const std::string& bytes) {
  StatusContent content;
  const size_t cr = bytes.find('\r');
  const std::string first = bytes.substr(0, cr);
  if (!first.empty() && first[0] == '1') {
    content.checkedOut = true;
    content.user = first.substr(1);
    content.user.resize(strlen(content.user.c_str()));
    TrimTrailingBlanks(&content.user);
  }
  const size_t lineEnd = bytes.find("\r\n");
  if (lineEnd != std::string::npos) {
    content.hasSecondLine = true;
    content.secondLine = bytes.substr(lineEnd + 2);
  }
  content.revision = content.secondLine.substr(0, content.secondLine.find(' '));
  content.revision.resize(strlen(content.revision.c_str()));
  if (content.revision.empty()) content.revision.assign(1, '0');
  return content;
}

std::string NowText() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[64];
  snprintf(text, sizeof text, "%02ld/%02ld/%04ld %02ld:%02ld:%02ld", static_cast<long>(now.wMonth),
           static_cast<long>(now.wDay), static_cast<long>(now.wYear), static_cast<long>(now.wHour),
           static_cast<long>(now.wMinute), static_cast<long>(now.wSecond));
  return text;
}

SCCRTN RunTransition(ProviderContext& context, Transition transition, const std::string& archive,
                     const std::string& localFile) {
  const std::string path = archive + ".prp";
  if (transition == Transition::Add) {
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return SCC_E_ACCESSFAILURE;
    const bool written = WriteAll(file, "0\r\n1 " + NowText());
    CloseHandle(file);
    MakeReadOnly(path);
    return written ? SCC_OK : SCC_E_ACCESSFAILURE;
  }
  HANDLE file = OpenForUpdate(path);
  if (file == INVALID_HANDLE_VALUE) {
    MakeReadOnly(path);
    return SCC_E_ACCESSFAILURE;
  }
  SCCRTN result = SCC_OK;
  std::string bytes, replacement;
  if (!ReadAtMost(file, kStatusBytes, &bytes)) {
    result = SCC_E_ACCESSFAILURE;
  } else {
    const StatusContent old = ParseStatus(bytes);
    const bool heldByUser = old.checkedOut && old.user == context.user;
    const std::string rest = old.hasSecondLine ? "\r\n" + old.secondLine : "";
    switch (transition) {
      case Transition::Checkout:
        if (!bytes.empty() && bytes[0] == '0') {
          replacement.assign(1, '1').append(context.user).append(1, '\0').append(rest);
        } else {
          result = SCC_E_ALREADYCHECKEDOUT;
        }
        break;
      case Transition::Checkin:
        if (!heldByUser) result = SCC_E_NOTCHECKEDOUT;
        else if (!CopyOverArchive(localFile, archive)) result = SCC_E_ACCESSFAILURE;
        else replacement = "0\r\n" + std::to_string(strtol(old.revision.c_str(), nullptr, 10) + 1) + " " + NowText();
        MakeReadOnly(archive);
        break;
      case Transition::Undo:
        if (heldByUser) replacement = "0" + rest;
        else result = SCC_E_NOTCHECKEDOUT;
        break;
      case Transition::Add:
        break;
    }
  }
  if (result == SCC_OK && (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
                           !WriteAll(file, replacement) || !SetEndOfFile(file)))
    result = SCC_E_ACCESSFAILURE;
  const bool readOnly = MakeReadOnlyThrough(file);
  CloseHandle(file);
  if (!readOnly) MakeReadOnly(path);
  return result;
}

long QueryStatus(ProviderContext& context, const std::string& archive, bool* failed, std::string* revision) {
  *failed = false;
  revision->clear();
  const std::string path = archive + ".prp";
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_DRIVE)
      return SCC_STATUS_NOTCONTROLLED;
    *failed = true;
    return SCC_STATUS_INVALID;
  }
  std::string bytes;
  const bool read = ReadAtMost(file, kStatusBytes, &bytes);
  CloseHandle(file);
  if (!read) {
    *failed = true;
    return SCC_STATUS_CONTROLLED;
  }
  const StatusContent content = ParseStatus(bytes);
  *revision = content.revision;
  if (!content.checkedOut) return SCC_STATUS_CONTROLLED;
  return content.user == context.user ? SCC_STATUS_CONTROLLED | SCC_STATUS_OUTBYUSER
                                      : SCC_STATUS_CONTROLLED | SCC_STATUS_OUTOTHER;
}

bool PopulateStatus(ProviderContext& context, const std::string& statusFile, long* status) {
  *status = 0;
  HANDLE file =
      CreateFileA(statusFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string bytes;
  const bool read = ReadAtMost(file, 33, &bytes);
  CloseHandle(file);
  if (!read) return false;
  *status = SCC_STATUS_CONTROLLED;
  if (!bytes.empty() && bytes[0] == '1') {
    std::string name = bytes.substr(1);
    name = name.substr(0, name.find_first_of(std::string("\r\0", 2)));
    TrimTrailingBlanks(&name);
    *status |=
        lstrcmpA(name.c_str(), context.user) == 0 ? SCC_STATUS_CHECKEDOUT | SCC_STATUS_OUTBYUSER : SCC_STATUS_OUTOTHER;
  }
  return true;
}

}  // namespace fileshare
