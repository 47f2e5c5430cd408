// Helpers the engine's files share: messages on the definition, pool texts.
#pragma once

#include "kxpipeline/kxpipeline.h"

// Sets the definition's error and message (a copy in its pool; a previous message is
// freed) and its source ('P' the engine's own text, 'D' a database error): returns `code`.
int32_t PlSetMessage(PipelineDefinition* pipeline, int32_t code, uint16_t source, const wchar_t* text);
// The same with a database error taken from a transaction record (its code and text).
int32_t PlSetDatabaseError(PipelineDefinition* pipeline, KcDbTransaction* connection);
// -1 with the message that the operation is not available.
int32_t PlFailNotSupported(PipelineDefinition* pipeline);
// A copy of `text` in the pipeline's pool (null for null).
wchar_t* PlDup(PipelineDefinition* pipeline, const wchar_t* text);
wchar_t* PlDupPool(KCPOOL pool, KCSUBPOOL subPool, const wchar_t* text);
void PlFree(PipelineDefinition* pipeline, void* block);
// Frees everything a definition holds and zeroes it but for its pool, sub-pool, instance
// and meter.
void PlReleaseDefinitionData(PipelineDefinition* pipeline);
