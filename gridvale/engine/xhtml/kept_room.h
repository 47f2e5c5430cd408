// A text's room kept between pages: a page of many rows grows texts of megabytes, and
// room grown anew for each page is copied as it grows and touched fresh.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>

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
