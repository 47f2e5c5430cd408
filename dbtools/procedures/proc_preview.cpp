// The data preview of a procedure's result set (commands 1682 grid, 1688 tabular and 1690
// freeform): a report over "1 execute owner.name;N args" handed to the painter.
#include <cwchar>
#include <string>
#include <vector>

#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "procedures/procedure_nodes.h"
#include "procedures/procedure_support.h"

namespace kxdb {

using namespace procedures;

namespace {

// Previews a stored procedure's result set by turning the selected tree node into an execute
// statement, a report and a request to the painter. Preview checks the node, lists the procedure's
// arguments and writes them both into the statement and into a retrieval argument block. The
// syntax built from these, with a style text found through gvdesign.dll, becomes a report object
// that is published in a preview request. The PreviewRetrieve profile setting is changed along the
// way and rewritten before the method ends, so the order of those writes matters.
constexpr UINT kResultsTitle = 8341;
// The style function receives no buffer length, so this size is a contract with it; a smaller
// buffer could be overrun.
constexpr int kStyleTextChars = 1024;

// The retrieval argument type of a database-interface type.
uint8_t ArgumentType(int32_t hostType) {
  // Types 1, 2 and 14 share argument type 3. A type without a case becomes 1, so a new one needs
  // its own case unless 1 suits it.
  switch (hostType) {
    case 1:
    case 2:
    case 14:
      return 3;
    case 4:
      return 11;
    case 7:
      return 7;
    case 8:
      return 9;
    case 9:
      return 5;
    default:
      return 1;
  }
}

// gvdesign's default report source of a presentation style, found by name in gvdesign.dll:
// 1, or 0 with an empty text; `text` holds 1024 characters.
using PreviewStyleFn = int32_t(__stdcall*)(SyIdeContext* ide, int32_t style, wchar_t* text, HWND parent);

int32_t PreviewStyle(SyIdeContext* ide, int32_t style, wchar_t* text, HWND parent) {
  // GetModuleHandleW neither loads the DLL nor takes a reference. If gvdesign.dll is not already
  // in the process, the handle is null and the result is 0.
  HMODULE design = GetModuleHandleW(L"gvdesign.dll");
  auto function =
      design != nullptr
          ? reinterpret_cast<PreviewStyleFn>(reinterpret_cast<void*>(GetProcAddress(design, "pgvPreviewStyle")))
          : nullptr;
  return function != nullptr ? function(ide, style, text, parent) : 0;
}

// Takes off one leading @ only: "@id" gives "id", "@@x" gives "@x", and an empty name stays empty.
std::wstring Unprefixed(const std::wstring& name) { return !name.empty() && name[0] == L'@' ? name.substr(1) : name; }

}  // namespace

int CKXDS_ProcTreeView::Preview(int command, HWND tree) {
  if (tree == nullptr) return 0;
  auto caret = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (caret == nullptr) return 0;
  TVITEMW item = {};
  item.mask = TVIF_PARAM | TVIF_IMAGE | TVIF_HANDLE;
  item.hItem = caret;
  // The image is checked before lParam is used, because only an item with one of this view's
  // images is taken to carry a KcDbProcedure.
  if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) || !OwnImage(item.iImage)) return 0;
  auto* entry = reinterpret_cast<KcDbProcedure*>(item.lParam);
  KcDbTransaction* t = Transaction(connection_);
  if (entry == nullptr || entry->name == nullptr || t == nullptr) return 0;

  WaitCursor wait;
  KCLIST arguments = nullptr;
  if (!KcDbListProcedureArgs(t, entry, &arguments) || t->errorCode < 0) {
    KcDbResetError(t);
    return 0;
  }
  // The retrieval statement and, with arguments, their block.
  std::wstring statement = L"1 execute ";
  if (entry->owner != nullptr) statement += std::wstring(entry->owner) + L".";
  statement += std::wstring(entry->name) + L";" + std::to_wstring(entry->number) + L" ";
  std::vector<const KcDbProcedureArg*> args;
  // The vector holds pointers into the argument list, not copies, so it may be used only until the
  // list is freed below.
  for (void* a = KcListFirst(arguments); a != nullptr; a = KcListNext(arguments))
    args.push_back(static_cast<const KcDbProcedureArg*>(a));
  // For owner dbo, name get_order, number 1 and arguments @id and @day, the text becomes "1
  // execute dbo.get_order;1 @id = :id, @day = :day". The retrieval argument loses its @, the
  // procedure's parameter keeps it.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::wstring name = args[i]->name != nullptr ? args[i]->name : L"";
    if (i > 0) statement += L", ";
    statement += name + L" = :" + Unprefixed(name);
  }
  std::vector<uint8_t> block;
  // At most 32766 arguments are described. With none or more than that the block stays empty and
  // the syntax builder gets a null list.
  if (!args.empty() && args.size() < 0x7FFF) {
    block.assign(GV_SQLARG_LIST_SIZE(args.size()), 0);
    auto* list = reinterpret_cast<GV_SqlArgumentList*>(block.data());
    list->reserved = list->count = static_cast<uint16_t>(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
      // Names are stored without @ to match the :name markers in the statement, and are cut to 127
      // characters plus the terminator.
      CopyInline(list->entries[i].name, 128, Unprefixed(args[i]->name != nullptr ? args[i]->name : L""));
      list->entries[i].type = ArgumentType(args[i]->hostType);
    }
  }
  // The statement and the block now hold their own copies of the names, so the list can go.
  KcDbFreeProcedureArgs(t, arguments);

  SyIdeContext* ide = context_ != nullptr ? context_->ide : nullptr;
  const int retrieve = SyProfileGetInt(ide, L"gridvale", L"PreviewRetrieve", 1);
  // With the setting on, 0 is stored before the syntax is built and the report created, so a
  // reader during those calls sees retrieval off. The value read above decides what is written
  // back at the end.
  if (retrieve) SyProfileWriteString(ide, L"gridvale", L"PreviewRetrieve", L"0");
  // Command 1682 gives style 5 and 1688 gives 11; 1690 and any other command give 3.
  const int style = command == kCmdGrid ? 5 : command == kCmdTabular ? 11 : 3;
  // Zero-filled, so the text is empty if PreviewStyle finds no function to fill it.
  std::vector<wchar_t> styleText(kStyleTextChars, L'\0');
  PreviewStyle(ide, style, styleText.data(), tree);
  wchar_t error[256] = {};
  wchar_t* syntax = GveBuildSyntax(t, statement.c_str(),
                                   block.empty() ? nullptr : reinterpret_cast<const GV_SqlArgumentList*>(block.data()),
                                   styleText.data(), error);
  if (syntax == nullptr) {
    // A message already in the transaction wins; the builder's own text is used only when there is
    // none. The error code is then forced to an error if it did not show one, before the report is
    // made.
    if (t->message[0] == L'\0' && error[0] != L'\0') CopyInline(t->message, KC_DB_MESSAGE_CHARS, error);
    if (t->errorCode >= 0) t->errorCode = KC_DB_ERROR;
    ReportDbError(context_, connection_, context_ != nullptr ? context_->mainWindow : nullptr);
  } else {
    GveObject* report = GveCreateFromSyntax(syntax, nullptr, context_ != nullptr ? context_->session : nullptr, 0);
    auto* request = report != nullptr ? static_cast<KX_DBPreviewRequest*>(KcNew(sizeof(KX_DBPreviewRequest))) : nullptr;
    // A null request means that either the report or the request block could not be made; a report
    // without a request has no other owner and is destroyed here.
    if (request == nullptr) {
      GveDestroyObject(report);
    } else {
      request->report = report;
      const std::wstring connectionName = ConnectionName(connection_);
      std::wstring title = entry->owner != nullptr && entry->owner[0] != L'\0'
                               ? FormatText(kResultsTitle, connectionName.c_str(), entry->owner)
                               : FormatText(kResultsTitle, connectionName.c_str(), entry->name);
      if (entry->owner != nullptr && entry->owner[0] != L'\0') title += L"." + std::wstring(entry->name);
      // The cut comes after the name is appended, so a long connection or owner name can push the
      // procedure's name out of the title.
      if (title.size() > 200) title.resize(200);
      request->title = static_cast<wchar_t*>(KcNew((title.size() + 1) * sizeof(wchar_t)));
      if (request->title != nullptr) wmemcpy(request->title, title.c_str(), title.size() + 1);
      request->retainData = SyProfileGetInt(ide, L"gridvale", L"preview_retaindata", 1) > 0 ? 1 : 0;
      request->window = tree;
      request->connection = connection_;
      // The request keeps the connection pointer beyond this call, so it gets a reference of its
      // own.
      if (connection_ != nullptr) connection_->AddRef();
      KX_DBPainterRequest handOver{KX_DBVIEW_PREVIEW_REQUEST, connection_, tree, request};
      Publish(publisher_, nullptr, KX_DBN_REQUEST, &handOver);
      SyProfileWriteString(ide, L"gridvale", L"PreviewRetrieve", L"1");
      // Posted rather than sent, so this method goes on without waiting for the painter to handle
      // it.
      if (painterWindow_ != nullptr) PostMessageW(painterWindow_, WM_COMMAND, KX_DBCOMMAND_REFRESH_FRAME, 0);
    }
    // The setting is written back as it was.
    SyProfileWriteString(ide, L"gridvale", L"PreviewRetrieve", retrieve ? L"1" : L"0");
    GveFreeString(syntax);
  }
  // Runs after the error has been reported, since the reset would otherwise come before the
  // message is read.
  KcDbResetError(t);
  // 1 is returned even when no syntax could be built; 0 is kept for the early exits, where there
  // was no usable node or the arguments could not be listed.
  return 1;
}

}  // namespace kxdb
