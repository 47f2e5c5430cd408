// A text's room kept between pages: a page of many rows grows texts of megabytes, and
// room grown anew for each page is copied as it grows and touched fresh.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

template <class Text>
class GVKeptRoomOf {
 public:
  // Keeps room of up to `most` characters.
  explicit GVKeptRoomOf(size_t most) : most_(most) {}
  GVKeptRoomOf(const GVKeptRoomOf&) = delete;
  GVKeptRoomOf& operator=(const GVKeptRoomOf&) = delete;

  // The kept room, into `into`, which is left empty.
  void Take(Text* into) {
    const std::lock_guard<std::mutex> held(lock_);
    into->swap(room_);
    into->clear();
  }
  // Empties `room` and keeps its room in place of a smaller one kept.
  void Keep(Text* room) {
    room->clear();
    if (room->capacity() > most_) return;
    const std::lock_guard<std::mutex> held(lock_);
    if (room->capacity() > room_.capacity()) room_.swap(*room);
  }

 private:
  const size_t most_;
  std::mutex lock_;
  Text room_;
};

using GVKeptRoom = GVKeptRoomOf<std::wstring>;

// The rooms of many texts kept between pages: a page's texts held in many pieces, each of
// which grows, keep their rooms for the next page's pieces.
template <class Text>
class GVKeptRoomsOf {
 public:
  // Keeps up to `count` rooms of at least `least` characters each, `most` in all.
  GVKeptRoomsOf(size_t count, size_t least, size_t most) : count_(count), least_(least), most_(most) {}
  GVKeptRoomsOf(const GVKeptRoomsOf&) = delete;
  GVKeptRoomsOf& operator=(const GVKeptRoomsOf&) = delete;

  // A room kept last, into `into`, which is left empty; `into` is left as it is when no
  // room is kept.
  void Take(Text* into) {
    const std::lock_guard<std::mutex> held(lock_);
    if (rooms_.empty()) return;
    into->swap(rooms_.back());
    rooms_.pop_back();
    kept_ -= into->capacity();
    into->clear();
  }
  // Empties `room` and keeps its room when there is room to keep it.
  void Keep(Text* room) {
    room->clear();
    const size_t size = room->capacity();
    if (size < least_) return;
    const std::lock_guard<std::mutex> held(lock_);
    if (rooms_.size() >= count_ || kept_ + size > most_) return;
    rooms_.emplace_back().swap(*room);
    kept_ += size;
  }

 private:
  const size_t count_, least_, most_;
  std::mutex lock_;
  std::vector<Text> rooms_;
  size_t kept_ = 0;
};
