// Test-side builder of library files of the single-byte form, byte by byte, and the
// helpers the reader's test programs share (files in a temporary folder, the manager).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "kxlibdir/kxlibmgr.h"
#include "kxsupport/utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace libimage {

struct Entry {
  std::string name;  // stored as given (names are lower case)
  std::string comment;
  std::string body;
  uint32_t time = 0;
};

// A directory node; `left` and `right` index the node list (-1 = none), [0] is the root.
struct Node {
  std::vector<Entry> entries;
  int left = -1;
  int right = -1;
};

struct Options {
  std::string version = "0600";
  std::string comment = "test library";
  uint32_t value1 = 0x11223344;  // header offset 288
  uint32_t value2 = 0x55667788;  // header offset 22
  size_t junkBefore = 0;         // bytes of an executable in front of the library
  bool trailer = false;          // a "TRL*" block at the end
  bool reverseBlocks = false;    // lay each entry's blocks out last to first
};

inline bool LargeNodes(const std::string& version) {
  for (const char* v : {"0200", "0300", "0301", "0400", "0500", "0600", "0700"})
    if (version == v) return true;
  return false;
}

struct Image {
  std::vector<uint8_t> bytes;
  uint32_t start = 0;
  uint32_t nodeSize = 0;
  std::vector<uint32_t> nodes;                          // file positions, [0] the root
  std::map<std::string, uint32_t> entries;              // file position of each entry
  std::map<std::string, std::vector<uint32_t>> blocks;  // in chain order
  uint32_t dataStart = 0;                               // the first data block

  void PutU16(size_t at, uint16_t v) {
    bytes[at] = uint8_t(v);
    bytes[at + 1] = uint8_t(v >> 8);
  }
  void PutU32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (8 * i));
  }
  uint16_t U16(size_t at) const { return uint16_t(bytes[at] | (bytes[at + 1] << 8)); }
  uint32_t U32(size_t at) const {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
  }
};

inline Image Build(std::vector<Node> nodes, const Options& o = {}) {
  Image img;
  img.nodeSize = LargeNodes(o.version) ? 3072 : 1024;
  const uint32_t headerArea = LargeNodes(o.version) ? 4096 : 2048;
  img.start = uint32_t(o.junkBefore);
  for (size_t i = 0; i < o.junkBefore; ++i) img.bytes.push_back(uint8_t(0x4d + i * 7));
  const uint32_t s = img.start;
  img.bytes.resize(s + headerArea + (nodes.size() - 1) * img.nodeSize, 0);

  // header
  std::memcpy(&img.bytes[s], "HDR*", 4);
  std::memcpy(&img.bytes[s + 4], "Korvexstudio", 13);
  std::memcpy(&img.bytes[s + 18], o.version.data(), std::min<size_t>(4, o.version.size()));
  img.PutU32(s + 22, o.value2);
  std::memcpy(&img.bytes[s + 28], o.comment.data(), std::min<size_t>(259, o.comment.size()));
  img.PutU32(s + 288, o.value1);

  for (size_t i = 0; i < nodes.size(); ++i)
    img.nodes.push_back(i == 0 ? s + 1024 : s + headerArea + uint32_t(i - 1) * img.nodeSize);
  img.dataStart = uint32_t(img.bytes.size());

  // data blocks, entry by entry
  std::map<std::string, uint32_t> first;
  for (Node& n : nodes) {
    for (const Entry& e : n.entries) {
      const std::string data = e.comment + e.body;
      const size_t count = std::max<size_t>(1, (data.size() + 501) / 502);
      std::vector<uint32_t> positions(count);
      for (size_t k = 0; k < count; ++k) {
        const size_t slot = o.reverseBlocks ? count - 1 - k : k;
        positions[k] = uint32_t(img.bytes.size() + slot * 512);
      }
      img.bytes.resize(img.bytes.size() + count * 512, 0);
      for (size_t k = 0; k < count; ++k) {
        const uint32_t at = positions[k];
        const size_t from = k * 502;
        const size_t used = std::min<size_t>(502, data.size() - std::min(from, data.size()));
        img.PutU32(at + 4, k + 1 < count ? positions[k + 1] : 0);
        img.PutU16(at + 8, uint16_t(used));
        if (used) std::memcpy(&img.bytes[at + 10], data.data() + from, used);
      }
      img.blocks[e.name] = positions;
      first[e.name] = positions[0];
    }
  }

  // nodes
  for (size_t i = 0; i < nodes.size(); ++i) {
    Node& n = nodes[i];
    std::sort(n.entries.begin(), n.entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    const uint32_t p = img.nodes[i];
    std::memcpy(&img.bytes[p], "NOD*", 4);
    img.PutU32(p + 4, n.left >= 0 ? img.nodes[size_t(n.left)] : 0);
    img.PutU32(p + 12, n.right >= 0 ? img.nodes[size_t(n.right)] : 0);
    img.PutU16(p + 20, uint16_t(n.entries.size()));
    uint32_t at = 32;
    for (size_t k = 0; k < n.entries.size(); ++k) {
      const Entry& e = n.entries[k];
      const uint32_t nameLength = uint32_t(e.name.size() + 1);
      if (at + 24 + nameLength > img.nodeSize) throw std::runtime_error("node overflow");
      const uint32_t q = p + at;
      img.entries[e.name] = q;
      img.PutU32(q + 8, first[e.name]);
      img.PutU32(q + 12, uint32_t(e.comment.size() + e.body.size()));
      img.PutU32(q + 16, e.time);
      img.PutU16(q + 20, uint16_t(e.comment.size()));
      img.PutU16(q + 22, uint16_t(nameLength));
      std::memcpy(&img.bytes[q + 24], e.name.c_str(), nameLength);
      if (k == 0) img.PutU16(p + 22, uint16_t(at + 24));
      if (k + 1 == n.entries.size()) img.PutU16(p + 18, uint16_t(at + 24));
      at += 24 + nameLength;
    }
    for (int c : {n.left, n.right})  // parent links, which the reader does not use
      if (c >= 0) img.PutU32(img.nodes[size_t(c)] + 8, p);
  }

  if (o.trailer) {
    const size_t t = img.bytes.size();
    img.bytes.resize(t + 512, 0);
    std::memcpy(&img.bytes[t], "TRL*", 4);
    img.PutU32(t + 4, s);
  }
  return img;
}

// A flat library: every entry in the root node.
inline Image BuildFlat(const std::vector<Entry>& entries, const Options& o = {}) { return Build({Node{entries}}, o); }

// The header of a library of the wide-character form: product name and version in UTF-16.
inline std::vector<uint8_t> BuildWideHeader() {
  std::vector<uint8_t> b(4608, 0);
  std::memcpy(&b[0], "HDR*", 4);
  const char* product = "Korvexstudio";
  for (size_t i = 0; product[i]; ++i) b[4 + 2 * i] = uint8_t(product[i]);
  const char* version = "0700";
  for (size_t i = 0; version[i]; ++i) b[32 + 2 * i] = uint8_t(version[i]);
  std::memcpy(&b[1536], "NOD*", 4);
  return b;
}

// A folder of its own under the temporary folder, removed with its files at the end.
class TempFolder {
 public:
  explicit TempFolder(const wchar_t* name) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + name + L"-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~TempFolder() {
    for (const std::wstring& f : files_) DeleteFileW(f.c_str());
    RemoveDirectoryW(path_.c_str());
  }
  std::wstring Write(const std::wstring& name, const std::vector<uint8_t>& bytes) {
    const std::wstring file = path_ + L"\\" + name;
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    if (!bytes.empty()) WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(h);
    if (std::find(files_.begin(), files_.end(), file) == files_.end()) files_.push_back(file);
    return file;
  }
  const std::wstring& Path() const { return path_; }

 private:
  std::wstring path_;
  std::vector<std::wstring> files_;
};

// The manager hands out null for an absent text: narrow that to the empty text.
inline std::string Narrow(const wchar_t* s) { return s ? kxsupport::Narrow(s) : std::string(); }

// A fresh manager for each test.
class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(KX_KxlibdirFactory(&lm, KXLIBDIR_VERSION), 1);
    ASSERT_NE(lm, nullptr);
  }
  void TearDown() override {
    if (lm) lm->Release();
  }
  LM_LibraryHandle* Open(const std::wstring& path, int mode = LM_MODE_READ) {
    return lm->OpenLibrary(path.c_str(), mode);
  }
  // The names a listing hands to its callback, in order; `result` gets its result.
  std::vector<std::string> List(LM_LibraryHandle* h, const wchar_t* pattern = L".*", int* result = nullptr) {
    std::vector<std::string> names;
    std::wstring p = pattern;
    const int r = lm->ListEntries(
        h, p.data(),
        [](const LM_EntryRecord* rec, void* user) {
          static_cast<std::vector<std::string>*>(user)->push_back(rec->name);
        },
        &names);
    if (result) *result = r;
    return names;
  }
  // The whole body of an entry, read in steps of `step` bytes.
  std::string ReadAll(LM_LibraryHandle* h, const std::string& name, uint32_t step = 4096, int* result = nullptr) {
    std::wstring n(name.begin(), name.end());
    int r = lm->OpenEntry(h, n.data(), LM_MODE_READ, 0);
    std::string out;
    if (r == LM_OK) {
      std::vector<char> buf(step);
      for (;;) {
        r = lm->ReadEntry(h, buf.data(), step);
        if (r <= 0) break;
        out.append(buf.data(), size_t(r));
      }
      lm->CloseEntry(h);
    }
    if (result) *result = r;
    return out;
  }

  IKX_LibraryManager* lm = nullptr;
  TempFolder folder{L"kxlibdir-tests"};
};

}  // namespace libimage
