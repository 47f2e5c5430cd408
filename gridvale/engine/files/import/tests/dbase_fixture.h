// dBase II and III files built byte by byte for the import tests.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace dbasetest {

struct Field {
  std::string name;
  char type;
  uint8_t length;
  uint8_t decimals;
};

// A record: the deletion flag, then each value as it stands in the file (padded to its
// field's length: texts with blanks after them, numbers before them).
inline std::string Record(const std::vector<Field>& fields, const std::vector<std::string>& values,
                          bool deleted = false) {
  std::string out(1, deleted ? '*' : ' ');
  for (size_t i = 0; i < fields.size(); ++i) {
    std::string value = i < values.size() ? values[i] : "";
    value.resize(fields[i].length < value.size() ? fields[i].length : value.size());
    const std::string pad(fields[i].length - value.size(), ' ');
    out += fields[i].type == 'N' ? pad + value : value + pad;
  }
  return out;
}

inline void Word(std::string& out, size_t at, uint32_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}

inline uint32_t RecordLength(const std::vector<Field>& fields) {
  uint32_t length = 1;
  for (const Field& f : fields) length += f.length;
  return length;
}

// dBase III: the 32-byte head (the version, the date, the record count, the header and
// record lengths, the language driver at 29), 32-byte descriptors, CR, the records, 0x1A.
inline std::string DbaseIII(const std::vector<Field>& fields, const std::vector<std::string>& records,
                            unsigned char driver = 0x03, unsigned char version = 3) {
  std::string out(32, '\0');
  out[0] = static_cast<char>(version);
  out[1] = 124, out[2] = 12, out[3] = 28;
  Word(out, 4, static_cast<uint32_t>(records.size()));
  Word(out, 8, static_cast<uint32_t>(32 + 32 * fields.size() + 1));
  Word(out, 10, RecordLength(fields));
  out[29] = static_cast<char>(driver);
  for (const Field& f : fields) {
    std::string d(32, '\0');
    d.replace(0, f.name.size() < 11 ? f.name.size() : 10, f.name.substr(0, 10));
    d[11] = f.type;
    d[16] = static_cast<char>(f.length);
    d[17] = static_cast<char>(f.decimals);
    out += d;
  }
  out += '\x0D';
  for (const std::string& r : records) out += r;
  return out + '\x1A';
}

// dBase II: the 8-byte head (the version, the record count, the date, the record length
// at 6), 32 descriptors of 16 bytes (the list ends at a CR), one byte, the records, 0x1A.
inline std::string DbaseII(const std::vector<Field>& fields, const std::vector<std::string>& records) {
  std::string out(8, '\0');
  out[0] = 2;
  Word(out, 1, static_cast<uint32_t>(records.size()));
  out[3] = 12, out[4] = 28, out[5] = 84;
  Word(out, 6, RecordLength(fields));
  uint32_t address = 1;
  for (size_t i = 0; i < 32; ++i) {
    std::string d(16, '\0');
    if (i < fields.size()) {
      const Field& f = fields[i];
      d.replace(0, f.name.size() < 11 ? f.name.size() : 10, f.name.substr(0, 10));
      d[11] = f.type;
      d[12] = static_cast<char>(f.length);
      Word(d, 13, address);
      d[15] = static_cast<char>(f.decimals);
      address += f.length;
    } else if (i == fields.size()) {
      d[0] = '\x0D';
    }
    out += d;
  }
  out += '\x0D';
  for (const std::string& r : records) out += r;
  return out + '\x1A';
}

// Name, count, amount and day, with a logical field after them.
inline std::vector<Field> People() {
  return {{"NAME", 'C', 20, 0}, {"COUNT", 'N', 5, 0}, {"AMOUNT", 'N', 9, 2}, {"DAY", 'D', 8, 0}, {"OK", 'L', 1, 0}};
}

inline std::vector<std::string> PeopleRecords() {
  const std::vector<Field> f = People();
  return {Record(f, {"ann", "3", "1.50", "20240229", "T"}), Record(f, {"gone", "9", "9.00", "20000101", "F"}, true),
          Record(f, {"bob", "-7", "12345.25", "202403  ", "F"}), Record(f, {"  cy  ", "", "", "        ", "?"})};
}

}  // namespace dbasetest
