// The two element writers with style sheets: GVHTML32WithStyleSheet turns each
// element's GVTextStyle into a CSS class (equal styles share one class, each class
// one rule of the STYLE block at the top of the page); GVHTML40 adds inline
// positions and sizes in inches or pixels, BUTTON, FIELDSET, LEGEND and LABEL, ID
// attributes, the hidden calendar frame, and keeps the instance in thousandths of
// an inch for its whole life.
#pragma once

#include <stdint.h>

#include "html/element_writer.h"
#include "kxcommon/kc_hash.h"

struct GVInstance;

// A length for a style: "%ldpx" for pixel reports (units 1), else the value as
// thousandths of an inch, "1.250in". `out` holds 32 characters.
void GVHTMLFormatLength(long value, int units, wchar_t* out);
// The RGB value of a report colour word, system and link colours resolved.
uint32_t GVHTMLResolveColor(uint32_t color);

class GVHTML32WithStyleSheet : public GVHTML32 {
 public:
  GVHTML32WithStyleSheet(GVInstance* instance, const wchar_t* objectName, int msie, int netscape, int gridStyle);
  ~GVHTML32WithStyleSheet() override;

  void Finish(GVTextBuffer* out) override;
  void ColorText(int32_t color, wchar_t* out) override;
  void StyleAttributes(GVTextStyle* style, int withTabIndex, int noClass) override;

  // Gives the style its class, sharing the class of the first equal style and
  // adding a rule for a new one.
  void RegisterStyleClass(GVTextStyle* style);
  const GVTextBuffer& StyleSheet() const { return styleSheet; }

 protected:
  void SetClassName(GVTextStyle* style);
  void AppendRule(GVTextStyle* style);

  wchar_t* objectName = nullptr;  // owned copy, "htmlgv" when none was given
  GVInstance* instance;
  GVTextBuffer styleSheet{};
  KCHASH styleKeys = nullptr;
};

class GVHTML40 : public GVHTML32WithStyleSheet {
 public:
  GVHTML40(GVInstance* instance, const wchar_t* objectName, int msie, int netscape, int gridStyle);
  ~GVHTML40() override;

  void CalendarFrame(GVTextBuffer* out, const wchar_t* name) override;
  void PushButton(const wchar_t* name, const wchar_t* text, const wchar_t* picture, const wchar_t* events,
                  GVTextStyle* style, const wchar_t* attrs) override;
  void BeginFieldSet(const wchar_t* attrs, GVTextStyle* style, const wchar_t* id) override;
  void EndFieldSet() override;
  void BeginLegend(const wchar_t* attrs, GVTextStyle* style, const wchar_t* id) override;
  void EndLegend() override;
  void BeginLabel(const wchar_t* forName, const wchar_t* attrs, GVTextStyle* style, const wchar_t* events,
                  const wchar_t* id) override;
  void EndLabel() override;
  void UseMilliInchResolution() override;
  void RestoreResolution() override;
  void StyleAttributes(GVTextStyle* style, int withTabIndex, int noClass) override;
  void IdAttribute(const wchar_t* id) override;

 private:
  bool WritesInlineStyle() const override { return !OldNetscape(); }
  void WritePositionPart(GVTextBuffer* out, const GVTextStyle* style);
  void WriteSizePart(GVTextBuffer* out, const GVTextStyle* style);

  int16_t savedResolution[4] = {-1, -1, -1, -1};
};
