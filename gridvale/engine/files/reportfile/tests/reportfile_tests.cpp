// Report files: the reader choice, the definition and complete saves, loading reports and
// their children back from compound files and memory trees, older single-byte files, and
// the readers' refusals of damaged object and child-table streams.
#include <gtest/gtest.h>

#include <objbase.h>

#include <cstring>
#include <string>
#include <vector>

#include "control/edit_table.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "files/reportfile/qfr_file.h"
#include "files/reportfile/qfr_internal.h"
#include "files/storage/storage.h"
#include "files/reportfile/loaders.h"
#include "core/gob_record.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/temp.h"
#include "model/describe.h"
#include "model/gridvale.h"
#include "model/object_image.h"
#include "expr/syntax_context.h"
#include "model/report_syntax.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "styles/nested.h"

namespace {

using Bytes = std::vector<uint8_t>;

// It has no data section, so an instance compiled from it starts without rows. Tests that need
// rows append their own data(...) text to this string, which works because the text ends after a
// complete table section.
const wchar_t kSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=30)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(20) name=g dbname=\"g\") retrieve=\"select g from t\")\r\n";
// The column, the heights and the retrieve text all differ from kSource, so a child's syntax can't
// be mistaken for its parent's. One test searches a saved child source for the text "select k from
// c", so the two must change together.
const wchar_t kChildSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=10)\r\ndetail(height=12)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=long name=k dbname=\"k\") retrieve=\"select k from c\")\r\n";

// Keeps COM initialized on the test's thread for as long as the object lives. The compound file
// calls such as StgOpenStorage are made within that time.
struct ComScope {
  ComScope() { CoInitialize(nullptr); }
  ~ComScope() { CoUninitialize(); }
};

// Null stands both for a failed compile and for an instance without a report, and the error text
// is dropped. The caller owns the result: it either destroys the instance or hands it to keep().
GVInstance* compile(const wchar_t* source) {
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* in = gvCompile(source, error, nullptr, nullptr);
  return in && in->report ? in : nullptr;
}

// The canonical text by which these tests compare two reports, since a report loaded back must
// write the same syntax as the one saved. The text comes from the instance's own pool, so it is
// copied and then freed to that same pool. A null text becomes an empty string.
std::wstring syntaxOf(GVInstance* instance) {
  wchar_t* text = gvWriteReportSyntax(instance, nullptr);
  std::wstring out = text ? text : L"";
  if (text) KcPoolFree(instance->pool, text);
  return out;
}

// A new library at the path holding the child report as its entry "child".
::testing::AssertionResult makeChildLibrary(const std::wstring& library) {
  // The two calls report success differently: KcLibCreate returns 0, while gvSaveLibrary below
  // returns 1.
  if (KcLibCreate(nullptr, library.c_str(), nullptr) != 0) return ::testing::AssertionFailure() << "no library";
  GVInstance* made = compile(kChildSource);
  if (!made) return ::testing::AssertionFailure() << "the child does not compile";
  const int saved = gvSaveLibrary(made, library.c_str(), L"child");
  // Destroyed before the result is looked at, so a failed save doesn't leak the instance.
  gvDestroyInstance(made);
  if (saved != 1) return ::testing::AssertionFailure() << "the child was not saved: " << saved;
  return ::testing::AssertionSuccess();
}

// An ASSERT in here leaves only this helper: the test is marked as failed but goes on running.
// STGM_CREATE replaces a stream of the same name, and size 0 leaves an empty stream, which is not
// the same as a missing one.
void put(IStorage* storage, const wchar_t* name, const void* data, size_t size) {
  IStream* s = nullptr;
  ASSERT_EQ(S_OK, storage->CreateStream(name, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &s));
  ULONG written = 0;
  if (size) {
    ASSERT_EQ(S_OK, s->Write(data, static_cast<ULONG>(size), &written));
  }
  s->Release();
}
void put(IStorage* storage, const wchar_t* name, const Bytes& data) { put(storage, name, data.data(), data.size()); }

// The stream's bytes, or null when it is missing.
bool get(IStorage* storage, const wchar_t* name, Bytes* out) {
  // On a missing stream the function returns before touching the output, so bytes from an earlier
  // call stay in it. Callers must check the result before they read the buffer.
  IStream* s = nullptr;
  if (storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s) != S_OK) return false;
  out->clear();
  uint8_t chunk[4096];
  // The loop ends on a read of zero bytes as well as on any code but S_OK, because a stream may
  // report its end either way.
  ULONG n = 0;
  while (s->Read(chunk, sizeof chunk, &n) == S_OK && n) out->insert(out->end(), chunk, chunk + n);
  s->Release();
  return true;
}

// Opens or creates a child storage, with null for any failure, so a test can also use it to show
// that a storage is absent. The caller releases the result, and does so before the same storage is
// opened again, because both modes are exclusive.
IStorage* sub(IStorage* storage, const wchar_t* name, bool create) {
  IStorage* c = nullptr;
  HRESULT hr = create ? storage->CreateStorage(name, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &c)
                      : storage->OpenStorage(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &c);
  return hr == S_OK ? c : nullptr;
}

// The names of those elements that the storage holds (memory trees list none).
std::vector<std::wstring> elements(IStorage* storage) {
  // Only the seven names below are probed, so an element with another name goes unnoticed. Each
  // name is tried as a stream first and then as a storage, and is released at once because the
  // exclusive open would block a later one.
  std::vector<std::wstring> names;
  for (const wchar_t* name : {L"FSInfo", L"source", L"object", L"RSM", L"olestg", L"gvstg", L"data"}) {
    IStream* s = nullptr;
    IStorage* c = nullptr;
    if (storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s) == S_OK) {
      s->Release();
      names.push_back(name);
    } else if (storage->OpenStorage(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &c) == S_OK) {
      c->Release();
      names.push_back(name);
    }
  }
  return names;
}
bool has(const std::vector<std::wstring>& names, const wchar_t* name) {
  for (const auto& n : names)
    if (n == name) return true;
  return false;
}

// The object image as bytes, ready to be put into an "object" stream. The buffer is sized after
// the save has set the length, and the image goes back to the pool of the instance that made it.
Bytes imageOf(GVInstance* instance) {
  uint32_t length = 0;
  void* image = gvObjectImageSave(instance, &length);
  Bytes out(length);
  if (image) {
    memcpy(out.data(), image, length);
    KcPoolFree(instance->pool, image);
  }
  return out;
}

// Two bytes for each character and no terminator, which is the form the "source" streams have.
Bytes utf16(const std::wstring& text) {
  Bytes out(text.size() * 2);
  if (!text.empty()) memcpy(out.data(), text.data(), out.size());
  return out;
}

// Builds a "gvlookup" stream: a 32-bit count, then 86 bytes an entry, made of 84 bytes of name (42
// UTF-16 units) and a 16-bit child number. One entry gives 4 + 86 = 90 bytes, with the name at 4
// and the number at 88. The count is passed separately so that a test can make it disagree with
// the entries present.
Bytes lookupOf(const std::vector<std::pair<std::wstring, uint16_t>>& entries, uint32_t count) {
  Bytes out(4 + entries.size() * 86, 0);
  memcpy(out.data(), &count, 4);
  for (size_t i = 0; i < entries.size(); ++i) {
    // The name's terminator and padding come from the zero fill. A name may therefore have 41
    // characters at most: with 42 no terminator is left, and a longer one runs into the number.
    memcpy(out.data() + 4 + i * 86, entries[i].first.data(), entries[i].first.size() * 2);
    memcpy(out.data() + 4 + i * 86 + 84, &entries[i].second, 2);
  }
  return out;
}

// Gives each test a compiled report and an empty memory tree, and takes over what the test
// creates. Instances passed to keep() are destroyed in TearDown, whereas the wrappers made by
// wrapped() last until the fixture itself is destroyed. A test that fails at an ASSERT therefore
// still gets both cleaned up.
class ReportFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    instance_ = compile(kSource);
    ASSERT_NE(nullptr, instance_);
    ASSERT_EQ(S_OK, gvNewMemoryStorage(nullptr, 0, 0, &root_));
  }
  void TearDown() override {
    for (GVInstance* in : loaded_) gvDestroyInstance(in);
    if (instance_) gvDestroyInstance(instance_);
    if (root_) root_->Release();
  }
  // The pointer returned is borrowed: holds_ releases it, so a test must not. EXPECT is used
  // because ASSERT can't return from a function that has a value to give back.
  GVStorage* wrapped(IStorage* node) {
    GVStorage* s = nullptr;
    EXPECT_EQ(S_OK, gvWrapStorage(node, false, &s));
    holds_.emplace_back(s);
    return s;
  }
  // Null passes through unrecorded, so a load can be wrapped in keep() and checked afterwards. An
  // instance must be passed in only once, or TearDown would destroy it twice.
  GVInstance* keep(GVInstance* in) {
    if (in) loaded_.push_back(in);
    return in;
  }
  // The reader the whole-file choice makes for the tree: 'U', 'A', or '-' for none.
  char choice(IStorage* node) {
    GVQFRFile* reader = nullptr;
    if (FAILED(gvQFRReaderFromNode(node, &reader)) || !reader) return '-';
    // TextForm() of 0 is the UTF-16 reader; any other value counts here as the single-byte one.
    const char kind = reader->TextForm() == 0 ? 'U' : 'A';
    reader->Release();
    return kind;
  }

  // Lets unique_ptr give up its reference through Release() in place of delete, as a
  // reference-counted object requires.
  struct Release {
    void operator()(GVStorage* s) const {
      if (s) s->Release();
    }
  };
  // Declared first and so destroyed last: members go in reverse order, and the wrappers in holds_
  // are released while COM is still initialized.
  ComScope com_;
  GVInstance* instance_ = nullptr;
  IStorage* root_ = nullptr;
  std::vector<GVInstance*> loaded_;
  std::vector<std::unique_ptr<GVStorage, Release>> holds_;
};

// The version is read from the characters after the three-letter tag, taken from two 32-bit words:
// "DAT110" gives 110 with three digits and "PGV1700" gives 1700 with four. A character that is no
// digit, as in "PGV1x00", makes the whole version -1.
TEST_F(ReportFiles, VersionWordsReadTheirDigits) {
  const char header[12] = {'D', 'A', 'T', '1', '1', '0', 0, 0, 2, 0, 0, 0};
  uint32_t first, second;
  // Copied with memcpy because a char array need not be aligned for a 32-bit read.
  memcpy(&first, header, 4);
  memcpy(&second, header + 4, 4);
  EXPECT_EQ(110, gvQFRVersion3(first, second));
  const char object[8] = {'P', 'G', 'V', '1', '7', '0', '0', 0};
  memcpy(&first, object, 4);
  memcpy(&second, object + 4, 4);
  EXPECT_EQ(1700, gvQFRVersion4(first, second));
  const char damaged[8] = {'P', 'G', 'V', '1', 'x', '0', '0', 0};
  memcpy(&first, damaged, 4);
  memcpy(&second, damaged + 4, 4);
  EXPECT_EQ(-1, gvQFRVersion4(first, second));
}

// Checks two separate choices on one tree. The whole-file choice goes by "FSInfo", or by the
// "object" header where there is none; the choice for "data" goes by that stream's own header.
// They may disagree: version 170 with "DAT050" gives 'U' for the file and 'A' for its data.
TEST_F(ReportFiles, TheReaderIsChosenByFileInformationElseByTheObjectHeader) {
  struct Case {
    int fsInfoVersion;   // 0: no "FSInfo"
    const char* object;  // null: no "object"
    const char* data;    // the "data" header, or null
    // The letters are those of choice(): 'U', 'A', or '-' where no reader is found.
    char wholeFile, byData;
  };
  const Case cases[] = {
      {170, "PGV0999", "DAT050", 'U', 'A'},  // FSInfo decides whatever else says
      {50, "PGV1700", "DAT110", 'A', 'U'},  {0, "PGV1700", nullptr, 'U', '-'},
      {0, "PGV0999", nullptr, 'A', '-'},    {0, "PG", nullptr, 'A', '-'},  // a short header is no current one
      {0, nullptr, "DAT110", '-', 'U'},                                    // no report file
  };
  for (const Case& c : cases) {
    IStorage* node = nullptr;
    ASSERT_EQ(S_OK, gvNewMemoryStorage(nullptr, 0, 0, &node));
    if (c.fsInfoVersion) {
      GVFSInfo info{};
      info.size = sizeof info;
      info.version = static_cast<uint16_t>(c.fsInfoVersion);
      put(node, L"FSInfo", &info, sizeof info);
    }
    if (c.object) {
      Bytes header(12, 0);
      memcpy(header.data(), c.object, strlen(c.object));
      // A tag under seven characters is cut to its own length, so "PG" becomes a stream of two
      // bytes. A full tag keeps all 12 bytes, with zeros after it.
      header.resize(strlen(c.object) < 7 ? strlen(c.object) : 12);
      put(node, L"object", header);
    }
    if (c.data) {
      Bytes header(12, 0);
      memcpy(header.data(), c.data, 6);
      put(node, L"data", header);
    }
    // Names the case in failure messages until the end of this pass. Without it, the cases would
    // all report the same source line.
    SCOPED_TRACE(c.object ? c.object : "none");
    EXPECT_EQ(c.wholeFile, choice(node));
    GVQFRFile* reader = nullptr;
    HRESULT hr = gvSelectQFRReader(wrapped(node), L"data", &reader);
    EXPECT_EQ(c.byData, SUCCEEDED(hr) && reader ? (reader->TextForm() == 0 ? 'U' : 'A') : '-');
    if (reader) reader->Release();
    node->Release();
  }
}

// The definition save goes straight into the tree given. "RSM" must exist and be empty, which is
// why the test looks at its presence and its size separately.
TEST_F(ReportFiles, TheDefinitionSaveHoldsSourceObjectAndOleStorageOnly) {
  EXPECT_EQ(1, gvSaveStorageStg(wrapped(root_), nullptr, instance_));
  const auto names = elements(root_);
  for (const wchar_t* name : {L"source", L"object", L"olestg", L"RSM"}) EXPECT_TRUE(has(names, name)) << name;
  for (const wchar_t* name : {L"FSInfo", L"gvstg", L"data"}) EXPECT_FALSE(has(names, name)) << name;
  Bytes source, object;
  ASSERT_TRUE(get(root_, L"source", &source));
  EXPECT_EQ(utf16(syntaxOf(instance_)), source);  // UTF-16 without a terminator
  ASSERT_TRUE(get(root_, L"object", &object));
  ASSERT_GE(object.size(), 12u);
  EXPECT_EQ(0, memcmp(object.data(), "PGV1700", 7));
  // A zero byte follows the seven characters of the tag, so the version word ends cleanly at
  // offset 8.
  EXPECT_EQ(0, object[7]);
  Bytes rsm;
  ASSERT_TRUE(get(root_, L"RSM", &rsm));
  EXPECT_TRUE(rsm.empty());

  // A null storage is answered with -5, the same code gvSaveFile gives below for a null path.
  EXPECT_EQ(-5, gvSaveStorageStg(nullptr, nullptr, instance_));
}

TEST_F(ReportFiles, TheFileSaveMakesACompoundFileThatLoadsBack) {
  wchar_t folder[MAX_PATH], path[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  // With 0 as its number, GetTempFileNameW also creates the file, so the save has to replace an
  // existing empty file.
  GetTempFileNameW(folder, L"qfr", 0, path);
  ASSERT_EQ(1, gvSaveFile(path, nullptr, instance_));
  IStorage* file = nullptr;
  ASSERT_EQ(S_OK, StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &file));
  const auto names = elements(file);
  // Released before the report is loaded from the same path, so that this handle's share mode
  // can't get in the way.
  file->Release();
  // Unlike the definition save into a storage, the one to a file leaves no "RSM" stream behind.
  EXPECT_FALSE(has(names, L"RSM"));
  EXPECT_FALSE(has(names, L"FSInfo"));
  EXPECT_TRUE(has(names, L"source") && has(names, L"object") && has(names, L"olestg"));

  GVInstance* back = keep(gvCreateFromQFRFile(path, nullptr));
  ASSERT_NE(nullptr, back);
  EXPECT_EQ(syntaxOf(instance_), syntaxOf(back));
  // A report loaded from a file keeps a record of its origin, with the reader chosen and the path.
  // Later loads of children and data go through this record.
  auto* record = static_cast<GVReportFileRecord*>(back->reportFile);
  ASSERT_NE(nullptr, record);
  EXPECT_NE(nullptr, record->reader);
  ASSERT_NE(nullptr, record->path);
  EXPECT_STREQ(path, record->path);
  DeleteFileW(path);

  EXPECT_EQ(-5, gvSaveFile(nullptr, nullptr, instance_));
  // A path that can't be created gives -1, so a caller can tell it from the -5 of a missing
  // argument.
  EXPECT_EQ(-1, gvSaveFile(L"Z:\\no\\such\\folder\\x.qfr", nullptr, instance_));
  EXPECT_EQ(nullptr, gvCreateFromQFRFile(L"Z:\\no\\such\\folder\\x.qfr", nullptr));
}

TEST_F(ReportFiles, TheCompleteSaveWritesFileInformationWithTheNameCut) {
  // Seventy characters are more than the name field holds, so the save has to cut the name to 63
  // and still end it with a zero.
  const std::wstring longName(70, L'n');
  instance_->entryName = gvInstanceStrDup(instance_, longName.c_str());
  GVUnicodeQFRFile file;
  // No rows: the count is 0 whatever the data streams answer.
  EXPECT_EQ(0, file.SaveToStorage(wrapped(root_), instance_, 0));
  Bytes info;
  ASSERT_TRUE(get(root_, L"FSInfo", &info));
  // The record is 2 bytes of size, 2 of version and 128 of name, which makes 132. The 63
  // characters kept fill bytes 4 to 129, and the terminator takes 130 and 131.
  ASSERT_EQ(132u, info.size());
  // Put together from single bytes, low byte first, so the test checks the stored order and not
  // only the value.
  EXPECT_EQ(132, info[0] | info[1] << 8);
  EXPECT_EQ(170, info[2] | info[3] << 8);
  EXPECT_EQ(utf16(std::wstring(63, L'n')), Bytes(info.begin() + 4, info.begin() + 4 + 126));
  EXPECT_EQ(Bytes(2, 0), Bytes(info.begin() + 130, info.end()));
  const auto names = elements(root_);
  EXPECT_TRUE(has(names, L"RSM"));
  EXPECT_FALSE(has(names, L"gvstg"));  // no children

  // Loaded back from the tree: the name comes from the file information.
  GVInstance* back = keep(gvLoadFromQFRStorage(root_, nullptr, 0, nullptr));
  ASSERT_NE(nullptr, back);
  ASSERT_NE(nullptr, back->entryName);
  EXPECT_EQ(std::wstring(63, L'n'), back->entryName);
  EXPECT_EQ(syntaxOf(instance_), syntaxOf(back));
  EXPECT_EQ(-5, file.SaveToStorage(nullptr, instance_, 0));
}

TEST_F(ReportFiles, AnOlderObjectIsRefusedAndItsSingleByteSourceCompiled) {
  // "object" of version 0999: the single-byte reader, which compiles "source".
  Bytes object(12, 0);
  memcpy(object.data(), "PGV0999", 7);
  put(root_, L"object", object);
  std::string narrow;
  // The source text is plain ASCII, so cutting each character to one byte loses nothing.
  for (const wchar_t* at = kSource; *at; ++at) narrow += static_cast<char>(*at);
  put(root_, L"source", narrow.data(), narrow.size());
  EXPECT_EQ('A', choice(root_));
  GVInstance* back = keep(gvLoadFromStorageObject(root_, nullptr));
  ASSERT_NE(nullptr, back);
  // The older text, once compiled, gives the same syntax as the current report, so the comparison
  // covers the conversion as well.
  EXPECT_EQ(syntaxOf(instance_), syntaxOf(back));

  // Without a source the older image loads nothing.
  IStorage* bare = nullptr;
  // A second tree with the same old header but no "source" shows that the load above came from the
  // text and not from the image.
  ASSERT_EQ(S_OK, gvNewMemoryStorage(nullptr, 0, 0, &bare));
  put(bare, L"object", object);
  EXPECT_EQ(nullptr, gvLoadFromStorageObject(bare, nullptr));
  EXPECT_EQ(nullptr, gvLoadFromQFRStorage(bare, nullptr, 0, nullptr));
  bare->Release();
}

TEST_F(ReportFiles, ChildrenLoadByNameFromTheFileWhenFirstAsked) {
  ASSERT_EQ(1, gvSaveStorageStg(wrapped(root_), nullptr, instance_));
  // The children are written by hand into a saved definition, so the test controls each stream and
  // table entry itself.
  IStorage* children = sub(root_, L"gvstg", true);
  ASSERT_NE(nullptr, children);
  GVInstance* child = compile(kChildSource);
  ASSERT_NE(nullptr, child);
  put(children, L"source_1", utf16(syntaxOf(child)));
  put(children, L"object_1", imageOf(child));
  // The second child's image is damaged: its source is compiled instead.
  put(children, L"source_2", utf16(syntaxOf(child)));
  put(children, L"object_2", Bytes{'P', 'G', 'V', '1'});
  // The number in an entry is the suffix of its streams: "kid" leads to "source_1" and "object_1".
  // "gone" points to 3, for which nothing is written.
  put(children, L"gvlookup", lookupOf({{L"kid", 1}, {L"other", 2}, {L"gone", 3}}, 3));
  // Must come before the load, since an open exclusive handle would keep the reader out of
  // "gvstg".
  children->Release();

  GVInstance* parent = keep(gvLoadFromQFRStorage(root_, nullptr, 0, nullptr));
  ASSERT_NE(nullptr, parent);
  auto* record = static_cast<GVReportFileRecord*>(parent->reportFile);
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(nullptr, record->path);    // a memory tree has no path
  EXPECT_EQ(root_, record->rootNode);  // its children are read from the node kept
  // "KID" finds the entry "kid", so names match without regard to case. Each call hands over an
  // instance of its own, which is why each one goes to keep().
  for (const wchar_t* name : {L"kid", L"KID", L"other"}) {
    GVInstance* loaded = keep(gvLoadChildFromQFR(parent, name));
    ASSERT_NE(nullptr, loaded) << name;
    EXPECT_EQ(syntaxOf(child), syntaxOf(loaded));
  }
  EXPECT_EQ(nullptr, gvLoadChildFromQFR(parent, L"gone"));  // listed, but no streams
  EXPECT_EQ(nullptr, gvLoadChildFromQFR(parent, L"unknown"));
  EXPECT_EQ(nullptr, gvLoadChildFromQFR(instance_, L"kid"));  // not loaded from a file
  gvDestroyInstance(child);
}

TEST_F(ReportFiles, DamagedChildTablesAreRefused) {
  struct Case {
    Bytes lookup;
    int read;
    size_t entries;
  };
  // The valid table of 90 bytes from which the truncated and unterminated cases are made.
  const Bytes one = lookupOf({{L"kid", 1}}, 1);
  Bytes unterminated = one;
  // Fills all 42 units of the name and so overwrites its terminator, while the child number at
  // offset 88 stays intact.
  for (size_t i = 0; i < 42; ++i) unterminated[4 + i * 2] = 'x';
  const Case cases[] = {
      {lookupOf({}, 0), 1, 0},  // no children is a valid table
      {one, 1, 1},
      {Bytes(one.begin(), one.end() - 1), 0, 0},    // truncated
      {Bytes(one.begin(), one.begin() + 3), 0, 0},  // no count
      {lookupOf({{L"kid", 1}}, 0xFFFFFFFFu), 0, 0},
      {lookupOf({{L"kid", 1}}, 0x02FA0BE9u), 0, 0},  // count x 86 wraps in 32 bits
      {unterminated, 1, 1},                          // the name is cut to 41 characters
  };
  // Of the two false counts, 0x02FA0BE9 is the subtler one. It is 49,941,481, and times 86 that
  // makes 4,294,967,366, which in 32 bits wraps to 70. A size check done in 32 bits would find 70
  // bytes within the 86 present and accept the table.
  for (const Case& c : cases) {
    IStorage* node = nullptr;
    ASSERT_EQ(S_OK, gvNewMemoryStorage(nullptr, 0, 0, &node));
    put(node, L"gvlookup", c.lookup);
    GVStream* stream = nullptr;
    ASSERT_EQ(S_OK, wrapped(node)->OpenStream(L"gvlookup", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream));
    GVQFRChildTable* table = nullptr;
    GVUnicodeQFRFile reader;
    EXPECT_EQ(c.read, reader.ReadChildTable(stream, &table)) << c.lookup.size();
    // The table pointer is set exactly when the read succeeds; a refusal leaves it null. An empty
    // table still counts as a success and returns an object.
    EXPECT_EQ(c.read == 1, table != nullptr);
    if (table) {
      ASSERT_EQ(c.entries, table->Entries().size());
      for (const auto& entry : table->Entries()) EXPECT_LE(entry.name.size(), 41u);
      // A table that was read belongs to the caller, who deletes it.
      delete table;
    }
    stream->Release();
    node->Release();
  }
}

// The damaged bytes are made from a real image, so that much of each one is still plausible and
// the reader gets past the first checks. The image is loaded whole first, to show that the
// refusals come from the damage.
TEST_F(ReportFiles, DamagedObjectStreamsNeverLoadPastTheirBytes) {
  const Bytes image = imageOf(instance_);
  ASSERT_GT(image.size(), 40u);
  // Puts the bytes alone into a fresh tree, without a "source", so success can only mean that the
  // image itself was read. The instance is destroyed here, and only the answer goes back.
  auto loads = [&](const Bytes& object) {
    IStorage* node = nullptr;
    EXPECT_EQ(S_OK, gvNewMemoryStorage(nullptr, 0, 0, &node));
    put(node, L"object", object);
    GVInstance* in = gvLoadFromStorageObject(node, nullptr);
    node->Release();
    if (in) gvDestroyInstance(in);
    return in != nullptr;
  };
  EXPECT_TRUE(loads(image));
  // Every cut refuses the image (no source to fall back to).
  for (size_t cut = 0; cut < image.size(); cut += (cut < 64 ? 1 : 97))
    EXPECT_FALSE(loads(Bytes(image.begin(), image.begin() + cut))) << cut;
  // Flipped bits and extreme counts and lengths: refused or read, never past the end.
  for (size_t at = 0; at < image.size(); at += 13) {
    Bytes flipped = image;
    // The bit changes with the offset: 0, 13 and 26 flip bits 0, 5 and 2. The results are not
    // checked, because a flip may land in a value that is still valid; what counts is that the
    // load returns.
    flipped[at] ^= static_cast<uint8_t>(1u << (at % 8));
    loads(flipped);
  }
  for (uint32_t extreme : {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    Bytes counted = image;
    memcpy(counted.data() + 8, &extreme, 4);
    loads(counted);
    Bytes lengthened = image;
    // Offset 12 is the first length after the count at 8.
    memcpy(lengthened.data() + 12, &extreme, 4);
    // Only a length beyond the whole image has to be refused, since 0 or 1 may happen to be
    // readable. The load stands on the left of the && so that it runs for each value.
    EXPECT_FALSE(loads(lengthened) && extreme > image.size());
  }
}

// A parent whose two nested objects show library entry "child": the child's definition
// goes into "gvstg" once with "gvlookup", and the parent loaded from the tree takes its
// child from there, with no library.
TEST_F(ReportFiles, NestedChildrenAreSavedOnceAndLoadFromTheFile) {
  // A fresh folder for each run keeps the library apart from those of other tests.
  const std::wstring folder = kxsupport::FreshTempPath(L"gvqfr", L"");
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring library = folder + L"\\children.kxl";
  ASSERT_TRUE(makeChildLibrary(library));
  const std::wstring parentSource =
      std::wstring(kSource) +
      L"report(band=detail x=\"1\" y=\"1\" height=\"9\" width=\"9\" name=kid dataobject=\"child\")\r\n"
      L"report(band=detail x=\"20\" y=\"1\" height=\"9\" width=\"9\" name=kid2 dataobject=\"child\")\r\n"
      L"data(\"a\", \"b\")\r\n";
  GVInstance* parent = keep(compile(parentSource.c_str()));
  ASSERT_NE(nullptr, parent);
  ASSERT_TRUE(parent->report->InitData());
  const wchar_t* libraries[] = {library.c_str()};
  ASSERT_EQ(0, gvApplyLibraryList(parent, libraries, 1));
  // Both objects are made to create their child before the save, so the save meets the same
  // definition twice.
  for (const wchar_t* name : {L"kid", L"kid2"}) {
    GVGobRecord* object = gvNestedFindObject(parent, name);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(1, GVNestedReport::RetrieveForRow(parent, object, 0, 0, nullptr));
    ASSERT_NE(nullptr, gvNestedChildOf(parent, object));
  }

  GVUnicodeQFRFile file;
  ASSERT_EQ(1, gvSaveStorageStg(wrapped(root_), nullptr, parent));
  // SaveChildren returns 0 on success, where gvSaveStorageStg returns 1.
  EXPECT_EQ(0, file.SaveChildren(wrapped(root_), parent));
  IStorage* children = sub(root_, L"gvstg", false);
  ASSERT_NE(nullptr, children);
  Bytes lookup, unused;
  ASSERT_TRUE(get(children, L"gvlookup", &lookup));
  // The child two objects show is written once.
  EXPECT_EQ(lookupOf({{L"child", 1}}, 1), lookup);
  for (const wchar_t* name : {L"source_1", L"object_1"}) EXPECT_TRUE(get(children, name, &unused)) << name;
  EXPECT_FALSE(get(children, L"source_2", &unused));
  children->Release();

  GVInstance* back = keep(gvLoadFromQFRStorage(root_, nullptr, 0, nullptr));
  ASSERT_NE(nullptr, back);
  // With no library list on the loaded parent, the child made below can have come only from
  // "gvstg".
  EXPECT_EQ(nullptr, back->libraryList);
  ASSERT_TRUE(back->report->InitData());
  GVGobRecord* object = gvNestedFindObject(back, L"kid");
  ASSERT_NE(nullptr, object);
  EXPECT_EQ(1, GVNestedReport::RetrieveForRow(back, object, 0, 0, nullptr));
  GVInstance* kid = gvNestedChildOf(back, object);
  ASSERT_NE(nullptr, kid);
  EXPECT_EQ(syntaxOf(gvNestedChildOf(parent, gvNestedFindObject(parent, L"kid"))), syntaxOf(kid));
  // Without children there is neither "gvstg" nor "gvlookup".
  IStorage* plain = nullptr;
  ASSERT_EQ(S_OK, gvNewMemoryStorage(nullptr, 0, 0, &plain));
  EXPECT_EQ(0, file.SaveChildren(wrapped(plain), instance_));
  // Opening without creating, so null shows that the save left no storage behind.
  EXPECT_EQ(nullptr, sub(plain, L"gvstg", false));
  plain->Release();
  // The library goes first, because RemoveDirectoryW removes only an empty folder.
  DeleteFileW(library.c_str());
  RemoveDirectoryW(folder.c_str());
}

// The definition saves of a parent whose nested child no row has made yet (a retrieve
// shows none): the file save and the storage save both take the child's definition from
// the library list into "gvstg", and the parent loaded back without a library makes it.
TEST_F(ReportFiles, TheDefinitionSavesKeepNestedChildrenNotYetMade) {
  const std::wstring folder = kxsupport::FreshTempPath(L"gvdef", L"");
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring library = folder + L"\\children.kxl", file = folder + L"\\definition.qfr";
  ASSERT_TRUE(makeChildLibrary(library));
  const std::wstring parentSource =
      std::wstring(kSource) +
      L"report(band=detail x=\"1\" y=\"1\" height=\"9\" width=\"9\" name=kid dataobject=\"child\")\r\n"
      L"data(\"a\", \"b\")\r\n";
  GVInstance* parent = keep(compile(parentSource.c_str()));
  ASSERT_NE(nullptr, parent);
  ASSERT_TRUE(parent->report->InitData());
  const wchar_t* libraries[] = {library.c_str()};
  ASSERT_EQ(0, gvApplyLibraryList(parent, libraries, 1));
  // The point of the test rests on this: if the child already existed, the save could take it from
  // there and the library list would go unused.
  ASSERT_EQ(nullptr, gvNestedChildOf(parent, gvNestedFindObject(parent, L"kid")));

  ASSERT_EQ(1, gvSaveQFRFile(file.c_str(), 0, parent, 0, 0));
  ASSERT_EQ(1, gvSaveQFRStorage(root_, 0, parent, 0, 0));
  IStorage* saved = nullptr;
  ASSERT_EQ(S_OK, StgOpenStorage(file.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &saved));
  std::wstring childSyntax;
  // The saved file and the memory tree go through the same checks, so the two ways of saving can't
  // drift apart.
  for (IStorage* tree : {saved, root_}) {
    IStorage* children = sub(tree, L"gvstg", false);
    ASSERT_NE(nullptr, children);
    Bytes lookup, source;
    EXPECT_TRUE(get(children, L"gvlookup", &lookup));
    EXPECT_EQ(lookupOf({{L"child", 1}}, 1), lookup);
    EXPECT_TRUE(get(children, L"source_1", &source));
    // The stream has no terminator, so the length has to come from the byte count.
    const std::wstring text(reinterpret_cast<const wchar_t*>(source.data()), source.size() / sizeof(wchar_t));
    EXPECT_NE(std::wstring::npos, text.find(L"retrieve=\"select k from c\"")) << text;
    // The first tree's text becomes the reference, and the second tree must match it exactly.
    if (childSyntax.empty()) childSyntax = text;
    EXPECT_EQ(childSyntax, text);
    children->Release();
  }
  // Closed before the same file is opened again for loading.
  saved->Release();
  GVInstance* fromFile = keep(gvCreateFromQFRFile(file.c_str(), nullptr));
  GVInstance* fromStorage = keep(gvLoadFromQFRStorage(root_, nullptr, 0, nullptr));
  for (GVInstance* back : {fromFile, fromStorage}) {
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(nullptr, back->libraryList);
    ASSERT_TRUE(back->report->InitData());
    GVGobRecord* object = gvNestedFindObject(back, L"kid");
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(1, GVNestedReport::RetrieveForRow(back, object, 1, 0, nullptr));
    GVInstance* kid = gvNestedChildOf(back, object);
    ASSERT_NE(nullptr, kid);
    // The definition as saved; the sections a child's first use makes follow it.
    EXPECT_EQ(childSyntax, syntaxOf(kid).substr(0, childSyntax.size()));
  }
  DeleteFileW(file.c_str());
  DeleteFileW(library.c_str());
  RemoveDirectoryW(folder.c_str());
}

// A drop-down report shown by two columns is one child: written once, listed once.
TEST_F(ReportFiles, ADropDownChildOfTwoColumnsIsSavedOnce) {
  const std::wstring source =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=30)\r\n"
      L"summary(height=0)\r\nfooter(height=0)\r\n"
      L"table(column=(type=long name=a dbname=\"a\") column=(type=long name=b dbname=\"b\") retrieve=\"select a, b "
      L"from t\")\r\n"
      L"column(band=detail id=1 x=\"0\" y=\"2\" height=\"20\" width=\"80\" name=a dddw.name=picker "
      L"dddw.displaycolumn=k dddw.datacolumn=k)\r\n"
      L"column(band=detail id=2 x=\"90\" y=\"2\" height=\"20\" width=\"80\" name=b dddw.name=picker "
      L"dddw.displaycolumn=k dddw.datacolumn=k)\r\n";
  GVInstance* parent = keep(compile(source.c_str()));
  ASSERT_NE(nullptr, parent);
  ASSERT_TRUE(parent->report->InitData());
  GVInstance* child = compile(kChildSource);
  ASSERT_NE(nullptr, child);
  // Both columns' editors hold the one child, as the control gives it to them.
  const int entry = gvAppendEditEntry(parent);
  ASSERT_GE(entry, 0);
  gvEditEntryAt(parent, entry)->dropDownInstance = child;
  // Column numbers start at 1 here, matching the id of each column in the source.
  for (int number : {1, 2}) {
    auto* column = reinterpret_cast<GVColumnGobRecord*>(parent->rowData->columns[number].boundControl);
    ASSERT_NE(nullptr, column);
    // The cast above checks nothing, so the edit style is confirmed before the edit index is
    // written.
    ASSERT_EQ(static_cast<uint32_t>(GV_EDIT_STYLE_DDDW), column->editStyle & GV_EDIT_STYLE_MASK);
    // Both columns get the same entry, and through it the same child instance. That is what should
    // make the save list it once.
    column->editIndex = static_cast<int16_t>(entry);
  }
  GVUnicodeQFRFile file;
  EXPECT_EQ(0, file.SaveChildren(wrapped(root_), parent));
  // The parent is destroyed later in TearDown, while this test destroys the child itself. Clearing
  // the pointer here, before any ASSERT can leave the test, keeps the parent from holding a child
  // that is gone.
  gvEditEntryAt(parent, entry)->dropDownInstance = nullptr;
  IStorage* children = sub(root_, L"gvstg", false);
  ASSERT_NE(nullptr, children);
  Bytes lookup, text;
  ASSERT_TRUE(get(children, L"gvlookup", &lookup));
  // The entry's name is the dddw.name of the columns, not the name of either column.
  EXPECT_EQ(lookupOf({{L"picker", 1}}, 1), lookup);
  ASSERT_TRUE(get(children, L"source_1", &text));
  EXPECT_EQ(utf16(syntaxOf(child)), text);
  EXPECT_FALSE(get(children, L"object_2", &text));
  children->Release();
  gvDestroyInstance(child);
}

// The long values of a report's primary rows.
std::vector<int32_t> longRows(GVInstance* instance) {
  // Reads the first column only, which must be of type long: row[1] points to its value. A missing
  // row or a null value gives -1, so rows holding a real -1 can't be told from those.
  std::vector<int32_t> values;
  GVDataBuffer* primary = instance->rowData->primary;
  for (int32_t r = 0; r < instance->rowData->RowCount(0); ++r) {
    void** row = primary->RowAt(r);
    values.push_back(row && row[1] ? *static_cast<const int32_t*>(row[1]) : -1);
  }
  return values;
}

// A drop-down child's rows go into "neststg" as "dataddgv_<depth>_<column>_<row slot>"
// beside the primary rows, and a data load puts them back into the child its editor
// holds, in place of the rows it had; a column whose editor holds a child the file kept
// no rows for fails the load.
TEST_F(ReportFiles, DropDownChildrenKeepTheirRowsInTheFile) {
  const std::wstring source =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=30)\r\n"
      L"summary(height=0)\r\nfooter(height=0)\r\n"
      L"table(column=(type=long name=a dbname=\"a\") column=(type=long name=b dbname=\"b\"))\r\n"
      L"column(band=detail id=1 x=\"0\" y=\"2\" height=\"20\" width=\"80\" name=a dddw.name=picker "
      L"dddw.displaycolumn=k dddw.datacolumn=k)\r\n"
      L"column(band=detail id=2 x=\"90\" y=\"2\" height=\"20\" width=\"80\" name=b dddw.name=other "
      L"dddw.displaycolumn=k dddw.datacolumn=k)\r\n"
      L"data(1, 2, 3, 4)\r\n";
  auto childWith = [](const wchar_t* rows) {
    // The rows are spliced into a data section, so "7, 8, 9" makes a child with three rows of one
    // column. InitData must run before they can be used.
    GVInstance* child = compile((L"release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=12)\r\n"
                                 L"table(column=(type=long name=k dbname=\"k\"))\r\ndata(" +
                                 std::wstring(rows) + L")\r\n")
                                    .c_str());
    EXPECT_TRUE(child && child->report->InitData());
    return child;
  };
  // A report whose editors hold drop-down children for the columns named.
  struct Editors {
    GVInstance* parent;
    std::vector<GVInstance*> children;
    // Each call appends an entry of its own and points the column at it, so that two columns can
    // hold different children. The child is then destroyed along with this object.
    void Give(int number, GVInstance* child) {
      const int entry = gvAppendEditEntry(parent);
      ASSERT_GE(entry, 0);
      gvEditEntryAt(parent, entry)->dropDownInstance = child;
      reinterpret_cast<GVColumnGobRecord*>(parent->rowData->columns[number].boundControl)->editIndex =
          static_cast<int16_t>(entry);
      children.push_back(child);
    }
    // The entries are cleared first and the children destroyed after, so the parent, which the
    // fixture destroys later, never points at a destroyed child.
    ~Editors() {
      for (int e = 0; e < gvEditEntryCount(parent); ++e) gvEditEntryAt(parent, e)->dropDownInstance = nullptr;
      for (GVInstance* child : children) gvDestroyInstance(child);
    }
  };
  {
    Editors saved{keep(compile(source.c_str()))};
    ASSERT_NE(nullptr, saved.parent);
    ASSERT_TRUE(saved.parent->report->InitData());
    saved.Give(1, childWith(L"7, 8, 9"));
    GVUnicodeQFRFile file;
    // The result is the number of primary rows: four values over two columns make 2.
    EXPECT_EQ(2, file.SaveToStorage(wrapped(root_), saved.parent, 0));
  }
  IStorage* nested = sub(root_, L"neststg", false);
  ASSERT_NE(nullptr, nested);
  Bytes rows;
  // The name reads as depth 0, column 1, row slot 0.
  ASSERT_TRUE(get(nested, L"dataddgv_0_1_0", &rows));
  // The two bytes after the tag are zero, as the rows were saved without row headers.
  EXPECT_EQ(0, memcmp(rows.data(), "DAT110\0\0", 8));
  EXPECT_FALSE(get(nested, L"dataddgv_0_2_0", &rows));  // no editor holds b's child
  nested->Release();

  struct Case {
    bool otherToo;  // b's editor holds a child too: the file kept none for it
    int32_t load;
    std::vector<int32_t> picker;
  } cases[] = {{false, 0, {7, 8, 9}}, {true, -8, {7, 8, 9}}};
  // Both passes load from the same saved tree, and only the second has a child in b's editor.
  for (const Case& c : cases) {
    GVInstance* back = keep(gvLoadFromQFRStorage(root_, nullptr, 0, nullptr));
    ASSERT_NE(nullptr, back);
    ASSERT_TRUE(back->report->InitData());
    Editors loaded{back};
    // The rows the child had are replaced, not added to.
    loaded.Give(1, childWith(L"5, 6"));
    if (c.otherToo) loaded.Give(2, childWith(L"1"));
    EXPECT_EQ(c.load, static_cast<GVQFRFile*>(gvQFRRecord(back, 0)->reader)->LoadData(wrapped(root_), back, 0));
    // The picker's rows are checked in the failing case too: by the time b's missing stream gives
    // -8, column a's child already has the rows from the file.
    EXPECT_EQ(c.picker, longRows(loaded.children[0]));
    // The values 1, 2, 3, 4 form the rows (1, 2) and (3, 4), so column a reads 1 and 3. The
    // primary rows are there even when the load reports -8.
    EXPECT_EQ((std::vector<int32_t>{1, 3}), longRows(back));
  }
}

}  // namespace
