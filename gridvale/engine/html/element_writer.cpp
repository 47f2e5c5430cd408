#include "html/element_writer.h"

// Neutral bodies until the writer lands.
GVHTML32::GVHTML32(int msie_, int netscape_, int gridStyle_) : msie(msie_), netscape(netscape_), gridStyle(gridStyle_), expander(KcTemplateExpanderCreate(this)) {}
GVHTML32::~GVHTML32() { KcTemplateExpanderDestroy(expander); KcTextBufFree(&body); }
void gvHtmlAppendText(GVTextBuffer*, const wchar_t*, int, int) {}
void gvHtmlAppendAttribute(GVTextBuffer*, const wchar_t*) {}
int gvHtmlIsSafeUrl(const wchar_t*) { return 0; }

void GVHTML32::BeginAnchor(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) { }
void GVHTML32::EndAnchor() { }
void GVHTML32::LineBreak() { }
void GVHTML32::BeginDiv(const wchar_t*, GVTextStyle*, const wchar_t*) { }
void GVHTML32::EndDiv() { }
void GVHTML32::BeginForm(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) { }
void GVHTML32::EndForm() { }
void GVHTML32::HorizontalRule(GVTextStyle*) { }
void GVHTML32::CalendarFrame(GVTextBuffer*, const wchar_t*) { }
void GVHTML32::BeginLayer(const wchar_t*) { }
void GVHTML32::Image(const wchar_t*, const wchar_t*, int32_t, int32_t, const wchar_t*, GVTextStyle*, int) { }
void GVHTML32::Button(const wchar_t*, const wchar_t*, const wchar_t*, GVTextStyle*, const wchar_t*) { }
void GVHTML32::CheckBox(const wchar_t*, const wchar_t*, int, const wchar_t*, int, int, const wchar_t*, const wchar_t*, const wchar_t*, GVTextStyle*) { }
void GVHTML32::HiddenField(const wchar_t*, const wchar_t*, const wchar_t*, GVTextStyle*, int, const wchar_t*) { }
void GVHTML32::ImageButton(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, GVTextStyle*, const wchar_t*) { }
void GVHTML32::PasswordField(const wchar_t*, int, int, const wchar_t*, const wchar_t*, GVTextStyle*, const wchar_t*, const wchar_t*) { }
void GVHTML32::RadioButton(const wchar_t*, const wchar_t*, int, const wchar_t*, int, int, const wchar_t*, const wchar_t*, GVTextStyle*, const wchar_t*) { }
void GVHTML32::ResetButton(const wchar_t*, const wchar_t*, GVTextStyle*, const wchar_t*) { }
void GVHTML32::SubmitButton(const wchar_t*, const wchar_t*, GVTextStyle*, const wchar_t*) { }
void GVHTML32::TextField(const wchar_t*, int, int, const wchar_t*, const wchar_t*, GVTextStyle*, int, const wchar_t*, const wchar_t*) { }
void GVHTML32::Option(const wchar_t*, int) { }
void GVHTML32::BeginScript(const wchar_t*, const wchar_t*) { }
void GVHTML32::EndScript() { }
void GVHTML32::BeginSelect(const wchar_t*, const wchar_t*, GVTextStyle*, const wchar_t*, const wchar_t*) { }
// The arrow beside a drop-down field: `look` 1 the XP look, `kind` 1 a narrow one. virtual void GVHTML32::DropDownButton(const wchar_t*, const wchar_t*, const GVTextStyle*, int, int) { return 0; }
void GVHTML32::EndSelect() { }
void GVHTML32::BeginSpan(const wchar_t*, GVTextStyle*, const wchar_t*, const wchar_t*) { }
void GVHTML32::EndSpan() { }
// `rules`: 0 ALL, 1 COLS, 2 GROUPS, 3 NONE, 4 ROWS, other values none. virtual void GVHTML32::BeginTable(int, GVTextStyle*, int32_t, int32_t, int32_t, int32_t, int, const wchar_t*) { return 0; }
void GVHTML32::EndTable() { }
void GVHTML32::BeginCell(const wchar_t*, GVTextStyle*, int, int, int32_t, int) { }
void GVHTML32::EndCell() { }
void GVHTML32::BeginTextArea(const wchar_t*, int, int, int, const wchar_t*, GVTextStyle*, const wchar_t*, const wchar_t*) { }
void GVHTML32::EndTextArea() { }
void GVHTML32::BeginHeaderCell(const wchar_t*, GVTextStyle*, int, int, int32_t) { }
void GVHTML32::EndHeaderCell() { }
void GVHTML32::BeginRow(const wchar_t*, GVTextStyle*, const wchar_t*) { }
void GVHTML32::EndRow() { }
void GVHTML32::PushButton(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, GVTextStyle*, const wchar_t*) { }
void GVHTML32::BeginFieldSet(const wchar_t*, GVTextStyle*, const wchar_t*) { }
void GVHTML32::EndFieldSet() { }
void GVHTML32::BeginLegend(const wchar_t*, GVTextStyle*, const wchar_t*) { }
void GVHTML32::EndLegend() { }
void GVHTML32::BeginLabel(const wchar_t*, const wchar_t*, GVTextStyle*, const wchar_t*, const wchar_t*) { }
void GVHTML32::EndLabel() { }
void GVHTML32::UseMilliInchResolution() { }
void GVHTML32::RestoreResolution() { }
// Text into the current target. virtual void GVHTML32::Comment(const wchar_t*) { return 0; }
void GVHTML32::WriteText(const wchar_t*, int, int) { }
void GVHTML32::Write(const wchar_t*) { }
void GVHTML32::WriteString(const wchar_t*) { }
int GVHTML32::ExpandSection(const wchar_t*, const wchar_t*, KcTemplateArgs*, GVTextBuffer*) { return 0; }
int GVHTML32::ExpandText(const wchar_t*, KcTemplateArgs*, GVTextBuffer*) { return 0; }
void GVHTML32::NewLine() { }
void GVHTML32::AppendUrlEncoded(GVTextBuffer*, const wchar_t*) { }
void GVHTML32::AppendScriptEscaped(GVTextBuffer*, const wchar_t*) { }
void GVHTML32::Finish(GVTextBuffer*) { }
void GVHTML32::ColorText(int32_t, wchar_t*) { }
void GVHTML32::AppendBefore(const wchar_t*, int) { }
void GVHTML32::AppendAfter(const wchar_t*, int) { }
int GVHTML32::SetScriptMode(int) { return scriptMode; }
void GVHTML32::StyleAttributes(GVTextStyle*, int, int) { }
void GVHTML32::IdAttribute(const wchar_t*) { }
// Trusted markup appended to the body. void GVHTML32::AppendBody(const wchar_t*) { return 0; }
void GVHTML32::ReplaceInBody(const wchar_t*, const wchar_t*) { }
GVTextBuffer* GVHTML32::CurrentTarget() { return &body; }
void GVHTML32::WriteAttr(const wchar_t*, const wchar_t*, const wchar_t*) {}
void GVHTML32::WriteUrlAttr(const wchar_t*, const wchar_t*) {}
void GVHTML32::WriteNumber(const wchar_t*, long) {}
void GVHTML32::WriteScriptBlocks(GVTextBuffer*, GVHTMLScriptList*) {}
void GVHTML32::DropDownButton(const wchar_t*, const wchar_t*, const GVTextStyle*, int, int) {}
void GVHTML32::BeginTable(int, GVTextStyle*, int32_t, int32_t, int32_t, int32_t, int, const wchar_t*) {}
void GVHTML32::Comment(const wchar_t*) {}
