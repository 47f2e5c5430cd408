// The destination table a new source proposes: its name, owner, key name and one column
// per source column, with names cut to the destination database's identifier length and
// initial values validated for it. When the source of an existing definition changes, the
// settings made for the destination are carried over for the columns still there; a
// change is accepted or declined here, and blob columns whose keys lost their key mark are
// pruned.
#pragma once

#include <windows.h>

#include <string>

#include "kxpipepainter/kxpipepainter.h"

namespace kxpp {

// The destination database's maximum identifier length (request 122): 128 when the
// database answers nothing, 0 or more than 128.
int DestinationNameLimit(KcDbTransaction* destination);
// The quote character of a transaction: its own identifier delimiter, else '"'.
wchar_t QuoteOf(const KcDbTransaction* transaction);

// The derived table name: the source's (or "output"), cut at `limit` and at a "/"; with
// `sameProfile` the suffix ("_copy") is appended within the limit. A limit below the
// suffix's length gives the name cut at the limit without the suffix.
std::wstring DerivedTableName(const wchar_t* sourceName, int limit, bool sameProfile, const std::wstring& suffix);
// A made column name cut at `limit`; a quoted name keeps its closing quote as the last
// character kept.
std::wstring CutColumnName(const std::wstring& name, int limit, wchar_t quote);

// A new destination for the source: option create, commit factor and maximum errors 100,
// no extended attributes. Null when memory is short.
TableDescription* DeriveDestination(PipelinePainter* painter, const TableDescription* source);
// A new destination for a changed source that keeps what the developer set on the
// current destination for the columns of the current source still there.
TableDescription* DeriveKeepingSettings(PipelinePainter* painter, const TableDescription* newSource);
// Decides a source change (`confirmed`: the developer agreed that the definition is
// updated): nonzero when accepted, the new destination (or null when the destination
// stays) in `newDestination`.
int AcceptSourceChange(int confirmed, PipelinePainter* painter, TableDescription** newDestination,
                       const TableDescription* newSource);
// Releases the blob columns whose key columns no longer carry the key mark in the
// pipeline's current source.
void PruneBlobColumns(PipelineDefinition* pipeline);

// The destination's type list (request 252 of the connection), or null.
const KcDbTypeList* TypeListOf(KcDbTransaction* connection);

// A new zero-filled description of `count` columns in the pipeline's pool, or null.
TableDescription* NewDescription(PipelineDefinition* pipeline, int count);

}  // namespace kxpp
