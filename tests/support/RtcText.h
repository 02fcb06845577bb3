#ifndef VORNAK_TESTS_SUPPORT_RTCTEXT_H
#define VORNAK_TESTS_SUPPORT_RTCTEXT_H

// Return to Chaos dungeon text made by hand for the reader's tests and the
// fuzz seeds: a test states the lines that matter and these add the rest.

#include <string>
#include <vector>

namespace vtest {

// "[Main Data]" and exactly 13 attribute lines, the given ones first, then
// an empty line.
inline std::string RtcMainData(std::vector<std::string> lines) {
  while (lines.size() < 13) lines.push_back("NAME=(filler)");
  std::string text = "[Main Data]\n";
  for (const std::string& line : lines) text += line + "\n";
  return text + "\n";
}

// "; Level n", the attribute lines (each ended by a line feed), the grid
// rows and an empty line.
inline std::string RtcLevelBlock(int level, const std::string& attributes, const std::vector<std::string>& rows) {
  std::string text = "; Level " + std::to_string(level) + "\n" + attributes;
  for (const std::string& row : rows) text += row + "\n";
  return text + "\n";
}

// A whole definition: entrance (1, 1), a 3 x 2 level at (1, 2) and a 2 x 2
// level, stairs up at (1, 1) of level 0 and an item that is passed over.
inline std::string RtcSampleText() {
  return RtcMainData({"ENTRANCE=(1,1,0,0)"}) + "[Layout]\n" +
         RtcLevelBlock(0, "WALLSET=(WALLSET_DEFAULT)\nOFFSET=(1,2)\nSIZE=(3,2)\n", {"010", "111"}) +
         RtcLevelBlock(1, "SIZE=(2,2)\n", {"11", "01"}) +
         "/**/\n[Items]\n1000\tFLOORITEM_STAIRSUP\t\t\t1\t1\t0\t\n1001 X 0 0 1\n";
}

}  // namespace vtest

#endif
