/*
 * Fills the To, Cc and Bcc lists in place, reading the setting once so that all three are treated
 * alike.
 */
#include "compose/send/RecipientNames.h"

#include "store/services/MailDisplaySettings.h"
#include "store/services/WhosWhoNames.h"

namespace taruvo {

void FillRecipientNames(CMailHeaderInfo& header) {
  const bool every = CurrentMailDisplaySettings().whosWhoNames == 1;
  for (std::vector<ADDRESS_NAME>* list : {&header.to, &header.cc, &header.bcc}) {
    CurrentWhosWhoNames().FillNames(*list, every);
  }
}

}  // namespace taruvo
