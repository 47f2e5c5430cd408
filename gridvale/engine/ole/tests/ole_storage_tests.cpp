// kx_add_test: OLESERVER
// The storage holder of OLE objects over real compound files: opening files and
// sub-storages with their access and sharing, temporary storages, element tests,
// renames, deletes and lists, saving its controls' objects and saving under a new name;
// the use count of the flat functions.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "ole/layer/ole_thread.h"
#include "ole/ole_control.h"
#include "ole/ole_storage.h"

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
  static void SetUpTestSuite() {
    HMODULE server = LoadLibraryW(L"" KX_TESTOLE_DLL);
    ASSERT_NE(server, nullptr);
    auto reg = reinterpret_cast<HRESULT(WINAPI*)()>(GetProcAddress(server, "DllRegisterServer"));
    ASSERT_NE(reg, nullptr);
    ASSERT_EQ(reg(), S_OK);
  }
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

}  // namespace
