// Every reader of report files and images fed damaged input: a valid input made by the
// engine's own writers, then cut, bit-flipped and with words set to extreme counts and
// lengths, from a fixed seed. Each case must end in a clean result (a refusal or a
// report that holds what it read), never in a read past the input: inputs handed over
// as bytes end exactly where an inaccessible page begins.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "control/edit_table.h"
#include "control/report_ops.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "files/reportfile/data_streams.h"
#include "files/reportfile/data_streams_internal.h"
#include "files/storage/storage.h"
#include "files/reportfile/loaders.h"
#include "core/gob_record.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/temp.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowdata/filter_sort.h"
#include "rowdata/row_edit.h"
#include "rowstore/item_access.h"
#include "rowstore/table_data.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Bytes that end where a no-access page begins, so that any read past them faults.
class GuardedBytes {
 public:
  explicit GuardedBytes(const Bytes& bytes) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const size_t page = info.dwPageSize;
    const size_t pages = (bytes.size() + page - 1) / page + 1;
    base_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, pages * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!base_) return;
    DWORD old = 0;
    VirtualProtect(base_ + (pages - 1) * page, page, PAGE_NOACCESS, &old);
    data_ = base_ + (pages - 1) * page - bytes.size();
    if (!bytes.empty()) memcpy(data_, bytes.data(), bytes.size());
  }
  ~GuardedBytes() {
    if (base_) VirtualFree(base_, 0, MEM_RELEASE);
  }
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;
  const uint8_t* data() const { return data_; }

 private:
  uint8_t* base_ = nullptr;
  uint8_t* data_ = nullptr;
};

// The damaged forms of one valid input, from a fixed seed: every `cuts`-th prefix, random
// bit flips, and 32-bit words in either byte order set to extremes at random offsets.
class Mutator {
 public:
  explicit Mutator(uint32_t seed) : random_(seed) {}

  std::vector<Bytes> Cases(const Bytes& valid, size_t count) {
    std::vector<Bytes> out;
    if (valid.empty()) return out;
    const size_t cuts = count / 4;
    for (size_t i = 0; i < cuts; ++i)
      out.emplace_back(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(Below(valid.size())));
    while (out.size() < count) {
      Bytes bytes = valid;
      if (random_() % 2 == 0) {
        for (uint32_t flips = 1 + random_() % 8; flips > 0; --flips) {
          const size_t bit = Below(bytes.size() * 8);
          bytes[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
        }
      } else if (bytes.size() >= 4) {
        static constexpr uint32_t kExtremes[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x40000000u,
                                                 0x0000FFFFu, 0xFFFFFFFEu, 0x00010000u, 0u};
        const uint32_t value = kExtremes[random_() % std::size(kExtremes)];
        const size_t at = Below(bytes.size() - 3);
        const bool bigEndian = random_() % 2 == 0;
        for (int i = 0; i < 4; ++i)
          bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (bigEndian ? 24 - 8 * i : 8 * i));
      }
      out.push_back(std::move(bytes));
    }
    return out;
  }

 private:
  size_t Below(size_t n) { return n ? static_cast<size_t>(random_() % n) : 0; }
  std::mt19937 random_;
};

constexpr size_t kCasesPerReader = 3000;

struct ComScope {
  ComScope() { CoInitialize(nullptr); }
  ~ComScope() { CoUninitialize(); }
};

// --- the storage image --------------------------------------------------------------------

void putStream(IStorage* storage, const wchar_t* name, const Bytes& data) {
  IStream* stream = nullptr;
  if (storage->CreateStream(name, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &stream) != S_OK) return;
  ULONG written = 0;
  stream->Write(data.data(), static_cast<ULONG>(data.size()), &written);
  stream->Release();
}

Bytes imageOf(IStorage* root) {
  uint32_t length = 0;
  KCPOOL pool = KcPoolCreate(0);
  void* block = gvSaveStorageToBlob(root, pool, nullptr, &length);
  Bytes bytes;
  if (block) bytes.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
  KcPoolDestroy(pool);
  return bytes;
}

// Reads every stream of a tree and walks every storage below it, as a loader would.
void walk(IStorage* storage, int depth) {
  IEnumSTATSTG* elements = nullptr;
  if (depth > 64 || storage->EnumElements(0, nullptr, 0, &elements) != S_OK || !elements) return;
  STATSTG stat;
  ULONG fetched = 0;
  while (elements->Next(1, &stat, &fetched) == S_OK && fetched == 1) {
    if (stat.type == STGTY_STREAM) {
      IStream* stream = nullptr;
      if (storage->OpenStream(stat.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream) == S_OK) {
        uint8_t chunk[512];
        ULONG read = 0;
        while (stream->Read(chunk, sizeof chunk, &read) == S_OK && read) {
        }
        stream->Release();
      }
    } else if (stat.type == STGTY_STORAGE) {
      IStorage* child = nullptr;
      if (storage->OpenStorage(stat.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &child) == S_OK) {
        walk(child, depth + 1);
        child->Release();
      }
    }
    CoTaskMemFree(stat.pwcsName);
  }
  elements->Release();
}

TEST(ReaderFuzz, StorageImages) {
  ComScope com;
  IStorage* root = nullptr;
  ASSERT_EQ(gvNewMemoryStorage(L"Temp", 0, 0, &root), S_OK);
  putStream(root, L"FSInfo", Bytes(132, 1));
  putStream(root, L"data", Bytes(700, 7));
  IStorage* sub = nullptr;
  ASSERT_EQ(root->CreateStorage(L"gvstg", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &sub), S_OK);
  putStream(sub, L"gvlookup", Bytes(90, 2));
  IStorage* deep = nullptr;
  ASSERT_EQ(sub->CreateStorage(L"neststg", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &deep), S_OK);
  putStream(deep, L"datanest_1_1", Bytes(40, 3));
  deep->Release();
  sub->Release();
  const Bytes valid = imageOf(root);
  root->Release();
  ASSERT_FALSE(valid.empty());

  Mutator mutator(0x5EED0001u);
  int taken = 0;
  for (const Bytes& bytes : mutator.Cases(valid, kCasesPerReader)) {
    GuardedBytes guarded(bytes);
    IStorage* loaded = nullptr;
    const HRESULT result =
        gvLoadStorageFromBlob(guarded.data(), static_cast<uint32_t>(bytes.size()), 0, 0, 0, 0, &loaded);
    if (SUCCEEDED(result)) {
      ASSERT_NE(loaded, nullptr);
      walk(loaded, 0);
      loaded->Release();
      ++taken;
    } else {
      ASSERT_EQ(loaded, nullptr);
    }
  }
  // Flips inside stream data leave an image that still reads.
  EXPECT_GT(taken, 0);
}

// --- change images ---------------------------------------------------------------------------

GVInstance* openReport(const wchar_t* data) {
  const std::wstring source = std::wstring(
                                  L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
                                  L"table(column=(type=long name=id dbname=\"id\" key=yes update=yes) "
                                  L"column=(type=char(10) name=s dbname=\"s\" update=yes) "
                                  L"column=(type=datetime name=d dbname=\"d\" update=yes) "
                                  L"column=(type=decimal(2) name=m dbname=\"m\" update=yes) "
                                  L"column=(type=number name=n dbname=\"n\" update=yes) update=\"t\")\r\n") +
                              data;
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* instance = gvCompile(source.c_str(), error, nullptr, nullptr);
  if (instance) instance->report->InitData();
  return instance;
}

TEST(ReaderFuzz, ChangeImages) {
  GVInstance* a = openReport(
      L"data(1, \"ann\", 2024-01-15 10:00:00, 1.5, 1, 2, \"bob\", null, 2.25, 2, 3, \"cy\", 2024-03-01 00:00:01, null, "
      L"3)\r\n");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(gvItemSetString(a->rowData, a, 0, 1, 2, L"changed"), 0);
  ASSERT_EQ(gvDeleteRow(a, 2, 0), 1);
  ASSERT_EQ(gvInsertRow(a, 0, 0, 0), 3);
  void* block = nullptr;
  int32_t size = 0;
  ASSERT_GT(gvReportGetChanges(a->report, &block, 0, &size), 0);
  const Bytes valid(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + size);
  KcPoolFree(a->pool, block);
  gvDestroyInstance(a);

  Mutator mutator(0x5EED0002u);
  GVInstance* b = nullptr;
  size_t done = 0;
  for (const Bytes& bytes : mutator.Cases(valid, kCasesPerReader)) {
    // A fresh report now and then, so that the rows accepted images add stay few.
    if (done++ % 100 == 0) {
      if (b) gvDestroyInstance(b);
      b = openReport(L"data(1, \"x\", null, 1, 1, 2, \"y\", null, 2, 2)\r\n");
      ASSERT_NE(b, nullptr);
    }
    GuardedBytes guarded(bytes);
    const int32_t result = gvReportSetChanges(b->report, guarded.data(), static_cast<int32_t>(bytes.size()));
    ASSERT_TRUE(result == 0 || result == -1 || result == -3) << result;
    // The report stays whole: every row it holds reads back.
    for (int kind : {0, 1, 2})
      for (int32_t r = 1; r <= gvItemRowCount(b->rowData, kind); ++r)
        for (int c = 1; c <= b->rowData->ColumnCount(); ++c) {
          wchar_t text[64] = {};
          wchar_t* out = text;
          const int item = gvItemGetText(b->rowData, b, kind, r, c, &out, 0, 64, nullptr, nullptr, 0, nullptr);
          ASSERT_TRUE(item == GV_ITEM_OK || item == GV_ITEM_NULL) << item;
        }
  }
  gvDestroyInstance(b);
}

// --- report files: the streams of a complete save ---------------------------------------------

// A report with rows in each buffer, an edited item and a retrieval argument.
GVInstance* savedReport() {
  GVInstance* instance = openReport(
      L"data(1, \"ann\", 2024-01-15 10:00:00, 1.5, 1, 2, \"bob\", null, 2.25, 2, 3, \"cy\", 2024-03-01 00:00:01, null, "
      L"3, "
      L"4, \"dee\", null, 4, 4)\r\n");
  if (!instance) return nullptr;
  gvItemSetString(instance->rowData, instance, 0, 1, 2, L"edited");
  gvDeleteRow(instance, 2, 0);
  gvSetFilterText(instance, L"id <> 4");
  gvFilter(instance, 0, 0);
  return instance;
}

// The complete save of the report into a memory tree, as an image.
Bytes completeSave(GVInstance* instance, int rowHeaders) {
  IStorage* root = nullptr;
  if (FAILED(gvNewMemoryStorage(L"Temp", 0, 0, &root)) || !root) return {};
  Bytes image;
  if (gvSaveReportToStorage(root, instance, rowHeaders) >= 0) image = imageOf(root);
  root->Release();
  return image;
}

// The stream at `path` ("name" or "storage/name") of a tree.
IStream* openStream(IStorage* root, const std::wstring& path, DWORD mode, IStorage** parent) {
  *parent = nullptr;
  IStorage* at = root;
  std::wstring name = path;
  if (const size_t slash = path.find(L'/'); slash != std::wstring::npos) {
    if (root->OpenStorage(path.substr(0, slash).c_str(), nullptr, mode | STGM_SHARE_EXCLUSIVE, nullptr, 0, parent) !=
        S_OK)
      return nullptr;
    at = *parent;
    name = path.substr(slash + 1);
  }
  IStream* stream = nullptr;
  if (at->OpenStream(name.c_str(), nullptr, mode | STGM_SHARE_EXCLUSIVE, 0, &stream) != S_OK) stream = nullptr;
  return stream;
}

Bytes streamBytes(const Bytes& image, const std::wstring& path) {
  IStorage* root = nullptr;
  Bytes out;
  if (FAILED(gvLoadStorageFromBlob(image.data(), static_cast<uint32_t>(image.size()), 0, 0, 0, 0, &root)) || !root)
    return out;
  IStorage* parent = nullptr;
  if (IStream* stream = openStream(root, path, STGM_READ, &parent)) {
    uint8_t chunk[4096];
    ULONG read = 0;
    while (stream->Read(chunk, sizeof chunk, &read) == S_OK && read) out.insert(out.end(), chunk, chunk + read);
    stream->Release();
  }
  if (parent) parent->Release();
  root->Release();
  return out;
}

// The tree of the image with one stream's bytes replaced.
IStorage* treeWith(const Bytes& image, const std::wstring& path, const Bytes& bytes) {
  IStorage* root = nullptr;
  if (FAILED(gvLoadStorageFromBlob(image.data(), static_cast<uint32_t>(image.size()), 0, 0, 0, 0, &root)) || !root)
    return nullptr;
  IStorage* parent = nullptr;
  IStream* stream = openStream(root, path, STGM_READWRITE, &parent);
  bool ok = stream != nullptr;
  if (stream) {
    ULARGE_INTEGER zero{};
    ULONG written = 0;
    ok = stream->SetSize(zero) == S_OK &&
         (bytes.empty() || stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written) == S_OK);
    stream->Release();
  }
  if (parent) parent->Release();
  if (!ok) {
    root->Release();
    return nullptr;
  }
  return root;
}

// Every item of every buffer read back as text: a loaded report must hold only what it
// can show.
::testing::AssertionResult readsBack(GVInstance* instance) {
  if (!instance->rowData) return ::testing::AssertionSuccess();
  for (int kind : {0, 1, 2})
    for (int32_t r = 1; r <= gvItemRowCount(instance->rowData, kind); ++r)
      for (int c = 1; c <= instance->rowData->ColumnCount(); ++c)
        for (int original : {0, 1}) {
          wchar_t text[128] = {};
          wchar_t* out = text;
          const int item =
              gvItemGetText(instance->rowData, instance, kind, r, c, &out, original, 128, nullptr, nullptr, 0, nullptr);
          if (item != GV_ITEM_OK && item != GV_ITEM_NULL)
            return ::testing::AssertionFailure() << "item " << kind << "/" << r << "/" << c << " gave " << item;
        }
  return ::testing::AssertionSuccess();
}

// A stream of the save to damage, and one first replaced by a form its reader refuses,
// so that the loader cannot fall back on it (the definition loads from "object", else,
// for an older object image, from "source").
struct FuzzedStream {
  const wchar_t* path;
  const wchar_t* refused;
};

// The image with a stream replaced by a refused form: an object image of an older
// version, an empty source.
Bytes imageRefusing(const Bytes& image, const wchar_t* name) {
  if (!name) return image;
  const std::wstring stream = name;
  const Bytes refused =
      stream.find(L"object") != std::wstring::npos ? Bytes{'P', 'G', 'V', '0', '9', '9', '9', 0, 0, 0, 0, 0} : Bytes{};
  IStorage* tree = treeWith(image, stream, refused);
  if (!tree) return image;
  Bytes out = imageOf(tree);
  tree->Release();
  return out;
}

// The image with two children in "gvstg": the first with its definition, the second
// named in "gvlookup" alone.
Bytes imageWithChildren(const Bytes& image, const Bytes& childObject, const Bytes& childSource) {
  IStorage* root = nullptr;
  if (FAILED(gvLoadStorageFromBlob(image.data(), static_cast<uint32_t>(image.size()), 0, 0, 0, 0, &root)) || !root)
    return {};
  IStorage* children = nullptr;
  Bytes out;
  if (root->CreateStorage(L"gvstg", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &children) == S_OK) {
    Bytes lookup(4 + 2 * 86, 0);
    lookup[0] = 2;
    for (int child = 0; child < 2; ++child) {
      const std::wstring name = L"child" + std::to_wstring(child + 1);
      uint8_t* entry = lookup.data() + 4 + 86 * child;
      memcpy(entry, name.c_str(), name.size() * sizeof(wchar_t));
      entry[84] = static_cast<uint8_t>(child + 1);
    }
    putStream(children, L"gvlookup", lookup);
    putStream(children, L"object_1", childObject);
    putStream(children, L"source_1", childSource);
    children->Release();
    out = imageOf(root);
  }
  root->Release();
  return out;
}

class ReportFileFuzz : public ::testing::TestWithParam<FuzzedStream> {};

// Each stream of the save damaged alone; the report loaded from the tree, its data and
// its children loaded, as a host loading the file does.
TEST_P(ReportFileFuzz, DamagedStreamsAreRefusedCleanly) {
  ComScope com;
  GVInstance* source = savedReport();
  ASSERT_NE(source, nullptr);
  const Bytes saved = completeSave(source, 1);
  gvDestroyInstance(source);
  ASSERT_FALSE(saved.empty());
  // The report's own definition stands in for its first child's.
  const Bytes image = imageRefusing(
      imageWithChildren(saved, streamBytes(saved, L"object"), streamBytes(saved, L"source")), GetParam().refused);
  const std::wstring path = GetParam().path;
  const Bytes valid = streamBytes(image, path);
  ASSERT_FALSE(valid.empty()) << "the save holds " << std::string(path.begin(), path.end());

  {
    // Undamaged, the tree loads with its rows and its first child.
    IStorage* tree = treeWith(image, path, valid);
    ASSERT_NE(tree, nullptr);
    GVInstance* loaded = gvLoadFromQFRStorage(tree, nullptr, 0, nullptr);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(gvLoadDataFromStorage(tree, loaded, 1), 0);
    EXPECT_EQ(gvItemRowCount(loaded->rowData, 0), 2);
    GVInstance* child = gvLoadChildFromQFR(loaded, L"child1");
    EXPECT_NE(child, nullptr);
    if (child) gvDestroyInstance(child);
    gvDestroyInstance(loaded);
    tree->Release();
  }
  uint32_t seed = 0x5EED0100u;
  for (wchar_t c : path) seed = seed * 31 + static_cast<uint32_t>(c);
  Mutator mutator(seed);
  for (const Bytes& bytes : mutator.Cases(valid, kCasesPerReader / 3)) {
    IStorage* tree = treeWith(image, path, bytes);
    ASSERT_NE(tree, nullptr);
    GVInstance* loaded = gvLoadFromQFRStorage(tree, nullptr, 0, nullptr);
    if (loaded) {
      const int32_t data = gvLoadDataFromStorage(tree, loaded, 1);
      EXPECT_TRUE(data >= -8) << data;
      ASSERT_TRUE(readsBack(loaded));
      for (const wchar_t* child : {L"child1", L"child2", L"child3"})
        if (GVInstance* made = gvLoadChildFromQFR(loaded, child)) gvDestroyInstance(made);
      gvDestroyInstance(loaded);
    }
    tree->Release();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ReportFileFuzz,
    ::testing::Values(FuzzedStream{L"FSInfo", nullptr}, FuzzedStream{L"object", L"source"},
                      FuzzedStream{L"source", L"object"}, FuzzedStream{L"data", nullptr},
                      FuzzedStream{L"data_deleted", nullptr}, FuzzedStream{L"data_filtered", nullptr},
                      FuzzedStream{L"original_data", nullptr}, FuzzedStream{L"original_data_deleted", nullptr},
                      FuzzedStream{L"original_data_filtered", nullptr}, FuzzedStream{L"gvstg/gvlookup", nullptr},
                      FuzzedStream{L"gvstg/object_1", L"gvstg/source_1"},
                      FuzzedStream{L"gvstg/source_1", L"gvstg/object_1"}));

// --- the rows of nested and drop-down children ---------------------------------------------

// A child's rows as the data save writes them into a "datanest" or "dataddgv" stream.
Bytes childRows(GVInstance* child) {
  IStorage* root = nullptr;
  Bytes out;
  if (FAILED(gvNewMemoryStorage(L"Temp", 0, 0, &root)) || !root) return out;
  GVStorage* storage = nullptr;
  GVStream* stream = nullptr;
  if (SUCCEEDED(gvWrapStorage(root, false, &storage)) && storage &&
      SUCCEEDED(storage->CreateStream(L"rows", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &stream)) &&
      stream) {
    const bool written = gvQFRWriteData(stream, nullptr, child, GV_QFR_BUFFER_PRIMARY, nullptr) == 0;
    stream->Release();
    if (written) out = streamBytes(imageOf(root), L"rows");
  }
  if (storage) storage->Release();
  root->Release();
  return out;
}

// A nested child's "datanest" stream and a drop-down child's "dataddgv" stream damaged:
// the child's read refuses them (-8, every cut) or holds what it read, never more.
TEST(ReaderFuzz, ChildRowStreams) {
  ComScope com;
  const wchar_t kRows[] = L"data(1, \"ann\", 2024-01-15 10:00:00, 1.5, 1, 2, \"bob\", null, 2.25, 2)\r\n";
  GVInstance* written = openReport(kRows);
  ASSERT_NE(written, nullptr);
  const Bytes valid = childRows(written);
  gvDestroyInstance(written);
  ASSERT_GT(valid.size(), 12u);
  // The drop-down child's parent: its column 1 has the child in its editor.
  GVInstance* parent = openReport(
      L"column(band=detail id=1 x=\"0\" y=\"2\" height=\"20\" width=\"80\" name=id dddw.name=picker "
      L"dddw.displaycolumn=id dddw.datacolumn=id)\r\n");
  ASSERT_NE(parent, nullptr);
  const int entry = gvAppendEditEntry(parent);
  ASSERT_GE(entry, 0);
  reinterpret_cast<GVColumnGobRecord*>(parent->rowData->columns[1].boundControl)->editIndex =
      static_cast<int16_t>(entry);
  struct Reader {
    const wchar_t* stream;
    std::function<int32_t(GVStorage*, GVInstance*)> read;
  } readers[] = {
      {L"datanest_1_0",
       [](GVStorage* storage, GVInstance* child) {
         return gvQFRLoadNestedData(storage, child, nullptr, nullptr, 0, 0, GV_QFR_TEXT_UTF16);
       }},
      {L"dataddgv_0_1_0",
       [&](GVStorage* storage, GVInstance* child) {
         gvEditEntryAt(parent, entry)->dropDownInstance = child;
         const int32_t status = gvQFRReadDropDownRows(storage, parent, GV_QFR_TEXT_UTF16);
         gvEditEntryAt(parent, entry)->dropDownInstance = nullptr;
         return status;
       }},
  };
  auto readInto = [&](const Reader& reader, const Bytes& bytes, GVInstance* child) {
    IStorage* root = nullptr;
    EXPECT_EQ(gvNewMemoryStorage(L"Temp", 0, 0, &root), S_OK);
    putStream(root, reader.stream, bytes);
    GVStorage* storage = nullptr;
    EXPECT_EQ(gvWrapStorage(root, false, &storage), S_OK);
    const int32_t status = reader.read(storage, child);
    storage->Release();
    root->Release();
    return status;
  };
  for (const Reader& reader : readers) {
    SCOPED_TRACE(std::string(reader.stream, reader.stream + wcslen(reader.stream)));
    GVInstance* child = openReport(L"");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(readInto(reader, valid, child), 0);
    EXPECT_EQ(gvItemRowCount(child->rowData, 0), 2);
    for (size_t cut = 0; cut < valid.size(); cut += 1 + cut / 16)
      EXPECT_EQ(readInto(reader, Bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(cut)), child), -8)
          << cut;
    Mutator mutator(0x5EED0300u + static_cast<uint32_t>(reader.stream[4]));
    for (const Bytes& bytes : mutator.Cases(valid, kCasesPerReader / 3)) {
      const int32_t status = readInto(reader, bytes, child);
      EXPECT_TRUE(status == 0 || status == -8) << status;
      ASSERT_TRUE(readsBack(child));
    }
    gvDestroyInstance(child);
  }
  gvDestroyInstance(parent);
}

// --- library entries ---------------------------------------------------------------------------

std::vector<std::wstring> entryNames(const std::wstring& library) {
  std::vector<std::wstring> names;
  KCLIB lib = KcLibOpen(nullptr, library.c_str(), KC_LIB_READ, 0);
  if (!lib) return names;
  KcLibEnumEntries(
      lib, L".*",
      [](KcLibEntryRecord* record, void* out) {
        static_cast<std::vector<std::wstring>*>(out)->push_back(record->name);
        return 0;
      },
      &names);
  KcLibFree(lib);
  return names;
}

Bytes entryBody(const std::wstring& library, const std::wstring& name) {
  Bytes body;
  KCLIB lib = KcLibOpen(nullptr, library.c_str(), KC_LIB_READ, 0);
  if (!lib) return body;
  if (KcLibEntryOpen(lib, name.c_str(), KC_LIB_READ, nullptr) == 0) {
    uint8_t chunk[4096];
    int read = 0;
    while ((read = KcLibEntryRead(lib, chunk, sizeof chunk)) > 0) body.insert(body.end(), chunk, chunk + read);
    KcLibEntryClose(lib);
  }
  KcLibFree(lib);
  return body;
}

bool putEntry(const std::wstring& library, const std::wstring& name, const Bytes& body) {
  KCLIB lib = KcLibOpen(nullptr, library.c_str(), KC_LIB_READWRITE, 0);
  if (!lib) return false;
  bool ok = KcLibEntryOpen(lib, name.c_str(), KC_LIB_READWRITE, nullptr) == 0;
  if (ok && !body.empty()) ok = KcLibEntryWrite(lib, body.data(), static_cast<uint32_t>(body.size())) >= 0;
  ok = KcLibEntryClose(lib) == 0 && ok;
  KcLibFree(lib);
  return ok;
}

// Each entry the library save writes, damaged alone, then the report loaded from the
// library as a host loads it.
TEST(ReaderFuzz, LibraryEntries) {
  const std::wstring library = kxsupport::FreshTempPath(L"gvfuzz", L"reports.kxl");
  ASSERT_EQ(KcLibCreate(nullptr, library.c_str(), L"fuzz"), 0);
  GVInstance* source = savedReport();
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(gvSaveLibrary(source, library.c_str(), L"fuzzed"), 1);
  gvDestroyInstance(source);
  const std::vector<std::wstring> names = entryNames(library);
  ASSERT_FALSE(names.empty());
  const wchar_t* libraries[] = {library.c_str()};
  uint32_t seed = 0x5EED0200u;
  for (const std::wstring& name : names) {
    const Bytes valid = entryBody(library, name);
    Mutator mutator(seed++);
    for (const Bytes& bytes : mutator.Cases(valid, kCasesPerReader / 10)) {
      ASSERT_TRUE(putEntry(library, name, bytes));
      GVInstance* loaded = gvLoadLibrary(libraries, 1, L"fuzzed", nullptr);
      if (loaded) {
        ASSERT_TRUE(readsBack(loaded));
        gvDestroyInstance(loaded);
      }
    }
    ASSERT_TRUE(putEntry(library, name, valid));
  }
  KcLibDelete(nullptr, library.c_str());
}

}  // namespace
