// Loading a nested object's child from the parent's library list, the recursion
// test, the nest arguments of a parent row, and the messages of nested reports.
#include <wchar.h>

#include <string>
#include <vector>

#include "core/instance_api.h"
#include "core/messages.h"
#include "expr/eval.h"
#include "expr/expr_image.h"
#include "core/loader_requests.h"
#include "gobs/gob_nested.h"
#include "model/gridvale.h"
#include "rowdata/retrieve_args.h"
#include "rowdata/retrieve_driver.h"
#include "rowstore/table_data.h"
#include "styles/nested_internal.h"

namespace {

// Nesting deeper than this is taken for a recursion the names did not show.
constexpr int kMaxDepth = 32;

// The cast holds only for objects of kind GV_GOB_REPORT. Callers get theirs from a slot, which
// gvNestedSlotOf makes for that kind alone, or check the kind first.
const GVReportGobRecord* reportOf(const GVGobRecord* object) {
  return reinterpret_cast<const GVReportGobRecord*>(object);
}

// An entry name without its ".gvo" extension, lower-cased.
std::wstring entryKey(const wchar_t* name) {
  std::wstring key = name ? name : L"";
  for (wchar_t& c : key) c = static_cast<wchar_t>(towlower(c));
  // Lower-casing has to come first: "Sales.GVO" becomes "sales.gvo" and then "sales", the same key
  // as a bare "Sales". A name of just ".gvo" has four characters and stays as it is, so stripping
  // never leaves an empty key.
  if (key.size() > 4 && key.compare(key.size() - 4, 4, L".gvo") == 0) key.resize(key.size() - 4);
  return key;
}

// The library list a child loads from: the parent's, else the nearest ancestor's.
GVInstance* listOwner(GVInstance* parent) {
  for (GVInstance* at = parent; at;) {
    // A list pointer with a count of zero is passed over like a missing one, and the search goes
    // on upwards. It ends at the first report that is not a nested child, which has no context.
    if (at->libraryList && at->libraryCount) return at;
    GVNestedContext* context = gvNestedContextOf(at);
    at = context ? context->head.parent : nullptr;
  }
  return nullptr;
}

GVInstance* rootOf(GVInstance* parent) {
  GVNestedContext* context = gvNestedContextOf(parent);
  // The root was stored when the nested child was loaded, so no walk is needed. A report without a
  // context is its own root.
  return context && context->root ? context->root : parent;
}

// The caller owns the returned instance and must either keep it or pass it to gvDestroyInstance.
GVInstance* loadByName(GVInstance* parent, const wchar_t* name) {
  if (!gvIsPlainEntryName(name)) return nullptr;
  // A report loaded from a report file finds its children in the file.
  if (GVInstance* fromFile = gvLoaderRequests().loadChild(rootOf(parent), name)) return fromFile;
  GVInstance* owner = listOwner(parent);
  if (!owner) return nullptr;
  return gvLoaderRequests().loadLibrary(owner->libraryList, owner->libraryCount, name, nullptr);
}

// 1 when the name is that of the parent or one of its ancestors.
bool recursive(GVInstance* parent, const wchar_t* name) {
  // With A showing B and B showing A, loading A for parent B compares "a" with B, then with A
  // itself, and is refused before anything is loaded.
  const std::wstring key = entryKey(name);
  int depth = 0;
  for (GVInstance* at = parent; at; ++depth) {
    if (at->entryName && entryKey(at->entryName) == key) return true;
    GVNestedContext* context = gvNestedContextOf(at);
    at = context ? context->head.parent : nullptr;
  }
  // The count includes the parent, so a chain of 32 instances refuses a further child even when no
  // name matches.
  return depth >= kMaxDepth;
}

// The argument text of a value for its declared type, or false for a mismatch.
bool argumentText(const GVEvalContext& eval, const GVExprNode* value, uint16_t type, std::wstring* text, bool* isNull) {
  const GVExprNode* tree = value;
  const uint16_t kind = value ? value->code : 0;
  *isNull = false;
  switch (type) {
    case GV_ARG_STRING:
      if (kind != GV_ATTR_TEXT) return false;
      break;
    case GV_ARG_NUMBER:
    case GV_ARG_DECIMAL:
      // The three numeric kinds are interchangeable here. A date argument likewise takes a
      // datetime, but a time argument takes only a time.
      if (kind != GV_ATTR_NUMBER && kind != GV_ATTR_INTEGER && kind != GV_ATTR_DECIMAL) return false;
      break;
    case GV_ARG_DATETIME:
      if (kind != GV_ATTR_DATETIME) return false;
      break;
    case GV_ARG_DATE:
      if (kind != GV_ATTR_DATE && kind != GV_ATTR_DATETIME) return false;
      break;
    case GV_ARG_TIME:
      if (kind != GV_ATTR_TIME) return false;
      break;
    default:
      return false;
  }
  GVTextValue* result = gvEvalAsText(&eval, tree);
  if (!result) {
    *isNull = true;
    return true;
  }
  *text = gvTextOf(result);
  gvTextRelease(eval.instance, result);
  // Empty text cannot stand for a number or a date, so it counts as null. For a string argument it
  // stays an empty string.
  if (text->empty() && type != GV_ARG_STRING) *isNull = true;
  return true;
}

}  // namespace

void gvNestedMessage(GVInstance* parent, const GVGobRecord* object, int id) {
  if (!parent) return;
  const wchar_t* name = object ? reportOf(object)->dataObject : nullptr;
  wchar_t* text = gvLoadMessage(parent->pool, parent->subPool, static_cast<uint16_t>(id), 0, name ? name : L"");
  // The caption is loaded only when the host set no title. If that load fails too, the fixed
  // English title is used.
  wchar_t* caption = parent->messageTitle ? nullptr : gvLoadMessage(parent->pool, parent->subPool, 159, 0);
  if (text)
    gvMessageBox(parent, text,
                 parent->messageTitle ? parent->messageTitle
                 : caption            ? caption
                                      : L"Gridvale Error",
                 MB_ICONWARNING | MB_TASKMODAL | MB_OK, IDOK);
  KcPoolFree(parent->pool, text);
  KcPoolFree(parent->pool, caption);
}

GVInstance* gvNestedLoadDefinition(GVInstance* parent, const wchar_t* name) {
  return parent && name ? loadByName(parent, name) : nullptr;
}

// Loads the whole report and destroys it again. A result of 1 says only that the name loads: the
// recursion, rich text and crosstab tests of gvNestedLoadChild are not made here.
int gvNestedCanLoad(GVInstance* instance, const wchar_t* name) {
  GVInstance* test = loadByName(instance, name);
  if (!test) return 0;
  gvDestroyInstance(test);
  return 1;
}

// Every refusal after the first check sets a slot flag that RetrieveForRow tests before it loads,
// so a failed object is neither tried nor reported again for the next row. The new child is
// returned without being put in the slot; the caller does that.
GVInstance* gvNestedLoadChild(GVInstance* parent, GVNestedSlot* slot) {
  if (!parent || !slot || !slot->object) return nullptr;
  const GVReportGobRecord* report = reportOf(slot->object);
  GVInstance* root = rootOf(parent);
  if (recursive(parent, report->dataObject)) {
    // The flag goes on the root's table, made here if need be, because RetrieveForRow looks there:
    // from now on it answers 0 for every nested object under this root, not just this one.
    if (GVNestedTable* table = gvNestedTableOf(root, true)) table->flags |= GV_NESTED_CTX_STOP;
    slot->flags |= GV_NESTED_SLOT_UNUSABLE;
    gvNestedMessage(parent, slot->object, 107);
    return nullptr;
  }
  GVInstance* child = loadByName(parent, report->dataObject);
  if (!child || !child->report) {
    if (child) gvDestroyInstance(child);
    slot->flags |= GV_NESTED_SLOT_LOAD_FAILED;
    gvNestedMessage(parent, slot->object, 108);
    return nullptr;
  }
  if (child->presentationStyle == GV_PRESENTATION_RICHTEXT) {
    gvDestroyInstance(child);
    slot->flags |= GV_NESTED_SLOT_UNUSABLE;
    gvNestedMessage(parent, slot->object, 106);
    return nullptr;
  }
  const GVTableData* data = child->rowData;
  // A crosstab child is refused only when the object passes arguments and the child declares some.
  // Under a composite parent the same pair is accepted.
  if (child->presentationStyle == GV_PRESENTATION_CROSSTAB && report->arguments && report->arguments->count && data &&
      data->retrieveArgs && data->retrieveArgs->count && parent->presentationStyle != GV_PRESENTATION_COMPOSITE) {
    gvDestroyInstance(child);
    slot->flags |= GV_NESTED_SLOT_UNUSABLE;
    gvNestedMessage(parent, slot->object, 105);
    return nullptr;
  }
  auto* context = static_cast<GVNestedContext*>(gvInstanceAlloc(child, sizeof(GVNestedContext)));
  if (!context || !child->report->InitData()) {
    gvDestroyInstance(child);
    slot->flags |= GV_NESTED_SLOT_LOAD_FAILED;
    gvNestedMessage(parent, slot->object, 108);
    return nullptr;
  }
  context->head.parent = parent;
  context->root = root;
  context->object = slot->object;
  // -1 means attached to no parent row, the value gvNestedReportRelease also restores.
  context->parentRow = -1;
  context->pageStart = 0;
  // A child of the outermost report gets depth 1, and a child of that child gets 2, since each
  // context above the parent's level adds one.
  context->depth = static_cast<uint16_t>(gvNestedReportDepth(parent, 1));
  // gvNestedContextOf needs both this pointer and the mode flag set below. Until both are in place
  // the child counts as an ordinary report.
  child->nestedBlock = context;
  child->modeFlags |= GV_MODE_NESTED_CHILD;
  // The texts a host hung on the report tree reach the children made later too.
  if (parent->report)
    for (int which = 0; which < 2; ++which)
      if (const wchar_t* text = parent->report->HostText(which)) child->report->SetHostText(which, text);
  // A child that retrieves keeps no rows of its own: each parent row's entry holds them.
  if (child->rowData &&
      (child->rowData->sourceKind == GV_SOURCE_SELECT || child->rowData->sourceKind == GV_SOURCE_PROCEDURE))
    gvTableClearData(child, 0);
  return child;
}

// On 1 the caller owns `*out` and frees it with gvFreeRetrieveArgs; it stays null when the child
// declares no arguments and the object gives none. On 0 there is nothing to free.
int gvNestedRetrieveArgs(GVInstance* parent, GVNestedSlot* slot, GVInstance* child, int32_t row,
                         GVRetrieveValues** out) {
  *out = nullptr;
  const GVReportGobRecord* report = reportOf(slot->object);
  const GVRetrieveArgList* declared = child->rowData ? child->rowData->retrieveArgs : nullptr;
  const int wanted = declared ? declared->count : 0;
  const int given = report->arguments ? report->arguments->count : 0;
  // The counts must agree exactly: two declared and one given is a mismatch, as is one given to a
  // child that declares none.
  bool fits = wanted == given;
  std::vector<std::wstring> texts;
  std::vector<bool> nulls;
  if (fits && wanted) {
    GVEvalContext eval;
    // The expressions belong to the parent's object, so they are evaluated on the parent and its
    // row, not on the child.
    gvEvalContextInit(&eval, parent, row, GV_EVAL_PRIMARY);
    for (int i = 0; i < wanted && fits; ++i) {
      std::wstring text;
      bool isNull = false;
      // A list argument never fits, whatever expression is given for it.
      fits = !declared->entries[i].listFlag &&
             argumentText(eval, report->arguments->entries[i], declared->entries[i].type, &text, &isNull);
      // A null travels as the word NULL, so `nulls` remembers which entries were really null and
      // which were strings spelled that way.
      texts.push_back(isNull ? std::wstring(L"NULL") : text);
      nulls.push_back(isNull);
    }
  }
  GVRetrieveValues* values = nullptr;
  if (fits && wanted) {
    int bad = 0;
    values = gvRetrieveArgsFromTexts(child, texts, &bad);
    // A string that reads "NULL" is the text itself, not a null.
    fits = values != nullptr;
    for (int i = 0; fits && i < wanted; ++i)
      if (!nulls[static_cast<size_t>(i)] && declared->entries[i].type == GV_ARG_STRING &&
          texts[static_cast<size_t>(i)] == L"NULL") {
        void* copy = nullptr;
        if (gvRetrieveValueFromText(child, GV_ARG_STRING, texts[static_cast<size_t>(i)], &copy))
          values->entries[i].value = copy;
      }
  }
  if (!fits) {
    if (values) gvFreeRetrieveArgs(child, values);
    // Shown once per nested object, not once per row and layout.
    if (!(slot->flags & GV_NESTED_SLOT_ARGUMENTS_BAD)) {
      // RetrieveForRow does not test this flag, so later rows still have their arguments
      // evaluated; only the message is held back.
      slot->flags |= GV_NESTED_SLOT_ARGUMENTS_BAD;
      gvNestedMessage(parent, slot->object, 39);
    }
    return 0;
  }
  *out = values;
  return 1;
}
