#ifndef VORNAK_MUI_CONSOLELINE_H
#define VORNAK_MUI_CONSOLELINE_H

#include <cstddef>

#include "core/ScriptSource.h"

// One line of the console, assembled from the bytes of standard input as they
// come. The line ends at a newline; a CR before it (or before the end of the
// input) goes with the end, as in a file saved on Windows, and a CR elsewhere
// stays in the line. A NUL byte ends the reading: such an input is no text.
//
// An escape character (27) voids the line: the line is read on to its end and
// is never run. The console is line-buffered, so an ESC comes inside a line
// the user ends with Enter: the Esc key alone, or the start of what an arrow
// or function key sends (ESC [ A, ESC O P). The characters typed before it,
// its sequence and whatever follows up to the Enter all go with the line.
class ConsoleLine {
 public:
  // A line keeps ScriptSource::kConsoleLineLength characters; a longer one
  // is counted whole, so that it is refused rather than cut.
  // What the byte source gives at the end of the input, and when the wait for
  // input was ended by the reader's wake.
  static constexpr int kEndOfInput = -1;
  static constexpr int kWoken = -2;
  static constexpr int kEscape = 27;

  enum class tEnd {
    kNewline,     // the line was ended by Enter
    kEndOfInput,  // the input ended, after the characters read (maybe none)
    kStopped,     // a character came once the service had stopped
    kWoken,       // the wait for input was ended by the wake
    kNulByte      // a NUL byte
  };

  ConsoleLine();

  // Reads the next line: next(context) gives each byte (0-255), kEndOfInput
  // or kWoken; running(), asked after each character, tells whether the
  // service still runs.
  tEnd Read(int (*next)(void*), void* context, bool (*running)());

  // The line's first kConsoleLineLength characters, NUL-terminated.
  const char* GetText() const { return text_; }
  // The number of its characters, also those past the capacity.
  size_t GetLength() const { return length_; }
  bool IsTooLong() const { return length_ > ScriptSource::kConsoleLineLength; }
  // True when it holds an escape character: it is not to be run.
  bool IsEscaped() const { return escaped_; }

 private:
  void Append(char c);

  char text_[ScriptSource::kConsoleLineLength + 1];
  size_t length_ = 0;
  bool escaped_ = false;
};

#endif
