// The IDL data types: the allocation records, the making and destroying of sequence
// records in ORB memory, and the user exceptions' members.
#include <kxoclclient/ocelin_types.h>

namespace {

KXOCL_RECORD(kRecordList, "Ocelin_List*");
KXOCL_RECORD(kRecordListBuffer, "CORBA_Char**");
KXOCL_RECORD(kRecordData, "Ocelin_Data*");
KXOCL_RECORD(kRecordDataBuffer, "CORBA_Octet*");
KXOCL_RECORD(kRecordView, "Ocelin_View*");
KXOCL_RECORD(kRecordViewBuffer, "Ocelin_List*");
KXOCL_RECORD(kRecordProperties, "Ocelin_Properties*");
KXOCL_RECORD(kRecordPropertiesBuffer, "Ocelin_Property*");
KXOCL_RECORD(kRecordModels, "Ocelin_ComponentModelSet*");
KXOCL_RECORD(kRecordModelsBuffer, "Ocelin_ComponentModel*");

// A record of 16 bytes in ORB memory, constructed with a one-element buffer.
template <class S>
S* Create(const OclAllocRecord& record) {
  void* block = OclMemory__alloc(16, &record);
  if (!block) throw CORBA_NO_MEMORY();
  return new (block) S(1, 0, S::allocbuf(1), true);
}

template <class S>
void Destroy(S* sequence) {
  if (!sequence) return;
  sequence->~S();
  OclMemory__free(sequence, 1);
}

}  // namespace

namespace kxocl {

const OclAllocRecord& StringElement::Record() { return kRecordListBuffer; }
const OclAllocRecord& PropertyElement::Record() { return kRecordPropertiesBuffer; }
const OclAllocRecord& ComponentModelElement::Record() { return kRecordModelsBuffer; }
const OclAllocRecord& ListElement::Record() { return kRecordViewBuffer; }

void ListElement::Clear(Ocelin_List& e) { new (&e) Ocelin_List(1, 0, Ocelin_List::allocbuf(1), true); }

void ListElement::Copy(Ocelin_List& to, const Ocelin_List& from) {
  to.length(from.length());
  for (uint32_t i = 0; i < from.length(); ++i) {
    OclMemory__free(to[i], 1);
    to[i] = OclString_dup(from[i]);
  }
}

}  // namespace kxocl

Ocelin_List* Ocelin_List::_create() { return Create<Ocelin_List>(kRecordList); }
void Ocelin_List::_destroy(Ocelin_List* list) { Destroy(list); }
Ocelin_View* Ocelin_View::_create() { return Create<Ocelin_View>(kRecordView); }
void Ocelin_View::_destroy(Ocelin_View* view) { Destroy(view); }
Ocelin_Properties* Ocelin_Properties::_create() { return Create<Ocelin_Properties>(kRecordProperties); }
void Ocelin_Properties::_destroy(Ocelin_Properties* properties) { Destroy(properties); }
Ocelin_ComponentModelSet* Ocelin_ComponentModelSet::_create() {
  return Create<Ocelin_ComponentModelSet>(kRecordModels);
}
void Ocelin_ComponentModelSet::_destroy(Ocelin_ComponentModelSet* set) { Destroy(set); }

uint8_t* Ocelin_Data::allocbuf(uint32_t n) { return static_cast<uint8_t*>(OclMemory__alloc(n, &kRecordDataBuffer)); }
Ocelin_Data* Ocelin_Data::_create() { return Create<Ocelin_Data>(kRecordData); }
void Ocelin_Data::_destroy(Ocelin_Data* data) { Destroy(data); }

void Ocelin_Data::_adopt(uint8_t* buffer, uint32_t length) {
  uint8_t* old = buffer_;
  buffer_ = buffer;
  length_ = length;
  maximum_ = static_cast<uint32_t>(OclMemory_size(buffer));
  if (release_ && old && old != buffer) OclMemory__free(old, 1);
  release_ = 1;
}

void Ocelin_ComponentModelInfo_free(Ocelin_ComponentModelInfo* info) {
  if (!info) return;
  OclMemory__free(info->description, 1);
  OclMemory__free(info->version, 1);
  OclMemory__free(info->name, 1);
  OclMemory__free(info, 1);
}

Ocelin_MessageException::Ocelin_MessageException(const Ocelin_MessageException& other)
    : CORBA_UserException(other), message(OclString_dup(other.message)) {}

namespace {

void ReadText(OclStream* stream, char*& text) {
  OclMemory__free(text, 1);
  text = nullptr;
  text = OclStream_getString(stream);
}

}  // namespace

void Ocelin_LookupError::_read(OclStream* stream) { ReadText(stream, message); }
void Ocelin_UpdateError::_read(OclStream* stream) { ReadText(stream, message); }
void Ocelin_OcelinException::_read(OclStream* stream) {
  errorCode = OclStream_getLong(stream);
  ReadText(stream, message);
}
