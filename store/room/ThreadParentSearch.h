// The searching side of thread extraction: the references of many articles
// read in turn, then matched with the looked-up articles a distance at a
// time, each round's references sorted by key and joined with the articles
// in one pass in key order. A hash probe per reference missed the caches on
// nearly every one in a large room; sorted runs read memory in order.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "store/files/MAILADDATA.h"

namespace taruvo {

class ThreadArticleIndex;
class ThreadHeaderSource;

// set: the parent found is stored; mark: a record whose references name
// one of the looked-up articles is flagged for thread work.
enum class ThreadSearchMode { set, mark };

// Searches the records at the indices given (ascending); the outcome is
// that of searching them one by one, nearest reference first. onStep is
// called once per record (may be empty). Whether a record changed.
bool SearchThreadParents(std::vector<MAILADDATA>& records, const std::vector<uint32_t>& searched,
                         ThreadSearchMode mode, ThreadArticleIndex& lookup, ThreadHeaderSource& source,
                         const std::function<void()>& onStep);

}  // namespace taruvo
