// kx_add_test: OLESERVER
// A nested child report's OLE object in a report file: the children's save numbers it in
// the child's definition and writes it into "olestg" as "ole_N_C" (its number, then the
// child's), a length word and the object's compound file; the child loaded from the file
// when first shown draws it again when the host allows its class. The file is a storage
// tree in memory, which enumerates no elements. The object comes from the tests'
// in-process server, kxtestole.dll, registered here.
#include <gtest/gtest.h>
#include <objbase.h>
#include <ole2.h>

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/band_record.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "files/reportfile/loaders.h"
#include "files/reportfile/qfr_file.h"
#include "files/storage/storage.h"
#include "gobs/gob_ole_control.h"
#include "gobs/gob_ole_data.h"
#include "kxcommon/kc_lib.h"
#include "kxsupport/temp.h"
#include "model/gridvale.h"
#include "ole/ole_allow_list.h"
#include "ole/ole_control.h"
#include "styles/nested.h"
#include "ole/tests/ole_test_server.h"

namespace {

// The test inserts its object by the ProgID KxTest.Drawing and compares this value with the class
// read out of the saved block, so it must match the class the test server registers under that
// ProgID.
const CLSID kDrawingClass = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD1}};

// The single data row gives childOf a row 0 to retrieve for. The name "kid" is what childOf looks
// up, and dataobject "child" must equal the entry name the child is saved under.
const wchar_t kParent[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=30)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(20) name=g dbname=\"g\") retrieve=\"select g from t\")\r\n"
    L"report(band=detail x=\"1\" y=\"1\" height=\"9\" width=\"9\" name=kid dataobject=\"child\")\r\n"
    L"data(\"a\")\r\n";
// The picture sits in the header band, so it doesn't depend on the child having rows; no data is
// given here.
const wchar_t kChild[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=40)\r\ndetail(height=12)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=long name=k dbname=\"k\") retrieve=\"select k from c\")\r\n"
    L"ole(band=header x=\"1\" y=\"1\" height=\"20\" width=\"20\" name=pic)\r\n";

// Gives null for a failed compile and also for an instance without a report, so one null check
// lets callers use `report`.
GVInstance* compile(const wchar_t* source) {
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* in = gvCompile(source, error, nullptr, nullptr);
  return in && in->report ? in : nullptr;
}

// The retrieval for row 0 comes before the child is asked for. Null means that no object is named
// "kid", that the retrieval gave something other than 1, or that there is no child.
GVInstance* childOf(GVInstance* parent) {
  GVGobRecord* object = gvNestedFindObject(parent, L"kid");
  if (!object || GVNestedReport::RetrieveForRow(parent, object, 0, 0, nullptr) != 1) return nullptr;
  return gvNestedChildOf(parent, object);
}

class OleChildren : public ::testing::Test {
 protected:
  // Runs once before the suite's tests, since the insert by ProgID needs the class registered.
  static void SetUpTestSuite() { RegisterTestServer(); }
};

TEST_F(OleChildren, AChildsObjectIsSavedUnderItsNumbersAndDrawnAgain) {
  const std::wstring folder = kxsupport::FreshTempPath(L"gvqfrole", L"");
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring library = folder + L"\\children.kxl";
  DeleteFileW(library.c_str());
  ASSERT_EQ(KcLibCreate(nullptr, library.c_str(), nullptr), 0);
  GVInstance* made = compile(kChild);
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(1, gvSaveLibrary(made, library.c_str(), L"child"));
  gvDestroyInstance(made);
  GVInstance* parent = compile(kParent);
  ASSERT_NE(nullptr, parent);
  ASSERT_TRUE(parent->report->InitData());
  // The parent's definition holds only the name "child"; this list says which library has that
  // entry, and so is applied before childOf retrieves.
  const wchar_t* libraries[] = {library.c_str()};
  ASSERT_EQ(0, gvApplyLibraryList(parent, libraries, 1));
  GVInstance* child = childOf(parent);
  ASSERT_NE(nullptr, child);
  std::vector<GVOleGobRecord*> gobs = gvOleGobsOf(child);
  ASSERT_EQ(gobs.size(), 1u);
  ASSERT_EQ(gvOleGobInsert(gobs[0], L"KxTest.Drawing"), 0);
  ASSERT_EQ(gvOleGobControl(gobs[0])->SetDataText(CF_TEXT, L"#102030"), 0);

  IStorage* root = nullptr;
  ASSERT_EQ(S_OK, gvNewMemoryStorage(nullptr, 0, 0, &root));
  GVStorage* wrapped = nullptr;
  ASSERT_EQ(S_OK, gvWrapStorage(root, false, &wrapped));
  GVUnicodeQFRFile file;
  // The two saves report success differently: 1 here, 0 from SaveChildren.
  ASSERT_EQ(1, gvSaveStorageStg(wrapped, nullptr, parent));
  EXPECT_EQ(0, file.SaveChildren(wrapped, parent));
  wrapped->Release();
  gvDestroyInstance(parent);

  // The child's definition names the object's number.
  IStorage* children = nullptr;
  ASSERT_EQ(S_OK, root->OpenStorage(L"gvstg", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &children));
  IStream* source = nullptr;
  ASSERT_EQ(S_OK, children->OpenStream(L"source_1", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &source));
  std::wstring text;
  // Read counts bytes, not characters: a full buffer reports 2048 and appends 1024 wide
  // characters.
  wchar_t units[1024];
  ULONG got = 0;
  while (source->Read(units, sizeof units, &got) == S_OK && got) text.append(units, got / sizeof(wchar_t));
  source->Release();
  children->Release();
  EXPECT_NE(text.find(L"binaryindex=1"), std::wstring::npos);

  // "olestg/ole_1_1": the length word, then the drawing's compound file.
  IStorage* ole = nullptr;
  ASSERT_EQ(S_OK, root->OpenStorage(L"olestg", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &ole));
  IStream* stream = nullptr;
  ASSERT_EQ(S_OK, ole->OpenStream(L"ole_1_1", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream));
  std::string bytes;
  char chunk[4096];
  ULONG read = 0;
  while (stream->Read(chunk, sizeof chunk, &read) == S_OK && read) bytes.append(chunk, read);
  stream->Release();
  IStream* none = nullptr;
  // The name without a child number must be absent, or the child's object would have been stored
  // as one of the parent's own.
  EXPECT_NE(S_OK, ole->OpenStream(L"ole_1", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &none));
  ole->Release();
  // Guards the four-byte copy and keeps the subtraction below from wrapping. A stream of 1540
  // bytes, for example, must carry the length 1536.
  ASSERT_GT(bytes.size(), 4u);
  uint32_t length = 0;
  memcpy(&length, bytes.data(), 4);
  EXPECT_EQ(length, bytes.size() - 4);
  CLSID named = CLSID_NULL;
  EXPECT_TRUE(roiOleBlockClass(bytes.data() + 4, length, &named));
  EXPECT_TRUE(IsEqualCLSID(named, kDrawingClass));

  // Loaded again with the class allowed, the child shown first draws its object.
  roiSetOleAllowList(L"KxTest.Drawing");
  gvQFRAllowOleData(1);
  // No library list is applied to this report, so its child has to come from the tree. The root is
  // released only after the report is destroyed.
  GVInstance* back = gvLoadFromQFRStorage(root, nullptr, 0, nullptr);
  ASSERT_NE(nullptr, back);
  ASSERT_TRUE(back->report->InitData());
  GVInstance* kid = childOf(back);
  ASSERT_NE(nullptr, kid);
  gobs = gvOleGobsOf(kid);
  ASSERT_EQ(gobs.size(), 1u);
  EXPECT_EQ(gobs[0]->binaryIndex, 1);
  KXOLECONTROL* control = gvOleGobControl(gobs[0]);
  ASSERT_NE(nullptr, control);
  ASSERT_TRUE(control->HasObject());
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen's context because a new memory context holds a monochrome bitmap, and one
  // compatible with that would lose the colour.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 20);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  KXOLEDRAWREQUEST request = {dc, {0, 0, 20, 20}, {0, 0}};
  control->Draw(request);
  // A COLORREF is laid out as 0x00BBGGRR, so the text "#102030" (red 10, green 20, blue 30) reads
  // back as 0x00302010.
  EXPECT_EQ(GetPixel(dc, 10, 10) & 0xFFFFFF, 0x00302010u);
  // A bitmap can't be deleted while selected into a context, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  gvDestroyInstance(back);
  // Neither setting is tied to an instance, so both are taken back here to keep them from reaching
  // later tests in the process.
  roiSetOleAllowList(nullptr);
  gvQFRAllowOleData(0);
  root->Release();
  DeleteFileW(library.c_str());
  // Removes only an empty directory, hence after the library file is deleted.
  RemoveDirectoryW(folder.c_str());
}

}  // namespace
