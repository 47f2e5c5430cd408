// The painter's commands (WM_COMMAND of the frame): undo and redo, the insert tools, the
// aggregates and formats of the current column, the toggles of the painter bar, saving,
// the drawing order, tab-order editing and the views; every other command goes to the views.
#include <cwchar>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/editable_session.h"
#include "layout/layout_writer.h"
#include "layout/ole_document.h"
#include "layout/ole_objects.h"
#include "layout/painter_bar.h"
#include "layout/painter_services.h"
#include "layout/painter_utils.h"
#include "dialogs/argument_dialog.h"
#include "dialogs/criteria_dialog.h"
#include "dialogs/governor_dialog.h"
#include "dialogs/group_dialog.h"
#include "dialogs/options_sheet.h"
#include "dialogs/procedure_methods_sheet.h"
#include "dialogs/procedure_source_dialog.h"
#include "dialogs/richtext_commands.h"
#include "dialogs/sort_dialog.h"
#include "dialogs/suppression_dialog.h"
#include "dialogs/toolbar_aggregates.h"
#include "dialogs/update_properties_dialog.h"
#include "shell/file_commands.h"
#include "shell/group_commands.h"
#include "shell/modify_select.h"
#include "shell/painter.h"
#include "shell/report_dialogs.h"
#include "shell/result_set_command.h"
#include "shell/selection_editing.h"
#include "shell/selection_style.h"
#include "shell/selection_handlers.h"
#include "sourcewriter/save_report.h"

namespace gvd {

namespace {

// The insert commands and the kinds they insert.
constexpr struct {
  // OnCommand's default branch searches this table, so the order of the rows carries no meaning.
  // An id listed here must not also have a case of its own in that switch, because the case would
  // win. Command 1420 yields kind 2, for example, while kind 1 is set by the separate case 1386.
  UINT command;
  int16_t kind;
} kInsertKinds[] = {{1420, 2},  {1742, 3},  {1410, 4},  {1398, 5},  {1436, 7},  {1738, 8},
                    {1404, 9},  {1412, 10}, {1432, 14}, {1750, 16}, {1748, 17}, {1756, 18},
                    {1442, 19}, {1392, 20}, {1394, 21}, {1492, 22}, {1818, 23}, {1800, 13}};

// The record of command 256: what the frame was given.
struct ViewCommand {
  // The record sits on the stack of OnBaseCommand while notice 256 is published; a receiver that
  // needs it later has to copy the fields.
  uint32_t id;
  HWND control;
  uint32_t code;
};

}  // namespace

// Drops the run request before publishing, so that receivers of the notice already find it null.
// It does not set context_->modified: the sort, filter and retrieve-toggle commands set that
// themselves before they call this.
void CKXWS_GridvalePainter::MarkChanged() {
  if (!context_) return;
  context_->runRequest = nullptr;
  Publish(PGVN_DESIGN_CHANGED, nullptr);
}

// Takes a zero-based group index and answers 1 when a group was deleted, 0 when nothing happened;
// OnCommand turns that into S_OK or S_FALSE.
int CKXWS_GridvalePainter::DeleteGroupCommand(int index) {
  if (!context_ || !pgvDeleteGroup(context_, index)) return 0;
  // The property page is shown anew only when a receiver reports a KXPL view; deleting a group
  // does not open one.
  if (Publish(KXN_FIND_VIEW, const_cast<wchar_t*>(L"KXPL"))) ShowReportProperties();
  MarkChanged();
  SyRefreshCommandUI(ide_, frame_);
  // The title is rewritten only when the modified state differs from the one it last showed.
  // RefreshTitle stores the new state in shownModified_, which keeps this test false until the
  // next change.
  if (context_->modified != shownModified_) RefreshTitle(context_->displayName);
  return 1;
}

// A negative index asks for a new group (command 3350 passes -1); otherwise it is the zero-based
// index of an existing one. A 0 from the dialog leaves the canvas, the notices and the title
// untouched.
int CKXWS_GridvalePainter::GroupDialogCommand(int index) {
  if (!context_ || !pgvGroupDialog(context_, index)) return 0;
  // A new tree level's columns moved the grid's columns right.
  if (index < 0 && context_->tree && (context_->style == 1 || context_->style == 4 || context_->style == 9)) {
    // The selection goes before the canvas shifts its columns, so no control is selected while the
    // positions change. The tree's indent is converted by kxDrawGetLXtoPX first, as the shift is
    // given in the converted unit.
    pgvClearSelection(context_);
    kxDrawGVTreeLevelChange(context_->canvas, kxDrawGetLXtoPX(context_->canvas, context_->tree->indent));
  }
  MarkChanged();
  SyRefreshCommandUI(ide_, frame_);
  if (context_->modified != shownModified_) RefreshTitle(context_->displayName);
  return 1;
}

// Shows the view with this id if a receiver of KXN_FIND_VIEW reports it, and otherwise opens it
// through the view service. The position counts only for a view that has to be opened; an existing
// one stays where it is.
void CKXWS_GridvalePainter::ChangeViewState(const wchar_t* id, int position) {
  if (Publish(KXN_FIND_VIEW, const_cast<wchar_t*>(id))) {
    Publish(KXN_SHOW_VIEW, const_cast<wchar_t*>(id));
    return;
  }
  if (!viewService_) return;
  IKcString* text = nullptr;
  KcStringCreate(id, &text);
  IVS_View* view = nullptr;
  if (text) viewService_->OpenView(text, position, &view);
  // OpenView hands out a reference that is not needed here, so it is released at once.
  if (view) view->Release();
  if (text) text->Release();
}

// Works in stages: group ids computed from 3350, then the four OLE ids, then the large switch, and
// finally OnBaseCommand for what the switch does not know. Commands of the switch share the
// refresh of menus and title at the end, so a case should break and not return.
STDMETHODIMP CKXWS_GridvalePainter::OnCommand(UINT command, HWND control, UINT code) {
  // A group of the report: an even offset from 3350 edits group (id - 3350) / 2 in the group
  // dialog; an odd one deletes group (id - 3349) / 2.
  if (command >= 3351 && command <= 32766 && context_ && context_->layout && context_->layout->data) {
    // Integer division gives both ids of a group the same number. 3351 gives (1 + 1) / 2 = 1 and
    // is odd, so it deletes group 1; 3352 gives (2 + 1) / 2 = 1 and is even, so it edits group 1;
    // 3353 deletes group 2.
    const int group = static_cast<int>((command - 3350 + 1) / 2);
    const GvDataDefinition* data = context_->layout->data;
    // The id range also covers fixed commands such as 20024 and 20028. They would stand for groups
    // 8337 and 8339, so with fewer levels than that they fall through to their own cases below.
    if (group <= data->levelCount) {
      if ((command - 3350) % 2 == 0) {
        // Editing a group: it becomes the current group, its columns shown in the group dialog.
        if (data->levels) {
          // Ids count groups from 1, currentGroup and the dialog from 0. The group stays current
          // even if the dialog is cancelled, and command 3023 later deletes whichever group is
          // current.
          context_->currentGroup = static_cast<int16_t>(group - 1);
          GroupDialogCommand(group - 1);
        }
        return S_OK;
      }
      return DeleteGroupCommand(group - 1) ? S_OK : S_FALSE;
    }
  }
  // The OLE object commands of the current control.
  if (command == 3142 || command == 3143 || command == 3146 || command == 3147) {
    // OleCommand answers true only for a change to the report, so opening an object alone does not
    // publish a design change. The menus and the title are brought up to date in either case.
    if (OleCommand(command)) MarkChanged();
    SyRefreshCommandUI(ide_, frame_);
    if (context_ && context_->modified != shownModified_) RefreshTitle(context_->displayName);
    return S_OK;
  }
  bool selection = false;  // the command changes the selection's state
  bool known = true;
  // Saving, opening and tab-order editing walk the canvas's controls one by one.
  switch (command) {
    // These commands dissolve the selection group before the current control is read below; read
    // earlier, the pointer would date from before the dissolving.
    case 1452:
    case 2308:
    case 3009:
    case 3121:
    case 3139:
    case 3140:
    case 1468:
      pgvDissolveSelectionGroup(context_);
      break;
    default:
      break;
  }
  GvGob current = context_ ? context_->currentControl : nullptr;
  switch (command) {
    case 167:
      if (ide_ && ide_->mainWindow) SendMessageW(ide_->mainWindow, WM_COMMAND, 167, 0);
      break;
    case 1258:
    case 1348:
      // Style 7 bypasses the undo service: its undo goes to the rich-text control, and redo (1348)
      // does nothing there.
      if (undo_ && (!context_ || context_->style != 7)) {
        const HRESULT done = command == 1258 ? undo_->Undo() : undo_->Redo();
        // The message is posted, not sent, so WindowProc reports the error and clears the undo
        // history only after this command has returned. Other failure codes are passed over.
        if (done == E_FAIL) PostMessageW(frame_, 3234, 0, 0);
      } else if (context_ && context_->style == 7 && command == 1258) {
        pgvRichTextEdit(context_, 1258);
      }
      break;
    case 600:
      // The painter bar's text box changed: the current control's text follows it.
      if (context_ && code == EN_CHANGE) pgvApplyPaneText(context_, control);
      selection = true;
      break;
    case 1386:
      // Both fields take the same value, as they do for the insert commands in the default branch.
      if (context_) context_->insertTool = context_->insertKind = 1;
      selection = true;
      break;
    case 1744:
    case 1796:
    case 1798:
      if (context_)
        pgvInsertAggregateControls(context_, command == 1744 ? L"sum" : command == 1796 ? L"count" : L"avg");
      selection = true;
      break;
    case 1752:
    case 1754:
      // The last argument is the format kind. 2 is what pgvDisplayFormatKind gives for a text
      // beginning with "n", so both buttons set a format of that kind.
      if (context_ && current) pgvSetDisplayFormat(context_, current, command == 1752 ? L"[currency]" : L"0%", 2);
      selection = true;
      break;
    case 1802:
    case 1808:
    case 1810:
      if (context_) {
        KXDrawGob* gob = static_cast<KXDrawGob*>(current);
        if (command == 1802) pgvToggleSlideLeft(context_, gob);
        else if (command == 1808) pgvToggleAutoSizeHeight(context_, gob);
        else pgvToggleHideSnaked(context_, gob);
        // Exclusive-or flips a single bit: 0x8000 for 1802, 0x20000 for 1808 and 0x10000 for 1810.
        // The bit has to flip before the buttons are updated on the next line.
        context_->flags ^= command == 1802 ? 0x8000u : command == 1808 ? 0x20000u : 0x10000u;
        pgvUpdateToggleButtons(context_);
      }
      selection = true;
      break;
    case 1804:
    case 1806:
    case 1812:
      if (context_) {
        pgvSetSlideUp(context_, static_cast<KXDrawGob*>(current), static_cast<int>(command));
        pgvUpdateToggleButtons(context_);
      }
      selection = true;
      break;
    case 1760:
    case 1762:
    case 1764:
    case 1766:
    case 1768:
    case 1770:
    case 1772:
      if (context_) pgvSetBorder(context_, static_cast<KXDrawGob*>(current), static_cast<int>(command));
      selection = true;
      break;
    case 1774:
    case 1782:
    case 1778:
    case 1780:
    case 1776:
    case 1784: {
      // Left, vertical centre, right, top, horizontal centre, bottom.
      const int code = command == 1774   ? 1
                       : command == 1782 ? 2
                       : command == 1778 ? 3
                       : command == 1780 ? 4
                       : command == 1776 ? 5
                                         : 6;
      // The code passed here is the local one declared above, which hides the notification code of
      // the parameter list inside this block.
      if (context_) pgvAlignSelection(context_, code, -1);
      selection = true;
      break;
    }
    case 1786:
    case 1788:
      if (context_) pgvSpaceSelection(context_, command == 1786 ? 7 : 8);
      selection = true;
      break;
    case 1790:
    case 1792:
    case 1816:
      if (context_) {
        // 1790 runs step 9 alone, 1792 step 10 alone, and 1816 passes both tests and runs the two
        // in turn.
        if (command != 1792) pgvSizeSelection(context_, 9);
        if (command != 1790) pgvSizeSelection(context_, 10);
      }
      selection = true;
      break;
    case 1268:
    case 3036:
    case 3037:
    case 3089:
    case 3090:
    case 3091:
    case 3092:
      // Select All, Columns, Text, Left, Right, Above, Below; a rich-text report selects in
      // its rich-text control.
      if (context_ && context_->style != 7) {
        // One number carries three meanings: 0 selects everything, a positive value is a control
        // kind, and a negative value is a direction.
        const int selector = command == 1268   ? 0
                             : command == 3036 ? GV_KIND_COLUMN
                             : command == 3037 ? GV_KIND_TEXT
                             : command == 3089 ? -5
                             : command == 3090 ? -3
                             : command == 3091 ? -2
                                               : -1;
        pgvSelectControls(context_, selector);
      } else if (context_) {
        pgvRichTextSelect(context_, static_cast<int>(command));
      }
      selection = true;
      break;
    case 1452:
    case 2308:
      if (!context_) break;
      // LeaveTabOrder records the new tab order but publishes no design change, so MarkChanged has
      // to follow it. Both run before the save, which then finds the mode ended.
      if (context_->tabOrderEditing) {
        LeaveTabOrder();
        MarkChanged();
      }
      // KXN_PAINTER_CLOSING goes out on saves as well as in CloseQuery, so a receiver cannot take
      // it to mean that the painter is about to go.
      Publish(KXN_PAINTER_CLOSING, nullptr);
      Publish(35045, nullptr);
      // An embedded report is saved by its container, which is asked to.
      if (context_->flags & GVF_IN_OLE) pgvOleDocumentNotify(context_, 0);
      else pgvSaveReport(context_, 0);
      break;
    case 1468:
      if (!context_) break;
      // The command is a toggle. Only leaving marks a change; entering merely takes a copy of the
      // order, and it can fail when there is nothing to number.
      if (context_->tabOrderEditing) {
        LeaveTabOrder();
        MarkChanged();
      } else {
        EnterTabOrder();
      }
      selection = true;
      break;
    case 3017:
    case 3018:
      if (context_ && context_->canvas && current) {
        if (command == 3017) kxDrawGobTop(context_->canvas, static_cast<KXDrawGob*>(current));
        else kxDrawGobBottom(context_->canvas, static_cast<KXDrawGob*>(current));
        MarkChanged();
      }
      selection = true;
      break;
    case 1092:
    case 1094:
    case 1096:
    case 1098:
      // The alignment new text takes; a rich-text report has no painter-bar alignment.
      if (context_ && context_->style != 7) {
        context_->bar.alignment = static_cast<int32_t>(command);
        pgvUpdateAlignButtons(context_, static_cast<int>(command));
        pgvApplyAlignmentToSelection(context_);
      } else if (context_) {
        pgvRichTextAlign(context_, static_cast<int>(command));
      }
      selection = true;
      break;
    // A report of style 4 fails all three conditions below, so this command does nothing for it.
    case 1274:
      // A select report gets a new SELECT in the SQL painter, a procedure report the
      // "Modify Stored Procedure Data Source" dialog, or the "Modify Result Set Description"
      // dialog when result sets are described by hand; any other shows the column view.
      if (context_ && context_->style != 4 && context_->layout && context_->layout->data &&
          context_->layout->data->sourceKind == GV_SOURCE_SELECT)
        pgvModifySelect(context_);
      else if (context_ && context_->style != 4 && context_->layout && context_->layout->data &&
               context_->layout->data->sourceKind == GV_SOURCE_PROCEDURE) {
        if (pgvResultSetByHand(context_) ? pgvModifyReportResultSet(context_) : pgvModifyProcedureSource(context_))
          MarkChanged();
      } else if (context_ && context_->style != 4) ChangeViewState(L"GVCS", VS_DOCK_BOTTOM);
      break;
    case 3087:
    case 3088:
      if (context_ && context_->layout && context_->layout->data) {
        int32_t& word =
            command == 3087 ? context_->layout->data->retrieveAsNeeded : context_->layout->data->rowsInMemory;
        // Any non-zero word counts as on and becomes 0; zero becomes 1. The modified mark is set
        // here because MarkChanged leaves it alone.
        word = word == 0 ? 1 : 0;
        context_->modified = 1;
        MarkChanged();
      }
      break;
    case 3112:
      if (context_) kxDrawColorDlg(context_->viewWindow);
      break;
    case 1322:
      if (context_) pgvOptionsSheet(context_, 0, context_->viewWindow ? context_->viewWindow : frame_, 2);
      break;
    case 3009:
    case 3121:
      if (!context_) break;
      if ((context_->flags & GVF_NOT_ENTRY) || context_->fileMode == 1) {
        SaveAsFileCommand(this);
      } else {
        // A library entry is saved under another name through the library's entry chooser,
        // which this painter does not have: the command ends as a cancelled choice.
        Publish(KXN_PAINTER_CLOSING, nullptr);
        Publish(35045, nullptr);
        SyStatusText(ide_, kxgvd::Module(), 3600, 0);
      }
      break;
    case 3139:
      OpenFileCommand(this);
      break;
    case 2136:
      if (context_ && context_->layout && context_->layout->data &&
          pgvSortDialog(context_, &context_->layout->data->sort, 0)) {
        context_->modified = 1;
        MarkChanged();
      }
      break;
    case 3350:
      GroupDialogCommand(-1);
      break;
    case 3082:
      if (context_ && context_->layout) {
        pgvClearSelection(context_);
        if (pgvSparseDialog(context_)) MarkChanged();
      }
      break;
    case 2292:
      if (context_ && pgvRetrievalArgumentsCommand(context_, frame_)) MarkChanged();
      break;
    case 3068:
      if (context_ && pgvUpdatePropertiesDialog(context_)) MarkChanged();
      break;
    case 3070:
      if (context_ && pgvStoredProcUpdateSheet(context_)) MarkChanged();
      break;
    case 3137:
      // Offered for a report whose data source is a select.
      if (context_ && context_->layout && context_->layout->data &&
          context_->layout->data->sourceKind == GV_SOURCE_SELECT && pgvPromptForCriteria(context_))
        MarkChanged();
      break;
    case 3106:
      // The query governor's settings are the IDE's, not the report's.
      pgvReportGovernorDlg(context_ && context_->viewWindow ? context_->viewWindow : frame_, ide_);
      break;
    case 2130:
      if (context_ && pgvFilterDialog(context_, frame_)) {
        context_->modified = 1;
        MarkChanged();
      }
      break;
    case 3140:
      SaveAsFileCommand(this);
      break;
    case 20028:
      HtmlPreviewCommand(this);
      break;
    case 3023:
      // The current group, deleted as its delete command does.
      if (context_) DeleteGroupCommand(context_->currentGroup);
      break;
    case 3158:
      Preview();
      break;
    case 20024:
      // The view is shown or opened first, so that it can be there to receive the selection that
      // ShowSelected passes on.
      ChangeViewState(L"KXPL", VS_DOCK_RIGHT);
      ShowSelected(static_cast<KXDrawGob*>(current));
      break;
    default: {
      known = false;
      for (const auto& insert : kInsertKinds)
        if (insert.command == command) {
          if (context_) context_->insertTool = context_->insertKind = insert.kind;
          known = selection = true;
        }
      break;
    }
  }
  // A command unknown to the switch leaves here, without the menu refresh, the 35022 notice and
  // the title check that follow.
  if (!known) return OnBaseCommand(command, control, code);
  SyRefreshCommandUI(ide_, frame_);
  if (selection) Publish(35022, nullptr);
  if (context_ && context_->modified != shownModified_) RefreshTitle(context_->displayName);
  return S_OK;
}

// True means that the report was changed and the caller must mark it. Without a current control,
// or with one of another kind than OLE, nothing is done. Opening (3146) answers false, since
// opening by itself changes nothing.
bool CKXWS_GridvalePainter::OleCommand(UINT command) {
  auto* gob = context_ ? static_cast<KXDrawGob*>(context_->currentControl) : nullptr;
  const auto* record = gob ? static_cast<const GvControlRecord*>(kxDrawGetUserData(context_->canvas, gob)) : nullptr;
  if (!record || record->kind != GV_KIND_OLE) return false;
  switch (command) {
    case 3142:
      return pgvClearOleObject(context_, gob) == 1;
    case 3143:
      return pgvActivateOleControl(context_, gob) == 1;
    case 3146:
      pgvOpenOleObject(context_, gob, 0);
      return false;
    // The caller admits four ids, so 3147 is what remains here.
    default:
      return pgvPasteSpecialOle(context_, gob) == 1;
  }
}

HRESULT CKXWS_GridvalePainter::OnBaseCommand(UINT command, HWND control, UINT code) {
  static const struct {
    UINT command;
    const wchar_t* view;
    int position;
  } kViews[] = {{3155, L"GVLO", VS_DOCK_BOTTOM}, {3156, L"KXPL", VS_DOCK_RIGHT},  {3158, L"GVPR", VS_DOCK_BOTTOM},
                {3159, L"GVCS", VS_DOCK_BOTTOM}, {3160, L"GVDA", VS_DOCK_BOTTOM}, {3161, L"GVCL", VS_DOCK_BOTTOM},
                {3162, L"GVEX", VS_DOCK_BOTTOM}, {3163, L"GVEH", VS_DOCK_BOTTOM}};
  for (const auto& entry : kViews)
    if (entry.command == command) {
      ChangeViewState(entry.view, entry.position);
      if (command == 3156 && context_) {
        GvGob current = context_->currentControl;
        // In style 3 the main control stands for the report itself, so being current there is
        // passed on as no selection.
        if (context_->style == 3 && current == context_->mainControl) current = nullptr;
        ShowSelected(static_cast<KXDrawGob*>(current));
      }
      return S_OK;
    }
  ViewCommand record{command, control, code};
  // The answer of the receivers is dropped: the command counts as done whether or not a view took
  // it.
  Publish(256, &record);
  return S_OK;
}

}  // namespace gvd
