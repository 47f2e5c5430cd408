// The tree slots of the semantic table (143-152): the report object's tree API, one to
// one, with the table's status rule.
#include "interfaces/tables/semantic_table_internal.h"
#include "model/gridvale.h"
#include "styles/tree.h"

using gvsem::Call;
using gvsem::Self;

int32_t GV_STDCALL SemExpandTreeNode(Self*, GVInstance* instance, int32_t row, int32_t level, int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) { return gvTreeExpand(report, row, level); });
}
int32_t GV_STDCALL SemCollapseTreeNode(Self*, GVInstance* instance, int32_t row, int32_t level, int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) { return gvTreeCollapse(report, row, level); });
}
int32_t GV_STDCALL SemExpandAll(Self*, GVInstance* instance, int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) { return gvTreeExpandAll(report); });
}
int32_t GV_STDCALL SemCollapseAll(Self*, GVInstance* instance, int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) { return gvTreeCollapseAll(report); });
}
int32_t GV_STDCALL SemExpandAllChildren(Self*, GVInstance* instance, int32_t row, int32_t level, int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) { return gvTreeExpandRecursive(report, row, level); });
}
int32_t GV_STDCALL SemCollapseAllChildren(Self*, GVInstance* instance, int32_t row, int32_t level, int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) { return gvTreeCollapseRecursive(report, row, level); });
}
int32_t GV_STDCALL SemExpandLevel(Self*, GVInstance* instance, int32_t level, int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) { return gvTreeExpandLevel(report, level); });
}
int32_t GV_STDCALL SemCollapseLevel(Self*, GVInstance* instance, int32_t level, int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) { return gvTreeCollapseLevel(report, level); });
}
int32_t GV_STDCALL SemIsExpanded(Self*, GVInstance* instance, int32_t row, int32_t level, int32_t* expanded,
                                 int32_t* out) {
  // A null handle leaves the flag alone, as every slot leaves its arguments.
  return Call(instance, out, [&](GVGridvale* report) {
    int32_t flag = 0;
    const int32_t result = gvTreeIsExpanded(report, row, level, &flag);
    if (expanded) *expanded = flag;
    return result;
  });
}
int32_t GV_STDCALL SemSelectTreeNode(Self*, GVInstance* instance, int32_t row, int32_t level, int32_t select,
                                     int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) { return gvTreeSelectNode(report, row, level, select); });
}
