// The Excel 5 (BIFF5) and Excel 8 (BIFF8) workbook writers: a compound file with one
// stream ("Book" for BIFF5, "Workbook" for BIFF8) of a globals part (BOF, CODEPAGE, a
// BOUNDSHEET a sheet, EOF) and the sheets (each BOF, DIMENSIONS, the cells, EOF). A number is a NUMBER record (a
// double), a text a LABEL record, a null no record; dates and times are texts in the other writers' forms, as in the
// BIFF2 worksheet. The column names are row 0 when headings are asked for. BIFF8 texts are UTF-16 (code page 1200)
// whatever the encoding; BIFF5 texts are ANSI in its code page, named by the CODEPAGE record. The stream is gathered in
// memory and the file made when it is closed, so a refused or failed save leaves none.
//
// A sheet holds 256 columns and 16384 (BIFF5) or 65536 (BIFF8) rows, a label 255
// characters and a number a double: more columns fail the open; rows past a sheet's last
// go on in the next sheet ("Sheet2", ...), which repeats the headings; a longer label, a
// BIFF5 label with characters the ANSI code page lacks and a decimal with more digits
// than a double keeps are refused.
#include <objbase.h>
#include <string.h>

#include <initializer_list>
#include <new>
#include <string>
#include <vector>

#include "data_writer_internal.h"

namespace kcdata {

namespace {

constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kCodePage = 0x0042, kBoundSheet = 0x0085, kDimensions = 0x0200,
                   kNumber = 0x0203, kLabel = 0x0204;
constexpr int32_t kColumnLimit = 256;
constexpr size_t kLabelChars = 255;

void Put16(std::string* out, uint32_t value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string* out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

void Set32(std::string* out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The bytes of a compound file in memory: what the storage leaves unwritten stays zero,
// as it would in a new file.
class MemoryBytes final : public ILockBytes {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(id, IID_IUnknown) && !IsEqualIID(id, IID_ILockBytes)) return E_NOINTERFACE;
    *out = static_cast<ILockBytes*>(this);
    AddRef();
    return S_OK;
  }
  // Owned by its writer, which outlives the storage made on it.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE ReadAt(ULARGE_INTEGER offset, void* out, ULONG count, ULONG* read) override {
    const uint64_t at = offset.QuadPart < bytes.size() ? offset.QuadPart : bytes.size();
    const ULONG n = static_cast<ULONG>(count < bytes.size() - at ? count : bytes.size() - at);
    if (n) memcpy(out, bytes.data() + at, n);
    if (read) *read = n;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE WriteAt(ULARGE_INTEGER offset, const void* in, ULONG count, ULONG* written) override {
    if (offset.QuadPart + count > 0x7FFFFFFF) return STG_E_MEDIUMFULL;
    const size_t end = static_cast<size_t>(offset.QuadPart) + count;
    if (end > bytes.size()) bytes.resize(end, '\0');
    if (count) memcpy(&bytes[static_cast<size_t>(offset.QuadPart)], in, count);
    if (written) *written = count;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Flush() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override {
    if (size.QuadPart > 0x7FFFFFFF) return STG_E_MEDIUMFULL;
    bytes.resize(static_cast<size_t>(size.QuadPart), '\0');
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
    if (!stat) return E_POINTER;
    memset(stat, 0, sizeof *stat);
    stat->type = STGTY_LOCKBYTES;
    stat->cbSize.QuadPart = bytes.size();
    return S_OK;
  }

  std::string bytes;
};

class BiffFile : public DataFile {
 public:
  BiffFile(int32_t columns, bool biff8) : DataFile(columns), biff8_(biff8) {}

  bool Open(const wchar_t* fileName, int32_t rowEstimate, int32_t options, int32_t) override {
    if (columns_ > kColumnLimit) return false;
    headings_ = (options & KC_DATA_HEADINGS) != 0;
    fileName_ = fileName;
    const int32_t estimate = rowEstimate < 1 << 20 ? rowEstimate : 1 << 20;
    stream_.reserve(static_cast<size_t>(estimate > 0 ? estimate : 0) * columns_ * 40 + 512);
    BeginSheet();
    return true;
  }

  bool Header(const wchar_t* name, int32_t width, int32_t kind, int32_t decimals) override {
    if (!Declare(name, width, kind, decimals)) return false;
    if (!headings_) return true;
    if (!Label(declared_.back().name, static_cast<int32_t>(declared_.size()) - 1)) return false;
    if (Declared()) row_ = 1;
    return true;
  }

  bool Value(const KcDataValue& value) override {
    if (!Declared()) return false;
    // A full sheet: the row goes on in a new one, under the headings again.
    if (current_ == 0 && row_ >= (biff8_ ? 65536 : 16384)) {
      EndSheet();
      BeginSheet();
      if (headings_) {
        for (size_t c = 0; c < declared_.size(); ++c)
          if (!Label(declared_[c].name, static_cast<int32_t>(c))) return false;
        row_ = 1;
      }
    }
    const Column& column = declared_[static_cast<size_t>(current_)];
    Cell cell;
    if (!CellOf(column.kind, column.decimals, value, &cell, false)) return false;
    if (cell.kind == CellKind::kNumber) {
      double number = 0;
      if (!DoubleOf(cell, &number)) return Refuse(KC_DATA_ERROR_VALUE);
      Record(kNumber, 14);
      CellHead(current_);
      stream_.append(reinterpret_cast<const char*>(&number), sizeof number);
    } else if (cell.kind == CellKind::kText && !Label(cell.text, current_)) {
      return false;
    }
    if (++current_ == columns_) {
      current_ = 0;
      ++row_;
    }
    return true;
  }

  // Nothing is on disk before the close.
  void Discard() override {}

  bool Close() override {
    if (!Declared() || !CompleteRow()) return false;
    EndSheet();
    // The globals part, with a BOUNDSHEET a sheet pointing at the sheet's BOF.
    // The sheets stay where they are; the globals are gathered apart and written first.
    std::string cells;
    cells.swap(stream_);
    Bof(0x0005);
    Record(kCodePage, 2);
    Put16(&stream_, biff8_ ? 1200 : GetACP());
    std::vector<size_t> places;
    for (size_t i = 0; i < sheetStarts_.size(); ++i) {
      const std::string name = "Sheet" + std::to_string(i + 1);
      Record(kBoundSheet, static_cast<uint32_t>(6 + 1 + (biff8_ ? 1 : 0) + name.size() * (biff8_ ? 2 : 1)));
      places.push_back(stream_.size());
      Put32(&stream_, 0);
      Put16(&stream_, 0);  // a visible worksheet
      stream_.push_back(static_cast<char>(name.size()));
      if (biff8_) stream_.push_back('\x01');
      for (char c : name) {
        stream_.push_back(c);
        if (biff8_) stream_.push_back('\0');
      }
    }
    Record(kEof, 0);
    const size_t globals = stream_.size();
    for (size_t i = 0; i < places.size(); ++i)
      Set32(&stream_, places[i], static_cast<uint32_t>(globals + sheetStarts_[i]));
    return WriteFile(cells);
  }

 private:
  // A sheet's BOF and a DIMENSIONS record its end fills in; rows count from 0 again.
  void BeginSheet() {
    sheetStarts_.push_back(stream_.size());
    Bof(0x0010);
    Record(kDimensions, biff8_ ? 14 : 10);
    dimensionsAt_ = stream_.size();
    stream_.append(biff8_ ? 14 : 10, '\0');
    row_ = 0;
  }

  void EndSheet() {
    std::string dimensions;
    if (biff8_) {
      Put32(&dimensions, 0);
      Put32(&dimensions, static_cast<uint32_t>(row_));
    } else {
      Put16(&dimensions, 0);
      Put16(&dimensions, static_cast<uint32_t>(row_));
    }
    Put16(&dimensions, 0);
    Put16(&dimensions, static_cast<uint32_t>(columns_));
    Put16(&dimensions, 0);
    stream_.replace(dimensionsAt_, dimensions.size(), dimensions);
    Record(kEof, 0);
  }

  void Record(uint16_t type, uint32_t length) {
    Put16(&stream_, type);
    Put16(&stream_, length);
  }

  void Bof(uint16_t kind) {
    Record(kBof, biff8_ ? 16 : 8);
    Put16(&stream_, biff8_ ? 0x0600 : 0x0500);
    Put16(&stream_, kind);
    Put16(&stream_, 0x0DBB);  // build
    Put16(&stream_, 0x07CC);  // year
    if (biff8_) {
      Put32(&stream_, 0);
      Put32(&stream_, 0x06);  // the lowest version that reads the file
    }
  }

  // The row, column and format index (0) of a cell.
  void CellHead(int32_t column) {
    Put16(&stream_, static_cast<uint32_t>(row_));
    Put16(&stream_, static_cast<uint32_t>(column));
    Put16(&stream_, 0);
  }

  bool Label(const std::wstring& text, int32_t column) {
    if (biff8_) {
      // UTF-16 straight into the stream: a label a cell, so no copy on the way.
      if (text.size() > kLabelChars) return Refuse(KC_DATA_ERROR_TOO_LONG);
      Record(kLabel, static_cast<uint32_t>(6 + 2 + 1 + text.size() * 2));
      CellHead(column);
      Put16(&stream_, static_cast<uint32_t>(text.size()));
      stream_.push_back('\x01');
      const size_t at = stream_.size();
      stream_.resize(at + text.size() * 2);
      char* out = &stream_[at];
      for (wchar_t c : text) {
        *out++ = static_cast<char>(c & 0xFF);
        *out++ = static_cast<char>((c >> 8) & 0xFF);
      }
      return true;
    }
    std::string bytes;
    {
      if (!Representable(CP_ACP, text)) return Refuse(KC_DATA_ERROR_UNMAPPABLE);
      bytes = MultiByteCut(CP_ACP, text, text.size() * 4 + 4);
      if (bytes.size() > kLabelChars) return Refuse(KC_DATA_ERROR_TOO_LONG);
    }
    Record(kLabel, static_cast<uint32_t>(6 + 2 + bytes.size()));
    CellHead(column);
    Put16(&stream_, static_cast<uint32_t>(bytes.size()));
    stream_ += bytes;
    return true;
  }

  // The compound file with the stream, made in memory and written to the file in one
  // piece (the storage's sector-by-sector writes to a file cost far more than the cells);
  // none is left when a step fails.
  bool WriteFile(const std::string& sheets) {
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    MemoryBytes image;
    image.bytes.reserve(stream_.size() + sheets.size() + (stream_.size() + sheets.size()) / 64 + 65536);
    IStorage* storage = nullptr;
    IStream* stream = nullptr;
    bool ok = SUCCEEDED(StgCreateDocfileOnILockBytes(
        &image, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DIRECT, 0, &storage));
    if (ok)
      ok = SUCCEEDED(storage->CreateStream(biff8_ ? L"Workbook" : L"Book",
                                           STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream));
    for (const std::string* part : {static_cast<const std::string*>(&stream_), &sheets}) {
      ULONG written = 0;
      if (ok)
        ok = SUCCEEDED(stream->Write(part->data(), static_cast<ULONG>(part->size()), &written)) &&
             written == part->size();
    }
    if (stream) stream->Release();
    if (ok) ok = SUCCEEDED(storage->Commit(STGC_DEFAULT));
    if (storage) storage->Release();
    if (SUCCEEDED(init)) CoUninitialize();
    return ok && WriteImage(image.bytes);
  }

  // The storage's bytes into the file; a file that could not be written whole goes.
  bool WriteImage(const std::string& image) {
    HANDLE file =
        CreateFileW(fileName_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok =
        ::WriteFile(file, image.data(), static_cast<DWORD>(image.size()), &written, nullptr) && written == image.size();
    ok = CloseHandle(file) && ok;
    if (!ok) DeleteFileW(fileName_.c_str());
    return ok;
  }

  bool biff8_;
  bool headings_ = false;
  std::wstring fileName_;
  std::string stream_;               // the sheets until the close puts the globals before them
  std::vector<size_t> sheetStarts_;  // each sheet's BOF in the sheets' part
  size_t dimensionsAt_ = 0;
  int32_t row_ = 0;
};

}  // namespace

DataFile* NewBiffFile(int32_t columns, bool biff8) { return new (std::nothrow) BiffFile(columns, biff8); }

}  // namespace kcdata
