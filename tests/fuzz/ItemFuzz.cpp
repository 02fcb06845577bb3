// One item codec of the graphics container (VORNAK_FUZZ_ITEM names its
// class): the input is the item's stored bytes, decoded as the pack would.
#include <type_traits>

#include "fuzz/FuzzTools.h"
#include "gdat/DATA.h"
#include "gdat/DataMap.h"
#include VORNAK_FUZZ_ITEM_HEADER

VORNAK_FUZZ_PREPARE()

namespace {

template <typename Codec>
void DecodeItem(DATA* raw) {
  if constexpr (std::is_constructible_v<Codec, DATA*, DataMap*>) {
    DataMap map;
    Codec item(raw, &map);
    item.Decode();
  } else {
    Codec item(raw);
    item.Decode();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DATA raw(data, static_cast<unsigned int>(size));
  DecodeItem<VORNAK_FUZZ_ITEM>(&raw);
  return 0;
}
