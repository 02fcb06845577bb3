/*
 * Builds a small web site from a game data container: an index, a creature list, and a page per
 * creature with its pictures, sounds and animation tables. ExportGDAT opens the output tree, has
 * the pages made, then keeps the result or takes it back. The steps share bWriteFailed: once it is
 * set, the writing methods return at once, so callers need not test each step. The sections of a
 * page are built as strings by free functions that write no files, and pictures and sounds are
 * saved first because the page links to those that were written.
 */
#include "export/HTMLProject.h"

#include <cstring>
#include <memory>
#include <vector>

#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZSystem.h"
#include "core/ZText.h"
#include "export/ExportHooks.h"
#include "gdat/DATA.h"
#include "gdat/ENT1.h"
#include "gdat/GDAT.h"
#include "gdat/IMG9.h"
#include "gdat/SND6.h"
#include "gdat/TXT3.h"

namespace {

// Keys of a creature's entries (category 15, index = creature number).
const uint8_t kCategoryCreature = 0x0F;
const int kTypePicture = 1;
const int kTypeSound = 2;
const int kTypeText = 5;
const int kTypeRaw7 = 7;
const int kTypeRaw8 = 8;
const int kNameE2 = 0xF0;
const int kPictureE2 = 8;  // tried first, then 0
const int kSequencesE1 = 0xFB;
const int kControlE1 = 0xFC;
const int kFramesE1 = 0xFD;
const int kScalesE1 = 0xFE;
const int kCreaturePicture = 0x12;

// Record sizes of the animation files: FB sequence sets, FC frame controls,
// FD frames, FE scale groups.
const uint32_t kSequenceSize = 4;
const uint32_t kControlSize = 4;
const uint32_t kFrameSize = 8;
const uint32_t kScaleSize = 4;
const uint8_t kNoSound = 0x7F;
const uint8_t kEndOfSequence = 0x0F;

const char* const kDefaultName = "DEFAULT ATTRIBUTES FOR CREATURES/OBJECTS";
const char* const kTableOpening =
    "<table align=\"center\" style=\"background-color:white\" border=\"1\" cellpadding=\"2\" cellspacing=\"0\">\n";
const char* const kBar512 = "<br><br><img src=\"../style/bar_512.jpg\" align=\"center\" />\n";

struct tNamed {
  int number;
  const char* name;
};

// Searched by number, so the gaps are harmless and the order is free.
const tNamed kSoundNames[] = {
    {0, "Move"},
    {1, "Turn"},
    {2, "Shoot / Slash ?"},
    {3, "Special (Init Jump) / Reflector (Dragoth)"},
    {4, "Jump"},
    {5, "Swing / (End Jump Rocky)"},
    {6, "War Cry? / Dragoth Death"},
    {7, "Attack 1"},
    {8, "Pick / Steal / Put (Merchant)"},
    {9, "Attack 3"},
    {10, "Push Trigger (Giggler)"},
    {11, "Think (Merchant)"},
    {12, "Accept (Merchant)"},
    {13, "Refuse (Merchant)"},
    {14, "Yell / Summon (Dragoth)"},
    {15, "Growl"},
    {16, "Spawn"},
    {17, "Death"},
    {18, "Attack 2"},
    {132, "Default"},
    {141, "Get hit"},
};

const tNamed kSequenceNames[] = {
    {0, "Stand"},
    {1, "Move 1a"},
    {2, "Move 1b"},
    {3, "Turn right + Move 2a"},
    {4, "Turn? + Move 2b"},
    {5, "Jump"},
    {6, "Turn? + Stand 2a"},
    {7, "Turn? + Stand 2b"},
    {8, "Attack 1"},
    {9, "Move 3"},
    {10, "Steal"},
    {11, "Attack 1b"},
    {12, "Pick Item 1"},
    {13, "Pick Item 2"},
    {14, "Shoot/Throw missile 1"},
    {15, "Shoot/Throw missile 2"},
    {16, "Attack 1c"},
    {17, "Still / Apparition / Spawn"},
    {19, "Death"},
    {23, "Merchant put item on table"},
    {24, "Merchant take item from table"},
    {25, "Take arrow from quiver?"},
    {26, "Pick arrow from ?"},
    {27, "State 0 (no hurt) / Merchant refuse"},
    {28, "State 1 / Yell call? / Merchant Accept"},
    {29, "State 2 / Merchant Blink"},
    {30, "State 3 (before death) / Merchant Sorry"},
    {31, "?"},
    {32, "Merchant think"},
    {35, "Go to sleep"},
    {36, "Sleep"},
    {37, "Return from sleep (Awake)"},
    {38, "Attack 1?"},
    {41, "Take bone?"},
    {42, "Put bone?"},
    {43, "Pick Item 3 and move"},
    {44, "Pick Item 4 and move"},
    {47, "Switch button?"},
    {61, "Prepare to explode? / Summoning"},
    {66, "Hello 1"},
    {82, "Hello 2"},
    {89, "Cast reflector field"},
};

template <size_t N>
const char* NameOf(const tNamed (&table)[N], int number, const char* otherwise) {
  // A linear search in which the first match wins. The text returned is the table's own or the
  // caller's fallback, never a copy.
  for (const tNamed& entry : table) {
    if (entry.number == number) return entry.name;
  }
  return otherwise;
}

// A scale byte in percent: 64 stands for 100 %.
int ScalePercent(uint8_t scale) { return static_cast<int>(static_cast<float>(scale) / 64.0f * 100.0f); }

// Text from the container shown in a page.
std::string HtmlText(const std::string& text) {
  // Works in one pass, so the '&' of an escape is not escaped again. Quotes stay as they are,
  // which suits text between tags but not an attribute value.
  std::string out;
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += c;
    }
  }
  return out;
}

// The cast makes 0xFF read as 255 even where char is signed. There is no range check: callers must
// keep the offset below the size.
uint8_t ByteAt(const std::string& bytes, size_t at) { return static_cast<uint8_t>(bytes[at]); }

}  // namespace

const char* Global_GetCreatureSoundName(int sound) {
  // One buffer serves all calls, so a result lasts until the next call; copy it to keep it. Longer
  // names are cut to 63 characters.
  static char name[64];
  std::snprintf(name, sizeof(name), "%s", NameOf(kSoundNames, sound, ""));
  return name;
}

const char* Global_GetCreatureStandardSequenceName(int sequence) {
  static char name[64];
  // SequencesSection passes -1 for the marker 0xFFFF, which lands on "Static Idle", as does a
  // number above 255. A number in range but not in the table is "unnamed".
  const char* text = sequence < 0 || sequence > 255 ? "Static Idle" : NameOf(kSequenceNames, sequence, "unnamed");
  std::snprintf(name, sizeof(name), "%s", text);
  return name;
}

namespace {

// A creature's pictures and sounds by item number, each the element
// written for it, 0 for none.
struct tCreatureItems {
  // All 0 at first; an entry is set only after its file was written, so a page built from these
  // links to no file that was skipped.
  uint16_t pictures[HTMLProject::kItemSlots] = {};
  uint16_t sounds[HTMLProject::kItemSlots] = {};
  // A picture number of a frame beyond the table has no picture.
  uint16_t PictureOf(uint8_t j) const { return j < HTMLProject::kItemSlots ? pictures[j] : 0; }
  // The number comes from a frame's control byte, so it needs the same guard.
  uint16_t SoundOf(uint8_t j) const { return j < HTMLProject::kItemSlots ? sounds[j] : 0; }
};

// The top of a page: the title, the links to the previous and next
// creatures, the creature's number and name, its picture.
std::string PageHeader(int creature, int previous, int next, const std::string& name, const tCreatureItems& items) {
  // The name goes into the page as it is, so the caller must have passed it through HtmlText.
  std::string page =
      "<html>\n<head>\n<link rel=\"stylesheet\" type=\"text/css\" media=\"screen\" href=\"../style.css\" >\n"
      "</head>\n<body>\n<div id=\"title\">\n"
      "<img src=\"../style/title.png\" align=\"center\" alt=\"GDAT2 :: VIEWER\"/>\n"
      "<br><br><img src=\"../style/bar_1024.jpg\" align=\"center\" />\n</div>\n<div id=\"container\">\n";
  page += "<br><br>\n";
  // -1 means there is no neighbour on that side, and the link is left out.
  if (previous != -1) page += ZFormat("<a href=\"creature%03d.html\">PREVIOUS</a>\n", previous);
  if (next != -1) page += ZFormat("<a href=\"creature%03d.html\">NEXT</a>\n", next);
  page += ZFormat("<br><h2>CREATURE %03d (%02Xh) : %s</h2><br>\n", creature, creature, name.c_str());
  // The portrait is the picture in slot 0x12, left out when the creature has none.
  const uint16_t picture = items.pictures[kCreaturePicture];
  if (picture != 0) page += ZFormat("<img src=\"../images/%05d.bmp\" alt=\"%05d\"><br>\n", picture, picture);
  return page;
}

// The table of the creature's sounds.
std::string SoundsSection(const tCreatureItems& items) {
  std::string page = kBar512;
  page += "<br><h2>SOUNDS</h2><br>\n<table align=\"center\">\n";
  for (int j = 0; j < HTMLProject::kItemSlots; ++j) {
    // Slots without a written sound get no row, so the numbers shown may jump.
    if (items.sounds[j] == 0) continue;
    page += ZFormat("<tr><td>SOUND %03d (%02Xh)</td><td><audio src=\"../sounds/%05d.wav\" controls=\"controls\">"
                    "Sound</audio></td>",
                    j, j, items.sounds[j]);
    // Copied out of the shared name buffer. A sound without a name gets no third cell.
    std::string soundName = Global_GetCreatureSoundName(j);
    if (!soundName.empty()) page += ZFormat("<td>%s</td>", soundName.c_str());
    page += "</tr><br>\n";
  }
  page += "</table><br>\n";
  return page;
}

// The sequence sets of the FB file.
std::string SequencesSection(const std::string& sequences) {
  // Whole sets only: 10 bytes make 2 sets and the last 2 bytes are not shown. This also keeps the
  // reads below inside the data.
  const uint32_t sets = static_cast<uint32_t>(sequences.size()) / kSequenceSize;
  std::string page = kBar512;
  page += "<br><br>\n<h2>SEQUENCE DEFINITION (File FB 00 00)</h2><br>\n";
  page += ZFormat("<br>FB 00 00: Size : %d = 4 * %d sequence sets<br><br>\n", static_cast<int>(sequences.size()),
                  static_cast<int>(sets));
  page += kTableOpening;
  page += "<tr>\n<td>INDEX</td>\n<td>DATA</td>\n<td>SEQUENCE</td>\n<td>DESCRIPTION</td>\n<td>STARTS AT FRAME</td>\n</tr>\n";
  for (uint32_t k = 0; k < sets; ++k) {
    const size_t at = k * kSequenceSize;
    // Both numbers are stored low byte first: bytes 08 00 2A 00 mean sequence 8, starting at frame
    // 42.
    int sequence = ByteAt(sequences, at) | (ByteAt(sequences, at + 1) << 8);
    // The marker becomes -1, which has its own name and is shown as -1 (FFFFFFFF).
    if (sequence == 0xFFFF) sequence = -1;
    int first = ByteAt(sequences, at + 2) | (ByteAt(sequences, at + 3) << 8);
    page += ZFormat("<tr>\n<td>%02d</td><td><span style=\"color:#FF0000\">%02X %02X  </span>"
                    "<span style=\"color:#0066FF\">%02X %02X</span></td>",
                    static_cast<int>(k), ByteAt(sequences, at), ByteAt(sequences, at + 1), ByteAt(sequences, at + 2),
                    ByteAt(sequences, at + 3));
    // The colours tie the decoded numbers to the raw bytes they come from: red for the sequence,
    // blue for the first frame.
    page += ZFormat("<td style=\"color:#FF0000\">%02d (%02X)</td>", sequence, static_cast<unsigned>(sequence));
    page += ZFormat("<td>%s</td>", Global_GetCreatureStandardSequenceName(sequence));
    page += ZFormat("<td style=\"color:#0066FF\">%02d (%02X)</td></tr>\n", first, static_cast<unsigned>(first));
  }
  page += "</table>\n<br><br><br><br>\n";
  return page;
}

// The first two rows of frame f: its FD bytes and its four views, its FC
// record (frames past the FC file have none); then the views' scales (a
// scale group past the FE file, or no FE file, has no percentage to show).
std::string FramePictureRows(const std::string& frames, uint32_t f, const std::string& control, bool hasRecord,
                             const std::string& scales, const tCreatureItems& items, const char* colour) {
  // Bytes 0-3 of a frame are the picture numbers of its four views and byte 5 is its scale group.
  // The FC record has the same index as the frame.
  const size_t fd = f * kFrameSize;
  const size_t fc = f * kControlSize;
  std::string page = ZFormat("<tr style=\"background:#%s\">", colour);
  // These two cells span three rows, so the scale row and the sound row must both follow, even for
  // a frame without a record.
  page += ZFormat("<td rowspan=\"3\">%03d (%02X)</td><td rowspan=\"3\"><span style=\"color:#0044CC\">"
                  "%02X %02X %02X %02X\n</span>",
                  static_cast<int>(f), static_cast<unsigned>(f), ByteAt(frames, fd), ByteAt(frames, fd + 1),
                  ByteAt(frames, fd + 2), ByteAt(frames, fd + 3));
  page += ZFormat("%02X <span style=\"color:#CC22CC\">%02X</span> %02X %02X\n</td>", ByteAt(frames, fd + 4),
                  ByteAt(frames, fd + 5), ByteAt(frames, fd + 6), ByteAt(frames, fd + 7));
  for (int v = 0; v < 4; ++v) {
    const uint16_t item = items.PictureOf(ByteAt(frames, fd + v));
    // A view without a picture still gets a cell; otherwise the next views would move under the
    // wrong heading.
    if (item == 0) {
      page += "<td></td>\n";
    } else {
      page += ZFormat("<td><img src=\"../images/%05d.bmp\" alt=\"%05d\"></td>\n", item, item);
    }
  }
  page += "<td>";
  if (hasRecord) {
    page += ZFormat("<span style=\"color:#008800\">%02X </span> \t\t\t\t\t\t<span style=\"color:#CC2200\">%02X</span>"
                    " %02X %02X\n",
                    ByteAt(control, fc), ByteAt(control, fc + 1), ByteAt(control, fc + 2), ByteAt(control, fc + 3));
  }
  page += "</td></tr>\n";

  page += ZFormat("<tr style=\"background:#%s\">", colour);
  // Group 3 starts at byte 12 of the scales, and view v uses byte 12 + v.
  const size_t group = static_cast<size_t>(ByteAt(frames, fd + 5)) * kScaleSize;
  for (int v = 0; v < 4; ++v) {
    page += ZFormat("<td><span style=\"color:#0044CC\">%02X</span> ", ByteAt(frames, fd + v));
    // Tested for each view, which also covers a file that ends inside a group and an empty string
    // when there is no FE file.
    if (group + v < scales.size()) {
      page += ZFormat("<span style=\"color:#CC22CC\">%03d%%</span>", ScalePercent(ByteAt(scales, group + v)));
    }
    page += "</td>\n";
  }
  page += "<td></td></tr>\n";
  return page;
}

// The third row of a frame: the sound its FC record plays and whether the
// sequence ends there (*ends).
std::string FrameSoundRow(const std::string& control, uint32_t f, bool hasRecord, const tCreatureItems& items,
                          const char* colour, bool* ends) {
  const size_t fc = f * kControlSize;
  // The spans of 3 and 2 fill the five columns left beside the two cells that FramePictureRows
  // stretches over this row.
  std::string page = ZFormat("<tr style=\"background:#%s\"><td colspan=\"3\">", colour);
  *ends = false;
  // Without a record nothing can mark an end, so the sequence runs on into the next frame.
  if (!hasRecord) return page + "</td><td colspan=\"2\"></td></tr>\n";
  // The top bit is not part of the number: 0x84 plays sound 4, and both 0x7F and 0xFF mean
  // silence.
  const uint8_t soundNumber = ByteAt(control, fc) & 0x7F;
  if (soundNumber != kNoSound) {
    page += ZFormat("Sound = <span style=\"color:#008800\">%02X </span> : %s", soundNumber,
                    Global_GetCreatureSoundName(soundNumber));
    const uint16_t item = items.SoundOf(soundNumber);
    // A sound that was not written is still named, but gets no player.
    if (item != 0) page += ZFormat("<audio src=\"../sounds/%05d.wav\" controls=\"controls\">Sound</audio>", item);
  }
  *ends = ByteAt(control, fc + 1) == kEndOfSequence;
  // The raw byte is shown for each frame with a record, whether or not it ends the sequence.
  page += ZFormat("</td><td colspan=\"2\"><span style=\"color:#CC2200\">%02X</span> %s</td></tr>\n",
                  ByteAt(control, fc + 1), *ends ? "End of sequence" : "");
  return page;
}

// The frames of the FD file with their FC records, a table for each
// sequence.
std::string FramesSection(const std::string& frames, bool hasControl, const std::string& control,
                          const std::string& scales, const tCreatureItems& items) {
  // Whole records only, so a leftover shorter than a frame is not shown and no read passes the end
  // of the data.
  const uint32_t count = static_cast<uint32_t>(frames.size()) / kFrameSize;
  // 0 when there is no FC file, as its string is then empty; all the frames then form one
  // sequence.
  const uint32_t controls = static_cast<uint32_t>(control.size()) / kControlSize;
  std::string page = kBar512;
  page += "<br><br>\n<h2>FRAMES AND ANIMATIONS (Files FC 00 00 / FD 00 00)</h2><br>\n";
  page += ZFormat("<br>FD 00 00: Size : %d = 8 * %d frames\n", static_cast<int>(frames.size()), static_cast<int>(count));
  if (hasControl) {
    page += ZFormat("<br>FC 00 00: Size : %d = 4 * %d frames<br>\n", static_cast<int>(control.size()),
                    static_cast<int>(controls));
  }
  // Counts the runs of frames between end marks. It is not looked up in the FB file, whose sets
  // point to frames by number.
  int sequence = 0;
  bool open = false;
  for (uint32_t f = 0; f < count; ++f) {
    // Opened only when a frame is about to be written, so an end mark on the last frame leaves no
    // empty table behind.
    if (!open) {
      page += ZFormat("<br>SEQUENCE : %d<br><br>\n", sequence);
      page += kTableOpening;
      page += "<tr><td>FRAME</td><td>DATA (FD 00 00)</td><td>BACK</td><td>SIDE</td><td>FRONT</td><td>SIDE</td>"
              "<td>DATA (FC 00 00)</td></tr>\n";
      open = true;
    }
    // Shared by the three rows of a frame, so that neighbouring frames stand apart.
    const char* colour = f % 2 == 0 ? "C0C0D0" : "D0D0FF";
    const bool hasRecord = f < controls;
    page += FramePictureRows(frames, f, control, hasRecord, scales, items, colour);
    bool ends = false;
    page += FrameSoundRow(control, f, hasRecord, items, colour, &ends);
    if (ends) {
      page += "</table>\n";
      ++sequence;
      open = false;
    }
  }
  // The last frames may lack an end mark; their table is closed here.
  if (open) page += "</table>\n";
  return page;
}

// The scale groups of the FE file.
std::string ScalesSection(const std::string& scales) {
  // Whole groups only, as with the other files. The index shown in each row is the one that byte 5
  // of a frame refers to.
  const uint32_t groups = static_cast<uint32_t>(scales.size()) / kScaleSize;
  std::string page = kBar512;
  page += "<br><br>\n<h2>SCALE GROUPS (File FE 00 00)</h2><br>\n";
  page += ZFormat("<br>FE 00 00: Size : %d = 4 * %d groups\n", static_cast<int>(scales.size()), static_cast<int>(groups));
  page += "<br><br>\n";
  page += kTableOpening;
  page += "<tr><td>INDEX</td><td>BACK</td><td>SIDE</td><td>FRONT</td><td>SIDE</td></tr>\n";
  for (uint32_t g = 0; g < groups; ++g) {
    page += ZFormat("<tr><td style=\"color:#CC22CC\">%02d (%02X)</td>\n", static_cast<int>(g), static_cast<unsigned>(g));
    for (uint32_t v = 0; v < 4; ++v) {
      uint8_t scale = ByteAt(scales, g * kScaleSize + v);
      page += ZFormat("<td>%02X (%03d%%)</td>", scale, ScalePercent(scale));
    }
  }
  page += "</table>\n<br><br>\n<br><br>\n";
  return page;
}

// The bottom of a page: who made it and when.
std::string PageFooter() {
  tExportCoreInfo info = Export_GetCoreInfo();
  tZDate date = ZSystem::GetDate();
  // Closes the container that PageHeader opened, so nothing of the page body may follow it.
  std::string tail = "</div>\n<div id=\"footer\"><br><br><br><br>\n<img src=\"../style/bar_1024.jpg\" />\n";
  tail += ZFormat("<p>Pages made by Vornak (v %d.%02d%s), <a href=\"../index.html\">%s</a></p>\n", info.iVersionMajor,
                  info.iVersionMinor, info.sRevision != nullptr ? info.sRevision : "",
                  HtmlText(info.sAuthor != nullptr ? info.sAuthor : "").c_str());
  tail += ZFormat("<p class=\"update\">Last update : %04d-%02d-%02d</p><br></div>\n", date.year, date.month, date.day);
  tail += "</body>\n</html>\n";
  return tail;
}

}  // namespace

HTMLProject::HTMLProject() {}

HTMLProject::HTMLProject(Dungeon* dungeon) : xDungeon(dungeon) {}

HTMLProject::HTMLProject(GDAT* container) : xContainer(container) {}

HTMLProject::~HTMLProject() {}

bool HTMLProject::ExportDungeon(const char*) { return false; }

bool HTMLProject::MakeDirectory(const std::string& name) {
  if (bWriteFailed) return false;
  // The first failure sets the flag, and the methods that save or make directories then do nothing
  // for the rest of the export.
  if (ZOutputPath(&xTree, name).MakeDirectories()) return true;
  bWriteFailed = true;
  return false;
}

bool HTMLProject::SaveText(const std::string& text, const std::string& name) {
  if (bWriteFailed) return false;
  ZFile file;
  // Passed as an argument, because the pages themselves contain percent signs.
  file.WriteString("%s", text.c_str());
  file.EndWrite();
  return SaveFile(&file, name);
}

bool HTMLProject::SaveFile(ZFile* file, const std::string& name) {
  if (bWriteFailed) return false;
  if (file->WriteFile(ZOutputPath(&xTree, name))) return true;
  bWriteFailed = true;
  return false;
}

bool HTMLProject::FindItem(int creature, int type, int e1, int e2, int e3, uint16_t* number) const {
  // Without a container or an entry table there is nothing to find; on each false return the
  // caller's number stays as it was.
  ENT1* table = xContainer != nullptr ? xContainer->GetEntryTable() : nullptr;
  if (table == nullptr) return false;
  // The keys are cut to bytes, so a creature number above 255 would find another creature's entry.
  tEntryData* entry = table->SearchEntry(kCategoryCreature, static_cast<uint8_t>(creature), static_cast<uint8_t>(type),
                                         static_cast<uint8_t>(e1), static_cast<uint8_t>(e2), static_cast<uint8_t>(e3));
  if (entry == nullptr) return false;
  *number = entry->value;
  return true;
}

std::string HTMLProject::ItemBytes(uint16_t number) const {
  // Needs a container. Callers come here with a number from FindItem, which fails without one.
  const uint8_t* data = xContainer->GetElementData(number);
  if (data == nullptr) return std::string();
  // The length is given, so zero bytes inside the data are kept.
  return std::string(reinterpret_cast<const char*>(data), xContainer->GetElementSize(number));
}

bool HTMLProject::CreatureName(int creature, std::string* name) const {
  uint16_t number = 0;
  // The name is set only when a text was found, read and decoded, so on false the caller's string
  // is untouched. The list in ExportGDATCreatures depends on this.
  if (!FindItem(creature, kTypeText, 0, kNameE2, 0, &number)) return false;
  std::string bytes = ItemBytes(number);
  if (bytes.empty()) return false;
  DATA raw(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
  TXT3 text(&raw);
  if (!text.Decode() || text.GetString(0) == nullptr) return false;
  *name = text.GetString(0);
  return true;
}

bool HTMLProject::ExportGDAT(const char* directory) {
  // Tested before the tree is opened, so a project without a container touches nothing on disk.
  if (xContainer == nullptr || xContainer->GetEntryTable() == nullptr) return false;
  sPrefix = directory != nullptr ? directory : "";
  // The site is a tree of the job's own: everything is made and written
  // through its handles, and what it replaces is kept until it is whole.
  bWriteFailed = !xTree.Open(sPrefix.c_str(), true);
  if (bWriteFailed) return false;
  // Must come before the first write, since TakeBack can restore only what was held.
  xTree.HoldReplaced();
  // The results of these two calls are not used; bWriteFailed tells whether all was written.
  ExportGDATIndex();
  ExportGDATCreatures();
  if (bWriteFailed) {
    ZConsole::Print("Taking back what the export wrote: the site is left as it was\n");
    xTree.TakeBack();
  } else {
    xTree.Keep();
  }
  // A directory of the site replaced by a link while it was written fails
  // the export, though nothing went through the link.
  if (!xTree.Close()) bWriteFailed = true;
  return !bWriteFailed;
}

bool HTMLProject::ExportGDATIndex() {
  // The footer of each creature page links to this file.
  SaveText("<html>\n<body>\n</body>\n</html>\n", "index.html");
  return true;
}

bool HTMLProject::ExportGDATCreatures() {
  // Made before the files that go into them; a failure here stops the writes that follow.
  MakeDirectory("images");
  MakeDirectory("sounds");
  MakeDirectory("creatures");
  ENT1* table = xContainer != nullptr ? xContainer->GetEntryTable() : nullptr;
  if (table == nullptr) return false;
  std::vector<int> creatures;
  for (int c = 0; c < kCreatures; ++c) {
    std::unique_ptr<ENT1> entries(table->GetFilteredEntriesByIndex(kCategoryCreature, static_cast<uint8_t>(c)));
    // Only numbers with entries are listed, in rising order, so the links between pages skip the
    // gaps: with creatures 3, 7 and 9, page 7 links to 3 and 9.
    if (entries && entries->GetCount() > 0) creatures.push_back(c);
  }
  std::string index = "<html>\n<body>\n";
  std::string links =
      "<div id=\"linksInternal\">\n<div id=\"linksInternal2\">\n"
      "<h3 class=\"creatureslist\"><span>Creatures list</span></h3>\n<ul>\n";
  // A creature without a name text shows the last name found before it.
  std::string name;
  for (int c : creatures) {
    // This list stands at the top of the site and needs the directory in its links; the navigation
    // list is pasted into pages inside that directory and uses bare file names.
    index += ZFormat("<a href=\"creatures\\creature%03d.html\">Creature %03d</a><br>\n", c, c);
    std::string own;
    if (CreatureName(c, &own)) name = own;
    std::string shown = c == kDefaultCreature ? kDefaultName : name;
    links += ZFormat("<li id=\"c%03d\"><a href=\"creature%03d.html\">C%03d %s</a></li>\n", c, c, c,
                     HtmlText(shown).c_str());
  }
  index += "</body>\n</html>\n";
  links += "</ul></div></div>\n";
  // The export stops at the first file that is not written, and writes no
  // page that would link to it or be built on it: the navigation list before
  // the pages that paste it in, each creature's pictures and sounds before
  // its page, the creature index after the pages it links to. ExportGDAT
  // then takes back what was written.
  sLinks = links;
  // Saved on its own as well as kept in sLinks, from which each page takes its copy.
  SaveText(links, "clink.html");
  // Also ends when a page sets the flag, so the remaining creatures are not decoded for nothing.
  for (size_t i = 0; i < creatures.size() && !bWriteFailed; ++i) {
    int previous = i > 0 ? creatures[i - 1] : -1;
    int next = i + 1 < creatures.size() ? creatures[i + 1] : -1;
    ExportGDATCreature(creatures[i], previous, next);
  }
  // Does nothing after a failure, so this index is never written with links to pages that are
  // missing.
  SaveText(index, "creatures.html");
  return true;
}

bool HTMLProject::ExportCreaturePictures(int creature, uint16_t* pictures) {
  for (int j = 0; j < kItemSlots; ++j) {
    uint16_t number = 0;
    // The second key is tried only when the first has no entry at all, not when its picture turns
    // out to be empty or unreadable.
    if (!FindItem(creature, kTypePicture, j, kPictureE2, 0, &number) &&
        !FindItem(creature, kTypePicture, j, 0, 0, &number)) {
      continue;
    }
    // Element 0 counts as no picture, which lets 0 stand for "none" in the table.
    std::string bytes = number != 0 ? ItemBytes(number) : std::string();
    if (bytes.empty()) continue;
    DATA raw(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
    IMG9 picture(&raw);
    // A picture that can't be decoded is left out and the export goes on; only a failed write ends
    // it.
    if (!picture.Decode()) continue;
    // Files are named by element number, so creatures that share a picture share its file.
    if (!picture.Extract(ZOutputPath(&xTree, ZFormat("images/%05d", number)))) {
      bWriteFailed = true;
      return false;
    }
    // Noted after the file was written, so that the page links to it only then.
    pictures[j] = number;
  }
  return true;
}

bool HTMLProject::ExportCreatureSounds(int creature, uint16_t* sounds) {
  for (int j = 0; j < kItemSlots; ++j) {
    uint16_t number = 0;
    // Sounds have a single key, without the second try that pictures get. Apart from that the
    // steps and the two kinds of failure are the same.
    if (!FindItem(creature, kTypeSound, j, 0, 0, &number)) continue;
    std::string bytes = number != 0 ? ItemBytes(number) : std::string();
    if (bytes.empty()) continue;
    DATA raw(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
    SND6 sound(&raw);
    if (!sound.Decode()) continue;
    if (!sound.Extract(ZOutputPath(&xTree, ZFormat("sounds/%05d", number)))) {
      bWriteFailed = true;
      return false;
    }
    // Noted last, for the same reason as a picture.
    sounds[j] = number;
  }
  return true;
}

bool HTMLProject::ExportGDATCreature(int creature, int previous, int next) {
  ENT1* table = xContainer != nullptr ? xContainer->GetEntryTable() : nullptr;
  // The range test comes before the number is cut to a byte as a key.
  if (table == nullptr || creature < 0 || creature >= kCreatures || bWriteFailed) return false;
  std::unique_ptr<ENT1> entries(table->GetFilteredEntriesByIndex(kCategoryCreature, static_cast<uint8_t>(creature)));
  // A creature without entries gets no page; this is no write failure, so the flag stays clear.
  if (!entries || entries->GetCount() == 0) return false;
  ZConsole::Print("Generating HTML file for creature %03d ...\n", creature);

  // Pictures and sounds, remembered by their element numbers once written;
  // 0 ("none") for those the creature lacks or that were not written, to
  // which the page links nowhere.
  tCreatureItems items;
  // Sounds are not tried after a failed picture, and no page is written after either failure.
  if (!ExportCreaturePictures(creature, items.pictures) || !ExportCreatureSounds(creature, items.sounds)) return false;

  std::string name;
  // A page without a name of its own shows the default text, while the list repeats the last name
  // it found.
  if (!CreatureName(creature, &name)) name = kDefaultName;
  std::string page = PageHeader(creature, previous, next, HtmlText(name), items);
  page += SoundsSection(items);
  // The animation files: FB sequence sets, FC frame controls, FD frames, FE
  // scale groups.
  uint16_t number = 0;
  // A missing file leaves its section out of the page.
  if (FindItem(creature, kTypeRaw8, kSequencesE1, 0, 0, &number)) page += SequencesSection(ItemBytes(number));
  // Control and scales are fetched ahead of the frames, because FramesSection shows all three
  // together.
  const bool hasControl = FindItem(creature, kTypeRaw7, kControlE1, 0, 0, &number);
  const std::string control = hasControl ? ItemBytes(number) : std::string();
  const bool hasScales = FindItem(creature, kTypeRaw7, kScalesE1, 0, 0, &number);
  const std::string scales = hasScales ? ItemBytes(number) : std::string();
  // The variable is reused for each lookup; it is read only after a lookup that succeeded.
  if (FindItem(creature, kTypeRaw7, kFramesE1, 0, 0, &number)) {
    page += FramesSection(ItemBytes(number), hasControl, control, scales, items);
  }
  if (hasScales) page += ScalesSection(scales);

  ZFile file;
  file.WriteString("%s", page.c_str());
  // The list as clink.html holds it: a page is never written without it.
  file.WriteString("%s", sLinks.c_str());
  // Comes after the links because it closes the page. The links are empty if this method runs
  // before ExportGDATCreatures has built them.
  file.WriteString("%s", PageFooter().c_str());
  file.EndWrite();
  return SaveFile(&file, ZFormat("creatures/creature%03d.html", creature));
}
