// The retrieval strategy of a table whose rows come from a web service (data source
// kind 5), private to rowdata as the strategy base it derives from: one method of a .NET
// proxy called through the table's web-service runtime (rowdata/ws_client.h). A retrieve
// opens client slot 0 (engine, target folder, assembly, class), sets the method, passes the
// connection and the retrieval arguments, prepares the result parameter, invokes and stores
// the results as rows.
#pragma once

#include <windows.h>

#include <oleauto.h>

#include <string>
#include <vector>

#include "rowdata/retrieve_strategy_internal.h"
#include "rowdata/ws_client.h"

struct GVWebServiceDesc;
class GVWSClient;

class GVRetrieveWS : public GVRetrieveBase {
 public:
  GVRetrieveWS(GVTableData* data, GVInstance* instance, const GVWebServiceDesc* description);
  ~GVRetrieveWS() override;

  int Close() override { return 0; }
  int Open() override;
  int End() override { return 0; }
  // 1 rows stored, 0 cancelled, -17 a reported failure.
  int Retrieve(GVInstance* instance, const GVRetrieveValues* arguments, int redraw, int interactive,
               int plain) override;
  int Kind() const override { return 2; }
  int FetchRows(GVInstance* instance, int32_t limit, int redraw, int interactive) override;
  // Shows the client's last error text; 0.
  int ReportError(int id) override;
  // A web-service retrieve keeps no cursor open.
  int RetrieveMore(GVInstance*, int) override { return -1; }

  // Sets the method, connects, passes the arguments, prepares the result parameter,
  // invokes and takes the results: 0, or -17 after the failure was reported.
  int Invoke(GVInstance* instance, const GVRetrieveValues* arguments);
  // 0, or -5 after the failure was reported.
  int SetArguments(const GVRetrieveValues* arguments);
  // 0, or -17 for a result type the engine cannot hold.
  int PrepareResultParameter();

  // What the result parameter was found to be.
  int ResultColumnType() const { return resultColumnType_; }
  bool ListResult() const { return listResult_; }
  bool InOutResult() const { return inOutResult_; }
  const std::wstring& ResultName() const { return resultName_; }
  GVWSClient* Client() const { return client_; }

 private:
  int Report(const wchar_t* operation);
  void FreeResults();
  void StoreValue(int32_t row, int column, const VARIANT* value);
  // Makes `count` result entries: false (the failure reported) when they cannot be held.
  bool Room(size_t count, size_t entryBytes);

  enum class Result { None, StructRows, Values, Fields, Single };

  const GVWebServiceDesc* description_;
  Result result_ = Result::None;
  // list of structures
  int32_t structRowCount_ = 0;
  std::vector<GVWSStructRow> structRows_;
  // single value
  VARIANT single_;
  // list of values, or the fields of a single structure
  std::vector<VARIANT> values_;
  std::vector<VARIANT> fields_;
  int resultColumnType_ = -1;
  std::wstring resultName_, resultType_;
  bool prepared_ = false;
  bool listResult_ = false;
  bool inOutResult_ = false;
  GVWSClient* client_ = nullptr;
};
