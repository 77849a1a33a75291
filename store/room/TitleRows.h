// The text of a mail window's title row: the markers, then each column's
// text cut to its width.
#pragma once

#include <cstdint>
#include <string>

#include "store/files/MAILADDATA.h"

namespace taruvo {

class CTArticleData;
class CTArticleInfo;
class TextMeasurer;
struct TitleColumns;

// The text of one title row: the markers (">" and "+", else blanks), a
// tab, then each column's text cut to its width and a tab.
void BuildTitleRow(std::u16string& out, uint32_t options, const CTArticleInfo& info, const TitleColumns& columns,
                   const TextMeasurer& measurer);
// The store's GetSenderDisplayInfo then BuildTitleRow; a single blank when
// the texts cannot be made.
void GetTitleLine(CTArticleData& store, std::u16string& out, uint32_t options, MAILADDATA& record,
                  const TitleColumns& columns, const TextMeasurer& measurer);

}  // namespace taruvo
