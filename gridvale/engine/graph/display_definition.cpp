// The display definition's format.
#include "graph/display_definition.h"

#include <windows.h>

#include <wchar.h>

#include "control/dialog_common.h"
#include "kxcommon/kc_format.h"
#include "kxcommon/kc_profile.h"

namespace {

// Holds how a graph text or value is displayed and turns its format text into a compiled form. One
// process-wide record of defaults is filled on first use, and constructors take their starting
// values from it or from another definition. The compiled buffer is a cache owned by a single
// definition: SetFormat replaces it, CompiledFormat fills it on demand and the destructor frees
// it. Export and Import exchange the settings through a flat record, and Import replaces a shared
// draw context with an own copy before it changes colours.
void GV_THISCALL emptyHook(QFCPPMEM*) {}

// Shared by SetFormat and ValidateFormat, so a text is checked against the same room it later
// compiles into.
constexpr int kCompiledUnits = 512;
// Must match the length of formatText in QFCPPDISPLAYDEFAULTS: 31 units and the terminator.
constexpr int kDefaultFormatUnits = 32;
constexpr UINT kDefaultFormatId = 5191;
constexpr UINT kDefaultFaceId = 5192;

}  // namespace

const QFCPPDRAWABLEVtbl QFCPPDISPLAYDEF::kVtbl = {{emptyHook, QFCPPDISPLAYDEF::DeletingDestructor},
                                                  QFCPPDISPLAYDEF::KindCode};

const wchar_t* qfcppDefaultFormatText() { return qfcppDisplayDefaults()->formatText; }

bool qfcppFormatIs(const wchar_t* text, const wchar_t* keyword) { return text && _wcsicmp(text, keyword) == 0; }

namespace {

QFCPPDISPLAYDEFAULTS gDefaults;
bool gDefaultsLoaded = false;

void loadDefaults() {
  QFCPPDISPLAYDEFAULTS& d = gDefaults;
  // Clearing the record first means that a reload also drops whatever the qfcppSetDefault
  // functions had stored.
  d = QFCPPDISPLAYDEFAULTS{};
  d.font.lfWeight = FW_NORMAL;
  d.font.lfOutPrecision = 3;
  d.font.lfClipPrecision = 0x30;
  d.font.lfQuality = 2;
  d.font.lfPitchAndFamily = 0x26;
  if (LoadStringW(gvDialogModule(), kDefaultFaceId, d.font.lfFaceName, LF_FACESIZE) <= 0) d.font.lfFaceName[0] = 0;
  wchar_t face[LF_FACESIZE] = {};
  // A face name from the settings overrides the resource string; an empty or absent key leaves the
  // string in place.
  if (KcProfileGetString(L"Graph", L"FontName", L"", face, LF_FACESIZE) > 0) wcscpy_s(d.font.lfFaceName, face);
  if (LoadStringW(gvDialogModule(), kDefaultFormatId, d.formatText, kDefaultFormatUnits) <= 0) d.formatText[0] = 0;
  d.horizontalAlign = 0;
  d.verticalAnchor = 1;
  d.autosize = 1;
  gDefaultsLoaded = true;
}

}  // namespace

QFCPPDISPLAYDEFAULTS* qfcppDisplayDefaults() {
  if (!gDefaultsLoaded) loadDefaults();
  return &gDefaults;
}

void qfcppReloadDisplayDefaults() { loadDefaults(); }

void qfcppSetDefaultFontHeight(int32_t graphHeight) {
  // Only the low 16 bits count: 400 gives 20, and so does 65936 (65536 + 400).
  qfcppDisplayDefaults()->font.lfHeight = static_cast<uint16_t>(graphHeight) / 20;
}

void qfcppSetDefaultAlignment(int32_t horizontal, int32_t anchor) {
  // This call loads the defaults if needed, which makes the direct write to gDefaults below valid.
  // Without it, a later first load would overwrite the anchor.
  qfcppDisplayDefaults()->horizontalAlign = horizontal;
  gDefaults.verticalAnchor = anchor;
}

void qfcppSetDefaultAutosize(int32_t autosize) { qfcppDisplayDefaults()->autosize = autosize; }

void qfcppSetDefaultFont(const LOGFONTW* font) {
  if (font) qfcppDisplayDefaults()->font = *font;
}

void qfcppSetDefaultFormatText(const wchar_t* text) {
  // _TRUNCATE cuts a long text to fit instead of treating it as an invalid argument.
  if (text) wcsncpy_s(qfcppDisplayDefaults()->formatText, text, _TRUNCATE);
}

QFCPPDISPLAYDEF::QFCPPDISPLAYDEF() noexcept
    : QFCPPDRAWABLE(nullptr, nullptr),
      formatKind(1),
      formatText(*this, qfcppDefaultFormatText()),
      expression(*this, nullptr),
      compiled(nullptr),
      formatColour(0),
      work(nullptr) {
  vtbl = &kVtbl.base;
  TakeDefaults(nullptr);
}

QFCPPDISPLAYDEF::QFCPPDISPLAYDEF(QFCPPDRAWROOT* tree, QFCPPDRAWCONTEXT* shared, const LOGFONTW* fontRecord) noexcept
    : QFCPPDRAWABLE(tree, shared),
      formatKind(1),
      formatText(*this, qfcppDefaultFormatText()),
      expression(*this, nullptr),
      compiled(nullptr),
      formatColour(0),
      work(nullptr) {
  vtbl = &kVtbl.base;
  TakeDefaults(fontRecord);
}

QFCPPDISPLAYDEF::QFCPPDISPLAYDEF(const QFCPPDISPLAYDEF& other) noexcept
    : QFCPPDRAWABLE(other.root, other.context),
      formatKind(other.formatKind),
      formatText(*this, other.formatText.text),
      expression(*this, other.expression.text),
      compiled(nullptr),
      formatColour(other.formatColour),
      work(nullptr) {
  vtbl = &kVtbl.base;
  CopyFrom(other);
}

QFCPPDISPLAYDEF::QFCPPDISPLAYDEF(const QFCPPDISPLAYDEF& other, QFCPPDRAWROOT* tree, QFCPPDRAWCONTEXT* shared) noexcept
    : QFCPPDRAWABLE(tree ? tree : other.root, shared ? shared : other.context),
      formatKind(other.formatKind),
      formatText(*this, other.formatText.text),
      expression(*this, other.expression.text),
      compiled(nullptr),
      formatColour(other.formatColour),
      work(nullptr) {
  vtbl = &kVtbl.base;
  CopyFrom(other);
}

void QFCPPDISPLAYDEF::TakeDefaults(const LOGFONTW* fontSource) {
  const QFCPPDISPLAYDEFAULTS* d = qfcppDisplayDefaults();
  horizontalAlign = d->horizontalAlign;
  verticalAnchor = d->verticalAnchor;
  autosize = d->autosize;
  fontRecord = fontSource ? *fontSource : d->font;
  // Points into this object, so it has to be set for each new definition and never copied from
  // another one.
  font = &fontRecord;
}

void QFCPPDISPLAYDEF::CopyFrom(const QFCPPDISPLAYDEF& other) {
  horizontalAlign = other.horizontalAlign;
  verticalAnchor = other.verticalAnchor;
  autosize = other.autosize;
  fontRecord = other.fontRecord;
  font = &fontRecord;
}

int32_t GV_THISCALL QFCPPDISPLAYDEF::KindCode(const QFCPPDRAWABLE*) { return QFCPP_PART_DISPLAY; }

void* GV_THISCALL QFCPPDISPLAYDEF::DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
  auto* definition = static_cast<QFCPPDISPLAYDEF*>(self);
  if (definition) {
    // The buffer and both texts are released while the object is still whole; the base Destroy
    // comes last.
    definition->DropCompiled();
    definition->formatText = static_cast<const wchar_t*>(nullptr);
    definition->expression = static_cast<const wchar_t*>(nullptr);
  }
  return QFCPPDRAWABLE::Destroy(self, flags);
}

void QFCPPDISPLAYDEF::DropCompiled() {
  if (compiled) Free(compiled);
  compiled = nullptr;
}

int QFCPPDISPLAYDEF::SetFormat(const wchar_t* text, int32_t kind, int keep) {
  if (!text) return -1;
  // Compares addresses, not characters: only the definition's own text with an unchanged kind and
  // a live buffer skips the work. An equal text stored elsewhere is compiled again.
  if (text == formatText.text && (kind == 0 || kind == formatKind) && compiled) return 1;
  DropCompiled();
  if (kind != 0) formatKind = kind;
  auto* buffer = static_cast<wchar_t*>(Alloc(kCompiledUnits * sizeof(wchar_t)));
  // Stays at failure when the allocation fails or the kind is outside 0 to 5.
  int status = -1;
  if (buffer) {
    switch (formatKind) {
      case 0:
      case 1:
        status = KcFormatCompileString(buffer, text, kCompiledUnits);
        break;
      case 2:
        status = KcFormatCompileNumber(buffer, text, kCompiledUnits);
        break;
      case 3:
      case 4:
      case 5:
        status = KcFormatCompileDateTime(buffer, text, kCompiledUnits);
        break;
      default:
        break;
    }
  }
  if (status != KC_FORMAT_OK) {
    if (buffer) Free(buffer);
    return -2;
  }
  compiled = buffer;
  // The address test keeps the string from being assigned from its own buffer.
  if (keep && text != formatText.text) formatText = text;
  return 0;
}

const wchar_t* QFCPPDISPLAYDEF::CompiledFormat() {
  const wchar_t* text = formatText.Text();
  // Keep is 1, so the stored text changes along with the compiled form. With kind 2 and "[Time]",
  // the text becomes "[General]" and is compiled as a number format; FormatText then returns
  // "[General]".
  if (formatKind != 5 && qfcppFormatIs(text, L"[time]")) SetFormat(L"[General]", 0, 1);
  else if (formatKind == 5 && qfcppFormatIs(text, L"[general]")) SetFormat(L"[TIME]", 0, 1);
  // Reads the text afresh, since a swap above may have replaced the string that the local pointer
  // refers to.
  if (!compiled) SetFormat(formatText.Text(), 0, 0);
  return compiled;
}

int QFCPPDISPLAYDEF::ValidateFormat(const wchar_t* text, int32_t kind) {
  if (!text) return 0;
  if (kind == 0) kind = formatKind;
  wchar_t buffer[kCompiledUnits];
  switch (kind) {
    case 0:
    case 1:
      return KcFormatCompileString(buffer, text, kCompiledUnits) == KC_FORMAT_OK;
    case 2:
      return KcFormatCompileNumber(buffer, text, kCompiledUnits) == KC_FORMAT_OK;
    case 3:
    case 4:
    case 5:
      return KcFormatCompileDateTime(buffer, text, kCompiledUnits) == KC_FORMAT_OK;
    default:
      return 0;
  }
}

int QFCPPDISPLAYDEF::SetExpression(const wchar_t* text) {
  if (!text) return -1;
  // Identity again, not content: an equal text at another address is stored and returns 0.
  if (text == expression.text) return 1;
  expression = text;
  return 0;
}

void QFCPPDISPLAYDEF::SetFont(const LOGFONTW* record) {
  if (record) fontRecord = *record;
  font = &fontRecord;
}

uint32_t QFCPPDISPLAYDEF::TextColour() const {
  return context ? qfcppResolveColour(context->Colour(QFCPP_FOREGROUND)) : 0;
}

uint32_t QFCPPDISPLAYDEF::BackColour() const {
  return context ? qfcppResolveColour(context->Colour(QFCPP_BACKGROUND)) : 0;
}

int32_t QFCPPDISPLAYDEF::Export(QFCPPDISPLAYSETTINGS* record) {
  if (!record) return -1;
  record->alignment = horizontalAlign;
  record->autosize = autosize;
  record->font = fontRecord;
  // With autosize on, the record reports height 0, while the definition's own fontRecord keeps its
  // height.
  if (autosize) record->font.lfHeight = 0;
  qfcppDisplayDefaults();
  // Both texts leave as pointers; the record has no room for the characters themselves.
  record->format = formatText.Text();
  record->expression = expression.Text();
  record->textColour = TextColour();
  record->backColour = BackColour();
  record->pattern = context ? static_cast<int16_t>(context->pattern) : 0;
  return 0;
}

int32_t QFCPPDISPLAYDEF::Import(const QFCPPDISPLAYSETTINGS* record, int32_t kind) {
  if (!record) return -1;
  // Values other than 1 and 2 fall back to left: 3 becomes 0.
  horizontalAlign = record->alignment == 1 || record->alignment == 2 ? record->alignment : 0;
  autosize = record->autosize;
  SetFont(&record->font);
  if (record->format) SetFormat(record->format, kind, 1);
  if (record->expression && !(expression == record->expression)) expression = record->expression;
  if (context) {
    // A context not owned here may serve other drawables, so it is copied before the colours are
    // written. Setting ownsContext makes a later Import write into the same copy instead of making
    // another.
    if (!ownsContext) {
      auto* own = new (this) QFCPPDRAWCONTEXT(*context, context->cache);
      if (own) {
        context = own;
        ownsContext = 1;
      }
    }
    context->SetColour(QFCPP_FOREGROUND, record->textColour);
    context->SetColour(QFCPP_BACKGROUND, record->backColour);
    // The cast undoes the sign of the 16-bit field: a stored -1 is passed on as 65535.
    context->SetPattern(static_cast<uint16_t>(record->pattern));
  }
  return 0;
}
