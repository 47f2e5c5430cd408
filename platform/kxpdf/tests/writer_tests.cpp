// KXPDF170.dll driven through its nine entry points as the engine drives them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kxpdf_fixture.h"

namespace {

using kxpdf_test::PageMetafile;
using kxpdf_test::Writer;

// An A4 page at 96 pixels an inch: 210 mm / 25.4 * 96 is 793.7 and 297 mm gives 1122.5, both
// rounded up.
const int kWidth = 794, kHeight = 1123;

std::wstring TempFolder() {
  wchar_t folder[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, folder);
  // The path GetTempPathW gives ends in a backslash, so callers append names to it directly.
  return std::wstring(folder, n);
}

// A temporary folder of the test's own, so that files other programs leave in the shared
// one do not count.
class PrivateTemp {
 public:
  PrivateTemp() {
    folder_ = TempFolder() + L"kxpdf-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(folder_.c_str(), nullptr);
    wchar_t old[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"TMP", old, MAX_PATH);
    // An empty old_ stands for a variable that was not set; the destructor then passes nullptr,
    // which removes TMP again instead of leaving it empty.
    old_ = n > 0 && n < MAX_PATH ? old : L"";
    SetEnvironmentVariableW(L"TMP", folder_.c_str());
  }
  ~PrivateTemp() {
    SetEnvironmentVariableW(L"TMP", old_.empty() ? nullptr : old_.c_str());
    // RemoveDirectoryW takes only an empty folder, so the files go first.
    for (const auto& f : Files()) DeleteFileW((folder_ + f).c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  const std::wstring& folder() const { return folder_; }
  // Names only, without the folder. The entries "." and ".." come back from the search as
  // directories and are skipped with the rest of them, so an empty folder gives an empty list.
  std::vector<std::wstring> Files() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((folder_ + L"*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    while (FindNextFileW(h, &found));
    FindClose(h);
    return names;
  }

 private:
  std::wstring folder_, old_;
};

// Built from the length, not from a terminator, since a PDF's streams may hold zero bytes.
std::string Bytes(const void* data, int size) { return std::string(static_cast<const char*>(data), size_t(size)); }

// Each test gets its own Writer and so its own load of the DLL. Handles gathered in documents are
// released in TearDown, which runs before the members are destroyed and thus before the Writer
// frees the library. A test that releases a handle itself must clear the list, or TearDown would
// release it a second time.
class WriterTest : public testing::Test {
 protected:
  // A fatal failure here skips the test's body, so no test calls through a null entry point.
  // TearDown still runs, but its list is empty by then.
  void SetUp() override { ASSERT_TRUE(writer.Complete()) << "KXPDF170.dll or one of its entry points is missing"; }
  void TearDown() override {
    for (int d : documents) writer.release(d);
  }
  int NewDocument() {
    int d = -1;
    writer.createInstance(&d);
    documents.push_back(d);
    return d;
  }
  int OpenDocument(const wchar_t* path = L"") {
    int d = NewDocument();
    // The macro is EXPECT because ASSERT returns without a value and cannot stand in a function
    // that returns int.
    EXPECT_EQ(writer.setParamEx(&d, L"page_temp.emf", path, kWidth, kHeight, 0), 1);
    return d;
  }
  int AddSamplePage(int d, int number = 1) {
    PageMetafile page(kWidth, kHeight);
    kxpdf_test::DrawSamplePage(page, number);
    // The metafile stays the page's and is deleted when this function returns, so the document
    // must have played it by the end of the call. Close leaves the reference context alone, so the
    // order in which the two arguments are evaluated does not matter.
    return writer.savePageEx(d, page.Close(), page.reference());
  }
  // A null text becomes "(null)", so that a comparison or a message never builds a string from a
  // null pointer.
  std::wstring Error(int d) {
    const wchar_t* e = writer.getError(d);
    return e ? e : L"(null)";
  }

  Writer writer;
  std::vector<int> documents;
};

TEST_F(WriterTest, HandlesNamingNoDocumentAreRefused) {
  // Starts at a value other than 0, so the check below shows that a refused call resets the size.
  int size = 7;
  // An unknown handle answers -1 here, apart from the 0 that a known document gives for a key or
  // value it refuses.
  EXPECT_EQ(writer.setProperty(12345, KXPDF_KEY_TITLE, L"x"), -1);
  EXPECT_EQ(writer.savePageEx(12345, nullptr, nullptr), 0);
  EXPECT_EQ(writer.getData(&size, 12345, KXPDF_KEY_BUFFER), nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(writer.getError(-1), nullptr);
  EXPECT_EQ(writer.setParamEx(nullptr, L"", L"", kWidth, kHeight, 0), 0);
  writer.release(12345);
  writer.release(0);
}

TEST_F(WriterTest, InstancesHavePositiveHandles) {
  int a = NewDocument(), b = NewDocument();
  EXPECT_GT(a, 0);
  EXPECT_GT(b, 0);
  EXPECT_NE(a, b);
  // An open on a handle that names no document makes one.
  int c = 0;
  EXPECT_EQ(writer.setParamEx(&c, L"", L"", kWidth, kHeight, 0), 1);
  documents.push_back(c);
  EXPECT_GT(c, 0);
}

TEST_F(WriterTest, PropertiesAnswerWhatTheWriterCanDo) {
  struct Case {
    const wchar_t* key;
    const wchar_t* value;
    int result;
  };
  // All cases run in order on one document that is not open yet, so a refused value must not keep
  // later ones from being taken. The long password has 33 characters, one more than the 32 bytes
  // of a PDF password in the standard security handler.
  const Case cases[] = {
      {L"Title", L"Report", 1},
      {L"Author", nullptr, 1},
      {L"Subject", L"S", 1},
      {L"keywords", L"a, b", 1},
      {L"TITLE", L"case-blind", 1},
      {L"PDFStandard", L"PDFA-1a", 1},
      {L"PDFStandard", L"PDFA-1b", 1},
      {L"PDFStandard", L"PDFA-3a", 0},
      {L"PDFStandard", L"PDFA-3b", 0},
      {L"PDFStandard", L"PDFA-3u", 0},
      {L"imageformat", L"png", 1},
      {L"imageformat", L"bmp", 1},
      {L"imageformat", L"jpg", 1},
      {L"imageformat", L"gif", 1},
      {L"imageformat", L"tiff", 0},
      {L"permissions", L"64", 1},
      {L"permissions", L"511", 0},
      {L"permissions", L"-1", 0},
      {L"permissions", L"12x", 0},
      {L"masterpassword", L"secret", 1},
      {L"userpassword", L"gr\u00fc\u00df", 0},
      {L"userpassword", L"123456789012345678901234567890123", 0},
      {L"getpdfbuffer", nullptr, 1},
      {L"nosuchkey", L"1", 0},
      {nullptr, L"1", 0},
  };
  int d = NewDocument();
  for (const auto& c : cases)
    EXPECT_EQ(writer.setProperty(d, c.key, c.value), c.result)
        << (c.key ? testing::PrintToString(std::wstring(c.key)) : "null") << " = "
        << (c.value ? testing::PrintToString(std::wstring(c.value)) : "null");
}

TEST_F(WriterTest, OpenRefusesBadSizesAndASecondOpen) {
  int d = NewDocument();
  EXPECT_EQ(writer.setParamEx(&d, L"", L"", 0, kHeight, 0), 0);
  EXPECT_EQ(writer.setParamEx(&d, L"", L"", kWidth, -5, 0), 0);
  // The two refused sizes must leave the document unopened, or this open would fail as the second
  // one does.
  EXPECT_EQ(writer.setParamEx(&d, L"", L"", kWidth, kHeight, 1), 1);
  EXPECT_EQ(writer.setParamEx(&d, L"", L"", kWidth, kHeight, 1), 0);
  EXPECT_NE(Error(d), L"");
}

TEST_F(WriterTest, APageBeforeOpenIsRefusedWithAReason) {
  int d = NewDocument();
  EXPECT_EQ(AddSamplePage(d), 0);
  EXPECT_NE(Error(d), L"");
  int open = OpenDocument();
  EXPECT_EQ(writer.savePageEx(open, nullptr, nullptr), 0);
}

TEST_F(WriterTest, TheBufferHoldsTheWholePdf) {
  int d = OpenDocument();
  ASSERT_EQ(AddSamplePage(d, 1), 1) << testing::PrintToString(Error(d));
  ASSERT_EQ(AddSamplePage(d, 2), 1);
  int size = 0;
  const void* data = writer.getData(&size, d, KXPDF_KEY_BUFFER);
  ASSERT_NE(data, nullptr) << testing::PrintToString(Error(d));
  std::string pdf = Bytes(data, size);
  EXPECT_EQ(pdf.substr(0, 7), "%PDF-1.");
  // The search starts 8 bytes before the end, so the 5-character marker may be followed by at most
  // 3 bytes, such as a line end.
  EXPECT_NE(pdf.find("%%EOF", pdf.size() - 8), std::string::npos);
  EXPECT_NE(pdf.find("/Count 2"), std::string::npos);
  // Asking again gives the same block; a finished document takes no more pages.
  int again = 0;
  // The pointer itself is compared, not just the content: the block belongs to the document and
  // must stay put between calls.
  EXPECT_EQ(writer.getData(&again, d, KXPDF_KEY_BUFFER), data);
  EXPECT_EQ(again, size);
  EXPECT_EQ(AddSamplePage(d, 3), 0);
  EXPECT_EQ(writer.getData(&again, d, L"nosuchkey"), nullptr);
}

TEST_F(WriterTest, ADocumentWithoutPagesGivesNoPdf) {
  int d = OpenDocument();
  int size = 1;
  EXPECT_EQ(writer.getData(&size, d, KXPDF_KEY_BUFFER), nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_NE(Error(d).find(L"no pages"), std::wstring::npos);
}

TEST_F(WriterTest, ReleaseWritesTheFileAndLeavesNoTemporaryFiles) {
  PrivateTemp temp;
  // The Greek letter shows that the path is handled as wide text.
  std::wstring path = temp.folder() + L"release \u0394.pdf";
  int d = OpenDocument(path.c_str());
  ASSERT_EQ(AddSamplePage(d), 1) << testing::PrintToString(Error(d));
  EXPECT_FALSE(temp.Files().empty());  // the fonts' files while the document lives
  // Nothing asked for the file before this, so the release alone must write it.
  writer.release(d);
  documents.clear();
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Zeroed, so a failed read fails the comparison below instead of comparing stray bytes.
  char head[8] = {};
  DWORD read = 0;
  ReadFile(h, head, 8, &read, nullptr);
  CloseHandle(h);
  EXPECT_EQ(std::string(head, 5), "%PDF-");
  // Equality with a list of one name proves both that the PDF is there and that the temporary
  // files are gone.
  EXPECT_EQ(temp.Files(), std::vector<std::wstring>{L"release \u0394.pdf"});
}

TEST_F(WriterTest, AFileThatCannotBeWrittenIsReported) {
  PrivateTemp temp;
  // The parent folder does not exist, so creating the file must fail whatever the rights of the
  // account.
  std::wstring path = temp.folder() + L"no-such-folder\\out.pdf";
  int d = OpenDocument(path.c_str());
  ASSERT_EQ(AddSamplePage(d), 1);
  EXPECT_EQ(writer.setProperty(d, KXPDF_KEY_SAVE, nullptr), 0);
  EXPECT_NE(Error(d), L"");
  writer.release(d);
  documents.clear();
  EXPECT_EQ(temp.Files(), std::vector<std::wstring>{});
}

// The engine's painters clip each cell and then reset the clip with SelectClipRgn(dc,
// NULL), which records a region record without region data.
TEST_F(WriterTest, AClipResetWithoutARegionPlays) {
  int d = OpenDocument();
  PageMetafile page(kWidth, kHeight);
  HRGN cell = CreateRectRgn(10, 10, 200, 40);
  SelectClipRgn(page.dc(), cell);
  // SelectClipRgn works on a copy of the region, so the handle can go at once.
  DeleteObject(cell);
  page.Text(12, 12, L"Arial", 16, L"clipped");
  SelectClipRgn(page.dc(), nullptr);
  page.Text(12, 60, L"Arial", 16, L"unclipped");
  EXPECT_EQ(writer.savePageEx(d, page.Close(), page.reference()), 1) << testing::PrintToString(Error(d));
  int size = 0;
  EXPECT_NE(writer.getData(&size, d, KXPDF_KEY_BUFFER), nullptr) << testing::PrintToString(Error(d));
}

// Metafiles with one bad record, built from a good one: the page fails with a reason and
// the host goes on.
std::vector<BYTE> WithRecord(const std::vector<BYTE>& record) {
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
  Rectangle(dc, 1, 1, 10, 10);
  HENHMETAFILE good = CloseEnhMetaFile(dc);
  std::vector<BYTE> bits(GetEnhMetaFileBits(good, 0, nullptr));
  GetEnhMetaFileBits(good, static_cast<UINT>(bits.size()), bits.data());
  DeleteEnhMetaFile(good);
  const size_t eof = sizeof(EMREOF);
  // A metafile must end with its end-of-file record, so the new one goes just before it. That
  // record carries no palette here and is exactly sizeof(EMREOF) long.
  bits.insert(bits.end() - eof, record.begin(), record.end());
  // Taken after the insertion, which may move the vector's storage. The header's size and record
  // count must match the bytes for SetEnhMetaFileBits to get a consistent metafile.
  auto* header = reinterpret_cast<ENHMETAHEADER*>(bits.data());
  header->nBytes = static_cast<DWORD>(bits.size());
  header->nRecords += 1;
  return bits;
}

// The bytes of a record structure with extra zero bytes behind it. nSize is set to the true
// length, so a test's damage lies in the other fields and playback can still step to the next
// record. The caller sets iType, and the total must stay a multiple of 4.
template <typename T>
std::vector<BYTE> RecordOf(const T& value, size_t extra = 0) {
  std::vector<BYTE> bytes(sizeof(T) + extra, 0);
  memcpy(bytes.data(), &value, sizeof(T));
  auto* emr = reinterpret_cast<EMR*>(bytes.data());
  emr->nSize = static_cast<DWORD>(bytes.size());
  return bytes;
}

TEST_F(WriterTest, BadRecordsFailThePageWithAReason) {
  EMRPOLYLINE16 polygon{};
  polygon.emr.iType = EMR_POLYGON16;
  // At 4 bytes a point this claims 1 GiB of points in a record of 32 bytes.
  polygon.cpts = 0x10000000;
  EMRPOLYPOLYLINE16 polyPolygon{};
  polyPolygon.emr.iType = EMR_POLYPOLYGON16;
  polyPolygon.nPolys = 1;
  polyPolygon.cpts = 2;
  // The two points claimed in cpts do fit, with the 8 extra bytes given below; only the polygon's
  // own count of 1000 disagrees with them.
  polyPolygon.aPolyCounts[0] = 1000;
  EMREXTTEXTOUTW text{};
  text.emr.iType = EMR_EXTTEXTOUTW;
  text.emrtext.nChars = 4;
  // 256 below 2^32: four characters of 2 bytes end at 0xFFFFFF08, far outside the record though
  // the 32-bit sum does not wrap.
  text.emrtext.offString = 0xFFFFFF00;
  EMRSTRETCHDIBITS picture{};
  picture.emr.iType = EMR_STRETCHDIBITS;
  picture.offBmiSrc = sizeof(EMRSTRETCHDIBITS);
  picture.cbBmiSrc = sizeof(BITMAPINFOHEADER);
  picture.offBitsSrc = sizeof(EMRSTRETCHDIBITS) + sizeof(BITMAPINFOHEADER);
  picture.cbBitsSrc = 16;
  picture.cxSrc = picture.cySrc = picture.cxDest = picture.cyDest = 4;
  std::vector<BYTE> pictureRecord = RecordOf(picture, sizeof(BITMAPINFOHEADER) + 16);
  // Offsets and sizes in the record are sound; only the header's dimensions are not. A row takes
  // 300,000 bytes, so the image would need 30,000,000,000, more than 32 bits can count, against 16
  // present.
  BITMAPINFOHEADER huge{sizeof(BITMAPINFOHEADER), 100000, 100000, 1, 24, BI_RGB};
  memcpy(pictureRecord.data() + sizeof(EMRSTRETCHDIBITS), &huge, sizeof(huge));
  EMREXTSELECTCLIPRGN region{};
  region.emr.iType = EMR_EXTSELECTCLIPRGN;
  region.iMode = RGN_COPY;
  region.cbRgnData = sizeof(RGNDATAHEADER);
  std::vector<BYTE> regionRecord = RecordOf(region, sizeof(RGNDATAHEADER));
  // 0x01000000 rectangles of 16 bytes would take 256 MiB, while cbRgnData leaves room for the
  // header alone.
  RGNDATAHEADER many{sizeof(RGNDATAHEADER), RDH_RECTANGLES, 0x01000000, 0, {0, 0, 1, 1}};
  // The data starts at the RgnData member, not at sizeof the structure, which is larger because of
  // that one-byte member and its padding.
  memcpy(regionRecord.data() + offsetof(EMREXTSELECTCLIPRGN, RgnData), &many, sizeof(many));

  struct Case {
    const char* what;
    std::vector<BYTE> record;
    const wchar_t* reason;
  };
  const Case cases[] = {
      {"polygon count", RecordOf(polygon), L"points run past"},
      {"poly-polygon counts", RecordOf(polyPolygon, 8), L"counts exceed its points"},
      {"text offset", RecordOf(text), L"characters run past"},
      {"bitmap size", pictureRecord, L"bad size"},
      {"region count", regionRecord, L"rectangles run past"},
  };
  for (const auto& c : cases) {
    std::vector<BYTE> bits = WithRecord(c.record);
    HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(bits.size()), bits.data());
    ASSERT_NE(metafile, nullptr) << c.what;
    // A new document for each case, since a failed page spoils its document for good.
    int d = OpenDocument();
    ASSERT_EQ(AddSamplePage(d), 1);
    EXPECT_EQ(writer.savePageEx(d, metafile, nullptr), 0) << c.what;
    EXPECT_NE(Error(d).find(c.reason), std::wstring::npos) << c.what << ": " << testing::PrintToString(Error(d));
    // A document with a half-drawn page gives no PDF, though its first page was good.
    int size = 0;
    EXPECT_EQ(writer.getData(&size, d, KXPDF_KEY_BUFFER), nullptr) << c.what << testing::PrintToString(Error(d));
    DeleteEnhMetaFile(metafile);
  }
}

}  // namespace
