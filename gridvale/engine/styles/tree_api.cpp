// The tree API of the report object with its host events, the layout pass's hook that
// builds the nodes, and the row operations' hook that keeps the expansion.
#include <windows.h>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "model/layout_requests.h"
#include "model/gridvale.h"
#include "styles/tree.h"

namespace {

GVTree* definedTree(GVGridvale* report) {
  GVTree* tree = gvReportTree(report);
  return tree && tree->Definition() ? tree : nullptr;
}

// Sends a tree event with its row and level (as the host gave them): the host's answer,
// or -1 when the host destroyed the instance meanwhile.
int32_t treeEvent(GVInstance* instance, int code, int32_t row, int32_t level) {
  instance->eventArgs[0] = static_cast<uint32_t>(row);
  instance->eventArgs[1] = static_cast<uint32_t>(level);
  const int32_t answer = gvNotify(instance, code);
  return gvIsKnownInstance(instance) ? answer : -1;
}

// What one expand or collapse operation does to the tree (0-based arguments): 1 done.
using TreeChange = int (*)(GVTree* tree, int32_t row, int32_t level);

// The common order of every expand and collapse: the refusable event, the change, the
// refresh and the event after it.
int32_t changeState(GVGridvale* report, bool expand, int32_t row, int32_t level, TreeChange change) {
  GVTree* tree = definedTree(report);
  if (!tree) return GV_TREE_NOT_A_TREE;
  GVInstance* instance = report->Instance();
  if (treeEvent(instance, expand ? GV_NOTIFY_TREE_EXPANDING : GV_NOTIFY_TREE_COLLAPSING, row, level) != 0) return 0;
  tree = definedTree(report);
  if (!tree || !change(tree, row - 1, level - 1)) return GV_TREE_NO_NODE;
  report->Refresh();
  treeEvent(instance, expand ? GV_NOTIFY_TREE_EXPANDED : GV_NOTIFY_TREE_COLLAPSED, row, level);
  return 1;
}

// The strip of a node's rows from 2 pixels above to 2 below, repainted without erase.
void invalidateNode(GVGridvale* report, const GVTreeNode* node) {
  GVInstance* instance = report->Instance();
  if (!node || !instance->window) return;
  RECT client = {};
  GetClientRect(instance->window, &client);
  const int32_t top = report->HeaderHeight() + node->y - instance->verticalPosition;
  RECT strip = {0, top - 2, client.right, top + node->height + 2};
  InvalidateRect(instance->window, &strip, FALSE);
}

int32_t selectNeighbour(GVGridvale* report, bool next) {
  GVTree* tree = definedTree(report);
  if (!tree) return GV_TREE_NOT_A_TREE;
  const GVTreeNode* selected = tree->Selected();
  const GVTreeNode* neighbour = !selected ? nullptr
                                : next    ? tree->NextVisibleNode(selected)
                                          : tree->PreviousVisibleNode(selected);
  if (!neighbour) return 0;
  GVInstance* instance = report->Instance();
  const int32_t row = neighbour->row + 1, level = neighbour->level + 1;
  if (treeEvent(instance, GV_NOTIFY_TREE_SELECTING, row, level) != 0) return 0;
  tree = definedTree(report);
  // The host may have changed the tree while it answered.
  if (!tree || tree->Selected() != selected || !(next ? tree->SelectNext() : tree->SelectPrevious())) return 0;
  const GVTreeNode* now = tree->Selected();
  if (treeEvent(instance, GV_NOTIFY_TREE_SELECTED, row, level) < 0) return 1;
  tree = definedTree(report);
  if (tree) {
    invalidateNode(report, selected);
    if (tree->Selected() == now) invalidateNode(report, now);
  }
  return 1;
}

}  // namespace

int32_t gvTreeExpand(GVGridvale* report, int32_t row, int32_t level) {
  return changeState(report, true, row, level, [](GVTree* t, int32_t r, int32_t l) { return t->ExpandNode(r, l); });
}

int32_t gvTreeCollapse(GVGridvale* report, int32_t row, int32_t level) {
  return changeState(report, false, row, level, [](GVTree* t, int32_t r, int32_t l) { return t->CollapseNode(r, l); });
}

int32_t gvTreeExpandAll(GVGridvale* report) {
  return changeState(report, true, -1, -1, [](GVTree* t, int32_t, int32_t) { return t->ExpandAll(); });
}

int32_t gvTreeCollapseAll(GVGridvale* report) {
  return changeState(report, false, -1, -1, [](GVTree* t, int32_t, int32_t) { return t->CollapseAll(); });
}

int32_t gvTreeExpandRecursive(GVGridvale* report, int32_t row, int32_t level) {
  return changeState(report, true, row, level, [](GVTree* t, int32_t r, int32_t l) { return t->ExpandSubtree(r, l); });
}

int32_t gvTreeCollapseRecursive(GVGridvale* report, int32_t row, int32_t level) {
  return changeState(report, false, row, level,
                     [](GVTree* t, int32_t r, int32_t l) { return t->CollapseSubtree(r, l); });
}

// The level operations carry row -1 in their events; the level is converted alone.
int32_t gvTreeExpandLevel(GVGridvale* report, int32_t level) {
  return changeState(report, true, -1, level, [](GVTree* t, int32_t, int32_t l) { return t->ExpandLevel(l); });
}

int32_t gvTreeCollapseLevel(GVGridvale* report, int32_t level) {
  return changeState(report, false, -1, level, [](GVTree* t, int32_t, int32_t l) { return t->CollapseLevel(l); });
}

int32_t gvTreeIsExpanded(GVGridvale* report, int32_t row, int32_t level, int32_t* flag) {
  if (flag) *flag = 0;
  GVTree* tree = definedTree(report);
  if (!tree) return GV_TREE_NOT_A_TREE;
  return tree->IsExpanded(row - 1, level - 1, flag) ? 0 : GV_TREE_NO_NODE;
}

int32_t gvTreeSelectNode(GVGridvale* report, int32_t row, int32_t level, int32_t select) {
  GVTree* tree = definedTree(report);
  if (!tree) return GV_TREE_NOT_A_TREE;
  GVInstance* instance = report->Instance();
  if (select && treeEvent(instance, GV_NOTIFY_TREE_SELECTING, row, level) != 0) return 0;
  tree = definedTree(report);
  if (!tree) return GV_TREE_NO_NODE;
  const GVTreeNode* previous = tree->Selected();
  if (!tree->SelectNode(row - 1, level - 1, select)) return GV_TREE_NO_NODE;
  const GVTreeNode* now = tree->Selected();
  if (select && treeEvent(instance, GV_NOTIFY_TREE_SELECTED, row, level) < 0) return 1;
  tree = definedTree(report);
  if (!tree) return 1;
  invalidateNode(report, previous);
  if (now != previous && tree->Selected() == now) invalidateNode(report, now);
  return 1;
}

int32_t gvTreeSelectNext(GVGridvale* report) { return selectNeighbour(report, true); }
int32_t gvTreeSelectPrevious(GVGridvale* report) { return selectNeighbour(report, false); }

// --- the layout's hook ---------------------------------------------------------------------------

void gvTreeBeginLayout(GVInstance* instance, int32_t rows) {
  GVTree* tree = definedTree(instance ? instance->report : nullptr);
  if (tree && tree->RowCount() != rows) tree->Reset();
}

void gvTreeRowsReordered(GVGridvale* report) {
  GVTree* tree = definedTree(report);
  if (tree && tree->IsTreeType1()) tree->Reset();
}

int gvTreeLayoutRow(GVInstance* instance, int32_t row, int firstLevel, const int32_t* headerHeights, int32_t y,
                    int32_t* headers, int32_t* detail) {
  // Once a row: the report's tree read in place (gvReportTree's lookup).
  GVTree* tree = instance && instance->report ? static_cast<GVTree*>(instance->report->Tree()) : nullptr;
  const GVTreeDef* definition = tree ? tree->Definition() : nullptr;
  if (!definition) return 0;
  const int leaf = tree->LevelCount();
  int32_t shownHeaders = 0;
  if (definition->type == 1) {
    // A row that begins no group still refreshes its nodes from the leaf.
    if (firstLevel < 0 || firstLevel > leaf) firstLevel = leaf;
    // Nodes kept from a pass before the groups were known (or before a row's group
    // value changed) no longer match the groups beginning here: this row's nodes and
    // the later rows' are built again.
    const GVTreeNode* first = tree->FirstNodeOfRow(row);
    if (first && first->level != firstLevel) tree->DropRowsFrom(row);
    for (int level = firstLevel; level < leaf; ++level) {
      const int32_t height = headerHeights ? headerHeights[level] : 0;
      GVTreeNode* node = tree->FindNode(row, level);
      if (node) {
        node->y = y + shownHeaders;
        node->height = height;
      } else {
        node = tree->AddNode(row, level, y + shownHeaders, height);
      }
      if (node && tree->IsVisible(node)) shownHeaders += height;
    }
    if (headers) *headers = shownHeaders;
  }
  const int32_t leafY = y + (headers ? *headers : 0);
  bool shown = false;
  if (tree->AppendLeaf(row, leafY, detail ? *detail : 0, &shown)) {
    if (detail && !shown) *detail = 0;
    return 1;
  }
  GVTreeNode* node = tree->FindNode(row, leaf);
  if (node) {
    node->y = leafY;
    node->height = detail ? *detail : 0;
  } else {
    node = tree->AddNode(row, leaf, leafY, detail ? *detail : 0);
  }
  if (detail && node && !tree->IsVisible(node)) *detail = 0;
  return 1;
}

// --- the row operations' hook -------------------------------------------------------------------

GVTreeRowChange::GVTreeRowChange(GVInstance* instance) : tree_(definedTree(instance ? instance->report : nullptr)) {
  if (tree_) tree_->SaveState();
}

GVTreeRowChange::~GVTreeRowChange() {
  if (!tree_) return;
  if (done_) tree_->ClearSavedState();
  else tree_->RevertState();
}

void GVTreeRowChange::Done(GVGridvale* report, int32_t changedRow, int32_t delta) {
  if (!tree_ || gvReportTree(report) != tree_) return;
  done_ = true;
  gvRequestLayout(report, nullptr, 1);
  restore(changedRow, delta);
  report->Refresh();
}

void GVTreeRowChange::restore(int32_t changedRow, int32_t delta) {
  const int32_t before = tree_->SavedRowCount(), after = tree_->RowCount();
  if (after - before != delta || changedRow < 0) {
    // Not the one-row change expected: every row keeps its own position.
    const int32_t last = (before < after ? before : after) - 1;
    if (last >= 0) tree_->RestoreState(0, last, 0, last);
    return;
  }
  if (changedRow > 0) tree_->RestoreState(0, changedRow - 1, 0, changedRow - 1);
  if (delta < 0 && changedRow + 1 <= before - 1) tree_->RestoreState(changedRow + 1, before - 1, changedRow, after - 1);
  if (delta > 0 && changedRow <= before - 1) tree_->RestoreState(changedRow, before - 1, changedRow + 1, after - 1);
}
