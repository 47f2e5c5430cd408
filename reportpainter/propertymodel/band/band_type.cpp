// The band property type: its path name, registrations, values and expressions, the Group
// and Sort edit buttons and the factory the editable session calls.
#include "propertymodel/band/band_type.h"

#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/painter_services.h"
#include "layout/registered_services.h"
#include "propertymodel/property_names.h"
#include "propertymodel/value_text.h"

using gvprop::TextOf;

namespace {

// The default transparent colour of a tree level icon without a level record.
constexpr uint32_t kNoTransparentColor = 0x20FFFFFF;

// Matches the signature the session's factory hook expects and passes the call on, so the type it
// hands out carries one reference that the receiver must release.
HRESULT MakeBandType(GvPainterContext* context, KXDrawBand* band, IMT_TypeQuery** type) {
  return pgvCreateBandType(context, band, type);
}

// Registers the band factory with the editable session when the module loads.
const int kRegistered = (pgvSetBandTypeFactory(&MakeBandType), 1);

GvDataDefinition* DataOf(const GvPainterContext* context) {
  return context && context->layout ? context->layout->data : nullptr;
}

// Zero when the context, the layout, the data definition or the level array is missing. A loop
// bounded by this count can therefore use `data->levels` without testing it again.
int GroupCount(const GvPainterContext* context) {
  const GvDataDefinition* data = DataOf(context);
  return data && data->levels ? data->levelCount : 0;
}

// The background record's field of a property id 256-267 as a signed value, and its store.
int32_t BackgroundField(const KXDrawBackground& b, int32_t id) {
  // The default case stands for 267, so a caller must have checked the id with IsBackground first;
  // an id outside the range would read the repetition length.
  switch (id) {
    case 256:
      // Colours are unsigned in the record but travel as signed text: 0x80000005 is shown as
      // -2147483643. StoreBackgroundField casts the other way, so the bits survive the round trip.
      return static_cast<int32_t>(b.color);
    case 257:
      return b.transparency;
    case 258:
      return static_cast<int32_t>(b.gradientColor);
    case 259:
      return b.gradientTransparency;
    case 260:
      return b.gradientAngle;
    case 261:
      return b.gradientFocus;
    case 262:
      return b.gradientScale;
    case 263:
      return b.gradientSpread;
    case 264:
      return b.brushMode;
    case 265:
      return b.gradientRepetitionCount;
    case 266:
      return b.gradientRepetitionMode;
    default:
      return b.gradientRepetitionLength;
  }
}

void StoreBackgroundField(KXDrawBackground& b, int32_t id, int32_t value) {
  // The fields stored from `shortValue` are 16 bits wide, while the two colours, the repetition
  // count and the repetition length take the full 32-bit value.
  const auto shortValue = static_cast<int16_t>(value);
  switch (id) {
    case 256:
      b.color = static_cast<uint32_t>(value);
      break;
    case 257:
      b.transparency = shortValue;
      break;
    case 258:
      b.gradientColor = static_cast<uint32_t>(value);
      break;
    case 259:
      b.gradientTransparency = shortValue;
      break;
    case 260:
      b.gradientAngle = shortValue;
      break;
    case 261:
      b.gradientFocus = shortValue;
      break;
    case 262:
      b.gradientScale = shortValue;
      break;
    case 263:
      b.gradientSpread = shortValue;
      break;
    case 264:
      b.brushMode = shortValue;
      break;
    case 265:
      b.gradientRepetitionCount = value;
      break;
    case 266:
      b.gradientRepetitionMode = shortValue;
      break;
    default:
      b.gradientRepetitionLength = value;
      break;
  }
}

// Where the band record keeps the expression of a background property (brush mode first,
// as the loader and the source writer keep them).
int BackgroundSlot(int32_t id) {
  // Indexed by id minus 256, not in id order: 264 (brush mode) gives index 8 and slot 0, 261 gives
  // index 5 and slot 9, and 266 gives index 10 and slot 6. There is no range check here, so
  // callers test IsBackground first. GetPropertyExpression and SetPropertyExpression must both go
  // through this table to reach the same text.
  static const int kSlots[12] = {1, 2, 3, 4, 5, 9, 10, 11, 0, 7, 6, 8};
  return kSlots[id - 256];
}

bool IsBackground(int32_t id) { return id >= 256 && id <= 267; }

// The group items of a columns text: split at commas outside parentheses and quotes, each
// without its surrounding blanks.
std::vector<std::wstring> GroupItems(const wchar_t* columns) {
  // Scans once, tracking parenthesis depth and the open quote: `city, left(name, 2)` gives the two
  // items `city` and `left(name, 2)`, because the second comma is met at depth 1.
  std::vector<std::wstring> items;
  if (!columns) return items;
  std::wstring item;
  int depth = 0;
  // Holds the quote character that opened the string, or 0 outside one. The other kind of quote,
  // parentheses and commas are plain text until the same character comes again.
  wchar_t quote = 0;
  // Stores the trimmed item and starts a new one. An item of nothing but blanks is dropped, so
  // `a,,b` gives two items, and an empty text gives none.
  auto flush = [&] {
    const size_t first = item.find_first_not_of(L" \t\r\n");
    const size_t last = item.find_last_not_of(L" \t\r\n");
    if (first != std::wstring::npos) items.push_back(item.substr(first, last - first + 1));
    item.clear();
  };
  for (const wchar_t* at = columns; *at; ++at) {
    const wchar_t c = *at;
    if (quote) {
      // A tilde inside quotes escapes the next character: both are copied and skipped together, so
      // an escaped quote does not close the string. The test of `at[1]` keeps a tilde at the very
      // end from moving the scan onto the terminator.
      if (c == L'~' && at[1]) {
        item += c;
        item += *++at;
        continue;
      }
      if (c == quote) quote = 0;
    } else if (c == L'"' || c == L'\'') {
      quote = c;
    } else if (c == L'(') {
      ++depth;
    } else if (c == L')') {
      // The depth stops at zero. A stray closing parenthesis would otherwise make it negative, and
      // no later comma would split the text.
      if (depth > 0) --depth;
    } else if (c == L',' && depth == 0) {
      flush();
      continue;
    }
    item += c;
  }
  // The last item has no comma after it, so it is stored here.
  flush();
  return items;
}

HRESULT MakeText(const std::wstring& text, IKcString** value) { return KcStringCreate(text.c_str(), value); }

}  // namespace

// The text is built from the split items and not copied from the columns text, so the spacing
// between items comes out uniform: `a,b` and `a ,  b` give the same result. Null or blank columns
// give an empty text.
std::wstring pgvGroupDefinitionText(const wchar_t* columns) {
  std::wstring text;
  for (const std::wstring& item : GroupItems(columns)) {
    if (!text.empty()) text += L", ";
    text += L"\"" + item + L"\" ";
  }
  return text;
}

// Two keys, city ascending and name descending, give `city A name D ` with the trailing blank
// kept. A nonzero direction means descending; a null list gives an empty text.
std::wstring pgvGroupSortText(const GvSortList* sort) {
  std::wstring text;
  if (!sort) return text;
  for (int i = 0; i < sort->count; ++i) {
    const GvSortKey& key = sort->keys[i];
    text += std::wstring(key.column ? key.column : L"") + L" " + (key.direction ? L"D" : L"A") + L" ";
  }
  return text;
}

// Compares the band pointer with the bands the layout knows and never dereferences it. `header`
// and `index` are set only when the band is a group's header; for every other band, group trailers
// included, they stay false and -1.
std::wstring CMT_GV_TYPE_band::PathOf(GvPainterContext* context, KXDrawBand* band, bool* header, int* index) {
  *header = false;
  *index = -1;
  // The handle values 1 and 2 are markers for the background and foreground and not addresses, so
  // they are sorted out before anything else. BandRecord relies on the same convention.
  const auto handle = reinterpret_cast<uintptr_t>(band);
  if (handle == 1) return L"background";
  if (handle == 2) return L"foreground";
  const GvLayoutRecord* layout = context ? context->layout : nullptr;
  if (!band || (layout && band == layout->detail)) return L"gridvale.detail";
  if (layout && layout->headers) {
    // The field holds the count minus one. A value of 0 is a single header, named without a
    // number; a value of 1 is two headers, named `gridvale.header[1]` and `gridvale.header[2]`.
    const int count = layout->headers->countLess1 + 1;
    for (int i = 0; i < count; ++i)
      if (layout->headers->entries[i].band == band)
        return count == 1 ? std::wstring(L"gridvale.header") : L"gridvale.header[" + std::to_wstring(i + 1) + L"]";
  }
  if (layout && band == layout->summary) return L"gridvale.summary";
  if (layout && band == layout->footer) return L"gridvale.footer";
  const GvDataDefinition* data = DataOf(context);
  // Path numbers start at 1 while `index` starts at 0: the header of the first level gives index 0
  // and `gridvale.header.1`, or `gridvale.tree.level.1` when the report is a tree.
  for (int i = 0; i < GroupCount(context); ++i) {
    const GvGroupLevel& level = data->levels[i];
    if (level.header == band) {
      *header = true;
      *index = i;
      return (context->tree ? L"gridvale.tree.level." : L"gridvale.header.") + std::to_wstring(i + 1);
    }
    if (level.trailer == band) return L"gridvale.trailer." + std::to_wstring(i + 1);
  }
  // A band that matches nothing is named as the detail band, so the result is never empty.
  return L"gridvale.detail";
}

CMT_GV_TYPE_band::CMT_GV_TYPE_band(GvPainterContext* context, KXDrawBand* band)
    : CMT_GV_TYPE(context, nullptr, nullptr), band_(band) {
  (void)kRegistered;
  // The cached types of the group headers are made again with their current indexes.
  if (context && context->site) {
    IGV_EditableSession* session = nullptr;
    if (SUCCEEDED(context->site->QueryService(IID_IGV_EditableSession, IID_IGV_EditableSession,
                                              reinterpret_cast<void**>(&session))) &&
        session) {
      const GvDataDefinition* data = DataOf(context);
      // This band's own header is left out of the release; the other group headers lose their
      // cached types.
      for (int i = 0; i < GroupCount(context); ++i)
        if (data->levels[i].header && data->levels[i].header != band)
          session->ReleaseControlType(data->levels[i].header);
      session->Release();
    }
  }
  KcStringCreate(L"Gridvale_band", &helpTopic_);
  IKcString* name = nullptr;
  // PathOf also fills `groupHeader_` and `groupIndex_`. It has to run before
  // RegisterBandProperties, which chooses the group rows by that flag.
  if (SUCCEEDED(KcStringCreate(PathOf(context, band, &groupHeader_, &groupIndex_).c_str(), &name)) && name) {
    SetTypeName(name);
    name->Release();
  }
  systemTypeId_ = 200;
  RegisterBandProperties();
}

CMT_GV_TYPE_band::~CMT_GV_TYPE_band() {
  if (context()) ReleaseRows();
}

// The rows depend on the kind of band. Every band gets the size, background and pointer rows, and
// a group header adds its group options. In a tree, two icon rows take the place of Suppress. The
// names used for the definition, sort and icon rows are looked up again in AttachPropertyList, so
// a change here must be made there too.
void CMT_GV_TYPE_band::RegisterBandProperties() {
  const bool tree = context() && context()->tree;
  BeginRegistration();
  AddProperty(L"Height", 268, 5901);
  AddProperty(L"Color", 256, 4901);
  AddProperty(L"transparency", 257, 4895);
  AddProperty(L"gradient.color", 258, 4896);
  AddProperty(L"gradient.transparency", 259, 4897);
  AddProperty(L"gradient.angle", 260, 4898);
  AddProperty(L"gradient.focus", 261, 4956);
  AddProperty(L"gradient.scale", 262, 4957);
  AddProperty(L"gradient.spread", 263, 4958);
  AddProperty(L"brushmode", 264, 4899);
  AddProperty(L"gradient.repetition.mode", 266, 4954);
  AddProperty(L"gradient.repetition.count", 265, 4900);
  AddProperty(L"gradient.repetition.length", 267, 4955);
  AddProperty(L"Height.AutoSize", 269, 5902);
  if (groupHeader_) {
    AddProperty(L"redoGroup_Definition", 273, tree ? 8487 : 5903);
    AddProperty(L"redoGroup_Sort", 274, tree ? 8488 : 5904);
    AddProperty(L"redoGroup_ResetPageCount", 271, 5905);
    AddProperty(L"redoGroup_Newpage", 272, tree ? 8489 : 5906);
    if (!tree) {
      AddProperty(L"Suppress", 275, 8490);
    } else {
      AddProperty(L"Tree.Level.Expandedtreenodeiconname", 276, 8404);
      AddProperty(L"Tree.Level.CollapsedtreenodeIconname", 278, 8406);
    }
  } else if (tree && context()->layout && band_ == context()->layout->detail) {
    // The leaf icon shares id 276 with the expanded icon of a level. The two do not collide,
    // because TreeLevel gives the detail band the record after the last group's.
    AddProperty(L"Tree.Leaf.TreenodeIconname", 276, 8408);
  }
  AddProperty(L"Pointer", 270, 5907);
  EndRegistration();
}

// Searches by band pointer, so it does not matter how far the levels have moved: if the first of
// three groups is removed, the header that had index 2 is found at index 1.
void CMT_GV_TYPE_band::RefreshGroupIndex() {
  const GvDataDefinition* data = DataOf(context());
  for (int i = 0; i < GroupCount(context()); ++i) {
    if (data->levels[i].header == band_) {
      groupHeader_ = true;
      groupIndex_ = i;
      return;
    }
    if (data->levels[i].trailer == band_) return;
  }
}

// Gives null for a null band and for the background and foreground markers, without asking the
// canvas. The record is the section's user data and is not owned here; callers must be ready for
// null.
GvBandRecord* CMT_GV_TYPE_band::BandRecord() const {
  if (!context() || !context()->canvas || reinterpret_cast<uintptr_t>(band_) <= 2) return nullptr;
  return static_cast<GvBandRecord*>(kxDrawSectionGetUserdata(context()->canvas, band_));
}

// Checks the index against the current count at each call. The result points into the level array,
// so it should not be kept across anything that can change the groups; OnPropertyCommand asks
// again after its dialogs for this reason.
GvGroupLevel* CMT_GV_TYPE_band::Group() const {
  if (!groupHeader_ || groupIndex_ < 0 || groupIndex_ >= GroupCount(context())) return nullptr;
  return &DataOf(context())->levels[groupIndex_];
}

GvTreeLevel* CMT_GV_TYPE_band::TreeLevel(bool make) const {
  GvPainterContext* painter = context();
  if (!painter || !painter->tree) return nullptr;
  // A group header uses its own index and any other band the one after the last group: with two
  // groups the detail band's record is index 2, the third in the list.
  const int index = groupHeader_ ? groupIndex_ : GroupCount(painter);
  if (index < 0) return nullptr;
  GvTreeLevel* level = painter->tree->first;
  for (int i = 0; i < index && level; ++i) level = level->next;
  if (level || !make) return level;
  // Empty level records are appended until the index exists.
  int count = 0;
  // With one record present and index 2 wanted, `count` starts at 1 and two records are made; the
  // last one is returned. If an allocation fails the result is null, but records already appended
  // stay in the list.
  for (GvTreeLevel* at = painter->tree->first; at; at = at->next) ++count;
  for (; count <= index; ++count) {
    GvTreeLevel* made = pgvNewGroupRecord(painter);
    if (!made) return nullptr;
    pgvAppendGroupRecord(painter, made);
    level = made;
  }
  return level;
}

// ---- Values

STDMETHODIMP CMT_GV_TYPE_band::GetPropertyValue(int32_t id, IKcString** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  GvPainterContext* painter = context();
  HWND canvas = painter ? painter->canvas : nullptr;
  // Without a canvas, or for an id that is not handled below, the answer is S_OK with a null
  // string, so a caller has to test the string as well as the result.
  if (!canvas) return S_OK;
  if (IsBackground(id)) {
    KXDrawBackground b{};
    kxDrawGetSectionBackground(canvas, band_, &b);
    return gvprop::LongToText(BackgroundField(b, id), value);
  }
  switch (id) {
    case 268:
      return gvprop::LongToText(kxDrawGetSectionHeight(canvas, band_), value);
    case 269:
      return KcStringCreate(kxDrawGetSectionAutoSize(canvas, band_) ? L"yes" : L"no", value);
    case 270: {
      const wchar_t* pointer = kxDrawGetSectionPointer(canvas, band_);
      return KcStringCreate(pointer ? pointer : L"", value);
    }
    case 271:
    case 272:
    case 275: {
      const GvGroupLevel* group = Group();
      if (!group) return S_OK;
      // These three flags read as true or false, while Height.AutoSize above reads as yes or no.
      // SetPropertyValue accepts both spellings for the flags.
      const int32_t flag = id == 271 ? group->resetPageCount : id == 272 ? group->newPage : group->suppressHeader;
      return KcStringCreate(flag ? L"true" : L"false", value);
    }
    case 273: {
      const GvGroupLevel* group = Group();
      return group ? MakeText(pgvGroupDefinitionText(group->columns), value) : S_OK;
    }
    case 274: {
      const GvGroupLevel* group = Group();
      return group ? MakeText(pgvGroupSortText(group->sort), value) : S_OK;
    }
    case 276:
    case 278: {
      // Reading passes false, so it does not add records to the tree; a missing level shows as an
      // empty icon name.
      const GvTreeLevel* level = TreeLevel(false);
      const wchar_t* file = level ? (id == 276 ? level->expandedIcon : level->collapsedIcon) : nullptr;
      return KcStringCreate(file ? file : L"", value);
    }
    case 277:
    case 279: {
      const GvTreeLevel* level = TreeLevel(false);
      // Index 0 is the colour that goes with id 277 and index 1 the one for 279. Without a level
      // record the default is shown, 553648127 in decimal.
      const uint32_t color = level ? level->transparentColors[id == 277 ? 0 : 1] : kNoTransparentColor;
      return gvprop::LongToText(static_cast<int32_t>(color), value);
    }
    default:
      return S_OK;
  }
}

STDMETHODIMP CMT_GV_TYPE_band::SetPropertyValue(int32_t id, IKcString* value) {
  GvPainterContext* painter = context();
  HWND canvas = painter ? painter->canvas : nullptr;
  if (!canvas) return S_OK;
  if (IsBackground(id)) {
    KXDrawBackground b{};
    // The canvas takes the background as one record, so the current one is read, one field is
    // replaced and the whole is written back. Without the read, the other fields would be reset to
    // zero.
    kxDrawGetSectionBackground(canvas, band_, &b);
    StoreBackgroundField(b, id, gvprop::ParseLong(painter, value));
    kxDrawSetSectionBackground(canvas, band_, &b);
    return S_OK;
  }
  switch (id) {
    case 268: {
      const int32_t height = gvprop::ParseLong(painter, value);
      const int32_t now = kxDrawGetSectionHeight(canvas, band_);
      // An unchanged height skips the resize and the repainting.
      if (height == now) break;
      // The canvas call takes the change in height, not the new height, after conversion by
      // kxDrawGetLYtoPY: going from 80 to 100 converts 20, and going back converts -20.
      kxDrawSectionSize(canvas, band_, kxDrawGetLYtoPY(canvas, height - now));
      if (painter->rulersShown && painter->viewWindow) InvalidateRect(painter->viewWindow, nullptr, TRUE);
      if (painter->tree) RedrawWindow(canvas, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
      break;
    }
    case 269:
      // Only the exact lower-case text yes switches this on; anything else, true included,
      // switches it off.
      kxDrawSetSectionAutoSize(canvas, band_, wcscmp(TextOf(value), L"yes") == 0 ? 1 : 0);
      painter->modified = 1;
      break;
    case 270:
      kxDrawSetSectionPointer(canvas, band_, gvprop::TakeText(painter, value));
      break;
    case 271:
    case 272:
    case 275: {
      GvGroupLevel* group = Group();
      if (!group) break;
      const wchar_t* text = TextOf(value);
      const int32_t flag = wcscmp(text, L"true") == 0 || wcscmp(text, L"yes") == 0 ? 1 : 0;
      if (id == 271) group->resetPageCount = flag;
      else if (id == 272) group->newPage = flag;
      else group->suppressHeader = flag;
      if (id == 275) painter->modified = 1;
      break;
    }
    case 276:
    case 278:
      // Writing passes true, so setting an icon can append empty level records up to this band's
      // index.
      if (GvTreeLevel* level = TreeLevel(true)) {
        gvprop::ReplacePoolText(painter, id == 276 ? &level->expandedIcon : &level->collapsedIcon, value);
        kxSetDrawModified(canvas, 1);
      }
      break;
    case 277:
    case 279:
      if (GvTreeLevel* level = TreeLevel(true)) {
        level->transparentColors[id == 277 ? 0 : 1] = static_cast<uint32_t>(gvprop::ParseLong(painter, value));
        kxSetDrawModified(canvas, 1);
      }
      break;
    // The definition and sort ids, 273 and 274, end here and are ignored: a group's columns and
    // sort keys are changed through the dialogs of OnPropertyCommand.
    default:
      break;
  }
  return S_OK;
}

// ---- Expressions

STDMETHODIMP CMT_GV_TYPE_band::GetPropertyExpression(int32_t id, IKcString** expression) {
  if (!expression) return E_POINTER;
  *expression = nullptr;
  if (IsBackground(id)) {
    const GvBandRecord* record = BandRecord();
    return gvprop::ExprTextOrDenied(record ? record->texts[BackgroundSlot(id)] : nullptr, expression);
  }
  switch (id) {
    case 270: {
      const GvBandRecord* record = BandRecord();
      return gvprop::ExprTextOrDenied(record ? record->pointerExpression : nullptr, expression);
    }
    case 271:
    case 272:
    case 273:
    case 274:
      return S_OK;  // none stored
    case 276:
    case 277:
    case 278:
    case 279: {
      const GvTreeLevel* level = TreeLevel(false);
      // The expressions are kept with the two icons first and the two colours after them, so 276,
      // 278, 277 and 279 use slots 0, 1, 2 and 3. SetPropertyExpression repeats this mapping, and
      // both must change together.
      const int slot = id == 276 ? 0 : id == 278 ? 1 : id == 277 ? 2 : 3;
      return gvprop::ExprTextOrDenied(level ? level->expressions[slot] : nullptr, expression);
    }
    case 268:
    case 269:
    case 275:
      // Height, auto size and suppress take no expression; reading and writing one are both
      // refused.
      return E_ACCESSDENIED;
    default:
      return S_OK;
  }
}

STDMETHODIMP CMT_GV_TYPE_band::SetPropertyExpression(int32_t id, IKcString* expression) {
  GvPainterContext* painter = context();
  if (IsBackground(id) || id == 270) {
    GvBandRecord* record = BandRecord();
    // The background and foreground have no band record, so an expression for them is refused
    // here.
    if (!record) return E_ACCESSDENIED;
    gvprop::ReplacePoolText(painter, id == 270 ? &record->pointerExpression : &record->texts[BackgroundSlot(id)],
                            expression);
    return S_OK;
  }
  switch (id) {
    case 276:
    case 277:
    case 278:
    case 279:
      // A level is returned only when there is a painter, so `painter->canvas` can be read below
      // without testing the painter.
      if (GvTreeLevel* level = TreeLevel(true)) {
        const int slot = id == 276 ? 0 : id == 278 ? 1 : id == 277 ? 2 : 3;
        gvprop::ReplacePoolText(painter, &level->expressions[slot], expression);
        if (painter->canvas) kxSetDrawModified(painter->canvas, 1);
      }
      return S_OK;
    case 268:
    case 269:
    case 275:
      return E_ACCESSDENIED;
    default:
      return S_OK;
  }
}

// ---- The property list

void CMT_GV_TYPE_band::ReleaseRows() {
  // The members are cleared after the release, so a second call, from a new attachment or from the
  // destructor, does nothing.
  if (definitionRow_) definitionRow_->Release();
  if (sortRow_) sortRow_->Release();
  definitionRow_ = sortRow_ = nullptr;
}

namespace {

// The row comes back with a reference that the caller must release; null means that the list, the
// name or the row is missing.
IKX_Property* FindRow(IKX_PropertyList* list, const wchar_t* name) {
  if (!list) return nullptr;
  IKcString* text = pgvPropertyName(name);
  if (!text) return nullptr;
  IKX_Property* row = nullptr;
  if (FAILED(list->FindProperty(text, &row))) row = nullptr;
  text->Release();
  return row;
}

void SetRowText(IKX_Property* row, const std::wstring& text) {
  IKcString* value = nullptr;
  if (SUCCEEDED(KcStringCreate(text.c_str(), &value)) && value) {
    row->SetValueAsString(value);
    value->Release();
  }
}

}  // namespace

STDMETHODIMP CMT_GV_TYPE_band::AttachPropertyList(IKX_PropertyList* list, int32_t) {
  // The rows of an earlier list are let go first, since the members are overwritten next. For a
  // band that is not a group header the searches find nothing and both members stay null.
  ReleaseRows();
  definitionRow_ = FindRow(list, L"redoGroup_Definition");
  sortRow_ = FindRow(list, L"redoGroup_Sort");
  if (context() && context()->tree)
    for (const wchar_t* name : {L"Tree.Level.Expandedtreenodeiconname", L"Tree.Level.CollapsedtreenodeIconname"})
      if (IKX_Property* row = FindRow(list, name)) {
        // The icon rows can be edited only while the tree shows its node icons. These rows are not
        // kept, so each reference is released at once.
        row->SetEnabled(context()->tree->showTreeNodeIcon ? 1 : 0);
        row->Release();
      }
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_band::OnPropertyCommand(IKX_PropertyList*, IKX_Property* item, intptr_t, intptr_t, int32_t) {
  GvPainterContext* painter = context();
  if (!item || !painter || (item != definitionRow_ && item != sortRow_)) return S_OK;
  GvGroupLevel* group = Group();
  if (!group) return S_OK;
  // The row stays alive while the dialog runs (the list may be attached again meanwhile).
  item->AddRef();
  const int index = groupIndex_;
  int answer = 0;
  if (item == definitionRow_) {
    // The dialog can change the group list, so the old `group` pointer is not used after it;
    // Group() looks the record up again and gives null if the index no longer exists.
    answer = pgvRunGroupDialog(painter, index);
    if (answer && (group = Group()) != nullptr) SetRowText(item, pgvGroupDefinitionText(group->columns));
  } else {
    // The sort dialog is given the group number counted from 1, the group dialog above the index
    // counted from 0.
    answer = pgvRunSortDialog(painter, &group->sort, index + 1);
    if (answer && (group = Group()) != nullptr) SetRowText(item, pgvGroupSortText(group->sort));
  }
  if (answer) gvprop::PublishRefresh(painter);
  item->Release();
  return S_OK;
}

HRESULT pgvCreateBandType(GvPainterContext* context, KXDrawBand* band, IMT_TypeQuery** type) {
  if (!type) return E_POINTER;
  *type = nullptr;
  // The nothrow form turns a failed allocation into E_OUTOFMEMORY instead of an exception leaving
  // through the interface.
  auto* made = new (std::nothrow) CMT_GV_TYPE_band(context, band);
  if (!made) return E_OUTOFMEMORY;
  made->AddRef();
  *type = made;
  return S_OK;
}
