// Semantic slots over the report as a whole: creating one, describe and modify, the
// host text, the pointer texts, nested children, the connection texts and the
// transaction, the SELECT and its preview, and the database notification.
#include <algorithm>

#include "control/control_object.h"
#include "control/report_ops.h"
#include "control/result_set.h"
#include "control/row_focus.h"
#include "core/instance.h"
#include "expr/syntax_context.h"
#include "interfaces/tables/semantic_table_internal.h"
#include "interfaces/window/window_entries.h"
#include "layout/paint_entry.h"
#include "model/gridvale.h"
#include "rowstore/table_data.h"
#include "styles/nested.h"

using gvsem::Call;
using gvsem::CallNoCode;
using gvsem::CallRouted;
using gvsem::Self;
using gvsem::Store;
using gvsem::StorePointer;

namespace {

// The password has no getter.
constexpr int32_t kPasswordSlotText = GV_CONNECT_PASSWORD;

// Room the pointer texts are made in: a name of at most 390 characters and three numbers.
constexpr size_t kPointerTextRoom = 1024;

LPARAM Pointer(const void* pointer) { return reinterpret_cast<LPARAM>(pointer); }

// A pointer text made by the window layer, cut to GV_POINTER_TEXT_CHARS for the caller.
template <class Entry>
int32_t PointerText(HWND window, wchar_t* text, Entry entry) {
  if (!window) return 0;
  wchar_t made[kPointerTextRoom] = {};
  if (entry(window, made) == 1 && text) {
    const size_t n = std::min(wcsnlen(made, kPointerTextRoom), size_t{GV_POINTER_TEXT_CHARS - 1});
    std::copy(made, made + n, text);
    text[n] = L'\0';
  }
  return 1;
}

int32_t ConnectText(GVInstance* instance, int32_t which, wchar_t* buffer, int32_t length, int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) -> int32_t {
    if (which == kPasswordSlotText) {
      if (buffer && length > 0) buffer[0] = L'\0';
      return GV_ERR_NOT_BUILT;
    }
    return gvReportConnectText(report, which, buffer, length);
  });
}

}  // namespace

// --- making, describing, modifying ------------------------------------------------------------

// No handle: the new instance, or null when the source does not compile; 1.
int32_t GV_STDCALL SemCreate(Self*, const wchar_t* source, const wchar_t*, GVInstance** out) {
  GVInstance* made = nullptr;
  if (source) {
    try {
      made = gvCompile(source, nullptr, nullptr, nullptr);
    } catch (...) {
      made = nullptr;
    }
  }
  StorePointer(out, made);
  return 1;
}

// The crosstab definition dialog of the window's control: its answer (1 after OK
// wrote the definition back, else 0) and 1; 0 and nothing stored without a live
// instance or a control object.
int32_t GV_STDCALL SemCrosstabDialog(Self*, HWND window, int32_t* out) {
  GVInstance* instance = gvsem::InstanceOfWindow(window);
  GVGridvaleCtrl* control = nullptr;
  if (!gvsem::ReportOf(instance) || !gvControlOfInstance(instance, &control) || !control) return 0;
  Store(out, gvsem::Guarded(0, [&] { return control->CrosstabDialog(); }));
  return 1;
}

// A report built from the host's result set (an IKX_ResultSet): the new instance or
// null, the load status (-5 when no report could be built); 1.
int32_t GV_STDCALL SemCreateFromResultSet(Self*, HWND window, GVInstance* instance, void* resultSet,
                                          GVInstance** newInstance, int32_t* status) {
  GVInstance* made = nullptr;
  int32_t result = -5;
  try {
    result = gvReportFromResultSet(window, instance, static_cast<IKX_ResultSet*>(resultSet), &made);
  } catch (...) {
    result = -5;
  }
  StorePointer(newInstance, made);
  Store(status, result);
  return 1;
}

int32_t GV_STDCALL SemDescribe(Self*, GVInstance* instance, const wchar_t* request, wchar_t** answer) {
  return CallNoCode(instance, [&](GVGridvale* report) { StorePointer(answer, gvReportDescribe(report, request)); });
}

int32_t GV_STDCALL SemDescribeByWindow(Self* self, HWND window, const wchar_t* request, wchar_t** answer) {
  return self->lpVtbl->Describe(self, gvsem::InstanceOfWindow(window), request, answer);
}

int32_t GV_STDCALL SemModify(Self*, GVInstance* instance, const wchar_t* text, wchar_t** error) {
  return CallNoCode(instance, [&](GVGridvale* report) { StorePointer(error, gvReportModify(report, text)); });
}

int32_t GV_STDCALL SemModifyByWindow(Self* self, HWND window, const wchar_t* text, wchar_t** error) {
  return self->lpVtbl->Modify(self, gvsem::InstanceOfWindow(window), text, error);
}

// The report and its nested children (those loaded later take it from their parent).
int32_t GV_STDCALL SemSetTextOnReportTree(Self*, GVInstance* instance, const wchar_t* text) {
  return CallNoCode(instance, [&](GVGridvale* report) {
    gvReportSetHostText(report, text);
    gvNestedForEachChild(
        instance,
        [](GVInstance* child, void* value) {
          if (child->report) gvReportSetHostText(child->report, static_cast<const wchar_t*>(value));
        },
        const_cast<wchar_t*>(text));
  });
}

int32_t GV_STDCALL SemGetChild(Self*, GVInstance* instance, const wchar_t* name, GVInstance** child,
                               HWND* childWindow) {
  return CallNoCode(instance, [&](GVGridvale* report) {
    GVInstance* found = gvReportGetChild(report, name);
    StorePointer(child, found);
    if (childWindow) *childWindow = found ? found->window : nullptr;
  });
}

// --- what lies under the mouse pointer ----------------------------------------------------------

int32_t GV_STDCALL SemGetBandAtPointer(Self*, HWND window, wchar_t* text) {
  return PointerText(window, text, gvWndGetBandAtPointer);
}

int32_t GV_STDCALL SemGetObjectAtPointer(Self*, HWND window, wchar_t* text) {
  return PointerText(window, text, gvWndGetObjectAtPointer);
}

// Null for a null handle (mended: the handle is checked).
int32_t GV_STDCALL SemGetWindowOfInstance(Self*, GVInstance* instance, HWND* window) {
  const bool live = gvsem::ReportOf(instance) != nullptr;
  if (window) *window = live ? gvsem::WindowOf(instance) : nullptr;
  return live ? 1 : 0;
}

// --- settings words and the export message -------------------------------------------------------

int32_t GV_STDCALL SemGetSettingWordA(Self*, GVInstance* instance, int32_t* out) {
  return CallRouted(instance, out, {GV_MSG_CLICKED_COLUMN, 0, 0},
                    [](GVGridvale* report) { return gvReportSettingWordA(report); });
}

int32_t GV_STDCALL SemGetSettingWordB(Self*, GVInstance* instance, int32_t* out) {
  return CallRouted(instance, out, {GV_MSG_CLICKED_ROW, 0, 0},
                    [](GVGridvale* report) { return gvReportSettingWordB(report); });
}

// No code; an empty text while no export has run.
int32_t GV_STDCALL SemGetExportMessage(Self*, GVInstance* instance, wchar_t** text) {
  return CallNoCode(instance, [&](GVGridvale* report) { StorePointer(text, gvReportExportMessageText(report)); });
}

// --- the connection and the transaction ----------------------------------------------------------

// The eight connection-text getters differ only in the text they copy.
#define GV_CONNECT_TEXT_SLOT(number, which)                                                                \
  int32_t GV_STDCALL SemGetTransText##number(Self*, GVInstance* instance, wchar_t* buffer, int32_t length, \
                                             int32_t* out) {                                               \
    return ConnectText(instance, which, buffer, length, out);                                              \
  }
GV_CONNECT_TEXT_SLOT(1, GV_CONNECT_INTERFACE)
GV_CONNECT_TEXT_SLOT(2, GV_CONNECT_LOGIN)
GV_CONNECT_TEXT_SLOT(3, GV_CONNECT_PASSWORD)
GV_CONNECT_TEXT_SLOT(4, GV_CONNECT_SERVER)
GV_CONNECT_TEXT_SLOT(5, GV_CONNECT_TEXT1)
GV_CONNECT_TEXT_SLOT(6, GV_CONNECT_TEXT2)
GV_CONNECT_TEXT_SLOT(7, GV_CONNECT_TEXT3)
GV_CONNECT_TEXT_SLOT(8, GV_CONNECT_PARAMETERS)
#undef GV_CONNECT_TEXT_SLOT

int32_t GV_STDCALL SemSetTransTextsEx(Self*, GVInstance* instance, const wchar_t* t1, const wchar_t* t2,
                                      const wchar_t* t3, const wchar_t* t4, const wchar_t* t5, const wchar_t* t6,
                                      const wchar_t* t7, const wchar_t* t8, void* connection, int32_t* out) {
  const wchar_t* const texts[8] = {t1, t2, t3, t4, t5, t6, t7, t8};
  return Call(instance, out, [&](GVGridvale* report) { return gvReportSetConnectTexts(report, texts, connection); });
}

int32_t GV_STDCALL SemSetTransTexts(Self* self, GVInstance* instance, const wchar_t* t1, const wchar_t* t2,
                                    const wchar_t* t3, const wchar_t* t4, const wchar_t* t5, const wchar_t* t6,
                                    const wchar_t* t7, const wchar_t* t8, int32_t* out) {
  return self->lpVtbl->SetTransTextsEx(self, instance, t1, t2, t3, t4, t5, t6, t7, t8, nullptr, out);
}

int32_t GV_STDCALL SemSetTransObject(Self*, GVInstance* instance, void* transaction, int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) { return gvReportSetTransaction(report, transaction); });
}

int32_t GV_STDCALL SemResetTransObject(Self*, GVInstance* instance, int32_t* out) {
  return Call(instance, out, [](GVGridvale* report) { return gvReportResetTransaction(report); });
}

int32_t GV_STDCALL SemDBCancel(Self*, GVInstance* instance, int32_t* out) {
  return Call(instance, out, [](GVGridvale* report) { return gvReportCancelDatabaseRequest(report); });
}

int32_t GV_STDCALL SemGetDbError(Self*, GVInstance* instance, wchar_t* message, int32_t length, int32_t* code) {
  return Call(instance, code, [&](GVGridvale* report) { return gvReportLastDbError(report, message, length); });
}

// Only a transaction's disconnect is heard: it unbinds the report that holds exactly
// that transaction. Other notifications return 1 and touch nothing.
int32_t GV_STDCALL SemTransactionNotify(Self*, GVInstance* instance, int32_t code1, int32_t code2, int32_t,
                                        void* transaction, int32_t* out) {
  if (code1 != GV_TRANSACTION_NOTIFY || code2 != GV_TRANSACTION_NOTIFY_DISCONNECT) return 1;
  return Call(instance, out, [&](GVGridvale* report) {
    if (instance->rowData && transaction && instance->rowData->hostTransaction == transaction)
      gvReportResetTransaction(report);
    return GV_OK;
  });
}

// --- the SELECT and the statement about to run ---------------------------------------------------

int32_t GV_STDCALL SemGetSQLSelect(Self*, GVInstance* instance, wchar_t** text, int32_t* out) {
  return CallRouted(instance, out, {GV_MSG_GET_SELECT, 0, Pointer(text)},
                    [&](GVGridvale* report) { return gvReportGetSQLSelect(report, text); });
}

int32_t GV_STDCALL SemSetSQLSelect(Self*, GVInstance* instance, const wchar_t* select, int32_t* out) {
  return CallRouted(instance, out, {GV_MSG_SET_SELECT, 0, Pointer(select)},
                    [&](GVGridvale* report) { return gvReportSetSQLSelect(report, select); });
}

// The engine's own text; no code.
int32_t GV_STDCALL SemGetSQLPreview(Self*, GVInstance* instance, wchar_t** text) {
  return CallNoCode(
      instance, [&](GVGridvale* report) { StorePointer(text, const_cast<wchar_t*>(gvReportSQLPreviewText(report))); });
}

int32_t GV_STDCALL SemSetSQLPreview(Self*, GVInstance* instance, const wchar_t* sql, int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) { return gvReportSetSQLPreviewText(report, sql); });
}

// --- operations whose engine side is not there yet -----------------------------------------------

// The facade answers for the PDF type only; a size word it leaves 0 is not stored.
int32_t GV_STDCALL SemGetPDFPageSize(Self*, GVInstance* instance, int32_t type, int32_t, int32_t* width,
                                     int32_t* height, int32_t* status) {
  Store(width, 0);
  Store(height, 0);
  GVGridvale* report = gvsem::ReportOf(instance);
  if (!report) {
    Store(status, GV_ERR_NO_INSTANCE);
    return GV_ERR_NO_INSTANCE;
  }
  GVSaveAsRecord request = {};
  request.type = type;
  int32_t result = 0;
  try {
    result = report->PDFPageSize(&request);
  } catch (...) {
    result = -1;
  }
  Store(status, result);
  if (request.pageWidth != 0) Store(width, request.pageWidth);
  if (request.pageHeight != 0) Store(height, request.pageHeight);
  return result;
}

// GV_MSG_SCROLL_TO_ROW scrolls to the row in `argument`, the single commands move the view; a rich-text
// report gets the command as its message. Other commands store nothing.
int32_t GV_STDCALL SemScrollCommand(Self*, GVInstance* instance, int32_t command, int32_t argument, int32_t* out) {
  const bool single = (command >= GV_MSG_NEXT_ROW && command <= GV_MSG_PRIOR_PAGE) || command == GV_MSG_FIRST_ROW ||
                      command == GV_MSG_LAST_ROW;
  if (!gvsem::ReportOf(instance)) {
    Store(out, GV_ERR_NO_INSTANCE);
    return 0;
  }
  if (command != GV_MSG_SCROLL_TO_ROW && !single) return 1;
  return CallRouted(instance, out, {static_cast<UINT>(command), 0, argument}, [&](GVGridvale* report) {
    return command == GV_MSG_SCROLL_TO_ROW ? gvScrollToRow(report, argument) : gvScrollCommand(report, command);
  });
}

// The picture found by name when the current row is painted; no name (or an empty one) turns
// the indicator off.
int32_t GV_STDCALL SemSetRowFocusBitmap(Self*, GVInstance* instance, const wchar_t* bitmap, int32_t indicator,
                                        int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) {
    return gvSetRowFocusIndicator(report->Instance(), indicator, 0, bitmap && bitmap[0] ? bitmap : nullptr);
  });
}

// 0 none, 1 a focus rectangle, 2 the hand, else a bitmap handle of the host's.
int32_t GV_STDCALL SemSetRowFocusIndicator(Self*, GVInstance* instance, int32_t kind, int32_t indicator, int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) {
    return gvSetRowFocusIndicator(report->Instance(), indicator, static_cast<uint32_t>(kind), nullptr);
  });
}

int32_t GV_STDCALL SemSetRetrieveStrategyRecord(Self*, GVInstance* instance, void* record, int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) {
    return static_cast<int32_t>(static_cast<int16_t>(gvReportSetRetrieveStrategyRecord(report, record)));
  });
}
