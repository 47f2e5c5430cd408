// The painter's file commands: the report-file chooser, Open File, Save As File and the
// HTML preview.
#include "shell/file_commands.h"

#include <shellapi.h>

#include <cwchar>
#include <cwctype>
#include <string>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_dialogs.h"
#include "layout/query_save.h"
#include "layout/report_loader.h"
#include "shell/painter.h"
#include "sourcewriter/save_report.h"

namespace {

// Gets a file name from one shared chooser and hands it to the painter to load or save, or has the
// preview write a temporary file and opens that. The chooser's name buffer works both ways: on
// entry it may hold a keyword that selects the kind of file, on return it holds the chosen path.
// Each command gives up with 0 when there is no painter or no context.
std::wstring LoadText(UINT id) {
  wchar_t text[512] = L"";
  LoadStringW(kxgvd::Module(), id, text, 512);
  return text;
}

// A filter of the string table ("description\tpattern\t...") in the dialog's form
// ("description|pattern|...").
std::wstring Filter(std::initializer_list<UINT> ids) {
  // The texts are joined without a separator, so each needs its own closing tab. Tabs at the end
  // are cut before the rest become bars: "A\t*.a\t" gives "A|*.a".
  std::wstring filter;
  for (UINT id : ids) filter += LoadText(id);
  while (!filter.empty() && filter.back() == L'\t') filter.pop_back();
  for (wchar_t& c : filter)
    if (c == L'\t') c = L'|';
  return filter;
}

// Compares without regard to case and needs both texts to end together, so "wsdl" does not match
// "wsdlx". A null first text matches nothing.
bool Same(const wchar_t* a, const wchar_t* b) {
  if (!a) return false;
  for (; *a && *b; ++a, ++b)
    if (towlower(*a) != towlower(*b)) return false;
  return *a == *b;
}

}  // namespace

// The buffer must have room for length + 1 characters, because the terminator goes to
// name[length]. When the dialog is cancelled, name keeps what it held.
int pgvChooseDataSourceFile(GvPainterContext* context, wchar_t* name, int length, int xml, HWND owner) {
  if (!name || length <= 0) return 0;
  KcFileDialogRequest request{};
  request.owner = owner ? owner : context ? context->viewWindow : nullptr;
  std::wstring title, filter, extension;
  if (Same(name, L"wsdl")) {
    title = LoadText(8531);
    filter = Filter({8530});
    extension = L"wsdl";
  } else if (Same(name, L"assembly")) {
    title = LoadText(8532);
    filter = Filter({8533});
    extension = L"dll";
  } else {
    title = LoadText(3786);
    filter = xml ? Filter({3728, 3980}) : Filter({3728});
    extension = L"qfr";
    request.save = xml ? 1 : 0;
  }
  // The request only borrows these pointers, so the three strings must live until the dialog has
  // returned.
  request.title = title.c_str();
  request.filter = filter.c_str();
  request.defaultExtension = extension.c_str();
  request.filterIndex = 1;
  std::wstring answer(static_cast<size_t>(length) + 1, L'\0');
  if (!KcFileDialog(&request, answer.data(), length + 1) || !answer[0]) return 0;
  wcsncpy(name, answer.c_str(), static_cast<size_t>(length));
  name[length] = L'\0';
  return 1;
}

int pgvDisplayFile(const wchar_t* path) {
  if (!path || !*path) return 0;
  wchar_t answer[8] = L"";
  int ok = 0;
  // A dialog answer given here replaces the real launch, and its ok value becomes the result.
  if (KcDialogAsk(L"display-file", path, answer, 8, &ok)) return ok ? 1 : 0;
  if (KcIsQuiet()) return 0;
  // ShellExecuteW reports success with a value above 32.
  return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", path, nullptr, nullptr, SW_SHOWNORMAL)) > 32 ? 1 : 0;
}

namespace gvd {

int OpenFileCommand(CKXWS_GridvalePainter* painter) {
  GvPainterContext* context = painter ? painter->context() : nullptr;
  if (!context) return 0;
  // Tab-order editing is ended before the save question, so the canvas is out of that mode when
  // the report is saved or replaced.
  if (context->tabOrderEditing) {
    if (context->canvas) kxDrawStopTab(context->canvas);
    context->tabOrderEditing = 0;
  }
  // A nonzero answer stops the command before a file is chosen, and the current report stays.
  if (pgvQuerySave(context)) return 0;
  wchar_t name[GV_FILE_NAME_ROOM + 1] = L"";
  if (pgvChooseDataSourceFile(context, name, GV_FILE_NAME_ROOM, 0, nullptr)) {
    if (pgvReloadReport(context, name, GV_RELOAD_FILE) != 0) return 0;
    painter->RefreshTitle(context->displayName);
    painter->Publish(35044, nullptr);
    return 1;
  }
  // Cancelling with no report loaded leaves the painter nothing to show, so its frame's parent is
  // asked to close; the message is posted and handled after this command has returned.
  if (!context->reportLoaded && painter->frame()) PostMessageW(GetParent(painter->frame()), WM_CLOSE, 0, 0);
  return 0;
}

int SaveAsFileCommand(CKXWS_GridvalePainter* painter) {
  GvPainterContext* context = painter ? painter->context() : nullptr;
  if (!context) return 0;
  GvOpenRequest request{};
  // The dialog starts from the report's own file name.
  wcsncpy(request.path, (context->flags & GVF_NOT_ENTRY) ? context->displayName : L"", 259);
  request.path[259] = L'\0';
  if (!pgvChooseDataSourceFile(context, request.path, 259, 1, nullptr)) {
    SyStatusText(context->ide, kxgvd::Module(), 3600, 0);
    return 0;
  }
  request.recordKind = GV_RECORD_KIND;
  const int saved = painter->SaveAs(&request);
  // The title is refreshed whatever the result of the save.
  painter->RefreshTitle(context->displayName);
  return saved;
}

int HtmlPreviewCommand(CKXWS_GridvalePainter* painter) {
  if (!painter || !painter->context()) return 0;
  HWND preview = reinterpret_cast<HWND>(static_cast<intptr_t>(painter->Publish(35018, nullptr)));
  if (!preview || !IsWindow(preview)) return 0;
  wchar_t folder[MAX_PATH + 1] = L"";
  // GetTempPathW answers the needed size when the buffer is too small, hence the upper check. Its
  // path ends in a backslash, so the file name can follow directly.
  const DWORD got = GetTempPathW(MAX_PATH, folder);
  if (!got || got > MAX_PATH) return 0;
  std::wstring path = std::wstring(folder) + L"gvhtml.htm";
  if (path.size() > 260) return 0;
  // The preview writes its HTML to the path of the record.
  struct {
    int32_t first, second;
    const wchar_t* path;
  } record{16, 8, path.c_str()};
  // Sent, not posted: the record and the path are locals that must last until the preview is done,
  // and the file has to be written before it is displayed.
  SendMessageW(preview, 1305, 0, reinterpret_cast<LPARAM>(&record));
  pgvDisplayFile(path.c_str());
  return 1;
}

}  // namespace gvd
