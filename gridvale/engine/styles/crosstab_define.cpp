#include "styles/crosstab_define.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/gob_record.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/loader_requests.h"
#include "expr/agg_recalc.h"
#include "expr/expr_node.h"
#include "expr/syntax_context.h"
#include "expr/tree_helpers.h"
#include "kxcommon/kc_pool.h"
#include "model/describe.h"
#include "model/gridvale.h"
#include "rowdata/filter_sort.h"
#include "rowstore/table_data.h"
#include "styles/crosstab_build.h"
#include "styles/crosstab_copy.h"
#include "styles/crosstab_in_place.h"
#include "styles/crosstab_names.h"
#include "styles/crosstab_rebuild.h"
#include "styles/crosstab_retrieve.h"
#include "styles/crosstab_source.h"
#include "styles/crosstab_source_rows.h"
#include "styles/crosstab_template.h"
#include "styles/report_styles.h"

namespace {

constexpr int kMsgRecreate = 38;  // "Cannot recreate the base environment. ..."

struct DestroyInstance {
  void operator()(GVInstance* instance) const { gvDestroyInstance(instance); }
};
using HeldInstance = std::unique_ptr<GVInstance, DestroyInstance>;

GVCrosstabGobRecord* crosstabOf(GVInstance* instance) {
  return instance && instance->report ? reinterpret_cast<GVCrosstabGobRecord*>(instance->report->FindCrosstabObject())
                                      : nullptr;
}

// Sets or clears one of the crosstab's run-time flags.
void markCrosstab(GVInstance* instance, uint32_t flag, bool on) {
  uint32_t& flags = static_cast<GVCrosstabGV*>(instance->report)->CrosstabFlags();
  flags = on ? flags | flag : flags & ~flag;
}

struct Lists {
  const wchar_t* texts[3];
};

// The lists computed over `source`, a report of the source rows (it takes them for
// good), and shown in `instance`, rebuilt in place from the crosstab they compute; the
// instance's definition is then the new one, dynamic unless the instance is in static
// mode. With `checked` the new report is generated and compiled once before the
// instance changes. 0 done, else 38 or 100 as gvCrosstabApplyDefinition answers.
int rebuildFrom(GVInstance* instance, GVCrosstabGobRecord* crosstab, GVInstance* source, const Lists& lists,
                bool checked) {
  GVCrosstabGobRecord* target = crosstabOf(source);
  if (!target || !gvCrosstabListsCompile(source, lists.texts[0], lists.texts[1], lists.texts[2])) return kMsgRecreate;
  GVExprNode* GVCrosstabGobRecord::*slots[3] = {&GVCrosstabGobRecord::columns, &GVCrosstabGobRecord::rows,
                                                &GVCrosstabGobRecord::values};
  GVExprNode* parsed[3] = {};
  GVExprNode* shown[3] = {};
  for (int i = 0; i < 3; ++i) {
    parsed[i] = gvCrosstabParseListOver(source, source, lists.texts[i]);
    shown[i] = gvCrosstabParseListOver(instance, source, lists.texts[i]);
  }
  auto freeAll = [&] {
    for (int i = 0; i < 3; ++i) {
      if (parsed[i]) gvExprFree(source, parsed[i]);
      if (shown[i]) gvExprFree(instance, shown[i]);
    }
  };
  if (!parsed[0] || !parsed[1] || !parsed[2] || !shown[0] || !shown[1] || !shown[2]) {
    freeAll();
    return kMsgRecreate;
  }
  // In static mode the crosstab takes the columns of the values the rows hold now and
  // keeps them; otherwise its columns follow the values of every computation.
  const uint8_t dynamic = instance->crosstabStaticMode ? 0 : 1;
  for (int i = 0; i < 3; ++i) {
    if (target->*slots[i]) gvExprFree(source, target->*slots[i]);
    target->*slots[i] = parsed[i];
    parsed[i] = nullptr;
  }
  target->dynamic = dynamic;
  markCrosstab(instance, GVCrosstabGV::DefinitionChanged, true);
  // A generated crosstab kept no rows when it was made with its placeholder group: a
  // dynamic definition over none makes that group again, as its generation does. A plain
  // report has nothing to compute from.
  std::unique_ptr<GVCrosstabBuild> build;
  const GVCrosstabOutcome outcome = gvCrosstabComputeRows(source, &build, gvCrosstabHoldsComputedRows(instance));
  bool rebuilt = outcome.computed && build;
  if (rebuilt && checked) {
    const std::wstring syntax = gvCrosstabResultSyntax(source, *build, nullptr, instance);
    wchar_t error[512] = {};
    GVInstance* made = syntax.empty() ? nullptr : gvCompile(syntax.c_str(), error, nullptr, nullptr);
    rebuilt = made && made->report;
    if (made) gvDestroyInstance(made);
  }
  rebuilt = rebuilt && gvCrosstabRebuildInPlace(instance, source, *build);
  if (rebuilt) {
    for (int i = 0; i < 3; ++i) {
      if (crosstab->*slots[i]) gvExprFree(instance, crosstab->*slots[i]);
      crosstab->*slots[i] = shown[i];
      shown[i] = nullptr;
    }
    crosstab->dynamic = dynamic;
    int message = outcome.message;
    gvCrosstabShowBuild(instance, source, *build, 1, &message);
    gvSort(instance, 0);
    gvRecalcAggregates(instance);
    // Describe and modify address the report as it is now.
    gvCrosstabTemplateRenew(instance);
    gvCrosstabShowMessage(instance, message);
  }
  markCrosstab(instance, GVCrosstabGV::DefinitionChanged, false);
  freeAll();
  return rebuilt ? 0 : GV_CROSSTAB_MESSAGE_REFRESH;
}

// The lists applied to a report of the crosstab style over its own rows: it keeps
// those rows as its source, as a dynamic one does when it retrieves, and is rebuilt in
// place into their crosstab by the new definition, becoming a crosstab that shows
// computed rows. Refused, it keeps no source and stays the report it was.
int applyPlain(GVInstance* instance, GVCrosstabGobRecord* crosstab, const Lists& lists) {
  if (!gvCrosstabListsCompile(instance, lists.texts[0], lists.texts[1], lists.texts[2])) return kMsgRecreate;
  auto* report = static_cast<GVCrosstabGV*>(instance->report);
  GVCrosstabGV::SourceCache& cache = report->Source();
  GVCrosstabGV::SourceCache before = std::move(cache);
  cache = GVCrosstabGV::SourceCache{};
  HeldInstance source;
  if (gvCrosstabKeepSource(instance, instance)) source.reset(gvCrosstabReadSource(instance));
  // A report that has no template yet is checked before it changes: a rebuild refused
  // after its template was made would leave it addressed to that template.
  const int refused = source ? rebuildFrom(instance, crosstab, source.get(), lists, report->Template() == nullptr)
                             : GV_CROSSTAB_MESSAGE_REFRESH;
  const GVCrosstabGV::SourceCache& dropped = refused ? cache : before;
  if (!dropped.streamFile.empty() && dropped.streamFile != (refused ? before : cache).streamFile)
    gvLoaderRequests().dropCrosstabSource(dropped.streamFile.c_str());
  if (refused) cache = std::move(before);
  return refused;
}

}  // namespace

int gvCrosstabApplyDefinition(GVInstance* instance, const wchar_t* columns, const wchar_t* rows, const wchar_t* values,
                              GVInstance* source) {
  if (!instance || !instance->report || instance->presentationStyle != GV_PRESENTATION_CROSSTAB || !instance->rowData)
    return -1;
  GVCrosstabGobRecord* crosstab = crosstabOf(instance);
  if (!crosstab) return -1;
  const Lists lists{{columns ? columns : L"", rows ? rows : L"", values ? values : L""}};
  int refused = 0;
  if (!gvCrosstabHoldsComputedRows(instance)) {
    refused = applyPlain(instance, crosstab, lists);
  } else {
    // A generated crosstab is defined over the source rows it keeps, read back into a
    // report of their own with the crosstab's definition as it is now.
    HeldInstance read;
    if (!source) {
      read.reset(gvCrosstabReadSource(instance));
      source = read && gvCrosstabTakeDefinition(instance, read.get()) ? read.get() : nullptr;
    }
    refused = source ? rebuildFrom(instance, crosstab, source, lists, false) : GV_CROSSTAB_MESSAGE_REFRESH;
  }
  // The report stays as it was; the refusal says why.
  if (refused && gvIsKnownInstance(instance)) gvCrosstabShowMessage(instance, refused);
  return refused;
}

namespace {

// The source-name text kept by a crosstab object of `instance`, in its pool; null for
// an empty text.
bool keptNames(GVInstance* instance, const wchar_t* names, wchar_t** copy) {
  *copy = *names ? KcPoolStrDup(instance->pool, names, instance->subPool) : nullptr;
  return !*names || *copy;
}

// The names the source columns go by under `names` (the table's own names where there
// are none), in order.
std::vector<std::wstring> namesUnder(const wchar_t* names, const GVTableData* table) {
  std::vector<std::wstring> listed;
  if (!names || !gvCrosstabSourceNames(names, &listed)) listed.clear();
  std::vector<std::wstring> result;
  for (int c = 1; table && c <= table->ColumnCount(); ++c) {
    const size_t at = static_cast<size_t>(c - 1);
    result.push_back(at < listed.size() ? listed[at] : (table->columns[c].name ? table->columns[c].name : L""));
  }
  return result;
}

// The list text with each column's old name written as its new one: through a name no
// text holds first, so that names trading places stay apart.
std::wstring renamedList(std::wstring text, const std::vector<std::wstring>& from,
                         const std::vector<std::wstring>& to) {
  const size_t count = std::min(from.size(), to.size());
  for (size_t i = 0; i < count; ++i)
    if (!from[i].empty() && !to[i].empty())
      text = gvCrosstabRenameInText(text, from[i], L"xsrcname_" + std::to_wstring(i) + L"_");
  for (size_t i = 0; i < count; ++i)
    if (!from[i].empty() && !to[i].empty())
      text = gvCrosstabRenameInText(text, L"xsrcname_" + std::to_wstring(i) + L"_", to[i]);
  return text;
}

// The three lists of `record` parsed again from `texts` over `over`'s columns; all or
// none replaced.
bool replaceLists(GVInstance* instance, GVCrosstabGobRecord* record, GVInstance* over, const std::wstring* texts) {
  GVExprNode* GVCrosstabGobRecord::*slots[3] = {&GVCrosstabGobRecord::columns, &GVCrosstabGobRecord::rows,
                                                &GVCrosstabGobRecord::values};
  GVExprNode* parsed[3] = {};
  bool read = true;
  for (int i = 0; i < 3; ++i) read = read && (parsed[i] = gvCrosstabParseListOver(instance, over, texts[i].c_str()));
  for (int i = 0; i < 3; ++i) {
    if (!parsed[i]) continue;
    if (!read) {
      gvExprFree(instance, parsed[i]);
      continue;
    }
    if (record->*slots[i]) gvExprFree(instance, record->*slots[i]);
    record->*slots[i] = parsed[i];
  }
  return read;
}

}  // namespace

int GVCrosstabGV::RenameCrosstabSource(GVInstance* also, const wchar_t* names) {
  GVInstance* instance = Instance();
  GVCrosstabGobRecord* crosstab = instance ? crosstabOf(instance) : nullptr;
  std::vector<std::wstring> parsed;
  if (!crosstab || !names || (*names && !gvCrosstabSourceNames(names, &parsed))) return 1;
  std::wstring lists[3];
  const GVExprNode* held[3] = {crosstab->columns, crosstab->rows, crosstab->values};
  bool defined = true;
  for (int i = 0; i < 3; ++i) {
    std::vector<std::wstring> texts;
    if (!gvCrosstabListTexts(held[i], &texts)) defined = false;
    for (const std::wstring& text : texts) lists[i] += (lists[i].empty() ? L"" : L", ") + text;
  }
  GVCrosstabGobRecord* twin = also && also != instance ? crosstabOf(also) : nullptr;
  wchar_t* copy = nullptr;
  wchar_t* twinCopy = nullptr;
  if (!keptNames(instance, names, &copy) || (twin && !keptNames(also, names, &twinCopy))) return 1;

  // `over` holds the source columns and a crosstab object that now carries the new
  // names. The definition keeps its meaning: each column's old name in it is written as
  // the column's new one. Lists that do not read so but read as they are (they name the
  // columns by their new names already) stay; else the names are refused.
  const wchar_t* old = crosstab->sourceNames;
  auto definitionOver = [&](GVInstance* over, GVCrosstabGobRecord* record, const std::vector<std::wstring>& before) {
    if (!defined) return true;
    const std::vector<std::wstring> after = namesUnder(names, over->rowData);
    std::wstring renamed[3];
    for (int i = 0; i < 3; ++i) renamed[i] = renamedList(lists[i], before, after);
    if (gvCrosstabListsCompile(over, renamed[0].c_str(), renamed[1].c_str(), renamed[2].c_str())) {
      if (!replaceLists(over, record, over, renamed)) return false;
      for (int i = 0; i < 3; ++i) lists[i] = renamed[i];
      return true;
    }
    return gvCrosstabListsCompile(over, lists[0].c_str(), lists[1].c_str(), lists[2].c_str());
  };
  HeldInstance source;
  if (!gvCrosstabHoldsComputedRows(instance)) {
    // The report's own columns are the source columns.
    const std::vector<std::wstring> before = namesUnder(old, instance->rowData);
    wchar_t* kept = crosstab->sourceNames;
    crosstab->sourceNames = copy;
    if (!definitionOver(instance, crosstab, before) || (twin && !replaceLists(also, twin, instance, lists))) {
      crosstab->sourceNames = kept;
      return 1;
    }
    gvCrosstabNameSourceColumns(instance);
  } else {
    // The kept source takes the names, and the lists written over them, into its
    // syntax; the shown report's lists (and its template's) read over it.
    gvCrosstabDescribeSource(instance);
    source.reset(gvCrosstabSourceReport(instance, false));
    GVCrosstabGobRecord* kept = source ? crosstabOf(source.get()) : nullptr;
    wchar_t* keptCopy = nullptr;
    if (!kept || gvInitDataSide(source.get()) != 1 || !keptNames(source.get(), names, &keptCopy)) return 1;
    const std::vector<std::wstring> before = namesUnder(kept->sourceNames, source->rowData);
    kept->sourceNames = keptCopy;
    if (!definitionOver(source.get(), kept, before)) return 1;
    wchar_t* syntax = gvGridvaleDescribe(source->report, L"gridvale.syntax");
    if (!syntax) return 1;
    std::wstring made = syntax;
    KcPoolFree(source->pool, syntax);
    if (twin && !replaceLists(also, twin, source.get(), lists)) return 1;
    if (!replaceLists(instance, crosstab, source.get(), lists)) return 1;
    source_.syntax = std::move(made);
    crosstab->sourceNames = copy;
    crosstabFlags_ |= SourceRenamed;
  }
  if (twin) twin->sourceNames = twinCopy;
  return 0;
}
