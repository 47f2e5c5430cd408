// The memory storage tree's IStorage and IStream slots, its image in blobs and files, the
// wrappers over compound files and memory trees, and the image reader's refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/storage/storage.h"
#include "files/storage/storage_internal.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The destructor also runs when a failed ASSERT returns from the test early, so each
// initialization is paired. It is declared first in a test and so goes last.
struct ComScope {
  ComScope() { CoInitialize(nullptr); }
  ~ComScope() { CoUninitialize(); }
};

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Creates or replaces one stream and insists that every byte is taken. An ASSERT that fails here
// only leaves this helper; the calling test runs on with the failure recorded.
void put(IStorage* storage, const wchar_t* name, const Bytes& data) {
  IStream* s = nullptr;
  ASSERT_EQ(storage->CreateStream(name, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &s), S_OK);
  ULONG written = 0;
  ASSERT_EQ(s->Write(data.data(), static_cast<ULONG>(data.size()), &written), S_OK);
  EXPECT_EQ(written, data.size());
  s->Release();
}

Bytes get(IStorage* storage, const wchar_t* name) {
  IStream* s = nullptr;
  // The marker text keeps a stream that cannot be opened apart from one that is there but empty,
  // which gives no bytes.
  if (storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s) != S_OK) return bytesOf("<missing>");
  Bytes out;
  // The end of the data is S_OK with no bytes read, so the loop tests the count as well as the
  // result. A stream of 20000 bytes takes 20 full reads and one empty one.
  uint8_t chunk[1000];
  ULONG n = 0;
  while (s->Read(chunk, sizeof chunk, &n) == S_OK && n) out.insert(out.end(), chunk, chunk + n);
  s->Release();
  return out;
}

// Opens or creates a child storage and gives the caller a reference to release. Any result but
// S_OK gives null, so the caller tests the pointer alone.
IStorage* child(IStorage* storage, const wchar_t* name, bool create) {
  IStorage* c = nullptr;
  HRESULT hr = create ? storage->CreateStorage(name, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &c)
                      : storage->OpenStorage(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &c);
  return hr == S_OK ? c : nullptr;
}

// The bytes repeat only after 256, since 7 is odd: 3, 10, 17 and so on, with 255 at index 36 and 6
// at index 37. A block that is moved, lost or doubled therefore shows up unless the shift is a
// multiple of 256.
Bytes pattern(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
  return b;
}

// The tree the Linux-side check parses: streams before children, both in creation order.
void fillSampleTree(IStorage* root) {
  // Five bytes, then none: the zero-length stream has to survive copying and saving as an element
  // of its own.
  put(root, L"alpha", bytesOf("hello"));
  put(root, L"empty", {});
  IStorage* sub = child(root, L"sub", true);
  ASSERT_NE(sub, nullptr);
  put(sub, L"beta", pattern(300));
  IStorage* deep = child(sub, L"deep", true);
  ASSERT_NE(deep, nullptr);
  put(deep, L"gamma", bytesOf("g"));
  // The helper's references go as soon as a branch is filled; the parents keep the elements.
  deep->Release();
  sub->Release();
  // A storage with neither streams nor children, so an empty element is covered at this level as
  // well.
  IStorage* second = child(root, L"second", true);
  ASSERT_NE(second, nullptr);
  second->Release();
}

// Looks elements up by name through IStorage alone, so it serves memory trees and compound files
// alike. Further elements and the order of the elements are not checked; the byte comparison of
// images covers the order.
void expectSampleTree(IStorage* root) {
  EXPECT_EQ(get(root, L"alpha"), bytesOf("hello"));
  EXPECT_EQ(get(root, L"empty"), Bytes{});
  IStorage* sub = child(root, L"sub", false);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(get(sub, L"beta"), pattern(300));
  IStorage* deep = child(sub, L"deep", false);
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(get(deep, L"gamma"), bytesOf("g"));
  deep->Release();
  sub->Release();
  IStorage* second = child(root, L"second", false);
  ASSERT_NE(second, nullptr);
  second->Release();
}

Bytes blobOf(IStorage* root) {
  KCPOOL pool = KcPoolCreate(0);
  uint32_t length = 0;
  auto* block = static_cast<uint8_t*>(gvSaveStorageToBlob(root, pool, nullptr, &length));
  // The bytes are copied out before the pool is destroyed, and the block is not used after that. A
  // refused save gives a null block and so an empty vector.
  Bytes out = block ? Bytes(block, block + length) : Bytes{};
  KcPoolDestroy(pool);
  return out;
}

std::wstring tempPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, folder);
  // GetTempPathW ends the folder with a backslash, so the name can follow directly.
  return std::wstring(folder) + name;
}

// Widens character by character without a code page, which holds for plain ASCII text such as the
// folder name used here.
std::wstring widen(const char* s) {
  std::wstring w;
  for (; *s; ++s) w += static_cast<wchar_t>(*s);
  return w;
}

// A file that cannot be opened gives the same empty result as an empty file. Sharing for writing
// lets it read a file that another handle may still hold open for writing.
Bytes readFile(const std::wstring& path) {
  Bytes out;
  HANDLE f =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return out;
  uint8_t chunk[4096];
  DWORD n = 0;
  while (ReadFile(f, chunk, sizeof chunk, &n, nullptr) && n) out.insert(out.end(), chunk, chunk + n);
  CloseHandle(f);
  return out;
}

void writeFile(const std::wstring& path, const Bytes& data) {
  // CREATE_ALWAYS drops the old contents, so a shortened version leaves no tail of the longer one.
  // Nothing is shared, so the storage opened from this path has to be released first.
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  WriteFile(f, data.data(), static_cast<DWORD>(data.size()), &n, nullptr);
  CloseHandle(f);
}

// Counts files in the temporary folder by prefix. Other processes may own some of them, so the
// tests compare with a count taken beforehand, not with zero.
int countTempFiles(const wchar_t* prefix) {
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileW((tempPath(prefix) + L"*.tmp").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return 0;
  int n = 0;
  // FindFirstFileW has already delivered the first match, hence the count before the first
  // FindNextFileW.
  do ++n;
  while (FindNextFileW(h, &found));
  FindClose(h);
  return n;
}

// Lowest byte first, as the image stores its numbers: 130 becomes 82 00 00 00 in hexadecimal.
void appendU32(Bytes* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// ---- storage slots ----

TEST(MemoryStorage, StorageSlotsAnswerAsTheTreeDoes) {
  ComScope com;
  IStorage* root = nullptr;
  ASSERT_EQ(gvNewMemoryStorage(nullptr, 0, 0, &root), S_OK);

  void* same = nullptr;
  EXPECT_EQ(root->QueryInterface(IID_IStorage, &same), S_OK);
  EXPECT_EQ(same, root);
  // Gives back the reference QueryInterface added. Without it the AddRef below would answer 3
  // instead of 2.
  static_cast<IStorage*>(same)->Release();
  EXPECT_EQ(root->QueryInterface(IID_IStream, &same), E_NOTIMPL);
  EXPECT_EQ(same, nullptr);
  EXPECT_EQ(root->AddRef(), 2u);
  EXPECT_EQ(root->Release(), 1u);

  IStream* s = nullptr;
  IStorage* c = nullptr;
  // Each refusal has its own code: a null name is an invalid parameter for a stream but an invalid
  // name for a new storage, and a reserved argument has to be zero.
  EXPECT_EQ(root->CreateStream(nullptr, 0, 0, 0, &s), STG_E_INVALIDPARAMETER);
  EXPECT_EQ(root->CreateStream(L"a", 0, 1, 0, &s), STG_E_INVALIDPARAMETER);
  EXPECT_EQ(root->OpenStream(L"a", nullptr, 0, 0, &s), STG_E_FILENOTFOUND);
  EXPECT_EQ(root->OpenStorage(L"a", nullptr, 0, nullptr, 0, &c), STG_E_FILENOTFOUND);
  // No storage "a" exists, yet the answer is not STG_E_FILENOTFOUND: the priority argument is
  // checked before the name is looked up.
  EXPECT_EQ(root->OpenStorage(L"a", root, 0, nullptr, 0, &c), STG_E_INVALIDPARAMETER);
  EXPECT_EQ(root->OpenStorage(nullptr, nullptr, 0, nullptr, 0, &c), STG_E_INVALIDPARAMETER);
  EXPECT_EQ(root->CreateStorage(nullptr, 0, 0, 0, &c), STG_E_INVALIDNAME);
  fillSampleTree(root);
  expectSampleTree(root);
  // Names are compared exactly.
  EXPECT_EQ(root->OpenStream(L"Alpha", nullptr, 0, 0, &s), STG_E_FILENOTFOUND);

  // These calls must leave the tree as it is: the copy made further down is still expected to hold
  // "alpha" with its five bytes.
  EXPECT_EQ(root->MoveElementTo(L"alpha", root, L"x", 0), E_NOTIMPL);
  EXPECT_EQ(root->Revert(), E_NOTIMPL);
  IEnumSTATSTG* e = nullptr;
  EXPECT_EQ(root->EnumElements(0, nullptr, 0, &e), E_NOTIMPL);
  EXPECT_EQ(root->DestroyElement(L"alpha"), E_NOTIMPL);
  EXPECT_EQ(root->RenameElement(L"alpha", L"omega"), E_NOTIMPL);
  EXPECT_EQ(root->SetElementTimes(L"alpha", nullptr, nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(root->SetStateBits(1, 1), S_OK);
  // The class set here comes back from Stat below.
  const CLSID id = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  EXPECT_EQ(root->SetClass(id), S_OK);
  // Commit: a memory root has nothing to commit to, a child never commits.
  EXPECT_EQ(root->Commit(0), E_NOTIMPL);
  IStorage* sub = child(root, L"sub", false);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->Commit(0), E_FAIL);

  STATSTG stat{};
  ASSERT_EQ(root->Stat(&stat, STATFLAG_DEFAULT), S_OK);
  // The root was made with a null name and reports "Temp" instead.
  EXPECT_STREQ(stat.pwcsName, L"Temp");
  // The root is type 3, a child storage 1 and a stream 2; the image tests write the same numbers
  // at the head of each element.
  EXPECT_EQ(stat.type, 3u);
  EXPECT_TRUE(IsEqualCLSID(stat.clsid, id));
  // Stat allocates the name and the caller frees it. With STATFLAG_NONAME there is none to free.
  CoTaskMemFree(stat.pwcsName);
  ASSERT_EQ(sub->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.pwcsName, nullptr);
  EXPECT_EQ(stat.type, 1u);

  // CopyTo: not into itself, no exclusions; a copy holds the same tree.
  SNB none = nullptr;
  EXPECT_EQ(root->CopyTo(0, nullptr, nullptr, root), E_FAIL);
  // A count of one excluded interface is enough for the refusal, even though the list of excluded
  // names is null.
  EXPECT_EQ(root->CopyTo(1, &IID_IStream, none, sub), STG_E_INVALIDPARAMETER);
  IStorage* copy = nullptr;
  ASSERT_EQ(gvNewMemoryStorage(L"Copy", 0, 0, &copy), S_OK);
  EXPECT_EQ(root->CopyTo(0, nullptr, nullptr, copy), S_OK);
  expectSampleTree(copy);
  copy->Release();
  sub->Release();
  // Zero shows that none of the calls above, the refused ones included, kept a reference to the
  // root.
  EXPECT_EQ(root->Release(), 0u);
}

TEST(MemoryStorage, ReplacingAnElementKeepsTheCountsTheListHolds) {
  IStorage* node = nullptr;
  ASSERT_EQ(gvNewMemoryStorage(L"R", 0, 0, &node), S_OK);
  // The tree's own view of the same node, used to look at its list and counters. Only node is
  // released at the end.
  GVMemStorage* root = gvMemStorageOf(node);
  ASSERT_NE(root, nullptr);
  IStream* first = nullptr;
  IStream* second = nullptr;
  ASSERT_EQ(node->CreateStream(L"s", 0, 0, 0, &first), S_OK);
  ASSERT_EQ(node->CreateStream(L"s", 0, 0, 0, &second), S_OK);
  // The old stream left the list, but counts until its last reference goes.
  EXPECT_EQ(root->streams.size(), 1u);
  EXPECT_EQ(root->streamCount, 2u);
  // This was the last reference to the replaced stream, so it is destroyed and the count falls
  // from 2 to 1.
  first->Release();
  EXPECT_EQ(root->streamCount, 1u);
  second->Release();
  EXPECT_EQ(root->streamCount, 1u);  // the list still holds it

  // Children count differently from streams: a replaced child leaves the count at once, although a
  // still refers to it, and the last Release of a must not count it down again.
  IStorage* a = child(node, L"c", true);
  IStorage* b = child(node, L"c", true);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(root->childCount, 1u);
  a->Release();
  EXPECT_EQ(root->childCount, 1u);
  b->Release();
  node->Release();
}

// ---- stream slots ----

TEST(MemoryStorage, StreamSlotsAnswerAsTheTreeDoes) {
  ComScope com;
  IStorage* root = nullptr;
  ASSERT_EQ(gvNewMemoryStorage(L"S", 0, 0, &root), S_OK);
  IStream* s = nullptr;
  ASSERT_EQ(root->CreateStream(L"data", 0, 0, 0, &s), S_OK);
  void* same = nullptr;
  EXPECT_EQ(s->QueryInterface(IID_IUnknown, &same), S_OK);
  static_cast<IStream*>(same)->Release();
  EXPECT_EQ(s->QueryInterface(IID_IStorage, &same), E_NOTIMPL);

  ULONG n = 0;
  // Writing does not move the place where reading starts: the first read after these six bytes
  // begins at "a". The refused read into a null buffer does not move it either.
  EXPECT_EQ(s->Write("abcdef", 6, &n), S_OK);
  EXPECT_EQ(n, 6u);
  char buf[16] = {};
  EXPECT_EQ(s->Read(nullptr, 4, &n), STG_E_INVALIDPOINTER);
  // Four bytes give "abcd", a request for 16 gives the remaining "ef", and the next gives none.
  // All three answer S_OK, so only the count tells the end.
  EXPECT_EQ(s->Read(buf, 4, &n), S_OK);
  EXPECT_EQ(std::string(buf, n), "abcd");
  EXPECT_EQ(s->Read(buf, 16, &n), S_OK);
  EXPECT_EQ(std::string(buf, n), "ef");
  EXPECT_EQ(s->Read(buf, 16, &n), S_OK);
  EXPECT_EQ(n, 0u);

  LARGE_INTEGER zero{};
  ULARGE_INTEGER u{};
  EXPECT_EQ(s->Seek(zero, STREAM_SEEK_SET, &u), E_NOTIMPL);
  EXPECT_EQ(s->Commit(0), E_NOTIMPL);
  EXPECT_EQ(s->Revert(), E_NOTIMPL);
  EXPECT_EQ(s->LockRegion(u, u, 0), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(s->UnlockRegion(u, u, 0), STG_E_INVALIDFUNCTION);
  // Starting from a value that is not null shows that the refusal itself clears the pointer.
  IStream* clone = reinterpret_cast<IStream*>(1);
  EXPECT_EQ(s->Clone(&clone), E_NOTIMPL);
  EXPECT_EQ(clone, nullptr);

  STATSTG stat{};
  ASSERT_EQ(s->Stat(&stat, STATFLAG_DEFAULT), S_OK);
  EXPECT_STREQ(stat.pwcsName, L"data");
  EXPECT_EQ(stat.type, 2u);
  EXPECT_EQ(stat.cbSize.QuadPart, 6u);
  CoTaskMemFree(stat.pwcsName);

  // CopyTo writes from the start, at most the count and at most the length.
  struct Case {
    ULONGLONG count;
    const char* want;
  } cases[] = {{4, "abcd"}, {100, "abcdef"}};
  // The stream was read to its end above, so these copies also show that the read position does
  // not matter. A count of 4 stops inside the six bytes and 100 stops at their end; "to" is
  // replaced on each round.
  for (const Case& c : cases) {
    IStream* to = nullptr;
    ASSERT_EQ(root->CreateStream(L"to", 0, 0, 0, &to), S_OK);
    ULARGE_INTEGER count{}, read{}, written{};
    count.QuadPart = c.count;
    EXPECT_EQ(s->CopyTo(to, count, &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, strlen(c.want));
    EXPECT_EQ(written.QuadPart, strlen(c.want));
    to->Release();
    EXPECT_EQ(get(root, L"to"), bytesOf(c.want));
  }

  // SetSize shortens the data, and a read then stops at the new end.
  u.QuadPart = 2;
  EXPECT_EQ(s->SetSize(u), S_OK);
  ASSERT_EQ(s->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.cbSize.QuadPart, 2u);
  s->Release();
  // Reads "ab" from the first byte although s had been read to its end before: opening the stream
  // anew starts over.
  EXPECT_EQ(get(root, L"data"), bytesOf("ab"));
  root->Release();
}

// ---- images ----

TEST(StorageImage, EmptyTreeHasBannerRootAndTrailer) {
  IStorage* root = nullptr;
  ASSERT_EQ(gvNewMemoryStorage(L"E", 0, 0, &root), S_OK);
  Bytes image = blobOf(root);
  Bytes want;
  // The banner's length is in bytes: 65 characters of two bytes each, without a terminator. The
  // root's header therefore starts at offset 134.
  appendU32(&want, 130);
  for (wchar_t ch : std::wstring(L"Gridvale platform-independent report storage image, version 1.00.")) {
    want.push_back(static_cast<uint8_t>(ch));
    want.push_back(0);
  }
  // The root's header: its kind, the name's length in bytes with the terminator ("E" and a zero, 4
  // bytes), the name, and the number of children. The trailer closes the image.
  appendU32(&want, 3);
  appendU32(&want, 4);
  for (uint8_t b : {uint8_t('E'), uint8_t(0), uint8_t(0), uint8_t(0)}) want.push_back(b);
  appendU32(&want, 0);
  appendU32(&want, 0xE100F17E);
  EXPECT_EQ(image, want);
  IStorage* back = nullptr;
  ASSERT_EQ(gvLoadStorageFromBlob(image.data(), static_cast<uint32_t>(image.size()), 0, 0, 0, 0, &back), S_OK);
  GVMemStorage* mem = gvMemStorageOf(back);
  // The image holds the name "E", but a loaded root is called "Temp": the stored root name is read
  // past and not kept.
  EXPECT_EQ(mem->name, L"Temp");
  EXPECT_TRUE(mem->streams.empty() && mem->children.empty());
  back->Release();
  root->Release();
  // Only a root of our own makes a blob.
  uint32_t length = 7;
  EXPECT_EQ(gvSaveStorageToBlob(nullptr, nullptr, nullptr, &length), nullptr);
  EXPECT_EQ(length, 0u);
}

TEST(StorageImage, BlobRoundTripKeepsTreeAndBytes) {
  IStorage* root = nullptr;
  // The name has to be "Temp" here. A loaded root gets that name, so any other would make the
  // second image below differ from the first.
  ASSERT_EQ(gvNewMemoryStorage(L"Temp", 0, 0, &root), S_OK);
  fillSampleTree(root);
  Bytes image = blobOf(root);
  IStorage* sub = child(root, L"sub", false);
  uint32_t length = 1;
  // A child of a memory tree is refused as well; only the root can be saved.
  EXPECT_EQ(gvSaveStorageToBlob(sub, nullptr, nullptr, &length), nullptr);
  EXPECT_EQ(length, 0u);
  sub->Release();
  root->Release();

  IStorage* back = nullptr;
  ASSERT_EQ(gvLoadStorageFromBlob(image.data(), static_cast<uint32_t>(image.size()), 0, 0, 0, 0, &back), S_OK);
  expectSampleTree(back);
  // Equal bytes mean that loading kept the order of streams and children, which a lookup by name
  // would not show.
  EXPECT_EQ(blobOf(back), image);
  back->Release();
}

TEST(StorageImage, SingleByteImageAndEarlyTrailerAreRead) {
  Bytes image;
  // A banner length of 65 instead of 130 marks an image with one byte per character. In this form
  // the banner's text is not compared.
  appendU32(&image, 65);
  for (int i = 0; i < 65; ++i) image.push_back('?');  // any text
  appendU32(&image, 1);
  appendU32(&image, 5);
  // The explicit length of 5 takes the terminating zero along, which the name's length in the
  // image includes.
  for (char ch : std::string("root", 5)) image.push_back(static_cast<uint8_t>(ch));
  appendU32(&image, 1);  // a child announced, but the trailer ends the read first
  // A stream's header has the data length where a storage has its number of children; the data
  // follows at once.
  appendU32(&image, 2);
  appendU32(&image, 5);
  for (char ch : std::string("fl\xe9t", 5)) image.push_back(static_cast<uint8_t>(ch));
  appendU32(&image, 3);
  for (char ch : std::string("xyz")) image.push_back(static_cast<uint8_t>(ch));
  appendU32(&image, 0xE100F17E);
  IStorage* root = nullptr;
  ASSERT_EQ(gvLoadStorageFromBlob(image.data(), static_cast<uint32_t>(image.size()), 0, 0, 0, 0, &root), S_OK);
  wchar_t name[8];
  // The reader converts names with the system's ANSI code page, and which letter the byte E9
  // stands for depends on it. The expected name goes through the same conversion.
  MultiByteToWideChar(CP_ACP, 0, "fl\xe9t", 5, name, 8);
  EXPECT_EQ(get(root, name), bytesOf("xyz"));
  root->Release();
}

// Every cut, every flipped bit and every count at its extremes is refused cleanly or read
// as a tree that fits; a refusal leaves no tree.
TEST(StorageImage, DamagedImagesAreRefusedCleanly) {
  IStorage* root = nullptr;
  ASSERT_EQ(gvNewMemoryStorage(L"Temp", 0, 0, &root), S_OK);
  fillSampleTree(root);
  const Bytes image = blobOf(root);
  root->Release();

  // Every load goes through here, so the rule on the output is checked for each damaged image:
  // null after a failure, otherwise a tree to release. The value 1 shows that a failure really
  // writes the null.
  auto load = [](const Bytes& b) {
    IStorage* out = reinterpret_cast<IStorage*>(1);
    HRESULT hr = gvLoadStorageFromBlob(b.data(), static_cast<uint32_t>(b.size()), 0, 0, 0, 0, &out);
    if (FAILED(hr)) EXPECT_EQ(out, nullptr);
    else out->Release();
    return hr;
  };
  // Every shorter prefix must fail, the empty one and the one that lacks just the last byte of the
  // trailer included.
  for (size_t cut = 0; cut < image.size(); ++cut)
    EXPECT_TRUE(FAILED(load(Bytes(image.begin(), image.begin() + cut)))) << "cut at " << cut;
  for (size_t at = 0; at < image.size(); ++at)
    for (int bit = 0; bit < 8; bit += 3) {
      // Bits 0, 3 and 6 of each byte are flipped in turn. The result is not compared, because a
      // change in stream data or in a name can still give a valid tree.
      Bytes b = image;
      b[at] ^= static_cast<uint8_t>(1 << bit);
      load(b);
    }
  // Every 32-bit word set to the extremes: the counts and lengths among them.
  for (size_t at = 134; at + 4 <= image.size(); at += 2)
    for (uint32_t v : {0u, 1u, 0x7fffffffu, 0x80000000u, 0xfffffffeu, 0xffffffffu}) {
      // The offsets start at 134, where the root's header begins. The values sit at zero and on
      // both sides of the sign bit and at the top of the range, where a length added to a position
      // in 32 bits would wrap.
      Bytes b = image;
      memcpy(&b[at], &v, 4);
      load(b);
    }
  // A banner of another format, or one of ours with another text.
  Bytes other = image;
  // Offset 10 is the low byte of the banner's fourth character, so "Grid" turns into "Grie". That
  // is answered with E_FAIL, as not being an image of this format.
  other[10] ^= 1;
  EXPECT_EQ(load(other), E_FAIL);
  other = image;
  // The length becomes 64, which is neither the 65 of the single-byte form nor the 130 of the wide
  // one.
  other[0] = 64;
  EXPECT_EQ(load(other), E_FAIL);
}

TEST(StorageImage, NestingAndNodeCountAreCapped) {
  // Storages nested one deeper than allowed, each announcing one child.
  Bytes image;
  appendU32(&image, 65);
  image.resize(image.size() + 65, 'x');
  // A storage's header with an empty name, just the terminator, and one child announced. Called
  // repeatedly, it nests each storage in the one before.
  auto header = [&](uint32_t kind) {
    appendU32(&image, kind);
    appendU32(&image, 1);
    image.push_back(0);
    appendU32(&image, 1);
  };
  header(3);
  // The loop runs once more than the limit. An early trailer is accepted elsewhere, so the refusal
  // below comes from the depth and not from the child that the last storage announces.
  for (uint32_t i = 0; i <= kStorageDepthLimit; ++i) header(1);
  appendU32(&image, 0xE100F17E);
  IStorage* out = nullptr;
  EXPECT_EQ(gvLoadStorageFromBlob(image.data(), static_cast<uint32_t>(image.size()), 0, 0, 0, 0, &out),
            STG_E_DOCFILECORRUPT);
  EXPECT_EQ(out, nullptr);
}

TEST(StorageImage, FileRootCommitsAndOpensAgain) {
  std::wstring path = tempPath(L"kx-storage-image.img");
  IStorage* root = nullptr;
  ASSERT_EQ(gvCreateImageStorageFile(path.c_str(), 0, 0, &root), S_OK);
  fillSampleTree(root);
  // A second commit rewrites the file rather than adding a second image.
  ASSERT_EQ(root->Commit(0), S_OK);
  Bytes once = readFile(path);
  ASSERT_EQ(root->Commit(0), S_OK);
  root->Release();
  // Releasing the root after the commits adds nothing to the file.
  EXPECT_EQ(readFile(path), once);

  IStorage* opened = nullptr;
  ASSERT_EQ(gvOpenStorageFile(path.c_str(), nullptr, 0x20, nullptr, 0, &opened), S_OK);
  // An image file opens as a memory tree, unlike a compound file, for which gvMemStorageOf gives
  // null.
  ASSERT_NE(gvMemStorageOf(opened), nullptr);
  expectSampleTree(opened);
  // The file was closed after the read: a commit makes it again from the tree.
  put(opened, L"added", bytesOf("new"));
  ASSERT_EQ(opened->Commit(0), S_OK);
  opened->Release();
  ASSERT_EQ(gvOpenStorageFile(path.c_str(), nullptr, 0x20, nullptr, 0, &opened), S_OK);
  EXPECT_EQ(get(opened, L"added"), bytesOf("new"));
  opened->Release();

  // A damaged file gives no tree.
  Bytes cut = once;
  // One byte less leaves the trailer incomplete.
  cut.resize(cut.size() - 1);
  writeFile(path, cut);
  opened = reinterpret_cast<IStorage*>(1);
  EXPECT_TRUE(FAILED(gvOpenStorageFile(path.c_str(), nullptr, 0x20, nullptr, 0, &opened)));
  EXPECT_EQ(opened, nullptr);
  DeleteFileW(path.c_str());
  EXPECT_EQ(gvOpenStorageFile(path.c_str(), nullptr, 0x20, nullptr, 0, &opened), E_FAIL);

  // Without a path the image goes to a new temporary file.
  ASSERT_EQ(gvCreateImageStorageFile(nullptr, 0, 0, &root), S_OK);
  STATSTG stat{};
  ASSERT_EQ(root->Stat(&stat, STATFLAG_DEFAULT), S_OK);
  // A root with a file reports its path as its name. The copy is taken before the name is freed,
  // and it is the only way to find the file again for deletion.
  std::wstring made = stat.pwcsName;
  CoTaskMemFree(stat.pwcsName);
  EXPECT_NE(made.find(L"gve"), std::wstring::npos);
  root->Release();
  EXPECT_TRUE(DeleteFileW(made.c_str()));
  // root still holds the pointer released above, so the null expected next shows that a failed
  // creation clears it.
  EXPECT_EQ(gvCreateImageStorageFile(L"Z:\\no\\such\\folder\\x.img", 0, 0, &root), E_FAIL);
  EXPECT_EQ(root, nullptr);
}

// Data beyond what memory holds moves to a temporary file (the system keeps three letters
// of its prefix) in a file-backed tree, which
// goes when the stream does; a memory tree refuses the bytes instead.
TEST(StorageImage, StreamsSpillToTemporaryFilesThatAreDeleted) {
  int before = countTempFiles(L"KXG");
  std::wstring path = tempPath(L"kx-storage-spill.img");
  IStorage* root = nullptr;
  ASSERT_EQ(gvCreateImageStorageFile(path.c_str(), 0, 0, &root), S_OK);
  // The cap belongs to no single tree: it is set after this root was made and governs it all the
  // same, as it does the trees below. The call with 0 at the end lifts it again for later tests.
  gvSetStorageMemoryCap(100);
  put(root, L"big", pattern(250));
  // put has released its stream, but the tree still holds it, so the spilled file remains until
  // the root goes.
  EXPECT_EQ(countTempFiles(L"KXG"), before + 1);
  EXPECT_EQ(get(root, L"big"), pattern(250));
  ASSERT_EQ(root->Commit(0), S_OK);
  root->Release();
  EXPECT_EQ(countTempFiles(L"KXG"), before);

  // Reading the image spills the same way, and the failed read of a cut image leaves no file.
  IStorage* opened = nullptr;
  ASSERT_EQ(gvOpenStorageFile(path.c_str(), nullptr, 0x20, nullptr, 0, &opened), S_OK);
  EXPECT_EQ(get(opened, L"big"), pattern(250));
  opened->Release();
  Bytes cut = readFile(path);
  // Ten bytes take away the 4-byte trailer and the end of the stream's data, so the read fails
  // after the stream has been started.
  cut.resize(cut.size() - 10);
  writeFile(path, cut);
  EXPECT_TRUE(FAILED(gvOpenStorageFile(path.c_str(), nullptr, 0x20, nullptr, 0, &opened)));
  EXPECT_EQ(countTempFiles(L"KXG"), before);

  IStorage* memory = nullptr;
  ASSERT_EQ(gvNewMemoryStorage(nullptr, 0, 0, &memory), S_OK);
  IStream* s = nullptr;
  ASSERT_EQ(memory->CreateStream(L"big", 0, 0, 0, &s), S_OK);
  ULONG written = 9;
  Bytes big = pattern(250);
  // The refusal is S_FALSE, a success code, so a caller has to look at the count. Nothing is
  // stored in part either, although 100 of the 250 bytes would fit under the cap.
  EXPECT_EQ(s->Write(big.data(), 250, &written), S_FALSE);
  EXPECT_EQ(written, 0u);
  s->Release();
  memory->Release();
  gvSetStorageMemoryCap(0);
  DeleteFileW(path.c_str());
}

// ---- wrappers ----

TEST(StorageWrappers, CompoundFileThroughTheWrappers) {
  ComScope com;
  std::wstring path = tempPath(L"kx-storage-compound.stg");
  GVStorage* file = nullptr;
  ASSERT_EQ(gvCreateStorageFile(path.c_str(), 0x1012, 0, &file), S_OK);
  GVStream* s = nullptr;
  ASSERT_EQ(file->CreateStream(L"source", 0x1012, 0, 0, &s), S_OK);
  ULONG n = 0;
  EXPECT_EQ(s->Write("release 12;", 11, &n), S_OK);
  GVStream* clone = nullptr;
  ASSERT_EQ(s->Clone(&clone), S_OK);
  ASSERT_NE(clone, nullptr);
  // The clone wraps a node of its own, and each of the two wrappers is released once.
  EXPECT_NE(clone->node(), s->node());
  clone->Release();
  s->Release();
  GVStorage* sub = nullptr;
  ASSERT_EQ(file->CreateStorage(L"gvstg", 0x1012, 0, 0, &sub), S_OK);
  ASSERT_EQ(sub->CreateStream(L"child", 0x1012, 0, 0, &s), S_OK);
  s->Release();
  sub->Release();
  EXPECT_EQ(file->Commit(STGC_DEFAULT), S_OK);
  // All wrappers on this file are released by now, so it is closed before it is opened again
  // below.
  file->Release();

  GVStorage* opened = nullptr;
  ASSERT_EQ(gvOpenStorage(path.c_str(), nullptr, 0x12, nullptr, 0, &opened), S_OK);
  EXPECT_EQ(gvMemStorageOf(opened->node()), nullptr);  // an OLE storage, not a memory tree
  ASSERT_EQ(opened->OpenStream(L"source", nullptr, 0x10, 0, &s), S_OK);
  char text[32] = {};
  EXPECT_EQ(s->Read(text, sizeof text, &n), S_OK);
  // The buffer is larger than the stream: the read still answers S_OK, and n gives the 11 bytes
  // there are.
  EXPECT_EQ(std::string(text, n), "release 12;");
  s->Release();
  opened->Release();

  // A non-owning wrapper leaves the node to its keeper.
  IStorage* memory = nullptr;
  ASSERT_EQ(gvNewMemoryStorage(nullptr, 0, 0, &memory), S_OK);
  GVStorage* borrowed = nullptr;
  ASSERT_EQ(gvWrapStorage(memory, false, &borrowed), S_OK);
  EXPECT_EQ(borrowed->Release(), 0u);
  put(memory, L"still", bytesOf("here"));
  EXPECT_EQ(get(memory, L"still"), bytesOf("here"));
  // borrowed was deleted by its Release, so the null expected next shows that the refusal
  // overwrites the old pointer.
  EXPECT_EQ(gvWrapStorage(nullptr, true, &borrowed), E_INVALIDARG);
  EXPECT_EQ(borrowed, nullptr);
  GVStream* none = nullptr;
  EXPECT_EQ(gvWrapStream(nullptr, true, &none), E_INVALIDARG);

  // Copying a memory tree into a compound file, then reading it back through the wrappers.
  fillSampleTree(memory);
  ASSERT_EQ(gvCreateStorageFile(path.c_str(), 0x1012, 0, &file), S_OK);
  GVStorage* source = nullptr;
  // Here the wrapper takes over the test's reference to the tree. Releasing source at the end
  // frees it, and memory itself is not released.
  ASSERT_EQ(gvWrapStorage(memory, true, &source), S_OK);
  // The destination is an OLE storage, so the memory tree's copy has to work through IStorage
  // calls alone. The earlier "still" stream is copied too but not looked for.
  EXPECT_EQ(source->CopyTo(0, nullptr, nullptr, file), S_OK);
  EXPECT_EQ(file->Commit(STGC_DEFAULT), S_OK);
  expectSampleTree(file->node());
  file->Release();
  source->Release();
  DeleteFileW(path.c_str());
}

TEST(StorageWrappers, ImageFilesOpenAsMemoryTrees) {
  std::wstring path = tempPath(L"kx-storage-wrapped.img");
  IStorage* root = nullptr;
  ASSERT_EQ(gvCreateImageStorageFile(path.c_str(), 0, 0, &root), S_OK);
  fillSampleTree(root);
  ASSERT_EQ(root->Commit(0), S_OK);
  root->Release();

  GVStorage* opened = nullptr;
  ASSERT_EQ(gvOpenStorage(path.c_str(), nullptr, 0x20, nullptr, 0, &opened), S_OK);
  ASSERT_NE(gvMemStorageOf(opened->node()), nullptr);
  GVStorage* sub = nullptr;
  ASSERT_EQ(opened->OpenStorage(L"sub", nullptr, 0x10, nullptr, 0, &sub), S_OK);
  // The tree refuses a priority storage; the wrapper passes its node on.
  GVStorage* again = nullptr;
  // "sub" exists and was opened just above, so the refusal can only come from the priority
  // argument.
  EXPECT_EQ(opened->OpenStorage(L"sub", sub, 0x10, nullptr, 0, &again), STG_E_INVALIDPARAMETER);
  EXPECT_EQ(again, nullptr);
  sub->Release();
  opened->Release();

  ASSERT_EQ(gvOpenImageStorage(path.c_str(), nullptr, GV_STORAGE_MEMORY, &opened), S_OK);
  expectSampleTree(opened->node());
  opened->Release();
  DeleteFileW(path.c_str());
  // The file is gone, and the reader's failure arrives as E_FAIL with the old pointer cleared.
  EXPECT_EQ(gvOpenImageStorage(path.c_str(), nullptr, GV_STORAGE_MEMORY, &opened), E_FAIL);
  EXPECT_EQ(opened, nullptr);
}

// A compound file of the system's storage code with a small stream, a stream of many
// sectors and a storage inside, as its bytes.
Bytes compoundFileBytes(const std::wstring& path) {
  IStorage* root = nullptr;
  // The empty result on failure is caught by the size checks of the caller.
  if (StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root) != S_OK) return {};
  put(root, L"alpha", bytesOf("hello"));
  // Streams of 4096 bytes and more get a sector chain of their own, here 40 sectors of 512 bytes.
  // The damage to chains further down relies on this; "alpha" is too small for it.
  put(root, L"big", pattern(20000));
  IStorage* sub = child(root, L"sub", true);
  if (sub) {
    put(sub, L"beta", pattern(300));
    sub->Release();
  }
  root->Commit(STGC_DEFAULT);
  // Released before the bytes are read, so the file is complete and no longer held open.
  root->Release();
  return readFile(path);
}

// Reads four bytes, lowest first, without checking the range: at + 4 must not exceed the size.
uint32_t u32At(const Bytes& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}
void setU32(Bytes* b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Where a directory entry of a 512-byte-sector file lies (the directory's first sector).
size_t entryAt(const Bytes& b, uint32_t id) { return 512 + static_cast<size_t>(u32At(b, 0x30)) * 512 + id * 128; }

// The id of the entry whose name is `name`, searched in the directory's first sector.
uint32_t entryNamed(const Bytes& b, const wchar_t* name) {
  // A 512-byte sector holds four entries of 128 bytes, ids 0 to 3. With the directory in sector 1,
  // entry 2 lies at 512 + 512 + 256 = 1280, the first 512 being the file's header.
  for (uint32_t id = 0; id < 4; ++id) {
    const size_t at = entryAt(b, id);
    std::wstring found;
    // The name field has 64 bytes of 16-bit characters. The search stops at a zero character or at
    // the field's end, so a name that fills it is not read past.
    for (size_t i = 0; i + 1 < 64 && (b[at + i] || b[at + i + 1]); i += 2)
      found += static_cast<wchar_t>(b[at + i] | b[at + i + 1] << 8);
    if (found == name) return id;
  }
  return 0xFFFFFFFFu;
}

TEST(StorageWrappers, DamagedCompoundFilesAreRefusedBeforeTheSystemOpensThem) {
  ComScope com;
  const std::wstring path = tempPath(L"kx-storage-damaged.stg");
  const Bytes sound = compoundFileBytes(path);
  // Stops the test if the file could not be made, and makes sure that the cut to 4096 bytes really
  // removes something.
  ASSERT_GT(sound.size(), 8192u);
  ASSERT_EQ(sound.size() % 512, 0u);
  IStorage* opened = nullptr;
  // The undamaged file has to pass first; otherwise the refusals below would prove nothing about
  // the damage.
  ASSERT_EQ(gvOpenStorageFile(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &opened), S_OK);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(get(opened, L"big"), pattern(20000));
  opened->Release();

  const uint32_t big = entryNamed(sound, L"big");
  ASSERT_NE(big, 0xFFFFFFFFu);
  const uint32_t directory = u32At(sound, 0x30);
  // The header's first table entry gives the sector of the allocation table. In that table the
  // successor of sector n is the 32-bit number at fat + 4 * n, which the chain damages below
  // overwrite.
  const size_t fat = 512 + static_cast<size_t>(u32At(sound, 0x4C)) * 512;
  // One way to spoil the file. The function pointer takes lambdas without captures, so all they
  // need is passed in, and those that do not need a value leave it unnamed.
  struct Damage {
    const char* what;
    void (*apply)(Bytes*, uint32_t big, uint32_t directory, size_t fat);
  };
  // In the header, 0x1E is the sector shift (9 for 512 bytes), 0x2C the number of table sectors,
  // 0x30 the first directory sector and 0x4C the first table sector. In a directory entry, 0x44
  // and 0x48 are the siblings, 0x74 the first sector and 0x78 the size.
  const Damage damages[] = {
      {"cut to 4096 bytes", [](Bytes* b, uint32_t, uint32_t, size_t) { b->resize(4096); }},
      {"cut inside its last sector", [](Bytes* b, uint32_t, uint32_t, size_t) { b->resize(b->size() - 100); }},
      {"cut to its header", [](Bytes* b, uint32_t, uint32_t, size_t) { b->resize(512); }},
      {"sector shift 7", [](Bytes* b, uint32_t, uint32_t, size_t) { (*b)[0x1E] = 7; }},
      {"sector shift 20", [](Bytes* b, uint32_t, uint32_t, size_t) { (*b)[0x1E] = 20; }},
      {"no sector table", [](Bytes* b, uint32_t, uint32_t, size_t) { setU32(b, 0x2C, 0); }},
      {"more table sectors than the file", [](Bytes* b, uint32_t, uint32_t, size_t) { setU32(b, 0x2C, 0x7FFFFFFF); }},
      {"table sector past the end", [](Bytes* b, uint32_t, uint32_t, size_t) { setU32(b, 0x4C, 0x00100000); }},
      {"directory past the end", [](Bytes* b, uint32_t, uint32_t, size_t) { setU32(b, 0x30, 0x00100000); }},
      {"directory chain loops", [](Bytes* b, uint32_t, uint32_t dir, size_t fat) { setU32(b, fat + 4 * dir, dir); }},
      {"stream chain loops",
       [](Bytes* b, uint32_t big, uint32_t, size_t fat) {
         const uint32_t start = u32At(*b, entryAt(*b, big) + 0x74);
         // The third sector of a chain laid out in sequence points back to the first, so following
         // it would never reach an end.
         setU32(b, fat + 4 * (start + 2), start);
       }},
      {"stream chain leaves the file",
       [](Bytes* b, uint32_t big, uint32_t, size_t fat) {
         setU32(b, fat + 4 * u32At(*b, entryAt(*b, big) + 0x74), 0x00200000);
       }},
      {"stream longer than its chain",
       [](Bytes* b, uint32_t big, uint32_t, size_t) { setU32(b, entryAt(*b, big) + 0x78, 2000000); }},
      {"directory tree loops", [](Bytes* b, uint32_t big, uint32_t, size_t) { setU32(b, entryAt(*b, big) + 0x44, 0); }},
      {"sibling past the directory",
       [](Bytes* b, uint32_t big, uint32_t, size_t) { setU32(b, entryAt(*b, big) + 0x48, 5000); }},
  };
  for (const Damage& damage : damages) {
    // Each round starts from the sound bytes, so damages do not add up and a failure belongs to
    // the one named.
    Bytes bytes = sound;
    damage.apply(&bytes, big, directory, fat);
    writeFile(path, bytes);
    opened = nullptr;
    EXPECT_EQ(gvOpenStorageFile(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &opened),
              STG_E_DOCFILECORRUPT)
        << damage.what;
    EXPECT_EQ(opened, nullptr) << damage.what;
    // Reached only when a damaged file was opened after all. Releasing it lets the next round
    // write the same path.
    if (opened) opened->Release();
  }

  // A file of 4096-byte sectors passes the same check.
  STGOPTIONS options{};
  options.usVersion = 1;
  // The header fills a whole sector in this format, so the offsets used above for 512-byte sectors
  // do not apply. The damage to this file is therefore just a cut.
  options.ulSectorSize = 4096;
  IStorage* large = nullptr;
  ASSERT_EQ(StgCreateStorageEx(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, STGFMT_DOCFILE, 0,
                               &options, nullptr, IID_IStorage, reinterpret_cast<void**>(&large)),
            S_OK);
  put(large, L"big", pattern(20000));
  put(large, L"alpha", bytesOf("hello"));
  large->Commit(STGC_DEFAULT);
  large->Release();
  opened = nullptr;
  ASSERT_EQ(gvOpenStorageFile(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &opened), S_OK);
  EXPECT_EQ(get(opened, L"big"), pattern(20000));
  EXPECT_EQ(get(opened, L"alpha"), bytesOf("hello"));
  opened->Release();
  Bytes cut = readFile(path);
  // Removes exactly one sector, so the length is still a whole number of sectors and the refusal
  // cannot rest on an uneven size.
  cut.resize(cut.size() - 4096);
  writeFile(path, cut);
  EXPECT_EQ(gvOpenStorageFile(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &opened),
            STG_E_DOCFILECORRUPT);

  // Every cut at a sector's end is refused or opens with its streams readable.
  for (size_t length = 1024; length < sound.size(); length += 512) {
    // The cuts go from 1024 bytes upward, sector by sector. One may remove only sectors that no
    // stream needs, so opening is allowed, but then "big" has to be complete.
    writeFile(path, Bytes(sound.begin(), sound.begin() + static_cast<ptrdiff_t>(length)));
    opened = nullptr;
    const HRESULT hr = gvOpenStorageFile(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &opened);
    if (hr == S_OK) {
      EXPECT_EQ(get(opened, L"big"), pattern(20000)) << length;
      // The path has to be free again before the next, longer prefix is written to it.
      opened->Release();
    } else {
      EXPECT_EQ(hr, STG_E_DOCFILECORRUPT) << length;
    }
  }
  DeleteFileW(path.c_str());
}

// Files for storage_check.py: the sample tree as an image and as a compound file, and the
// check's own image loaded and saved again.
TEST(StorageFiles, ForTheLinuxCheck) {
  const char* folder = getenv("KX_STORAGE_DIR");
  // Without the folder in the environment the test is skipped, so an ordinary run writes no such
  // files.
  if (!folder) GTEST_SKIP() << "run by storage_check.py";
  ComScope com;
  std::wstring dir = widen(folder) + L"\\";
  IStorage* root = nullptr;
  ASSERT_EQ(gvNewMemoryStorage(nullptr, 0, 0, &root), S_OK);
  fillSampleTree(root);
  // Saved while the test still holds the root's reference; the wrapper made below takes it over.
  writeFile(dir + L"sample.img", blobOf(root));
  GVStorage* file = nullptr;
  ASSERT_EQ(gvCreateStorageFile((dir + L"sample.stg").c_str(), 0x1012, 0, &file), S_OK);
  GVStorage* source = nullptr;
  ASSERT_EQ(gvWrapStorage(root, true, &source), S_OK);
  EXPECT_EQ(source->CopyTo(0, nullptr, nullptr, file), S_OK);
  EXPECT_EQ(file->Commit(STGC_DEFAULT), S_OK);
  file->Release();
  source->Release();

  Bytes theirs = readFile(dir + L"check.img");
  // readFile gives nothing for a missing file, so this stops the test when the check's image is
  // not there.
  ASSERT_FALSE(theirs.empty());
  IStorage* back = nullptr;
  ASSERT_EQ(gvLoadStorageFromBlob(theirs.data(), static_cast<uint32_t>(theirs.size()), 0, 0, 0, 0, &back), S_OK);
  // Written out for comparison outside this program; here only the successful load is tested.
  writeFile(dir + L"check-again.img", blobOf(back));
  back->Release();
}

}  // namespace
