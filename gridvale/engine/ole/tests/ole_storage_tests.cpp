// kx_add_test: OLESERVER
// The storage holder of OLE objects over real compound files: opening files and
// sub-storages with their access and sharing, temporary storages, element tests,
// renames, deletes and lists, saving its controls' objects and saving under a new name;
// the use count of the flat functions; compound files on disk whose directory or sector
// chains loop refused by a child process that ends in time.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "kxsupport/process.h"

#include "ole/layer/ole_thread.h"
#include "ole/ole_control.h"
#include "ole/ole_storage.h"
#include "ole/tests/ole_test_server.h"

namespace {

std::wstring TempPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + name;
}

KXOLESTORAGEOPEN Request(const std::wstring& name, int32_t access, int32_t sharing = 0,
                         KXOLESTORAGE* parent = nullptr) {
  KXOLESTORAGEOPEN request = {};
  wcsncpy(request.name, name.c_str(), 256);
  request.access = access;
  request.sharing = sharing;
  request.parent = parent;
  return request;
}

class OleStorage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestServer(); }
  void SetUp() override {
    ASSERT_EQ(roiAttachThread(), 0);
    path_ = TempPath(L"kx_ole_holder.stg");
    DeleteFileW(path_.c_str());
    ASSERT_EQ(roiStorageCreate(0, &holder_), 0);
    ASSERT_NE(holder_, nullptr);
  }
  void TearDown() override {
    if (holder_) roiStorageRelease(holder_);
    roiDetachThread();
    DeleteFileW(path_.c_str());
    DeleteFileW(TempPath(L"kx_ole_holder2.stg").c_str());
  }
  std::vector<std::wstring> Listed(int32_t kind) {
    HWND box = CreateWindowExW(0, L"LISTBOX", L"", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(holder_->ListElements(box, 0, kind), 0);
    std::vector<std::wstring> names;
    const LRESULT count = SendMessageW(box, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      wchar_t text[64] = {};
      SendMessageW(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      names.push_back(text);
    }
    DestroyWindow(box);
    return names;
  }

  std::wstring path_;
  KXOLESTORAGE* holder_ = nullptr;
};

TEST_F(OleStorage, AFileIsOpenedOrCreatedByItsAccess) {
  KXOLESTORAGEOPEN read = Request(path_, 1);
  EXPECT_EQ(roiStorageOpen(holder_, &read), -1);  // a missing file cannot be read
  KXOLESTORAGEOPEN bad = Request(path_, 5);
  EXPECT_EQ(holder_->Open(&bad), KX_STG_BAD_ACCESS);
  EXPECT_EQ(GetFileAttributesW(path_.c_str()), INVALID_FILE_ATTRIBUTES);
  KXOLESTORAGEOPEN badSharing = Request(path_, 0, 9);
  EXPECT_EQ(holder_->Open(&badSharing), KX_STG_BAD_SHARING);
  KXOLESTORAGEOPEN badMode = Request(path_, 0);
  badMode.mode = 1;
  EXPECT_EQ(holder_->Open(&badMode), KX_STG_BAD_MODE);
  KXOLESTORAGEOPEN write = Request(path_, 0);
  ASSERT_EQ(holder_->Open(&write), 0);
  EXPECT_EQ(holder_->state, KXOLESTORAGE::kOpen);
  EXPECT_NE(holder_->GetIStorage(), nullptr);
  EXPECT_EQ(holder_->Save(), 0);
  EXPECT_EQ(StgIsStorageFile(path_.c_str()), S_OK);
  // A plain file is no compound file.
  const std::wstring plain = TempPath(L"kx_ole_holder2.stg");
  HANDLE f = CreateFileW(plain.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(f, "text", 4, &written, nullptr);
  CloseHandle(f);
  KXOLESTORAGEOPEN notCompound = Request(plain, 0);
  EXPECT_EQ(holder_->Open(&notCompound), KX_STG_NOT_COMPOUND_FILE);
}

TEST_F(OleStorage, SubStoragesAndElements) {
  KXOLESTORAGEOPEN file = Request(path_, 0);
  ASSERT_EQ(holder_->Open(&file), 0);
  KXOLESTORAGE* child = nullptr;
  ASSERT_EQ(KXOLESTORAGE::Create(&child), 0);
  // Deny-none sharing does not create a missing sub-storage; exclusive read and write does.
  KXOLESTORAGEOPEN shared = Request(L"Inner", 0, 1, holder_);
  EXPECT_EQ(roiStorageOpen(child, &shared), -3);
  KXOLESTORAGEOPEN exclusive = Request(L"Inner", 0, 0, holder_);
  ASSERT_EQ(child->Open(&exclusive), 0);
  EXPECT_EQ(child->parent, holder_);
  EXPECT_EQ(holder_->useCount, 2);
  IStream* stream = nullptr;
  ASSERT_EQ(
      holder_->GetIStorage()->CreateStream(L"CONTENTS", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream),
      S_OK);
  stream->Release();
  int32_t found = 0;
  EXPECT_EQ(holder_->HasElement(L"Contents", &found), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(holder_->HasElement(L"Other", &found), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(holder_->HasElement(nullptr, &found), KX_STG_NO_NAME);
  EXPECT_EQ(holder_->HasElement(L"x", nullptr), KX_STG_NO_FLAG);
  EXPECT_EQ(Listed(1), std::vector<std::wstring>{L"Inner"});
  EXPECT_EQ(Listed(0), std::vector<std::wstring>{L"CONTENTS"});
  EXPECT_EQ(Listed(2).size(), 2u);
  EXPECT_EQ(holder_->RenameElement(L"Missing", L"New"), KX_STG_NOT_FOUND);
  EXPECT_EQ(holder_->DestroyElement(L"Missing"), KX_STG_NOT_FOUND);
  EXPECT_EQ(holder_->RenameElement(L"CONTENTS", L"Data"), 0);
  EXPECT_EQ(holder_->HasElement(L"data", &found), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(holder_->DestroyElement(L"Data"), 0);
  // Releasing the parent's contents releases the child's, which leaves it.
  EXPECT_EQ(holder_->ReleaseContents(), 0);
  EXPECT_EQ(child->parent, nullptr);
  EXPECT_EQ(child->GetIStorage(), nullptr);
  EXPECT_EQ(holder_->useCount, 1);
  EXPECT_EQ(roiStorageRelease(child), 0);
  EXPECT_EQ(holder_->HasElement(L"x", &found), KX_STG_NOT_OPEN);
}

TEST_F(OleStorage, TheUseCountKeepsTheHolder) {
  holder_->AddRef();
  EXPECT_EQ(roiStorageRelease(holder_), (1 << 16) + 0xFFF7);
  EXPECT_EQ(roiStorageRelease(holder_), 0);
  holder_ = nullptr;
}

TEST_F(OleStorage, ControlsAreSavedWithTheHolderAndReleasedWithItsContents) {
  ASSERT_EQ(holder_->CreateTemporary(), 0);
  KXOLECONTROL* control = nullptr;
  ASSERT_EQ(KXOLECONTROL::Create(&control), 0);
  ASSERT_EQ(control->InsertNew(L"KxTest.Drawing"), 0);
  holder_->AddControl(control);
  holder_->AddControl(control);
  EXPECT_EQ(holder_->useCount, 2);
  EXPECT_EQ(holder_->Save(), 0);
  // Saved under a new name, the file holds the holder's elements.
  const std::wstring copy = TempPath(L"kx_ole_holder2.stg");
  EXPECT_EQ(holder_->SaveAs(nullptr, L""), KX_STG_SAVEAS_BAD_NAME);
  ASSERT_EQ(holder_->SaveAs(nullptr, copy.c_str()), 0);
  EXPECT_EQ(StgIsStorageFile(copy.c_str()), S_OK);
  EXPECT_EQ(holder_->ReleaseContents(), 0);
  EXPECT_FALSE(control->HasObject());
  EXPECT_EQ(holder_->useCount, 1);
  control->Delete();
}

}  // namespace

namespace {

class OleControlFiles : public OleStorage {};

// The object saved into a file of its own opens again from it; a package is written out
// byte for byte, and an object without one leaves no file.
TEST_F(OleControlFiles, AnObjectIsSavedToItsOwnFileAndAPackageExtracted) {
  KXOLECONTROL* control = nullptr;
  ASSERT_EQ(KXOLECONTROL::Create(&control), 0);
  ASSERT_EQ(control->InsertNew(L"KxTest.Drawing"), 0);
  ASSERT_EQ(control->SetDataText(CF_TEXT, L"#102030"), 0);
  const std::wstring file = TempPath(L"kx_ole_holder2.stg");
  const std::wstring extracted = TempPath(L"kx_ole_package.bin");
  DeleteFileW(extracted.c_str());
  EXPECT_EQ(control->ExtractPackage(extracted.c_str()), KX_OLE_NO_PERSIST_STORAGE);
  EXPECT_EQ(GetFileAttributesW(extracted.c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(control->SaveToFile(file.c_str()), 0);
  EXPECT_EQ(control->SaveToFile(L""), KX_OLE_FILE_NOT_CREATED);
  // A package stream beside the object's data.
  std::string bytes(10000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  IStream* stream = nullptr;
  ASSERT_EQ(control->storage->CreateStream(L"Package", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream),
            S_OK);
  stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
  stream->Release();
  control->storage->Commit(STGC_DEFAULT);
  ASSERT_EQ(control->ExtractPackage(extracted.c_str()), 0);
  std::string back;
  if (FILE* f = _wfopen(extracted.c_str(), L"rb")) {
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) back.append(chunk, n);
    fclose(f);
  }
  EXPECT_EQ(back, bytes);
  control->Delete();
  DeleteFileW(extracted.c_str());
  // The file holds the object: opened again, it has its colour.
  ASSERT_EQ(KXOLECONTROL::Create(&control), 0);
  ASSERT_EQ(control->Open(file.c_str()), 0);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 20);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  KXOLEDRAWREQUEST request = {dc, {0, 0, 20, 20}, {0, 0}};
  control->Draw(request);
  EXPECT_EQ(GetPixel(dc, 10, 10) & 0xFFFFFF, 0x00302010u);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  control->Delete();
}

// --- compound files on disk that loop -----------------------------------------------------

void PutU32(std::string* bytes, size_t at, uint32_t value) {
  if (at + 4 <= bytes->size()) memcpy(bytes->data() + at, &value, 4);
}
uint32_t GetU32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  if (at + 4 <= bytes.size()) memcpy(&value, bytes.data() + at, 4);
  return value;
}

std::string ReadAll(const std::wstring& path) {
  std::string bytes;
  if (FILE* f = _wfopen(path.c_str(), L"rb")) {
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    fclose(f);
  }
  return bytes;
}

void WriteAll(const std::wstring& path, const std::string& bytes) {
  FILE* f = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// Runs this test program on the child test with KX_STORAGE_CHILD_FILE naming `path`: true
// when it ended within 30 seconds with its test passed (a child still running is ended).
bool ChildRefuses(const std::wstring& path, std::string* why) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring line = kxsupport::QuoteArgument(self) + L" --gtest_filter=OleStorageChild.*";
  SetEnvironmentVariableW(L"KX_STORAGE_CHILD_FILE", path.c_str());
  STARTUPINFOW startup = {sizeof startup};
  PROCESS_INFORMATION child = {};
  const BOOL started =
      CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child);
  SetEnvironmentVariableW(L"KX_STORAGE_CHILD_FILE", nullptr);
  if (!started) {
    *why = "not started";
    return false;
  }
  const bool ended = WaitForSingleObject(child.hProcess, 30000) == WAIT_OBJECT_0;
  DWORD code = 0;
  if (!ended) TerminateProcess(child.hProcess, 99);
  else GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  *why = ended ? "exit code " + std::to_string(code) : "still running after 30 s";
  return ended && code == 0;
}

// A compound file with a stream and a sub-storage, and the same file with its directory's
// sector chain, its stream's entry (its own sibling) and its stream's mini chain looping.
TEST_F(OleStorage, AFileOnDiskThatLoopsIsRefusedWithoutHanging) {
  const std::wstring good = TempPath(L"kx_ole_loop_good.stg");
  IStorage* made = nullptr;
  ASSERT_EQ(StgCreateDocfile(good.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &made), S_OK);
  IStream* stream = nullptr;
  ASSERT_EQ(made->CreateStream(L"data", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream), S_OK);
  const std::string payload(300, 'k');
  stream->Write(payload.data(), static_cast<ULONG>(payload.size()), nullptr);
  stream->Release();
  IStorage* sub = nullptr;
  ASSERT_EQ(made->CreateStorage(L"inner", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &sub), S_OK);
  sub->Release();
  made->Commit(STGC_DEFAULT);
  made->Release();
  const std::string bytes = ReadAll(good);
  ASSERT_GE(bytes.size(), 1536u);
  const size_t fat = (size_t{GetU32(bytes, 0x4C)} + 1) * 512, directory = GetU32(bytes, 0x30);
  const size_t miniFat = (size_t{GetU32(bytes, 0x3C)} + 1) * 512;
  size_t entry = std::string::npos;
  for (size_t at = (directory + 1) * 512; at + 128 <= bytes.size(); at += 128)
    if (memcmp(bytes.data() + at, L"data", 10) == 0) entry = at;
  ASSERT_NE(entry, std::string::npos);
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases(3, {"", bytes});
  cases[0].what = "directory chain looping";
  PutU32(&cases[0].bytes, fat + 4 * directory, static_cast<uint32_t>(directory));
  cases[1].what = "entry its own sibling";
  PutU32(&cases[1].bytes, entry + 68, static_cast<uint32_t>((entry - (directory + 1) * 512) / 128));
  cases[2].what = "mini chain looping";
  PutU32(&cases[2].bytes, miniFat + 4 * size_t{GetU32(bytes, entry + 116)}, GetU32(bytes, entry + 116));
  const std::wstring damaged = TempPath(L"kx_ole_loop.stg");
  for (const Case& c : cases) {
    WriteAll(damaged, c.bytes);
    std::string why;
    EXPECT_TRUE(ChildRefuses(damaged, &why)) << c.what << ": " << why;
  }
  // The sound file opens as before.
  KXOLESTORAGEOPEN open = Request(good, 1, 3);
  EXPECT_EQ(roiStorageOpen(holder_, &open), 0);
  int32_t found = 0;
  EXPECT_EQ(holder_->HasElement(L"inner", &found), 0);
  EXPECT_NE(found, 0);
  EXPECT_EQ(holder_->Close(), 0);
  DeleteFileW(good.c_str());
  DeleteFileW(damaged.c_str());
}

// Run by the test above in a child process only: the file it names is refused by the
// storage holder and by a control opening it, and a lookup in a storage opened all the
// same comes back.
TEST(OleStorageChild, TheNamedFileIsRefused) {
  wchar_t path[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"KX_STORAGE_CHILD_FILE", path, MAX_PATH)) GTEST_SKIP() << "run as a child only";
  ASSERT_EQ(roiAttachThread(), 0);
  KXOLESTORAGE* holder = nullptr;
  ASSERT_EQ(roiStorageCreate(0, &holder), 0);
  KXOLESTORAGEOPEN open = Request(path, 1, 3);
  const int32_t opened = roiStorageOpen(holder, &open);
  EXPECT_EQ(opened, -1);
  if (opened == 0) {
    int32_t found = 0;
    holder->HasElement(L"none", &found);
  }
  roiStorageRelease(holder);
  KXOLECONTROL* control = nullptr;
  ASSERT_EQ(KXOLECONTROL::Create(&control), 0);
  EXPECT_EQ(control->Open(path), KX_OLE_NOT_COMPOUND_FILE);
  control->Delete();
  roiDetachThread();
}

}  // namespace
