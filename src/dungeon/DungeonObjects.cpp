// The object and reference operations of the dungeon model.
#include <bitset>

#include "core/ZBytes.h"
#include "dungeon/Dungeon.h"

namespace {

// These numbers index objectLists and also fill bits 10 to 13 of a reference.
const int kCategoryOfDoor = 0;
const int kCategoryOfActuator = 3;
const int kCategoryOfCreature = 4;
const int kCategoryOfWeapon = 5;
const int kCategoryOfClothing = 6;
const int kCategoryOfPotion = 8;
const int kCategoryOfMisc = 10;

}  // namespace

// A reference is null by range, not by one value: any index from the list capacity up counts, and
// so does anything in category 15 with cell 3. So 0xFC00 is null although its index is 0.
bool Dungeon::IsNullReference(dm_Reference ref) {
  return ReferenceIndex(ref) >= kListCapacity ||
         (ReferenceCategory(ref) == 15 && ReferenceCell(ref) == 3);
}

// Index takes the low 10 bits, category the next 4 and cell the top 2: category 4, index 5, cell 2
// gives 0x0005 + 0x1000 + 0x8000 = 0x9005. Values too large are masked, not refused.
dm_Reference Dungeon::MakeReference(int category, int index, int cell) {
  return static_cast<dm_Reference>((index & 0x3FF) | ((category & 0x0F) << 10) |
                                   ((cell & 3) << 14));
}

// The bound is the list's capacity, not its used count, so TakeRecord can fetch the next free
// record before counting it. The pointer leads into the list's vector and goes stale if that is
// resized.
const uint8_t* Dungeon::GetItemPointer(int category, int index) const {
  if (category < 0 || category >= kCategories) return nullptr;
  const tDMObjectList& list = objectLists[category];
  if (index < 0 || static_cast<uint32_t>(index) >= list.capacity) return nullptr;
  size_t at = static_cast<size_t>(index) * list.recordSize;
  // The whole record must lie within the stored bytes, which can be fewer than the capacity calls
  // for.
  if (list.recordSize == 0 || at + list.recordSize > list.records.size()) return nullptr;
  return &list.records[at];
}

uint8_t* Dungeon::GetItemPointer(int category, int index) {
  // Casting const away is allowed here because this overload is called on a non-const Dungeon.
  return const_cast<uint8_t*>(static_cast<const Dungeon*>(this)->GetItemPointer(category, index));
}

// The first two bytes of each record link to the next object on the same chain. A null or
// unreachable record yields the erased reference, which IsNullReference also takes as null, so
// loops over a chain end there.
dm_Reference Dungeon::GetNextReference(dm_Reference ref) const {
  if (IsNullReference(ref)) return kErasedReference;
  const uint8_t* record = GetItemPointer(ReferenceCategory(ref), ReferenceIndex(ref));
  if (record == nullptr) return kErasedReference;
  return ZBytes::GetLE16(record);
}

// 0 stands both for a real type 0 and for a null reference, a record out of reach or a category
// without a type.
int Dungeon::GetBaseTypeFromReference(dm_Reference ref) const {
  if (IsNullReference(ref)) return 0;
  int category = ReferenceCategory(ref);
  const uint8_t* record = GetItemPointer(category, ReferenceIndex(ref));
  if (record == nullptr) return 0;
  switch (category) {
    case kCategoryOfActuator:
    case kCategoryOfWeapon:
    case kCategoryOfClothing:
    case kCategoryOfMisc:
      // The top bit isn't part of the type: 0x85 gives 5.
      return record[2] & 0x7F;
    case kCategoryOfCreature:
      // Read as a signed byte, so 0xFF comes back as -1.
      return static_cast<int8_t>(record[4]);
    case kCategoryOfPotion:
      return record[3] & 0x1F;
    default:
      return 0;
  }
}

// Counts one more object and names it, without touching its bytes. Unlike TakeRecord it accepts
// any category number and refuses one out of range.
dm_Reference Dungeon::CreateNewReference(int category) {
  if (category < 0 || category >= kCategories) return kNullReference;
  tDMObjectList& list = objectLists[category];
  if (list.used >= list.capacity) return kNullReference;
  dm_Reference ref = MakeReference(category, static_cast<int>(list.used), 0);
  ++list.used;
  return ref;
}

// Ends at a null reference, at a record that can't be reached, at one seen before or when visit
// returns false. The object that visit stopped at is included in the count. The next link is read
// after visit returns, so a change visit makes to it is followed.
int Dungeon::WalkChain(dm_Reference first,
                       const std::function<bool(dm_Reference)>& visit) const {
  // One bit per category and index, so a chain that loops back on itself still ends. The cell is
  // left out, since references differing only in cell name the same record.
  std::bitset<kCategories * 1024> seen;
  int visited = 0;
  for (dm_Reference ref = first; !IsNullReference(ref);) {
    int category = ReferenceCategory(ref);
    int index = ReferenceIndex(ref);
    if (GetItemPointer(category, index) == nullptr) break;
    if (seen[category * 1024 + index]) break;
    seen[category * 1024 + index] = true;
    ++visited;
    if (!visit(ref)) break;
    ref = GetNextReference(ref);
  }
  return visited;
}

std::vector<dm_Reference> Dungeon::GetChain(dm_Reference first) const {
  std::vector<dm_Reference> chain;
  WalkChain(first, [&chain](dm_Reference ref) {
    chain.push_back(ref);
    return true;
  });
  return chain;
}

std::vector<dm_Reference> Dungeon::GetTileObjects(int map, int x, int y) const {
  if (!CanPlaceOn(map, x, y)) return {};
  // firstObject counts only while the tile's object flag is set, so the flag is tested first.
  if ((maps[map].tiles[x * 256 + y] & 0x10) == 0) return {};
  return GetChain(maps[map].firstObject[x * 32 + y]);
}

// Tests the 32 by 32 grid the model stores, not the map's own width and height.
bool Dungeon::CanPlaceOn(int map, int x, int y) const {
  return IsMapInModel(map) && x >= 0 && x <= 31 && y >= 0 && y <= 31;
}

// Returns false with nothing changed when the reference is null, the place or record doesn't
// exist, or the object already lies on this tile.
bool Dungeon::StackItemOnGround(int map, int x, int y, dm_Reference ref) {
  if (IsNullReference(ref) || !CanPlaceOn(map, x, y)) return false;
  uint8_t* record = GetItemPointer(ReferenceCategory(ref), ReferenceIndex(ref));
  if (record == nullptr) return false;
  DM_TILE& tile = maps[map].tiles[x * 256 + y];
  dm_Reference& first = maps[map].firstObject[x * 32 + y];
  // The new object goes to the tail of the tile's chain, so that the objects
  // already lying there stay linked.
  dm_Reference tail = kNullReference;
  bool already = false;
  if ((tile & 0x10) != 0) {
    WalkChain(first, [&](dm_Reference r) {
      // Dropping the two cell bits compares the record itself: 0x9005 and 0x1005 are the same
      // creature. Linking it a second time would close the chain into a loop.
      if ((r & 0x3FFF) == (ref & 0x3FFF)) already = true;
      tail = r;
      return !already;
    });
  }
  if (already) return false;
  // No tail means the flag was clear or the chain held no reachable object; the new object then
  // becomes the first one, whatever firstObject held.
  if (IsNullReference(tail)) {
    first = ref;
  } else {
    // The tail came from WalkChain, which visits only records that can be reached, so this pointer
    // isn't null.
    ZBytes::PutLE16(GetItemPointer(ReferenceCategory(tail), ReferenceIndex(tail)), ref);
  }
  tile = static_cast<DM_TILE>(tile | 0x10);
  // The new tail must end the chain, so a link left in its record is overwritten.
  ZBytes::PutLE16(record, kNullReference);
  return true;
}

// Takes the record just past the used ones; the category must be valid. The count goes up only
// once the record is known to exist, so a failure uses nothing up and leaves *record as it was.
// The bytes aren't cleared, so makers must set or mask what they rely on.
dm_Reference Dungeon::TakeRecord(int category, uint8_t** record) {
  tDMObjectList& list = objectLists[category];
  if (list.used >= list.capacity) return kNullReference;
  uint8_t* at = GetItemPointer(category, static_cast<int>(list.used));
  if (at == nullptr) return kNullReference;
  dm_Reference ref = MakeReference(category, static_cast<int>(list.used), 0);
  ++list.used;
  if (record != nullptr) *record = at;
  return ref;
}

dm_Reference Dungeon::AddDoor(bool button, bool vertical, bool destroyable, bool bashable,
                              int ornament) {
  uint8_t* record = nullptr;
  dm_Reference ref = TakeRecord(kCategoryOfDoor, &record);
  if (IsNullReference(ref)) return ref;
  // Clears bits 1 to 8, which are set anew below, and keeps the others as found. Ornament 3 with
  // vertical and button adds 6 + 32 + 64 = 102, or 0x66; an ornament above 15 loses its higher
  // bits.
  int word = ZBytes::GetLE16(record + 2) & ~0x01FE;
  word |= (ornament & 0x0F) << 1;
  if (vertical) word |= 1 << 5;
  if (button) word |= 1 << 6;
  if (destroyable) word |= 1 << 7;
  if (bashable) word |= 1 << 8;
  ZBytes::PutLE16(record + 2, word);
  return ref;
}

// The link in the first two bytes isn't set here; StackItemOnGround writes it when the creature is
// laid on a tile.
dm_Reference Dungeon::AddCreature(int type, dm_Reference possession, int cells, int number,
                                  int health1, int health2, int health3, int health4) {
  uint8_t* record = nullptr;
  dm_Reference ref = TakeRecord(kCategoryOfCreature, &record);
  if (IsNullReference(ref)) return ref;
  ZBytes::PutLE16(record + 2, possession);
  // The byte GetBaseTypeFromReference reads back as the creature's type.
  record[4] = static_cast<uint8_t>(type);
  record[5] = static_cast<uint8_t>(cells);
  ZBytes::PutLE16(record + 6, health1);
  ZBytes::PutLE16(record + 8, health2);
  ZBytes::PutLE16(record + 10, health3);
  ZBytes::PutLE16(record + 12, health4);
  // Stored as the number less one: 1 to 4 become 0 to 3, anything below 1 becomes 0, and 5 wraps
  // round to 0.
  int groupSize = number < 1 ? 0 : ((number - 1) & 3);  // only two bits are stored
  // Only bits 5 and 6 of the byte are replaced; a number of 3 puts 2 there, or 0x40.
  record[14] = static_cast<uint8_t>((record[14] & ~0x60) | (groupSize << 5));
  return ref;
}

// The weapon, clothing and misc makers take a record and store no field.
dm_Reference Dungeon::AddWeapon(int, bool, bool, bool, bool, int) {
  return TakeRecord(kCategoryOfWeapon, nullptr);
}

dm_Reference Dungeon::AddClothing(int, bool, bool, bool) {
  return TakeRecord(kCategoryOfClothing, nullptr);
}

dm_Reference Dungeon::AddMisc(int, bool, int) { return TakeRecord(kCategoryOfMisc, nullptr); }

// These makers create nothing.
dm_Reference Dungeon::AddTeleporter(int, int, int, int, bool, int, bool) { return kNullReference; }
dm_Reference Dungeon::AddText() { return kNullReference; }
dm_Reference Dungeon::AddActuator(bool, int, int, bool, int, bool, bool, int, bool, int, int, int,
                                  int) {
  return kNullReference;
}
dm_Reference Dungeon::AddScroll() { return kNullReference; }
dm_Reference Dungeon::AddPotion(int, int) { return kNullReference; }
dm_Reference Dungeon::AddContainer(int) { return kNullReference; }
dm_Reference Dungeon::AddMissile() { return kNullReference; }
dm_Reference Dungeon::AddCloud() { return kNullReference; }

namespace {

// The placing makers: check the place, make the object, lay it on the tile.
template <typename Make>
dm_Reference MakeAndPlace(Dungeon& dungeon, bool placeable, int map, int x, int y, Make make) {
  // The place is tested before make runs, so a bad position doesn't use up a record.
  if (!placeable) return Dungeon::kNullReference;
  dm_Reference ref = make();
  if (Dungeon::IsNullReference(ref)) return Dungeon::kNullReference;
  if (!dungeon.StackItemOnGround(map, x, y, ref)) return Dungeon::kNullReference;
  return ref;
}

}  // namespace

// Takes x, y, map, whereas CanPlaceOn and StackItemOnGround take map, x, y; the other placing
// makers share this order.
dm_Reference Dungeon::AddDoorAt(int x, int y, int map, bool button, bool vertical,
                                bool destroyable, bool bashable, int ornament) {
  return MakeAndPlace(*this, CanPlaceOn(map, x, y), map, x, y,
                      [&] { return AddDoor(button, vertical, destroyable, bashable, ornament); });
}

dm_Reference Dungeon::AddTeleporterAt(int x, int y, int map, int targetX, int targetY,
                                      int targetFacing, int rotation, bool absolute, int scope,
                                      bool sound) {
  return MakeAndPlace(*this, CanPlaceOn(map, x, y), map, x, y, [&] {
    return AddTeleporter(targetX, targetY, targetFacing, rotation, absolute, scope, sound);
  });
}

dm_Reference Dungeon::AddActuatorAt(int x, int y, int map, bool a1, int a2, int a3, bool a4,
                                    int a5, bool a6, bool a7, int a8, bool a9, int a10, int a11,
                                    int a12, int a13) {
  return MakeAndPlace(*this, CanPlaceOn(map, x, y), map, x, y, [&] {
    return AddActuator(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13);
  });
}

dm_Reference Dungeon::AddCreatureAt(int x, int y, int map, int type, dm_Reference possession,
                                    int cells, int number, int health1, int health2, int health3,
                                    int health4) {
  dm_Reference ref = MakeAndPlace(*this, CanPlaceOn(map, x, y), map, x, y, [&] {
    return AddCreature(type, possession, cells, number, health1, health2, health3, health4);
  });
  // The type is passed on for the map only once the creature lies on its tile, so a failed
  // placement doesn't reach AddMapCreature.
  if (!IsNullReference(ref)) AddMapCreature(map, type);
  return ref;
}

dm_Reference Dungeon::AddWeaponAt(int x, int y, int map, int type, bool a1, bool a2, bool a3,
                                  bool a4, int a5) {
  return MakeAndPlace(*this, CanPlaceOn(map, x, y), map, x, y,
                      [&] { return AddWeapon(type, a1, a2, a3, a4, a5); });
}

dm_Reference Dungeon::AddClothingAt(int x, int y, int map, int type, bool a1, bool a2, bool a3) {
  return MakeAndPlace(*this, CanPlaceOn(map, x, y), map, x, y,
                      [&] { return AddClothing(type, a1, a2, a3); });
}

dm_Reference Dungeon::AddPotionAt(int x, int y, int map, int type, int power) {
  return MakeAndPlace(*this, CanPlaceOn(map, x, y), map, x, y,
                      [&] { return AddPotion(type, power); });
}

dm_Reference Dungeon::AddContainerAt(int x, int y, int map, int type) {
  return MakeAndPlace(*this, CanPlaceOn(map, x, y), map, x, y,
                      [&] { return AddContainer(type); });
}

dm_Reference Dungeon::AddMiscAt(int x, int y, int map, int type, bool a1, int a2) {
  return MakeAndPlace(*this, CanPlaceOn(map, x, y), map, x, y,
                      [&] { return AddMisc(type, a1, a2); });
}
