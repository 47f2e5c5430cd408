// The tree settings of a tree report as report properties.
#include "propertymodel/report/report_tree_props.h"

#include "layout/painter_services.h"
#include "propertymodel/report/report_gv_type.h"
#include "propertymodel/value_text.h"

namespace {

struct TreeEntry {
  const wchar_t* name;
  int32_t id;
  UINT descriptor;
};

// In the order the report source writes the tree's settings.
const TreeEntry kTree[] = {{L"Tree.ShowConnectLines", 406, 6016},
                           {L"Tree.ShowLeafNodeConnectLines", 407, 6017},
                           {L"Tree.Indent", 408, 6018},
                           {L"Tree.ShowTreeNodeIcon", 409, 6019},
                           {L"Tree.DefaultExpandToLevel", 410, 6020},
                           {L"Tree.StateIconAlignMode", 411, 6021},
                           {L"Tree.SelectNodeByMouse", 412, 6022},
                           {L"Tree.RTOLLayout", 413, 6023}};

// The yes/no words of the tree by id; null for the numbers.
int32_t* Switch(GvTreeDefinition* tree, int32_t id) {
  switch (id) {
    case 406:
      return &tree->showConnectLines;
    case 407:
      return &tree->showLeafConnectLines;
    case 409:
      return &tree->showTreeNodeIcon;
    case 412:
      return &tree->selectNodeByMouse;
    case 413:
      return &tree->rtolLayout;
    default:
      return nullptr;
  }
}

GvTreeDefinition* TreeOf(CMT_GV_TYPE_gv* type) { return type->context() ? type->context()->tree : nullptr; }

}  // namespace

void pgvRegisterTreeProperties(CMT_GV_TYPE_gv* type) {
  for (const TreeEntry& entry : kTree) type->Add(entry.name, entry.id, entry.descriptor);
}

bool pgvGetTreeValue(CMT_GV_TYPE_gv* type, int32_t id, IKcString** value, HRESULT* result) {
  if (id < kGvTreeFirstId || id > kGvTreeLastId) return false;
  *result = S_OK;
  GvTreeDefinition* tree = TreeOf(type);
  if (!tree) return true;
  if (int32_t* word = Switch(tree, id)) *result = KcStringCreate(*word ? L"yes" : L"no", value);
  else if (id == 408) *result = gvprop::LongToText(tree->indent, value);
  else if (id == 410) *result = gvprop::LongToText(tree->defaultExpandToLevel, value);
  else if (id == 411) *result = gvprop::ShortToText(tree->iconAlignment, value);
  return true;
}

bool pgvSetTreeValue(CMT_GV_TYPE_gv* type, int32_t id, IKcString* value, HRESULT* result) {
  if (id < kGvTreeFirstId || id > kGvTreeLastId) return false;
  *result = S_OK;
  GvTreeDefinition* tree = TreeOf(type);
  if (!tree) return true;
  GvPainterContext* painter = type->context();
  if (int32_t* word = Switch(tree, id)) *word = gvprop::ParseYes(painter, value);
  else if (id == 408) tree->indent = gvprop::ParseLong(painter, value);
  else if (id == 410) tree->defaultExpandToLevel = gvprop::ParseLong(painter, value);
  else if (id == 411) tree->iconAlignment = static_cast<int16_t>(gvprop::ParseUShort(painter, value));
  return true;
}

void pgvKeepTreeItems(CMT_GV_TYPE_gv* type, IKX_PropertyList* list) {
  for (const TreeEntry& entry : kTree) type->KeepItem(list, entry.name);
}
