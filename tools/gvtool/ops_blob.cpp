// Blob columns as a host reaches them (the named exports from ordinal 680): a row's
// table-blob and ink-picture cells read from and written to the database, the key
// clause as the statements show it, and a cell's bytes put in from a file and taken out.
#include <windows.h>

#include <stdint.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "session.h"

namespace gvtool {
namespace {

constexpr int32_t kMessageChars = 1024;

template <class T>
T Need(const char* name) {
  T entry = g_engine->Export<T>(name);
  if (!entry) Print(L"! the engine has no " + std::wstring(name, name + strlen(name)));
  return entry;
}

// --blob-read ROW [COLUMN], --blob-write ROW [COLUMN]: 1, or the result and the message
// on the next line.
template <class T>
void ReadOrWrite(Session& session, const std::vector<std::wstring>& args, const char* name) {
  T run = Need<T>(name);
  if (!run) return;
  session.EnsureData();
  long column = 0;
  if (args.size() > 1 && !WholeNumber(args[1], &column)) column = -1;
  wchar_t message[kMessageChars] = {};
  const int32_t result = run(session.instance(), RowOf(args[0]), static_cast<int32_t>(column), message, kMessageChars);
  Print(Number(result));
  if (result == 0) Print(Lines(message));
}

void BlobRead(Session& session, const std::vector<std::wstring>& args) {
  ReadOrWrite<GV_PFN_gvTableBlobRead>(session, args, "gvTableBlobRead");
}

void BlobWrite(Session& session, const std::vector<std::wstring>& args) {
  ReadOrWrite<GV_PFN_gvTableBlobWrite>(session, args, "gvTableBlobWrite");
}

long ColumnOf(const std::wstring& text) {
  long column = 0;
  return WholeNumber(text, &column) ? column : -1;
}

// --blob-where ROW COLUMN: the key clause expanded, or the negative result.
void BlobWhere(Session& session, const std::vector<std::wstring>& args) {
  auto where = Need<GV_PFN_gvTableBlobWhere>("gvTableBlobWhere");
  if (!where) return;
  session.EnsureData();
  std::vector<wchar_t> buffer(32768, L'\0');
  const int32_t result = where(session.instance(), RowOf(args[0]), static_cast<int32_t>(ColumnOf(args[1])),
                               buffer.data(), static_cast<int32_t>(buffer.size()));
  Print(result < 0 ? Number(result) : std::wstring(buffer.data()));
}

// --blob-set ROW COLUMN PATH: the file's bytes into the cell; 1 or the negative result.
void BlobSet(Session& session, const std::vector<std::wstring>& args) {
  auto set = Need<GV_PFN_gvTableBlobSetData>("gvTableBlobSetData");
  if (!set) return;
  const std::optional<std::string> bytes = ReadAll(args[2]);
  if (!bytes) {
    Print(L"! cannot read " + args[2]);
    return;
  }
  session.EnsureData();
  Print(Number(set(session.instance(), RowOf(args[0]), static_cast<int32_t>(ColumnOf(args[1])), bytes->data(),
                   static_cast<int32_t>(bytes->size()))));
}

// --blob-get ROW COLUMN PATH: the cell's bytes written to PATH; their length, -2 for a
// null cell (nothing written) or -1.
void BlobGet(Session& session, const std::vector<std::wstring>& args) {
  auto get = Need<GV_PFN_gvTableBlobGetData>("gvTableBlobGetData");
  if (!get) return;
  session.EnsureData();
  const int32_t row = RowOf(args[0]);
  const int32_t column = static_cast<int32_t>(ColumnOf(args[1]));
  const int32_t length = get(session.instance(), row, column, nullptr, 0);
  if (length < 0) {
    Print(Number(length));
    return;
  }
  std::string bytes(static_cast<size_t>(length), '\0');
  get(session.instance(), row, column, bytes.data(), length);
  bool written = false;
  HANDLE file = CreateFileW(args[2].c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    DWORD done = 0;
    written = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) && done == bytes.size();
    written = CloseHandle(file) && written;
  }
  Print(written ? Number(length) : L"! cannot write " + args[2]);
}

// --ink-data OBJECT ROW PATH: the ink picture's cell through the semantic table, its
// bytes written to PATH; their length, or the slot's negative code (nothing written).
void InkData(Session& session, const std::vector<std::wstring>& args) {
  session.EnsureData();
  void* block = nullptr;
  int32_t code = 0;
  SEM(InkGetCellData, session.instance(), args[0].c_str(), RowOf(args[1]), &block, &code);
  if (code < 0 || !block) {
    Print(Number(code < 0 ? code : -1));
    return;
  }
  uint32_t length = 0;
  memcpy(&length, block, sizeof length);
  bool written = false;
  HANDLE file = CreateFileW(args[2].c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    DWORD done = 0;
    written =
        WriteFile(file, static_cast<const char*>(block) + sizeof length, length, &done, nullptr) && done == length;
    written = CloseHandle(file) && written;
  }
  Print(written ? Number(length) : L"! cannot write " + args[2]);
}

// --ink-set OBJECT ROW PATH: the file's bytes become the ink picture's cell through the
// semantic table (the row marked changed); the slot's code, 1 when stored.
void InkSet(Session& session, const std::vector<std::wstring>& args) {
  const std::optional<std::string> bytes = ReadAll(args[2]);
  if (!bytes) {
    Print(L"! cannot read " + args[2]);
    return;
  }
  session.EnsureData();
  std::string block(sizeof(uint32_t), '\0');
  const uint32_t length = static_cast<uint32_t>(bytes->size());
  memcpy(block.data(), &length, sizeof length);
  block += *bytes;
  int32_t code = 0;
  SEM(InkSetCellData, session.instance(), args[0].c_str(), RowOf(args[1]), block.data(), 0, 0, &code);
  Print(Number(code));
}

// --blob-insert ROW COLUMN: a new OLE object of the column's table blob stored in the
// cell, the row marked changed: 0, or the negative code.
void BlobInsert(Session& session, const std::vector<std::wstring>& args) {
  auto insert = Need<GV_PFN_gvTableBlobInsert>("gvTableBlobInsert");
  if (!insert) return;
  session.EnsureData();
  Print(Number(insert(session.instance(), RowOf(args[0]), static_cast<int32_t>(ColumnOf(args[1])))));
}

// --blob-info ROW COLUMN: has object, is control, link kind and user type of the cell's
// object, tab-separated; "-" for none; the negative code for a bad row or column.
void BlobInfo(Session& session, const std::vector<std::wstring>& args) {
  auto info = Need<GV_PFN_gvTableBlobInfo>("gvTableBlobInfo");
  if (!info) return;
  session.EnsureData();
  wchar_t text[300] = {};
  const int32_t result = info(session.instance(), RowOf(args[0]), static_cast<int32_t>(ColumnOf(args[1])), text, 300);
  Print(result < 0 ? Number(result) : std::wstring(text));
}

// --ink-reset OBJECT START: the ink picture's cells from row START (0: all) drawn again
// (semantic slot 99): 1, or the slot's code.
void InkReset(Session& session, const std::vector<std::wstring>& args) {
  session.EnsureData();
  int32_t code = 0;
  SEM(InkResetCells, session.instance(), args[0].c_str(), RowOf(args[1]), &code);
  Print(Number(code));
}

// --ink-place OBJECT ROW: the row's ink control placed over its cell (semantic slot
// 105): 1, or the slot's code.
void InkPlace(Session& session, const std::vector<std::wstring>& args) {
  session.EnsureData();
  int32_t code = 0;
  SEM(InkPlaceCell, session.instance(), args[0].c_str(), RowOf(args[1]), nullptr, 0, 0, &code);
  Print(Number(code));
}

// A packed container result as its two signed halves, "0" for success.
std::wstring Halves(int32_t packed) {
  if (packed == 0) return L"0";
  return Number(static_cast<int16_t>(static_cast<uint32_t>(packed) >> 16)) + L" " +
         Number(static_cast<int16_t>(packed & 0xFFFF));
}

// --blob-activate ROW COLUMN [VERB]: the verb (0 by default) on the cell's object: CODE
// CLASS, "0" when it ran, -1 for a bad row or column, -2 when the text typed into the
// current cell is refused.
void BlobActivate(Session& session, const std::vector<std::wstring>& args) {
  auto activate = Need<GV_PFN_gvTableBlobActivate>("gvTableBlobActivate");
  if (!activate) return;
  session.EnsureData();
  long verb = 0;
  if (args.size() > 2 && !WholeNumber(args[2], &verb)) verb = 0;
  const int32_t result =
      activate(session.instance(), RowOf(args[0]), static_cast<int32_t>(ColumnOf(args[1])), static_cast<int32_t>(verb));
  Print(result == -1 || result == -2 ? Number(result) : Halves(result));
}

// --blob-control ROW COLUMN: the rectangle the cell's control is placed in ("L T R B"), or
// the result (0 no object, -1 bad row or column).
void BlobControl(Session& session, const std::vector<std::wstring>& args) {
  auto at = Need<GV_PFN_gvTableBlobControlAt>("gvTableBlobControlAt");
  if (!at) return;
  session.EnsureData();
  RECT rect = {};
  const int32_t result = at(session.instance(), RowOf(args[0]), static_cast<int32_t>(ColumnOf(args[1])), &rect);
  Print(result == 1
            ? Number(rect.left) + L" " + Number(rect.top) + L" " + Number(rect.right) + L" " + Number(rect.bottom)
            : Number(result));
}

// --blob-store ROW COLUMN: the cell's object stored into its file and its row: 0 or the
// code.
void BlobStore(Session& session, const std::vector<std::wstring>& args) {
  auto store = Need<GV_PFN_gvTableBlobStoreCell>("gvTableBlobStoreCell");
  if (!store) return;
  session.EnsureData();
  Print(Number(store(session.instance(), RowOf(args[0]), static_cast<int32_t>(ColumnOf(args[1])), 1)));
}

// --blob-file ROW COLUMN: the cell's temporary file and whether it exists (1 or 0),
// tab-separated; -2 without a cell, -1 for a bad row or column.
void BlobFile(Session& session, const std::vector<std::wstring>& args) {
  auto file = Need<GV_PFN_gvTableBlobCellFile>("gvTableBlobCellFile");
  if (!file) return;
  session.EnsureData();
  const int32_t row = RowOf(args[0]);
  const int32_t column = static_cast<int32_t>(ColumnOf(args[1]));
  const int32_t length = file(session.instance(), row, column, nullptr, 0);
  if (length < 0) {
    Print(Number(length));
    return;
  }
  std::vector<wchar_t> path(static_cast<size_t>(length) + 1, L'\0');
  file(session.instance(), row, column, path.data(), length + 1);
  std::wstring whole(path.data());
  const std::wstring opened = whole.size() >= MAX_PATH ? L"\\\\?\\" + whole : whole;
  Print(whole + L"\t" + (GetFileAttributesW(opened.c_str()) != INVALID_FILE_ATTRIBUTES ? L"1" : L"0"));
}

// --blob-release ROW COLUMN: the row's cell released (1, 0 without one); row 0 releases
// every cell and prints their number.
void BlobRelease(Session& session, const std::vector<std::wstring>& args) {
  auto release = Need<GV_PFN_gvTableBlobReleaseCell>("gvTableBlobReleaseCell");
  if (!release) return;
  session.EnsureData();
  Print(Number(release(session.instance(), RowOf(args[0]), static_cast<int32_t>(ColumnOf(args[1])))));
}

// --ole-command VERB: external slot 32 with the verb for the report's active object, then
// whether slot 31 gives the report's OLE manager (1 or 0), blank-separated.
void OleCommand(Session& session, const std::vector<std::wstring>& args) {
  HWND window = session.EnsureWindow();
  long verb = 0;
  if (!WholeNumber(args[0], &verb)) verb = 0;
  const int32_t done = EXT(OleActiveObjectCommand, window, static_cast<int32_t>(verb));
  void* manager = nullptr;
  const int32_t got = EXT(GetOleManager, window, &manager);
  void* again = nullptr;
  EXT(GetOleManager, window, &again);
  Print(Number(done) + L" " + Number(got && manager && manager == again ? 1 : 0));
}

// --pump MS: the thread's messages (posted ones, timers) dispatched for MS milliseconds, as
// a host's message loop does while it waits; prints nothing.
void PumpFor(Session&, const std::vector<std::wstring>& args) {
  long span = 0;
  if (!WholeNumber(args[0], &span) || span < 0) span = 0;
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(span);
  MSG message;
  for (;;) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    const ULONGLONG now = GetTickCount64();
    if (now >= end) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
  }
}

// --count-files PATTERN: the number of files a wildcard path finds (0 when none).
void CountFiles(Session&, const std::vector<std::wstring>& args) {
  int32_t count = 0;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(args[0].c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++count;
    while (FindNextFileW(search, &found));
    FindClose(search);
  }
  Print(Number(count));
}

const ToolOperation kOperations[] = {
    {L"--blob-read", 1, 1, BlobRead,
     "--blob-read ROW [COLUMN] reads the row's table-blob and ink cells from the database: 1, or 0 and the message"},
    {L"--blob-write", 1, 1, BlobWrite,
     "--blob-write ROW [COLUMN] writes the row's table-blob and ink cells to the database: 1, or 0 and the message"},
    {L"--blob-where", 2, 0, BlobWhere, "--blob-where ROW COLUMN  the column's key clause expanded for the row"},
    {L"--blob-set", 3, 0, BlobSet,
     "--blob-set ROW COLUMN PATH the file's bytes into the cell: 1, or the negative result"},
    {L"--blob-get", 3, 0, BlobGet, "--blob-get ROW COLUMN PATH writes the cell's bytes to PATH: their length, -2 null"},
    {L"--ink-data", 3, 0, InkData,
     "--ink-data OBJECT ROW PATH writes the ink picture's ink bytes to PATH: their length, or the negative code"},
    {L"--ink-set", 3, 0, InkSet,
     "--ink-set OBJECT ROW PATH the file's bytes become the ink picture's ink: 1, or the negative code"},
    {L"--blob-insert", 2, 0, BlobInsert,
     "--blob-insert ROW COLUMN a new OLE object of the column's table blob into the cell: 0, or the code"},
    {L"--blob-info", 2, 0, BlobInfo,
     "--blob-info ROW COLUMN has object, is control, link kind and user type of the cell's object, or -"},
    {L"--blob-activate", 2, 1, BlobActivate,
     "--blob-activate ROW COLUMN [VERB] runs the verb on the cell's OLE object: CODE CLASS, 0 when it ran"},
    {L"--blob-control", 2, 0, BlobControl,
     "--blob-control ROW COLUMN the rectangle of the cell's placed control, or 0 without object, -1"},
    {L"--blob-store", 2, 0, BlobStore, "--blob-store ROW COLUMN the cell's object stored into its row: 0 or the code"},
    {L"--blob-file", 2, 0, BlobFile,
     "--blob-file ROW COLUMN the cell's temporary file and 1 or 0 for whether it exists; -2 without a cell"},
    {L"--blob-release", 2, 0, BlobRelease,
     "--blob-release ROW COLUMN releases the cell (its object and file): 1 or 0; row 0 every cell, their number"},
    {L"--pump", 1, 0, PumpFor, "--pump MS dispatches the thread's messages for MS milliseconds; prints nothing"},
    {L"--count-files", 1, 0, CountFiles, "--count-files PATTERN the number of files the wildcard path finds"},
    {L"--ole-command", 1, 0, OleCommand,
     "--ole-command VERB external slot 32 with the verb, then 1 when slot 31 gives the report's OLE manager"},
    {L"--ink-reset", 2, 0, InkReset,
     "--ink-reset OBJECT START the ink picture's cells from row START (0 all) drawn again: 1, or the code"},
    {L"--ink-place", 2, 0, InkPlace,
     "--ink-place OBJECT ROW the row's ink control placed over its cell: 1, or the code"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
