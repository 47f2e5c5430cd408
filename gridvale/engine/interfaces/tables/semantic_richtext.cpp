// Slots 155-182: the data services the rich-text control calls back while it shows a
// rich-text report. Each runs under the instance's recovery frame and answers a code;
// nothing the control passes in is read unless the engine made it (field lists and
// field objects of a bound report).
#include <string.h>
#include <wchar.h>

#include "control/report_ops.h"
#include "core/instance.h"
#include "core/notify.h"
#include "core/recovery.h"
#include "core/gob_record.h"
#include "expr/attr_eval.h"
#include "interfaces/tables/semantic_table_internal.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowdata/retrieve_driver.h"
#include "rowstore/item_access.h"
#include "rowstore/table_data.h"
#include "styles/richtext_report.h"

using gvsem::Self;
using gvsem::Store;
using gvsem::StorePointer;

namespace {

constexpr uint16_t kTabNone = GV_TAB_SEQUENCE_NONE;

// The work of an instance-bound entry under the instance's frame; `onNull` runs for a
// handle that names no live instance (to store its null result), and the entry then
// answers 0.
template <class Work, class OnNull>
int32_t Entry(GVInstance* instance, Work&& work, OnNull&& onNull) {
  GVGridvale* report = gvsem::ReportOf(instance);
  if (!report) {
    onNull();
    return 0;
  }
  return gvRecover<int32_t>(instance, 1, [&] {
    work(report);
    return 1;
  });
}
template <class Work>
int32_t Entry(GVInstance* instance, Work&& work) {
  return Entry(instance, std::forward<Work>(work), [] {});
}

const wchar_t* attrText(const GVExprNode* value) { return value ? gvAttrValue(value)->text : nullptr; }

GVColumnEntry* tableColumn(GVInstance* instance, int32_t column) {
  GVTableData* data = instance->rowData;
  if (!data || column < 1 || column > data->ColumnCount()) return nullptr;
  return &data->columns[column];
}

int16_t tabOf(const GVGobRecord* gob) {
  if (gob->kind == GV_GOB_COLUMN) return reinterpret_cast<const GVColumnGobRecord*>(gob)->tabSequence;
  if (gob->kind == GV_GOB_COMPUTE) return reinterpret_cast<const GVComputeGobRecord*>(gob)->tabSequence;
  return kTabNone;
}

// The field of a known list that shows table column `column`, or null.
GVGobRecord* fieldOfColumn(void* list, int32_t column) {
  if (!gvRichTextKnownList(list)) return nullptr;
  const auto* fields = static_cast<const GVRichTextFieldList*>(list);
  for (int32_t i = 0; i < fields->count; ++i) {
    GVGobRecord* gob = gvRichTextListField(list, i);
    if (gob && gob->kind == GV_GOB_COLUMN && reinterpret_cast<GVColumnGobRecord*>(gob)->columnNumber == column)
      return gob;
  }
  return nullptr;
}

// The option bits both descriptions share.
uint16_t commonOptions(GVInstance* instance, const GVGobRecord* gob, GVExprNode* alignment) {
  uint16_t bits = 0;
  if (!gob->visible || gvEvalAttrLong(instance, gob->visible) != 0) bits |= 0x20;
  if (alignment && gvEvalAttrLong(instance, alignment) != 0) bits |= 0x01;
  if (!(gob->flags & GV_GOB_FLAG_WIDTH_AUTOSIZE)) bits |= 0x80;
  if (tabOf(gob) != kTabNone) bits |= 0x04;
  return bits;
}

uint16_t width16(GVInstance* instance, GVExprNode* width) {
  return static_cast<uint16_t>(width ? gvEvalAttrLong(instance, width) : 0);
}

wchar_t* formatCopy(GVInstance* instance, const GVExprNode* format, wchar_t* untouched) {
  const wchar_t* text = attrText(format);
  return text ? gvInstanceStrDup(instance, text) : untouched;
}

// What both descriptions hold; `first` and `second` are the field's options 0x40 and 0x100.
template <class Record, class Description>
void describeField(GVInstance* instance, Record* gob, Description* out, bool first, bool second) {
  out->name = gob->head.name;
  out->options = commonOptions(instance, &gob->head, gob->alignment);
  if (first) out->options |= 0x40;
  if (second) out->options |= 0x100;
  out->width = width16(instance, gob->width);
  out->object = gob;
  out->format = formatCopy(instance, gob->format, out->format);
}

}  // namespace

int32_t GV_STDCALL SemRtcColumnHasCompute(Self*, GVInstance* instance, int32_t column, int32_t* out) {
  return Entry(
      instance,
      [&](GVGridvale*) {
        const GVColumnEntry* entry = tableColumn(instance, column);
        Store(out, entry && entry->IsComputed() ? 1 : 0);
      },
      [&] { Store(out, 0); });
}

int32_t GV_STDCALL SemRtcObjectInTabOrder(Self*, void* object, int32_t* out) {
  const bool known = gvRichTextKnownField(object);
  Store(out, known && tabOf(static_cast<GVGobRecord*>(object)) != kTabNone ? 1 : 0);
  return 1;
}

int32_t GV_STDCALL SemRtcDescribeColumn(Self*, GVInstance* instance, void* column, GVRtcColumnDescription* out) {
  return Entry(instance, [&](GVGridvale*) {
    if (!out || !gvRichTextKnownField(column)) return;
    auto* gob = static_cast<GVColumnGobRecord*>(column);
    if (gob->head.kind != GV_GOB_COLUMN) return;
    describeField(instance, gob, out, gob->columnFlags & 0x4, gob->columnFlags & 0x2);
  });
}

int32_t GV_STDCALL SemRtcFieldNameOfColumn(Self*, void* list, int32_t column, wchar_t** name) {
  GVGobRecord* gob = fieldOfColumn(list, column);
  StorePointer(name, gob ? gob->name : static_cast<wchar_t*>(nullptr));
  return 1;
}

int32_t GV_STDCALL SemRtcColumnInTabOrder(Self*, void* list, int32_t column, int32_t* out) {
  GVGobRecord* gob = fieldOfColumn(list, column);
  Store(out, gob && tabOf(gob) != kTabNone ? 1 : 0);
  return 1;
}

int32_t GV_STDCALL SemRtcDescribeCompute(Self*, GVInstance* instance, void* compute, GVRtcComputeDescription* out) {
  return Entry(instance, [&](GVGridvale*) {
    if (!out || !gvRichTextKnownField(compute)) return;
    auto* gob = static_cast<GVComputeGobRecord*>(compute);
    if (gob->head.kind != GV_GOB_COMPUTE) return;
    describeField(instance, gob, out, gob->lineRemove != 0, gob->multiLine != 0);
    out->expression = attrText(gob->expression);
  });
}

int32_t GV_STDCALL SemRtcDeleteRow(Self*, GVInstance* instance, int32_t row, int32_t* out) {
  return Entry(
      instance,
      [&](GVGridvale* report) {
        gvReportDeleteRow(report, row, 0);
        Store(out, 1);
      },
      [&] { Store(out, 0); });
}

int32_t GV_STDCALL SemRtcComputeText(Self*, GVInstance* instance, void* compute, int32_t row, int32_t pageFlag,
                                     wchar_t** text) {
  StorePointer(text, static_cast<wchar_t*>(nullptr));
  return Entry(instance, [&](GVGridvale*) {
    if (!text || !gvRichTextKnownField(compute)) return;
    *text = gvRichTextComputeText(instance, static_cast<GVGobRecord*>(compute), row, pageFlag);
  });
}

int32_t GV_STDCALL SemRtcFormatItem(Self*, GVInstance* instance, const wchar_t* format, int32_t row, int32_t column,
                                    wchar_t** text) {
  StorePointer(text, static_cast<wchar_t*>(nullptr));
  return Entry(instance, [&](GVGridvale*) {
    if (!text || !instance->rowData) return;
    wchar_t* made = nullptr;
    const int status = gvItemGetText(instance->rowData, instance, 0, row, column, &made, 0, 0, nullptr, instance->pool,
                                     instance->subPool, format);
    // A null value formats as an empty text.
    if (status == GV_ITEM_NULL && !made) made = gvInstanceStrDup(instance, L"");
    *text = made;
  });
}

int32_t GV_STDCALL SemRtcColumnInitial(Self*, GVInstance* instance, int32_t column, wchar_t** text) {
  StorePointer(text, static_cast<wchar_t*>(nullptr));
  return Entry(instance, [&](GVGridvale*) {
    const GVColumnEntry* entry = tableColumn(instance, column);
    StorePointer(text, entry ? entry->initial : static_cast<wchar_t*>(nullptr));
  });
}

int32_t GV_STDCALL SemRtcInsertRow(Self*, GVInstance* instance, int32_t row, int32_t* out) {
  return Entry(
      instance, [&](GVGridvale* report) { Store(out, gvReportInsertRow(report, row, 0)); }, [&] { Store(out, 0); });
}

int32_t GV_STDCALL SemRtcReadValueA(Self*, const int32_t* word, int32_t* out) {
  Store(out, word ? *word : 0);
  return 1;
}
int32_t GV_STDCALL SemRtcReadValueB(Self* self, const int32_t* word, int32_t* out) {
  return SemRtcReadValueA(self, word, out);
}

int32_t GV_STDCALL SemRtcNotify(Self*, GVInstance* instance, int32_t code, int32_t* out) {
  return Entry(
      instance, [&](GVGridvale*) { Store(out, gvHasInstanceTag(instance) ? gvNotify(instance, code) : 0); },
      [&] { Store(out, 0); });
}

int32_t GV_STDCALL SemRtcGetPrintSettings(Self*, GVInstance* instance, GVRtcPrintSettings* out) {
  return Entry(instance, [&](GVGridvale*) {
    if (!out) return;
    const GVPrintSettings& p = instance->print;
    memset(out, 0, sizeof(*out));
    out->pageRange = p.pageRange;
    out->documentName = p.documentName;
    out->printerName = p.printerName;
    out->output = p.fileName;
    out->marginLeft = p.marginLeft;
    out->marginRight = p.marginRight;
    out->marginTop = p.marginTop;
    out->marginBottom = p.marginBottom;
    out->copies = p.copies;
    out->pageRangeInclude = p.pageRangeInclude;
    out->paperSize = p.paperSize;
    out->paperSource = p.paperSource;
    out->orientation = p.orientation;
    out->collate = (instance->modeFlags & GV_MODE_PRINT_COLLATE) ? 1 : 0;
    out->jobOpen = (instance->stateFlags & GV_STATE_PRINT_RICHTEXT_DC) ? 1 : 0;
    out->prompt = (instance->modeFlags & GV_MODE_PRINT_PROMPT) ? 1 : 0;
    out->noUserPrompt = (instance->modeFlags & GV_MODE_NOUSERPROMPT) ? 1 : 0;
  });
}

int32_t GV_STDCALL SemRtcClearPrintFlag(Self*, GVInstance* instance) {
  return Entry(instance, [&](GVGridvale*) { instance->stateFlags &= ~GV_STATE_PRINT_RICHTEXT_DC; });
}

int32_t GV_STDCALL SemRtcEndPrint(Self*, GVInstance* instance) {
  return Entry(instance, [&](GVGridvale* report) { report->FreePaintCache(1); });
}

int32_t GV_STDCALL SemRtcSetPrintSettings(Self*, GVInstance* instance, const GVRtcPrintSettings* settings) {
  return Entry(instance, [&](GVGridvale*) {
    if (!settings) return;
    GVPrintSettings& p = instance->print;
    p.orientation = settings->orientation;
    p.paperSize = settings->paperSize;
    p.paperSource = settings->paperSource;
    if (settings->prompt) instance->modeFlags |= GV_MODE_PRINT_PROMPT;
    else instance->modeFlags &= ~GV_MODE_PRINT_PROMPT;
    if (settings->documentName) {
      wchar_t* copy = gvInstanceStrDup(instance, settings->documentName);
      if (copy) {
        if (p.documentName) KcPoolFree(instance->pool, p.documentName);
        p.documentName = copy;
      }
    }
  });
}

int32_t GV_STDCALL SemRtcSetMargins(Self*, GVInstance* instance, const GVRtcMargins* margins) {
  return Entry(instance, [&](GVGridvale*) {
    if (!margins) return;
    GVPrintSettings& p = instance->print;
    p.marginLeft = margins->left;
    p.marginRight = margins->right;
    p.marginTop = margins->top;
    p.marginBottom = margins->bottom;
  });
}

int32_t GV_STDCALL SemRtcSetPreview(Self*, GVInstance* instance, int32_t flag) {
  return Entry(instance, [&](GVGridvale*) {
    if (flag) instance->stateFlags |= GV_STATE_PRINT_PREVIEW;
    else instance->stateFlags &= ~GV_STATE_PRINT_PREVIEW;
  });
}

int32_t GV_STDCALL SemRtcTableFlag(Self*, GVInstance* instance, int32_t* out) {
  return Entry(
      instance,
      [&](GVGridvale*) {
        const GVTableData* data = instance->rowData;
        Store(out, data && (data->flags & GV_TABLE_RETRIEVE_ASNEEDED) ? 1 : 0);
      },
      [&] { Store(out, 0); });
}

int32_t GV_STDCALL SemRtcRetrieveMore(Self*, GVInstance* instance, int32_t* out) {
  return Entry(
      instance,
      [&](GVGridvale*) {
        const GVTableData* data = instance->rowData;
        Store(out, data && (data->flags & GV_TABLE_CURSOR_OPEN) ? gvRetrieveMore(instance, 0) : 0);
      },
      [&] { Store(out, 0); });
}

int32_t GV_STDCALL SemRtcSetEventValue(Self*, GVInstance* instance, int32_t index, int32_t value, int32_t* out) {
  return Entry(
      instance,
      [&](GVGridvale*) {
        const bool stored = gvHasInstanceTag(instance) && index >= 0 && index < 8;
        if (stored) instance->eventArgs[index] = static_cast<uint32_t>(value);
        Store(out, stored ? 1 : 0);
      },
      [&] { Store(out, 0); });
}

int32_t GV_STDCALL SemRtcSetEventColumnName(Self*, GVInstance* instance, int32_t index, void* list, int32_t column,
                                            int32_t* out) {
  return Entry(
      instance,
      [&](GVGridvale*) {
        GVGobRecord* gob = fieldOfColumn(list, column);
        const bool stored = gob && index >= 0 && index < 8;
        if (stored) {
          const wchar_t* name = gvSetEventText(instance, gob->name);
          instance->eventArgs[index] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(name));
        }
        Store(out, stored ? 1 : 0);
      },
      [&] { Store(out, 0); });
}

int32_t GV_STDCALL SemRtcSetUnits(Self*, GVInstance* instance, int32_t units) {
  return Entry(instance, [&](GVGridvale*) { instance->units = units == 1000 ? 2 : 3; });
}

// No jump point crosses to the control: the frame record is handed over as data, and
// an error in engine code the control calls ends in that code's own frame.
int32_t GV_STDCALL SemRtcEnterRecovery(Self*, GVInstance* instance, void* frame, int32_t* out) {
  return Entry(
      instance,
      [&](GVGridvale*) {
        GVRecoveryFrame* own = gvEnsureRecoveryFrame(instance);
        if (frame) {
          if (own) memcpy(frame, own, sizeof(GVRecoveryFrame));
          else memset(frame, 0, sizeof(GVRecoveryFrame));
        }
        Store(out, 0);
      },
      [&] { Store(out, 0); });
}

// Only the record's history comes back; the count of active frames is theirs.
int32_t GV_STDCALL SemRtcRestoreRecovery(Self*, GVInstance* instance, const void* frame) {
  return Entry(instance, [&](GVGridvale*) {
    GVRecoveryFrame* own = gvEnsureRecoveryFrame(instance);
    if (!own || !frame) return;
    GVRecoveryFrame saved;
    memcpy(&saved, frame, sizeof(saved));
    own->lastStatus = saved.lastStatus;
    own->unwinds = saved.unwinds;
  });
}

int32_t GV_STDCALL SemRtcSetItemText(Self*, GVInstance* instance, int32_t row, int32_t column, const wchar_t* text,
                                     void* list, int32_t eventFlag, int32_t clearFlag, int32_t* out) {
  return Entry(
      instance,
      [&](GVGridvale* report) {
        if (clearFlag) {
          if (const GVColumnEntry* entry = tableColumn(instance, column))
            gvReportSetItemNullOfType(report, row, column, entry->type, 0);
        }
        if (eventFlag && (instance->eventMask & GV_MASKA_ITEM_CHANGED)) {
          GVGobRecord* gob = fieldOfColumn(list, column);
          instance->eventArgs[0] = static_cast<uint32_t>(row);
          instance->eventArgs[1] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(gob ? gob->name : nullptr));
          instance->eventArgs[2] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(gvSetEventText(instance, text)));
          const int32_t answer = gvNotify(instance, GV_NOTIFY_ITEM_CHANGED);
          if (!gvIsKnownInstance(instance)) return;
          if (answer == 1) {
            Store(out, 0);
            return;
          }
          if (answer != 0) {
            Store(out, 1);
            return;
          }
        }
        Store(out, gvSetItemFromText(report, row, column, 0, text ? text : L""));
      },
      [&] { Store(out, 0); });
}
