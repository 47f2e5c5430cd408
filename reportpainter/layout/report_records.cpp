// The report-level records of a load: web generation, export generation, import settings,
// the template sets, the 3D viewport, the tree definition with its levels and the rich-text
// settings, read from the walk's report attributes.
#include "layout/report_records.h"

#include <array>
#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

#include "layout/painter_services.h"
#include "layout/report_loader.h"
#include "layout/richtext_fields.h"

namespace {

void Free(GvPainterContext* context, wchar_t*& text) {
  if (text) KcPoolFree(context->pool, text);
  text = nullptr;
}

// The settings sections the engine keeps for a report: it writes each of them into the
// source it describes as its name and "(" ("htmlgen(", "export.xml(", "viewport3d(", ...),
// and answers every request of one it does not keep with a failure (a viewport's with "?"),
// which the answers read as none. Read from the source in one pass while the report-level
// records load; every name followed by "(" counts, wherever it stands.
struct WrittenSections {
  static constexpr const wchar_t* kNames[] = {L"htmltable",  L"htmlgen",    L"xhtmlgen",     L"cssgen",
                                              L"xmlgen",     L"xsltgen",    L"jsgen",        L"export.xml",
                                              L"import.xml", L"export.pdf", L"export.xhtml", L"viewport3d"};
  bool known = false;  // false: the walk gave no source, every section is asked
  bool written[std::size(kNames)] = {};

  explicit WrittenSections(const wchar_t* syntax) {
    if (!syntax || !syntax[0]) return;
    known = true;
    auto wordChar = [](wchar_t c) {
      return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'.' || c == L'_';
    };
    // The names' lengths, read once: the word before each "(" is compared only with names of
    // its own length.
    static const auto lengths = [] {
      std::array<size_t, std::size(kNames)> made{};
      for (size_t i = 0; i < made.size(); ++i) made[i] = wcslen(kNames[i]);
      return made;
    }();
    for (const wchar_t* at = pgvFindEither(syntax, L'(', L'('); *at; at = pgvFindEither(at + 1, L'(', L'(')) {
      const wchar_t* begin = at;
      while (begin > syntax && wordChar(begin[-1])) --begin;
      const size_t length = static_cast<size_t>(at - begin);
      for (size_t i = 0; i < std::size(kNames); ++i)
        if (lengths[i] == length && wcsncmp(begin, kNames[i], length) == 0) written[i] = true;
    }
  }
  // Whether the group may be a kept section: any group that is not a settings section, or
  // one the source writes.
  bool MayBeKept(const std::wstring& group) const {
    if (!known) return true;
    for (size_t i = 0; i < std::size(kNames); ++i)
      if (group == kNames[i]) return written[i];
    return true;
  }
  // Whether any export or import settings section is written.
  bool AnyTemplates() const {
    if (!known) return true;
    for (size_t i = 0; i < std::size(kNames); ++i)
      if (written[i] && (wcsncmp(kNames[i], L"export.", 7) == 0 || wcsncmp(kNames[i], L"import.", 7) == 0)) return true;
    return false;
  }
};

// The sections of the report whose records are loading, or null: every section is asked.
thread_local const WrittenSections* t_sections = nullptr;

// The answers of a list of report attributes: those whose answers are one line are asked
// together, the texts that may hold a line feed alone. A settings section the report does
// not have fails every attribute: when the first attribute of a section fails, the rest of
// the section is not asked.
class Answers {
 public:
  // `prefix` is the section with its dot, or empty for names that begin with their section.
  Answers(GveWalk* walk, const std::wstring& prefix, const wchar_t* const* names, size_t count, bool together,
          bool ask = true)
      : texts_(count) {
    auto section = [&](size_t i) {
      if (!prefix.empty()) return prefix.substr(0, prefix.size() - 1);
      const std::wstring name = names[i];
      return name.substr(0, name.find_last_of(L'.'));
    };
    auto attribute = [&](size_t i) {
      const std::wstring name = names[i];
      return prefix.empty() ? name.substr(name.find_last_of(L'.') + 1) : name;
    };
    for (size_t first = 0; ask && first < count;) {
      size_t end = first + 1;
      while (end < count && section(end) == section(first)) ++end;
      const std::wstring group = section(first);
      if (together && t_sections && !t_sections->MayBeKept(group)) {
        // A section the report does not keep answers nothing: it is not asked.
      } else if (together) {
        std::vector<std::wstring> held;
        for (size_t i = first; i < end; ++i) held.push_back(attribute(i));
        std::vector<const wchar_t*> asked;
        for (const std::wstring& name : held) asked.push_back(name.c_str());
        present_ = GveWalkReportSection(walk, group.c_str(), asked.data(), static_cast<int>(asked.size()),
                                        texts_.data() + first) != 0 ||
                   present_;
      } else {
        for (size_t i = first; i < end; ++i)
          texts_[i] = GveWalkReportAttribute(walk, (group + L"." + attribute(i)).c_str());
      }
      first = end;
    }
    // "?" is the engine's answer for an attribute the report does not keep.
    for (const wchar_t*& text : texts_)
      if (text && wcscmp(text, L"?") == 0) text = nullptr;
  }
  // Whether a section asked together is there.
  bool present() const { return present_; }
  const wchar_t* operator[](size_t i) const { return texts_[i]; }

 private:
  std::vector<const wchar_t*> texts_;
  bool present_ = false;
};

// A value cut at the tab, copied into the pool; null for none.
wchar_t* Value(GvPainterContext* context, const wchar_t* text) { return pgvAttributeValue(context, text); }
wchar_t* Expression(GvPainterContext* context, const wchar_t* text) { return pgvAttributeExpression(context, text); }

// ---- Web generation.

const wchar_t* const kTableNames[] = {L"generatecss", L"nowrap", L"border", L"cellspacing", L"cellpadding", L"width"};
const wchar_t* const kGenNames[GV_HTML_GEN_EXPRESSIONS] = {
    L"generatejavascript", L"clientevents",     L"clientvalidation", L"clientcomputedfields",
    L"clientformatting",   L"clientscriptable", L"pagesize",         L"selflink",
    L"encodeselflinkargs", L"objectname",       L"browser",          L"htmlversion",
    L"resourcebase",       L"commonjsfile",     L"datejsfile",       L"numberjsfile",
    L"stringjsfile",       L"userjsfile",       L"netscapelayers",   L"tabindexbase",
    L"generateddgvframes"};
// Where each htmlgen name stands in kGenNames.
enum {
  kGenJavaScript,
  kClientEvents,
  kClientValidation,
  kClientComputed,
  kClientFormatting,
  kClientScriptable,
  kPageSize,
  kSelfLink,
  kEncodeArgs,
  kFirstText,  // objectname ... userjsfile: nine texts
  kNetscape = kFirstText + 9,
  kTabIndex,
  kFrames
};

void LoadHtml(GvPainterContext* context, GveWalk* walk, GvHtmlSettings& html) {
  html.htmlGv = pgvAttributeFlag(GveWalkReportAttribute(walk, L"htmlgv"), 0);
  const Answers table(walk, L"htmltable.", kTableNames, std::size(kTableNames), true);
  for (int i = 0; i < GV_HTML_TABLE_EXPRESSIONS; ++i) html.tableExpressions[i] = Expression(context, table[i]);
  html.styleSheet = table.present() ? Value(context, GveWalkReportAttribute(walk, L"htmltable.stylesheet")) : nullptr;
  html.widthExpression = Expression(context, table[5]);
  // The texts are asked alone; the numbers and yes/no values together.
  bool isText[GV_HTML_GEN_EXPRESSIONS] = {};
  isText[kSelfLink] = true;
  for (int i = 0; i < 9; ++i) isText[kFirstText + i] = true;
  std::vector<const wchar_t*> gen(GV_HTML_GEN_EXPRESSIONS);
  bool generation = false;
  {
    std::vector<const wchar_t*> numbers, texts;
    for (int i = 0; i < GV_HTML_GEN_EXPRESSIONS; ++i) (isText[i] ? texts : numbers).push_back(kGenNames[i]);
    const Answers n(walk, L"htmlgen.", numbers.data(), numbers.size(), true);
    generation = n.present();
    // The texts of a report without the section are not asked.
    const Answers t(walk, L"htmlgen.", texts.data(), texts.size(), false, generation);
    for (int i = 0, ni = 0, ti = 0; i < GV_HTML_GEN_EXPRESSIONS; ++i)
      gen[static_cast<size_t>(i)] = isText[i] ? t[static_cast<size_t>(ti++)] : n[static_cast<size_t>(ni++)];
  }
  for (int i = 0; i < GV_HTML_GEN_EXPRESSIONS; ++i) html.genExpressions[i] = Expression(context, gen[i]);
  html.generateCss = pgvAttributeFlag(table[0], 0);
  html.noWrap = pgvAttributeFlag(table[1], 0);
  html.border = pgvAttributeNumber(table[2], 0);
  html.cellSpacing = pgvAttributeNumber(table[3], 0);
  html.cellPadding = pgvAttributeNumber(table[4], 0);
  html.width = pgvAttributeNumber(table[5], 0);
  html.generateJavaScript = pgvAttributeFlag(gen[kGenJavaScript], 1);
  html.clientEvents = pgvAttributeFlag(gen[kClientEvents], 1);
  html.clientValidation = pgvAttributeFlag(gen[kClientValidation], 1);
  html.clientComputedFields = pgvAttributeFlag(gen[kClientComputed], 1);
  html.clientFormatting = pgvAttributeFlag(gen[kClientFormatting], 0);
  html.clientScriptable = pgvAttributeFlag(gen[kClientScriptable], 0);
  html.pageSize = pgvAttributeNumber(gen[kPageSize], 0);
  html.selfLink = Value(context, gen[kSelfLink]);
  const wchar_t* args = generation ? GveWalkReportAttribute(walk, L"htmlgen.selflinkargs") : nullptr;
  html.selfLinkArgs = args && wcscmp(args, L"?") != 0 ? KcPoolStrDup(context->pool, args, context->subPool) : nullptr;
  html.encodeSelfLinkArgs = pgvAttributeFlag(gen[kEncodeArgs], 1);
  for (int i = 0; i < 9; ++i) html.texts[i] = Value(context, gen[kFirstText + i]);
  html.netscapeLayers = pgvAttributeFlag(gen[kNetscape], 0);
  html.tabIndexBase = pgvAttributeNumber(gen[kTabIndex], 0);
  const wchar_t* paging = generation ? GveWalkReportAttribute(walk, L"htmlgen.pagingmethod") : nullptr;
  // PostBack!, Callback!, XMLClientSide! or the number.
  html.pagingMethod =
      static_cast<int16_t>(!paging                                        ? 0
                           : _wcsnicmp(paging, L"callback", 8) == 0       ? 1
                           : _wcsnicmp(paging, L"xmlclientside", 13) == 0 ? 2
                                                                          : pgvAttributeNumber(paging, 0));
  html.generateDdgvFrames = pgvAttributeFlag(gen[kFrames], 1);
}

// ---- Export generation and import.

const wchar_t* const kWebGenNames[GV_WEBGEN_SETTINGS] = {
    L"xhtmlgen.browser",    L"cssgen.resourcebase", L"cssgen.publishpath", L"cssgen.sessionspecific",
    L"xmlgen.resourcebase", L"xmlgen.publishpath",  L"xmlgen.inline",      L"xsltgen.resourcebase",
    L"xsltgen.publishpath", L"jsgen.resourcebase",  L"jsgen.publishpath"};

void LoadWebGen(GvPainterContext* context, GveWalk* walk, GvWebGenSettings& web) {
  const Answers answers(walk, L"", kWebGenNames, GV_WEBGEN_SETTINGS, true);
  for (int i = 0; i < GV_WEBGEN_SETTINGS; ++i) {
    web.expressions[i] = Expression(context, answers[i]);
    if (i != GV_WEBGEN_SESSIONSPECIFIC && i != GV_WEBGEN_INLINE) web.texts[i] = Value(context, answers[i]);
  }
  web.sessionSpecific = pgvAttributeFlag(answers[GV_WEBGEN_SESSIONSPECIFIC], 0);
  web.inlineData = pgvAttributeFlag(answers[GV_WEBGEN_INLINE], 0);
}

void LoadImport(GvPainterContext* context, GveWalk* walk, GvImportSettings& import) {
  const wchar_t* const trace[] = {L"trace"};
  const Answers flag(walk, L"import.xml.", trace, 1, true);
  import.trace = pgvAttributeFlag(flag[0], 0);
  const wchar_t* file = flag.present() ? GveWalkReportAttribute(walk, L"import.xml.tracefile") : nullptr;
  import.traceFile = file && file[0] && wcscmp(file, L"?") != 0 ? Value(context, file) : nullptr;
}

// ---- The 3D viewport.

const wchar_t* const kViewportNames[GV_VIEWPORT_VALUES] = {L"camera.distance",
                                                           L"camera.elevation",
                                                           L"camera.rotation",
                                                           L"animation.duration",
                                                           L"animation.transitions",
                                                           L"current.page.on.click",
                                                           L"pages.total.visible",
                                                           L"pages.width",
                                                           L"pages.height",
                                                           L"pages.focal.position",
                                                           L"perspective",
                                                           L"quality",
                                                           L"orthogonal",
                                                           L"refresh.on.mouseover",
                                                           L"reflection",
                                                           L"rotation.x",
                                                           L"rotation.y",
                                                           L"rotation.z",
                                                           L"scaling.width",
                                                           L"scaling.height",
                                                           L"translation.x",
                                                           L"translation.y",
                                                           L"translation.z",
                                                           L"transparency"};
const int kTotalVisible = 6, kFocalPosition = 9, kReflection = 14, kScalingWidth = 18, kScalingHeight = 19;

void LoadViewport(GvPainterContext* context, GveWalk* walk, GvViewportSettings& viewport) {
  const Answers answers(walk, L"viewport3d.", kViewportNames, GV_VIEWPORT_VALUES, true);
  for (int i = 0; i < GV_VIEWPORT_VALUES; ++i) {
    const int fallback = i == kTotalVisible || i == kFocalPosition   ? 1
                         : i == kScalingWidth || i == kScalingHeight ? 100
                                                                     : 0;
    viewport.values[i] = pgvAttributeNumber(answers[i], fallback);
  }
  // The expressions: the pages visible, the focal position and the ten from reflection on
  // each keep theirs.
  viewport.expressions[0] = Expression(context, answers[kTotalVisible]);
  viewport.expressions[1] = Expression(context, answers[kFocalPosition]);
  for (int i = 2; i < GV_VIEWPORT_EXPRESSIONS; ++i)
    viewport.expressions[i] = Expression(context, answers[static_cast<size_t>(kReflection + i - 2)]);
}

// ---- Rich text.

const wchar_t* const kRichTextFlags[GV_RICHTEXT_FLAGS] = {L"headerfooter",
                                                          L"wordwrap",
                                                          L"popmenu",
                                                          L"pictureframe",
                                                          L"inputfieldnamesvisible",
                                                          L"inputfieldsvisible",
                                                          L"tabsvisible",
                                                          L"returnsvisible",
                                                          L"spacesvisible",
                                                          L"rulerbar",
                                                          L"tabbar",
                                                          L"toolbar",
                                                          L"displayonly"};

// The rich-text settings as the engine's own source of the report gives them: its opening
// gridvale(...) names each option that differs from the engine's default (header and
// footer, pop-up menu and word wrap on, the others off) and both colours. A report without
// a window answers its rich-text settings' describe with the defaults of no control, so the
// source is what holds them. False when the source has no opening gridvale(...).
bool RichTextFromSource(const wchar_t* syntax, GvRichTextSettings& rich) {
  if (!syntax) return false;
  const wchar_t* open = wcsstr(syntax, L"gridvale");
  if (!open) return false;
  open += 8;
  while (*open == L' ') ++open;
  if (*open != L'(') return false;
  // The opening ends at its closing parenthesis outside quotes.
  const wchar_t* end = ++open;
  for (bool quoted = false; *end && (quoted || *end != L')'); ++end) {
    if (*end == L'~' && end[1]) ++end;
    else if (*end == L'"') quoted = !quoted;
  }
  const std::wstring head = L" " + std::wstring(open, end);
  static const int kDefaultOn[] = {0, 1, 2};  // headerfooter, wordwrap, popmenu
  for (int i = 0; i < GV_RICHTEXT_FLAGS; ++i) rich.flags[i] = 0;
  for (int i : kDefaultOn) rich.flags[i] = 1;
  for (int i = 0; i < GV_RICHTEXT_FLAGS; ++i) {
    const std::wstring key = L" richtext." + std::wstring(kRichTextFlags[i]) + L"=";
    const size_t at = head.find(key);
    if (at == std::wstring::npos) continue;
    rich.flags[i] = head.compare(at + key.size(), 3, L"yes") == 0 ? 1 : 0;
  }
  auto colour = [&](const wchar_t* name, uint32_t& value) {
    const std::wstring key = L" richtext." + std::wstring(name) + L"=";
    const size_t at = head.find(key);
    if (at != std::wstring::npos) value = static_cast<uint32_t>(wcstoul(head.c_str() + at + key.size(), nullptr, 10));
  };
  colour(L"backcolor", rich.backColor);
  colour(L"inputfieldbackcolor", rich.inputFieldBackColor);
  return true;
}

void LoadRichText(GvPainterContext* context, GveWalk* walk, GvReportRecords& records) {
  auto* rich =
      static_cast<GvRichTextSettings*>(KcPoolAlloc(context->pool, sizeof(GvRichTextSettings), context->subPool));
  if (!rich) return;
  memset(rich, 0, sizeof(GvRichTextSettings));
  const Answers flags(walk, L"richtext.", kRichTextFlags, GV_RICHTEXT_FLAGS, true);
  for (int i = 0; i < GV_RICHTEXT_FLAGS; ++i) rich->flags[i] = pgvAttributeFlag(flags[i], 0);
  const wchar_t* const colours[] = {L"backcolor", L"inputfieldbackcolor"};
  const Answers colour(walk, L"richtext.", colours, 2, true);
  rich->backColor = static_cast<uint32_t>(pgvAttributeNumber(colour[0], 0xFFFFFF));
  rich->inputFieldBackColor = static_cast<uint32_t>(pgvAttributeNumber(colour[1], 0xFFFFFF));
  RichTextFromSource(GveWalkSyntax(walk), *rich);
  rich->texts[0] = Value(context, GveWalkReportAttribute(walk, L"richtext.initialfile"));
  pgvLoadInputFields(context, walk, &rich->computedFields, &rich->columnFields);
  records.richText = rich;
}

}  // namespace

void pgvClearReportRecords(GvPainterContext* context) {
  if (!context || !context->records) return;
  GvReportRecords& r = *context->records;
  for (wchar_t*& text : r.html.tableExpressions) Free(context, text);
  for (wchar_t*& text : r.html.genExpressions) Free(context, text);
  for (wchar_t*& text : r.html.texts) Free(context, text);
  Free(context, r.html.styleSheet);
  Free(context, r.html.widthExpression);
  Free(context, r.html.selfLink);
  Free(context, r.html.selfLinkArgs);
  for (wchar_t*& text : r.webGen.expressions) Free(context, text);
  for (wchar_t*& text : r.webGen.texts) Free(context, text);
  Free(context, r.import.traceFile);
  for (wchar_t*& text : r.viewport.expressions) Free(context, text);
  GveTemplateSetRelease(r.exportTemplates);
  GveTemplateSetRelease(r.importTemplates);
  if (GvRichTextSettings* rich = r.richText) {
    if (context->canvas) RemovePropW(context->canvas, L"RTC");
    for (HWND window : rich->windows)
      if (window && IsWindow(window)) DestroyWindow(window);
    for (wchar_t*& text : rich->texts) Free(context, text);
    for (wchar_t*& text : rich->bandTexts) Free(context, text);
    pgvFreeInputFields(context, &rich->computedFields);
    pgvFreeInputFields(context, &rich->columnFields);
    KcPoolFree(context->pool, rich);
  }
  memset(&r, 0, sizeof r);
}

void pgvFreeReportRecords(GvPainterContext* context) {
  if (!context || !context->records) return;
  pgvClearReportRecords(context);
  KcPoolFree(context->pool, context->records);
  context->records = nullptr;
}

void pgvLoadReportRecords(GvPainterContext* context, GveWalk* walk) {
  if (!context || !walk) return;
  if (!context->records) {
    context->records =
        static_cast<GvReportRecords*>(KcPoolAlloc(context->pool, sizeof(GvReportRecords), context->subPool));
    if (!context->records) return;
    memset(context->records, 0, sizeof(GvReportRecords));
  }
  pgvClearReportRecords(context);
  GvReportRecords& r = *context->records;
  const WrittenSections sections(GveWalkSyntax(walk));
  struct Scope {
    explicit Scope(const WrittenSections* sections) { t_sections = sections; }
    ~Scope() { t_sections = nullptr; }
  } scope(&sections);
  LoadHtml(context, walk, r.html);
  LoadWebGen(context, walk, r.webGen);
  LoadImport(context, walk, r.import);
  // The report's template sets, or new empty ones. Those of a report that keeps no export
  // or import settings section fail every request: such a report has neither, unasked.
  const bool sets = sections.AnyTemplates();
  r.exportTemplates = sets ? GveWalkTemplateSet(walk, GVE_TEMPLATES_EXPORT) : nullptr;
  if (!r.exportTemplates) r.exportTemplates = GveNewExportTemplateSet();
  r.importTemplates = sets ? GveWalkTemplateSet(walk, GVE_TEMPLATES_IMPORT) : nullptr;
  if (!r.importTemplates) r.importTemplates = GveNewImportTemplateSet();
  LoadViewport(context, walk, r.viewport);
  if (context->style == 7) LoadRichText(context, walk, r);
}

void pgvLoadTreeDefinition(GvPainterContext* context, GveWalk* walk) {
  if (!context || !walk || !GveWalkIsTree(walk)) return;
  if (!context->tree) {
    context->tree =
        static_cast<GvTreeDefinition*>(KcPoolAlloc(context->pool, sizeof(GvTreeDefinition), context->subPool));
    if (!context->tree) return;
    memset(context->tree, 0, sizeof(GvTreeDefinition));
  }
  GvTreeDefinition* tree = context->tree;
  const wchar_t* const names[] = {
      L"showconnectlines",   L"showleafnodeconnectlines", L"indent",    L"showtreenodeicon", L"defaultexpandtolevel",
      L"stateiconalignmode", L"selectnodebymouse",        L"rtollayout"};
  const Answers a(walk, L"tree.", names, std::size(names), true);
  tree->showConnectLines = pgvAttributeFlag(a[0], 0);
  tree->showLeafConnectLines = pgvAttributeFlag(a[1], 0);
  tree->indent = pgvAttributeNumber(a[2], 0);
  tree->showTreeNodeIcon = pgvAttributeFlag(a[3], 0);
  tree->defaultExpandToLevel = pgvAttributeNumber(a[4], 0);
  tree->iconAlignment = static_cast<int16_t>(pgvAttributeNumber(a[5], 0));
  tree->selectNodeByMouse = pgvAttributeFlag(a[6], 0);
  tree->rtolLayout = pgvAttributeFlag(a[7], 0);
  const int levels = GveWalkTreeLevelCount(walk);
  for (int n = 1; n <= levels; ++n) {
    GvTreeLevel* level = pgvNewGroupRecord(context);
    if (!level) break;
    const std::wstring prefix = L"tree.level." + std::to_wstring(n) + L".";
    const wchar_t* const items[] = {L"expandedtreenodeiconname", L"collapsedtreenodeiconname",
                                    L"expandedtreenodeicontranscolor", L"collapsedtreenodeicontranscolor"};
    const Answers l(walk, prefix, items, 4, false);
    level->expandedIcon = Value(context, l[0]);
    level->collapsedIcon = Value(context, l[1]);
    // An empty answer: the level gives no colour, the record's stays.
    for (int i = 0; i < 2; ++i)
      if (l[2 + i] && l[2 + i][0])
        level->transparentColors[i] = static_cast<uint32_t>(pgvAttributeNumber(l[2 + i], 0x20FFFFFF));
    for (int i = 0; i < 4; ++i) level->expressions[i] = Expression(context, l[i]);
    pgvAppendGroupRecord(context, level);
  }
}
