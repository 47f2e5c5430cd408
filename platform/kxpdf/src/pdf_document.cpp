#define _CRT_RAND_S
#include "pdf_document_internal.h"

#include <hpdf_doc.h>
#include <hpdf_objects.h>
#include <hpdf_pdfa.h>
#include <icm.h>

#include <stdlib.h>

#include <cstdio>
#include <cwchar>
#include <ctime>
#include <iterator>
#include <vector>

#include "emf_player_internal.h"
#include "utf8_internal.h"

namespace kxpdf {

namespace {

void HPDF_STDCALL LibraryError(HPDF_STATUS error, HPDF_STATUS detail, void* user) {
  static_cast<PdfDocument*>(user)->OnLibraryError(error, detail);
}

bool Equal(const wchar_t* a, const wchar_t* b) { return _wcsicmp(a, b) == 0; }

std::wstring XmlEscaped(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'&') out += L"&amp;";
    else if (c == L'<') out += L"&lt;";
    else if (c == L'>') out += L"&gt;";
    else if (c == L'"') out += L"&quot;";
    else if (c == L'\'') out += L"&apos;";
    else out += c;
  }
  return out;
}

// Passwords are bytes in the PDF; the engine's password characters are printable ASCII,
// and anything the PDF cannot carry is refused rather than cut.
bool PasswordBytes(const wchar_t* value, std::string& out) {
  out.clear();
  for (const wchar_t* p = value; *p; ++p) {
    if (*p < 0x20 || *p > 0x7E) return false;
    out += static_cast<char>(*p);
  }
  return out.size() <= 32;  // the PDF keeps 32 bytes of a password
}

// A master password nobody knows, for documents that set only restrictions or a user
// password: the permissions then hold for every reader.
std::string RandomPassword() {
  std::string out;
  for (int i = 0; i < 24; ++i) {
    unsigned int r = 0;
    if (rand_s(&r) != 0) r = static_cast<unsigned int>(GetTickCount()) * 2654435761u + i;
    out += static_cast<char>('!' + r % 94);
  }
  return out;
}

// The restriction mask (what the reader may not do) as the PDF's permission word.
HPDF_UINT PermissionWord(int restrictions) {
  HPDF_UINT p = 0xFFFFFFFCu;  // bits 1 and 2 are always 0
  struct Bit {
    int restriction;
    HPDF_UINT cleared;
  };
  static const Bit bits[] = {{1, 4 | 2048}, {2, 2048}, {4, 8}, {8, 1024}, {16, 32}, {32, 256}, {64, 16}, {128, 512}};
  for (const auto& b : bits)
    if (restrictions & b.restriction) p &= ~b.cleared;
  return p;
}

}  // namespace

PdfDocument::~PdfDocument() {
  if (pdf_) HPDF_Free(pdf_);
  resources_.fonts.DeleteFiles();
}

void PdfDocument::OnLibraryError(HPDF_STATUS error, HPDF_STATUS detail) {
  libraryError_ = error;
  libraryDetail_ = detail;
}

bool PdfDocument::Fail(const std::wstring& text) {
  error_ = text;
  if (libraryError_) {
    wchar_t codes[64];
    swprintf(codes, 64, L" (libharu error 0x%04X, %u)", static_cast<unsigned>(libraryError_),
             static_cast<unsigned>(libraryDetail_));
    error_ += codes;
    libraryError_ = libraryDetail_ = 0;
  }
  if (pdf_) HPDF_ResetError(pdf_);
  return false;
}

bool PdfDocument::Create() {
  pdf_ = HPDF_New(LibraryError, this);
  if (!pdf_) return false;
  HPDF_SetCompressionMode(pdf_, HPDF_COMP_ALL);
  HPDF_UseUTFEncodings(pdf_);
  return libraryError_ == 0;
}

int PdfDocument::SetProperty(const wchar_t* key, const wchar_t* value) {
  if (!key) return 0;
  if (finished_) {
    Fail(L"the document is finished");
    return 0;
  }
  const wchar_t* text = value ? value : L"";
  struct InfoKey {
    const wchar_t* key;
    std::wstring PdfDocument::*field;
  };
  static const InfoKey infoKeys[] = {{L"Title", &PdfDocument::title_},
                                     {L"Author", &PdfDocument::author_},
                                     {L"Subject", &PdfDocument::subject_},
                                     {L"keywords", &PdfDocument::keywords_},
                                     {L"Creator", &PdfDocument::creator_}};
  for (const auto& k : infoKeys) {
    if (Equal(key, k.key)) {
      this->*k.field = text;
      return 1;
    }
  }
  if (Equal(key, L"PDFStandard")) {
    // libharu writes the PDF/A-1 identification; PDF/A-3 it cannot.
    if (Equal(text, L"PDFA-1a")) standard_ = 1;
    else if (Equal(text, L"PDFA-1b")) standard_ = 2;
    else return 0;
    return 1;
  }
  if (Equal(key, L"imageformat")) {
    // jpg makes opaque pictures JPEG; png, gif and bmp keep every picture without loss
    // (deflated, and with all its colours where a gif would have 256).
    if (Equal(text, L"jpg")) resources_.jpegPictures = true;
    else if (Equal(text, L"png") || Equal(text, L"gif") || Equal(text, L"bmp")) resources_.jpegPictures = false;
    else return 0;
    return 1;
  }
  if (Equal(key, L"masterpassword") || Equal(key, L"userpassword")) {
    std::string bytes;
    if (!PasswordBytes(text, bytes)) {
      Fail(L"a password holds a character the PDF cannot carry, or is longer than 32");
      return 0;
    }
    (Equal(key, L"masterpassword") ? masterPassword_ : userPassword_) = bytes;
    return 1;
  }
  if (Equal(key, L"permissions")) {
    wchar_t* end = nullptr;
    long mask = wcstol(text, &end, 10);
    if (end == text || *end || mask < 0 || mask > 511) return 0;
    restrictions_ = static_cast<int>(mask);
    return mask & 256 ? 0 : 1;  // unencrypted metadata libharu cannot leave
  }
  if (Equal(key, L"getpdfbuffer")) return 1;  // the PDF is always made in memory first
  if (Equal(key, L"save")) return SaveFile();
  return 0;
}

int PdfDocument::Open(const wchar_t* pdfPath, int width, int height) {
  if (open_) return Fail(L"the document is open already"), 0;
  if (width <= 0 || height <= 0 || width > 1000000 || height > 1000000)
    return Fail(L"the page size is not positive"), 0;
  path_ = pdfPath ? pdfPath : L"";
  width_ = width;
  height_ = height;
  open_ = true;
  return 1;
}

int PdfDocument::AddPage(HENHMETAFILE metafile, HDC dc) {
  if (!open_) return Fail(L"the document is not open"), 0;
  if (finished_) return Fail(L"the document is finished"), 0;
  if (!metafile) return Fail(L"no metafile"), 0;
  int dpiX = 0, dpiY = 0;
  if (dc) {
    dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  }
  if (dpiX <= 0 || dpiY <= 0) {
    HDC screen = GetDC(nullptr);
    dpiX = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    dpiY = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    if (dpiX <= 0 || dpiY <= 0) dpiX = dpiY = 96;
  }
  HPDF_Page page = HPDF_AddPage(pdf_);
  if (!page) return Fail(L"libharu cannot add a page"), 0;
  HPDF_REAL w = static_cast<HPDF_REAL>(width_ * 72.0 / dpiX);
  HPDF_REAL h = static_cast<HPDF_REAL>(height_ * 72.0 / dpiY);
  HPDF_Page_SetWidth(page, w);
  HPDF_Page_SetHeight(page, h);
  std::wstring why;
  libraryError_ = libraryDetail_ = 0;
  // A page that fails stays half drawn in the document, which then gives no PDF at all.
  if (!PlayMetafile(pdf_, page, metafile, dpiX, dpiY, width_, h, resources_, why) || HPDF_GetError(pdf_) != HPDF_OK) {
    brokenPage_ = true;
    return Fail(why.empty() ? L"the page cannot be drawn" : why), 0;
  }
  // What libharu refused and the page got over (a face it cannot read) is no failure.
  libraryError_ = libraryDetail_ = 0;
  ++pages_;
  return 1;
}

void PdfDocument::ApplyInfo(bool forXml) {
  // Through the UTF-8 encoder libharu writes each text as UTF-16 with its byte-order mark.
  HPDF_SetCurrentEncoder(pdf_, "UTF-8");
  const std::pair<HPDF_InfoType, const std::wstring*> infos[] = {{HPDF_INFO_TITLE, &title_},
                                                                 {HPDF_INFO_AUTHOR, &author_},
                                                                 {HPDF_INFO_SUBJECT, &subject_},
                                                                 {HPDF_INFO_KEYWORDS, &keywords_},
                                                                 {HPDF_INFO_CREATOR, &creator_}};
  for (const auto& [type, text] : infos)
    if (!text->empty()) HPDF_SetInfoAttr(pdf_, type, Utf8(forXml ? XmlEscaped(*text) : *text).c_str());
  // libharu's encoder writes a character beyond the basic plane as a space: the
  // dictionary's texts are written as UTF-16 with their surrogate pairs instead. (An
  // encrypted document's identifier is made from the texts as libharu holds them, so
  // there they stay libharu's.)
  const char* keys[] = {"Title", "Author", "Subject", "Keywords", "Creator"};
  bool secured = !(masterPassword_.empty() && userPassword_.empty() && restrictions_ == 0);
  for (size_t i = 0; !forXml && !secured && pdf_->info && i < std::size(infos); ++i) {
    const std::wstring& text = *infos[i].second;
    if (text.empty()) continue;
    std::vector<HPDF_BYTE> bytes{0xFE, 0xFF};
    for (wchar_t c : text) {
      bytes.push_back(static_cast<HPDF_BYTE>(c >> 8));
      bytes.push_back(static_cast<HPDF_BYTE>(c & 0xFF));
    }
    HPDF_Binary value = HPDF_Binary_New(pdf_->mmgr, bytes.data(), static_cast<HPDF_UINT>(bytes.size()));
    if (value) HPDF_Dict_Add(pdf_->info, keys[i], value);
  }
  SYSTEMTIME now;
  GetLocalTime(&now);
  TIME_ZONE_INFORMATION zone;
  DWORD mode = GetTimeZoneInformation(&zone);
  LONG bias = -(zone.Bias + (mode == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightBias : 0));
  HPDF_Date date{};
  date.year = now.wYear;
  date.month = now.wMonth;
  date.day = now.wDay;
  date.hour = now.wHour;
  date.minutes = now.wMinute;
  date.seconds = now.wSecond;
  date.ind = bias >= 0 ? '+' : '-';  // libharu's XMP dates cannot take 'Z'
  date.off_hour = static_cast<HPDF_INT>(labs(bias) / 60);
  date.off_minutes = static_cast<HPDF_INT>(labs(bias) % 60);
  HPDF_SetInfoDateAttr(pdf_, HPDF_INFO_CREATION_DATE, date);
}

// PDF/A wants the colour space the page's RGB means: the system's sRGB profile, as the
// output intent. (libharu's own call for it misspells the profile's key.) Without the
// profile the document goes without.
void PdfDocument::AddOutputIntent() {
  wchar_t folder[MAX_PATH];
  DWORD size = sizeof folder;
  if (!GetColorDirectoryW(nullptr, folder, &size)) return;
  std::wstring path = std::wstring(folder) + L"\\sRGB Color Space Profile.icm";
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  std::vector<HPDF_BYTE> profile;
  LARGE_INTEGER length{};
  DWORD read = 0;
  if (GetFileSizeEx(h, &length) && length.QuadPart > 128 && length.QuadPart < 1024 * 1024) {
    profile.resize(static_cast<size_t>(length.QuadPart));
    if (!ReadFile(h, profile.data(), static_cast<DWORD>(profile.size()), &read, nullptr) || read != profile.size())
      profile.clear();
  }
  CloseHandle(h);
  if (profile.empty()) return;
  HPDF_Dict icc = HPDF_DictStream_New(pdf_->mmgr, pdf_->xref);
  HPDF_Dict intent = icc ? HPDF_Dict_New(pdf_->mmgr) : nullptr;
  if (!intent || HPDF_Xref_Add(pdf_->xref, intent) != HPDF_OK) return;
  HPDF_Array intents = HPDF_Array_New(pdf_->mmgr);
  const char* name = "sRGB IEC61966-2.1";
  HPDF_STATUS ok = HPDF_Dict_AddNumber(icc, "N", 3) + HPDF_Stream_Write(icc->stream, profile.data(), read) +
                   HPDF_Dict_AddName(intent, "Type", "OutputIntent") + HPDF_Dict_AddName(intent, "S", "GTS_PDFA1") +
                   HPDF_Dict_Add(intent, "OutputConditionIdentifier", HPDF_String_New(pdf_->mmgr, name, nullptr)) +
                   HPDF_Dict_Add(intent, "Info", HPDF_String_New(pdf_->mmgr, name, nullptr)) +
                   HPDF_Dict_Add(intent, "DestOutputProfile", icc);
  if (ok == HPDF_OK && intents && HPDF_Dict_Add(pdf_->catalog, "OutputIntents", intents) == HPDF_OK)
    HPDF_Array_Add(intents, intent);
}

bool PdfDocument::ApplySecurity() {
  if (masterPassword_.empty() && userPassword_.empty() && restrictions_ == 0) return true;
  std::string master = masterPassword_;
  // libharu needs a master password that differs from the user's; one that equals it
  // would give every reader who knows it full rights, so an unknown one takes its place.
  if (master.empty() || master == userPassword_) master = RandomPassword();
  if (HPDF_SetPassword(pdf_, master.c_str(), userPassword_.c_str()) != HPDF_OK ||
      HPDF_SetPermission(pdf_, PermissionWord(restrictions_)) != HPDF_OK ||
      HPDF_SetEncryptionMode(pdf_, HPDF_ENCRYPT_R3, 16) != HPDF_OK)
    return Fail(L"libharu cannot encrypt the document");
  return true;
}

bool PdfDocument::Finish() {
  if (finished_) return true;
  if (!open_) return Fail(L"the document is not open");
  if (brokenPage_) return Fail(L"a page of the document could not be drawn");
  if (pages_ == 0) return Fail(L"the document has no pages");
  // A PDF/A file may not be encrypted: security wins, and the standard is not claimed.
  bool secured = !(masterPassword_.empty() && userPassword_.empty() && restrictions_ == 0);
  if (standard_ && !secured) {
    // libharu copies the information into the XMP packet as it stands: the texts go in
    // escaped for XML, and the information dictionary then gets them back plain.
    ApplyInfo(true);
    HPDF_PDFA_SetPDFAConformance(pdf_, standard_ == 1 ? HPDF_PDFA_1A : HPDF_PDFA_1B);
    // libharu names the metadata's subtype "SubType", which readers do not know.
    if (auto* xmp = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(pdf_->catalog, "Metadata", HPDF_OCLASS_DICT))) {
      HPDF_Dict_RemoveElement(xmp, "SubType");
      HPDF_Dict_AddName(xmp, "Subtype", "XML");
    }
    AddOutputIntent();
  }
  ApplyInfo(false);
  if (HPDF_GetError(pdf_) != HPDF_OK) return Fail(L"libharu cannot write the document's information");
  if (!ApplySecurity()) return false;
  if (HPDF_SaveToStream(pdf_) != HPDF_OK) return Fail(L"libharu cannot write the document");
  HPDF_UINT32 size = HPDF_GetStreamSize(pdf_);
  if (size == 0 || size > 0x7FFFFFFF) return Fail(L"libharu wrote no document");
  bytes_.resize(size);
  HPDF_UINT32 read = size;
  HPDF_STATUS status = HPDF_ReadFromStream(pdf_, bytes_.data(), &read);
  if ((status != HPDF_OK && status != HPDF_STREAM_EOF) || read != size) {
    bytes_.clear();
    return Fail(L"libharu cannot give the document back");
  }
  finished_ = true;
  return true;
}

const void* PdfDocument::Data(const wchar_t* key, int& size) {
  size = 0;
  if (!key || !Equal(key, L"getpdfbuffer") || !Finish()) return nullptr;
  size = static_cast<int>(bytes_.size());
  return bytes_.data();
}

int PdfDocument::SaveFile() {
  if (path_.empty() || fileWritten_) return 1;
  if (!Finish()) return 0;
  // A temporary file beside the target, moved over it once complete, so that a failed
  // write leaves whatever was there.
  size_t slash = path_.find_last_of(L"\\/");
  std::wstring folder = slash == std::wstring::npos ? L"." : path_.substr(0, slash + 1);
  wchar_t name[MAX_PATH];
  if (folder.size() >= MAX_PATH - 14 || GetTempFileNameW(folder.c_str(), L"kxp", 0, name) == 0)
    return Fail(L"no temporary file beside the PDF file"), 0;
  std::wstring partial = name;
  HANDLE h = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DeleteFileW(partial.c_str());
    return Fail(L"cannot create the PDF file"), 0;
  }
  DWORD written = 0;
  BOOL ok = WriteFile(h, bytes_.data(), static_cast<DWORD>(bytes_.size()), &written, nullptr);
  ok = CloseHandle(h) && ok && written == bytes_.size();
  if (!ok || !MoveFileExW(partial.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(partial.c_str());
    return Fail(L"cannot write the PDF file"), 0;
  }
  fileWritten_ = true;
  return 1;
}

void PdfDocument::SaveIfDue() {
  if (open_ && pages_ > 0) SaveFile();
}

}  // namespace kxpdf
