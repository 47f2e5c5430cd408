// The 3-D viewport settings: the record, the "viewport3d(" section's reader and
// writer, and describe and modify of its settings by name.
#include "model/settings/viewport3d.h"

#include <windows.h>
#include <string.h>

#include "core/instance.h"
#include "model/settings/settings_internal.h"

namespace {

// The kind says where a setting lives: INTEGER in the record's run of integers, EXPRESSION in its
// values array, FOCAL_PAGE in the instance itself, where the slot is not used.
enum ViewportKind { INTEGER, EXPRESSION, FOCAL_PAGE };
// What a change repaints: nothing, the paint buffer, the page cache, or only the window.
enum ViewportRefresh { NONE, PAINT_BUFFER, PAGE_CACHE, WINDOW };

// One row serves the reader, describe and modify alike, so a name reaches the same storage through
// all three.
struct ViewportSetting {
  const wchar_t* name;  // as written
  ViewportKind kind;
  // Slots of the two kinds overlap: 3 is animation.duration as an integer but rotation.x as an
  // expression. Check the kind before using the slot.
  int16_t slot;  // the integer's index, or the expression's
  ViewportRefresh refresh;
};

// Sorted by name, case-insensitive; the token is the index.
const ViewportSetting viewportSettings[] = {
    {L"animation.duration", INTEGER, 3, NONE},          {L"animation.transitions", INTEGER, 4, NONE},
    {L"camera.distance", INTEGER, 0, PAINT_BUFFER},     {L"camera.elevation", INTEGER, 1, PAINT_BUFFER},
    {L"camera.rotation", INTEGER, 2, PAINT_BUFFER},     {L"current.page.on.click", INTEGER, 5, NONE},
    {L"orthogonal", INTEGER, 10, PAINT_BUFFER},         {L"pages.total.visible", EXPRESSION, 0, PAGE_CACHE},
    {L"pages.width", INTEGER, 6, PAGE_CACHE},           {L"pages.height", INTEGER, 7, PAGE_CACHE},
    {L"pages.focal.page", FOCAL_PAGE, 0, PAINT_BUFFER}, {L"pages.focal.position", EXPRESSION, 1, PAGE_CACHE},
    {L"perspective", INTEGER, 8, PAINT_BUFFER},         {L"quality", INTEGER, 9, PAINT_BUFFER},
    {L"reflection", EXPRESSION, 2, PAINT_BUFFER},       {L"refresh.on.mouseover", INTEGER, 11, WINDOW},
    {L"rotation.x", EXPRESSION, 3, PAINT_BUFFER},       {L"rotation.y", EXPRESSION, 4, PAINT_BUFFER},
    {L"rotation.z", EXPRESSION, 5, PAINT_BUFFER},       {L"scaling.width", EXPRESSION, 6, PAINT_BUFFER},
    {L"scaling.height", EXPRESSION, 7, PAINT_BUFFER},   {L"translation.x", EXPRESSION, 8, PAINT_BUFFER},
    {L"translation.y", EXPRESSION, 9, PAINT_BUFFER},    {L"translation.z", EXPRESSION, 10, PAINT_BUFFER},
    {L"transparency", EXPRESSION, 11, PAINT_BUFFER},
};

// The written order of the integers and the expressions is their slot order.
const wchar_t* const integerNames[12] = {L"camera.distance",
                                         L"camera.elevation",
                                         L"camera.rotation",
                                         L"animation.duration",
                                         L"animation.transitions",
                                         L"current.page.on.click",
                                         L"pages.width",
                                         L"pages.height",
                                         L"perspective",
                                         L"quality",
                                         L"orthogonal",
                                         L"refresh.on.mouseover"};
// Entry i names values[i], so this order has to agree with the EXPRESSION slots in the table
// above; a mismatch would write a value under another setting's name. pages.focal.page is in
// neither list and so is not written.
const wchar_t* const expressionNames[12] = {L"pages.total.visible", L"pages.focal.position", L"reflection",
                                            L"rotation.x",          L"rotation.y",           L"rotation.z",
                                            L"scaling.width",       L"scaling.height",       L"translation.x",
                                            L"translation.y",       L"translation.z",        L"transparency"};

// Gives a pointer into the static table, which the caller must not free, or null for a null or
// unknown name.
const ViewportSetting* findSetting(const wchar_t* name) {
  if (!name) return nullptr;
  // The scan compares row by row until a name matches, so the lookup does not depend on the order
  // of the table.
  for (const ViewportSetting& setting : viewportSettings)
    if (_wcsicmp(setting.name, name) == 0) return &setting;
  return nullptr;
}

// Treats the record's integers as an array that starts at cameraDistance. They must stay adjacent
// 32-bit fields in slot order, and the slot must come from an INTEGER row or lie in 0 to 11,
// because nothing is checked here.
int32_t* integerOf(GVViewportRecord* record, int16_t slot) { return &record->cameraDistance + slot; }

// The control drops what the change makes stale (message 2062: wParam 0 the scene's
// picture, 1 the pages too); the window is painted again.
void refresh(GVInstance* instance, ViewportRefresh what) {
  if (what == NONE || !instance->window) return;
  // SendMessageW returns after the window has handled the message, so stale pictures are dropped
  // before the repaint is requested. WINDOW skips the message and only invalidates.
  if (what == PAINT_BUFFER || what == PAGE_CACHE) SendMessageW(instance->window, 2062, what == PAGE_CACHE ? 1 : 0, 0);
  InvalidateRect(instance->window, nullptr, TRUE);
}

}  // namespace

// Describe and the writer pass 0 for `create`, so looking at the settings does not bring a record
// into being; the reader and modify pass 1.
GVViewportRecord* gvViewportRecord(GVInstance* instance, int create) {
  if (!instance) return nullptr;
  // An existing record is returned as it is, even with `create` set, so a second section or a
  // later modify keeps the earlier values.
  if (instance->viewportSettings || !create) return static_cast<GVViewportRecord*>(instance->viewportSettings);
  auto* record = static_cast<GVViewportRecord*>(gvInstanceAlloc(instance, sizeof(GVViewportRecord)));
  if (!record) return nullptr;
  // Zeroing makes the expression pointers null, which describe and the freeing of replaced values
  // rely on; the integers not set below start at 0.
  memset(record, 0, sizeof *record);
  record->cameraDistance = 500;
  record->pagesWidth = 1000;
  record->pagesHeight = 1000;
  instance->viewportSettings = record;
  return record;
}

// Reads name=value pairs until no word follows. "camera.distance=700 rotation.x=30" puts 700 in
// integer slot 0 and the second value in values[3]. Pairs read before an error stay in the record.
int gvCompileViewport3D(GVCompileContext* context) {
  GVInstance* instance = context ? context->instance : nullptr;
  GVViewportRecord* record = gvViewportRecord(instance, 1);
  if (!record) return 1;
  // An expression context the instance already has is reused; a new one is made only when neither
  // the compile nor the instance holds one.
  if (!context->exprContext)
    context->exprContext = instance->exprContext ? instance->exprContext : gvExprContextInit(instance);
  if (!context->exprContext) return 1;
  for (;;) {
    KcLexToken* word = gvSyntaxTake(context, KC_LEX_WORD);
    // An empty section also ends here with success and leaves a record holding the defaults.
    if (!word) return 0;
    const ViewportSetting* setting = findSetting(word->text);
    // The lookup reads the token's text, so it comes before the drop; the setting found points
    // into the static table and outlives the token.
    gvSyntaxDrop(context, word);
    if (!setting || setting->kind == FOCAL_PAGE) return 1;
    if (!gvSyntaxTakeEquals(context)) return 1;
    if (setting->kind == INTEGER) {
      const int result = gvSyntaxTakeInteger(context, integerOf(record, setting->slot));
      if (result) return result;
      continue;
    }
    int16_t error = 0;
    GVExprNode* value = gvSyntaxTakeExpression(context, &error, GV_ATTR_NUMBER);
    if (error || !value) return 1;
    // A repeated setting frees the value it replaces unless the compile shares it.
    gvsettings::FreeExpr(instance, record->values[setting->slot]);
    record->values[setting->slot] = gvSyntaxInternConstant(context, value);
  }
}

GVAnswer gvDescribeViewport3D(GVDescribeContext* context, const wchar_t* name) {
  if (!context || !context->instance) return GVAnswer::Failed;
  const ViewportSetting* setting = findSetting(name);
  if (!setting) return GVAnswer::NotMine;
  GVViewportRecord* record = gvViewportRecord(context->instance, 0);
  // Without a record even the integers that have defaults answer "?", and so does the focal page,
  // although the instance holds it.
  if (!record) {
    gvDescribeAppend(context, L"?");
    return GVAnswer::Answered;
  }
  // The focal page is stored counting from 0 and described counting from 1: a stored 0 reads as 1.
  if (setting->kind == INTEGER) gvDescribeAppendLong(context, *integerOf(record, setting->slot));
  else if (setting->kind == FOCAL_PAGE) gvDescribeAppendLong(context, context->instance->viewportFocalPage + 1L);
  else if (record->values[setting->slot]) gvDescribeAppendValue(context, record->values[setting->slot], nullptr);
  else gvDescribeAppend(context, L"?");
  return GVAnswer::Answered;
}

int gvModifyViewport3D(GVSettingsModify* modify, const wchar_t* name) {
  GVInstance* instance = modify ? modify->instance : nullptr;
  if (!instance) return 0;
  const ViewportSetting* setting = findSetting(name);
  // The name is tested before the record is made and before "=" is taken, so a name of another
  // section leaves no trace here.
  if (!setting) return -1;
  GVViewportRecord* record = gvViewportRecord(instance, 1);
  if (!record) return 0;
  if (!gvsettings::TakeEquals(modify)) return 0;
  if (setting->kind != EXPRESSION) {
    int32_t value = 0;
    if (!gvsettings::TakeLong(modify, &value)) return 0;
    // The inverse of describe: "pages.focal.page=3" stores 2.
    if (setting->kind == FOCAL_PAGE) instance->viewportFocalPage = value - 1;
    else *integerOf(record, setting->slot) = value;
    refresh(instance, setting->refresh);
    return 1;
  }
  int16_t error = 0;
  GVExprNode* value = gvsettings::TakeAttributeValue(modify, &error, GV_ATTR_NUMBER);
  refresh(instance, setting->refresh);
  if (error || !value) return 0;
  // The old expression is freed only once a good new one is in hand, so a failed modify keeps the
  // earlier value.
  gvsettings::FreeExpr(instance, record->values[setting->slot]);
  record->values[setting->slot] = value;
  return 1;
}

// Writes the integers first, also those still at their defaults, then the expressions, under names
// the reader looks up in the same table.
void gvWriteViewport3DSyntax(GVWriteContext* context) {
  GVViewportRecord* record = context ? gvViewportRecord(context->instance, 0) : nullptr;
  if (!record) return;
  gvWriteText(context, L"viewport3d(");
  for (int16_t i = 0; i < 12; ++i) {
    gvWriteText(context, integerNames[i]);
    gvWriteFormat(context, L"=%ld ", static_cast<long>(*integerOf(record, i)));
  }
  for (int i = 0; i < 12; ++i) gvWriteAttribute(context, record->values[i], expressionNames[i]);
  gvWriteText(context, L"\r\n) ");
}
