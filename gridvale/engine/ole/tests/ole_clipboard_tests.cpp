// kx_add_test: CLIPBOARD OLESERVER
// The container's clipboard data over the test server (kxtestole.dll, registered here):
// the format enumerator, the clipboard data object an object is copied into, the
// transfer object's private copy with its object descriptor and metafile picture, and a
// control pasting what the clipboard holds; through gvtool a host copies one gob's
// object into another, which draws the same pixels.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "kxsupport/process.h"
#include "kxsupport/utf8.h"
#include "ole/layer/ole_thread.h"
#include "ole/ole_clipboard.h"
#include "ole/ole_control.h"
#include "ole/tests/ole_test_server.h"

namespace {

const CLSID kDrawingClass = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD1}};
// A COLORREF holds red in its lowest byte, so red 0x10, green 0x20 and blue 0x30 give 0x00302010.
constexpr COLORREF kGiven = 0x00302010;  // "#102030"

// Draws the object's content into a 20 by 20 memory bitmap and reads a pixel in the middle, so
// objects can be compared by what they show.
COLORREF DrawnColour(IOleObject* object) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap is made compatible with the screen because a new memory DC holds a monochrome
  // bitmap, and one compatible with that would have no colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 20);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT box = {0, 0, 20, 20};
  OleDraw(object, DVASPECT_CONTENT, dc, &box);
  const COLORREF colour = GetPixel(dc, 10, 10) & 0xFFFFFF;
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return colour;
}

// The fixed part and the two texts of a descriptor block.
struct Descriptor {
  OBJECTDESCRIPTOR head{};
  std::wstring type, source;
};
// The two text offsets count bytes from the start of the block, and 0 means that there is no text.
// Everything is copied out, so the caller may free the block before using the result.
Descriptor ReadDescriptor(HGLOBAL block) {
  Descriptor d;
  const auto* at = static_cast<const uint8_t*>(GlobalLock(block));
  if (!at) return d;
  memcpy(&d.head, at, sizeof d.head);
  if (d.head.dwFullUserTypeName) d.type = reinterpret_cast<const wchar_t*>(at + d.head.dwFullUserTypeName);
  if (d.head.dwSrcOfCopy) d.source = reinterpret_cast<const wchar_t*>(at + d.head.dwSrcOfCopy);
  GlobalUnlock(block);
  return d;
}

FORMATETC Format(UINT format, DWORD medium, DWORD aspect = DVASPECT_CONTENT) {
  // An lindex of -1 asks for the whole content, and the null target device leaves the choice of
  // device to the data object.
  return FORMATETC{static_cast<CLIPFORMAT>(format), nullptr, aspect, -1, medium};
}

// Each test gets an attached thread, an empty clipboard and two empty controls: control_ is the
// one copied from and other_ the one pasted into. The server is registered once for the suite.
class OleClipboard : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestServer(); }
  void SetUp() override {
    ASSERT_EQ(roiAttachThread(), 0);
    ASSERT_EQ(KXOLECONTROL::Create(&control_), 0);
    ASSERT_EQ(KXOLECONTROL::Create(&other_), 0);
    OleSetClipboard(nullptr);
    // Opening fails while another program has the clipboard open, and the emptying is then
    // skipped.
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
  }
  void TearDown() override {
    // The clipboard lets go of the thread's data object before the controls are deleted and the
    // thread is detached.
    OleSetClipboard(nullptr);
    control_->Delete();
    other_->Delete();
    roiDetachThread();
  }
  // Puts a drawing in control_ and gives it the colour kGiven, which the copies are later
  // recognised by. A failed assertion leaves only this helper, though it still fails the test.
  void Drawing() {
    ASSERT_EQ(control_->InsertNew(L"KxTest.Drawing"), 0);
    ASSERT_EQ(control_->SetDataText(CF_TEXT, L"#102030"), 0);
  }

  KXOLECONTROL* control_ = nullptr;
  KXOLECONTROL* other_ = nullptr;
  // Registering a name that is already registered returns the same number, so these values match
  // the formats other code registers under the same names.
  const UINT cfDescriptor_ = RegisterClipboardFormatW(L"Object Descriptor");
  const UINT cfEmbedded_ = RegisterClipboardFormatW(L"Embedded Object");
  const UINT cfLinkSource_ = RegisterClipboardFormatW(L"Link Source");
};

TEST_F(OleClipboard, TheEnumeratorStepsThroughItsEntries) {
  const FORMATETC entries[] = {Format(1, TYMED_HGLOBAL), Format(2, TYMED_GDI), Format(3, TYMED_MFPICT)};
  auto* enumerator = new KXENUMFORMATETC(nullptr, 3, entries);
  // A new enumerator starts without a reference; this one makes the final Release answer 0.
  enumerator->AddRef();
  FORMATETC out[4] = {};
  ULONG fetched = 9;
  EXPECT_EQ(enumerator->Next(1, out, &fetched), S_OK);
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(out[0].cfFormat, 1);
  // Three asked for with two left: two copied, S_OK; then nothing is left.
  EXPECT_EQ(enumerator->Next(3, out, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(out[0].cfFormat, 2);
  EXPECT_EQ(out[1].cfFormat, 3);
  // At the end the answer is E_FAIL, not the S_FALSE usual for enumerators, and the count is still
  // written.
  EXPECT_EQ(enumerator->Next(1, out, &fetched), E_FAIL);
  EXPECT_EQ(fetched, 0u);
  EXPECT_EQ(enumerator->Reset(), S_OK);
  // A skip to exactly the end is refused and leaves the position.
  EXPECT_EQ(enumerator->Skip(3), E_FAIL);
  EXPECT_EQ(enumerator->Position(), 0u);
  EXPECT_EQ(enumerator->Skip(2), S_OK);
  IEnumFORMATETC* clone = nullptr;
  ASSERT_EQ(enumerator->Clone(&clone), S_OK);
  // The clone starts where the original stood, at index 2 after the skip, so its first entry is
  // format 3.
  EXPECT_EQ(clone->Next(1, out, &fetched), S_OK);
  EXPECT_EQ(out[0].cfFormat, 3);
  // The clone's step did not move the original, which still has an entry left; the failure comes
  // from the null array.
  EXPECT_EQ(enumerator->Next(1, nullptr, &fetched), E_FAIL);
  clone->Release();
  EXPECT_EQ(enumerator->Release(), 0u);
  KXENUMFORMATETC empty(nullptr, 0, nullptr);
  EXPECT_EQ(empty.Next(1, out, &fetched), E_FAIL);
  // Even a skip of 0 is refused, since position 0 is already the end of an empty list.
  EXPECT_EQ(empty.Skip(0), E_FAIL);
}

TEST_F(OleClipboard, ACopiedObjectIsOfferedAsAnEmbeddingWithItsDescriptorAndType) {
  KXOLECLIPBOARDDATAOBJECT* clipboard = roiThreadClipboardObject();
  ASSERT_NE(clipboard, nullptr);
  // Empty, it answers nothing.
  IUnknown* unknown = nullptr;
  // While nothing has been copied, even IUnknown is refused and AddRef answers 0, so these checks
  // have to come before the first copy.
  EXPECT_EQ(clipboard->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), E_FAIL);
  IEnumFORMATETC* formats = nullptr;
  EXPECT_EQ(clipboard->EnumFormatEtc(DATADIR_GET, &formats), E_FAIL);
  EXPECT_EQ(clipboard->AddRef(), 0u);
  EXPECT_EQ(control_->CopyToClipboard(), KX_OLE_NO_OBJECT);

  Drawing();
  ASSERT_EQ(control_->CopyToClipboard(), 0);
  EXPECT_EQ(OleIsCurrentClipboard(clipboard), S_OK);
  ASSERT_EQ(clipboard->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
  FORMATETC listed[8] = {};
  ULONG fetched = 0;
  // Eight are asked for and five are there: a short read is still S_OK, and only the count tells
  // how many entries are filled.
  EXPECT_EQ(formats->Next(8, listed, &fetched), S_OK);
  formats->Release();
  ASSERT_EQ(fetched, 5u);
  const UINT expected[] = {cfDescriptor_, cfEmbedded_, CF_METAFILEPICT, CF_BITMAP, CF_UNICODETEXT};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(listed[i].cfFormat, expected[i]) << i;
  EXPECT_EQ(clipboard->EnumFormatEtc(DATADIR_SET, &formats), E_FAIL);
  // The variable still held the released enumerator, so null shows that the refused call wrote to
  // it.
  EXPECT_EQ(formats, nullptr);

  FORMATETC descriptor = Format(cfDescriptor_, TYMED_HGLOBAL);
  STGMEDIUM medium = {};
  ASSERT_EQ(clipboard->GetData(&descriptor, &medium), S_OK);
  const Descriptor d = ReadDescriptor(medium.hGlobal);
  ReleaseStgMedium(&medium);
  EXPECT_TRUE(IsEqualCLSID(d.head.clsid, kDrawingClass));
  // The fixed part of OBJECTDESCRIPTOR is 52 bytes long, and the type text follows it directly.
  EXPECT_EQ(d.head.dwFullUserTypeName, 52u);
  EXPECT_EQ(d.type, L"KX Test Drawing");
  EXPECT_EQ(d.source, L"KX Test Drawing");
  // Each text has 15 characters and a terminator in two-byte units, 32 bytes, so the block takes
  // 52 + 32 + 32 = 116.
  EXPECT_EQ(d.head.cbSize, 52u + 32u + 32u);
  // The size is in hundredths of a millimetre: 2540 is one inch.
  EXPECT_EQ(d.head.sizel.cx, 2540);

  FORMATETC text = Format(CF_UNICODETEXT, TYMED_HGLOBAL);
  ASSERT_EQ(clipboard->GetData(&text, &medium), S_OK);
  EXPECT_STREQ(static_cast<const wchar_t*>(GlobalLock(medium.hGlobal)), L"KX Test Drawing");
  GlobalUnlock(medium.hGlobal);
  ReleaseStgMedium(&medium);

  FORMATETC embedded = Format(cfEmbedded_, TYMED_ISTORAGE);
  ASSERT_EQ(clipboard->GetData(&embedded, &medium), S_OK);
  IOleObject* loaded = nullptr;
  ASSERT_EQ(OleLoad(medium.pstg, IID_IOleObject, nullptr, reinterpret_cast<void**>(&loaded)), S_OK);
  // The colour was set after the object was made, so finding it in the loaded object shows that
  // the storage carries the object's data and not just its class.
  EXPECT_EQ(DrawnColour(loaded), kGiven);
  loaded->Release();
  ReleaseStgMedium(&medium);

  // The link formats are not served; the descriptor is on global memory only, and the
  // wrapped object refuses it on a storage.
  FORMATETC link = Format(cfLinkSource_, TYMED_ISTORAGE);
  EXPECT_EQ(clipboard->GetData(&link, &medium), DV_E_FORMATETC);
  FORMATETC onStorage = Format(cfDescriptor_, TYMED_ISTORAGE);
  EXPECT_EQ(clipboard->GetData(&onStorage, &medium), DV_E_FORMATETC);
  EXPECT_EQ(clipboard->SetData(&text, &medium, FALSE), DV_E_FORMATETC);

  // Pasted into another control, the object draws the same.
  int32_t flag = -1;
  // The clipboard offers an embedding and no link. Kind 0 is possible unless contents is 1, kind 1
  // is impossible even with contents 2, and kind 2 depends on the contents.
  const struct {
    int32_t kind, contents, flag;
  } cases[] = {{0, 2, 1}, {0, 0, 1}, {0, 1, 0}, {1, 2, 0}, {2, 1, 0}, {2, 2, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(other_->CanPaste(c.kind, c.contents, &flag), 0);
    EXPECT_EQ(flag, c.flag) << c.kind << " " << c.contents;
    // The same from the contents the control was set to allow.
    flag = -1;
    EXPECT_EQ(other_->SetContentsAllowed(c.contents), 0);
    EXPECT_EQ(other_->CanPaste(c.kind, &flag), 0);
    EXPECT_EQ(flag, c.flag) << c.kind << " " << c.contents << " kept";
  }
  other_->SetContentsAllowed(KX_OLE_CONTENTS_EITHER);
  ASSERT_EQ(other_->Paste(0), 0);
  EXPECT_TRUE(other_->HasObject());
  EXPECT_EQ(DrawnColour(other_->object), kGiven);
  // There is no link to paste, yet the object pasted just before is gone: a failing Paste also
  // empties the control.
  EXPECT_EQ(other_->Paste(1), KX_OLE_CLIPBOARD_EMPTY);
  EXPECT_FALSE(other_->HasObject());
}

TEST_F(OleClipboard, AnEmptyClipboardPastesNothing) {
  // The control gets an object first, so the check after the paste can show that it was removed.
  ASSERT_EQ(other_->InsertNew(L"KxTest.Drawing"), 0);
  EXPECT_EQ(other_->Paste(0), KX_OLE_CLIPBOARD_EMPTY);
  EXPECT_FALSE(other_->HasObject());
  int32_t flag = -1;
  // Having nothing to paste is no error: the call answers 0 and reports it through the flag, which
  // the -1 shows was written.
  EXPECT_EQ(other_->CanPaste(2, 2, &flag), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(other_->CreateFromData(nullptr, 0), KX_OLE_FROM_DATA_FAILED);
}

TEST_F(OleClipboard, TheTransferObjectServesAPrivateCopy) {
  Drawing();
  KXOLEXFEROBJ* transfer = KXOLEXFEROBJ::Create(control_->object, nullptr, nullptr, nullptr);
  ASSERT_NE(transfer, nullptr);
  // The copy does not follow the control's object.
  ASSERT_EQ(control_->SetDataText(CF_TEXT, L"#405060"), 0);

  FORMATETC icon = Format(CF_METAFILEPICT, TYMED_MFPICT, DVASPECT_ICON);
  EXPECT_EQ(transfer->QueryGetData(&icon), DV_E_FORMATETC);
  FORMATETC docprint = Format(CF_METAFILEPICT, TYMED_MFPICT, DVASPECT_DOCPRINT);
  EXPECT_EQ(transfer->QueryGetData(&docprint), S_OK);
  IEnumFORMATETC* formats = nullptr;
  // The refusal is E_NOTIMPL here, where the clipboard's data object answers E_FAIL.
  EXPECT_EQ(transfer->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);
  ASSERT_EQ(transfer->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
  FORMATETC listed[6] = {};
  ULONG fetched = 0;
  formats->Next(6, listed, &fetched);
  formats->Release();
  EXPECT_EQ(fetched, 4u);

  FORMATETC descriptor = Format(cfDescriptor_, TYMED_HGLOBAL);
  STGMEDIUM medium = {};
  ASSERT_EQ(transfer->GetData(&descriptor, &medium), S_OK);
  const Descriptor d = ReadDescriptor(medium.hGlobal);
  ReleaseStgMedium(&medium);
  // 52 + 2 x 16 ("KX Test Drawing") + 2 x 13 ("Korvexstudio").
  EXPECT_EQ(d.head.cbSize, 110u);
  EXPECT_EQ(d.head.dwFullUserTypeName, 52u);
  // The source text starts right behind the type text: 52 + 32 = 84.
  EXPECT_EQ(d.head.dwSrcOfCopy, 84u);
  EXPECT_EQ(d.source, L"Korvexstudio");

  FORMATETC embedded = Format(cfEmbedded_, TYMED_ISTORAGE);
  ASSERT_EQ(transfer->GetData(&embedded, &medium), S_OK);
  ASSERT_EQ(medium.tymed, static_cast<DWORD>(TYMED_ISTORAGE));
  IOleObject* loaded = nullptr;
  ASSERT_EQ(OleLoad(medium.pstg, IID_IOleObject, nullptr, reinterpret_cast<void**>(&loaded)), S_OK);
  EXPECT_EQ(DrawnColour(loaded), kGiven);
  loaded->Release();
  ReleaseStgMedium(&medium);

  FORMATETC picture = Format(CF_METAFILEPICT, TYMED_MFPICT);
  ASSERT_EQ(transfer->GetData(&picture, &medium), S_OK);
  ASSERT_EQ(medium.tymed, static_cast<DWORD>(TYMED_MFPICT));
  const auto* mf = static_cast<const METAFILEPICT*>(GlobalLock(medium.hMetaFilePict));
  ASSERT_NE(mf, nullptr);
  EXPECT_EQ(mf->mm, MM_ANISOTROPIC);
  EXPECT_EQ(mf->xExt, 2540);
  EXPECT_NE(mf->hMF, nullptr);
  // The block is unlocked before ReleaseStgMedium, which frees both the metafile and the block
  // holding its METAFILEPICT.
  GlobalUnlock(medium.hMetaFilePict);
  ReleaseStgMedium(&medium);
  EXPECT_EQ(transfer->SetData(&picture, &medium, FALSE), E_NOTIMPL);
  EXPECT_EQ(transfer->Release(), 0u);
}

// The temporary folder (TMP and TEMP) moved, while it lives, to a new folder whose name
// is 250 characters long; the folders are removed again at its end.
class LongTemporaryFolder {
 public:
  LongTemporaryFolder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends its path with a backslash, so the name can follow directly. The
    // four-character prefix lets the folder calls go past their usual length limit and is left out
    // of the lengths below.
    folders_.push_back(std::wstring(L"\\\\?\\") + temp + L"kx_clipboard_longer");
    constexpr size_t kFolderChars = 250;
    while (folders_.back().size() - 4 < kFolderChars) {
      // Room is kept for the backslash. From a length of 50, for instance, the steps give 111, 172
      // and 233, and a last name of 16 characters makes exactly 250.
      const size_t left = kFolderChars - (folders_.back().size() - 4) - 1;
      folders_.push_back(folders_.back() + L"\\" + std::wstring(left < 60 ? left : 60, L'c'));
    }
    // CreateDirectoryW makes only the last folder of a path, so the list runs from the outermost
    // to the innermost; the destructor goes backwards because a folder must be empty to be
    // removed.
    for (const std::wstring& folder : folders_) CreateDirectoryW(folder.c_str(), nullptr);
    // The flags keep an unset variable apart from a set one: Restore passes null for it, which
    // removes the variable again.
    hadTmp_ = GetEnvironmentVariableW(L"TMP", savedTmp_, 4096) > 0;
    hadTemp_ = GetEnvironmentVariableW(L"TEMP", savedTemp_, 4096) > 0;
    // Without the prefix and with a closing backslash the path has 251 characters, which leaves 8
    // for a file name and one for the terminator within MAX_PATH.
    const std::wstring longTemp = folders_.back().substr(4) + L"\\";
    SetEnvironmentVariableW(L"TMP", longTemp.c_str());
    SetEnvironmentVariableW(L"TEMP", longTemp.c_str());
  }
  ~LongTemporaryFolder() {
    // The variables are set back first, so they do not name a folder that is being removed.
    Restore();
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) RemoveDirectoryW(folder->c_str());
  }
  void Restore() {
    SetEnvironmentVariableW(L"TMP", hadTmp_ ? savedTmp_ : nullptr);
    SetEnvironmentVariableW(L"TEMP", hadTemp_ ? savedTemp_ : nullptr);
  }
  // The names of the files in the folder.
  std::vector<std::wstring> Files() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folders_.back() + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
  }
  bool Exists() const { return GetFileAttributesW(folders_.back().c_str()) != INVALID_FILE_ATTRIBUTES; }

 private:
  std::vector<std::wstring> folders_;
  wchar_t savedTmp_[4096] = {}, savedTemp_[4096] = {};
  bool hadTmp_ = false, hadTemp_ = false;
};

TEST_F(OleClipboard, CopiesPastesAndTransfersWorkWithTheTemporaryFolderNearTheLongestPath) {
  // The drawing is made before the temporary folder moves, so what appears in the long folder
  // comes from the copies and pastes below.
  Drawing();
  LongTemporaryFolder temporary;
  ASSERT_TRUE(temporary.Exists());
  const FORMATETC embedded = Format(cfEmbedded_, TYMED_ISTORAGE);
  // The embedding's storage as each data object gives it: the object in it draws as
  // the copied one.
  const auto drawsTheObject = [&](IDataObject* data) {
    FORMATETC format = embedded;
    STGMEDIUM medium = {};
    if (data->GetData(&format, &medium) != S_OK || medium.tymed != TYMED_ISTORAGE) return false;
    IOleObject* loaded = nullptr;
    // The colour is read only if the load succeeded; otherwise there is no object to draw.
    const bool drawn = OleLoad(medium.pstg, IID_IOleObject, nullptr, reinterpret_cast<void**>(&loaded)) == S_OK &&
                       DrawnColour(loaded) == kGiven;
    if (loaded) loaded->Release();
    ReleaseStgMedium(&medium);
    return drawn;
  };

  ASSERT_EQ(control_->CopyToClipboard(), 0);
  KXOLECLIPBOARDDATAOBJECT* clipboard = roiThreadClipboardObject();
  ASSERT_NE(clipboard, nullptr);
  EXPECT_TRUE(drawsTheObject(clipboard));
  // Pasting makes the new object in a temporary storage of its own.
  ASSERT_EQ(other_->Paste(0), 0);
  EXPECT_TRUE(other_->HasObject());
  EXPECT_EQ(DrawnColour(other_->object), kGiven);

  KXOLEXFEROBJ* transfer = KXOLEXFEROBJ::Create(control_->object, nullptr, nullptr, nullptr);
  ASSERT_NE(transfer, nullptr);
  EXPECT_TRUE(drawsTheObject(transfer));
  EXPECT_EQ(transfer->Release(), 0u);

  // Every temporary storage is gone with its last release.
  OleSetClipboard(nullptr);
  // Deleting the control gives up the storage of its pasted object before the folder is listed. A
  // new one is made at once because TearDown deletes other_ too.
  other_->Delete();
  ASSERT_EQ(KXOLECONTROL::Create(&other_), 0);
  const std::vector<std::wstring> left = temporary.Files();
  EXPECT_TRUE(left.empty()) << kxsupport::Narrow(left.empty() ? std::wstring() : left.front());
}

TEST_F(OleClipboard, ALinksDescriptorNamesItsSource) {
  ASSERT_EQ(control_->InsertNew(L"KxTest.Link"), 0);
  // The source name passed in is not used for a link: the descriptor names the file the link
  // points to.
  HGLOBAL block = roiObjectDescriptor(control_->object, L"ignored", DVASPECT_CONTENT, POINTL{3, 4}, nullptr);
  ASSERT_NE(block, nullptr);
  const Descriptor d = ReadDescriptor(block);
  // The descriptor's block belongs to the caller; d holds copies, so it can be freed before the
  // checks.
  GlobalFree(block);
  EXPECT_EQ(d.type, L"Linked KX Test Link");
  EXPECT_EQ(d.source, L"C:\\kxtest\\link.txt");
  EXPECT_EQ(d.head.pointl.x, 3);
  EXPECT_EQ(d.head.pointl.y, 4);
  EXPECT_EQ(d.head.dwStatus, static_cast<DWORD>(OLEMISC_ISLINKOBJECT));
}

// gvtool as a host: one gob's object copied and pasted into another draws the same.
TEST_F(OleClipboard, AHostCopiesAnObjectIntoAnotherGob) {
  const std::wstring tool = kxsupport::ProgramDir() + L"gvtool.exe";
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  const std::wstring report = std::wstring(folder) + L"kx_ole_paste.srd",
                     painted = std::wstring(folder) + L"kx_ole_paste.bmp";
  const char text[] =
      "release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
      "header(height=40)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
      "table(column=(type=char(10) name=a dbname=\"a\"))\r\n"
      "ole(band=header x=\"10\" y=\"4\" height=\"30\" width=\"40\" name=o)\r\n"
      "ole(band=header x=\"60\" y=\"4\" height=\"30\" width=\"40\" name=p)\r\n";
  FILE* f = _wfopen(report.c_str(), L"wb");
  ASSERT_NE(f, nullptr);
  fwrite(text, 1, strlen(text), f);
  fclose(f);
  // The options run in order, one result each. The first paste and copy fail because the clipboard
  // and o are still empty; insert, text, copy and paste then answer 0, the info line describes p,
  // and painting ends with an empty line.
  EXPECT_EQ(kxsupport::RunProcess(tool, {report,         L"--ole-paste",
                                         L"p",           L"--ole-copy",
                                         L"o",           L"--ole-insert",
                                         L"o",           L"KxTest.Drawing",
                                         L"--ole-text",  L"o",
                                         L"1",           L"#102030",
                                         L"--ole-copy",  L"o",
                                         L"--ole-paste", L"p",
                                         L"--ole-info",  L"p",
                                         L"--paint",     painted,
                                         L"120x80"})
                .out,
            "-4033\n-4008\n0\n0\n0\n0\n1\t0\t0\tKX Test Drawing\n\n");
  // A DIB section keeps the colours as the file has them, so the pixels can be compared exactly.
  HBITMAP bitmap = static_cast<HBITMAP>(
      LoadImageW(nullptr, painted.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  ASSERT_NE(bitmap, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // Gob o covers x 10 to 49 and p x 60 to 99, both y 4 to 33. The points lie inside each, with p's
  // first and last pixel.
  for (const POINT& p : {POINT{30, 20}, POINT{80, 20}, POINT{60, 4}, POINT{99, 33}})
    EXPECT_EQ(GetPixel(dc, p.x, p.y), kGiven) << p.x << "," << p.y;
  // These lie between the gobs and on the first column and row past p, where the white background
  // must remain.
  for (const POINT& p : {POINT{55, 20}, POINT{100, 20}, POINT{80, 34}})
    EXPECT_EQ(GetPixel(dc, p.x, p.y), 0x00FFFFFFu) << p.x << "," << p.y;
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  DeleteFileW(report.c_str());
  DeleteFileW(painted.c_str());
}

}  // namespace
