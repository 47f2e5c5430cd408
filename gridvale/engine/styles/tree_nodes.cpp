// GVTree's node table: building the nodes row by row, their expansion state, the
// traversals in display order, and the saved table that carries the state across a
// row insert or delete.
#include "styles/tree.h"

#include <stdlib.h>
#include <string.h>

#include <new>
#include <utility>

#include "core/instance.h"
#include "model/gridvale.h"

// Groups take levels 0 to groupCount - 1 and the leaf takes groupCount: with two groups the leaf
// is level 2, with none it is level 0.
GVTree::GVTree(GVInstance* instance) : instance_(instance), leafLevel_(instance ? instance->groupCount : 0) {}

// The table holds only pointers; the nodes belong to the slabs. The table comes from realloc and
// the slabs from new[], so each needs its own way of freeing.
GVTree::~GVTree() {
  FreeSlabs(slabs_);
  free(table_);
  ClearSavedState();
}

int GVTree::Accept(IGVVisitor*) { return 1; }

GVTreeDef* GVTree::Definition() const { return instance_ ? static_cast<GVTreeDef*>(instance_->treeSettings) : nullptr; }

int GVTree::IsTreeType1() const {
  const GVTreeDef* definition = Definition();
  return definition && definition->type == 1 ? 1 : 0;
}

// Hands out nodes one after another from fixed blocks; none is freed singly. Growing the vector
// moves only the block pointers, so node addresses stay valid. After a Reset the blocks are
// already there and are walked again, which is why the node is cleared before it is returned.
GVTreeNode* GVTree::NewNode() {
  if (slabs_.used == kSlabNodes) {
    ++slabs_.current;
    slabs_.used = 0;
  }
  if (slabs_.current == slabs_.blocks.size()) {
    GVTreeNode* block = new (std::nothrow) GVTreeNode[kSlabNodes];
    if (!block) return nullptr;
    // The vector does not own the block until push_back succeeds, so a throw there must release it
    // here.
    try {
      slabs_.blocks.push_back(block);
    } catch (...) {
      delete[] block;
      return nullptr;
    }
  }
  GVTreeNode* node = &slabs_.blocks[slabs_.current][slabs_.used++];
  *node = GVTreeNode();
  return node;
}

void GVTree::FreeSlabs(Slabs& slabs) {
  for (GVTreeNode* block : slabs.blocks) delete[] block;
  slabs.blocks.clear();
  slabs.current = 0;
  slabs.used = 0;
}

// Empties the tree but keeps the table's capacity as well. Node pointers taken earlier will be
// handed out again for other rows, so none may be kept across this call. The saved table is not
// touched.
void GVTree::Reset() {
  // The nodes' memory stays for the next layout.
  lastLeaf_ = nullptr;
  slabs_.current = 0;
  slabs_.used = 0;
  rowCount_ = 0;
  selected_ = nullptr;
  // The group count may have changed with a regrouping.
  if (instance_) leafLevel_ = instance_->groupCount;
}

// Moves table and slabs to the saved side as a pair, so the saved pointers stay valid, and leaves
// an empty tree for the next layout to fill. An earlier save is dropped first. RestoreState then
// copies flags across, and ClearSavedState or RevertState ends the save.
void GVTree::SaveState() {
  ClearSavedState();
  lastLeaf_ = nullptr;
  saved_ = table_;
  savedCount_ = rowCount_;
  savedCapacity_ = capacity_;
  savedSlabs_ = std::move(slabs_);
  // A move empties the block list but leaves the old counters standing; NewNode would then index
  // into blocks that are no longer there.
  slabs_ = Slabs();
  table_ = nullptr;
  rowCount_ = capacity_ = 0;
  selected_ = nullptr;
}

void GVTree::ClearSavedState() {
  FreeSlabs(savedSlabs_);
  free(saved_);
  saved_ = nullptr;
  savedCount_ = savedCapacity_ = 0;
}

// Puts the saved table back and frees the nodes built since. Without a saved table the current one
// stays. The selection is not brought back.
void GVTree::RevertState() {
  if (!saved_) return;
  lastLeaf_ = nullptr;
  FreeSlabs(slabs_);
  free(table_);
  table_ = saved_;
  rowCount_ = savedCount_;
  capacity_ = savedCapacity_;
  slabs_ = std::move(savedSlabs_);
  savedSlabs_ = Slabs();
  selected_ = nullptr;
  // The table now belongs to table_; a pointer left here would be freed a second time by
  // ClearSavedState.
  saved_ = nullptr;
  savedCount_ = savedCapacity_ = 0;
}

// Keeps rows 0 to row - 1. The dropped nodes' slab places are not reused until Reset, so repeated
// drops within one layout use up further slabs.
void GVTree::DropRowsFrom(int32_t row) {
  if (row < 0 || row >= rowCount_) return;
  // Siblings and children follow in row order: the first link into a dropped row ends
  // the chain.
  for (int32_t kept = 0; kept < row; ++kept)
    for (GVTreeNode* node = table_[kept]; node; node = node->nextInRow) {
      if (node->nextSibling && node->nextSibling->row >= row) node->nextSibling = nullptr;
      if (node->firstChild && node->firstChild->row >= row) node->firstChild = nullptr;
    }
  rowCount_ = row;
  lastLeaf_ = nullptr;
  if (selected_ && selected_->row >= row) selected_ = nullptr;
}

// Null for a row outside the table, so callers such as NextNode may ask for the row after the last
// without a check.
GVTreeNode* GVTree::FirstNodeOfRow(int32_t row) const { return row >= 0 && row < rowCount_ ? table_[row] : nullptr; }

// Finds only a node that begins on this very row; for a group begun further up use NodeOf.
GVTreeNode* GVTree::FindNode(int32_t row, int level) const {
  for (GVTreeNode* node = FirstNodeOfRow(row); node; node = node->nextInRow)
    if (node->level == level) return node;
  return nullptr;
}

// Accepts an existing row or the one directly after the last, and within a row each level must be
// one deeper than the node before it. Null means refused or out of memory.
GVTreeNode* GVTree::AddNode(int32_t row, int level, int32_t y, int32_t height) {
  if (row < 0 || row > rowCount_ || level < 0 || level > leafLevel_) return nullptr;
  bool shown = false;
  if (level == leafLevel_)
    if (GVTreeNode* node = AppendLeaf(row, y, height, &shown)) return node;
  if (row < rowCount_ && FindNode(row, level)) return nullptr;
  lastLeaf_ = nullptr;
  GVTreeNode* last = nullptr;
  for (GVTreeNode* node = FirstNodeOfRow(row); node; node = node->nextInRow) last = node;
  GVTreeNode* sibling = nullptr;
  if (last) {
    if (level != last->level + 1) return nullptr;
  } else if (row > 0) {
    // If the row above holds just one node, one level shallower, the new node becomes its child.
    // Otherwise the walk goes down that row, then up through parents, to a node of the same level.
    // For level 1 below a lone leaf of level 2, it climbs to the level 1 group the leaf belongs
    // to, even if that began many rows earlier.
    GVTreeNode* q = table_[row - 1];
    if (!(q && q->level == level - 1 && !q->nextInRow)) {
      while (q && q->level < level) q = q->nextInRow;
      while (q && q->level > level) q = q->parent;
      if (!q || q->level != level) return nullptr;
      sibling = q;
    } else {
      last = q;  // the new node becomes q's first child, as one deeper on q's own row would
    }
  }
  if (row == rowCount_) {
    // Capacity goes 64, 96, 144 and so on. When realloc fails the old table is still valid and
    // nothing has changed.
    if (rowCount_ == capacity_) {
      const int32_t grown = capacity_ < 64 ? 64 : capacity_ + capacity_ / 2;
      void* table = realloc(table_, sizeof(GVTreeNode*) * static_cast<size_t>(grown));
      if (!table) return nullptr;
      table_ = static_cast<GVTreeNode**>(table);
      capacity_ = grown;
    }
    table_[rowCount_] = nullptr;
  }
  GVTreeNode* node = NewNode();
  if (!node) return nullptr;
  // The row counts only once its node exists, so a failed allocation leaves the row count as it
  // was.
  if (row == rowCount_) ++rowCount_;
  node->level = level;
  node->row = row;
  node->y = y;
  node->height = height;
  const GVTreeDef* definition = Definition();
  // With expandToLevel 1 and leaf level 3, level 0 starts expanded, levels 1 and 2 collapsed, and
  // the leaf is not collapsed.
  node->collapsed = definition && level >= definition->expandToLevel && level != leafLevel_ ? 1 : 0;
  if (sibling) {
    node->parent = sibling->parent;
    node->previousSibling = sibling;
    node->nextSibling = sibling->nextSibling;
    if (sibling->nextSibling) sibling->nextSibling->previousSibling = node;
    sibling->nextSibling = node;
    table_[row] = node;
  } else if (last && last->row == row) {
    node->parent = last;
    last->nextInRow = node;
    last->firstChild = node;
  } else if (last) {
    // The child begins on a later row than its parent, so only firstChild is set; nextInRow must
    // never lead out of its row.
    node->parent = last;
    last->firstChild = node;
    table_[row] = node;
  } else {
    table_[row] = node;
  }
  return node;
}

// The common case of a layout building the tree afresh: a row that begins no group
// follows a row that began none either, and its leaf becomes that leaf's sibling.
GVTreeNode* GVTree::AppendLeaf(int32_t row, int32_t y, int32_t height, bool* shown) {
  if (AppendKnownLeaf(row, y, height, shown)) return table_[row];
  // Null means that this is not the simple case, and the caller goes on to FindNode or AddNode.
  // The table is not grown here, so a row at the capacity is left to AddNode as well.
  if (row != rowCount_ || row <= 0 || row >= capacity_) return nullptr;
  GVTreeNode* q = table_[row - 1];
  if (!q || q->level != leafLevel_ || q->nextSibling) return nullptr;
  // Takes the next place directly while the block has room and calls NewNode only to change
  // blocks. The node is then filled by position, so these values must follow the field order of
  // GVTreeNode.
  GVTreeNode* node = slabs_.used < kSlabNodes && slabs_.current < slabs_.blocks.size()
                         ? &slabs_.blocks[slabs_.current][slabs_.used++]
                         : NewNode();
  if (!node) return nullptr;
  *node = GVTreeNode{q->parent, nullptr, nullptr, nullptr, q, y, leafLevel_, 0, height, row};
  q->nextSibling = node;
  table_[rowCount_++] = node;
  bool visible = true;
  for (const GVTreeNode* up = node->parent; up && visible; up = up->parent) visible = !up->collapsed;
  // Remembers the leaf together with its parent's visibility. That answer holds only for the
  // present flags and links, so code that changes either must set lastLeaf_ to null, as the other
  // methods here do.
  lastLeaf_ = node->parent ? node : nullptr;
  lastParent_ = node->parent;
  parentShown_ = visible;
  *shown = visible;
  return node;
}

int GVTree::IsCollapsed(int32_t row, int level) const {
  const GVTreeNode* node = FindNode(row, level);
  return node ? node->collapsed : 0;
}

void GVTree::SetCollapsed(int32_t row, int level, int flag) {
  lastLeaf_ = nullptr;
  if (GVTreeNode* node = FindNode(row, level)) node->collapsed = flag ? 1 : 0;
}

// The node's own flag does not count: a collapsed group is itself visible and hides only what lies
// below it.
int GVTree::IsVisible(const GVTreeNode* node) const {
  if (!node) return 0;
  for (const GVTreeNode* up = node->parent; up; up = up->parent)
    if (up->collapsed) return 0;
  return 1;
}

int GVTree::IsNodeVisible(int32_t row, int level) const { return IsVisible(FindNode(row, level)); }

// Climbs from the row's leaf and ends with the shallowest collapsed ancestor. With leaf level 3
// and a collapsed ancestor at level 1, levels 0 and 1 are shown and levels 2 and 3 are not.
int GVTree::IsLevelShown(int32_t row, int level) const {
  const GVTreeNode* leaf = FindNode(row, leafLevel_);
  if (!leaf) return 0;
  int shallowest = leafLevel_;
  for (const GVTreeNode* up = leaf->parent; up; up = up->parent)
    if (up->collapsed) shallowest = up->level;
  return shallowest >= level ? 1 : 0;
}

int GVTree::IsRowShown(int32_t row) const { return IsVisible(FirstNodeOfRow(row)); }

// Adds heights along the row up to and including the first collapsed node. For headers of 20 and
// 18 and a leaf of 16, a collapsed second header gives 38; all expanded gives 54, or 38 without
// the leaf.
int32_t GVTree::RowVisibleHeight(int32_t row, int includeLeaf) const {
  const GVTreeNode* node = FirstNodeOfRow(row);
  if (!IsVisible(node)) return 0;
  if (node->level == leafLevel_ && !includeLeaf) return 0;
  int32_t height = node->height;
  while (!node->collapsed && node->nextInRow) {
    node = node->nextInRow;
    if (node->level == leafLevel_ && !includeLeaf) break;
    height += node->height;
  }
  return height;
}

// Starts at the row's deepest node and climbs, so it also finds a group begun on an earlier row.
// If a level 0 group begins on row 2 and row 4 has only a leaf, NodeOf(4, 0) gives the node of row
// 2.
GVTreeNode* GVTree::NodeOf(int32_t row, int level) const {
  GVTreeNode* node = nullptr;
  for (GVTreeNode* n = FirstNodeOfRow(row); n; n = n->nextInRow) node = n;
  while (node && node->level > level) node = node->parent;
  return node && node->level == level ? node : nullptr;
}

// --- state changes -------------------------------------------------------------------------------

// The group node meant by (row, level), or null for a level outside the group levels.
GVTreeNode* GVTree::GroupNodeOf(int32_t row, int level) const {
  return level < 0 || level >= leafLevel_ ? nullptr : NodeOf(row, level);
}

int GVTree::ExpandNode(int32_t row, int level) { return SetNode(row, level, 0, false); }
int GVTree::CollapseNode(int32_t row, int level) { return SetNode(row, level, 1, false); }
int GVTree::ExpandSubtree(int32_t row, int level) { return SetNode(row, level, 0, true); }
int GVTree::CollapseSubtree(int32_t row, int level) { return SetNode(row, level, 1, true); }

// The flag is 1 for collapsed and 0 for expanded. Returns 0 only when no group node is found; a
// node already in the wanted state still counts as done.
int GVTree::SetNode(int32_t row, int level, int flag, bool subtree) {
  GVTreeNode* node = GroupNodeOf(row, level);
  if (!node) return 0;
  lastLeaf_ = nullptr;
  if (subtree) SetSubtree(node, flag);
  else node->collapsed = flag;
  return 1;
}

void GVTree::SetSubtree(GVTreeNode* top, int flag) {
  // Depth first without recursion: a tree of many rows would run the stack out.
  GVTreeNode* node = top;
  while (node) {
    if (node->level < leafLevel_) node->collapsed = flag;
    if (node->firstChild) {
      node = node->firstChild;
      continue;
    }
    while (node && node != top && !node->nextSibling) node = node->parent;
    // Back at the top the subtree is finished; going on would enter the top's own siblings.
    if (!node || node == top) break;
    node = node->nextSibling;
  }
}

// Sets the flag of every node of `level`, or of every group node with -1.
int GVTree::SetLevel(int level, int flag) {
  lastLeaf_ = nullptr;
  for (int32_t row = 0; row < rowCount_; ++row)
    for (GVTreeNode* node = table_[row]; node; node = node->nextInRow)
      if (level < 0 ? node->level != leafLevel_ || !flag : node->level == level) node->collapsed = flag;
  // Succeeds even when no node matched, so an empty tree answers 1 too.
  return 1;
}

// The range check also keeps -1 away from SetLevel, where it would mean all levels.
int GVTree::ExpandLevel(int level) { return level < 0 || level >= leafLevel_ ? 0 : SetLevel(level, 0); }
int GVTree::CollapseLevel(int level) { return level < 0 || level >= leafLevel_ ? 0 : SetLevel(level, 1); }
// Expanding all clears the flag of every node, leaves included.
int GVTree::ExpandAll() { return SetLevel(-1, 0); }
int GVTree::CollapseAll() { return SetLevel(-1, 1); }

// The return value tells whether the group exists and the flag whether it is open, so a collapsed
// group gives 1 with flag 0.
int GVTree::IsExpanded(int32_t row, int level, int32_t* flag) const {
  if (flag) *flag = 0;
  const GVTreeNode* node = GroupNodeOf(row, level);
  if (!node) return 0;
  if (flag) *flag = node->collapsed ? 0 : 1;
  return 1;
}

// Leaves can be selected, unlike in the expand calls, and a hidden node is accepted. Clearing a
// node that is not the selected one changes nothing and still returns 1.
int GVTree::SelectNode(int32_t row, int level, int select) {
  if (level < 0 || level > leafLevel_) return 0;
  GVTreeNode* node = NodeOf(row, level);
  if (!node) return 0;
  if (select) selected_ = node;
  else if (selected_ == node) selected_ = nullptr;
  return 1;
}

GVTreeNode* GVTree::Neighbour(int next) const {
  if (!selected_) return nullptr;
  return next ? NextVisibleNode(selected_) : PreviousVisibleNode(selected_);
}

// At the last visible node, or when the selected node is hidden, the selection stays and the
// answer is 0.
int GVTree::SelectNext() {
  GVTreeNode* node = Neighbour(1);
  if (!node) return 0;
  selected_ = node;
  return 1;
}

int GVTree::SelectPrevious() {
  GVTreeNode* node = Neighbour(0);
  if (!node) return 0;
  selected_ = node;
  return 1;
}

// --- display order ------------------------------------------------------------------------------

GVTreeNode* GVTree::NextVisibleNode(const GVTreeNode* node) const {
  if (!IsVisible(node)) return nullptr;
  if (!node->collapsed && node->firstChild) return node->firstChild;
  // Climbs to the nearest ancestor that has a next sibling. Since the node is visible, none of its
  // ancestors is collapsed, so that sibling is visible too.
  for (const GVTreeNode* up = node; up; up = up->parent)
    if (up->nextSibling) return up->nextSibling;
  return nullptr;
}

GVTreeNode* GVTree::PreviousVisibleNode(const GVTreeNode* node) const {
  if (!IsVisible(node)) return nullptr;
  if (node->parent && node->parent->row == node->row) return node->parent;
  if (node->row <= 0) return nullptr;
  // The node is the first on its row here, so its predecessor lies above. If the row above is
  // hidden, the climb ends at the collapsed group hiding it, which may begin several rows up.
  GVTreeNode* up = FirstNodeOfRow(node->row - 1);
  while (up && !IsVisible(up)) up = up->parent;
  if (!up) return nullptr;
  // The deepest node shown below it on its own row.
  while (!up->collapsed && up->nextInRow && up->nextInRow->row == up->row) up = up->nextInRow;
  return up;
}

GVTreeNode* GVTree::NextNode(const GVTreeNode* node) const {
  if (!node) return nullptr;
  if (node->nextInRow) return node->nextInRow;
  return FirstNodeOfRow(node->row + 1);
}

// --- the saved table -----------------------------------------------------------------------------

void GVTree::RestoreState(int32_t a, int32_t b, int32_t c, int32_t d) {
  // Copies flags from saved rows a to b to present rows c to d, both ends included and equally
  // long; an unfit range is ignored as a whole. Deleting row 2 of 5 calls this with (0, 1, 0, 1)
  // and (3, 4, 2, 3).
  if (a < 0 || b >= savedCount_ || c < 0 || d >= rowCount_ || d - c != b - a || b < a) return;
  lastLeaf_ = nullptr;
  for (int32_t i = 0; i <= b - a; ++i) {
    // Stops before the row's last node, which keeps the flag it was built with.
    for (GVTreeNode* node = table_[c + i]; node && node->nextInRow; node = node->nextInRow) {
      GVTreeNode* from = saved_[a + i];
      // Moves up or down from the saved row's first node to the same level. When a group's first
      // row was deleted, its second row now begins the group; the saved leaf there climbs to the
      // old group node, and the state survives.
      while (from && from->level != node->level) {
        GVTreeNode* step = from->level < node->level ? from->firstChild : from->parent;
        if (step == from) break;
        from = step;
      }
      // Without a saved counterpart the node keeps the state AddNode gave it from expandToLevel.
      if (from) node->collapsed = from->collapsed;
    }
  }
}

// Null when memory runs out, since the nothrow form of new is used.
GVTree* gvCreateTree(GVInstance* instance) { return new (std::nothrow) GVTree(instance); }

// The cast is unchecked: whatever the report holds as its tree must be a GVTree.
GVTree* gvReportTree(GVGridvale* report) { return report ? static_cast<GVTree*>(report->Tree()) : nullptr; }
