// The tree presentation: the report's tree definition (the tree( section with its
// level=( entries, kept in the instance), the run-time GVTree that holds one node per
// row and level with its expansion state and the selected node, and the tree API of
// the report object with its vetoable host events.
//
// Layout builds the nodes while it lays the rows out (gvTreeLayoutRow); the row
// operations keep the expansion across inserts and deletes (GVTreeRowChange).
#pragma once

#include <windows.h>

#include <stdint.h>

#include <vector>

#include "core/object.h"
#include "gvnetengine/gvnetengine.h"

struct GVInstance;
struct GVExprNode;
struct GVCompileContext;
class GVGridvale;

#pragma pack(push, 4)

// One level= entry (32 bytes in the image).
struct GVTreeLevel {
  GVExprNode* expandedIcon;  // string expressions, or null
  GVExprNode* collapsedIcon;
  GVExprNode* expandedTransparent;  // numeric expressions, or null
  GVExprNode* collapsedTransparent;
  GVTreeLevel* next;
  GVTreeLevel* previous;
  uint32_t reserved[2];
};

// selectnodebymouse and rtollayout, made on first use (32 bytes in the image).
struct GVTreeMouseSettings {
  int32_t selectNodeByMouse;
  int32_t rightToLeft;
  uint32_t reserved[6];
};

// The tree definition of an instance (GVInstance::treeSettings), 44 bytes.
struct GVTreeDef {
  int32_t levelCount;
  int32_t showConnectLines;
  int32_t showLeafConnectLines;
  int32_t indent;  // report units per level
  int32_t showNodeIcon;
  GVTreeLevel* firstLevel;
  GVTreeLevel* lastLevel;
  int32_t type;  // 1: the groups are the tree levels
  GVTreeMouseSettings* mouse;
  int32_t expandToLevel;          // as written minus 1, never below 0
  uint16_t stateIconAlign;        // 0 centred, 1 top, 2 bottom
  uint16_t expandToLevelChanged;  // a modify changed expandToLevel
};

#pragma pack(pop)

static_assert(sizeof(GVTreeLevel) == 32, "a level record is 32 bytes");
static_assert(sizeof(GVTreeMouseSettings) == 32, "the mouse settings are 32 bytes");
static_assert(sizeof(GVTreeDef) == 44, "the tree definition is 44 bytes");

// One node: a group that begins on its row, or the row's leaf.
struct GVTreeNode {
  GVTreeNode* parent;
  GVTreeNode* nextSibling;
  GVTreeNode* firstChild;
  GVTreeNode* nextInRow;
  GVTreeNode* previousSibling;
  int32_t y;
  int32_t level;
  int32_t collapsed;
  int32_t height;
  int32_t row;
};

// Results of the API.
enum : int32_t {
  GV_TREE_NO_NODE = -5,
  GV_TREE_NOT_A_TREE = -16,
};

class GVTree : public GVVisualObject {
 public:
  explicit GVTree(GVInstance* instance);
  ~GVTree() override;

  int Describe(GVDescribeContext* context, const wchar_t* attribute) override;
  int Modify(GVModifyContext* context, const wchar_t* attribute) override;
  int WriteSyntax(GVWriteContext* context) override;
  int Accept(IGVVisitor* visitor) override;

  GVTreeDef* Definition() const;
  // The leaf level: the report's number of groups (0 without a type-1 tree).
  int LevelCount() const { return leafLevel_; }
  int IsTreeType1() const;
  int32_t RowCount() const { return rowCount_; }

  // Rows and levels 0-based.
  GVTreeNode* AddNode(int32_t row, int level, int32_t y, int32_t height);
  // The leaf of a row that begins no group while a layout builds the nodes afresh
  // (`row` is the row count): the sibling of the row before's leaf, with whether it is
  // shown. Null when the row is not such a row, or without memory; AddNode places it then.
  GVTreeNode* AppendLeaf(int32_t row, int32_t y, int32_t height, bool* shown);
  // AppendLeaf's common case, in the layout's loop: the row before's leaf is the one
  // AppendLeaf added last, whose parent's shown state is known, and its slab has room.
  // The leaf is not read back: the tree knows what it holds. False with nothing changed
  // otherwise.
  bool AppendKnownLeaf(int32_t row, int32_t y, int32_t height, bool* shown) {
    GVTreeNode* q = lastLeaf_;
    if (!q || row != rowCount_ || row >= capacity_ || slabs_.used >= kSlabNodes ||
        slabs_.current >= slabs_.blocks.size())
      return false;
    GVTreeNode* node = &slabs_.blocks[slabs_.current][slabs_.used++];
    *node = GVTreeNode{lastParent_, nullptr, nullptr, nullptr, q, y, leafLevel_, 0, height, row};
    q->nextSibling = node;
    table_[rowCount_++] = node;
    lastLeaf_ = node;
    *shown = parentShown_;
    return true;
  }
  // Forgets the nodes of `row` and every row after it (their groups changed while the
  // row count stayed): the rows before keep their nodes and expansion, and the layout
  // adds the dropped rows' nodes again.
  void DropRowsFrom(int32_t row);
  GVTreeNode* FindNode(int32_t row, int level) const;
  GVTreeNode* FirstNodeOfRow(int32_t row) const;
  int IsCollapsed(int32_t row, int level) const;
  void SetCollapsed(int32_t row, int level, int flag);
  int IsNodeVisible(int32_t row, int level) const;
  int IsVisible(const GVTreeNode* node) const;
  int IsLevelShown(int32_t row, int level) const;
  int IsRowShown(int32_t row) const;
  int32_t RowVisibleHeight(int32_t row, int includeLeaf) const;

  // The node meant by (row, level): from the row's leaf upward, so that any row of a
  // group names the group's node. Null when there is none.
  GVTreeNode* NodeOf(int32_t row, int level) const;
  // State changes: 1 done, 0 refused (no node, a level outside the group levels).
  int ExpandNode(int32_t row, int level);
  int CollapseNode(int32_t row, int level);
  int ExpandSubtree(int32_t row, int level);
  int CollapseSubtree(int32_t row, int level);
  int ExpandLevel(int level);
  int CollapseLevel(int level);
  int ExpandAll();
  int CollapseAll();
  // 1 with the flag, 0 when there is no such group node.
  int IsExpanded(int32_t row, int level, int32_t* flag) const;
  int SelectNode(int32_t row, int level, int select);
  GVTreeNode* Selected() const { return selected_; }
  int SelectNext();
  int SelectPrevious();

  GVTreeNode* NextVisibleNode(const GVTreeNode* node) const;
  GVTreeNode* PreviousVisibleNode(const GVTreeNode* node) const;
  GVTreeNode* NextNode(const GVTreeNode* node) const;

  // Frees every node; the saved table stays.
  void Reset();
  // The live table becomes the saved one (a previous saved one is freed first).
  void SaveState();
  void ClearSavedState();
  // The saved table becomes the live one again (the change did not take place).
  void RevertState();
  // Copies the expansion flags of saved rows a..b to current rows c..d.
  void RestoreState(int32_t a, int32_t b, int32_t c, int32_t d);
  int32_t SavedRowCount() const { return savedCount_; }

  // selectnodebymouse switched off.
  void ClearSelection() { selected_ = nullptr; }

 private:
  // Nodes come from slabs of the tree's own, so that a layout of many rows does not
  // make and free one block per node; a reset keeps the slabs and the table for the
  // next layout, and a saved table's slabs go with it.
  struct Slabs {
    std::vector<GVTreeNode*> blocks;
    size_t current = 0;  // the block nodes are handed out of
    int32_t used = 0;    // nodes handed out of it
  };
  static constexpr int32_t kSlabNodes = 4096;
  GVTreeNode* NewNode();
  static void FreeSlabs(Slabs& slabs);
  GVTreeNode* GroupNodeOf(int32_t row, int level) const;
  int SetNode(int32_t row, int level, int flag, bool subtree);
  int SetLevel(int level, int flag);
  void SetSubtree(GVTreeNode* node, int flag);
  GVTreeNode* Neighbour(int next) const;

  GVInstance* instance_;
  int leafLevel_;
  int32_t rowCount_ = 0;
  GVTreeNode** table_ = nullptr;
  int32_t capacity_ = 0;
  GVTreeNode* selected_ = nullptr;
  GVTreeNode** saved_ = nullptr;
  int32_t savedCount_ = 0;
  int32_t savedCapacity_ = 0;
  Slabs slabs_;
  Slabs savedSlabs_;
  // The leaf AppendLeaf added last (the last row's, with a parent and no next sibling),
  // its parent and whether that is shown: the next leaf is mostly its sibling. Forgotten
  // whenever a node's expansion may change or a node is placed otherwise.
  GVTreeNode* lastLeaf_ = nullptr;
  GVTreeNode* lastParent_ = nullptr;
  bool parentShown_ = false;
};

// The report's tree, or null (the report object makes one for every instance).
GVTree* gvReportTree(GVGridvale* report);
// Makes the tree object of a report object; null when memory ran out.
GVTree* gvCreateTree(GVInstance* instance);

// The tree( section's reader (after "("; the ")" is the caller's): 0, or 1 on error.
int gvSyntaxParseTree(GVCompileContext* context);
// Installs the image writer and reader of the tree definition (once per process).
void gvInstallTreeImageHooks();

// --- the layout's hook -----------------------------------------------------------------------

// Before a layout pass: drops the nodes when the row count changed (the flags begin
// again), or when the tree is type 1 and `regroup` is set.
void gvTreeBeginLayout(GVInstance* instance, int32_t rows);
// Sorting and filtering move the groups: a type-1 tree drops its nodes before the rows
// are laid out again (its expansion begins again).
void gvTreeRowsReordered(GVGridvale* report);
// One row of the pass: the levels of the groups that begin on the row (`firstLevel`,
// the outermost; -1 none), the header height of each (pixels, `headerHeights[level]`),
// the detail height and the row's top. Adds or refreshes the row's nodes and gives
// back the pixels the row takes: the shown group headers in `*headers`, the detail in
// `*detail` (0 when hidden). Nothing without a tree definition (then 0).
int gvTreeLayoutRow(GVInstance* instance, int32_t row, int firstLevel, const int32_t* headerHeights, int32_t y,
                    int32_t* headers, int32_t* detail);

// --- the row operations' hook ----------------------------------------------------------------

// Around a row insert or delete: the constructor saves the node table; Done() lays the
// report out, maps the flags onto the rows after the change (`changedRow` 0-based,
// `delta` +1 or -1) and refreshes the report; the destructor frees the saved table.
class GVTreeRowChange {
 public:
  explicit GVTreeRowChange(GVInstance* instance);
  ~GVTreeRowChange();
  GVTreeRowChange(const GVTreeRowChange&) = delete;
  GVTreeRowChange& operator=(const GVTreeRowChange&) = delete;
  void Done(GVGridvale* report, int32_t changedRow, int32_t delta);

 private:
  void restore(int32_t changedRow, int32_t delta);
  GVTree* tree_ = nullptr;
  bool done_ = false;
};

// --- the API (rows and levels 1-based; GV_TREE_NOT_A_TREE without a definition) ------------

int32_t gvTreeExpand(GVGridvale* report, int32_t row, int32_t level);
int32_t gvTreeCollapse(GVGridvale* report, int32_t row, int32_t level);
int32_t gvTreeExpandAll(GVGridvale* report);
int32_t gvTreeCollapseAll(GVGridvale* report);
int32_t gvTreeExpandRecursive(GVGridvale* report, int32_t row, int32_t level);
int32_t gvTreeCollapseRecursive(GVGridvale* report, int32_t row, int32_t level);
int32_t gvTreeExpandLevel(GVGridvale* report, int32_t level);
int32_t gvTreeCollapseLevel(GVGridvale* report, int32_t level);
int32_t gvTreeIsExpanded(GVGridvale* report, int32_t row, int32_t level, int32_t* flag);
int32_t gvTreeSelectNode(GVGridvale* report, int32_t row, int32_t level, int32_t select);
// 1 moved, 0 nothing to move to (or refused), GV_TREE_NOT_A_TREE.
int32_t gvTreeSelectNext(GVGridvale* report);
int32_t gvTreeSelectPrevious(GVGridvale* report);
