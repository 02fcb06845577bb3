#ifndef VORNAK_GDAT_RAW1_H
#define VORNAK_GDAT_RAW1_H

#include "gdat/DATA.h"

// An element whose format is not decoded: its bytes are kept as they are
// and extracted as a binary file.
class RAW1 : public DATA {
 public:
  RAW1() = default;
  // A null source gives an empty item.
  explicit RAW1(DATA* source);

  bool Decode() override;
  // Size and unpacked size become the length; a copy that holds fewer
  // bytes than its length is first filled up with zeros to it.
  bool Encode() override;
  // Writes "<path>.bin": the item's length bytes. A copy holds only its
  // stored bytes; what the length counts beyond them is written as zeros.
  bool Extract(const ZOutputPath& path) override;
};

#endif
