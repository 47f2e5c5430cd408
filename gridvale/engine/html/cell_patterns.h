// The text of a table cell that is the same in every row but for a few places: the row
// number, the control's name and its value. A page writes the cell of such a control
// once through the element writer with a mark in each of those places, keeps the text
// between the marks, and fills in the places for every further row, without preparing
// the control's style or expanding its event sections again.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "kxcommon/kc_textbuf.h"

class GVCellPattern {
 public:
  // The places, each written as its mark (a private-use character no page text holds).
  enum Hole : int { kLiteral = -1, kRow = 0, kName = 1, kValue = 2, kHoleCount = 3 };
  static constexpr wchar_t kMarks[kHoleCount] = {L'\xE000', L'\xE001', L'\xE002'};
  // The marks as texts, to hand where a row number, name or value is written.
  static const wchar_t* MarkText(Hole hole);

  // Splits text written with the marks; false (and an empty pattern) when it holds a
  // character of the marks' range that is not one of them.
  bool Take(const wchar_t* text, int32_t length);
  bool Empty() const { return pieces_.empty(); }

  // The cell for one row after what `out` holds: the row's decimal digits, the name as
  // it stands (an attribute-safe name: see NameIsPlain), given in two parts that follow
  // each other (the second may be empty), and the value HTML-escaped as an attribute
  // value. False, with nothing written, without memory.
  bool Fill(GVTextBuffer* out, const wchar_t* row, int32_t rowLength, const wchar_t* name, int32_t nameLength,
            const wchar_t* nameEnd, int32_t nameEndLength, const wchar_t* value, int32_t valueLength) const;
  // True when escaping leaves the name as it is, so that it may stand raw in both the
  // event text and the NAME attribute.
  static bool NameIsPlain(const wchar_t* name, int32_t* length);

 private:
  struct Piece {
    int32_t start;
    int32_t length;
    int hole;
  };
  std::wstring text_;
  std::vector<Piece> pieces_;
  int32_t literalLength_ = 0;
  int32_t holeCounts_[kHoleCount] = {};
};
