// The page renderer's computed fields, buttons and group boxes, and the thin-border size
// and position corrections of element rectangles.
#include <wchar.h>

#include <string>
#include <vector>

#include "core/instance.h"
#include "core/module_init.h"
#include "expr/attr_eval.h"
#include "expr/expr_node.h"
#include "model/settings/settings_records.h"
#include "core/gob_record.h"
#include "html/control_styles.h"
#include "html/element_writer.h"
#include "html/html_page_renderer.h"
#include "html/text_style.h"
#include "html/web_gen_args.h"
#include "kxcommon/kc_serial.h"
#include "layout/colours.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"

namespace {

// Instance flag word bits read here.
constexpr uint32_t kInstanceReadOnly = 0x10, kInstanceShowsNames = 0x20;
// The run-time state bit the client definition of a computed field sets.
constexpr uint16_t kClientDefined = 0x0001;
// The result type of a bitmap expression.
constexpr uint16_t kBitmapResult = 42;
// Picture names are built in a buffer of 1024 characters; ResolveResource is told 512, the
// resource locator the full size, so the one buffer serves both.
constexpr int kResourceNameSize = 1024, kActionPictureSize = 512;

// A buffer nothing was appended to may hold a null text, which reads as empty here. The pointer
// belongs to the buffer: take it again after an append.
const wchar_t* textOf(const GVTextBuffer& buffer) { return buffer.text ? buffer.text : L""; }

// Frees its text on leaving the scope, so the early returns of the writers below need no cleanup
// of their own.
struct OwnedBuffer {
  GVTextBuffer buffer{};
  ~OwnedBuffer() { KcTextBufFree(&buffer); }
};

}  // namespace

// Picks one of three forms: a picture for a bitmap expression, static text, or a read-only input
// field when the client script computes the value. The order matters, as a bitmap result never
// reaches the field.
void GVHTMLRenderer::WriteCompute(GVGobRecord* control, GVTextStyle* cell, const wchar_t* text) {
  GVHTML32* writer = genArgs_ ? genArgs_->writer : nullptr;
  if (!control || control->kind != GV_GOB_COMPUTE || !cell || !writer) return;
  auto* field = reinterpret_cast<GVComputeGobRecord*>(control);
  const auto* value = reinterpret_cast<const GVExprValue*>(field->expression);
  const bool showsNames = instance_ && (instance_->stateFlags & kInstanceShowsNames);
  // While the instance shows names, a bitmap expression goes on as text instead of a picture.
  if (value && value->head.code == kBitmapResult && !showsNames) {
    WriteComputePicture(control, cell, text);
    return;
  }
  // Only an input form on a web page has run-time state to ask for; everywhere else the state
  // stays null and the value is written as text.
  GVGobState* state =
      report_ && genArgs_->inputForm && genArgs_->webPage ? report_->EnsureObjectState(control) : nullptr;
  // The bit must already be set when the cell is written, so the field's client definition has to
  // come first; without it the value is static text.
  if (!state || !(state->flags & kClientDefined)) {
    WriteTextControl(control, cell, text, field->htmlLink, field->valueIsHtml, field->appendedHtml, 0);
    return;
  }
  // The client computes the value: the field only shows it.
  cell->readOnly = 1;
  const std::wstring name = GetControlName(control, -1);
  OwnedBuffer events;
  if (genArgs_->generateJavaScript) {
    // The template arguments are a member that other controls fill too, so they are set to this
    // row and name before the events are expanded.
    templateArgs_.Init(rowno_, -1, name.c_str());
    AppendInputEvents(&events.buffer, control, name.c_str(), L"ComputeEvents", L" iscomp=1", 0);
  }
  const wchar_t* appended = AppendedHtml(field->appendedHtml);
  // Copied so that the text stays put during the calls below; a null stays null in `trailing` and
  // does not turn into an empty string.
  const std::wstring appendedCopy = appended ? appended : L"";
  const wchar_t* trailing = appended ? appendedCopy.c_str() : nullptr;
  const int readOnly = instance_ && (instance_->stateFlags & kInstanceReadOnly) ? 1 : 0;
  // Up to two lines, or a cell whose height or font height is unknown, give a text field; from
  // three lines on it is a text area.
  const bool oneLine = cell->height <= 0 || cell->fontPixelHeight <= 0 || cell->lineCount <= 2;
  if (oneLine) {
    // The field size in characters, rounded down: a width of 120 with an average of 7 gives 17. An
    // unknown average gives 0 and avoids the division.
    const int size = cell->avgCharWidth > 0 ? cell->width / cell->avgCharWidth : 0;
    writer->TextField(name.c_str(), size, 0, text ? text : L"", textOf(events.buffer), cell, readOnly, trailing,
                      nullptr);
  } else {
    writer->BeginTextArea(name.c_str(), cell->lineCount, -1, 1, textOf(events.buffer), cell, trailing, nullptr);
    writer->WriteText(text ? text : L"", 1, 0);
    writer->EndTextArea();
  }
}

// Three outputs by page kind: a submit or reset button (or plain label) outside a web page, a link
// when a web page has no client script, and a scripted button otherwise.
void GVHTMLRenderer::WriteButton(GVGobRecord* control, GVTextStyle* style, const wchar_t* text) {
  GVHTML32* writer = genArgs_ ? genArgs_->writer : nullptr;
  if (!control || control->kind != GV_GOB_BUTTON || !style || !writer || !instance_) return;
  auto* button = reinterpret_cast<GVButtonGobRecord*>(control);
  // The flag can only disable: a style that arrives disabled stays so even for an enabled button.
  if (!(button->buttonFlags & GV_BUTTON_ENABLED)) style->enabled = 0;
  const int32_t number = gvEvalAttrLong(instance_, button->action);
  const wchar_t* action = gvHtmlButtonAction(number, genArgs_->kxNetButtonRendering, genArgs_->queryModeRendering);
  const wchar_t* label = text ? text : L"";
  const std::wstring name = GetControlName(control, -1);
  // Netscape before version 6 puts an absolutely positioned element in a layer with a document of
  // its own, so the button needs its own form inside the span.
  const bool layered = genArgs_->isNetscape && genArgs_->browserVersion < 6 && style->absolute == 1;
  if (!genArgs_->webPage) {
    if (!genArgs_->inputForm) {
      WriteTextControl(control, style, label, nullptr, nullptr, nullptr, 1);
      return;
    }
    // The submitted name is the control's own, without the row or serial that GetControlName may
    // add; a nameless control sends an empty one.
    const wchar_t* own = control->name ? control->name : L"";
    if (layered) {
      writer->BeginSpan(nullptr, style, nullptr, nullptr);
      writer->BeginForm(FormName(), L"", L"", nullptr);
    }
    // Action number 3 resets the form; every other number submits it, with the label as the value.
    if (number == 3) writer->ResetButton(own, label, style, nullptr);
    else writer->SubmitButton(own, label, style, nullptr);
    if (layered) {
      writer->EndForm();
      if (genArgs_->generateJavaScript) WriteLayerFormControl();
      writer->EndSpan();
    }
    return;
  }
  if (!genArgs_->generateJavaScript) {
    // A button of the user's own has no action to put in a link, so it writes nothing here.
    if (!action) return;
    // Without client script the action travels in the link, with the page context.
    const GVHTMLGenRecord* record = gvHtmlGenRecord(instance_, 0);
    const GVNamedExprList* selfLink = record ? record->selfLink : nullptr;
    const wchar_t* self = selfLink && selfLink->first ? gvEvalAttrString(instance_, selfLink->first) : nullptr;
    OwnedBuffer link, context;
    // The self link goes into the buffer before the arguments are evaluated. It is appended as it
    // stands, while names and values after it are URL-encoded.
    KcTextBufAppend(&link.buffer, self && *self ? self : L"****** ERROR NO SELF LINK SPECIFIED! ******", -1);
    // Continues a query the self link already has: "page?id=1" gets "&", "page" gets "?".
    if (!wcschr(textOf(link.buffer), L'?')) KcTextBufAppendChar(&link.buffer, L'?');
    else KcTextBufAppendChar(&link.buffer, L'&');
    // Each argument ends with "&", so the action can follow directly. With object "ctl" and
    // argument a=1, "page" becomes "page?a=1&ctl_action=...&ctl_context=...".
    for (uint16_t i = 0; selfLink && i < selfLink->count; ++i) {
      const GVNamedExpr& argument = selfLink->entries[i];
      const wchar_t* argumentValue = argument.value ? gvEvalAttrString(instance_, argument.value) : nullptr;
      writer->AppendUrlEncoded(&link.buffer, argument.name ? argument.name : L"");
      KcTextBufAppendChar(&link.buffer, L'=');
      writer->AppendUrlEncoded(&link.buffer, argumentValue ? argumentValue : L"");
      KcTextBufAppendChar(&link.buffer, L'&');
    }
    const std::wstring object = genArgs_->objectName ? genArgs_->objectName : L"";
    KcTextBufAppend(&link.buffer, (object + L"_action=").c_str(), -1);
    writer->AppendUrlEncoded(&link.buffer, action);
    KcTextBufAppend(&link.buffer, (L"&" + object + L"_context=").c_str(), -1);
    // Written to a buffer of its own first, because the whole context has to be encoded as one
    // query value.
    WriteContext(&context.buffer);
    writer->AppendUrlEncoded(&link.buffer, textOf(context.buffer));
    writer->BeginAnchor(name.c_str(), textOf(link.buffer), nullptr, nullptr, nullptr);
    writer->WriteText(label, 0, 0);
    writer->EndAnchor();
    return;
  }
  int32_t bandId = 0, level = 0;
  GetControlBandInfo(control, &bandId, &level);
  OwnedBuffer events;
  templateArgs_.Init(rowno_, -1, name.c_str());
  // Lent to the templates for the event expansion only; it is set back to null afterwards so that
  // the next control does not inherit this action.
  templateArgs_.action = action ? action : L"";
  if (UsesDynamicEvents()) {
    OwnedBuffer markers;
    // The leading blank separates this attribute from what precedes it in the tag, and the action
    // is escaped for the double quotes around it.
    KcTextBufAppend(&markers.buffer, L" gvaction=\"", -1);
    gvHtmlAppendAttribute(&markers.buffer, action ? action : L"");
    KcTextBufAppendChar(&markers.buffer, L'"');
    AppendInputEvents(&events.buffer, control, name.c_str(), L"ButtonEvents", textOf(markers.buffer), 0);
  } else {
    AppendInputEvents(&events.buffer, control, name.c_str(), L"ButtonEvents", nullptr, 0);
  }
  templateArgs_.action = nullptr;
  std::vector<wchar_t> picture(kResourceNameSize, L'\0');
  // `empty` means no picture was asked for and leads to a text button; asked for but not
  // `resolved` leads to no button. The default-picture branch leaves `empty` false, so a missing
  // action picture also drops the button.
  bool resolved = false, empty = false;
  // A default picture is the action's name with ".gif". A button without an action uses its file
  // name even with the flag set.
  if (action && (button->buttonFlags & GV_BUTTON_DEFAULTPICTURE)) {
    const std::wstring file = std::wstring(action) + L".gif";
    resolved = genArgs_->ResolveResource(file.c_str(), picture.data(), kActionPictureSize) == 0 && picture[0];
  } else {
    const wchar_t* file = button->fileName ? gvEvalAttrString(instance_, button->fileName) : nullptr;
    const std::wstring fileCopy = file ? file : L"";
    empty = fileCopy.empty();
    if (!empty) {
      // The report's resource locator is asked first and ResolveResource only if it fails. The
      // latter answers 0 for success, and an empty name counts as not found from either.
      resolved = report_ && report_->CallResourceLocator(fileCopy.c_str(), picture.data(), kResourceNameSize, 1, 1) &&
                 picture[0];
      if (!resolved)
        resolved = genArgs_->ResolveResource(fileCopy.c_str(), picture.data(), kActionPictureSize) == 0 && picture[0];
    }
  }
  picture.back() = L'\0';
  if (!empty && !resolved) return;  // a picture that cannot be found: no button at all
  if (layered) {
    writer->BeginSpan(nullptr, style, nullptr, nullptr);
    writer->BeginForm(FormName(), L"", L"", nullptr);
  }
  if (resolved) writer->PushButton(name.c_str(), label, picture.data(), textOf(events.buffer), style, nullptr);
  else writer->Button(name.c_str(), label, textOf(events.buffer), style, nullptr);
  if (layered) {
    writer->EndForm();
    // Needs no script test as in the form branch above: without client script the method has
    // already returned.
    WriteLayerFormControl();
    writer->EndSpan();
  }
}

// Explorer from version 4 gets a field set with a legend; other browsers get a bordered block and
// a second block for the caption. The caller's style is not changed, since both parts work on
// copies.
void GVHTMLRenderer::WriteGroupBox(GVGobRecord* control, GVTextStyle* style, const wchar_t* text) {
  GVHTML32* writer = genArgs_ ? genArgs_->writer : nullptr;
  if (!control || control->kind != GV_GOB_GROUPBOX || !style || !writer) return;
  auto* group = reinterpret_cast<GVGroupBoxGobRecord*>(control);
  const wchar_t* caption = text ? text : L"";
  // The caption's size from its characters and the font.
  const int32_t captionWidth = style->avgCharWidth * static_cast<int32_t>(wcslen(caption));
  const int32_t captionHeight = ScreenToPagePixels(2) + style->fontPixelHeight;
  GVTextStyle box = *style, label = *style;
  // The two copies are altered separately below, so each takes a fresh style id instead of sharing
  // the control's.
  box.styleId = static_cast<int32_t>(KcNextSerial());
  label.styleId = static_cast<int32_t>(KcNextSerial());
  if (genArgs_->isExplorer && genArgs_->browserVersion >= 4) {
    if (box.borderStyle == 2) box.borderStyle = -1;
    const uint32_t background =
        instance_ ? static_cast<uint32_t>(gvAttrLong(instance_, group->background.slot[GV_BG_COLOR])) : 0;
    if (background == GV_COLOR_WINDOW) box.backColor = -1;
    // Only a box with neither border nor background of its own is shrunk: at one page pixel per
    // screen pixel, 200 by 100 becomes 189 by 94.
    if (box.borderStyle == -1 && box.backColor == -1) {
      box.width -= ScreenToPagePixels(11);
      box.height -= ScreenToPagePixels(6);
    }
    label.textColor = -1;
    label.backColor = -1;
    label.borderStyle = -1;
    label.x = label.y = -1;
    label.width = captionWidth;
    label.height = captionHeight;
    // Measured on the box after any shrinking: a width of 189 leaves 177 for the caption, and a
    // longer one is cut to that.
    const int32_t room = box.width - ScreenToPagePixels(12);
    if (captionWidth > room) {
      label.width = room;
      label.overflow = 2;
    }
    writer->BeginFieldSet(nullptr, &box, nullptr);
    writer->BeginLegend(nullptr, &label, nullptr);
    writer->WriteText(caption, 0, 0);
    writer->EndLegend();
    writer->EndFieldSet();
    return;
  }
  // A bordered block with the caption over its top line.
  const int32_t half = style->fontPixelHeight / 2 + ScreenToPagePixels(1);
  box.textColor = 0;
  box.y += half;
  box.height -= half;
  writer->BeginDiv(nullptr, &box, nullptr);
  // Closed before the caption starts, so the caption is no child of the box and keeps coordinates
  // of the same origin; coming later, it lies on top.
  writer->EndDiv();
  label.x = style->x + ScreenToPagePixels(9);
  label.width = captionWidth;
  label.height = captionHeight;
  const int32_t right = style->x + style->width;
  if (label.x + label.width > right) {
    // Cuts the caption at the box's right edge; a box narrower than the 9 pixel indent gives width
    // 0, not a negative one.
    label.width = right > label.x ? right - label.x : 0;
    label.overflow = 2;
  }
  label.borderStyle = 0;
  // The caption must be opaque, or the box's top line would run through its text.
  label.transparent = 0;
  writer->BeginDiv(nullptr, &label, nullptr);
  writer->WriteText(caption, 0, 0);
  writer->EndDiv();
}

// Enlarges an absolutely placed rectangle by what its border takes, for Explorer with thin borders
// only. Bit 1 of `factor` is the width, bit 2 the height: border style 2 with both bits and a
// pixel of 1 turns 100 by 20 into 103 by 23.
void GVHTMLRenderer::GrowForBorder(GVTextStyle* style, int factor) {
  if (!style || style->absolute != 1 || !gvModule().htmlThinBorder || !genArgs_ || !genArgs_->isExplorer) return;
  const int32_t w = onePixel_;
  int32_t grow = 0;
  bool heightOnly = false;
  switch (style->borderStyle) {
    case 1:
    case 3:
      grow = 6 * w;
      break;
    case 4:
      grow = w;
      // Border style 4 adds to the height alone, whatever `factor` asks for the width.
      heightOnly = true;
      break;
    case 5:
      // The width of the border counts twice, once for each side.
      grow = 2 * ScreenToPagePixels(GetBorderWidth(style));
      break;
    case 2:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
      grow = 3 * w;
      break;
    default:
      return;
  }
  // A measure of -1 is one not set and must stay -1.
  if ((factor & 1) && !heightOnly && style->width != -1) style->width += grow;
  if ((factor & 2) && style->height != -1) style->height += grow;
}

// The counterpart of GrowForBorder for the position: bit 1 of `factor` shifts x, bit 2 y. Unlike
// the growth it also applies to browsers other than Explorer, with two pixels for each border
// style from 1 to 10 but 4.
void GVHTMLRenderer::OffsetForBorder(GVTextStyle* style, int factor) {
  if (!style || style->absolute != 1 || !gvModule().htmlThinBorder || !genArgs_) return;
  const int32_t w = onePixel_;
  int32_t back = 0;
  const int kind = style->borderStyle;
  if (genArgs_->isExplorer) {
    if (kind == 2 || (kind >= 6 && kind <= 10)) back = w;
    else if (kind == 5) back = ScreenToPagePixels(GetBorderWidth(style));
  } else if (kind >= 1 && kind <= 10 && kind != 4) {
    back = 2 * w;
  }
  if (!back) return;
  auto shift = [back](int32_t& measure) {
    // Stops at 0, so a shift can never produce the -1 that means not set: with a shift of 2, 10
    // becomes 8 and 1 becomes 0.
    if (measure != -1) measure = measure > back ? measure - back : 0;
  };
  if (factor & 1) shift(style->x);
  if (factor & 2) shift(style->y);
}

// Draws one empty rectangle per label of a label report and hands back the pointer it was given,
// with the right edge of the widest row in it. The value is 0 whenever nothing is drawn.
int32_t* GVHTMLRenderer::WriteLabelOutlines(int32_t* greatestExtent) {
  if (greatestExtent) *greatestExtent = 0;
  if (!instance_ || !genArgs_ || !genArgs_->writer || instance_->presentationStyle != GV_PRESENTATION_LABEL)
    return greatestExtent;
  // A zoom of 0 counts as 100. The preview zoom multiplies it: 150 with a preview of 50 gives
  // 0.75.
  double zoom = instance_->zoom && instance_->zoom != 100 ? instance_->zoom / 100.0 : 1.0;
  if ((instance_->stateFlags & GV_STATE_PRINT_PREVIEW) && instance_->previewZoom && instance_->previewZoom != 100)
    zoom *= instance_->previewZoom / 100.0;
  const GVLabelSettings& label = instance_->label;
  const int32_t width = static_cast<int32_t>(label.width * zoom), height = static_cast<int32_t>(label.height * zoom);
  const int32_t gapX = static_cast<int32_t>(label.columnsSpacing * zoom);
  const int32_t gapY = static_cast<int32_t>(label.rowsSpacing * zoom);
  GVTextStyle outline;
  outline.Reset();
  outline.width = width + (gapX > 0 ? ScreenToPagePixels(1) : 0);
  outline.height = height;
  outline.transparent = 1;
  outline.borderWidth = 1;
  outline.textColor = 0;
  outline.borderStyle = 2;
  wcsncpy(outline.font, L"8pt \"MS Sans Serif\", sans-serif", GVTextStyle::kFontCapacity - 1);
  // wcsncpy does not terminate a text that fills its count, so the last character is set here.
  outline.font[GVTextStyle::kFontCapacity - 1] = 0;
  if (instance_->rowsPerDetail <= 0) return greatestExtent;
  const int32_t across = label.columns > 0 ? label.columns : 1;
  int32_t greatest = 0;
  for (int32_t i = 0; i < instance_->rowsPerDetail; ++i) {
    // The 1-based column, filled row by row: with 3 across, labels 0, 1, 2 get columns 1, 2, 3 and
    // label 3 starts again at 1, one row down.
    const int32_t column = (i + 1) % across ? (i + 1) % across : across;
    outline.y = i / across * (height + gapY);
    outline.x = (column - 1) * (width + gapX);
    WriteRectangle(nullptr, &outline);
    // Uses the label's own width, without the extra pixel the outline gets when there is a gap
    // between columns.
    if (outline.x + width > greatest) greatest = outline.x + width;
  }
  if (greatestExtent) *greatestExtent = greatest;
  return greatestExtent;
}
