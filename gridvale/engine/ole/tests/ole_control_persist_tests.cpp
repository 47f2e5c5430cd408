// kx_add_test: OLESERVER
// An ActiveX control's persistence over the test server's KxTest.Control (registered
// here): its data block read back with the system's compound-file reader (the property
// stream, the persistence sub-storage and its class stream), the control made again from
// it with its caption and its events, a persistence sub-storage the target holds already
// kept, and stored properties the control refuses not taken for loaded.
#include <gtest/gtest.h>
#include <ole2.h>
#include <olectl.h>
#include <windows.h>

#include <stdint.h>
#include <string.h>

#include <functional>
#include <string>

#include "ole/tests/private_temp_folder.h"
#include "ole/layer/ole_thread.h"
#include "ole/ole_allow_list.h"
#include "ole/ole_control.h"
#include "ole/ole_control_persist.h"
#include "ole/tests/host_site.h"
#include "ole/tests/ole_test_server.h"

namespace {

// The counts of temporary files below see this program's files only.
oletest::PrivateTemporaryFolder g_privateTemporaryFolder(L"kxolepersist");

const CLSID kControlClass = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC1}};
const wchar_t kProperties[] = L"\x0003KXControlProperties";
const wchar_t kPersistence[] = L"KXControlStorage";

// The files of the temporary folder.
int TemporaryFiles() {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((std::wstring(folder) + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do count += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
  while (FindNextFileW(search, &found));
  FindClose(search);
  return count;
}

std::string ReadStream(IStorage* storage, const wchar_t* name) {
  IStream* stream = nullptr;
  std::string bytes;
  if (FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream))) return "<none>";
  char chunk[512];
  ULONG read = 0;
  while (SUCCEEDED(stream->Read(chunk, sizeof chunk, &read)) && read) bytes.append(chunk, read);
  stream->Release();
  return bytes;
}

void WriteStream(IStorage* storage, const wchar_t* name, const std::string& bytes) {
  IStream* stream = nullptr;
  ASSERT_EQ(storage->CreateStream(name, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream), S_OK);
  stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
  stream->Release();
}

// The compound file of `bytes` opened on memory, given to `work` to read or change, and
// its bytes afterwards.
std::string OnStorage(const std::string& bytes, const std::function<void(IStorage*)>& work) {
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  memcpy(GlobalLock(handle), bytes.data(), bytes.size());
  GlobalUnlock(handle);
  ILockBytes* lockBytes = nullptr;
  EXPECT_EQ(CreateILockBytesOnHGlobal(handle, TRUE, &lockBytes), S_OK);
  IStorage* storage = nullptr;
  EXPECT_EQ(StgOpenStorageOnILockBytes(lockBytes, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage),
            S_OK);
  if (storage) {
    work(storage);
    storage->Commit(STGC_DEFAULT);
    storage->Release();
  }
  STATSTG status = {};
  lockBytes->Stat(&status, STATFLAG_NONAME);
  std::string out(static_cast<const char*>(GlobalLock(handle)), status.cbSize.LowPart);
  GlobalUnlock(handle);
  lockBytes->Release();
  return out;
}

// Sets (when given) and reads the control's Caption through its automation interface.
std::wstring Caption(KXOLECONTROL* control, const wchar_t* value = nullptr) {
  IDispatch* dispatch = nullptr;
  if (!control->object || FAILED(control->object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
    return L"<no dispatch>";
  if (value) {
    VARIANT given;
    given.vt = VT_BSTR;
    given.bstrVal = SysAllocString(value);
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params = {&given, &named, 1, 1};
    EXPECT_EQ(dispatch->Invoke(DISPID_CAPTION, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr),
              S_OK);
    VariantClear(&given);
  }
  VARIANT result;
  VariantInit(&result);
  DISPPARAMS none = {};
  std::wstring text = L"<no caption>";
  if (SUCCEEDED(
          dispatch->Invoke(DISPID_CAPTION, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr)) &&
      result.vt == VT_BSTR)
    text = result.bstrVal;
  VariantClear(&result);
  dispatch->Release();
  return text;
}

class ControlPersist : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestServer(&server_); }
  void SetUp() override {
    ASSERT_EQ(roiAttachThread(), 0);
    pool_ = KcPoolCreate(0);
    ASSERT_NE(pool_, nullptr);
    ASSERT_EQ(KXOLECONTROL::Create(&control_), 0);
    ASSERT_EQ(KXOLECONTROL::Create(&other_), 0);
    control_->SetSite(&site_);
    other_->SetSite(&site_);
  }
  void TearDown() override {
    if (control_) control_->Delete();
    if (other_) other_->Delete();
    KcPoolDestroy(pool_);
    roiDetachThread();
  }
  // A new control captioned `caption`, saved as a block: its compound file's bytes.
  std::string SavedControl(const wchar_t* caption) {
    EXPECT_EQ(control_->InsertOleControl(kControlClass), 0);
    EXPECT_EQ(Caption(control_, caption), caption);
    KXOLEDATABLOCK* block = nullptr;
    EXPECT_EQ(control_->SaveToBlock(pool_, nullptr, &block), 0);
    return block ? std::string(reinterpret_cast<const char*>(block->bytes), block->length) : std::string();
  }
  KXOLEDATABLOCK* Block(const std::string& bytes) {
    auto* block = static_cast<KXOLEDATABLOCK*>(KcPoolAlloc(pool_, bytes.size() + 5, nullptr));
    block->length = static_cast<uint32_t>(bytes.size());
    memcpy(block->bytes, bytes.data(), bytes.size());
    return block;
  }

  static inline HMODULE server_ = nullptr;
  KCPOOL pool_ = nullptr;
  HostSite site_;
  KXOLECONTROL* control_ = nullptr;
  KXOLECONTROL* other_ = nullptr;
};

TEST_F(ControlPersist, AControlsBlockHoldsItsPropertiesAndMakesTheControlAgain) {
  const int before = TemporaryFiles();
  const std::string saved = SavedControl(L"first caption");
  ASSERT_FALSE(saved.empty());
  wchar_t name[64];
  ASSERT_TRUE(kxOleControlPropertiesName(name, 64));
  EXPECT_STREQ(name, kProperties);
  ASSERT_TRUE(kxOleControlStorageName(name, 64));
  EXPECT_STREQ(name, kPersistence);

  OnStorage(saved, [](IStorage* storage) {
    EXPECT_EQ(ReadStream(storage, kProperties), "Caption=first caption;");
    CLSID root = kControlClass;
    EXPECT_EQ(ReadClassStg(storage, &root), S_OK);
    EXPECT_TRUE(IsEqualCLSID(root, CLSID_NULL));
    IStorage* persistence = nullptr;
    ASSERT_EQ(storage->OpenStorage(kPersistence, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &persistence),
              S_OK);
    const std::string marker = ReadStream(persistence, kKxOleStreamInitName);
    ASSERT_EQ(marker.size(), sizeof(CLSID));
    EXPECT_EQ(memcmp(marker.data(), &kControlClass, sizeof(CLSID)), 0);
    persistence->Release();
  });
  // The class the allow list is asked about is the one loading makes.
  CLSID named = CLSID_NULL;
  ASSERT_TRUE(roiOleBlockClass(saved.data(), static_cast<uint32_t>(saved.size()), &named));
  EXPECT_TRUE(IsEqualCLSID(named, kControlClass));

  ASSERT_EQ(other_->LoadFromBlock(Block(saved)), 0);
  EXPECT_TRUE(other_->HasObject());
  EXPECT_TRUE(other_->IsControl());
  wchar_t type[64] = {};
  EXPECT_EQ(other_->GetUserType(type, 64), 0);
  EXPECT_STREQ(type, L"KX Test Control");
  EXPECT_EQ(Caption(other_), L"first caption");
  EXPECT_EQ(other_->eventConnection, 0);
  EXPECT_NE(other_->controlSites.eventCookie, 0u);

  // Changed and saved again, the loaded control carries its new caption on.
  EXPECT_EQ(Caption(other_, L"second"), L"second");
  KXOLEDATABLOCK* again = nullptr;
  ASSERT_EQ(other_->SaveToBlock(pool_, nullptr, &again), 0);
  ASSERT_EQ(control_->LoadFromBlock(again), 0);
  EXPECT_EQ(Caption(control_), L"second");
  EXPECT_EQ(TemporaryFiles(), before);
}

TEST_F(ControlPersist, ASubStorageTheTargetHoldsIsKeptAndTheObjectStorageTakesTheProperties) {
  ASSERT_EQ(control_->InsertOleControl(kControlClass), 0);
  Caption(control_, L"kept");
  ILockBytes* bytes = nullptr;
  IStorage* target = nullptr;
  ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes), S_OK);
  ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &target), S_OK);
  IStorage* persistence = nullptr;
  ASSERT_EQ(
      target->CreateStorage(kPersistence, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &persistence),
      S_OK);
  WriteStream(persistence, L"earlier", "as it was");
  persistence->Release();
  EXPECT_EQ(control_->Save(0, target), 0);
  EXPECT_EQ(ReadStream(target, kProperties), "Caption=kept;");
  ASSERT_EQ(target->OpenStorage(kPersistence, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &persistence),
            S_OK);
  EXPECT_EQ(ReadStream(persistence, L"earlier"), "as it was");
  EXPECT_EQ(ReadStream(persistence, kKxOleStreamInitName), "<none>");
  persistence->Release();
  target->Release();
  bytes->Release();

  // Into its own storage: the property stream, replaced at each save.
  EXPECT_EQ(control_->Save(1), 0);
  Caption(control_, L"later");
  EXPECT_EQ(control_->Save(1), 0);
  EXPECT_EQ(ReadStream(control_->storage, kProperties), "Caption=later;");
}

TEST_F(ControlPersist, StoredDataThatMakesNoControlIsRefusedWithItsCode) {
  const std::string saved = SavedControl(L"kx");
  ASSERT_FALSE(saved.empty());
  const CLSID unknown = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xEE}};
  const struct {
    const char* what;
    std::function<void(IStorage*)> change;
    int32_t code;
    bool classRead;
  } cases[] = {
      {"properties the control refuses", [](IStorage* s) { WriteStream(s, kProperties, "Colour=red;"); },
       KX_OLE_PROPERTIES_NOT_LOADED, true},
      {"a caption without its end",
       [](IStorage* s) { WriteStream(s, kProperties, "Caption=" + std::string(400, 'x')); },
       KX_OLE_PROPERTIES_NOT_LOADED, true},
      {"no persistence sub-storage", [](IStorage* s) { s->DestroyElement(kPersistence); }, KX_OLE_SUBSTORAGE_FAILED,
       false},
      {"a class stream cut short",
       [](IStorage* s) {
         IStorage* p = nullptr;
         s->OpenStorage(kPersistence, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &p);
         WriteStream(p, kKxOleStreamInitName, std::string("\x10\x3A\x1F", 3));
         p->Release();
       },
       KX_OLE_CONTROL_NO_CLASS, false},
  };
  for (const auto& c : cases) {
    const std::string changed = OnStorage(saved, c.change);
    ASSERT_EQ(other_->InsertOleControl(kControlClass), 0) << c.what;
    const int32_t code = other_->LoadFromBlock(Block(changed));
    if (c.code) EXPECT_EQ(code, c.code) << c.what;
    else EXPECT_LT(code, 0) << c.what;
    EXPECT_FALSE(other_->HasObject()) << c.what;
    EXPECT_FALSE(other_->IsControl()) << c.what;
    CLSID named = CLSID_NULL;
    EXPECT_EQ(roiOleBlockClass(changed.data(), static_cast<uint32_t>(changed.size()), &named), c.classRead) << c.what;
  }
  // A class that is not registered is held by the OLE default handler; the allow list is
  // asked about that class.
  const std::string unregistered = OnStorage(saved, [&unknown](IStorage* s) {
    IStorage* p = nullptr;
    s->OpenStorage(kPersistence, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &p);
    WriteClassStg(p, unknown);
    p->Release();
  });
  CLSID named = CLSID_NULL;
  ASSERT_TRUE(roiOleBlockClass(unregistered.data(), static_cast<uint32_t>(unregistered.size()), &named));
  EXPECT_TRUE(IsEqualCLSID(named, unknown));
  EXPECT_EQ(other_->LoadFromBlock(Block(unregistered)), 0);
  EXPECT_TRUE(other_->HasObject());
  EXPECT_TRUE(other_->IsControl());
}

}  // namespace
