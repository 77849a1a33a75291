// Texts and the damaged-cache group shared by the searching and the result
// window of the string search.
#pragma once

class QLabel;
class QWidget;

namespace taruvo {

inline constexpr char16_t kFoundCountLabel[] = u"見つかったアーティクル数";
inline constexpr char16_t kRemainingCountLabel[] = u"残ったアーティクル数";
inline constexpr char16_t kNotFoundMessage[] = u"指定された文字列が見つかりませんでした。";

// The group 3006 "Uキャッシュ破損数" with its count 1376 (returned in count)
// and the explanation 1377.
QWidget* MakeDamagedGroup(QLabel*& count);

}  // namespace taruvo
