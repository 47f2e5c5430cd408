// The library-file engine: reading and checking a library, its directory tree of nodes
// and the block chains of its entries, and writing changes so that the file stays
// readable at every step: new blocks and nodes are written before the directory node
// that makes them reachable, blocks are given back only after no node refers to them,
// and the header (free lists, comment) goes last.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>
#include <unordered_set>

#include "lib_internal.h"

namespace kc::lib {
namespace {

constexpr uint32_t kProductBytes = sizeof kProductName;  // 12 letters and a zero

// Offsets not set here keep Layout's defaults, so those defaults must describe the single-byte
// form. The node size is the one thing the two single-byte variants differ in, together with the
// header area around the root node.
Layout SingleByteLayout(bool bigNodes) {
  Layout l;
  l.form = KC_LIB_FORM_SINGLE_BYTE;
  l.headerArea = bigNodes ? kHeaderAreaMax : kSmallHeaderArea;
  l.nodeSize = bigNodes ? kLargeNodeSize : kSmallNodeSize;
  return l;
}

Layout UnicodeLayout() {
  Layout l;
  l.form = KC_LIB_FORM_UNICODE;
  l.rootOffset = kUniRootNodeOffset;
  l.headerArea = kUniHeaderArea;
  l.nodeSize = kLargeNodeSize;
  l.entryFixed = kUniEntryName;
  l.entryTime = kUniEntryTimeStamp;
  l.entryComment = kUniEntryCommentLength;
  l.entryNameLength = kUniEntryNameLength;
  l.unit = 2;
  l.writerFields = kUniEngineFields;
  return l;
}

bool LowerNameEndsWithProgram(const std::wstring& path) {
  std::wstring lower = path;
  // Works on a copy, so the caller's path keeps its case. The length test below must come before
  // the subtraction, which would wrap for a path of fewer than four characters.
  CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
  for (const wchar_t* ext : {L".exe", L".dll", L".ocx"})
    if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ext) == 0) return true;
  return false;
}

// A value already on a block boundary stays as it is; one byte more moves it up by a whole block.
uint64_t RoundUp(uint64_t value) { return (value + kBlockSize - 1) / kBlockSize * kBlockSize; }

}  // namespace

// ---- File ------------------------------------------------------------------------------

File& File::operator=(File&& other) noexcept {
  // Without this test a self-assignment would close the very handle it is to keep. The source is
  // left with the invalid value, so the handle has one owner.
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    other.handle_ = INVALID_HANDLE_VALUE;
  }
  return *this;
}

File File::Open(const std::wstring& path, bool write, DWORD disposition) {
  const DWORD access = GENERIC_READ | (write ? GENERIC_WRITE : 0);
  // Both share flags are given, so a library that is open here can be opened again elsewhere, even
  // for writing. A failure shows as a File that is not open, and KcLibrary::Open then asks
  // GetLastError for the reason, so no other system call may come between.
  HANDLE h = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS, nullptr);
  return File(h);
}

// Positioned by seeking: a handle is used by one thread at a time, and Wine serves a
// plain read much faster than one with an OVERLAPPED position.
int64_t File::Read(uint64_t pos, void* data, uint32_t size) const {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(pos);
  DWORD got = 0;
  // A read at or across the end of the file is no error: it returns the bytes that were there,
  // possibly 0. Only a failed seek or read gives -1, so callers that need the full size use
  // ReadExact.
  if (!SetFilePointerEx(handle_, at, nullptr, FILE_BEGIN) || !ReadFile(handle_, data, size, &got, nullptr)) return -1;
  return got;
}

bool File::ReadExact(uint64_t pos, void* data, uint32_t size) const {
  return Read(pos, data, size) == static_cast<int64_t>(size);
}

bool File::Write(uint64_t pos, const void* data, uint32_t size) {
  // Counted before the attempt and also when the write fails, because a failed write may have
  // changed part of the range. BlockWindow compares this count to know whether its buffered bytes
  // still match the file.
  ++writes_;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(pos);
  DWORD put = 0;
  // A write that stores fewer bytes than asked counts as a failure.
  return SetFilePointerEx(handle_, at, nullptr, FILE_BEGIN) && WriteFile(handle_, data, size, &put, nullptr) &&
         put == size;
}

std::optional<uint64_t> File::Size() const {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle_, &size)) return std::nullopt;
  return static_cast<uint64_t>(size.QuadPart);
}

bool File::Flush() { return FlushFileBuffers(handle_) != 0; }

bool File::Close() {
  if (handle_ == INVALID_HANDLE_VALUE) return true;
  const bool ok = CloseHandle(handle_) != 0;
  handle_ = INVALID_HANDLE_VALUE;
  return ok;
}

bool BlockWindow::Read(const File& file, uint64_t pos, uint8_t* out, bool ahead) {
  // The buffer serves a block only if the whole block lies inside it and nothing was written
  // through this File since it was filled. An empty buffer fails the last test for every position,
  // so it needs no flag of its own.
  if (writes_ != file.Writes() || pos < start_ || pos + kBlockSize > start_ + bytes_.size()) {
    // Without `ahead` one block is read straight to the caller and the buffer stays as it was.
    // ChainReader asks this way for the first block of a chain, so an entry that fits one block
    // costs one small read.
    if (!ahead) return file.ReadExact(pos, out, kBlockSize);
    bytes_.resize(kSize);
    const int64_t got = file.Read(pos, bytes_.data(), kSize);
    // Near the end of the file the read may be short, which is fine as long as the wanted block is
    // complete. The buffer is then cut to what arrived, so that the range test above does not hand
    // out bytes that were not read.
    if (got < static_cast<int64_t>(kBlockSize)) {
      bytes_.clear();
      return false;
    }
    bytes_.resize(static_cast<size_t>(got));
    start_ = pos;
    writes_ = file.Writes();
  }
  std::memcpy(out, bytes_.data() + (pos - start_), kBlockSize);
  return true;
}

// ---- Text ------------------------------------------------------------------------------

Key UnitsFromWide(const std::wstring& text, int form, bool* ok) {
  *ok = false;
  // Names are folded to lower case before they become keys, so lookups ignore case. A key holds
  // UTF-16 units in the Unicode form and one code page byte per unit in the other. Empty text is
  // accepted here and gives an empty key; KeyFromWide is the one that refuses it.
  std::wstring lower = text;
  CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
  Key key;
  if (form == KC_LIB_FORM_UNICODE) {
    key.assign(lower.begin(), lower.end());
  } else if (!lower.empty()) {
    BOOL lossy = FALSE;
    // Best-fit mapping is switched off so that a character missing from the code page is reported
    // through `lossy` instead of turning into a similar letter, which would let two different
    // names become one key.
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, lower.data(), static_cast<int>(lower.size()),
                                      nullptr, 0, nullptr, &lossy);
    if (n <= 0 || lossy) return {};
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, lower.data(), static_cast<int>(lower.size()), bytes.data(), n,
                        nullptr, nullptr);
    // The step through uint8_t matters where char is signed: byte 0xE9 must become 0x00E9 and not
    // 0xFFE9. ParseNode reads stored names as unsigned bytes, and both must give the same key and
    // the same order.
    for (char c : bytes) key.push_back(static_cast<char16_t>(static_cast<uint8_t>(c)));
  }
  *ok = true;
  return key;
}

Key KeyFromWide(const std::wstring& text, int form, bool* ok) {
  *ok = false;
  if (text.empty()) return {};
  Key key = UnitsFromWide(text, form, ok);
  // The limit counts key units, which in the single-byte form are bytes, so a double-byte
  // character uses two. A zero inside the name is refused because ParseNode accepts a zero only as
  // the name's terminator.
  if (!*ok || key.size() > KC_LIB_MAX_NAME || key.find(u'\0') != Key::npos) {
    *ok = false;
    return {};
  }
  return key;
}

std::wstring WideFromKey(const Key& key, int form) {
  if (form == KC_LIB_FORM_UNICODE) return std::wstring(key.begin(), key.end());
  // Each key unit goes back to the single byte it came from, and the bytes are decoded together,
  // as a double-byte character spans two units.
  std::string bytes;
  for (char16_t c : key) bytes.push_back(static_cast<char>(c));
  return TextFromStored(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), form);
}

std::vector<uint8_t> StoredText(const wchar_t* text, int form, uint32_t maxUnits) {
  std::vector<uint8_t> out;
  if (!text) return out;
  std::wstring wide(text);
  if (form == KC_LIB_FORM_UNICODE) {
    if (wide.size() > maxUnits) {
      wide.resize(maxUnits);
      // If the cut falls inside a surrogate pair, the first half is dropped too. With maxUnits 4
      // and three letters followed by a pair, the cut leaves three letters and a lone high
      // surrogate, so three units are stored.
      if (IS_HIGH_SURROGATE(wide.back())) wide.pop_back();
    }
    for (wchar_t c : wide) {
      out.push_back(static_cast<uint8_t>(c));
      out.push_back(static_cast<uint8_t>(c >> 8));
    }
    return out;
  }
  // Convert, then shorten by whole characters until it fits (a double-byte character
  // is never split).
  for (size_t chars = std::min<size_t>(wide.size(), maxUnits * 2u); chars > 0; --chars) {
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(chars), nullptr, 0, nullptr, nullptr);
    // With maxUnits 5 and three double-byte characters, the first try needs 6 bytes and is
    // rejected, and the next one stores two characters in 4 bytes. Unlike in names, characters the
    // code page lacks are accepted here and stored as substitutes.
    if (n > 0 && static_cast<uint32_t>(n) <= maxUnits) {
      out.resize(static_cast<size_t>(n));
      WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(chars), reinterpret_cast<char*>(out.data()), n,
                          nullptr, nullptr);
      return out;
    }
  }
  return out;
}

std::wstring TextFromStored(const uint8_t* data, size_t bytes, int form) {
  std::wstring out;
  if (form == KC_LIB_FORM_UNICODE) {
    // An odd byte at the end is ignored, since it is no whole unit.
    for (size_t i = 0; i + 1 < bytes; i += 2) out.push_back(static_cast<wchar_t>(ReadU16(data + i)));
    return out;
  }
  if (bytes == 0) return out;
  const int n =
      MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(data), static_cast<int>(bytes), nullptr, 0);
  if (n <= 0) return out;
  out.resize(static_cast<size_t>(n));
  MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(data), static_cast<int>(bytes), out.data(), n);
  return out;
}

// ---- Chains ----------------------------------------------------------------------------

void ChainReader::Start(uint32_t first, uint32_t length, bool whole) {
  // Nothing is read yet; the first Read loads the first block. An empty entry with first 0 and
  // length 0 therefore ends at once, without touching the file.
  next_ = first;
  remaining_ = length;
  used_ = offset_ = 0;
  whole_ = whole;
  ended_ = false;
  seen_.clear();
}

int ChainReader::Next(const KcLibrary& library) {
  // Read asks for a block only while bytes are still owed or when a link follows, so a link of 0
  // here means that the chain is shorter than the recorded length. The set of visited positions
  // stops a chain that runs back into itself.
  if (next_ == 0 || !library.BlockInRange(next_) || seen_.count(next_)) return KC_LIB_E_DAMAGED;
  // Reading ahead starts with the second block, when the chain has shown that it goes on.
  if (!library.window.Read(library.file, next_, block_, !seen_.empty())) return KC_LIB_E_IO;
  seen_.insert(next_);
  used_ = ReadU16(block_ + kBlockUsedBytes);
  // Checked before anything is copied, because Read takes this count as the number of data bytes
  // it may copy out of block_.
  if (used_ > kBlockDataMax) return KC_LIB_E_DAMAGED;
  next_ = ReadU32(block_ + kBlockNextLink);
  offset_ = 0;
  return KC_LIB_OK;
}

int ChainReader::Read(const KcLibrary& library, uint8_t* out, uint32_t size) {
  uint32_t copied = 0;
  while (copied < size && remaining_ > 0) {
    // A block that is used up, or that holds no bytes at all, leads to the next one; the loop goes
    // round again instead of copying, since the new block may be empty too.
    if (offset_ == used_) {
      if (int rc = Next(library); rc != KC_LIB_OK) return rc;
      continue;
    }
    // Three limits apply: what is left in the block, in the caller's buffer and in the entry. An
    // error later in the loop returns its code even though some bytes were already copied, so the
    // buffer's contents count only with a result of 0 or more.
    const uint32_t n = std::min({used_ - offset_, size - copied, remaining_});
    std::memcpy(out + copied, block_ + kBlockData + offset_, n);
    offset_ += n;
    copied += n;
    remaining_ -= n;
  }
  // At the data length the chain must end: blocks behind it may hold no more bytes.
  while (whole_ && remaining_ == 0 && !ended_) {
    // Example: an entry of length 12 whose blocks hold 10 and 5 bytes stops at offset 2 of the
    // second block, where 3 bytes are left over, and is reported as damaged. ReadComment turns
    // this check off, because the body follows the comment in the same chain.
    if (offset_ != used_) return KC_LIB_E_DAMAGED;
    if (next_ == 0) {
      ended_ = true;
      break;
    }
    if (int rc = Next(library); rc != KC_LIB_OK) return rc;
  }
  return static_cast<int>(copied);
}

}  // namespace kc::lib

using namespace kc::lib;

// ---- Opening and checking ------------------------------------------------------------------

int KcLibrary::FormOf(const uint8_t* head, size_t size) {
  if (size < 30 || std::memcmp(head, kHeaderSignature, 4) != 0) return 0;
  // This byte only picks the width in which the product name is compared. The full name, with its
  // terminating zero, must then match in that width, or the file is no library.
  if (head[5] == 0) {
    for (uint32_t i = 0; i < kProductBytes; ++i)
      if (ReadU16(head + kHeaderProductOffset + 2 * i) != static_cast<uint8_t>(kProductName[i])) return 0;
    return KC_LIB_FORM_UNICODE;
  }
  return std::memcmp(head + kHeaderProductOffset, kProductName, kProductBytes) == 0 ? KC_LIB_FORM_SINGLE_BYTE : 0;
}

int KcLibrary::WriteEmpty(File& out, uint64_t base, int form, const wchar_t* text, uint32_t v1, uint32_t v2) {
  const Layout l = form == KC_LIB_FORM_UNICODE ? UnicodeLayout() : SingleByteLayout(true);
  // The area covers the header and the root node and starts as zeros, so every field not set
  // below, such as the node's links and entry count and the heads of the free lists, is stored as
  // zero. It goes out in a single write.
  std::vector<uint8_t> area(l.headerArea, 0);
  std::memcpy(area.data(), kHeaderSignature, 4);
  const std::vector<uint8_t> stored = StoredText(text, form, KC_LIB_MAX_COMMENT);
  if (form == KC_LIB_FORM_UNICODE) {
    for (uint32_t i = 0; i < kProductBytes; ++i)
      WriteU16(&area[kHeaderProductOffset + 2 * i], static_cast<uint8_t>(kProductName[i]));
    for (uint32_t i = 0; i < 4; ++i) WriteU16(&area[kUniVersionOffset + 2 * i], static_cast<uint8_t>(kWriteVersion[i]));
    WriteU32(&area[kUniValue1Offset], v1);
    WriteU32(&area[kUniValue2Offset], v2);
    std::copy(stored.begin(), stored.end(), area.begin() + kUniCommentOffset);
  } else {
    std::memcpy(&area[kHeaderProductOffset], kProductName, kProductBytes);
    std::memcpy(&area[kHeaderVersionOffset], kWriteVersion, 4);
    WriteU32(&area[kHeaderValue2Offset], v2);
    WriteU32(&area[kHeaderValue1Offset], v1);
    std::copy(stored.begin(), stored.end(), area.begin() + kHeaderCommentOffset);
  }
  // With this signature and zero list heads, LoadFreeLists finds two empty lists.
  std::memcpy(&area[l.writerFields], kEngineSignature, 4);
  // A signature followed by zeros is a valid empty root: ParseNode accepts an entry count of 0
  // together with a first name offset of 0.
  std::memcpy(&area[l.rootOffset], kNodeSignature, 4);
  return out.Write(base, area.data(), static_cast<uint32_t>(area.size())) ? KC_LIB_OK : KC_LIB_E_IO;
}

namespace {
// The modules KcLibNameModule named, each with the bare name that stands for its file.
std::mutex g_namedModulesLock;
std::vector<std::pair<std::wstring, HMODULE>> g_namedModules;
}  // namespace

KCAPI int KcLibNameModule(const wchar_t* name, void* module) {
  if (!name || !*name) return KC_LIB_E_BAD_NAME;
  std::lock_guard<std::mutex> hold(g_namedModulesLock);
  auto named = std::find_if(g_namedModules.begin(), g_namedModules.end(),
                            [&](const auto& entry) { return _wcsicmp(entry.first.c_str(), name) == 0; });
  // The old entry goes first, so a name stands for at most one module, compared without regard to
  // case. A null module thus simply withdraws the name.
  if (named != g_namedModules.end()) g_namedModules.erase(named);
  if (module) g_namedModules.emplace_back(name, static_cast<HMODULE>(module));
  return 0;
}

// A bare name that KcLibNameModule gave a module (the run time's "kxruntime.dll") stands for
// that module's own file, which carries the built-in default application's library. Any other
// name is opened as given.
static std::wstring RuntimeModuleFile(const wchar_t* path) {
  HMODULE module = nullptr;
  {
    // The lock covers just the lookup; the path query below works on the copied handle.
    std::lock_guard<std::mutex> hold(g_namedModulesLock);
    for (const auto& entry : g_namedModules)
      if (_wcsicmp(entry.first.c_str(), path) == 0) module = entry.second;
  }
  if (!module) return path;
  std::wstring file(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(module, file.data(), static_cast<DWORD>(file.size()));
    if (n == 0 || file.size() > 32768) return path;
    // GetModuleFileNameW cuts the path and returns the buffer size when the buffer is too small,
    // so only a smaller result is a complete path. The buffer grows from 260 to 520 and on to
    // 16640 characters; at 33280 the loop gives up and the name is used as given.
    if (n < file.size()) return file.substr(0, n);
    file.resize(file.size() * 2);
  }
}

int KcLibrary::Open(const wchar_t* givenPath, int mode, uint32_t flags, std::unique_ptr<KcLibrary>& out) {
  if (!givenPath || !*givenPath) return KC_LIB_E_BAD_NAME;
  // The range test relies on the mode constants being consecutive, with read as the lowest and
  // read-write as the highest.
  if (mode < KC_LIB_READ || mode > KC_LIB_READWRITE) return KC_LIB_E_BAD_MODE;
  const std::wstring file = RuntimeModuleFile(givenPath);
  const wchar_t* path = file.c_str();
  // Each mode except plain reading asks for write access. A missing file is not created here but
  // reported as not found.
  File f = File::Open(path, mode != KC_LIB_READ, OPEN_EXISTING);
  if (!f.IsOpen()) {
    const DWORD e = GetLastError();
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? KC_LIB_E_NOT_FOUND : KC_LIB_E_IO;
  }
  return Attach(std::move(f), path, mode, flags, std::nullopt, out);
}

int KcLibrary::Attach(File f, const std::wstring& path, int mode, uint32_t flags, std::optional<uint32_t> knownStart,
                      std::unique_ptr<KcLibrary>& out) {
  // Everything is built in a local object and handed to `out` as the last step, so a failed check
  // leaves `out` untouched. The order is fixed: the start position is needed for the header, the
  // header gives the layout for the directory, and the free lists are checked against the loaded
  // nodes.
  auto lib = std::make_unique<KcLibrary>();
  lib->file = std::move(f);
  lib->path = path;
  lib->mode = mode;
  lib->flags = flags;
  const auto size = lib->file.Size();
  if (!size) return KC_LIB_E_IO;
  lib->fileSize = *size;
  if (lib->fileSize > 0xFFFFFFFFull) return KC_LIB_E_NOT_LIBRARY;  // positions are 32-bit

  if (knownStart) {
    lib->start = *knownStart;
  } else if (LowerNameEndsWithProgram(path) && lib->fileSize >= kBlockSize) {
    // The extension only decides whether a trailer is looked for. A program file without the
    // trailer signature in its last block is read like a plain library, and its header check gives
    // the verdict.
    uint8_t trailer[8];
    if (!lib->file.ReadExact(lib->fileSize - kBlockSize, trailer, sizeof trailer)) return KC_LIB_E_IO;
    if (std::memcmp(trailer, kTrailerSignature, 4) == 0) {
      lib->start = ReadU32(trailer + kTrailerStartOffset);
      lib->appended = true;
      lib->trailerPos = lib->fileSize - kBlockSize;
      if (lib->start >= lib->trailerPos) return KC_LIB_E_DAMAGED;
    }
  }

  uint8_t head[kUniHeaderArea];  // the larger header area of the two forms
  // A short read is accepted here, since a small library may be shorter than this buffer;
  // ParseHeader compares the count with the header area of the form it finds.
  const int64_t got = lib->file.Read(lib->start, head, sizeof head);
  if (got < 0) return KC_LIB_E_IO;
  if (int rc = lib->ParseHeader(head, static_cast<size_t>(got)); rc != KC_LIB_OK) return rc;
  if (int rc = lib->LoadDirectory(); rc != KC_LIB_OK) return rc;
  // This must follow LoadDirectory, because a listed position that is a node in use ends the list.
  // It may also write to the file, which is a second reason to skip it for a library opened for
  // reading.
  if (lib->Writable()) lib->LoadFreeLists();
  const uint64_t limit = lib->appended ? lib->trailerPos : lib->fileSize;
  // New blocks and nodes are placed at `end`. In an appended library that is the trailer's own
  // position, so EnsureSpace has to move the trailer before the first of them is written.
  // Otherwise it is the file's end, rounded up to a whole block.
  lib->end = lib->appended ? lib->trailerPos : RoundUp(std::max<uint64_t>(limit, lib->start + lib->layout.headerArea));
  out = std::move(lib);
  return KC_LIB_OK;
}

int KcLibrary::ParseHeader(const uint8_t* head, size_t size) {
  const int form = FormOf(head, size);
  if (form == 0) return KC_LIB_E_NOT_LIBRARY;
  if (form == KC_LIB_FORM_UNICODE) {
    layout = UnicodeLayout();
  } else {
    // The version bytes decide between small and large nodes. The size is tested first, because
    // the head may have been read short.
    layout = SingleByteLayout(size >= kHeaderVersionOffset + 4 && IsLargeNodeVersion(head + kHeaderVersionOffset));
  }
  const uint64_t limit = appended ? trailerPos : fileSize;
  if (size < layout.headerArea || start + layout.headerArea > limit) return KC_LIB_E_DAMAGED;
  // The kept copy ends where the root node begins. WriteHeader writes exactly these bytes, so
  // saving the free lists or the comment does not touch the root.
  header.assign(head, head + layout.rootOffset);
  if (form == KC_LIB_FORM_UNICODE) {
    value1 = ReadU32(head + kUniValue1Offset);
    value2 = ReadU32(head + kUniValue2Offset);
    size_t units = 0;
    while (units < 256 && ReadU16(head + kUniCommentOffset + 2 * units) != 0) ++units;
    comment = TextFromStored(head + kUniCommentOffset, std::min<size_t>(units, KC_LIB_MAX_COMMENT) * 2, form);
  } else {
    value1 = ReadU32(head + kHeaderValue1Offset);
    value2 = ReadU32(head + kHeaderValue2Offset);
    const uint8_t* text = head + kHeaderCommentOffset;
    // The comment field ends where the next value starts, so a comment that fills it completely
    // needs no zero.
    const size_t n = strnlen(reinterpret_cast<const char*>(text), kHeaderValue1Offset - kHeaderCommentOffset);
    comment = TextFromStored(text, n, form);
  }
  root = start + layout.rootOffset;
  return KC_LIB_OK;
}

bool KcLibrary::ParseNode(const uint8_t* bytes, Node& node) const {
  // The signature is compared without regard to case. On any false return `node` may be partly
  // filled and must be dropped, as LoadDirectory does.
  if (_strnicmp(reinterpret_cast<const char*>(bytes), kNodeSignature, 4) != 0) return false;
  node.left = ReadU32(bytes + kNodeLeftLink);
  node.parent = ReadU32(bytes + kNodeParentLink);
  node.right = ReadU32(bytes + kNodeRightLink);
  const uint32_t lastName = ReadU16(bytes + kNodeLastNameOffset);
  const uint32_t count = ReadU16(bytes + kNodeEntryCount);
  const uint32_t firstName = ReadU16(bytes + kNodeFirstNameOffset);
  // Both fields are zero in an empty node and both are set otherwise; one without the other is
  // damage.
  if ((count == 0) != (firstName == 0)) return false;
  uint32_t at = kNodeFirstEntry;
  uint32_t lastAt = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // Checked before the fixed part is read, so that no entry count can lead the reads beyond the
    // node's bytes.
    if (at + layout.entryFixed > layout.nodeSize) return false;
    const uint8_t* e = bytes + at;
    Entry entry;
    entry.first = ReadU32(e + kEntryFirstBlock);
    entry.length = ReadU32(e + kEntryLength);
    entry.time = ReadU32(e + layout.entryTime);
    entry.commentLength = ReadU16(e + layout.entryComment);
    const uint32_t nameBytes = ReadU16(e + layout.entryNameLength);
    const uint32_t nameAt = at + layout.entryFixed;
    // A name takes at least one unit and its terminator. In the Unicode form a three-letter name
    // is stored as 8 bytes, which the next step turns into 3 units.
    if (nameBytes < 2 * layout.unit || nameBytes % layout.unit != 0 || nameAt + nameBytes > layout.nodeSize)
      return false;
    const uint32_t units = nameBytes / layout.unit - 1;
    for (uint32_t u = 0; u <= units; ++u) {
      const uint32_t c = layout.unit == 2 ? ReadU16(bytes + nameAt + 2 * u) : bytes[nameAt + u];
      if ((c == 0) != (u == units)) return false;  // exactly one terminator, at the end
      if (u < units) entry.name.push_back(static_cast<char16_t>(c));
    }
    // The length counts the comment and the body together, so the comment cannot be the longer
    // one. An entry with any bytes needs a first block.
    if (entry.commentLength > entry.length || (entry.length > 0 && entry.first == 0)) return false;
    // A Unicode comment is whole UTF-16 units, at most KC_LIB_MAX_COMMENT of them; the
    // single-byte form's comments may be longer than what the engine writes.
    if (layout.form == KC_LIB_FORM_UNICODE &&
        (entry.commentLength > kUniMaxCommentBytes || entry.commentLength % 2 != 0))
      return false;
    // Names must rise strictly, which also rules out duplicates. The binary search in Find and the
    // choice of a subtree by the first and last name depend on it.
    if (!node.entries.empty() && !(node.entries.back().name < entry.name)) return false;
    if (i == 0 && firstName != nameAt) return false;
    lastAt = nameAt;
    node.entries.push_back(std::move(entry));
    at = nameAt + nameBytes;
  }
  return count == 0 || lastName == lastAt;
}

int KcLibrary::LoadDirectory() {
  struct Pending {
    uint32_t pos, parent;
    std::optional<Key> low, high;  // the subtree's bounds, exclusive
  };
  // The tree is walked with an explicit list instead of recursion, so a very deep tree in a
  // damaged file cannot use up the stack.
  std::vector<Pending> todo{{root, 0, std::nullopt, std::nullopt}};
  std::unordered_set<uint32_t> seen;
  std::vector<uint8_t> bytes(layout.nodeSize);
  const uint64_t limit = appended ? trailerPos : fileSize;
  while (!todo.empty()) {
    Pending p = std::move(todo.back());
    todo.pop_back();
    if (!seen.insert(p.pos).second) return KC_LIB_E_DAMAGED;  // a cycle or a shared node
    if (p.pos != root) {
      // The sum is made in 64 bits, so a position close to the 32-bit limit cannot wrap round and
      // pass. The root needs no test, as ParseHeader has already checked the area that holds it.
      if (p.pos < start + layout.headerArea || p.pos + static_cast<uint64_t>(layout.nodeSize) > limit)
        return KC_LIB_E_DAMAGED;
    }
    if (!file.ReadExact(p.pos, bytes.data(), layout.nodeSize)) return KC_LIB_E_IO;
    Node node;
    node.pos = p.pos;
    if (!ParseNode(bytes.data(), node)) return KC_LIB_E_DAMAGED;
    // The stored parent link is replaced by the parent the node was reached from. Remove follows
    // this link to unlink a leaf, so it has to be right in memory even if the file holds an
    // outdated one.
    node.parent = p.parent;
    if (node.entries.empty()) {
      // Only an empty library has an empty node: the reader stops at one.
      if (p.pos != root || node.left || node.right) return KC_LIB_E_DAMAGED;
    } else {
      if ((p.low && !(*p.low < node.entries.front().name)) || (p.high && !(node.entries.back().name < *p.high)))
        return KC_LIB_E_DAMAGED;
      // Each subtree inherits the bounds and narrows one of them. Below a node holding f to m, the
      // left child must stay under f and the right child above m, each still within the limits
      // passed down from higher nodes.
      if (node.left) todo.push_back({node.left, p.pos, p.low, node.entries.front().name});
      if (node.right) todo.push_back({node.right, p.pos, node.entries.back().name, p.high});
    }
    nodes.emplace(p.pos, std::move(node));
  }
  return KC_LIB_OK;
}

// The free lists are the engine's own; anything odd in them (a crash between taking a
// block and writing the header) costs the rest of the list, never a block in use.
void KcLibrary::LoadFreeLists() {
  const uint8_t* w = header.data() + layout.writerFields;
  // Without the engine's signature these fields are not read as list heads; both lists stay empty
  // and new space comes from the end of the file.
  if (std::memcmp(w, kEngineSignature, 4) != 0) return;
  auto load = [&](uint32_t head, const char* sig, uint32_t size, std::vector<uint32_t>& list) {
    std::vector<uint32_t> chain;
    std::unordered_set<uint32_t> seen;
    const uint64_t limit = appended ? trailerPos : fileSize;
    uint32_t pos = head;
    while (pos != 0) {
      uint8_t b[8];
      if (pos < start + layout.headerArea || pos + static_cast<uint64_t>(size) > limit || nodes.count(pos) ||
          !seen.insert(pos).second || !file.ReadExact(pos, b, 8) || std::memcmp(b, sig, 4) != 0)
        break;
      chain.push_back(pos);
      pos = ReadU32(b + kFreeNextLink);
    }
    // If the very first position is bad, there is no block to cut behind; the list is then empty
    // and the header, marked dirty below, takes that over. If the cut cannot be written, the list
    // is dropped as well.
    if (pos != 0 && !chain.empty()) {
      // Cut the stored list behind the last good block.
      uint8_t b[8];
      std::memcpy(b, sig, 4);
      WriteU32(b + kFreeNextLink, 0);
      if (!file.Write(chain.back(), b, 8)) chain.clear();
    }
    // The order is reversed so that the list's head in the file becomes the back of the vector.
    // TakeBlock and TakeNode pop the back, and the new back is then the block the popped one
    // linked to, so the links on disk stay right without rewriting.
    list.assign(chain.rbegin(), chain.rend());
    if (pos != 0) headerDirty = true;
  };
  load(ReadU32(w + kEngineFreeBlocks), kFreeBlockSignature, kBlockSize, freeBlocks);
  load(ReadU32(w + kEngineFreeNodes), kFreeNodeSignature, layout.nodeSize, freeNodes);
}

bool KcLibrary::BlockInRange(uint32_t pos) const {
  // For an appended library the limit is the trailer, so no chain can run into it. Both limits
  // grow as blocks are written, which lets new blocks pass this test.
  const uint64_t limit = appended ? trailerPos : fileSize;
  return pos >= start + layout.headerArea && pos + static_cast<uint64_t>(kBlockSize) <= limit;
}

int KcLibrary::NameKey(const wchar_t* name, Key& key) const {
  if (!name) return KC_LIB_E_BAD_NAME;
  bool ok = false;
  key = KeyFromWide(name, layout.form, &ok);
  return ok ? KC_LIB_OK : KC_LIB_E_BAD_NAME;
}

// ---- Reading -------------------------------------------------------------------------------

KcLibrary::Entry* KcLibrary::Find(const Key& key, Node** where) {
  // A name below the node's first entry can be only in the left subtree, and one above its last
  // only in the right. A name in between is in this node or nowhere: with d, h and m in the node,
  // a search for f ends here with null. `where` receives the last node with entries that was
  // visited, even when nothing is found.
  for (uint32_t pos = root; pos != 0;) {
    auto it = nodes.find(pos);
    if (it == nodes.end()) return nullptr;
    Node& n = it->second;
    if (n.entries.empty()) return nullptr;
    if (where) *where = &n;
    if (key < n.entries.front().name) {
      pos = n.left;
      continue;
    }
    if (n.entries.back().name < key) {
      pos = n.right;
      continue;
    }
    auto e = std::lower_bound(n.entries.begin(), n.entries.end(), key,
                              [](const Entry& a, const Key& k) { return a.name < k; });
    return e != n.entries.end() && e->name == key ? &*e : nullptr;
  }
  return nullptr;
}

void KcLibrary::Walk(const std::function<bool(const Entry&)>& visit) const {
  // Visits a node before its subtrees, so entries do not arrive in name order across nodes;
  // CopyInto sorts them for that reason. The right link is pushed first so that the left one is
  // taken first. A false result from `visit` ends the whole walk.
  std::vector<uint32_t> todo{root};
  while (!todo.empty()) {
    const uint32_t pos = todo.back();
    todo.pop_back();
    auto it = nodes.find(pos);
    if (it == nodes.end()) continue;
    for (const Entry& e : it->second.entries)
      if (!visit(e)) return;
    if (it->second.right) todo.push_back(it->second.right);
    if (it->second.left) todo.push_back(it->second.left);
  }
}

int KcLibrary::ReadComment(const Entry& entry, std::wstring& text) const {
  text.clear();
  if (entry.commentLength == 0) return KC_LIB_OK;
  // A reader of its own is used, so fetching a comment does not move the position of an entry that
  // is open for reading.
  ChainReader r;
  r.Start(entry.first, entry.commentLength, false);
  std::vector<uint8_t> bytes(entry.commentLength);
  const int n = r.Read(*this, bytes.data(), entry.commentLength);
  if (n < 0) return n;
  if (n != entry.commentLength) return KC_LIB_E_DAMAGED;
  text = TextFromStored(bytes.data(), bytes.size(), layout.form);
  // The single-byte form may hold longer comments than this engine writes. The cut keeps the text
  // within the limit before FillRecord copies it into the record.
  if (text.size() > KC_LIB_MAX_COMMENT) text.resize(KC_LIB_MAX_COMMENT);
  return KC_LIB_OK;
}

void KcLibrary::FillRecord(const Entry& entry, KcLibEntryRecord& record) {
  std::memset(&record, 0, sizeof record);
  std::wstring text;
  // A comment that cannot be read leaves the record's field empty, and the other fields are still
  // filled.
  if (ReadComment(entry, text) == KC_LIB_OK) std::copy(text.begin(), text.end(), record.comment);
  record.time = entry.time;
  record.size = entry.length - entry.commentLength;
  // The record points into this member, so its name holds until the next FillRecord call on the
  // same library.
  recordName = DisplayName(entry.name);
  record.name = recordName.data();
}

int KcLibrary::BeginRead(const Key& key) {
  const Entry* e = Find(key);
  if (!e) return KC_LIB_E_NOT_FOUND;
  reader.Start(e->first, e->length);
  // Pass over the comment so that reading starts at the body.
  uint8_t skip[kBlockSize];
  // The comment is the first part of the chain, and it is read away in pieces because it may be
  // longer than the buffer. The state changes to Reading only after the whole comment was passed,
  // so a damaged entry does not count as open.
  for (uint32_t left = e->commentLength; left > 0;) {
    const int n = reader.Read(*this, skip, std::min<uint32_t>(left, sizeof skip));
    if (n < 0) return n;
    if (n == 0) return KC_LIB_E_DAMAGED;
    left -= static_cast<uint32_t>(n);
  }
  state = State::Reading;
  return KC_LIB_OK;
}

int KcLibrary::Read(void* out, uint32_t size) {
  // The result is an int in which negative values are error codes, so one call delivers at most
  // 0x7FFFFFFF bytes.
  size = std::min<uint32_t>(size, 0x7FFFFFFF);
  return reader.Read(*this, static_cast<uint8_t*>(out), size);
}

// ---- Space -----------------------------------------------------------------------------------

// An appended library grows over its trailer: the trailer moves to the new end first, so
// that the file's last block always is a trailer.
bool KcLibrary::EnsureSpace(uint64_t newEnd) {
  // Positions are stored in 32 bits. The margin of two blocks leaves room for a trailer behind the
  // new end.
  if (newEnd > 0xFFFFFFFFull - 2 * kBlockSize) return false;
  if (appended && newEnd > trailerPos) {
    uint8_t trailer[kBlockSize] = {};
    std::memcpy(trailer, kTrailerSignature, 4);
    WriteU32(trailer + kTrailerStartOffset, start);
    // Example: with the trailer at T and one block wanted, newEnd is T plus one block. The new
    // trailer goes there first, and the caller may then write its block at T, over the old one. If
    // this write fails, trailerPos and the old trailer's role stay unchanged.
    if (!file.Write(newEnd, trailer, kBlockSize)) return false;
    trailerPos = newEnd;
    fileSize = std::max<uint64_t>(fileSize, newEnd + kBlockSize);
  }
  return true;
}

uint32_t KcLibrary::TakeBlock() {
  if (!freeBlocks.empty()) {
    const uint32_t pos = freeBlocks.back();
    freeBlocks.pop_back();
    // The header in the file still names this block as the head of the list. Should the header not
    // be rewritten, the block's data signature makes LoadFreeLists stop there.
    headerDirty = true;
    return pos;
  }
  // A result of 0 can mean failure because no block lies at 0: the header area comes before them
  // all. Taking a block moves `end` but writes no block; FlushBlock does that later.
  if (!EnsureSpace(end + kBlockSize)) return 0;
  const auto pos = static_cast<uint32_t>(end);
  end += kBlockSize;
  return pos;
}

uint32_t KcLibrary::TakeNode() {
  if (!freeNodes.empty()) {
    const uint32_t pos = freeNodes.back();
    freeNodes.pop_back();
    headerDirty = true;
    return pos;
  }
  // Nodes have a free list of their own because their size differs from that of the blocks, and a
  // freed node is reused only as a node.
  if (!EnsureSpace(end + layout.nodeSize)) return 0;
  const auto pos = static_cast<uint32_t>(end);
  end += layout.nodeSize;
  return pos;
}

void KcLibrary::GiveBlocks(const std::vector<uint32_t>& blocks) {
  for (uint32_t pos : blocks) {
    uint8_t b[8];
    std::memcpy(b, kFreeBlockSignature, 4);
    // Each block links to the one given before it, as the vector holds them. If A is the head and
    // B and C are given, B links to A and C to B, and the next header names C. No node may refer
    // to these blocks any more, since their first 8 bytes are overwritten here.
    WriteU32(b + kFreeNextLink, freeBlocks.empty() ? 0 : freeBlocks.back());
    if (!file.Write(pos, b, 8)) return;  // the rest is lost space, nothing worse
    freeBlocks.push_back(pos);
    headerDirty = true;
  }
}

void KcLibrary::FreeChain(uint32_t first, uint32_t length) {
  std::vector<uint32_t> chain;
  uint64_t covered = 0;
  // Stops as soon as the recorded length is covered, so an entry of length 0 frees nothing. The
  // limit on the number of blocks ends the walk in a chain that loops. After a block that is out
  // of range or unreadable, the blocks found so far are still given back.
  for (uint32_t pos = first; pos != 0 && covered < length;) {
    uint8_t b[kBlockData];
    if (!BlockInRange(pos) || chain.size() > fileSize / kBlockSize || !file.ReadExact(pos, b, kBlockData)) break;
    chain.push_back(pos);
    covered += ReadU16(b + kBlockUsedBytes);
    pos = ReadU32(b + kBlockNextLink);
  }
  GiveBlocks(chain);
}

void KcLibrary::FreeNode(uint32_t pos) {
  // This ends the life of the Node, so callers note its position or copy its contents beforehand
  // and use no reference to it afterwards.
  nodes.erase(pos);
  uint8_t b[8];
  std::memcpy(b, kFreeNodeSignature, 4);
  WriteU32(b + kFreeNextLink, freeNodes.empty() ? 0 : freeNodes.back());
  if (!file.Write(pos, b, 8)) return;
  freeNodes.push_back(pos);
  headerDirty = true;
}

// ---- Directory writes ----------------------------------------------------------------------

std::vector<uint8_t> KcLibrary::NodeBytes(const Node& node, const Layout& layout) {
  if (layout.nodeSize < 1024) return {};  // never: both forms' nodes are larger
  // The zeros also serve as the terminators of the names, which are not written separately below.
  std::vector<uint8_t> b(layout.nodeSize, 0);
  std::memcpy(b.data(), kNodeSignature, 4);
  WriteU32(&b[kNodeLeftLink], node.left);
  WriteU32(&b[kNodeParentLink], node.parent);
  WriteU32(&b[kNodeRightLink], node.right);
  WriteU16(&b[kNodeEntryCount], static_cast<uint32_t>(node.entries.size()));
  uint32_t at = kNodeFirstEntry;
  for (size_t i = 0; i < node.entries.size(); ++i) {
    const Entry& e = node.entries[i];
    uint8_t* p = &b[at];
    WriteU32(p + kEntryFirstBlock, e.first);
    WriteU32(p + kEntryLength, e.length);
    // There is no check against the node's end in this loop. FitsIn counts the same sizes, and
    // whoever adds an entry has to ask it first, or a name would run past the buffer.
    const auto nameBytes = static_cast<uint32_t>((e.name.size() + 1) * layout.unit);
    WriteU32(p + layout.entryTime, e.time);
    WriteU16(p + layout.entryComment, e.commentLength);
    WriteU16(p + layout.entryNameLength, nameBytes);
    const uint32_t nameAt = at + layout.entryFixed;
    for (size_t u = 0; u < e.name.size(); ++u) {
      if (layout.unit == 2) WriteU16(&b[nameAt + 2 * u], e.name[u]);
      else b[nameAt + u] = static_cast<uint8_t>(e.name[u]);
    }
    // Both header fields point at the names and not at the start of their entries. With a single
    // entry they are equal, which is what ParseNode expects.
    if (i == 0) WriteU16(&b[kNodeFirstNameOffset], nameAt);
    if (i + 1 == node.entries.size()) WriteU16(&b[kNodeLastNameOffset], nameAt);
    at = nameAt + nameBytes;
  }
  return b;
}

bool KcLibrary::FitsIn(const Node& node, const Key& key) const {
  uint32_t used = kNodeFirstEntry;
  for (const Entry& e : node.entries)
    used += layout.entryFixed + static_cast<uint32_t>(e.name.size() + 1) * layout.unit;
  // The terminator counts as a unit: a ten-letter name in the Unicode form needs 22 bytes in
  // addition to the entry's fixed part.
  return used + layout.entryFixed + (key.size() + 1) * layout.unit <= layout.nodeSize;
}

bool KcLibrary::WriteNode(const Node& node) {
  const std::vector<uint8_t> b = NodeBytes(node, layout);
  if (b.size() != layout.nodeSize || !file.Write(node.pos, b.data(), layout.nodeSize)) return false;
  fileSize = std::max<uint64_t>(fileSize, node.pos + static_cast<uint64_t>(layout.nodeSize));
  return true;
}

bool KcLibrary::WriteHeader() {
  uint8_t* w = header.data() + layout.writerFields;
  std::memcpy(w, kEngineSignature, 4);
  // The heads are the backs of the vectors, the blocks that were given last. The dirty mark is
  // removed only after a successful write, so a later Commit tries again.
  WriteU32(w + kEngineFreeBlocks, freeBlocks.empty() ? 0 : freeBlocks.back());
  WriteU32(w + kEngineFreeNodes, freeNodes.empty() ? 0 : freeNodes.back());
  if (!file.Write(start, header.data(), static_cast<uint32_t>(header.size()))) return false;
  headerDirty = false;
  return true;
}

// Without the durable flag this succeeds and does nothing; the order of the writes is then kept by
// the calls alone, with no flush between them.
bool KcLibrary::Barrier() { return (flags & KC_LIB_DURABLE) == 0 || file.Flush(); }

int KcLibrary::Commit() {
  if (headerDirty && !WriteHeader()) return KC_LIB_E_IO;
  return Barrier() ? KC_LIB_OK : KC_LIB_E_IO;
}

void KcLibrary::Adopt(Node& target, uint32_t childPos) {
  if (childPos == 0) return;
  auto it = nodes.find(childPos);
  if (it == nodes.end()) return;
  // In memory the link has to be right, as Remove uses it to find the parent of an emptied leaf.
  // The result of the write is not needed, because LoadDirectory sets the parent links from the
  // tree itself.
  it->second.parent = target.pos;
  WriteNode(it->second);  // the parent link is informative only
}

// Puts `entry`, greater than everything in `node` and smaller than everything in its
// right subtree, at the front of that subtree, in a new leaf when its leftmost node is
// full. The node that receives it is written at once; `node` is left to the caller.
bool KcLibrary::PushRight(Node& node, const Entry& entry, std::vector<uint32_t>& written) {
  Node* host = &node;
  bool asRight = true;
  if (node.right) {
    host = &nodes.at(node.right);
    while (host->left) host = &nodes.at(host->left);
    asRight = false;
    if (FitsIn(*host, entry.name)) {
      host->entries.insert(host->entries.begin(), entry);
      written.push_back(host->pos);
      return WriteNode(*host);
    }
  }
  // The new leaf is written before any link to it. It hangs on the right of `node` if there was no
  // right subtree, and otherwise on the left of that subtree's leftmost node, so the name order
  // holds in both cases.
  const uint32_t pos = TakeNode();
  if (pos == 0) return false;
  Node leaf;
  leaf.pos = pos;
  leaf.parent = host->pos;
  leaf.entries.push_back(entry);
  if (!WriteNode(leaf)) return false;
  (asRight ? host->right : host->left) = pos;
  nodes.emplace(pos, std::move(leaf));
  if (host != &node) {
    written.push_back(host->pos);
    return WriteNode(*host);
  }
  return true;
}

int KcLibrary::Insert(const Entry& entry) {
  const Key& key = entry.name;
  Node* n = &nodes.at(root);
  // Goes down as long as there is a subtree on the side where the name belongs. It ends at the
  // node whose range includes the name, or at one with no link on that side. The name must not
  // exist yet; EndWrite has looked for it before.
  while (!n->entries.empty()) {
    if (key < n->entries.front().name && n->left) n = &nodes.at(n->left);
    else if (n->entries.back().name < key && n->right) n = &nodes.at(n->right);
    else break;
  }
  std::vector<uint32_t> written;
  // The leaf goes to the file first and the node that links to it second. If the leaf cannot be
  // written, the tree in memory has not changed either.
  auto newLeaf = [&](bool right) -> int {
    const uint32_t pos = TakeNode();
    if (pos == 0) return KC_LIB_E_IO;
    Node leaf;
    leaf.pos = pos;
    leaf.parent = n->pos;
    leaf.entries.push_back(entry);
    if (!WriteNode(leaf)) return KC_LIB_E_IO;
    (right ? n->right : n->left) = pos;
    nodes.emplace(pos, std::move(leaf));
    return WriteNode(*n) ? KC_LIB_OK : KC_LIB_E_IO;
  };
  // A node with room takes the name even if it lies outside the node's present range, as there is
  // no subtree on that side. A full node gets a new leaf there.
  if (!n->entries.empty() && !FitsIn(*n, key)) {
    if (key < n->entries.front().name) return newLeaf(false);
    if (n->entries.back().name < key) return newLeaf(true);
    // Inside the node's range: make room by moving its greatest entries down into the
    // right subtree (written before this node, so each stays reachable).
    while (!FitsIn(*n, key) && key < n->entries.back().name) {
      // Example: with d, h and m in a full node and f to insert, m moves into the right subtree;
      // if f then fits, the node becomes d, f, h. The first entry is smaller than the new name, so
      // this loop cannot empty the node.
      const Entry moved = n->entries.back();
      if (!PushRight(*n, moved, written)) return KC_LIB_E_IO;
      n->entries.pop_back();
    }
    if (!FitsIn(*n, key)) {
      // All greater entries have moved out and the name still does not fit. It is now greater than
      // everything left in the node and smaller than everything to the right, which is just what
      // PushRight requires.
      if (!PushRight(*n, entry, written)) return KC_LIB_E_IO;
      return WriteNode(*n) ? KC_LIB_OK : KC_LIB_E_IO;
    }
  }
  auto at = std::lower_bound(n->entries.begin(), n->entries.end(), key,
                             [](const Entry& a, const Key& k) { return a.name < k; });
  n->entries.insert(at, entry);
  return WriteNode(*n) ? KC_LIB_OK : KC_LIB_E_IO;
}

int KcLibrary::Remove(const Key& key) {
  Node* n = nullptr;
  Entry* e = Find(key, &n);
  if (!e) return KC_LIB_E_NOT_FOUND;
  // A copy, because the erase below invalidates `e` and the entry's chain is released at the very
  // end, when the directory no longer names it.
  const Entry removed = *e;
  n->entries.erase(n->entries.begin() + (e - n->entries.data()));
  bool ok = true;
  // An empty node is allowed only as the root of an empty library. Every other emptied node has to
  // be filled again or taken out of the tree, or LoadDirectory would refuse the file.
  if (!n->entries.empty() || (n->pos == root && !n->left && !n->right)) {
    ok = WriteNode(*n);
  } else if (!n->left || !n->right) {
    const uint32_t childPos = n->left ? n->left : n->right;
    if (!childPos) {
      // An emptied leaf: unlink it from its parent, then free it.
      Node& parent = nodes.at(n->parent);
      (parent.left == n->pos ? parent.left : parent.right) = 0;
      const uint32_t gone = n->pos;
      ok = WriteNode(parent);
      if (ok) FreeNode(gone);
    } else {
      // Take the only child's place.
      Node child = nodes.at(childPos);
      // The child's contents move up while this node keeps its position, so the parent's link
      // stays valid. It also has to work this way for the root, whose place is fixed by the
      // layout.
      n->entries = std::move(child.entries);
      n->left = child.left;
      n->right = child.right;
      ok = WriteNode(*n);
      if (ok) {
        FreeNode(childPos);
        Adopt(*n, n->left);
        Adopt(*n, n->right);
      }
    }
  } else {
    // Two subtrees: the greatest entry of the left one moves up into this node.
    Node* r = &nodes.at(n->left);
    while (r->right) r = &nodes.at(r->right);
    // This entry is greater than everything else on the left and smaller than everything on the
    // right, so the node can hold it alone without breaking the order.
    n->entries.push_back(r->entries.back());
    ok = WriteNode(*n);
    r->entries.pop_back();
    if (ok && !r->entries.empty()) {
      ok = WriteNode(*r);
    } else if (ok && r->left) {
      // This node is the rightmost one of the left subtree, so it can have no right child; its
      // left child is the only one to take its place.
      const uint32_t childPos = r->left;
      Node child = nodes.at(childPos);
      r->entries = std::move(child.entries);
      r->left = child.left;
      r->right = child.right;
      ok = WriteNode(*r);
      if (ok) {
        FreeNode(childPos);
        Adopt(*r, r->left);
        Adopt(*r, r->right);
      }
    } else if (ok) {
      // The parent may be the node just refilled, when its left child had no right link, or one
      // further down. That is why the next step tests which of the two links to clear.
      Node& parent = nodes.at(r->parent);
      (parent.left == r->pos ? parent.left : parent.right) = 0;
      const uint32_t gone = r->pos;
      ok = WriteNode(parent);
      if (ok) FreeNode(gone);
    }
  }
  if (!ok) return KC_LIB_E_IO;
  // The blocks are released after the directory writes. Should a write have failed, the return
  // above leaves them alone, since a node in the file may still refer to them.
  FreeChain(removed.first, removed.length);
  return Commit();
}

// ---- Entry writes ------------------------------------------------------------------------------

int KcLibrary::BeginWrite(const Key& key, const wchar_t* text, uint32_t time) {
  return BeginWriteRaw(key, StoredText(text, layout.form, KC_LIB_MAX_COMMENT), time);
}

int KcLibrary::BeginWriteRaw(const Key& key, const std::vector<uint8_t>& text, uint32_t time) {
  // Nothing of the new entry shows in the directory until EndWrite; an existing entry of the same
  // name stays as it is while its replacement is written.
  writer = EntryWriter{};
  writer.name = key;
  writer.time = time;
  writer.commentLength = static_cast<uint16_t>(text.size());
  state = State::Writing;
  // The comment goes through the same path as the body and so becomes the first part of the chain,
  // included in the total length. On failure the state stays Writing, and closing the entry gives
  // the blocks back.
  const int rc = Write(text.data(), static_cast<uint32_t>(text.size()));
  return rc < 0 ? rc : KC_LIB_OK;
}

bool KcLibrary::FlushBlock(uint32_t pos, uint32_t next) {
  std::memcpy(writer.block, kDataSignature, 4);
  WriteU32(writer.block + kBlockNextLink, next);
  WriteU16(writer.block + kBlockUsedBytes, writer.used);
  // The buffer still holds data of the previous block behind the used part, and clearing it keeps
  // that out of the file.
  std::memset(writer.block + kBlockData + writer.used, 0, kBlockDataMax - writer.used);
  if (!file.Write(pos, writer.block, kBlockSize)) return false;
  fileSize = std::max<uint64_t>(fileSize, pos + static_cast<uint64_t>(kBlockSize));
  return true;
}

int KcLibrary::Write(const void* data, uint32_t size) {
  if (writer.failed) return KC_LIB_E_IO;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // The length is stored in 32 bits, so the entry fails as a whole instead of being recorded with
  // a length that has wrapped.
  if (writer.total + size > 0xFFFFFFFFull) {
    writer.failed = true;
    return KC_LIB_E_ARGUMENT;
  }
  for (uint32_t done = 0; done < size;) {
    // A new block is taken only when there is a byte to put into it. Exactly kBlockDataMax bytes
    // therefore use one block, and one byte more takes a second, whose position is then stored as
    // the link of the first as that is flushed.
    if (writer.current == 0 || writer.used == kBlockDataMax) {
      const uint32_t pos = TakeBlock();
      if (pos == 0 || (writer.current && !FlushBlock(writer.current, pos))) {
        // A block taken but not linked is noted as well, so that EndWrite returns it with the
        // others.
        if (pos) writer.blocks.push_back(pos);
        writer.failed = true;
        return KC_LIB_E_IO;
      }
      writer.blocks.push_back(pos);
      if (writer.first == 0) writer.first = pos;
      writer.current = pos;
      writer.used = 0;
    }
    const uint32_t n = std::min(kBlockDataMax - writer.used, size - done);
    std::memcpy(writer.block + kBlockData + writer.used, bytes + done, n);
    writer.used += n;
    done += n;
  }
  writer.total += size;
  return static_cast<int>(std::min<uint32_t>(size, 0x7FFFFFFF));
}

int KcLibrary::EndWrite() {
  state = State::Idle;
  int rc = KC_LIB_OK;
  if (writer.failed || (writer.current && !FlushBlock(writer.current, 0))) rc = KC_LIB_E_IO;
  // With the durable flag the data blocks reach the disk before the node that names them is
  // written.
  if (rc == KC_LIB_OK && !Barrier()) rc = KC_LIB_E_IO;
  Entry entry;
  entry.name = writer.name;
  entry.first = writer.first;
  entry.length = static_cast<uint32_t>(writer.total);
  entry.time = writer.time;
  entry.commentLength = writer.commentLength;
  if (rc == KC_LIB_OK) {
    Node* n = nullptr;
    if (Entry* old = Find(entry.name, &n)) {
      const Entry before = *old;
      *old = entry;
      // The entry is replaced in its own slot. The name is the same, so the node's size does not
      // change and no room has to be found. The old chain is given back only after this write; if
      // it fails, the old values return and the old entry remains valid in memory.
      if (!WriteNode(*n)) {
        *old = before;
        rc = KC_LIB_E_IO;
      } else {
        FreeChain(before.first, before.length);
      }
    } else {
      rc = Insert(entry);
    }
  }
  if (rc != KC_LIB_OK) {
    GiveBlocks(writer.blocks);  // never referenced: safe to reuse
    // The first error is what the caller gets, whatever this commit returns.
    Commit();
    return rc;
  }
  return Commit();
}

int KcLibrary::CloseEntry() {
  switch (state) {
    case State::Reading:
      state = State::Idle;
      return KC_LIB_OK;
    case State::Writing:
      return EndWrite();
    default:
      return KC_LIB_E_NOT_OPEN;
  }
}

int KcLibrary::SetComment(const wchar_t* text) {
  const std::vector<uint8_t> stored = StoredText(text, layout.form, KC_LIB_MAX_COMMENT);
  if (layout.form == KC_LIB_FORM_UNICODE) {
    // The whole field of 256 units is cleared first, so that no rest of a longer comment stays
    // behind a shorter one.
    std::fill(header.begin() + kUniCommentOffset, header.begin() + kUniCommentOffset + 512, 0);
    std::copy(stored.begin(), stored.end(), header.begin() + kUniCommentOffset);
  } else {
    std::fill(header.begin() + kHeaderCommentOffset, header.begin() + kHeaderValue1Offset, 0);
    std::copy(stored.begin(), stored.end(), header.begin() + kHeaderCommentOffset);
  }
  // Decoded from the stored bytes, so the text in memory shows the same shortening and
  // substitutions that a later opening would.
  comment = TextFromStored(stored.data(), stored.size(), layout.form);
  headerDirty = true;
  return Commit();
}

int KcLibrary::Close() {
  int rc = KC_LIB_OK;
  // An entry still being written is completed and entered in the directory, not discarded.
  if (state == State::Writing) rc = EndWrite();
  state = State::Idle;
  if (Writable() && headerDirty) {
    // An earlier error has precedence over this one, and the handle is closed below in either
    // case.
    if (const int c = Commit(); rc == KC_LIB_OK) rc = c;
  }
  if (!file.Close() && rc == KC_LIB_OK) rc = KC_LIB_E_IO;
  return rc;
}

int KcLibrary::CopyInto(File& out, uint64_t base, uint64_t* endPos) const {
  const Layout target = layout.form == KC_LIB_FORM_UNICODE ? UnicodeLayout() : SingleByteLayout(true);
  std::vector<Entry> all;
  Walk([&](const Entry& e) {
    all.push_back(e);
    return true;
  });
  std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  // An empty library is written first. Its root is replaced by the last write of all, so until
  // then the copy holds no reference to unfinished data.
  if (int rc = WriteEmpty(out, base, layout.form, comment.c_str(), value1, value2); rc != KC_LIB_OK) return rc;
  uint64_t pos = base + target.headerArea;
  auto limitOk = [&](uint64_t p) { return p < 0xFFFFFFFFull - 4 * target.nodeSize; };

  // The data, block after block.
  uint8_t block[kBlockSize];
  for (Entry& e : all) {
    ChainReader r;
    r.Start(e.first, e.length);
    // The reader has already taken the old position, so the entry in this list can be pointed at
    // its new place. The node writes below use the new value.
    e.first = e.length ? static_cast<uint32_t>(pos) : 0;
    while (r.Remaining() > 0) {
      std::memset(block, 0, sizeof block);
      // Each read fills a block up to its limit, so blocks that were partly used in the source are
      // packed in the copy.
      const int n = r.Read(*this, block + kBlockData, kBlockDataMax);
      if (n < 0) return n;
      if (n == 0) return KC_LIB_E_DAMAGED;
      if (!limitOk(pos)) return KC_LIB_E_IO;
      std::memcpy(block, kDataSignature, 4);
      // Nothing else is written in between, so the next block lies directly behind this one. An
      // entry of twice kBlockDataMax plus one byte gives three blocks, the last with one used byte
      // and a link of 0.
      WriteU32(block + kBlockNextLink, r.Remaining() ? static_cast<uint32_t>(pos + kBlockSize) : 0);
      WriteU16(block + kBlockUsedBytes, static_cast<uint32_t>(n));
      if (!out.Write(pos, block, kBlockSize)) return KC_LIB_E_IO;
      pos += kBlockSize;
    }
  }

  // Full nodes in name order, arranged as a balanced tree; the root node last.
  std::vector<std::pair<size_t, size_t>> chunks;
  for (size_t i = 0; i < all.size();) {
    size_t j = i;
    uint32_t used = kNodeFirstEntry;
    while (j < all.size()) {
      const uint32_t bytes = target.entryFixed + static_cast<uint32_t>(all[j].name.size() + 1) * target.unit;
      // Uses the sizes of the target layout, as NodeBytes does, because the copy may have larger
      // nodes than the source.
      if (used + bytes > target.nodeSize) break;
      used += bytes;
      ++j;
    }
    chunks.emplace_back(i, j);
    i = j;
  }
  const uint32_t rootPos = static_cast<uint32_t>(base + target.rootOffset);
  std::function<int(size_t, size_t, uint32_t, uint32_t, uint32_t*)> build =
      [&](size_t lo, size_t hi, uint32_t parent, uint32_t fixedPos, uint32_t* at) -> int {
    *at = 0;
    if (lo >= hi) return KC_LIB_OK;
    // With five chunks, number 2 becomes the root, 1 and 4 its children, 0 the left child of 1 and
    // 3 the left child of 4. Each node thus lies between its subtrees in name order.
    const size_t mid = (lo + hi) / 2;
    Node node;
    if (fixedPos) {
      node.pos = fixedPos;
    } else {
      if (!limitOk(pos)) return KC_LIB_E_IO;
      // The position is fixed before the children are built, since they store it as their parent
      // link; the node itself is written after them, when both of its own links are known. An
      // empty range leaves a link of 0.
      node.pos = static_cast<uint32_t>(pos);
      pos += target.nodeSize;
    }
    node.parent = parent;
    node.entries.assign(all.begin() + static_cast<ptrdiff_t>(chunks[mid].first),
                        all.begin() + static_cast<ptrdiff_t>(chunks[mid].second));
    if (int rc = build(lo, mid, node.pos, 0, &node.left); rc != KC_LIB_OK) return rc;
    if (int rc = build(mid + 1, hi, node.pos, 0, &node.right); rc != KC_LIB_OK) return rc;
    const std::vector<uint8_t> bytes = NodeBytes(node, target);
    if (bytes.size() != target.nodeSize || !out.Write(node.pos, bytes.data(), target.nodeSize)) return KC_LIB_E_IO;
    *at = node.pos;
    return KC_LIB_OK;
  };
  uint32_t top = 0;
  // Without entries there are no chunks, so nothing is written and the empty root from WriteEmpty
  // stays in place.
  if (int rc = build(0, chunks.size(), 0, rootPos, &top); rc != KC_LIB_OK) return rc;
  *endPos = pos;
  return KC_LIB_OK;
}
