// The text parts of a graph: one display attribute at a time in the engine's record.
#include "propertymodel/graph/graph_text.h"

#include <cwchar>
#include <string>
#include <vector>

#include "canvas/kxdraw.h"
#include "gvengine/gve_graph.h"
#include "kxcommon/kc_pool.h"
#include "layout/expression_check.h"
#include "propertymodel/property_variable.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace {

// The Text page's prefixes of the parts 0-9 (part 0 is not offered).
constexpr const wchar_t* kPrefixes[] = {nullptr,    L"Title.",    L"Series.Label", L"Category.Label", L"Values.Label",
                                        L"Series.", L"Category.", L"Values.",      L"Legend.",        L"Pie."};

// The part's record as the engine keeps it, with the font height an auto-sized part keeps
// (so that writing the record back never loses it): false without a graph or part.
bool ReadRecord(void* graph, int32_t part, GveGraphTextRecord* record) {
  *record = GveGraphTextRecord{};
  // The record is reset before the read, so after a failed read callers hold reset values and
  // never leftovers from the stack. An engine answer of 0 means success.
  return graph && GveGraphGetTextAttributes(graph, part, record) == 0;
}

// The item of the list named by string `id` of the module, with a reference, or null.
IKX_Property* ItemOfString(IKX_PropertyList* list, UINT id) {
  if (!list) return nullptr;
  IKcString* name = nullptr;
  if (FAILED(CMT_GV_TYPE::LoadResourceText(id, &name)) || !name) return nullptr;
  IKX_Property* item = nullptr;
  // A failed lookup becomes null whatever the call left in the pointer, so callers need only test
  // the pointer before they use and release it.
  if (FAILED(list->FindProperty(name, &item))) item = nullptr;
  name->Release();
  return item;
}

}  // namespace

// The range test guards the index: the table has ten entries, so part 9 gives "Pie." while 10 and
// -1 give null without touching it.
const wchar_t* pgvGraphTextPrefixText(int32_t part) { return part >= 1 && part <= 9 ? kPrefixes[part] : nullptr; }

void* pgvGraphHandle(CMT_GV_TYPE_positionGob* type) {
  if (!type || !type->context() || !type->gob()) return nullptr;
  return kxDrawGraphGetHandle(type->context()->canvas, type->gob());
}

HRESULT pgvGraphTextPartPrefix(int32_t part, IKcString** prefix) {
  if (!prefix) return E_POINTER;
  const wchar_t* text = pgvGraphTextPrefixText(part);
  return KcStringCreate(text ? text : L"", prefix);
}

int32_t pgvGraphTextFormatCode(void* graph, int32_t part) {
  // Parts 5, 6 and 7 less 5 are the engine's axis numbers 0 (series), 1 (category) and 2 (values).
  // Part 6 on an axis of data type 4 answers 4; with data type 1, or without a graph, it answers
  // 1.
  if (part < 5 || part > 7 || !graph) return 1;
  GveGraphPartAttributes axis{};
  if (GveGraphGetPartAttributes(graph, part - 5, &axis) != 0) return 1;
  return axis.dataType >= 2 && axis.dataType <= 5 ? axis.dataType : 1;
}

HRESULT pgvGraphGetTextAttribute(const GvGraphTextState& state, IKcString** value, int32_t index, int32_t part) {
  if (!value) return E_POINTER;
  *value = nullptr;
  void* graph = pgvGraphHandle(state.type);
  GveGraphTextRecord record;
  // A failed read is not reported to the caller: the value text is then made from the reset
  // record.
  ReadRecord(graph, part, &record);
  const LOGFONTW& font = record.font;
  switch (index) {
    case GV_TEXT_ALIGNMENT:
      // The engine's 1 is centre and 2 right; the list's 1 is right and 2 centre.
      return UShortToText(record.alignment == 1 ? 2 : record.alignment == 2 ? 1 : 0, value);
    case GV_TEXT_AUTOSIZE:
      // Only the low 16 bits count and they are read as signed, so 0xFFFF comes out as -1.
      return ShortToText(static_cast<int16_t>(record.autoSize & 0xFFFF), value);
    case GV_TEXT_BACKCOLOR:
      return LongToText(static_cast<int32_t>(record.backColor), value);
    case GV_TEXT_DISPLAY_EXPRESSION:
      return TextOrEmpty(record.expression, value);
    case GV_TEXT_FONT_CHARSET:
      return ByteToText(font.lfCharSet, value);
    case GV_TEXT_FONT_ESCAPEMENT:
      return LongToText(font.lfEscapement, value);
    case GV_TEXT_FONT_FACE: {
      // The copy is one character longer than the font's field and zeroed, so a name that fills
      // all LF_FACESIZE characters still has a terminator.
      wchar_t face[LF_FACESIZE + 1] = L"";
      wmemcpy(face, font.lfFaceName, LF_FACESIZE);
      return TextOrEmpty(face, value);
    }
    case GV_TEXT_FONT_FAMILY:
    case GV_TEXT_FONT_PITCH:
      // Pitch and family share one byte.
      return ByteToText(font.lfPitchAndFamily, value);
    case GV_TEXT_FONT_HEIGHT:
      return LongToText(font.lfHeight, value);
    case GV_TEXT_FONT_ITALIC:
      return ByteToText(font.lfItalic, value);
    case GV_TEXT_FONT_ORIENTATION:
      return LongToText(font.lfOrientation, value);
    case GV_TEXT_FONT_STRIKETHROUGH:
      return ByteToText(font.lfStrikeOut, value);
    case GV_TEXT_FONT_UNDERLINE:
      return ByteToText(font.lfUnderline, value);
    case GV_TEXT_FONT_WEIGHT:
      return LongToText(font.lfWeight, value);
    case GV_TEXT_FONT_WIDTH:
      return LongToText(font.lfWidth, value);
    case GV_TEXT_FORMAT:
      // The formats offered follow the part being read, not state.part, so they match the data
      // type of that part's own axis.
      if (state.type) state.type->BuildFormatEditMenu(record.format, pgvGraphTextFormatCode(graph, part));
      TextOrEmpty(record.format, value);
      return S_OK;
    case GV_TEXT_TEXTCOLOR:
      return LongToText(static_cast<int32_t>(record.textColor), value);
    default:
      return S_OK;
  }
}

// The engine takes a whole record, so the current one is read, the single field named by index is
// changed and the record is written back; the other attributes return as they were. An unknown
// index changes no field, but the record is still written and the graph repainted.
HRESULT pgvGraphSetTextAttribute(const GvGraphTextState& state, IKcString* value, int32_t index, int32_t part) {
  GvPainterContext* painter = state.type ? state.type->context() : nullptr;
  void* graph = pgvGraphHandle(state.type);
  GveGraphTextRecord record;
  // Going on with a reset record would wipe the part's other attributes, so the write is dropped
  // here; the caller still gets S_OK.
  if (!ReadRecord(graph, part, &record)) return S_OK;
  // The record points at the engine's own texts: they are copied first, so that the
  // record handed back never points into what the engine replaces.
  std::wstring format = record.format ? record.format : L"";
  std::wstring expression = record.expression ? record.expression : L"";
  // A null text stays null; only a text the engine really has is redirected to its copy. The
  // copies are locals of the function because they must live until GveGraphSetTextAttributes has
  // returned.
  if (record.format) record.format = format.c_str();
  if (record.expression) record.expression = expression.c_str();
  LOGFONTW& font = record.font;
  // A byte field keeps the low 8 bits of the parsed number: 257 is stored as 1.
  auto low8 = [&] { return static_cast<BYTE>(ParseInt(painter, value) & 0xFF); };
  // The parsed 16 bits are taken as signed: 65535 is stored as -1.
  auto signedShort = [&] { return static_cast<int32_t>(static_cast<int16_t>(ParseUShort(painter, value))); };
  switch (index) {
    case GV_TEXT_ALIGNMENT: {
      const uint16_t alignment = ParseUShort(painter, value);
      // The swap is its own inverse: the list's 2 is stored as 1 and read back as 2. Any number
      // other than 1 and 2 is stored as 0.
      record.alignment = alignment == 1 ? 2 : alignment == 2 ? 1 : 0;
      break;
    }
    case GV_TEXT_AUTOSIZE:
      record.autoSize = signedShort();
      break;
    case GV_TEXT_BACKCOLOR:
      record.backColor = static_cast<uint32_t>(ParseLong(painter, value));
      break;
    case GV_TEXT_DISPLAY_EXPRESSION: {
      // A display expression the report does not accept changes nothing, the report's
      // modified flag included.
      if (pgvIsExpressionValid(painter, TextOf(value)) == GV_EXPR_INVALID) return E_FAIL;
      expression = TakeText(painter, value);
      // Assigning to the string can move its buffer, so the record needs the pointer again; the
      // one taken before the switch may no longer be valid.
      record.expression = expression.c_str();
      break;
    }
    case GV_TEXT_FONT_CHARSET:
      font.lfCharSet = low8();
      break;
    case GV_TEXT_FONT_ESCAPEMENT:
      font.lfEscapement = signedShort();
      break;
    case GV_TEXT_FONT_FACE: {
      const wchar_t* text = TakeText(painter, value);
      // The field is cleared and at most LF_FACESIZE - 1 characters are copied, so its last
      // character stays zero: of a 40-character name the first 31 are kept.
      wmemset(font.lfFaceName, L'\0', LF_FACESIZE);
      wcsncpy(font.lfFaceName, text, LF_FACESIZE - 1);
      break;
    }
    case GV_TEXT_FONT_FAMILY:
    case GV_TEXT_FONT_PITCH:
      font.lfPitchAndFamily = low8();
      break;
    case GV_TEXT_FONT_HEIGHT:
      font.lfHeight = ParseLong(painter, value);
      break;
    case GV_TEXT_FONT_ITALIC:
      font.lfItalic = low8();
      break;
    case GV_TEXT_FONT_ORIENTATION:
      font.lfOrientation = ParseLong(painter, value);
      break;
    case GV_TEXT_FONT_STRIKETHROUGH:
      font.lfStrikeOut = low8();
      break;
    case GV_TEXT_FONT_UNDERLINE:
      font.lfUnderline = low8();
      break;
    case GV_TEXT_FONT_WEIGHT:
      font.lfWeight = ParseLong(painter, value);
      break;
    case GV_TEXT_FONT_WIDTH:
      font.lfWidth = signedShort();
      break;
    case GV_TEXT_FORMAT:
      format = TakeText(painter, value);
      record.format = format.c_str();
      break;
    case GV_TEXT_TEXTCOLOR:
      record.textColor = static_cast<uint32_t>(ParseLong(painter, value));
      break;
    default:
      break;
  }
  GveGraphSetTextAttributes(graph, part, &record);
  // This has to follow the engine write, because the update reads the record anew. It sets the
  // items for state.part, the part shown on the page.
  if (index == GV_TEXT_AUTOSIZE) pgvGraphUpdateTextItems(state);
  if (painter && state.type->gob()) kxDrawGraphRepaint(painter->canvas, state.type->gob());
  return S_OK;
}

void pgvGraphUpdateTextItems(const GvGraphTextState& state) {
  if (!state.list) return;
  if (IKX_Property* alignment = ItemOfString(state.list, GV_TEXT_ITEM_ALIGNMENT)) {
    // Axis texts have no alignment.
    alignment->SetEnabled(state.part < 5 || state.part > 7 ? 1 : 0);
    alignment->Release();
  }
  GveGraphTextRecord record;
  ReadRecord(pgvGraphHandle(state.type), state.part, &record);
  if (IKX_Property* height = ItemOfString(state.list, GV_TEXT_ITEM_FONT_HEIGHT)) {
    // Any autoSize other than 0 counts as on, so -1 disables the height item just as 1 does.
    height->SetEnabled(record.autoSize == 0 ? 1 : 0);
    height->Release();
  }
}

HRESULT pgvGraphDisplayExpressionCommand(const GvGraphTextState& state, IKX_Property* item, intptr_t second,
                                         int32_t multiple) {
  if (multiple || !item || !state.type) return S_OK;
  IKcString* name = nullptr;
  item->GetName(&name);
  const bool wanted = name && wcscmp(TextOf(name), L"Dispattr.DisplayExpression") == 0;
  if (name) name->Release();
  GvPainterContext* painter = state.type->context();
  if (!wanted || !painter || !pgvGraphHandle(state.type)) return S_OK;
  // The item's value, at most 4095 characters of it.
  std::vector<wchar_t> buffer(4096, L'\0');
  IKcString* current = nullptr;
  // The buffer is zeroed and one longer than the copy limit, so a text of 5000 characters is cut
  // to 4095 and still terminated. If the value can't be read, the dialog starts with an empty
  // text.
  if (SUCCEEDED(item->GetValueAsString(&current)) && current) wcsncpy(buffer.data(), TextOf(current), 4095);
  if (current) current->Release();
  // Two pointers are kept because the dialog gets the address of text and may point it at another
  // string. The original can then still be freed through start, and the comparison at the end
  // keeps one string from being freed twice.
  wchar_t* start = KcPoolStrDup(painter->pool, buffer.data(), painter->subPool);
  wchar_t* text = start;
  GvExpressionCheck* check = pgvNewExpressionCheck(painter);
  const int answer = pgvModifyComputeDialog(painter, painter->canvas, check, &text, -4, nullptr);
  pgvFreeExpressionCheck(painter, check);
  // Any other answer leaves the item and the command record as they were; the strings are still
  // freed and the graph repainted below.
  if (answer == 1 || answer == 32767) {
    // 32767: the user cleared the expression.
    IKcString* chosen = nullptr;
    if (SUCCEEDED(KcStringCreate(answer == 1 && text ? text : L"", &chosen)) && chosen) {
      item->SetValueAsString(chosen);
      auto* command = reinterpret_cast<KX_PropertyCommand*>(second);
      if (command && command->result) {
        // The command record holds its own reference: the old string is released and the pointer
        // cleared before a second string is made from chosen, so a failed creation can't leave a
        // pointer to a released object.
        if (*command->result) (*command->result)->Release();
        *command->result = nullptr;
        KcStringCreate(TextOf(chosen), command->result);
      }
      chosen->Release();
    }
  }
  if (text && text != start) KcPoolFree(painter->pool, text);
  if (start) KcPoolFree(painter->pool, start);
  if (state.type->gob()) kxDrawGraphRepaint(painter->canvas, state.type->gob());
  return S_OK;
}
