// The destination derived from a source, the settings kept over a source change, the
// decision on a change and the pruning of blob columns.
#include "painter/derived_destination.h"

#include <cstring>
#include <cwchar>
#include <string>

#include "core/pipe_module.h"
#include "kxpipeline/kxpipeline.h"
#include "painter/grids.h"

namespace kxpp {
namespace {

constexpr int kMaxName = 128;
constexpr size_t kMaxSourceColumnName = 395;
constexpr int kGridAccept = 1338;
constexpr int kDbRequestNameLimit = 122;

wchar_t* Dup(PipelineDefinition* pipeline, const wchar_t* text) {
  return text ? KcPoolStrDup(pipeline->pool, text, pipeline->subPool) : nullptr;
}

void CopyKeyName(wchar_t* to, const wchar_t* from, int limit) {
  std::memset(to, 0, PL_KEY_NAME_CHARS * sizeof(wchar_t));
  const size_t room = static_cast<size_t>(limit < kMaxName ? limit : kMaxName);
  wcsncpy(to, from, room);
  to[room] = L'\0';
}

bool SameText(const wchar_t* a, const wchar_t* b) {
  if (!a || !b) return a == b;
  return wcscmp(a, b) == 0;
}

// The link to the source type a destination column validates its initial value against:
// the source column's own link, else the source column itself.
ColumnDescription* TypeLink(const ColumnDescription& source) {
  return source.sourceType ? source.sourceType : const_cast<ColumnDescription*>(&source);
}

// Validates a class-21 column's initial value; a refused one is replaced by the type's
// default, which is validated again.
void ValidateInitialValue(PipelineDefinition* pipeline, ColumnDescription* column, ColumnDescription* link) {
  if (column->columnClass != PL_CLASS_OTHER || column->excluded) return;
  column->validated = PlValidateInitialValue(pipeline, link, column->initialValue);
  if (column->validated) return;
  if (column->initialValue) KcPoolFree(pipeline->pool, column->initialValue);
  column->initialValue = PlDefaultInitialValue(pipeline, column->typeId);
  column->validated = PlValidateInitialValue(pipeline, link, column->initialValue);
}

void DeriveColumn(PipelineDefinition* pipeline, const ColumnDescription& source, ColumnDescription* column, int limit) {
  KcDbTransaction* destination = pipeline->destinationConnection;
  const wchar_t quote = QuoteOf(destination);
  column->excluded = 0;
  std::wstring name = source.name ? source.name : L"";
  if (name.size() > kMaxSourceColumnName) name.resize(kMaxSourceColumnName);
  PlMakeColumnName(pipeline, column, name.c_str(), quote);
  if (column->name) {
    const std::wstring cut = CutColumnName(column->name, limit, quote);
    if (cut.size() != wcslen(column->name)) wcscpy(column->name, cut.c_str());
  } else {
    column->name = Dup(pipeline, name.c_str());
  }
  column->typeId = source.typeId;
  column->length = source.length;
  column->sourceKey = source.sourceKey;
  column->key = source.key;
  column->width = source.width;
  column->decimals = source.decimals;
  column->hasWidth = source.hasWidth;
  column->hasDecimals = source.hasDecimals;
  column->columnClass = source.columnClass;
  column->nullable = source.nullable;
  column->sourceType = TypeLink(source);
  if (source.initialValue) {
    column->initialValue = Dup(pipeline, source.initialValue);
  } else if (source.exclusionMark) {
    column->initialValue = Dup(pipeline, PL_INITIAL_EXCLUDE);
    column->excluded = 1;
  } else {
    column->initialValue = PlDefaultInitialValue(pipeline, source.typeId);
  }
  if (!column->typeText && source.typeText && *source.typeText) column->typeText = Dup(pipeline, source.typeText);
  PlSetColumnType(pipeline->pool, pipeline->subPool, TypeListOf(destination), column, column->typeId, 0);
  ValidateInitialValue(pipeline, column, TypeLink(source));
}

bool SameProfile(const PipelinePainter* painter) {
  return painter->sourceProfile && painter->destinationProfile && painter->sourceProfile[0] &&
         painter->destinationProfile[0] && wcscmp(painter->sourceProfile, painter->destinationProfile) == 0;
}

}  // namespace

TableDescription* NewDescription(PipelineDefinition* pipeline, int count) {
  const size_t bytes = static_cast<size_t>(count) * sizeof(ColumnDescription) + PL_TABLE_HEADER_BYTES;
  auto* d = static_cast<TableDescription*>(KcPoolAlloc(pipeline->pool, bytes, pipeline->subPool));
  if (!d) return nullptr;
  std::memset(d, 0, bytes);
  d->columns = reinterpret_cast<ColumnDescription*>(reinterpret_cast<uint8_t*>(d) + PL_TABLE_HEADER_BYTES);
  d->columnCount = static_cast<int16_t>(count);
  return d;
}

int DestinationNameLimit(KcDbTransaction* destination) {
  if (!destination) return kMaxName;
  destination->requestCode = kDbRequestNameLimit;
  const int answered = KcDbRequest(destination);
  const int limit = answered ? destination->answer.value : 0;
  destination->errorCode = KC_DB_OK;  // a database without the request keeps no error of it
  return limit <= 0 || limit > kMaxName ? kMaxName : limit;
}

wchar_t QuoteOf(const KcDbTransaction* transaction) {
  return transaction && transaction->identifierDelimiter ? transaction->identifierDelimiter : L'"';
}

const KcDbTypeList* TypeListOf(KcDbTransaction* connection) {
  if (!connection) return nullptr;
  connection->requestCode = KC_DB_REQ_TYPE_LIST;
  if (!KcDbRequest(connection)) return nullptr;
  return static_cast<const KcDbTypeList*>(connection->answer.pointer);
}

std::wstring DerivedTableName(const wchar_t* sourceName, int limit, bool sameProfile, const std::wstring& suffix) {
  std::wstring name = sourceName && *sourceName ? sourceName : L"output";
  if (limit <= 0 || limit > kMaxName) limit = kMaxName;
  if (name.size() > static_cast<size_t>(limit)) name.resize(limit);
  const size_t slash = name.find(L'/');
  if (slash != std::wstring::npos) name.resize(slash);
  if (!sameProfile || suffix.empty()) return name;
  const int suffixLength = static_cast<int>(suffix.size() > 32 ? 32 : suffix.size());
  const std::wstring tail = suffix.substr(0, suffixLength);
  // A limit below the suffix leaves no room for it: the name stays, cut at the limit.
  if (limit < suffixLength) return name.substr(0, limit);
  int combined = static_cast<int>(name.size()) + suffixLength + 1;
  if (combined > PL_KEY_NAME_CHARS) combined = PL_KEY_NAME_CHARS;
  if (limit < combined) {
    if (limit == suffixLength) name = tail;
    else name = name.substr(0, limit - suffixLength) + tail;
  } else {
    name += tail;
  }
  if (name.size() > static_cast<size_t>(limit)) name.resize(limit);
  return name;
}

std::wstring CutColumnName(const std::wstring& name, int limit, wchar_t quote) {
  if (limit <= 0 || name.size() <= static_cast<size_t>(limit)) return name;
  std::wstring cut = name.substr(0, limit);
  if (name[0] == quote && limit > 1) cut[limit - 1] = quote;
  return cut;
}

TableDescription* DeriveDestination(PipelinePainter* painter, const TableDescription* source) {
  PipelineDefinition* pipeline = painter ? painter->pipeline : nullptr;
  if (!pipeline || !source) return nullptr;
  pipeline->option = pipeline->pendingOption = PL_OPTION_CREATE;
  pipeline->commitFactor = pipeline->pendingCommit = 100;
  pipeline->maxErrors = pipeline->pendingMaxErrors = 100;
  pipeline->extendedAttributes = pipeline->pendingExtendedAttributes = 0;
  KcDbTransaction* destination = pipeline->destinationConnection;
  const int limit = DestinationNameLimit(destination);
  TableDescription* derived = NewDescription(pipeline, source->columnCount);
  if (!derived) return nullptr;
  const std::wstring name = DerivedTableName(source->tableName, limit, SameProfile(painter), Text(8350));
  derived->tableName = Dup(pipeline, name.c_str());
  derived->owner = destination ? Dup(pipeline, destination->userName) : nullptr;
  CopyKeyName(derived->keyName, source->keyName, limit);
  derived->tableValue = source->tableValue;
  derived->keyCount = source->keyCount;
  for (int i = 0; i < source->columnCount; ++i) DeriveColumn(pipeline, source->columns[i], &derived->columns[i], limit);
  return derived;
}

TableDescription* DeriveKeepingSettings(PipelinePainter* painter, const TableDescription* newSource) {
  PipelineDefinition* pipeline = painter ? painter->pipeline : nullptr;
  if (!pipeline || !newSource) return nullptr;
  const TableDescription* source = pipeline->source;
  const TableDescription* current = pipeline->destination;
  if (!source || !current) return DeriveDestination(painter, newSource);
  KcDbTransaction* destination = pipeline->destinationConnection;
  const int limit = DestinationNameLimit(destination);
  TableDescription* derived = NewDescription(pipeline, newSource->columnCount);
  if (!derived) return nullptr;
  if (current->typedName && current->typedNameSet) {
    derived->typedName = Dup(pipeline, current->typedName);
    derived->typedNameSet = current->typedNameSet;
  }
  derived->tableName = Dup(pipeline, current->tableName);
  derived->owner = Dup(pipeline, current->owner);
  if (!newSource->keyName[0]) derived->keyName[0] = L'\0';
  else if (current->keyName[0]) CopyKeyName(derived->keyName, current->keyName, kMaxName);
  else CopyKeyName(derived->keyName, newSource->keyName, limit);
  derived->tableValue = newSource->tableValue;
  int keys = 0;
  for (int n = 0; n < newSource->columnCount; ++n) {
    const ColumnDescription& changed = newSource->columns[n];
    ColumnDescription* column = &derived->columns[n];
    int found = -1;
    for (int i = 0; i < source->columnCount && found < 0; ++i)
      if (SameText(source->columns[i].name, changed.name) &&
          SameText(source->columns[i].columnTable, changed.columnTable))
        found = i;
    // A column of the source that the destination has no column for is derived afresh too.
    if (found < 0 || found >= current->columnCount) {
      DeriveColumn(pipeline, changed, column, limit);
    } else {
      const ColumnDescription& kept = current->columns[found];
      column->width = kept.width;
      column->decimals = kept.decimals;
      column->hasWidth = kept.hasWidth;
      column->hasDecimals = kept.hasDecimals;
      column->typeId = kept.typeId;
      column->length = kept.length;
      column->columnClass = kept.columnClass;
      column->sourceType = kept.sourceType;
      column->dbTypeNumber = kept.dbTypeNumber;
      column->nullable = kept.nullable;
      column->name = Dup(pipeline, kept.name);
      column->typeText = Dup(pipeline, kept.typeText);
      column->dbValue = Dup(pipeline, kept.dbValue);
      column->initialValue =
          kept.initialValue ? Dup(pipeline, kept.initialValue) : PlDefaultInitialValue(pipeline, kept.typeId);
      column->excluded = column->initialValue && wcscmp(column->initialValue, PL_INITIAL_EXCLUDE) == 0 &&
                                 column->columnClass == PL_CLASS_OTHER
                             ? 1
                             : 0;
      column->sourceKey = changed.sourceKey;
      column->key = changed.key;
      ValidateInitialValue(pipeline, column, TypeLink(changed));
    }
    if (column->key) ++keys;
  }
  derived->keyCount = static_cast<int16_t>(keys);
  return derived;
}

int AcceptSourceChange(int confirmed, PipelinePainter* painter, TableDescription** newDestination,
                       const TableDescription* newSource) {
  if (newDestination) *newDestination = nullptr;
  PipelineDefinition* pipeline = painter ? painter->pipeline : nullptr;
  if (!pipeline || !newDestination || !newSource) return 0;
  if (pipeline->option > PL_OPTION_REPLACE) return confirmed ? 1 : 0;
  if (!confirmed) return 0;
  const wchar_t* currentName = pipeline->source ? pipeline->source->tableName : nullptr;
  if (pipeline->source &&
      SameText(newSource->tableName ? newSource->tableName : L"", currentName ? currentName : L"")) {
    for (GridPane* pane : {painter->columnGrid, painter->optionsGrid})
      if (pane && pane->control) SendMessageW(pane->control, kGridAccept, 0, 0);
    if (painter->gridsChanged) {
      ApplyGrids(painter);
      if (pipeline->message) KcPoolFree(pipeline->pool, pipeline->message);
      pipeline->message = nullptr;
      pipeline->error = 0;
      pipeline->messageSource = 0;
    }
    *newDestination = DeriveKeepingSettings(painter, newSource);
  } else {
    *newDestination = DeriveDestination(painter, newSource);
  }
  return 1;
}

void PruneBlobColumns(PipelineDefinition* pipeline) {
  if (!pipeline || !pipeline->blobs) return;
  const TableDescription* source = pipeline->source;
  auto keyed = [source](const std::wstring& name) {
    if (!source) return false;
    for (int i = 0; i < source->columnCount; ++i) {
      const ColumnDescription& c = source->columns[i];
      if (c.keyMark && c.name && _wcsicmp(c.name, name.c_str()) == 0) return true;
    }
    return false;
  };
  bool anyStayed = false;
  auto* blob = static_cast<PipelineBlobColumn*>(KcListFirst(pipeline->blobs));
  while (blob) {
    bool passes = false;
    if (blob->keyText) {
      const std::wstring keys = blob->keyText;
      size_t start = 0;
      while (true) {
        const size_t slash = keys.find(L'/', start);
        passes = keyed(keys.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start));
        if (slash == std::wstring::npos) break;
        start = slash + 1;
      }
    }
    if (blob->keyText && passes) {
      anyStayed = true;
      blob = static_cast<PipelineBlobColumn*>(KcListNext(pipeline->blobs));
      continue;
    }
    KcListRemoveCurrent(pipeline->blobs);
    PlReleaseBlobColumn(pipeline, blob);
    blob = static_cast<PipelineBlobColumn*>(anyStayed ? KcListNext(pipeline->blobs) : KcListFirst(pipeline->blobs));
  }
}

}  // namespace kxpp
