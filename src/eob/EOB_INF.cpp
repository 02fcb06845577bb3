/*
 * Reads a level script into fixed fields and two owned blocks, one for decoration records and one
 * for the event code, while printing a listing to the console. Decode first turns away scripts
 * with the second game's layout, then reads the listing and runs EventTranslator over the event
 * bytes to print them as pseudo-code. ReadListing does the same reading without the translation.
 * Extract decodes first if that has not been done, then writes the script bytes to one file and a
 * text summary to another. Each new reading releases the blocks of the one before, so pointers
 * from GetDecoration do not outlive it.
 */
#include "eob/EOB_INF.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/ZBytes.h"
#include "core/ZConsole.h"
#include "core/ZDataReader.h"
#include "core/ZFile.h"
#include "core/ZMem.h"
#include "core/ZText.h"

namespace {

// Console colours: the listing, and the translated event code.
constexpr int kListAttr = 1, kListFg = 5, kListBg = 4;
constexpr int kCodeAttr = 1, kCodeFg = 4, kCodeBg = 6;

constexpr uint32_t kFileNameSize = 12;
// Both name sizes stay below the 16 bytes that readName clears, so a name that fills its field
// still ends in a zero.
constexpr uint32_t kCreatureNameSize = 13;
// Limits how much of a message is kept for printing, not how much of it is read.
constexpr uint32_t kMessageMax = 127;
const char kUnrecognized[] = "unrecognized ?";

// Operation bytes of the event code (the ones the translator knows).
enum eEventOp : uint8_t {
  kOpFirst = 0xE0,  // a byte below this where an operation is expected starts the trigger table
  kOpEncounters = 0xE6,
  kOpItemNew = 0xEA,
  kOpGiveXp = 0xEB,
  kOpChangeMap = 0xEC,
  kOpItemConsume = 0xED,
  kOpCondition = 0xEE,
  kOpAbort = 0xF1,
  kOpGoto = 0xF2,
  kOpSound = 0xF6,
  kOpSetFlag = 0xF7,
  kOpMessage = 0xF8,
  kOpTeleport = 0xFA,
  kOpCloseDoor = 0xFC,
  kOpOpenDoor = 0xFD,
  kOpChangeWall = 0xFE,
  kOpWallFace = 0xFF,
};


// A position word: x in bits 0-4, y in bits 5-9.
int PosX(int w) { return w & 0x1F; }
// For the word 0x01E5 the low five bits give x = 5 and the next five give y = 15. Bits above these
// ten are ignored.
int PosY(int w) { return (w >> 5) & 0x1F; }

// Translates the command bytes into pseudo-code, one console line per
// operation. Every operand read is checked against the command bytes; an
// operation that runs past them ends the translation.
class EventTranslator {
 public:
  // The command bytes are not copied, so they must outlive the translator. The start offset turns
  // an index into a position in the script: with a start of 0x0120, the operation at index 5 gets
  // label_0125.
  EventTranslator(const uint8_t* commands, uint32_t count, uint32_t eventStart)
      : cmds_(commands), count_(count), eventStart_(eventStart) {}

  // Walks the operations one after another. A byte below 0xE0 ends the code and is at the same
  // time the low byte of the trigger count, which is why it is passed on rather than read again.
  void Run() {
    while (pc_ < count_) {
      const uint32_t at = pc_;
      const int b = cmds_[pc_++];
      if (b < kOpFirst) {
        Triggers(b);
        return;
      }
      // Printed before the operands are read, so an operation that turns out to be incomplete
      // still shows its label.
      Line(ZFormat("label_%04X:\n", eventStart_ + at));
      if (!Operation(b)) {
        RanOut();
        return;
      }
    }
    // The bytes ended without a trigger table; a count of zero prints nothing.
    Triggers(0);
  }

 private:
  // The one place where command bytes are bounds-checked for the operand readers. At the end of
  // the bytes it leaves both the output and the position untouched and returns false, which the
  // callers pass upwards until RanOut reports it.
  bool Byte(int* v) {
    if (pc_ >= count_) return false;
    *v = cmds_[pc_++];
    return true;
  }
  // Low byte first: 34 12 gives 0x1234. If only the first byte is there, it has been consumed by
  // the time this fails.
  bool Word(int* v) {
    int lo, hi;
    if (!Byte(&lo) || !Byte(&hi)) return false;
    *v = lo | (hi << 8);
    return true;
  }
  // The position words of 0xFE and 0xFF come high byte first.
  bool WordHighFirst(int* v) {
    int hi, lo;
    if (!Byte(&hi) || !Byte(&lo)) return false;
    *v = lo | (hi << 8);
    return true;
  }

  // The text goes through a "%s" format because script messages may contain a percent sign, which
  // must not be taken as a format of its own.
  static void Line(const std::string& text) { ZConsole::CPrint(kCodeAttr, kCodeFg, kCodeBg, "%s", text.c_str()); }

  void RanOut() const {
    // A read fails only at the end of the bytes, so the position shown is the one just after the
    // last command byte. This is information, not an error: Decode still succeeds.
    ZConsole::Info("EOBINF: The event code ends inside an operation at %04X.\n", eventStart_ + pc_);
  }

  bool Operation(int b) {
    // In the cases below the reads are chained with ||, which runs from left to right and stops at
    // the first failure. The order of the calls is therefore the order of the operands in the
    // script and must not be rearranged to suit the printed line.
    int a, c, d, v, w, w2;
    switch (b) {
      case kOpEncounters:
        if (!Byte(&a)) return false;
        Line(ZFormat("\teob1_encounters(%d);\n", a));
        return true;
      case kOpItemNew:
        // The word printed last, in hex, comes first in the script, ahead of the position and the
        // single byte.
        if (!Word(&v) || !Word(&w) || !Byte(&a)) return false;
        Line(ZFormat("\teob1_item_new(%d, %d, %d, %04X);\n", PosX(w), PosY(w), a, v));
        return true;
      case kOpGiveXp:
        if (!Byte(&a) || !Word(&v)) return false;
        Line(ZFormat("\teob1_give_xp(%d,%d);\n", a, v));
        return true;
      case kOpChangeMap:
        if (!Byte(&a) || !Word(&w) || !Byte(&c) || !Byte(&d)) return false;
        Line(ZFormat("\teob1_change_to_map(%d, %d, %d, %d, %d);\n", a, PosX(w), PosY(w), c, d));
        return true;
      case kOpItemConsume:
        if (!Byte(&a)) return false;
        // With 0xFF no position follows, so the operation takes two bytes in all; with other
        // values a position word makes it four. Reading the word in both cases would put the
        // translation out of step.
        if (a == 0xFF) {
          Line("\teob1_item_consume_mouse();\n");
          return true;
        }
        if (!Word(&w)) return false;
        Line(ZFormat("\teob1_item_consume(%d, %d, %d);\n", PosX(w), PosY(w), a));
        return true;
      case kOpCondition:
        return Expression();
      case kOpAbort:
        Line("\teob1_abort;\n");
        Line("*************\n");
        return true;
      case kOpGoto:
        if (!Word(&v)) return false;
        Line(ZFormat("\tgoto label_%04X;\n", v));
        return true;
      case kOpSound:
        if (!Byte(&a) || !Byte(&c) || !Byte(&d)) return false;
        Line(ZFormat("\teob1_sound(%d,%d,%d);\n", a, c, d));
        return true;
      case kOpSetFlag:
        if (!Byte(&a) || !Byte(&c)) return false;
        Line(ZFormat("\teob1_setflag(%d,%d);\n", a, c));
        return true;
      case kOpMessage:
        return Message();
      case kOpTeleport:
        // Two position words follow the first byte, and both are printed as x and y pairs.
        if (!Byte(&a) || !Word(&w) || !Word(&w2)) return false;
        Line(ZFormat("\teob1_teleport(%02X, %d, %d, %d, %d)\n", a, PosX(w), PosY(w), PosX(w2), PosY(w2)));
        return true;
      case kOpCloseDoor:
        if (!Word(&w)) return false;
        Line(ZFormat("\teob1_close_door(%d, %d)\n", PosX(w), PosY(w)));
        return true;
      case kOpOpenDoor:
        if (!Word(&w)) return false;
        Line(ZFormat("\teob1_open_door(%d, %d)\n", PosX(w), PosY(w)));
        return true;
      case kOpChangeWall:
        if (!Byte(&a) || !WordHighFirst(&w)) return false;
        c = d = 0;
        // Subcode 0xEA has no bytes after its position, so the last two values are printed as
        // zero. Others carry two more bytes.
        if (a != 0xEA && (!Byte(&c) || !Byte(&d))) return false;
        Line(ZFormat("\teob1_change_wall(%d, %d, %d, %d, %d)\n", a, PosX(w), PosY(w), c, d));
        return true;
      case kOpWallFace:
        if (!Byte(&a) || !WordHighFirst(&w)) return false;
        // The subcode decides the length: 0xF7 is followed by one byte after the position, 0xEA by
        // none and without a printed line, and the rest by two.
        if (a == 0xF7) {
          if (!Byte(&c)) return false;
          Line(ZFormat("\teob1_set_wallsides(%02X, %d, %d, %d)\n", a, PosX(w), PosY(w), c));
        } else if (a != 0xEA) {
          if (!Byte(&c) || !Byte(&d)) return false;
          Line(ZFormat("\teob1_set_wallface(%02X, %d, %d, %d, %d)\n", a, PosX(w), PosY(w), c, d));
        }
        return true;
      default:
        // Not known to the translator: its label only, no operand bytes.
        return true;
    }
  }

  // The text is the bytes from 0x20 to 0x7A up to the first other byte, its
  // terminator; then a word whose low byte is printed.
  bool Message() {
    std::string text;
    int ch;
    for (;;) {
      if (!Byte(&ch)) return false;
      if (ch < 0x20 || ch > 0x7A) break;
      // Characters past the limit are dropped but still read, so the position ends up behind the
      // terminator however long the text is.
      if (text.size() < kMessageMax) text += static_cast<char>(ch);
    }
    int v;
    if (!Word(&v)) return false;
    Line(ZFormat("\teob1_send_message(\"%s\",%d);\n", text.c_str(), v & 0xFF));
    return true;
  }

  // The operand text of a push token, reading its operand bytes.
  bool OperandText(int t, std::string* text) {
    int a, c, d, e, w;
    if (t == 0x00) {
      *text = "false";
    } else if (t == 0x01) {
      *text = "true";
    } else if (t <= 0x80) {
      *text = ZFormat("%02X", t);
    } else if (t == 0xDB) {
      if (!Byte(&a) || !Byte(&c) || !Byte(&d)) return false;
      *text = ZFormat("rollDice(%d,%d,%d)", a, c, d);
    } else if (t == 0xDC) {
      if (!Byte(&a)) return false;
      *text = ZFormat("party.containsClass(%d)", a);
    } else if (t == 0xDD) {
      if (!Byte(&a)) return false;
      *text = ZFormat("party.containsRace(%d)", a);
    } else if (t == 0xE0) {
      *text = "trigger.flags";
    } else if (t == 0xE7) {
      if (!Byte(&a)) return false;
      *text = a == 0xE1 ? "party.pointeritem.type" : a == 0xF6 ? "party.pointeritem.value" : "???";
    } else if (t == 0xE9) {
      if (!Byte(&a) || !Word(&w)) return false;
      *text = ZFormat("maze.getWallSide(%d, %d, %d)", a, PosX(w), PosY(w));
    } else if (t == 0xED) {
      *text = "party.getDirection()";
    } else if (t == 0xEF) {
      if (!Byte(&a)) return false;
      *text = ZFormat("maze.getFlag(%d)", a);
    } else if (t == 0xF0) {
      if (!Byte(&a) || !Byte(&c)) return false;
      *text = ZFormat("getFlag(%d, %d)", a, c);
    } else if (t == 0xF1) {
      if (!Byte(&a) || !Byte(&c) || !Byte(&d) || !Byte(&e)) return false;
      *text = ZFormat("party.inventory.count(%d, %d, %d, %d)", a, c, d, e);
    } else if (t == 0xF5) {
      if (!Byte(&a) || !Byte(&c) || !Word(&w)) return false;
      *text = ZFormat("maze.count(%d, %d, %d, %d)", a, c, PosX(w), PosY(w));
    } else if (t == 0xF7) {
      if (!Word(&w)) return false;
      *text = ZFormat("maze.getWallNumber(%d, %d)", PosX(w), PosY(w));
    } else {
      *text = "???";
    }
    return true;
  }

  // The condition of 0xEE: a stack program of push tokens and operators up
  // to the next 0xEE, then the label to jump to when it is false.
  bool Expression() {
    // Holds the token read ahead but not yet handled. The bytes 01 E0 FF EE 34 12 after the
    // opening 0xEE print a push of true, a push of trigger.flags and the == line; the second 0xEE
    // then closes the condition, and the word 0x1234 becomes its label.
    int t;
    if (!Byte(&t)) return false;
    for (;;) {
      // Tokens below 0xF8 are operands, except for the closing 0xEE, which also lies in that range
      // and has to be excluded by name.
      while (t < 0xF8 && t != kOpCondition) {
        std::string operand;
        if (!OperandText(t, &operand)) return false;
        Line(ZFormat("\teob1_push(%s);\n", operand.c_str()));
        if (!Byte(&t)) return false;
      }
      if (t == 0xFF) Line("\teob1_push(eob1_pop() == eob1_pop());\n");
      if (t == 0xFE) Line("\teob1_push(eob1_pop() != eob1_pop());\n");
      // The closing byte must stay the current token. Reading on from it would swallow the low
      // byte of the label.
      if (t != kOpCondition) {
        if (!Byte(&t)) return false;
        if (t == 0xF9) {
          Line("\teob1_push(eob1_pop()==0 || eob1_pop()==0);\n");
          if (!Byte(&t)) return false;
        }
        if (t == 0xF8) {
          Line("\teob1_push(eob1_pop()!=0 || eob1_pop()!=0);\n");
          if (!Byte(&t)) return false;
        }
      }
      if (t == kOpCondition) break;
    }
    int label;
    if (!Word(&label)) return false;
    Line(ZFormat("\tif(!eob1_pop())\n\t\tthen goto label_%04x;\n", label));
    return true;
  }

  // The trigger table: count (its low byte already read; the high byte is
  // skipped), then per trigger a position word, a flags byte and a label.
  void Triggers(int count) {
    // Returns before looking for the high byte, as Run also calls this when no bytes are left.
    if (count == 0) return;
    int skipped;
    if (!Byte(&skipped)) {
      RanOut();
      return;
    }
    for (int i = 0; i < count; i++) {
      int w, f, label;
      // Each trigger takes five bytes: two for the position, one for the flags and two for the
      // label. If the table is cut, the triggers before that point have already been printed.
      if (!Word(&w) || !Byte(&f) || !Word(&label)) {
        RanOut();
        return;
      }
      Line(ZFormat("trigger_%03d(%d, %d)\n{\n\tcondition_flag(%02X);\n\tgoto label_%04x;\n}\n", i, PosX(w), PosY(w), f,
                  label));
    }
  }

  // Borrowed from the caller and never freed here.
  const uint8_t* cmds_;
  uint32_t count_;
  uint32_t eventStart_;
  uint32_t pc_ = 0;
};

}  // namespace

EOB_INF::EOB_INF() = default;

// Only copies the source's bytes and sizes; nothing is read from the script until Decode,
// ReadListing or Extract is called.
EOB_INF::EOB_INF(DATA* source) : EOB_DATA(source) {}

EOB_INF::~EOB_INF() { ReleaseBlocks(); }

// Pointers and counts are cleared together, so that GetDecoration and the translator cannot see a
// count without its block. Repeated calls do no harm for the same reason.
void EOB_INF::ReleaseBlocks() {
  if (pDecorations != nullptr) ZMem::FreeSimple(pDecorations);
  if (pCommands != nullptr) ZMem::FreeSimple(pCommands);
  pDecorations = nullptr;
  pCommands = nullptr;
  iDecorationCount = 0;
  iCommandCount = 0;
}

const char* EOB_INF::GetCreatureName(int kind) const {
  if (kind == 0) return sCreature1Name;
  if (kind == 1) return sCreature2Name;
  return nullptr;
}

const char* EOB_INF::KindName(uint8_t kind) const {
  const char* name = GetCreatureName(kind);
  // Gives a printable string for unknown kinds too, because the callers pass the result straight
  // to a %s format.
  return name != nullptr ? name : kUnrecognized;
}

const uint8_t* EOB_INF::GetDecoration(uint32_t i) const {
  // The pointer leads into the block owned by this object and is valid until the next reading or
  // the destructor.
  return i < iDecorationCount ? pDecorations + i * kDecorationRecordSize : nullptr;
}

bool EOB_INF::Encode() { return true; }

bool EOB_INF::IsSecondGameScript(const uint8_t* bytes, uint32_t n) {
  // u16 at 0 gives X, u16 at X gives T, u16 at T gives N; N records of 6
  // bytes follow and end exactly where the file ends.
  ZDataReader reader;
  reader.Set(bytes, n);
  const uint32_t x = reader.GetUint16(ZDataReader::kLittleEndian);
  // An offset below 2 would point back into the first word itself. As an example, X = 16, a word
  // of 64 at 16 and a count of 3 at 64 require a file of exactly 64 + 2 + 18 = 84 bytes.
  if (reader.HasOverrun() || x < 2 || !reader.JumpAt(x)) return false;
  const uint32_t t = reader.GetUint16(ZDataReader::kLittleEndian);
  if (reader.HasOverrun() || t < 2 || !reader.JumpAt(t)) return false;
  const uint32_t records = reader.GetUint16(ZDataReader::kLittleEndian);
  return !reader.HasOverrun() && static_cast<uint64_t>(t) + 2 + 6ull * records == n;
}

bool EOB_INF::RefusedAsSecondGame() {
  ReleaseBlocks();
  bHeaderRead = false;
  const uint32_t n = pData != nullptr ? std::min(iLength, GetAllocatedSize()) : 0;
  // A missing buffer is not refused here; ReadListingBody then sees zero bytes and reports it as
  // too short for the header.
  if (pData == nullptr || !IsSecondGameScript(pData, n)) return false;
  ZConsole::Error("EOBINF: %s is an Eye of the Beholder II level script, which this reader does not translate.\n",
                  NameForMessages());
  return true;
}

bool EOB_INF::Decode() {
  // Cleared first, so that a failed decoding does not leave the flag from an earlier successful
  // one.
  bDecoded = false;
  if (RefusedAsSecondGame()) return false;
  ZConsole::CPrint(kListAttr, kListFg, kListBg, "Decoding EOB INF file ...\n");
  if (!ReadListingBody()) return false;
  // Runs only after a complete reading, since the translator works directly on the command block
  // and needs the start offset for its labels.
  EventTranslator(pCommands, iCommandCount, iEventStart).Run();
  ZConsole::ResetColor();
  bDecoded = true;
  return true;
}

// The layout check must come first, because the body reads fixed offsets that hold only for the
// first game's scripts. The decoded flag is left alone, so a later Extract still runs Decode.
bool EOB_INF::ReadListing() { return !RefusedAsSecondGame() && ReadListingBody(); }

bool EOB_INF::ReadListingBody() {
  ReleaseBlocks();
  bHeaderRead = false;
  iEventStart = 0;
  // The names and creatures are cleared before the length check, so a script that is too short
  // leaves no values from an earlier reading.
  std::memset(sMazeName, 0, sizeof(sMazeName));
  std::memset(sWallsetName, 0, sizeof(sWallsetName));
  std::memset(sPaletteName, 0, sizeof(sPaletteName));
  std::memset(sCreature1Name, 0, sizeof(sCreature1Name));
  std::memset(sCreature2Name, 0, sizeof(sCreature2Name));
  std::memset(aCreatures, 0, sizeof(aCreatures));
  const uint32_t n = pData != nullptr ? std::min(iLength, GetAllocatedSize()) : 0;
  if (n < kHeaderSize) {
    ZConsole::ResetColor();
    ZConsole::Error("EOBINF: %u bytes can't hold the %u-byte script header!?\n", n, kHeaderSize);
    return false;
  }
  ZDataReader reader;
  reader.Set(pData, n);
  reader.Forward(2);

  // Notes the offset before reading so that the listing shows where the field begins. Clearing 16
  // bytes first provides the terminating zero.
  auto readName = [&](const char* field, char* name, uint32_t size) {
    const uint32_t p = reader.GetPosition();
    std::memset(name, 0, 16);
    reader.GetSized(name, size);
    ZConsole::CPrint(kListAttr, kListFg, kListBg, "[%04X] %s = %s\n", p, field, name);
  };
  readName("MAZE", sMazeName, kFileNameSize);
  readName("WALLSET", sWallsetName, kFileNameSize);
  readName("PALETTE", sPaletteName, kFileNameSize);
  reader.Forward(10);
  readName("MONSTER1", sCreature1Name, kCreatureNameSize);
  readName("MONSTER2", sCreature2Name, kCreatureNameSize);
  reader.Forward(4);

  for (uint32_t i = 0; i < kCreatureCount; i++) {
    const uint32_t p = reader.GetPosition();
    uint8_t* rec = aCreatures[i];
    reader.GetSized(rec, kCreatureRecordSize);
    ZConsole::CPrint(kListAttr, kListFg, kListBg, "[%04X] MON %02d / T=%d (%.16s) ", p, rec[0], rec[1],
                     KindName(rec[1]));
    // The first two bytes were printed above as the number and the kind; the rest of the record is
    // shown as raw hex.
    for (uint32_t b = 2; b < kCreatureRecordSize; b++) ZConsole::Print(" %02X", rec[b]);
    ZConsole::Print("\n");
  }
  // Set before the decorations are read, so the header fields count as read even if a later part
  // of the script fails.
  bHeaderRead = true;

  const uint32_t decorations = static_cast<uint32_t>(reader.GetByte());
  reader.Forward(1);
  ZConsole::CPrint(kListAttr, kListFg, kListBg, "[%04X] Decoration Instructions; #CMD = %d\n", reader.GetPosition(),
                   decorations);
  if (decorations > 0) {
    // Zeroed, so the parts of a record that its command does not fill stay zero, as do whole
    // records that are never reached.
    pDecorations = static_cast<uint8_t*>(ZMem::CallocSimple(static_cast<uint64_t>(decorations) * kDecorationRecordSize));
    if (pDecorations == nullptr) {
      ZConsole::ResetColor();
      ZConsole::Error("EOBINF: Can't hold %u decorations!?\n", decorations);
      return false;
    }
    iDecorationCount = decorations;
  }
  // An unknown decoration command is said, and the next record begins at
  // the next byte; the script is then not read whole.
  bool badDecoration = false;
  for (uint32_t i = 0; i < decorations; i++) {
    uint8_t* rec = pDecorations + i * kDecorationRecordSize;
    // Records vary in length in the script but have a fixed size in memory: the command at 0, two
    // names at 1 and 17, five bytes at 33 to 37. A names command takes 25 script bytes and a bytes
    // command 6. The 16-byte name slots leave room for the terminating zero.
    rec[0] = static_cast<uint8_t>(reader.GetByte());
    if (rec[0] == kDecorationNames) {
      reader.GetSized(rec + 1, kFileNameSize);
      reader.GetSized(rec + 17, kFileNameSize);
      ZConsole::CPrint(kListAttr, kListFg, kListBg, "DCMD %02d %02X %s %s\n", i, rec[0], reinterpret_cast<char*>(rec + 1),
                       reinterpret_cast<char*>(rec + 17));
    } else if (rec[0] == kDecorationBytes) {
      reader.GetSized(rec + 33, 5);
      ZConsole::CPrint(kListAttr, kListFg, kListBg, "DCMD %02d %02X [%02X %02X %02X %02X %02X]\n", i, rec[0], rec[33],
                       rec[34], rec[35], rec[36], rec[37]);
    } else if (!reader.HasOverrun()) {
      ZConsole::Error("Bad decoration command\n");
      badDecoration = true;
    }
    if (reader.HasOverrun()) {
      ZConsole::ResetColor();
      ZConsole::Error("EOBINF: The script ends inside its decorations!?\n");
      return false;
    }
  }

  // The event code has no length of its own: it begins where the decorations end and takes
  // everything up to the end of the script.
  const uint32_t eventStart = reader.GetPosition();
  ZConsole::CPrint(kListAttr, kListFg, kListBg, "[%04X] Event Instructions\n", eventStart);
  const uint32_t commands = reader.HowManyRemaining();
  // A script may end right here; the command block then stays null with a count of zero, and the
  // translator prints nothing.
  if (commands > 0) {
    pCommands = static_cast<uint8_t*>(ZMem::CallocSimple(commands));
    if (pCommands == nullptr) {
      ZConsole::ResetColor();
      ZConsole::Error("EOBINF: Can't hold %u command bytes!?\n", commands);
      return false;
    }
    reader.GetSized(pCommands, commands);
    iCommandCount = commands;
  }
  iEventStart = eventStart;
  // Reported only after the command bytes are stored, so they remain available although the
  // reading counts as failed. Decode stops on this result and does not translate them.
  if (badDecoration) {
    ZConsole::ResetColor();
    ZConsole::Error("EOBINF: %s holds a decoration command it does not know: not read whole\n", NameForMessages());
    return false;
  }
  return true;
}

bool EOB_INF::Extract(const ZOutputPath& path) {
  if (path.IsNull()) return false;
  // Decodes on demand; if that fails, neither output file is written.
  if (!bDecoded && !Decode()) return false;

  const ZOutputPath decodedPath = path + ".dec";
  ZFile dec;
  // This file receives the script's bytes unchanged, under the output path with ".dec" added.
  dec.WriteFrom(pData, std::min(iLength, GetAllocatedSize()));
  dec.EndWrite();
  // A failure here is remembered but does not stop the summary from being written; the final
  // result is true only if both files were.
  bool ok = dec.WriteFile(decodedPath);

  ZFile summary;
  summary.WriteString("[GENERAL]\n");
  summary.WriteString("Maze=%s\n", sMazeName);
  summary.WriteString("Wallset=%s\n", sWallsetName);
  summary.WriteString("Palette=%s\n", sPaletteName);
  summary.WriteString("Creature1=%s\n", sCreature1Name);
  summary.WriteString("Creature2=%s\n", sCreature2Name);
  summary.WriteString("[CREATURES]\n");
  for (uint32_t i = 0; i < kCreatureCount; i++) {
    const uint8_t* rec = aCreatures[i];
    summary.WriteString("%02d=%02d ", i, rec[0]);
    // A creature number of zero marks an unused slot, which gets its index and the zero but no
    // details.
    if (rec[0] != 0) {
      // The position word sits at offset 2 of the record, and the weapon and possession words at
      // 10 and 12, low byte first.
      const int w = ZBytes::GetLE16(rec + 2);
      summary.WriteString("@(%02d,%02d)  ", PosX(w), PosY(w));
      summary.WriteString("[%16.16s] ", KindName(rec[1]));
      summary.WriteString("weapon = %d possession = %d", ZBytes::GetLE16(rec + 10), ZBytes::GetLE16(rec + 12));
    }
    summary.WriteString("\n");
  }
  summary.WriteString("[DECORATIONS]\n");
  summary.WriteString("[COMMANDS]\n");
  // The command bytes go out as they are: every value, 0 and 0x80-0xFF too.
  summary.WriteFrom(pCommands, iCommandCount);
  summary.WriteString("\n");
  summary.EndWrite();
  if (!summary.WriteFile(path)) ok = false;
  return ok;
}
