// Dialog 346 "修復ポイント": whether a recovery point of the settings files
// is made once a day, and how many generations are kept (1 to 10).
#pragma once

#include <QDialog>
#include <cstdint>

class QCheckBox;
class QLineEdit;

namespace taruvo {

inline constexpr char16_t kRecoverPointOffQuestion[] =
    u"設定が壊れるとログファイルが無事でもタルボで読むことができなくなります。修復ポイントを無効にするのはお勧めできません。"
    u"\r\n\r\nほんとうに無効にしますか？";
inline constexpr char16_t kGenerationsMessage[] = u"世代数は1～10の範囲内で指定してください。";

class COptionRecoverPointDialog : public QDialog {
  Q_OBJECT

 public:
  COptionRecoverPointDialog(int32_t enabled, int32_t generations, QWidget* parent = nullptr);

  // After OK.
  int32_t Enabled() const { return m_enabled; }
  int32_t Generations() const { return m_generations; }

 public slots:
  // Turning the points off is asked once; the generations are checked even
  // while their edit is disabled.
  void accept() override;

 private:
  int32_t m_enabled;
  int32_t m_generations;
  QCheckBox* m_box;
  QLineEdit* m_edit;
};

}  // namespace taruvo
