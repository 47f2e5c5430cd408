// The XHTML renderer's control events: the event attributes that connect a control's element
// to the page object of the client script, the input columns that carry them (edits, edit
// masks with their drop-down calendar, drop-down lists and reports, computed fields) and the
// hidden calendar frame the date inputs drop down.
#include <wchar.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/band_record.h"
#include "core/gob_record.h"
#include "core/instance.h"
#include "core/units.h"
#include "core/module_init.h"
#include "expr/attr_eval.h"
#include "expr/expr_node.h"
#include "expr/syntax_context.h"
#include "kxcommon/kc_pool.h"
#include "html/element_writer.h"
#include "html/control_styles.h"
#include "html/script_template.h"
#include "html/text_style.h"
#include "model/gridvale.h"
#include "model/settings/settings_records.h"
#include "rowstore/table_data.h"
#include "rowstore/value_types.h"
#include "styles/tree.h"
#include "xhtml/xhtml_gen_args.h"
#include "xhtml/xhtml_renderer.h"
#include "xhtml/xhtml_writer.h"

namespace {

constexpr int16_t kNoTabOrder = 32766;
constexpr uint32_t kEditCaseUpper = 0x80000000u, kEditCaseLower = 0x40000000u, kEditAutoSelect = 0x20000000u,
                   kEditNilIsNull = 0x100000u, kMaskSpin = 0x20000000u, kMaskCalendar = 0x2000000u;

std::wstring TextOf(const GVTextBuffer& buffer) {
  return buffer.text ? std::wstring(buffer.text, static_cast<size_t>(buffer.length)) : std::wstring();
}

}  // namespace

bool GVXHTMLRenderer::BeginEvents(GVGobRecord* control, bool column, bool withoutStyles) {
  if (!control || !args_ || !args_->writer || !templateArgs_ || !args_->generateJavaScript ||
      (args_->stylesSuppressed && !withoutStyles))
    return false;
  auto* record = column && control->kind == GV_GOB_COLUMN ? reinterpret_cast<GVColumnGobRecord*>(control) : nullptr;
  // The gobs of the client are keyed by the control's own name, not by its element id.
  eventName_ = control->name && *control->name ? control->name : L"";
  templateArgs_->Init(currentRow_, record ? record->columnNumber : -1, eventName_.c_str(),
                      record ? record->rowInDetail : 0);
  if (record) templateArgs_->booleans[0] = gvEditStyleRequired(record->editStyle);
  int32_t id = 0, level = 0;
  GetBandInfo(control->band, &id, &level);
  templateArgs_->numbers[1] = id;
  templateArgs_->numbers[2] = level;
  return true;
}

std::wstring GVXHTMLRenderer::EventText(const wchar_t* section) {
  // Every input of every row expands its events: the buffer keeps its room between them.
  KcTextBufClear(&eventText_);
  Expand(section, &eventText_);
  return TextOf(eventText_);
}

bool GVXHTMLRenderer::EventsUnread(GVGobRecord* control) const {
  if (!AsText() || !control || !instance_ || control->band != instance_->detailBand) return false;
  const int32_t perDetail = instance_->rowsPerDetail > 0 ? instance_->rowsPerDetail : 1;
  return currentRow_ - firstRow_ >= perDetail;
}

bool GVXHTMLRenderer::UsesEventAttributes() const {
  if (!args_ || !args_->isExplorer || args_->nested) return false;
  return (args_->pagingState && args_->pagingState->dynamicEventHook) || gvModule().htmlDynamicEventHook;
}

const wchar_t* GVXHTMLRenderer::EditArguments(GVGobRecord* control) {
  auto* column = reinterpret_cast<GVColumnGobRecord*>(control);
  const uint32_t flags = column->editStyle;
  templateArgs_->autoSelect = (flags & kEditAutoSelect) ? 1 : 0;
  templateArgs_->booleans[1] = (flags & kEditNilIsNull) ? 1 : 0;
  templateArgs_->numbers[0] = (flags & kEditCaseUpper) ? 1 : (flags & kEditCaseLower) ? 2 : 0;
  if ((flags & GV_EDIT_STYLE_MASK) == GV_EDIT_STYLE_INKEDIT) {
    const auto* ink = static_cast<const GVInkEditSettings*>(column->editSettings);
    templateArgs_->booleans[2] = ink && (ink->flags & GV_INKEDIT_FOCUSRECTANGLE) ? 1 : 0;
  } else {
    const auto* settings = static_cast<const GVEditSettings*>(column->editSettings);
    templateArgs_->booleans[2] = settings && settings->focusRectangle ? 1 : 0;
  }
  templateArgs_->booleans[3] = 0;
  return gvModule().htmlGenOnKeyPress ? L"InputEventsEdit" : L"InputEvents";
}

const std::wstring& GVXHTMLRenderer::EditEvents(GVGobRecord* control, bool input) {
  editEvents_.clear();
  if (!BeginEvents(control, true)) return editEvents_;
  if (input && EventsUnread(control)) {
    editEvents_ = TreeMarker(control);
    return editEvents_;
  }
  const wchar_t* section = EditArguments(control);
  // Every editable column of every row asks: the text is made in the renderer's string.
  KcTextBufClear(&eventText_);
  Expand(section, &eventText_);
  if (eventText_.text) editEvents_.assign(eventText_.text, static_cast<size_t>(eventText_.length));
  editEvents_ += TreeMarker(control);
  return editEvents_;
}

bool GVXHTMLRenderer::EditEventLayout(GVGobRecord* control, const GVXHTMLAttributeLayout** layout,
                                      const std::wstring_view** holes) {
  // A later row's unread events are its tree marker alone (EditEvents): asked first, the
  // arguments are made once.
  if (EventsUnread(control) || !BeginEvents(control, true)) return false;
  // The section's names are the renderer's own constants, and every input of a page
  // mostly asks for the same expansion: the one found last serves while the section and
  // what the flags answer by stay. At most one of a section's kept expansions answers as
  // the arguments do.
  const wchar_t* const section = EditArguments(control);
  const GVHTMLTemplateArgs::FlagState flags = templateArgs_->Flags();
  if (section != lastEventSection_ || !lastEventExpansion_ || !(flags == lastEventFlags_)) {
    lastEventExpansion_ = nullptr;
    const GVTemplateSectionCache::Expansion* kept = expansions_.Find(&expander_, section, templateArgs_.get());
    if (!kept) return false;
    // The kept expansion's text differs from row to row only in its arguments' texts.
    auto made = eventLayouts_.find(kept);
    if (made == eventLayouts_.end()) {
      made = eventLayouts_.emplace(kept, EventLayout()).first;
      EventLayout& events = made->second;
      std::vector<std::pair<size_t, size_t>> places;
      for (const GVTemplateSectionCache::Question& question : kept->questions)
        if (question.flag.empty()) {
          places.emplace_back(question.at, question.length);
          events.holes.push_back({question.letter, 0, events.holes.size()});
        }
      if (events.layout.Parse(kept->text, places.data(), places.size()))
        for (size_t i = 0; i < events.holes.size(); ++i) {
          EventLayout::Hole& hole = events.holes[i];
          hole.quote = events.layout.Quote(i);
          for (size_t earlier = 0; earlier < i && hole.same == i; ++earlier)
            if (events.holes[earlier].letter == hole.letter && events.holes[earlier].quote == hole.quote)
              hole.same = earlier;
        }
    }
    lastEventSection_ = section;
    lastEventFlags_ = flags;
    lastEventExpansion_ = kept;
    lastEventLayout_ = &made->second;
  }
  const EventLayout& events = *lastEventLayout_;
  if (!events.layout.Valid()) return false;
  // The holes are the arguments' own texts, which stay as they are until the arguments
  // change. A letter asked again answers the same text: each is asked once for each
  // quote of the values it stands in, and looked at for that quote.
  holeViews_.resize(events.holes.size());
  for (size_t i = 0; i < events.holes.size(); ++i) {
    const EventLayout::Hole& hole = events.holes[i];
    if (hole.same != i) {
      holeViews_[i] = holeViews_[hole.same];
      continue;
    }
    const wchar_t* text = templateArgs_->GetArgument(hole.letter);
    size_t length = 0;
    if (text)
      for (; text[length]; ++length)
        if (text[length] == hole.quote) return false;
    holeViews_[i] = std::wstring_view(text ? text : L"", length);
  }
  *layout = &events.layout;
  *holes = holeViews_.data();
  return true;
}

// An edit mask, with or without its drop-down calendar: a one-line text input whose events
// select its content on focus, and drop the calendar down when it has one.
void GVXHTMLRenderer::WriteCalendarColumn(GVGobRecord* control, GVTextStyle* style, const wchar_t* text) {
  auto* column = reinterpret_cast<GVColumnGobRecord*>(control);
  const uint32_t flags = column->editStyle;
  const bool calendar = (flags & kMaskCalendar) != 0;
  std::wstring events;
  if (BeginEvents(control, true)) {
    templateArgs_->autoSelect = 1;
    templateArgs_->booleans[2] = (flags & kMaskSpin) ? 1 : 0;
    templateArgs_->booleans[3] = calendar ? 1 : 0;
    if (UsesEventAttributes()) {
      // The page hooks its elements itself: the events are plain attributes it reads.
      int32_t id = 0, level = 0;
      GetBandInfo(control->band, &id, &level);
      events = L" rowno=\"" + gvXHTMLDecimal(currentRow_) + L"\" colno=\"" + gvXHTMLDecimal(column->columnNumber) +
               L"\" gobname=\"" + eventName_ + L"\" autoselect=\"1\"" + (calendar ? L" iscalendar=\"1\"" : L"") +
               L" bandid=\"" + gvXHTMLDecimal(id) + L"\" grouplevel=\"" + gvXHTMLDecimal(level) + L"\"";
    } else {
      events = EventText(calendar ? L"InputEventsCalendar" : L"InputEvents");
    }
    events += TreeMarker(control);
  }
  if (calendar) calendarWritten_ = 1;
  const std::wstring id = GetControlName(control, style, -1);
  const int32_t size =
      style->avgCharWidth > 0 ? style->width / std::max(PixelsToOutputUnits(style->avgCharWidth), 1) : 0;
  const std::wstring title = TooltipAttribute(control);
  args_->writer->TextField(id.c_str(), size, column->limit > 0 ? column->limit : 0, text, style,
                           events.empty() ? nullptr : events.c_str(), title.empty() ? nullptr : title.c_str());
}

std::wstring GVXHTMLRenderer::ListEvents(GVGobRecord* control) {
  if (!BeginEvents(control, true)) return std::wstring();
  // A drop-down report's select has no per-row template in a tree.
  const bool list =
      (reinterpret_cast<GVColumnGobRecord*>(control)->editStyle & GV_EDIT_STYLE_MASK) == GV_EDIT_STYLE_DDLB;
  return EventText(L"InputEventsWithAcceptText") + (list ? TreeMarker(control) : std::wstring());
}

std::wstring GVXHTMLRenderer::ComputeEvents(GVGobRecord* control) {
  if (!BeginEvents(control, false)) return std::wstring();
  return EventText(L"ComputeEvents") + TreeMarker(control);
}

void GVXHTMLRenderer::WriteCalendarFrame() {
  if (!calendarWritten_ || !writtenSections_.count(L"DatetimeManagement") || !args_ || !args_->writer) return;
  const std::wstring object = args_->objectName ? args_->objectName : L"";
  args_->writer->CalendarFrame((object.empty() ? std::wstring(L"htmlgv") : object) + L"_calFrame");
}

// The plus and minus icons in front of a group row of a tree: the style sheet gives them the
// pictures of its parameters and the client shows one of them by the node's state.
void GVXHTMLRenderer::WriteTreeExpandIcons(int32_t level, int32_t rowHeight) {
  if (!instance_ || !args_ || !args_->writer) return;
  const std::wstring object = args_->objectName ? args_->objectName : L"";
  const GVTree* tree = report_ ? gvReportTree(report_) : nullptr;
  const GVTreeDef* definition = tree ? tree->Definition() : nullptr;
  const int32_t indent = definition ? definition->indent : 0;
  const int align = definition ? definition->stateIconAlign : 0;
  const bool pixels = instance_->units == GV_UNITS_PIXELS;
  int32_t x = 0, y = 0;
  if (pixels) {
    x = indent * level + 10;
    y = align == 1 ? 4 : align == 2 ? rowHeight - 12 : rowHeight / 2 - 4;
  } else {
    x = static_cast<int32_t>((instance_->units == GV_UNITS_REPORT ? 2.4 : 1.0) * indent * level) + 100;
    y = align == 1 ? 45 : align == 2 ? rowHeight - 135 : rowHeight / 2 - 45;
  }
  if (!args_->xslMode && args_->generateJavaScript && !plainTreeScript_) {
    plainTreeScript_ = true;
    WritePlainTreeScript();
  }
  const wchar_t* const kinds[2][3] = {{L"_plusicon", L"TVExpandIconEvents", L"{$plusicon}"},
                                      {L"_minusicon", L"TVCollapseIconEvents", L"{$minusicon}"}};
  for (const auto& kind : kinds) {
    const std::wstring icon = object + kind[0] + gvXHTMLDecimal(level + 1);
    const std::wstring rowId = icon + L"_" + gvXHTMLDecimal(currentRow_);
    GVTextStyle style;
    style.Reset();
    style.absolute = 1;
    style.x = UnitsToOutputUnits(x);
    style.y = UnitsToOutputUnits(y);
    // Every icon of a level carries the level's class; its rule is written with the first.
    lstrcpynW(style.className, icon.c_str(), GVTextStyle::kClassNameCapacity);
    style.useOwnClassName = 1;
    if (level <= expandIconLevel_) style.noCss = 1;
    // A right-to-left tree places its icons from the right edge.
    if (instance_->style & GV_STYLE_RIGHT_TO_LEFT) style.rtl = 1;
    std::wstring events = L" id=\"" + rowId + L"\"";
    const bool plus = &kind == &kinds[0];
    if (!args_->xslMode) {
      // A plain page's tree lives on the server: the icon of the node's state is shown and
      // posts the opposite action for the node's row.
      const bool expanded = IsNodeExpanded(currentRow_, level);
      if (plus == expanded) events += L" style=\"visibility:hidden\"";
      if (args_->generateJavaScript)
        events += plus ? L" onclick=\"return GVTree_Toggle(this, true);\""
                       : L" onclick=\"return GVTree_Toggle(this, false);\"";
    } else if (args_->generateJavaScript && templateArgs_) {
      templateArgs_->Init(-1, -1);
      templateArgs_->string = rowId.c_str();
      events = EventText(kind[1]);
    }
    const wchar_t* picture = kind[2];
    if (!args_->xslMode) {
      const wchar_t* given = plus ? args_->expandPicture : args_->collapsePicture;
      picture = given && *given ? given : plus ? L"./fn1499plusxp.bmp" : L"./fn1498minusxp.bmp";
    }
    args_->writer->Image(nullptr, picture, L"", -1, -1, events.c_str(), &style);
  }
  expandIconLevel_ = std::max<int32_t>(expandIconLevel_, level);
  RecordTreeNode(level);
}

namespace {

// An attribute whose value the report computes per row, not a constant.
bool IsTreeReport(const GVInstance* instance) {
  return instance->presentationStyle == GV_PRESENTATION_TREE ||
         instance->presentationStyle == GV_PRESENTATION_GRID_TREE;
}

bool IsRowExpression(const GVExprNode* attribute) {
  const auto* value = reinterpret_cast<const GVExprValue*>(attribute);
  return value && (value->evaluate || value->tree);
}

}  // namespace

std::wstring GVXHTMLRenderer::TreeMarker(GVGobRecord* control) const {
  if (!control || !instance_ || !args_ || !args_->xslMode || !IsTreeReport(instance_)) return std::wstring();
  if (control->band != instance_->detailBand || !IsRowExpression(control->visible)) return std::wstring();
  return L" __kxband=\"detail\"";
}

bool GVXHTMLRenderer::IsNodeExpanded(int32_t row, int32_t level) const {
  // The posted context's list, when the page shows the rows it was made for.
  if (treeListKept_) {
    for (size_t i = 0; i < treeNodes_.size(); ++i)
      if (treeNodes_[i] == row && (i >= treeLevels_.size() || treeLevels_[i] == 0 || treeLevels_[i] == level + 1))
        return true;
    return false;
  }
  const GVTree* tree = report_ ? gvReportTree(report_) : nullptr;
  if (tree && tree->FindNode(row, level)) return tree->IsCollapsed(row, level) == 0;
  const GVTreeDef* definition = tree ? tree->Definition() : nullptr;
  return definition && level < definition->expandToLevel;
}

void GVXHTMLRenderer::RecordTreeNode(int32_t level) {
  if (treeListKept_ || !instance_) return;
  const GVTree* tree = report_ ? gvReportTree(report_) : nullptr;
  if (!tree || level >= tree->LevelCount()) return;
  const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(currentRow_)) << 32) | static_cast<uint32_t>(level);
  if (!treeSeenKeys_.insert(key).second) return;
  treeSeen_.push_back({currentRow_, level + 1, IsNodeExpanded(currentRow_, level)});
  treeListGiven_ = true;
}

void GVXHTMLRenderer::BuildTreeList() {
  if (treeListKept_ || treeBuiltFrom_ == treeSeen_.size()) return;
  treeBuiltFrom_ = treeSeen_.size();
  treeNodes_.clear();
  treeLevels_.clear();
  // The nodes of each row, rows in the order the page met them.
  std::vector<int32_t> rows;
  std::unordered_map<int32_t, std::vector<const SeenTreeNode*>> byRow;
  for (const SeenTreeNode& seen : treeSeen_) {
    auto& nodes = byRow[seen.row];
    if (nodes.empty()) rows.push_back(seen.row);
    nodes.push_back(&seen);
  }
  for (int32_t row : rows) {
    const auto& nodes = byRow[row];
    const bool every = std::all_of(nodes.begin(), nodes.end(), [](const SeenTreeNode* n) { return n->expanded; });
    for (const SeenTreeNode* seen : nodes) {
      if (!seen->expanded) continue;
      treeNodes_.push_back(row);
      treeLevels_.push_back(every ? 0 : seen->level);
      if (every) break;
    }
  }
}

// The pictures of a tree node at `level` (the group levels, then the rows' level): the
// level's collapsed and expanded pictures, the one of the node's state shown, each under
// an id of its kind, level and row.
void GVXHTMLRenderer::WriteTreeNodeIcons(int32_t level, int32_t rowHeight) {
  if (!instance_ || !args_ || !args_->writer || !report_) return;
  const GVTree* tree = gvReportTree(report_);
  const GVTreeDef* definition = tree ? tree->Definition() : nullptr;
  if (!definition || !definition->showNodeIcon) return;
  const GVTreeLevel* entry = definition->firstLevel;
  for (int32_t i = 0; entry && i < level; ++i) entry = entry->next;
  if (!entry) return;
  const int32_t indent = definition->indent;
  const int align = definition->stateIconAlign;
  int32_t x = 0, y = 0;
  if (instance_->units == GV_UNITS_PIXELS) {
    x = level * indent + 30;
    y = align == 1 ? 0 : align == 2 ? rowHeight - 16 : rowHeight / 2 - 8;
  } else {
    x = static_cast<int32_t>(2.4 * indent * level) + 300;
    y = align == 1 ? 0 : align == 2 ? rowHeight - 180 : rowHeight / 2 - 90;
  }
  GVEvalRowScope scope(instance_, currentRow_ >= 0 ? currentRow_ : 0);
  const bool leaf = level >= tree->LevelCount();
  const bool expanded = leaf || IsNodeExpanded(currentRow_, level);
  const std::wstring object = args_->objectName ? args_->objectName : L"";
  struct Kind {
    const wchar_t* word;
    GVExprNode* picture;
    bool shown;
  };
  const Kind kinds[2] = {{L"_clpsdicon", entry->collapsedIcon, !expanded},
                         {L"_expdicon", entry->expandedIcon, expanded}};
  for (const Kind& kind : kinds) {
    if (!kind.picture) continue;
    const wchar_t* value = gvEvalAttrString(instance_, kind.picture);
    std::wstring source = value ? value : L"";
    if (source.empty()) continue;
    std::vector<wchar_t> located(1024, L'\0');
    if (report_->CallResourceLocator(source.c_str(), located.data(), static_cast<int>(located.size()), 1, 1) &&
        located[0])
      source = located.data();
    std::replace(source.begin(), source.end(), L'\\', L'/');
    if (!gvHtmlIsSafeUrl(source.c_str())) continue;
    const std::wstring icon = object + kind.word + gvXHTMLDecimal(level + 1);
    const std::wstring rowId = icon + L"_" + gvXHTMLDecimal(currentRow_);
    GVTextStyle style;
    style.Reset();
    style.absolute = 1;
    style.x = UnitsToOutputUnits(x);
    style.y = UnitsToOutputUnits(y);
    style.width = style.height = PixelsToOutputUnits(16);
    // Each picture's class is its own: its rule says whether the node's state shows it.
    style.hidden = kind.shown ? 0 : 1;
    const std::wstring attributes = L" id=\"" + rowId + L"\"";
    args_->writer->Image(rowId.c_str(), source.c_str(), L"", 16, 16, attributes.c_str(), &style);
  }
}

void GVXHTMLRenderer::WriteBandNodeIcons(GVBandRecord* band) {
  if (!band || !instance_) return;
  int32_t levels = 0;
  for (GVGroupRecord* group = instance_->groups; group; group = group->next, ++levels)
    if (&group->header == band) WriteTreeNodeIcons(group->level, band->height);
  if (band == instance_->detailBand) WriteTreeNodeIcons(levels, band->height);
}

void GVXHTMLRenderer::TakeTreeState() {
  treeListKept_ = treeListGiven_ = false;
  treeNodes_.clear();
  treeLevels_.clear();
  treeSeen_.clear();
  treeSeenKeys_.clear();
  treeBuiltFrom_ = 0;
  if (!instance_ || !args_ || args_->nested || !IsTreeReport(instance_)) return;
  const GVHTMLGenRecord* record = gvHtmlGenRecord(instance_, 0);
  GVHTMLGenState* state = record ? record->state : nullptr;
  if (!state) return;
  // The selected node stays until a posted context names another.
  selectedNode_ = state->postedSelectedNode ? state->postedSelectedNode : L"";
  // A tree the server rebuilt since the list was posted starts from its own state.
  if (state->treeReset) {
    state->treeReset = 0;
    if (state->postedTreeNodes) KcPoolFree(instance_->pool, state->postedTreeNodes);
    if (state->postedTreeLevels) KcPoolFree(instance_->pool, state->postedTreeLevels);
    state->postedTreeNodes = state->postedTreeLevels = nullptr;
    state->postedTreeNodeCount = 0;
    state->postedTreeGiven = 0;
    return;
  }
  // A page of other rows starts from the tree's own state.
  if (!state->postedTreeGiven || state->postedTreeFirstRow != args_->firstRowOnPage) return;
  treeNodes_.assign(state->postedTreeNodes, state->postedTreeNodes + state->postedTreeNodeCount);
  if (state->postedTreeLevels)
    treeLevels_.assign(state->postedTreeLevels, state->postedTreeLevels + state->postedTreeNodeCount);
  treeListKept_ = treeListGiven_ = true;
}

bool GVXHTMLRenderer::RowsPictureByExpression() const {
  const GVTree* tree = report_ && instance_ && IsTreeReport(instance_) ? gvReportTree(report_) : nullptr;
  const GVTreeDef* definition = tree ? tree->Definition() : nullptr;
  if (!definition || !definition->showNodeIcon) return false;
  const GVTreeLevel* entry = definition->firstLevel;
  for (int32_t i = 0; entry && i < tree->LevelCount(); ++i) entry = entry->next;
  return entry && IsRowExpression(entry->expandedIcon);
}

bool GVXHTMLRenderer::PlainTreeBandShown(GVBandRecord* band, int32_t row) {
  if (!band || !instance_) return true;
  // A group's header is shown while its outer groups are expanded; its trailer and rows
  // while the group itself is too. A header notes its node's state for what follows.
  int32_t level = -1;
  bool header = false;
  for (GVGroupRecord* group = instance_->groups; group; group = group->next) {
    if (&group->header == band) level = group->level, header = true;
    if (&group->trailer == band) level = group->level + 1;
  }
  if (band == instance_->detailBand) level = static_cast<int32_t>(plainCollapsed_.size());
  if (level < 0) return true;
  bool shown = true;
  for (int32_t k = 0; k < level && k < static_cast<int32_t>(plainCollapsed_.size()); ++k)
    if (plainCollapsed_[k]) shown = false;
  if (header) {
    int32_t levels = 0;
    for (GVGroupRecord* group = instance_->groups; group; group = group->next) ++levels;
    plainCollapsed_.resize(static_cast<size_t>(levels), false);
    if (level < levels) {
      plainCollapsed_[level] = !IsNodeExpanded(row, level);
      for (int32_t k = level + 1; k < levels; ++k) plainCollapsed_[k] = false;
    }
  }
  return shown;
}

// A plain page holds every row of its tree: a click on a group's icon shows or hides the
// regions after the group's header up to its trailer, an inner collapsed group keeping its
// rows hidden, and swaps the group's icons and node pictures.
void GVXHTMLRenderer::WritePlainTreeScript() {
  static const wchar_t kScript[] =
      LR"js(function GVTree_Regions(name) {
  var root = document.getElementById(name + "_gridvale") || document, all = root.getElementsByTagName("*"), list = [];
  for (var i = 0; i < all.length; i++) {
    var b = /^(.*)_(groupheader|grouptrailer|detail)(\d*)_(\d+)$/.exec(all[i].id || "");
    if (b && b[1] == name) list.push({element: all[i], kind: b[2], level: b[3] ? parseInt(b[3], 10) : 0, row: parseInt(b[4], 10)});
  }
  return list;
}
function GVTree_IsExpanded(name, level, row) {
  var e = document.getElementById(name + "_minusicon" + level + "_" + row);
  return e != null && e.style.visibility != "hidden";
}
function GVTree_SetIcons(name, level, row, expand) {
  function show(id, on) { var e = document.getElementById(id); if (e) e.style.visibility = on ? "visible" : "hidden"; }
  var at = level + "_" + row;
  show(name + "_plusicon" + at, !expand); show(name + "_minusicon" + at, expand);
  show(name + "_clpsdicon" + at, !expand); show(name + "_expdicon" + at, expand);
}
function GVTree_Refresh(name) {
  var regions = GVTree_Regions(name), open = [];
  for (var i = 0; i < regions.length; i++) {
    var r = regions[i], hidden = false;
    if (r.kind == "groupheader") while (open.length && open[open.length - 1].level >= r.level) open.pop();
    if (r.kind == "grouptrailer") while (open.length && open[open.length - 1].level > r.level) open.pop();
    for (var k = 0; k < open.length; k++) if (open[k].closed && (r.kind != "groupheader" || open[k].level < r.level)) hidden = true;
    r.element.style.display = hidden ? "none" : "";
    if (r.kind == "groupheader") open.push({level: r.level, closed: !GVTree_IsExpanded(name, r.level, r.row)});
    if (r.kind == "grouptrailer" && open.length && open[open.length - 1].level == r.level) open.pop();
  }
  GVTree_Context(name);
}
function GVTree_Context(name) {
  var page = window[name];
  if (!page || typeof(page.context) != "string") return;
  var all = document.getElementsByTagName("img"), rows = [], byRow = {};
  for (var i = 0; i < all.length; i++) {
    var m = /^(.*)_minusicon(\d+)_(\d+)$/.exec(all[i].id || "");
    if (!m || m[1] != name) continue;
    var row = m[3];
    if (!byRow[row]) { byRow[row] = []; rows.push(row); }
    byRow[row].push({level: m[2], expanded: all[i].style.visibility != "hidden"});
  }
  var list = "";
  for (var j = 0; j < rows.length; j++) {
    var nodes = byRow[rows[j]], every = true, part = "";
    for (var k = 0; k < nodes.length; k++) {
      if (!nodes[k].expanded) every = false;
      else part += " (" + rows[j] + " " + nodes[k].level + ")";
    }
    list += every ? " " + rows[j] : part;
  }
  var group = /\(tree( -?\d+| \(\d+ \d+\))*\)/;
  if (group.test(page.context)) page.context = page.context.replace(group, function () { return "(tree" + list + ")"; });
  else page.context = page.context.replace(/\((xsl|xml) -?\d+ -?\d+ /, function (head) { return head + "(tree" + list + ") "; });
}
function GVTree_Toggle(icon, expand) {
  var m = /^(.*)_(plus|minus)icon(\d+)_(\d+)$/.exec(icon.id || "");
  if (!m) return false;
  var name = m[1], row = parseInt(m[4], 10), page = window[name];
  if (page && page.fireEvent && page.fireEvent(expand ? "Expanding" : "Collapsing", [row + 1]) == 1) return false;
  GVTree_SetIcons(name, m[3], row, expand);
  GVTree_Refresh(name);
  if (page && page.fireEvent) page.fireEvent(expand ? "Expanded" : "Collapsed", [row + 1]);
  return false;
}
// The page object's tree action ACTION for row ROW (0-based) or level LEVEL (1 the
// outermost), its "Expanding", "Collapsing" or "TreeNodeSelecting" event raised: Expand and
// Collapse name the innermost node holding the row, the "AllChildren" forms that node and
// the nodes inside it, the "All" forms every node, the "Level" forms every node of the
// level; SelectTreeNode selects the row's own node, which the posted context names "n" and
// the row. False when the page holds no such row, node or level.
function GVTree_Action(page, action, row, level) {
  var name = page.name, regions = GVTree_Regions(name), open = [], nodes = [], node = null, shown = false;
  for (var i = 0; i < regions.length; i++) {
    var r = regions[i];
    if (r.kind == "groupheader") {
      while (open.length && open[open.length - 1].level >= r.level) open.pop();
      open.push(r);
      nodes.push(r);
    } else if (r.kind == "detail" && r.row == row) {
      shown = true;
      if (open.length && !node) node = open[open.length - 1];
    }
  }
  if (action == "SelectTreeNode") {
    if (!shown || typeof(page.context) != "string") return false;
    GVTree_Context(name);
    page.context = GV_SelectNodeContext(page.context, "n" + row);
    if (page.fireEvent) page.fireEvent("TreeNodeSelected", [row + 1]);
    return true;
  }
  var expand = action.indexOf("Expand") == 0, pick = [], whole = false;
  if (action == "ExpandAll" || action == "CollapseAll") {
    pick = nodes;
    whole = true;
  } else if (action == "ExpandLevel" || action == "CollapseLevel") {
    for (var l = 0; l < nodes.length; l++) if (nodes[l].level == level) pick.push(nodes[l]);
    if (!pick.length) return false;
    whole = true;
  } else if (action == "Expand" || action == "Collapse" || action == "ExpandAllChildren" || action == "CollapseAllChildren") {
    if (!node) return false;
    pick = [node];
    if (action.indexOf("AllChildren") > 0)
      for (var k = nodes.indexOf(node) + 1; k < nodes.length && nodes[k].level > node.level; k++) pick.push(nodes[k]);
  } else return false;
  for (var p = 0; p < pick.length; p++) GVTree_SetIcons(name, pick[p].level, pick[p].row, expand);
  GVTree_Refresh(name);
  if (page.fireEvent) page.fireEvent(expand ? "Expanded" : "Collapsed", whole ? [] : [row + 1]);
  return true;
})js";
  if (args_->writer->BeginScript(L"text/javascript", nullptr, nullptr) >= 0) args_->writer->EndScript(kScript);
}

// --- the events, links and tooltips of controls shown as text ---------------------------------

void GVXHTMLRenderer::AppendLinkArguments(GVTextBuffer* buffer, const GVHtmlLink* link, int noSeparator) {
  if (!buffer || !link || !instance_) return;
  GVEvalRowScope scope(instance_, currentRow_ >= 0 ? currentRow_ : 0);
  for (uint16_t i = 0; i < link->count; ++i) {
    const GVHtmlLinkEntry& entry = link->entries[i];
    if (noSeparator) noSeparator = 0;
    else KcTextBufAppendChar(buffer, L'&');
    KcTextBufAppend(buffer, entry.name ? entry.name : L"", -1);
    KcTextBufAppendChar(buffer, L'=');
    const wchar_t* value = entry.value ? gvEvalAttrString(instance_, entry.value) : nullptr;
    GVXHTML10::AppendUrlEncoded(buffer, value ? value : L"NULL");
  }
}

std::wstring GVXHTMLRenderer::TextEvents(GVGobRecord* control, const wchar_t* section) {
  if (!BeginEvents(control, false)) return std::wstring();
  return EventText(section) + TreeMarker(control);
}

std::wstring GVXHTMLRenderer::TooltipText(GVGobRecord* control) {
  if (!control || !instance_ || !control->tooltip[GV_TIP_TIP]) return std::wstring();
  GVEvalRowScope scope(instance_, currentRow_ >= 0 ? currentRow_ : 0);
  const wchar_t* text = gvEvalAttrString(instance_, control->tooltip[GV_TIP_TIP]);
  return text ? text : L"";
}

namespace {

// "number" for a numeric column or a computed field of a numeric result, else "text".
const wchar_t* SortTypeOf(GVInstance* instance, GVGobRecord* control) {
  if (control->kind == GV_GOB_COLUMN) {
    const GVTableData* data = instance->rowData;
    const int16_t number = reinterpret_cast<GVColumnGobRecord*>(control)->columnNumber;
    const bool numeric =
        data && number >= 1 && number <= data->ColumnCount() && gvIsNumericType(data->columns[number].type);
    return numeric ? L"number" : L"text";
  }
  if (control->kind == GV_GOB_COMPUTE) {
    const GVExprNode* expression = reinterpret_cast<GVComputeGobRecord*>(control)->expression;
    if (!expression) return L"text";
    if (expression->code != GV_ATTR_ANY && expression->code != 247)
      return expression->code == GV_ATTR_NUMBER ? L"number" : L"text";
    const GVExprNode* tree = gvAttrValue(expression)->tree;
    return tree && gvExprResultType(tree) == GV_CLASS_NUMBER ? L"number" : L"text";
  }
  return L"text";
}

}  // namespace

const wchar_t* GVXHTMLRenderer::SortEvents(GVGobRecord* control, GVTextStyle* style, std::wstring* column) {
  const int16_t presentation = instance_ ? instance_->presentationStyle : 0;
  if (!args_->xslMode || (presentation != GV_PRESENTATION_GRID && presentation != GV_PRESENTATION_CROSSTAB) ||
      !instance_->detailBand)
    return L"TextEvents";
  // The header and the detail controls are compared by their own positions in report units.
  GVTextStyle at;
  at.Reset();
  gvControlPosition(instance_, control, &at);
  const int32_t x = at.x;
  for (GVGobRecord* below = instance_->detailBand->firstGob; below; below = below->next) {
    if (below->kind != GV_GOB_COLUMN && below->kind != GV_GOB_COMPUTE && below->kind != GV_GOB_TEXT) continue;
    at.Reset();
    gvControlPosition(instance_, below, &at);
    if (at.x != x) continue;
    const std::wstring client = args_->writer->ClientName();
    *column = client + L"_" + (below->name ? below->name : L"");
    templateArgs_->action = column->c_str();
    templateArgs_->string = SortTypeOf(instance_, below);
    style->cursor = args_->isExplorer ? 5 : 10;
    return L"TextEventsSort";
  }
  return L"TextEvents";
}

std::wstring GVXHTMLRenderer::CheckBoxEvents(GVGobRecord* control) {
  if (!BeginEvents(control, true)) return std::wstring();
  const auto* settings =
      static_cast<const GVCheckboxSettings*>(reinterpret_cast<GVColumnGobRecord*>(control)->editSettings);
  // The client's setCheckboxValue takes the values as a list of two script strings.
  GVTextBuffer values = {};
  KcTextBufAppend(&values, L"['", -1);
  GVXHTML10::AppendScriptEscaped(&values, settings && settings->on ? settings->on : L"");
  KcTextBufAppend(&values, L"', '", -1);
  GVXHTML10::AppendScriptEscaped(&values, settings && settings->off ? settings->off : L"");
  KcTextBufAppend(&values, L"']", -1);
  const std::wstring argument = TextOf(values);
  KcTextBufFree(&values);
  templateArgs_->string = argument.c_str();
  std::wstring events = EventText(L"InputEventsCheckbox");
  templateArgs_->string = nullptr;
  return events;
}

std::wstring GVXHTMLRenderer::RadioEvents(GVGobRecord* control) {
  if (!BeginEvents(control, true)) return std::wstring();
  return EventText(L"InputEventsRadio");
}
