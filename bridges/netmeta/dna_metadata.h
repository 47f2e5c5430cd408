// The metadata of one .NET assembly file, read natively from its bytes: the PE headers, the
// CLI header, the metadata root, the streams (#~, #Strings, #Blob, #GUID, #US) and the rows
// of the tables. Every offset, index and count is checked against what the file holds: a
// damaged or cut file is refused by Open, and a cell that points outside its heap or table
// reads as empty (a string "", a blob of no bytes, a row that Valid refuses).
#pragma once

#include <stdint.h>

#include <string_view>
#include <utility>
#include <vector>

namespace kxdna {

// The tables this reader knows (ECMA-335 II.22); a file with any other table is refused,
// since the size of its rows, and so where the tables after it begin, cannot be known.
enum Table : uint8_t {
  kModule = 0x00,
  kTypeRef = 0x01,
  kTypeDef = 0x02,
  kFieldPtr = 0x03,
  kField = 0x04,
  kMethodPtr = 0x05,
  kMethodDef = 0x06,
  kParamPtr = 0x07,
  kParam = 0x08,
  kInterfaceImpl = 0x09,
  kMemberRef = 0x0A,
  kConstant = 0x0B,
  kCustomAttribute = 0x0C,
  kFieldMarshal = 0x0D,
  kDeclSecurity = 0x0E,
  kClassLayout = 0x0F,
  kFieldLayout = 0x10,
  kStandAloneSig = 0x11,
  kEventMap = 0x12,
  kEventPtr = 0x13,
  kEvent = 0x14,
  kPropertyMap = 0x15,
  kPropertyPtr = 0x16,
  kProperty = 0x17,
  kMethodSemantics = 0x18,
  kMethodImpl = 0x19,
  kModuleRef = 0x1A,
  kTypeSpec = 0x1B,
  kImplMap = 0x1C,
  kFieldRVA = 0x1D,
  kEncLog = 0x1E,
  kEncMap = 0x1F,
  kAssembly = 0x20,
  kAssemblyProcessor = 0x21,
  kAssemblyOS = 0x22,
  kAssemblyRef = 0x23,
  kAssemblyRefProcessor = 0x24,
  kAssemblyRefOS = 0x25,
  kFile = 0x26,
  kExportedType = 0x27,
  kManifestResource = 0x28,
  kNestedClass = 0x29,
  kGenericParam = 0x2A,
  kMethodSpec = 0x2B,
  kGenericParamConstraint = 0x2C,
  kTableCount = 0x2D,
};

// The coded indexes (II.24.2.6): a tag in the low bits names the table.
enum Coded : uint8_t {
  kTypeDefOrRef,
  kHasConstant,
  kHasCustomAttribute,
  kHasFieldMarshal,
  kHasDeclSecurity,
  kMemberRefParent,
  kHasSemantics,
  kMethodDefOrRef,
  kMemberForwarded,
  kImplementation,
  kCustomAttributeType,
  kResolutionScope,
  kTypeOrMethodDef,
  kCodedCount,
};

// A row reference: the table and the row (from 1); row 0 is none.
struct Token {
  Table table = kModule;
  uint32_t row = 0;
};

// A reader over the bytes of a blob: compressed numbers (II.23.2) and single bytes, never
// past the end (a read past it sets `bad` and gives 0).
struct BlobReader {
  const uint8_t* at = nullptr;
  const uint8_t* end = nullptr;
  bool bad = false;

  bool AtEnd() const { return at >= end; }
  uint8_t Peek() {
    if (at >= end) return Fail();
    return *at;
  }
  uint8_t Byte() {
    if (at >= end) return Fail();
    return *at++;
  }
  uint32_t Compressed();
  // A TypeDefOrRefOrSpecEncoded value (II.23.2.8).
  Token TypeToken();

 private:
  uint8_t Fail() {
    bad = true;
    at = end;
    return 0;
  }
};

class Metadata {
 public:
  // Reads the image; false (and nothing held) for anything that is not a well-formed
  // assembly or module with metadata.
  bool Open(std::vector<uint8_t> image);

  uint32_t Rows(Table table) const { return table < kTableCount ? rows_[table] : 0; }
  bool Valid(Table table, uint32_t row) const { return row >= 1 && row <= Rows(table); }
  bool Valid(Token token) const { return Valid(token.table, token.row); }
  // The value of a column (from 0) of a row; 0 for a row or column that does not exist.
  uint32_t Cell(Table table, uint32_t row, int column) const;
  // A coded-index column decoded; a tag the code does not have gives row 0.
  Token CodedCell(Table table, uint32_t row, int column) const;
  // The rows [first, last) of `target` that a list column (FieldList, MethodList, ParamList,
  // PropertyList) of `row` owns: from its value up to the next row's value or the table's end,
  // clipped to the target's rows; empty when the values are out of order.
  std::pair<uint32_t, uint32_t> ListRange(Table table, uint32_t row, int column, Table target) const;

  // A #Strings text (UTF-8): up to its NUL or the heap's end; "" outside the heap.
  std::string_view String(uint32_t index) const;
  // A #Blob item; an empty reader (at == end) outside the heap or when its length overruns.
  BlobReader Blob(uint32_t index) const;
  // Decodes a coded index value.
  static Token Decode(Coded coded, uint32_t value);

 private:
  struct Column {
    uint8_t size;
    uint8_t offset;
    uint8_t coded;  // kCodedCount for a plain value
  };
  bool ReadTables(const uint8_t* data, uint32_t size);
  const uint8_t* RowAt(Table table, uint32_t row) const;

  std::vector<uint8_t> image_;
  uint32_t rows_[kTableCount] = {};
  const uint8_t* tables_[kTableCount] = {};
  std::vector<Column> columns_[kTableCount];
  uint32_t rowSize_[kTableCount] = {};
  const uint8_t* strings_ = nullptr;
  uint32_t stringsSize_ = 0;
  const uint8_t* blobs_ = nullptr;
  uint32_t blobsSize_ = 0;
  uint32_t guidsSize_ = 0;
  uint32_t userStringsSize_ = 0;
};

}  // namespace kxdna
