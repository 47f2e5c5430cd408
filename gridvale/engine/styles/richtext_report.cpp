// The rich-text presentation's field lists and page-call substitution.
#include "styles/richtext_report.h"

#include <stddef.h>
#include <wchar.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/expr_node.h"
#include "expr/expr_parser.h"
#include "expr/tree_helpers.h"
#include "core/gob_record.h"
#include "kxrichtext/kxrichtext.h"
#include "model/band_records.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"

namespace {

// The definition with the storage of its lists. The instance points at the definition,
// which is therefore the first member.
struct Fields {
  GVRichTextDefinition definition{};
  // The lists in `definition` point into the storage of these two vectors, so neither may grow or
  // be replaced once bind has stored their data().
  std::vector<GVGobRecord*> columns, computes;
  // Kept so that a lookup can walk the band as it is now, not as it was when the lists were made.
  GVInstance* instance = nullptr;
};
// Freeing and finding fields cast the instance's richText pointer back to Fields; a member placed
// before `definition` would make that cast point at the wrong address.
static_assert(offsetof(Fields, definition) == 0, "the instance's pointer is the record's");

// The definitions of bound reports. The control hands lists and objects back through
// the data services; only those found here are read.
std::mutex g_liveLock;
// These pointers do not own their records: gvRichTextFreeFields takes one out before deleting it.
// Read or change the vector only while holding g_liveLock.
std::vector<const Fields*> g_live;

const wchar_t* textOf(const GVExprNode* value) { return value ? gvAttrValue(value)->text : nullptr; }

// Runs `test` on the bound definitions until one returns true, holding the lock throughout. The
// mutex is not recursive, so a test must not call back into anything that takes g_liveLock.
template <class F>
bool anyLive(F&& test) {
  std::lock_guard<std::mutex> lock(g_liveLock);
  return std::any_of(g_live.begin(), g_live.end(), [&](const Fields* f) { return test(*f); });
}

// Finds `name` as a call at `at` of the lower-case copy: white space, "(", white space,
// ")"; the position after the ")" or npos.
size_t callEnd(const std::wstring& lower, size_t at, size_t nameLength) {
  // For "page ( )" with `at` 0 and a name of 4 characters, the "(" is met at 5 and the ")" at 7,
  // so the result is 8.
  size_t i = at + nameLength;
  while (i < lower.size() && iswspace(lower[i])) ++i;
  if (i >= lower.size() || lower[i] != L'(') return std::wstring::npos;
  ++i;
  while (i < lower.size() && iswspace(lower[i])) ++i;
  // An argument ends the match here: "page(1)" is not taken as a call.
  if (i >= lower.size() || lower[i] != L')') return std::wstring::npos;
  return i + 1;
}

}  // namespace

int gvRichTextBindFields(GVGridvale* report) {
  GVInstance* instance = report ? report->Instance() : nullptr;
  if (!instance) return 0;
  // A second bind starts by dropping the earlier definition, so a failed allocation below leaves
  // the report unbound rather than holding old lists.
  gvRichTextFreeFields(instance);
  auto* fields = new (std::nothrow) Fields;
  if (!fields) return 0;
  fields->instance = instance;
  // Without a detail band both lists stay empty and the bind still succeeds.
  for (GVGobRecord* gob = instance->detailBand ? instance->detailBand->firstGob : nullptr; gob; gob = gob->next) {
    if (gob->kind != GV_GOB_COLUMN && gob->kind != GV_GOB_COMPUTE) continue;
    // Lower-cases the name inside the field's own record, so the report itself sees the change
    // too.
    if (gob->name) CharLowerW(gob->name);
    (gob->kind == GV_GOB_COLUMN ? fields->columns : fields->computes).push_back(gob);
  }
  GVRichTextDefinition& d = fields->definition;
  // The data pointers are taken only now because push_back can move the storage while the loop
  // above is filling it.
  d.columns = {static_cast<int32_t>(fields->columns.size()), fields->columns.data()};
  d.computes = {static_cast<int32_t>(fields->computes.size()), fields->computes.data()};
  d.fieldCount = d.columns.count + d.computes.count;
  {
    // The lock ends with this block, before any message goes out. SendMessageW returns only after
    // the window has handled the message, and a lookup made from that handling would need the same
    // mutex.
    std::lock_guard<std::mutex> lock(g_liveLock);
    g_live.push_back(fields);
  }
  instance->richText = &fields->definition;
  if (instance->window && IsWindow(instance->window)) {
    for (GVGobRecord* gob : fields->computes) {
      const auto* compute = reinterpret_cast<const GVComputeGobRecord*>(gob);
      KXRTC_FIELD_DEFINITION record{gob->name, textOf(compute->expression), 0, 0, textOf(compute->format)};
      // The record lives on the stack, so what it points to may be relied on only until the send
      // returns.
      SendMessageW(instance->window, KXRTC_MSG_DEFINE_FIELD, sizeof(record), reinterpret_cast<LPARAM>(&record));
    }
  }
  return 1;
}

void gvRichTextFreeFields(GVInstance* instance) {
  if (!instance || !instance->richText) return;
  const auto* fields = reinterpret_cast<const Fields*>(instance->richText);
  {
    // A lookup on another thread keeps the lock while it reads a definition, so once the entry is
    // gone from g_live no lookup can still be using it and the delete below can follow.
    std::lock_guard<std::mutex> lock(g_liveLock);
    g_live.erase(std::remove(g_live.begin(), g_live.end(), fields), g_live.end());
  }
  instance->richText = nullptr;
  delete fields;
}

bool gvRichTextKnownList(const void* list) {
  // Only addresses are compared, so an unknown pointer is never read through.
  return list &&
         anyLive([&](const Fields& f) { return list == &f.definition.columns || list == &f.definition.computes; });
}

// A field the report destroyed since it was bound stays in the lists until the next
// bind: only a record still in the detail band counts, found without reading it.
static bool inBand(const GVInstance* instance, const void* object) {
  for (const GVGobRecord* gob = instance->detailBand ? instance->detailBand->firstGob : nullptr; gob; gob = gob->next)
    if (gob == object) return true;
  return false;
}

bool gvRichTextKnownField(const void* object) {
  return object && anyLive([&](const Fields& f) {
           const bool listed = std::find(f.columns.begin(), f.columns.end(), object) != f.columns.end() ||
                               std::find(f.computes.begin(), f.computes.end(), object) != f.computes.end();
           return listed && inBand(f.instance, object);
         });
}

GVGobRecord* gvRichTextListField(const void* list, int32_t index) {
  GVGobRecord* found = nullptr;
  anyLive([&](const Fields& f) {
    // False moves the search on to the next definition. The true below ends it even when the index
    // is out of range, and the result is then null.
    if (list != &f.definition.columns && list != &f.definition.computes) return false;
    const auto& objects = list == &f.definition.columns ? f.columns : f.computes;
    // The negative check must come before the cast, which would turn -1 into a huge index; inBand
    // runs only for an index that exists.
    if (index >= 0 && static_cast<size_t>(index) < objects.size() && inBand(f.instance, objects[index]))
      found = objects[index];
    return true;
  });
  return found;
}

GVGobRecord* gvRichTextFindField(GVInstance* instance, const wchar_t* name) {
  if (!instance || !instance->richText || !name) return nullptr;
  const auto* fields = reinterpret_cast<const Fields*>(instance->richText);
  for (const auto* list : {&fields->columns, &fields->computes})
    for (GVGobRecord* gob : *list)
      if (gob->name && _wcsicmp(gob->name, name) == 0) return gob;
  return nullptr;
}

int gvSubstitutePageCall(GVInstance*, const wchar_t* expression, std::wstring* out) {
  if (!expression || !out) return 0;
  const std::wstring text = expression;
  // Lower-casing goes character by character and keeps the length, so positions found in this copy
  // also hold in `text`, whose letter case the result keeps.
  std::wstring lower = text;
  for (wchar_t& c : lower) c = towlower(c);
  static const wchar_t kLiteral[] = L"'$$PAGENO$$'";
  for (const wchar_t* name : {L"pageabs", L"page"}) {
    const size_t length = wcslen(name);
    for (size_t at = lower.find(name); at != std::wstring::npos; at = lower.find(name, at + length)) {
      // In "'Page ' + page()" the match at 1 fails because a quote follows the blank, and the
      // search resumes at 5. The match at 10 ends at 16, giving "'Page ' + '$$PAGENO$$'".
      const size_t end = callEnd(lower, at, length);
      if (end == std::wstring::npos) continue;
      // A text that would not fit the room keeps its own expression.
      if (at + (std::size(kLiteral) - 1) + (text.size() - end) >= kGVPageCallRoom) return 0;
      *out = text.substr(0, at) + kLiteral + text.substr(end);
      return 1;
    }
  }
  return 0;
}

wchar_t* gvRichTextComputeText(GVInstance* instance, GVGobRecord* object, int32_t row, int pageFlag) {
  if (!instance || !object || object->kind != GV_GOB_COMPUTE) return nullptr;
  auto* field = reinterpret_cast<GVComputeGobRecord*>(object);
  GVEvalRowScope scope(instance, row);
  const wchar_t* source = field->expression ? textOf(field->expression) : nullptr;
  if (pageFlag && source && field->expression->code == GV_EXPR_VALUE_STRING) {
    std::wstring text = source, next;
    bool replaced = false;
    // Each round replaces one call. The loop ends because the inserted literal, though it contains
    // "page" in lower case, has "no" after it and not "(", so it is never matched again.
    while (gvSubstitutePageCall(instance, text.c_str(), &next)) {
      text = next;
      replaced = true;
    }
    GVExprContext* context = replaced ? gvExprContextInit(instance) : nullptr;
    if (context) {
      // The context borrows the local string for the parse alone; its former text is put back
      // before `text` goes out of scope.
      const wchar_t* saved = context->text;
      context->text = text.c_str();
      wchar_t message[GV_EXPR_ERROR_SIZE];
      GVExprNode* parsed = gvExprParse(context, GV_EXPR_VALUE_STRING, 0, message);
      context->text = saved;
      if (parsed) {
        GVExprNode* own = field->expression;
        // gvFormatComputeText takes the whole field, so the parsed expression stands in for the
        // field's own during the call. The own one returns before the parsed tree is freed, so the
        // field never keeps a freed expression.
        field->expression = parsed;
        wchar_t* result = gvFormatComputeText(instance, field, nullptr);
        field->expression = own;
        gvExprFree(instance, parsed);
        return result;
      }
    }
  }
  // Also reached when no call was replaced, no context was made or the new text did not parse; the
  // field's own expression is used then.
  return gvFormatComputeText(instance, field, nullptr);
}
