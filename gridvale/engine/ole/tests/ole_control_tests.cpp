// kx_add_test: OLESERVER
// The OLE control object over a real in-process server (kxtestole.dll, registered by the
// test): inserting by ProgID and class id, opening a compound file, and drawing on a
// screen context and into a metafile, read back by pixels.
#include <gtest/gtest.h>
#include <ole2.h>
#include <olectl.h>
#include <windows.h>

#include <stdint.h>
#include <string.h>

#include <string>
#include <thread>
#include <vector>

#include "ole/control_site.h"
#include "ole/layer/ole_thread.h"
#include "ole/ole_control.h"
#include "ole/tests/ole_test_server.h"

namespace {

const CLSID kDrawingClass = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD1}};
const CLSID kMissingClass = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xEE}};
constexpr COLORREF kNewColor = 0x000080FF;
constexpr COLORREF kWhite = 0x00FFFFFF;
const RECT kBox = {10, 8, 50, 38};

// A white 64 x 48 screen-compatible bitmap selected into a memory context.
class Canvas {
 public:
  Canvas() {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, 64, 48);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    const RECT all = {0, 0, 64, 48};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y) & 0xFFFFFF; }
  // Every pixel of the box has `inside`, the ring just outside it stays white.
  void ExpectBox(const RECT& box, COLORREF inside) const {
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) ASSERT_EQ(At(x, y), inside) << x << "," << y;
    for (int x = box.left - 1; x <= box.right; ++x) {
      EXPECT_EQ(At(x, box.top - 1), kWhite) << x;
      EXPECT_EQ(At(x, box.bottom), kWhite) << x;
    }
    for (int y = box.top; y < box.bottom; ++y) {
      EXPECT_EQ(At(box.left - 1, y), kWhite) << y;
      EXPECT_EQ(At(box.right, y), kWhite) << y;
    }
  }
  void ExpectBlank() const {
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) ASSERT_EQ(At(x, y), kWhite) << x << "," << y;
  }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// A site that counts what the control tells it; only the slots the control calls here
// are filled.
struct RecordingSite : IROIControlSite {
  LONG refs = 1;
  int invalidated = 0, changed = 0;
  int32_t designMode = 0;
  std::vector<int32_t> saves;

  static RecordingSite* Of(IROIControlSite* site) { return static_cast<RecordingSite*>(site); }
  static ULONG STDMETHODCALLTYPE AddRef(IROIControlSite* site) { return ++Of(site)->refs; }
  static ULONG STDMETHODCALLTYPE Release(IROIControlSite* site) { return --Of(site)->refs; }
  static HRESULT STDMETHODCALLTYPE Invalidate(IROIControlSite* site, int32_t* failed) {
    ++Of(site)->invalidated;
    *failed = 0;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE OnObjectChanged(IROIControlSite* site, int32_t, int32_t* failed) {
    ++Of(site)->changed;
    *failed = 0;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE OnSave(IROIControlSite* site, int32_t code, int32_t* failed) {
    Of(site)->saves.push_back(code);
    *failed = 0;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE GetDesignMode(IROIControlSite* site, int32_t* out, int32_t* failed) {
    *out = Of(site)->designMode;
    *failed = 0;
    return S_OK;
  }
  static const IROIControlSiteVtbl* Table() {
    static const IROIControlSiteVtbl table = [] {
      IROIControlSiteVtbl t{};
      t.AddRef = AddRef;
      t.Release = Release;
      t.Invalidate = Invalidate;
      t.OnObjectChanged = OnObjectChanged;
      t.GetDesignMode = GetDesignMode;
      t.OnSave = OnSave;
      return t;
    }();
    return &table;
  }
  RecordingSite() { vtbl = Table(); }
};

class OleControl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestServer(&server_); }
  static void TearDownTestSuite() { UnregisterTestServer(server_); }
  void SetUp() override {
    ASSERT_EQ(roiAttachThread(), 0);
    ASSERT_EQ(KXOLECONTROL::Create(&control_), 0);
    ASSERT_NE(control_, nullptr);
  }
  void TearDown() override {
    if (control_) control_->Delete();
    roiDetachThread();
  }
  int32_t Draw(HDC dc, const RECT& box) {
    KXOLEDRAWREQUEST request = {dc, box, {0, 0}};
    return control_->Draw(request);
  }
  std::wstring UserType() {
    wchar_t type[64] = {};
    control_->GetUserType(type, 64);
    return type;
  }
  std::wstring TempPath(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + name;
  }

  static HMODULE server_;
  KXOLECONTROL* control_ = nullptr;
};
HMODULE OleControl::server_ = nullptr;

TEST_F(OleControl, ANewObjectOfAProgIdDrawsItsPictureInItsBox) {
  ASSERT_EQ(control_->InsertNew(L"KxTest.Drawing"), 0);
  EXPECT_TRUE(control_->HasObject());
  EXPECT_FALSE(control_->IsControl());
  EXPECT_EQ(control_->linkKind, 0);
  EXPECT_EQ(UserType(), L"KX Test Drawing");
  Canvas canvas;
  EXPECT_EQ(Draw(canvas.dc(), kBox), 0);
  canvas.ExpectBox(kBox, kNewColor);
}

TEST_F(OleControl, ANewControlOfAClassIdIsMadeAndDraws) {
  ASSERT_EQ(control_->InsertOleControl(kDrawingClass), 0);
  EXPECT_TRUE(control_->HasObject());
  EXPECT_TRUE(control_->IsControl());
  Canvas canvas;
  Draw(canvas.dc(), kBox);
  canvas.ExpectBox(kBox, kNewColor);
}

TEST_F(OleControl, AMissingClassGivesAClearCodeAndAnEmptyBox) {
  const struct {
    const char* what;
    int32_t (*insert)(KXOLECONTROL*);
    int32_t code;
  } cases[] = {
      {"unknown ProgID", [](KXOLECONTROL* c) { return c->InsertNew(L"KxTest.NoSuchClass"); }, KX_OLE_UNKNOWN_PROGID},
      {"empty ProgID", [](KXOLECONTROL* c) { return c->InsertNew(L""); }, KX_OLE_UNKNOWN_PROGID},
      {"unregistered class id", [](KXOLECONTROL* c) { return c->InsertOleControl(kMissingClass); },
       KX_OLE_CONTROL_NOT_CREATED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A failed insertion also drops the object held before.
    ASSERT_EQ(control_->InsertNew(L"KxTest.Drawing"), 0);
    EXPECT_EQ(c.insert(control_), c.code);
    EXPECT_FALSE(control_->HasObject());
    EXPECT_EQ(UserType(), L"");
    Canvas canvas;
    EXPECT_EQ(Draw(canvas.dc(), kBox), 0);
    canvas.ExpectBlank();
  }
}

TEST_F(OleControl, AnObjectOpenedFromAFileDrawsWhatItsStorageHolds) {
  const std::wstring path = TempPath(L"kxtestole_open.stg");
  IStorage* storage = nullptr;
  ASSERT_EQ(StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage), S_OK);
  ASSERT_EQ(WriteClassStg(storage, kDrawingClass), S_OK);
  IStream* stream = nullptr;
  ASSERT_EQ(storage->CreateStream(L"Contents", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream), S_OK);
  const BYTE color[4] = {0x33, 0x22, 0x11, 0x00};  // COLORREF 0x00112233
  stream->Write(color, 4, nullptr);
  stream->Release();
  storage->Release();

  ASSERT_EQ(control_->Open(path.c_str()), 0);
  EXPECT_EQ(UserType(), L"KX Test Drawing");
  Canvas canvas;
  Draw(canvas.dc(), kBox);
  canvas.ExpectBox(kBox, 0x00112233);
  control_->ReleaseObject();
  DeleteFileW(path.c_str());
}

TEST_F(OleControl, FilesThatHoldNoObjectAreRefused) {
  const std::wstring text = TempPath(L"kxtestole_plain.txt");
  HANDLE file = CreateFileW(text.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, "not a compound file", 19, &written, nullptr);
  CloseHandle(file);
  const std::wstring empty = TempPath(L"kxtestole_empty.stg");
  IStorage* storage = nullptr;
  ASSERT_EQ(StgCreateDocfile(empty.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage), S_OK);
  storage->Release();  // a compound file without a class

  const struct {
    std::wstring path;
    int32_t code;
  } cases[] = {{TempPath(L"kxtestole_none.stg"), KX_OLE_NO_FILE},
               {L"", KX_OLE_NO_FILE},
               {text, KX_OLE_NOT_COMPOUND_FILE},
               {empty, KX_OLE_LOAD_FAILED}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
    EXPECT_EQ(control_->Open(c.path.c_str()), c.code);
    EXPECT_FALSE(control_->HasObject());
  }
  DeleteFileW(text.c_str());
  DeleteFileW(empty.c_str());
}

TEST_F(OleControl, OnPaperTheObjectDrawsThroughItsMetafile) {
  ASSERT_EQ(control_->InsertNew(L"KxTest.Drawing"), 0);
  HDC screen = GetDC(nullptr);
  HDC record = CreateEnhMetaFileW(screen, nullptr, nullptr, nullptr);
  ReleaseDC(nullptr, screen);
  ASSERT_NE(record, nullptr);
  Draw(record, kBox);
  HENHMETAFILE metafile = CloseEnhMetaFile(record);
  ASSERT_NE(metafile, nullptr);
  Canvas canvas;
  // Played back at its own place: the frame the recording took.
  ENHMETAHEADER header = {};
  GetEnhMetaFileHeader(metafile, sizeof(header), &header);
  const RECT frame = {header.rclBounds.left, header.rclBounds.top, header.rclBounds.right + 1,
                      header.rclBounds.bottom + 1};
  EXPECT_EQ(frame.left, kBox.left);
  EXPECT_EQ(frame.top, kBox.top);
  PlayEnhMetaFile(canvas.dc(), metafile, &frame);
  DeleteEnhMetaFile(metafile);
  EXPECT_EQ(canvas.At((kBox.left + kBox.right) / 2, (kBox.top + kBox.bottom) / 2), kNewColor);
  EXPECT_EQ(canvas.At(kBox.left + 1, kBox.top + 1), kNewColor);
  EXPECT_EQ(canvas.At(kBox.left - 2, kBox.top - 2), kWhite);
}

TEST_F(OleControl, TheSiteIsHeldAndHearsOfEachNewObject) {
  EXPECT_EQ(control_->Invalidate(), -99);  // no site
  EXPECT_EQ(control_->designMode, 1);
  RecordingSite site;
  control_->SetSite(&site);
  EXPECT_EQ(site.refs, 2);
  EXPECT_EQ(control_->Invalidate(), 0);
  EXPECT_EQ(site.invalidated, 1);
  ASSERT_EQ(control_->InsertNew(L"KxTest.Drawing"), 0);
  EXPECT_EQ(control_->designMode, 0);  // the site's run mode
  EXPECT_EQ(site.invalidated, 2);
  EXPECT_EQ(site.changed, 1);
  // A failed insertion announces nothing.
  EXPECT_EQ(control_->InsertNew(L"KxTest.NoSuchClass"), KX_OLE_UNKNOWN_PROGID);
  EXPECT_EQ(site.changed, 1);
  control_->Delete();
  control_ = nullptr;
  EXPECT_EQ(site.refs, 1);  // the control's reference went with it
}

// The screen drawing comes from a cached picture that a view change makes stale: the
// object's new colour shows at the next drawing, and the site is asked to repaint.
TEST_F(OleControl, AViewChangeRedrawsTheCachedPicture) {
  RecordingSite site;
  control_->SetSite(&site);
  ASSERT_EQ(control_->InsertNew(L"KxTest.Drawing"), 0);
  Canvas first;
  Draw(first.dc(), kBox);
  first.ExpectBox(kBox, kNewColor);
  const int repaints = site.invalidated;

  IDataObject* data = nullptr;
  ASSERT_EQ(control_->object->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data)), S_OK);
  HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 8);
  memcpy(GlobalLock(text), "#112233", 8);
  GlobalUnlock(text);
  FORMATETC format = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium = {};
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = text;
  ASSERT_EQ(data->SetData(&format, &medium, TRUE), S_OK);
  data->Release();
  EXPECT_EQ(site.invalidated, repaints + 1);

  Canvas second;
  Draw(second.dc(), kBox);
  second.ExpectBox(kBox, RGB(0x11, 0x22, 0x33));
  // Another size draws afresh too; the same one comes from the cache.
  const RECT wider = {4, 4, 60, 40};
  Canvas third;
  Draw(third.dc(), wider);
  third.ExpectBox(wider, RGB(0x11, 0x22, 0x33));
  control_->Delete();
  control_ = nullptr;
}

TEST_F(OleControl, VerbRequestsRunTheVerbOfTheirKind) {
  auto lastVerb =
      reinterpret_cast<LONG(WINAPI*)(RECT*)>(reinterpret_cast<void*>(GetProcAddress(server_, "KxTestLastVerb")));
  ASSERT_NE(lastVerb, nullptr);
  KXOLEVERBREQUEST request = {1, 0, nullptr, {0, 0, 254, 254}, nullptr};
  EXPECT_EQ(control_->DoVerb(&request), KX_OLE_NO_OBJECT);
  ASSERT_EQ(control_->InsertNew(L"KxTest.Drawing"), 0);
  const struct {
    int32_t kind;
    int16_t verb;
    LONG asked;  // what the object was asked for
    int32_t code;
  } cases[] = {
      {0, 0, OLEIVERB_OPEN, 0},
      {1, 0, OLEIVERB_SHOW, 0},
      {2, 0, OLEIVERB_HIDE, 0},
      {3, 0, OLEIVERB_UIACTIVATE, 0},
      {4, 9, OLEIVERB_PRIMARY, 0},
      {5, 0, OLEIVERB_DISCARDUNDOSTATE, 0},
      {6, 3, 3, 0},
      {6, OLEIVERB_INPLACEACTIVATE, OLEIVERB_INPLACEACTIVATE, 0},
      {6, 5, 5, KX_OLE_VERB_NOT_IMPLEMENTED},
      {6, 6, 6, KX_OLE_NO_VERBS},
      {6, 7, 7, KX_OLE_VERB_OTHER},
      {6, 13, 13, KX_OLE_VERB_OTHER},  // the server faults: the call ends, the host goes on
      {7, 0, OLEIVERB_PRIMARY, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind * 100 + c.verb);
    request = {c.kind, c.verb, nullptr, {0, 0, 254, 254}, nullptr};
    EXPECT_EQ(control_->DoVerb(&request), c.code);
    RECT seen = {};
    EXPECT_EQ(lastVerb(&seen), c.asked);
    // One inch in 0.1 mm became the screen's pixels per inch, given to the object too.
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(request.rect.right, GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(seen.right, request.rect.right);
  }
  EXPECT_EQ(control_->runningLocked, 1);  // after the in-place verb
  // Kinds the object is not asked about.
  const LONG before = lastVerb(nullptr);
  for (int32_t kind : {8, 9, -1}) {
    request = {kind, 1, nullptr, {}, nullptr};
    EXPECT_EQ(control_->DoVerb(&request), kind == 8 ? 0 : KX_OLE_BAD_VERB_KIND) << kind;
  }
  EXPECT_EQ(lastVerb(nullptr), before);
}

TEST_F(OleControl, AControlAlwaysGetsItsPropertiesVerbAndReportsTheSave) {
  RecordingSite site;
  control_->SetSite(&site);
  ASSERT_EQ(control_->InsertOleControl(kDrawingClass), 0);
  auto lastVerb =
      reinterpret_cast<LONG(WINAPI*)(RECT*)>(reinterpret_cast<void*>(GetProcAddress(server_, "KxTestLastVerb")));
  for (int32_t kind : {0, 1, 6}) {
    KXOLEVERBREQUEST request = {kind, 3, nullptr, {}, nullptr};
    EXPECT_EQ(control_->DoVerb(&request), 0);
    EXPECT_EQ(lastVerb(nullptr), OLEIVERB_PROPERTIES);
  }
  EXPECT_EQ(site.saves, (std::vector<int32_t>{8, 8, 8}));
  control_->Delete();
  control_ = nullptr;
}

TEST(OleControlThread, AControlIsMadeOnlyOnAnAttachedThread) {
  std::thread([] {
    KXOLECONTROL* control = reinterpret_cast<KXOLECONTROL*>(1);
    EXPECT_EQ(KXOLECONTROL::Create(&control), ROI_NOT_ATTACHED);
    EXPECT_EQ(control, nullptr);
  }).join();
}

}  // namespace
