// The tree settings of a tree report as report properties.
#include "propertymodel/report/report_tree_props.h"

#include <string>

#include "canvas/kxdraw.h"
#include "layout/data_definition.h"
#include "layout/painter_services.h"
#include "propertymodel/report/report_gv_type.h"
#include "propertymodel/value_text.h"

namespace {

struct TreeEntry {
  const wchar_t* name;
  int32_t offset;
  UINT descriptor;
};

// In the order of registration.
const TreeEntry kTree[] = {{L"Tree.Indent", 0, 8400},
                           {L"redoTree.DefaultExpandToLevel", 4, 8409},
                           {L"Tree.StateIconAlignMode", 5, 8486},
                           {L"Tree.showconnectlines", 1, 8401},
                           {L"Tree.showleafnodeconnectLines", 3, 8402},
                           {L"Tree.showtreenodeicon", 2, 8403},
                           {L"Tree.SelectNodeByMouse", 6, 8507}};

// The rows the type keeps while it is shown.
const wchar_t* const kKept[] = {L"Tree.showconnectlines", L"Tree.showtreenodeicon", L"Tree.showleafnodeconnectLines",
                                L"Tree.Indent", L"redoTree.DefaultExpandToLevel"};

// The pixels a tree-grid's columns move when the node icons come or go.
constexpr int32_t kIconWidth = 16;

// The yes/no words of the tree by offset; null for the numbers.
int32_t* Switch(GvTreeDefinition* tree, int32_t offset) {
  switch (offset) {
    case 1:
      return &tree->showConnectLines;
    case 2:
      return &tree->showTreeNodeIcon;
    case 3:
      return &tree->showLeafConnectLines;
    case 6:
      return &tree->selectNodeByMouse;
    case 7:
      return &tree->rtolLayout;
    default:
      return nullptr;
  }
}

GvTreeDefinition* TreeOf(CMT_GV_TYPE_gv* type) { return type->context() ? type->context()->tree : nullptr; }

int32_t GroupCount(const GvPainterContext* context) {
  return context && context->layout && context->layout->data ? context->layout->data->levelCount : 0;
}

// Grid-based styles: grid, crosstab, tree-grid.
bool GridBased(const GvPainterContext* context) {
  return context && (context->style == 1 || context->style == 4 || context->style == 9);
}

// Moves a grid-based report's columns by `pixels`, lays the canvas out and repaints it.
void ShiftColumns(GvPainterContext* context, int32_t pixels) {
  if (context->canvas && pixels) kxDrawGVTreeLevelChange(context->canvas, pixels);
}

void EnableLeafRow(CMT_GV_TYPE_gv* type, bool enable) {
  if (IKX_Property* row = type->KeptItem(L"Tree.showleafnodeconnectLines")) row->SetEnabled(enable ? 1 : 0);
}

}  // namespace

void pgvRegisterTreeProperties(CMT_GV_TYPE_gv* type, int32_t firstId) {
  for (const TreeEntry& entry : kTree) type->Add(entry.name, firstId + entry.offset, entry.descriptor);
}

bool pgvGetTreeValue(CMT_GV_TYPE_gv* type, int32_t firstId, int32_t id, IKcString** value, HRESULT* result) {
  GvTreeDefinition* tree = TreeOf(type);
  const int32_t offset = id - firstId;
  if (!tree || offset < 0 || offset > kGvTreeLastOffset) return false;
  *result = S_OK;
  if (int32_t* word = Switch(tree, offset)) *result = KcStringCreate(*word ? L"yes" : L"no", value);
  else if (offset == 0) *result = gvprop::LongToText(tree->indent, value);
  else if (offset == 4) *result = gvprop::LongToText(tree->defaultExpandToLevel, value);
  else if (offset == 5) *result = gvprop::LongToText(tree->iconAlignment, value);
  return true;
}

bool pgvSetTreeValue(CMT_GV_TYPE_gv* type, int32_t firstId, int32_t id, IKcString* value, HRESULT* result) {
  GvTreeDefinition* tree = TreeOf(type);
  const int32_t offset = id - firstId;
  if (!tree || offset < 0 || offset > kGvTreeLastOffset) return false;
  *result = S_OK;
  GvPainterContext* painter = type->context();
  switch (offset) {
    case 0: {
      const int32_t before = tree->indent;
      tree->indent = gvprop::ParseLong(painter, value);
      pgvSetBandTreeLevels(painter);
      if (GridBased(painter) && tree->indent != before && painter->canvas)
        ShiftColumns(painter, kxDrawGetLXtoPX(painter->canvas, (tree->indent - before) * GroupCount(painter)));
      break;
    }
    case 1:
      tree->showConnectLines = gvprop::ParseYes(painter, value);
      EnableLeafRow(type, tree->showConnectLines != 0);
      break;
    case 2: {
      const int32_t before = tree->showTreeNodeIcon;
      tree->showTreeNodeIcon = gvprop::ParseYes(painter, value);
      pgvSetBandTreeLevels(painter);
      if (GridBased(painter) && (before != 0) != (tree->showTreeNodeIcon != 0))
        ShiftColumns(painter, before ? -kIconWidth : kIconWidth);
      break;
    }
    case 4:
      tree->defaultExpandToLevel = gvprop::ParseLong(painter, value);
      break;
    case 5:
      tree->iconAlignment = static_cast<int16_t>(gvprop::ParseLong(painter, value));
      if (painter->canvas) kxDrawTree(painter->canvas, tree->iconAlignment);
      pgvSetBandTreeLevels(painter);
      break;
    default:
      if (int32_t* word = Switch(tree, offset)) *word = gvprop::ParseYes(painter, value);
      break;
  }
  return true;
}

void pgvAttachTreeItems(CMT_GV_TYPE_gv* type, IKX_PropertyList* list) {
  for (const wchar_t* name : kKept) type->KeepItem(list, name);
  GvTreeDefinition* tree = TreeOf(type);
  if (!tree) return;
  EnableLeafRow(type, tree->showConnectLines != 0);
  IKX_Property* row = type->KeptItem(L"redoTree.DefaultExpandToLevel");
  if (!row) return;
  const int32_t levels = GroupCount(type->context()) + 1;
  IKX_ListProperty* choices = nullptr;
  if (SUCCEEDED(row->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&choices))) && choices) {
    choices->ClearItems();
    for (int32_t level = 1; level <= levels; ++level) {
      IKcString* choice = nullptr;
      if (SUCCEEDED(KcStringCreate(std::to_wstring(level).c_str(), &choice)) && choice) {
        choices->AddItem(choice, 0);
        choice->Release();
      }
    }
    choices->Release();
  }
  // Clamped without marking the report modified.
  if (tree->defaultExpandToLevel > levels) tree->defaultExpandToLevel = levels;
  if (tree->defaultExpandToLevel < 1) tree->defaultExpandToLevel = 1;
  IKcString* text = nullptr;
  if (SUCCEEDED(KcStringCreate(std::to_wstring(tree->defaultExpandToLevel).c_str(), &text)) && text) {
    row->SetValueAsString(text);
    text->Release();
  }
}
