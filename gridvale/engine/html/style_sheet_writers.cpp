#include "html/style_sheet_writers.h"

#include "kxcommon/kc_text.h"

// Neutral bodies until the writers land.
void GVHTMLFormatLength(long, int, wchar_t* out) { out[0] = 0; }
uint32_t GVHTMLResolveColor(uint32_t color) { return color & 0xFFFFFF; }

GVHTML32WithStyleSheet::GVHTML32WithStyleSheet(GVInstance* instance_, const wchar_t*, int msie_,
                                               int netscape_, int gridStyle_)
    : GVHTML32(msie_, netscape_, gridStyle_), instance(instance_) {}
GVHTML32WithStyleSheet::~GVHTML32WithStyleSheet() { KcTextBufFree(&styleSheet); }
void GVHTML32WithStyleSheet::Finish(GVTextBuffer* out) { GVHTML32::Finish(out); }
void GVHTML32WithStyleSheet::ColorText(int32_t, wchar_t* out) { out[0] = 0; }
void GVHTML32WithStyleSheet::StyleAttributes(GVTextStyle*, int, int) {}
void GVHTML32WithStyleSheet::RegisterStyleClass(GVTextStyle*) {}
void GVHTML32WithStyleSheet::SetClassName(GVTextStyle*) {}
void GVHTML32WithStyleSheet::AppendRule(GVTextStyle*) {}

GVHTML40::GVHTML40(GVInstance* instance_, const wchar_t* objectName_, int msie_, int netscape_,
                   int gridStyle_)
    : GVHTML32WithStyleSheet(instance_, objectName_, msie_, netscape_, gridStyle_) {}
GVHTML40::~GVHTML40() = default;
void GVHTML40::CalendarFrame(GVTextBuffer*, const wchar_t*) {}
void GVHTML40::PushButton(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                          GVTextStyle*, const wchar_t*) {}
void GVHTML40::BeginFieldSet(const wchar_t*, GVTextStyle*, const wchar_t*) {}
void GVHTML40::EndFieldSet() {}
void GVHTML40::BeginLegend(const wchar_t*, GVTextStyle*, const wchar_t*) {}
void GVHTML40::EndLegend() {}
void GVHTML40::BeginLabel(const wchar_t*, const wchar_t*, GVTextStyle*, const wchar_t*,
                          const wchar_t*) {}
void GVHTML40::EndLabel() {}
void GVHTML40::UseMilliInchResolution() {}
void GVHTML40::RestoreResolution() {}
void GVHTML40::StyleAttributes(GVTextStyle*, int, int) {}
void GVHTML40::IdAttribute(const wchar_t*) {}
void GVHTML40::WritePositionPart(GVTextBuffer*, const GVTextStyle*) {}
void GVHTML40::WriteSizePart(GVTextBuffer*, const GVTextStyle*) {}
