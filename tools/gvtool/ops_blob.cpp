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
    {L"--ink-reset", 2, 0, InkReset,
     "--ink-reset OBJECT START the ink picture's cells from row START (0 all) drawn again: 1, or the code"},
    {L"--ink-place", 2, 0, InkPlace,
     "--ink-place OBJECT ROW the row's ink control placed over its cell: 1, or the code"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
