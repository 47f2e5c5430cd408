// kx_add_test: OLESERVER
// Saving and loading OLE objects over a real in-process server (kxtestole.dll, registered
// here): the object as a data block and on global memory, read back and drawn by pixels;
// blocks that are no object refused cleanly; plain data given to the object; the list of
// classes stored data may load; and a report file keeping its object across processes,
// through gvtool as a host.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "ole/tests/private_temp_folder.h"
#include "kxsupport/process.h"
#include "kxsupport/utf8.h"
#include "ole/layer/ole_thread.h"
#include "ole/ole_allow_list.h"
#include "ole/ole_control.h"
#include "ole/tests/ole_test_server.h"

namespace {

// The counts of temporary files below see this program's files only.
oletest::PrivateTemporaryFolder g_privateTemporaryFolder(L"kxolesaving");

// The class that the ProgID KxTest.Drawing stands for. Its text form,
// {6B1F3A10-2C4D-4E5F-9A01-0000000000D1}, appears in the allow lists and the expected strings
// below, so the two must change together.
const CLSID kDrawingClass = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD1}};
// What a drawing paints before any text is given to it. A COLORREF keeps red in its lowest byte,
// so this is red FF, green 80, blue 00.
constexpr COLORREF kNewColor = 0x000080FF;
constexpr COLORREF kGiven = 0x00302010;  // "#102030"
constexpr COLORREF kWhite = 0x00FFFFFF;

// GetTempPathW ends its result with a backslash, so the name is appended as it is.
std::wstring TempPath(const std::wstring& name) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + name;
}

// The files of the temporary folder whose names start with "KXO".
int TemporaryFiles() {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(TempPath(L"KXO*").c_str(), &found);
  // No match is reported as an invalid handle, which counts as no files.
  if (search == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  // FindFirstFileW has already delivered the first match, so it is counted before the next one is
  // asked for.
  do ++count;
  while (FindNextFileW(search, &found));
  FindClose(search);
  return count;
}

// A file that cannot be opened reads as an empty string, so a log that was never written fails its
// comparison instead of stopping the test.
std::string ReadFile(const std::wstring& path) {
  std::string text;
  if (FILE* f = _wfopen(path.c_str(), L"rb")) {
    char chunk[512];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    fclose(f);
  }
  return text;
}

// The colour the control draws in the middle of a 20 x 20 box on a white canvas.
COLORREF DrawnColour(KXOLECONTROL* control) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made compatible with the screen, not with dc: a new memory DC holds a monochrome bitmap, and a
  // bitmap compatible with that would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 40);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all = {0, 0, 40, 40};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  KXOLEDRAWREQUEST request = {dc, {10, 10, 30, 30}, {0, 0}};
  // The result is not checked. The canvas is white beforehand, so a draw that paints nothing comes
  // back as kWhite, and the caller's comparison decides.
  control->Draw(request);
  const COLORREF inside = GetPixel(dc, 20, 20) & 0xFFFFFF;
  // The box covers x from 10 to 29, so x = 9 is the first pixel outside it and shows whether the
  // drawing spilled over the left edge.
  EXPECT_EQ(GetPixel(dc, 9, 20) & 0xFFFFFF, kWhite);
  // A bitmap cannot be deleted properly while it is selected into a DC, so the old one goes back
  // first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return inside;
}

// The fixture holds two controls so that an object can be saved by one and loaded by the other.
// Blocks come from pool_ and are not freed one by one; they stay valid until TearDown destroys the
// pool.
class OleSaving : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestServer(&server_); }
  void SetUp() override {
    // The thread is attached to OLE before a control is created, and TearDown detaches it after
    // both controls are deleted.
    ASSERT_EQ(roiAttachThread(), 0);
    pool_ = KcPoolCreate(0);
    ASSERT_NE(pool_, nullptr);
    ASSERT_EQ(KXOLECONTROL::Create(&control_), 0);
    ASSERT_EQ(KXOLECONTROL::Create(&other_), 0);
  }
  void TearDown() override {
    // TearDown also runs when an assertion ended SetUp early, so either control may still be null
    // here.
    if (control_) control_->Delete();
    if (other_) other_->Delete();
    KcPoolDestroy(pool_);
    roiDetachThread();
    // The list outlives the fixture's objects, so it is emptied here to keep one test's classes
    // from being allowed in the next.
    roiSetOleAllowList(nullptr);
  }
  // A drawing given the colour "#102030", saved as a block.
  KXOLEDATABLOCK* SavedDrawing() {
    // ASSERT macros need a function returning void, so failures here are recorded with EXPECT and
    // the block may come back null; callers test for that. The drawing stays in control_
    // afterwards.
    EXPECT_EQ(control_->InsertNew(L"KxTest.Drawing"), 0);
    EXPECT_EQ(control_->SetDataText(CF_TEXT, L"#102030"), 0);
    KXOLEDATABLOCK* block = nullptr;
    EXPECT_EQ(control_->SaveToBlock(pool_, nullptr, &block), 0);
    return block;
  }
  // A block of the given bytes in the pool.
  KXOLEDATABLOCK* Block(const std::string& bytes) {
    // The five extra bytes hold the four-byte length in front of the data and leave one over. An
    // empty string therefore still gives a real block, with length 0, which is a different input
    // from a null block.
    auto* block = static_cast<KXOLEDATABLOCK*>(KcPoolAlloc(pool_, bytes.size() + 5, nullptr));
    block->length = static_cast<uint32_t>(bytes.size());
    memcpy(block->bytes, bytes.data(), bytes.size());
    return block;
  }

  static HMODULE server_;
  KCPOOL pool_ = nullptr;
  KXOLECONTROL* control_ = nullptr;
  KXOLECONTROL* other_ = nullptr;
};
HMODULE OleSaving::server_ = nullptr;

TEST_F(OleSaving, ABlockHoldsTheCompoundFileAndLoadsBackFromMemory) {
  // Counted before the save, so that a file left by the save or by the load shows up in the
  // comparison after both.
  const int before = TemporaryFiles();
  KXOLEDATABLOCK* block = SavedDrawing();
  ASSERT_NE(block, nullptr);
  // The length word counts the compound file's bytes, which begin with its signature.
  ASSERT_GT(block->length, 512u);
  // A compound file is a header and sectors of a fixed size, here in steps of 512 bytes. A
  // remainder would mean that the length counts something besides the file.
  EXPECT_EQ(block->length % 512, 0u);
  EXPECT_EQ(memcmp(block->bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), 0);
  CLSID named = CLSID_NULL;
  // Reads the class from the bytes alone, with no object made; the allow list can be applied to
  // stored data on that basis.
  ASSERT_TRUE(roiOleBlockClass(block->bytes, block->length, &named));
  EXPECT_TRUE(IsEqualCLSID(named, kDrawingClass));

  // No allow list is set in this test, and the load is still expected to succeed.
  ASSERT_EQ(other_->LoadFromBlock(block), 0);
  EXPECT_TRUE(other_->HasObject());
  wchar_t type[64] = {};
  EXPECT_EQ(other_->GetUserType(type, 64), 0);
  EXPECT_STREQ(type, L"KX Test Drawing");
  wchar_t classId[64] = {};
  EXPECT_EQ(other_->GetClassIdText(classId, 64), 0);
  EXPECT_STREQ(classId, L"{6B1F3A10-2C4D-4E5F-9A01-0000000000D1}");
  EXPECT_EQ(DrawnColour(other_), kGiven);
  EXPECT_EQ(TemporaryFiles(), before);

  // Saved again, the loaded object gives the same colour to a third control.
  KXOLEDATABLOCK* again = nullptr;
  // The block now comes from an object that was itself loaded, which shows that loading keeps
  // everything a later save needs. control_ loads it over the drawing it already holds.
  ASSERT_EQ(other_->SaveToBlock(pool_, nullptr, &again), 0);
  ASSERT_EQ(control_->LoadFromBlock(again), 0);
  EXPECT_EQ(DrawnColour(control_), kGiven);
}

TEST_F(OleSaving, GlobalMemoryCarriesTheObjectToo) {
  ASSERT_EQ(control_->InsertNew(L"KxTest.Drawing"), 0);
  HGLOBAL handle = nullptr;
  ASSERT_EQ(control_->SaveToGlobal(&handle), 0);
  // There is no GlobalFree for this handle in the test: the load below hands it over, and freeing
  // it here too would free it twice.
  ASSERT_NE(handle, nullptr);
  // The control owns the handle it is given.
  ASSERT_EQ(other_->LoadFromGlobal(handle), 0);
  // No text was given to this drawing, so the colour of a new one must come through.
  EXPECT_EQ(DrawnColour(other_), kNewColor);
  // A null handle empties the control.
  EXPECT_EQ(other_->LoadFromGlobal(nullptr), 0);
  EXPECT_FALSE(other_->HasObject());
  // control_ still has its object here, so the code is about the missing place for the result and
  // not about an empty control.
  EXPECT_EQ(control_->SaveToGlobal(nullptr), KX_OLE_SAVE_NO_LOCKBYTES);
}

TEST_F(OleSaving, BlocksThatHoldNoObjectAreRefusedAndLeaveTheControlEmpty) {
  KXOLEDATABLOCK* good = SavedDrawing();
  ASSERT_NE(good, nullptr);
  // Built from pointer and length because the file contains zero bytes, at which a plain C string
  // would end.
  const std::string compound(reinterpret_cast<const char*>(good->bytes), good->length);
  // A compound file that names no class.
  std::string classless;
  {
    ILockBytes* bytes = nullptr;
    IStorage* storage = nullptr;
    // TRUE ties the memory to the lock bytes: their last release frees it. The bytes must be
    // copied into classless before that release.
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes), S_OK);
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage),
              S_OK);
    storage->Commit(STGC_DEFAULT);
    storage->Release();
    STATSTG status = {};
    // The size is taken from the lock bytes because GlobalSize may report more than was asked for.
    // STATFLAG_NONAME leaves out the name, which would otherwise have to be freed.
    bytes->Stat(&status, STATFLAG_NONAME);
    HGLOBAL handle = nullptr;
    GetHGlobalFromILockBytes(bytes, &handle);
    classless.assign(static_cast<const char*>(GlobalLock(handle)), status.cbSize.LowPart);
    GlobalUnlock(handle);
    bytes->Release();
  }
  const struct {
    const char* what;
    std::string bytes;
    int32_t code;    // 0: any negative code
    bool classRead;  // the class can be read all the same
  } cases[] = {
      {"plain text", "not a compound file at all", KX_OLE_GLOBAL_NOT_COMPOUND, false},
      {"the signature alone", compound.substr(0, 8), 0, false},
      // Its chains leave the bytes: refused before the system reads it.
      {"half a compound file", compound.substr(0, compound.size() / 2), KX_OLE_GLOBAL_NOT_COMPOUND, false},
      {"a compound file of no class", classless, KX_OLE_LOAD_FAILED, false},
  };
  const int before = TemporaryFiles();
  for (const auto& c : cases) {
    // Each case starts with an object in the control, so finding it empty afterwards proves that
    // the refused load removed the old object.
    ASSERT_EQ(other_->InsertNew(L"KxTest.Drawing"), 0) << c.what;
    const int32_t code = other_->LoadFromBlock(Block(c.bytes));
    if (c.code) EXPECT_EQ(code, c.code) << c.what;
    else EXPECT_LT(code, 0) << c.what;
    EXPECT_FALSE(other_->HasObject()) << c.what;
    CLSID named;
    // The class reader is tried on the same bytes directly, since it has to cope with damaged data
    // without a control around it.
    EXPECT_EQ(roiOleBlockClass(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), &named), c.classRead) << c.what;
  }
  EXPECT_EQ(TemporaryFiles(), before);
  // An empty block or none empties the control: 0.
  ASSERT_EQ(other_->InsertNew(L"KxTest.Drawing"), 0);
  // A block of length 0 is a valid way to say "no object", so it returns 0, unlike the damaged
  // blocks above, which return negative codes.
  EXPECT_EQ(other_->LoadFromBlock(Block("")), 0);
  EXPECT_FALSE(other_->HasObject());
  EXPECT_EQ(other_->LoadFromBlock(nullptr), 0);
}

// Blocks damaged at random places load an object or refuse cleanly, and leave no
// temporary file behind.
TEST_F(OleSaving, DamagedBlocksAreLoadedOrRefusedCleanly) {
  KXOLEDATABLOCK* good = SavedDrawing();
  ASSERT_NE(good, nullptr);
  const std::string compound(reinterpret_cast<const char*>(good->bytes), good->length);
  const int before = TemporaryFiles();
  // A fixed seed gives the same damage on every run, so the round number printed by a failure is
  // enough to find the case again.
  uint32_t seed = 12345;
  // The product wraps at 32 bits, as unsigned arithmetic allows. The first value from 12345 is
  // 3554416254; its remainder by 8 is 6, so round 0 overwrites 7 bytes.
  auto next = [&seed]() { return seed = seed * 1103515245u + 12345u; };
  int loaded = 0, refused = 0;
  for (int round = 0; round < 150; ++round) {
    std::string bytes = compound;
    const int flips = 1 + static_cast<int>(next() % 8);
    // The low bits of such a generator repeat after short periods, so positions are taken from bit
    // 8 upwards and values from bits 16 to 23. A value may equal the byte it replaces, and a
    // position may come up twice.
    for (int i = 0; i < flips; ++i) bytes[(next() >> 8) % bytes.size()] = static_cast<char>(next() >> 16);
    // Every fifth round, 30 of the 150, also cuts the data to a random length below the full one.
    if (round % 5 == 0) bytes.resize((next() >> 8) % bytes.size());
    const int32_t code = other_->LoadFromBlock(Block(bytes));
    if (code == 0) {
      ++loaded;
      EXPECT_TRUE(other_->HasObject()) << round;
    } else {
      ++refused;
      EXPECT_LT(code, 0) << round;
      // other_ is used again in each round, so an object loaded in one round must be gone after a
      // refusal in the next.
      EXPECT_FALSE(other_->HasObject()) << round;
    }
  }
  EXPECT_EQ(loaded + refused, 150);
  // With no refusal at all, the damage would not be reaching anything the loader looks at, and the
  // test would prove little.
  EXPECT_GT(refused, 0);
  EXPECT_EQ(TemporaryFiles(), before);
}

TEST_F(OleSaving, TextIsGivenInItsFormsWithItsTerminator) {
  const std::wstring log = TempPath(L"kx_ole_setdata.log");
  DeleteFileW(log.c_str());
  // The server runs inside this process and so sees this environment. The variable is set before
  // the object is inserted.
  SetEnvironmentVariableW(L"KX_TESTOLE_LOG", log.c_str());
  // Without an object the call fails before any server is reached, which is why the expected log
  // has four lines for five calls.
  EXPECT_EQ(control_->SetDataText(CF_TEXT, L"#102030"), KX_OLE_SET_NO_DATA_OBJECT);
  ASSERT_EQ(control_->InsertNew(L"KxTest.Drawing"), 0);
  EXPECT_EQ(control_->SetDataText(CF_TEXT, L"#102030"), 0);
  EXPECT_EQ(DrawnColour(control_), kGiven);
  // This is not a colour, yet the server accepts it. The log writes the tab and the line break as
  // escapes, so the text stays on one line.
  EXPECT_EQ(control_->SetDataText(CF_TEXT, L"a\tb\r\nc"), 0);
  // The server takes CF_TEXT only; UTF-16 reaches it with its first character then a NUL.
  EXPECT_EQ(control_->SetDataText(CF_UNICODETEXT, L"xyz"), KX_OLE_SET_REFUSED);
  // SetDataText adds the terminator itself, while a block carries exactly its own bytes, so the
  // final 0 is written out and counted in the length of 8.
  const uint8_t bytes[] = {'#', '4', '0', '5', '0', '6', '0', 0};
  auto* block = static_cast<KXOLEDATABLOCK*>(KcPoolAlloc(pool_, sizeof bytes + 5, nullptr));
  block->length = sizeof bytes;
  memcpy(block->bytes, bytes, sizeof bytes);
  EXPECT_EQ(control_->SetDataBlock(CF_TEXT, block), 0);
  EXPECT_EQ(DrawnColour(control_), 0x00605040u);
  SetEnvironmentVariableW(L"KX_TESTOLE_LOG", nullptr);
  // The number after SetData is the clipboard format: 1 is CF_TEXT and 13 is CF_UNICODETEXT.
  EXPECT_EQ(ReadFile(log), "SetData 1 #102030\nSetData 1 a\\tb\\r\\nc\nSetData 13 x\nSetData 1 #405060\n");
  DeleteFileW(log.c_str());
}

TEST_F(OleSaving, DataAskedForInAFormatTheObjectLacksIsRefused) {
  // A pointer that is neither null nor valid, so that reading null afterwards proves the failed
  // call cleared it.
  KXOLEDATABLOCK* block = reinterpret_cast<KXOLEDATABLOCK*>(1);
  EXPECT_EQ(control_->GetDataBlock(pool_, nullptr, CF_TEXT, &block), KX_OLE_GET_NO_DATA_OBJECT);
  EXPECT_EQ(block, nullptr);
  ASSERT_EQ(control_->InsertNew(L"KxTest.Drawing"), 0);
  // With an object present the code changes from "no data object" to "refused", so a caller can
  // tell the two apart.
  EXPECT_EQ(control_->GetDataBlock(pool_, nullptr, CF_TEXT, &block), KX_OLE_GET_REFUSED);
  EXPECT_EQ(block, nullptr);
  EXPECT_TRUE(control_->HasObject());
}

TEST_F(OleSaving, TheAllowListNamesClassesByProgIdOrClassId) {
  // kept is the number of names taken from the list, parted at "|" with blanks trimmed, whether or
  // not they match the drawing: " | " gives 0. Class ids match in either case, but a ProgID must
  // match whole, so "Drawing" does not admit KxTest.Drawing.
  const struct {
    const wchar_t* list;
    int32_t kept;
    bool allowed;
  } cases[] = {
      {nullptr, 0, false},
      {L"", 0, false},
      {L" | ", 0, false},
      {L"KxTest.Drawing", 1, true},
      {L"KxTest.Other| {6B1F3A10-2C4D-4E5F-9A01-0000000000D1} ", 2, true},
      {L"{6b1f3a10-2c4d-4e5f-9a01-0000000000d1}", 1, true},
      {L"KxTest.Other|{6B1F3A10-2C4D-4E5F-9A01-0000000000D2}|Drawing", 3, false},
  };
  for (const auto& c : cases) {
    // Each call replaces the list before it, so no case inherits classes from an earlier one.
    EXPECT_EQ(roiSetOleAllowList(c.list), c.kept) << (c.list ? kxsupport::Narrow(c.list) : "null");
    EXPECT_EQ(roiOleClassAllowed(kDrawingClass), c.allowed) << (c.list ? kxsupport::Narrow(c.list) : "null");
  }
  EXPECT_FALSE(roiOleClassAllowed(CLSID_NULL));
}

// --- a report file through gvtool --------------------------------------------------------

const char kReport[] =
    "release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
    "header(height=40)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    "table(column=(type=char(10) name=a dbname=\"a\"))\r\n"
    "ole(band=header x=\"10\" y=\"4\" height=\"30\" width=\"40\" name=o %s)\r\n";

// Objects here live in gvtool's process, a new one for each Run, so whatever a second run shows
// must have come through the file. The test's own process only writes the reports and inspects the
// results.
class OleReportFile : public OleSaving {
 protected:
  void SetUp() override {
    OleSaving::SetUp();
    tool_ = kxsupport::ProgramDir() + L"gvtool.exe";
    ASSERT_NE(GetFileAttributesW(tool_.c_str()), INVALID_FILE_ATTRIBUTES);
    // Two forms of one report: the first gives its OLE object no number, the second gives it
    // binaryindex=1.
    report_ = Write(L"kx_ole_file.srd", "");
    numbered_ = Write(L"kx_ole_file1.srd", "binaryindex=1");
  }
  void TearDown() override {
    for (const std::wstring& path : made_) DeleteFileW(path.c_str());
    OleSaving::TearDown();
  }
  std::wstring Write(const std::wstring& name, const char* extra) {
    const std::wstring path = Temp(name);
    char text[1024];
    snprintf(text, sizeof text, kReport, extra);
    // Binary mode keeps the "\r\n" of the report text as written; text mode would turn each into
    // "\r\r\n".
    FILE* f = _wfopen(path.c_str(), L"wb");
    fwrite(text, 1, strlen(text), f);
    fclose(f);
    return path;
  }
  std::wstring Temp(const std::wstring& name) {
    // The path is recorded before a file exists, so TearDown removes the file even when the test
    // stops halfway. Deleting a path that was never created merely fails.
    made_.push_back(TempPath(name));
    return made_.back();
  }
  // Returns the standard output and drops the exit code, so the tests judge a run by the lines it
  // printed.
  std::string Run(std::vector<std::wstring> args) { return kxsupport::RunProcess(tool_, args).out; }
  // The colour at (x, y) of a painted BMP, read with the system's bitmap reader.
  static COLORREF Pixel(const std::wstring& bmp, int x, int y) {
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(nullptr, bmp.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    // CLR_INVALID equals none of the expected colours, so a missing or unreadable picture fails
    // the caller's comparison.
    if (!bitmap) return CLR_INVALID;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return colour;
  }
  // The bytes of "olestg/NAME" of a compound file, read with the system's reader; empty
  // when it has none.
  static std::string OleStream(const std::wstring& path, const wchar_t* name) {
    IStorage* file = nullptr;
    IStorage* ole = nullptr;
    IStream* stream = nullptr;
    std::string bytes;
    // Each step runs only if the one before succeeded, and the pointers start as null, so the
    // releases below touch just what was opened. Storages and streams inside a file must be opened
    // with exclusive sharing, even for reading.
    if (SUCCEEDED(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &file)) &&
        SUCCEEDED(file->OpenStorage(L"olestg", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &ole)) &&
        SUCCEEDED(ole->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream))) {
      char chunk[4096];
      ULONG read = 0;
      while (SUCCEEDED(stream->Read(chunk, sizeof chunk, &read)) && read) bytes.append(chunk, read);
    }
    if (stream) stream->Release();
    if (ole) ole->Release();
    if (file) file->Release();
    return bytes;
  }

  std::wstring tool_, report_, numbered_;
  std::vector<std::wstring> made_;
};

TEST_F(OleReportFile, ASavedReportDrawsItsObjectAgainInAFreshProcessWhenItsClassIsAllowed) {
  const std::wstring qfr = Temp(L"kx_ole_file.qfr"), before = Temp(L"kx_ole_before.bmp");
  EXPECT_EQ(Run({report_, L"--ole-insert", L"o", L"KxTest.Drawing", L"--ole-text", L"o", L"1", L"#102030",
                 L"--save-storage", qfr, L"--paint", before, L"120x80"}),
            "0\n0\n0\n\n");
  // The object's box runs from x 10 to 49 and y 4 to 33 of the picture, so (30, 20) lies well
  // inside it and (9, 20), used below, just to its left.
  EXPECT_EQ(Pixel(before, 30, 20), kGiven);
  // "ole_1": the length word, then the compound file whose class is the drawing's.
  const std::string stream = OleStream(qfr, L"ole_1");
  ASSERT_GT(stream.size(), 8u);
  uint32_t length = 0;
  memcpy(&length, stream.data(), 4);
  // The stream is the four-byte length followed by the data, with nothing after it.
  EXPECT_EQ(length, stream.size() - 4);
  CLSID named = CLSID_NULL;
  EXPECT_TRUE(roiOleBlockClass(stream.data() + 4, length, &named));
  EXPECT_TRUE(IsEqualCLSID(named, kDrawingClass));

  // The first output line, the number of names kept, appears only when --ole-allow is given: no
  // option prints nothing there, while an empty list prints 0. Both leave the object unloaded,
  // which --ole-info shows as "-" and the picture as white.
  const struct {
    const wchar_t* allow;  // null: no --ole-allow
    const char* out;
    COLORREF inside;
  } cases[] = {
      {L"KxTest.Drawing", "1\n1 0\n1\t0\t0\tKX Test Drawing\n\n", kGiven},
      {L"{6B1F3A10-2C4D-4E5F-9A01-0000000000D1}|KxTest.Other", "2\n1 0\n1\t0\t0\tKX Test Drawing\n\n", kGiven},
      {nullptr, "1 0\n-\n\n", kWhite},
      {L"KxTest.Other", "1\n1 0\n-\n\n", kWhite},
      {L"", "0\n1 0\n-\n\n", kWhite},
  };
  for (const auto& c : cases) {
    const std::wstring after = Temp(L"kx_ole_after.bmp");
    std::vector<std::wstring> args = {report_};
    if (c.allow) args.insert(args.end(), {L"--ole-allow", c.allow});
    args.insert(args.end(), {L"--load-qfr", qfr, L"--ole-info", L"o", L"--paint", after, L"120x80"});
    EXPECT_EQ(Run(args), c.out) << (c.allow ? kxsupport::Narrow(c.allow) : "none");
    EXPECT_EQ(Pixel(after, 30, 20), c.inside) << (c.allow ? kxsupport::Narrow(c.allow) : "none");
    EXPECT_EQ(Pixel(after, 9, 20), kWhite);
  }
}

// A storage image file (save-as type 12) keeps its object as a compound file does.
TEST_F(OleReportFile, AStorageImageFileKeepsItsObjectToo) {
  // The file is checked by loading and painting it in a second process, not by opening its
  // streams.
  const std::wstring image = Temp(L"kx_ole_image.qfr"), painted = Temp(L"kx_ole_image.bmp");
  EXPECT_EQ(Run({report_, L"--ole-insert", L"o", L"KxTest.Drawing", L"--ole-text", L"o", L"1", L"#102030",
                 L"--save-qfr", image}),
            "0\n0\n0\n");
  EXPECT_EQ(Run({report_, L"--ole-allow", L"KxTest.Drawing", L"--load-qfr", image, L"--ole-info", L"o", L"--paint",
                 painted, L"120x80"}),
            "1\n1 0\n1\t0\t0\tKX Test Drawing\n\n");
  EXPECT_EQ(Pixel(painted, 30, 20), kGiven);
}

TEST_F(OleReportFile, DataNotLoadedIsKeptByTheNextSave) {
  const std::wstring qfr = Temp(L"kx_ole_keep.qfr"), again = Temp(L"kx_ole_keep2.qfr");
  Run({report_, L"--ole-insert", L"o", L"KxTest.Drawing", L"--save-storage", qfr});
  const std::string stream = OleStream(qfr, L"ole_1");
  ASSERT_FALSE(stream.empty());
  // Without --ole-allow the object is not made, as "-" shows, but the save still succeeds. The
  // stored bytes must pass through unchanged, or opening and saving a report where its class is
  // not allowed would lose the object.
  EXPECT_EQ(Run({report_, L"--load-qfr", qfr, L"--ole-info", L"o", L"--save-storage", again}), "1 0\n-\n0\n");
  EXPECT_EQ(OleStream(again, L"ole_1"), stream);
}

TEST_F(OleReportFile, OlestgAloneCarriesTheObjectsOfAReportThatNumbersThem) {
  const std::wstring file = Temp(L"kx_ole_only.stg"), painted = Temp(L"kx_ole_only.bmp");
  // This file carries objects and no report, so the number in numbered_ is what ties the stream
  // "ole_1" to o again.
  EXPECT_EQ(Run({numbered_, L"--ole-insert", L"o", L"KxTest.Drawing", L"--ole-text", L"o", L"1", L"#102030",
                 L"--ole-save", file}),
            "0\n0\n0\n");
  EXPECT_FALSE(OleStream(file, L"ole_1").empty());
  EXPECT_EQ(Run({numbered_, L"--ole-allow", L"KxTest.Drawing", L"--ole-load", file, L"--ole-info", L"o", L"--paint",
                 painted, L"120x80"}),
            "1\n\n1\t0\t0\tKX Test Drawing\n\n");
  EXPECT_EQ(Pixel(painted, 30, 20), kGiven);
}

// A control made again from a report file in a fresh process hears its gob's name as its
// ambient display name, as the inserted one did: the control logs it at each save.
TEST_F(OleReportFile, ALoadedControlHearsItsGobsNameAsItsDisplayName) {
  const std::wstring qfr = Temp(L"kx_ole_named.qfr"), again = Temp(L"kx_ole_named2.qfr");
  const std::wstring log = Temp(L"kx_ole_named.log");
  // Runs gvtool with a fresh log and joins the names found in it. The child process inherits the
  // environment, which is how the control inside it learns the log's path. Two saves would give
  // "DisplayName=o;DisplayName=o;", so the comparison also checks that there was just one.
  auto displayNames = [&](const std::vector<std::wstring>& args, const char* out) {
    DeleteFileW(log.c_str());
    SetEnvironmentVariableW(L"KX_TESTOLE_LOG", log.c_str());
    EXPECT_EQ(Run(args), out);
    SetEnvironmentVariableW(L"KX_TESTOLE_LOG", nullptr);
    std::string names;
    const std::string text = ReadFile(log);
    for (size_t at = text.find("DisplayName="); at != std::string::npos; at = text.find("DisplayName=", at + 1))
      names += text.substr(at, text.find_first_of("\r\n", at) - at) + ";";
    return names;
  };
  EXPECT_EQ(
      displayNames({report_, L"--ole-insert", L"o", L"{6B1F3A10-2C4D-4E5F-9A01-0000000000C1}", L"--save-storage", qfr},
                   "0\n0\n"),
      "DisplayName=o;");
  // The insert above named the control by class id; here the allow list admits the same class by
  // its ProgID.
  EXPECT_EQ(displayNames({report_, L"--ole-allow", L"KxTest.Control", L"--load-qfr", qfr, L"--save-storage", again},
                         "1\n1 0\n0\n"),
            "DisplayName=o;");
  EXPECT_FALSE(OleStream(again, L"ole_1").empty());
}

// A gob with a client name gives that name as the control's ambient display name, when
// the control is inserted and when it is made again from the report file.
TEST_F(OleReportFile, AControlHearsItsGobsClientNameAsItsDisplayName) {
  // The gob is still called o, so a result of Kx1 shows that the client name takes precedence over
  // the name.
  const std::wstring named = Write(L"kx_ole_client.srd", "clientname=\"Kx1\"");
  const std::wstring qfr = Temp(L"kx_ole_client.qfr"), again = Temp(L"kx_ole_client2.qfr");
  const std::wstring log = Temp(L"kx_ole_client.log");
  auto displayNames = [&](const std::vector<std::wstring>& args, const char* out) {
    DeleteFileW(log.c_str());
    SetEnvironmentVariableW(L"KX_TESTOLE_LOG", log.c_str());
    EXPECT_EQ(Run(args), out);
    SetEnvironmentVariableW(L"KX_TESTOLE_LOG", nullptr);
    std::string names;
    const std::string text = ReadFile(log);
    for (size_t at = text.find("DisplayName="); at != std::string::npos; at = text.find("DisplayName=", at + 1))
      names += text.substr(at, text.find_first_of("\r\n", at) - at) + ";";
    return names;
  };
  EXPECT_EQ(displayNames({named, L"--ole-insert", L"o", L"KxTest.Control", L"--save-storage", qfr}, "0\n0\n"),
            "DisplayName=Kx1;");
  // The name is not passed on the command line, so the second process takes it from the gob when
  // it makes the control again.
  EXPECT_EQ(displayNames({named, L"--ole-allow", L"KxTest.Control", L"--load-qfr", qfr, L"--save-storage", again},
                         "1\n1 0\n0\n"),
            "DisplayName=Kx1;");
}

TEST_F(OleReportFile, DamagedStreamsAreSkippedWithoutAnObject) {
  const std::wstring qfr = Temp(L"kx_ole_damaged.qfr");
  Run({report_, L"--ole-insert", L"o", L"KxTest.Drawing", L"--save-storage", qfr});
  std::string stream = OleStream(qfr, L"ole_1");
  ASSERT_GT(stream.size(), 600u);
  // The length is stored lowest byte first: the first case claims 0x7FFFFFFF bytes, the second 16
  // of a far longer stream. The third is too short for the length itself, and the last has a
  // correct length of 8 before data that is no compound file. The explicit 4 is needed because the
  // strings contain zero bytes.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a length past the end", std::string("\xFF\xFF\xFF\x7F", 4) + stream.substr(4)},
      {"a length short of the end", std::string("\x10\x00\x00\x00", 4) + stream.substr(4)},
      {"three bytes", stream.substr(0, 3)},
      {"garbage of the right length", std::string("\x08\x00\x00\x00", 4) + "ABCDEFGH"},
  };
  for (const auto& c : cases) {
    IStorage* file = nullptr;
    IStorage* ole = nullptr;
    IStream* out = nullptr;
    ASSERT_EQ(StgOpenStorage(qfr.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &file), S_OK);
    ASSERT_EQ(file->OpenStorage(L"olestg", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &ole), S_OK);
    // STGM_CREATE replaces the stream left by the previous case, so the cases do not build on one
    // another's damage.
    ASSERT_EQ(ole->CreateStream(L"ole_1", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &out), S_OK);
    out->Write(c.bytes.data(), static_cast<ULONG>(c.bytes.size()), nullptr);
    // Closed from the inside outwards. The file was opened for exclusive use, so it must be
    // released before gvtool can open it.
    out->Release();
    ole->Commit(STGC_DEFAULT);
    ole->Release();
    file->Commit(STGC_DEFAULT);
    file->Release();
    // The load line is the same "1 0" as for a good file: a damaged object costs the report that
    // object and not the whole load.
    EXPECT_EQ(Run({report_, L"--ole-allow", L"KxTest.Drawing", L"--load-qfr", qfr, L"--ole-info", L"o"}), "1\n1 0\n-\n")
        << c.what;
  }
}

}  // namespace
