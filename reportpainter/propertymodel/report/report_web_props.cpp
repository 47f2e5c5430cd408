#include "propertymodel/report/report_web_props.h"

#include <cwchar>
#include <cwctype>
#include <string>

#include "canvas/canvas_module.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_site.h"
#include "kxsystem.h"
#include "layout/expression_check.h"
#include "layout/painter_utils.h"
#include "layout/report_records.h"
#include "propertymodel/property_type.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace {

enum Kind { kFlag, kNumber, kPaging, kText, kLinkArgs, kWebFormat, kScriptFormat, kDenied, kCommand };
// Which stored list a text is offered for.
enum Offer { kNoOffer, kResourceBase, kPublishPath, kScriptFile };

struct Entry {
  int32_t id;
  const wchar_t* name;
  UINT descriptor;
  Kind kind;
  Offer offer;
  int page;  // -1 always; 0-5 the web format; 10-11 the script format (10 + format)
};

// In registration order: the HTML table, the web formats' sub-pages, the script formats'.
const Entry kEntries[] = {
    {297, L"HTMLGV", 5968, kFlag, kNoOffer, -1},
    {298, L"HTMLTABLE.Border", 5969, kNumber, kNoOffer, -1},
    {301, L"HTMLTABLE.CellSpacing", 5970, kNumber, kNoOffer, -1},
    {302, L"HTMLTABLE.CellPadding", 5971, kNumber, kNoOffer, -1},
    {304, L"HTMLTABLE.Width", 5972, kNumber, kNoOffer, -1},
    {300, L"HTMLTABLE.NoWrap", 5973, kFlag, kNoOffer, -1},
    {299, L"HTMLTABLE.GenerateCSS", 5974, kFlag, kNoOffer, -1},
    {305, L"WebGV", 8370, kWebFormat, kNoOffer, -1},
    {313, L"HTMLGEN.PageSize", 5976, kNumber, kNoOffer, 0},
    {306, L"HTMLGEN.GenerateJavaScript", 5977, kFlag, kNoOffer, 0},
    {312, L"HTMLGEN.FirstOnPage", 6009, kDenied, kNoOffer, 0},
    {307, L"HTMLGEN.ClientEvents", 5978, kFlag, kNoOffer, 0},
    {308, L"HTMLGEN.ClientValidation", 5979, kFlag, kNoOffer, 0},
    {309, L"HTMLGEN.ClientComputedFields", 5980, kFlag, kNoOffer, 0},
    {310, L"HTMLGEN.ClientFormatting", 5981, kFlag, kNoOffer, 0},
    {311, L"HTMLGEN.ClientScriptable", 5982, kFlag, kNoOffer, 0},
    {330, L"HTMLGEN.GenerateDDGVFrames", 6014, kFlag, kNoOffer, 0},
    {317, L"HTMLGEN.ObjectName", 5985, kText, kNoOffer, 0},
    {314, L"HTMLGEN.SelfLink", 5986, kText, kNoOffer, 0},
    {315, L"HTMLGEN.SelfLinkArgs", 5987, kLinkArgs, kNoOffer, 0},
    {316, L"HTMLGEN.EncodeSelfLinkArgs", 6012, kFlag, kNoOffer, 0},
    {328, L"HTMLGEN.TabIndexBase", 6011, kNumber, kNoOffer, 0},
    {329, L"HTMLGEN.PagingMethod", 6013, kPaging, kNoOffer, 0},
    {318, L"HTMLGEN.Browser", 5983, kText, kNoOffer, 1},
    {327, L"HTMLGEN.NetscapeLayers", 6010, kFlag, kNoOffer, 1},
    {319, L"HTMLGEN.HTMLVersion", 5984, kText, kNoOffer, 1},
    {334, L"XHTMLGEN.Browser", 8371, kText, kNoOffer, 2},
    {332, L"CSSGEN.ResourceBase", 8372, kText, kResourceBase, 3},
    {331, L"CSSGEN.PublishPath", 8373, kText, kPublishPath, 3},
    {333, L"CSSGEN.SessionSpecific", 8394, kFlag, kNoOffer, 3},
    {336, L"XMLGEN.ResourceBase", 8374, kText, kResourceBase, 4},
    {335, L"XMLGEN.PublishPath", 8375, kText, kPublishPath, 4},
    {337, L"XMLGEN.Inline", 8395, kFlag, kNoOffer, 4},
    {339, L"XSLTGEN.ResourceBase", 8376, kText, kResourceBase, 5},
    {338, L"XSLTGEN.PublishPath", 8377, kText, kPublishPath, 5},
    {340, L"JSGEN", 8378, kScriptFormat, kNoOffer, -2},
    {320, L"HTMLGEN.ResourceBase", 8316, kText, kResourceBase, 10},
    {321, L"HTMLGEN.CommonJSFile", 8317, kText, kScriptFile, 10},
    {322, L"HTMLGEN.DateJSFile", 8318, kText, kScriptFile, 10},
    {323, L"HTMLGEN.NumberJSFile", 8319, kText, kScriptFile, 10},
    {324, L"HTMLGEN.StringJSFile", 8320, kText, kScriptFile, 10},
    {325, L"HTMLGEN.UserJSFile", 8328, kText, kScriptFile, 10},
    {326, L"HTMLGEN.JSFile", 8321, kCommand, kNoOffer, 10},
    {342, L"JSGEN.ResourceBase", 8379, kText, kResourceBase, 11},
    {341, L"JSGEN.PublishPath", 8380, kText, kPublishPath, 11},
    // The table's style sheet: a value without a property.
    {303, nullptr, 0, kText, kNoOffer, -3},
};

const Entry* EntryOf(int32_t id) {
  for (const Entry& entry : kEntries)
    if (entry.id == id) return &entry;
  return nullptr;
}

// The items of each list's fillers, in the order they are filled.
const int32_t kResourceBaseItems[] = {320, 332, 336, 339, 342};
const int32_t kPublishPathItems[] = {331, 335, 338, 341};
const int32_t kScriptFileItems[] = {324, 321, 322, 323, 325};

bool Blank(const wchar_t* text) {
  if (!text) return true;
  for (; *text; ++text)
    if (!iswspace(*text)) return false;
  return true;
}

void Status(GvPainterContext* context, UINT id, uint32_t flags, const wchar_t* argument = nullptr) {
  if (context && context->ide) SyStatusText(context->ide, kxgvd::Module(), id, flags, argument ? argument : L"");
}

// Frees the field's pool text and stores a pool copy of the text (also an empty one).
void StoreText(GvPainterContext* context, wchar_t** field, const wchar_t* text) {
  if (*field) KcPoolFree(context->pool, *field);
  *field = KcPoolStrDup(context->pool, text ? text : L"", context->subPool);
  context->modified = 1;
}

}  // namespace

GvReportWebProps::GvReportWebProps(GvPainterContext* context, int32_t* pages, IKcServiceSite* services)
    : context_(context), pages_(pages), services_(services) {}

void GvReportWebProps::Register(CMT_GV_TYPE* type) const {
  if (!type) return;
  const int web = pages_ ? pages_[GV_PAGE_WEB] : 0;
  const int script = pages_ ? pages_[GV_PAGE_SCRIPT] : 0;
  for (const Entry& entry : kEntries) {
    if (!entry.name) continue;
    const bool shown = entry.page == -1 || entry.page == -2 ||
                       (entry.page >= 0 && entry.page <= 5 && entry.page == web) ||
                       (entry.page >= 10 && entry.page - 10 == script);
    if (shown) type->AddProperty(entry.name, entry.id, entry.descriptor);
  }
}

int32_t* GvReportWebProps::IntField(int32_t id) const {
  GvReportRecords* records = context_ ? context_->records : nullptr;
  if (!records) return nullptr;
  GvHtmlSettings& h = records->html;
  GvWebGenSettings& g = records->webGen;
  switch (id) {
    case 297:
      return &h.htmlGv;
    case 298:
      return &h.border;
    case 299:
      return &h.generateCss;
    case 300:
      return &h.noWrap;
    case 301:
      return &h.cellSpacing;
    case 302:
      return &h.cellPadding;
    case 304:
      return &h.width;
    case 306:
      return &h.generateJavaScript;
    case 307:
      return &h.clientEvents;
    case 308:
      return &h.clientValidation;
    case 309:
      return &h.clientComputedFields;
    case 310:
      return &h.clientFormatting;
    case 311:
      return &h.clientScriptable;
    case 313:
      return &h.pageSize;
    case 316:
      return &h.encodeSelfLinkArgs;
    case 327:
      return &h.netscapeLayers;
    case 328:
      return &h.tabIndexBase;
    case 330:
      return &h.generateDdgvFrames;
    case 333:
      return &g.sessionSpecific;
    case 337:
      return &g.inlineData;
    default:
      return nullptr;
  }
}

wchar_t** GvReportWebProps::TextField(int32_t id) const {
  GvReportRecords* records = context_ ? context_->records : nullptr;
  if (!records) return nullptr;
  GvHtmlSettings& h = records->html;
  GvWebGenSettings& g = records->webGen;
  switch (id) {
    case 303:
      return &h.styleSheet;
    case 314:
      return &h.selfLink;
    case 315:
      return &h.selfLinkArgs;
    // The web settings' texts: object name, browser, HTML version, resource base and the
    // five script files.
    case 317:
      return &h.texts[0];
    case 318:
      return &h.texts[1];
    case 319:
      return &h.texts[2];
    case 320:
      return &h.texts[3];
    case 321:
    case 322:
    case 323:
    case 324:
    case 325:
      return &h.texts[4 + (id - 321)];
    // The web generation texts: XHTML browser, CSS, XML, XSLT and script resource bases
    // and publish paths.
    case 334:
      return &g.texts[0];
    case 332:
      return &g.texts[1];
    case 331:
      return &g.texts[2];
    case 336:
      return &g.texts[4];
    case 335:
      return &g.texts[5];
    case 339:
      return &g.texts[7];
    case 338:
      return &g.texts[8];
    case 342:
      return &g.texts[9];
    case 341:
      return &g.texts[10];
    default:
      return nullptr;
  }
}

wchar_t** GvReportWebProps::ExpressionField(int32_t id) const {
  GvReportRecords* records = context_ ? context_->records : nullptr;
  if (!records) return nullptr;
  GvHtmlSettings& h = records->html;
  GvWebGenSettings& g = records->webGen;
  // The table's expressions: generate CSS, no wrap, border, cell spacing, cell padding.
  // The generation's: generate JavaScript, the five client flags, page size, self link,
  // encode, the nine texts, layers, tab index base, frames.
  switch (id) {
    case 299:
      return &h.tableExpressions[0];
    case 300:
      return &h.tableExpressions[1];
    case 298:
      return &h.tableExpressions[2];
    case 301:
      return &h.tableExpressions[3];
    case 302:
      return &h.tableExpressions[4];
    case 304:
      return &h.widthExpression;
    case 306:
      return &h.genExpressions[0];
    case 307:
    case 308:
    case 309:
    case 310:
    case 311:
      return &h.genExpressions[1 + (id - 307)];
    case 313:
      return &h.genExpressions[6];
    case 314:
      return &h.genExpressions[7];
    case 316:
      return &h.genExpressions[8];
    case 317:
    case 318:
    case 319:
    case 320:
      return &h.genExpressions[9 + (id - 317)];
    case 321:
    case 322:
    case 323:
    case 324:
    case 325:
      return &h.genExpressions[13 + (id - 321)];
    case 327:
      return &h.genExpressions[18];
    case 328:
      return &h.genExpressions[19];
    case 330:
      return &h.genExpressions[20];
    case 334:
      return &g.expressions[0];
    case 332:
      return &g.expressions[1];
    case 331:
      return &g.expressions[2];
    case 333:
      return &g.expressions[3];
    case 336:
      return &g.expressions[4];
    case 335:
      return &g.expressions[5];
    case 337:
      return &g.expressions[6];
    case 339:
      return &g.expressions[7];
    case 338:
      return &g.expressions[8];
    case 342:
      return &g.expressions[9];
    case 341:
      return &g.expressions[10];
    default:
      return nullptr;
  }
}

HRESULT GvReportWebProps::GetValue(int32_t id, IKcString** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  const Entry* entry = EntryOf(id);
  if (!entry) return S_OK;
  switch (entry->kind) {
    case kDenied:
      return E_ACCESSDENIED;
    case kCommand:
      return S_OK;
    case kWebFormat:
      return LongToText(pages_ ? pages_[GV_PAGE_WEB] : 0, value);
    case kScriptFormat:
      return LongToText(pages_ ? pages_[GV_PAGE_SCRIPT] : 0, value);
    case kFlag: {
      int32_t* field = IntField(id);
      return field ? KcStringCreate(*field ? L"yes" : L"no", value) : S_OK;
    }
    case kNumber: {
      int32_t* field = IntField(id);
      return field ? LongToText(*field, value) : S_OK;
    }
    case kPaging:
      return context_ && context_->records
                 ? UShortToText(static_cast<uint16_t>(context_->records->html.pagingMethod), value)
                 : S_OK;
    case kText:
    case kLinkArgs: {
      wchar_t** field = TextField(id);
      return field ? TextOrEmpty(*field, value) : S_OK;
    }
  }
  return S_OK;
}

HRESULT GvReportWebProps::SetValue(int32_t id, IKcString* value) {
  const Entry* entry = EntryOf(id);
  if (!entry) return S_OK;
  switch (entry->kind) {
    case kDenied:
      return E_ACCESSDENIED;
    case kCommand:
      return S_OK;
    // The page state changes without marking the report modified.
    case kWebFormat:
      if (pages_) pages_[GV_PAGE_WEB] = LeadingNumber(TextOf(value));
      return S_OK;
    case kScriptFormat:
      if (pages_) pages_[GV_PAGE_SCRIPT] = LeadingNumber(TextOf(value));
      return S_OK;
    case kFlag: {
      int32_t* field = IntField(id);
      if (field) *field = ParseYes(context_, value) ? 1 : 0;
      return S_OK;
    }
    case kNumber: {
      int32_t* field = IntField(id);
      if (field) *field = ParseLong(context_, value);
      return S_OK;
    }
    case kPaging:
      if (context_ && context_->records)
        context_->records->html.pagingMethod = static_cast<int16_t>(ParseUShort(context_, value));
      return S_OK;
    case kLinkArgs: {
      wchar_t** field = TextField(id);
      if (!field) return S_OK;
      const wchar_t* text = TextOf(value);
      // The text is checked as a copy; only a text that passes replaces the stored one.
      wchar_t* copy = KcPoolStrDup(context_->pool, text, context_->subPool);
      wchar_t message[501] = L"";
      const bool valid = !text[0] || pgvCheckNameValueList(context_, copy ? copy : text, message);
      if (copy) KcPoolFree(context_->pool, copy);
      if (!valid) {
        if (message[0]) Status(context_, 3230, SY_STATUS_ERROR, message);
        else Status(context_, 4075, SY_STATUS_ERROR);
        return E_ACCESSDENIED;
      }
      Status(context_, 3600, 0);
      StoreText(context_, field, text);
      return S_OK;
    }
    case kText: {
      wchar_t** field = TextField(id);
      if (!field) return S_OK;
      StoreText(context_, field, TextOf(value));
      switch (entry->offer) {
        case kResourceBase:
          OfferResourceBase(*field);
          break;
        case kPublishPath:
          OfferPublishPath(*field);
          break;
        case kScriptFile:
          OfferScriptFile(*field);
          break;
        case kNoOffer:
          break;
      }
      return S_OK;
    }
  }
  return S_OK;
}

HRESULT GvReportWebProps::GetExpression(int32_t id, IKcString** expression) {
  if (!expression) return E_POINTER;
  *expression = nullptr;
  wchar_t** field = ExpressionField(id);
  return field ? ExprTextOrDenied(*field, expression) : E_ACCESSDENIED;
}

HRESULT GvReportWebProps::SetExpression(int32_t id, IKcString* expression) {
  const Entry* entry = EntryOf(id);
  if (entry && (entry->kind == kDenied || entry->kind == kLinkArgs)) return E_ACCESSDENIED;
  wchar_t** field = ExpressionField(id);
  if (field) ReplacePoolText(context_, field, expression);
  return S_OK;
}

CGV_KeptItem* GvReportWebProps::Kept(int32_t id) { return Owns(id) ? &items_[id - 297] : nullptr; }

void GvReportWebProps::ReleaseItems() {
  for (CGV_KeptItem& item : items_) item.Release();
}

void GvReportWebProps::Attach(IKX_PropertyList* list) {
  ReleaseItems();
  const int web = pages_ ? pages_[GV_PAGE_WEB] : 0;
  const int script = pages_ ? pages_[GV_PAGE_SCRIPT] : 0;
  Kept(305)->Find(list, L"WebGV");
  for (const Entry& entry : kEntries)
    if (entry.name && entry.page >= 0 && entry.page <= 5 && entry.page == web) Kept(entry.id)->Find(list, entry.name);
  FillResourceBaseLists();
  FillPublishPathLists();
  Kept(340)->Find(list, L"JSGEN");
  for (const Entry& entry : kEntries)
    if (entry.name && entry.page >= 10 && entry.page - 10 == script) Kept(entry.id)->Find(list, entry.name);
  FillResourceBaseLists();
  FillPublishPathLists();
  FillScriptFileLists();
}

bool GvReportWebProps::IsWebFormatItem(IKX_Property* item) const { return item && items_[305 - 297].Is(item); }
bool GvReportWebProps::IsScriptFormatItem(IKX_Property* item) const { return item && items_[340 - 297].Is(item); }

bool GvReportWebProps::Command(IKX_Property* item, HRESULT* result) {
  if (!item || !items_[326 - 297].Is(item)) return false;
  if (result) *result = S_OK;
  ISyScriptWindow* window = nullptr;
  if (services_) services_->QueryService(IID_ISyScriptWindow, IID_ISyScriptWindow, reinterpret_cast<void**>(&window));
  if (!window && context_ && context_->ide && context_->ide->services)
    context_->ide->services->QueryService(IID_ISyScriptWindow, reinterpret_cast<void**>(&window));
  if (!window) return true;
  const HRESULT opened = window->Open(L"w_javascriptfile/0", 0);
  window->Release();
  if (result) *result = opened;
  FillScriptFileLists();
  return true;
}

void GvReportWebProps::Fill(GvWebList list) {
  const int32_t* ids = list == GV_WEB_RESOURCE_BASES  ? kResourceBaseItems
                       : list == GV_WEB_PUBLISH_PATHS ? kPublishPathItems
                                                      : kScriptFileItems;
  const size_t count = list == GV_WEB_RESOURCE_BASES  ? std::size(kResourceBaseItems)
                       : list == GV_WEB_PUBLISH_PATHS ? std::size(kPublishPathItems)
                                                      : std::size(kScriptFileItems);
  bool any = false;
  for (size_t i = 0; i < count; ++i) {
    CGV_KeptItem* item = Kept(ids[i]);
    if (!*item) continue;
    item->ClearChoices();
    any = true;
  }
  if (!any) return;
  const std::vector<std::wstring> elements = pgvReadWebList(list);
  for (size_t i = 0; i < count; ++i) {
    CGV_KeptItem* item = Kept(ids[i]);
    if (!*item) continue;
    for (const std::wstring& element : elements) item->AddChoice(element, 0);
    wchar_t** field = TextField(ids[i]);
    item->SetValue(field && *field ? *field : L"");
  }
}

void GvReportWebProps::FillResourceBaseLists() { Fill(GV_WEB_RESOURCE_BASES); }
void GvReportWebProps::FillPublishPathLists() { Fill(GV_WEB_PUBLISH_PATHS); }
void GvReportWebProps::FillScriptFileLists() { Fill(GV_WEB_SCRIPT_FILES); }

void GvReportWebProps::Offer(GvWebList list, UINT message, const wchar_t* text) {
  if (context_ && context_->ide && (context_->ide->mode & 0x10000)) return;
  if (Blank(text)) return;
  // The stored list holds script files by name alone: the comparison is with that form,
  // so that a file once added is never asked for again.
  if (pgvWebListHolds(list, text)) return;
  if (pgvMessageBox(context_, nullptr, MB_ICONQUESTION | MB_YESNO, message, text) != IDYES) return;
  if (FAILED(pgvAddToWebList(list, text))) return;
  Fill(list);
}

void GvReportWebProps::OfferResourceBase(const wchar_t* text) { Offer(GV_WEB_RESOURCE_BASES, 8325, text); }
void GvReportWebProps::OfferPublishPath(const wchar_t* text) { Offer(GV_WEB_PUBLISH_PATHS, 8392, text); }
void GvReportWebProps::OfferScriptFile(const wchar_t* text) { Offer(GV_WEB_SCRIPT_FILES, 8326, text); }
