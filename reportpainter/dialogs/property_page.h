// The report property pages' shared protocol: the page record every page of a report-level
// property sheet is created with, its flag bits and help topics, the page and sheet
// descriptions a sheet builder makes, and the handling of the property-sheet notifications
// common to the pages that validate.
#pragma once

#include <windows.h>

#include <prsht.h>

#include <stdint.h>

#include "kxcommon/kc_pool.h"
#include "layout/painter_context.h"

// The page record's flags byte. GV_PAGE_SKIP_UNCHANGED means the same on every page; the
// other bits depend on the page family.
#define GV_PAGE_SKIP_UNCHANGED 0x80  // an unchanged page is neither validated nor read
#define GV_PAGE_SHOW_EDGES 0x40      // alignment grid page: the show-edges option is on
#define GV_PAGE_WIZARD 0x40          // group columns page: a new group of a report under construction
#define GV_PAGE_LIST_FILLED 0x40     // nested report arguments page: the list has been filled
#define GV_PAGE_READ_ONLY 0x20       // alignment grid and generation options pages
#define GV_PAGE_REFILL 0x20          // nested report arguments page: refill at the next activation
#define GV_PAGE_ACTIVATED 0x10       // alignment grid and generation options pages: first activation seen
#define GV_PAGE_NO_NESTED 0x10       // nested report arguments page: no nested report
#define GV_PAGE_SHORT_STYLES 0x08    // generation options page: the short style list

// Help topics of the pages and dialogs (the number given to SyShowHelp).
#define GV_HELP_ALIGNMENT_GRID 100
#define GV_HELP_GENERATION_OPTIONS 101
#define GV_HELP_GROUP 105
#define GV_HELP_PRINT_SPECIFICATIONS 107
#define GV_HELP_LABEL 117
#define GV_HELP_ROWS_IN_DETAIL 118
#define GV_HELP_SUPPRESSION 125
#define GV_HELP_GROUP_SORT 131
#define GV_HELP_NESTED_ARGUMENTS 242

// The property-sheet messages a page sends its sheet.
#define GV_PSM_CHANGED 1128
#define GV_PSM_UNCHANGED 1133

typedef struct GvPropertyPage GvPropertyPage;
// A page's update callback, called with its page record when the user applies.
typedef int (*GvPageUpdate)(GvPropertyPage* page);

// The head every page record begins with, in this order; a family's record adds its own
// fields after it. The sheet builder fills it (data zero, set by the page at WM_INITDIALOG)
// and passes the record as the page's creation parameter.
struct GvPropertyPage {
  GvPainterContext* painter;
  SyIdeContext* ide;
  KCPOOL pool;
  KCSUBPOOL subPool;
  GvPageUpdate update;
  void* data;     // the page's private data, from the sub-pool
  uint8_t flags;  // GV_PAGE_*
};

// What a page does at PSN_KILLACTIVE and PSN_APPLY, given by the page to pgvPageNotify.
typedef struct GvPageHandlers {
  int helpTopic;  // 0: no help
  // Nonzero when the page reads nothing (read-only, no nested report): the flags say.
  int (*skip)(GvPropertyPage* page);
  // Validates the controls and reads them into the private data: nonzero on success; on
  // failure the page has shown its message and moved the focus. `apply`: PSN_APPLY.
  int (*read)(HWND page, GvPropertyPage* record, int apply);
  // PSN_SETACTIVE: sends PSM_UNCHANGED for a page that is not dirty.
  int cleanOnActivate;
  // Called at PSN_SETACTIVE (after the clean test), or null.
  void (*activate)(HWND page, GvPropertyPage* record);
} GvPageHandlers;

// A page description (the system's 40-byte PROPSHEETPAGE of these sheets): PSP_USETITLE and
// PSP_HASHELP, the painter module, the template, the procedure, the page record and the tab
// title loaded from the painter's string table (at most 31 characters, kept in `title`).
void pgvFillPageDescription(PROPSHEETPAGEW* page, GvPainterContext* painter, int templateId, DLGPROC procedure,
                            GvPropertyPage* record, UINT titleId, wchar_t title[32]);
// A sheet header over `count` page descriptions (PSH_PROPSHEETPAGE, the painter window as
// parent, the caption from the string table, kept in `caption`).
void pgvFillSheetHeader(PROPSHEETHEADERW* header, GvPainterContext* painter, UINT captionId, wchar_t caption[128],
                        PROPSHEETPAGEW* pages, int count, int start);

// Attaches the page record at WM_INITDIALOG (`description`: its lParam, the page
// description); the record of a page window at any message after it.
GvPropertyPage* pgvPageAttach(HWND page, LPARAM description);
GvPropertyPage* pgvPageRecord(HWND page);
// Sends PSM_UNCHANGED (clean) or PSM_CHANGED for the page to its sheet.
void pgvPageChanged(HWND page, int changed);
// The common handling of a page's WM_NOTIFY: PSN_HELP, PSN_KILLACTIVE, PSN_APPLY and
// PSN_SETACTIVE as the protocol gives them (DWLP_MSGRESULT 0 accept, 1 refuse). Returns the
// dialog procedure's answer; `handled` (may be null) is set when the code was one of these.
INT_PTR pgvPageNotify(HWND page, const NMHDR* notice, const GvPageHandlers* handlers, int* handled);
// pgvPageNotify as a procedure's answer: the protocol's answer when the code was one of its
// own, otherwise `otherwise` (the answer so far).
INT_PTR pgvPageNotifyAnswer(HWND page, const NMHDR* notice, const GvPageHandlers* handlers, INT_PTR otherwise);

typedef struct GvDragLists GvDragLists;
// The commands of a page's source and target drag lists: Enter in either list presses the
// sheet's OK and a click in either begins a drag (both set `handled`); an edit in the target
// list, which the sheet does not see, marks the page changed. Nonzero when the command was one
// of these.
int pgvDragListCommand(HWND page, GvDragLists* lists, int id, int code, INT_PTR* handled);

// A modal dialog's Cancel (the dialog ends with 0) and its help button `helpId` (shows help
// topic `topic`): TRUE when command `id` was one of these, FALSE otherwise.
INT_PTR pgvDialogCancelOrHelp(HWND dialog, int id, int helpId, SyIdeContext* ide, int topic);
