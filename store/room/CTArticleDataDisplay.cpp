// The rows a mail window shows of a store: display items in display order
// and the text of a title row, whose columns are cut to their widths by a
// TextMeasurer.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/HugePages.h"
#include "platform/TextMeasurer.h"
#include "store/room/CMailArticleData.h"
#include "store/room/CTArticleData.h"
#include "store/room/CTArticleInfo.h"
#include "store/room/TitleColumns.h"
#include "store/room/DisplayRows.h"

namespace taruvo {

namespace {

constexpr int32_t kNoSelectedRow = 0x7FFFFFFF;

// Fills rows from record indices (and optional depths) in display order.
void FillRows(const std::vector<MAILADDATA>& records, const std::vector<uint32_t>& order,
              const std::vector<uint32_t>* depths, std::vector<DisplayRow>& rows, int32_t& firstSelected,
              int32_t& lastSelected) {
  firstSelected = kNoSelectedRow;
  lastSelected = -1;
  rows.clear();
  rows.reserve(order.size());
  AdviseHugePages(rows.data(), order.size() * sizeof(DisplayRow));
  rows.resize(order.size());
  for (size_t row = 0; row < order.size(); ++row) {
    const MAILADDATA& record = records[order[row]];
    DisplayRow& item = rows[row];
    item.id = record.id;
    item.level = depths != nullptr ? static_cast<uint16_t>(std::min<uint32_t>((*depths)[row], 0xFFFF)) : 0;
    if ((record.flags & MailFlag::kSelected) != 0) {
      item.selected = true;
      firstSelected = std::min(firstSelected, static_cast<int32_t>(row));
      lastSelected = std::max(lastSelected, static_cast<int32_t>(row));
    }
  }
}

std::vector<uint32_t> IdentityOrder(size_t n, bool reversed) {
  std::vector<uint32_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(reversed ? n - 1 - i : i);
  return order;
}

// The longest leading part of text whose measured width is at most pixels;
// a surrogate pair is never cut. The whole text when it cannot be measured.
std::u16string_view FitToWidth(std::u16string_view text, int64_t pixels, const TextMeasurer& measurer) {
  std::vector<int32_t> ends;
  if (!measurer.MeasurePrefixes(text, ends) || ends.size() != text.size()) return text;
  size_t fit = 0;
  while (fit < ends.size() && ends[fit] <= pixels) ++fit;
  if (fit > 0 && fit < text.size() && text[fit - 1] >= 0xD800 && text[fit - 1] <= 0xDBFF) --fit;
  return text.substr(0, fit);
}

}  // namespace

bool CTArticleData::GetDisplayItems(uint32_t mode, std::vector<DisplayRow>& rows, int32_t& firstSelected,
                                    int32_t& lastSelected) const {
  FillRows(m_index.records, IdentityOrder(m_index.records.size(), mode != kFlatViewMode), nullptr, rows,
           firstSelected, lastSelected);
  return true;
}

// The thread view when the room keeps threads and they are whole; else the
// record order, newest last unless the order switch reverses it.
bool CMailArticleData::GetDisplayItems(uint32_t mode, std::vector<DisplayRow>& rows, int32_t& firstSelected,
                                       int32_t& lastSelected) const {
  const size_t n = m_index.records.size();
  if (m_index.viewMode == kThreadViewMode && IsThreadDataValid()) {
    FillRows(m_index.records, m_index.threadOrder, &m_index.threadDepth, rows, firstSelected, lastSelected);
    return true;
  }
  // A display order that does not cover the records (not yet resorted) is
  // replaced by the id order rather than read out of bounds.
  std::vector<uint32_t> order = m_index.order.size() == n ? m_index.order : IdentityOrder(n, false);
  if (mode == kReversedOrder) std::reverse(order.begin(), order.end());
  FillRows(m_index.records, order, nullptr, rows, firstSelected, lastSelected);
  return true;
}

bool CTArticleData::GetSenderDisplayInfo(MAILADDATA& record, uint32_t options, uint32_t mode, uint32_t extra,
                                         CTArticleInfo& info) {
  return GetDisplayInfoDefault(record, options, mode, extra, info);
}

void CTArticleData::BuildTitleRow(std::u16string& out, uint32_t /*options*/, const CTArticleInfo& info,
                                  const TitleColumns& columns, const TextMeasurer& measurer) {
  out.clear();
  out += info.firstMarker != 0 ? u'>' : u' ';
  out += info.secondMarker != 0 ? u'+' : u' ';
  out += u'\t';
  const int64_t unit = measurer.ZeroWidth();
  for (const int32_t kind : columns.kinds) {
    const int32_t width = columns.WidthOf(kind);
    std::u16string_view text;
    switch (kind) {
      case TitleColumn::kDateTime: {
        text = info[CTArticleInfo::kDateTime];
        // The end of a date ("03:04" of "2024/01/02 03:04") is what matters.
        if (width != 0 && static_cast<size_t>(width) < text.size()) text = text.substr(text.size() - width);
        out += text;
        out += u'\t';
        continue;
      }
      case TitleColumn::kOwnAddress: text = info[CTArticleInfo::kOwnAddress]; break;
      case TitleColumn::kOtherNameOrAddress:
        text = info[CTArticleInfo::kOtherName].empty() ? info[CTArticleInfo::kOtherAddress]
                                                       : info[CTArticleInfo::kOtherName];
        break;
      case TitleColumn::kOtherName: text = info[CTArticleInfo::kOtherName]; break;
      case TitleColumn::kOtherAddress: text = info[CTArticleInfo::kOtherAddress]; break;
      case TitleColumn::kTitle: text = info[CTArticleInfo::kTitle]; break;
      default: break;
    }
    out += width != 0 ? FitToWidth(text, int64_t{width} * unit, measurer) : text;
    out += u'\t';
  }
}

void CTArticleData::GetTitleLine(std::u16string& out, uint32_t options, MAILADDATA& record,
                                 const TitleColumns& columns, const TextMeasurer& measurer) {
  CTArticleInfo info;
  if (GetSenderDisplayInfo(record, options, kFlatViewMode, 0, info)) {
    BuildTitleRow(out, options, info, columns, measurer);
  } else {
    out.assign(1, u' ');
  }
}

void CTArticleData::InvalidateDisplayInfo() {
  for (MAILADDATA& record : m_index.records) record.flags &= ~MailFlag::kDisplayStateValid;
}

}  // namespace taruvo
