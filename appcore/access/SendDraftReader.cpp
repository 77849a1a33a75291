// The drafts an access sends, read as the trial build reads them.
#include "appcore/access/SendDraftReader.h"

#include <memory>

#include "addressbook/CTAddressBookIndex.h"
#include "appcore/datafiles/AddressBookFiles.h"
#include "compose/draft/DraftHeaderLines.h"

namespace taruvo {

DraftHeaderReader SendDraftReader(const CTAddressBookIndex* groups, bool userMessageIdAllowed,
                                  const std::filesystem::path& dataFolder) {
  // The access thread reads its own copy: the one the address book edits
  // lives on the user-interface thread. Member files are read as they are
  // on disk when a draft names their group; they are replaced whole.
  auto index = std::make_shared<CTAddressBookIndex>(dataFolder);
  if (groups != nullptr) index->ReadText(groups->ToText());
  return [index, userMessageIdAllowed](std::u16string_view text, std::u16string_view accountAddress,
                                       CMailHeaderInfo& header, std::u16string& body, std::u16string& error) {
    IndexDistributionGroups expansion(*index);
    return ParseMailHeaderLines(text, accountAddress, header, body, error, true,
                                DraftParseOptions{userMessageIdAllowed, &expansion});
  };
}

}  // namespace taruvo
