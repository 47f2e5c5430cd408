// Whether a local file or a library entry differs from the version under source
// control: the provider's quick comparison, the out-of-date bit, the versions, and a
// comparison of an entry's text with a file. Also the writer of provider texts to local
// files.
#include <objbase.h>

#include <cwchar>

#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "sourcecontrol_internal.h"

namespace kxscc {

namespace {

// The longest file whose text is compared; a longer one counts as different.
constexpr uint64_t kLargestCompared = 256ull * 1024 * 1024;

// A library entry's body as UTF-16 text; false when the library or entry is missing.
bool ReadEntryText(const wchar_t* library, const wchar_t* entry, std::wstring& text) {
  KCPOOL pool = KcPoolCreate(0);
  if (!pool) return false;
  bool read = false;
  KCLIB handle = KcLibOpen(pool, library, KC_LIB_READ, 0);
  if (handle) {
    if (KcLibEntryOpen(handle, entry, KC_LIB_READ, nullptr) == 0) {
      std::string bytes;
      char chunk[65536];
      int n = 0;
      while ((n = KcLibEntryRead(handle, chunk, sizeof chunk)) > 0) bytes.append(chunk, n);
      KcLibEntryClose(handle);
      // The read loop ends with 0 at the end of the entry and with a negative number on an error.
      // Only the first counts, so a partly read entry is never compared.
      if (n == 0) {
        // Two bytes make one character; an odd last byte is dropped.
        text.assign(bytes.size() / 2, L'\0');
        if (!text.empty()) memcpy(text.data(), bytes.data(), text.size() * 2);
        read = true;
      }
    }
    KcLibClose(handle);
  }
  KcPoolDestroy(pool);
  return read;
}

}  // namespace

// Returns 1 for no difference, 2 for a difference and -1 when the provider gave no verdict. Mode 1
// passes the comparison flags, while mode 0 passes none and reports more failures to the user. The
// shared pointer keeps the session alive during the provider call.
int Engine::ProviderDiff(const wchar_t* file, bool deleteAfterwards, int mode) {
  std::shared_ptr<SMS_Session> session = Session();
  if (!session || !session->provider || !file) return -1;
  SMS_Provider& provider = *session->provider;
  int result = -1;
  auto diff = provider.Get<SccDiffFn>(kSccDiff);
  // Both the function and the capability bit are required. Without them the result stays -1, but
  // the deletion at the end still takes place.
  if (diff && (provider.capabilities & SCC_CAP_DIFF)) {
    const std::string name = ProviderNames(1, &file)[0];
    const long flags = mode == 1 ? (provider.sccName == L"MKS Source Integrity" ? 0x10 : 0x14) : 0;
    const DWORD started = GetTickCount();
    const long rc = diff(provider.context, GetActiveWindow(), name.c_str(), flags, nullptr);
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x00000100
    // gives 512 milliseconds.
    const DWORD took = GetTickCount() - started;
    UINT id = 0;
    if (rc == SCC_OK) result = 1;
    else if (rc == SCC_I_FILEDIFFERS) result = 2;
    else if (rc == SCC_E_FILENOTCONTROLLED) WriteMessage(log_, 1, 1, 7034, L"SccDiff()");
    else
      id = rc == SCC_E_FILENOTEXIST ? 7058 : rc == SCC_E_NOTAUTHORIZED ? 7013 : rc == SCC_E_ACCESSFAILURE ? 7030 : 7014;
    if (settings_.logLevel >= 2)
      WriteLog(log_, (L"SccDiff(" + std::wstring(file) + L"):   RC=" + std::to_wstring(rc)).c_str(), 2, 3);
    if (mode == 0 && id) {
      if (id == 7058) WriteMessage(log_, 1, 1, id, file);
      else WriteMessage(log_, 1, 1, id, L"SccDiff()");
    }
    if (mode == 0 && (provider.sccName == L"PVCS" || provider.sccName == L"MKS Source Integrity") && took < 3000) {
      SyIdeContext* context = SyGetIdeContext();
      SyMessageBox(context, context ? context->mainWindow : nullptr, provider.caption.c_str(), 0x30, Module(), 7064);
    }
  }
  // Deletion needs the caller's request and the provider's setting together. The attributes are
  // reset first because DeleteFileW refuses a read-only file.
  if (deleteAfterwards && provider.deleteLocalCopies) {
    SetFileAttributesW(file, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(file);
  }
  return result;
}

// Returns 1 for different, 0 for equal and E_FAIL for unknown. Since 1 is also a success code,
// callers must compare the value and not just test with SUCCEEDED.
STDMETHODIMP Engine::QuickDiff(const wchar_t* name, int deleteAfterwards, int mode) {
  if (!Session() || !name) return E_FAIL;
  int32_t status = 0;
  bool remembered = false;
  // The remembered status may answer only in mode 1 and only when no file has to be deleted,
  // because returning early skips ProviderDiff and its deletion.
  if (mode == 1 && !deleteAfterwards && GetStatus(name, &status, nullptr) == S_OK) {
    if (!(status & KX_SCC_STATUS_DIFF_NOT_DONE)) return status & SCC_STATUS_OUTOFDATE ? 1 : 0;
    remembered = true;
  }
  const int compared = ProviderDiff(name, deleteAfterwards != 0, mode);
  HRESULT result = E_FAIL;
  if (compared == 1) result = 0;
  else if (compared == 2) {
    result = 1;
    status |= SCC_STATUS_OUTOFDATE;
  }
  // A verdict is written back without the not-done bit, so the next quick call is answered from
  // memory. After a difference, for example, that call finds the out-of-date bit and returns 1.
  if (remembered && result != E_FAIL) SetRefreshStatus(name, status & ~KX_SCC_STATUS_DIFF_NOT_DONE, nullptr);
  return result;
}

// Tries the methods that the strategy bits allow, in this order: status (0x4), versions (0x2),
// text (0x8), provider (0x10). The first conclusive one ends the search with S_OK and the verdict
// in the out-of-date bit. If none is, E_FAIL comes back with the not-done bit set.
STDMETHODIMP Engine::Diff(const wchar_t* name, const wchar_t* library, const wchar_t* entry, uint32_t flags,
                          int32_t* status, const wchar_t* providerVersion) {
  if (!name || !status) return E_FAIL;
  uint32_t strategy = flags & 0x1 ? static_cast<uint32_t>(settings_.diffStrategy) : flags;
  // Taken from the caller's flags and not from the strategy, so it survives when bit 0x1 puts the
  // configured strategy in their place. It says that the caller has already supplied the status
  // and perhaps the provider's version.
  const bool given = (flags & 0x20) != 0;
  HRESULT result = E_FAIL;
  auto finish = [&] {
    *status &= ~KX_SCC_STATUS_DIFF_NOT_DONE;
    return result;
  };
  auto unknown = [&] {
    *status |= KX_SCC_STATUS_DIFF_NOT_DONE;
    return result;
  };
  if (strategy & 0x4) {
    int32_t word = *status;
    if (!given) {
      const wchar_t* names[] = {name};
      Status(1, names, 0x2, &word, nullptr, nullptr);
      *status = word;
    }
    // A status of -1 has all bits set and would pass for out of date, so it is excluded. A clear
    // bit proves nothing yet and lets the next method try.
    if (word != -1 && (word & SCC_STATUS_OUTOFDATE)) {
      result = S_OK;
      return finish();
    }
  }
  int extended = 0;
  if ((strategy & 0x2) && SupportsQueryInfoEx(&extended) == S_OK && extended) {
    int32_t cached = 0;
    wchar_t version[260] = {};
    // Without a remembered version there is nothing to compare, and the next method takes over.
    // The same happens when the provider's version stays empty.
    if (GetCachedStatus(name, &cached, version) == S_OK && version[0]) {
      std::wstring repository;
      if (given && providerVersion && providerVersion[0]) {
        repository = providerVersion;
      } else {
        int32_t found = 0;
        wchar_t* text = nullptr;
        SccBatchResult record{nullptr, 0, 1, 0, &found, nullptr, nullptr, &text, 0};
        const wchar_t* names[] = {name};
        if (QueryInfoEx(1, names, status, &record) == S_OK && text) repository = text;
        // The version text is allocated for the caller by the query and has to be freed here, even
        // when the query failed.
        if (text) CoTaskMemFree(text);
      }
      if (!repository.empty()) {
        result = S_OK;
        if (lstrcmpiW(repository.c_str(), version) == 0) *status &= ~SCC_STATUS_OUTOFDATE;
        else *status |= SCC_STATUS_OUTOFDATE;
        return finish();
      }
    }
  }
  if (strategy & 0x8) {
    if (library && entry) {
      int32_t word = 0;
      const HRESULT compared = CompareEntryWithFile(library, entry, name, &word);
      // The comparison also returns 1, with the bit set, when just one of file and entry can be
      // read; the test for at least 0 takes that as a difference. A negative result falls through
      // to the provider.
      if (compared >= 0 && (word & SCC_STATUS_OUTOFDATE)) {
        *status |= SCC_STATUS_OUTOFDATE;
        result = S_OK;
        return finish();
      }
      if (compared == S_OK) {
        result = S_OK;
        return finish();
      }
    } else if (strategy & 0x4) {
      if (strategy & 0x10) {
        strategy = 255;
      } else {
        result = S_OK;
        return finish();
      }
    }
  }
  if (!(strategy & 0x10) || !Session()) return unknown();
  bool keep = true;
  if (library && entry) {
    std::wstring text;
    bool read = false;
    {
      // The state lock covers the library read only and is left before the file is written and the
      // provider is called.
      Lock hold(stateLock_);
      read = ReadEntryText(library, entry, text);
    }
    if (!read) {
      WriteLog(log_,
               (L"Srcctl::Diff() SccDiff error.  Unable to read KXL source for  " + std::wstring(library) + L"(" +
                entry + L")")
                   .c_str(),
               0, 3);
      return unknown();
    }
    // Flags 3 allow an existing file to be replaced (0x1) and failures to be reported (0x2). The
    // length is in bytes, two for each character.
    const HRESULT written = WriteLocalFile(name, text.c_str(), static_cast<uint32_t>(text.size() * 2), 3);
    const int low = static_cast<int>(static_cast<uint32_t>(written) & 0xFFFF);
    if (low == 4) {
      WriteLog(log_,
               (L"Srcctl::Diff() SccDiff error.  Unable to export source file for  " + std::wstring(library) + L"(" +
                entry + L")")
                   .c_str(),
               0, 3);
      return unknown();
    }
    // Results 2 and 3 keep the file after the comparison. With 1 it was written just for this, and
    // ProviderDiff may delete it.
    keep = low == 2 || low == 3;
  }
  const int compared = ProviderDiff(name, !keep, 1);
  if (compared == 1) {
    *status &= ~SCC_STATUS_OUTOFDATE;
    result = S_OK;
    return finish();
  }
  if (compared == 2) {
    *status |= SCC_STATUS_OUTOFDATE;
    result = S_OK;
    return finish();
  }
  return unknown();
}

STDMETHODIMP Engine::CompareEntryWithFile(const wchar_t* library, const wchar_t* entry, const wchar_t* file,
                                          int32_t* status) {
  if (!library || !entry || !file || !status) return E_FAIL;
  std::wstring text;
  bool haveText = false;
  {
    Lock hold(stateLock_);
    haveText = ReadEntryText(library, entry, text);
  }
  HANDLE handle = CreateFileW(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // A file that cannot be opened counts as different as long as the entry has text. If neither can
  // be read, there is nothing to judge and the call fails.
  if (handle == INVALID_HANDLE_VALUE) {
    if (!haveText) return E_FAIL;
    *status = SCC_STATUS_OUTOFDATE;
    return 1;
  }
  if (!haveText) {
    CloseHandle(handle);
    *status = SCC_STATUS_OUTOFDATE;
    return 1;
  }
  HRESULT result = S_OK;
  LARGE_INTEGER size{};
  GetFileSizeEx(handle, &size);
  const uint64_t bytes = static_cast<uint64_t>(size.QuadPart);
  *status &= ~SCC_STATUS_OUTOFDATE;
  if (bytes > kLargestCompared) {
    *status |= SCC_STATUS_OUTOFDATE;
  } else {
    // The size limit of 268435456 bytes keeps the casts to DWORD and int below from losing
    // anything.
    std::string content(static_cast<size_t>(bytes), '\0');
    DWORD read = 0;
    if (!content.empty() && (!ReadFile(handle, content.data(), static_cast<DWORD>(content.size()), &read, nullptr) ||
                             read != content.size())) {
      result = E_FAIL;
    } else {
      // The encoding from the first bytes: a UTF-16 mark, else one byte per character.
      const bool twoBytes = content.size() >= 2 && static_cast<unsigned char>(content[0]) == 0xFF &&
                            static_cast<unsigned char>(content[1]) == 0xFE;
      const uint64_t characters = twoBytes ? (bytes - 2) / 2 : bytes;
      const uint64_t expected = text.size();
      const uint64_t apart = characters > expected ? characters - expected : expected - characters;
      // A cheap length test comes before decoding. For an entry of 1000 characters, a marked file
      // of 2042 bytes holds 1020 and is compared in full, while one of 2044 bytes holds 1021 and
      // is different at once.
      if (apart > 20) {
        *status |= SCC_STATUS_OUTOFDATE;
      } else {
        std::wstring fileText;
        if (twoBytes) {
          fileText.assign((content.size() - 2) / 2, L'\0');
          if (!fileText.empty()) memcpy(fileText.data(), content.data() + 2, fileText.size() * 2);
        } else {
          const int n = MultiByteToWideChar(CP_ACP, 0, content.data(), static_cast<int>(content.size()), nullptr, 0);
          fileText.assign(n, L'\0');
          MultiByteToWideChar(CP_ACP, 0, content.data(), static_cast<int>(content.size()), fileText.data(), n);
        }
        // The match is exact: case, blanks and line ends all count.
        if (fileText != text) *status |= SCC_STATUS_OUTOFDATE;
      }
    }
  }
  CloseHandle(handle);
  return result;
}

namespace {

// Moves a file to a free name beside it ("NAME.~N"): false when it cannot be moved.
bool MoveAside(const wchar_t* file, std::wstring& aside) {
  for (int n = 1; n < 100; ++n) {
    aside = std::wstring(file) + L".~" + std::to_wstring(n);
    // Without the replace flag the move fails when the name is taken, and the next number is
    // tried: with "a.txt.~1" present the file becomes "a.txt.~2". Any other error ends the search
    // at once.
    if (MoveFileExW(file, aside.c_str(), 0)) return true;
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

}  // namespace

// A file that cannot be created over (another program holds it open) is replaced when
// flag 0x1 allows it. It moves aside first and goes only once the new text is in: a new
// file that cannot be made or written leaves the old one in its place.
STDMETHODIMP Engine::WriteLocalFile(const wchar_t* file, const wchar_t* text, uint32_t bytes, uint32_t flags) {
  // Returns 1 for a file written directly, 2 for one that replaced another and 4 when the text
  // could not be written. Other failures return error codes.
  std::shared_ptr<SMS_Session> session = Session();
  if (!session || !session->provider || !session->provider->context) return KX_SCC_E_NO_SESSION;
  if (!file || (!text && bytes)) return E_FAIL;
  // Read before anything is changed, because both restore and the last step put these attributes
  // back.
  const DWORD attributes = GetFileAttributesW(file);
  std::wstring aside;  // the replaced file while the new one is written
  auto report = [&](UINT operation) {
    if (flags & 0x2) WriteMessage(log_, 1, 1, 7029, static_cast<long>(GetLastError()), LoadText(operation).c_str());
  };
  // The unfinished new file must go first, since the move back does not overwrite. The attributes
  // come last because they were reset before the file moved aside.
  auto restore = [&] {
    DeleteFileW(file);
    MoveFileExW(aside.c_str(), file, 0);
    SetFileAttributesW(file, attributes);
  };
  HANDLE handle = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE && (flags & 0x1)) {
    // Opening for reading tells a file that exists but cannot be overwritten from a path where
    // nothing can be opened. In the second case no question is asked and the failure is reported
    // below.
    HANDLE probe = CreateFileW(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
      CloseHandle(probe);
      if (!settings_.clobberFiles && !settings_.toolMode) {
        SyIdeContext* context = SyGetIdeContext();
        const std::wstring question = FormatText(7059, file);
        if (SyMessageBoxText(context, context ? context->mainWindow : nullptr, session->provider->caption.c_str(),
                             question.c_str(), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
          return KX_SCC_E_NO_SESSION;
      }
      // Besides the move, this serves the later deletion of the moved file, which would fail on a
      // read-only one.
      SetFileAttributesW(file, FILE_ATTRIBUTE_NORMAL);
      if (!MoveAside(file, aside)) {
        report(7028);
        // The file stays as it was, its write protection too.
        SetFileAttributesW(file, attributes);
        return KX_SCC_E_LOCAL_FILE;
      }
      handle = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle == INVALID_HANDLE_VALUE) {
        report(7026);
        restore();
        return KX_SCC_E_LOCAL_FILE;
      }
    }
  }
  // Nothing is written through a handle that did not open.
  if (handle == INVALID_HANDLE_VALUE) {
    report(7026);
    return KX_SCC_E_LOCAL_FILE;
  }
  const bool replaced = !aside.empty();
  HRESULT result = replaced ? 2 : 1;
  // The length is given explicitly, so exactly the two bytes of the UTF-16 mark are stored, which
  // CompareEntryWithFile looks for. An odd byte count is rounded down: 7 becomes 6.
  std::string data("\xFF\xFE", 2);
  data.append(reinterpret_cast<const char*>(text), bytes / 2 * 2);
  DWORD written = 0;
  if (!WriteFile(handle, data.data(), static_cast<DWORD>(data.size()), &written, nullptr) || written != data.size()) {
    report(7027);
    result = 4;
  }
  SetEndOfFile(handle);
  // The handle shares nothing, so it has to be closed before restore can delete the file.
  CloseHandle(handle);
  if (replaced && result == 4) {
    restore();
    return result;
  }
  if (replaced) DeleteFileW(aside.c_str());
  // A replaced file is left read-only unless overwriting is allowed by the settings. Otherwise a
  // file that existed gets its former attributes back, and a new one stays normal.
  if (replaced && !settings_.clobberFiles) SetFileAttributesW(file, FILE_ATTRIBUTE_READONLY);
  else if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(file, attributes);
  return result;
}

}  // namespace kxscc
