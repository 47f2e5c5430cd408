// The rich-text host: the rich-text module's controls over the canvas of a rich-text report.
#include "dialogs/richtext_host.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "kxcommon/kc_file.h"
#include "kxcommon/kc_pool.h"
#include "kxrichtext/kxrichtext.h"
#include "layout/painter_utils.h"
#include "layout/registered_services.h"
#include "layout/richtext_fields.h"

namespace {

// Creates, fills, places and destroys the child controls that edit a rich-text report's detail,
// header and footer. Creation takes the band texts from the report or from the copies kept in the
// settings, makes a control per band, sends it the options and computed fields, and then lays the
// bands out with their label bars. The settings own the window handles and the texts, which share
// one band index. A canvas property under this name holds the active control; it is set on
// creation and activation and removed before the controls are destroyed.
const wchar_t kActive[] = L"RTC";
constexpr int kBar = 15;  // the label bar's height in pixels

// Settings flags (layout/report_records.h): headerfooter, wordwrap, popmenu, pictureframe,
// inputfieldnamesvisible, inputfieldsvisible, tabsvisible, returnsvisible, spacesvisible,
// rulerbar, tabbar, toolbar, displayonly.
enum { kHeaderFooter = 0 };
struct OptionOfFlag {
  UINT option;
  int flag;
};
// Flag 0, the header-and-footer switch, has no entry because it is no option of a control: it
// decides whether the header and footer controls are made at all.
const OptionOfFlag kOptions[] = {{KXRTC_OPT_WORDWRAP, 1},           {KXRTC_OPT_POPMENU, 2},
                                 {KXRTC_OPT_PICTUREFRAME, 3},       {KXRTC_OPT_INPUTFIELDNAMESVISIBLE, 4},
                                 {KXRTC_OPT_INPUTFIELDSVISIBLE, 5}, {KXRTC_OPT_TABSVISIBLE, 6},
                                 {KXRTC_OPT_RETURNSVISIBLE, 7},     {KXRTC_OPT_SPACESVISIBLE, 8},
                                 {KXRTC_OPT_RULERBAR, 9},           {KXRTC_OPT_TABBAR, 10},
                                 {KXRTC_OPT_TOOLBAR, 11},           {KXRTC_OPT_DISPLAYONLY, 12}};

// Copies into the context's pool, so the result must be released with Free; null stays null.
wchar_t* Dup(GvPainterContext* context, const wchar_t* text) {
  return text ? KcPoolStrDup(context->pool, text, context->subPool) : nullptr;
}

// Takes the pointer by reference and clears it, so that a settings field cannot be left pointing
// at freed text or be freed twice.
void Free(GvPainterContext* context, wchar_t*& text) {
  if (text) KcPoolFree(context->pool, text);
  text = nullptr;
}

// A band's text as the report describes it: none for "?" or "!", a quoted answer unquoted
// ("~"" inside stands for '"', the part before a TAB is the value).
wchar_t* DescribedText(GvPainterContext* context, GveObject* report, const wchar_t* path) {
  wchar_t* value = GveDescribe(report, path);
  wchar_t* copy = nullptr;
  // An empty answer passes this test and gives an empty text, while "?", "!" and no answer give
  // null.
  if (value && wcscmp(value, L"?") != 0 && wcscmp(value, L"!") != 0) {
    std::wstring text = value;
    if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"') {
      std::wstring plain;
      // The loop runs between the outer quotes. The answer "Say ~"hi~"" comes out as Say "hi",
      // because a tilde before an inner quote is skipped. The test i + 2 < size keeps the closing
      // quote from counting as an inner one: in "a~" the tilde is the last character of the value
      // and stays.
      for (size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == L'~' && i + 2 < text.size() && text[i + 1] == L'"') ++i;
        plain += text[i];
      }
      // The TAB is looked for after unquoting and in quoted answers alone; an unquoted answer is
      // copied whole.
      const size_t tab = plain.find(L'\t');
      if (tab != std::wstring::npos) plain.resize(tab);
      text = plain;
    }
    copy = Dup(context, text.c_str());
  }
  GveFreeString(value);
  return copy;
}

// The calls behind a control's own "Computed Field" dialog, on the painter context.
int32_t __stdcall HostVerifyName(void* owner, wchar_t* name) {
  // owner is the context that Prepare put into the field host, handed back untyped; the cast is
  // valid just for that pointer. The two callbacks below rely on the same rule.
  return PGV_RTE_VerifyComputeName(static_cast<GvPainterContext*>(owner), name);
}
int32_t __stdcall HostVerifyExpression(void* owner, HWND dialog, int32_t showOk) {
  return PGV_RTE_VerifyExpr(static_cast<GvPainterContext*>(owner), dialog, showOk);
}
int32_t __stdcall HostAddCompute(void* owner, wchar_t* name, const wchar_t* expression, uint16_t attributes,
                                 int16_t width, int16_t type) {
  return PGV_RTE_AddCompute(static_cast<GvPainterContext*>(owner), name, expression, attributes, width, type);
}

// The display options of the settings, then the computed fields, into a control.
void Prepare(GvPainterContext* context, GvRichTextSettings* rich, HWND control) {
  // The context goes in as the owner the callbacks get back, so it has to outlive the control.
  const KXRTC_FIELD_HOST host{context, &HostVerifyName, &HostVerifyExpression, &HostAddCompute};
  SendMessageW(control, KXRTC_MSG_SET_FIELD_HOST, sizeof host, reinterpret_cast<LPARAM>(&host));
  for (const OptionOfFlag& o : kOptions)
    SendMessageW(control, KXRTC_MSG_SET_OPTION, o.option, rich->flags[o.flag] ? 1 : 0);
  SendMessageW(control, KXRTC_MSG_SET_OPTION, KXRTC_OPT_BACKCOLOR,
               static_cast<LPARAM>(pgvRichTextColour(rich->backColor)));
  SendMessageW(control, KXRTC_MSG_SET_OPTION, KXRTC_OPT_INPUTFIELD_BACKCOLOR,
               static_cast<LPARAM>(pgvRichTextColour(rich->inputFieldBackColor)));
  // Sent once, after the options and both colours, so that a single apply covers them.
  SendMessageW(control, KXRTC_MSG_SET_OPTION, KXRTC_OPT_APPLY, 0);
  for (const GvInputField* field = rich->computedFields; field; field = field->next) {
    // A field without a name could not be referred to as <<name>> and is left out; one without an
    // expression is defined with an empty one.
    if (!field->name) continue;
    KXRTC_FIELD_DEFINITION definition{field->name, field->expression ? field->expression : L"", 0, 0, field->format};
    SendMessageW(control, KXRTC_MSG_DEFINE_FIELD, sizeof definition, reinterpret_cast<LPARAM>(&definition));
  }
}

HWND MakeControl(GvPainterContext* context, GvRichTextSettings* rich, const wchar_t* text) {
  // The control starts with no size; pgvLayoutRichTextBands gives it its place once all the bands
  // exist. It is a child of the canvas and is destroyed along with it.
  HWND control = CreateWindowExW(0, KXRTC_WINDOW_CLASS, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_BORDER, 0, 0,
                                 0, 0, context->canvas, nullptr, kxgvd::Module(), nullptr);
  if (!control) return nullptr;
  // A text the module cannot read (bad RTF) leaves the control empty.
  SendMessageW(control, KXRTC_MSG_LOAD_TEXT, 0, reinterpret_cast<LPARAM>(text ? text : L""));
  Prepare(context, rich, control);
  return control;
}

void Place(HWND control, int y, int width, int height) {
  if (!control) return;
  // One pixel is added on the left and right so that the control's side borders fall outside the
  // canvas. With a width of 400 it runs from -1 to 401.
  MoveWindow(control, -1, y, width + 2, std::max(height, 0), TRUE);
  SendMessageW(control, 3104, 0, 0);
  InvalidateRect(control, nullptr, TRUE);
  UpdateWindow(control);
}

void Bar(GvPainterContext* context, int band, int top, int width, UINT label) {
  const RECT rect{0, top, width, top + kBar};
  std::wstring text = pgvFormatString(label);
  if (text.size() > 50) text.resize(50);
  if (band == GV_RTE_DETAIL) kxDrawRTEDetail(context->canvas, &rect, text.c_str());
  else if (band == GV_RTE_HEADER) kxDrawRTEHeader(context->canvas, &rect, text.c_str());
  else kxDrawRTEFooter(context->canvas, &rect, text.c_str());
}

// Adapts pgvCreateRichTextControls to the host callback by dropping its result.
void CreateFromLoad(GvPainterContext* context, GveObject* report) { pgvCreateRichTextControls(context, report); }

// The initializer runs for its side effect: it registers the create and layout functions with the
// registered services, and the comma expression then yields 1 for the constant.
const int kRegistered = (pgvSetRichTextHost(&CreateFromLoad, &pgvLayoutRichTextBands), 1);

}  // namespace

// Turns a stored colour into one that can be drawn. Four exact values select system colours, read
// at the time of the call; any other value loses its top byte. 0x40FFFFFF, for example, is not
// equal to 1073741824 (0x40000000) and so becomes plain 0xFFFFFF.
COLORREF pgvRichTextColour(uint32_t colour) {
  switch (colour) {
    case 33554432u:
      return GetSysColor(COLOR_WINDOWTEXT);
    case 67108864u:
      return GetSysColor(COLOR_BTNFACE);
    case 536870912u:
    case 1073741824u:
      return GetSysColor(COLOR_WINDOW);
    default:
      return static_cast<COLORREF>(colour & 0xFFFFFFu);
  }
}

// The gate for the rich-text functions here: null for a missing context, a style other than 7 or a
// report without records. Callers treat null as "not a rich-text report" and do nothing.
GvRichTextSettings* pgvRichTextSettings(GvPainterContext* context) {
  if (!context || context->style != 7 || !context->records) return nullptr;
  return context->records->richText;
}

int pgvCreateRichTextControls(GvPainterContext* context, GveObject* report) {
  (void)kRegistered;
  GvRichTextSettings* rich = pgvRichTextSettings(context);
  if (!rich || !context->canvas) return 0;
  // With a report the stored texts are replaced by its own; with null they are used as they stand,
  // which is how PGV_RTE_UpdateHeaderFooter carries edits over. The order of the paths must match
  // the band indexes.
  if (report) {
    static const wchar_t* const kPaths[] = {L"gridvale.detail.text", L"gridvale.header.text", L"gridvale.footer.text"};
    for (int band = 0; band < 3; ++band) {
      Free(context, rich->bandTexts[band]);
      rich->bandTexts[band] = DescribedText(context, report, kPaths[band]);
    }
  }
  // The module is loaded once and its handle kept, so later rebuilds skip this. It has to be
  // loaded before MakeControl creates a window of its class.
  if (!rich->module) {
    if (!KcDllAvailable(KXRTC_MODULE_NAME)) return 0;
    rich->module = LoadLibraryW(KXRTC_MODULE_NAME);
    if (!rich->module) return 0;
  }
  pgvDestroyRichTextControls(context);
  // WS_CLIPCHILDREN keeps the canvas from painting over the band controls. A changed border style
  // takes effect only after SetWindowPos with SWP_FRAMECHANGED, hence the next call.
  SetWindowLongW(context->canvas, GWL_STYLE,
                 static_cast<LONG>(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER));
  SetWindowPos(context->canvas, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  rich->windows[GV_RTE_DETAIL] = MakeControl(context, rich, rich->bandTexts[GV_RTE_DETAIL]);
  if (!rich->windows[GV_RTE_DETAIL]) return 0;
  if (rich->flags[kHeaderFooter]) {
    rich->windows[GV_RTE_HEADER] = MakeControl(context, rich, rich->bandTexts[GV_RTE_HEADER]);
    rich->windows[GV_RTE_FOOTER] = MakeControl(context, rich, rich->bandTexts[GV_RTE_FOOTER]);
  }
  // The old property went with the old controls, so after a rebuild the detail is active again,
  // whichever band was active before.
  SetPropW(context->canvas, kActive, rich->windows[GV_RTE_DETAIL]);
  pgvLayoutRichTextBands(context);
  return 1;
}

void pgvDestroyRichTextControls(GvPainterContext* context) {
  GvRichTextSettings* rich = pgvRichTextSettings(context);
  if (!rich) return;
  if (context->canvas) RemovePropW(context->canvas, kActive);
  for (HWND& window : rich->windows) {
    // The handle may be stale, as a child window dies with its parent. The entries are cleared
    // either way, while the module and the band texts stay for the next creation.
    if (window && IsWindow(window)) DestroyWindow(window);
    window = nullptr;
  }
}

void pgvLayoutRichTextBands(GvPainterContext* context) {
  GvRichTextSettings* rich = pgvRichTextSettings(context);
  if (!rich || !context->canvas || !rich->windows[GV_RTE_DETAIL]) return;
  RECT client{};
  GetClientRect(context->canvas, &client);
  const int w = client.right, h = client.bottom;
  if (!rich->windows[GV_RTE_HEADER]) {
    // The detail fills the canvas above one bar. With h = 400 the bar covers 385 to 400 and the
    // control -1 to 386, so its bottom border lies on the bar's first row.
    Bar(context, GV_RTE_DETAIL, h - kBar, w, 3959);
    Place(rich->windows[GV_RTE_DETAIL], -1, w, h - 13);
    return;
  }
  // Header, detail and footer share the height left by the three bars: the header and the
  // footer a fifth each, the detail the rest. A canvas lower than the bars gives them none.
  const int free = std::max(h - 3 * kBar, 0);
  // The detail takes the rounding remainder. With h = 445, free is 400, a 80 and d 240: the bars
  // start at 80, 335 and 430, and the controls run from -1 to 81, 94 to 336 and 349 to 431. The
  // controls overlap the neighbouring bars by one pixel to hide their borders there.
  const int a = free / 5, d = free - 2 * a;
  Bar(context, GV_RTE_DETAIL, a + d + kBar, w, 3959);
  Place(rich->windows[GV_RTE_DETAIL], a + 14, w, d + 2);
  Bar(context, GV_RTE_HEADER, a, w, 3957);
  Place(rich->windows[GV_RTE_HEADER], -1, w, a + 2);
  Bar(context, GV_RTE_FOOTER, h - kBar, w, 3961);
  Place(rich->windows[GV_RTE_FOOTER], h - a - 16, w, a + 2);
}

HWND pgvRichTextControl(GvPainterContext* context, int band) {
  GvRichTextSettings* rich = pgvRichTextSettings(context);
  if (!rich || band < 0 || band > 2) return nullptr;
  HWND control = rich->windows[band];
  return control && IsWindow(control) ? control : nullptr;
}

// The text comes from the context's pool and belongs to the caller. An empty control gives an
// empty string; null means there was no live control or no memory.
wchar_t* pgvRichTextControlText(GvPainterContext* context, HWND control) {
  if (!context || !control || !IsWindow(control)) return nullptr;
  const LRESULT length = SendMessageW(control, KXRTC_MSG_GET_TEXT_LENGTH, 0, 0);
  // Counts characters with the terminator: a length of 10 gives 11 characters, allocated as 22
  // bytes. A negative length is treated as 0.
  const size_t size = static_cast<size_t>(length > 0 ? length : 0) + 1;
  auto* text = static_cast<wchar_t*>(KcPoolAlloc(context->pool, size * sizeof(wchar_t), context->subPool));
  if (!text) return nullptr;
  text[0] = L'\0';
  if (length > 0) {
    SendMessageW(control, KXRTC_MSG_GET_TEXT, size, reinterpret_cast<LPARAM>(text));
    text[size - 1] = L'\0';
  }
  return text;
}

int pgvRichTextBandAt(GvPainterContext* context, POINT point) {
  GvRichTextSettings* rich = pgvRichTextSettings(context);
  if (!rich) return -1;
  for (int band = 0; band < 3; ++band) {
    HWND control = rich->windows[band];
    if (!control || !IsWindow(control)) continue;
    RECT rect{};
    GetWindowRect(control, &rect);
    // The point is in canvas coordinates and the window rectangle in screen coordinates, so its
    // two corners are mapped first. A point on a label bar, outside the controls, gives -1.
    MapWindowPoints(nullptr, context->canvas, reinterpret_cast<POINT*>(&rect), 2);
    if (PtInRect(&rect, point)) return band;
  }
  return -1;
}

int pgvActivateRichTextControl(GvPainterContext* context, int band) {
  HWND control = pgvRichTextControl(context, band);
  if (!control) return 0;
  // Just records the control as active; neither the focus nor the other controls change here.
  SetPropW(context->canvas, kActive, control);
  return 1;
}

extern "C" int32_t __stdcall PGV_RTE_UpdateHeaderFooter(GvPainterContext* painter, int32_t flag) {
  GvRichTextSettings* rich = pgvRichTextSettings(painter);
  if (!rich) return 0;
  const int32_t on = flag ? 1 : 0;
  if (on == (rich->flags[kHeaderFooter] ? 1 : 0)) return rich->flags[kHeaderFooter];
  // Stored before the rebuild, which reads this flag to decide whether header and footer get
  // controls.
  rich->flags[kHeaderFooter] = on;
  // Every band's text as its control shows it now: a header and footer switched off and on
  // again come back with their edits.
  for (int band = 0; band < 3; ++band) {
    HWND control = pgvRichTextControl(painter, band);
    // When the switch goes on, header and footer have no controls yet and keep the texts saved
    // earlier. When it goes off, their controls still exist and are read here, before the rebuild
    // destroys them.
    if (!control) continue;
    wchar_t* text = pgvRichTextControlText(painter, control);
    if (!text) continue;
    Free(painter, rich->bandTexts[band]);
    // Ownership moves to the settings without another copy, since the text already comes from the
    // same pool that Free releases to.
    rich->bandTexts[band] = text;
  }
  painter->modified = 1;
  return pgvCreateRichTextControls(painter, nullptr);
}
