// Helpers the engine's files share: messages on the definition, pool texts.
#pragma once

#include <string>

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

// Our type id of an ODBC SQL type (the type name tells long texts apart).
int32_t PlTypeIdForSql(int32_t sqlType, const wchar_t* name);
// The same for a type of a type list, its name first (numeric, blob, timestamp).
int32_t PlTypeIdForName(const wchar_t* name, int32_t sqlType);
// kxcommon's host type that values of a type id are bound as.
int32_t PlHostTypeForTypeId(int32_t typeId);
// Replaces a pool text field with a copy of `text` (null frees it).
void PlSetPoolText(KCPOOL pool, KCSUBPOOL subPool, wchar_t** field, const wchar_t* text);
// A zero-filled description of `count` columns from the pipeline's pool, columns at +422.
TableDescription* PlNewDescription(PipelineDefinition* pipeline, int32_t count);
// Frees the texts of one column description.
void PlFreeColumnTexts(KCPOOL pool, ColumnDescription* column);
// The connection's longest identifier (request 122): 128 when it does not tell.
int32_t PlNameLimit(KcDbTransaction* connection);
// The connection's identifier quote character, '"' when it has none.
wchar_t PlQuoteOf(KcDbTransaction* connection);
// The connection's type list (request 252), or null.
const KcDbTypeList* PlTypesOf(KcDbTransaction* connection);
// `name` written for a statement of the connection: quoted when it needs to be.
std::wstring PlQuoted(KcDbTransaction* connection, const wchar_t* name);
// "owner.table" (owner when set) quoted for a statement.
std::wstring PlQualifiedTable(KcDbTransaction* connection, const TableDescription* table);
// The "/"-separated names of a key text, blanks trimmed, empty ones left out.
#include <vector>
std::vector<std::wstring> PlSplitKeys(const wchar_t* keyText);
// The index of the column named `name` (case ignored), -1 when there is none.
int32_t PlFindColumn(const TableDescription* d, const wchar_t* name);
// The module's instance.
extern HINSTANCE g_plInstance;
// Frees the state of an open retrieval (PlCloseSource does it too).
void PlFreeRun(PipelineDefinition* pipeline);
