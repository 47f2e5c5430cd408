// The report object's Modify slot: the path after "gridvale." routed to a band, a
// group or the table, or applied to one of the report's own attributes.
//
// Every value is read and checked before anything is stored, so that a request that
// fails leaves the report as it was. Values outside their accepted range, and values
// that do not read, fail the request; none is silently dropped or wrapped into a
// field too narrow for it.
#include <windows.h>

#include <string.h>
#include <wchar.h>
#include <wctype.h>

#include <string>

#include "core/instance.h"
#include "expr/expr_context.h"
#include "expr/expr_node.h"
#include "expr/expr_parser.h"
#include "expr/sparse.h"
#include "expr/syntax_context.h"
#include "expr/tree_helpers.h"
#include "model/settings/settings.h"
#include "model/settings/viewport3d.h"
#include "model/layout_requests.h"
#include "model/layout_state.h"
#include "core/gob_record.h"
#include "core/units.h"
#include "model/bands.h"
#include "model/describe_paths_internal.h"
#include "model/gridvale.h"
#include "model/gridvale_keywords_internal.h"
#include "model/modify_internal.h"
#include "model/paint_interface.h"
#include "model/report_locale.h"
#include "model/rich_text_settings.h"
#include "model/syntax_sections.h"
#include "rowdata/query_mode.h"
#include "rowdata/visible_rows.h"
#include "rowdata/table_modify.h"
#include "rowstore/table_data.h"

namespace {

void setBit(uint32_t& word, uint32_t bit, bool on) {
  if (on) word |= bit;
  else word &= ~bit;
}

// After a change of the pixels one unit covers on the window (the zoom, the preview
// zoom, the preview on or off): the objects' positions and sizes, kept in pixels, are
// evaluated again, and the window's bands take the heights of what it shows now.
void windowScaleChanged(GVInstance* instance) {
  GVGridvale* report = instance ? instance->report : nullptr;
  if (!report) return;
  gvInvalidateObjectAttrs(report);
  IGVPaintService* paint = report->PaintApi();
  if (paint && instance->window && !(instance->stateFlags & GV_STATE_PRINTING))
    paint->LayoutBands(instance->clientWidth, instance->clientHeight);
}

bool fits16(int32_t value) { return gvSyntaxFitsField(value, 16, 0) != 0; }
bool fitsU16(int32_t value) { return gvSyntaxFitsField(value, 16, 1) != 0; }

// The report's own attributes.
class ReportModifier {
 public:
  explicit ReportModifier(GVModifyContext* context) : c_(context) {}

  // 0 done, 1 failed; the "=" has been taken.
  int Apply(int16_t token);

 private:
  GVInstance* I() const { return c_->instance; }
  // The instance a crosstab shows itself when redirected, else the instance.
  GVInstance* Display() const { return c_->crosstabDisplay ? c_->crosstabDisplay : c_->instance; }

  // Applies `store` to the instance and, for an attribute with a twin on the crosstab
  // display instance, to that one as well.
  template <class Store>
  void Twin(Store&& store) {
    store(I());
    if (c_->crosstabDisplay && c_->crosstabDisplay != I()) {
      store(c_->crosstabDisplay);
      c_->flags.crosstabSynced = 1;
    }
  }

  bool Long(int32_t* value) { return gvModifyTakeLong(c_, value) != 0; }
  bool Boolean(bool* value) {
    int16_t error = 0;
    const int flag = gvModifyTakeBoolean(c_, &error);
    if (error) return false;
    *value = flag != 0;
    return true;
  }
  // A long within [low, high].
  bool Ranged(int32_t* value, int32_t low, int32_t high) { return Long(value) && *value >= low && *value <= high; }

  // A quoted text replacing the field `member` selects of the instance (and of the
  // display instance for a twin).
  template <class Field>
  int ReplaceText(Field&& member, bool twin) {
    wchar_t* text = gvModifyTakeString(c_);
    if (!text) return 1;
    auto store = [&](GVInstance* instance) {
      wchar_t*& field = member(instance);
      wchar_t* copy = instance == I() ? text : gvInstanceStrDup(instance, text);
      if (field) KcPoolFree(instance->pool, field);
      field = copy;
    };
    if (twin) Twin(store);
    else store(I());
    return 0;
  }
  // A text read and checked; its setting is not kept by the instance.
  int DropText() {
    wchar_t* text = gvModifyTakeString(c_);
    if (!text) return 1;
    KcPoolFree(c_->pool, text);
    return 0;
  }
  // A definition list's text parsed for `instance` over `table` (its own when null): the
  // list, or null when it does not parse or names no expression. A text ending in a comma
  // has an empty last expression, which the crosstab does not compute by: it is refused.
  static GVExprNode* ParseCrosstabList(GVInstance* instance, const wchar_t* text, GVTableData* table) {
    const wchar_t* last = text + wcslen(text);
    while (last > text && iswspace(last[-1])) --last;
    if (last > text && last[-1] == L',') return nullptr;
    GVTableData* own = instance->rowData;
    if (table) instance->rowData = table;
    GVExprContext* context = table || !instance->exprContext ? gvExprContextInit(instance) : instance->exprContext;
    GVExprNode* list = nullptr;
    if (context) {
      std::wstring copy(text);
      wchar_t error[GV_EXPR_ERROR_SIZE] = {};
      context->text = copy.data();
      list = gvExprParse(context, GV_EXPR_LIST, 0, error);
      context->text = nullptr;
    }
    if (table) {
      instance->rowData = own;
      gvExprContextInit(instance);
    }
    if (list && (list->code != GV_EXPR_LIST || reinterpret_cast<GVExprList*>(list)->count == 0)) {
      gvExprFree(instance, list);
      list = nullptr;
    }
    return list;
  }
  // A crosstab definition list from a quoted text; 1 without a crosstab object, for a
  // text that does not parse or names no expression (the old list stays). A crosstab
  // that shows computed rows reads it over the columns of the source it was computed
  // from; when the request is redirected to its template, both take the list.
  int CrosstabList(int16_t token) {
    GVInstance* targets[2] = {I(), Display() != I() ? Display() : nullptr};
    GVCrosstabGobRecord* crosstabs[2] = {};
    for (int i = 0; i < 2; ++i)
      if (targets[i] && targets[i]->report)
        crosstabs[i] = reinterpret_cast<GVCrosstabGobRecord*>(targets[i]->report->FindCrosstabObject());
    wchar_t* text = gvModifyTakeString(c_);
    if (!text) return 1;
    GVGridvale* shown = Display()->report;
    GVTableData* source = shown ? shown->CrosstabSourceTable() : nullptr;
    GVExprNode* lists[2] = {};
    bool read = crosstabs[0] != nullptr;
    for (int i = 0; i < 2 && read; ++i)
      if (crosstabs[i]) read = (lists[i] = ParseCrosstabList(targets[i], text, source)) != nullptr;
    KcPoolFree(c_->pool, text);
    // A crosstab showing computed rows is rebuilt by its new definition from the rows it
    // keeps once the requests ran: in static mode as a static crosstab of the values its
    // rows hold (until then it keeps its kind), else as a dynamic one.
    GVInstance* display = Display();
    const bool computed = display->rowData && display->rowData->crosstabData;
    const bool keepsKind = !c_->crosstabDisplay && I()->crosstabStaticMode && computed;
    for (int i = 0; i < 2; ++i) {
      if (!lists[i]) continue;
      if (!read) {
        gvExprFree(targets[i], lists[i]);
        continue;
      }
      GVCrosstabGobRecord* crosstab = crosstabs[i];
      GVExprNode*& slot = token == GV_RPT_CROSSTAB_COLUMNS ? crosstab->columns
                          : token == GV_RPT_CROSSTAB_ROWS  ? crosstab->rows
                                                           : crosstab->values;
      if (slot) gvExprFree(targets[i], slot);
      slot = lists[i];
      if (!keepsKind) crosstab->dynamic = 1;
    }
    if (read && computed) c_->flags.crosstabRedef = 1;
    return read ? 0 : 1;
  }
  // New source names for the crosstab the report shows, and for its template when the
  // request is redirected there; a crosstab showing computed rows in static mode is
  // rebuilt over the renamed source columns once the requests ran.
  int CrosstabSourceNames() {
    wchar_t* text = gvModifyTakeString(c_);
    if (!text) return 1;
    GVInstance* shown = Display();
    const bool rebuilt = !c_->crosstabDisplay && I()->crosstabStaticMode && I()->rowData && I()->rowData->crosstabData;
    const int refused = shown->report ? shown->report->RenameCrosstabSource(shown != I() ? I() : nullptr, text) : 1;
    KcPoolFree(c_->pool, text);
    if (refused) return 1;
    if (rebuilt) c_->flags.crosstabRedef = 1;
    return 0;
  }
  // A yes/no setting kept as a bit of one of the flag words.
  int FlagBit(uint32_t GVInstance::*word, uint32_t bit, bool twin) {
    bool on = false;
    if (!Boolean(&on)) return 1;
    auto store = [&](GVInstance* instance) { setBit(instance->*word, bit, on); };
    if (twin) Twin(store);
    else store(I());
    return 0;
  }
  // A yes/no value read and checked; the setting is not kept by the instance.
  int DropBoolean() {
    bool on = false;
    return Boolean(&on) ? 0 : 1;
  }

  int Background(int16_t token);
  int PictureFile();
  int Locale();
  int OleName(bool className);
  int PrintMargin(int16_t token);
  int PrintLong(int16_t token);
  int PrinterName();
  int CanUseDefaultPrinter();
  int Pointer();
  int TimerInterval();
  int PrintPreview();
  int Label(int16_t token);
  int LabelShape();
  int RichText(int16_t token);
  int QueryCondition() const;
  int QueryClear();
  int QueryMode();
  int QuerySort();
  int RetrieveAsNeeded();
  int Sparse();
  int Zoom();
  int StoragePageSize();
  int Processing();

  GVModifyContext* c_;
};

int ReportModifier::Background(int16_t token) {
  int32_t value = 0;
  if (!Long(&value)) return 1;
  const bool wide = token == GV_RPT_COLOR || token == GV_RPT_GRADIENT_COLOR ||
                    token == GV_RPT_GRADIENT_REPETITION_COUNT || token == GV_RPT_GRADIENT_REPETITION_LENGTH;
  if (token != GV_RPT_BRUSHMODE && !wide && !fitsU16(value)) return 1;
  const uint16_t narrow = static_cast<uint16_t>(value);
  Twin([&](GVInstance* instance) {
    GVInstanceBackground& bg = instance->background;
    switch (token) {
      case GV_RPT_BRUSHMODE:
        bg.brushMode = static_cast<uint16_t>(gvValidBrushMode(value));
        break;
      case GV_RPT_COLOR:
        bg.color = static_cast<uint32_t>(value);
        break;
      case GV_RPT_TRANSPARENCY:
        bg.transparency = narrow;
        break;
      case GV_RPT_GRADIENT_ANGLE:
        bg.gradientAngle = narrow;
        break;
      case GV_RPT_GRADIENT_COLOR:
        bg.gradientColor = static_cast<uint32_t>(value);
        break;
      case GV_RPT_GRADIENT_FOCUS:
        bg.gradientFocus = narrow;
        break;
      case GV_RPT_GRADIENT_SCALE:
        bg.gradientScale = narrow;
        break;
      case GV_RPT_GRADIENT_SPREAD:
        bg.gradientSpread = narrow;
        break;
      case GV_RPT_GRADIENT_TRANSPARENCY:
        bg.gradientTransparency = narrow;
        break;
      case GV_RPT_GRADIENT_REPETITION_COUNT:
        bg.gradientRepetitionCount = static_cast<uint32_t>(value);
        break;
      case GV_RPT_GRADIENT_REPETITION_LENGTH:
        bg.gradientRepetitionLength = static_cast<uint32_t>(value);
        break;
      case GV_RPT_GRADIENT_REPETITION_MODE:
        bg.gradientRepetitionMode = narrow;
        break;
      case GV_RPT_PICTURE_BLUR:
        bg.pictureBlur = narrow;
        break;
      case GV_RPT_PICTURE_CLIP_BOTTOM:
        bg.pictureClipBottom = narrow;
        break;
      case GV_RPT_PICTURE_CLIP_LEFT:
        bg.pictureClipLeft = narrow;
        break;
      case GV_RPT_PICTURE_CLIP_RIGHT:
        bg.pictureClipRight = narrow;
        break;
      case GV_RPT_PICTURE_CLIP_TOP:
        bg.pictureClipTop = narrow;
        break;
      case GV_RPT_PICTURE_MODE:
        bg.pictureMode = narrow;
        break;
      case GV_RPT_PICTURE_SCALE_X:
        bg.pictureScaleX = narrow;
        break;
      case GV_RPT_PICTURE_SCALE_Y:
        bg.pictureScaleY = narrow;
        break;
      default:
        bg.pictureTransparency = narrow;
        break;
    }
  });
  gvModifyInvalidateWindow(Display(), TRUE);
  return 0;
}

int ReportModifier::PictureFile() {
  wchar_t* text = gvModifyTakeString(c_);
  if (!text) return 1;
  Twin([&](GVInstance* instance) {
    GVInstanceBackground& bg = instance->background;
    // The loaded picture belongs to the painting code, which frees it with its owner;
    // the background lets go of it so that the new file is loaded.
    bg.loadedPicture = nullptr;
    wchar_t* copy = instance == I() ? text : gvInstanceStrDup(instance, text);
    if (bg.pictureFile) KcPoolFree(instance->pool, bg.pictureFile);
    bg.pictureFile = copy;
  });
  gvModifyInvalidateWindow(Display(), TRUE);
  return 0;
}

int ReportModifier::Locale() {
  wchar_t* text = gvModifyTakeString(c_);
  if (!text) return 1;
  bool known = true;
  Twin([&](GVInstance* instance) { known = gvSetReportLocale(instance, text) != 0 && known; });
  KcPoolFree(c_->pool, text);
  if (!known) return 1;
  gvModifyInvalidateWindow(Display(), TRUE);
  return 0;
}

int ReportModifier::OleName(bool className) {
  // The OLE names are the table's settings.
  if (!I()->rowData || (c_->crosstabDisplay && !c_->crosstabDisplay->rowData)) return 1;
  return ReplaceText(
      [className](GVInstance* instance) -> wchar_t*& {
        return className ? instance->rowData->oleClientClass : instance->rowData->oleClientName;
      },
      true);
}

int ReportModifier::PrintMargin(int16_t token) {
  int32_t value = 0;
  if (!Long(&value)) return 1;
  Twin([&](GVInstance* instance) {
    GVPrintSettings& print = instance->print;
    switch (token) {
      case GV_RPT_PRINT_MARGIN_LEFT:
        print.marginLeft = value;
        break;
      case GV_RPT_PRINT_MARGIN_RIGHT:
        print.marginRight = value;
        break;
      case GV_RPT_PRINT_MARGIN_TOP:
        print.marginTop = value;
        break;
      default:
        print.marginBottom = value;
        break;
    }
  });
  c_->flags.relayoutMark = 1;
  return 0;
}

// The print settings kept as numbers, with their accepted ranges.
int ReportModifier::PrintLong(int16_t token) {
  int32_t value = 0;
  int32_t low = 0, high = 32767;
  bool relayout = false;
  switch (token) {
    case GV_RPT_PRINT_ORIENTATION:
      high = 3;
      relayout = true;
      break;
    case GV_RPT_PRINT_PAGE_RANGEINCLUDE:
      high = 2;
      break;
    case GV_RPT_PRINT_PAPER_SIZE:
      high = 32000;
      relayout = true;
      break;
    case GV_RPT_PRINT_PAPER_SOURCE:
      high = 32000;
      relayout = true;
      break;
    case GV_RPT_PRINT_COLOR:
      high = 2;
      relayout = true;
      break;
    case GV_RPT_PRINT_DUPLEX:
      high = 3;
      break;
    case GV_RPT_PRINT_QUALITY:
      high = 4;
      break;
    case GV_RPT_PRINT_COPIES:
      break;
    case GV_RPT_PRINT_SCALE:
      relayout = true;
      break;
    case GV_RPT_PRINT_COLUMNS:
      low = 1;
      high = 32000;
      relayout = true;
      break;
    case GV_RPT_PRINT_COLUMNS_WIDTH:
      high = INT32_MAX;
      relayout = true;
      break;
    case GV_RPT_PRINT_CUSTOMPAGE_WIDTH:
    case GV_RPT_PRINT_CUSTOMPAGE_LENGTH:
      low = 1;
      high = INT32_MAX;
      break;
    default:
      return 1;
  }
  if (!Ranged(&value, low, high)) return 1;
  const int16_t narrow = static_cast<int16_t>(value);
  Twin([&](GVInstance* instance) {
    GVPrintSettings& print = instance->print;
    switch (token) {
      case GV_RPT_PRINT_ORIENTATION:
        print.orientation = narrow;
        break;
      case GV_RPT_PRINT_PAGE_RANGEINCLUDE:
        print.pageRangeInclude = narrow;
        break;
      case GV_RPT_PRINT_PAPER_SIZE:
        print.paperSize = narrow;
        break;
      case GV_RPT_PRINT_PAPER_SOURCE:
        print.paperSource = narrow;
        break;
      case GV_RPT_PRINT_COLOR:
        print.color = narrow;
        break;
      case GV_RPT_PRINT_DUPLEX:
        print.duplex = narrow;
        break;
      case GV_RPT_PRINT_QUALITY:
        print.quality = narrow;
        break;
      case GV_RPT_PRINT_COPIES:
        print.copies = narrow == 0 ? 1 : narrow;
        break;
      case GV_RPT_PRINT_SCALE:
        print.scale = narrow;
        break;
      case GV_RPT_PRINT_COLUMNS:
        print.columns = narrow;
        break;
      case GV_RPT_PRINT_COLUMNS_WIDTH:
        print.columnsWidth = value;
        break;
      case GV_RPT_PRINT_CUSTOMPAGE_WIDTH:
        instance->customPageWidth = value;
        break;
      default:
        instance->customPageLength = value;
        break;
    }
  });
  if (relayout) c_->flags.relayoutMark = 1;
  return 0;
}

int ReportModifier::PrinterName() {
  wchar_t* text = gvModifyTakeString(c_);
  if (!text) return 1;
  GVPrintSettings& print = I()->print;
  if (print.printerName) KcPoolFree(c_->pool, print.printerName);
  print.printerName = text;
  // Without a printer of its own the report prints to the default printer.
  if (!text[0]) I()->flags1 |= GV_F1_PRINT_CANUSEDEFAULTPRINTER;
  return 0;
}

int ReportModifier::CanUseDefaultPrinter() {
  bool on = false;
  if (!Boolean(&on)) return 1;
  // Only a report that names its printer can be told not to fall back to the default.
  const wchar_t* name = I()->print.printerName;
  if (name && name[0]) setBit(I()->flags1, GV_F1_PRINT_CANUSEDEFAULTPRINTER, on);
  return 0;
}

int ReportModifier::Pointer() {
  int16_t error = 0;
  GVExprNode* value = gvModifyTakeAttributeValue(c_, &error, GV_ATTR_POINTER);
  if (error || !value) return 1;
  GVInstance* target = Display();
  if (target != I()) {
    // The value was parsed for the source; the crosstab keeps its own copy.
    GVExprNode* copy = gvExprCopyTree(target->pool, target->subPool, value);
    gvModifyFreeExpr(c_, value);
    if (!copy) return 1;
    value = copy;
  }
  auto* old = static_cast<GVExprNode*>(target->mousePointer);
  if (old && !(gvAttrValue(old)->shared)) gvExprFreeTree(target->pool, old);
  target->mousePointer = value;
  return 0;
}

int ReportModifier::TimerInterval() {
  int32_t value = 0;
  if (!Long(&value)) return 1;
  const uint32_t interval = value == 0 ? 60000u : static_cast<uint32_t>(value);
  GVInstance* instance = I();
  if (instance->window && instance->timerActive) KillTimer(instance->window, 1);
  instance->timerIntervalSetting = interval;
  instance->timerInterval = interval > 60000u ? 60000u : interval;
  if (instance->window && instance->timerEnabled) {
    instance->timerActive = SetTimer(instance->window, 1, instance->timerInterval, nullptr) ? 1 : 0;
  }
  return 0;
}

int ReportModifier::PrintPreview() {
  bool on = false;
  if (!Boolean(&on)) return 1;
  GVInstance* target = Display();
  if (target->presentationStyle == GV_PRESENTATION_RICHTEXT) {
    if (target->window) SendMessageW(target->window, 3013, on ? 1 : 0, 0);
    return 0;
  }
  const bool nested = (target->style & GV_STYLE_NESTED) || (target->modeFlags & GV_MODE_NESTED_CHILD);
  // A nested report and a label report are shown as their pages: they cannot leave
  // the preview.
  if (!on && (nested || target->presentationStyle == GV_PRESENTATION_LABEL)) return 1;
  const bool was = (target->stateFlags & GV_STATE_PRINT_PREVIEW) != 0;
  setBit(target->stateFlags, GV_STATE_PRINT_PREVIEW, on);
  if (on) target->stateFlags |= 1u << 28;
  if (target != I()) {
    setBit(I()->stateFlags, GV_STATE_PRINT_PREVIEW, on);
    c_->flags.crosstabSynced = 1;
  }
  if (was != on) {
    // The preview starts at its first page, and the screen comes back at its top: the
    // vertical position of the one is no position of the other.
    target->verticalPosition = 0;
    target->tallRowOffset = 0;
    target->horizontalPosition = 0;
    target->previewPageOffset = 0;
    target->previewStrip = 0;
    target->previewStripX = 0;
    windowScaleChanged(target);
    gvComputeVisibleRows(target, 0);
  }
  c_->flags.relayoutMark = 1;
  gvModifyInvalidateWindow(target, TRUE);
  return 0;
}

int ReportModifier::Label(int16_t token) {
  int32_t value = 0;
  if (!Ranged(&value, 0, 32000)) return 1;
  GVLabelSettings& label = I()->label;
  const int16_t narrow = static_cast<int16_t>(value);
  switch (token) {
    case GV_RPT_LABEL_WIDTH:
      label.width = narrow;
      break;
    case GV_RPT_LABEL_HEIGHT:
      label.height = narrow;
      break;
    case GV_RPT_LABEL_COLUMNS:
      label.columns = narrow;
      break;
    case GV_RPT_LABEL_COLUMNS_SPACING:
      label.columnsSpacing = narrow;
      break;
    case GV_RPT_LABEL_ROWS:
      label.rows = narrow;
      break;
    case GV_RPT_LABEL_ROWS_SPACING:
      label.rowsSpacing = narrow;
      break;
    case GV_RPT_LABEL_ELLIPSE_HEIGHT:
      label.ellipseHeight = narrow;
      break;
    default:
      label.ellipseWidth = narrow;
      break;
  }
  c_->flags.labelHooks = 1;
  return 0;
}

int ReportModifier::LabelShape() {
  KcLexToken* word = KcLexTakeValue(c_->scanner, KC_LEX_WORD);
  if (!word) return 1;
  int16_t shape = -1;
  if (_wcsicmp(word->text, L"rectangle") == 0) shape = 5;
  else if (_wcsicmp(word->text, L"ellipse") == 0 || _wcsicmp(word->text, L"oval") == 0) shape = 3;
  else if (_wcsicmp(word->text, L"roundrectangle") == 0) shape = 6;
  KcLexRelease(c_->pool, word);
  if (shape < 0) return 1;
  I()->label.shape = shape;
  c_->flags.labelHooks = 1;
  return 0;
}

int ReportModifier::RichText(int16_t token) {
  // The rich-text options exist for the rich-text style only; nothing is read for
  // another style, so the value is read as the next request.
  GVInstance* instance = I();
  if (instance->presentationStyle != GV_PRESENTATION_RICHTEXT) return 1;
  // The options are the rich-text control's: without the control (none was made, as
  // for a window-less or no-prompt report) the request is refused, its value unread.
  if (!instance->window || !IsWindow(instance->window)) return 1;
  struct Option {
    int16_t token;
    WPARAM code;
    uint32_t bit;
  };
  static const Option kOptions[] = {
      {GV_RPT_RICHTEXT_BACKCOLOR, 3082, 0},
      {GV_RPT_RICHTEXT_INPUTFIELDBACKCOLOR, 3083, 0},
      {GV_RPT_RICHTEXT_INPUTFIELDSVISIBLE, 3077, GV_RTF_INPUTFIELDSVISIBLE},
      {GV_RPT_RICHTEXT_INPUTFIELDNAMESVISIBLE, 3079, GV_RTF_INPUTFIELDNAMESVISIBLE},
      {GV_RPT_RICHTEXT_WORDWRAP, 3072, GV_RTF_WORDWRAP},
      {GV_RPT_RICHTEXT_POPMENU, 3080, GV_RTF_POPMENU},
      {GV_RPT_RICHTEXT_PICTUREFRAME, 3078, GV_RTF_PICTUREFRAME},
      {GV_RPT_RICHTEXT_READONLY, 3087, GV_RTF_READONLY},
      {GV_RPT_RICHTEXT_DISPLAYONLY, 3087, GV_RTF_READONLY},
      {GV_RPT_RICHTEXT_RETURNSVISIBLE, 3073, GV_RTF_RETURNSVISIBLE},
      {GV_RPT_RICHTEXT_RULERBAR, 3085, GV_RTF_RULERBAR},
      {GV_RPT_RICHTEXT_SPACESVISIBLE, 3074, GV_RTF_SPACESVISIBLE},
      {GV_RPT_RICHTEXT_TABBAR, 3084, GV_RTF_TABBAR},
      {GV_RPT_RICHTEXT_TABSVISIBLE, 3075, GV_RTF_TABSVISIBLE},
      {GV_RPT_RICHTEXT_CONTROLCHARSVISIBLE, 3128, 0},
      {GV_RPT_RICHTEXT_TOOLBAR, 3086, GV_RTF_TOOLBAR},
      {GV_RPT_RICHTEXT_STATUSBAR, 3089, 0},
  };
  const Option* option = nullptr;
  for (const Option& entry : kOptions)
    if (entry.token == token) option = &entry;
  if (!option) return 1;
  const bool color = token == GV_RPT_RICHTEXT_BACKCOLOR || token == GV_RPT_RICHTEXT_INPUTFIELDBACKCOLOR;
  int32_t value = 0;
  bool on = false;
  if (color ? !Long(&value) : !Boolean(&on)) return 1;
  if (!color) value = on ? 1 : 0;
  // The settings record keeps what the report's source writes back; the control
  // takes the option at once.
  if (GVRichTextSettings* settings = instance->richTextSettings) {
    if (token == GV_RPT_RICHTEXT_BACKCOLOR) settings->backColor = value;
    else if (token == GV_RPT_RICHTEXT_INPUTFIELDBACKCOLOR) settings->inputFieldBackColor = value;
    else if (option->bit) setBit(settings->flags, option->bit, on);
  }
  SendMessageW(instance->window, 3070, option->code, static_cast<LPARAM>(value));
  c_->flags.relayoutMark = 1;
  return 0;
}

// The query attributes are refused for the styles and tables query mode does not
// serve; 0 when the report may be queried.
int ReportModifier::QueryCondition() const {
  const GVInstance* instance = I();
  const int style = instance->presentationStyle;
  if (style == 3 || style == GV_PRESENTATION_CROSSTAB || style == GV_PRESENTATION_RICHTEXT) return 1;
  if ((instance->style & GV_STYLE_NESTED) || gvHasNestedParent(instance)) return 1;
  if (instance->rowsPerDetail > 1) return 1;
  if (!instance->rowData || instance->rowData->sourceKind != GV_SOURCE_SELECT) return 1;
  return 0;
}

int ReportModifier::QueryClear() {
  bool on = false;
  if (!Boolean(&on) || QueryCondition() || !on) return 1;
  GVQueryMode(I()).Clear();
  return 0;
}

int ReportModifier::QueryMode() {
  bool on = false;
  if (!Boolean(&on)) return 1;
  const int style = I()->presentationStyle;
  if (style == GV_PRESENTATION_LABEL || QueryCondition()) return 1;
  const bool current = (I()->stateFlags & GV_STATE_QUERY_MODE) != 0;
  if (on == current) return 0;
  return GVQueryMode(I()).Toggle(1) ? 0 : 1;
}

int ReportModifier::QuerySort() {
  wchar_t* word = gvModifyTakeWordOrString(c_);
  if (!word) return 1;
  int value = -1;
  if (_wcsicmp(word, L"no") == 0) value = 0;
  else if (_wcsicmp(word, L"yes") == 0) value = 1;
  else if (_wcsicmp(word, L"name") == 0) value = 2;
  KcPoolFree(c_->pool, word);
  if (value < 0 || I()->presentationStyle == GV_PRESENTATION_LABEL || QueryCondition()) return 1;
  if ((value != 0) != (I()->querySort != 0)) GVQueryMode(I()).ToggleSort();
  if (I()->querySort) I()->querySort = static_cast<uint16_t>(value);
  return (value != 0) == (I()->querySort != 0) ? 0 : 1;
}

int ReportModifier::RetrieveAsNeeded() {
  bool on = false;
  if (!Boolean(&on) || !I()->rowData) return 1;
  // Rows still waiting to be fetched are fetched by the retrieval when the mark goes.
  I()->rowData->SetRetrieveAsNeeded(on ? 1 : 0);
  return 0;
}

int ReportModifier::Sparse() {
  wchar_t* text = gvModifyTakeString(c_);
  if (!text) return 1;
  GVInstance* instance = I();
  // The objects of the old list are painted in every row again.
  for (uint16_t i = 0; instance->sparseList && i < instance->sparseCount; ++i)
    if (instance->sparseList[i]) instance->sparseList[i]->flags &= static_cast<uint16_t>(~GV_GOB_FLAG_SPARSE_HIDDEN);
  if (instance->sparseText) KcPoolFree(c_->pool, instance->sparseText);
  instance->sparseText = text;
  if (instance->report) instance->report->BuildSparseList();
  gvModifyInvalidateWindow(instance, TRUE);
  return 0;
}

int ReportModifier::Zoom() {
  const int style = I()->presentationStyle;
  // The zoom does not apply to these styles: nothing is read.
  if (style == 3 || style == 6) return 0;
  int32_t value = 0;
  // The views expect 1 to 32000, or 0 for no zoom.
  if (!Ranged(&value, 0, 32000)) return 1;
  Twin([&](GVInstance* instance) { instance->zoom = static_cast<uint16_t>(value); });
  windowScaleChanged(Display());
  gvModifyInvalidateWindow(Display(), TRUE);
  c_->flags.relayoutMark = 1;
  return 0;
}

int ReportModifier::StoragePageSize() {
  wchar_t* word = gvModifyTakeWordOrString(c_);
  if (!word) return 1;
  const bool known = _wcsicmp(word, L"large") == 0 || _wcsicmp(word, L"medium") == 0 || _wcsicmp(word, L"default") == 0;
  KcPoolFree(c_->pool, word);
  // The pool's page size is set when the pool is made; a later size only hints.
  return known ? 0 : 1;
}

int ReportModifier::Processing() {
  int32_t value = 0;
  if (!Ranged(&value, 0, 9)) return 1;
  // A crosstab is built from its definition; it cannot become another style.
  if (I()->presentationStyle == GV_PRESENTATION_CROSSTAB) return 1;
  I()->presentationStyle = static_cast<int16_t>(value);
  gvModifyInvalidateWindow(I(), TRUE);
  return 0;
}

int ReportModifier::Apply(int16_t token) {
  GVInstance* in = I();
  switch (token) {
    // --- the report background ---
    case GV_RPT_BRUSHMODE:
    case GV_RPT_COLOR:
    case GV_RPT_TRANSPARENCY:
    case GV_RPT_GRADIENT_ANGLE:
    case GV_RPT_GRADIENT_COLOR:
    case GV_RPT_GRADIENT_FOCUS:
    case GV_RPT_GRADIENT_SCALE:
    case GV_RPT_GRADIENT_SPREAD:
    case GV_RPT_GRADIENT_TRANSPARENCY:
    case GV_RPT_GRADIENT_REPETITION_COUNT:
    case GV_RPT_GRADIENT_REPETITION_LENGTH:
    case GV_RPT_GRADIENT_REPETITION_MODE:
    case GV_RPT_PICTURE_BLUR:
    case GV_RPT_PICTURE_CLIP_BOTTOM:
    case GV_RPT_PICTURE_CLIP_LEFT:
    case GV_RPT_PICTURE_CLIP_RIGHT:
    case GV_RPT_PICTURE_CLIP_TOP:
    case GV_RPT_PICTURE_MODE:
    case GV_RPT_PICTURE_SCALE_X:
    case GV_RPT_PICTURE_SCALE_Y:
    case GV_RPT_PICTURE_TRANSPARENCY:
      return Background(token);
    case GV_RPT_PICTURE_FILE:
      return PictureFile();

    // --- texts ---
    case GV_RPT_OLE_CLIENT_CLASS:
      return OleName(true);
    case GV_RPT_OLE_CLIENT_NAME:
      return OleName(false);
    case GV_RPT_PRINT_DOCUMENTNAME:
      return ReplaceText([](GVInstance* i) -> wchar_t*& { return i->print.documentName; }, true);
    case GV_RPT_PRINT_FILENAME:
      return ReplaceText([](GVInstance* i) -> wchar_t*& { return i->print.fileName; }, true);
    case GV_RPT_PRINT_PAGE_RANGE:
      return ReplaceText([](GVInstance* i) -> wchar_t*& { return i->print.pageRange; }, true);
    case GV_RPT_MESSAGE_TITLE:
      return ReplaceText([](GVInstance* i) -> wchar_t*& { return i->messageTitle; }, true);
    case GV_RPT_LOCALE:
      return Locale();
    case GV_RPT_LABEL_NAME: {
      const int result = ReplaceText([](GVInstance* i) -> wchar_t*& { return i->label.name; }, false);
      if (result == 0) c_->flags.labelHooks = 1;
      return result;
    }
    case GV_RPT_PRINT_PRINTERNAME:
    case GV_RPT_PRINTER:
      return PrinterName();
    // Help settings are kept by the help service of the control.
    case GV_RPT_HELP_FILE:
    case GV_RPT_HELP_TYPEID:
    case GV_RPT_HELP_TYPEID_IMPORTFILE:
    case GV_RPT_HELP_TYPEID_RETRIEVE_ARGUMENT:
    case GV_RPT_HELP_TYPEID_RETRIEVE_CRITERIA:
    case GV_RPT_HELP_TYPEID_SAVEAS:
    case GV_RPT_HELP_TYPEID_SETCROSSTAB:
    case GV_RPT_HELP_TYPEID_SETFILTER:
    case GV_RPT_HELP_TYPEID_SETSORT:
    case GV_RPT_HELP_TYPEID_SETSORTEXPR:
      return DropText();
    case GV_RPT_SPARSE:
      return Sparse();

    // --- print settings ---
    case GV_RPT_PRINT_MARGIN_LEFT:
    case GV_RPT_PRINT_MARGIN_RIGHT:
    case GV_RPT_PRINT_MARGIN_TOP:
    case GV_RPT_PRINT_MARGIN_BOTTOM:
      return PrintMargin(token);
    case GV_RPT_PRINT_ORIENTATION:
    case GV_RPT_PRINT_PAGE_RANGEINCLUDE:
    case GV_RPT_PRINT_PAPER_SIZE:
    case GV_RPT_PRINT_PAPER_SOURCE:
    case GV_RPT_PRINT_COLOR:
    case GV_RPT_PRINT_DUPLEX:
    case GV_RPT_PRINT_QUALITY:
    case GV_RPT_PRINT_COPIES:
    case GV_RPT_PRINT_SCALE:
    case GV_RPT_PRINT_COLUMNS:
    case GV_RPT_PRINT_COLUMNS_WIDTH:
    case GV_RPT_PRINT_CUSTOMPAGE_WIDTH:
    case GV_RPT_PRINT_CUSTOMPAGE_LENGTH:
      return PrintLong(token);
    case GV_RPT_PRINT_COLLATE:
      return FlagBit(&GVInstance::modeFlags, GV_MODE_PRINT_COLLATE, true);
    case GV_RPT_PRINT_PROMPT:
      return FlagBit(&GVInstance::modeFlags, GV_MODE_PRINT_PROMPT, true);
    case GV_RPT_PRINT_BUTTONS:
      return FlagBit(&GVInstance::viewFlags, GV_VIEW_PRINT_BUTTONS, false);
    case GV_RPT_PRINT_CLIPTEXT:
      return FlagBit(&GVInstance::flags1, GV_F1_PRINT_CLIPTEXT, false);
    case GV_RPT_PRINT_OVERRIDEPRINTJOB:
      return FlagBit(&GVInstance::flags1, GV_F1_PRINT_OVERRIDEPRINTJOB, false);
    case GV_RPT_PRINT_CANUSEDEFAULTPRINTER:
      return CanUseDefaultPrinter();
    case GV_RPT_PRINT_PREVIEW:
      return PrintPreview();
    case GV_RPT_PRINT_BACKGROUND:
    case GV_RPT_PRINT_PREVIEW_BACKGROUND: {
      const int result =
          FlagBit(&GVInstance::viewFlags,
                  token == GV_RPT_PRINT_BACKGROUND ? GV_VIEW_PRINT_BACKGROUND : GV_VIEW_PRINT_PREVIEW_BACKGROUND, true);
      if (result == 0) c_->flags.relayoutMark = 1;
      return result;
    }
    case GV_RPT_PRINT_PREVIEW_BUTTONS:
    case GV_RPT_PRINT_PREVIEW_OUTLINE: {
      const int result = FlagBit(
          &GVInstance::viewFlags,
          token == GV_RPT_PRINT_PREVIEW_BUTTONS ? GV_VIEW_PRINT_PREVIEW_BUTTONS : GV_VIEW_PRINT_PREVIEW_OUTLINE, false);
      if (result == 0) c_->flags.relayoutMark = 1;
      return result;
    }
    case GV_RPT_PRINT_PREVIEW_RULERS: {
      const int result = FlagBit(&GVInstance::stateFlags, GV_STATE_PREVIEW_RULERS, true);
      if (result == 0 && (Display()->stateFlags & GV_STATE_PRINT_PREVIEW)) c_->flags.relayoutMark = 1;
      return result;
    }
    case GV_RPT_PRINT_PREVIEW_ZOOM: {
      int32_t value = 0;
      if (!Ranged(&value, INT32_MIN, 32000)) return 1;
      // A negative zoom fits the page into the window; any other value is a zoom.
      Twin([&](GVInstance* instance) {
        instance->previewZoom = static_cast<uint16_t>(value < 0 ? 0 : value);
        setBit(instance->stateFlags, GV_STATE_PREVIEW_FIT, value < 0);
      });
      if (Display()->stateFlags & GV_STATE_PRINT_PREVIEW) {
        windowScaleChanged(Display());
        c_->flags.relayoutMark = 1;
      }
      return 0;
    }

    // --- the view ---
    case GV_RPT_POINTER:
      return Pointer();
    case GV_RPT_TIMER_INTERVAL:
      return TimerInterval();
    case GV_RPT_FONT_BIAS: {
      int32_t value = 0;
      if (!Long(&value) || !fits16(value)) return 1;
      in->fontBias = static_cast<int16_t>(value);
      gvModifyInvalidateWindow(in, FALSE);
      return 0;
    }
    case GV_RPT_GRID_COLOR: {
      int32_t value = 0;
      if (!Long(&value) || !fitsU16(value)) return 1;
      Twin([&](GVInstance* instance) { instance->gridColor = static_cast<int16_t>(value); });
      gvModifyInvalidateWindow(Display(), TRUE);
      return 0;
    }
    case GV_RPT_GRID_COLUMNMOVE:
      return FlagBit(&GVInstance::modeFlags, GV_MODE_GRID_COLUMNMOVE, true);
    case GV_RPT_GRID_LINES: {
      int32_t value = 0;
      if (!Long(&value) || !fits16(value)) return 1;
      Twin([&](GVInstance* instance) { instance->gridLines = static_cast<int16_t>(value); });
      gvModifyInvalidateWindow(Display(), TRUE);
      return 0;
    }
    case GV_RPT_ROW_RESIZE: {
      int32_t value = 0;
      if (!Ranged(&value, 0, 32767)) return 1;
      Twin([&](GVInstance* instance) { instance->rowResize = static_cast<int16_t>(value); });
      gvModifyInvalidateWindow(Display(), TRUE);
      return 0;
    }
    case GV_RPT_SELECTED_MOUSE:
      return FlagBit(&GVInstance::stateFlags, GV_STATE_SELECTED_MOUSE, true);
    case GV_RPT_HTMLGV:
      return FlagBit(&GVInstance::viewFlags, GV_VIEW_HTMLGV, true);
    case GV_RPT_NOUSERPROMPT:
      return FlagBit(&GVInstance::modeFlags, GV_MODE_NOUSERPROMPT, true);
    case GV_RPT_HIDEGRAYLINE:
      return FlagBit(&GVInstance::viewFlags, GV_VIEW_HIDEGRAYLINE, false);
    case GV_RPT_SHOWBACKCOLORONXP:
      return FlagBit(&GVInstance::viewFlags, GV_VIEW_SHOWBACKCOLORONXP, false);
    case GV_RPT_ZOOM:
      return Zoom();
    case GV_RPT_PROCESSING:
      return Processing();
    case GV_RPT_HORIZONTALSCROLLPOSITION:
    case GV_RPT_HORIZONTALSCROLLPOSITION2:
    case GV_RPT_HORIZONTALSCROLLSPLIT:
    case GV_RPT_VERTICALSCROLLPOSITION: {
      // The positions are the scroll manager's; a window-less report keeps none.
      int32_t value = 0;
      if (!Long(&value)) return 1;
      GVInstance* shown = Display();
      if (!shown->report || !shown->window) return 0;
      if (token == GV_RPT_VERTICALSCROLLPOSITION)
        gvRequestScroll(shown->report, GV_SCROLL_TO_VERTICAL, gvUnitsToPixelsY(shown, value));
      else if (token == GV_RPT_HORIZONTALSCROLLSPLIT)
        gvRequestScroll(shown->report, GV_SCROLL_TO_SPLIT, gvUnitsToPixelsX(shown, value));
      else
        gvRequestScroll(shown->report,
                        token == GV_RPT_HORIZONTALSCROLLPOSITION2 ? GV_SCROLL_TO_PANE2 : GV_SCROLL_TO_PANE,
                        gvUnitsToPixelsX(shown, value));
      return 0;
    }
    case GV_RPT_DATASTOREHEIGHT:
    case GV_RPT_DATASTOREWIDTH: {
      // The size the report is laid out for when it has no window to take it from.
      int32_t value = 0;
      if (!Ranged(&value, 0, INT32_MAX)) return 1;
      const GVLayoutState* state = gvLayoutStateIfAny(Display());
      int width = state ? state->displayWidth : 0;
      int height = state ? state->displayHeight : 0;
      (token == GV_RPT_DATASTOREWIDTH ? width : height) = value;
      if (GVGridvale* display = Display()->report) display->SetDisplaySize(width, height);
      c_->flags.relayoutMark = 1;
      return 0;
    }
    case GV_RPT_HELP_COMMAND: {
      int32_t value = 0;
      return Long(&value) ? 0 : 1;
    }

    // --- yes/no settings kept by the control ---
    case GV_RPT_READONLY:
      if (in->presentationStyle == GV_PRESENTATION_CROSSTAB) return 1;
      return DropBoolean();
    case GV_RPT_REPLACETABWITHSPACE:
    case GV_RPT_SHOWDEFINITION:
    case GV_RPT_SCROLLBYPAGE:
    case GV_RPT_PUSHCUTCONTROLTONEXTPAGE:
      return DropBoolean();
    case GV_RPT_SYNTAX_MODIFIED: {
      const int result = DropBoolean();
      if (result == 0) c_->flags.crosstabSynced = 1;
      return result;
    }

    // --- labels ---
    case GV_RPT_LABEL_WIDTH:
    case GV_RPT_LABEL_HEIGHT:
    case GV_RPT_LABEL_COLUMNS:
    case GV_RPT_LABEL_COLUMNS_SPACING:
    case GV_RPT_LABEL_ROWS:
    case GV_RPT_LABEL_ROWS_SPACING:
    case GV_RPT_LABEL_ELLIPSE_HEIGHT:
    case GV_RPT_LABEL_ELLIPSE_WIDTH:
      return Label(token);
    case GV_RPT_LABEL_TOPDOWN:
    case GV_RPT_LABEL_SHEET: {
      bool on = false;
      if (!Boolean(&on)) return 1;
      (token == GV_RPT_LABEL_TOPDOWN ? in->label.topDown : in->label.sheet) = on ? 1 : 0;
      c_->flags.labelHooks = 1;
      return 0;
    }
    case GV_RPT_LABEL_SHAPE:
      return LabelShape();

    // --- rows and queries ---
    case GV_RPT_RETRIEVE_ASNEEDED:
      return RetrieveAsNeeded();
    case GV_RPT_QUERYCLEAR:
      return QueryClear();
    case GV_RPT_QUERYMODE:
      return QueryMode();
    case GV_RPT_QUERYSORT:
      return QuerySort();
    case GV_RPT_SELECTED: {
      // The selection is the control's; a window-less report has none to set.
      wchar_t* text = gvModifyTakeString(c_);
      if (!text) return 1;
      const int read = in->control && in->report ? in->report->SetSelectedCellsText(text) : 0;
      KcPoolFree(c_->pool, text);
      return read ? 0 : 1;
    }
    case GV_RPT_STORAGEPAGESIZE:
      return StoragePageSize();

    // --- crosstab ---
    case GV_RPT_CROSSTAB_STATICMODE: {
      bool on = false;
      if (!Boolean(&on)) return 1;
      // A generated crosstab (one showing computed rows) has its template made on its
      // first rebuild; until then the mode is kept for it.
      if (!c_->crosstabDisplay && !in->crosstabSource &&
          !(in->presentationStyle == GV_PRESENTATION_CROSSTAB && in->rowData && in->rowData->crosstabData))
        return 1;
      (c_->crosstabDisplay ? c_->crosstabDisplay : in)->crosstabStaticMode = on ? 1 : 0;
      c_->flags.stop = 1;
      c_->flags.crosstabSynced = 1;
      return 0;
    }
    // The crosstab definition is held by the report's crosstab object; a report
    // without one refuses these.
    case GV_RPT_CROSSTAB_DYNAMIC:
    case GV_RPT_CROSSTAB_IGNORENEW: {
      auto* crosstab = in->report ? reinterpret_cast<GVCrosstabGobRecord*>(in->report->FindCrosstabObject()) : nullptr;
      bool on = false;
      if (!crosstab || !Boolean(&on)) return 1;
      crosstab->dynamic = (token == GV_RPT_CROSSTAB_DYNAMIC) == on ? 1 : 0;
      return 0;
    }
    // A new list replaces the old one once it parses against the report's columns, and
    // the crosstab becomes dynamic, so that its data columns follow the new definition;
    // in static mode it is rebuilt static by it at once.
    case GV_RPT_CROSSTAB_COLUMNS:
    case GV_RPT_CROSSTAB_ROWS:
    case GV_RPT_CROSSTAB_VALUES:
      return CrosstabList(token);
    case GV_RPT_CROSSTAB_SOURCENAMES:
      return CrosstabSourceNames();

    // "richtext.initialfile" takes no value here: a value after it is read as a
    // request of its own.
    case GV_RPT_RICHTEXT_INITIALFILE:
      return 0;
    case GV_RPT_RICHTEXT_HEADERFOOTER:
      return 1;

    default:
      if (token >= GV_RPT_RICHTEXT_BACKCOLOR && token <= GV_RPT_RICHTEXT_WORDWRAP) return RichText(token);
      // attributes, column.count, data and data.*, units, rows_per_detail, the
      // object and band lists, firstrowonpage, lastrowonpage, nested, storage and
      // storagefull, selected.data, the scroll maxima, type, name, syntax and
      // syntax.data, and a bare header or trailer cannot be modified.
      return 1;
  }
}

// header.N.attribute / trailer.N.attribute: group N applies it.
int modifyGroupPath(GVGridvale* report, GVModifyContext* context, const wchar_t* path) {
  std::wstring attribute;
  GVGroup* group = gvGroupOfPath(report, path, true, &attribute);
  return group && gvModifyGroup(context, group, attribute.c_str()) > 0 ? 0 : 1;
}

// header [ n ] . word: the numbered header band applies it; -1 when no "[" follows.
int modifyNumberedHeader(GVGridvale* report, GVModifyContext* context) {
  if (!gvModifyTakePunctuation(context, L"[")) return -1;
  KcLexToken* number = KcLexTakeValue(context->scanner, KC_LEX_INTEGER);
  if (!number) return 1;
  const int32_t index = gvDigitsToInt(number->text);
  KcLexRelease(context->pool, number);
  if (!gvModifyTakePunctuation(context, L"]") || !gvModifyTakePunctuation(context, L".")) return 1;
  KcLexToken* word = KcLexTakeValue(context->scanner, KC_LEX_WORD);
  if (!word) return 1;
  GVHeaderBand* band = report->FirstHeaderBand();
  for (int n = 1; band && n < index; ++n) band = band->next;
  const int result = index >= 1 && band ? gvModifyBand(context, band, word->text) : 0;
  KcLexRelease(context->pool, word);
  // A numbered header band that does not know the word: no other object does.
  return result > 0 ? 0 : 1;
}

// The sub-object named by the head of a path: 1, 0 or -1 as the sub-objects answer.
int modifySubObject(GVGridvale* report, GVModifyContext* context, const std::wstring& head, const wchar_t* rest,
                    bool* known) {
  *known = true;
  if (gvPathHeadIs(head, L"detail")) return gvModifyBand(context, report->DetailBand(), rest);
  if (gvPathHeadIs(head, L"header")) return gvModifyBand(context, report->FirstHeaderBand(), rest);
  if (gvPathHeadIs(head, L"footer")) return gvModifyBand(context, report->FooterBand(), rest);
  if (gvPathHeadIs(head, L"summary")) return gvModifyBand(context, report->SummaryBand(), rest);
  if (gvPathHeadIs(head, L"table")) return gvModifyTable(context, report->Table(), rest);
  if (gvSettingsKindOf(head.c_str()) >= 0) {
    // The settings of a crosstab are carried into the source it shows.
    GVSettingsModify settings = {};
    settings.pool = context->pool;
    settings.sub = context->sub;
    settings.scanner = context->scanner;
    settings.instance = context->crosstabDisplay ? context->crosstabDisplay : context->instance;
    settings.crosstabSource = context->crosstabDisplay ? context->instance : nullptr;
    const int result = gvModifySettings(&settings, head.c_str(), rest);
    if (result > 0 && settings.carriedToSource) context->flags.crosstabSynced = 1;
    return result;
  }
  if (gvPathHeadIs(head, L"tree")) {
    GVVisualObject* tree = report->Tree();
    return tree && tree->Modify(context, rest) == 1 ? 1 : 0;
  }
  if (gvPathHeadIs(head, L"viewport3d")) {
    GVSettingsModify settings = {};
    settings.pool = context->pool;
    settings.sub = context->sub;
    settings.scanner = context->scanner;
    settings.instance = context->instance;
    return gvModifyViewport3D(&settings, rest);
  }
  *known = false;
  return -1;
}

int modifyPath(GVGridvale* report, GVModifyContext* context, const wchar_t* attribute) {
  if (_wcsicmp(attribute, L"header") == 0) {
    const int numbered = modifyNumberedHeader(report, context);
    if (numbered >= 0) return numbered;
  }
  const wchar_t* dot = wcschr(attribute, L'.');
  if (dot && iswdigit(dot[1])) {
    if (_wcsnicmp(attribute, L"header.", 7) != 0 && _wcsnicmp(attribute, L"trailer.", 8) != 0) return 1;
    return modifyGroupPath(report, context, attribute);
  }
  std::wstring head;
  const wchar_t* rest = nullptr;
  if (dot && gvSplitSectionPath(attribute, dot, &head, &rest)) {
    bool known = false;
    const int result = modifySubObject(report, context, head, rest, &known);
    if (known && result > 0) return 0;
    if (known && result == 0) return 1;
  }
  const int16_t token = gvLookupKeyword(attribute, gvGridvaleKeywords, gvGridvaleKeywordCount);
  if (token < 0 || !gvModifyTakeEquals(context)) return 1;
  return gvModifyReportAttribute(report, context, token);
}

}  // namespace

int gvModifyReportAttribute(GVGridvale* report, GVModifyContext* context, int16_t token) {
  if (!report || !context || !context->instance) return 1;
  return ReportModifier(context).Apply(token);
}

int gvModifyGridvale(GVGridvale* report, GVModifyContext* context, const wchar_t* attribute) {
  if (!context || !attribute || !context->instance) return 1;
  GVGridvale* addressed = context->instance->report ? context->instance->report : report;
  if (!addressed) return 1;
  const int result = modifyPath(addressed, context, attribute);
  if (result == 0 && context->flags.relayoutMark) gvModifyLayoutNow(context);
  return result;
}
