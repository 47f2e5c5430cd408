// The report-file object: making one, the version words of stream headers, the record
// a loaded report keeps of its file, and the reads and writes every stream shares.
#include <string.h>
#include <wchar.h>

#include <functional>
#include <new>

#include "core/instance.h"
#include "core/instance_api.h"
#include "files/reportfile/qfr_internal.h"
#include "model/object_image.h"
#include "expr/syntax_context.h"

// The object ends with this one call, so it must come from new and the pointer is dead afterwards.
// The virtual destructor lets a GVFile pointer delete the derived reader.
int32_t GVFile::Release() {
  delete this;
  return 0;
}

int32_t gvNewUnicodeQFRFile(GVReportFile** file) {
  if (!file) return GV_REPORTFILE_FAILED;
  *file = new (std::nothrow) GVUnicodeQFRFile();
  return *file ? 0 : GV_REPORTFILE_FAILED;
}

namespace {

// Signs and blanks count as non-digits. The callers pass 3 or 4 characters, so the value stays far
// below overflow.
int32_t digitsValue(const uint8_t* digits, int count) {
  int32_t value = 0;
  for (int i = 0; i < count; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return -1;
    value = value * 10 + (digits[i] - '0');
  }
  return value;
}

// Puts the words back into stream order, because the version characters straddle them: byte 3 lies
// in the first word, bytes 4 to 6 in the second.
void headerBytes(uint32_t first, uint32_t second, uint8_t* bytes) {
  memcpy(bytes, &first, 4);
  memcpy(bytes + 4, &second, 4);
}

int oleDataAllowed = 0;

}  // namespace

// A header of "PGV1700" gives 170 here and 1700 from gvQFRVersion4.
int32_t gvQFRVersion3(uint32_t first, uint32_t second) {
  uint8_t bytes[8];
  headerBytes(first, second, bytes);
  return digitsValue(bytes + 3, 3);
}

int32_t gvQFRVersion4(uint32_t first, uint32_t second) {
  uint8_t bytes[8];
  headerBytes(first, second, bytes);
  return digitsValue(bytes + 3, 4);
}

// --- the record -----------------------------------------------------------------------------

GVReportFileRecord* gvQFRRecord(GVInstance* instance, int create) {
  if (!instance) return nullptr;
  auto* record = static_cast<GVReportFileRecord*>(instance->reportFile);
  if (!record && create) {
    // The empty braces start the record's pointers at null, which the release code relies on to
    // tell what is held.
    record = new (std::nothrow) GVReportFileRecord{};
    instance->reportFile = record;
  }
  return record;
}

// Each pointer is nulled after its release, so a second call does nothing and the record stays
// usable for the next load.
void gvQFRForgetNestedStorage(GVReportFileRecord* record) {
  if (!record) return;
  // The nodes before the tree they may lie in.
  for (int k = 0; k < 2; ++k) {
    if (record->bufferNodes[k]) record->bufferNodes[k]->Release();
    record->bufferNodes[k] = nullptr;
    record->bufferRows[k].clear();
  }
  if (record->nestedNode) record->nestedNode->Release();
  if (record->nestedRoot) record->nestedRoot->Release();
  record->nestedNode = record->nestedRoot = nullptr;
}

void gvQFRDropRecord(GVInstance* instance) {
  if (!instance) return;
  auto* record = static_cast<GVReportFileRecord*>(instance->reportFile);
  // Detached before anything is released, so nothing can reach a half-freed record through the
  // instance.
  instance->reportFile = nullptr;
  if (!record) return;
  delete static_cast<GVQFRChildTable*>(record->lookup);
  if (record->childNode) record->childNode->Release();
  if (record->rootNode) record->rootNode->Release();
  gvQFRForgetNestedStorage(record);
  // The path is released with free, so whoever sets it must allocate it with the malloc family,
  // not new.
  free(record->path);
  if (record->reader) static_cast<GVQFRFile*>(record->reader)->Release();
  delete record;
}

void gvQFRAllowOleData(int allow) { oleDataAllowed = allow != 0; }
int gvQFROleDataAllowed() { return oleDataAllowed; }

void gvQFRWarn(const wchar_t* text) {
  std::wstring line = L"gvnetengine: ";
  line += text;
  line += L"\n";
  OutputDebugStringW(line.c_str());
}

// --- the child table ------------------------------------------------------------------------

uint16_t GVQFRChildTable::Find(const wchar_t* name) const {
  if (!name) return 0;
  // Cut to the length that stored names are cut to, so an overlong name still finds its entry.
  // Names that differ only beyond the cut, or only in case, are the same child.
  std::wstring key(name, wcsnlen(name, kGVQFRChildNameChars));
  for (const Entry& entry : entries_)
    if (_wcsicmp(entry.name.c_str(), key.c_str()) == 0) return entry.number;
  return 0;
}

uint16_t GVQFRChildTable::Add(const wchar_t* name) {
  if (!name || !name[0]) return 0;
  if (uint16_t found = Find(name)) return found;
  // The last number given is 0xFFFE, so the 16-bit cast below cannot wrap to 0, which means no
  // child.
  if (entries_.size() >= 0xFFFE) return 0;
  try {
    const auto number = static_cast<uint16_t>(entries_.size() + 1);
    entries_.push_back({std::wstring(name, wcsnlen(name, kGVQFRChildNameChars)), number});
    return number;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

// --- reads and writes -----------------------------------------------------------------------

bool gvQFRWriteAll(GVStream* stream, const void* data, size_t length) {
  const auto* at = static_cast<const uint8_t*>(data);
  while (length > 0) {
    // A write takes a 32-bit length, so larger data goes in pieces of at most 256 MB: 600 MB
    // becomes 256, 256 and 88. A short write counts as failure even when the call reports success.
    const ULONG chunk = length > 0x10000000u ? 0x10000000u : static_cast<ULONG>(length);
    ULONG written = 0;
    if (FAILED(stream->Write(at, chunk, &written)) || written != chunk) return false;
    at += chunk;
    length -= chunk;
  }
  return true;
}

// The stream is created before any byte is written, so a length of 0 still leaves an empty stream
// behind.
bool gvQFRWriteStream(GVStorage* storage, const wchar_t* name, const void* data, size_t length) {
  GVStream* raw = nullptr;
  if (!storage || FAILED(storage->CreateStream(name, GV_QFR_CREATE, 0, 0, &raw)) || !raw) return false;
  GVStreamHold stream(raw);
  return gvQFRWriteAll(stream.get(), data, length);
}

bool gvQFRReadExact(GVStream* stream, void* buffer, ULONG length) {
  ULONG read = 0;
  // A stream that ends early succeeds with a smaller count, so the count is compared too. After
  // false the buffer may be partly filled.
  return stream && SUCCEEDED(stream->Read(buffer, length, &read)) && read == length;
}

bool gvQFRReadWhole(GVStream* stream, std::vector<uint8_t>* bytes, uint64_t limit) {
  // Read from where a fresh stream starts: memory streams cannot seek.
  STATSTG status{};
  // STATFLAG_NONAME keeps the call from allocating a name that would have to be freed here.
  if (!stream || FAILED(stream->Stat(&status, STATFLAG_NONAME))) return false;
  // Checked before the resize, so an oversized stream is refused without allocating for it.
  if (status.cbSize.QuadPart > limit) return false;
  try {
    bytes->resize(static_cast<size_t>(status.cbSize.QuadPart));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return bytes->empty() || gvQFRReadExact(stream, bytes->data(), static_cast<ULONG>(bytes->size()));
}

bool gvQFRReadStream(GVStorage* storage, const wchar_t* name, std::vector<uint8_t>* bytes) {
  GVStream* raw = nullptr;
  if (!storage || FAILED(storage->OpenStream(name, nullptr, GV_QFR_OPEN_READ, 0, &raw)) || !raw) return false;
  GVStreamHold stream(raw);
  return gvQFRReadWhole(stream.get(), bytes);
}

int32_t gvQFRReadChildEntries(GVStream* lookup, size_t entrySize, size_t numberAt,
                              const std::function<bool(const uint8_t*, std::wstring*)>& nameOf,
                              GVQFRChildTable** table) {
  if (table) *table = nullptr;
  std::vector<uint8_t> bytes;
  if (!table || !gvQFRReadWhole(lookup, &bytes) || bytes.size() < 4) return 0;
  uint32_t count;
  memcpy(&count, bytes.data(), 4);
  // Dividing avoids the overflow that count times entrySize could cause. With 86-byte entries a
  // 176-byte stream has room for (176 - 4) / 86 = 2, so a count of 3 refuses the table.
  if (count > (bytes.size() - 4) / entrySize) return 0;
  std::unique_ptr<GVQFRChildTable> made(new (std::nothrow) GVQFRChildTable());
  if (!made) return 0;
  try {
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* at = bytes.data() + 4 + static_cast<size_t>(i) * entrySize;
      std::wstring name;
      uint16_t number;
      memcpy(&number, at + numberAt, 2);
      // An unusable entry is skipped without refusing the rest; number 0 would read as not found
      // in Find.
      if (!nameOf(at, &name) || name.empty() || number == 0) continue;
      if (name.size() > kGVQFRChildNameChars) name.resize(kGVQFRChildNameChars);
      // Stored directly instead of through Add, which would renumber: the file's own numbers name
      // its "source_C" and "object_C" streams. Of duplicate names, Find returns the first.
      made->Entries().push_back({name, number});
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  *table = made.release();
  return 1;
}

// Child 2 of "source" gives "source_2"; a negative child gives the plain name.
std::wstring gvQFRChildElement(const wchar_t* base, int32_t child) {
  std::wstring name = base;
  if (child >= 0) name += L"_" + std::to_wstring(child);
  return name;
}

GVInstance* gvQFRInstanceFromObject(const std::vector<uint8_t>& object) {
  // Signature and version first: an older image goes to the source, unread.
  if (object.size() < 12 || memcmp(object.data(), "PGV", 3) != 0) return nullptr;
  uint32_t first, second;
  memcpy(&first, object.data(), 4);
  memcpy(&second, object.data() + 4, 4);
  // A writer of the other byte order keeps its version word swapped: the image reader
  // checks that form itself.
  if (object[7] == 0 && gvQFRVersion4(first, second) < static_cast<int32_t>(GV_QFR_OBJECT_VERSION)) return nullptr;
  return gvObjectImageLoad(object.data(), object.size(), nullptr, nullptr, 0);
}

GVInstance* gvQFRCompile(const wchar_t* source, void* context) {
  if (!source) return nullptr;
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* instance = gvCompile(source, error, nullptr, nullptr);
  // An instance without a report is destroyed here, so callers get either null or one whose report
  // is set. The error text is not passed on.
  if (instance && !instance->report) {
    gvDestroyInstance(instance);
    return nullptr;
  }
  if (instance) instance->runtimeContext = context;
  return instance;
}
