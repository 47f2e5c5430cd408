// kx_add_test: DATABASE OLESERVER
// The OLE objects of table-blob cells through gvtool as a host, on SQLite and PostgreSQL:
// a cell's object is made from its row's data only when the allow list names its class,
// runs its verb, is stored back into the row and written to the database, and is drawn
// in its cell; each cell keeps its data in a temporary file of its own, deleted by its
// path when the cell, its rows or the report go.
#include "rowdata/tests/tool_fixture.h"
#include "ole/tests/ole_test_server.h"

#include <ole2.h>

#include <set>
#include <string>

namespace {

using namespace tooltest;

// The gvb*.tmp files in the temporary folder: the cells' data files.
std::set<std::wstring> CellFiles() {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  std::set<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((std::wstring(folder) + L"gvb*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.insert(found.cFileName);
  while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The colour a drawing's compound file holds in its "Contents" stream, read with the
// system's storage reader; CLR_INVALID when the file holds none.
COLORREF DrawingColor(const std::wstring& path) {
  IStorage* storage = nullptr;
  if (FAILED(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage)))
    return CLR_INVALID;
  COLORREF color = CLR_INVALID;
  IStream* stream = nullptr;
  if (SUCCEEDED(storage->OpenStream(L"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream))) {
    ULONG read = 0;
    COLORREF value = 0;
    if (SUCCEEDED(stream->Read(&value, sizeof value, &read)) && read == sizeof value) color = value;
    stream->Release();
  }
  storage->Release();
  return color;
}

// The wildcard that finds the cells' files in the temporary folder.
std::wstring CellFilePattern() {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + L"gvb*.tmp";
}

class BlobCells : public GvtoolTest {
 protected:
  static void SetUpTestSuite() { RegisterTestServer(&server_); }
  static void TearDownTestSuite() { UnregisterTestServer(server_); }
  void SetUp() override {
    GvtoolTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::wstring binary = IsPg() ? L"BYTEA" : L"BLOB";
    Table({L"DROP TABLE IF EXISTS kx_cells", L"CREATE TABLE kx_cells (id INTEGER PRIMARY KEY, doc " + binary + L")",
           L"INSERT INTO kx_cells (id) VALUES (1), (2)"});
    before_ = CellFiles();
  }
  void TearDown() override {
    // No cell's file outlives the program that made it.
    if (!IsSkipped()) {
      EXPECT_EQ(CellFiles(), before_);
    }
    GvtoolTest::TearDown();
  }

  static std::string Source() {
    return "release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\nheader(height=0)\r\n"
           "summary(height=0)\r\nfooter(height=0)\r\ndetail(height=60)\r\n"
           "table(column=(type=long update=yes key=yes name=id dbname=\"id\")\r\n"
           " column=(type=blob name=doc dbname=\"doc\")\r\n"
           " retrieve=\"select id from kx_cells order by id\" update=\"kx_cells\")\r\n"
           "tableblob(band=detail id=2 x=\"10\" y=\"5\" height=\"40\" width=\"60\" table=\"kx_cells\" "
           "keyclause=\"id = :id\" clientname=\"kx\" oleclass=\"KxTest.Drawing\")\r\n";
  }

  static inline HMODULE server_ = nullptr;
  std::set<std::wstring> before_;
};

INSTANTIATE_TEST_SUITE_P(Databases, BlobCells, ::testing::Values(L"sqlite", L"postgresql"),
                         [](const auto& info) { return Narrow(info.param); });

// A cell's object comes from its row's data only for an allowed class: refused, the cell
// keeps its data in its file and gets no object; allowed, the verb runs, the control is
// placed in the table blob's box, the object is stored back into the row and the update
// writes it; a released cell's file is gone at once.
TEST_P(BlobCells, ACellsObjectRunsItsVerbOnlyForAnAllowedClass) {
  const std::string out = Tool(Source(), {L"-r",
                                          L"--ole-allow",
                                          L"KxTest.Drawing",
                                          L"--blob-insert",
                                          L"1",
                                          L"2",
                                          L"--ole-allow",
                                          L"KxTest.Link",
                                          L"--blob-file",
                                          L"1",
                                          L"2",
                                          L"--blob-activate",
                                          L"1",
                                          L"2",
                                          L"--blob-file",
                                          L"1",
                                          L"2",
                                          L"--blob-control",
                                          L"1",
                                          L"2",
                                          L"--ole-allow",
                                          L"KxTest.Drawing",
                                          L"--blob-activate",
                                          L"1",
                                          L"2",
                                          L"--blob-activate",
                                          L"1",
                                          L"2",
                                          L"5",
                                          L"--blob-control",
                                          L"1",
                                          L"2",
                                          L"--blob-activate",
                                          L"2",
                                          L"2",
                                          L"--blob-store",
                                          L"1",
                                          L"2",
                                          L"--blob-file",
                                          L"1",
                                          L"2",
                                          L"--blob-release",
                                          L"1",
                                          L"2",
                                          L"--blob-file",
                                          L"1",
                                          L"2",
                                          L"-u"});
  const std::vector<std::string> lines = Lines(out);
  ASSERT_EQ(lines.size(), 18u) << out;
  EXPECT_EQ(lines[0], "2");   // rows retrieved
  EXPECT_EQ(lines[1], "1");   // the allow list's entries
  EXPECT_EQ(lines[2], "0");   // a new object in row 1's cell, as its compound file
  EXPECT_EQ(lines[3], "1");   // another class allowed instead
  EXPECT_EQ(lines[4], "-2");  // no cell record yet
  EXPECT_EQ(lines[5], "-6301 -1");
  // The refused cell has its file.
  const size_t tab = lines[6].find('\t');
  ASSERT_NE(tab, std::string::npos) << out;
  const std::wstring file = Wide(lines[6].substr(0, tab));
  EXPECT_EQ(lines[6].substr(tab), "\t1");
  EXPECT_EQ(lines[7], "0");  // no object to place
  EXPECT_EQ(lines[8], "1");  // the allow list's entries
  EXPECT_EQ(lines[9], "0");
  EXPECT_EQ(lines[10], "-4109 -9");  // the drawing does not implement verb 5
  EXPECT_EQ(lines[11], "10 5 70 45");
  EXPECT_EQ(lines[12], "-4008 -9");  // row 2's cell holds nothing
  EXPECT_EQ(lines[13], "0");         // stored, the row marked changed
  EXPECT_EQ(lines[14], Narrow(file) + "\t1");
  EXPECT_EQ(lines[15], "1");
  EXPECT_EQ(lines[16], "-2");
  EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(lines[17], "0") << out;  // the update

  // The database holds the drawing's compound file for row 1 only.
  EXPECT_EQ(Tool(Source(), {L"-r", L"--blob-info", L"1", L"2", L"--blob-info", L"2", L"2"}),
            "2\n1\t0\t0\tKX Test Drawing\n-\n");
}

// A cell is drawn with its object when its class is allowed and left as the band painted
// it when not; retrieving again releases the cells of the rows read before.
TEST_P(BlobCells, ACellIsDrawnWithItsObjectAndGoesWithItsRows) {
  ASSERT_EQ(Tool(Source(), {L"--ole-allow", L"KxTest.Drawing", L"-r", L"--blob-insert", L"1", L"2", L"-u"}),
            "1\n2\n0\n0\n");
  const std::wstring painted = TempFile(L"kx_blobcells_") + L".bmp";
  const std::wstring refused = TempFile(L"kx_blobcells_refused_") + L".bmp";
  const std::string out = Tool(
      Source(), {L"-r", L"--paint", refused, L"200x150", L"--ole-allow", L"KxTest.Drawing", L"--paint", painted,
                 L"200x150", L"--blob-file", L"1", L"2", L"-r", L"--blob-file", L"1", L"2", L"--ole-command", L"0"});
  const std::vector<std::string> lines = Lines(out);
  ASSERT_EQ(lines.size(), 8u) << out;
  EXPECT_EQ(lines[4].substr(lines[4].size() - 2), "\t1") << out;  // drawn from its cell's file
  // The cell of the rows read before went with the retrieve; the retrieve's repaint drew
  // the new row's cell from a file of its own.
  EXPECT_EQ(lines[6].substr(lines[6].size() - 2), "\t1") << out;
  EXPECT_NE(lines[6].substr(0, lines[6].find('\t')), lines[4].substr(0, lines[4].find('\t'))) << out;
  EXPECT_EQ(lines[7], "1 1");
  const std::wstring file = Wide(lines[4].substr(0, lines[4].find('\t')));
  EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);

  auto pixel = [](const std::wstring& path, int x, int y) -> COLORREF {
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (!bitmap) return CLR_INVALID;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF color = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return color;
  };
  const COLORREF orange = 0x000080FF;
  EXPECT_EQ(pixel(painted, 40, 25), orange);  // row 1's cell
  EXPECT_EQ(pixel(painted, 68, 43), orange);
  EXPECT_EQ(pixel(painted, 40, 85), RGB(255, 255, 255));  // row 2's cell is null
  EXPECT_EQ(pixel(painted, 5, 25), RGB(255, 255, 255));
  EXPECT_EQ(pixel(refused, 40, 25), RGB(255, 255, 255));
  DeleteFileW(painted.c_str());
  DeleteFileW(refused.c_str());
}

// An import adds rows and leaves the blob columns alone: the cells of the rows it kept
// keep their objects and files, its new rows have none; a retrieve then clears the rows
// and their cells, and a deleted row's cell goes with the next import's refresh.
TEST_P(BlobCells, AnImportKeepsTheCellsOfItsRowsAndTheirRefreshFreesTheRest) {
  const std::string out = Tool(Source(), {L"-r",
                                          L"--ole-allow",
                                          L"KxTest.Drawing",
                                          L"--blob-insert",
                                          L"1",
                                          L"2",
                                          L"--blob-activate",
                                          L"1",
                                          L"2",
                                          L"--blob-activate",
                                          L"2",
                                          L"2",
                                          L"--blob-file",
                                          L"1",
                                          L"2",
                                          L"--import-text",
                                          L"258",
                                          L"7\r\n8\r\n",
                                          L"--blob-file",
                                          L"1",
                                          L"2",
                                          L"--blob-file",
                                          L"3",
                                          L"2",
                                          L"--blob-info",
                                          L"1",
                                          L"2",
                                          L"--delete",
                                          L"2",
                                          L"--import-text",
                                          L"258",
                                          L"9\r\n",
                                          L"--blob-release",
                                          L"0",
                                          L"0",
                                          L"-r",
                                          L"--blob-file",
                                          L"1",
                                          L"2"});
  const std::vector<std::string> lines = Lines(out);
  ASSERT_EQ(lines.size(), 15u) << out;
  EXPECT_EQ(lines[3], "0");
  EXPECT_EQ(lines[4], "-4008 -9");  // row 2's null cell: a cell without object
  EXPECT_EQ(lines[5].substr(lines[5].size() - 2), "\t1") << out;
  EXPECT_EQ(lines[6], "2") << out;  // rows imported
  EXPECT_EQ(lines[7], lines[5]);    // the same file, still there
  EXPECT_EQ(lines[8], "-2");        // the new row has no cell
  EXPECT_EQ(lines[9], "1\t0\t0\tKX Test Drawing");
  EXPECT_EQ(lines[12], "1") << out;  // only row 1's cell is left after the refresh
  EXPECT_EQ(lines[14], "-2");
  const std::wstring file = Wide(lines[5].substr(0, lines[5].find('\t')));
  EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
}

// A save the server makes reaches the report window as message 1352, which stores the
// cell into its row: the row is marked changed and its bytes are the saved object (the
// drawing turned green), which the update writes. The store waits for the message loop,
// so a save made after the verb (15) is stored too; a verb that saves nothing leaves the
// row alone, a notice that names no cell does nothing, and a report without a window
// stores a save made during the verb (14) at the verb's end.
TEST_P(BlobCells, AServersSaveIsStoredIntoTheRowThroughTheReportWindow) {
  const COLORREF green = 0x0000FF00;
  const std::wstring saved = TempFile(L"kx_blobcells_saved_");
  for (const wchar_t* verb : {L"14", L"15"}) {
    SCOPED_TRACE(Narrow(verb));
    ASSERT_EQ(Tool(Source(), {L"--ole-allow", L"KxTest.Drawing", L"-r", L"--blob-insert", L"1", L"2", L"-u"}),
              "1\n2\n0\n0\n");
    const std::string out = Tool(Source(), {L"-r",
                                            L"--ole-allow",
                                            L"KxTest.Drawing",
                                            L"--send",
                                            L"1352",
                                            L"0",
                                            L"0",
                                            L"--blob-activate",
                                            L"1",
                                            L"2",
                                            L"0",
                                            L"--pump",
                                            L"100",
                                            L"--status",
                                            L"1",
                                            L"--blob-activate",
                                            L"1",
                                            L"2",
                                            verb,
                                            L"--status",
                                            L"1",
                                            L"--pump",
                                            L"300",
                                            L"--status",
                                            L"1",
                                            L"--status",
                                            L"1",
                                            L"2",
                                            L"--blob-get",
                                            L"1",
                                            L"2",
                                            saved,
                                            L"-u"});
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 11u) << out;
    EXPECT_EQ(lines[2], "0");  // a notice naming no cell
    EXPECT_EQ(lines[3], "0");
    EXPECT_EQ(lines[4], "notmodified");  // verb 0 saved nothing
    EXPECT_EQ(lines[5], "0");
    EXPECT_EQ(lines[6], "notmodified");  // not before the message loop
    EXPECT_EQ(lines[7], "datamodified");
    EXPECT_EQ(lines[8], "datamodified");
    EXPECT_GT(std::stol(lines[9]), 0) << out;
    EXPECT_EQ(lines[10], "0") << out;  // the update
    EXPECT_EQ(DrawingColor(saved), green);
    DeleteFileW(saved.c_str());
    // The database holds the saved drawing.
    Tool(Source(), {L"-r", L"--blob-get", L"1", L"2", saved});
    EXPECT_EQ(DrawingColor(saved), green);
    DeleteFileW(saved.c_str());
  }

  ASSERT_EQ(Tool(Source(), {L"--ole-allow", L"KxTest.Drawing", L"-r", L"--blob-insert", L"1", L"2", L"-u"}),
            "1\n2\n0\n0\n");
  const std::string windowless = Tool(Source(), {L"-r", L"--ole-allow", L"KxTest.Drawing", L"--blob-activate", L"1",
                                                 L"2", L"14", L"--status", L"1", L"--blob-get", L"1", L"2", saved});
  const std::vector<std::string> plain = Lines(windowless);
  ASSERT_EQ(plain.size(), 5u) << windowless;
  EXPECT_EQ(plain[2], "0");
  EXPECT_EQ(plain[3], "datamodified");
  EXPECT_EQ(DrawingColor(saved), green);
  DeleteFileW(saved.c_str());
}

// Deleting a row releases its cell at once: its object is closed (the report's activated
// object goes with it) and its temporary file is deleted, while the other rows keep theirs.
TEST_P(BlobCells, ADeletedRowsCellGoesAtTheDelete) {
  const std::wstring pattern = CellFilePattern();
  const std::string before = std::to_string(before_.size());
  const std::string out = Tool(Source(), {L"-r",
                                          L"--ole-allow",
                                          L"KxTest.Drawing",
                                          L"--blob-insert",
                                          L"1",
                                          L"2",
                                          L"--blob-insert",
                                          L"2",
                                          L"2",
                                          L"--blob-activate",
                                          L"2",
                                          L"2",
                                          L"--blob-activate",
                                          L"1",
                                          L"2",
                                          L"--count-files",
                                          pattern,
                                          L"--blob-file",
                                          L"2",
                                          L"2",
                                          L"--delete",
                                          L"1",
                                          L"--count-files",
                                          pattern,
                                          L"--blob-file",
                                          L"1",
                                          L"2",
                                          L"--ole-command",
                                          L"0",
                                          L"--blob-release",
                                          L"0",
                                          L"0",
                                          L"--count-files",
                                          pattern});
  const std::vector<std::string> lines = Lines(out);
  ASSERT_EQ(lines.size(), 14u) << out;
  EXPECT_EQ(lines[4], "0");
  EXPECT_EQ(lines[5], "0");
  EXPECT_EQ(lines[6], std::to_string(before_.size() + 2));  // both rows' files
  EXPECT_EQ(lines[8], "1");                                 // deleted
  EXPECT_EQ(lines[9], std::to_string(before_.size() + 1)) << out;
  EXPECT_EQ(lines[10], lines[7]);  // the row left keeps its cell and file
  EXPECT_EQ(lines[11], "1 1");     // the active object went with its row: nothing of it is run
  EXPECT_EQ(lines[12], "1");       // only the row left had a cell
  EXPECT_EQ(lines[13], before);
}

// A temporary folder near the longest the system gives: the cell's file name takes its
// path past 255 characters and past the plain form's limit, and the file is made there and
// deleted by its whole path, so nothing is left in the folder.
TEST_P(BlobCells, ACellsFileInALongTemporaryFolderIsDeletedByItsWholePath) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  std::vector<std::wstring> folders{std::wstring(L"\\\\?\\") + temp + L"kx_blobcells_long"};
  constexpr size_t kFolderChars = 250;  // without the long form's prefix and the last separator
  while (folders.back().size() - 4 < kFolderChars) {
    const size_t left = kFolderChars - (folders.back().size() - 4) - 1;
    folders.push_back(folders.back() + L"\\" + std::wstring(left < 60 ? left : 60, L'd'));
  }
  for (const std::wstring& folder : folders)
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  const std::wstring longTemp = folders.back().substr(4) + L"\\";
  wchar_t savedTmp[4096] = {}, savedTemp[4096] = {};
  const bool hadTmp = GetEnvironmentVariableW(L"TMP", savedTmp, 4096) > 0;
  const bool hadTemp = GetEnvironmentVariableW(L"TEMP", savedTemp, 4096) > 0;
  // The object goes into the database first: a server's own temporary storage needs a
  // folder of the usual length.
  ASSERT_EQ(Tool(Source(), {L"--ole-allow", L"KxTest.Drawing", L"-r", L"--blob-insert", L"1", L"2", L"-u"}),
            "1\n2\n0\n0\n");
  SetEnvironmentVariableW(L"TMP", longTemp.c_str());
  SetEnvironmentVariableW(L"TEMP", longTemp.c_str());
  const std::string out = Tool(Source(), {L"-r", L"--blob-control", L"1", L"2", L"--blob-file", L"1", L"2",
                                          L"--blob-release", L"1", L"2", L"--blob-file", L"1", L"2"});
  SetEnvironmentVariableW(L"TMP", hadTmp ? savedTmp : nullptr);
  SetEnvironmentVariableW(L"TEMP", hadTemp ? savedTemp : nullptr);
  const std::vector<std::string> lines = Lines(out);
  ASSERT_EQ(lines.size(), 5u) << out;
  EXPECT_EQ(lines[1], "0");  // the class is not allowed: a cell with its file, no object
  const std::string file = lines[2].substr(0, lines[2].find('\t'));
  EXPECT_EQ(lines[2].substr(file.size()), "\t1");
  EXPECT_GT(file.size(), 260u);
  EXPECT_EQ(Wide(file.substr(0, longTemp.size())), longTemp);
  EXPECT_EQ(lines[3], "1");
  EXPECT_EQ(lines[4], "-2");
  // The folder is empty again: the file went by its whole path, no shortened one.
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folders.back() + L"\\*").c_str(), &found);
  std::vector<std::wstring> left;
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0) left.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  EXPECT_TRUE(left.empty()) << Narrow(left.empty() ? std::wstring() : left.front());
  for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) RemoveDirectoryW(folder->c_str());
}

// A new object made while the temporary folder's name is near the longest the system
// gives: the object's temporary storage is made there by its whole path, the cell gets
// its object, and nothing is left in the folder.
TEST_P(BlobCells, AnObjectIsInsertedWithTheTemporaryFolderNearTheLongestPath) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  std::vector<std::wstring> folders{std::wstring(L"\\\\?\\") + temp + L"kx_blobcells_longer"};
  constexpr size_t kFolderChars = 250;
  while (folders.back().size() - 4 < kFolderChars) {
    const size_t left = kFolderChars - (folders.back().size() - 4) - 1;
    folders.push_back(folders.back() + L"\\" + std::wstring(left < 60 ? left : 60, L'e'));
  }
  for (const std::wstring& folder : folders)
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  const std::wstring longTemp = folders.back().substr(4) + L"\\";
  wchar_t savedTmp[4096] = {}, savedTemp[4096] = {};
  const bool hadTmp = GetEnvironmentVariableW(L"TMP", savedTmp, 4096) > 0;
  const bool hadTemp = GetEnvironmentVariableW(L"TEMP", savedTemp, 4096) > 0;
  SetEnvironmentVariableW(L"TMP", longTemp.c_str());
  SetEnvironmentVariableW(L"TEMP", longTemp.c_str());
  const std::string out = Tool(Source(), {L"--ole-allow", L"KxTest.Drawing", L"-r", L"--blob-insert", L"1", L"2",
                                          L"--blob-info", L"1", L"2", L"-u"});
  SetEnvironmentVariableW(L"TMP", hadTmp ? savedTmp : nullptr);
  SetEnvironmentVariableW(L"TEMP", hadTemp ? savedTemp : nullptr);
  EXPECT_EQ(out, "1\n2\n0\n1\t0\t0\tKX Test Drawing\n0\n");
  // Stored into the row: read again with the folder of the usual length.
  EXPECT_EQ(Tool(Source(), {L"-r", L"--blob-info", L"1", L"2"}), "2\n1\t0\t0\tKX Test Drawing\n");
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folders.back() + L"\\*").c_str(), &found);
  std::vector<std::wstring> left;
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      // The report file the tool was given is the test's own.
      if (name.rfind(L"kx_tool_", 0) == 0) DeleteFileW((folders.back() + L"\\" + name).c_str());
      else if (name != L"." && name != L"..") left.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  EXPECT_TRUE(left.empty()) << Narrow(left.empty() ? std::wstring() : left.front());
  for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) RemoveDirectoryW(folder->c_str());
}

}  // namespace
