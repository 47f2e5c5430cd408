// The IDL data types of the application server's management and repository interfaces:
// the five sequences, the structs, the user exceptions and their holders. Every block of
// these types lives in ORB memory.
#pragma once

#include <kxoclclient/ocl_corba.h>

#include <cstdint>

struct Ocelin_Property {
  char* name;
  char* value;
};

struct Ocelin_ComponentModel {
  char* name;
  char* version;
};

#pragma pack(push, 1)
struct Ocelin_ComponentModelInfo {
  uint8_t available;
  char* name;
  char* version;
  char* description;
};
#pragma pack(pop)
static_assert(sizeof(Ocelin_ComponentModelInfo) == 13, "the component model information is packed");

class Ocelin_List;

namespace kxocl {

// What a sequence type does with its elements: the record of its buffer, how an element
// starts empty, is freed and is copied.
struct StringElement {
  using Type = char*;
  static const OclAllocRecord& Record();
  static void Clear(Type& e) { e = nullptr; }
  static void Free(Type& e) { OclMemory__free(e, 1); }
  static void Copy(Type& to, const Type& from) { to = OclString_dup(from); }
};
struct PropertyElement {
  using Type = Ocelin_Property;
  static const OclAllocRecord& Record();
  static void Clear(Type& e) { e.name = e.value = nullptr; }
  static void Free(Type& e) {
    OclMemory__free(e.name, 1);
    OclMemory__free(e.value, 1);
  }
  static void Copy(Type& to, const Type& from) {
    to.name = OclString_dup(from.name);
    to.value = OclString_dup(from.value);
  }
};
struct ComponentModelElement {
  using Type = Ocelin_ComponentModel;
  static const OclAllocRecord& Record();
  static void Clear(Type& e) { e.name = e.version = nullptr; }
  static void Free(Type& e) {
    OclMemory__free(e.name, 1);
    OclMemory__free(e.version, 1);
  }
  static void Copy(Type& to, const Type& from) {
    to.name = OclString_dup(from.name);
    to.version = OclString_dup(from.version);
  }
};
struct ListElement;

// The sequence record shared by the sequence types: buffer, length, maximum, release
// (16 bytes). The buffer is an ORB block whose every element is kept valid (empty or set).
template <class Element>
class Sequence {
 public:
  using T = typename Element::Type;
  Sequence() : Sequence(0, 0, nullptr, false) {}
  // Stores the four fields; with release set the maximum is the buffer block's real
  // capacity.
  Sequence(uint32_t maximum, uint32_t length, T* buffer, bool release)
      : buffer_(buffer), length_(length), maximum_(maximum), release_(release ? 1 : 0) {
    if (release) maximum_ = Capacity(buffer);
  }
  ~Sequence() {
    if (release_) freebuf(buffer_);
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;

  // A buffer for n elements (the whole block made empty), or null without ORB memory.
  static T* allocbuf(uint32_t n) {
    if (n > SIZE_MAX / sizeof(T)) return nullptr;
    T* buffer = static_cast<T*>(OclMemory__alloc(static_cast<size_t>(n) * sizeof(T), &Element::Record()));
    if (!buffer) return nullptr;
    const uint32_t all = Capacity(buffer);
    for (uint32_t i = 0; i < all; ++i) Element::Clear(buffer[i]);
    return buffer;
  }
  // Frees every element of the whole block, then the block; nothing for null.
  static void freebuf(T* buffer) {
    if (!buffer) return;
    const uint32_t all = Capacity(buffer);
    for (uint32_t i = 0; i < all; ++i) Element::Free(buffer[i]);
    OclMemory__free(buffer, 1);
  }

  uint32_t length() const { return length_; }
  // Grows the buffer when n exceeds both the length and the maximum (CORBA::NO_MEMORY when
  // it cannot); never shrinks it.
  void length(uint32_t n) {
    if (n > length_ && n > maximum_) {
      T* grown = allocbuf(n);
      if (!grown) throw CORBA_NO_MEMORY();
      for (uint32_t i = 0; i < length_; ++i) Element::Copy(grown[i], buffer_[i]);
      if (release_) freebuf(buffer_);
      buffer_ = grown;
      maximum_ = Capacity(grown);
      release_ = 1;
    }
    length_ = n;
  }
  uint32_t maximum() const { return maximum_; }
  bool release() const { return release_ != 0; }
  T* get_buffer() const { return buffer_; }
  T& operator[](uint32_t i) { return buffer_[i]; }
  const T& operator[](uint32_t i) const { return buffer_[i]; }

 private:
  static uint32_t Capacity(const T* buffer) { return static_cast<uint32_t>(OclMemory_size(buffer) / sizeof(T)); }

  T* buffer_;
  uint32_t length_;
  uint32_t maximum_;
  uint8_t release_;
};

}  // namespace kxocl

// sequence<string>
class Ocelin_List : public kxocl::Sequence<kxocl::StringElement> {
 public:
  using Sequence::Sequence;
  // A new list in ORB memory with a one-element buffer, length 0 (CORBA::NO_MEMORY).
  static Ocelin_List* _create();
  // Its destructor, then its block.
  static void _destroy(Ocelin_List* list);
};

namespace kxocl {
struct ListElement {
  using Type = Ocelin_List;
  static const OclAllocRecord& Record();
  // An empty list with its own one-string buffer.
  static void Clear(Type& e);
  static void Free(Type& e) { e.~Ocelin_List(); }
  static void Copy(Type& to, const Type& from);
};
}  // namespace kxocl

// sequence<Ocelin_List>
class Ocelin_View : public kxocl::Sequence<kxocl::ListElement> {
 public:
  using Sequence::Sequence;
  static Ocelin_View* _create();
  static void _destroy(Ocelin_View* view);
};

// sequence<Ocelin_Property>
class Ocelin_Properties : public kxocl::Sequence<kxocl::PropertyElement> {
 public:
  using Sequence::Sequence;
  static Ocelin_Properties* _create();
  static void _destroy(Ocelin_Properties* properties);
};

// sequence<Ocelin_ComponentModel>
class Ocelin_ComponentModelSet : public kxocl::Sequence<kxocl::ComponentModelElement> {
 public:
  using Sequence::Sequence;
  static Ocelin_ComponentModelSet* _create();
  static void _destroy(Ocelin_ComponentModelSet* set);
};

// sequence<octet>: one plain block of bytes.
class Ocelin_Data {
 public:
  Ocelin_Data() = default;
  // With release set the maximum is the block's size.
  Ocelin_Data(uint32_t maximum, uint32_t length, uint8_t* buffer, bool release)
      : buffer_(buffer), length_(length), maximum_(maximum), release_(release ? 1 : 0) {
    if (release) maximum_ = static_cast<uint32_t>(OclMemory_size(buffer));
  }
  ~Ocelin_Data() {
    if (release_ && buffer_) OclMemory__free(buffer_, 1);
  }
  Ocelin_Data(const Ocelin_Data&) = delete;
  Ocelin_Data& operator=(const Ocelin_Data&) = delete;
  static uint8_t* allocbuf(uint32_t n);
  static void freebuf(uint8_t* buffer) { OclMemory__free(buffer, 1); }
  static Ocelin_Data* _create();
  static void _destroy(Ocelin_Data* data);

  uint32_t length() const { return length_; }
  uint32_t maximum() const { return maximum_; }
  bool release() const { return release_ != 0; }
  uint8_t* get_buffer() const { return buffer_; }
  uint8_t& operator[](uint32_t i) { return buffer_[i]; }
  // Takes the bytes the ORB read into a new block (read-octets): the old block is freed
  // when released, and the record owns the new one.
  void _adopt(uint8_t* buffer, uint32_t length);

 private:
  uint8_t* buffer_ = nullptr;
  uint32_t length_ = 0;
  uint32_t maximum_ = 0;
  uint8_t release_ = 0;
};

static_assert(sizeof(Ocelin_List) == 16 && sizeof(Ocelin_Data) == 16, "a sequence record is 16 bytes");

// Frees a component model information record: its strings at bytes 9, 5 and 1, then the
// record. Nothing for null.
void Ocelin_ComponentModelInfo_free(Ocelin_ComponentModelInfo* info);

// The holders: each owns one pointer and releases it when destroyed or reassigned.
namespace kxocl {
template <class T>
struct SequenceRelease {
  static void Release(T* p) { T::_destroy(p); }
};
template <>
struct SequenceRelease<Ocelin_ComponentModelInfo> {
  static void Release(Ocelin_ComponentModelInfo* p) { Ocelin_ComponentModelInfo_free(p); }
};
template <class T>
class Var {
 public:
  Var() = default;
  explicit Var(T* p) : p_(p) {}
  ~Var() { Reset(); }
  Var(const Var&) = delete;
  Var& operator=(const Var&) = delete;
  Var& operator=(T* p) {
    if (p != p_) Reset();
    p_ = p;
    return *this;
  }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  T* in() const { return p_; }
  T* _retn() {
    T* p = p_;
    p_ = nullptr;
    return p;
  }

 private:
  void Reset() {
    if (p_) SequenceRelease<T>::Release(p_);
    p_ = nullptr;
  }
  T* p_ = nullptr;
};
}  // namespace kxocl

using Ocelin_List_var = kxocl::Var<Ocelin_List>;
using Ocelin_View_var = kxocl::Var<Ocelin_View>;
using Ocelin_Data_var = kxocl::Var<Ocelin_Data>;
using Ocelin_Properties_var = kxocl::Var<Ocelin_Properties>;
using Ocelin_ComponentModelSet_var = kxocl::Var<Ocelin_ComponentModelSet>;
using Ocelin_ComponentModelInfo_var = kxocl::Var<Ocelin_ComponentModelInfo>;

// An out list argument: binds to the caller's pointer, releases the list it held and sets
// it null.
class Ocelin_List_out {
 public:
  Ocelin_List_out(Ocelin_List*& p) : p_(p) {
    if (p_) Ocelin_List::_destroy(p_);
    p_ = nullptr;
  }
  operator Ocelin_List*&() { return p_; }
  Ocelin_List*& ptr() { return p_; }

 private:
  Ocelin_List*& p_;
};

// The user exceptions. A new one has its message null; a copy duplicates it
// (OclString_dup); destruction frees it.
class Ocelin_MessageException : public CORBA_UserException {
 public:
  Ocelin_MessageException(const Ocelin_MessageException& other);
  Ocelin_MessageException& operator=(const Ocelin_MessageException&) = delete;
  ~Ocelin_MessageException() override { OclMemory__free(message, 1); }
  char* message = nullptr;

 protected:
  explicit Ocelin_MessageException(const char* name) : CORBA_UserException(name) {}
};

class Ocelin_LookupError : public Ocelin_MessageException {
 public:
  static constexpr const char* kRepositoryId = "IDL:Ocelin/LookupError:1.0";
  Ocelin_LookupError() : Ocelin_MessageException("Ocelin::LookupError") {}
  Ocelin_LookupError(const Ocelin_LookupError&) = default;
  // Reads the members from a reply.
  void _read(OclStream* stream);
};

class Ocelin_UpdateError : public Ocelin_MessageException {
 public:
  static constexpr const char* kRepositoryId = "IDL:Ocelin/UpdateError:1.0";
  Ocelin_UpdateError() : Ocelin_MessageException("Ocelin::UpdateError") {}
  Ocelin_UpdateError(const Ocelin_UpdateError&) = default;
  void _read(OclStream* stream);
};

class Ocelin_OcelinException : public Ocelin_MessageException {
 public:
  static constexpr const char* kRepositoryId = "IDL:Ocelin/OcelinException:1.0";
  Ocelin_OcelinException() : Ocelin_MessageException("Ocelin::OcelinException") {}
  Ocelin_OcelinException(const Ocelin_OcelinException&) = default;
  void _read(OclStream* stream);
  int32_t errorCode = 0;
};
