// The assembly reader over damaged files through KX_CreateDNTargetDNAEntry: a small sample
// assembly cut at many lengths, each of its bytes flipped, and its header values (PE and CLI
// headers, metadata root, stream headers, table row counts) set to extremes; every case gives
// an entry with fewer types or none that can be walked whole, and never harms the host.
#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

#include <string>

#include "reader_support.h"

namespace {

using namespace readertest;

// Damaged files: every cut, every byte flipped, and the header values (offsets, sizes and
// counts) set to extremes give an entry (with fewer types or none) that can be walked whole.
TEST(ReaderTest, DamagedAssembliesGiveEntriesThatCanBeWalked) {
  Folder folder(L"damaged");
  const std::vector<char> original = Bytes(Sample(L"dna_base.dll"));
  ASSERT_GT(original.size(), 512u);
  const std::wstring file = folder.File(L"dna_base.dll");
  size_t withTypes = 0, cases = 0;
  auto read = [&](const std::vector<char>& bytes) {
    Write(file, bytes.data(), bytes.size());
    Target target;
    Ref<IKX_DNTargetDNAEntry> entry;
    const HRESULT hr = Entry(target, file, entry.out());
    ASSERT_TRUE(hr == S_OK || hr == E_FAIL) << std::hex << hr;
    ASSERT_NE(entry.p, nullptr);
    if (!Dump(entry.p).empty()) ++withTypes;
    ++cases;
  };
  for (size_t size = 0; size < original.size(); size += 7)
    read(std::vector<char>(original.begin(), original.begin() + size));
  for (size_t at = 0; at < original.size(); ++at) {
    std::vector<char> bytes = original;
    bytes[at] = static_cast<char>(bytes[at] ^ 0xFF);
    read(bytes);
  }
  // The values that place and size things: the PE and CLI headers (the first 512 bytes) and
  // the metadata root with its stream headers and the tables' row counts after it.
  const size_t root = std::string(original.begin(), original.end()).find("BSJB");
  ASSERT_NE(root, std::string::npos);
  std::vector<size_t> places;
  for (size_t at = 0; at < 512; at += 2) places.push_back(at);
  for (size_t at = root; at + 4 <= original.size() && at < root + 256; at += 2) places.push_back(at);
  for (size_t at : places)
    for (uint32_t value : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x00010000u}) {
      std::vector<char> bytes = original;
      memcpy(bytes.data() + at, &value, 4);
      read(bytes);
    }
  // Most damage lies outside what the reader needs: the intact picture comes out often.
  EXPECT_GT(withTypes, cases / 4);
  Target target;
  Ref<IKX_DNTargetDNAEntry> entry;
  Write(file, original.data(), original.size());
  ASSERT_EQ(Entry(target, file, entry.out()), S_OK);
  EXPECT_EQ(Types(entry.p).size(), 2u);
}

}  // namespace
