// The display definition's format.
#include "graph/display_definition.h"

#include <windows.h>

#include <wchar.h>

#include "control/dialog_common.h"
#include "kxcommon/kc_format.h"

namespace {

void GV_THISCALL emptyHook(QFCPPMEM*) {}

constexpr int kCompiledUnits = 512;
constexpr int kDefaultFormatUnits = 32;
constexpr UINT kDefaultFormatId = 5191;

}  // namespace

const QFCPPDISPLAYDEF::Vtbl QFCPPDISPLAYDEF::kVtbl = {{emptyHook, QFCPPDISPLAYDEF::DeletingDestructor}};

const wchar_t* qfcppDefaultFormatText() {
  static wchar_t text[kDefaultFormatUnits] = {};
  static const bool loaded = [] {
    if (LoadStringW(gvDialogModule(), kDefaultFormatId, text, kDefaultFormatUnits) <= 0) text[0] = 0;
    return true;
  }();
  (void)loaded;
  return text;
}

bool qfcppFormatIs(const wchar_t* text, const wchar_t* keyword) { return text && _wcsicmp(text, keyword) == 0; }

QFCPPDISPLAYDEF::QFCPPDISPLAYDEF() noexcept
    : formatKind(1), formatText(*this, qfcppDefaultFormatText()), compiled(nullptr), formatColour(0) {
  vtbl = &kVtbl.base;
}

QFCPPDISPLAYDEF::QFCPPDISPLAYDEF(const QFCPPDISPLAYDEF& other) noexcept
    : QFCPPMEM(), formatKind(other.formatKind), formatText(*this, other.formatText.text), compiled(nullptr),
      formatColour(other.formatColour) {
  vtbl = &kVtbl.base;
}

void* GV_THISCALL QFCPPDISPLAYDEF::DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
  auto* definition = static_cast<QFCPPDISPLAYDEF*>(self);
  if (definition) {
    definition->DropCompiled();
    definition->formatText = static_cast<const wchar_t*>(nullptr);
  }
  return QFCPPMEM::Destroy(self, flags);
}

void QFCPPDISPLAYDEF::DropCompiled() {
  if (compiled) Free(compiled);
  compiled = nullptr;
}

int QFCPPDISPLAYDEF::SetFormat(const wchar_t* text, int32_t kind, int keep) {
  if (!text) return -1;
  DropCompiled();
  if (kind != 0) formatKind = kind;
  auto* buffer = static_cast<wchar_t*>(Alloc(kCompiledUnits * sizeof(wchar_t)));
  int status = -1;
  if (buffer) {
    switch (formatKind) {
      case 0:
      case 1: status = KcFormatCompileString(buffer, text, kCompiledUnits); break;
      case 2: status = KcFormatCompileNumber(buffer, text, kCompiledUnits); break;
      case 3:
      case 4:
      case 5: status = KcFormatCompileDateTime(buffer, text, kCompiledUnits); break;
      default: break;
    }
  }
  if (status != KC_FORMAT_OK) {
    if (buffer) Free(buffer);
    return -2;
  }
  compiled = buffer;
  if (keep && text != formatText.text) formatText = text;
  return 0;
}

const wchar_t* QFCPPDISPLAYDEF::CompiledFormat() {
  const wchar_t* text = formatText.Text();
  if (formatKind != 5 && qfcppFormatIs(text, L"[time]")) SetFormat(L"[General]", 0, 1);
  else if (formatKind == 5 && qfcppFormatIs(text, L"[general]")) SetFormat(L"[TIME]", 0, 1);
  if (!compiled) SetFormat(formatText.Text(), 0, 0);
  return compiled;
}
