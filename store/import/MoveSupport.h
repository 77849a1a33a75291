// What the moves of articles between rooms share: closing a file without a
// throw, the notes a sort's hand-over leaves for the user-interface thread,
// the move-in marker's text, removing a file durably, and handing indexes to
// worker threads. Internal to store/import/.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/services/SortedMailServerNotes.h"

namespace taruvo {

class CXXFile;

// Closes file if open; a failed write-back is not reported here (the caller
// decided already).
void CloseQuietly(CXXFile& file);

// What a sort's hand-over leaves for the services of the user-interface
// thread: the joined mails whose pieces may go, and the server lists' notes.
struct SortedOutNotes {
  std::vector<std::string> defragIds;
  std::vector<SortedMail> keys;
};

// The joined mails now live in their rooms: their pieces may go, and the
// server lists hear where each mail went.
void ApplySortedOutNotes(const SortedOutNotes& notes);

// What a move-in marker holds: the source journal's path relative to the
// data folder ("LOG/L0000012.MVJ", "LOG/L0000012_3.MVJ").
std::string MarkerText(const std::filesystem::path& logBase, unsigned slot);
// The journal a marker names, or nothing when the marker is not one of
// ours (only a room's journal under LOG/, in one of its slots, is ever
// followed).
std::optional<std::filesystem::path> MarkedJournal(std::string_view text);

// Removes the file and syncs its folder when it was there.
void RemoveDurably(const std::filesystem::path& path);

// Calls each(i) for every i below count that prepare(i) accepts, on up to
// `threads` threads (this one among them). prepare runs here, in order, and
// each accepted i goes to a waiting thread at once, so that preparing the
// later ones overlaps the work on the first; this thread joins the work
// when it has prepared them all. Each i is taken once.
void FeedThreads(size_t count, int threads, const std::function<bool(size_t)>& prepare,
                 const std::function<void(size_t)>& each);
// Calls each(i) for every i below count, on up to `threads` threads (this
// one among them); each i is taken once.
void ForEachOnThreads(size_t count, int threads, const std::function<void(size_t)>& each);

}  // namespace taruvo
