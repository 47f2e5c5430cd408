// gvtool: drives the Gridvale engine as a host does, for the demo and black-box tests.
//
//   gvtool [--image] FILE [OPERATION]...
//     --image                FILE is a binary object image: loaded, not compiled
//     -s | --syntax          the source as the syntax writer gives it back
//     -d | --describe REQ    the describe answer
//     -m | --modify TEXT     the modify result: an empty line on success, else its error
//     --save-image PATH      writes the instance's binary object image: an empty line, or
//                            the reason it could not
//     --db INTERFACE CONNECT the report's own connection (CONNECT: an ODBC connection
//                            string, or connect parameters "ConnectString='...',...")
//     --arg VALUE            an argument of the next retrieve, converted by its declared
//                            type (NULL is a null value; list elements separated by ",")
//     -r | --retrieve        the retrieve's result, then the reason when nothing came
//     --filter TEXT          sets and applies the filter: rows in the filter buffer
//     --sort TEXT            sets the sort and sorts: 1 sorted, 0 nothing, -1 refused
//     --preview              from then on each statement the engine announces, as "SQL: "
//                            and the text, before it runs
//     (--db, --arg and --preview print nothing)
//     --insert ROW           inserts a row before ROW (0 appends): the new row's number
//     --delete ROW           deletes ROW: the result
//     --set ROW COLUMN VALUE sets an item by the column's type (NULL: null): the result
//     --accept ROW COLUMN TEXT  TEXT as if typed into the cell: the result, and the
//                            validation message on the same line when there is one
//     -u | --update          saves the changes: the result, then the reason on failure
//     --status ROW [COLUMN]  the row's status, or the item's
//     --exec TEXT            runs TEXT on a second connection of the tool's own (another
//                            user's change): the affected row count
//     (COLUMN is a column's name or number; rows count from 1)
//
// FILE is UTF-8, or UTF-16 with a byte-order mark; "-" reads standard input. Output is
// UTF-8; each operation prints its result and one line feed, in command-line order.
// Exit codes: 0 the report compiled (or its image loaded), 1 it did not (the compiler's error text on standard
// output), 2 a usage error.

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "control/instance_api.h"
#include "control/notify.h"
#include "control/row_ops.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/utf8.h"
#include "model/describe.h"
#include "model/gridvale.h"
#include "model/instance.h"
#include "model/image_format.h"
#include "model/modify.h"
#include "model/syntax_context.h"
#include "model/syntax_writer.h"
#include "rowdata/accept_text.h"
#include "rowdata/item_access.h"
#include "rowdata/retrieve_args.h"
#include "rowdata/retrieve_db.h"
#include "rowdata/row_edit.h"
#include "rowdata/save_changes.h"
#include "rowdata/table_data.h"

namespace {

constexpr int kExitCompiled = 0;
constexpr int kExitNotCompiled = 1;
constexpr int kExitUsage = 2;

struct Operation {
  enum Kind {
    Syntax, Describe, Modify, Database, Argument, Retrieve, Filter, Sort, Preview,
    Insert, Delete, Set, Accept, Update, Status, Exec, SaveImage
  } kind;
  std::wstring argument;
  std::wstring second;  // --db: the connection
  std::wstring third;   // --set, --accept: the value or text
};

int Usage(const char* problem) {
  if (problem) std::fprintf(stderr, "gvtool: %s\n", problem);
  std::fputs(
      "usage: gvtool [--image] FILE [OPERATION]...\n"
      "  --image                FILE is a binary object image (loaded, not compiled)\n"
      "  -s | --syntax          the source as the syntax writer gives it back\n"
      "  -d | --describe REQ    the describe answer\n"
      "  -m | --modify TEXT     the modify result (empty line on success, else its error)\n"
      "  --save-image PATH      writes the binary object image\n"
      "  --db INTERFACE CONNECT the report's own connection settings\n"
      "  --arg VALUE            an argument of the next retrieve (NULL: null)\n"
      "  -r | --retrieve        the retrieve's result\n"
      "  --filter TEXT          sets and applies the filter\n"
      "  --sort TEXT            sets the sort and sorts\n"
      "  --preview              prints each statement before it runs\n"
      "  --insert ROW           inserts a row before ROW (0 appends)\n"
      "  --delete ROW           deletes ROW\n"
      "  --set ROW COLUMN VALUE sets an item by the column's type (NULL: null)\n"
      "  --accept ROW COLUMN TEXT  TEXT as if typed into the cell\n"
      "  -u | --update          saves the changes\n"
      "  --status ROW [COLUMN]  the row's or the item's status\n"
      "  --exec TEXT            runs TEXT on a second connection (another user)\n"
      "FILE is UTF-8 or UTF-16 with a byte-order mark; - reads standard input.\n",
      stderr);
  return kExitUsage;
}

// The instance's binary object image into PATH: empty on success, else the reason.
std::wstring SaveImage(GVInstance* instance, const std::wstring& path) {
  uint32_t length = 0;
  void* image = gvObjectImageSave(instance, &length);
  if (!image) return L"the report has no image";
  FILE* out = _wfopen(path.c_str(), L"wb");
  bool written = out && std::fwrite(image, 1, length, out) == length;
  if (out && std::fclose(out) != 0) written = false;
  KcPoolFree(instance->pool, image);
  return written ? std::wstring() : L"cannot write " + path;
}

void Print(std::wstring_view text) {
  const std::string bytes = kxsupport::ToUtf8(text);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fputc('\n', stdout);
}

std::optional<std::string> ReadAll(const std::wstring& path) {
  FILE* in = stdin;
  if (path != L"-") {
    in = _wfopen(path.c_str(), L"rb");
    if (!in) return std::nullopt;
  } else {
    _setmode(_fileno(stdin), _O_BINARY);
  }
  std::string bytes;
  char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes.append(chunk, n);
  const bool failed = std::ferror(in) != 0;
  if (in != stdin) std::fclose(in);
  if (failed) return std::nullopt;
  return bytes;
}

// UTF-16 with its byte-order mark (either order), else UTF-8 with or without one.
std::optional<std::wstring> DecodeSource(const std::string& bytes) {
  auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    const bool little = at(0) == 0xFF;
    std::wstring text;
    text.reserve(bytes.size() / 2 - 1);
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<wchar_t>(little ? at(i) | (at(i + 1) << 8) : (at(i) << 8) | at(i + 1)));
    return text;
  }
  std::string_view utf8(bytes);
  if (utf8.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) utf8.remove_prefix(3);
  return kxsupport::FromUtf8(utf8);
}

// The describe answer; a report is given its data side (rows, name tables) before its
// first describe, as a host's window-less report has it.
std::wstring Describe(GVInstance* instance, const std::wstring& request, bool& dataReady) {
  if (!dataReady && instance->report) {
    instance->report->InitData();
    dataReady = true;
  }
  wchar_t* answer = Get_Describe(instance, request.c_str());
  if (!answer) return L"!";
  std::wstring result(answer);
  KcPoolFree(instance->pool, answer);
  return result;
}

// The modify result: empty on success, else the error text. The report is given its
// data side first, as for describe.
std::wstring Modify(GVInstance* instance, const std::wstring& text, bool& dataReady) {
  if (!dataReady && instance->report) {
    instance->report->InitData();
    dataReady = true;
  }
  if (!instance->report) return L"!";
  wchar_t* error = gvModify(instance->report, text.c_str());
  if (!error) return L"";
  std::wstring result(error);
  KcPoolFree(instance->pool, error);
  return result;
}

// --- rows: connection, retrieve, filter, sort ---------------------------------------

// What the row operations keep between one another.
struct RowSession {
  std::vector<std::wstring> arguments;  // for the next retrieve
};

bool g_preview = false;

LRESULT CALLBACK HostNotify(HWND, UINT, WPARAM wParam, LPARAM, void* hostObject, uint32_t) {
  auto* instance = static_cast<GVInstance*>(hostObject);
  if (g_preview && instance && HIWORD(wParam) == GV_NOTIFY_SQL_PREVIEW) {
    const auto* text = reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(instance->eventArgs[2]));
    Print(std::wstring(L"SQL: ") + (text ? text : L""));
  }
  return 0;
}

// The connect parameters of a --db connection: a plain ODBC connection string is put in
// quotes as the ConnectString parameter; parameters given as such pass unchanged.
std::wstring ConnectParameters(const std::wstring& connect) {
  if (_wcsnicmp(connect.c_str(), L"ConnectString=", 14) == 0) return connect;
  std::wstring quoted = L"ConnectString='";
  for (wchar_t c : connect) {
    if (c == L'\'') quoted += L'\'';
    quoted += c;
  }
  return quoted + L"'";
}

// Multi-line messages print line by line.
std::wstring Lines(std::wstring text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
    out += text[i];
  }
  return out;
}

void RowOperation(GVInstance* instance, const Operation& op, RowSession& rows, bool& dataReady) {
  if (!dataReady && instance->report) {
    instance->report->InitData();
    dataReady = true;
  }
  if (!instance->rowData) {
    if (op.kind == Operation::Retrieve || op.kind == Operation::Filter || op.kind == Operation::Sort) Print(L"!");
    return;
  }
  switch (op.kind) {
    case Operation::Database:
      gvSetConnectionSetting(instance, 1, op.argument.c_str());
      for (int n = 2; n <= 7; ++n) gvSetConnectionSetting(instance, n, L"");
      gvSetConnectionSetting(instance, 8, ConnectParameters(op.second).c_str());
      return;
    case Operation::Argument:
      rows.arguments.push_back(op.argument);
      return;
    case Operation::Preview:
      g_preview = true;
      instance->hostObject = instance;
      gvSetHostCallback(instance, &HostNotify, 0);
      return;
    case Operation::Retrieve: {
      GVRetrieveValues* arguments = nullptr;
      if (!rows.arguments.empty()) {
        int bad = 0;
        arguments = gvRetrieveArgsFromTexts(instance, rows.arguments, &bad);
        rows.arguments.clear();
        if (!arguments) {
          Print(L"-1");
          Print(L"Argument " + std::to_wstring(bad) + L" is no value of its declared type.");
          return;
        }
      }
      const int32_t result = gvReportRetrieve(instance->report, 0, arguments);
      if (arguments) gvFreeRetrieveArgs(instance, arguments);
      Print(std::to_wstring(result));
      if (result < 0)
        if (const wchar_t* message = gvLastRetrieveMessage(instance)) Print(Lines(message));
      return;
    }
    case Operation::Filter:
      if (gvReportSetFilterText(instance->report, op.argument.c_str()) != 0) {
        Print(L"-1");
        return;
      }
      Print(std::to_wstring(gvReportFilter(instance->report)));
      return;
    case Operation::Sort:
      if (gvReportSetSortText(instance->report, op.argument.c_str()) != 1) {
        Print(L"-1");
        return;
      }
      Print(std::to_wstring(gvReportSort(instance->report)));
      return;
    default:
      return;
  }
}

// --- rows: insert, delete, set, accept, update, status, another user's statement ------

// A column by name (any case) or number; 0 when there is none.
int ColumnOf(GVInstance* instance, const std::wstring& text) {
  const GVTableData* data = instance->rowData;
  wchar_t* end = nullptr;
  const long number = wcstol(text.c_str(), &end, 10);
  if (!text.empty() && end && *end == L'\0') return number >= 1 && number <= data->ColumnCount() ? number : 0;
  for (int c = 1; c <= data->ColumnCount(); ++c)
    if (data->columns[c].name && _wcsicmp(data->columns[c].name, text.c_str()) == 0) return c;
  return 0;
}

int32_t RowOf(const std::wstring& text) {
  wchar_t* end = nullptr;
  const long row = wcstol(text.c_str(), &end, 10);
  return !text.empty() && end && *end == L'\0' ? static_cast<int32_t>(row) : -1;
}

// A typed set: the text converted by the column's type (NULL stores null).
int SetItem(GVInstance* instance, int32_t row, int column, const std::wstring& text) {
  GVTableData* data = instance->rowData;
  if (column < 1) return GV_ITEM_BAD_COLUMN;
  const int type = data->columns[column].type;
  const bool number = type == GV_COL_NUMBER || type == GV_COL_REAL || type == GV_COL_LONG || type == GV_COL_ULONG;
  const int valueType = type == GV_COL_TIMESTAMP ? GV_COL_CHAR : number ? GV_COL_NUMBER : type;
  if (text == L"NULL") return gvItemSetNull(data, instance, 0, valueType, row, column);
  if (valueType == GV_COL_CHAR) return gvItemSetTyped(data, instance, 0, valueType, row, column, text.c_str());
  void* value = nullptr;
  if (!gvRetrieveValueFromText(instance, valueType, text, &value)) return GV_ITEM_BAD_TYPE;
  const int result = gvItemSetTyped(data, instance, 0, valueType, row, column, value);
  KcPoolFree(instance->pool, value);
  return result;
}

std::wstring RowStatusName(int status) {
  switch (status) {
    case GV_ROWSTATUS_NOT_MODIFIED: return L"notmodified";
    case GV_ROWSTATUS_MODIFIED: return L"datamodified";
    case GV_ROWSTATUS_NEW: return L"new";
    case GV_ROWSTATUS_NEW_MODIFIED: return L"newmodified";
    default: return std::to_wstring(status);
  }
}

// TEXT run by a connection of the tool's own, with the report's connection settings,
// committed at once: the affected row count, or -1 and the database's message.
std::wstring Exec(GVInstance* instance, const std::wstring& text) {
  const GVTableData* data = instance->rowData;
  auto setting = [&](int n) { return data->connection[n - 1] ? data->connection[n - 1] : L""; };
  std::wstring params = setting(8);
  params += L",AutoCommit=1";
  KCPOOL pool = KcPoolCreate(0);
  KcDbTransaction* t = nullptr;
  std::wstring result;
  KcDbTransInit(pool, setting(1), setting(4), setting(2), setting(3), params.c_str(), 0, &t);
  if (t && t->errorCode == 0) KcDbConnect(t, setting(5), setting(6), setting(7), 0);
  if (t && t->errorCode == 0 && KcDbExecImmediate(t, text.c_str()) && t->errorCode == 0)
    result = std::to_wstring(KcDbRowCount(t));
  else
    result = L"-1 " + std::wstring(t ? t->message : L"no connection");
  if (t) KcDbTransFree(t);
  KcPoolDestroy(pool);
  return result;
}

void EditOperation(GVInstance* instance, const Operation& op, bool& dataReady) {
  if (!dataReady && instance->report) {
    instance->report->InitData();
    dataReady = true;
  }
  if (!instance->rowData) {
    Print(L"!");
    return;
  }
  GVTableData* data = instance->rowData;
  switch (op.kind) {
    case Operation::Insert:
      Print(std::to_wstring(gvInsertRow(instance, RowOf(op.argument), 0, 0)));
      return;
    case Operation::Delete:
      Print(std::to_wstring(gvDeleteRow(instance, RowOf(op.argument), 0)));
      return;
    case Operation::Set:
      Print(std::to_wstring(SetItem(instance, RowOf(op.argument), ColumnOf(instance, op.second), op.third)));
      return;
    case Operation::Accept: {
      const int column = ColumnOf(instance, op.second);
      const int result = column ? gvAcceptItemText(instance, RowOf(op.argument) - 1, column, op.third.c_str()) : -1;
      const wchar_t* message = result == 0 ? gvLastItemError(instance) : nullptr;
      Print(std::to_wstring(result) + (message ? L" " + Lines(message) : L""));
      return;
    }
    case Operation::Update: {
      const int result = gvReportUpdate(instance, 1);
      Print(std::to_wstring(result));
      if (result != 0 && data->lastErrorText && *data->lastErrorText) Print(Lines(data->lastErrorText));
      return;
    }
    case Operation::Status: {
      const int32_t row = RowOf(op.argument);
      if (op.second.empty()) {
        Print(RowStatusName(gvItemRowStatus(data, instance, 0, row)));
        return;
      }
      const int result = gvItemIsModified(data, instance, 0, row, ColumnOf(instance, op.second));
      Print(result == 1 ? L"datamodified" : result == 0 ? L"notmodified" : std::to_wstring(result));
      return;
    }
    case Operation::Exec:
      Print(Exec(instance, op.argument));
      return;
    default:
      return;
  }
}

// Parses the editing operations at argv[i]: 1 taken (i moved to its last argument), 0 not
// one of them, -1 an argument missing.
int ParseEditOperation(int argc, wchar_t** argv, int& i, std::vector<Operation>& operations) {
  const std::wstring_view a = argv[i];
  auto take = [&](Operation::Kind kind, int count) -> int {
    if (i + count >= argc) return -1;
    Operation op{kind, {}, {}, {}};
    if (count >= 1) op.argument = argv[i + 1];
    if (count >= 2) op.second = argv[i + 2];
    if (count >= 3) op.third = argv[i + 3];
    operations.push_back(op);
    i += count;
    return 1;
  };
  if (a == L"--insert") return take(Operation::Insert, 1);
  if (a == L"--delete") return take(Operation::Delete, 1);
  if (a == L"--set") return take(Operation::Set, 3);
  if (a == L"--accept") return take(Operation::Accept, 3);
  if (a == L"-u" || a == L"--update") return take(Operation::Update, 0);
  if (a == L"--exec") return take(Operation::Exec, 1);
  if (a == L"--status") {
    // The column is optional: the next argument counts when it is not an operation.
    const bool column = i + 2 < argc && argv[i + 2][0] != L'-';
    return take(Operation::Status, column ? 2 : 1);
  }
  return 0;
}

std::wstring WriteSyntax(GVInstance* instance) {
  wchar_t* text = gvWriteReportSyntax(instance, nullptr);
  if (!text) return L"!";
  std::wstring result(text);
  KcPoolFree(instance->pool, text);
  return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  const bool fromImage = argc >= 2 && std::wstring_view(argv[1]) == L"--image";
  const int first = fromImage ? 2 : 1;
  if (argc < first + 1) return Usage(nullptr);
  const std::wstring file = argv[first];
  std::vector<Operation> operations;
  for (int i = first + 1; i < argc; ++i) {
    const std::wstring_view a = argv[i];
    if (a == L"-s" || a == L"--syntax") {
      operations.push_back({Operation::Syntax, {}});
    } else if (a == L"--save-image") {
      if (i + 1 >= argc) return Usage("an operation lacks its argument");
      operations.push_back({Operation::SaveImage, argv[++i]});
    } else if (a == L"-d" || a == L"--describe" || a == L"-m" || a == L"--modify") {
      if (i + 1 >= argc) return Usage("an operation lacks its argument");
      const bool describe = a == L"-d" || a == L"--describe";
      operations.push_back({describe ? Operation::Describe : Operation::Modify, argv[++i]});
    } else if (a == L"-r" || a == L"--retrieve" || a == L"--preview") {
      operations.push_back({a == L"--preview" ? Operation::Preview : Operation::Retrieve, {}, {}});
    } else if (a == L"--arg" || a == L"--filter" || a == L"--sort") {
      if (i + 1 >= argc) return Usage("an operation lacks its argument");
      const Operation::Kind kind = a == L"--arg" ? Operation::Argument : a == L"--filter" ? Operation::Filter : Operation::Sort;
      operations.push_back({kind, argv[++i], {}});
    } else if (a == L"--db") {
      if (i + 2 >= argc) return Usage("--db takes an interface and a connection");
      operations.push_back({Operation::Database, argv[i + 1], argv[i + 2]});
      i += 2;
    } else if (int parsed = ParseEditOperation(argc, argv, i, operations); parsed != 0) {
      if (parsed < 0) return Usage("an operation lacks its argument");
    } else {
      return Usage("unknown operation");
    }
  }

  const auto bytes = ReadAll(file);
  if (!bytes) {
    std::fprintf(stderr, "gvtool: cannot read %s\n", kxsupport::ToUtf8(file).c_str());
    return kExitNotCompiled;
  }
  KcSetQuiet(1);  // a tool never waits on a message box
  GVInstance* instance = nullptr;
  if (fromImage) {
    wchar_t refusal[256] = {};
    instance = gvObjectImageLoad(bytes->data(), bytes->size(), nullptr, refusal, 256);
    if (!instance) {
      Print(refusal);
      return kExitNotCompiled;
    }
  } else {
    const auto source = DecodeSource(*bytes);
    if (!source) {
      Print(L"the file is neither UTF-8 nor UTF-16 with a byte-order mark");
      return kExitNotCompiled;
    }
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(source->c_str(), error, nullptr, nullptr);
    if (!instance) {
      Print(error);
      return kExitNotCompiled;
    }
  }
  bool dataReady = false;
  RowSession rows;
  for (const Operation& op : operations) {
    switch (op.kind) {
      case Operation::Syntax:
        Print(WriteSyntax(instance));
        break;
      case Operation::Describe:
        Print(Describe(instance, op.argument, dataReady));
        break;
      case Operation::Modify:
        Print(Modify(instance, op.argument, dataReady));
        break;
      case Operation::SaveImage:
        Print(SaveImage(instance, op.argument));
        break;
      case Operation::Database:
      case Operation::Argument:
      case Operation::Retrieve:
      case Operation::Filter:
      case Operation::Sort:
      case Operation::Preview:
        RowOperation(instance, op, rows, dataReady);
        break;
      case Operation::Insert:
      case Operation::Delete:
      case Operation::Set:
      case Operation::Accept:
      case Operation::Update:
      case Operation::Status:
      case Operation::Exec:
        EditOperation(instance, op, dataReady);
        break;
    }
  }
  gvDestroyInstance(instance);
  return kExitCompiled;
}
