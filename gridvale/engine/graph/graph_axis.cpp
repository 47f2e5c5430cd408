// Axes and scales: the axis object, its settings, numeric and date-time scaling and the
// mapping of values to pixels. What needs the graph's data is in axis_data.cpp.
#include "graph/graph_axis.h"

#include <math.h>
#include <stdio.h>
#include <wchar.h>

#include "graph/graph_text.h"

namespace {

void GV_THISCALL emptyHook(QFCPPMEM*) {}

constexpr int32_t kNoLine = 5;
constexpr int32_t kBarKind = 1;
constexpr int32_t kScatterKind = 13;

// Rounds to seven decimals so that sums of tenths land on their labels.
double round7(double x) { return floor(x * 10000000.0 + 0.00001 + 0.5) / 10000000.0; }

// Half away from zero.
int32_t roundAway(double x) { return static_cast<int32_t>(x >= 0 ? floor(x + 0.5) : -floor(-x + 0.5)); }

// The decimal-point position and first digit of a range, as a 7-digit fixed-point
// conversion gives them: 5 has (1, 5), 0.05 (-1, 5), 0 (0, 0).
void decade(double range, int* e, int* m) {
  // Printing with seven decimals is what sets the precision: 9.99999999 prints as 10.0000000 and
  // gives (2, 1), while anything that prints as all zeros gives (0, 0). The largest double needs
  // 309 integer digits, so 400 characters hold every finite value.
  char text[400];
  snprintf(text, sizeof text, "%.7f", fabs(range));
  const char* point = strchr(text, '.');
  const size_t integerDigits = point ? static_cast<size_t>(point - text) : strlen(text);
  *e = 0;
  *m = 0;
  // A nonzero integer part gives its digit count and first digit, so 250 gives (3, 2).
  if (!(integerDigits == 1 && text[0] == '0')) {
    *e = static_cast<int>(integerDigits);
    *m = text[0] - '0';
    return;
  }
  if (!point) return;
  // Below 1 the result is minus the number of zeros between the point and the first nonzero digit:
  // 0.5 gives (0, 5) and 0.05 gives (-1, 5).
  for (const char* p = point + 1; *p; ++p) {
    if (*p != '0') {
      *e = -static_cast<int>(p - point - 1);
      *m = *p - '0';
      return;
    }
  }
}

// A null value and one that has no number both count as 0, so callers cannot tell them from a real
// zero.
double doubleOf(const QFCPPDATA* value) {
  double number = 0;
  if (value && value->GetDouble(&number) != 0) number = 0;
  return number;
}

// Builds the display definition first, then the text that takes it over. If the text cannot be
// allocated the display is deleted here, since nobody else holds it yet. The result may be null,
// which is why users of the title test it.
QFCPPTEXT* newTitle(const QFCPPMEM* owner, QFCPPDRAWROOT* root, QFCPPDRAWCONTEXT* context,
                    const QFCPPDISPLAYDEF* source, const wchar_t* text) {
  QFCPPDISPLAYDEF* display =
      source ? new (owner) QFCPPDISPLAYDEF(*source, root, context) : new (owner) QFCPPDISPLAYDEF(root, context);
  if (!display) return nullptr;
  auto* title = new (owner) QFCPPTEXT(display, text);
  if (!title) {
    display->Delete();
    return nullptr;
  }
  title->ownsDisplayDef = 1;
  return title;
}

}  // namespace

// Classes of this tree carry hand-built tables, so the entries must stay in the order of
// QFCPPDRAWABLEVtbl: hook, deleting destructor, kind.
const QFCPPDRAWABLEVtbl BGRAXIS::kVtbl = {{emptyHook, BGRAXIS::DeletingDestructor}, BGRAXIS::KindCode};

BGRAXIS::BGRAXIS(BGRGRAPH* owner, QFCPPDRAWROOT* tree, QFCPPDRAWCONTEXT* shared, int32_t kind, int32_t family) noexcept
    : QFCPPDRAWABLE(tree, shared),
      graph(owner),
      axisKind(kind),
      title(nullptr),
      autoscale(1),
      minimum(0),
      maximum(0),
      majorIncrement(0),
      minorIncrement(0),
      roundTo(0),
      majorDivisions(0),
      minorDivisions(0),
      divisions(0),
      styles{0, 0, 0, 0, kNoLine, kNoLine, kNoLine, kNoLine, kNoLine, 2, 0},
      majorTickLength(0),
      minorTickLength(0),
      plane(kind == BGR_AXIS_CATEGORY ? 1 : 0),
      dataType(QFCPP_TYPE_TEXT),
      valueDisplay(nullptr),
      ownsValueDisplay(1),
      labelText(nullptr),
      labelData(nullptr),
      labelElement(0),
      labelColumn(0),
      labelCounter(0),
      startValue(nullptr),
      endValue(nullptr),
      labelStep(0),
      roundToUnit(0),
      dateUnit(0),
      graphKind(family) {
  // Set after the base constructor has run, so that destruction and Kind() reach the axis's own
  // functions.
  vtbl = &kVtbl.base;
  if (kind == BGR_AXIS_VALUE) {
    maximum = 100.0;
    dataType = QFCPP_TYPE_NUMBER;
    styles[BGR_STYLE_ORIGIN_LINE] = 0;
  }
  // Both displays must exist before ApplyLayout, which writes alignment, anchor and title rotation
  // into them and skips whichever is null.
  valueDisplay = new (this) QFCPPDISPLAYDEF(tree, shared);
  title = newTitle(this, tree, shared, nullptr, L"");
  ApplyLayout(family);
}

// Takes over settings and the computed scale, and makes its own title, value display and bounds.
// The label text, label data and label counter start empty. ApplyLayout is not run, so alignments
// come from the copied displays and not from the defaults of the graph kind.
BGRAXIS::BGRAXIS(const BGRAXIS& other, QFCPPDRAWCONTEXT* shared, BGRGRAPH* owner) noexcept
    : QFCPPDRAWABLE(other.root, shared ? shared : other.context),
      graph(owner),
      axisKind(other.axisKind),
      title(nullptr),
      autoscale(other.autoscale),
      minimum(other.minimum),
      maximum(other.maximum),
      majorIncrement(other.majorIncrement),
      minorIncrement(other.minorIncrement),
      roundTo(other.roundTo),
      majorDivisions(other.majorDivisions),
      minorDivisions(other.minorDivisions),
      divisions(other.divisions),
      styles{},
      majorTickLength(other.majorTickLength),
      minorTickLength(other.minorTickLength),
      plane(other.plane),
      dataType(other.dataType),
      valueDisplay(nullptr),
      ownsValueDisplay(1),
      labelText(nullptr),
      labelData(nullptr),
      labelElement(other.labelElement),
      labelColumn(other.labelColumn),
      labelCounter(0),
      startValue(nullptr),
      endValue(nullptr),
      labelStep(other.labelStep),
      roundToUnit(other.roundToUnit),
      dateUnit(other.dateUnit),
      graphKind(other.graphKind) {
  vtbl = &kVtbl.base;
  for (int i = 0; i < BGR_STYLE_WORDS; ++i) styles[i] = other.styles[i];
  if (other.valueDisplay) valueDisplay = new (this) QFCPPDISPLAYDEF(*other.valueDisplay, root, context);
  const QFCPPTEXT* source = other.title;
  title = newTitle(this, root, context, source ? source->displayDef : nullptr, source ? source->text.text : L"");
  // Each bound is cloned because each axis deletes its own in DropBounds.
  if (other.startValue) startValue = other.startValue->CloneInto(this);
  if (other.endValue) endValue = other.endValue->CloneInto(this);
}

// Relies on axis kinds being numbered in the order of the axis part codes: kind 1 answers 10, the
// category axis.
int32_t GV_THISCALL BGRAXIS::KindCode(const QFCPPDRAWABLE* self) {
  return QFCPP_PART_SERIES_AXIS + static_cast<const BGRAXIS*>(self)->axisKind;
}

void* GV_THISCALL BGRAXIS::DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
  if (auto* axis = static_cast<BGRAXIS*>(self)) {
    // The bounds go before the value display, because ScaleDates makes them point at it without
    // owning it.
    axis->DropBounds();
    if (axis->labelText) axis->labelText->Delete();
    if (axis->labelData) axis->labelData->Delete();
    axis->labelText = axis->labelData = nullptr;
    if (axis->title) axis->title->Delete();
    axis->title = nullptr;
    // A value display that the axis merely borrows is left to its owner.
    if (axis->valueDisplay && axis->ownsValueDisplay) axis->valueDisplay->Delete();
    axis->valueDisplay = nullptr;
  }
  return QFCPPDRAWABLE::Destroy(self, flags);
}

void BGRAXIS::DropBounds() {
  if (startValue) startValue->Delete();
  if (endValue) endValue->Delete();
  // Nulling both pointers lets the function run again, and makes ScaleDates take its range from
  // the data.
  startValue = endValue = nullptr;
}

bool BGRAXIS::IsNumeric() const { return dataType == QFCPP_TYPE_NUMBER; }

// Sets the type, alignment and title direction that go with a graph kind. A category axis goes
// back to text, or to numbers for a scatter graph, whatever type it had, so a date type has to be
// set after this call. Bar graphs swap the roles of the axes: there the category title is the
// turned one, elsewhere the value title.
void BGRAXIS::ApplyLayout(int32_t kind) {
  graphKind = kind;
  int32_t titleH = 1, titleV = 0, titleE = 0, labelH = 1, labelV = 0;
  if (axisKind == BGR_AXIS_SERIES) {
    labelH = 0;
    labelV = 2;
  } else if (axisKind == BGR_AXIS_CATEGORY) {
    dataType = QFCPP_TYPE_TEXT;
    if (kind == kBarKind) {
      titleV = 2;
      // Escapement counts tenths of a degree, so 900 turns the title by 90 degrees to read
      // upwards.
      titleE = 900;
      labelH = 2;
      labelV = 2;
    } else if (kind == kScatterKind) {
      dataType = QFCPP_TYPE_NUMBER;
      maximum = 100.0;
      majorDivisions = 0;
      styles[BGR_STYLE_ORIGIN_LINE] = 0;
    }
  } else {
    dataType = QFCPP_TYPE_NUMBER;
    if (kind != kBarKind) {
      titleV = 2;
      titleE = 900;
      labelH = 2;
      labelV = 2;
    }
  }
  if (title && title->displayDef) {
    QFCPPDISPLAYDEF* display = title->displayDef;
    display->horizontalAlign = titleH;
    display->verticalAnchor = titleV;
    display->fontRecord.lfEscapement = titleE;
  }
  if (valueDisplay) {
    valueDisplay->horizontalAlign = labelH;
    valueDisplay->verticalAnchor = labelV;
    // Has to follow the choice of dataType above, since the format is parsed for that type.
    ReparseFormat();
  }
}

// Parses the current format text again for the current data type. The two default formats are
// exchanged when they do not suit the type: a time axis turns [general] into [TIME], and other
// axes turn [time] into [General]. Other formats keep their text.
void BGRAXIS::ReparseFormat() {
  if (!valueDisplay) return;
  const wchar_t* text = valueDisplay->FormatText();
  if (dataType == QFCPP_TYPE_TIME && qfcppFormatIs(text, L"[general]")) text = L"[TIME]";
  else if (dataType != QFCPP_TYPE_TIME && qfcppFormatIs(text, L"[time]")) text = L"[General]";
  valueDisplay->SetFormat(text, dataType, 1);
}

int32_t BGRAXIS::SetRoundToUnit(int32_t unit) {
  // Unit 0, meaning none chosen, goes with every data type. The range tests below rely on the
  // units being numbered from years down to microseconds. A refused unit leaves the old one in
  // place.
  bool accepted = unit == 0;
  switch (dataType) {
    case QFCPP_TYPE_TEXT:
      accepted = accepted || unit == BGR_UNIT_TEXT;
      break;
    case QFCPP_TYPE_NUMBER:
      accepted = accepted || unit == BGR_UNIT_NUMBER;
      break;
    case QFCPP_TYPE_DATE:
      accepted = accepted || (unit >= BGR_UNIT_YEARS && unit <= BGR_UNIT_DAYS);
      break;
    case QFCPP_TYPE_TIME:
      accepted = accepted || (unit >= BGR_UNIT_HOURS && unit <= BGR_UNIT_MICROSECONDS);
      break;
    case QFCPP_TYPE_DATETIME:
      accepted = accepted || (unit >= BGR_UNIT_YEARS && unit <= BGR_UNIT_MICROSECONDS);
      break;
    default:
      break;
  }
  if (!accepted) return -1;
  roundToUnit = unit;
  return 0;
}

int32_t BGRAXIS::SetRoundTo(double value) {
  roundTo = value;
  return 0;
}

int32_t BGRAXIS::SetRoundToText(const wchar_t* text) {
  double value = 0;
  const int32_t status = qfcppParseDouble(&value, text);
  if (status != 0) return status;
  return SetRoundTo(value);
}

int32_t BGRAXIS::SetMinimum(double value) {
  if (!IsNumeric()) return 1;
  // Written as a negated comparison so that a NaN is refused too. Equal bounds are refused as
  // well, which keeps the range from becoming empty.
  if (!(value < maximum)) return -1;
  minimum = value;
  return 0;
}

int32_t BGRAXIS::SetMaximum(double value) {
  if (!IsNumeric()) return 1;
  if (!(value > minimum)) return -1;
  maximum = value;
  return 0;
}

// Checks the new bounds against each other only. Going from 0..100 to 200..300 works here, whereas
// SetMinimum(200) would fail against the old maximum of 100.
int32_t BGRAXIS::SetRange(double low, double high) {
  if (!IsNumeric()) return 1;
  if (!(low < high)) return -1;
  minimum = low;
  maximum = high;
  return 0;
}

namespace {

// A date-time value in the display's format from a text or a part record.
QFCPPDATA* dateValue(const QFCPPMEM* owner, QFCPPDISPLAYDEF* display, int32_t type, const wchar_t* text,
                     const BGRDATEPART* part) {
  QFCPPDATA* value = nullptr;
  // The text wins when both sources are given; the part record is read only when text is null, and
  // must then not be null.
  if (text) {
    if (qfcppValueFromText(owner, display, text, &value, type) != 0) return nullptr;
    return value;
  }
  KcDateTime record;
  static_assert(sizeof record == sizeof *part, "the part record is the date-time record");
  memcpy(&record, part, sizeof record);
  auto* made = new (owner) QFCPPDATETIME(display, &record);
  return made;
}

}  // namespace

// Sets one bound and leaves the old one untouched on failure. Returns 1 for a type without such
// bounds, -1 for missing or unreadable input, -2 when the bound would not lie strictly on its side
// of the other, and -8 when no value could be made from a part record.
int32_t BGRAXIS::SetBound(bool isMaximum, const wchar_t* text, const BGRDATEPART* part) {
  if (dataType == QFCPP_TYPE_NUMBER && text) {
    double value = 0;
    if (qfcppParseDouble(&value, text) != 0) return -1;
    if (isMaximum ? !(value > minimum) : !(value < maximum)) return -2;
    (isMaximum ? maximum : minimum) = value;
    return 0;
  }
  if (dataType < QFCPP_TYPE_DATETIME || dataType > QFCPP_TYPE_TIME) return 1;
  if (!text && !part) return -1;
  // A date maximum needs a minimum to be compared with, so the minimum has to be set first.
  if (isMaximum && !startValue) return -1;
  QFCPPDATA* value = dateValue(this, valueDisplay, dataType, text, part);
  if (!value) return text ? -1 : -8;
  QFCPPDATA* other = isMaximum ? startValue : endValue;
  if (other && (isMaximum ? value->Compare(other) <= 0 : value->Compare(other) >= 0)) {
    value->Delete();
    return -2;
  }
  // The old value is deleted only now that the new one has passed its checks. The slot is a
  // reference, so the assignment changes the member itself.
  QFCPPDATA*& slot = isMaximum ? endValue : startValue;
  if (slot) slot->Delete();
  slot = value;
  return 0;
}

int32_t BGRAXIS::SetMinimumText(const wchar_t* text) { return text ? SetBound(false, text, nullptr) : -1; }
int32_t BGRAXIS::SetMaximumText(const wchar_t* text) { return text ? SetBound(true, text, nullptr) : -1; }

int32_t BGRAXIS::SetRangeText(const wchar_t* low, const wchar_t* high) {
  if (!low || !high) return -1;
  if (dataType == QFCPP_TYPE_NUMBER) {
    double a = 0, b = 0;
    if (qfcppParseDouble(&a, low) != 0 || qfcppParseDouble(&b, high) != 0) return -1;
    // Both of SetRange's failures would arrive here as -3; the type was tested above, so it stands
    // for bounds out of order.
    return SetRange(a, b) == 0 ? 0 : -3;
  }
  if (dataType < QFCPP_TYPE_DATETIME || dataType > QFCPP_TYPE_TIME) return 1;
  return SetTextRangeOrDates(low, high, nullptr, nullptr);
}

// Makes both values before touching the current bounds, so a failure keeps the old range. Returns
// -1 for unreadable text, -9 when part records give no value, and -3 unless the low value is
// strictly below the high one. The range as a whole is replaced, so it need not overlap the old
// one.
int32_t BGRAXIS::SetTextRangeOrDates(const wchar_t* low, const wchar_t* high, const BGRDATEPART* lowPart,
                                     const BGRDATEPART* highPart) {
  QFCPPDATA* a = dateValue(this, valueDisplay, dataType, low, lowPart);
  QFCPPDATA* b = a ? dateValue(this, valueDisplay, dataType, high, highPart) : nullptr;
  if (!a || !b) {
    if (a) a->Delete();
    return low ? -1 : -9;
  }
  if (a->Compare(b) >= 0) {
    a->Delete();
    b->Delete();
    return -3;
  }
  DropBounds();
  startValue = a;
  endValue = b;
  return 0;
}

int32_t BGRAXIS::SetDateRange(const BGRDATEPART* low, const BGRDATEPART* high) {
  if (!low || !high) return -1;
  if (dataType < QFCPP_TYPE_DATETIME || dataType > QFCPP_TYPE_TIME) return 1;
  return SetTextRangeOrDates(nullptr, nullptr, low, high);
}

int32_t BGRAXIS::SetDateMinimum(const BGRDATEPART* value) { return value ? SetBound(false, nullptr, value) : -1; }
int32_t BGRAXIS::SetDateMaximum(const BGRDATEPART* value) { return value ? SetBound(true, nullptr, value) : -1; }

// Null means no text: no buffer, a type without bounds, or a date bound that is not set. The
// colour that Format reports is not passed on.
wchar_t* BGRAXIS::BoundText(bool isMaximum, wchar_t* buffer, int32_t size) {
  if (!buffer || size < 1) return nullptr;
  if (dataType == QFCPP_TYPE_NUMBER) return qfcppFormatGeneralNumber(buffer, size, isMaximum ? maximum : minimum);
  QFCPPDATA* value = isMaximum ? endValue : startValue;
  if (dataType < QFCPP_TYPE_DATETIME || dataType > QFCPP_TYPE_TIME || !value) return nullptr;
  uint32_t colour = 0;
  return value->Format(buffer, size, &colour);
}

wchar_t* BGRAXIS::MinimumText(wchar_t* buffer, int32_t size) { return BoundText(false, buffer, size); }
wchar_t* BGRAXIS::MaximumText(wchar_t* buffer, int32_t size) { return BoundText(true, buffer, size); }

int32_t BGRAXIS::ApplySettings(const BGRAXISSETTINGS* s) {
  if (!s) return -1;
  autoscale = s->autoscale;
  // Old bounds are cleared first, so nothing of a former range survives a switch to automatic
  // scaling or to another type.
  minimum = maximum = 0;
  DropBounds();
  if (!autoscale) {
    const bool numbers =
        s->dataType == QFCPP_TYPE_NUMBER || (s->dataType == 0 && (axisKind == BGR_AXIS_VALUE || ScatterCategory()));
    if (numbers) {
      minimum = s->minimum;
      maximum = s->maximum;
    } else if (s->dataType >= QFCPP_TYPE_DATETIME && s->dataType <= QFCPP_TYPE_TIME) {
      // SetDateRange checks and parses by dataType, so the new type is put in for the call and
      // then taken back, leaving the change itself to SetDataType below. If the dates are refused
      // both bounds stay null and ScaleDates uses the data's range.
      const int32_t kept = dataType;
      dataType = s->dataType;
      SetDateRange(&s->dateMinimum, &s->dateMaximum);
      dataType = kept;
    }
  }
  roundTo = s->roundTo;
  labelStep = s->labelStep;
  majorDivisions = s->majorDivisions;
  minorDivisions = s->minorDivisions;
  for (int i = 0; i < BGR_STYLE_WORDS; ++i) styles[i] = s->styles[i];
  plane = s->plane;
  // The type has to be settled before the next steps: SetRoundToUnit accepts units by data type,
  // and the value display is imported for that type.
  SetDataType(s->dataType);
  SetRoundToUnit(s->roundToUnit);
  if (title) title->text = s->title ? s->title : L"";
  if (valueDisplay) valueDisplay->Import(&s->valueDisplay, dataType);
  if (title && title->displayDef) title->displayDef->Import(&s->titleDisplay, QFCPP_TYPE_TEXT);
  return 0;
}

int32_t BGRAXIS::GetSettings(BGRAXISSETTINGS* s) {
  if (!s) return -1;
  s->autoscale = autoscale;
  s->minimum = s->maximum = 0;
  memset(&s->dateMinimum, 0, sizeof s->dateMinimum);
  memset(&s->dateMaximum, 0, sizeof s->dateMaximum);
  // With automatic scaling the bounds are reported as zeros, although minimum and maximum may hold
  // the last computed scale.
  if (!autoscale) {
    if (dataType == QFCPP_TYPE_NUMBER) {
      s->minimum = minimum;
      s->maximum = maximum;
    } else {
      KcDateTime record;
      // The record is copied only when the bound yields one; otherwise the zeros set above stand.
      if (startValue && startValue->GetDateTime(&record) == 0) memcpy(&s->dateMinimum, &record, sizeof record);
      if (endValue && endValue->GetDateTime(&record) == 0) memcpy(&s->dateMaximum, &record, sizeof record);
    }
  }
  s->roundTo = roundTo;
  s->majorDivisions = majorDivisions;
  s->minorDivisions = minorDivisions;
  for (int i = 0; i < BGR_STYLE_WORDS; ++i) s->styles[i] = styles[i];
  s->plane = plane;
  s->dataType = dataType;
  s->labelStep = labelStep;
  s->roundToUnit = roundToUnit;
  s->title = title ? title->text.Text() : nullptr;
  if (valueDisplay) valueDisplay->Export(&s->valueDisplay);
  if (title && title->displayDef) title->displayDef->Export(&s->titleDisplay);
  return 0;
}

// On logarithmic scales values of 0 or less give 0, the same as the value 1, so no infinity or NaN
// gets into the scaling.
double BGRAXIS::Transform(double value) const {
  switch (ScaleType()) {
    case BGR_SCALE_LOG10:
      return value <= 0 ? 0 : log10(value);
    case BGR_SCALE_LN:
      return value <= 0 ? 0 : log(value);
    default:
      return value;
  }
}

// Inverse of Transform for positive values: 1000 becomes 3 and comes back as 1000. On logarithmic
// scales a 0 comes back as 1.
double BGRAXIS::Untransform(double value) const {
  switch (ScaleType()) {
    case BGR_SCALE_LOG10:
      return pow(10.0, value);
    case BGR_SCALE_LN:
      return exp(value);
    default:
      return value;
  }
}

// Works in transformed units throughout and converts back at the end. With data from 0 to 87 on a
// linear scale, the range decodes as (2, 8), the step is 10, the top is rounded up to 90, nine
// divisions are reduced to three, and the major increment is 30.
int32_t BGRAXIS::ScaleNumbers(const QFCPPDATA* dataMinimum, const QFCPPDATA* dataMaximum) {
  const bool logarithmic = ScaleType() == BGR_SCALE_LOG10 || ScaleType() == BGR_SCALE_LN;
  double lo, hi;
  if (autoscale) {
    // Zero is drawn into the automatic range, so data from 40 to 60 still starts at 0. On a
    // logarithmic scale transformed zero is the value 1.
    lo = fmin(Transform(doubleOf(dataMinimum)), 0.0);
    hi = fmax(Transform(doubleOf(dataMaximum)), 0.0);
    // No data, or only zeros, still needs a range: 0 to 10, which a base 10 scale has as one
    // decade.
    if (lo == 0 && hi == 0) hi = logarithmic ? 1 : 10;
  } else {
    lo = Transform(minimum);
    hi = Transform(maximum);
  }
  double range = hi - lo;
  double step = 1;
  // A base 10 scale keeps step 1, so automatic bounds fall on whole decades.
  if (ScaleType() != BGR_SCALE_LOG10) {
    int e = 0, m = 0;
    decade(range, &e, &m);
    step = e >= 1 ? pow(10.0, e - 1) : e >= -1 ? 1 : pow(10.0, e + 1);
    if (ScaleType() == BGR_SCALE_LINEAR) {
      // A small leading digit would give too few steps, so the step is refined. A range of 250
      // decodes as (3, 2) and goes from 100 to 50; a range of 0.2 decodes as (0, 2) and goes from
      // 1 to 0.2.
      if (e >= 1 && m < 4) step *= 0.5;
      else if (e < 1 && m == 1) step /= 10;
      else if (e < 1 && m == 2) step /= 5;
      else if (e < 1 && m == 3) step *= 0.5;
    }
  }
  // The rounding is transformed like the data, so 100 means two decades on a base 10 scale. A
  // rounding of 1 would transform to 0 and be divided by below, so it is then used as it stands.
  if (autoscale && roundTo > 0) step = Transform(roundTo) != 0 ? Transform(roundTo) : roundTo;
  if (autoscale) {
    // Both ends move outward to a multiple of the step. Adding 0.99999 instead of 1 keeps exact
    // multiples where they are: 90 / 10 gives 9.99999, truncated to 9, while 87 / 10 gives
    // 9.69999, also 9.
    hi = step * trunc(hi / step + 0.99999);
    lo = step * trunc(lo / step - 0.99999);
    if (hi == 0 && lo == 0) hi = Transform(100);
    range = hi - lo;
  }
  int32_t n = majorDivisions;
  if (n <= 0) {
    n = static_cast<int32_t>(trunc(range / step + 0.5));
    // The automatic count is brought down by dividing out small primes, so that divisions still
    // end on steps, and raised again if fewer than three remain: 8 becomes 4, 9 becomes 3, 14
    // becomes 7. A count without such a factor, such as 11, becomes 5. A count set by the user
    // skips all this.
    if (n == 1) n = 4;
    while (n > 7) {
      if (n % 2 == 0) n /= 2;
      else if (n % 3 == 0) n /= 3;
      else if (n % 5 == 0) n /= 5;
      else if (n % 7 == 0) n /= 7;
      else n = 5;
      while (2 * n < 5) n *= 2;
    }
  }
  if (!autoscale) {
    // Fixed bounds are kept exactly as given; only the increment is fitted to them.
    majorIncrement = round7(range / (n > 0 ? n : 5));
  } else {
    // When the range spans zero, a division line has to fall on zero. q is the share of the n
    // divisions that lies above zero, and r is that share rounded to a whole count. At least two
    // divisions are needed, one for each side.
    if (lo < 0 && 0 < hi) {
      if (n < 2) n = 2;
      const double q = n * hi / range;
      const int32_t r = static_cast<int32_t>(trunc(q + 0.5));
      // Rounding left nothing for the negative side, so one division is kept for it. With -10..90
      // and n = 5, q is 4.5 and r is 5: the increment becomes 90 / 4 = 22.5 and the minimum -22.5.
      if (r == n) {
        majorIncrement = hi / (n - 1);
        lo = -majorIncrement;
      } else if (r == 0) {
        majorIncrement = -lo / (n - 1);
      } else if (r < q) {
        // r was rounded down, so the upper side needs the larger increment; the minimum moves out
        // to a whole number of increments.
        majorIncrement = hi / r;
        lo = -(n - r) * majorIncrement;
      } else {
        // Here the lower side sets the increment and the maximum moves out to r increments, which
        // never brings it below its old place.
        majorIncrement = -lo / (n - r);
        hi = r * majorIncrement;
      }
    } else {
      majorIncrement = n > 0 ? round7(range / n) : 0;
    }
    // Only automatic scaling writes the bounds back, converted to data units; fixed ones keep the
    // user's values.
    maximum = Untransform(hi);
    minimum = Untransform(lo);
  }
  divisions = static_cast<int16_t>(n);
  minorIncrement = minorDivisions > 0 ? round7(majorIncrement / minorDivisions) : 0;
  return 0;
}

// Maps linearly in transformed units from minimum at a to maximum at b; b may be the smaller
// pixel. With a = 400, b = 0 and a range of 0..100, the value 25 lands on 300. Values outside the
// range are pinned to its ends.
double BGRAXIS::ValueToPixelExact(int32_t a, int32_t b, double value) const {
  const bool logarithmic = ScaleType() == BGR_SCALE_LOG10 || ScaleType() == BGR_SCALE_LN;
  if (logarithmic && value <= 0) {
    // Values without a logarithm are drawn where 1 lies, if the axis shows it, else at the start.
    if (minimum <= 1 && 1 <= maximum) value = 1;
    else return a;
  }
  const double low = Transform(minimum), high = Transform(maximum);
  double t = Transform(value);
  if (t < low) t = low;
  if (t > high) t = high;
  // An empty range would divide by zero.
  if (high == low) return a;
  return a + (b - a) * (t - low) / (high - low);
}

int32_t BGRAXIS::ValueToPixel(int32_t a, int32_t b, double value) const {
  // The distance from a is rounded, not the pixel itself, so halves move away from a in both
  // directions: an offset of -2.5 becomes -3 just as 2.5 becomes 3.
  return a + roundAway(ValueToPixelExact(a, b, value) - a);
}

int32_t BGRAXIS::ZeroPixel(int32_t a, int32_t b) const {
  // -1 tells that zero is not on the axis, as on a logarithmic axis starting at 1.
  if (0 < minimum || 0 > maximum) return -1;
  return ValueToPixel(a, b, 0);
}

// Place of the index-th minor line within one decade running from a to b. Over 100 pixels, index 2
// lies 30 pixels from a and index 5 lies 70.
int32_t BGRAXIS::LogMinorPosition(int32_t a, int32_t b, int32_t index) const {
  if (index < 2) return a;
  if (index > 9) return b;
  return a + roundAway((b - a) * log10(static_cast<double>(index)));
}

namespace {

// Placements 1 and 2 put the tick on opposite sides of the axis, 3 on both, and others give it no
// length. The direction mirrors 1 and 2: at 100 with length 4, placement 1 gives 96..100 for
// direction 1 and 100..104 for -1. For a length of 0 or more, from never exceeds to.
void tickEnds(int32_t placement, int32_t length, int32_t p, int32_t direction, int32_t* from, int32_t* to) {
  int32_t lo = p, hi = p;
  if ((placement == 1 && direction == 1) || (placement == 2 && direction == -1)) lo = p - length;
  else if (placement == 1 || placement == 2) hi = p + length;
  else if (placement == 3) {
    lo = p - length;
    hi = p + length;
  }
  if (from) *from = lo;
  if (to) *to = hi;
}

}  // namespace

void BGRAXIS::MajorTickEnds(int32_t position, int32_t direction, int32_t* from, int32_t* to) const {
  tickEnds(styles[BGR_STYLE_MAJOR_TICKS], majorTickLength, position, direction, from, to);
}

void BGRAXIS::MinorTickEnds(int32_t position, int32_t direction, int32_t* from, int32_t* to) const {
  tickEnds(styles[BGR_STYLE_MINOR_TICKS], minorTickLength, position, direction, from, to);
}

// Chooses by the value's own type, not the axis's. Null and types with no place on a scale land on
// a.
int32_t BGRAXIS::DataToPixel(int32_t a, int32_t b, const QFCPPDATA* value) const {
  if (!value) return a;
  if (value->TypeCode() == QFCPP_TYPE_NUMBER) return ValueToPixel(a, b, doubleOf(value));
  if (value->TypeCode() >= QFCPP_TYPE_DATETIME) return DateToPixel(a, b, value);
  return a;
}

namespace {

bool hasTime(const KcDateTime& r) { return r.hour != KC_DT_NO_TIME; }

// Months count from 0, the year is the full calendar year.
int daysInMonth(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 1 && leap ? 29 : days[month % 12];
}

KcDateTime recordOf(const QFCPPDATA* value) {
  KcDateTime r{};
  // The record starts out as having neither date nor time, so a null value is not mistaken for a
  // real moment.
  r.year = KC_DT_NO_DATE;
  r.hour = KC_DT_NO_TIME;
  if (value) value->GetDateTime(&r);
  return r;
}

// Seconds from b to a, whole days included, and the microsecond difference.
double secondsBetween(const KcDateTime& a, const KcDateTime& b) {
  return static_cast<double>(KcDateDaysBetween(&a, &b)) * 86400.0 + KcTimeSecondsBetween(&a, &b);
}

// trunc(P × (2, 1, 0.5 or 0.2)) for a count u: the step of years and microseconds.
int32_t decadeStep(double u) {
  // Guards the logarithm. For u = 12 the power is 10 and q is 1.2, giving a step of 2; u = 30
  // gives 5. Counts such as 3 truncate to 0, which ScaleDates raises to 1.
  if (u <= 0) return 0;
  const double p = pow(10.0, trunc(log10(u)));
  const double q = u / p;
  return static_cast<int32_t>(trunc(p * (q > 8 ? 2 : q > 4 ? 1 : q > 1.6 ? 0.5 : 0.2)));
}

// Picks a unit and step that keep the number of divisions small: 90 seconds gives steps of 10, 180
// seconds steps of 30. The microseconds are a signed difference added to whole seconds, so 1
// second and -800000 make 200000 microseconds, with a step of 50000.
void timeStep(double s, double microseconds, int32_t* unit, int32_t* step) {
  if (s < 5) {
    *unit = BGR_UNIT_MICROSECONDS;
    *step = decadeStep(s * 1000000.0 + microseconds);
  } else if (s < 17) {
    *unit = BGR_UNIT_SECONDS;
    *step = s < 9 ? 1 : 2;
  } else if (s < 41) {
    *unit = BGR_UNIT_SECONDS;
    *step = 5;
  } else if (s < 161) {
    *unit = BGR_UNIT_SECONDS;
    *step = 10;
  } else if (s < 241) {
    *unit = BGR_UNIT_SECONDS;
    *step = 30;
  } else if (s < 14401) {
    // Begun minutes count as whole ones: 600 seconds are 10 minutes, so the step is 2.
    const int64_t m = (static_cast<int64_t>(s) - 1) / 60 + 1;
    *unit = BGR_UNIT_MINUTES;
    *step = m > 160 ? 30 : m > 40 ? 10 : m > 16 ? 5 : m > 8 ? 2 : 1;
  } else {
    // Hours are rounded up in the same way: 14401 seconds count as 5 hours, with a step of 1.
    const int64_t h = (static_cast<int64_t>(s) - 1) / 3600 + 1;
    *unit = BGR_UNIT_HOURS;
    *step = h > 48 ? 12 : h > 32 ? 6 : h > 16 ? 4 : h > 8 ? 2 : 1;
  }
}

// Position of a date-time in the unit, from `start`.
double positionIn(int32_t unit, const KcDateTime& v, const KcDateTime& start) {
  // The result is not in the named unit in every case: years are measured in days, and days in
  // seconds. DateToPixel uses only the ratio of two positions in the same unit, so the measure
  // cancels out.
  switch (unit) {
    case BGR_UNIT_YEARS:
      return KcDateDaysBetween(&v, &start);
    case BGR_UNIT_MONTHS: {
      // Gives all months the same width and places a day by its share of its own month: the 16th
      // of a 31-day month is 15/31. Record years count from 1900, hence the addition for the leap
      // year test.
      auto months = [](const KcDateTime& r) {
        return 12.0 * r.year + r.month + (r.day - 1) / static_cast<double>(daysInMonth(r.year + 1900, r.month));
      };
      return months(v) - months(start);
    }
    case BGR_UNIT_DAYS:
      return static_cast<double>(KcDateDaysBetween(&v, &start)) * 86400.0 +
             (hasTime(v) && hasTime(start) ? KcTimeSecondsBetween(&v, &start) : 0);
    default:
      return secondsBetween(v, start) + (v.microseconds - start.microseconds) / 1000000.0;
  }
}

}  // namespace

// Settles the bounds, picks unit and step, aligns the bounds to them and counts the divisions.
// DateToPixel depends on the bounds and dateUnit left here. Returns 1 when there is no data to
// scale by, and -1 when the data gives no date-time bounds.
int32_t BGRAXIS::ScaleDates(const QFCPPDATA* dataMinimum, const QFCPPDATA* dataMaximum) {
  // The bounds already set count only as a pair; with one missing both come from the data.
  if (autoscale || !startValue || !endValue) {
    if (!dataMinimum || !dataMaximum) return 1;
    DropBounds();
    // Clones are taken because the bounds are moved below, which must not change the graph's data.
    startValue = dataMinimum->CloneInto(this);
    endValue = dataMaximum->CloneInto(this);
    if (!startValue || !endValue || startValue->TypeCode() < QFCPP_TYPE_DATETIME ||
        endValue->TypeCode() < QFCPP_TYPE_DATETIME) {
      DropBounds();
      return -1;
    }
    // An automatic range that carries times begins at midnight of its first day.
    if (dataType != QFCPP_TYPE_DATE) {
      auto* start = static_cast<QFCPPDATETIME*>(startValue);
      if (hasTime(start->record)) {
        start->record.hour = start->record.minute = start->record.second = 0;
        start->record.microseconds = 0;
      }
    }
  }
  auto* start = static_cast<QFCPPDATETIME*>(startValue);
  auto* end = static_cast<QFCPPDATETIME*>(endValue);
  // The bounds are shown in the axis's format. They do not own the display, so deleting a bound
  // leaves it to the axis.
  start->displayDef = end->displayDef = valueDisplay;
  start->ownsDisplayDef = end->ownsDisplayDef = 0;
  // A single moment gets a span, half a day for times and six months otherwise, so that there is
  // something to divide.
  if (start->Compare(end) == 0) {
    if (dataType == QFCPP_TYPE_TIME) end->AddHours(12);
    else end->AddMonths(6);
  }
  int32_t unit = 0, step = 0;
  const KcDateTime& s0 = start->record;
  // A rounding set by the user fixes unit and step; its fraction is cut off.
  if (roundTo > 0) {
    unit = roundToUnit;
    step = static_cast<int32_t>(trunc(roundTo));
  } else if (dataType == QFCPP_TYPE_DATETIME || dataType == QFCPP_TYPE_DATE) {
    const int32_t d = KcDateDaysBetween(&end->record, &s0);
    if (d < 123) {
      // A date-time range of four days or less gets no step here and falls through to timeStep,
      // while pure dates stay with days.
      if (d > 4 || dataType == QFCPP_TYPE_DATE) {
        unit = BGR_UNIT_DAYS;
        step = d < 9 ? 1 : d < 17 ? 2 : d < 29 ? 4 : d < 57 ? 7 : 14;
      }
    } else if (d < 1462) {
      // Begun months at an average of 30.5 days: 365 days count as 12 months and get a step of 2.
      const int32_t p = 1 + static_cast<int32_t>(trunc((d - 1) / 30.5));
      unit = BGR_UNIT_MONTHS;
      step = p > 32 ? 6 : p > 16 ? 4 : p > 8 ? 2 : 1;
    } else {
      // Days are turned into begun years after leap days are taken off: 3653 days count as 11
      // years, with a step of 2.
      const int32_t y = (d - ((d / 365) % 4) - 1) / 365 + 1;
      unit = BGR_UNIT_YEARS;
      step = decadeStep(y);
    }
  }
  if (step <= 0 && (roundTo <= 0 || unit == 0)) {
    timeStep(secondsBetween(end->record, s0), end->record.microseconds - s0.microseconds, &unit, &step);
  }
  // AlignDates takes remainders by the step and the division count divides by it, so it must be at
  // least 1.
  if (step <= 0) step = 1;
  // Comes before the count because it moves the bounds. A date range of 30 days gets a step of 7,
  // its end moves to day 35, and the count is 5.
  AlignDates(unit, step);
  int32_t n = majorDivisions;
  if (n <= 0) {
    const KcDateTime& a = start->record;
    const KcDateTime& b = end->record;
    double span = 0;
    switch (unit) {
      case BGR_UNIT_YEARS:
        span = b.year - a.year;
        break;
      case BGR_UNIT_MONTHS:
        span = 12.0 * (b.year - a.year) + (b.month - a.month);
        break;
      case BGR_UNIT_DAYS:
        span = KcDateDaysBetween(&b, &a);
        break;
      case BGR_UNIT_HOURS:
        span = secondsBetween(b, a) / 3600;
        break;
      case BGR_UNIT_MINUTES:
        span = secondsBetween(b, a) / 60;
        break;
      case BGR_UNIT_SECONDS:
        span = secondsBetween(b, a);
        break;
      default:
        span = secondsBetween(b, a) * 1000000.0 + (b.microseconds - a.microseconds);
        break;
    }
    n = static_cast<int32_t>(span / step);
  }
  divisions = static_cast<int16_t>(n);
  majorIncrement = step;
  minorIncrement = minorDivisions > 0 ? static_cast<double>(step) / minorDivisions : 0;
  dateUnit = unit;
  return 0;
}

void BGRAXIS::AlignDates(int32_t unit, int32_t step) {
  auto* start = static_cast<QFCPPDATETIME*>(startValue);
  auto* end = static_cast<QFCPPDATETIME*>(endValue);
  KcDateTime& a = start->record;
  KcDateTime& b = end->record;
  const bool timed = dataType != QFCPP_TYPE_DATE;
  // Values without a time keep their marker; writing a 0 hour would turn them into timed ones.
  auto midnight = [timed](KcDateTime& r) {
    if (timed && hasTime(r)) r.hour = r.minute = r.second = 0, r.microseconds = 0;
  };
  // Bounded: a step reaches its multiple within `step` moves.
  const int32_t limit = step + 1;
  switch (unit) {
    case BGR_UNIT_YEARS: {
      // Read before the end is changed. An end on 1 January stays in its year, any other moves to
      // the next 1 January, so the last data is still covered.
      const bool endOnFirst = b.month == 0 && b.day == 1;
      a.month = 0, a.day = 1, midnight(a);
      if (!endOnFirst) end->AddYears(1);
      b.month = 0, b.day = 1, midnight(b);
      // Whole years are added until the span is a multiple of the step: from 1998 to 2004 with a
      // step of 4 the end moves to 2006.
      for (int i = 0; i < limit && (b.year - a.year) % step != 0; ++i) end->AddYears(1);
      break;
    }
    case BGR_UNIT_MONTHS: {
      // The day is set to 1 before months are moved, so that no date such as the 31st meets a
      // shorter month.
      a.day = 1, midnight(a);
      // Months count from 0, so a step of 2 starts on January, March, May and so on. The start
      // moves back and the end moves forward, which keeps the data inside.
      for (int i = 0; i < limit && a.month % step != 0; ++i) start->AddMonths(-1);
      if (b.day != 1) {
        b.day = 1;
        end->AddMonths(1);
      }
      midnight(b);
      for (int i = 0; i < limit && b.month % step != 0; ++i) end->AddMonths(1);
      break;
    }
    case BGR_UNIT_DAYS:
      midnight(a), midnight(b);
      for (int i = 0; i < limit && KcDateDaysBetween(&b, &a) % step != 0; ++i) end->AddDays(1);
      break;
    case BGR_UNIT_HOURS:
      b.minute = b.second = 0, b.microseconds = 0;
      for (int i = 0; i < limit && b.hour % step != 0; ++i) end->AddHours(1);
      break;
    case BGR_UNIT_MINUTES:
      b.second = 0, b.microseconds = 0;
      for (int i = 0; i < limit && b.minute % step != 0; ++i) end->AddMinutes(1);
      break;
    case BGR_UNIT_SECONDS:
      b.microseconds = 0;
      for (int i = 0; i < limit && b.second % step != 0; ++i) end->AddSeconds(1);
      break;
    case BGR_UNIT_MICROSECONDS:
      // The remainder is added in one go, because a step here can be hundreds of thousands of
      // microseconds.
      if (b.microseconds % step != 0) end->AddMicroseconds(step - b.microseconds % step);
      break;
    default:
      break;
  }
}

// Dates outside the bounds are pinned to a or b. ScaleDates must have run, since the position is
// measured in the unit it chose; without bounds everything lands on a.
int32_t BGRAXIS::DateToPixel(int32_t a, int32_t b, const QFCPPDATA* value) const {
  if (!value) return a;
  if (value->TypeCode() == QFCPP_TYPE_NUMBER) return ValueToPixel(a, b, doubleOf(value));
  if (!startValue || !endValue) return a;
  if (value->Compare(startValue) < 0) return a;
  if (value->Compare(endValue) > 0) return b;
  const KcDateTime v = recordOf(value), s = recordOf(startValue), e = recordOf(endValue);
  const double span = positionIn(dateUnit, e, s);
  // Bounds that coincide in this unit would divide by zero.
  if (fabs(span) < 1e-7) return a;
  // On a month axis from 1 January to 1 May over 200 pixels, 16 February of a common year is at 1
  // + 15/28 of 4 months, which is 77 pixels from a.
  return a + roundAway((b - a) * positionIn(dateUnit, v, s) / span);
}
