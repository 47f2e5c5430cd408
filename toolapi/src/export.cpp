// Export: an entry's source text, with the export header and the binary data section as
// configured, in one of four encodings, into the caller's buffer or a file.
#include <cstring>
#include <cwchar>

#include "kxcommon/kc_codec.h"
#include "tilvar_internal.h"

namespace {

// Reads the open entry's body as wide text of `bytes` bytes.
bool ReadSource(KCLIB handle, uint32_t bytes, std::wstring& text) {
  std::string raw(bytes, '\0');
  uint32_t done = 0;
  while (done < bytes) {
    const int n = KcLibEntryRead(handle, raw.data() + done, bytes - done);
    if (n <= 0) break;
    done += static_cast<uint32_t>(n);
  }
  raw.resize(done);
  text.assign(raw.size() / 2, L'\0');
  if (!text.empty()) std::memcpy(text.data(), raw.data(), text.size() * 2);
  return done == bytes;
}

// The bytes of `text` in the export encoding; false with `code` set when the text cannot
// be converted (-33) or memory runs out.
bool Encode(Session* session, const std::wstring& text, int encoding, std::string& bytes, int32_t& code) {
  if (encoding == KXTILVAR_UNICODE_LE || encoding < 0 || encoding > KXTILVAR_ANSI_DBCS) {
    bytes.assign(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    return true;
  }
  int length = 0, unmappable = 0;
  char* block = nullptr;
  if (encoding == KXTILVAR_UTF8) {
    block = KcWideToUtf8(session->pool, text.c_str(), static_cast<int>(text.size()), &length);
    unmappable = block ? 0 : 1;  // a lone surrogate
  } else if (encoding == KXTILVAR_HEXASCII)
    block = KcWideToHexAscii(session->pool, text.c_str(), static_cast<int>(text.size()), &length);
  else block = KcPoolWideToMultiByte(session->pool, text.c_str(), static_cast<int>(text.size()), &length, &unmappable);
  if (!block) {
    code = unmappable ? KXTILVAR_E_CONVERSION : KXTILVAR_E_IO;
    return false;
  }
  bytes.assign(block, static_cast<size_t>(length));
  KcPoolFree(session->pool, block);
  return true;
}

// Creates the export file under the clobber mode: -8 when it was neither created nor
// replaced.
HANDLE CreateExportFile(Session* session, const std::wstring& path) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || attempt == 1) return file;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return file;
    const bool readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (session->clobber == KXTILVAR_CLOBBER_UNLESS_READONLY) {
      if (readOnly) return file;
    } else if (session->clobber == KXTILVAR_CLOBBER_ALWAYS) {
      if (readOnly) SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    } else {
      return file;
    }
    if (!DeleteFileW(path.c_str())) return INVALID_HANDLE_VALUE;
  }
  return INVALID_HANDLE_VALUE;
}

// A name that would leave the export folder.
bool LeavesFolder(const wchar_t* name) { return wcspbrk(name, L"\\/:") != nullptr || wcsstr(name, L"..") != nullptr; }

int32_t Export(Session* session, const wchar_t* library, const wchar_t* name, int32_t type, void* buffer, int32_t size,
               int32_t* outSize, int& messageId, std::wstring& argument) {
  messageId = kMsgNone;
  if (LeavesFolder(name)) {
    messageId = kMsgInvalidName;
    return KXTILVAR_E_INVALID_NAME;
  }
  KCLIB handle = KcLibOpen(session->pool, library, KC_LIB_READ, 0);
  if (!handle) {
    messageId = kMsgLibraryOpen;
    argument = library;
    return KXTILVAR_E_OPEN;
  }
  const bool binary = type == KXTILVAR_BINARY;
  const std::wstring binaryName = TilvarBinaryName(name);
  std::wstring section;
  if (binary || session->exportIncludeBinary) {
    wchar_t* hex = nullptr;
    uint32_t chars = 0;
    if (KcLibEntryReadHexText(handle, binaryName.c_str(), session->pool, &hex, &chars) == 0 && hex) {
      section.assign(hex, chars);
      KcPoolFree(session->pool, hex);
    }
  }
  std::wstring header, source;
  const std::wstring entryName = binary ? binaryName : TilvarEntryName(name, type, kFormSource);
  if (!binary) {
    KcLibEntryRecord record{};
    if (KcLibEntryGetComment(handle, entryName.c_str(), &record) != 0 ||
        KcLibEntryOpen(handle, entryName.c_str(), KC_LIB_READ, nullptr) != 0) {
      KcLibClose(handle);
      messageId = kMsgNotFound;
      argument = name;
      return KXTILVAR_E_NOT_FOUND;
    }
    if (session->exportHeaders) {
      wchar_t text[600];
      record.name = const_cast<wchar_t*>(entryName.c_str());
      const int chars = KcExportHeaderFormat(&record, text, 600);
      if (chars > 0) header.assign(text, static_cast<size_t>(chars));
    }
    const bool whole = ReadSource(handle, record.size, source);
    KcLibEntryClose(handle);
    if (!whole) {
      KcLibClose(handle);
      messageId = kMsgLibraryIo;
      argument = library;
      return KXTILVAR_E_IO;
    }
  }
  KcLibClose(handle);
  if (binary && section.empty() && !session->exportToFile) {
    std::memset(buffer, 0, size >= 2 ? 2 : 1);
    if (outSize) *outSize = 0;
    messageId = kMsgNotFound;
    argument = binaryName;
    return KXTILVAR_E_NOT_FOUND;
  }
  const std::wstring text = header + source + section;
  const int encoding = session->exportEncoding;
  std::string bytes;
  int32_t code = 0;
  if (!Encode(session, text, encoding, bytes, code)) {
    messageId = code == KXTILVAR_E_CONVERSION ? kMsgConversion : kMsgLibraryIo;
    if (code != KXTILVAR_E_CONVERSION) argument = library;
    return code;
  }
  const size_t terminator = encoding == KXTILVAR_UNICODE_LE ? 2 : 1;
  if (session->exportToFile) {
    std::wstring path = session->exportDirectory.empty() ? std::wstring() : session->exportDirectory + L"\\";
    path += entryName;
    if (path.size() > 259) {
      messageId = kMsgInvalidName;
      return KXTILVAR_E_INVALID_NAME;
    }
    HANDLE file = CreateExportFile(session, path);
    if (file == INVALID_HANDLE_VALUE) return KXTILVAR_E_EXISTS;
    std::string out;
    if (encoding == KXTILVAR_UNICODE_LE) out = "\xFF\xFE";
    if (encoding == KXTILVAR_UTF8) out = "\xEF\xBB\xBF";
    out += bytes;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
    SetEndOfFile(file);
    CloseHandle(file);
    const size_t mark = out.size() - bytes.size();
    if (outSize) *outSize = static_cast<int32_t>(written > mark ? written - mark : 0);
    return ok && written == out.size() ? 0 : KXTILVAR_E_IO;
  }
  if (outSize) *outSize = static_cast<int32_t>(bytes.size());
  const size_t room = static_cast<size_t>(size);
  // Without an out size the caller gets the text only with its terminator; with one, a
  // buffer of exactly the text's size gets it without.
  const bool fits = outSize && !binary ? room >= bytes.size() : room >= bytes.size() + terminator;
  if (!fits) {
    messageId = kMsgBuffer;
    return KXTILVAR_E_BUFFER;
  }
  std::memcpy(buffer, bytes.data(), bytes.size());
  if (room >= bytes.size() + terminator) std::memset(static_cast<char*>(buffer) + bytes.size(), 0, terminator);
  return 0;
}

}  // namespace

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_LibraryEntryExportEx(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                                 KXTILVAR_TEXT object, int32_t type, void* buffer,
                                                                 int32_t size, int32_t* outSize) {
  if (!session || !library || !object) return KXTILVAR_E_ARGUMENT;
  if (!session->exportToFile && (!buffer || size < 1)) return KXTILVAR_E_ARGUMENT;
  TilvarConvertor convertor(session);
  const wchar_t* path = convertor.ToWide(library);
  const wchar_t* name = convertor.ToWide(object);
  if (!path || !name) return KXTILVAR_E_ARGUMENT;
  int messageId = kMsgNone;
  std::wstring argument;
  const int32_t code = Export(session, path, name, type, buffer, size, outSize, messageId, argument);
  TilvarSetMessage(session, messageId == kMsgNone ? 0 : code, messageId, argument.empty() ? nullptr : argument.c_str());
  return code;
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_LibraryEntryExport(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                               KXTILVAR_TEXT name, int32_t type, void* buffer,
                                                               int32_t size) {
  return KXTILVAR_LibraryEntryExportEx(session, library, name, type, buffer, size, nullptr);
}
