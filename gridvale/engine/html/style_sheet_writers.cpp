#include "html/style_sheet_writers.h"

#include <windows.h>

#include <cwchar>
#include <initializer_list>
#include <new>

#include "core/instance.h"
#include "html/text_style.h"
#include "kxcommon/kc_serial.h"
#include "layout/colours.h"
#include "layout/paint_entry.h"
#include "core/units.h"
#include "model/gridvale.h"

namespace {

void Append(GVTextBuffer* out, const wchar_t* text) {
  if (text) KcTextBufAppend(out, text, -1);
}

void AppendFormat(GVTextBuffer* out, const wchar_t* format, long value) {
  wchar_t text[48];
  std::swprintf(text, 48, format, value);
  Append(out, text);
}

void RgbText(uint32_t rgb, wchar_t* out) {
  std::swprintf(out, 32, L"#%02lx%02lx%02lx", static_cast<unsigned long>(rgb & 0xFF),
                static_cast<unsigned long>((rgb >> 8) & 0xFF), static_cast<unsigned long>((rgb >> 16) & 0xFF));
}

// A stored style key: the registering style's id as "%8X", then the key text.
constexpr int kKeyPrefix = 8;
const wchar_t* StoredKeyText(const void* entry) { return static_cast<const wchar_t*>(entry) + kKeyPrefix; }

struct SystemKeyword {
  uint32_t color;
  const wchar_t* name;
};
constexpr SystemKeyword kSystemKeywords[] = {
    {0x2000000, L"windowtext"},      {0x4000000, L"buttonface"},
    {0x8000000, L"scrollbar"},       {0x8000004, L"menu"},
    {0x8000006, L"windowframe"},     {0x8000007, L"menutext"},
    {0x800000A, L"activeborder"},    {0x800000B, L"inactiveborder"},
    {0x800000D, L"highlight"},       {0x800000E, L"highlighttext"},
    {0x8000010, L"buttonshadow"},    {0x8000012, L"buttontext"},
    {0x8000014, L"buttonhighlight"}, {0x10000000, L"appworkspace"},
    {0x40000000, L"window"},
};

constexpr const wchar_t* kCursors[] = {
    L"all-scroll", L"col-resize", L"crosshair",     L"default",   L"hand",     L"help",
    L"move",       L"no-drop",    L"not-allowed",   L"pointer",   L"progress", L"row-resize",
    L"text",       L"url",        L"vertical-text", L"wait",      L"n-resize", L"ne-resize",
    L"nw-resize",  L"s-resize",   L"se-resize",     L"sw-resize", L"e-resize", L"w-resize",
};

constexpr const wchar_t* kOverflow[] = {
    nullptr,
    L";OVERFLOW:scroll",
    L";OVERFLOW:hidden",
    L";OVERFLOW:auto",
    L";OVERFLOW-X:scroll;OVERFLOW-Y:hidden",
    L";OVERFLOW-X:hidden;OVERFLOW-Y:scroll",
};

}  // namespace

void GVHTMLFormatLength(long value, int units, wchar_t* out) {
  if (units == 1) {
    std::swprintf(out, 32, L"%ldpx", value);
    return;
  }
  wchar_t digits[24];
  std::swprintf(digits, 24, L"%04ld", value);
  const size_t length = std::wcslen(digits);
  std::swprintf(out, 32, L"%.*ls.%lsin", static_cast<int>(length - 3), digits, digits + length - 3);
}

uint32_t GVHTMLResolveColor(uint32_t color) {
  if (color & (0x40000000 | 0x2000000)) return GetSysColor((color & 0x40000000) ? COLOR_WINDOW : COLOR_WINDOWTEXT);
  if (color & (0x10000000 | 0x4000000)) return GetSysColor((color & 0x10000000) ? COLOR_APPWORKSPACE : COLOR_BTNFACE);
  if (color & 0x8000000) {
    const uint32_t index = color & 0xFFFFFF;
    if (index == 128) return RGB(0, 0, 255);
    if (index == 129) return RGB(255, 0, 0);
    if (index == 130 || index == 131) return RGB(128, 0, 128);
    if (index >= 128) return RGB(255, 255, 255);
    return GetSysColor(static_cast<int>(index));
  }
  return color & 0xFFFFFF;
}

// --- GVHTML32WithStyleSheet ---

GVHTML32WithStyleSheet::GVHTML32WithStyleSheet(GVInstance* instance_, const wchar_t* objectName_, int msie_,
                                               int netscape_, int gridStyle_)
    : GVHTML32(msie_, netscape_, gridStyle_), instance(instance_) {
  const wchar_t* name = objectName_ && objectName_[0] ? objectName_ : L"htmlgv";
  const size_t length = std::wcslen(name);
  objectName = new (std::nothrow) wchar_t[length + 1];
  if (objectName) std::wmemcpy(objectName, name, length + 1);
  if (instance) styleKeys = KcHashCreate(257, StoredKeyText, KC_HASH_EXACT, 0, instance->pool, instance->subPool);
  Append(&styleSheet, L"<STYLE ID=\"");
  gvHtmlAppendAttribute(&styleSheet, objectName ? objectName : L"htmlgv");
  Append(&styleSheet, L"_stylesheet\" TYPE=\"text/css\">\r\n<!--\r\n");
}

GVHTML32WithStyleSheet::~GVHTML32WithStyleSheet() {
  if (styleKeys) {
    KcHashForEach(
        styleKeys,
        [](void*, void* key) {
          delete[] static_cast<wchar_t*>(key);
          return 1;
        },
        nullptr);
    KcHashDestroy(styleKeys);
  }
  KcTextBufFree(&styleSheet);
  delete[] objectName;
}

void GVHTML32WithStyleSheet::ColorText(int32_t color, wchar_t* out) {
  const uint32_t word = static_cast<uint32_t>(color);
  if (word < 0x1000000) {
    RgbText(word, out);
    return;
  }
  if (msie) {
    for (const SystemKeyword& k : kSystemKeywords) {
      if (k.color == word) {
        std::wcscpy(out, k.name);
        return;
      }
    }
  }
  RgbText(GVHTMLResolveColor(word), out);
}

void GVHTML32WithStyleSheet::SetClassName(GVTextStyle* style) {
  std::swprintf(style->className, GVTextStyle::kClassNameCapacity - 1, L"%ls%lX", objectName ? objectName : L"htmlgv",
                static_cast<unsigned long>(style->styleId));
  style->className[GVTextStyle::kClassNameCapacity - 2] = 0;
  for (wchar_t* p = style->className; *p; ++p)
    if (*p == L'_') *p = L'-';
}

void GVHTML32WithStyleSheet::RegisterStyleClass(GVTextStyle* style) {
  const size_t fontLength = std::wcslen(style->font);
  const size_t capacity = fontLength + 56;
  wchar_t* key = new (std::nothrow) wchar_t[capacity];
  if (!key) return;
  wchar_t* p = key;
  auto put = [&](const wchar_t* format, unsigned long value) {
    p += std::swprintf(p, capacity - (p - key), format, value);
  };
  put(L"%8lX", static_cast<unsigned long>(style->styleId));
  std::wmemcpy(p, style->font, fontLength);
  p += fontLength;
  *p++ = style->italic ? L'I' : L'N';
  *p++ = style->underline ? L'U' : L'N';
  *p++ = style->strikeout ? L'S' : L'N';
  *p++ = style->transparent ? L'T' : L'O';
  *p++ = style->hidden ? L'H' : L'V';
  for (int16_t code : {style->alignment, style->borderStyle, static_cast<int16_t>(style->borderWidthKind),
                       static_cast<int16_t>(style->overflow), static_cast<int16_t>(style->wordBreak)})
    *p++ = static_cast<wchar_t>(48 + code);
  put(L"%04lX", static_cast<uint16_t>(style->fontWeight));
  put(L"%08lX", static_cast<unsigned long>(static_cast<uint32_t>(style->textColor)));
  put(L"%08lX", static_cast<unsigned long>(static_cast<uint32_t>(style->backColor)));
  put(L"%08lX", static_cast<unsigned long>(static_cast<uint32_t>(style->borderWidth)));
  *p++ = static_cast<wchar_t>(48 + style->cursor);
  put(L"%08lX", static_cast<unsigned long>(static_cast<uint32_t>(style->borderColor)));
  *p = 0;

  if (styleKeys) {
    if (auto* found = static_cast<const wchar_t*>(KcHashFind(styleKeys, key + kKeyPrefix))) {
      // The element shares the class of the first equal style.
      wchar_t prefix[kKeyPrefix + 1];
      std::wmemcpy(prefix, found, kKeyPrefix);
      prefix[kKeyPrefix] = 0;
      style->styleId = static_cast<int32_t>(std::wcstoul(prefix, nullptr, 16));
      SetClassName(style);
      delete[] key;
      return;
    }
    if (KcHashInsert(styleKeys, key) != 1) {
      delete[] key;
      key = nullptr;
    }
  } else {
    delete[] key;
    key = nullptr;
  }
  SetClassName(style);
  AppendRule(style);
}

void GVHTML32WithStyleSheet::AppendRule(GVTextStyle* style) {
  GVTextBuffer* out = &styleSheet;
  wchar_t color[32];
  Append(out, L".");
  Append(out, style->className);
  Append(out, L"{");
  // Background.
  if (style->transparent) {
    if (msie) Append(out, L";background-color:transparent");
  } else if (style->backColor != -1) {
    ColorText(style->backColor, color);
    Append(out, L";background-color:");
    Append(out, color);
    if (!style->widthGiven) Append(out, L"; width:100%");
  }
  if (style->overflow >= 1 && style->overflow <= 5) Append(out, kOverflow[style->overflow]);
  // Font.
  if (style->font[0]) {
    if (style->textColor != -1) {
      ColorText(style->textColor, color);
      Append(out, L";COLOR:");
      Append(out, color);
    }
    if (netscape) {
      if (const wchar_t* blank = std::wcschr(style->font, L' ')) {
        Append(out, L";font-size:");
        KcTextBufAppend(out, style->font, static_cast<int>(blank - style->font));
        Append(out, L";font-family:");
        Append(out, blank + 1);
      }
    } else {
      Append(out, L";FONT:");
      Append(out, style->font);
    }
    Append(out, style->italic ? L";FONT-STYLE:italic" : L";FONT-STYLE:normal");
    Append(out, style->fontWeight < 501 ? L";FONT-WEIGHT:normal" : L";FONT-WEIGHT:bold");
    if (style->underline) Append(out, L";TEXT-DECORATION:underline");
    if (style->strikeout) Append(out, L";TEXT-DECORATION:line-through");
    if (!style->underline && !style->strikeout) Append(out, L";TEXT-DECORATION:none");
    if (!style->rtl) {
      Append(out, style->alignment == 1   ? L";TEXT-ALIGN:right"
                  : style->alignment == 2 ? L";TEXT-ALIGN:center"
                                          : L";TEXT-ALIGN:left");
      Append(out, L";padding:0px");
    }
    if (style->wordBreak == 1) Append(out, L";WORD-BREAK:break-all");
    if (style->wordBreak == 2) Append(out, L";WORD-BREAK:keep-all");
    if (std::wcscmp(style->font, L"DUMMY") == 0) Append(out, L";FONT-SIZE:0;LINE-HEIGHT:0");
  } else if (style->colorWithoutFont) {
    ColorText(style->textColor, color);
    Append(out, L";COLOR:");
    Append(out, color);
  }
  // Border.
  if (style->borderStyle >= 0 && style->borderStyle <= 10) {
    switch (style->borderStyle) {
      case 0:
        Append(out, L";BORDER-STYLE:none");
        break;
      case 1:
      case 10:
        Append(out, L";BORDER-STYLE:groove");
        break;
      case 2:
        Append(out, L";BORDER-STYLE:solid");
        break;
      case 3:
        Append(out, L";BORDER-STYLE:double");
        break;
      case 4:
        Append(out, L";BORDER-STYLE:none none solid");
        break;
      case 5:
      case 8:
        if (controlsAsKxStyle && style->borderWidth < 0 && style->borderColor < 0) {
          Append(out, L";BORDER-STYLE:solid");
          style->borderWidth = 1;
          style->borderColor = 0xDF967A;
        } else {
          Append(out, L";BORDER-STYLE:inset");
        }
        break;
      case 6:
      case 7:
        Append(out, L";BORDER-STYLE:outset");
        break;
      case 9:
        Append(out, L";BORDER-STYLE:ridge");
        break;
    }
    if (style->borderStyle != 0) {
      if (style->borderWidth < 0) {
        static constexpr const wchar_t* kWidths[] = {L";BORDER-WIDTH:medium", L";BORDER-WIDTH:thin",
                                                     L";BORDER-WIDTH:thick"};
        if (style->borderWidthKind >= 0 && style->borderWidthKind <= 2) Append(out, kWidths[style->borderWidthKind]);
      } else {
        AppendFormat(out, L";BORDER-WIDTH:%ldpx", style->borderWidth);
      }
      if (style->borderColor >= 0) {
        ColorText(style->borderColor, color);
        Append(out, L";BORDER-COLOR:");
        Append(out, color);
      }
    }
  }
  if (style->hidden) Append(out, L";VISIBILITY:hidden");
  if (style->cursor >= 1 && style->cursor <= 24) {
    Append(out, L";cursor:");
    Append(out, kCursors[style->cursor - 1]);
  }
  Append(out, L"}\r\n");
}

void GVHTML32WithStyleSheet::StyleAttributes(GVTextStyle* style, int withTabIndex, int noClass) {
  if (noClass || !style) return;
  RegisterStyleClass(style);
  if (style->className[0]) {
    Append(&body, L" CLASS=");
    Append(&body, style->className);
  }
  if (style->rtl) Append(&body, L" DIR=RTL");
  if (withTabIndex && style->tabIndex != -1) {
    const long index = style->tabIndex == 32765 || style->tabIndex == 32766 ? -style->tabIndex : style->tabIndex;
    AppendFormat(&body, L" TABINDEX=%ld", index);
  }
}

void GVHTML32WithStyleSheet::Finish(GVTextBuffer* out) {
  if (!out) return;
  if (scriptSink) {
    const wchar_t* rules = styleSheet.text ? std::wcsstr(styleSheet.text, L"<!--") : nullptr;
    scriptSink(nullptr, GV_SCRIPT_SINK_STYLES, rules ? rules + 4 : nullptr);
  }
  Append(&styleSheet, L"-->\r\n</STYLE>\r\n");
  KcTextBufAppendBuf(out, &styleSheet);
  Append(out, L"\r\n");
  GVHTML32::Finish(out);
}

// --- GVHTML40 ---

GVHTML40::GVHTML40(GVInstance* instance_, const wchar_t* objectName_, int msie_, int netscape_, int gridStyle_)
    : GVHTML32WithStyleSheet(instance_, objectName_, msie_, netscape_, gridStyle_) {
  UseMilliInchResolution();
  if (instance && instance->report) gvInvalidateObjectAttrs(instance->report);
}

GVHTML40::~GVHTML40() {
  RestoreResolution();
  if (instance && instance->report) gvInvalidateObjectAttrs(instance->report);
}

void GVHTML40::UseMilliInchResolution() {
  if (instance) gvUseResolution(instance, 1000, savedResolution);
}

void GVHTML40::RestoreResolution() {
  if (!instance || savedResolution[0] == -1) return;
  gvRestoreResolution(instance, savedResolution);
}

void GVHTML40::IdAttribute(const wchar_t* id) {
  if (!id || OldNetscape()) return;
  WriteAttr(L" ID=\"", id, L"\"");
}

void GVHTML40::WritePositionPart(GVTextBuffer* out, const GVTextStyle* style) {
  const bool located = instance && instance->report && instance->report->HasResourceLocator();
  if (!located && gridStyle) return;
  const int units = instance ? instance->units : 1;
  wchar_t length[32];
  Append(out, style->absolute ? L"position:absolute" : L"position:relative");
  if (style->x != -1) {
    GVHTMLFormatLength(style->x, units, length);
    Append(out, style->rtl ? L"; right:" : L"; left:");
    Append(out, length);
  }
  if (style->y != -1) {
    GVHTMLFormatLength(style->y, units, length);
    Append(out, L"; top:");
    Append(out, length);
  }
  if (style->zIndex != 0) AppendFormat(out, L"; z-index:%ld", style->zIndex);
}

void GVHTML40::WriteSizePart(GVTextBuffer* out, const GVTextStyle* style) {
  const int units = instance ? instance->units : 1;
  wchar_t length[32];
  if (style->width != -1) {
    if (style->widthInPercent) {
      AppendFormat(out, L"; width:%ld%%", style->width);
    } else {
      GVHTMLFormatLength(style->width, units, length);
      Append(out, L"; width:");
      Append(out, length);
    }
  }
  if (style->height != -1) {
    GVHTMLFormatLength(style->height, units, length);
    Append(out, L"; height:");
    Append(out, length);
  }
  if (style->borderCollapse) Append(out, L"; border-collapse:collapse");
}

void GVHTML40::StyleAttributes(GVTextStyle* style, int withTabIndex, int noClass) {
  if (!style) return;
  if (style->width != -1) style->widthGiven = 1;
  GVHTML32WithStyleSheet::StyleAttributes(style, withTabIndex, noClass);
  if (OldNetscape()) {
    wchar_t layer[32];
    std::swprintf(layer, 32, L"layer%lX", static_cast<unsigned long>(KcNextSerial()));
    Append(&styleSheet, L"#");
    Append(&styleSheet, layer);
    Append(&styleSheet, L" {");
    WritePositionPart(&styleSheet, style);
    if (style->transparent && instance && (instance->background.color & 0xFF000000)) {
      wchar_t color[32];
      RgbText(gvResolveColor(instance->background.color), color);
      Append(&styleSheet, L"; background-color:");
      Append(&styleSheet, color);
    }
    WriteSizePart(&styleSheet, style);
    Append(&styleSheet, L"}\r\n");
    Append(&body, L" ID=");
    Append(&body, layer);
  } else {
    Append(&body, L" STYLE=\"");
    WritePositionPart(&body, style);
    WriteSizePart(&body, style);
    Append(&body, extraInlineStyle_);
    Append(&body, L"\"");
  }
  if (withTabIndex && (style->readOnly || style->tabIndex == 32766) && !readOnlyWritten_) Append(&body, L" READONLY");
}

void GVHTML40::PushButton(const wchar_t* name, const wchar_t* text, const wchar_t* picture, const wchar_t* events,
                          GVTextStyle* style, const wchar_t* attrs) {
  WriteAttr(L"<BUTTON TYPE=\"button\" NAME=\"", name, L"\" ");
  AppendAttributes(attrs);
  WriteAttr(L" TITLE=\"", text, L"\"");
  if (style && !OldNetscape()) {
    if (!style->transparent && style->backColor == static_cast<int32_t>(GetSysColor(COLOR_BTNFACE)))
      style->backColor = -1;
    StyleAttributes(style, 1, 0);
  }
  if (style && !style->enabled && !WriteDisabled()) events = nullptr;
  AppendAttributes(events);
  Append(&body, L">");
  if (style) {
    GVTextStyle content = *style;
    content.styleId = static_cast<int32_t>(KcNextSerial());
    // Screen pixels in the page's thousandths of an inch.
    auto pixels = [this](int32_t count) {
      if (!instance) return count;
      RestoreResolution();
      const int32_t units = gvPixelsToUnitsY(instance, count);
      UseMilliInchResolution();
      return gvUnitsToPixelsY(instance, units);
    };
    if (msie) {
      content.x = content.y = 0;
    } else {
      const int32_t two = pixels(2);
      content.x += two;
      content.y += two;
    }
    const int32_t five = pixels(5);
    content.width -= five;
    content.height -= five;
    content.cursor = 10;
    content.transparent = 1;
    content.absolute = 0;
    if (picture) Image(picture, nullptr, -1, -1, nullptr, &content, 0);
  }
  Append(&body, L"</BUTTON>");
}

void GVHTML40::CalendarFrame(GVTextBuffer* out, const wchar_t* name) {
  if (!out) return;
  Append(out,
         L"<iframe src=\"javascript:false;\" style=\"display:none;position:absolute;width:172px;"
         L"height:182px;z-index:32767;\" id=\"");
  gvHtmlAppendAttribute(out, name ? name : L"htmlgv");
  Append(out,
         L"_calFrame\" marginheight=\"0\" marginwidth=\"0\" noresize frameborder=\"0\" "
         L"scrolling=\"no\" onblur=\"{this.style.display='none';}\"></iframe>\r\n");
}

void GVHTML40::BeginFieldSet(const wchar_t* attrs, GVTextStyle* style, const wchar_t* id) {
  WriteBlockStart(L"<FIELDSET", attrs, style, id);
}

void GVHTML40::EndFieldSet() { Append(&body, L"</FIELDSET>\r\n"); }

void GVHTML40::BeginLegend(const wchar_t* attrs, GVTextStyle* style, const wchar_t* id) {
  WriteBlockStart(L"<LEGEND", attrs, style, id);
}

void GVHTML40::EndLegend() { Append(&body, L"</LEGEND>\r\n"); }

void GVHTML40::BeginLabel(const wchar_t* forName, const wchar_t* attrs, GVTextStyle* style, const wchar_t* events,
                          const wchar_t* id) {
  Append(&body, L"<LABEL");
  IdAttribute(id);
  if (!OldNetscape()) WriteAttr(L" for=\"", forName, L"\"");
  if (style) StyleAttributes(style, 0, 0);
  AppendAttributes(attrs);
  AppendSpaced(events);
  Append(&body, L">");
}

void GVHTML40::EndLabel() { Append(&body, L"</LABEL>"); }
