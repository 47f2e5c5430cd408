// The display definition of a graph text or value: font, alignment, autosize, the
// display format (text, kind and the compiled form), the colour that the last
// formatting chose, and the display expression the graph evaluates for the text.
// Its colours come from the draw context of its drawable base (none for a value's
// own plain definition).
//
// New definitions take the process defaults: the font (face string 5192 "Tahoma",
// or key "FontName" of section "Graph" in the settings file), left alignment, anchor 1,
// autosize on and the format text string 5191 ("[General]").
#pragma once

#include <windows.h>

#include <stdint.h>

#include "graph/drawing_kernel.h"
#include "graph/graph_string.h"

#pragma pack(push, 1)
// The display attributes exchanged with the handle interface and the graph model.
struct QFCPPDISPLAYSETTINGS {
  uint8_t unused[8];
  uint32_t textColour;
  uint32_t backColour;
  int16_t pattern;
  int32_t autosize;
  int32_t alignment;  // 1 centre, 2 right, else left
  LOGFONTW font;
  const wchar_t* format;
  const wchar_t* expression;
};
#pragma pack(pop)
static_assert(sizeof(LOGFONTW) == 92 && sizeof(QFCPPDISPLAYSETTINGS) == 126,
              "the display settings record holds 126 bytes");

// The saved state of one text, fill or line operation.
struct QFCPPDISPLAYWORK {
  HFONT font;
  HGDIOBJ previousFont;
  COLORREF previousText;
  COLORREF previousBack;
  int16_t previousMode;
  int16_t previousAlign;
  HGDIOBJ previousBrush;
  HGDIOBJ previousPen;
};

class QFCPPDISPLAYDEF : public QFCPPDRAWABLE {
 public:
  // The process defaults without a draw context; format kind 1.
  QFCPPDISPLAYDEF() noexcept;
  // The process defaults sharing `context` (of `root`'s tree); a font record replaces the default font.
  QFCPPDISPLAYDEF(QFCPPDRAWROOT* root, QFCPPDRAWCONTEXT* context, const LOGFONTW* font = nullptr) noexcept;
  // Alignment, anchor, autosize, font, kind, colour, format text and expression of the
  // other, sharing its draw context; the compiled format starts empty.
  QFCPPDISPLAYDEF(const QFCPPDISPLAYDEF& other) noexcept;
  // The same onto another draw context (null: the other's).
  QFCPPDISPLAYDEF(const QFCPPDISPLAYDEF& other, QFCPPDRAWROOT* root, QFCPPDRAWCONTEXT* context) noexcept;
  QFCPPDISPLAYDEF& operator=(const QFCPPDISPLAYDEF&) = delete;

  // Compiles `text` for `kind` (0 keeps the definition's kind): 0; -1 for a null text,
  // -2 when it does not compile (no compiled format is kept, the text stays). With
  // `keep` the text also becomes the definition's format text.
  int SetFormat(const wchar_t* text, int32_t kind, int keep);
  // The compiled format, compiled now when there is none; null when it does not compile.
  // "[TIME]" outside kind 5 becomes "[General]" and "[General]" in kind 5 "[TIME]".
  const wchar_t* CompiledFormat();
  const wchar_t* FormatText() { return formatText.Text(); }
  // 1 when the text compiles for the kind (0: the definition's); the definition is unchanged.
  int ValidateFormat(const wchar_t* text, int32_t kind);
  // -1 null, 1 the same text object, else 0 after copying.
  int SetExpression(const wchar_t* text);
  const wchar_t* Expression() { return expression.Text(); }
  int32_t Export(QFCPPDISPLAYSETTINGS* record);
  int32_t Import(const QFCPPDISPLAYSETTINGS* record, int32_t kind);
  void SetFont(const LOGFONTW* record);
  int16_t FontHeight() const { return static_cast<int16_t>(fontRecord.lfHeight); }
  void SetFontHeight(int16_t height) { fontRecord.lfHeight = height; }
  // The colours of the draw context (resolved), 0 without one.
  uint32_t TextColour() const;
  uint32_t BackColour() const;

  static const QFCPPDRAWABLEVtbl kVtbl;

  int32_t horizontalAlign;
  int32_t verticalAnchor;
  int32_t autosize;
  LOGFONTW* font;
  LOGFONTW fontRecord;
  int32_t formatKind;
  QFCPPSTRING formatText;
  QFCPPSTRING expression;
  wchar_t* compiled;
  uint32_t formatColour;
  QFCPPDISPLAYWORK* work;

 private:
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
  static int32_t GV_THISCALL KindCode(const QFCPPDRAWABLE* self);
  void TakeDefaults(const LOGFONTW* font);
  void CopyFrom(const QFCPPDISPLAYDEF& other);
  void DropCompiled();
};

// The process defaults behind new definitions, loaded on first use.
struct QFCPPDISPLAYDEFAULTS {
  LOGFONTW font;
  wchar_t formatText[32];
  int32_t horizontalAlign;
  int32_t verticalAnchor;
  int32_t autosize;
};
QFCPPDISPLAYDEFAULTS* qfcppDisplayDefaults();
// Reads the settings again (the face name may have changed).
void qfcppReloadDisplayDefaults();
// The default font height a graph sets before it draws: (low 16 bits of its height) / 20.
void qfcppSetDefaultFontHeight(int32_t graphHeight);
void qfcppSetDefaultAlignment(int32_t horizontal, int32_t anchor);
void qfcppSetDefaultAutosize(int32_t autosize);
void qfcppSetDefaultFont(const LOGFONTW* font);
// At most 31 units are kept.
void qfcppSetDefaultFormatText(const wchar_t* text);

// The process default format text (string 5191), loaded once; empty when the string
// table lacks it.
const wchar_t* qfcppDefaultFormatText();
// Case-insensitive comparison of a format text with a keyword such as "[general]".
bool qfcppFormatIs(const wchar_t* text, const wchar_t* keyword);
