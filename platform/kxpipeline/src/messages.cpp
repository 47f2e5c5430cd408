// Messages on the definition and the pool texts every file of the engine uses.
#include <cstring>

#include "pipeline_internal.h"

// Null also comes back when the text or the pool is null, so a caller that takes null for out of
// memory has to rule those out first.
wchar_t* PlDupPool(KCPOOL pool, KCSUBPOOL subPool, const wchar_t* text) {
  if (!text || !pool) return nullptr;
  return KcPoolStrDup(pool, text, subPool);
}

wchar_t* PlDup(PipelineDefinition* pipeline, const wchar_t* text) {
  return PlDupPool(pipeline->pool, pipeline->subPool, text);
}

void PlFree(PipelineDefinition* pipeline, void* block) {
  if (block && pipeline && pipeline->pool) KcPoolFree(pipeline->pool, block);
}

// Returns the code even without a definition, so a caller can report and return in one statement.
// The error and source are set even if the copy of the text fails and the message ends up null.
int32_t PlSetMessage(PipelineDefinition* pipeline, int32_t code, uint16_t source, const wchar_t* text) {
  if (!pipeline) return code;
  // The old message is freed before the new text is copied, so text must not point into it.
  PlFree(pipeline, pipeline->message);
  pipeline->message = PlDup(pipeline, text);
  pipeline->error = code;
  pipeline->messageSource = source;
  return code;
}

int32_t PlSetDatabaseError(PipelineDefinition* pipeline, KcDbTransaction* connection) {
  if (!connection) return PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"No database connection.");
  // The second code wins when it is set, and a zero never gets through: with secondCode 0, an
  // errorCode of -3 gives -3 and one of 0 gives PL_ERR_FAILED.
  int32_t code = connection->secondCode ? connection->secondCode : connection->errorCode;
  if (code == 0) code = PL_ERR_FAILED;
  return PlSetMessage(pipeline, code, 'D', connection->message[0] ? connection->message : L"Database error.");
}

int32_t PlFailNotSupported(PipelineDefinition* pipeline) {
  return PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"The pipeline engine cannot do this.");
}

void PlReleaseDefinitionData(PipelineDefinition* pipeline) {
  if (!pipeline) return;
  PlCloseErrorView(pipeline);
  PlFreeRun(pipeline);
  if (pipeline->errorRows) PlReleaseRunData(pipeline, pipeline->errorRows);
  TableDescription** descriptions[] = {&pipeline->source,           &pipeline->destination,
                                       &pipeline->savedDestination, &pipeline->pendingDestination,
                                       &pipeline->preparedSource,   &pipeline->destinationTable};
  for (TableDescription** d : descriptions) {
    if (*d) {
      TableDescription* record = *d;
      // Several of the six fields may point at one description. Clearing every field that holds
      // it, d's own included, keeps it from being released twice.
      for (TableDescription** other : descriptions)
        if (*other == record) *other = nullptr;
      PlReleaseRecord(pipeline, record);
    }
  }
  if (pipeline->blobs) PlReleaseBlobList(pipeline, pipeline->blobs);
  pipeline->blobs = nullptr;
  wchar_t** texts[] = {&pipeline->entryName,          &pipeline->libraryName, &pipeline->sourceProfile,
                       &pipeline->destinationProfile, &pipeline->message,     &pipeline->sourceDbms,
                       &pipeline->destinationDbms};
  for (wchar_t** t : texts) {
    PlFree(pipeline, *t);
    *t = nullptr;
  }
  // Carried over the memset, so that the emptied definition can be filled again from the same
  // pool.
  KCPOOL pool = pipeline->pool;
  KCSUBPOOL subPool = pipeline->subPool;
  HINSTANCE instance = pipeline->instance;
  MeterRecord* meter = pipeline->meter;
  void* session = pipeline->session;
  std::memset(pipeline, 0, sizeof(*pipeline));
  pipeline->pool = pool;
  pipeline->subPool = subPool;
  pipeline->instance = instance;
  pipeline->meter = meter;
  pipeline->session = session;
}
