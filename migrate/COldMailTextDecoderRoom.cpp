// The room a predecessor-mail decoder fills for each mail, passed on from
// one decoder to the next on a thread. Decoders are made one per article,
// thousands in a row on one thread (the cache workers, the sorter, a
// search), and each would otherwise allocate its line table, its flags and
// the copy of its visible text anew.
#include "migrate/COldMailTextDecoder.h"

namespace taruvo {

namespace {

// Room above this is not kept: one long mail should not hold its memory
// for every decoder after it.
constexpr size_t kMostKeptBytes = size_t{1} << 20;

}  // namespace

thread_local std::unique_ptr<COldMailTextDecoder::Room> COldMailTextDecoder::s_spareRoom;

std::unique_ptr<COldMailTextDecoder::Room> COldMailTextDecoder::TakeSpareRoom() {
  if (s_spareRoom) return std::move(s_spareRoom);
  return std::make_unique<Room>();
}

void COldMailTextDecoder::LeaveSpareRoom(std::unique_ptr<Room> room) {
  if (s_spareRoom || room->starts.capacity() * sizeof(uint32_t) > kMostKeptBytes ||
      room->hidden.capacity() * sizeof(HiddenRange) > kMostKeptBytes || room->visibleCopy.capacity() > kMostKeptBytes ||
      room->field.capacity() > kMostKeptBytes || room->unescaped.capacity() > kMostKeptBytes ||
      room->tokens.capacity() * sizeof(std::string_view) > kMostKeptBytes ||
      room->parts.capacity() * sizeof(Part) > kMostKeptBytes ||
      room->marks.openings.capacity() * sizeof(uint32_t) > kMostKeptBytes) {
    return;
  }
  // The next decoder empties what it fills; the parts go now, with any
  // memory their names hold.
  room->parts.clear();
  s_spareRoom = std::move(room);
}

}  // namespace taruvo
