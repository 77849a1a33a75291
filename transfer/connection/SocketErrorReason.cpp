// Words for the connection errors a user meets.
#include "transfer/connection/SocketErrorReason.h"

#include <cerrno>

namespace taruvo {

// Maps an errno value to a sentence for the user, giving related codes the same words. The views
// refer to string literals, so they stay valid for the whole run.
std::u16string_view SocketErrorReason(int error) {
  switch (error) {
    case ECONNREFUSED:
      return u"サーバーが接続を拒否しました。サーバー名とポート番号を確認してください。";
    case ENETUNREACH:
    case ENETDOWN:
      return u"ネットワークに接続されていません。";
    case EHOSTUNREACH:
    case EHOSTDOWN:
      return u"サーバーに到達できません。";
    case ETIMEDOUT:
      return u"サーバーが応答しません。";
    case ECONNRESET:
    case ECONNABORTED:
      return u"サーバーが接続を切断しました。";
    case EADDRNOTAVAIL:
      return u"このアドレスには接続できません。";
    default:
      return {};
  }
}

}  // namespace taruvo
