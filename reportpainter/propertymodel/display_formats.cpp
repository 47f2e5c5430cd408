// The display formats of the Format items: the format class of a column type, the edit
// menu of the stored formats and the sample a format makes.
#include "propertymodel/display_formats.h"

#include <cwchar>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_format.h"
#include "kxcommon/kc_pool.h"
#include "kxdevcore/kxdevcore_props.h"
#include "propertymodel/gob_types.h"
#include "propertymodel/value_text.h"

namespace {

// Null, empty and the exact spelling "[General]" all count as no format of the column's own.
bool IsGeneral(const wchar_t* format) { return !format || !format[0] || wcscmp(format, L"[General]") == 0; }

// Whether a text can be one entry of the menu: an entry holding the menu's separators ("|"
// between entries, a tab between the lists) would be read as several and put every later
// name beside another entry's format.
bool FitsMenu(const wchar_t* text) { return text && !wcspbrk(text, L"|\t"); }

// "Style=EditMenu\tItems=CURRENT|[General]\tValues=CURRENT|[General]", the current format
// left out when it is empty, "[General]" or no entry the menu can hold.
std::wstring GeneralMenu(const wchar_t* current) {
  std::wstring text = L"Style=EditMenu\tItems=";
  // IsGeneral is true for null, so the line below never joins a null pointer. With "0.00" that
  // line gives Items=0.00|[General] and Values=0.00|[General].
  if (IsGeneral(current) || !FitsMenu(current)) return text + L"[General]\tValues=[General]";
  return text + current + L"|[General]\tValues=" + current + L"|[General]";
}

}  // namespace

wchar_t* PDX_CompileFormat(const wchar_t* format, SyIdeContext*, const wchar_t*, int32_t formatClass, HWND,
                           const wchar_t*, KCPOOL pool, KCSUBPOOL subPool) {
  if (!format || !pool) return nullptr;
  // The first guess grows with the format: "[TIME]" has 6 characters and gets 256 + 24 = 280. Each
  // round that reports too little room doubles it, so the eighth and last try for this format has
  // 35840 characters.
  std::vector<wchar_t> buffer(256 + 4 * wcslen(format));
  for (int round = 0; round < 8; ++round) {
    const int capacity = static_cast<int>(buffer.size());
    int result = KC_FORMAT_BAD_ARGUMENT;
    switch (formatClass) {
      case GV_FORMAT_STRING:
        result = KcFormatCompileString(buffer.data(), format, capacity);
        break;
      case GV_FORMAT_NUMBER:
        result = KcFormatCompileNumber(buffer.data(), format, capacity);
        break;
      case GV_FORMAT_DATE:
      case GV_FORMAT_TIME:
      case GV_FORMAT_DATETIME:
        result = KcFormatCompileDateTime(buffer.data(), format, capacity);
        break;
      // A class outside the five gives null at once, without a compile attempt.
      default:
        return nullptr;
    }
    // The compiled text lives in a local buffer, so the caller gets a pool copy, which it has to
    // free.
    if (result == KC_FORMAT_OK) return KcPoolStrDup(pool, buffer.data(), subPool);
    // Only a lack of room is worth another round; any other failure would come back the same with
    // a larger buffer.
    if (result != KC_FORMAT_TOO_SMALL) return nullptr;
    buffer.resize(buffer.size() * 2);
  }
  return nullptr;
}

int32_t pgvFormatClassOfTypeCode(int32_t typeCode) {
  switch (typeCode) {
    case 2:
    case 10:
    case 11:
    case 12:
    case 13:
      return GV_FORMAT_NUMBER;
    case 3:
      return GV_FORMAT_DATETIME;
    case 4:
      return GV_FORMAT_DATE;
    case 5:
      return GV_FORMAT_TIME;
    default:
      return GV_FORMAT_STRING;
  }
}

// "char" and "decimal" are matched by their beginning because a length or precision follows, as in
// "decimal(10,2)"; the other names have to match whole. An unknown type gives 0, unlike
// pgvFormatClassOfTypeCode, which falls back to the string class.
int32_t pgvFormatClassOfDescribedType(const wchar_t* type) {
  if (!type) return 0;
  if (wcsncmp(type, L"char", 4) == 0) return GV_FORMAT_STRING;
  if (wcscmp(type, L"timestamp") == 0) return GV_FORMAT_STRING;
  if (wcscmp(type, L"datetime") == 0) return GV_FORMAT_DATETIME;
  if (wcscmp(type, L"date") == 0) return GV_FORMAT_DATE;
  if (wcscmp(type, L"time") == 0) return GV_FORMAT_TIME;
  if (wcscmp(type, L"number") == 0 || wcscmp(type, L"long") == 0) return GV_FORMAT_NUMBER;
  if (wcsncmp(type, L"decimal", 7) == 0) return GV_FORMAT_NUMBER;
  return 0;
}

// These texts are shown bare when a format does not compile. The date and time texts have to stay
// in step with the value that pgvFormatSampleOf builds; for numbers that function formats
// 1234.5678 instead of this text.
const wchar_t* pgvFormatSampleText(int32_t formatClass) {
  switch (formatClass) {
    case GV_FORMAT_NUMBER:
      return L"1234567890";
    case GV_FORMAT_DATE:
      return L"10/11/12";
    case GV_FORMAT_TIME:
      return L"1:2:34";
    case GV_FORMAT_DATETIME:
      return L"10/11/12 5:6:7";
    default:
      return L"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  }
}

const wchar_t* pgvFormatDefault(int32_t formatClass) {
  switch (formatClass) {
    case GV_FORMAT_DATE:
      return L"[SHORTDATE]";
    case GV_FORMAT_TIME:
      return L"[TIME]";
    case GV_FORMAT_DATETIME:
      return L"[SHORTDATE] [TIME]";
    default:
      return L"[GENERAL]";
  }
}

std::wstring pgvFormatSampleOf(const wchar_t* format, int32_t formatClass, SyIdeContext* ide, HWND owner,
                               const wchar_t* caption, KCPOOL pool, KCSUBPOOL subPool) {
  // The range test relies on the number, date, time and date-time classes being consecutive, 81 to
  // 84. Everything else, including the 0 of an unknown described type, is sampled as a string.
  const int32_t sampleClass =
      formatClass >= GV_FORMAT_NUMBER && formatClass <= GV_FORMAT_DATETIME ? formatClass : GV_FORMAT_STRING;
  const wchar_t* sample = pgvFormatSampleText(sampleClass);
  const std::wstring used =
      format && format[0] ? std::wstring(format).substr(0, 300) : std::wstring(pgvFormatDefault(sampleClass));
  wchar_t* compiled = PDX_CompileFormat(used.c_str(), ide, used.c_str(), sampleClass, owner, caption, pool, subPool);
  if (!compiled) return sample;
  // Starting empty means that a formatter which writes nothing yields an empty sample and not
  // stray characters.
  wchar_t out[254] = L"";
  if (sampleClass == GV_FORMAT_STRING) {
    KcFormatString(out, 254, compiled, sample, 0);
  } else if (sampleClass == GV_FORMAT_NUMBER) {
    KcFormatNumber(out, 254, compiled, 1234.5678, 0);
  } else {
    // The sample's value: 10/11/12 is 11 October 2012, 1:2:34 is 01:02:34, 10/11/12 5:6:7
    // is 11 October 2012 05:06:07 (the system's own parser reads none of these forms).
    KcDateTime value{};
    // The year counts from 1900, so 2012 is stored as 112, and the month counts from 0, so 9 is
    // October. A time sample marks the date as absent here, and a date sample does the same for
    // the time through the hour.
    value.year = sampleClass == GV_FORMAT_TIME ? KC_DT_NO_DATE : 2012 - 1900;
    value.month = 9;
    value.day = 11;
    value.hour = sampleClass == GV_FORMAT_DATE ? KC_DT_NO_TIME : sampleClass == GV_FORMAT_TIME ? 1 : 5;
    value.minute = sampleClass == GV_FORMAT_DATE ? 0 : sampleClass == GV_FORMAT_TIME ? 2 : 6;
    value.second = sampleClass == GV_FORMAT_DATE ? 0 : sampleClass == GV_FORMAT_TIME ? 34 : 7;
    KcFormatDateTime(out, 254, compiled, &value, 0);
  }
  // The compiled format is needed for this one sample only, so it goes back to the pool before the
  // text is returned.
  KcPoolFree(pool, compiled);
  return out;
}

std::wstring pgvFormatMenuText(void* transaction, const wchar_t* current, int32_t formatClass, bool* loadFailed) {
  if (loadFailed) *loadFailed = false;
  auto* t = static_cast<KcDbTransaction*>(transaction);
  // Without a transaction the menu is "[General]" alone; the current format is not listed.
  if (!t) return GeneralMenu(nullptr);
  // The stored formats are read when the transaction has none loaded. If that fails, the current
  // format still gets its entry, so the user keeps it as a choice.
  if (!KcDbDisplayFormatsLoaded(t) && !KcDbLoadDisplayFormats(t)) {
    if (loadFailed) *loadFailed = true;
    return GeneralMenu(current);
  }
  std::wstring items, values;
  bool found = false, any = false;
  const int32_t count = KcDbDisplayFormatCount(t);
  for (int32_t i = 0; i < count; ++i) {
    const KcDbDisplayFormat* entry = KcDbDisplayFormatAt(t, i);
    if (!entry || entry->typeClass != formatClass || !FitsMenu(entry->name) || !FitsMenu(entry->format)) continue;
    // The separator depends on `any` and not on the index, since skipped entries would otherwise
    // leave blanks. Both lists grow together because a name and its format are paired by position:
    // Items=Short|Long goes with Values=m/d/yy|mmm d.
    if (any) {
      items += L'|';
      values += L'|';
    }
    any = true;
    items += entry->name;
    values += entry->format;
    // The current format is compared with the stored format, not with its name, as it is the
    // format that the column holds.
    if (current && wcscmp(entry->format, current) == 0) found = true;
  }
  if (!any) return GeneralMenu(current);
  // An unlisted current format serves as its own name, so "yyyy" is added to both lists. One that
  // holds a separator is left out.
  if (!found && current && current[0] && FitsMenu(current)) {
    items += L'|';
    items += current;
    values += L'|';
    values += current;
  }
  return L"Style=EditMenu\tItems=" + items + L"\tValues=" + values;
}

// ---- the operations of the positioned kinds

int32_t CMT_GV_TYPE_positionGob::FormatClassOfType(int32_t typeCode) {
  // With a painter context the type code decides. In control-window mode the code is ignored and
  // the engine is asked about the control itself: for the name "salary" the path is
  // "salary.coltype".
  if (context() || !controlWindow()) return pgvFormatClassOfTypeCode(typeCode);
  std::wstring path = std::wstring(TypeNameText()).substr(0, 256) + L".coltype";
  wchar_t* described = GveDescribeWindow(controlWindow(), path.c_str());
  const int32_t formatClass = pgvFormatClassOfDescribedType(described);
  // The description belongs to the engine's allocator, so it is given back with GveFreeString once
  // the class is known.
  if (described) GveFreeString(described);
  return formatClass;
}

void CMT_GV_TYPE_positionGob::BuildFormatEditMenu(const wchar_t* currentFormat, int32_t typeCode) {
  if (!keptItem_) return;
  IKX_ListProperty* choices = nullptr;
  if (FAILED(keptItem_->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&choices))) || !choices) return;
  // The old choices are dropped first, as the menu is rebuilt whole and added as a single item.
  choices->ClearItems();
  void* transaction = context() && context()->ide ? context()->ide->transaction : nullptr;
  bool failed = false;
  const std::wstring text = pgvFormatMenuText(transaction, currentFormat, FormatClassOfType(typeCode), &failed);
  // `failed` is set only when there was a transaction, and that came from context()->ide, so the
  // context can be used here without another test.
  if (failed && context()->ide)
    SyStatusText(context()->ide, kxgvd::Module(), 3230, 0, static_cast<KcDbTransaction*>(transaction)->message);
  IKcString* item = nullptr;
  if (SUCCEEDED(KcStringCreate(text.c_str(), &item)) && item) {
    choices->AddItem(item, 0);
    item->Release();
  }
  choices->Release();
}

// The sample is copied into the painter's pool, because the local string ends with this call.
// Without a painter there is no pool and the result is null.
wchar_t* CMT_GV_TYPE_positionGob::FormatSample(const wchar_t* format, int32_t typeCode) {
  GvPainterContext* painter = context();
  if (!painter) return nullptr;
  const std::wstring sample = pgvFormatSampleOf(format, FormatClassOfType(typeCode), painter->ide, painter->viewWindow,
                                                painter->displayName, painter->pool, painter->subPool);
  return KcPoolStrDup(painter->pool, sample.c_str(), painter->subPool);
}
