// Finding each article's thread parent: the Message-IDs its References (or
// In-Reply-To) name are looked up among the stored articles through the
// CRC-32 key of the index records, and the parent id and reference distance
// of the record are set. Works on the records alone plus a source of the
// header fields, so that it runs the same over a room's text log and over
// generated data.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/HugePages.h"
#include "store/files/MAILADDATA.h"

namespace taruvo {

class CXXFile;

// What threading reads of an article's header.
class ThreadHeaderSource {
 public:
  virtual ~ThreadHeaderSource() = default;
  // The References ids of the article (each in angle brackets), else its
  // In-Reply-To ids; empty when it has neither. ids is replaced whole (it
  // comes back as the last call left it, so its strings' storage can be
  // reused). False when the header cannot be read.
  virtual bool ReadReferences(const MAILADDATA& record, std::vector<std::string>& ids) = 0;
  // The article's own Message-ID in angle brackets. False when the header
  // cannot be read or holds none.
  virtual bool ReadMessageId(const MAILADDATA& record, std::string& messageId) = 0;
};

// Reads the header of each article from a room's open text log, never past
// the article's end. File errors count as an unreadable header.
class LogThreadHeaderSource final : public ThreadHeaderSource {
 public:
  explicit LogThreadHeaderSource(CXXFile& log) : m_log(log) {}
  bool ReadReferences(const MAILADDATA& record, std::vector<std::string>& ids) override;
  bool ReadMessageId(const MAILADDATA& record, std::string& messageId) override;

 private:
  CXXFile& m_log;
};

// The order of the Message-ID lookup: key ascending, then timestamp 2
// descending (the latest copy first), then the article number descending;
// records equal in all three keep ascending id order, so the result never
// depends on the sort.
bool ThreadLookupBefore(const MAILADDATA& a, const MAILADDATA& b);

// How many references are tried at most, nearest first: a distance must
// stay below the value that means "unresolved".
constexpr size_t kMaxTriedReferences = kUnresolvedReference - 1;

// Sets the parents of the MIME records that carry the work flag (kept set
// afterwards). With incremental, older records that one of the flagged
// records may now parent (dated at most a week before the earliest of them)
// are flagged first. onStep is called after every record processed (for a
// progress count); may be empty. memory, when given, is the room's pool of
// working memory: the run takes its large arrays from it and gives them
// back, so that the room's next run reuses them (it then holds what one
// run used until the pool is destroyed). Whether any record changed (parent
// data, or a work flag set by the incremental step).
bool ExtractThreadParents(std::vector<MAILADDATA>& records, ThreadHeaderSource& source, bool incremental,
                          const std::function<void()>& onStep = {}, LargeBlockPool* memory = nullptr);

// A packed date usable by the incremental step: year 1970-3000, a real day
// of its month, hour below 24, minute below 61.
bool IsThreadableDate(uint32_t packedDate);

}  // namespace taruvo
