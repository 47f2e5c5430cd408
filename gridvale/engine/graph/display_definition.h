// The display definition of a graph value: its display format (text, kind and the
// compiled form) and the colour that the last formatting chose.
//
// This is the part of the definition that values format through; the font, alignment,
// draw context and display expression join it with the graph's text layer. The process
// default format text is string 5191 ("[General]").
#pragma once

#include <stdint.h>

#include "graph/graph_string.h"

class QFCPPDISPLAYDEF : public QFCPPMEM {
 public:
  struct Vtbl {
    QFCPPMEMVtbl base;
  };

  // Format kind 1 with the process default format text.
  QFCPPDISPLAYDEF() noexcept;
  // Kind, colour and format text of the other; the compiled format starts empty.
  QFCPPDISPLAYDEF(const QFCPPDISPLAYDEF& other) noexcept;
  QFCPPDISPLAYDEF& operator=(const QFCPPDISPLAYDEF&) = delete;

  // Compiles `text` for `kind` (0 keeps the definition's kind): 0; -1 for a null text,
  // -2 when it does not compile (no compiled format is kept, the text stays). With
  // `keep` the text also becomes the definition's format text.
  int SetFormat(const wchar_t* text, int32_t kind, int keep);
  // The compiled format, compiled now when there is none; null when it does not compile.
  // "[TIME]" outside kind 5 becomes "[General]" and "[General]" in kind 5 "[TIME]".
  const wchar_t* CompiledFormat();
  const wchar_t* FormatText() { return formatText.Text(); }

  static const Vtbl kVtbl;

  int32_t formatKind;
  QFCPPSTRING formatText;
  wchar_t* compiled;
  uint32_t formatColour;

 private:
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
  void DropCompiled();
};

// The process default format text (string 5191), loaded once; empty when the string
// table lacks it.
const wchar_t* qfcppDefaultFormatText();
// Case-insensitive comparison of a format text with a keyword such as "[general]".
bool qfcppFormatIs(const wchar_t* text, const wchar_t* keyword);
