// The native reader of a .NET assembly's metadata (ECMA-335 partition II): PE and CLI
// headers, the metadata root and its streams, the table rows and the heaps.
#include "dna_metadata.h"

#include <string.h>

namespace kxdna {

namespace {

uint16_t U16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }
uint32_t U32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
         (static_cast<uint32_t>(at[3]) << 24);
}

// The tables of each coded index, in tag order (II.24.2.6); kTableCount marks an unused tag.
struct CodedKind {
  uint8_t bits;
  uint8_t count;
  Table tables[22];
};
constexpr Table kNone = kTableCount;
const CodedKind kCodedKinds[kCodedCount] = {
    {2, 3, {kTypeDef, kTypeRef, kTypeSpec}},
    {2, 3, {kField, kParam, kProperty}},
    {5, 22, {kMethodDef,        kField,        kTypeRef,
             kTypeDef,          kParam,        kInterfaceImpl,
             kMemberRef,        kModule,       kDeclSecurity,
             kProperty,         kEvent,        kStandAloneSig,
             kModuleRef,        kTypeSpec,     kAssembly,
             kAssemblyRef,      kFile,         kExportedType,
             kManifestResource, kGenericParam, kGenericParamConstraint,
             kMethodSpec}},
    {1, 2, {kField, kParam}},
    {2, 3, {kTypeDef, kMethodDef, kAssembly}},
    {3, 5, {kTypeDef, kTypeRef, kModuleRef, kMethodDef, kTypeSpec}},
    {1, 2, {kEvent, kProperty}},
    {1, 2, {kMethodDef, kMemberRef}},
    {1, 2, {kField, kMethodDef}},
    {2, 3, {kFile, kAssemblyRef, kExportedType}},
    {3, 5, {kNone, kNone, kMethodDef, kMemberRef, kNone}},
    {2, 4, {kModule, kModuleRef, kAssemblyRef, kTypeRef}},
    {1, 2, {kTypeDef, kMethodDef}},
};

// Column kinds of the table schema: fixed sizes 1, 2 and 4, heap indexes, a simple index
// into a table (T + table) and a coded index (C + code).
enum : uint8_t { F1 = 1, F2 = 2, F4 = 4, S = 10, G = 11, B = 12 };
constexpr uint8_t T(Table table) { return static_cast<uint8_t>(0x40 + table); }
constexpr uint8_t C(Coded coded) { return static_cast<uint8_t>(0x80 + coded); }

struct Schema {
  uint8_t count;
  uint8_t kinds[9];
};
const Schema kSchemas[kTableCount] = {
    {5, {F2, S, G, G, G}},                                        // Module
    {3, {C(kResolutionScope), S, S}},                             // TypeRef
    {6, {F4, S, S, C(kTypeDefOrRef), T(kField), T(kMethodDef)}},  // TypeDef
    {1, {T(kField)}},                                             // FieldPtr
    {3, {F2, S, B}},                                              // Field
    {1, {T(kMethodDef)}},                                         // MethodPtr
    {6, {F4, F2, F2, S, B, T(kParam)}},                           // MethodDef
    {1, {T(kParam)}},                                             // ParamPtr
    {3, {F2, F2, S}},                                             // Param
    {2, {T(kTypeDef), C(kTypeDefOrRef)}},                         // InterfaceImpl
    {3, {C(kMemberRefParent), S, B}},                             // MemberRef
    {4, {F1, F1, C(kHasConstant), B}},                            // Constant
    {3, {C(kHasCustomAttribute), C(kCustomAttributeType), B}},    // CustomAttribute
    {2, {C(kHasFieldMarshal), B}},                                // FieldMarshal
    {3, {F2, C(kHasDeclSecurity), B}},                            // DeclSecurity
    {3, {F2, F4, T(kTypeDef)}},                                   // ClassLayout
    {2, {F4, T(kField)}},                                         // FieldLayout
    {1, {B}},                                                     // StandAloneSig
    {2, {T(kTypeDef), T(kEvent)}},                                // EventMap
    {1, {T(kEvent)}},                                             // EventPtr
    {3, {F2, S, C(kTypeDefOrRef)}},                               // Event
    {2, {T(kTypeDef), T(kProperty)}},                             // PropertyMap
    {1, {T(kProperty)}},                                          // PropertyPtr
    {3, {F2, S, B}},                                              // Property
    {3, {F2, T(kMethodDef), C(kHasSemantics)}},                   // MethodSemantics
    {3, {T(kTypeDef), C(kMethodDefOrRef), C(kMethodDefOrRef)}},   // MethodImpl
    {1, {S}},                                                     // ModuleRef
    {1, {B}},                                                     // TypeSpec
    {4, {F2, C(kMemberForwarded), S, T(kModuleRef)}},             // ImplMap
    {2, {F4, T(kField)}},                                         // FieldRVA
    {2, {F4, F4}},                                                // EncLog
    {1, {F4}},                                                    // EncMap
    {9, {F4, F2, F2, F2, F2, F4, B, S, S}},                       // Assembly
    {1, {F4}},                                                    // AssemblyProcessor
    {3, {F4, F4, F4}},                                            // AssemblyOS
    {9, {F2, F2, F2, F2, F4, B, S, S, B}},                        // AssemblyRef
    {2, {F4, T(kAssemblyRef)}},                                   // AssemblyRefProcessor
    {4, {F4, F4, F4, T(kAssemblyRef)}},                           // AssemblyRefOS
    {3, {F4, S, B}},                                              // File
    {5, {F4, F4, S, S, C(kImplementation)}},                      // ExportedType
    {4, {F4, F4, S, C(kImplementation)}},                         // ManifestResource
    {2, {T(kTypeDef), T(kTypeDef)}},                              // NestedClass
    {4, {F2, F2, C(kTypeOrMethodDef), S}},                        // GenericParam
    {2, {C(kMethodDefOrRef), B}},                                 // MethodSpec
    {2, {T(kGenericParam), C(kTypeDefOrRef)}},                    // GenericParamConstraint
};

// The bytes [offset, offset + size) of the image, or null when they are not all in it.
const uint8_t* Span(const std::vector<uint8_t>& image, uint64_t offset, uint64_t size) {
  if (offset > image.size() || size > image.size() - offset) return nullptr;
  return image.data() + offset;
}

}  // namespace

uint32_t BlobReader::Compressed() {
  const uint8_t first = Byte();
  if (bad) return 0;
  if ((first & 0x80) == 0) return first;
  if ((first & 0xC0) == 0x80) {
    const uint8_t second = Byte();
    return bad ? 0 : (static_cast<uint32_t>(first & 0x3F) << 8) | second;
  }
  if ((first & 0xE0) == 0xC0) {
    uint32_t value = first & 0x1F;
    for (int i = 0; i < 3; ++i) value = (value << 8) | Byte();
    return bad ? 0 : value;
  }
  Fail();
  return 0;
}

Token BlobReader::TypeToken() {
  const uint32_t value = Compressed();
  static const Table kTags[3] = {kTypeDef, kTypeRef, kTypeSpec};
  if (bad || (value & 3) == 3) {
    bad = true;
    return {};
  }
  return {kTags[value & 3], value >> 2};
}

Token Metadata::Decode(Coded coded, uint32_t value) {
  if (coded >= kCodedCount) return {};
  const CodedKind& kind = kCodedKinds[coded];
  const uint32_t tag = value & ((1u << kind.bits) - 1);
  if (tag >= kind.count || kind.tables[tag] == kNone) return {};
  return {kind.tables[tag], value >> kind.bits};
}

bool Metadata::Open(std::vector<uint8_t> image) {
  image_ = std::move(image);
  const std::vector<uint8_t>& file = image_;
  auto refuse = [this] {
    *this = Metadata();
    return false;
  };
  // The DOS header and the PE signature.
  const uint8_t* dos = Span(file, 0, 64);
  if (!dos || dos[0] != 'M' || dos[1] != 'Z') return refuse();
  const uint32_t peOffset = U32(dos + 0x3C);
  const uint8_t* pe = Span(file, peOffset, 24);
  if (!pe || memcmp(pe, "PE\0\0", 4) != 0) return refuse();
  const uint16_t sectionCount = U16(pe + 6);
  const uint16_t optionalSize = U16(pe + 20);
  const uint64_t optionalOffset = static_cast<uint64_t>(peOffset) + 24;
  const uint8_t* optional = Span(file, optionalOffset, optionalSize);
  if (!optional || optionalSize < 2) return refuse();
  const uint16_t magic = U16(optional);
  uint32_t directoriesAt = 0, countAt = 0;
  if (magic == 0x10B) {
    countAt = 92;
    directoriesAt = 96;
  } else if (magic == 0x20B) {
    countAt = 108;
    directoriesAt = 112;
  } else {
    return refuse();
  }
  if (optionalSize < directoriesAt) return refuse();
  const uint32_t directoryCount = U32(optional + countAt);
  // The CLI header is data directory 14.
  if (directoryCount < 15 || optionalSize < directoriesAt + 15 * 8) return refuse();
  const uint32_t cliRva = U32(optional + directoriesAt + 14 * 8);
  const uint32_t cliSize = U32(optional + directoriesAt + 14 * 8 + 4);
  const uint8_t* sections = Span(file, optionalOffset + optionalSize, static_cast<uint64_t>(sectionCount) * 40);
  if (!sections) return refuse();
  // An RVA range mapped to the file: inside one section's raw data.
  auto at = [&](uint32_t rva, uint32_t size) -> const uint8_t* {
    for (uint32_t i = 0; i < sectionCount; ++i) {
      const uint8_t* section = sections + i * 40;
      const uint32_t address = U32(section + 12), rawSize = U32(section + 16), rawAt = U32(section + 20);
      if (rva < address) continue;
      const uint64_t into = static_cast<uint64_t>(rva) - address;
      if (into >= rawSize || size > rawSize - into) continue;
      return Span(file, rawAt + into, size);
    }
    return nullptr;
  };
  if (cliSize < 72) return refuse();
  const uint8_t* cli = at(cliRva, 72);
  if (!cli || U32(cli) < 72) return refuse();
  const uint32_t metadataRva = U32(cli + 8), metadataSize = U32(cli + 12);
  const uint8_t* root = at(metadataRva, metadataSize);
  if (!root || metadataSize < 20 || U32(root) != 0x424A5342) return refuse();
  const uint32_t versionLength = U32(root + 12);
  if (versionLength > metadataSize - 16 || (versionLength & 3) != 0) return refuse();
  uint64_t cursor = 16ull + versionLength;
  if (cursor + 4 > metadataSize) return refuse();
  const uint16_t streamCount = U16(root + cursor + 2);
  cursor += 4;
  const uint8_t* tables = nullptr;
  uint32_t tablesSize = 0;
  for (uint16_t i = 0; i < streamCount; ++i) {
    if (cursor + 8 > metadataSize) return refuse();
    const uint32_t offset = U32(root + cursor), size = U32(root + cursor + 4);
    cursor += 8;
    // The name: NUL-ended ASCII of at most 32 bytes, padded to four bytes.
    const char* name = reinterpret_cast<const char*>(root + cursor);
    size_t length = 0;
    while (cursor + length < metadataSize && length < 32 && name[length]) ++length;
    if (cursor + length >= metadataSize || name[length]) return refuse();
    cursor += (length + 4) & ~3ull;
    if (offset > metadataSize || size > metadataSize - offset) return refuse();
    const std::string_view stream(name, length);
    const uint8_t* data = root + offset;
    if (stream == "#~") {
      tables = data;
      tablesSize = size;
    } else if (stream == "#Strings") {
      strings_ = data;
      stringsSize_ = size;
    } else if (stream == "#Blob") {
      blobs_ = data;
      blobsSize_ = size;
    } else if (stream == "#GUID") {
      if (size % 16 != 0) return refuse();
      guidsSize_ = size;
    } else if (stream == "#US") {
      userStringsSize_ = size;
    } else if (stream == "#-") {
      // The uncompressed form with indirection tables: not read.
      return refuse();
    }
  }
  if (!tables || !ReadTables(tables, tablesSize)) return refuse();
  return true;
}

bool Metadata::ReadTables(const uint8_t* data, uint32_t size) {
  if (size < 24) return false;
  const uint8_t heapSizes = data[6];
  uint64_t valid = 0;
  for (int i = 7; i >= 0; --i) valid = (valid << 8) | data[8 + i];
  uint64_t cursor = 24;
  for (int table = 0; table < 64; ++table) {
    if (!(valid & (1ull << table))) continue;
    if (table >= kTableCount) return false;
    if (cursor + 4 > size) return false;
    rows_[table] = U32(data + cursor);
    // No table can have more rows than a 24-bit token row holds.
    if (rows_[table] > 0xFFFFFF) return false;
    cursor += 4;
  }
  if (heapSizes & 0x40) cursor += 4;  // an extra value some writers put after the counts
  if (cursor > size) return false;
  const uint8_t stringSize = (heapSizes & 1) ? 4 : 2, guidSize = (heapSizes & 2) ? 4 : 2,
                blobSize = (heapSizes & 4) ? 4 : 2;
  uint8_t codedSize[kCodedCount];
  for (int coded = 0; coded < kCodedCount; ++coded) {
    const CodedKind& kind = kCodedKinds[coded];
    uint32_t most = 0;
    for (int i = 0; i < kind.count; ++i)
      if (kind.tables[i] != kNone && rows_[kind.tables[i]] > most) most = rows_[kind.tables[i]];
    codedSize[coded] = most < (1u << (16 - kind.bits)) ? 2 : 4;
  }
  for (int table = 0; table < kTableCount; ++table) {
    const Schema& schema = kSchemas[table];
    uint8_t offset = 0;
    columns_[table].clear();
    for (int i = 0; i < schema.count; ++i) {
      const uint8_t kind = schema.kinds[i];
      uint8_t width = 0, coded = kCodedCount;
      if (kind <= F4) width = kind;
      else if (kind == S) width = stringSize;
      else if (kind == G) width = guidSize;
      else if (kind == B) width = blobSize;
      else if (kind & 0x80) width = codedSize[coded = static_cast<uint8_t>(kind & 0x7F)];
      else width = rows_[kind & 0x3F] < 0x10000 ? 2 : 4;
      columns_[table].push_back({width, offset, coded});
      offset = static_cast<uint8_t>(offset + width);
    }
    rowSize_[table] = offset;
    const uint64_t bytes = static_cast<uint64_t>(rows_[table]) * offset;
    if (bytes > size - cursor) return false;
    tables_[table] = data + cursor;
    cursor += bytes;
  }
  return true;
}

const uint8_t* Metadata::RowAt(Table table, uint32_t row) const {
  if (!Valid(table, row)) return nullptr;
  return tables_[table] + static_cast<size_t>(row - 1) * rowSize_[table];
}

uint32_t Metadata::Cell(Table table, uint32_t row, int column) const {
  const uint8_t* at = RowAt(table, row);
  if (!at || column < 0 || column >= static_cast<int>(columns_[table].size())) return 0;
  const Column& cell = columns_[table][column];
  at += cell.offset;
  if (cell.size == 1) return at[0];
  if (cell.size == 2) return U16(at);
  return U32(at);
}

Token Metadata::CodedCell(Table table, uint32_t row, int column) const {
  if (table >= kTableCount || column < 0 || column >= static_cast<int>(columns_[table].size())) return {};
  const uint8_t coded = columns_[table][column].coded;
  if (coded >= kCodedCount) return {};
  return Decode(static_cast<Coded>(coded), Cell(table, row, column));
}

std::pair<uint32_t, uint32_t> Metadata::ListRange(Table table, uint32_t row, int column, Table target) const {
  if (!Valid(table, row)) return {0, 0};
  const uint32_t end = Rows(target) + 1;
  uint32_t first = Cell(table, row, column);
  uint32_t last = row < Rows(table) ? Cell(table, row + 1, column) : end;
  if (first < 1) first = 1;
  if (first > end) first = end;
  if (last > end) last = end;
  if (last < first) last = first;
  return {first, last};
}

std::string_view Metadata::String(uint32_t index) const {
  if (!strings_ || index >= stringsSize_) return {};
  const char* text = reinterpret_cast<const char*>(strings_ + index);
  const size_t most = stringsSize_ - index;
  const void* zero = memchr(text, 0, most);
  return std::string_view(text, zero ? static_cast<const char*>(zero) - text : most);
}

BlobReader Metadata::Blob(uint32_t index) const {
  BlobReader reader;
  if (!blobs_ || index >= blobsSize_) return reader;
  reader.at = blobs_ + index;
  reader.end = blobs_ + blobsSize_;
  const uint32_t length = reader.Compressed();
  if (reader.bad || length > static_cast<uint32_t>(reader.end - reader.at)) return BlobReader();
  reader.end = reader.at + length;
  return reader;
}

}  // namespace kxdna
