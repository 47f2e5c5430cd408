#include "styles/crosstab_in_place.h"

#include <windows.h>

#include <wctype.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "core/band_record.h"
#include "core/gob_record.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/units.h"
#include "expr/modify_context.h"
#include "expr/syntax_context.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "model/modify.h"
#include "rowdata/filter_sort.h"
#include "rowdata/visible_rows.h"
#include "expr/agg_recalc.h"
#include "styles/crosstab_build.h"
#include "styles/crosstab_define.h"
#include "styles/crosstab_header_texts.h"
#include "styles/crosstab_objects.h"
#include "styles/crosstab_rebuild.h"
#include "styles/crosstab_retrieve.h"
#include "styles/crosstab_source.h"
#include "styles/crosstab_source_rows.h"
#include "styles/crosstab_template.h"
#include "styles/report_styles.h"

namespace {

struct DestroyInstance {
  void operator()(GVInstance* instance) const { gvDestroyInstance(instance); }
};
using HeldInstance = std::unique_ptr<GVInstance, DestroyInstance>;

// The sections that make report objects.
bool objectSection(const std::wstring& keyword) {
  static const wchar_t* const kinds[] = {L"text", L"column",         L"compute", L"line",   L"rectangle", L"ellipse",
                                         L"oval", L"roundrectangle", L"bitmap",  L"button", L"groupbox",  L"graph"};
  for (const wchar_t* kind : kinds)
    if (_wcsicmp(keyword.c_str(), kind) == 0) return true;
  return false;
}

int headerBandCount(const GVInstance* instance) {
  int count = 0;
  for (const GVBandRecord* band = instance->headerBands; band; band = band->next) ++count;
  return count;
}

int groupCount(const GVInstance* instance) {
  int count = 0;
  for (const GVGroupRecord* group = instance->groups; group; group = group->next) ++count;
  return count;
}

// Runs a modify text on the report: true when every request succeeded.
bool modifyWith(GVInstance* instance, const std::wstring& text) {
  if (text.empty()) return true;
  wchar_t* failed = gvModify(instance->report, text.c_str());
  if (!failed) return true;
  KcPoolFree(instance->pool, failed);
  return false;
}

// Removes every object of the report but its crosstab definition: named objects by
// the report's own destroy request (their values go with them), the others directly.
void removeObjects(GVInstance* instance) {
  std::wstring named;
  std::vector<GVGobRecord*> unnamed;
  gvForEachBand(instance, [&](GVBandRecord* band) {
    for (GVGobRecord* gob = band->firstGob; gob; gob = gob->next) {
      if (gob->kind == GV_GOB_CROSSTAB) continue;
      if (gob->name && *gob->name) named += L" destroy " + std::wstring(gob->name);
      else unnamed.push_back(gob);
    }
  });
  // An unnamed object is named for its destroy request, so that its values go too.
  GVGridvale* report = instance->report;
  std::vector<GVGobRecord*> left;
  for (GVGobRecord* record : unnamed) {
    const wchar_t* name = report->UniqueObjectName(record, 1, L"crosstab_object");
    GVGob* gob = name ? report->FindGob(record) : nullptr;
    if (!gob) {
      left.push_back(record);
      continue;
    }
    report->RegisterGobName(gob);
    named += L" destroy " + std::wstring(name);
  }
  modifyWith(instance, named);
  for (GVGobRecord* record : left) report->DestroyGobOfRecord(nullptr, record);
}

}  // namespace

std::vector<GVSyntaxSection> gvCrosstabSplitSections(const std::wstring& syntax) {
  std::vector<GVSyntaxSection> sections;
  const size_t n = syntax.size();
  size_t i = 0;
  while (i < n) {
    while (i < n && iswspace(syntax[i])) ++i;
    if (i >= n) break;
    const size_t start = i;
    while (i < n && syntax[i] != L'(' && syntax[i] != L';' && !iswspace(syntax[i])) ++i;
    std::wstring keyword = syntax.substr(start, i - start);
    while (i < n && iswspace(syntax[i])) ++i;
    if (i >= n || syntax[i] != L'(') {
      // A statement such as "release 17;": up to its semicolon.
      while (i < n && syntax[i] != L';') ++i;
      ++i;
      continue;
    }
    int depth = 0;
    wchar_t quote = 0;
    for (; i < n; ++i) {
      const wchar_t c = syntax[i];
      if (quote) {
        if (c == L'~') ++i;
        else if (c == quote) quote = 0;
        continue;
      }
      if (c == L'"' || c == L'\'') quote = c;
      else if (c == L'(') ++depth;
      else if (c == L')' && --depth == 0) break;
    }
    if (i >= n) break;  // a section that does not close ends the source
    ++i;
    if (!keyword.empty()) sections.push_back({keyword, syntax.substr(start, i - start)});
  }
  return sections;
}

bool gvCrosstabRebuildInPlace(GVInstance* shown, GVInstance* source, const GVCrosstabBuild& build) {
  if (!shown || !shown->report || !source || !shown->rowData) return false;
  // The template is the report as first generated, made before the report changes.
  if (!gvCrosstabTemplatePrepare(shown, nullptr)) return false;
  std::vector<GVCrosstabHeaderWidth> widths;
  // Its columns keep the look of the template's.
  const std::wstring syntax =
      gvCrosstabResultSyntax(source, build, &widths, static_cast<GVCrosstabGV*>(shown->report)->Template());
  if (syntax.empty()) return false;
  // The new report is compiled once on its own: it must compile, and it tells the
  // widths of the header texts that span runs of columns.
  wchar_t error[512] = {};
  HeldInstance made(gvCompile(syntax.c_str(), error, nullptr, nullptr));
  if (!made || !made->report) return false;
  // The shown report gets the header bands and groups of the new one where their
  // numbers differ: further header bands are added or removed at the end, and other
  // groups replace its groups.
  const int headers = headerBandCount(made.get());
  const int shownHeaders = headerBandCount(shown);
  const bool regroup = groupCount(made.get()) != groupCount(shown);

  std::wstring table, objects, bands;
  for (const GVSyntaxSection& section : gvCrosstabSplitSections(syntax)) {
    const wchar_t* keyword = section.keyword.c_str();
    if (_wcsicmp(keyword, L"table") == 0) {
      table = section.text;
    } else if (objectSection(section.keyword)) {
      objects += L" create " + section.text;
    } else if (_wcsnicmp(keyword, L"header[", 7) == 0 && _wtoi(keyword + 7) > shownHeaders) {
      bands += L" create " + section.text;
    } else if (regroup && _wcsicmp(keyword, L"group") == 0) {
      bands += L" create " + section.text;
    }
  }
  if (table.empty()) return false;
  const int32_t onePixel = std::max(1, gvPixelsToUnitsX(shown, 1));
  made->report->LoadRetainedRows();
  const std::wstring finish = gvCrosstabFinishText(build) + gvCrosstabHeaderWidthText(made.get(), widths, onePixel);
  made.reset();

  // While it is rebuilt the report's own requests address the shown report, not its
  // template.
  struct Addressed {
    GVInstance* instance;
    uint8_t kept;
    ~Addressed() { instance->crosstabStaticMode = kept; }
  } addressed{shown, shown->crosstabStaticMode};
  shown->crosstabStaticMode = 1;
  // The copies earlier rebuilds made and the report's own objects go before the table
  // is replaced, so that no new column takes over an old column's object.
  CrossTabCleanupDynamic(shown);
  removeObjects(shown);
  // The bands the new report lacks go once they are empty, before the table they
  // group by is replaced.
  for (int index = shownHeaders; index > headers && index >= 2; --index)
    if (!shown->report->RemoveHeaderBand(index)) return false;
  for (int number = regroup ? groupCount(shown) : 0; number >= 1; --number)
    if (!shown->report->RemoveGroup(number)) return false;
  if (!modifyWith(shown, table)) return false;
  if (!modifyWith(shown, bands)) return false;
  // The report's create requests refuse a column object in a crosstab (a user cannot
  // add one); the rebuild makes its columns while the report reads as a grid.
  const int16_t style = shown->presentationStyle;
  shown->presentationStyle = GV_PRESENTATION_GRID;
  const bool created = modifyWith(shown, objects);
  shown->presentationStyle = style;
  const bool finished = modifyWith(shown, finish);
  return created && finished;
}

void GVCrosstabGV::ModifyCrosstabGob(GVModifyContext* context, GVGob* gob) {
  if (gob) {
    templateChanged_ = true;
    return;
  }
  GVInstance* instance = Instance();
  if (context && context->flags.crosstabRedef) {
    // A definition list changed: the report is rebuilt from its kept rows by the lists
    // it holds now, static in static mode and dynamic otherwise.
    context->flags.crosstabRedef = 0;
    auto* definition = reinterpret_cast<GVCrosstabGobRecord*>(FindCrosstabObject());
    std::vector<std::wstring> texts[3];
    if (!instance || !definition || !gvCrosstabListTexts(definition->columns, &texts[0]) ||
        !gvCrosstabListTexts(definition->rows, &texts[1]) || !gvCrosstabListTexts(definition->values, &texts[2]))
      return;
    std::wstring joined[3];
    for (int i = 0; i < 3; ++i)
      for (const std::wstring& text : texts[i]) joined[i] += (joined[i].empty() ? L"" : L", ") + text;
    if (gvCrosstabApplyDefinition(instance, joined[0].c_str(), joined[1].c_str(), joined[2].c_str()) == 0)
      gvComputeVisibleRows(instance, 0);
    return;
  }
  if (!std::exchange(templateChanged_, false) || applyingTemplate_ || !instance || !template_ ||
      !gvCrosstabHoldsComputedRows(instance))
    return;
  auto* definition = reinterpret_cast<GVCrosstabGobRecord*>(FindCrosstabObject());
  if (!definition || !definition->dynamic) return;
  // The rows it shows were computed from the kept source rows: computed again, they
  // give the same columns, now made in the template's look.
  HeldInstance source(gvCrosstabReadSource(instance));
  if (!source || !gvCrosstabTakeDefinition(instance, source.get())) return;
  struct Applying {
    bool& flag;
    ~Applying() { flag = false; }
  } applying{applyingTemplate_};
  applyingTemplate_ = true;
  std::unique_ptr<GVCrosstabBuild> build;
  const GVCrosstabOutcome outcome = gvCrosstabComputeRows(source.get(), &build);
  if (!outcome.computed || !build || !gvCrosstabRebuildInPlace(instance, source.get(), *build)) return;
  int message = outcome.message;
  gvCrosstabShowBuild(instance, source.get(), *build, 1, &message);
  gvSort(instance, 0);
  gvRecalcAggregates(instance);
  gvComputeVisibleRows(instance, 0);
}
