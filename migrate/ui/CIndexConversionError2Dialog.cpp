// The index conversion error of a missing text file.
#include "migrate/ui/CIndexConversionError2Dialog.h"

namespace taruvo {

CIndexConversionError2Dialog::CIndexConversionError2Dialog(const IndexConversionPaths& paths, QWidget* parent)
    : CIndexConversionErrorDialog(
          kDialogId,
          {QStringLiteral("旧版のインデックスを新しい形式に変換しようとしましたが、テキストファイルが存在しないため、変換に失敗しました。"),
           QStringLiteral("テキストファイルを無くした場合は過去のログは見られません。")},
          QStringLiteral("閉じる"), paths, parent) {}

}  // namespace taruvo
