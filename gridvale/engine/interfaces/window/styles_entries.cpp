// Host entry points of the tree and the layout that no table slot gives: the event
// arguments of the notification being handled, the listener of the engine's messages,
// the tree selection's steps, the walk over the tree's nodes, and the layout pass with
// the rows' places.
#include <windows.h>

#include <atomic>
#include <string>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/recovery.h"
#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "gvnetengine/gvnetengine.h"
#include "layout/layout_visitor.h"
#include "layout/page_layout.h"
#include "model/bands.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "rowdata/group_breaks.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "styles/tree.h"

namespace {

// An unknown handle and an instance without a report both give null, so callers need a single
// test.
GVGridvale* reportOf(GVInstance* instance) { return gvIsKnownInstance(instance) ? instance->report : nullptr; }

// Turns a C++ exception into `failure`, since none may cross the C entry points; one that got past
// the catch would end the process through noexcept.
template <class F>
int32_t guarded(int32_t failure, F&& work) noexcept {
  try {
    return work();
  } catch (...) {
    return failure;
  }
}

// One listener serves the whole process, not one per instance; setting another replaces it. It is
// atomic because messages may arrive while it is being changed.
std::atomic<GV_MessageListener> hostListener{nullptr};

void __stdcall forwardMessage(const GVInstance* instance, const wchar_t* text) {
  // The pointer is loaded once and kept, so a listener cleared between the test and the call
  // cannot lead to a call through null.
  if (GV_MessageListener listener = hostListener.load()) listener(const_cast<GVInstance*>(instance), text);
}

}  // namespace

extern "C" {

uint32_t GV_STDCALL gvGetEventArgument(GVInstance* instance, int32_t index) {
  // An index outside 0 to 7 gives 0, which a caller cannot tell from an argument that is 0.
  if (!gvIsKnownInstance(instance) || index < 0 || index >= 8) return 0;
  return instance->eventArgs[index];
}

int32_t GV_STDCALL gvHostSetMessageListener(GV_MessageListener listener) {
  // The listener is stored before the forwarder is registered, so the first message forwarded
  // already finds it.
  hostListener.store(listener);
  gvSetMessageListener(listener ? forwardMessage : nullptr);
  return 1;
}

int32_t GV_STDCALL gvHostTreeSelectNext(GVInstance* instance) {
  GVGridvale* report = reportOf(instance);
  return report ? guarded(0, [&] { return gvTreeSelectNext(report); }) : GV_ERR_NOT_REPORT;
}

int32_t GV_STDCALL gvHostTreeSelectPrevious(GVInstance* instance) {
  GVGridvale* report = reportOf(instance);
  return report ? guarded(0, [&] { return gvTreeSelectPrevious(report); }) : GV_ERR_NOT_REPORT;
}

// A walk starts with *row at 0 and feeds each answer back in until 0 is returned. Rows and levels
// are 1-based outside and 0-based in the tree: row 3, level 2 looks up FindNode(2, 1). With two
// group levels a leaf has tree level 2 and is reported as level 3.
int32_t GV_STDCALL gvTreeNextNode(GVInstance* instance, int32_t* row, int32_t* level, int32_t* state) {
  GVGridvale* report = reportOf(instance);
  if (!report || !row || !level || !state) return GV_ERR_NOT_REPORT;
  GVTree* tree = gvReportTree(report);
  if (!tree || !tree->Definition()) return GV_TREE_NOT_A_TREE;
  const GVTreeNode* node = nullptr;
  // Starting afresh ignores *level, though its pointer must still be given.
  if (*row <= 0) {
    node = tree->FirstNodeOfRow(0);
  } else {
    const GVTreeNode* from = tree->FindNode(*row - 1, *level - 1);
    if (!from) return GV_TREE_NO_NODE;
    node = tree->NextNode(from);
  }
  // At the end the outputs keep the last node's values.
  if (!node) return 0;
  *row = node->row + 1;
  *level = node->level + 1;
  *state = (node->collapsed ? GV_TREE_NODE_COLLAPSED : 0) |
           (node->level == tree->LevelCount() ? GV_TREE_NODE_LEAF : 0) |
           (tree->IsVisible(node) ? GV_TREE_NODE_SHOWN : 0) | (tree->Selected() == node ? GV_TREE_NODE_SELECTED : 0);
  return 1;
}

int32_t GV_STDCALL gvLayoutReport(GVInstance* instance) {
  GVGridvale* report = reportOf(instance);
  if (!report) return GV_ERR_NOT_REPORT;
  return gvRecover(instance, int32_t{-1}, [&] {
    // The pass must run before the state is read, as it produces the page count; a missing state
    // or a count of 0 is reported as one page.
    gvRunLayout(report, nullptr, 1);
    const GVLayoutState* state = gvLayoutStateIfAny(instance);
    return state && state->pageCount > 0 ? state->pageCount : 1;
  });
}

int32_t GV_STDCALL gvGetRowLayout(GVInstance* instance, int32_t row, int32_t* y, int32_t* height) {
  if (y) *y = 0;
  if (height) *height = 0;
  if (!reportOf(instance)) return GV_ERR_NOT_REPORT;
  GVTableData* data = instance->rowData;
  // Rows are 1-based and only the primary buffer counts: with 5 rows, 1 to 5 pass and become
  // indexes 0 to 4.
  if (!data || !data->primary || row < 1 || row > data->primary->rowCount) return 0;
  const GVRowLayout* layout = gvRowOwnLayout(data, data->primary->RowAt(row - 1));
  if (!layout) return 0;
  if (y) *y = layout->yOffset;
  if (height) *height = layout->height;
  return 1;
}

// Writes name#copy entries separated by tabs, such as t_a#0 and t_a#1, and returns the full length
// even when the buffer is too small. A call with a null buffer therefore gives the size to
// allocate, less the terminator.
int32_t GV_STDCALL gvGetLabelClones(GVInstance* instance, wchar_t* buffer, int32_t capacity) {
  if (buffer && capacity > 0) buffer[0] = 0;
  GVGridvale* report = reportOf(instance);
  if (!report) return GV_ERR_NOT_REPORT;
  return gvRecover(instance, int32_t{-1}, [&] {
    std::wstring text;
    if (GVDetailBand* band = report->DetailBand()) {
      for (GVGob* gob = band->FirstGob(); gob; gob = gob->next) {
        const GVGobRecord* record = gob->Record();
        if (!record || !(record->flags & GV_GOB_FLAG_LABEL_PLACED)) continue;
        const GVGobState* state = gvGobState(record);
        if (!text.empty()) text += L'\t';
        text +=
            (record->name ? record->name : L"") + std::wstring(L"#") + std::to_wstring(state ? state->labelCopy : 0);
      }
    }
    // The capacity includes the terminator: 5 lets four characters through.
    if (buffer && capacity > 0) lstrcpynW(buffer, text.c_str(), capacity);
    return static_cast<int32_t>(text.size());
  });
}

}  // extern "C"
