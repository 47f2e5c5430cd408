// Services of the upper folders that the layout's objects call: the folder that has one
// registers its function when the module loads, and a call without a registered function
// does nothing.
#pragma once

#include <windows.h>

#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore_props.h"
#include "gvengine/gve_object.h"
#include "layout/painter_context.h"

// The text a property type gives for a list item that asks its owner for one: S_OK with
// `*text` a new string, or S_OK with `*text` null when the type has none for the item.
typedef HRESULT (*GvPropertyTextSource)(GvPainterContext* context, IUnknown* type, IKX_Property* item,
                                        IKcString** text);
void pgvSetPropertyTextSource(GvPropertyTextSource source);
// Asks the registered source; `*text` stays null without one.
HRESULT pgvPropertyText(GvPainterContext* context, IUnknown* type, IKX_Property* item, IKcString** text);

// Keeps one control inside its band and the report by its own rectangle (not a drag's):
// 1 when the control changed band, else 0.
typedef int (*GvControlPlacementCheck)(GvPainterContext* context, void* gob);
void pgvSetControlPlacementCheck(GvControlPlacementCheck check);
// Runs the registered check; 0 without one.
int pgvCheckPlacementOf(GvPainterContext* context, void* gob);

// Converts the layout to new units (the shell's units change): the report type's units
// property calls it before it shows the converted measures.
typedef void (*GvUnitsChanger)(GvPainterContext* context, int units);
void pgvSetUnitsChanger(GvUnitsChanger changer);
// Runs the registered changer; nothing without one.
void pgvChangeUnitsOf(GvPainterContext* context, int units);

// The Group dialog on group `group` (from 0; -1 a new group) and the Sort dialog on the sort
// list at `sort` (group 0 the report's row sort, else the group's number from 1): the
// dialogs' end results (1 OK, 0 Cancel); 0 without a registered dialog.
typedef int (*GvGroupDialogRunner)(GvPainterContext* context, int group);
typedef int (*GvSortDialogRunner)(GvPainterContext* context, struct GvSortList** sort, int group);
void pgvSetGroupDialogRunner(GvGroupDialogRunner runner);
void pgvSetSortDialogRunner(GvSortDialogRunner runner);
int pgvRunGroupDialog(GvPainterContext* context, int group);
int pgvRunSortDialog(GvPainterContext* context, struct GvSortList** sort, int group);

// The Modify Expression dialog over `*text` (kind: the expression kind of the functions
// offered; -4 and -5 accept an empty text, -4 also takes `caption` as the window's text)
// with `control` (a computed control's canvas object, or null) left out of the names:
// 1 on OK with `*text` the accepted text (a new pool text, null for an accepted empty
// one), 32767 when kind -4 ended with no text, 0 on a cancel.
typedef int (*GvExpressionDialogRunner)(GvPainterContext* context, HWND owner, struct GvExpressionCheck* check,
                                        wchar_t** text, int kind, const wchar_t* caption, void* control);
void pgvSetExpressionDialogRunner(GvExpressionDialogRunner runner);
// The host's dialog answerer answers first (told `answererKind`, "expression" for null, with
// "CAPTION<TAB>TEXT" for kind -4 with a caption, else the text): its answer stands for OK
// (an empty one clears kind -4, is taken by kind -5, refused by the others), its cancel for
// Cancel. Without an answer the registered dialog shows (0 without one); a quiet host that
// watches no windows cancels.
int pgvRunExpressionDialog(GvPainterContext* context, HWND owner, struct GvExpressionCheck* check, wchar_t** text,
                           int kind, const wchar_t* caption, void* control, const wchar_t* answererKind);

// The property list's value editors over a value's text: editor 1 the code table of a
// column, 2 the retrieval arguments of a composite report, 3 the arguments of a nested
// report. 1 on OK with `*out` the edited text (a pool text of the context, the report
// marked modified), 0 on a cancel with `*out` null; 0 without a registered editor.
#define GV_VALUE_EDITOR_CODE_TABLE 1
#define GV_VALUE_EDITOR_RETRIEVAL_ARGUMENTS 2
#define GV_VALUE_EDITOR_NESTED_ARGUMENTS 3
typedef int (*GvValueEditorRunner)(GvPainterContext* context, int editor, const wchar_t* text, wchar_t** out);
void pgvSetValueEditorRunner(GvValueEditorRunner runner);
int pgvRunValueEditor(GvPainterContext* context, int editor, const wchar_t* text, wchar_t** out);

// The rich-text host of a rich-text report (style 7): `create` makes its controls over the
// canvas from the report just loaded, `arrange` places them after the canvas was sized.
// Nothing without a registered host.
typedef void (*GvRichTextCreate)(GvPainterContext* context, GveObject* report);
typedef void (*GvRichTextArrange)(GvPainterContext* context);
void pgvSetRichTextHost(GvRichTextCreate create, GvRichTextArrange arrange);
void pgvRunRichTextCreate(GvPainterContext* context, GveObject* report);
void pgvRunRichTextArrange(GvPainterContext* context);

// The "Select Report" dialog over a name (at most 255 characters offered; the choice copied
// back, at most `size` - 1 characters): 1 on OK, 0 on a cancel; 0 without a registered dialog.
typedef int (*GvSelectReportRunner)(GvPainterContext* context, wchar_t* name, int size);
void pgvSetSelectReportRunner(GvSelectReportRunner runner);
int pgvRunSelectReport(GvPainterContext* context, wchar_t* name, int size);

// The OLE data dialog over an OLE object control (a canvas object) for its group-by (kind 1)
// or target-data (kind 2) list: 1 OK, 0 Cancel; -1 without a registered dialog.
typedef int (*GvOleDataRunner)(GvPainterContext* context, void* control, int kind);
void pgvSetOleDataRunner(GvOleDataRunner runner);
int pgvRunOleData(GvPainterContext* context, void* control, int kind);

// The new report of the wizard's request (the view's copy, command 3229) built into the
// painter: 1 when built, 0 when not (or without a registered builder).
struct GvNewReportRequest;
typedef int (*GvWizardRequestBuilder)(GvPainterContext* context, GvNewReportRequest* request);
void pgvSetWizardRequestBuilder(GvWizardRequestBuilder builder);
int pgvRunWizardRequest(GvPainterContext* context, GvNewReportRequest* request);

// Merges a new SELECT into the report's columns after verifying it on the IDE's connection
// (the boxes over `owner`): 1 merged, 0 refused (the report as it was). The data source
// painter's statement takes this road when the report reads a SELECT and the IDE is
// connected; without a registered merger the answer is -1.
typedef int (*GvSelectMerger)(GvPainterContext* context, HWND owner, const wchar_t* text);
void pgvSetSelectMerger(GvSelectMerger merger);
int pgvRunSelectMerger(GvPainterContext* context, HWND owner, const wchar_t* text);

// Tells the property list that a report property changed, so that its choices are listed
// again (the export templates' "Use Template" choices after a template was added or
// deleted); nothing without a registered notifier.
typedef int (*GvReportPropertyNotifier)(GvPainterContext* context, const wchar_t* property);
void pgvSetReportPropertyNotifier(GvReportPropertyNotifier notifier);
void pgvNotifyReportProperty(GvPainterContext* context, const wchar_t* property);
