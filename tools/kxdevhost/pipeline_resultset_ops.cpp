// kxdevhost --pipeline-resultset: the pipeline painter's call of the result set
// description dialog, over a state made from the command line. --dlg modify-resultset: the
// same dialog over the open painter's report.
#include "pipeline_resultset_ops.h"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "gvdesign/gvdesign_dialogs.h"
#include "host_ops.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "painter_ops.h"

namespace kxdevhost {

namespace {

// Runs the result set description dialog in one of two ways and prints what it returns. With --dlg
// modify-resultset the dialog works on the frame of the last painter opened. Otherwise the column
// text is parsed into these records, which are then copied field by field into a GvPipelineTable
// that the dialog receives through a GvPipelineState. The table borrows its strings from the
// records, so they have to outlive the call.
struct Column {
  std::wstring name, type;
  int32_t length = 0, decimals = 0, typeId = 0;
};

}  // namespace

// For --dlg, `next` is checked against the argument count before the word is read, so a trailing
// --dlg yields false.
bool IsPipelineResultSetOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next) {
  return name == L"--pipeline-resultset" ||
         (name == L"--dlg" && next < args.size() && args[next] == L"modify-resultset");
}

void PipelineResultSetOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next) {
  if (name == L"--dlg") {
    // Steps over "modify-resultset", which IsPipelineResultSetOperation has already matched.
    ++next;
    HWND frame = PainterFrame();
    if (!frame) {
      HostLine(L"no painter");
      return;
    }
    auto dialog = reinterpret_cast<pgvModifyReportResultSetDialogFn>(
        reinterpret_cast<void*>(PainterExport("pgvModifyReportResultSetDialog")));
    HostLine(std::to_wstring(dialog(frame)));
    return;
  }
  const std::wstring columnText = TakeArgument(args, next, L"NAME:TYPE:LEN:DEC,...");
  const std::wstring procedure = HasArgument(args, next) ? TakeArgument(args, next, L"PROCEDURE") : L"";
  std::vector<Column> columns;
  // An empty text or "-" leaves the list empty, and the dialog then starts from a table of zero
  // columns.
  if (!columnText.empty() && columnText != L"-") {
    for (const std::wstring& item : SplitText(columnText, L',')) {
      const std::vector<std::wstring> fields = SplitText(item, L':');
      if (fields.size() != 4 && fields.size() != 5)
        Fail(L"--pipeline-resultset: a column is NAME:TYPE:LEN:DEC[:ID], not " + item);
      // "id:long:4:0" gives length 4, decimals 0 and type id 0; a fifth field, as in
      // "id:long:4:0:7", sets the type id to 7. _wtoi turns text that is not a number into 0.
      columns.push_back({fields[0], fields[1], _wtoi(fields[2].c_str()), _wtoi(fields[3].c_str()),
                         fields.size() == 5 ? _wtoi(fields[4].c_str()) : 0});
    }
  }
  SyIdeContext* ide = SyGetIdeContext();
  KCPOOL pool = KcPoolCreate(0);
  std::vector<std::wstring> texts;
  const size_t bytes = 422 + sizeof(GvPipelineColumn) * columns.size();
  // The table ends in its column array, so the block is sized for the actual count; zero filling
  // leaves every field not set below at 0 or null.
  std::vector<unsigned char> block(bytes, 0);
  auto* source = reinterpret_cast<GvPipelineTable*>(block.data());
  source->columnCount = static_cast<int16_t>(columns.size());
  source->procedure = procedure.empty() ? nullptr : const_cast<wchar_t*>(procedure.c_str());
  for (size_t i = 0; i < columns.size(); ++i) {
    GvPipelineColumn& out = source->columns[i];
    out.name = const_cast<wchar_t*>(columns[i].name.c_str());
    out.typeName = const_cast<wchar_t*>(columns[i].type.c_str());
    out.length = columns[i].length;
    out.decimals = columns[i].decimals;
    out.typeId = columns[i].typeId;
  }
  GvPipelineState state;
  // Zeroing makes `result` null beforehand, so the test after the call finds a table only if one
  // was stored.
  memset(&state, 0, sizeof state);
  state.pool = pool;
  state.connection = ide ? ide->transaction : nullptr;
  state.source = source;
  auto modify = reinterpret_cast<pgvModifyResultSetFn>(reinterpret_cast<void*>(PainterExport("pgvModifyResultSet")));
  const int32_t result = modify(ide, ide ? ide->mainWindow : nullptr, L"Pipeline", &state);
  HostLine(std::to_wstring(result));
  // Printed before KcPoolDestroy, since the dialog was given this pool to work with.
  if (const GvPipelineTable* made = state.result) {
    HostLine(L"procedure " + EscapedText(made->procedure));
    // The arguments editor's list: a 16-bit count (twice), then 460-byte entries, each
    // starting with its name.
    if (const auto* arguments = static_cast<const unsigned char*>(made->arguments)) {
      int16_t count = 0;
      // Entry i starts at byte 4 + 460 * i, so the third name (i = 2) is at 924.
      memcpy(&count, arguments, sizeof count);
      for (int i = 0; i < count; ++i)
        HostLine(L"argument " + std::wstring(reinterpret_cast<const wchar_t*>(arguments + 4 + 460 * i)));
    }
    for (int i = 0; i < made->columnCount; ++i) {
      const GvPipelineColumn& column = made->columns[i];
      HostLine(L"column " + EscapedText(column.name) + L" " + EscapedText(column.typeName) + L" " +
               std::to_wstring(column.length) + L" " + std::to_wstring(column.decimals));
      if (column.typeId != 0) HostLine(L"type id " + std::to_wstring(column.typeId));
    }
  }
  KcPoolDestroy(pool);
}

}  // namespace kxdevhost
