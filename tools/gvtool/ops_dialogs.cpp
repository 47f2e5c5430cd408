// The report's built-in dialogs: a script that answers them, and the operations that
// open the filter, sort and expression dialogs.
#include <mutex>

#include "kxsupport/dialog_script.h"
#include "session.h"

namespace gvtool {
namespace {

// The watcher of --dialog, alive for the rest of the run.
std::unique_ptr<kxsupport::DialogScript> g_script;
std::mutex g_printing;

// --dialog SCRIPT: the instance may show its dialogs, and the watcher answers them.
void Dialog(Session& session, const std::vector<std::wstring>& args) {
  if (!session.EnsureWindow()) {
    Print(L"the control window could not be made");
    return;
  }
  // The suppression bit is the report's nouserprompt.
  session.Modify(L"gridvale.nouserprompt=no");
  g_script.reset();
  g_script = std::make_unique<kxsupport::DialogScript>(args[0], [](const std::wstring& line) {
    std::lock_guard<std::mutex> hold(g_printing);
    Print(line);
  });
}

// --filter-dialog: a null filter text (the dialog gives it), then the filter applied.
void FilterDialog(Session& session, const std::vector<std::wstring>&) {
  session.EnsureData();
  int32_t set = 0;
  SEM(SetFilter, session.instance(), nullptr, &set);
  const int32_t filtered = set < 0 ? set : SEM(Filter, session.instance());
  Print(Number(set) + L"\t" + Number(filtered));
}

// --sort-dialog: a null sort text (the dialog gives it), then the sort applied.
void SortDialog(Session& session, const std::vector<std::wstring>&) {
  session.EnsureData();
  int32_t set = 0, sorted = 0;
  SEM(SetSort, session.instance(), nullptr, &set);
  if (set >= 0) SEM(Sort, session.instance(), &sorted);
  else sorted = set;
  Print(Number(set) + L"\t" + Number(sorted));
}

// --expression-dialog TEXT: the "Modify Expression" dialog started with TEXT.
void ExpressionDialog(Session& session, const std::vector<std::wstring>& args) {
  if (!session.EnsureWindow()) {
    Print(L"the control window could not be made");
    return;
  }
  std::wstring start = args[0];
  wchar_t* expression = start.data();
  int32_t status = 0;
  EXT(ExpressionDialog, session.instance(), session.frame(), 0, 0, &expression, &status);
  std::wstring text;
  if (expression == start.data()) text = start;
  else if (expression) text = TakeText(session.instance(), expression);
  Print(Number(status) + L"\t" + text);
}

// --save-as-dialog [TYPE]: the rows saved where the user chooses (semantic 194, TYPE and
// the --save-flags proposed): the result, the type, the flags and the file, tab-separated.
void SaveAsDialog(Session& session, const std::vector<std::wstring>& args) {
  if (!session.EnsureWindow()) {
    Print(L"the control window could not be made");
    return;
  }
  session.EnsureData();
  long proposed = 0;
  if (!args.empty() && !WholeNumber(args[0], &proposed)) {
    Print(L"! bad number " + args[0]);
    return;
  }
  int32_t type = static_cast<int32_t>(proposed), flags = session.saveFlags, out = 0;
  wchar_t name[260] = {};
  SEM(SaveAsDialog, session.instance(), &type, name, &flags, &out);
  Print(Number(out) + L"\t" + Number(type) + L"\t" + Number(flags) + L"\t" + name);
}

// --import-dialog: the rows of the file the user chooses in the import dialog (semantic
// 75 without a file name): the number imported, or the negative code.
void ImportDialog(Session& session, const std::vector<std::wstring>&) {
  if (!session.EnsureWindow()) {
    Print(L"the control window could not be made");
    return;
  }
  session.EnsureData();
  int32_t result = 0;
  SEM(ImportFile, session.instance(), 4, nullptr, &result);
  Print(Number(result));
}

const ToolOperation kOperations[] = {
    {L"--dialog", 1, 0, Dialog,
     "--dialog SCRIPT        lets the report show its dialogs and answers them: parts (|) of steps (;)\n"
     "                       ID=TEXT, ID (click), ?ID (print the text)"},
    {L"--filter-dialog", 0, 0, FilterDialog, "--filter-dialog        asks the filter by its dialog and applies it"},
    {L"--sort-dialog", 0, 0, SortDialog, "--sort-dialog          asks the sort by its dialog and applies it"},
    {L"--expression-dialog", 1, 0, ExpressionDialog,
     "--expression-dialog TEXT  the Modify Expression dialog: the status, a tab, the expression"},
    {L"--save-as-dialog", 0, 1, SaveAsDialog,
     "--save-as-dialog [TYPE]  saves the rows where the save-as dialog says: result, type, flags and file"},
    {L"--import-dialog", 0, 0, ImportDialog,
     "--import-dialog        imports the file the import dialog gives: the rows imported, or the negative code"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
