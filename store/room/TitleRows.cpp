// The text of a title row, whose columns are cut to their widths by a
// TextMeasurer.
#include "store/room/TitleRows.h"

#include <string>
#include <vector>

#include "platform/services/TextMeasurer.h"
#include "store/room/CTArticleData.h"
#include "store/room/CTArticleInfo.h"
#include "store/room/DisplayRows.h"
#include "store/room/TitleColumns.h"

namespace taruvo {
namespace {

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

void BuildTitleRow(std::u16string& out, uint32_t /*options*/, const CTArticleInfo& info, const TitleColumns& columns,
                   const TextMeasurer& measurer) {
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
      case TitleColumn::kOwnAddress:
        text = info[CTArticleInfo::kOwnAddress];
        break;
      case TitleColumn::kOtherNameOrAddress:
        text = info[CTArticleInfo::kOtherName].empty() ? info[CTArticleInfo::kOtherAddress]
                                                       : info[CTArticleInfo::kOtherName];
        break;
      case TitleColumn::kOtherName:
        text = info[CTArticleInfo::kOtherName];
        break;
      case TitleColumn::kOtherAddress:
        text = info[CTArticleInfo::kOtherAddress];
        break;
      case TitleColumn::kTitle:
        text = info[CTArticleInfo::kTitle];
        break;
      default:
        break;
    }
    out += width != 0 ? FitToWidth(text, int64_t{width} * unit, measurer) : text;
    out += u'\t';
  }
}

void GetTitleLine(CTArticleData& store, std::u16string& out, uint32_t options, MAILADDATA& record,
                  const TitleColumns& columns, const TextMeasurer& measurer) {
  CTArticleInfo info;
  if (store.GetSenderDisplayInfo(record, options, kFlatViewMode, 0, info)) {
    BuildTitleRow(out, options, info, columns, measurer);
  } else {
    out.assign(1, u' ');
  }
}

}  // namespace taruvo
